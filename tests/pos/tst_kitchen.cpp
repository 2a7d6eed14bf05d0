// Kitchen orders: tickets per print group on file and network printers, the
// sent marks, a failing printer, groups without a printer named to the waiter,
// lines added, changed or deleted while a ticket prints, a bill closed
// elsewhere, and the merge of a bill's lines (also while another workstation
// adds lines).
#include "pos/BillPrinting.h"
#include "pos/KitchenOrders.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/base/ProgramFolder.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <utility>

namespace {

// A network printer on 127.0.0.1: collects what every job sends.
class TcpPrinter : public QObject
{
public:
    QTcpServer server;
    QByteArray data;
    int jobs = 0;
    std::function<void()> onJob;   // runs when a job connects

    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++jobs;
                if (onJob)
                    onJob();
                connect(s, &QTcpSocket::readyRead, this, [this, s] { data += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(server.serverPort()); }
};

// A port on which nothing listens.
QString DeadAddress()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QStringLiteral("127.0.0.1:") + QString::number(port);
}

// The order ticket the tests print: one line of header, the column heading
// pair, the body and a last line; Turkish letters go out in CP857.
const char *const kTicket = "SİPARİŞ Masa:[MASANO]\r\n"
                            "Ürün      Adet\r\n"
                            "---------- ----\r\n"
                            "{[URUNADI  ][>ADET]}\r\n"
                            "Son\r\n";

// What that ticket gives for table 5 with the rows (name, quantity).
QByteArray Ticket(const QList<QPair<QByteArray, int>> &rows)
{
    QByteArray out = "S\x98PAR\x98\x9E Masa:5       \x0F\r\n";
    out += "\x9Ar\x81n      Adet\r\n";
    out += "---------- ----\r\n";
    for (const auto &r : rows) {
        QByteArray name = r.first;
        QByteArray qty = QByteArray::number(r.second);
        // The name slot is 11 characters (one byte each in CP857), the quantity 7.
        out += ' ' + name + QByteArray(11 - name.size(), ' ') + QByteArray(7 - qty.size(), ' ') + qty + " \r\n";
    }
    out += ' ' + QByteArray(19, '=') + "\r\n";
    out += QByteArray(20, ' ') + "\r\n";
    out += " \r\n";   // where the body line stood
    out += "Son\r\n";
    out += "\x0C\r\n";
    return out;
}

}  // namespace

class TstKitchen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ticketsOnTwoPrinters();
    void failedPrinterKeepsItsLines();
    void lineAddedWhileTicketPrints();
    void withoutTickets_data();
    void withoutTickets();
    void groupWithoutLinesPrintsNothing();
    void groupsWithoutPrinterNamed_data();
    void groupsWithoutPrinterNamed();
    void lineChangedWhileTicketPrints_data();
    void lineChangedWhileTicketPrints();
    void closedBillSendsNothing();
    void mergeLines();
    void mergeKeepsUnsentAndForeignLines();
    void mergeKeepsTheTotal_data();
    void mergeKeepsTheTotal();
    void mergeWhileAnotherWorkstationAddsLines();
    void lineFlagOnTheModuleHandedIn();

private:
    bool setUp(testenv::Workspace &ws);
    int addLine(const QString &code, double quantity, const QString &sip = QStringLiteral("0"), int person = 0,
                const QString &note = QString(), const QString &barcode = QString());
    void mapPrinter(const QString &name, const QString &destination);
    // Group 1 prints on "MUTFAK", the file mutfak.prn; group 2 on "BAR" at barAddress.
    void kitchenAndBar(const testenv::Workspace &ws, const QString &barAddress);
    std::unique_ptr<TFDM> m_fdm;
    int m_bill = 0;
    QString m_folder;
};

void TstKitchen::init()
{
    m_fdm.reset();
    ResetWorkingValues();
}

void TstKitchen::cleanup()
{
    m_fdm.reset();
}

