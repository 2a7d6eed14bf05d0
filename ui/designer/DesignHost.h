// The script host of the program: the windows' designers and scripts.
//
// InstallDesigner() makes the base windows load their stored designs and run
// their scripts (ScriptHost.h): at show a window gets its designer
// "MornaDesigner" (TRivuvezDesigner.h) with the shared connection, its
// content root and the script library, and the design is loaded; its form
// routines run through that designer; the generic data windows' user menus
// come from TDMENU (UserMenus.h).
#pragma once

class QObject;
class TRivuvezDesigner;

void InstallDesigner();
// The designer a window got at its show, or null.
TRivuvezDesigner *DesignerOf(QObject *form);
