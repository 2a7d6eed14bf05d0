// The rate, till and stock windows offscreen, on both engines: the central
// bank reader filled from a local HTTP server and its rates stored with a
// corrected decimal comma; the daily rates refusing the copy onto the
// business date; the till totals refusing a wrong X-report password with the
// box kept ticked; the stock count's keypad and save; the payment plan's new
// row due today; the currency list, given the default currencies when empty.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there, in the touch style.
#include "tests/common/PosTestFixture.h"
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "pos/ExchangeRates.h"
#include "grid/ListDataSet.h"
#include "core/base/Prompter.h"
#include "ui/pos/RateWindows.h"
#include "ui/pos/TillWindows.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/WindowPicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

using testenv::Settle;

// Grabs the widget into a PNG named name inside the folder that ZIVO_SCREENSHOTS names. When the
// variable is unset or empty it returns at once, so ordinary runs write nothing. Settle is called
// before the grab.
void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Settle();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    // A failed save is silent; only a written file is logged.
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
}

// Serves one page for every request.
class OnePageServer : public QObject
{
public:
    // Listening on port 0 lets the system pick a free port, which Base reads back. For each
    // connection, every readyRead drops the request bytes and answers with a fixed 200 reply whose
    // Content-Length is the page size, then closes the connection.
    explicit OnePageServer(const QByteArray &page) : m_page(page)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(m_page.size()) +
                             "\r\nConnection: close\r\n\r\n" + m_page);
                    s->disconnectFromHost();
                });
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + QStringLiteral("/"); }

private:
    QTcpServer m_server;
    QByteArray m_page;
};

// Builds a <pre> page of ten currency rows, each 95 characters wide. The rate is padded to 11
// characters and written at the 1-based columns 39, 52, 68 and 81, hence p - 1. For example,
// "USD/TRY 1 DOVIZ" is padded with spaces, then indexes 38 to 48 become "1.25" followed by seven
// spaces.
QByteArray RatePage()
{
    auto row = [](const QString &code, const QString &rate) {
        QString r = (code + QStringLiteral("/TRY 1 DOVIZ")).leftJustified(95, QLatin1Char(' '));
        for (int p : {39, 52, 68, 81})
            r.replace(p - 1, 11, rate.leftJustified(11, QLatin1Char(' ')));
        return r;
    };
    QStringList rows;
    for (const char *c : {"USD", "AUD", "DKK", "EUR", "GBP", "CHF", "SEK", "CAD", "NOK", "SAR"})
        rows << row(QLatin1String(c), QStringLiteral("1.25"));
    return (QStringLiteral("<html><body><pre>\n") + rows.join(QLatin1Char('\n')) + QStringLiteral("\n</pre></body></html>")).toUtf8();
}

}  // namespace

class TstFrontOfficeWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The touch style is applied once for the whole run, and only when pictures are wanted, so
    // plain runs keep the default style.
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void init() { ResetWorkingValues(); }
    void rateReader();
    void dailyRates();
    void tillTotals();
    void stockCount();
    void paymentPlanAndCurrencies();
};

