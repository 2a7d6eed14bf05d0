// The user reports and bill templates the program ships: every user report
// runs through the report query dialog's steps (file, criteria, read-only
// query, text template) on a seeded day with an open bill, an archived older
// day and customer accounts, with the rows and totals a restaurant expects;
// a new program folder gets every shipped file and keeps a file of its own.
#include "pos/BillPrinting.h"
#include "tests/common/DaySeed.h"
#include "reports/DefaultDesigns.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportQuery.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "reports/TextTemplate.h"

#include <QtTest>

#include <cmath>
#include <optional>

using namespace dayseed;

namespace {

const QDate kOlderDay = kBusinessDate.addDays(-1);

QString Typed(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The seeded day, and what the reports read besides it: an open sale bill
// with a partial payment and a captain order number, a captain order number
// on a closed bill, an archived sale bill of the day before with its line,
// two customer accounts with movements, a returned card, an expense of the
// till, and a customer on bill 102.
bool SeedReportDay()
{
    if (!SeedDay())
        return false;
    const QString day = SQLDate(kBusinessDate);
    const QString older = SQLDate(kOlderDay);
    const QStringList rows = {
        QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TUR,KISI,GARSONKODU,TOPLAM,STOPLAM,ONAKIT,"
                       "ODERNO,DIRTY) VALUES (108,'01','12',") +
            day + QLatin1Char(',') + SQLTime(QTime(13, 5, 0)) + QStringLiteral(",'SATIS',2,'02',50,50,20,'KO-7',1)"),
        QStringLiteral("UPDATE ADISYON SET ODERNO='KO-3' WHERE FISCOUNTER=101"),
        QStringLiteral("UPDATE ADISYON SET MUSTERIID=1 WHERE FISCOUNTER=102"),
        QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TUR,KISI,GARSONKODU,TOPLAM,STOPLAM,ONAKIT,"
                       "ITOPLAM) VALUES (90,'02','Z9',") +
            older + QLatin1Char(',') + SQLTime(QTime(20, 15, 0)) + QStringLiteral(",'SATIS',2,'02',300,300,300,300)"),
        QStringLiteral("INSERT INTO FSSTRARV (COUNTER,FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU) "
                       "VALUES (5000,90,'I1',30,10,300,1,'02')"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,GRUBU,IPTAL) VALUES (1,'M1','AYŞE ÇINAR','CARI',0)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,GRUBU,IPTAL) VALUES (2,'M2','KART 2','KART',0)"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK) VALUES (1,'M1',") + older +
            QStringLiteral(",500,0)"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (1,'M1',") + day +
            QStringLiteral(",0,120,'NAKIT')"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (2,'M2',") + day +
            QStringLiteral(",0,300,'KK')"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL) VALUES (3,'M3','IADE KART',1)"),
        QStringLiteral("INSERT INTO MUSTISL (TARIH,KODU,ENO,DEPT,ALACAK) VALUES (") + day +
            QStringLiteral(",'GIDER','NAKIT','EKMEK',-35)"),
    };
    // The payment plan: due dates around the ages' edges (0, 30, 31, 90 and
    // 91 days past due, one due tomorrow, one without a due date), debits to
    // collect and credits to pay, and an account code without a card.
    const struct {
        const char *account;
        std::optional<int> daysPast;
        int debit, credit;
    } plan[] = {{"M1", -1, 100, 0}, {"M1", 30, 200, 0}, {"M2", 31, 0, 50}, {"M2", 90, 70, 0},
                {"X9", 91, 30, 0},  {"M1", {}, 5, 0},   {"M1", 0, 0, 20}};
    for (const auto &p : plan)
        if (!Exec(QStringLiteral("INSERT INTO PLAN (VADE,KKODU,BORC,ALACAK,ACIKLAMA) VALUES (") +
                  (p.daysPast ? SQLDate(kBusinessDate.addDays(-*p.daysPast)) : QStringLiteral("NULL")) +
                  QStringLiteral(",'") + QLatin1String(p.account) + QStringLiteral("',") + QString::number(p.debit) +
                  QLatin1Char(',') + QString::number(p.credit) + QStringLiteral(",'TAKSIT')")))
            return false;
    for (const QString &r : rows)
        if (!Exec(r))
            return false;
    return true;
}

// What a report must leave as it was (it only reads): the bills, their lines
// and the account movements.
QString State()
{
    QStringList parts;
    for (const char *table : {"ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV", "MUSTISL", "MUSTERI"})
        parts << QString::number(Count(QLatin1String(table)));
    parts << Lookup(QStringLiteral("SELECT SUM(TOPLAM) FROM ADISYON")) << Lookup(QStringLiteral("SELECT SUM(ALACAK) FROM MUSTISL"));
    return parts.join(QLatin1Char('|'));
}

qint64 Cents(double v)
{
    return qint64(std::llround(v * 100.0));
}

}  // namespace

class TstShippedReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyReportListed();
    void reports_data();
    void reports();
    void freshFolder();
};

