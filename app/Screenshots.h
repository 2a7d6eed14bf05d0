// Pictures of the shell for checking the look without a person at the screen:
// the main window frame with a tabbed window, the base dialog, the password
// dialog and the currency converter, each as a PNG file in a folder.
#pragma once

#include <QString>

class TMainFrame;

// Writes main-window.png, screen.png, tfsimple.png, password.png and
// converter.png into `folder` (created when missing). False when a file could
// not be written.
bool TakeScreenshots(TMainFrame &frame, const QString &folder);
