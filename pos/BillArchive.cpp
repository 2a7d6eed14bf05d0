#include "BillArchive.h"

#include "Messages.h"
#include "SqlError.h"
#include "TFSDM.h"
#include "TRivuvezDB.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <cmath>

namespace billarchive {

QStringList SourceCaptions()
{
    return {QStringLiteral("Sadece Açık"), QStringLiteral("Açık+Günlük"), QStringLiteral("Günlük+Arşiv")};
}

QString BillTable(Source s)
{
    switch (s) {
    case Source::DayAndArchive:
        return QStringLiteral("TUMADS");
    case Source::Archive:
        return QStringLiteral("FISARSIV");
    default:
        return QStringLiteral("ADISYON");
    }
}

QString LineTable(Source s)
{
    switch (s) {
    case Source::DayAndArchive:
        return QStringLiteral("TUMADSSTR");
    case Source::Archive:
        return QStringLiteral("FSSTRARV");
    default:
        return QStringLiteral("ADSSATIR");
    }
}

QString BillsStatement(Source s, int onlyBill)
{
    QStringList conditions;
    if (s == Source::OpenOnly)
        conditions << QStringLiteral("MASANO NOT LIKE 'Z%'");
    if (onlyBill)
        conditions << QStringLiteral("FISCOUNTER=") + QString::number(onlyBill);
    QString text = QStringLiteral("SELECT * FROM ") + BillTable(s);
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return text + QStringLiteral(" ORDER BY FISCOUNTER");
}

bool BillExists(Source s, int bill)
{
    return bill && !SQLLookup(QStringLiteral("SELECT FISCOUNTER FROM ") + BillTable(s) + QStringLiteral(" WHERE FISCOUNTER=") +
                              QString::number(bill))
                        .isEmpty();
}

QString BillNotFoundText()
{
    return QStringLiteral("Adisyon Bulunamadı");
}

QString LinesStatement(Source s, int bill)
{
    return QStringLiteral("SELECT L.*, L.ADET*L.BIRIMFIYAT AS TUTARH, U.ADI FROM ") + LineTable(s) +
           QStringLiteral(" L LEFT JOIN URUN U ON U.KODU=L.URUNKODU WHERE L.FISCOUNTER=") + QString::number(bill);
}

double BillLinesTotal(Source s, int bill)
{
    const QString total = SQLLookup(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ") + LineTable(s) +
                                    QStringLiteral(" WHERE FISCOUNTER=") + QString::number(bill));
    return std::round(total.toDouble() * 100.0) / 100.0;
}

QString NotDeletedText()
{
    return QStringLiteral("Adisyon Silinmedi!");
}

QString DeleteBill(TRivuvezDB *connection, int bill)
{
    if (!AskSystemPassword())
        return NotDeletedText();
    if (!connection)
        return TRivuvezDB::NoConnectionText();
    TRivuvezDB &db = *connection;
    int lines = 0, bills = 0;
    try {
        ScopedTransaction t(db);
        // The tables themselves, never the views over them.
        const std::pair<const char *, bool> tables[] = {
            {"ADSSATIR", true}, {"FSSTRARV", true}, {"ADISYON", false}, {"FISARSIV", false}};
        for (const auto &[table, isLines] : tables) {
            QString err;
            int rows = 0;
            const QString statement = QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE FISCOUNTER=?");
            if (!db.Execute(statement, &err, 0, &rows, {bill}))
                throw SqlError(err, statement, QStringLiteral("deleting an archived bill"));
            (isLines ? lines : bills) += rows;
        }
        if (bills == 0)
            return QStringLiteral("Adisyon başka bir yerde silinmiş.");
        t.Commit();
    } catch (const SqlError &e) {
        return e.message();
    }
    WriteActionLog(QStringLiteral("ADISYON.ACT"), (FSDM->UserCode.isEmpty() ? QString() : FSDM->UserCode + QStringLiteral(": ")) +
                                                      QStringLiteral("Adisyon silindi, FISCOUNTER=") + QString::number(bill) +
                                                      QStringLiteral(", ") + QString::number(lines) + QStringLiteral(" satır"));
    return QString();
}

}  // namespace billarchive