// Every shipped user report has a case below, and every report the menus
// open by name is shipped.
void TstShippedReports::everyReportListed()
{
    const QStringList shipped = DefaultUserReportNames();
    for (const char *menu : {"MVXRap.RPR", "GUNLUKSAATSATIS.RPR", "GUNLUKKASSATIS.RPR", "SAATLIKSATISGUN.RPR",
                             "SAATLIKSATIS.RPR", "MVAAL.RPR", "MVGAL.RPR", "MVETAL.RPR", "MVGDG.RPR", "MVEGADG.RPR",
                             "MVGarson.RPR", "MVGPA.RPR", "MVKOT.RPR", "MVXTahs.RPR", "MVXUrunSat.RPR", "MVXDept.RPR",
                             "MVCariBA.RPR", "MVACAL.RPR", "PGKASA101.Rpr", "PGKASA102.Rpr", "PGKASA103.Rpr",
                             "PGKASA104.Rpr", "PGKASA105.Rpr", "RestRezList.RPR", "GnlkRestTop.RPR", "RestVerAnalizi.RPR",
                             "MVOdemeTah.RPR", "MVYaslan.RPR"})
        QVERIFY2(shipped.contains(QLatin1String(menu)), menu);
    for (const QString &name : shipped)
        QVERIFY2(!DefaultDesign(name).isEmpty(), qPrintable(name));
}

