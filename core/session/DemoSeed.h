// The demo data of a new installation: a file of INSERT statements ("seed.sql"
// in the program folder, one statement per line, written in the file
// database's words like every statement of the program) that fills a database
// without departments, so that a new user can try a bill at once.
#pragma once

#include <QString>

// Runs "seed.sql" of the program folder when the file is there and the
// database has no department yet. True when the data was loaded; a failure is
// shown and leaves nothing behind.
bool LoadDemoSeedIfPresent();

// Runs the statements of a seed file in one transaction, when DEPART is empty
// at that moment (`loaded` tells whether it was). Lines that are empty or
// begin with "--" are skipped; a final ";" is dropped; "{PROGNAME}" and
// "{COMPUTERNAME}" in a line stand for the program's name in the settings and
// this workstation's name (for settings rows of the workstation). Waiter
// passwords written in clear are stored as hashes. False with `error` when a
// statement failed; nothing is kept then.
bool LoadDemoSeed(const QString &file, bool *loaded, QString *error);
