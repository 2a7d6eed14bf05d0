/*
 * Builds and runs the till totals query, and guards widening the receipt filter with the X-report
 * password. Statement reads the department and the signed-in waiter through the till session
 * reference, so it reflects session changes made after construction. Refresh reopens a data set on
 * that statement, and SetReceiptOnly changes the flag that Statement reads.
 */
#include "pos/TillTotals.h"

#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "pos/TillSession.h"
#include "core/session/TFSDM.h"

QString TillTotals::Statement() const
{
    // The filter uses the signed-in waiter, not the current one. " AND 1=1 " keeps the WHERE
    // clause well-formed when a filter is off.
    const QString cashier =
        CashierOnly ? QStringLiteral("AND GARSONKODU=") + SQLQuote(m_till.SignedInWaiterCode) : QStringLiteral(" AND 1=1 ");
    const QString receipt = m_receiptOnly ? QStringLiteral("AND FISLI<>0 ") : QStringLiteral(" AND 1=1 ");
    return QStringLiteral("SELECT ") + SQLQuote(m_till.DepartmentName) + QStringLiteral(" AS DEPADI,") +
           SQLQuote(m_till.SignedInWaiterName) + QStringLiteral(" AS KASADI, SUM(ONAKIT) AS NTOPLAM,") +
           QStringLiteral(" SUM(OKK) AS KKTOPLAM,") + QStringLiteral(" SUM(OACIK) AS OTOPLAM,") +
           QStringLiteral(" SUM(OTICKET) AS OTICKET,") +
           QStringLiteral(" SUM(TOPLAM) AS GTOPLAM,COUNT(*) AS TADET FROM ADISYON WHERE DEPKODU=") +
           SQLQuote(m_till.DepartmentCode) + QStringLiteral(" AND MASANO LIKE ") + SQLQuote(QStringLiteral("Z%")) + cashier +
           receipt;
}

bool TillTotals::Refresh(TDDSet &q) const
{
    // Closed before CommandText changes.
    q.Close();
    q.CommandText = Statement();
    QString err;
    if (!q.Open(&err)) {
        ShowError(err);
        return false;
    }
    return true;
}

bool TillTotals::SetReceiptOnly(bool on)
{
    // Narrowing needs no password.
    if (on) {
        m_receiptOnly = true;
        return true;
    }
    // Already widened: true without asking.
    if (!m_receiptOnly)
        return true;
    // While the attempt wait runs, the request is refused before any prompt and the box stays
    // ticked.
    if (SettingPasswordWaitRefused(CoreValues.ProgramName, QStringLiteral("X Raporu")))
        return false;
    QString entered;
    if (!CurrentPrompter()->inputPassword(Translate(PasswordCaption()), entered))
        entered.clear();   // a cancelled dialog is an empty entry
    const bool right = SettingPasswordMatches(CoreValues.ProgramName, QStringLiteral("X Raporu"), QString(), entered);
    // The entered text is overwritten with blanks once it has been checked.
    entered.fill(QLatin1Char(' '));
    if (!right) {
        ShowError(Translate(WrongPasswordText()));
        return false;
    }
    m_receiptOnly = false;
    return true;
}

QString TillTotals::WrongPasswordText()
{
    return QStringLiteral("Yanlış Şifre");
}

QString TillTotals::PasswordCaption()
{
    return QStringLiteral("X Raporu Şifresini Giriniz");
}
