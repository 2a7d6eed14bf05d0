#include "core/session/BusinessDate.h"

#include "core/session/AdminData.h"
#include "core/base/AmountInWords.h"
#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QString kDateKey = QStringLiteral("Program Tarihi");
const QString kDateSection = QStringLiteral("Otel");

QString ShortDate(const QDate &d)
{
    return d.toString(dialect::ShortDateFormat());
}

// One read of PTARIH; a connection found lost is opened again for one more try.
bool ReadOnce(QDate *date, QString *error)
{
    *date = QDate();
    if (!FSDM || !FSDM->DB) {
        if (error)
            *error = TRivuvezDB::NoConnectionText();
        return false;
    }
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT TARIH FROM PTARIH");
    if (!ds.Open(error))
        return false;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QDate d = TDDSet::ToDate(ds.Value(r, 0));
        if (d.isValid()) {
            *date = d;
            break;
        }
    }
    return true;
}

// Writes the business date into PTARIH in one transaction: the row is updated
// in place, or inserted when the table is empty, so a reader on another
// workstation always finds a date. On the server the table is locked against
// other writers first (readers go on), so two writers never both insert. With
// `onlyWhenEmpty` a date found there (stored meanwhile by another workstation)
// is kept and returned in `kept`.
bool StoreBusinessDate(const QDate &date, bool onlyWhenEmpty, QDate *kept, QString *error)
{
    TRivuvezDB *db = FSDM->DB;
    try {
        ScopedTransaction transaction(*db);
        // A failed step leaves the scope, which rolls the transaction back.
        if (!db->LockTable(QStringLiteral("PTARIH"), SqlDriver::TableLock::OthersWait, error))
            return false;
        // The date stored now, under the lock.
        QDate old;
        {
            auto q = db->Run(QStringLiteral("SELECT TARIH FROM PTARIH"), error);
            if (!q)
                return false;
            while (q->next() && !old.isValid())
                old = TDDSet::ToDate(q->value(0));
        }
        if (onlyWhenEmpty && old.isValid()) {
            if (kept)
                *kept = old;
            transaction.Commit();
            return true;
        }
        int rows = 0;
        if (!db->Execute(QStringLiteral("UPDATE PTARIH SET TARIH=") + SQLDate(date), error, 0, &rows))
            return false;
        if (rows <= 0 &&
            !db->Execute(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(") + SQLDate(date) + QStringLiteral(")"), error))
            return false;
        // Who moved the business date, with the move.
        if (old != date && !WriteAuditRow(QStringLiteral("PTARIH"), QString(), QStringLiteral("PROGRAM TARIHI"),
                                          (old.isValid() ? ShortDate(old) : QStringLiteral("bos")) + QStringLiteral(" -> ") +
                                              ShortDate(date),
                                          error))
            return false;
        transaction.Commit();
        return true;
    } catch (const SqlError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

[[noreturn]] void RaiseReadError(const QString &error)
{
    const QString message = Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + error;
    HandleError(message);
    throw SqlError(message);
}

}  // namespace

// ---- Business date ---------------------------------------------------------

bool ReadProgramDate(QDate *date, QString *error)
{
    QString err;
    if (ReadOnce(date, &err))
        return true;
    if (err.startsWith(TRivuvezDB::ConnectionLostPrefix()) && ReadOnce(date, &err))
        return true;
    if (error)
        *error = err;
    return false;
}

QDate ProgramDate()
{
    if (!CoreValues.BusinessDateFromTable)
        return zclock::Today();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QDate d;
        QString err;
        // A table that cannot be read is an error, never a reason to reset the date.
        if (!ReadProgramDate(&d, &err))
            RaiseReadError(err);
        if (d.isValid())
            return d;
        if (attempt == 0)
            ShowInfo(QStringLiteral("Tarih Okunamıyor; Yeniden Denenecek"));
    }
    const QDate today = zclock::Today();
    const QString t = ShortDate(today);
    ShowInfo(QStringLiteral("Tarih Programdan Okunmadı; Değeri ") + t + QStringLiteral(" Olarak Ayarlanacak."));
    QDate kept;
    QString err;
    if (!StoreBusinessDate(today, true, &kept, &err)) {
        HandleError(err);
        throw SqlError(err);
    }
    if (kept.isValid())
        return kept;  // another workstation stored a date meanwhile
    ShowInfo(QStringLiteral("Tarih Değeri ") + t + QStringLiteral(" Olarak Ayarlandı. ") + QLatin1Char('\r') +
             QStringLiteral("Yanlış ise Sistem-Kuruluş-Program Tarihi Değiştir den Düzeltiniz..."));
    HandleError(QStringLiteral("Günün Tarihi Okunmadı ve Yeni Tarih ") + t + QStringLiteral(" Olarak Set Edildi."));
    return today;
}

QString DayNumberText(const QDate &date)
{
    return QString::number(QDate(1899, 12, 30).daysTo(date));
}

bool SetProgramDate(const QDate &date)
{
    if (!FSDM || !FSDM->DB)
        return false;
    if (!date.isValid()) {
        HandleError(QStringLiteral("Geçersiz program tarihi."));
        return false;
    }
    // The table first: the copies never name a date the database refused.
    QString err;
    if (!StoreBusinessDate(date, false, nullptr, &err)) {
        HandleError(err);
        return false;
    }
    const QString day = DayNumberText(date);
    WriteIniValue(QStringLiteral("Date"), kDateSection, kDateKey, day);
    WriteDatabaseIni(kDateSection, kDateKey, day);
    WriteIniValue(QStringLiteral("Hotel"), kDateSection, kDateKey, ShortDate(date));
    // The database choice runs again: the main connection reopens at its next
    // use. Not inside a caller's transaction, which closing would throw away.
    if (FSDM->DB->TransactionDepth() == 0)
        LoadDatabaseSettings();
    return true;
}

QDate FirstDayOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate LastDayOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate FirstDayOfYear(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QDate LastDayOfYear(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}

// ---- Exchange rates ------------------------------------------------------------

QString RateColumn(const QString &column)
{
    QString c = column.isEmpty() ? QStringLiteral("KUR3") : column;
    if (c.left(3).toUpper() != QLatin1String("KUR")) {
        c = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR3"));
        if (c.isEmpty())
            c = QStringLiteral("KUR3");
    }
    return c;
}

bool ValidRate(double rate)
{
    return std::isfinite(rate) && rate > 0 && rate < kMaxRate;
}

QString InvalidRateText(const QString &typed)
{
    return QStringLiteral("Geçersiz kur: \"") + typed.trimmed() +
           QStringLiteral("\". Kur sıfırdan büyük ve 10.000.000'dan küçük bir sayı olmalıdır.");
}

bool IsSettingsRateKey(const QString &section, const QString &key)
{
    return section.trimmed().compare(QStringLiteral("Döviz"), Qt::CaseInsensitive) == 0 &&
           key.trimmed().endsWith(QStringLiteral(" Kuru"), Qt::CaseInsensitive);
}

std::optional<double> ReadSettingsRate(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('.')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const double r = t.toDouble(&ok);
    if (!ok || !ValidRate(r))
        return std::nullopt;
    return r;
}

QString SettingRefusal(const QString &section, const QString &key, const QString &value)
{
    if (IsSettingsRateKey(section, key) && !ReadSettingsRate(value))
        return InvalidRateText(value);
    return QString();
}

double FindRate(const QString &currency, const QString &column, const QDate &date, bool *found)
{
    if (found)
        *found = currency.isEmpty();
    if (currency.isEmpty() || !FSDM)
        return 1;
    const QString col = RateColumn(column);
    // The column name goes into the statement text: a plain name only.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(col).hasMatch()) {
        HandleError(QStringLiteral("Geçersiz kur sütunu : ") + col);
        return 1;
    }
    RunSQL(QStringLiteral("SELECT ") + col + QStringLiteral(" AS SONUC FROM DOVIZISL WHERE TARIH=") + SQLDate(date) +
           QStringLiteral(" AND KODU=") + SQLQuote(currency));
    TDDSet *ds = FSDM->q;
    double rate = 0;
    if (ds->Active() && !ds->IsEmpty() && !ds->IsNull(QStringLiteral("SONUC")))
        rate = ds->AsFloat(QStringLiteral("SONUC"));
    ds->Close();
    // A missing rate never zeroes an amount; a stored one that is not a rate
    // (written before rates were checked, or by another program) counts as missing.
    if (!ValidRate(rate))
        return 1;
    if (found)
        *found = true;
    return rate;
}

double GetRate(const QString &currency, const QString &column, const QDate &date)
{
    return FindRate(currency, column, date, nullptr);
}

// ---- Amounts in words and the firm name -------------------------------------------

QString MoneyInWords(double amount)
{
    const LiraKurus parts = SplitLiraKurus(amount);
    return Translate(QStringLiteral("YALNIZ:")) + AmountToWords(parts.lira) + QStringLiteral("TL") + QLatin1Char('-') +
           AmountToWords(parts.kurus) + QStringLiteral("KR") + Translate(QStringLiteral(" tur. "));
}

std::function<void()> AskFirmFactsHook;

namespace {
bool firmNameAsked = false;
}

void ResetFirmNameQuestion()
{
    firmNameAsked = false;
}

QString GetFirmName()
{
    // Looked at once a run: a dismissed window does not come back with every report.
    if (AskFirmFactsHook && !firmNameAsked && FSDM && FSDM->DB) {
        firmNameAsked = true;
        if (admin::ReadFirmFacts().Name.trimmed().isEmpty())
            AskFirmFactsHook();
    }
    return QString();
}