// One row per run: the report, an optional date range typed into the query
// dialog for TARIH, the rows it reads, the column whose total is checked and
// that total in cents (empty column: none), and a text the printout holds.
void TstShippedReports::reports_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    const QString day = Typed(kBusinessDate), older = Typed(kOlderDay);
    // Closed sale bills of the day: 101 (180,00), 102 (1.234,56), 105 (1.000,00).
    // Their lines come to 2.400,00 before the bills' discounts and services.
    QTest::newRow("general") << "MVXRap.RPR" << "" << "" << 7 << "TOPLAM" << qint64(263706) << "GENEL İŞLEM RAPORU";
    QTest::newRow("today by hour") << "GUNLUKSAATSATIS.RPR" << "" << "" << 1 << "TOPLAM" << qint64(241456) << "2.414,56";
    QTest::newRow("today by cashier") << "GUNLUKKASSATIS.RPR" << "" << "" << 1 << "ONAKIT" << qint64(133456)
                                      << "1.334,56";
    QTest::newRow("days and hours") << "SAATLIKSATISGUN.RPR" << "" << "" << 2 << "TOPLAM" << qint64(271456) << "300,00";
    QTest::newRow("days and hours, today") << "SAATLIKSATISGUN.RPR" << day << day << 1 << "TOPLAM" << qint64(241456)
                                           << "2.414,56";
    QTest::newRow("products by hour") << "SAATLIKSATIS.RPR" << "" << "" << 3 << "TUTAR" << qint64(240000)
                                      << "KUNEFE ANTEP USULU";
    QTest::newRow("open bills") << "MVAAL.RPR" << "" << "" << 1 << "KALAN" << qint64(3000) << "30,00";
    QTest::newRow("day's bills") << "MVGAL.RPR" << "" << "" << 8 << "TOPLAM" << qint64(263706) << "2.637,06";
    QTest::newRow("older bills") << "MVETAL.RPR" << "" << "" << 9 << "TOPLAM" << qint64(293706) << "2.937,06";
    QTest::newRow("older bills, one day") << "MVETAL.RPR" << older << older << 1 << "TOPLAM" << qint64(30000) << "300,00";
    QTest::newRow("departments today") << "MVGDG.RPR" << "" << "" << 2 << "TOPLAM" << qint64(241456) << "2.414,56";
    QTest::newRow("departments, older days") << "MVEGADG.RPR" << "" << "" << 3 << "TOPLAM" << qint64(271456)
                                             << "2.714,56";
    QTest::newRow("departments, from the day before") << "MVEGADG.RPR" << older << "" << 3 << "ITOPLAM" << qint64(154500)
                                                      << "1.545,00";
    QTest::newRow("departments, no day") << "MVEGADG.RPR" << Typed(kBusinessDate.addDays(5)) << "" << 0 << "TOPLAM"
                                         << qint64(0) << "DEPARTMAN GELİRLERİ";
    QTest::newRow("waiters") << "MVGarson.RPR" << "" << "" << 2 << "TOPLAM" << qint64(241456) << "VELI";
    QTest::newRow("waiters' bonus") << "MVGPA.RPR" << "" << "" << 4 << "TUTAR" << qint64(270000) << "ICECEK";
    QTest::newRow("waiters' bonus, today") << "MVGPA.RPR" << day << day << 3 << "TUTAR" << qint64(240000) << "TATLI";
    QTest::newRow("captain orders") << "MVKOT.RPR" << "" << "" << 2 << "TOPLAM" << qint64(23000) << "KO-7";
    QTest::newRow("payments") << "MVXTahs.RPR" << "" << "" << 2 << "ALINAN" << qint64(243456) << "2.434,56";
    QTest::newRow("payments, still to take") << "MVXTahs.RPR" << "" << "" << 2 << "KALAN" << qint64(3000) << "BAR";
    QTest::newRow("products") << "MVXUrunSat.RPR" << "" << "" << 3 << "TUTAR" << qint64(240000) << "KOFTE";
    QTest::newRow("departments by group") << "MVXDept.RPR" << "" << "" << 4 << "TUTAR" << qint64(240000) << "RESTORAN";
    QTest::newRow("customer balances") << "MVCariBA.RPR" << "" << "" << 2 << "BORCBAKIYE" << qint64(38000) << "AYŞE ÇINAR";
    QTest::newRow("customer credit") << "MVCariBA.RPR" << "" << "" << 2 << "ALACAKBAKIYE" << qint64(30000) << "300,00";
    QTest::newRow("customers' bills") << "MVACAL.RPR" << "" << "" << 3 << "TUTAR" << qint64(120000) << "1.200,00";
    QTest::newRow("customers' bills, day before") << "MVACAL.RPR" << older << older << 0 << "" << qint64(0)
                                                  << "AYRINTILI ADİSYON";
    // The till: the day's loads 150 + 250 + 40 (no payment way), 120 NAKIT,
    // 300 KK, an expense of 35; 999 loaded the day before.
    QTest::newRow("till book") << "PGKASA101.Rpr" << "" << "" << 7 << "GIRIS" << qint64(185900) << "999,00";
    QTest::newRow("till book, day before") << "PGKASA101.Rpr" << older << older << 1 << "GIRIS" << qint64(99900)
                                           << "999,00";
    QTest::newRow("till totals") << "PGKASA102.Rpr" << "" << "" << 3 << "BAKIYE" << qint64(82500) << "825,00";
    QTest::newRow("till totals, out") << "PGKASA102.Rpr" << "" << "" << 3 << "CIKIS" << qint64(3500) << "NAKIT";
    QTest::newRow("day's till book") << "PGKASA103.Rpr" << "" << "" << 6 << "GIRIS" << qint64(86000) << "EKMEK";
    QTest::newRow("active cards") << "PGKASA104.Rpr" << "" << "" << 2 << "KALAN" << qint64(-8000) << "AYŞE ÇINAR";
    QTest::newRow("returned cards") << "PGKASA105.Rpr" << "" << "" << 1 << "KALAN" << qint64(0) << "IADE KART";
    // The payment plan: 335,00 to collect, 70,00 to pay; between 31 days
    // before the business date and the business date, by due date: 200 - 50 - 20.
    QTest::newRow("plan") << "MVOdemeTah.RPR" << "" << "" << 7 << "NET" << qint64(33500) << "ÖDEME TAHSİLAT PLANI RAPORU";
    QTest::newRow("plan, to collect") << "MVOdemeTah.RPR" << "" << "" << 7 << "TAHSILAT" << qint64(40500) << "AYŞE ÇINAR";
    QTest::newRow("plan, to pay") << "MVOdemeTah.RPR" << "" << "" << 7 << "ODEME" << qint64(7000) << "TAKSIT";
    QTest::newRow("plan, due dates") << "MVOdemeTah.RPR" << Typed(kBusinessDate.addDays(-31)) << day << 3 << "NET"
                                     << qint64(13000) << "-50,00";
    // Ageing by days past due on the business date, per account: M1 105 not
    // due (one tomorrow, one without a date) and 180 in 0-30 (30 days and
    // today); M2 -50 in 31-60 and 70 in 61-90 (90 days); X9 30 past 90.
    QTest::newRow("ageing, not due") << "MVYaslan.RPR" << "" << "" << 3 << "VADESIZ" << qint64(10500) << "YAŞLANDIRMA";
    QTest::newRow("ageing, 0-30") << "MVYaslan.RPR" << "" << "" << 3 << "GUN30" << qint64(18000) << "AYŞE ÇINAR";
    QTest::newRow("ageing, 31-60") << "MVYaslan.RPR" << "" << "" << 3 << "GUN60" << qint64(-5000) << "-50,00";
    QTest::newRow("ageing, 61-90") << "MVYaslan.RPR" << "" << "" << 3 << "GUN90" << qint64(7000) << "70,00";
    QTest::newRow("ageing, past 90") << "MVYaslan.RPR" << "" << "" << 3 << "GUN90UST" << qint64(3000) << "X9";
    QTest::newRow("ageing, total") << "MVYaslan.RPR" << "" << "" << 3 << "TOPLAM" << qint64(33500) << "285,00";
    for (const char *name : {"RestRezList.RPR", "GnlkRestTop.RPR", "RestVerAnalizi.RPR", "SIPDAG001.RPR", "SIPDAG002.RPR",
                             "SIPDAG003.RPR"})
        QTest::newRow(name) << name << "" << "" << 0 << "" << qint64(0) << "Tarih";
}

