// Exchange rates: the central bank's page fetched from a local HTTP server
// (today's page, an archive page, a 404, a server that never answers), its
// rows cut at their fixed positions, the rates stored once per currency and
// day (also by two workstations at once), rate texts with a point, a comma
// and blanks, a rate that cannot be read stored nowhere, and the copy of a
// day's rates to the business date. A rate is a finite number above 0 and
// below the ceiling: every path that stores one (the page transfer, the daily
// rate window's rows, the settings rates) refuses anything else, and the
// lookups take a stored bad one for a missing one.
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "pos/ExchangeRates.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"

#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <cmath>
#include <limits>

namespace {

// A row of the page: the code at its start, the four rates at the positions
// the reader cuts (39, 52, 68, 81, 1-based, 11 characters).
QString Row(const QString &code, const QString &name, const QStringList &rates)
{
    QString row = (code + QStringLiteral("/TRY 1 ") + name).leftJustified(95, QLatin1Char(' '));
    const int positions[4] = {39, 52, 68, 81};
    for (int i = 0; i < 4 && i < rates.size(); ++i)
        row.replace(positions[i] - 1, 11, rates.at(i).leftJustified(11, QLatin1Char(' ')));
    return row;
}

// A page as the bank lays it out; `reversed` puts SAR before NOK, so NOK's
// row ends before it begins.
QByteArray Page(const QString &usd = QStringLiteral("1.5"), bool reversed = false)
{
    QStringList rows = {Row(QStringLiteral("USD"), QStringLiteral("ABD DOLARI"), {usd, QStringLiteral("1.6"), QStringLiteral("1.45"), QStringLiteral("1.65")}),
                        Row(QStringLiteral("AUD"), QStringLiteral("AVUSTRALYA DOLARI"), {QStringLiteral("0.9"), QStringLiteral("0.95"), QString(), QString()}),
                        Row(QStringLiteral("DKK"), QStringLiteral("DANİMARKA KRONU"), {QStringLiteral("0.2"), QStringLiteral("0.21"), QStringLiteral("0.19"), QStringLiteral("0.22")}),
                        Row(QStringLiteral("EUR"), QStringLiteral("EURO"), {QStringLiteral("1.7"), QStringLiteral("1.71"), QStringLiteral("1.69"), QStringLiteral("1.72")}),
                        Row(QStringLiteral("GBP"), QStringLiteral("İNGİLİZ STERLİNİ"), {QStringLiteral("2"), QStringLiteral("2.01"), QStringLiteral("1.99"), QStringLiteral("2.02")}),
                        Row(QStringLiteral("CHF"), QStringLiteral("İSVİÇRE FRANGI"), {QStringLiteral("1.1"), QStringLiteral("1.11"), QStringLiteral("1.09"), QStringLiteral("1.12")}),
                        Row(QStringLiteral("SEK"), QStringLiteral("İSVEÇ KRONU"), {QStringLiteral("0.15"), QStringLiteral("0.16"), QStringLiteral("0.14"), QStringLiteral("0.17")}),
                        Row(QStringLiteral("CAD"), QStringLiteral("KANADA DOLARI"), {QStringLiteral("1"), QStringLiteral("1.01"), QString(), QString()})};
    const QString nok = Row(QStringLiteral("NOK"), QStringLiteral("NORVEÇ KRONU"), {QStringLiteral("0.16"), QStringLiteral("0.17"), QStringLiteral("0.15"), QStringLiteral("0.18")});
    const QString sar = Row(QStringLiteral("SAR"), QStringLiteral("S.ARABİSTAN RİYALİ"), {QStringLiteral("0.4"), QStringLiteral("0.41"), QString(), QString()});
    rows << (reversed ? sar : nok) << (reversed ? nok : sar);
    return (QStringLiteral("<html><head><title>Kurlar</title></head><body><pre>\n") + rows.join(QLatin1Char('\n')) +
            QStringLiteral("\n</pre></body></html>\n"))
        .toUtf8();
}

// A local HTTP server answering by path; a path it does not know gets 404,
// "/stall" is accepted and never answered.
class HttpStub : public QObject
{
public:
    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_buffer[s] += s->readAll();
                    if (!m_buffer[s].contains("\r\n\r\n"))
                        return;
                    const QList<QByteArray> line = m_buffer[s].left(m_buffer[s].indexOf("\r\n")).split(' ');
                    const QString path = QString::fromLatin1(line.value(1));
                    Requests << path;
                    if (path.endsWith(QLatin1String("/stall")))
                        return;
                    const bool known = Pages.contains(path);
                    const QByteArray body = known ? Pages.value(path) : QByteArray("yok");
                    s->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                             QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + QStringLiteral("/kurlar/"); }

