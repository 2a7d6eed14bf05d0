// Installs the windows of this library where other parts reach them: the
// database choice at start-up (OpenDatabaseSelection), the rights windows of
// the generic data windows (TStdDataWindow::OpenRightsWindow), and the
// classes that stored rows and scripts open by name.
#pragma once

void InstallAdminWindows();