// The report as the query dialog runs it: the shipped file put in place, the
// criteria built, the statement read on the report connection and the text
// template filled from its rows without a question, an unknown slot or a
// line wider than the template; the database is left as it was.
void TstShippedReports::reports()
{
    QFETCH(QString, report);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, rows);
    QFETCH(QString, column);
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedReportDay());
    const QString kept = State();
    QVERIFY(EnsureDefaultUserReports().contains(report));

    rq::ReportFile f;
    QString err;
    QVERIFY2(rq::LoadReportFile(report, f, &err), qPrintable(err));
    QVERIFY2(!f.heading.isEmpty(), qPrintable(report));
    rq::Criteria c;
    if (!from.isEmpty() || !to.isEmpty()) {
        // The date a report is read by: TARIH, or the due date of the plan.
        const QString dated = report == QLatin1String("MVOdemeTah.RPR") ? QStringLiteral("VADE") : QStringLiteral("TARIH");
        QVERIFY2(f.IsDate(dated), qPrintable(QStringLiteral("the dialog must read ") + dated + QStringLiteral(" as a date")));
        c.rows << rq::CriteriaRow{dated, from, to, false};
    }
    const rq::BuiltStatement b = rq::BuildCriteria(f, c);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    TDDSet ds(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&ds, b.statement, &err), qPrintable(err + QStringLiteral(" / ") + b.statement));
    QCOMPARE(ds.RecordCount(), rows);
    if (!column.isEmpty()) {
        double sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            sum += ds.AsFloat(column);
        QCOMPARE(Cents(sum), cents);
    }

    TemplateContext context = TemplateContext::FromProgram(FSDM->DB);
    context.firmName = QStringLiteral("ÇINAR LOKANTASI");
    context.whereCondition = b.whereText;
    ds.First();
    const TExpandedReport r = ExpandTextTemplate(report, &ds, &ds, context);
    QCOMPARE(int(r.status), int(ExpandStatus::Done));
    QStringList said;
    for (const auto &x : ws.prompter()->said)
        said << x.what + QStringLiteral(": ") + x.title + QStringLiteral(" ") + x.text;
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    const QString printed = r.lines.join(QLatin1Char('\n'));
    QVERIFY2(!printed.contains(QStringLiteral("UNDEFINED")), qPrintable(printed));
    QVERIFY2(printed.contains(text), qPrintable(text + QStringLiteral(" not in\n") + printed));
    QVERIFY2(printed.contains(QStringLiteral("ÇINAR LOKANTASI")), qPrintable(printed));
    QVERIFY2(printed.contains(Typed(kBusinessDate)), qPrintable(printed));
    QCOMPARE(State(), kept);
}

