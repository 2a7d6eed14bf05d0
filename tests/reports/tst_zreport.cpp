// The Z report and the day close: archive rows, stock slips and their
// numbers, the department's bills only, the refusals, failures answered yes
// and no, bills that other workstations change meanwhile, the day close, the
// mail to a local SMTP server, old Z reports, the business date by hand, and
// a process killed inside the transaction.
#include "core/base/Clock.h"
#include "tests/common/DaySeed.h"
#include "core/base/IniFile.h"
#include "core/net/Mail.h"
#include "core/session/Messages.h"
#include "tests/common/MoneyChecks.h"
#include "core/session/PasswordAttempts.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "tests/reports/SmtpTestServer.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/base/TextCodec.h"
#include "reports/XReport.h"
#include "reports/ZReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using namespace dayseed;

namespace {

const QDateTime kNow(QDate(2024, 3, 16), QTime(0, 45, 10));
const QString kStamp = QStringLiteral("16032024004510");
const QString kSetChanged =
    QStringLiteral("Z raporunun adisyonları bu arada başka bir istasyonda değiştirildi; Z raporunu yeniden alınız.");

void Configure(TZReport &z, bool general)
{
    z.GeneralMode = general;
    z.DepartmentCode = QStringLiteral("01");
    z.DepartmentName = QStringLiteral("RESTORAN");
    z.IntegrationMode = QStringLiteral("1");
    z.UserCode = QStringLiteral("U1");
    z.Clock = [] { return kNow; };
}

// The answers of a Z report that goes ahead.
void Answer(ScriptedPrompter *p, bool general)
{
    p->passwords.push_back(QStringLiteral("738"));
    p->yesNo.push_back(true);
    if (general)
        p->yesNo.push_back(true);
}

// Takes a table away (on the server with the views that read it).
bool DropTable(const QString &table)
{
    return Exec(QStringLiteral("DROP TABLE ") + table + (FSDM->DB->IsServer() ? QStringLiteral(" CASCADE") : QString()));
}

QStringList ReadLines(const QString &path)
{
    return TZReport::LoadZReportFile(path);
}

// The general X report of the bills there are now, as the Z report's file shows them.
QStringList GeneralXReportLines()
{
    TXReport x(FSDM->DB);
    x.GeneralMode = true;
    x.Clock = [] { return kNow; };
    x.Produce();
    return x.Lines;
}

QString ErrorLogText()
{
    QFile f(progfolder::ResolvePath(QStringLiteral("Errors\\ErrorLog.Txt")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList Keys(const QString &table)
{
    QStringList keys;
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT FISCOUNTER FROM ") + table + QStringLiteral(" ORDER BY FISCOUNTER");
    if (ds.Open())
        for (int r = 0; r < ds.RecordCount(); ++r)
            keys << ds.Value(r, 0).toString();
    return keys;
}

double NumberOf(const QString &sql)
{
    return SQLLookupFloat(sql);
}

int Counter(const QString &name)
{
    return SQLLookup(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME=") + SQLQuote(name)).toInt();
}

}  // namespace

class TstZReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void departmentReport();
    void auditRowOfTheReport();
    void rowsOutsideTheSetStay_data();
    void rowsOutsideTheSetStay();
    void slipsAddUpOnlyTheirLines();
    void archivedLinesKeepTheirOrder();
    void generalReportClosesDay();
    void refusals_data();
    void refusals();
    void passwordSlowedAfterFailures();
    void failures_data();
    void failures();
    void failedBillTypeGoesOn_data();
    void failedBillTypeGoesOn();
    void otherWorkstations_data();
    void otherWorkstations();
    void dayClose_data();
    void dayClose();
    void departmentsCloseTheDayOnce();
    void slipNumbersSkipTodaysSlips();
    void switchedOff();
    void archiveTablesRepaired();
    void mail();
    void mailFailureAfterArchive();
    void mailDefaults();
    void localHosts_data();
    void localHosts();
    void oldZReports();
    void businessDateByHand_data();
    void businessDateByHand();
    void killedInTransaction_data();
    void killedInTransaction();
    void twoAtOnce_data();
    void twoAtOnce();
    void secondReportFindsNothing();
    void collisionInStep_data();
    void collisionInStep();
    void openBillCheckServedByIndex();
};

// A department's Z report: its bills archived with their lines, their stock
// slips posted, then deleted; the other department's bills stay and the day
// is not closed. The file holds the X report of exactly those bills.
void TstZReport::departmentReport()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    TXReport x(FSDM->DB);
    x.DepartmentCode = QStringLiteral("01");
    x.DepartmentName = QStringLiteral("RESTORAN");
    x.Clock = [] { return kNow; };
    x.Produce();

    // The seeded day breaks some money rules by hand (a staff bill without
    // payment parts): the report must break no further one.
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QStringList broken = moneychecks::Violations(*FSDM->DB);
    TZReport z(FSDM->DB);
    Configure(z, false);
    QStringList titles;
    z.OnTitle = [&titles](const QString &t) { titles << t; };
    Answer(ws.prompter(), false);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(!r.dayClosed);
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("Rapor Kaydedildi : 01") + kStamp + QStringLiteral(".ZRP"),
                          QStringLiteral("Z Raporu Tamamlandı...")}));
    QCOMPARE(titles.first(), QStringLiteral("SATIS   Fişleri İşleniyor"));
    QCOMPARE(titles.last(), QStringLiteral("Z Raporu"));

    // The file and the text shown: the X report of the archived bills.
    QCOMPARE(r.file, TZReport::ZReportFolder() + QStringLiteral("01") + kStamp + QStringLiteral(".ZRP"));
    QCOMPARE(ReadLines(r.file), x.Lines);
    QCOMPARE(z.ReportLines, x.Lines);

    // Archive.
    QCOMPARE(Keys(QStringLiteral("FISARSIV")), QStringList({"101", "102", "103", "104", "107"}));
    QCOMPARE(Count(QStringLiteral("FSSTRARV")), 8);
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM FROM FISARSIV WHERE FISCOUNTER=102")), 1234.56);
    QCOMPARE(Lookup(QStringLiteral("SELECT MASANO FROM FISARSIV WHERE FISCOUNTER=102")), QStringLiteral("Z2"));
    QCOMPARE(NumberOf(QStringLiteral("SELECT OTICKET4 FROM FISARSIV WHERE FISCOUNTER=102")), 300.0);
    QCOMPARE(NumberOf(QStringLiteral("SELECT SUM(ADET) FROM FSSTRARV WHERE FISCOUNTER=102")), 40.0);
    // The other department's bills and lines stay.
    QCOMPARE(Keys(QStringLiteral("ADISYON")), QStringList({"105", "106"}));
    QCOMPARE(Keys(QStringLiteral("ADSSATIR")), QStringList({"105", "106"}));

    // Stock: two slips per bill type with bills (no ODENMEZ), numbered apart.
    QCOMPARE(Count(QStringLiteral("URUNFIS")), 8);
    QCOMPARE(NumberOf(QStringLiteral("SELECT COUNT(DISTINCT COUNTER) FROM URUNFIS")), 8.0);
    QCOMPARE(Count(QStringLiteral("URUNFIS"), QStringLiteral("ISLEMTURU='ODENMEZ'")), 0);
    QCOMPARE(Count(QStringLiteral("URUNFIS"), QStringLiteral("YETKILI='U1' AND SDEPART='01'")), 8);
    auto slip = [](const QString &type, const QString &depot) {
        return QStringLiteral(" FROM URUNFIS WHERE ISLEMTURU='") + type + QStringLiteral("' AND CDEPART='") + depot +
               QLatin1Char('\'');
    };
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM") + slip("SATIS", "DY1")), 885.0);   // 2*75*0.9 + 10*75
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM") + slip("SATIS", "DI1")), 495.0);   // 5*10*0.9 + 200 + 250
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM") + slip("PERSONEL", "DI1")), 25.0);
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM") + slip("IKRAM", "DI1")), 12.5);     // a product without a kind
    QCOMPARE(NumberOf(QStringLiteral("SELECT TOPLAM") + slip("ZAYII", "DY1")), 75.0);
    // A slip without lines is written all the same.
    QCOMPARE(Count(QStringLiteral("URUNFIS"), QStringLiteral("ISLEMTURU='PERSONEL' AND CDEPART='DY1'")), 1);
    QVERIFY(Lookup(QStringLiteral("SELECT TOPLAM") + slip("PERSONEL", "DY1")).isEmpty());
    QCOMPARE(TDDSet::ToDate(Lookup(QStringLiteral("SELECT TARIH") + slip("SATIS", "DY1"))), kBusinessDate);
    // Lines: the discounted unit price, on the slip's number, with the bill's MODANO.
    QCOMPARE(Count(QStringLiteral("URUNISL")), 8);
    const QString satisFood = Lookup(QStringLiteral("SELECT COUNTER") + slip("SATIS", "DY1"));
    QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("FISCOUNTER=") + satisFood), 2);
    QCOMPARE(NumberOf(QStringLiteral("SELECT MIN(FIYAT) FROM URUNISL WHERE FISCOUNTER=") + satisFood), 67.5);
    QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("PKODU='T9999' AND SDEPART='01' AND ISLEMTURU='SATIS'")), 5);
    QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("CDEPART='DI1'")), 5);
    // Numbered bill type after bill type, food before drink (the server
    // writes every type's slips in one statement, the file engine a type at
    // a time); each line on the slip of its own bill type and depot.
    QStringList slips;
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT ISLEMTURU, CDEPART FROM URUNFIS ORDER BY COUNTER");
    QVERIFY(ds.Open());
    for (int r = 0; r < ds.RecordCount(); ++r)
        slips << ds.Value(r, 0).toString() + QLatin1Char('/') + ds.Value(r, 1).toString();
    QCOMPARE(slips, QStringList({"SATIS/DY1", "SATIS/DI1", "PERSONEL/DY1", "PERSONEL/DI1", "IKRAM/DY1", "IKRAM/DI1",
                                 "ZAYII/DY1", "ZAYII/DI1"}));
    QCOMPARE(NumberOf(QStringLiteral("SELECT COUNT(*) FROM URUNISL L INNER JOIN URUNFIS F ON F.COUNTER=L.FISCOUNTER AND "
                                     "F.ISLEMTURU=L.ISLEMTURU AND F.CDEPART=L.CDEPART")),
             8.0);
    QStringList after = moneychecks::Violations(*FSDM->DB, &before);
    broken.sort();
    after.sort();
    QCOMPARE(after, broken);
}

