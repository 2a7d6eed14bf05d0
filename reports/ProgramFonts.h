// The fonts the program paints with, the same on every machine. They are
// loaded by file from the font packages the program depends on, never taken
// from whatever the machine's font set answers to a family name (with the
// URW fonts of a printing till installed, "Helvetica", and "Arial" without
// the Liberation fonts, would be Nimbus Sans):
//
//   windows             DejaVu Sans, DejaVu Sans Mono, DejaVu Serif
//                       (fonts-dejavu-core, /usr/share/fonts/truetype/dejavu)
//   reports and pages   Liberation Sans, Liberation Mono, Liberation Serif
//                       (fonts-liberation2, /usr/share/fonts/truetype/liberation2),
//                       metric-compatible with Arial, Courier New and Times
//                       New Roman, so a design keeps its boxes
//
// One table (Faces() in ProgramFonts.cpp) gives the kind of face a family
// name of a design, a form or a setting asks for (Arial, Helvetica, Tahoma,
// MS Sans Serif … sans; Times New Roman … serif; Courier New, Lucida Console
// … fixed pitch); a name it does not know is sans, as the designs' default
// Arial. The files are loaded on first use, a kind at a time; they need a
// QGuiApplication.
#pragma once

#include <QString>
#include <QStringList>

namespace programfonts {

enum class Kind { Sans, Serif, Mono };

// The kind of face a family name asks for; `unknown` for a name the table does not know.
Kind KindOf(const QString &family, Kind unknown = Kind::Sans);

// The program's family of a kind for windows and for reports (loaded on first use).
QString WindowFamily(Kind kind = Kind::Sans);
QString ReportFamily(Kind kind);

// The family a window shows for a name (of a form or a setting), and the
// family a report design or a printed page paints for it.
QString WindowFamilyFor(const QString &family, Kind unknown = Kind::Sans);
QString ReportFamilyFor(const QString &family, Kind unknown = Kind::Sans);

// True when `family` is one of the six families above.
bool IsProgramFamily(const QString &family);

// The font files of both sets that are not there, or that could not be
// loaded or held another family when they were: the program works on in
// the machine's fonts for those, and says so in its error log.
QStringList Missing();

}  // namespace programfonts