    QHash<QString, QByteArray> Pages;
    QStringList Requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffer;
};

rates::PageRates CutOf(const QByteArray &page)
{
    return rates::CutPageRates(QString::fromUtf8(page));
}

double Rate(const QString &code, const QString &column, const QDate &day)
{
    return SQLLookupFloat(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM DOVIZISL WHERE KODU=") + SQLQuote(code) +
                          QStringLiteral(" AND TARIH=") + SQLDate(day));
}

const QDate kDay(2026, 12, 1);

// The child of the concurrent transfer: the same page, the same day.
int ChildMain()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    const rates::TransferResult r = rates::TransferRates(FSDM->DB, kDay, CutOf(Page()), rates::TransferSettings());
    if (!r.ok) {
        printf("%s\n", qPrintable(r.message));
        return 1;
    }
    printf("stored %d\n", int(r.stored.size()));
    return 0;
}

}  // namespace

class TstRates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void pageAddresses();
    void readRateText_data();
    void readRateText();
    void cutRows();
    void fetchAndTransfer();
    void fetchFailures_data();
    void fetchFailures();
    void unreadableRateStoresNothing();
    void chosenColumn();
    void twoWorkstationsAtOnce();
    void copyToBusinessDate();
    void typedRates_data();
    void typedRates();
};

void TstRates::pageAddresses()
{
    const QDate today(2026, 12, 13);
    QCOMPARE(rates::RatePageUrl(QStringLiteral("http://h/kurlar"), today, today).toString(), QStringLiteral("http://h/kurlar/today.html"));
    QCOMPARE(rates::RatePageUrl(QStringLiteral("http://h/kurlar/"), QDate(2026, 3, 5), today).toString(),
             QStringLiteral("http://h/kurlar/202603/05032026.html"));
}

void TstRates::readRateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("commaLocale");
    QTest::newRow("point") << "1.2345" << true << 1.2345 << false;
    QTest::newRow("point on a comma workstation") << "1.2345" << true << 1.2345 << true;
    QTest::newRow("blank and comma") << "1 234,56" << true << 1234.56 << false;
    QTest::newRow("decimal comma") << "1,70" << true << 1.70 << false;
    QTest::newRow("decimal comma on a comma workstation") << "1,70" << true << 1.70 << true;
    QTest::newRow("grouped with points") << "1.234,56" << true << 1234.56 << false;
    QTest::newRow("grouped with commas") << "1,234.56" << true << 1234.56 << false;
    QTest::newRow("cut with blanks") << "  30.1234  " << true << 30.1234 << false;
    QTest::newRow("empty") << "   " << false << 0.0 << false;
    QTest::newRow("letters") << "1.2a" << false << 0.0 << false;
    QTest::newRow("two decimal marks of each") << "1,2.3,4" << false << 0.0 << false;
}

void TstRates::readRateText()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    QFETCH(bool, commaLocale);
    if (commaLocale)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const std::optional<double> v = rates::ReadRateText(text);
    QCOMPARE(v.has_value(), readable);
    if (readable)
        QCOMPARE(*v, value);
}

void TstRates::cutRows()
{
    const rates::PageRates page = CutOf(Page());
    QCOMPARE(page.value(QStringLiteral("USD")).value(0).trimmed(), QStringLiteral("1.5"));
    QCOMPARE(page.value(QStringLiteral("USD")).value(3).trimmed(), QStringLiteral("1.65"));
    QCOMPARE(page.value(QStringLiteral("EURO")).value(1).trimmed(), QStringLiteral("1.71"));
    QCOMPARE(page.value(QStringLiteral("NOK")).value(2).trimmed(), QStringLiteral("0.15"));
    // NOK's end code before its start code: empty texts.
    const rates::PageRates reversed = CutOf(Page(QStringLiteral("1.5"), true));
    QCOMPARE(reversed.value(QStringLiteral("NOK")), QStringList(4));
    QCOMPARE(reversed.value(QStringLiteral("SEK")).value(0).trimmed(), QStringLiteral("0.15"));
}