void TstZReport::rowsOutsideTheSetStay_data()
{
    QTest::addColumn<bool>("general");
    QTest::addColumn<QStringList>("before");   // statements run on the seeded day
    QTest::addColumn<QStringList>("bills");    // the bills left, by key
    QTest::addColumn<QStringList>("lines");    // the lines left, by bill key (0: none)
    QTest::newRow("general, nothing else") << true << QStringList() << QStringList() << QStringList();
    QTest::newRow("general, a line of no bill")
        << true << QStringList{"INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (999,'K1',1,75)"}
        << QStringList() << QStringList{"999"};
    QTest::newRow("general, a line without a bill key")
        << true << QStringList{"INSERT INTO ADSSATIR (URUNKODU,ADET,BIRIMFIYAT) VALUES ('K1',1,75)"} << QStringList()
        << QStringList{"0"};
    QTest::newRow("department, the other's bills keep their lines")
        << false << QStringList() << QStringList{"105", "106"} << QStringList{"105", "106"};
    QTest::newRow("department, the other's bills without lines")
        << false << QStringList{"DELETE FROM ADSSATIR WHERE FISCOUNTER IN (105,106)"} << QStringList{"105", "106"}
        << QStringList();
    QTest::newRow("department, the other's bills gone, a line of no bill")
        << false
        << QStringList{"DELETE FROM ADSSATIR WHERE FISCOUNTER IN (105,106)", "DELETE FROM ADISYON WHERE FISCOUNTER IN (105,106)",
                       "INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (105,'I1',1,10)"}
        << QStringList() << QStringList{"105"};
}

// The report deletes the bills of its set and their lines, and nothing else:
// whether the set is every row of the tables (which the file engine empties
// at once) or not.
void TstZReport::rowsOutsideTheSetStay()
{
    QFETCH(bool, general);
    QFETCH(QStringList, before);
    QFETCH(QStringList, bills);
    QFETCH(QStringList, lines);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    for (const QString &sql : before)
        QVERIFY(Exec(sql));
    const int archived = Count(QStringLiteral("ADISYON")) - int(bills.size());
    TZReport z(FSDM->DB);
    Configure(z, general);
    Answer(ws.prompter(), general);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(Keys(QStringLiteral("ADISYON")), bills);
    QStringList left;
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT COALESCE(FISCOUNTER,0) FROM ADSSATIR ORDER BY 1");
    QVERIFY(ds.Open());
    for (int i = 0; i < ds.RecordCount(); ++i)
        left << ds.Value(i, 0).toString();
    QCOMPARE(left, lines);
    QCOMPARE(Count(QStringLiteral("FISARSIV")), archived);
    // With no bill left the day is closed, lines of no bill or not.
    QCOMPARE(r.dayClosed, bills.isEmpty());
}

// Each slip is the sum, the latest date and time of its own lines only, also
// when stock lines of earlier days carry the same slip numbers (numbers are
// unique per day) and when lines have fractional prices and discounts.
void TstZReport::slipsAddUpOnlyTheirLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    for (int n = 1; n <= 20; ++n)
        QVERIFY(Exec(QStringLiteral("INSERT INTO URUNISL (KODU,TARIH,SAAT,CDEPART,ISLEMTURU,ADET,FIYAT,FISCOUNTER,SDEPART) "
                                    "VALUES ('K1',") +
                     SQLDate(kBusinessDate.addDays(1 + n)) + QLatin1Char(',') + SQLTime(QTime(23, 59, 0)) +
                     QStringLiteral(",'DY1','SATIS',3,1000,") + QString::number(n) + QStringLiteral(",'01')")));
    // Bill 101 (discount 10 %) gets lines of fractional quantity and price,
    // bill 102 a later time.
    QVERIFY(AddLine(101, QStringLiteral("K1"), 0.5, 33.33) && AddLine(101, QStringLiteral("I1"), 3, 2.35));
    QVERIFY(Exec(QStringLiteral("UPDATE ADISYON SET ASAATI=") + SQLTime(QTime(13, 5, 0)) +
                 QStringLiteral(" WHERE FISCOUNTER=102")));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Committed));

    // Per slip of today: its amount is the rounded sum of its lines' amounts
    // (empty: no lines), its date and time the latest of its lines'.
    QCOMPARE(Count(QStringLiteral("URUNFIS")), 8);
    TDDSet slips(FSDM->DB);
    slips.CommandText = QStringLiteral("SELECT COUNTER,TOPLAM,ISLEMTURU,CDEPART FROM URUNFIS ORDER BY COUNTER");
    QVERIFY(slips.Open());
    QCOMPARE(slips.RecordCount(), 8);
    const QMap<QString, double> expected = {{"SATIS/DY1", 885 + 0.5 * 33.33 * 0.9}, {"SATIS/DI1", 495 + 3 * 2.35 * 0.9},
                                            {"PERSONEL/DI1", 25}, {"IKRAM/DI1", 12.5}, {"ZAYII/DY1", 75}};
    for (int i = 0; i < slips.RecordCount(); ++i) {
        const QString number = slips.Value(i, 0).toString();
        const QString name = slips.Value(i, 2).toString() + QLatin1Char('/') + slips.Value(i, 3).toString();
        const QString lines = QStringLiteral(" FROM URUNISL WHERE FISCOUNTER=") + number + QStringLiteral(" AND TARIH=") +
                              SQLDate(kBusinessDate);
        const QString where = QStringLiteral(" FROM URUNFIS WHERE COUNTER=") + number;
        if (!expected.contains(name)) {
            QVERIFY2(slips.Value(i, 1).isNull(), qPrintable(name));
            QVERIFY2(Lookup(QStringLiteral("SELECT TARIH") + where).isEmpty(), qPrintable(name));
            QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("FISCOUNTER=") + number + QStringLiteral(" AND TARIH=") +
                                                          SQLDate(kBusinessDate)),
                     0);
            continue;
        }
        const double amount = slips.Value(i, 1).toDouble();
        QVERIFY2(qAbs(amount - std::round(expected.value(name) * 100) / 100) < 1e-9, qPrintable(name + QLatin1Char(' ') +
                                                                                                QString::number(amount)));
        QVERIFY2(qAbs(amount - NumberOf(QStringLiteral("SELECT ROUND(SUM(FIYAT*ADET),2)") + lines)) < 1e-9, qPrintable(name));
        QCOMPARE(TDDSet::ToDate(Lookup(QStringLiteral("SELECT TARIH") + where)), kBusinessDate);
        QCOMPARE(Lookup(QStringLiteral("SELECT SAAT") + where), Lookup(QStringLiteral("SELECT MAX(SAAT)") + lines));
    }
    QCOMPARE(Lookup(QStringLiteral("SELECT MAX(SAAT) FROM URUNFIS WHERE ISLEMTURU='SATIS'")),
             Lookup(QStringLiteral("SELECT ") + SQLTime(QTime(13, 5, 0)) + QStringLiteral(" FROM DEPART WHERE KODU='01'")));
    // The earlier days' lines are untouched.
    QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("FIYAT=1000")), 20);
}

