/*
 * Opens the dialogs of the open bill's actions. Each dialog is built on the stack and run modally,
 * so it is gone when the function returns. The data work itself is left to those windows, to
 * lineops::MoveBill and to FindCustomerByCard.
 */
#include "ui/pos/TableBillActions.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "ui/pos/TFMain.h"

#include "pos/AccountPosting.h"
#include "pos/LineOperations.h"
#include "ui/pos/LineWindows.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMasaT.h"

namespace billactions {

bool MoveLines(QWidget *parent, TFDM &fdm, const std::function<QList<int>()> &chosen)
{
    TDDSet &lines = *fdm.tAdsSatir;
    bool browsing = false;
    // A thrown error or a false answer from the browse-mode check ends the move before any window
    // opens.
    if (!RunReportedOrAborted(lcPosWindows, [&] { browsing = lines.CheckBrowseMode(); }) || !browsing)
        return false;
    if (lines.IsEmpty()) {
        ShowInfo(TFMain::ChooseLineText());
        return false;
    }
    TFUrunAktar w(&fdm, parent);
    // The chosen lines are asked for only here, after the check, and are handed over with the
    // current line's COUNTER.
    w.SetLines(chosen(), lines.AsInteger(QStringLiteral("COUNTER")));
    w.exec();
    return true;
}

void PartialPayment(QWidget *parent)
{
    TFEKODEME w(parent);
    w.exec();
}

bool MoveBill(QWidget *parent, TFDM &fdm)
{
    QString department, table;
    {
        TFMasaT w(parent);
        // The table window lives in its own scope, so it is already closed when the bill is moved
        // to the salon and table read from it.
        if (w.exec() != QDialog::Accepted)
            return false;
        department = w.ChosenDepartment();
        table = w.ChosenTable();
    }
    lineops::MoveBill(fdm, department, table);
    return true;
}

void MergeTables(QWidget *parent, TFDM &fdm)
{
    TFMasaBir w(parent);
    if (w.OpenLists(fdm.Till().DepartmentCode, fdm.tAdisyon->AsString(QStringLiteral("MASANO"))))
        w.exec();
}

void ShowReturn(QWidget *parent)
{
    TFIade w(parent);
    w.exec();
}

void ShowOptions(QWidget *parent)
{
    TFOzellik w(parent);
    w.exec();
}

void ReadCustomerCard(TDDSet &bill)
{
    if (!RunReportedOr(lcPosWindows, false, [&] { return FindCustomerByCard(bill); }))
        return;
    // A refused post and a database error both cancel the edit, so the bill never stays in edit
    // mode; only the database error is shown.
    try {
        if (!bill.Post())
            bill.Cancel();
    } catch (const SqlError &e) {
        bill.Cancel();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        bill.Cancel();
    }
}

}   // namespace billactions
