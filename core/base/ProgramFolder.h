// The program folder and the paths under it.
//
// The old program kept every working file under its own folder and wrote paths
// like "DB\RIVUVEZ.MDB" or "Tnm\x.Tnm". The folder comes from the command-line
// option "--folder DIR" (or "--folder=DIR"), else from the environment variable
// ZIVO_FOLDER, else it is the current folder. Relative paths with "\" resolve
// under it without regard to letter case.
#pragma once

#include <QString>
#include <QStringList>

namespace progfolder {

// The program folder as an absolute path, without a final separator.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

// Removes this program's own options (--folder) from the arguments, sets the
// program folder from them or from the environment, and returns what is left
// without the program name: the database arguments of the start-up.
QStringList TakeProgramArguments(const QStringList &arguments);

// The database arguments left over by TakeProgramArguments (empty when none).
QStringList DatabaseArguments();
void SetDatabaseArguments(const QStringList &args);

// Resolves a path written with "\" or "/" under the program folder (or as an
// absolute path) to the real path, matching each existing part without regard to
// letter case. Parts that do not exist are kept as written.
QString ResolvePath(const QString &path);

// ResolvePath of a folder, created when missing; returns it with a final "/".
QString EnsureFolder(const QString &relative);

// Joins the program folder and a relative name the way the old code wrote
// ProgramFolder + name: "\" becomes "/", the letters are matched.
inline QString InProgramFolder(const QString &relative) { return ResolvePath(relative); }

// True when `path` lies inside `folder` (both resolved, no ".." escapes).
bool IsInside(const QString &path, const QString &folder);

// ---- Files only their owner may read ----------------------------------------
// Files that hold secrets or the workstation's database ("Database.Ini", the
// database file and its side files) are readable and writable by their owner
// only (0600).

// Takes the rights of the group and of others away from an existing file of
// this user (a file of another user is left as it is). True when the file is
// owner-only afterwards or does not exist.
bool MakeOwnerOnly(const QString &path);
// Creates an empty file readable by its owner only when none exists yet, so a
// program that creates it later (the database engine) keeps those rights.
void CreateOwnerOnlyFile(const QString &path);
// True when the file exists and must not be written: its permissions have no
// write right at all, or this user may not write it.
bool IsReadOnlyFile(const QString &path);

}  // namespace progfolder