// The archive's lines of a bill are numbered in the bill's line order, also
// when the lines were added to several bills in turn and an early line was
// changed afterwards (the server keeps a changed row's new version elsewhere
// in the table, so the table's own order is not the lines' order).
void TstZReport::archivedLinesKeepTheirOrder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    for (int round = 0; round < 3; ++round)
        for (int bill : {102, 101, 107})
            QVERIFY(AddLine(bill, round % 2 ? QStringLiteral("I1") : QStringLiteral("D1"), 10 * bill + round, 1));
    QVERIFY(Exec(QStringLiteral("UPDATE ADSSATIR SET ACIKLAMA='DEGISTI' WHERE URUNKODU='K1'")));
    QVERIFY(Exec(QStringLiteral("UPDATE ADSSATIR SET ADET=ADET+1 WHERE FISCOUNTER=101 AND URUNKODU='I1' AND ADET=5")));
    // A bill's lines: product, quantity, text, in the given order.
    auto lines = [](const QString &table, int bill) {
        QStringList rows;
        TDDSet ds(FSDM->DB);
        ds.CommandText = QStringLiteral("SELECT URUNKODU,ADET,ACIKLAMA FROM ") + table +
                         QStringLiteral(" WHERE FISCOUNTER=") + QString::number(bill) + QStringLiteral(" ORDER BY COUNTER");
        if (ds.Open())
            for (int r = 0; r < ds.RecordCount(); ++r)
                rows << ds.Value(r, 0).toString() + QLatin1Char('/') + QString::number(ds.Value(r, 1).toDouble()) +
                            QLatin1Char('/') + ds.Value(r, 2).toString();
        return rows;
    };
    QMap<int, QStringList> before;
    for (int bill : {101, 102, 103, 104, 107})
        before[bill] = lines(QStringLiteral("ADSSATIR"), bill);
    QCOMPARE(before.value(101).size(), 5);
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Committed));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(lines(QStringLiteral("FSSTRARV"), it.key()), it.value());
    QCOMPARE(Count(QStringLiteral("FSSTRARV")), 17);
}

// The general Z report takes every bill, names its file "GX", and with no
// bill left closes the day: the date moves on and the receipt counters restart.
void TstZReport::generalReportClosesDay()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('AdisyonFisNo01',57)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('AdisyonFisNo02',9)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('ADISYON',500)")));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QStringList broken = moneychecks::Violations(*FSDM->DB);
    TZReport z(FSDM->DB);
    Configure(z, true);
    Answer(ws.prompter(), true);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(r.dayClosed);
    QStringList after = moneychecks::Violations(*FSDM->DB, &before);
    broken.sort();
    after.sort();
    QCOMPARE(after, broken);
    QVERIFY(r.file.endsWith(QStringLiteral("/GX") + kStamp + QStringLiteral(".ZRP")));
    QCOMPARE(ReadLines(r.file).at(6), QStringLiteral("Genel X Raporu"));
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 7);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    QCOMPARE(ProgramDate(), kBusinessDate.addDays(1));
    QCOMPARE(Counter(QStringLiteral("AdisyonFisNo01")), 1);
    QCOMPARE(Counter(QStringLiteral("AdisyonFisNo02")), 1);
    QCOMPARE(Counter(QStringLiteral("ADISYON")), 500);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Gün Kapatıldı ; Program Tarihi :16.03.2024"));
}

void TstZReport::refusals_data()
{
    QTest::addColumn<QString>("password");   // null: the entry is cancelled
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("general");
    QTest::addColumn<QString>("openTable");  // department of an open table bill
    QTest::addColumn<bool>("connected");     // false: the report is given no connection
    QTest::addColumn<QString>("message");    // empty: nothing is said
    QTest::newRow("wrong password") << "739" << QList<bool>{true} << false << "" << true << "";
    QTest::newRow("entry cancelled") << QString() << QList<bool>{true} << false << "" << true << "";
    QTest::newRow("not finished") << "738" << QList<bool>{false} << false << "" << true << "";
    QTest::newRow("general not confirmed") << "738" << QList<bool>{true, false} << true << "" << true
                                           << "İşlem Durduruldu !";
    QTest::newRow("open table") << "738" << QList<bool>{true} << false << "01" << true
                                << "01 Departmanında 5 nolu masa adisyonu kapanmamış. Z raporu alınamaz..";
    QTest::newRow("open table elsewhere, general")
        << "738" << QList<bool>{true, true} << true << "02" << true
        << "02 Departmanında 5 nolu masa adisyonu kapanmamış. Z raporu alınamaz..";
    QTest::newRow("no connection") << "738" << QList<bool>{true} << false << "" << false << TRivuvezDB::NoConnectionText();
}

// Refused: no file, no mail, no change.
void TstZReport::refusals()
{
    QFETCH(QString, password);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, general);
    QFETCH(QString, openTable);
    QFETCH(bool, connected);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    if (!openTable.isEmpty())
        QVERIFY(AddBill({110, openTable, "5", "SATIS", 1, false, 0, 0, 0, 10, 0, 0, 0, 0, 0, "", 0, "", "", 10, 0, "01",
                         "T9999", "GENEL"}));
    const int bills = Count(QStringLiteral("ADISYON"));
    TZReport z(connected ? FSDM->DB : nullptr);
    Configure(z, general);
    ws.prompter()->passwords.push_back(password);
    for (bool a : answers)
        ws.prompter()->yesNo.push_back(a);
    const TZReport::Result r = z.Run();
    QVERIFY(r.outcome == TZReport::Outcome::Refused || r.outcome == TZReport::Outcome::Failed);
    QCOMPARE(ws.prompter()->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Count(QStringLiteral("ADISYON")), bills);
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("URUNFIS")), 0);
    QVERIFY(QDir(TZReport::ZReportFolder()).entryList(QDir::Files).isEmpty());
}

// Three wrong Z passwords in a row: the next command does not even ask
// (the right password would be refused too) until the wait has passed; the
// failures are LOG rows without what was typed.
void TstZReport::passwordSlowedAfterFailures()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QDateTime before = zclock::Now();
    const QDateTime moment(QDate(2026, 3, 14), QTime(10, 0, 0));
    zclock::SetFixed(moment);
    const int bills = Count(QStringLiteral("ADISYON"));
    TZReport z(FSDM->DB);
    Configure(z, false);
    for (int i = 0; i < 3; ++i) {
        ws.prompter()->passwords.push_back(QStringLiteral("111"));
        QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Refused));
    }
    ws.prompter()->clear();
    ws.prompter()->passwords.push_back(QStringLiteral("738"));
    QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Refused));
    QCOMPARE(ws.prompter()->passwords.size(), size_t(1));   // not asked
    QCOMPARE(ws.prompter()->messages(), QStringList{pwattempts::WaitText(1)});
    zclock::SetStart(before);
    QCOMPARE(Count(QStringLiteral("ADISYON")), bills);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE KAYITNO=") + SQLQuote(QStringLiteral("Z Raporu Şifresi"))),
             QStringLiteral("3"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%111%'")), QStringLiteral("0"));
}

void TstZReport::failures_data()
{
    QTest::addColumn<QString>("broken");     // the table taken away
    QTest::addColumn<bool>("answer");        // to the error question
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("archived");       // FISARSIV rows afterwards
    QTest::addColumn<int>("slips");          // URUNFIS rows afterwards
    QTest::addColumn<int>("billsLeft");
    QTest::addColumn<QString>("message");    // the last message
    QTest::addColumn<QString>("logged");     // in the error log
    // Archive: "go on anyway?" Yes goes on without a half archive; No stops.
    QTest::newRow("archive, go on") << "FSSTRARV" << true << true << 0 << 8 << 2 << "Z Raporu Tamamlandı..." << "";
    QTest::newRow("archive, stop") << "FSSTRARV" << false << false << 0 << 0 << 7
                                   << "Z Raporu Alınamadı..ISLEM KULLANICI TARAFINDAN IPTAL EDILDI" << "";
    // Stock: "cancel the Z report?" No goes on (logged), Yes rolls back (logged).
    QTest::newRow("stock, go on") << "URUNISL" << false << true << 5 << 0 << 2 << "Z Raporu Tamamlandı..."
                                  << "Z Raporu Hatali SQL :INSERT INTO URUNISL";
    QTest::newRow("stock, cancel") << "URUNISL" << true << false << 0 << 0 << 7 << "Z Raporu Alınamadı.."
                                   << "Z Raporu Iptal Hatali SQL :INSERT INTO URUNISL";
}

