/*
 * Decides the design right from the session's rights switch and user level, and reports a refusal
 * as an error message.
 */
#include "ui/forms/DesignRight.h"

#include "core/session/Messages.h"
#include "core/session/TFSDM.h"

bool HasDesignRight()
{
    return !CoreValues.RightsActive || CoreValues.UserLevel > 2;
}

QString NoDesignRightText(const QString &what)
{
    return what + QStringLiteral(" için yetkiniz yok.");
}

bool CheckDesignRight(const QString &what)
{
    if (HasDesignRight())
        return true;
    ShowError(NoDesignRightText(what));
    return false;
}