bool TstKitchen::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_folder = ws.folder();
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('K1','KÖFTE','YEMEK',50,'1',1)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('S1','ŞİŞ','YEMEK',80,'1',1)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('I1','AYRAN','ICECEK',10,'2',2)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('D1','TATLI','TATLI',30,'3',3)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU) VALUES ('X1','SU','ICECEK',5,'2')"),
    };
    if (!Seed(rows))
        return false;
    // The ticket of these tests, and the settings of a kitchen with tickets.
    QDir().mkpath(ws.path(QStringLiteral("Tsr")));
    QFile t(ws.path(QStringLiteral("Tsr/SIPARIS.RPF")));
    if (!t.open(QIODevice::WriteOnly) || t.write(kTicket) < 0)
        return false;
    t.close();
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("1"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcısı Zaman Aşımı (sn)"), QStringLiteral("2"));
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_fdm->LoadBillSwitches();
    if (!m_fdm->OpenOrCreateTableBill(QStringLiteral("5")))
        return false;
    m_bill = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    return m_bill > 0;
}

int TstKitchen::addLine(const QString &code, double quantity, const QString &sip, int person, const QString &note,
                        const QString &barcode)
{
    const double price = SQLLookupFloat(QStringLiteral("SELECT FIYAT FROM URUN WHERE KODU=") + SQLQuote(code));
    QString err;
    FSDM->DB->Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,"
                                     "GARSONKODU,BARKOD,H,INDORAN,HHOUR) VALUES (?,?,?,?,?,?,0,") +
                          sip + QStringLiteral(",'01',?,?,0,0)"),
                      &err, 0, nullptr,
                      {m_bill, code, note.isNull() ? QVariant() : QVariant(note), quantity, price, quantity * price,
                       barcode.isNull() ? QVariant() : QVariant(barcode), person});
    if (!err.isEmpty())
        qWarning() << err;
    // The stock follows the line, as when the waiter enters it.
    if (!FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=?"), &err, 0, nullptr,
                           {quantity, code}))
        qWarning() << err;
    m_fdm->tAdsSatir->Open();
    return Sql(QStringLiteral("SELECT MAX(COUNTER) FROM ADSSATIR")).toInt();
}

void TstKitchen::mapPrinter(const QString &name, const QString &destination)
{
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), name, destination);
}

void TstKitchen::kitchenAndBar(const testenv::Workspace &ws, const QString &barAddress)
{
    mapPrinter(QStringLiteral("MUTFAK"), QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")));
    mapPrinter(QStringLiteral("BAR"), barAddress);
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(1), QStringLiteral("MUTFAK"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(2), QStringLiteral("BAR"));
}

// Groups 1 and 2 go to a file printer and a network printer, byte for byte;
// group 3 has no printer and a product without a group has none either: their
// lines are marked sent without a ticket. A line whose sent mark is empty is
// unsent and printed.
void TstKitchen::ticketsOnTwoPrinters()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    TcpPrinter bar;
    QVERIFY(bar.start());
    kitchenAndBar(ws, bar.address());

    addLine(QStringLiteral("K1"), 2);
    addLine(QStringLiteral("I1"), 3);
    addLine(QStringLiteral("S1"), 1, QStringLiteral("NULL"));
    addLine(QStringLiteral("D1"), 1);
    addLine(QStringLiteral("X1"), 1);
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));   // sent before: not again

    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    QCOMPARE(ReadFile(ws.path(QStringLiteral("mutfak.prn"))),
             Ticket({{QByteArray("K\x99" "FTE"), 2}, {QByteArray("\x9E\x98\x9E"), 1}}));
    QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 3}}));
    QCOMPARE(bar.jobs, 1);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 OR SIP IS NULL")), QStringLiteral("0"));
    // One message for the order: the groups sent, then the group without a
    // printer; the product without a group is not named.
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("1 Nolu Gruba ait 2 Adet Ürün MUTFAK Adlı Yazıcıya Gönderildi.\n"
                                         "2 Nolu Gruba ait 1 Adet Ürün BAR Adlı Yazıcıya Gönderildi.\n"
                                         "3 Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait 1 Adet Ürün için "
                                         "fiş basılmadı, ürünler gönderildi olarak işaretlendi.\nYazıcıları \"Yazıcı "
                                         "Tanımları\" menüsünden tanımlayabilirsiniz.")}));
    QCOMPARE(int(ws.prompter()->said.front().kind), int(Prompter::Kind::Warning));
    // The lines data set shows the marks.
    for (int r = 0; r < m_fdm->tAdsSatir->RecordCount(); ++r)
        QVERIFY(TDDSet::ToBool(m_fdm->tAdsSatir->Value(r, m_fdm->tAdsSatir->FindField(QStringLiteral("SIP")))));
    QVERIFY(!TestTill().SendingOrders);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A printer that cannot be reached keeps its group's lines unsent and is named