// A failing step in the transaction: on both engines the user may go on (the
// step's save point is rolled back, the rest stands) or stop (all rolled back).
void TstZReport::failures()
{
    QFETCH(QString, broken);
    QFETCH(bool, answer);
    QFETCH(bool, committed);
    QFETCH(int, archived);
    QFETCH(int, slips);
    QFETCH(int, billsLeft);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QVERIFY(DropTable(broken));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    // One answer per question: the archive asks once, the stock once per bill type.
    for (int i = 0; i < 4; ++i)
        ws.prompter()->yesNo.push_back(answer);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(committed ? TZReport::Outcome::Committed : TZReport::Outcome::RolledBack));
    QVERIFY2(ws.prompter()->lastMessage().startsWith(message), qPrintable(ws.prompter()->lastMessage()));
    // A report file only for a set that was archived.
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList(QDir::Files | QDir::Hidden).size(), committed ? 1 : 0);
    if (broken != QLatin1String("FISARSIV"))
        QCOMPARE(Count(QStringLiteral("FISARSIV")), archived);
    if (broken != QLatin1String("URUNFIS") && broken != QLatin1String("URUNISL"))
        QCOMPARE(Count(QStringLiteral("URUNFIS")), slips);
    else
        QCOMPARE(Count(QStringLiteral("URUNFIS")), 0);
    QCOMPARE(Count(QStringLiteral("ADISYON")), billsLeft);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), billsLeft == 2 ? 2 : 10);
    if (!logged.isEmpty()) {
        // The server writes each bill type's stock lines and slips in one
        // statement, which starts with the lines' insert.
        if (testenv::IsServer())
            logged.replace(QStringLiteral("SQL :INSERT INTO URUNISL"), QStringLiteral("SQL :WITH L AS (INSERT INTO URUNISL"));
        QVERIFY2(ErrorLogText().contains(logged), qPrintable(ErrorLogText()));
        // The statement names the set's key table, not its keys.
        QVERIFY(ErrorLogText().contains(QStringLiteral("IN (SELECT FISCOUNTER FROM ZV_ZKEYS)")));
    }
    // A counter drawn in a step that was rolled back is drawn again later.
    if (broken == QLatin1String("URUNISL"))
        QCOMPARE(Counter(QStringLiteral("URUNFIS")), 0);
    QVERIFY2(ws.prompter()->yesNo.size() == size_t(broken == QLatin1String("URUNISL") ? (answer ? 3 : 0) : 3),
             qPrintable(QString::number(ws.prompter()->yesNo.size())));
}

void TstZReport::failedBillTypeGoesOn_data()
{
    QTest::addColumn<QString>("failing");   // the bill type whose stock lines are refused
    QTest::newRow("first type") << "SATIS";
    QTest::newRow("later type") << "IKRAM";
    QTest::newRow("last type") << "ZAYII";
}

// The stock posting of one bill type fails and the user goes on: that type
// has no slips and no lines, every other type's slips carry the same dates
// and sums as in a report without the failure (on the server each type's slips
// are added up from its lines in the statement that writes them), each slip
// with a number of its own.
void TstZReport::failedBillTypeGoesOn()
{
    QFETCH(QString, failing);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QSqlQuery q(FSDM->DB->Database());
    if (testenv::IsServer()) {
        QVERIFY2(q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_refuse() RETURNS trigger AS $f$ BEGIN "
                                       "IF NEW.islemturu = '%1' THEN RAISE EXCEPTION 'stok satiri reddedildi'; END IF; "
                                       "RETURN NEW; END $f$ LANGUAGE plpgsql")
                            .arg(failing)),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER zivo_refuse BEFORE INSERT ON urunisl FOR EACH ROW EXECUTE FUNCTION "
                                       "zivo_refuse()")),
                 qPrintable(q.lastError().text()));
    } else {
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER zivo_refuse BEFORE INSERT ON URUNISL WHEN NEW.ISLEMTURU='%1' BEGIN "
                                       "SELECT RAISE(ABORT, 'stok satiri reddedildi'); END")
                            .arg(failing)),
                 qPrintable(q.lastError().text()));
    }
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    ws.prompter()->yesNo.push_back(false);   // do not cancel the Z report
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(ws.prompter()->yesNo.empty());
    QVERIFY2(ErrorLogText().contains(testenv::IsServer() ? QStringLiteral("Z Raporu Hatali SQL :WITH L AS (INSERT INTO URUNISL")
                                                          : QStringLiteral("Z Raporu Hatali SQL :INSERT INTO URUNISL")),
             qPrintable(ErrorLogText()));

    // The slips of a report without the failure: bill type, depot, amount
    // (empty: no lines) and lines.
    struct Slip {
        const char *type, *depot, *amount;
        int lines;
    };
    const Slip all[] = {{"SATIS", "DY1", "885", 2},  {"SATIS", "DI1", "495", 3},   {"PERSONEL", "DY1", "", 0},
                        {"PERSONEL", "DI1", "25", 1}, {"IKRAM", "DY1", "", 0},      {"IKRAM", "DI1", "12.5", 1},
                        {"ZAYII", "DY1", "75", 1},    {"ZAYII", "DI1", "", 0}};
    int slips = 0;
    for (const Slip &s : all) {
        const QString type = QString::fromLatin1(s.type);
        const QString where = QStringLiteral(" FROM URUNFIS WHERE ISLEMTURU='") + type + QStringLiteral("' AND CDEPART='") +
                              QLatin1String(s.depot) + QLatin1Char('\'');
        const QString name = type + QLatin1Char('/') + QLatin1String(s.depot);
        if (type == failing) {
            QVERIFY2(Lookup(QStringLiteral("SELECT COUNT(*)") + where) == QLatin1String("0"), qPrintable(name));
            QCOMPARE(Count(QStringLiteral("URUNISL"), QStringLiteral("ISLEMTURU='") + type + QLatin1Char('\'')), 0);
            continue;
        }
        ++slips;
        QVERIFY2(Lookup(QStringLiteral("SELECT COUNT(*)") + where) == QLatin1String("1"), qPrintable(name));
        const QString amount = Lookup(QStringLiteral("SELECT TOPLAM") + where);
        if (*s.amount) {
            QVERIFY2(qAbs(amount.toDouble() - QByteArray(s.amount).toDouble()) < 1e-9, qPrintable(name + QLatin1Char(' ') + amount));
            QVERIFY2(TDDSet::ToDate(Lookup(QStringLiteral("SELECT TARIH") + where)) == kBusinessDate, qPrintable(name));
        } else {
            QVERIFY2(amount.isEmpty() && Lookup(QStringLiteral("SELECT TARIH") + where).isEmpty(), qPrintable(name));
        }
        const QString number = Lookup(QStringLiteral("SELECT COUNTER") + where);
        QVERIFY2(Count(QStringLiteral("URUNISL"), QStringLiteral("FISCOUNTER=") + number + QStringLiteral(" AND CDEPART='") +
                                                      QLatin1String(s.depot) + QStringLiteral("' AND ISLEMTURU='") + type +
                                                      QLatin1Char('\'')) == s.lines,
                 qPrintable(name));
    }
    QCOMPARE(Count(QStringLiteral("URUNFIS")), slips);
    QCOMPARE(NumberOf(QStringLiteral("SELECT COUNT(DISTINCT COUNTER) FROM URUNFIS")), double(slips));
    // The bills went all the same.
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
}

void TstZReport::otherWorkstations_data()
{
    QTest::addColumn<QString>("meanwhile");   // what another workstation does after the set was fixed
    QTest::addColumn<bool>("committed");
    QTest::newRow("closes a new bill") << "INSERT" << true;
    QTest::newRow("changes a bill") << "UPDATE ADISYON SET TOPLAM=TOPLAM+1 WHERE FISCOUNTER=102" << false;
    QTest::newRow("adds a line") << "LINE" << false;
    QTest::newRow("deletes a line") << "DELETE FROM ADSSATIR WHERE FISCOUNTER=102 AND URUNKODU='D1'" << false;
    QTest::newRow("reopens a bill") << "UPDATE ADISYON SET MASANO='5' WHERE FISCOUNTER=104" << false;
    QTest::newRow("deletes a bill") << "DELETE FROM ADISYON WHERE FISCOUNTER=103" << false;
}

// The Z report works on the bills it fixed first: a bill closed meanwhile is
// neither archived nor deleted nor in the file; a bill of the set changed
// meanwhile stops the report before anything is archived.
void TstZReport::otherWorkstations()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, committed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    TZReport z(FSDM->DB);
    Configure(z, false);
    z.OnReportText = [&meanwhile](const QStringList &) {
        // Another workstation, between the report file and the transaction.
        const QString d = meanwhile;
        if (d == QLatin1String("INSERT")) {
            AddBill({120, "01", "Z9", "SATIS", 1, false, 0, 0, 0, 99, 99, 0, 0, 0, 0, "", 0, "", "", 99, 0, "01", "T9999",
                     "GENEL"});
            AddLine(120, QStringLiteral("K1"), 1, 99);
        } else if (d == QLatin1String("LINE")) {
            AddLine(101, QStringLiteral("K1"), 1, 75);
        } else {
            Exec(d);
        }
    };
    Answer(ws.prompter(), false);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(committed ? TZReport::Outcome::Committed : TZReport::Outcome::RolledBack));
    if (committed) {
        QCOMPARE(Keys(QStringLiteral("FISARSIV")), QStringList({"101", "102", "103", "104", "107"}));
        QCOMPARE(Keys(QStringLiteral("ADISYON")), QStringList({"105", "106", "120"}));
        QCOMPARE(Keys(QStringLiteral("ADSSATIR")), QStringList({"105", "106", "120"}));
        QVERIFY(ReadLines(r.file).contains(QStringLiteral("TOPLAM  :      1.414,56")));
    } else {
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Z Raporu Alınamadı..") + kSetChanged);
        QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("URUNFIS")), 0);
        QVERIFY(Count(QStringLiteral("ADISYON")) >= 6);
    }
}

