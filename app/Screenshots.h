// Pictures of the road of one bill through the real windows, for checking
// the look without a person at the screen (scripts/screenshots.sh runs the
// program with --screenshot under Xvfb on a demo program folder):
//
//   01-giris.png       the terminal login, department and waiter typed
//   02-masalar.png     the table map of the department
//   03-masa-islem.png  the table window on a free table
//   04-siparis.png     order entry: the product menu and the bill with lines
//   05-odeme.png       the payment window, the total in cash
//   06-x-raporu.png    the X report after the payment
//   07-sifre.png       the password dialog of an operation
//   08-urun-listesi.png the product list with a name typed into its filter strip
//
// Every step goes through the window's own handlers; a window that shows
// where none is expected is pictured as "beklenmeyen-<class>.png" and closed,
// so the run never hangs, and the run then fails.
//
// The run signs in without a PIN, writes settings and pays a bill, so it runs
// only on a demo program folder, known by two marks that a real installation
// never has: the folder holds the file "Demo.Ini" (scripts/demo-folder.sh
// writes it), and the database carries the setting "Demo"/"Örnek Veritabanı"
// = "1" (the demo data "seed.sql" writes it). The folder is checked before
// anything is opened or written; the database once it is open and the demo
// data loaded, before the sign-in. A marker file copied into a real folder
// does not make its database a demo one.
#pragma once

#include <QString>

class TFMain;

// The file that marks a demo program folder.
QString DemoFolderMarkerName();
// Empty when `folder` holds the demo marker file, else the refusal.
QString CheckDemoFolder(const QString &folder);
// Empty when the open database carries the demo mark, else the refusal
// (nothing is written: the setting is looked up, not read with a default).
QString CheckDemoDatabase();

// The sign-in of a picture run: the login window is pictured with the first
// department and the first waiter typed, then the first waiter signs in
// without it.
void InstallScreenshotSignIn(const QString &folder);

// Walks the road on the shown main window and writes the pictures into
// `folder` (created when missing). False when a step could not be taken or a
// file could not be written; what went wrong is written to the error output.
bool TakeScreenshots(TFMain &main, const QString &folder);
