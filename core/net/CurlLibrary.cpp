/*
 * Resolves libcurl's functions and runs its global set-up once, on the first call, and keeps that
 * result for the life of the process. Load reports the stored error on each call. Get hands out
 * the function table whether or not loading succeeded.
 */
#include "core/net/CurlLibrary.h"

namespace curllib {

namespace {

const lazylib::Loaded<Api> &Once()
{
    static const lazylib::Loaded<Api> loaded = [] {
        static const char *const names[] = {
            "curl_global_init",   "curl_easy_init",     "curl_easy_reset",    "curl_easy_setopt",
            "curl_easy_getinfo",  "curl_easy_perform",  "curl_easy_cleanup",  "curl_easy_strerror",
            "curl_slist_append",  "curl_slist_free_all", "curl_mime_init",    "curl_mime_free",
            "curl_mime_addpart",  "curl_mime_data",     "curl_mime_filedata", "curl_mime_filename",
            "curl_mime_type",     "curl_mime_encoder"};
        lazylib::Loaded<Api> l;
        l.error = lazylib::Resolve("curl", 4, names, QStringLiteral("E-posta gönderme ve FTP"), l.table);
        // curl_global_init runs only when every function resolved, so a failed load never calls
        // into the library.
        if (l.error.isEmpty() && l.table.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            l.error = QStringLiteral("libcurl başlatılamadı. E-posta gönderme ve FTP yapılamaz.");
        return l;
    }();
    return loaded;
}

}  // namespace

const Api *Load(QString *error)
{
    return Once().Answer(error);
}

const Api &Get()
{
    return Once().table;
}

}  // namespace curllib
