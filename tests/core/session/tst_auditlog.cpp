// The audit row of a data set's change: the lines of its listing, the date and
// time on the workstation's clock (also after its time zone changed), and the
// row's statement, kept prepared, after another workstation changed or
// dropped the LOG table.
#include "core/session/AuditLog.h"
#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <ctime>

namespace {

using testsql::Count;

QString LastLog(const QString &column)
{
    return SQLLookup(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG)"));
}

// A second workstation on the same database.
std::unique_ptr<TRivuvezDB> OtherStation()
{
    auto db = std::make_unique<TRivuvezDB>();
    db->SetConnectionString(FSDM->DB->ConnectionString());
    return db;
}

// Adds a currency through a data set (one audit row when a user is signed in).
bool AddCurrency(const QString &code)
{
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("DOVIZ");
    ds.eFilter = QStringLiteral("1=0");
    if (!ds.Open() || !ds.Append())
        return false;
    ds.SetValue(QStringLiteral("KODU"), code);
    ds.SetValue(QStringLiteral("ADI"), QStringLiteral("Para ") + code);
    return ds.Post();
}

// Sets the process's time zone for its lifetime (as a change of the system's
// zone, nothing told), then puts the old one back.
class ZoneGuard
{
public:
    explicit ZoneGuard(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        if (!zone.isEmpty())
            qputenv("TZ", zone);
    }
    ~ZoneGuard()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

}  // namespace

class TstAuditLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listingLine_data();
    void listingLine();
    void listingLineLength_data();
    void listingLineLength();
    void changeSummary_data();
    void changeSummary();
    void clockAndZone_data();
    void clockAndZone();
    void rowOnProgramClock();
    void explicitRowGoesWithItsChange();
    void logRowsNeverEditedThroughDataSets_data();
    void logRowsNeverEditedThroughDataSets();
    void logChangedByAnotherWorkstation_data();
    void logChangedByAnotherWorkstation();
};

void TstAuditLog::listingLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");  // null: a value that did not change
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short name") << "KODU" << QString() << "M1" << "KODU        : M1\r";
    QTest::newRow("name of 12") << "SCRIPTEVENTS" << QString() << "a" << "SCRIPTEVENTS: a\r";
    QTest::newRow("name over 12") << "UZUNALANADI_14" << QString() << "a" << "UZUNALANADI_14: a\r";
    QTest::newRow("empty value") << "ADI" << QString() << "" << "ADI         : \r";
    QTest::newRow("changed") << "ADI" << "Ali'nin" << "Veli" << "ADI         : Ali'nin\t--> Veli\r";
    QTest::newRow("emptied") << "ADI" << "Ali" << "" << "ADI         : Ali\t--> \r";
    QTest::newRow("Turkish letters") << "ŞUBE" << QString() << "İĞÜŞÖÇ ığüşöç" << "ŞUBE        : İĞÜŞÖÇ ığüşöç\r";
    // A line of 1000 characters or more is left out, shorter ones are kept.
    QTest::newRow("line of 999") << "NOT" << QString() << QString(985, QLatin1Char('x'))
                                 << "NOT         : " + QString(985, QLatin1Char('x')) + "\r";
    QTest::newRow("line of 1000") << "NOT" << QString() << QString(986, QLatin1Char('x')) << "";
    QTest::newRow("changed, line of 999") << "NOT" << "y" << QString(979, QLatin1Char('x'))
                                          << "NOT         : y\t--> " + QString(979, QLatin1Char('x')) + "\r";
    QTest::newRow("changed, line of 1000") << "NOT" << "y" << QString(980, QLatin1Char('x')) << "";
    QTest::newRow("long name, line of 1000") << QString(20, QLatin1Char('N')) << QString() << QString(978, QLatin1Char('x'))
                                             << "";
}

void TstAuditLog::listingLine()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    // Added after a line already there, which stays as it was.
    const QString first = QStringLiteral("KODU        : M1\r");
    QString listing = first;
    if (before.isNull())
        audit::AppendListingLine(listing, name, after);
    else
        audit::AppendListingLine(listing, name, before, after);
    QCOMPARE(listing, first + expected);
}

// The same limit on the data set's rows, new and changed, on both engines.
void TstAuditLog::listingLineLength_data()
{
    QTest::addColumn<QString>("before");  // null: a new row
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("listed");

    QTest::newRow("new, line of 999") << QString() << 985 << true;
    QTest::newRow("new, line of 1000") << QString() << 986 << false;
    QTest::newRow("changed, line of 999") << "y" << 979 << true;
    QTest::newRow("changed, line of 1000") << "y" << 980 << false;
}

