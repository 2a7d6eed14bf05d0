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
#pragma once

#include <QString>

class TFMain;

// The sign-in of a picture run: the login window is pictured with the first
// department and the first waiter typed, then the first waiter signs in
// without it.
void InstallScreenshotSignIn(const QString &folder);

// Walks the road on the shown main window and writes the pictures into
// `folder` (created when missing). False when a step could not be taken or a
// file could not be written; what went wrong is written to the error output.
bool TakeScreenshots(TFMain &main, const QString &folder);