// FetchOnShow is switched off so showing the window fetches nothing, and BaseAddress points the
// reader at the local server. The edit typed in as 1,70 is read back from KUR3 as 1.70, with the
// comma taken as the decimal separator; SEK keeps the served 1.25 in KUR4.
void TstFrontOfficeWindows::rateReader()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    OnePageServer http(RatePage());
    TFKurOku w;
    w.FetchOnShow = false;
    w.BaseAddress = http.Base();
    w.show();
    // The spy is made before the click so a quick pageLoaded is not missed; its first argument
    // true marks a successful load.
    QSignalSpy loaded(&w, &TFKurOku::pageLoaded);
    w.BtnKuroku->click();
    QVERIFY(!w.BtnKuroku->isEnabled());   // the window waits, it does not block
    QVERIFY(loaded.wait(5000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(w.RateEdit(QStringLiteral("USD"), 0)->text().trimmed(), QStringLiteral("1.25"));
    QCOMPARE(w.RateEdit(QStringLiteral("NOK"), 3)->text().trimmed(), QStringLiteral("1.25"));
    // The user corrects a rate with a decimal comma.
    w.RateEdit(QStringLiteral("USD"), 0)->setText(QStringLiteral("1,70"));
    // One yes is queued for the question the transfer button asks.
    ws.prompter()->yesNo.push_back(true);
    w.BtnKurAktar->click();
    const QDate today = zclock::Today();
    QVERIFY2(w.LMesaj->text().startsWith(today.toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(w.LMesaj->text()));
    QCOMPARE(GetRate(QStringLiteral("USD"), QStringLiteral("KUR3"), today), 1.70);
    QCOMPARE(GetRate(QStringLiteral("SEK"), QStringLiteral("KUR4"), today), 1.25);
    Picture(&w, "44-kur-oku.png");
}

// One USD row is seeded on the day before the business date. The window opens on ProgramDate with
// no rows, so copying onto the same day is refused. After moving the picker back a day the row
// shows, and copying then writes its rates onto today. A second copy still leaves only one row for
// today.
void TstFrontOfficeWindows::dailyRates()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QDate today = ProgramDate();
    const QDate before = today.addDays(-1);
    QVERIFY(Seed({QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (") + SQLDate(before) +
                  QStringLiteral(",'USD',30.1,31.2,30.5,30.5)")}));
    TFKurGir w;
    w.show();
    Settle();
    QCOMPARE(w.DTP->date(), today);
    QCOMPARE(w.tKurGir->RecordCount(), 0);
    w.BtnKopyala->click();
    QCOMPARE(ws.prompter()->lastMessage(), rates::CopyOnSameDayText());
    w.DTP->setDate(before);
    QCOMPARE(w.tKurGir->RecordCount(), 1);
    // The grid writes the day and the rates in the program's Turkish forms.
    const QAbstractItemModel *m = w.DBGrid1->model();
    const int day = w.tKurGir->FindField(QStringLiteral("TARIH")), rate = w.tKurGir->FindField(QStringLiteral("KUR1"));
    QCOMPARE(m->index(0, day).data().toString(), before.toString(QStringLiteral("dd.MM.yyyy")));
    // 30.1 is shown with a decimal comma, as "30,1".
    QCOMPARE(m->index(0, rate).data().toString(), QStringLiteral("30,1"));
    w.BtnKopyala->click();
    QCOMPARE(GetRate(QStringLiteral("USD"), QStringLiteral("KUR3"), today), 30.5);
    w.BtnKopyala->click();
    QCOMPARE(Count(QStringLiteral("DOVIZISL"), QStringLiteral("TARIH=") + SQLDate(today)), 1);
    Picture(&w, "45-gunluk-kur.png");
}

// Seeds two bills: one with FISLI 1 (cash 100, card 20) and one with FISLI 0 (cash 30). The ticked
// box shows only the first. A wrong X-report password leaves the box ticked and the count at 1.
// The configured 4711 unticks it, and both bills are counted. NTOPLAM then matches the two cash
// values, 100 + 30 = 130,00.
void TstFrontOfficeWindows::tillTotals()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kDepartRestoran, kWaiterAli,
                  QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,OKK,TOPLAM) VALUES "
                                 "(1,'01','Z5','01',1,100,20,120)"),
                  QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,TOPLAM) VALUES "
                                 "(2,'01','Z6','01',0,30,30)")}));
    WriteConfig(CoreValues.ProgramName, QStringLiteral("X Raporu"), QStringLiteral("4711"));
    // The signed-in waiter is set before the window is built on the till.
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    TFKasaHesap w(TestTill());
    w.show();
    Settle();
    QVERIFY(w.CBFisli->isChecked());
    QCOMPARE(w.Shown(QStringLiteral("TADET")), QStringLiteral("1"));
    QCOMPARE(w.Shown(QStringLiteral("DEPADI")), QStringLiteral("RESTORAN"));
    // The password is queued before the click because the click itself asks for it.
    ws.prompter()->passwords.push_back(QStringLiteral("yanlış"));
    w.CBFisli->click();
    QVERIFY(w.CBFisli->isChecked());
    QCOMPARE(w.Shown(QStringLiteral("TADET")), QStringLiteral("1"));
    ws.prompter()->passwords.push_back(QStringLiteral("4711"));
    w.CBFisli->click();
    QVERIFY(!w.CBFisli->isChecked());
    QCOMPARE(w.Shown(QStringLiteral("TADET")), QStringLiteral("2"));
    QCOMPARE(w.Shown(QStringLiteral("NTOPLAM")), QStringLiteral("130,00"));
    Picture(&w, "46-kasa-hesap.png");
}

// K1 starts with KALAN 3. Every button labelled "0" is clicked, and the expected "30" holds when
// exactly one key reads 0, its digit appended to the shown 3. BtnPost then writes 30 back into
// URUN.
void TstFrontOfficeWindows::stockCount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,KALAN) VALUES ('K1','KÖFTE','YEMEK',50,'1',3)")}));
    TDDSet menu(FSDM->DB);
    menu.eTableName = QStringLiteral("URUN");
    menu.CommandText = QStringLiteral("SELECT KODU,ADI,KALAN FROM URUN");
    TFUBakiye w(&menu);
    w.show();
    Settle();
    QCOMPARE(w.ADI->text(), QStringLiteral("KÖFTE"));
    QCOMPARE(w.KALAN->text(), QStringLiteral("3"));
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("0"))
            b->click();
    QCOMPARE(w.KALAN->text(), QStringLiteral("30"));
    Picture(&w, "47-bakiye-gir.png");
    w.BtnPost->click();
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 30.0);
}

// Both windows are heap-allocated with WA_DeleteOnClose, so close() also frees them. A new plan
// row gets today as its VADE before anything is typed.
void TstFrontOfficeWindows::paymentPlanAndCurrencies()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TFPlan *plan = new TFPlan;
    plan->setAttribute(Qt::WA_DeleteOnClose);
    plan->show();
    Settle();
    QVERIFY(plan->tPlan->Append());
    QCOMPARE(TDDSet::ToDate(plan->tPlan->Value(QStringLiteral("VADE"))), zclock::Today());
    plan->tPlan->SetValue(QStringLiteral("KKODU"), QStringLiteral("120.01"));
    plan->tPlan->SetValue(QStringLiteral("BORC"), 250.0);
    QVERIFY(plan->tPlan->Post());
    QCOMPARE(Count(QStringLiteral("PLAN")), 1);
    Picture(plan, "48-odeme-plani.png");
    plan->close();
    // An empty currency list opens with the default currencies.
    EXEC(QStringLiteral("DELETE FROM DOVIZ"));
    TFDoviz *doviz = new TFDoviz;
    doviz->setAttribute(Qt::WA_DeleteOnClose);
    doviz->show();
    Settle();
    QCOMPARE(Count(QStringLiteral("DOVIZ")), 4);
    QCOMPARE(doviz->tDBG->RecordCount(), 4);
    Picture(doviz, "49-doviz-listesi.png");
    doviz->close();
}

QTEST_MAIN(TstFrontOfficeWindows)
#include "tst_frontofficewindows.moc"
