// The business date in PTARIH, its copies in the INI files, the date helpers,
// exchange rates, amounts in words, the currency list and the account lookups.
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Currency.h"
#include "core/base/IniFile.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

// Starts the shared data module and forgets what the start-up said (a fresh
// database reports that its empty business date was set to today).
TFSDM *StartQuiet(testenv::Workspace &ws)
{
    TFSDM *sdm = ws.start();
    ws.prompter()->clear();
    return sdm;
}

int Count(const QString &select)
{
    return SQLLookup(select).toInt();
}

void StoreDate(const QDate &d)
{
    // Deleting before inserting leaves PTARIH with exactly one row, so the next read can only find
    // the date just stored.
    RunSQL(QStringLiteral("DELETE FROM PTARIH"));
    RunSQL(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(") + SQLDate(d) + QStringLiteral(")"));
}

QString IniValue(const QString &file)
{
    // Reads key "Program Tarihi" of section "Otel" from the file found under the program folder. A
    // missing file or key gives the empty default, which then fails the comparison.
    return IniFile::Read(progfolder::ResolvePath(file), QStringLiteral("Otel"), QStringLiteral("Program Tarihi"), QString());
}

}  // namespace

// Each private slot is one QtTest case. A slot named with "_data" supplies rows, and the slot of
// the same name without it runs once per row, reading the row's columns with QFETCH.
class TstBusinessDate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateFromTable();
    void emptyTableIsRepaired();
    void readErrorIsNotAReset();
    void setProgramDate();
    void setProgramDateInsideTransaction();
    void dateHelpers_data();
    void dateHelpers();
    void rates_data();
    void rates();
    void moneyInWords_data();
    void moneyInWords();
    void currencyList();
    void newRateRowsTakeTheBusinessDate();
    void accountLookups();
    void dayChangeNeverEmpty();
};

void TstBusinessDate::dateFromTable()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // The business date is read from PTARIH only while this option is on.
    QVERIFY(CoreValues.BusinessDateFromTable);
    // The day before today stays the business date until it is moved on.
    const QDate yesterday = zclock::Today().addDays(-1);
    StoreDate(yesterday);
    // Clearing after the write means the emptiness check below covers only the reads that follow.
    ws.prompter()->clear();
    QCOMPARE(ProgramDate(), yesterday);
    // SQLProgramDate gives the same business date as an SQL literal, matching what SQLDate makes
    // of it.
    QCOMPARE(SQLProgramDate(), SQLDate(yesterday));
    StoreDate(QDate(2026, 3, 10));
    QCOMPARE(ProgramDate(), QDate(2026, 3, 10));
    QVERIFY(ws.prompter()->said.empty());
    // With the option off the business date is today.
    CoreValues.BusinessDateFromTable = false;
    QCOMPARE(ProgramDate(), zclock::Today());
    // CoreValues outlives this test, so the option is switched back on for the cases that follow.
    CoreValues.BusinessDateFromTable = true;
}

void TstBusinessDate::emptyTableIsRepaired()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // With no row, ProgramDate has to take its repair path instead of a plain read.
    RunSQL(QStringLiteral("DELETE FROM PTARIH"));
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    const QDate today = zclock::Today();
    const QString t = today.toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(ProgramDate(), today);
    // The repair speaks four times, in this order, each with today's date as dd.MM.yyyy. The third
    // message carries a carriage return before its second sentence.
    const QStringList expected = {
        QStringLiteral("Tarih Okunamıyor; Yeniden Denenecek"),
        QStringLiteral("Tarih Programdan Okunmadı; Değeri ") + t + QStringLiteral(" Olarak Ayarlanacak."),
        QStringLiteral("Tarih Değeri ") + t + QStringLiteral(" Olarak Ayarlandı. \rYanlış ise Sistem-Kuruluş-Program Tarihi Değiştir den Düzeltiniz..."),
        QStringLiteral("Günün Tarihi Okunmadı ve Yeni Tarih ") + t + QStringLiteral(" Olarak Set Edildi."),
    };
    QCOMPARE(p->messages(), expected);
    // The repair writes back exactly one row, and the workspace gains an error log under Errors.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), 1);
    QVERIFY(QFile::exists(ws.path(QStringLiteral("Errors/ErrorLog.Txt"))));
    // Read again: no more messages.
    p->clear();
    // Once the row exists, the same read is silent.
    QCOMPARE(ProgramDate(), today);
    QVERIFY(p->said.empty());
}

