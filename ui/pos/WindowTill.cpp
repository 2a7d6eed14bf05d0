/*
 * Returns the bill module's till session and settings, else static empty fallbacks.
 */
#include "ui/pos/WindowTill.h"

#include "pos/TFDM.h"

TTillSession &WindowTill()
{
    static TTillSession none;
    return FDM ? FDM->Till() : none;
}

TTillSettings &WindowSettings()
{
    static TTillSettings none;
    return FDM ? FDM->Settings() : none;
}