// to the user; the other group goes out. Sending again once the printer works
// prints only what is left.
void TstKitchen::failedPrinterKeepsItsLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), QStringLiteral("0"));
    kitchenAndBar(ws, DeadAddress());
    const int kofte = addLine(QStringLiteral("K1"), 2);
    const int ayran = addLine(QStringLiteral("I1"), 3);

    ws.prompter()->clear();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!m_fdm->SendOrders());
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(ws.prompter()->messages().size(), 1);
    const QString said = ws.prompter()->lastMessage();
    QVERIFY2(said.contains(QStringLiteral("2 Nolu Grubun Siparişleri BAR Adlı Yazıcıya Gönderilemedi.")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Error:OpenPrinter!")), qPrintable(said));
    QCOMPARE(m_fdm->OrderFailures.size(), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE COUNTER=") + QString::number(kofte)), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE COUNTER=") + QString::number(ayran)), QStringLiteral("0"));
    QVERIFY(!TestTill().SendingOrders);

    // The merge leaves the unsent line as it is.
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE COUNTER=") + QString::number(ayran)), QStringLiteral("0"));

    TcpPrinter bar;
    QVERIFY(bar.start());
    mapPrinter(QStringLiteral("BAR"), bar.address());
    QFile::remove(ws.path(QStringLiteral("mutfak.prn")));
    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    QVERIFY(ws.prompter()->messages().isEmpty());
    QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 3}}));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("mutfak.prn"))));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 OR SIP IS NULL")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Another workstation adds lines while a ticket prints: they are not marked,
// and the next sending prints exactly them.
void TstKitchen::lineAddedWhileTicketPrints()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), QStringLiteral("0"));
    TcpPrinter bar;
    QVERIFY(bar.start());
    kitchenAndBar(ws, bar.address());
    addLine(QStringLiteral("K1"), 1);
    addLine(QStringLiteral("I1"), 1);

    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString otherError;
    bar.onJob = [&] {
        if (bar.jobs != 1)
            return;
        for (const char *code : {"S1", "I1"}) {
            other.Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,H,INDORAN,HHOUR) "
                                         "VALUES (?,?,4,10,40,0,0,0,0,0)"),
                          &otherError, 0, nullptr, {m_bill, QString::fromLatin1(code)});
            other.Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-4 WHERE KODU=?"), &otherError, 0, nullptr,
                          {QString::fromLatin1(code)});
        }
    };
    QVERIFY(m_fdm->SendOrders());
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 1}}));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), QStringLiteral("2"));

    bar.data.clear();
    QVERIFY(m_fdm->SendOrders());
    QCOMPARE(ReadFile(ws.path(QStringLiteral("mutfak.prn"))), Ticket({{QByteArray("\x9E\x98\x9E"), 4}}));
    QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 4}}));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstKitchen::withoutTickets_data()
{
    QTest::addColumn<bool>("keepAtTable");
    QTest::addColumn<QString>("unsent");
    QTest::newRow("bill not kept: nothing marked") << false << QStringLiteral("2");
    QTest::newRow("bill kept on the table: all marked") << true << QStringLiteral("0");
}

