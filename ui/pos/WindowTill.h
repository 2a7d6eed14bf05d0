// The till session and the front end's settings the windows of the front end
// work with: those the bill module (FDM) carries, which the program's start
// (MainStart) hands it. A window opened without a bill module (alone, in a
// test) reads an empty session and the start settings of its own.
#pragma once

#include "pos/TillSession.h"

TTillSession &WindowTill();
TTillSettings &WindowSettings();