void TstBusinessDate::readErrorIsNotAReset()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    StoreDate(QDate(2026, 3, 10));
    // Renaming the table makes the read fail with an SQL error, which is different from finding no
    // rows.
    RunSQL(QStringLiteral("ALTER TABLE PTARIH RENAME TO PTARIHX"));
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    QVERIFY_THROWS_EXCEPTION(SqlError, ProgramDate());
    // The failure was shown; nothing says the date was set to today.
    QVERIFY(!p->messages().isEmpty());
    // "Ayarla" is the stem shared by the repair's "set to today" messages, so none of them may
    // appear.
    for (const QString &m : p->messages())
        QVERIFY2(!m.contains(QLatin1String("Ayarla")), qPrintable(m));
    QDate d;
    QString err;
    // ReadProgramDate reports the failure by returning false and filling the error text, without
    // throwing.
    QVERIFY(!ReadProgramDate(&d, &err));
    QVERIFY(!err.isEmpty());
    RunSQL(QStringLiteral("ALTER TABLE PTARIHX RENAME TO PTARIH"));
    // After the table is renamed back the stored date is intact, so the failed read did not
    // overwrite it.
    QCOMPARE(ProgramDate(), QDate(2026, 3, 10));
}

void TstBusinessDate::setProgramDate()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    const QDate d(2026, 3, 11);
    QVERIFY(SetProgramDate(d));
    QVERIFY2(p->messages().isEmpty(), qPrintable(p->messages().join(QLatin1Char('|'))));
    QCOMPARE(ProgramDate(), d);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), 1);
    // The copies: the day number in "Date.Ini" and "Database.Ini", the short
    // date in "Hotel.ini".
    QCOMPARE(DayNumberText(QDate(2000, 1, 1)), QStringLiteral("36526"));
    QCOMPARE(IniValue(QStringLiteral("Date.Ini")), DayNumberText(d));
    QCOMPARE(IniValue(QStringLiteral("Database.Ini")), DayNumberText(d));
    // Hotel.ini keeps the date in dd.MM.yyyy form rather than as a day number.
    QCOMPARE(IniValue(QStringLiteral("Hotel.ini")), QStringLiteral("11.03.2026"));
    // An empty table gets its row back.
    RunSQL(QStringLiteral("DELETE FROM PTARIH"));
    // Unlike ProgramDate's repair, writing into an empty table raises no messages; the row is
    // simply inserted.
    QVERIFY(SetProgramDate(QDate(2026, 3, 12)));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), 1);
    QCOMPARE(ProgramDate(), QDate(2026, 3, 12));
    QVERIFY2(p->messages().isEmpty(), qPrintable(p->messages().join(QLatin1Char('|'))));
}

void TstBusinessDate::setProgramDateInsideTransaction()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = StartQuiet(ws);
    // The day close moves the date inside its own transaction: the connection
    // stays open and the caller's work is kept.
    QVERIFY(sdm->DB->BeginTrans());
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('CHF','ISVICRE FRANGI')"));
    QVERIFY(SetProgramDate(QDate(2026, 3, 11)));
    // The commit succeeding and the CHF row surviving show that the caller's transaction was still
    // open after SetProgramDate.
    QVERIFY(sdm->DB->CommitTrans());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='CHF'")), QStringLiteral("ISVICRE FRANGI"));
    QCOMPARE(ProgramDate(), QDate(2026, 3, 11));
}