void TstAuditLog::listingLineLength()
{
    QFETCH(QString, before);
    QFETCH(int, length);
    QFETCH(bool, listed);
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    const QString text(length, QLatin1Char('x'));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MESAJ");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("GONDEREN"), QStringLiteral("ALI"));
    ds.SetValue(QStringLiteral("ALAN"), QStringLiteral("VELI"));
    ds.SetValue(QStringLiteral("MESAJ"), before.isNull() ? text : before);
    QVERIFY(ds.Post());
    if (!before.isNull()) {
        QVERIFY(ds.Edit());
        ds.SetValue(QStringLiteral("MESAJ"), text);
        QVERIFY(ds.Post());
        QCOMPARE(LastLog(QStringLiteral("ISLEM")), QStringLiteral("YENILE"));
        QCOMPARE(LastLog(QStringLiteral("DEGISIKLIK")),
                 (QStringLiteral("BP : MESAJ:y->") + text).left(100));
    }
    const QString listing = LastLog(QStringLiteral("ICERIK1"));
    QVERIFY2(listing.startsWith(QStringLiteral("ID          : ")), qPrintable(listing.left(200)));
    QVERIFY(listing.contains(QStringLiteral("\rGONDEREN    : ALI\rALAN        : VELI\r")));
    const QString line = before.isNull() ? QStringLiteral("MESAJ       : ") + text + QLatin1Char('\r')
                                         : QStringLiteral("MESAJ       : y\t--> ") + text + QLatin1Char('\r');
    QCOMPARE(listing.contains(line), listed);
    QCOMPARE(listing.contains(QStringLiteral("MESAJ       :")), listed);
}

// The change summary names the changed fields in their order (passwords
// masked); the row keeps its first 100 characters.
void TstAuditLog::changeSummary_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values");  // before and after, in pairs
    QTest::addColumn<QString>("summary");  // whole, before the row cuts it

    QTest::newRow("one field") << QStringList{"ADI"} << QStringList{"Ali", "Veli"} << "BP : ADI:Ali->Veli / ";
    QTest::newRow("password among others")
        << QStringList{"ADI", "DEPT", "SIFRESI"} << QStringList{"Ali", "Veli", "Salon", "Bar", "eski-gizli", "yeni-gizli"}
        << "BP : ADI:Ali->Veli / DEPT:Salon->Bar / SIFRESI:****->**** / ";
    QTest::newRow("longer than the row keeps")
        << QStringList{"ADI", "GOREVI", "DEPT", "DIL", "SKODU"}
        << QStringList{"Ali Birinci", "Veli İkinci", "Garson", "Şef Garson", "Salon", "Bahçe", "Türkçe", "English", "K1", "K2"}
        << "BP : ADI:Ali Birinci->Veli İkinci / GOREVI:Garson->Şef Garson / DEPT:Salon->Bahçe / DIL:Türkçe->English / "
           "SKODU:K1->K2 / ";
    QTest::newRow("the row's width after a field")
        << QStringList{"ADI", "GOREVI", "DEPT", "DIL", "SKODU"}
        << QStringList{"Ali Birinci", "Veli İkinci", "Garson", "Şef Garson", "Salon", "Bahçe", "Türkçe", "E", "K1", "K2"}
        << "BP : ADI:Ali Birinci->Veli İkinci / GOREVI:Garson->Şef Garson / DEPT:Salon->Bahçe / DIL:Türkçe->E / "
           "SKODU:K1->K2 / ";
}

void TstAuditLog::changeSummary()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    QFETCH(QString, summary);
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("USER");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("AHMET"));
    for (int i = 0; i < fields.size(); ++i)
        ds.SetValue(fields.at(i), values.at(2 * i));
    QVERIFY(ds.Post());
    QVERIFY(ds.Edit());
    for (int i = 0; i < fields.size(); ++i)
        ds.SetValue(fields.at(i), values.at(2 * i + 1));
    QVERIFY(ds.Post());
    QCOMPARE(LastLog(QStringLiteral("ISLEM")), QStringLiteral("YENILE"));
    QCOMPARE(LastLog(QStringLiteral("DEGISIKLIK")), summary.left(100));
    const QString listing = LastLog(QStringLiteral("ICERIK1"));
    QVERIFY2(!listing.contains(QStringLiteral("gizli")), qPrintable(listing));
    QVERIFY(listing.contains(QStringLiteral("KODU        : AHMET\r")));
    QVERIFY(listing.contains(QStringLiteral("ADI         : ") + values.at(0) + QStringLiteral("\t--> ") + values.at(1) +
                             QStringLiteral("\r")));
}

// The row's date and time are the workstation's local ones, also right after
// its time zone changed.
void TstAuditLog::clockAndZone_data()
{
    QTest::addColumn<QByteArray>("zone");  // empty: the workstation's own

    QTest::newRow("workstation's zone") << QByteArray();
    QTest::newRow("nine hours east") << QByteArrayLiteral("ZDOGU-9");
    QTest::newRow("seven hours west") << QByteArrayLiteral("ZBATI7");
    QTest::newRow("half hour east") << QByteArrayLiteral("ZYARIM-5:30");
}

