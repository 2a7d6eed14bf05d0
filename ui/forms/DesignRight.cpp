#include "DesignRight.h"

#include "Messages.h"
#include "TFSDM.h"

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
