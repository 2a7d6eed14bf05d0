/*
 * Audit rows for the LOG table. Write builds one row stamped with the current date and time, cuts
 * each field to a fixed width, turns single quotes in the change and listing texts into spaces,
 * and inserts it with bound values through TDDSet::RunBound. The other functions are helpers for
 * the texts of an entry.
 */
#include "AuditLog.h"

#include "SqlDialect.h"
#include "TDDSet.h"

#include <QDate>
#include <QStringList>
#include <QSqlQuery>
#include <QTime>

namespace audit {

bool IsPasswordField(const QString &fieldName)
{
    static const QStringList kWords = {QStringLiteral("SIFRE"), QStringLiteral("ŞIFRE"), QStringLiteral("ŞİFRE"),
                                       QStringLiteral("PASSWORD"), QStringLiteral("PASSWD"), QStringLiteral("PAROLA")};
    const QString n = fieldName.toUpper();
    // Any substring match counts, so "YSIFRE" or "USER_PASSWORD" are both password fields.
    for (const QString &w : kWords)
        if (n.contains(w))
            return true;
    return false;
}

QString MaskedValue()
{
    return QStringLiteral("****");
}

QString ListingName(const QString &fieldName)
{
    // Pads to 12 characters and adds a colon, so "TOPLAM" becomes "TOPLAM      :". Longer names
    // are not cut, so the colon moves right.
    return fieldName.leftJustified(12, QLatin1Char(' ')) + QLatin1Char(':');
}

QString WithoutQuotes(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    return text;
}

bool Write(TRivuvezDB &db, const Entry &e, QString *error)
{
    static const QString kInsert = QStringLiteral(
        "INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)");
    // The widths are 15 for user, 25 for operation, 15 for table, 25 for record number and 100 for
    // change. The listing has no limit.
    const QVariantList values{QDate::currentDate(),
                              QTime::currentTime().toString(dialect::TimeFormat()),
                              e.user.left(15),
                              e.operation.left(25),
                              e.table.left(15),
                              e.recordNo.left(25),
                              WithoutQuotes(e.change).left(100),
                              WithoutQuotes(e.listing)};
    return TDDSet::RunBound(db, kInsert, values, error) != nullptr;
}

}  // namespace audit