void TstZReport::dayClose_data()
{
    QTest::addColumn<QString>("integration");
    QTest::addColumn<int>("businessDaysBack");   // business date before the clock's date
    QTest::addColumn<bool>("general");            // false: bills of another department stay
    QTest::addColumn<QString>("reset");
    QTest::addColumn<bool>("closed");
    QTest::newRow("closes") << "1" << 1 << true << "1" << true;
    QTest::newRow("closes, counters kept") << "1" << 1 << true << "0" << true;
    QTest::newRow("member integration closes") << "2" << 3 << true << "1" << true;
    QTest::newRow("hotel integration") << "0" << 1 << true << "1" << false;
    QTest::newRow("business date is today") << "1" << 0 << true << "1" << false;
    QTest::newRow("bills left") << "1" << 1 << false << "1" << false;
}

// The day close: outside hotel integration, past the business date, with no
// bill left; the date moves on by one day and the counters restart.
void TstZReport::dayClose()
{
    QFETCH(QString, integration);
    QFETCH(int, businessDaysBack);
    QFETCH(bool, general);
    QFETCH(QString, reset);
    QFETCH(bool, closed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QDate business = kNow.date().addDays(-businessDaysBack);
    QVERIFY(SetProgramDate(business));
    QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('AdisyonFisNo01',57)")));
    WriteConfig(QStringLiteral("Fis Noları"), QStringLiteral("Gun Sonunda Sıfırlansın"), reset);
    TZReport z(FSDM->DB);
    Configure(z, general);
    z.IntegrationMode = integration;
    Answer(ws.prompter(), general);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(r.dayClosed, closed);
    QCOMPARE(ProgramDate(), closed ? business.addDays(1) : business);
    QCOMPARE(Counter(QStringLiteral("AdisyonFisNo01")), closed && reset == QLatin1String("1") ? 1 : 57);
    if (closed) {
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Gün Kapatıldı ; Program Tarihi :") +
                                                   business.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
        // The copies of the date follow the table.
        QCOMPARE(IniFile::Read(progfolder::ResolvePath(QStringLiteral("Hotel.ini")), QStringLiteral("Otel"),
                               QStringLiteral("Program Tarihi"), QString()),
                 business.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    }
}

// Two departments' Z reports meet: the bar's report runs whole between the
// restaurant's commit and its day close (as from another workstation). Each
// archives its own bills into its own file; the one that finds the day empty
// closes it, and the other one finds the date moved on from the day it
// started on and leaves it: one business-date step for the day, also when the
// business date is several days behind.
void TstZReport::departmentsCloseTheDayOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QDate business = kNow.date().addDays(-3);
    QVERIFY(SetProgramDate(business));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QStringList broken = moneychecks::Violations(*FSDM->DB);
    TZReport restaurant(FSDM->DB), bar(FSDM->DB);
    Configure(restaurant, false);
    Configure(bar, false);
    bar.DepartmentCode = QStringLiteral("02");
    bar.DepartmentName = QStringLiteral("BAR");
    Answer(ws.prompter(), false);
    Answer(ws.prompter(), false);
    TZReport::Result barResult;
    restaurant.OnTitle = [&](const QString &title) {
        if (title == QLatin1String("Z Raporu") && barResult.outcome == TZReport::Outcome::Refused)
            barResult = bar.Run();
    };
    const TZReport::Result r = restaurant.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(int(barResult.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(barResult.dayClosed);
    QVERIFY(!r.dayClosed);
    QCOMPARE(ProgramDate(), business.addDays(1));
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList(QDir::Files),
             QStringList({QStringLiteral("01") + kStamp + QStringLiteral(".ZRP"), QStringLiteral("02") + kStamp + QStringLiteral(".ZRP")}));
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 7);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QStringList after = moneychecks::Violations(*FSDM->DB, &before);
    broken.sort();
    after.sort();
    QCOMPARE(after, broken);
}

// Slip numbers skip every slip of today and every slip of the day of the bill
// type's bills, also when the counter lags behind.
void TstZReport::slipNumbersSkipTodaysSlips()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QString today = SQLDate(kNow.date());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (1,") + today + QStringLiteral(",'X')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (2,") + today + QStringLiteral(",'X')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (4,") + today + QStringLiteral(",'X')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (6,") + SQLDate(QDate(2024, 3, 1)) +
                 QStringLiteral(",'X')")));
    // The staff bill is of the day before: a slip of that day keeps its
    // number (7) from the staff slips only, a slip of the business day (9)
    // from the others only.
    QVERIFY(Exec(QStringLiteral("UPDATE ADISYON SET TARIH=") + SQLDate(kBusinessDate.addDays(-1)) +
                 QStringLiteral(" WHERE FISCOUNTER=103")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (7,") +
                 SQLDate(kBusinessDate.addDays(-1)) + QStringLiteral(",'X')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU) VALUES (9,") + SQLDate(kBusinessDate) +
                 QStringLiteral(",'X')")));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    const TZReport::Result r = z.Run();
    QVERIFY2(r.outcome == TZReport::Outcome::Committed, qPrintable(ws.prompter()->messages().join('|')));
    QStringList numbers;
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT ISLEMTURU,COUNTER FROM URUNFIS WHERE ISLEMTURU<>'X' ORDER BY COUNTER");
    QVERIFY(ds.Open());
    for (int r = 0; r < ds.RecordCount(); ++r)
        numbers << ds.Value(r, 0).toString() + QLatin1Char(' ') + ds.Value(r, 1).toString();
    QCOMPARE(numbers, QStringList({"SATIS 3", "SATIS 5", "PERSONEL 6", "IKRAM 7", "PERSONEL 8", "IKRAM 10", "ZAYII 11",
                                   "ZAYII 12"}));
}

// Without archive copy and stock posting the bills are only deleted.
void TstZReport::switchedOff()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    WriteConfig(QStringLiteral("Z Raporu"), QStringLiteral("Adisyonları Arsive Kaydet"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Z Raporu"), QStringLiteral("Adisyonları Stoktan Düş"), QStringLiteral("0"));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("FSSTRARV")) + Count(QStringLiteral("URUNFIS")), 0);
    QCOMPARE(Keys(QStringLiteral("ADISYON")), QStringList({"105", "106"}));
}

// "Z Raporu" makes a missing archive table first.
void TstZReport::archiveTablesRepaired()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QVERIFY(DropTable(QStringLiteral("FISARSIV")));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    QCOMPARE(int(z.RunWithArchiveCheck().outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(Keys(QStringLiteral("FISARSIV")), QStringList({"101", "102", "103", "104", "107"}));
}

// The Z report file reaches a local SMTP server as an attachment, with the
// login, the sender, both recipients, the subject and the text part.
void TstZReport::mail()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    testenv::SmtpTestServer server;
    QVERIFY(server.port() > 0);
    const QString secret = QStringLiteral("s3cr3t-Pw!");
    const QString s = QStringLiteral("X Raporu");
    WriteConfig(s, QStringLiteral("Mail Gonder"), QStringLiteral("1"));
    WriteConfig(s, QStringLiteral("Smtp Server Adres"), QStringLiteral("127.0.0.1"));
    WriteConfig(s, QStringLiteral("Smtp Server Port"), QString::number(server.port()));
    WriteConfig(s, QStringLiteral("Smtp Server User"), QStringLiteral("zuser"));
    WriteConfig(s, QStringLiteral("Smtp Server Password"), secret);
    WriteConfig(s, QStringLiteral("Smtp Server Mail Adres"), QStringLiteral("z@otel.test"));
    WriteConfig(s, QStringLiteral("Mail Gonderilecek Adres"), QStringLiteral("mudur@otel.test; muhasebe@otel.test"));
    TZReport z(FSDM->DB);
    Configure(z, true);
    Answer(ws.prompter(), true);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(ws.prompter()->messages().contains(QStringLiteral("Gönderildi...")));
    QVERIFY(QFile::exists(r.file + QStringLiteral(".txt")));

    const QList<testenv::SmtpTestServer::Message> got = server.messages();
    QCOMPARE(got.size(), 1);
    const testenv::SmtpTestServer::Message &m = got.first();
    QCOMPARE(m.user, QStringLiteral("zuser"));
    QCOMPARE(m.password, secret);
    QVERIFY(m.from.startsWith(QStringLiteral("<z@otel.test>")));
    QCOMPARE(m.recipients.size(), 2);
    QVERIFY(m.recipients.at(0).startsWith(QStringLiteral("<mudur@otel.test>")));
    QVERIFY(m.recipients.at(1).startsWith(QStringLiteral("<muhasebe@otel.test>")));
    const QByteArray data = m.data;
    QVERIFY(data.contains("From: Rivuvez Z Raporu <z@otel.test>"));
    QVERIFY(data.contains("Content-Type: multipart/mixed"));
    // Subject: the business date and " Günsonu Raporu" in ISO-8859-9.
    const qsizetype sp = data.indexOf("Subject: =?iso-8859-9?B?");
    QVERIFY(sp >= 0);
    const QByteArray word = data.mid(sp + 24, data.indexOf("?=", sp + 24) - sp - 24);
    QCOMPARE(textcodec::Decode(QByteArray::fromBase64(word), QStringLiteral("iso-8859-9")),
             QStringLiteral("15.03.2024 Günsonu Raporu"));
    QVERIFY(data.contains("text/plain; charset=iso-8859-9"));
    QCOMPARE(data.count("Rapor ektedir."), 2);
    // The attachment: the report file, byte for byte.
    const QByteArray name = "GX" + kStamp.toLatin1() + ".ZRP.txt";
    const qsizetype at = data.indexOf("filename=\"" + name + "\"");
    QVERIFY2(at >= 0, data.constData());
    const qsizetype bodyStart = data.indexOf("\r\n\r\n", at) + 4;
    const qsizetype bodyEnd = data.indexOf("\r\n--", bodyStart);
    QByteArray b64 = data.mid(bodyStart, bodyEnd - bodyStart);
    b64.replace("\r\n", "");
    QFile file(r.file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QByteArray::fromBase64(b64), file.readAll());
    // The password is never written anywhere.
    QVERIFY(!ErrorLogText().contains(secret));
    QVERIFY(!ws.prompter()->messages().join(QLatin1Char('|')).contains(secret));
}

// The file and its mail follow the archive: a mail that cannot be sent is
// told, and the archive and the file stay.
void TstZReport::mailFailureAfterArchive()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString s = QStringLiteral("X Raporu");
    WriteConfig(s, QStringLiteral("Mail Gonder"), QStringLiteral("1"));
    WriteConfig(s, QStringLiteral("Smtp Server Adres"), QStringLiteral("127.0.0.1"));
    WriteConfig(s, QStringLiteral("Smtp Server Port"), QString::number(closedPort));
    WriteConfig(s, QStringLiteral("Smtp Server Mail Adres"), QStringLiteral("z@otel.test"));
    WriteConfig(s, QStringLiteral("Mail Gonderilecek Adres"), QStringLiteral("mudur@otel.test"));
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    const QStringList messages = ws.prompter()->messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0), QStringLiteral("Rapor Kaydedildi : 01") + kStamp + QStringLiteral(".ZRP"));
    QVERIFY2(messages.at(1).startsWith(QStringLiteral("Mail gönderilemedi: ")), qPrintable(messages.at(1)));
    QCOMPARE(messages.at(2), QStringLiteral("Z Raporu Tamamlandı..."));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 5);
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList({QStringLiteral("*.ZRP")}, QDir::Files),
             QStringList{QStringLiteral("01") + kStamp + QStringLiteral(".ZRP")});
}

