/*
 * Turns the central bank's rate page into DOVIZISL rows and checks the rates typed into that
 * table. A fetched page text is cut by CutPageRates into four texts per currency. TransferRates
 * reads the chosen column of each with ReadRateText and derives the stored rates with RatesOf, and
 * only after every currency passes does it write DOVIZ and DOVIZISL in one transaction.
 * CopyRatesToDay copies a day's rows with a single insert-select, and GuardRateRows hooks
 * per-field and per-row checks into a data set. The Kur settings supply the commission, rounding,
 * rate column, page address and time-out.
 */
#include "pos/ExchangeRates.h"

#include "core/session/BusinessDate.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "core/sql/Transaction.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cmath>

namespace rates {

namespace {

const QString kSection = QStringLiteral("Kur");

// The 1-based character positions of the four rates in a trimmed row, and
// their widths (the fourth rate of EUR is one character shorter).
constexpr int kPositions[4] = {39, 52, 68, 81};

// Rounds half away from zero by scaling: 29.126213 at 4 decimals becomes 291262.13, rounds to
// 291262, and divides back to 29.1262.
double RoundTo(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// Gives the DOVIZ name of a stored code for messages; a code not in the page list is shown as it
// is.
QString CurrencyName(const QString &code)
{
    for (const PageCurrency &c : PageCurrencies())
        if (c.code == code)
            return c.name;
    return code;
}

}  // namespace

const QList<PageCurrency> &PageCurrencies()
{
    static const QList<PageCurrency> list = {
        {QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("AUD"), QStringLiteral("AMERIKAN DOLARI")},
        {QStringLiteral("EURO"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("EURO")},
        {QStringLiteral("GBP"), QStringLiteral("GBP"), QStringLiteral("CHF"), QStringLiteral("INGILIZ PUANI")},
        {QStringLiteral("CHF"), QStringLiteral("CHF"), QStringLiteral("SEK"), QStringLiteral("ISVICRE FRANGI")},
        {QStringLiteral("DKK"), QStringLiteral("DKK"), QStringLiteral("EUR"), QStringLiteral("DANIMARKA KRONU")},
        {QStringLiteral("SEK"), QStringLiteral("SEK"), QStringLiteral("CAD"), QStringLiteral("ISVEC KRONU")},
        {QStringLiteral("NOK"), QStringLiteral("NOK"), QStringLiteral("SAR"), QStringLiteral("NORVEC KRONU")},
    };
    return list;
}

QStringList TransferOrder()
{
    return {QStringLiteral("USD"), QStringLiteral("EURO"), QStringLiteral("GBP"), QStringLiteral("CHF"),
            QStringLiteral("DKK"), QStringLiteral("NOK"), QStringLiteral("SEK")};
}

PageRates CutPageRates(const QString &pageText)
{
    PageRates out;
    // A row runs from the first occurrence of its start code to the first occurrence of its end
    // code, and its trimmed text is cut at the fixed 1-based positions, so position 39 is index
    // 38.
    for (const PageCurrency &c : PageCurrencies()) {
        // Four empty texts stand for a row not found, so every listed currency is a key of the
        // result.
        QStringList texts(4);
        const int from = pageText.indexOf(c.startCode);
        const int to = pageText.indexOf(c.endCode);
        if (from >= 0 && to > from) {
            const QString row = pageText.mid(from, to - from).trimmed();
            for (int i = 0; i < 4; ++i) {
                // EURO's fourth rate is cut 10 characters wide; every other text is 11.
                const int width = (c.code == QLatin1String("EURO") && i == 3) ? 10 : 11;
                texts[i] = row.mid(kPositions[i] - 1, width);
            }
        }
        out.insert(c.code, texts);
    }
    return out;
}

std::optional<double> ReadRateText(const QString &text)
{
    // All white space is dropped first, also inside the number: " 1 234,5 " becomes "1234,5".
    QString t;
    for (const QChar ch : text)
        if (!ch.isSpace())
            t += ch;
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const int dots = int(t.count(QLatin1Char('.'))), commas = int(t.count(QLatin1Char(',')));
    QChar decimal;
    if (dots > 0 && commas > 0) {
        // With both marks, the last one is the decimal: in "1.234,56" the last ',' (index 5)
        // follows the last '.' (index 1), giving 1234.56. "1.2.3,4,5" is refused because ','
        // appears twice.
        decimal = t.lastIndexOf(QLatin1Char('.')) > t.lastIndexOf(QLatin1Char(',')) ? QLatin1Char('.') : QLatin1Char(',');
        // The decimal mark comes once, after every group mark.
        if (t.count(decimal) != 1)
            return std::nullopt;
    } else if (dots == 1) {
        decimal = QLatin1Char('.');
    } else if (commas == 1) {
        decimal = QLatin1Char(',');
    }
    // Only ASCII digits pass, the decimal mark becomes '.', and the other mark is skipped as a
    // group mark. With a repeated mark and no other, no decimal is set, so "1.234.567" reads
    // 1234567. A letter, a second minus or a non-ASCII digit refuses the text.
    QString digits;
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit() && ch.unicode() < 128)
            digits += ch;
        else if (ch == decimal)
            digits += QLatin1Char('.');
        else if (ch != QLatin1Char('.') && ch != QLatin1Char(','))
            return std::nullopt;
    }
    // Marks alone have no value: "," leaves a lone point, and "-" leaves nothing once the minus is
    // removed.
    if (digits.isEmpty() || digits == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // A digit string too long for a finite double is refused too.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

TransferSettings ReadTransferSettings()
{
    TransferSettings s;
    bool ok = false;
    // A setting that is not an integer keeps the defaults of commission 3, 4 decimals and column
    // 1; a column outside 1 to 4 also falls back to 1.
    const int c = SettingText(settings::KurKomisyonOraniYuzdesi).trimmed().toInt(&ok);
    s.commissionPercent = ok ? c : 3;
    const int d = SettingText(settings::KurYuvarlamaBasamakSayisi).trimmed().toInt(&ok);
    // The rounding takes 0 to 10 decimals; anything else keeps the default.
    s.decimals = ok && d >= 0 && d <= 10 ? d : 4;
    const int k = SettingText(settings::TcmbKurTuru).trimmed().toInt(&ok);
    s.rateColumn = ok && k >= 1 && k <= 4 ? k : 1;
    return s;
}

StoredRates RatesOf(double r, const TransferSettings &s)
{
    // For r = 30 and a commission of 3, the factor is 1.03. KUR1 is 30 / 1.03 = 29.126213…,
    // rounded to 29.1262; KUR2 is 30.9; KUR3 and KUR4 are 30.
    const double factor = 1.0 + s.commissionPercent / 100.0;
    StoredRates out;
    out.kur1 = RoundTo(r / factor, s.decimals);
    // Rates are kept to 10 decimals: no binary tail of the product is stored.
    out.kur2 = RoundTo(r * factor, 10);
    out.kur3 = r;
    out.kur4 = r;
    return out;
}

TransferResult TransferRates(TRivuvezDB *db, const QDate &date, const PageRates &page, const TransferSettings &settings)
{
    TransferResult result;
    // Every rate is read before anything is written.
    QHash<QString, double> values;
    // This is the validation pass. An empty text only lists the code as missing, while an
    // unreadable or out-of-range rate returns at once with ok false, before the connection is even
    // looked at.
    for (const QString &code : TransferOrder()) {
        const QStringList texts = page.value(code);
        // rateColumn is 1-based: column 3 takes texts[2], the banknote buying rate.
        const QString text = texts.size() >= settings.rateColumn ? texts.at(settings.rateColumn - 1) : QString();
        if (text.trimmed().isEmpty()) {
            result.missing << code;
            continue;
        }
        const std::optional<double> v = ReadRateText(text);
        if (!v) {
            result.message = CurrencyName(code) + QStringLiteral(" kuru okunamadı: \"") + text.trimmed() +
                             QStringLiteral("\". Hiçbir kur aktarılmadı.");
            return result;
        }
        // The stored rates are worked out from it: each must be a rate too.
        const StoredRates r = RatesOf(*v, settings);
        // The derived rates are checked as well, since commission and rounding can move a valid
        // page rate out of range, for example a tiny rate that rounds to 0.
        if (!ValidRate(*v) || !ValidRate(r.kur1) || !ValidRate(r.kur2)) {
            result.message = CurrencyName(code) + QStringLiteral(" kuru: ") + InvalidRateText(text) +
                             QStringLiteral(" Hiçbir kur aktarılmadı.");
            return result;
        }
        values.insert(code, *v);
    }
    if (!db) {
        result.message = TRivuvezDB::NoConnectionText();
        return result;
    }
    try {
        // Everything up to Commit is one transaction; a SqlError thrown inside skips Commit.
        ScopedTransaction t(*db);
        QString err;
        // Every page currency is inserted into DOVIZ unless it is already there, before any rate
        // row that refers to it.
        for (const PageCurrency &c : PageCurrencies())
            if (!db->Execute(db->Driver().InsertUnlessPresent(QStringLiteral("DOVIZ"), QStringLiteral("KODU,ADI"),
                                                              SQLQuote(c.code) + QLatin1Char(',') + SQLQuote(c.name)),
                             &err))
                throw SqlError(err);
        for (const QString &code : TransferOrder()) {
            if (!values.contains(code))
                continue;
            const StoredRates r = RatesOf(values.value(code), settings);
            int rows = 0;
            const QString sql = db->Driver().InsertUnlessPresent(
                QStringLiteral("DOVIZISL"), QStringLiteral("TARIH,KODU,KUR1,KUR2,KUR3,KUR4"),
                SQLDate(date) + QLatin1Char(',') + SQLQuote(code) + QLatin1Char(',') + FloatToSQL(r.kur1) +
                    QLatin1Char(',') + FloatToSQL(r.kur2) + QLatin1Char(',') + FloatToSQL(r.kur3) + QLatin1Char(',') +
                    FloatToSQL(r.kur4));
            // The affected row count tells a row inserted now (stored) from one the day already
            // had (present).
            if (!db->Execute(sql, &err, 0, &rows))
                throw SqlError(err);
            (rows > 0 ? result.stored : result.present) << code;
        }
        t.Commit();
    } catch (const SqlError &e) {
        // After a failure nothing of the transaction is counted as stored, and ok stays false.
        result.stored.clear();
        result.message = e.message();
        return result;
    }
    // ok is set only once the commit went through.
    result.ok = true;
    result.message = TransferDoneText(date);
    if (!result.missing.isEmpty())
        result.message += QStringLiteral(" Sayfada kuru bulunmayan: ") + result.missing.join(QStringLiteral(", "));
    return result;
}

const QStringList &RateColumns()
{
    static const QStringList columns = {QStringLiteral("KUR1"), QStringLiteral("KUR2"), QStringLiteral("KUR3"),
                                        QStringLiteral("KUR4")};
    return columns;
}

void CheckRateRow(const TDDSet &row)
{
    for (const QString &column : RateColumns()) {
        // Columns the data set lacks and null fields are skipped, and 0 passes here as a missing
        // rate, unlike when typing.
        if (row.FindField(column) < 0 || row.IsNull(column))
            continue;
        // A rate left empty is stored as 0, which the lookups read as missing.
        const double rate = row.AsFloat(column);
        if (rate != 0 && !ValidRate(rate))
            throw SqlError(column + QStringLiteral(": ") + InvalidRateText(QString::number(rate, 'g', 17)));
    }
}

void GuardRateRows(TDDSet &rates)
{
    // A typed rate is refused as it is typed (the field keeps its value) ...
    rates.OnFieldChange = [](TDDSet &row, const QString &field) {
        // Field names are compared upper-cased, so "kur1" counts as KUR1; a field set to null is
        // not checked.
        if (!RateColumns().contains(field.toUpper()) || row.IsNull(field))
            return;
        const double rate = row.AsFloat(field);
        if (!ValidRate(rate))
            throw SqlError(field + QStringLiteral(": ") + InvalidRateText(QString::number(rate, 'g', 17)));
    };
    // ... and no row is stored with one that is not a rate.
    rates.BeforePost = [](TDDSet &row) { CheckRateRow(row); };
}

QString CopyOnSameDayText()
{
    return QStringLiteral("Kurları almak istediğiniz güne gidiniz!");
}

int CopyRatesToDay(TRivuvezDB *db, const QDate &from, const QDate &to)
{
    // Copying a day onto itself is refused before the connection is used.
    if (from == to) {
        ShowError(Translate(CopyOnSameDayText()));
        return -1;
    }
    if (!db) {
        ShowError(TRivuvezDB::NoConnectionText());
        return -1;
    }
    // One statement: the rows of the day that the business date lacks; the
    // unique key turns a row another workstation copied meanwhile into nothing.
    const QString select =
        QStringLiteral("SELECT ") + SQLDate(to) +
        QStringLiteral(",S.KODU,MAX(S.KUR1),MAX(S.KUR2),MAX(S.KUR3),MAX(S.KUR4) FROM DOVIZISL S WHERE S.TARIH=") +
        SQLDate(from) + QStringLiteral(" AND S.KODU IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DOVIZISL D WHERE D.TARIH=") +
        SQLDate(to) + QStringLiteral(" AND D.KODU=S.KODU) GROUP BY S.KODU");
    // MAX with GROUP BY yields at most one row per code of the source day, matching the
    // one-row-per-day key of the target.
    const QString sql = db->Driver().InsertSelectUnlessPresent(QStringLiteral("DOVIZISL"),
                                                              QStringLiteral("TARIH,KODU,KUR1,KUR2,KUR3,KUR4"), select);
    QString err;
    int rows = 0;
    if (!db->Execute(sql, &err, 0, &rows)) {
        ShowError(err);
        return -1;
    }
    // This is the count of rows inserted, which is 0 when `to` already had every code.
    return rows;
}

QString BaseAddressSetting()
{
    return ReadParam(kSection, QStringLiteral("TCMB Kur Sayfası Adresi"), DefaultBaseAddress());
}

QString DefaultBaseAddress()
{
    return QStringLiteral("https://www.tcmb.gov.tr/kurlar/");
}

QUrl RatePageUrl(const QString &baseAddress, const QDate &date, const QDate &today)
{
    // A base without a trailing slash gets one. Only the day equal to `today` uses today.html; any
    // other day is addressed as <base>yyyyMM/ddMMyyyy.html.
    QString base = baseAddress.trimmed();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (date == today)
        return QUrl(base + QStringLiteral("today.html"));
    return QUrl(base + date.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + date.toString(QStringLiteral("ddMMyyyy")) +
                QStringLiteral(".html"));
}

int FetchTimeoutSeconds()
{
    bool ok = false;
    const int s = SettingText(settings::TcmbKurSayfasiZamanAsimi).toInt(&ok);
    // A value that is not a number, or is 0 or negative, keeps 20 seconds.
    return ok && s > 0 ? s : 20;
}

QString ConfirmTransferText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Tarihli Kurlar Aktarılacaktır; Onaylayınız.");
}

QString TransferDoneText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Tarihli Kurlar Aktarıldı.");
}

// ---- RatePageFetcher ----------------------------------------------------------------

RatePageFetcher::RatePageFetcher(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A time-out that fires with no reply in flight does nothing.
        if (!m_reply)
            return;
        // The flag is set before abort because done reads it to report a time-out instead of a
        // network error.
        m_timedOut = true;
        m_reply->abort();   // finished() follows and reports the time-out
    });
}