// Today's page from the local server; c = 3, d = 4 and a rate of 1.5 store
// KUR1 1.4563, KUR2 1.545, KUR3 and KUR4 1.5; a second transfer of the day,
// even of a page with other rates, adds and changes nothing.
void TstRates::fetchAndTransfer()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    HttpStub http;
    http.Pages.insert(QStringLiteral("/kurlar/today.html"), Page());
    QString text, err;
    QVERIFY2(rates::RatePageFetcher::FetchNow(rates::RatePageUrl(http.Base(), zclock::Today(), zclock::Today()),
                                              5000, &text, &err),
             qPrintable(err));
    const rates::TransferResult r =
        rates::TransferRates(FSDM->DB, kDay, rates::CutPageRates(text), rates::ReadTransferSettings());
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.stored.size(), 7);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR1"), kDay), 1.4563);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR2"), kDay), 1.545);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), 1.5);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR4"), kDay), 1.5);
    QCOMPARE(GetRate(QStringLiteral("EURO"), QStringLiteral("KUR3"), kDay), 1.7);
    QCOMPARE(Count(QStringLiteral("DOVIZ"), QStringLiteral("KODU='NOK'")), 1);
    const rates::TransferResult again =
        rates::TransferRates(FSDM->DB, kDay, CutOf(Page(QStringLiteral("9.9"))), rates::ReadTransferSettings());
    QVERIFY(again.ok);
    QVERIFY(again.stored.isEmpty());
    QCOMPARE(again.present.size(), 7);
    QCOMPARE(Count(QStringLiteral("DOVIZISL")), 7);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), 1.5);
}

void TstRates::fetchFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("said");
    QTest::newRow("404") << "/kurlar/202612/01122026.html" << "HTTP 404";
    QTest::newRow("stall past the time-out") << "/kurlar/stall" << "zamanında yanıt vermedi";
}

void TstRates::fetchFailures()
{
    QFETCH(QString, path);
    QFETCH(QString, said);
    HttpStub http;
    const QUrl url(http.Base().chopped(QStringLiteral("/kurlar/").size()) + path);
    QElapsedTimer clock;
    clock.start();
    QString text, err;
    QVERIFY(!rates::RatePageFetcher::FetchNow(url, 400, &text, &err));
    QVERIFY2(err.contains(said), qPrintable(err));
    QVERIFY(text.isEmpty());
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(http.Requests, QStringList{path});
}

// A rate that cannot be read refuses the whole transfer with the currency's
// name; nothing is written, not even the currency list.
void TstRates::unreadableRateStoresNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const int currencies = Count(QStringLiteral("DOVIZ"));
    rates::PageRates page = CutOf(Page());
    page[QStringLiteral("GBP")][0] = QStringLiteral("2,0x");
    const rates::TransferResult r = rates::TransferRates(FSDM->DB, kDay, page, rates::TransferSettings());
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QLatin1String("INGILIZ PUANI")), qPrintable(r.message));
    QCOMPARE(Count(QStringLiteral("DOVIZISL")), 0);
    QCOMPARE(Count(QStringLiteral("DOVIZ")), currencies);
    // A currency the page lacks is left out, the others stored.
    const rates::TransferResult partial =
        rates::TransferRates(FSDM->DB, kDay, CutOf(Page(QStringLiteral("1.5"), true)), rates::TransferSettings());
    QVERIFY(partial.ok);
    QCOMPARE(partial.missing, QStringList{QStringLiteral("NOK")});
    QCOMPARE(Count(QStringLiteral("DOVIZISL")), 6);
}

void TstRates::chosenColumn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Kur"), QStringLiteral("TCMB den Alinacak Kur Turu (1:Doviz Alis 2:Doviz Satis 3:Ef.Alis 4:Ef.Satis)"),
                QStringLiteral("3"));
    WriteConfig(QStringLiteral("Kur"), QStringLiteral("Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi"), QStringLiteral("yok"));
    const rates::TransferSettings s = rates::ReadTransferSettings();
    QCOMPARE(s.rateColumn, 3);
    QCOMPARE(s.commissionPercent, 3);
    QVERIFY(rates::TransferRates(FSDM->DB, kDay, CutOf(Page()), s).ok);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), 1.45);
    QCOMPARE(Rate(QStringLiteral("GBP"), QStringLiteral("KUR4"), kDay), 1.99);
}