// With ticket printing off nothing prints; only a bill kept on the table
// marks its lines sent.
void TstKitchen::withoutTickets()
{
    QFETCH(bool, keepAtTable);
    QFETCH(QString, unsent);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(1),
                QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")));
    m_fdm->BillSwitches().BillKeepAtTableMode = keepAtTable;
    addLine(QStringLiteral("K1"), 1);
    addLine(QStringLiteral("I1"), 1);
    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("mutfak.prn"))));
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), unsent);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A department with only group 2 defined: a bill of group-1 lines prints no
// ticket (group 2 has no lines: nothing is said of it); the lines are marked
// sent and the waiter is told that group 1 has no printer.
void TstKitchen::groupWithoutLinesPrintsNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    TcpPrinter bar;
    QVERIFY(bar.start());
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(2), bar.address());
    addLine(QStringLiteral("K1"), 1);
    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    // A job of the test's own, sent after the orders: once it has arrived, a
    // ticket the orders sent would have arrived before it.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, bar.server.serverPort());
    QVERIFY(probe.waitForConnected(5000));
    probe.write("PROBE");
    QVERIFY(probe.waitForBytesWritten(5000));
    QTRY_COMPARE(bar.data, QByteArray("PROBE"));
    QCOMPARE(bar.jobs, 1);
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY2(ws.prompter()->lastMessage().startsWith(QStringLiteral(
                 "1 Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait 1 Adet Ürün için fiş basılmadı, ürünler "
                 "gönderildi olarak işaretlendi.")),
             qPrintable(ws.prompter()->lastMessage()));
    QVERIFY(!ws.prompter()->lastMessage().contains(QStringLiteral("2 Nolu")));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), QStringLiteral("0"));
    // Reading the missing group keys wrote none of them: the group-2 key set above is the only row.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Yazici Ayarlari' AND KEYNAME LIKE '01 Nolu%'")),
             QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstKitchen::groupsWithoutPrinterNamed_data()
{
    QTest::addColumn<QString>("printers");         // groups with a printer
    QTest::addColumn<bool>("waiterMessages");
    QTest::addColumn<QStringList>("expected");     // {grupN}: the printer of group N
    const QString none1 = QStringLiteral("1 Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait 2 Adet Ürün için fiş "
                                         "basılmadı, ürünler gönderildi olarak işaretlendi.");
    const QString none2 = QStringLiteral("2 Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait 1 Adet Ürün için fiş "
                                         "basılmadı, ürünler gönderildi olarak işaretlendi.");
    const QString none3 = QStringLiteral("3 Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait 1 Adet Ürün için fiş "
                                         "basılmadı, ürünler gönderildi olarak işaretlendi.");
    const QString where = QStringLiteral("Yazıcıları \"Yazıcı Tanımları\" menüsünden tanımlayabilirsiniz.");
    const QString sent1 = QStringLiteral("1 Nolu Gruba ait 2 Adet Ürün {grup1} Adlı Yazıcıya Gönderildi.");
    const QString sent2 = QStringLiteral("2 Nolu Gruba ait 1 Adet Ürün {grup2} Adlı Yazıcıya Gönderildi.");
    const QString sent3 = QStringLiteral("3 Nolu Gruba ait 1 Adet Ürün {grup3} Adlı Yazıcıya Gönderildi.");
    const QChar nl(QLatin1Char('\n'));
    QTest::newRow("no printer at all") << QString() << true
                                       << QStringList{none1 + nl + none2 + nl + none3 + nl + where};
    QTest::newRow("kitchen only") << QStringLiteral("1") << true << QStringList{sent1 + nl + none2 + nl + none3 + nl + where};
    QTest::newRow("kitchen only, sent messages off") << QStringLiteral("1") << false
                                                     << QStringList{none2 + nl + none3 + nl + where};
    // Every group sent: one information message listing them.
    QTest::newRow("all groups with lines") << QStringLiteral("1,2,3") << true
                                           << QStringList{sent1 + nl + sent2 + nl + sent3};
    QTest::newRow("all groups, sent messages off") << QStringLiteral("1,2,3") << false << QStringList();
}