// A new program folder gets every shipped user report and bill template at
// start; a second run writes nothing, and a file of the folder's own (in any
// letter case) is never replaced.
void TstShippedReports::freshFolder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QDir().mkpath(ws.path(QStringLiteral("Rpr")));
    QDir().mkpath(ws.path(QStringLiteral("Tsr")));
    const QByteArray own = "SELECT KODU FROM DEPART WHERE KODU<>''\r\n{[KODU  ]}\r\n";
    for (const char *name : {"Rpr/mvgdg.rpr", "Tsr/AdsBas.rpf"}) {
        QFile f(ws.path(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(own);
    }
    QStringList failed;
    const QStringList reports = EnsureDefaultUserReports(&failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char(' '))));
    const QStringList templates = EnsureDefaultTemplates(FSDM->DB);
    QCOMPARE(reports.size(), DefaultUserReportNames().size() - 1);
    QVERIFY(!reports.contains(QStringLiteral("MVGDG.RPR")));
    QCOMPARE(templates.size(), DefaultTemplateNames().size() - 1);
    QVERIFY(!templates.contains(QStringLiteral("ADSBAS.RPF")));
    for (const QString &name : DefaultUserReportNames()) {
        QFile f(progfolder::ResolvePath(QStringLiteral("Rpr\\") + name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        if (name != QLatin1String("MVGDG.RPR"))
            QCOMPARE(f.readAll(), DefaultDesign(name));
    }
    for (const QString &name : DefaultTemplateNames()) {
        QFile f(progfolder::ResolvePath(QStringLiteral("Tsr\\") + name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        if (name != QLatin1String("ADSBAS.RPF"))
            QCOMPARE(f.readAll(), DefaultTemplateText(name, 40));
    }
    for (const char *name : {"Rpr/mvgdg.rpr", "Tsr/AdsBas.rpf"}) {
        QFile f(ws.path(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), own);
    }
    QCOMPARE(EnsureDefaultUserReports(), QStringList());
    QCOMPARE(EnsureDefaultTemplates(FSDM->DB), QStringList());
}

QTEST_MAIN(TstShippedReports)
#include "tst_shippedreports.moc"
