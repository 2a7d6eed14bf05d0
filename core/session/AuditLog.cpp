#include "core/session/AuditLog.h"

#include "core/base/Clock.h"
#include "core/sql/SqlDialect.h"
#include "core/sql/TRivuvezDB.h"

#include <QDateTime>
#include <QStringList>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <ctime>

namespace audit {

bool IsPasswordField(const QString &fieldName)
{
    static const QStringList kWords = {QStringLiteral("SIFRE"), QStringLiteral("ŞIFRE"), QStringLiteral("ŞİFRE"),
                                       QStringLiteral("PASSWORD"), QStringLiteral("PASSWD"), QStringLiteral("PAROLA")};
    const QString n = fieldName.toUpper();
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
    return fieldName.leftJustified(12, QLatin1Char(' ')) + QLatin1Char(':');
}

namespace {

constexpr qsizetype kNameWidth = 12;
constexpr qsizetype kLongestLine = 999;

// Adds ListingName(name) and the parts after it, when the line stays short.
void AppendLine(QString &listing, const QString &name, std::initializer_list<QStringView> parts)
{
    const qsizetype blanks = qMax<qsizetype>(0, kNameWidth - name.size());
    qsizetype length = name.size() + blanks + 1;
    for (QStringView p : parts)
        length += p.size();
    if (length > kLongestLine)
        return;
    // Written in place: one growth of the string for the whole line.
    const qsizetype at = listing.size();
    listing.resize(at + length + 1);
    QChar *out = listing.data() + at;
    out = std::copy(name.cbegin(), name.cend(), out);
    out = std::fill_n(out, blanks, QLatin1Char(' '));
    *out++ = QLatin1Char(':');
    for (QStringView p : parts)
        out = std::copy(p.begin(), p.end(), out);
    *out = QLatin1Char('\r');
}

}  // namespace

void AppendListingLine(QString &listing, const QString &name, QStringView text)
{
    AppendLine(listing, name, {u" ", text});
}

void AppendListingLine(QString &listing, const QString &name, QStringView before, QStringView after)
{
    AppendLine(listing, name, {u" ", before, u"\t-->", u" ", after});
}

QString WithoutQuotes(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    return text;
}

LocalNow LocalNow::Read()
{
    // Qt's current date and time make the C library look at the time zone
    // file again on every call (twice a row when the date and the time are
    // read apart); the zone is looked at again here once every new second,
    // which still follows a change of the workstation's zone. The date and
    // the time come from one reading of the clock, so a row written at
    // midnight does not get one day's date with the next day's time.
    // A clock started or held (tests) is read as it is.
    if (!zclock::IsSystemClock()) {
        const QDateTime d = zclock::Now();
        return LocalNow{d.date(), d.time()};
    }
    static std::atomic<qint64> zoneSecond{-1};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (zoneSecond.exchange(qint64(now.tv_sec), std::memory_order_relaxed) != qint64(now.tv_sec))
        tzset();
    tm local{};
    if (!localtime_r(&now.tv_sec, &local)) {
        const QDateTime d = zclock::Now();
        return LocalNow{d.date(), d.time()};
    }
    // A leap second reads as the last second of its minute.
    return LocalNow{QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                    QTime(local.tm_hour, local.tm_min, qMin(local.tm_sec, 59))};
}

bool Write(TRivuvezDB &db, const Entry &e, QString *error)
{
    // Prepared once per connection; the values are bound on every row.
    static const QString kInsert = QStringLiteral(
        "INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)");
    const LocalNow now = LocalNow::Read();
    const QVariantList values{now.date,
                              now.time.toString(dialect::TimeFormat()),
                              e.user.left(15),
                              e.operation.left(25),
                              e.table.left(15),
                              e.recordNo.left(25),
                              WithoutQuotes(e.change).left(kChangeWidth),
                              WithoutQuotes(e.listing)};
    return bool(db.RunCached(kInsert, error, values));
}

}  // namespace audit