void TstAuditLog::clockAndZone()
{
    QFETCH(QByteArray, zone);
    // This test is of the system clock's reading: the program clock is the
    // system clock for it, and starts again at the test programs' moment after.
    struct SystemClock {
        SystemClock() { zclock::Reset(); }
        ~SystemClock()
        {
            zclock::SetStart(QDateTime::fromString(qEnvironmentVariable(zclock::StartVariable()), Qt::ISODate));
        }
    } systemClock;
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    // A row in the zone the process started with.
    QVERIFY(AddCurrency(QStringLiteral("USD")));
    const ZoneGuard guard(zone);
    // The zone is looked at again from the next second on. Nothing here
    // asks for a local time before the row is written (that would make the
    // C library read the zone again for the program).
    const time_t changed = time(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(time(nullptr) != changed, 2000);
    QDateTime before = QDateTime::currentDateTimeUtc();
    QVERIFY(AddCurrency(QStringLiteral("GBP")));
    const QDateTime after = QDateTime::currentDateTimeUtc().toLocalTime();
    before = before.toLocalTime();
    QCOMPARE(LastLog(QStringLiteral("ISLEM")), QStringLiteral("EKLE"));
    const QString saat = LastLog(QStringLiteral("SAAT"));
    const QTime time = QTime::fromString(saat, QStringLiteral("HH:mm:ss"));
    QVERIFY2(time.isValid(), qPrintable(saat));
    // The date as stored, compared by the engine.
    const QDate day = Count(QStringLiteral("LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG) AND TARIH=") + SQLDate(after.date()))
                          ? after.date()
                          : before.date();
    QCOMPARE(Count(QStringLiteral("LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG) AND TARIH=") + SQLDate(day)), 1);
    const QDateTime stored(day, time);
    const QDateTime from(before.date(), QTime(before.time().hour(), before.time().minute(), before.time().second()));
    QVERIFY2(stored >= from && stored <= after,
             qPrintable(stored.toString(Qt::ISODate) + QStringLiteral(" not in ") + from.toString(Qt::ISODate) +
                        QStringLiteral(" .. ") + after.toString(Qt::ISODate)));
}

// A row takes the date and the time of the program clock, one reading for
// both, at the last second of a day.
void TstAuditLog::rowOnProgramClock()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    zclock::SetFixed(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
    const bool added = AddCurrency(QStringLiteral("USD"));
    zclock::SetStart(QDateTime::fromString(qEnvironmentVariable(zclock::StartVariable()), Qt::ISODate));
    QVERIFY(added);
    QCOMPARE(LastLog(QStringLiteral("ISLEM")), QStringLiteral("EKLE"));
    QCOMPARE(LastLog(QStringLiteral("SAAT")), QStringLiteral("23:59:59"));
    QCOMPARE(Count(QStringLiteral("LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG) AND TARIH=") + SQLDate(QDate(2026, 3, 5))), 1);
}

// An explicit row: its values are bound (quotes and statement separators in
// them are data, not SQL), cut to their columns, under the user and the
// workstation; inside a transaction it is kept or dropped with the change.
void TstAuditLog::explicitRowGoesWithItsChange()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    FSDM->UserCode = QStringLiteral("GARSON1");
    const QString user = QStringLiteral("GARSO(") + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    const QString hostile = QStringLiteral("x'); DELETE FROM LOG; -- \"y\" ") + QString(120, QLatin1Char('z'));
    QVERIFY(WriteAuditLog(QStringLiteral("ADSSATIR"), QStringLiteral("7"), QStringLiteral("SATIR SIL"), hostile));
    QCOMPARE(Count(QStringLiteral("LOG")), 1);
    QCOMPARE(LastLog(QStringLiteral("[USER]")), user);
    QCOMPARE(LastLog(QStringLiteral("KAYITNO")), QStringLiteral("7"));
    QString kept = hostile;
    kept.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    QCOMPARE(LastLog(QStringLiteral("DEGISIKLIK")), kept.left(100));
    // Rolled back with its change, kept with it.
    for (const bool commit : {false, true}) {
        ScopedTransaction t(*FSDM->DB);
        QVERIFY(FSDM->DB->Execute(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('denetim',1)")));
        WriteAuditLogInChange(QStringLiteral("SAYACLAR"), QString(), QStringLiteral("SAYAC EKLE"), QStringLiteral("deneme"));
        if (commit)
            t.Commit();
        else
            t.Rollback();
    }
    QCOMPARE(Count(QStringLiteral("LOG WHERE ISLEM='SAYAC EKLE'")), 1);
    QCOMPARE(Count(QStringLiteral("SAYACLAR WHERE [TABLENAME]='denetim'")), 1);
}

void TstAuditLog::logRowsNeverEditedThroughDataSets_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("step");
    for (const char *table : {"LOG", "LOGLISTESI"})
        for (const char *step : {"edit", "delete", "insert"})
            QTest::addRow("%s %s", table, step) << QString::fromLatin1(table) << QString::fromLatin1(step);
}

// No window, grid or script changes the trail: a data set on LOG (or its
// view) refuses an edit, a delete and a new row, and the row stays.
void TstAuditLog::logRowsNeverEditedThroughDataSets()
{
    QFETCH(QString, table);
    QFETCH(QString, step);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    FSDM->UserCode = QStringLiteral("U1");
    QVERIFY(WriteAuditLog(QStringLiteral("URUN"), QStringLiteral("K1"), QStringLiteral("FIYAT DEGISTIR"), QStringLiteral("50 -> 5")));
    TDDSet log(FSDM->DB);
    log.eTableName = table;
    QVERIFY(log.Open());
    QCOMPARE(log.RecordCount(), 1);
    bool refused = false;
    try {
        if (step == QLatin1String("edit")) {
            log.Edit();
            log.SetValue(QStringLiteral("DEGISIKLIK"), QStringLiteral("yok"));
            log.Post();
        } else if (step == QLatin1String("delete")) {
            log.Delete();
        } else {
            log.Append();
            log.SetValue(QStringLiteral("ISLEM"), QStringLiteral("SAHTE"));
            log.Post();
        }
    } catch (const SqlError &e) {
        refused = true;
        QCOMPARE(e.message(), QStringLiteral("Log kayıtları değiştirilemez ve silinemez."));
    }
    QVERIFY(refused);
    QCOMPARE(Count(QStringLiteral("LOG")), 1);
    QCOMPARE(LastLog(QStringLiteral("DEGISIKLIK")), QStringLiteral("50 -> 5"));
}

// The audit row's statement is kept prepared on the connection; another
// workstation then adds a column to LOG or drops it. A column added changes
// nothing; a dropped table leaves the change made without its row, the
// failure shown, and the connection usable.
void TstAuditLog::logChangedByAnotherWorkstation_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("written");

    QTest::newRow("column added") << QStringList{QStringLiteral("ALTER TABLE LOG ADD COLUMN EKALAN VARCHAR(10)")} << true;
    QTest::newRow("table dropped") << QStringList{QStringLiteral("DROP VIEW LOGLISTESI"), QStringLiteral("DROP TABLE LOG")}
                                   << false;
}