// The demo as shipped had no printer at all: "Sipariş" marked every line
// sent, printed nothing and said nothing. The lines of a group without a
// printer are still marked sent, but never silently: the waiter is told which
// groups had no printer, also when the messages after a send are switched off.
void TstKitchen::groupsWithoutPrinterNamed()
{
    QFETCH(QString, printers);
    QFETCH(bool, waiterMessages);
    QFETCH(QStringList, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"),
                waiterMessages ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString &g : printers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(g.toInt()),
                    QStringLiteral("file:") + ws.path(QStringLiteral("grup") + g + QStringLiteral(".prn")));
    addLine(QStringLiteral("K1"), 2);
    addLine(QStringLiteral("S1"), 1);
    addLine(QStringLiteral("I1"), 1);
    addLine(QStringLiteral("D1"), 1);
    addLine(QStringLiteral("X1"), 1);   // no print group: no ticket, nothing said
    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 OR SIP IS NULL")), QStringLiteral("0"));
    for (const QString &g : printers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        QVERIFY2(QFile::exists(ws.path(QStringLiteral("grup") + g + QStringLiteral(".prn"))), qPrintable(g));
    for (QString &e : expected)
        for (const char *g : {"1", "2", "3"})
            e.replace(QStringLiteral("{grup") + QLatin1String(g) + QLatin1Char('}'),
                      QStringLiteral("file:") + ws.path(QStringLiteral("grup") + QLatin1String(g) + QStringLiteral(".prn")));
    QCOMPARE(ws.prompter()->messages(), expected);
    // Tickets that all went out are news; a group without a ticket a warning.
    if (!expected.isEmpty())
        QCOMPARE(int(ws.prompter()->said.back().kind),
                 int(printers == QLatin1String("1,2,3") ? Prompter::Kind::Information : Prompter::Kind::Warning));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstKitchen::lineChangedWhileTicketPrints_data()
{
    QTest::addColumn<QString>("change");   // what the other workstation does to the line
    QTest::addColumn<QString>("unsent");   // the bar's unsent lines afterwards
    QTest::addColumn<int>("stock");        // what that change takes from the stock of the line's product
    QTest::newRow("quantity changed") << QStringLiteral("UPDATE ADSSATIR SET ADET=5, TUTAR=50 WHERE COUNTER=?")
                                      << QStringLiteral("1") << 3;
    QTest::newRow("line deleted") << QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=?") << QStringLiteral("0") << -2;
}

// Another workstation changes or deletes a line while its ticket prints: the
// line is not marked sent as printed, the waiter is told, and a changed line
// goes out again with its new quantity. The other group's line is marked.
void TstKitchen::lineChangedWhileTicketPrints()
{
    QFETCH(QString, change);
    QFETCH(QString, unsent);
    QFETCH(int, stock);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), QStringLiteral("0"));
    TcpPrinter bar;
    QVERIFY(bar.start());
    kitchenAndBar(ws, bar.address());
    const int kofte = addLine(QStringLiteral("K1"), 1);
    const int ayran = addLine(QStringLiteral("I1"), 2);

    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString otherError;
    bar.onJob = [&] {
        if (bar.jobs != 1)
            return;
        other.Execute(change, &otherError, 0, nullptr, {ayran});
        other.Execute(QStringLiteral("UPDATE URUN SET KALAN=KALAN-? WHERE KODU='I1'"), &otherError, 0, nullptr, {stock});
    };
    ws.prompter()->clear();
    QVERIFY(!m_fdm->SendOrders());
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 2}}));
    QCOMPARE(ws.prompter()->messages(),
             QStringList{QStringLiteral("1 Adet Ürün fişi basılırken başka bir istasyonda değiştirildi veya silindi; bunlar "
                                        "gönderildi olarak işaretlenmedi. Mutfağı bilgilendirip siparişi tekrar gönderiniz.")});
    QCOMPARE(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE COUNTER=") + QString::number(kofte)), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 AND URUNKODU='I1'")), unsent);

    bar.data.clear();
    bar.onJob = nullptr;
    ws.prompter()->clear();
    QVERIFY(m_fdm->SendOrders());
    QVERIFY(ws.prompter()->messages().isEmpty());
    if (unsent == QLatin1String("1"))
        QTRY_COMPARE(bar.data, Ticket({{QByteArray("AYRAN"), 5}}));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 OR SIP IS NULL")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A bill paid and closed on another workstation: sending prints no ticket and