void TstBusinessDate::dateHelpers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("firstOfMonth");
    QTest::addColumn<QDate>("lastOfMonth");
    QTest::addColumn<QDate>("firstOfYear");
    QTest::addColumn<QDate>("lastOfYear");
    // The rows cover the length of February in a leap year (2028) and a common year (2027). 2100
    // is divisible by 100 but not by 400, so its February has 28 days. The last two rows check a
    // year's last day and a 30-day month.
    QTest::newRow("leap February") << QDate(2028, 2, 15) << QDate(2028, 2, 1) << QDate(2028, 2, 29) << QDate(2028, 1, 1)
                                   << QDate(2028, 12, 31);
    QTest::newRow("common February") << QDate(2027, 2, 15) << QDate(2027, 2, 1) << QDate(2027, 2, 28) << QDate(2027, 1, 1)
                                     << QDate(2027, 12, 31);
    QTest::newRow("century not leap") << QDate(2100, 2, 1) << QDate(2100, 2, 1) << QDate(2100, 2, 28) << QDate(2100, 1, 1)
                                      << QDate(2100, 12, 31);
    QTest::newRow("last day of year") << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                      << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("30-day month") << QDate(2026, 4, 30) << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QDate(2026, 1, 1)
                                  << QDate(2026, 12, 31);
}

void TstBusinessDate::dateHelpers()
{
    QFETCH(QDate, date);
    QFETCH(QDate, firstOfMonth);
    QFETCH(QDate, lastOfMonth);
    QFETCH(QDate, firstOfYear);
    QFETCH(QDate, lastOfYear);
    QCOMPARE(FirstDayOfMonth(date), firstOfMonth);
    QCOMPARE(LastDayOfMonth(date), lastOfMonth);
    QCOMPARE(FirstDayOfYear(date), firstOfYear);
    QCOMPARE(LastDayOfYear(date), lastOfYear);
}

void TstBusinessDate::rates_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("errorShown");
    // The standard rate column is set to KUR2 below.
    QTest::newRow("named column") << "USD" << "KUR1" << 0 << 30.5 << true << false;
    // "ALIS" resolves to the standard column KUR2, so the USD row gives 31.5.
    QTest::newRow("ALIS: standard column") << "USD" << "ALIS" << 0 << 31.5 << true << false;
    // An empty column name falls back to KUR3, which gives 32.5.
    QTest::newRow("empty column: KUR3") << "USD" << "" << 0 << 32.5 << true << false;
    QTest::newRow("lower-case kur") << "USD" << "kur4" << 0 << 33.5 << true << false;
    // Offset 1 asks for 11.03.2026, which has no row. The result is 1.0 and the rate counts as not
    // found.
    QTest::newRow("no row that day") << "USD" << "KUR1" << 1 << 1.0 << false << false;
    QTest::newRow("no row for currency") << "GBP" << "KUR1" << 0 << 1.0 << false << false;
    // A stored rate of 0 is treated like a missing one and yields 1.0.
    QTest::newRow("zero rate") << "EURO" << "KUR1" << 0 << 1.0 << false << false;
    QTest::newRow("null rate") << "EURO" << "KUR2" << 0 << 1.0 << false << false;
    // An empty currency code yields 1.0 and still counts as found.
    QTest::newRow("empty currency") << "" << "KUR1" << 0 << 1.0 << true << false;
    // A quote inside the code does not break the query; it simply matches no row and shows
    // nothing.
    QTest::newRow("quote in currency") << "US'D" << "KUR1" << 0 << 1.0 << false << false;
    // Column text that is not a column name is the only row where an error is shown; the rate is
    // again 1.0.
    QTest::newRow("statement as column") << "USD" << "KUR1 FROM DOVIZ; --" << 0 << 1.0 << false << true;
}

