/*
 * Builds the archive window's statements for the chosen source, looks bills up and sums their
 * lines through SQLLookup, and deletes one bill behind the system password. BillTable and
 * LineTable map each source to a table or a view, and BillsStatement, LinesStatement, BillExists
 * and BillLinesTotal all go through them. DeleteBill does not use that mapping: it names the four
 * base tables itself and works only on the connection it is given.
 */
#include "pos/BillArchive.h"

#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <cmath>

namespace billarchive {

// The captions are in the order of the first three Source values, so a choice's index lines up
// with those values.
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
    // OpenOnly and OpenAndDay both read ADISYON; only BillsStatement's filter tells them apart.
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
    // Closed bills carry a 'Z' prefix on MASANO, so only OpenOnly drops them. For example,
    // OpenOnly with onlyBill 42 gives "SELECT * FROM ADISYON WHERE MASANO NOT LIKE 'Z%' AND
    // FISCOUNTER=42 ORDER BY FISCOUNTER".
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
    // Bill 0 counts as absent without any query; otherwise an empty lookup result means there is
    // no such row.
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
    // The left join keeps lines whose product code has no URUN row, with a null ADI. The computed
    // amount column is named TUTARH.
    return QStringLiteral("SELECT L.*, L.ADET*L.BIRIMFIYAT AS TUTARH, U.ADI FROM ") + LineTable(s) +
           QStringLiteral(" L LEFT JOIN URUN U ON U.KODU=L.URUNKODU WHERE L.FISCOUNTER=") + QString::number(bill);
}

double BillLinesTotal(Source s, int bill)
{
    const QString total = SQLLookup(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ") + LineTable(s) +
                                    QStringLiteral(" WHERE FISCOUNTER=") + QString::number(bill));
    // A bill without lines gives an empty text, which reads as 0. The rounding keeps two decimals:
    // 12.346 becomes 1234.6, then 1235, then 12.35.
    return std::round(total.toDouble() * 100.0) / 100.0;
}

QString NotDeletedText()
{
    return QStringLiteral("Adisyon Silinmedi!");
}

QString DeleteBill(TRivuvezDB *connection, int bill)
{
    // The password is asked first, so a refusal touches nothing and needs no connection.
    if (!AskSystemPassword())
        return NotDeletedText();
    if (!connection)
        return TRivuvezDB::NoConnectionText();
    TRivuvezDB &db = *connection;
    int lines = 0, bills = 0;
    try {
        ScopedTransaction t(db);
        QString table, total;
        // The tables themselves, never the views over them.
        for (const char *lineTable : {"ADSSATIR", "FSSTRARV"}) {
            QString err;
            int rows = 0;
            const QString statement = QStringLiteral("DELETE FROM ") + QLatin1String(lineTable) + QStringLiteral(" WHERE FISCOUNTER=?");
            if (!db.Execute(statement, &err, 0, &rows, {bill}))
                throw SqlError(err, statement, QStringLiteral("deleting an archived bill"));
            lines += rows;
        }
        for (const char *billTable : {"ADISYON", "FISARSIV"}) {
            QString err;
            const QString statement = QStringLiteral("DELETE FROM ") + QLatin1String(billTable) +
                                      QStringLiteral(" WHERE FISCOUNTER=? RETURNING MASANO,TOPLAM");
            auto q = db.Run(statement, &err, {bill});
            if (!q)
                throw SqlError(err, statement, QStringLiteral("deleting an archived bill"));
            // RETURNING yields the deleted rows. `bills` counts them across both tables, and
            // `table` and `total` keep the last row read, for the audit text.
            for (; q->next(); ++bills) {
                table = q->value(0).toString();
                total = QString::number(q->value(1).toDouble(), 'f', 2);
            }
        }
        // No bill row was in either table, so the function returns without reaching Commit.
        if (bills == 0)
            return QStringLiteral("Adisyon başka bir yerde silinmiş.");
        // Who deleted which bill, with the deletion.
        WriteAuditLogInChange(db, QStringLiteral("ADISYON"), QString::number(bill), QStringLiteral("ARSIV ADISYON SIL"),
                              QStringLiteral("Fis:%1 Masa:%2 Toplam:%3 %4 satır").arg(bill).arg(table, total).arg(lines));
        t.Commit();
    } catch (const SqlError &e) {
        return e.message();
    }
    // The action log entry is written only after the commit, so it records only deletions that
    // went through. The user prefix is left out when UserCode is empty.
    WriteActionLog(QStringLiteral("ADISYON.ACT"), (FSDM->UserCode.isEmpty() ? QString() : FSDM->UserCode + QStringLiteral(": ")) +
                                                      QStringLiteral("Adisyon silindi, FISCOUNTER=") + QString::number(bill) +
                                                      QStringLiteral(", ") + QString::number(lines) + QStringLiteral(" satır"));
    return QString();
}

}  // namespace billarchive
