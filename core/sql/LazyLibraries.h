// libpq, loaded when it is first needed rather than at the program's start
// (LibraryLoader.h): the typed reads on PostgreSQL run on the connection of
// Qt's PostgreSQL driver, so libpq is already in the process by then.
//
//     const pqlib::Api *pq = pqlib::Load(&why);
// Get() is for code that only runs after a successful Load().
#pragma once

#include "core/base/LibraryLoader.h"

#include <QString>
#include <libpq-fe.h>

namespace pqlib {

struct Api {
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQexec) PQexec;
    decltype(&::PQexecParams) PQexecParams;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQfname) PQfname;
    decltype(&::PQftype) PQftype;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQclear) PQclear;
    decltype(&::PQunescapeBytea) PQunescapeBytea;
    decltype(&::PQfreemem) PQfreemem;
    // A statement and the commit sent together (TRivuvezDB::RunLastAndCommit).
    decltype(&::PQenterPipelineMode) PQenterPipelineMode;
    decltype(&::PQexitPipelineMode) PQexitPipelineMode;
    decltype(&::PQpipelineSync) PQpipelineSync;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQgetResult) PQgetResult;
};

const Api *Load(QString *error = nullptr);
const Api &Get();

}  // namespace pqlib
