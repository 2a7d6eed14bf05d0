// The look of the program on a touch screen (1024x768 and up): large controls,
// the program's own readable font, wide scroll bars; and the Turkish texts of
// Qt's own dialogs.
#pragma once

class QApplication;
class QWidget;

// The Turkish locale, Qt's Turkish translation (when installed), the touch
// style and windows kept on the screen (FitOnScreen as each window shows),
// in that order. Call once after the QApplication is made.
void SetupApplication(QApplication &app);

// Keeps a window on the available area of its screen: one larger than the
// area is made as large as it allows (never below the window's least size),
// one standing out of it is moved in. Menus and tips are left alone.
void FitOnScreen(QWidget *window);

// The style sheet and font of the touch style; grid rows of every table view
// are made 44 px high and no column is narrower than its caption. The font
// is the program's own (ProgramFonts.h), and every widget that names another
// family shows the program's face of its kind instead (UseProgramFace).
void ApplyTouchStyle(QApplication &app);

// Gives a widget with a font of its own the program's face for its family
// (DejaVu Sans for Arial, DejaVu Sans Mono for Lucida Console, ...).
void UseProgramFace(QWidget *widget);

// Loads Qt's Turkish translation for its own dialogs and buttons; false when
// it is not installed (package qt6-translations-l10n). The prompter sets its
// buttons' texts itself, so message boxes are Turkish in any case.
bool InstallTurkishTranslator(QApplication &app);