void TstBusinessDate::rates()
{
    QFETCH(QString, currency);
    QFETCH(QString, column);
    QFETCH(int, dayOffset);
    QFETCH(double, rate);
    QFETCH(bool, found);
    QFETCH(bool, errorShown);
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    const QDate d(2026, 3, 10);
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR2"));
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (") + SQLDate(d) +
           QStringLiteral(",'USD',30.5,31.5,32.5,33.5)"));
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (") + SQLDate(d) +
           QStringLiteral(",'EURO',0,NULL,NULL,NULL)"));
    ws.prompter()->clear();
    // wasFound starts opposite to the expected value, so a match proves FindRate wrote the flag.
    bool wasFound = !found;
    QCOMPARE(FindRate(currency, column, d.addDays(dayOffset), &wasFound), rate);
    QCOMPARE(wasFound, found);
    QCOMPARE(GetRate(currency, column, d.addDays(dayOffset)), rate);
    QCOMPARE(!ws.prompter()->messages().isEmpty(), errorShown);
    // DOVIZ keeps the single row left by start-up, whatever the column text held.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 1);
}

void TstBusinessDate::moneyInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // 12.995 is 1299.5 kuruş; the half goes to the even neighbour, 1300, which is 13 lira. The
    // kuruş part is zero, so no word stands before "KR".
    QTest::newRow("half kuruş to even, carried") << 12.995 << QStringLiteral("YALNIZ:OnÜçTL-KR tur. ");
    // A zero lira part likewise leaves nothing between "YALNIZ:" and "TL-".
    QTest::newRow("kuruş only") << 0.5 << QStringLiteral("YALNIZ:TL-ElliKR tur. ");
    QTest::newRow("lira and kuruş") << 215.25 << QStringLiteral("YALNIZ:İkiYüzOnBeşTL-YirmiBeşKR tur. ");
    // 100.5 kuruş rounds to the even 100, so the result is one lira and no kuruş.
    QTest::newRow("half kuruş to even, down") << 1.005 << QStringLiteral("YALNIZ:BirTL-KR tur. ");
}

void TstBusinessDate::moneyInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(MoneyInWords(amount), words);
}

void TstBusinessDate::currencyList()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // The start-up left the base currency row; adding it again adds nothing.
    QVERIFY(EnsureBaseCurrencyRow());
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 1);
    // A list opened with a condition, or one that has rows, is left alone.
    RunSQL(QStringLiteral("DELETE FROM DOVIZ"));
    QVERIFY(!tDovizAfterOpen(QStringLiteral("SELECT * FROM DOVIZ where KODU='USD'"), true));
    QVERIFY(!tDovizAfterOpen(QStringLiteral("SELECT * FROM DOVIZ"), false));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 0);
    // A code that cannot be written: none goes in, and the failure is raised to
    // whoever opened the list (it shows nothing itself).
    QVERIFY(testsql::InjectFailure(QStringLiteral("DOVIZ"), QStringLiteral("NEW.KODU='EURO'")));
    QVERIFY(!testsql::Raised([] { tDovizAfterOpen(QStringLiteral("SELECT * FROM DOVIZ"), true); }).isEmpty());
    QVERIFY(testsql::RemoveFailure(QStringLiteral("DOVIZ")));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 0);
    // An empty list opened whole gets the four codes, and the data set shows them.
    TDDSet tDoviz(FSDM->DB);
    tDoviz.CommandText = QStringLiteral("SELECT * FROM DOVIZ ORDER BY KODU");
    // The hook runs after the open, and the set still counts the four inserted rows. So the rows
    // are visible to the data set that triggered the insert.
    tDoviz.AfterOpen = [](TDDSet &ds) { tDovizAfterOpen(ds); };
    QVERIFY(tDoviz.Open());
    QCOMPARE(tDoviz.RecordCount(), 4);
    QStringList codes;
    for (tDoviz.First(); !tDoviz.Eof(); tDoviz.Next())
        codes << tDoviz.AsString(QStringLiteral("KODU"));
    // ORDER BY KODU puts the codes in alphabetical order.
    QCOMPARE(codes, (QStringList{"EURO", "GBP", "TL", "USD"}));
    // The base row keeps its code; its name is added only when the row is missing.
    QVERIFY(EnsureBaseCurrencyRow());
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 4);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
}