// The mail settings start empty with the submission port: nothing is sent
// to a built-in server or mailbox.
void TstZReport::mailDefaults()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Mail Gonder"), QStringLiteral("1"));
    TZReport z(FSDM->DB);
    Configure(z, false);
    z.ReportLines = QStringList{QStringLiteral("X")};
    QCOMPARE(testsql::Raised([&] { z.SaveZReportFile(z.ReportLines); }), QStringLiteral("SMTP sunucusu tanımlı değil."));
    const QString s = QStringLiteral("X Raporu");
    QCOMPARE(ReadParam(s, QStringLiteral("Smtp Server Port"), QStringLiteral("?")), QStringLiteral("587"));
    for (const char *key : {"Smtp Server Adres", "Smtp Server User", "Smtp Server Password", "Smtp Server Mail Adres",
                            "Mail Gonderilecek Adres"})
        QCOMPARE(ReadParam(s, QString::fromUtf8(key), QStringLiteral("?")), QString());
}

void TstZReport::localHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("local");
    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("ipv4 loopback") << "127.0.0.1" << true;
    QTest::newRow("ipv6 loopback") << "::1" << true;
    QTest::newRow("server name") << "smtp.otel.test" << false;
    QTest::newRow("address") << "192.0.2.10" << false;
}

// A login to a host that is not this machine needs an encrypted connection.
void TstZReport::localHosts()
{
    QFETCH(QString, host);
    QFETCH(bool, local);
    QCOMPARE(mail::TSmtpClient::IsLocalHost(host), local);
}

void TstZReport::oldZReports()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString folder = TZReport::ZReportFolder();
    QVERIFY(folder.endsWith(QStringLiteral("ZRAP/")));
    // An older file in Windows-1254 and one of ours in UTF-8.
    QFile old(folder + QStringLiteral("01150320242300.ZRP"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(textcodec::Encode(QStringLiteral("İADE ÜRÜNLER\r\nŞİŞ\r\n"), QStringLiteral("CP1254")));
    old.close();
    QCOMPARE(TZReport::LoadZReportFile(old.fileName()), QStringList({QStringLiteral("İADE ÜRÜNLER"), QStringLiteral("ŞİŞ")}));
    QString err;
    QVERIFY(TZReport::LoadZReportFile(folder + QStringLiteral("yok.ZRP"), &err).isEmpty());
    QVERIFY(!err.isEmpty());
    // The password: empty by default, then the stored one.
    ws.prompter()->passwords.push_back(QString(QLatin1String("")));
    QVERIFY(TZReport::AskOldZReportPassword());
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Eski Z Raporları Şifresi"), QStringLiteral("77"));
    ws.prompter()->passwords.push_back(QStringLiteral("78"));
    QVERIFY(!TZReport::AskOldZReportPassword());
    ws.prompter()->passwords.push_back(QStringLiteral("77"));
    QVERIFY(TZReport::AskOldZReportPassword());
    // Asked as a password: what is typed is not shown.
    QCOMPARE(ws.prompter()->said.back().what, QStringLiteral("password"));
    QCOMPARE(ws.prompter()->said.back().title, QStringLiteral("Eski Z Raporları Şifresini Giriniz"));
}

void TstZReport::businessDateByHand_data()
{
    QTest::addColumn<int>("first");      // the Yes/No/Cancel answer
    QTest::addColumn<bool>("giveUp");    // "Vazgeçmek İster misiniz ?"
    QTest::addColumn<bool>("changed");
    QTest::newRow("yes, go on") << int(Prompter::Answer::Yes) << false << true;
    QTest::newRow("yes, give up") << int(Prompter::Answer::Yes) << true << false;
    QTest::newRow("no") << int(Prompter::Answer::No) << false << false;
    QTest::newRow("cancel") << int(Prompter::Answer::Cancel) << false << false;
}

// The report taken in a waiter's session leaves its LOG row with the waiter
// and the workstation, written in the report's transaction.
void TstZReport::auditRowOfTheReport()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    // As the terminal's sign-in leaves it: the waiter's name is the user.
    FSDM->UserCode = QStringLiteral("ALI");
    SetAuditUser();
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    QCOMPARE(int(z.Run().outcome), int(TZReport::Outcome::Committed));
    TDDSet log(FSDM->DB);
    log.CommandText = QStringLiteral("SELECT [USER],[TABLE],DEGISIKLIK FROM LOG WHERE ISLEM='Z RAPORU'");
    QVERIFY(log.Open());
    QCOMPARE(log.RecordCount(), 1);
    QCOMPARE(log.Value(0, 0).toString(), QStringLiteral("ALI(") + CoreValues.ComputerName.left(8) + QLatin1Char(')'));
    QCOMPARE(log.Value(0, 1).toString(), QStringLiteral("ADISYON"));
    QVERIFY2(log.Value(0, 2).toString().startsWith(QStringLiteral("5 adisyon, toplam ")), qPrintable(log.Value(0, 2).toString()));
    QCOMPARE(Keys(QStringLiteral("FISARSIV")).size(), 5);
}

void TstZReport::businessDateByHand()
{
    QFETCH(int, first);
    QFETCH(bool, giveUp);
    QFETCH(bool, changed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SetProgramDate(kBusinessDate));
    FSDM->UserCode = QStringLiteral("U1");
    // The same date asks nothing.
    QVERIFY(!ChangeBusinessDateByHand(kBusinessDate));
    QVERIFY(ws.prompter()->said.empty());

    const QDate picked(2024, 3, 20);
    ws.prompter()->yesNoCancel.push_back(Prompter::Answer(first));
    ws.prompter()->yesNo.push_back(giveUp);
    QCOMPARE(ChangeBusinessDateByHand(picked), changed);
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("20.03.2024 olarak değiştirilecektir; Emin misiniz ?"));
    QCOMPARE(ProgramDate(), changed ? picked : kBusinessDate);
    QFile log(progfolder::ResolvePath(QStringLiteral("Actions\\TARIH.ACT")));
    if (changed) {
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Program tarihi 20.03.2024 olarak değiştirildi"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("U1 KODLU KULLANICI PROGRAM TARIHINI 15.03.2024 DEN 20.03.2024 GüNüNE DEĞİŞTİRDİ")));
    } else {
        QVERIFY(!log.exists());
    }
    // The move is in LOG too, with the user and the workstation.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='PROGRAM TARIHI' AND DEGISIKLIK='15.03.2024 -> "
                                      "20.03.2024' AND [USER]=") +
                       SQLQuote(QStringLiteral("U1(") + CoreValues.ComputerName.left(8) + QLatin1Char(')')))
                 .toInt(),
             changed ? 1 : 0);
}

