// The report designs of a list window's folder ("RPRTSR\" + window name +
// "\"): the names the report chooser lists, and its copy, delete and rename.
//
//   copy    "A.fr3" -> "A.fr3 Kopya 1" (the smallest free number from 1; the
//           number follows the extension, as the old program wrote it);
//   delete  moved to the subfolder "SIL" as "A.fr3 Sil-1", "A.fr3 Sil-2" ...;
//   rename  within the folder only: a new name with a folder in it ("..\x",
//           "a/b", "C:\x") is refused, and so is a name already taken.
//
// A copy, move or rename that fails leaves the files as they were; each
// routine gives a Turkish message then.
#pragma once

#include <QString>
#include <QStringList>

namespace designfiles {

// The files of the folder, by name (letter case ignored), without folders.
QStringList List(const QString &folder);
// The name of the copy made; empty (with `error`) when none was made.
QString Copy(const QString &folder, const QString &fileName, QString *error);
// The name under "SIL\" the design was moved to; empty (with `error`) when it
// was not moved.
QString Delete(const QString &folder, const QString &fileName, QString *error);
// False (with `error`) when the name is not taken or not allowed; renaming to
// the same name (or an empty one) does nothing and is no error.
bool Rename(const QString &folder, const QString &oldName, const QString &newName, QString *error);
// True when `name` is a plain file name (no folder, no "..", no control
// characters, not empty).
bool IsPlainFileName(const QString &name);

}  // namespace designfiles