void TstBusinessDate::newRateRowsTakeTheBusinessDate()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // A known stored date lets the rate lookup below check which date the new row received.
    StoreDate(QDate(2026, 3, 10));
    TDDSet tKurGir(FSDM->DB);
    tKurGir.CommandText = QStringLiteral("SELECT * FROM DOVIZISL");
    // The test never sets TARIH itself. Finding 30.25 on 10.03.2026 afterwards shows that the
    // new-record hook filled it from PTARIH.
    tKurGir.OnNewRecord = [](TDDSet &ds) { tKurGirNewRecord(ds); };
    QVERIFY(tKurGir.Open());
    QVERIFY(tKurGir.Append());
    tKurGir.SetValue(QStringLiteral("KODU"), QStringLiteral("USD"));
    tKurGir.SetValue(QStringLiteral("KUR1"), 30.25);
    QVERIFY(tKurGir.Post());
    QCOMPARE(GetRate(QStringLiteral("USD"), QStringLiteral("KUR1"), QDate(2026, 3, 10)), 30.25);
}

void TstBusinessDate::accountLookups()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // With the default settings this is the view both lookups read from.
    QCOMPARE(AccountLookupView(), QStringLiteral("QBVX_UCHESAP"));
    TDDSet kod(FSDM->DB), ad(FSDM->DB);
    // Both data sets get their statements from the same view, one ordered by KODU and one by
    // ACIKLAMA.
    tHESAPKodBeforeOpen(&kod, &ad);
    QVERIFY(kod.CommandText.contains(QLatin1String("FROM QBVX_UCHESAP ORDER BY KODU")));
    QVERIFY(ad.CommandText.contains(QLatin1String("FROM QBVX_UCHESAP ORDER BY ACIKLAMA")));
    // Setting this Fis option to "0" switches the lookups to QBVX_HESAP.
    WriteConfig(QStringLiteral("Fis"), QStringLiteral("Fis Girisinde Sadece Uc Hesaplar Gorunsun"), QStringLiteral("0"));
    tHESAPKodBeforeOpen(&kod, &ad);
    QVERIFY(kod.CommandText.contains(QLatin1String("FROM QBVX_HESAP ")));
    // Both statements run on the engine.
    QVERIFY(OpenLookupWhenClosed(&kod));
    QVERIFY(OpenLookupWhenClosed(&ad));
    // The opened results carry fields named KODAD and ADKOD.
    QVERIFY(kod.FindField(QStringLiteral("KODAD")) >= 0);
    QVERIFY(ad.FindField(QStringLiteral("ADKOD")) >= 0);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
}

