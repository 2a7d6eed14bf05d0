/*
 * Finds and removes the bills a fast-sale department left empty when its window closes.
 * DeleteOnClose decides from the table-service flag and the setting, whose default "0" keeps
 * deletion off. DeleteStatement builds a single DELETE whose zero-payment and no-line conditions
 * the database checks at the moment of deletion. Delete runs it with RETURNING to collect the
 * removed keys and writes the LOG row in the same transaction, committing only after both.
 */
#include "EmptyBills.h"

#include "DbAccess.h"
#include "Messages.h"
#include "SqlError.h"
#include "TFSDM.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace emptybills {

bool DeleteOnClose(bool tableService)
{
    return !tableService &&
           ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Cikarken Bos Adisyonlari Sil"), QStringLiteral("0")) ==
               QLatin1String("1");
}

QString DeleteStatement(const QString &department)
{
    // The payment parts of a bill.
    static const QStringList paid = {QStringLiteral("ONAKIT"),   QStringLiteral("OKK"),      QStringLiteral("OTICKET"),
                                     QStringLiteral("OTICKET2"), QStringLiteral("OTICKET3"), QStringLiteral("OTICKET4"),
                                     QStringLiteral("OACIK")};
    QString unpaid;
    // Each payment column must be 0 or null, so a bill with any amount in any payment part stays.
    for (const QString &column : paid)
        unpaid += QStringLiteral(" AND COALESCE(") + column + QStringLiteral(",0)=0");
    return QStringLiteral("DELETE FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) + unpaid +
           QStringLiteral(" AND NOT EXISTS (SELECT ADSSATIR.FISCOUNTER FROM ADSSATIR WHERE "
                          "ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER)");
}

void Delete(const QString &department)
{
    try {
        TRivuvezDB &db = dbaccess::Db();
        ScopedTransaction t(db);
        QStringList keys;
        {
            // RETURNING gives the keys of exactly the rows this statement deleted, which the log
            // then lists.
            auto q = dbaccess::Query(db, DeleteStatement(department) + QStringLiteral(" RETURNING FISCOUNTER"));
            while (q->next())
                keys << q->value(0).toString();
        }
        // The bills that went and who cleaned them up, with the deletion.
        if (!keys.isEmpty())
            WriteAuditLogInChange(db, QStringLiteral("ADISYON"), department, QStringLiteral("BOS ADISYON SIL"),
                                  QString::number(keys.size()) + QStringLiteral(" boş adisyon: ") + keys.join(QLatin1Char(',')));
        // Reached only when the delete and the log both succeeded; a thrown SqlError skips it, so
        // nothing is deleted.
        t.Commit();
    } catch (const SqlError &e) {
        ShowError(e.message());
    }
}

}  // namespace emptybills