void TstZReport::killedInTransaction_data()
{
    QTest::addColumn<QString>("stopAfter");
    QTest::newRow("after the archive") << "archive";
    QTest::newRow("after the stock posting") << "stock";
    QTest::newRow("after the deletion") << "delete";
}

// A workstation that dies inside the Z transaction leaves the database as it
// was before the Z report, and no report file: its text was written into a
// file without a name, which went with the process. The next Z report takes
// the same bills into the only file that shows them.
void TstZReport::killedInTransaction()
{
    QFETCH(QString, stopAfter);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const int lines = Count(QStringLiteral("ADSSATIR"));
    qputenv("ZIVO_TEST_STOP_AFTER", stopAfter.toUtf8());
    QString error;
    QList<QByteArray> outputs;
    const bool ok = testenv::RunChildren(ws, QStringLiteral("zreport"), 1, &outputs, &error);
    qunsetenv("ZIVO_TEST_STOP_AFTER");
    QVERIFY2(!ok && error.contains(QStringLiteral("exit 9")), qPrintable(error));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 7);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), lines);
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("FSSTRARV")), 0);
    QCOMPARE(Count(QStringLiteral("URUNFIS")) + Count(QStringLiteral("URUNISL")), 0);
    QCOMPARE(Counter(QStringLiteral("URUNFIS")), 0);
    QCOMPARE(ProgramDate(), kBusinessDate);
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList(QDir::Files), QStringList());

    const QStringList day = GeneralXReportLines();
    TZReport z(FSDM->DB);
    Configure(z, true);
    Answer(ws.prompter(), true);
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(r.dayClosed);
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList(QDir::Files), QStringList{QFileInfo(r.file).fileName()});
    QCOMPARE(ReadLines(r.file), day);
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 7);
    QCOMPARE(ProgramDate(), kBusinessDate.addDays(1));
}

void TstZReport::twoAtOnce_data()
{
    QTest::addColumn<QString>("meet");   // where the two workstations wait for each other
    QTest::newRow("both fixed the bills") << "text";
    for (int round = 1; round <= 3; ++round)
        QTest::newRow(qPrintable(QStringLiteral("pressed together, round %1").arg(round))) << "press";
}

// Two workstations take the general Z report at the same moment. One report
// archives and posts every bill once, writes the one report file, which shows
// every bill of the day, and closes the day once. The other one writes no
// file and leaves the business date alone: when it fixed the same bills, it
// waits for the first one's transaction, finds its bills gone and is rolled
// back whole with a Turkish message, without a question about stock or
// archive errors; when it starts after the first one's commit, it finds
// nothing to archive and says so.
void TstZReport::twoAtOnce()
{
    QFETCH(QString, meet);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QDate business = kNow.date().addDays(-2);
    QVERIFY(SetProgramDate(business));
    // A report on a department without bills first: the settings and the
    // password's hash are stored before the two workstations read them.
    {
        TZReport warmUp(FSDM->DB);
        Configure(warmUp, false);
        warmUp.DepartmentCode = QStringLiteral("99");
        warmUp.IntegrationMode = QStringLiteral("0");
        Answer(ws.prompter(), false);
        QCOMPARE(int(warmUp.Run().outcome), int(TZReport::Outcome::Empty));
        QCOMPARE(ws.prompter()->lastMessage(), TZReport::NothingToArchiveText());
    }
    const QStringList day = GeneralXReportLines();
    // On the server each stock slip takes a while, so the first report still
    // holds its transaction when the second one starts.
    if (testenv::IsServer()) {
        QSqlQuery q(FSDM->DB->Database());
        QVERIFY2(q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN "
                                       "PERFORM pg_sleep(0.2); RETURN NEW; END $f$ LANGUAGE plpgsql")),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER zivo_slow BEFORE INSERT ON urunfis FOR EACH ROW EXECUTE FUNCTION zivo_slow()")),
                 qPrintable(q.lastError().text()));
    }
    QVERIFY(QDir(ws.folder()).mkpath(QStringLiteral("zrace")));
    QList<QByteArray> outputs;
    QString error;
    qputenv("ZIVO_ZRACE_MEET", meet.toUtf8());
    const bool ran = testenv::RunChildren(ws, QStringLiteral("zrace"), 2, &outputs, &error);
    qunsetenv("ZIVO_ZRACE_MEET");
    QVERIFY2(ran, qPrintable(error));
    QStringList results;
    for (const QByteArray &o : outputs)
        results << QString::fromUtf8(o).trimmed();
    // Outcome 3 is committed, 2 rolled back, 4 nothing to archive; no other
    // question was asked.
    const QString rolledBack = QStringLiteral("2|0|Z Raporu Alınamadı..") + kSetChanged;
    const QString nothing = QStringLiteral("4|0|") + TZReport::NothingToArchiveText();
    const QString all = results.join(QLatin1Char('/'));
    QVERIFY2(results.size() == 2 && results.removeOne(QStringLiteral("3|0|Z Raporu Tamamlandı...")), qPrintable(all));
    QVERIFY2(results.first() == rolledBack || (meet == QLatin1String("press") && results.first() == nothing), qPrintable(all));

    // One report file, with every bill of the day.
    const QStringList files = QDir(TZReport::ZReportFolder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{QStringLiteral("GX") + kStamp + QStringLiteral(".ZRP")});
    QCOMPARE(ReadLines(TZReport::ZReportFolder() + files.first()), day);
    // Every bill archived once, with its lines.
    QCOMPARE(Keys(QStringLiteral("FISARSIV")), QStringList({"101", "102", "103", "104", "105", "106", "107"}));
    QCOMPARE(Count(QStringLiteral("FSSTRARV")), 10);
    QCOMPARE(Count(QStringLiteral("ADISYON")) + Count(QStringLiteral("ADSSATIR")), 0);
    // One slip per depot for each bill type with bills, each posted once.
    QCOMPARE(Count(QStringLiteral("URUNFIS")), 8);
    for (const char *type : {"SATIS", "PERSONEL", "IKRAM", "ZAYII"}) {
        const QString t = QString::fromLatin1(type);
        QCOMPARE(Count(QStringLiteral("URUNFIS"), QStringLiteral("ISLEMTURU='") + t + QStringLiteral("' AND CDEPART='DY1'")), 1);
        QCOMPARE(Count(QStringLiteral("URUNFIS"), QStringLiteral("ISLEMTURU='") + t + QStringLiteral("' AND CDEPART='DI1'")), 1);
    }
    QCOMPARE(NumberOf(QStringLiteral("SELECT COUNT(DISTINCT COUNTER) FROM URUNFIS")), 8.0);
    // The stock went down once: every sold line of the day, SOLD bills aside.
    QCOMPARE(Count(QStringLiteral("URUNISL")), 9);
    QCOMPARE(NumberOf(QStringLiteral("SELECT SUM(ADET) FROM URUNISL")), 150.0);
    QCOMPARE(NumberOf(QStringLiteral("SELECT SUM(ADET) FROM URUNISL WHERE KODU='I1'")), 125.0);
    // The day was closed once.
    QCOMPARE(ProgramDate(), business.addDays(1));
}

// A second Z report after the first archived the day finds nothing: it says
// so, writes no file, mails nothing and leaves the business date where the
// first one put it. A file that has the report's name already is never
// written over: the report takes the next free name.
void TstZReport::secondReportFindsNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    const QDate business = kNow.date().addDays(-3);
    QVERIFY(SetProgramDate(business));
    QFile taken(TZReport::ZReportFolder() + QStringLiteral("GX") + kStamp + QStringLiteral(".ZRP"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("ELLE KAYDEDILMIS\r\n");
    taken.close();
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Mail Gonder"), QStringLiteral("1"));
    testenv::SmtpTestServer server;
    QVERIFY(server.port() > 0);
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Smtp Server Adres"), QStringLiteral("127.0.0.1"));
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Smtp Server Port"), QString::number(server.port()));
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Smtp Server Mail Adres"), QStringLiteral("z@otel.test"));
    WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Mail Gonderilecek Adres"), QStringLiteral("mudur@otel.test"));
    TZReport z(FSDM->DB);
    Configure(z, true);
    Answer(ws.prompter(), true);
    const TZReport::Result first = z.Run();
    QCOMPARE(int(first.outcome), int(TZReport::Outcome::Committed));
    QVERIFY(first.dayClosed);
    QCOMPARE(QFileInfo(first.file).fileName(), QStringLiteral("GX") + kStamp + QStringLiteral("_2.ZRP"));
    QCOMPARE(ReadLines(taken.fileName()), QStringList{QStringLiteral("ELLE KAYDEDILMIS")});
    QCOMPARE(server.messages().size(), 1);
    QCOMPARE(ProgramDate(), business.addDays(1));

    const QStringList files = QDir(TZReport::ZReportFolder()).entryList(QDir::Files);
    ws.prompter()->clear();
    Answer(ws.prompter(), true);
    const TZReport::Result second = z.Run();
    QCOMPARE(int(second.outcome), int(TZReport::Outcome::Empty));
    QVERIFY(!second.dayClosed);
    QVERIFY(second.file.isEmpty());
    QCOMPARE(ws.prompter()->messages(), QStringList{TZReport::NothingToArchiveText()});
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList(QDir::Files), files);
    QCOMPARE(server.messages().size(), 1);
    QCOMPARE(ProgramDate(), business.addDays(1));
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 7);
}