// marks nothing (the refusal is shown); marking every line sent and merging
// refuse it as well.
void TstKitchen::closedBillSendsNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    kitchenAndBar(ws, DeadAddress());
    addLine(QStringLiteral("K1"), 1);
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z5' WHERE FISCOUNTER=") + QString::number(m_bill));
    ws.prompter()->clear();
    QVERIFY(!m_fdm->SendOrders());
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.")});
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("mutfak.prn"))));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), QStringLiteral("1"));
    // The bill module put the closed bill away.
    QVERIFY(!m_fdm->tAdisyon->Active());

    QVERIFY(m_fdm->OpenTableBill(QString(), m_bill));
    QVERIFY(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")) == QLatin1String("Z5"));
    QVERIFY_THROWS_EXCEPTION(BillClosedError, SetBillLineFlag(*m_fdm, QStringLiteral("SIP"), m_bill,
                                                              {Sql(QStringLiteral("SELECT MIN(COUNTER) FROM ADSSATIR")).toInt()}));
    ws.prompter()->clear();
    m_fdm->MarkOrdersSent();
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.")});
    QVERIFY(m_fdm->OpenTableBill(QString(), m_bill));
    QVERIFY(!m_fdm->MergeBillLines());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("3"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Same product, price, waiter and person become one line; a void line is
// summed in; person 2 stays apart, as does another barcode; every note is kept.
void TstKitchen::mergeLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"), 0, QStringLiteral("AZ PİŞMİŞ"));
    addLine(QStringLiteral("K1"), 2, QStringLiteral("1"), 0, QStringLiteral("ACILI"));
    addLine(QStringLiteral("K1"), -1, QStringLiteral("1"), 0, QStringLiteral(" I P T A L "));
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"), 2);
    addLine(QStringLiteral("I1"), 1, QStringLiteral("1"), 0, QString(), QStringLiteral("869000"));
    addLine(QStringLiteral("I1"), 2, QStringLiteral("1"), 0, QString(), QStringLiteral("869000"));
    addLine(QStringLiteral("I1"), 1, QStringLiteral("1"), 0, QString(), QStringLiteral("869111"));
    QVERIFY(m_fdm->MergeBillLines());
    QVERIFY(m_fdm->tAdsSatir->Active());
    QCOMPARE(m_fdm->tAdsSatir->RecordCount(), 4);

    auto one = [](const QString &where) {
        return Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE ") + where).toDouble();
    };
    QCOMPARE(one(QStringLiteral("URUNKODU='K1' AND H=0")), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR WHERE URUNKODU='K1' AND H=0")),
             QStringLiteral("AZ PİŞMİŞ / ACILI /  I P T A L "));
    QCOMPARE(Sql(QStringLiteral("SELECT TUTAR FROM ADSSATIR WHERE URUNKODU='K1' AND H=0")).toDouble(), 100.0);
    QCOMPARE(one(QStringLiteral("URUNKODU='K1' AND H=2")), 1.0);
    QCOMPARE(one(QStringLiteral("BARKOD='869000'")), 3.0);
    QCOMPARE(one(QStringLiteral("BARKOD='869111'")), 1.0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ<>0 AND SIP<>0")), QStringLiteral("4"));

    // Merging is off when the bill stays on the table or the switch is off.
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    m_fdm->BillSwitches().BillKeepAtTableMode = true;
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("5"));
    m_fdm->BillSwitches().BillKeepAtTableMode = false;
    m_fdm->BillSwitches().MergeSameProducts = false;
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("5"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Equal lines with a line discount merge with it, and only when the merged
// line counts the cents its parts counted (amount and discount, each rounded):
// the bill's total is the same before and after.
void TstKitchen::mergeKeepsTheTotal_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");   // of each of the two lines
    QTest::addColumn<double>("discount");
    QTest::addColumn<int>("linesAfter");
    QTest::addColumn<double>("total");
    QTest::newRow("discount in whole cents") << 50.0 << 1.0 << 0.1 << 1 << 90.0;
    QTest::newRow("discount cents that would move") << 12.35 << 1.0 << 0.1 << 2 << 22.22;
    QTest::newRow("amount cents that would move") << 12.35 << 0.5 << 0.0 << 2 << 12.36;
}

void TstKitchen::mergeKeepsTheTotal()
{
    QFETCH(double, price);
    QFETCH(double, quantity);
    QFETCH(double, discount);
    QFETCH(int, linesAfter);
    QFETCH(double, total);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    EXEC(QStringLiteral("UPDATE URUN SET FIYAT=") + QString::number(price) + QStringLiteral(" WHERE KODU='K1'"));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    addLine(QStringLiteral("K1"), quantity, QStringLiteral("1"));
    addLine(QStringLiteral("K1"), quantity, QStringLiteral("1"));
    EXEC(QStringLiteral("UPDATE ADSSATIR SET INDORAN=") + QString::number(discount));
    QVERIFY(m_fdm->OpenTableBill(QString(), m_bill));
    m_fdm->RecalcBillTotals();
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_bill);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM") + where), total);
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), linesAfter);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("YAZ=0 OR SIP=0")), 0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")), 2 * quantity);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT MIN(INDORAN)") + QStringLiteral(" FROM ADSSATIR")), discount);
    // Worked out again from the merged lines: the same.
    m_fdm->RecalcBillTotals();
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM") + where), total);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Unsent lines (SIP 0 or empty) and lines of other bills are never touched.
void TstKitchen::mergeKeepsUnsentAndForeignLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    const int unsent = addLine(QStringLiteral("K1"), 5, QStringLiteral("0"));
    const int empty = addLine(QStringLiteral("K1"), 7, QStringLiteral("NULL"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (") + QString::number(m_bill + 1000) +
         QStringLiteral(",'01','6',50)"));
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,H,INDORAN,HHOUR) "
                        "VALUES (") +
         QString::number(m_bill + 1000) + QStringLiteral(",'K1',1,50,50,0,1,0,0,0)"));
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN-1 WHERE KODU='K1'"));
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE COUNTER=") + QString::number(unsent)).toDouble(), 5.0);
    QVERIFY(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE COUNTER=") + QString::number(empty)).isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(m_bill)),
             QStringLiteral("3"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(m_bill + 1000)),
             QStringLiteral("1"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(m_bill)),
             14.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// One workstation keeps adding sent lines while another merges the bill again
// and again: no quantity is lost or counted twice.
void TstKitchen::mergeWhileAnotherWorkstationAddsLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    addLine(QStringLiteral("K1"), 1, QStringLiteral("1"));
    m_fdm.reset();
    QString error;
    QList<QByteArray> outputs;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("merge"), 2, &outputs, &error), qPrintable(error));
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    QVERIFY(m_fdm->MergeBillLines());
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(m_bill)),
             62.0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("1"));
    QVERIFY2(outputs.value(1).toInt() > 0, outputs.value(1).constData());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A child: worker 0 adds 60 sent lines one by one; worker 1 merges the bill
