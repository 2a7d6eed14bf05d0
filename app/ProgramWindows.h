#pragma once

// The windows and hooks the program installs once its shared data module
// exists and before the bill data module and the main window are made: the
// registered window classes, the designer's script host, the report outputs
// (viewer, printer choice, save dialog, preview, query dialog), the report
// items of the main window and the invoice windows of bill printing. The
// program calls it, and so does the test that walks the main window's menus,
// so both run with the same installation.
void InstallProgramWindows();

// The grid windows' report chooser ("Ya&zdır") and SQL report designer
// ("Rapor Tasarım"); part of InstallProgramWindows.
void InstallGridReportWindows();
