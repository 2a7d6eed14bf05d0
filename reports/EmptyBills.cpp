/*
 * Reads the Adisyon settings that say whether a department sells at the counter and whether empty
 * bills go on close, and deletes a department's empty bills. DeleteStatement appends
 * EmptyCondition's terms to the department filter. Delete runs that statement with RETURNING in
 * one transaction and logs the returned keys before committing.
 */
#include "reports/EmptyBills.h"

#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace emptybills {

bool CounterDepartment(const QString &department)
{
    // With the default "1" this gives false, and any value but "0" and "1" gives true. Only "0"
    // asks the department's own setting, where any value but "1" gives true.
    const QString mode =
        ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), QStringLiteral("1"));
    if (mode != QLatin1String("0"))
        return mode != QLatin1String("1");
    return ReadParam(QStringLiteral("Adisyon"), department + QStringLiteral(" Nolu Departmanda ZIVO Aktif"), QStringLiteral("1")) !=
           QLatin1String("1");
}

bool DeleteOnClose(bool tableService)
{
    return !tableService &&
           ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Cikarken Bos Adisyonlari Sil"), QStringLiteral("0")) ==
               QLatin1String("1");
}

QString EmptyCondition()
{
    // The payment parts of a bill.
    static const QStringList paid = {QStringLiteral("ONAKIT"),   QStringLiteral("OKK"),      QStringLiteral("OTICKET"),
                                     QStringLiteral("OTICKET2"), QStringLiteral("OTICKET3"), QStringLiteral("OTICKET4"),
                                     QStringLiteral("OACIK")};
    // One term per payment column, a null counted as 0: " AND COALESCE(ONAKIT,0)=0" and so on for
    // the other six.
    QString unpaid;
    for (const QString &column : paid)
        unpaid += QStringLiteral(" AND COALESCE(") + column + QStringLiteral(",0)=0");
    return unpaid + QStringLiteral(" AND NOT EXISTS (SELECT ADSSATIR.FISCOUNTER FROM ADSSATIR WHERE "
                                   "ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER)");
}

QString DeleteStatement(const QString &department)
{
    return QStringLiteral("DELETE FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) + EmptyCondition();
}

void Delete(const QString &department)
{
    TRivuvezDB &db = dbaccess::Db();
    ScopedTransaction t(db);
    QStringList keys;
    {
        // The query ends with these braces, before the log row uses the same connection.
        auto q = dbaccess::Query(db, DeleteStatement(department) + QStringLiteral(" RETURNING FISCOUNTER"));
        while (q->next())
            keys << q->value(0).toString();
    }
    // The bills that went and who cleaned them up, with the deletion.
    if (!keys.isEmpty())
        WriteAuditLogInChange(db, QStringLiteral("ADISYON"), department, QStringLiteral("BOS ADISYON SIL"),
                              QString::number(keys.size()) + QStringLiteral(" boş adisyon: ") + keys.join(QLatin1Char(',')));
    // Commit follows the log row, so the deletion and its log row go in together.
    t.Commit();
}

}  // namespace emptybills
