#include "LazyLibraries.h"

namespace {

template <class Table>
struct Loaded {
    Table table{};
    QString error;
};

}  // namespace

namespace curllib {

namespace {

const Loaded<Api> &Once()
{
    static const Loaded<Api> loaded = [] {
        static const char *const names[] = {
            "curl_global_init",   "curl_easy_init",     "curl_easy_reset",    "curl_easy_setopt",
            "curl_easy_getinfo",  "curl_easy_perform",  "curl_easy_cleanup",  "curl_easy_strerror",
            "curl_slist_append",  "curl_slist_free_all", "curl_mime_init",    "curl_mime_free",
            "curl_mime_addpart",  "curl_mime_data",     "curl_mime_filedata", "curl_mime_filename",
            "curl_mime_type",     "curl_mime_encoder"};
        Loaded<Api> l;
        l.error = lazylib::Resolve("curl", 4, names, QStringLiteral("E-posta gönderme ve FTP"), l.table);
        if (l.error.isEmpty() && l.table.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            l.error = QStringLiteral("libcurl başlatılamadı. E-posta gönderme ve FTP yapılamaz.");
        return l;
    }();
    return loaded;
}

}  // namespace

const Api *Load(QString *error)
{
    const Loaded<Api> &l = Once();
    if (!l.error.isEmpty()) {
        if (error)
            *error = l.error;
        return nullptr;
    }
    return &l.table;
}

const Api &Get()
{
    return Once().table;
}

}  // namespace curllib

namespace pqlib {

namespace {

const Loaded<Api> &Once()
{
    static const Loaded<Api> loaded = [] {
        static const char *const names[] = {
            "PQstatus",    "PQerrorMessage", "PQexec",      "PQexecParams", "PQresultStatus", "PQresultErrorMessage",
            "PQresultErrorField", "PQntuples", "PQnfields", "PQfname",      "PQftype",        "PQgetvalue",
            "PQgetlength", "PQgetisnull",    "PQcmdTuples", "PQclear",      "PQunescapeBytea", "PQfreemem"};
        Loaded<Api> l;
        l.error = lazylib::Resolve("pq", 5, names, QStringLiteral("PostgreSQL okumaları"), l.table);
        return l;
    }();
    return loaded;
}

}  // namespace

const Api *Load(QString *error)
{
    const Loaded<Api> &l = Once();
    if (!l.error.isEmpty()) {
        if (error)
            *error = l.error;
        return nullptr;
    }
    return &l.table;
}

const Api &Get()
{
    return Once().table;
}

}  // namespace pqlib