// Two workstations storing the same day at the same moment: one row per
// currency between them.
void TstRates::twoWorkstationsAtOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QList<QByteArray> outputs;
    QString err;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("transfer"), 2, &outputs, &err), qPrintable(err));
    QCOMPARE(Count(QStringLiteral("DOVIZISL")), 7);
    QCOMPARE(Count(QStringLiteral("DOVIZ"), QStringLiteral("KODU='USD'")), 1);
    int stored = 0;
    for (const QByteArray &o : outputs)
        stored += o.mid(o.indexOf("stored ") + 7).trimmed().toInt();
    QCOMPARE(stored, 7);
}

void TstRates::copyToBusinessDate()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QDate today = ProgramDate();
    QVERIFY(rates::TransferRates(FSDM->DB, kDay, CutOf(Page()), rates::TransferSettings()).ok);
    // The business date already has its own USD rate: it stays.
    QVERIFY(Seed({QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (") + SQLDate(today) +
                  QStringLiteral(",'USD',9,9,9,9)")}));
    QCOMPARE(rates::CopyRatesToDay(FSDM->DB, kDay, today), 6);
    QCOMPARE(rates::CopyRatesToDay(FSDM->DB, kDay, today), 0);
    QCOMPARE(Count(QStringLiteral("DOVIZISL"), QStringLiteral("TARIH=") + SQLDate(today)), 7);
    QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), today), 9.0);
    QCOMPARE(Rate(QStringLiteral("EURO"), QStringLiteral("KUR2"), today), Rate(QStringLiteral("EURO"), QStringLiteral("KUR2"), kDay));
    // On the business date itself: refused.
    QCOMPARE(rates::CopyRatesToDay(FSDM->DB, today, today), -1);
    // Without a connection: refused with its text, nothing copied.
    ws.prompter()->clear();
    QVERIFY(Seed({QStringLiteral("DELETE FROM DOVIZISL WHERE KODU='GBP' AND TARIH=") + SQLDate(today)}));
    QCOMPARE(rates::CopyRatesToDay(nullptr, kDay, today), -1);
    QCOMPARE(ws.prompter()->messages(), QStringList{TRivuvezDB::NoConnectionText()});
    QCOMPARE(Count(QStringLiteral("DOVIZISL"), QStringLiteral("TARIH=") + SQLDate(today)), 6);
    // Nor does a transfer write anything without one.
    const rates::TransferResult none = rates::TransferRates(nullptr, today, CutOf(Page()), rates::TransferSettings());
    QVERIFY(!none.ok);
    QCOMPARE(none.message, TRivuvezDB::NoConnectionText());
    QCOMPARE(Count(QStringLiteral("DOVIZISL"), QStringLiteral("TARIH=") + SQLDate(today)), 6);
}

// A typed rate through every path that stores one, and a stored one through
// the lookups. `rate`: what the page and the daily rate window store (0:
// refused); `setting`: what the settings rate reads (dots and commas are
// dropped there; 0: refused); `stored`: a value already in the table (NaN:
// none can be), and what the lookup makes of it.
void TstRates::typedRates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("setting");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("lookup");
    const double none = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("negative") << "-5" << 0.0 << 0.0 << -5.0 << 1.0;
    QTest::newRow("zero") << "0" << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("infinite") << "inf" << 0.0 << 0.0 << inf << 1.0;
    QTest::newRow("not a number") << "nan" << 0.0 << 0.0 << none << 1.0;
    QTest::newRow("past the ceiling") << "1e300" << 0.0 << 0.0 << 1e300 << 1.0;
    QTest::newRow("at the ceiling") << "10000000" << 0.0 << 0.0 << kMaxRate << 1.0;
    QTest::newRow("letters") << "abc" << 0.0 << 0.0 << none << 1.0;
    QTest::newRow("overflow") << "1e309" << 0.0 << 0.0 << none << 1.0;
    QTest::newRow("decimal comma") << "12,5" << 12.5 << 125.0 << 12.5 << 12.5;
    QTest::newRow("decimal point") << "12.5" << 12.5 << 125.0 << 12.5 << 12.5;
    QTest::newRow("old lira") << "1700000" << 1700000.0 << 1700000.0 << 1700000.0 << 1700000.0;
}