// One workstation moves the business date back and forth while others read
// PTARIH: no reader ever finds it empty.
void TstBusinessDate::dayChangeNeverEmpty()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    StoreDate(QDate(2026, 3, 10));
    // The appearance of this file tells the readers to stop reading.
    const QString done = ws.path(QStringLiteral("writer.done"));
    auto child = [&](const QString &role, const QString &folder) {
        // ForwardedChannels passes the children's stderr through, so their failure messages show
        // up in the test log.
        return testenv::StartChild(role, folder, {{QStringLiteral("ZIVO_DONE"), done}}, QProcess::ForwardedChannels);
    };
    std::vector<std::unique_ptr<QProcess>> readers;
    for (int i = 0; i < 3; ++i) {
        // Each reader has its own folder and Database.Ini, and so runs as a separate workstation
        // against the same database.
        const QString folder = ws.path(QStringLiteral("WS%1").arg(i));
        QDir().mkpath(folder);
        ws.writeDatabaseIni(folder);
        readers.push_back(child(QStringLiteral("reader"), folder));
    }
    for (auto &r : readers)
        QVERIFY(r->waitForStarted());
    // The writer starts once every reader has started up and is reading.
    QElapsedTimer wait;
    wait.start();
    // All three ready files must appear within 120 s in total. A reader that has already exited
    // fails at once instead of using up the wait.
    for (int i = 0; i < 3; ++i)
        while (!QFile::exists(ws.path(QStringLiteral("WS%1/ready").arg(i)))) {
            QVERIFY2(wait.elapsed() < 120000, "readers did not start");
            QVERIFY(readers[i]->state() != QProcess::NotRunning);
            QThread::msleep(20);
        }
    auto writer = child(QStringLiteral("writer"), ws.folder());
    // The writer makes 150 changes of date; 240 s bounds that.
    QVERIFY(writer->waitForFinished(240000));
    QCOMPARE(writer->exitCode(), 0);
    // Creating the file ends the readers' loops, and each reader then exits with its own verdict.
    QFile(done).open(QIODevice::WriteOnly);
    for (auto &r : readers) {
        QVERIFY(r->waitForFinished(120000));
        QCOMPARE(r->exitCode(), 0);
    }
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), 1);
}

static int RunChild(const QString &role)
{
    // A child takes its program folder from the environment, so readers start up from their own
    // workstation folders.
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    ScriptedPrompter p;
    SetPrompter(&p);
    TFSDM sdm;
    // Each failure has its own exit code (2 to 7), and the parent checks only for 0.
    if (!sdm.DataModuleCreate()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(p.lastMessage()));
        return 2;
    }
    const QString done = qEnvironmentVariable("ZIVO_DONE");
    if (role == QLatin1String("writer")) {
        // The date alternates between 10.03 and 11.03.2026 as i%2 changes, for 150 writes in all.
        for (int i = 0; i < 150; ++i)
            if (!SetProgramDate(QDate(2026, 3, 10).addDays(i % 2))) {
                fprintf(stderr, "writer failed: %s\n", qPrintable(p.lastMessage()));
                return 3;
            }
    } else {
        TDDSet ds(FSDM->DB);
        ds.CommandText = QStringLiteral("SELECT TARIH FROM PTARIH");
        QElapsedTimer timer;
        timer.start();
        int reads = 0;
        // This is the file the parent waits for under WS0 to WS2.
        QFile(progfolder::ProgramFolder() + QStringLiteral("/ready")).open(QIODevice::WriteOnly);
        // Reading stops at the done file or after 300 s, whichever comes first.
        while (!QFile::exists(done) && timer.elapsed() < 300000) {
            QString err;
            if (!ds.Open(&err)) {
                fprintf(stderr, "reader failed: %s\n", qPrintable(err));
                return 4;
            }
            // A row holding no valid date counts as empty, just like a missing row.
            if (ds.IsEmpty() || !ds.AsDate(QStringLiteral("TARIH")).isValid()) {
                fprintf(stderr, "reader found PTARIH empty after %d reads\n", reads);
                return 5;
            }
            ++reads;
        }
        // A reader that never completed a read cannot pass.
        if (reads == 0)
            return 6;
    }
    // Any message the prompter recorded in a child counts as a failure.
    if (!p.messages().isEmpty()) {
        fprintf(stderr, "child said: %s\n", qPrintable(p.messages().join(QLatin1Char('|'))));
        return 7;
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same executable serves as test runner and child. ZIVO_CHILD chooses the child's role,
    // and without it QTest runs the cases.
    const QString role = qEnvironmentVariable("ZIVO_CHILD");
    if (!role.isEmpty())
        return RunChild(role);
    TstBusinessDate t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_businessdate.moc"
