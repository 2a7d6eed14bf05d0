#include "EmptyBills.h"

#include "TFSDM.h"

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
    for (const QString &column : paid)
        unpaid += QStringLiteral(" AND COALESCE(") + column + QStringLiteral(",0)=0");
    return QStringLiteral("DELETE FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) + unpaid +
           QStringLiteral(" AND NOT EXISTS (SELECT ADSSATIR.FISCOUNTER FROM ADSSATIR WHERE "
                          "ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER)");
}

void Delete(const QString &department)
{
    RunSQL(DeleteStatement(department));
}

}  // namespace emptybills