void TstAuditLog::logChangedByAnotherWorkstation()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, written);
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    QVERIFY(AddCurrency(QStringLiteral("USD")));
    QVERIFY(AddCurrency(QStringLiteral("EUR")));
    QCOMPARE(Count(QStringLiteral("LOG")), 2);

    {
        // Past the dialect layer, which keeps the catalogue's view.
        auto other = OtherStation();
        QSqlDatabase d = other->Database();
        QVERIFY(d.isOpen());
        QSqlQuery raw(d);
        for (const QString &s : statements)
            QVERIFY2(raw.exec(s), qPrintable(raw.lastError().text()));
    }

    ws.prompter()->clear();
    QVERIFY(AddCurrency(QStringLiteral("GBP")));
    QCOMPARE(Count(QStringLiteral("DOVIZ WHERE KODU='GBP' AND ADI='Para GBP'")), 1);
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    if (written) {
        QCOMPARE(Count(QStringLiteral("LOG")), 3);
        QCOMPARE(LastLog(QStringLiteral("[TABLE]")), QStringLiteral("DOVIZ"));
        QCOMPARE(LastLog(QStringLiteral("KAYITNO")), QStringLiteral("GBP"));
        QVERIFY(LastLog(QStringLiteral("ICERIK1")).contains(QStringLiteral("ADI         : Para GBP\r")));
        QVERIFY(ws.prompter()->lastMessage().isEmpty());
    } else {
        QVERIFY2(ws.prompter()->lastMessage().startsWith(QStringLiteral("Log Kaydedilemedi; ")),
                 qPrintable(ws.prompter()->lastMessage()));
        // The connection goes on: a change without a user, and another with
        // one (made alone again).
        FSDM->DB->eUserCode.clear();
        QVERIFY(AddCurrency(QStringLiteral("CHF")));
        FSDM->DB->eUserCode = QStringLiteral("ADMIN");
        QVERIFY(AddCurrency(QStringLiteral("JPY")));
        QCOMPARE(Count(QStringLiteral("DOVIZ WHERE KODU IN ('CHF','JPY')")), 2);
        QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    }
}

QTEST_GUILESS_MAIN(TstAuditLog)
#include "tst_auditlog.moc"
