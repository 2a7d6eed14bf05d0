// The program's own command-line options, read before anything else starts:
//
//     zivo [--folder DIR] [--screenshot DIR] [DATABASE ARGUMENTS]
//     zivo --help | --version
//
// Database arguments never begin with "--"; such an argument that is not one
// of the options above is refused, so that a mistyped option never reaches
// the database choice.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString folder;          // --folder DIR (empty: ZIVO_FOLDER or the current folder)
    QString screenshotDir;   // --screenshot DIR
    QStringList rest;        // what the program-folder rules and the database choice read
    QString error;           // Action::Error: what was wrong (Turkish)
};

// Reads the arguments (the first is the program itself). The result's `rest`
// keeps the program name and --folder for progfolder::TakeProgramArguments.
CommandLine ReadCommandLine(const QStringList &arguments);

// The usage text of --help.
QString UsageText();
// The text of --version: "ZIVO " + version.
QString VersionText();

// The folder the program would work in (--folder, else ZIVO_FOLDER, else the
// current folder) must exist: otherwise the reason, else empty.
QString CheckProgramFolder(const CommandLine &line);
// That folder, as given (the current folder when neither names one).
QString ProgramFolderOf(const CommandLine &line);