RatePageFetcher::~RatePageFetcher()
{
    if (m_reply) {
        // The reply is disconnected first, so its finished from the abort never reaches done on a
        // fetcher being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void RatePageFetcher::Fetch(const QUrl &url, int timeoutMs)
{
    // A fetch in progress is dropped without a signal, so the next finished belongs only to the
    // new request.
    Abort();
    m_timedOut = false;
    QNetworkRequest request(url);
    // Redirects are followed only when they are not less safe, so an https page is not redirected
    // to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &RatePageFetcher::done);
    m_timer->start(timeoutMs);
}

void RatePageFetcher::Abort()
{
    if (!m_reply)
        return;
    m_timer->stop();
    // m_reply is cleared before the abort so that Busy() is false at once.
    QNetworkReply *r = m_reply;
    m_reply = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void RatePageFetcher::done()
{
    m_timer->stop();
    // The reply is taken and m_reply cleared before the signal, so a slot of finished may start a
    // new Fetch without aborting this reply.
    QNetworkReply *r = m_reply;
    m_reply = nullptr;
    if (!r)
        return;
    r->deleteLater();
    // The status is 0 when no HTTP answer came; the message then uses the network error text
    // instead.
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_timedOut) {
        Q_EMIT finished(false, QString(), QStringLiteral("Kur sayfası zamanında yanıt vermedi: ") + r->url().toString());
        return;
    }
    if (r->error() != QNetworkReply::NoError || status != 200) {
        const QString why = status != 0 ? QStringLiteral("HTTP ") + QString::number(status) : r->errorString();
        Q_EMIT finished(false, QString(), QStringLiteral("Kur sayfası alınamadı (") + why + QStringLiteral("): ") +
                                              r->url().toString());
        return;
    }
    Q_EMIT finished(true, textcodec::DecodeLegacyText(r->readAll()), QString());
}

bool RatePageFetcher::FetchNow(const QUrl &url, int timeoutMs, QString *text, QString *error)
{
    // A private fetcher lives only for this call, and the local loop runs until its finished
    // arrives, which the timer's abort also produces on a silent server.
    RatePageFetcher f;
    QEventLoop loop;
    bool ok = false;
    connect(&f, &RatePageFetcher::finished, &loop, [&](bool good, const QString &t, const QString &e) {
        ok = good;
        if (text)
            *text = t;
        if (error)
            *error = e;
        loop.quit();
    });
    f.Fetch(url, timeoutMs);
    loop.exec();
    return ok;
}

}  // namespace rates
