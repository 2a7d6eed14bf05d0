// The masked views of the server's gate for SQL that users write: a table
// with protected columns (the waiters' PINs, stored connection strings) is
// read by the gate's roles through a view of the same name in a schema of
// its own, first on their search path. There the protected columns read as
// NULL, so a list of all the waiters' columns opens with the PINs empty
// instead of being refused, as on the file engine. The views are simple,
// so the writer's changes pass through them to the table, except to the
// protected columns. The program makes them with the roles' grants
// (ServerGate.cpp); a typed statement puts their schema on its path
// (TypedRead.cpp), where the server passes over it while it is not there.
#pragma once

#include <QString>

namespace maskedviews {

inline QString SchemaOf(const QString &schema)
{
    return schema + QStringLiteral("_maske");
}

}  // namespace maskedviews
