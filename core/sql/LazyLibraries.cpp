/*
 * Resolves the libpq functions named below into one pqlib::Api table the first time Load() or
 * Get() asks for it. The static inside Once() builds the table and its error a single time, and
 * every later call returns that same result.
 */
#include "core/sql/LazyLibraries.h"

namespace pqlib {

namespace {

const lazylib::Loaded<Api> &Once()
{
    static const lazylib::Loaded<Api> loaded = [] {
        // The names follow the members of Api in their declared order.
        static const char *const names[] = {
            "PQstatus",    "PQerrorMessage", "PQexec",      "PQexecParams", "PQresultStatus", "PQresultErrorMessage",
            "PQresultErrorField", "PQntuples", "PQnfields", "PQfname",      "PQftype",        "PQgetvalue",
            "PQgetlength", "PQgetisnull",    "PQcmdTuples", "PQclear",      "PQunescapeBytea", "PQfreemem",
            "PQenterPipelineMode", "PQexitPipelineMode", "PQpipelineSync", "PQsendQueryParams", "PQgetResult"};
        lazylib::Loaded<Api> l;
        l.error = lazylib::Resolve("pq", 5, names, QStringLiteral("PostgreSQL okumaları"), l.table);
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
    // Returns the table without checking the load's error, so use it only after a successful
    // Load().
    return Once().table;
}

}  // namespace pqlib