void TstZReport::collisionInStep_data()
{
    QTest::addColumn<QString>("table");      // whose insert collides
    QTest::addColumn<QString>("sqlState");   // the server's class of the collision
    QTest::addColumn<QString>("text");       // the server's text
    QTest::newRow("serialisation in the stock posting")
        << "URUNISL" << "40001" << "could not serialize access due to concurrent update";
    QTest::newRow("deadlock in the archive") << "FSSTRARV" << "40P01" << "deadlock detected";
}

// A collision with another workstation inside a step is not an error of the
// step: no "go on anyway?" question, the whole Z report is rolled back and
// the user is told in Turkish. (The file engine's form of it is a busy
// database.)
void TstZReport::collisionInStep()
{
    QFETCH(QString, table);
    QFETCH(QString, sqlState);
    QFETCH(QString, text);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QSqlQuery q(FSDM->DB->Database());
    if (testenv::IsServer()) {
        QVERIFY2(q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_collide() RETURNS trigger AS $f$ BEGIN "
                                       "RAISE EXCEPTION '%1' USING ERRCODE = '%2'; END $f$ LANGUAGE plpgsql")
                            .arg(text, sqlState)),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER zivo_collide BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                       "zivo_collide()")
                            .arg(table.toLower())),
                 qPrintable(q.lastError().text()));
    } else {
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER zivo_collide BEFORE INSERT ON %1 BEGIN "
                                       "SELECT RAISE(ABORT, 'database is locked'); END")
                            .arg(table)),
                 qPrintable(q.lastError().text()));
    }
    TZReport z(FSDM->DB);
    Configure(z, false);
    Answer(ws.prompter(), false);
    // Were the step put to the user, these would go on without it.
    for (int i = 0; i < 5; ++i)
        ws.prompter()->yesNo.push_back(table == QLatin1String("FSSTRARV"));
    const TZReport::Result r = z.Run();
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::RolledBack));
    QCOMPARE(ws.prompter()->lastMessage(),
             QStringLiteral("Z Raporu Alınamadı..Z raporu başka bir istasyonun işlemiyle çakıştı; hiçbir değişiklik "
                            "kaydedilmedi. Z raporunu yeniden alınız."));
    QCOMPARE(ws.prompter()->yesNo.size(), size_t(5));
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("URUNFIS")) + Count(QStringLiteral("URUNISL")), 0);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 7);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 10);
    QVERIFY(ErrorLogText().contains(QStringLiteral("Z Raporu Cakisma :")));
    QVERIFY(!ErrorLogText().contains(QStringLiteral("Z Raporu Hatali SQL")));
}

// The child of twoAtOnce: a general Z report that starts its transaction
// when the other workstation has fixed its bills as well, or that starts
// when the other one starts. Prints the outcome,
// the number of questions beyond the two of the start, and the last message.
static int RunRaceChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    TZReport z(FSDM->DB);
    Configure(z, true);
    const QDir barrier(qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/zrace"));
    bool waited = true;
    auto meet = [&barrier, &waited] {
        QFile(barrier.filePath(QStringLiteral("ready%1").arg(testenv::ChildWorker()))).open(QIODevice::WriteOnly);
        QElapsedTimer clock;
        clock.start();
        while (barrier.entryList({QStringLiteral("ready*")}, QDir::Files).size() < 2) {
            if (clock.elapsed() > 60000) {
                waited = false;
                return;
            }
            QThread::msleep(1);
        }
    };
    // Both have fixed their bills, or both press the button.
    if (qEnvironmentVariable("ZIVO_ZRACE_MEET") == QLatin1String("text"))
        z.OnReportText = [&meet](const QStringList &) { meet(); };
    else
        meet();
    Answer(ws.prompter(), true);
    const TZReport::Result r = z.Run();
    if (!waited)
        return 4;
    int questions = 0;
    for (const ScriptedPrompter::Said &s : ws.prompter()->said)
        questions += s.what == QLatin1String("question") ? 1 : 0;
    QStringList messages = ws.prompter()->messages();
    messages.removeAll(QStringLiteral("Rapor Kaydedildi : GX") + kStamp + QStringLiteral(".ZRP"));
    messages.removeAll(QStringLiteral("Gün Kapatıldı ; Program Tarihi :") +
                       kNow.date().addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    fprintf(stdout, "%d|%d|%s\n", int(r.outcome), questions - 2, qPrintable(messages.join(QLatin1Char('|'))));
    fflush(stdout);
    return 0;
}

// The open-bill check reads an index and keeps the meaning of
// MASANO NOT LIKE 'Z%' (case-blind, Turkish letters folded): a table number
// beginning with "Z" or "z" is a closed bill, every other one, the empty one
// included, an open one; a bill without a table number is neither.
void TstZReport::openBillCheckServedByIndex()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const struct {
        const char *table;  // nullptr: no table number
        bool open;
    } cases[] = {{"5", true},       {"Z5", false},      {"z5", false},       {"Z", false},        {"ZPAKET01", false},
                 {"PAKET01", true}, {"", true},         {"Y9", true},        {"[5", true},        {"{5", true},
                 {"a1", true},      {"~1", true},       {"ızgara", true},    {"İç salon", true},  {"Ž1", true},
                 {"ž2", true},      {"Ｚ1", true},      {"ZZ", false},       {"zé", false},       {nullptr, false}};
    QSet<int> open;
    int key = 500;
    for (const auto &c : cases) {
        ++key;
        QVERIFY(Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TUR,TOPLAM) VALUES (%1,'01',%2,1,"
                                    "'SATIS',0)")
                         .arg(key)
                         .arg(c.table ? SQLQuote(QString::fromUtf8(c.table)) : QStringLiteral("NULL"))));
        if (c.open)
            open << key;
    }
    const bool server = FSDM->DB->IsServer();
    const QString department = QStringLiteral("DEPKODU='01'");
    const QString condition = TZReport::OpenBillCondition(server, department);
    for (const QString &where : {condition, department + QStringLiteral(" AND MASANO NOT LIKE 'Z%'")}) {
        QSet<int> got;
        for (const QString &k : Keys(QStringLiteral("ADISYON WHERE ") + where))
            got << k.toInt();
        QCOMPARE(got, open);
    }

    // A day of closed bills: the check is a range of an index, not a read of them all.
    QVERIFY(FSDM->DB->BeginTrans());
    for (int i = 1; i <= 2000; ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TUR,TOPLAM) VALUES (%1,'01','Z%2',1,"
                                    "'SATIS',0)")
                         .arg(10000 + i)
                         .arg(i % 300)));
    QVERIFY(FSDM->DB->CommitTrans());
    QVERIFY(Exec(QStringLiteral("ANALYZE")));
    for (const QString &filter : {department, QStringLiteral(" 1=1 ")}) {
        QString err;
        auto q = FSDM->DB->Run((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                                   QStringLiteral("SELECT * FROM ADISYON WHERE ") + TZReport::OpenBillCondition(server, filter) +
                                   QStringLiteral(" ORDER BY MASANO"),
                               &err);
        QVERIFY2(q, qPrintable(err));
        QString plan;
        while (q->next())
            plan += q->value(q->record().count() - 1).toString() + QLatin1Char('\n');
        if (server) {
            QVERIFY2(plan.contains(QLatin1String("ix_adisyon_masano_key")) && !plan.contains(QLatin1String("Seq Scan")),
                     qPrintable(plan));
        } else if (filter == department) {
            // The file engine reads ranges of the department's (DEPKODU, MASANO) index.
            QVERIFY2(plan.count(QLatin1String("USING INDEX IX_ADISYON_DEPKODU_MASANO (DEPKODU=? AND MASANO")) == 3,
                     qPrintable(plan));
        }
    }

    TZReport z(FSDM->DB);
    Configure(z, false);
    QVERIFY_THROWS_EXCEPTION(SqlError, z.CheckOpenTableBills());
    QVERIFY(Exec(QStringLiteral("DELETE FROM ADISYON WHERE ") + condition));  // the open ones
    z.CheckOpenTableBills();
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2000 + 7);  // the closed ones and the one without a table
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// The child: a general Z report on the parent's database.
static int RunChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    TZReport z(FSDM->DB);
    Configure(z, true);
    Answer(ws.prompter(), true);
    const TZReport::Result r = z.Run();
    fprintf(stderr, "not stopped: outcome %d, %s\n", int(r.outcome), qPrintable(ws.prompter()->messages().join('|')));
    return 3;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("zreport"))
        return RunChild();
    if (testenv::ChildMode() == QLatin1String("zrace"))
        return RunRaceChild();
    TstZReport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_zreport.moc"