void TstRates::typedRates()
{
    QFETCH(QString, typed);
    QFETCH(double, rate);
    QFETCH(double, setting);
    QFETCH(double, stored);
    QFETCH(double, lookup);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString usd = QStringLiteral("KODU='USD' AND TARIH=") + SQLDate(kDay);

    // The page, USD's rate of the chosen column: stored as it is, or the
    // whole transfer refused with the currency's name.
    const rates::TransferResult page =
        rates::TransferRates(FSDM->DB, kDay, CutOf(Page(typed)), rates::TransferSettings());
    QCOMPARE(page.ok, rate != 0);
    if (rate != 0) {
        QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), rate);
    } else {
        QVERIFY2(page.message.contains(QLatin1String("AMERIKAN DOLARI")), qPrintable(page.message));
        QCOMPARE(Count(QStringLiteral("DOVIZISL")), 0);
    }
    EXEC(QStringLiteral("DELETE FROM DOVIZISL"));

    // The daily rate window's rows: typed into the grid's data set.
    {
        TDDSet grid(FSDM->DB);
        grid.eTableName = QStringLiteral("DOVIZISL");
        grid.CommandText = QStringLiteral("SELECT * FROM DOVIZISL WHERE TARIH=") + SQLDate(kDay);
        rates::GuardRateRows(grid);
        QVERIFY(grid.Open());
        QVERIFY(grid.Append());
        grid.SetValue(QStringLiteral("TARIH"), kDay);
        grid.SetValue(QStringLiteral("KODU"), QStringLiteral("USD"));
        QString refusal;
        bool posted = false;
        try {
            grid.SetValue(QStringLiteral("KUR3"), typed);
            posted = grid.Post();
        } catch (const SqlError &e) {
            refusal = e.message();
        }
        QVERIFY2(posted == (rate != 0), qPrintable(refusal));
        QCOMPARE(Count(QStringLiteral("DOVIZISL"), usd), rate != 0 ? 1 : 0);
        if (rate != 0)
            QCOMPARE(Rate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), rate);
        else
            QVERIFY2(!refusal.isEmpty(), qPrintable(typed));
        if (grid.GetState() != TDDSet::dsBrowse)
            grid.Cancel();
    }
    EXEC(QStringLiteral("DELETE FROM DOVIZISL"));

    // The settings rate: stored, or refused with the message and the stored
    // one kept; the payment window reads a refused or bad one as the default.
    const QString key = QStringLiteral("USD Kuru");
    WriteConfig(QStringLiteral("Döviz"), key, QStringLiteral("1,5"));
    ws.prompter()->clear();
    WriteConfig(QStringLiteral("Döviz"), key, typed);
    QCOMPARE(ReadParam(QStringLiteral("Döviz"), key, QString()), setting != 0 ? typed : QStringLiteral("1,5"));
    const QString said = ws.prompter()->messages().join(QLatin1Char(' '));
    QVERIFY2(setting != 0 ? said.isEmpty() : said.contains(InvalidRateText(typed)), qPrintable(said));
    QCOMPARE(TRestaurantPayment::SettingsRate(typed), setting != 0 ? setting : 1700000.0);

    // A value already stored (by an older version or another program): the
    // lookup gives a bad one as a missing one.
    if (!std::isnan(stored)) {
        EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (") + SQLDate(kDay) + QStringLiteral(",'USD',0)"));
        QString err;
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("UPDATE DOVIZISL SET KUR3=? WHERE ") + usd, &err, 0, nullptr, {stored}),
                 qPrintable(err));
        bool found = true;
        QCOMPARE(FindRate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay, &found), lookup);
        QCOMPARE(found, lookup != 1.0);
        QCOMPARE(GetRate(QStringLiteral("USD"), QStringLiteral("KUR3"), kDay), lookup);
    }
}

ZIVO_TEST_MAIN_WITH_CHILD(TstRates, "transfer", ChildMain)
#include "tst_rates.moc"
