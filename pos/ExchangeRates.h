// Daily exchange rates: the central bank's rate page read into the rate table
// DOVIZISL, a day's rates copied to the business date, and the typed rate
// texts read as numbers.
//
// The page is fetched over HTTP (RatePageFetcher, asynchronous, with a
// time-out); its base address is the setting Kur/"TCMB Kur Sayfası Adresi".
// Today's page is "today.html" under it, the page of another day
// "<yyyymm>/<ddmmyyyy>.html". The page's text holds one row per currency,
// beginning with its code, with four rates at fixed character positions.
//
// A currency has at most one rate row a day (a unique key on the day and the
// code): a second transfer or copy of the same day, also by another
// workstation at the same moment, adds nothing.
#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class TDDSet;
class TRivuvezDB;
class QNetworkReply;
class QTimer;

namespace rates {

// A currency row of the page: the stored code, the code the page row starts
// with, the code of the row after it (the row ends there), the name a new
// DOVIZ row gets.
struct PageCurrency {
    QString code;
    QString startCode;
    QString endCode;
    QString name;
};
// USD, EURO, GBP, CHF, DKK, SEK, NOK, in the order the currency list is
// completed.
const QList<PageCurrency> &PageCurrencies();
// The order the rates are stored in: USD, EURO, GBP, CHF, DKK, NOK, SEK.
QStringList TransferOrder();

// The four rate texts of each currency (by stored code) as cut from the page:
// forex buying, forex selling, banknote buying, banknote selling. A currency
// whose row is not on the page (or whose end code comes first) has four empty
// texts.
using PageRates = QHash<QString, QStringList>;
PageRates CutPageRates(const QString &pageText);

// A typed or cut rate text as a number: blanks are dropped; with one decimal
// mark ("." or ",") it is that mark ("1,70" is 1.70, "1.2345" is 1.2345); with
// both, the last one is the decimal mark and the other groups thousands
// ("1.234,56", "1,234.56"); a mark that repeats groups thousands ("1.234.567").
// Nothing else than digits and one leading minus is accepted. Empty: no value.
std::optional<double> ReadRateText(const QString &text);

// The settings of section "Kur".
struct TransferSettings {
    int commissionPercent = 3;   // "Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi" (3 when not a number)
    int decimals = 4;            // "Yuvarlama Virgulden Sonraki Basamak Sayisi"
    int rateColumn = 1;          // "TCMB den Alinacak Kur Turu (...)": 1 to 4
};
TransferSettings ReadTransferSettings();

// The four stored rates of a page rate r: KUR1 = r / (1 + c/100) rounded to d
// decimals, KUR2 = r × (1 + c/100), KUR3 = KUR4 = r.
struct StoredRates {
    double kur1 = 0, kur2 = 0, kur3 = 0, kur4 = 0;
};
StoredRates RatesOf(double pageRate, const TransferSettings &settings);

struct TransferResult {
    bool ok = false;
    QString message;          // what the user is told
    QStringList stored;       // the codes stored now
    QStringList present;      // the codes the day already had (left as they are)
    QStringList missing;      // the codes whose chosen rate was empty (nothing stored)
};
// "Kurları Programa Aktar": every rate text of the chosen column is read
// first; one that cannot be read refuses the whole transfer with the
// currency's name and nothing is written. Then, in one transaction, the
// missing currencies are added to DOVIZ and each currency without a row of
// that day gets its row; rows already there are never changed. Written on
// `db`; without a connection nothing is, with TRivuvezDB::NoConnectionText().
TransferResult TransferRates(TRivuvezDB *db, const QDate &date, const PageRates &page, const TransferSettings &settings);

// The rate columns of DOVIZISL.
const QStringList &RateColumns();   // KUR1, KUR2, KUR3, KUR4
// A daily rate row about to be stored: every rate column that holds a
// value other than 0 holds a rate (ValidRate: finite, above 0, below the
// ceiling); otherwise SqlError with the column and InvalidRateText. A column
// left empty (stored as 0) is a missing rate, as the lookups read it.
void CheckRateRow(const TDDSet &row);
// Makes a data set of DOVIZISL (the daily rate window's) refuse a typed rate
// that is not one (0 included) as it is typed, and check every row before it
// is stored.
void GuardRateRows(TDDSet &rates);

// "F2 : Kurları Bugüne Kopyala": the rates of `from` copied to the business
// date `to`, one row per currency that `to` does not have yet. Refused with
// CopyOnSameDayText() when both are the same day, and with
// TRivuvezDB::NoConnectionText() without a connection (`db`, where the rows
// are copied). Returns the rows copied, or -1 on a refusal or failure (the
// message has been shown).
int CopyRatesToDay(TRivuvezDB *db, const QDate &from, const QDate &to);
QString CopyOnSameDayText();   // "Kurları almak istediğiniz güne gidiniz!"

// The page addresses.
QString BaseAddressSetting();  // Kur/"TCMB Kur Sayfası Adresi"
QString DefaultBaseAddress();
QUrl RatePageUrl(const QString &baseAddress, const QDate &date, const QDate &today);
// The time-out of a page fetch in seconds: Kur/"TCMB Kur Sayfası Zaman Aşımı Sn" (default 20).
int FetchTimeoutSeconds();

// Texts of the window and its questions.
QString ConfirmTransferText(const QDate &date);   // date + " Tarihli Kurlar Aktarılacaktır; Onaylayınız."
QString TransferDoneText(const QDate &date);      // date + " Tarihli Kurlar Aktarıldı."

// Fetches one page asynchronously: finished() comes once, with the page's
// text (UTF-8, or Windows-1254 when the bytes are not UTF-8) or with the
// error (an HTTP status other than 200, a network error, or the time-out).
class RatePageFetcher : public QObject
{
    Q_OBJECT
public:
    explicit RatePageFetcher(QObject *parent = nullptr);
    ~RatePageFetcher() override;

    void Fetch(const QUrl &url, int timeoutMs);
    bool Busy() const { return m_reply != nullptr; }
    void Abort();

    // Waits for a fetch in a local event loop (tests and the window's first
    // load); false with `error` set on failure.
    static bool FetchNow(const QUrl &url, int timeoutMs, QString *text, QString *error);

Q_SIGNALS:
    void finished(bool ok, const QString &text, const QString &error);

private:
    void done();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_timer = nullptr;
    bool m_timedOut = false;
};

}  // namespace rates