// while that goes on and prints how many merges succeeded.
static int RunMergeChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    ResetWorkingValues();
    const int bill = SQLLookup(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO='5'")).toInt();
    if (bill == 0)
        return 3;
    if (testenv::ChildWorker() == 0) {
        for (int i = 0; i < 60; ++i) {
            QString err;
            if (!FSDM->DB->Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,"
                                                  "GARSONKODU,H,INDORAN,HHOUR) VALUES (?,'K1',1,50,50,0,1,'01',0,0,0)"),
                                   &err, 0, nullptr, {bill}) ||
                !FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=KALAN-1 WHERE KODU='K1'"), &err)) {
                fprintf(stderr, "insert: %s\n", qPrintable(err));
                return 4;
            }
            QThread::msleep(3);
        }
        return 0;
    }
    TTestFDM fdm(FSDM->DB);
    fdm.LoadBillSwitches();
    if (!fdm.OpenTableBill(QString(), bill))
        return 5;
    int merged = 0;
    for (int i = 0; i < 40; ++i) {
        if (fdm.MergeBillLines())
            ++merged;
        QThread::msleep(5);
    }
    printf("%d\n", merged);
    return 0;
}

// The sent mark goes on the open bill of the module handed in: a second
// workstation (own connection and session) marks its own bill's line; the
// first module, whose open bill is another, is refused that bill and nothing
// is marked by it.
void TstKitchen::lineFlagOnTheModuleHandedIn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    addLine(QStringLiteral("K1"), 1);
    TTillSession session = TestTill();
    TRivuvezDB db;
    db.SetConnectionString(FSDM->DB->ConnectionString());
    TFDM other(&db);
    other.SetTillSession(session);
    QVERIFY(other.OpenOrCreateTableBill(QStringLiteral("6")));
    const int otherBill = other.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(otherBill != m_bill);
    const int first = std::exchange(m_bill, otherBill);   // the helper adds to m_bill
    const QList<int> keys{addLine(QStringLiteral("S1"), 1)};
    m_bill = first;
    const auto sent = [](int bill) {
        return Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=1 AND FISCOUNTER=") + QString::number(bill));
    };

    QVERIFY_THROWS_EXCEPTION(SqlError, SetBillLineFlag(*m_fdm, QStringLiteral("SIP"), otherBill, keys));
    QCOMPARE(sent(otherBill), QStringLiteral("0"));
    SetBillLineFlag(other, QStringLiteral("SIP"), otherBill, keys);
    QCOMPARE(sent(otherBill), QStringLiteral("1"));
    QCOMPARE(sent(m_bill), QStringLiteral("0"));
}

ZIVO_TEST_MAIN_WITH_CHILD(TstKitchen, "merge", RunMergeChild)

#include "tst_kitchen.moc"
