// The settings store: CONFIG rows, the cache, workstation sections, INI values
// and the operation passwords.
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/session/PasswordAttempts.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SecretSettings.h"
#include "core/session/SettingsCatalogue.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

int AllRows()
{
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt();
}

int CountRows(const QString &section, const QString &key)
{
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='ZIVO' AND SECTIONSTR=") + SQLQuote(section) +
                     QStringLiteral(" AND KEYNAME=") + SQLQuote(key))
        .toInt();
}

// A setting row as older versions left it (a password in clear): written past
// the settings store, which would store a password's hash.
void InsertOldRow(const QString &section, const QString &key, const QString &value)
{
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("DELETE FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err, 0,
                               nullptr, {CoreValues.ProgramName, section, key}) &&
                 FSDM->DB->Execute(
                     QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,?)"), &err, 0,
                     nullptr, {CoreValues.ProgramName, section, key, value}),
             qPrintable(err));
    ClearConfigCache();
}

QString ReadAll(const QString &relative)
{
    QFile f(progfolder::ResolvePath(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every text of every LOG row, for a search.
QString AllLogText()
{
    QString all;
    auto q = FSDM->DB->Run(QStringLiteral("SELECT * FROM LOG"));
    while (q && q->next())
        for (int c = 0; c < q->record().count(); ++c)
            all += q->value(c).toString() + QLatin1Char('|');
    return all;
}

int FailureRows(const QString &record)
{
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM=") + SQLQuote(QStringLiteral("HATALI ŞİFRE")) +
                     QStringLiteral(" AND KAYITNO=") + SQLQuote(record))
        .toInt();
}

QString StoredValue(const QString &section, const QString &key)
{
    return SQLLookup(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR=") + SQLQuote(section) +
                     QStringLiteral(" AND KEYNAME=") + SQLQuote(key));
}

// The program clock held at a moment for one test, then running on from
// where it was before.
struct HeldClock {
    QDateTime before = zclock::Now();
    QDateTime at = QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0));
    HeldClock() { zclock::SetFixed(at); }
    ~HeldClock() { zclock::SetStart(before); }
    void move(int seconds)
    {
        at = at.addSecs(seconds);
        zclock::SetFixed(at);
    }
};

}  // namespace

class TstSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readingWritesNothing();
    void stationSection();
    void writeThenReadWithCache();
    void quotesInKeysAndValues();
    void iniValues();
    void operationPasswords();
    void settingPasswords_data();
    void settingPasswords();
    void readsBesideAnotherTransaction();
    void failedReadIsNotCached();
    void failedWriteReportedOnce();
    void secretSettings_data();
    void secretSettings();
    void clearPasswordsHashedAtStart();
    void waiterPasswordsNeverClear();
    void passwordFailuresSlowed_data();
    void passwordFailuresSlowed();
    void failuresCountedByManyProcesses();
};

// A setting without a row reads as its default and writes nothing, whether it
// is read by its texts, through its typed handle, for the workstation, with the
// cache or without; a row, once written, is what every read gives.
void TstSettings::readingWritesNothing()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    CoreValues.ComputerName = QStringLiteral("KASA1");
    const int before = AllRows();
    const QString section = QStringLiteral("Adisyon"), key = QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir");
    for (const bool cached : {true, false}) {
        CoreValues.ConfigCacheActive = cached;
        QCOMPARE(ReadParam(section, key, QStringLiteral("1")), QStringLiteral("1"));
        QVERIFY(ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir));
        QCOMPARE(ReadSetting(settings::AdisyonYazicisi), QString());
        QCOMPARE(SettingText(settings::HazirSablonGenisligi), QStringLiteral("40"));
        QCOMPARE(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QStringLiteral("40")),
                 QStringLiteral("40"));
        QCOMPARE(AllRows(), before);
    }
    CoreValues.ConfigCacheActive = true;
    // The default read before does not hide a row written since.
    WriteConfig(section, key, QStringLiteral("0"));
    QVERIFY(!ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir));
    QCOMPARE(ReadParam(section, key, QStringLiteral("1")), QStringLiteral("0"));
    // A switch is on for "1" with spaces around it, off for any other text.
    WriteConfig(section, key, QStringLiteral(" 1 "));
    QVERIFY(ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir));
    WriteConfig(section, key, QStringLiteral("2"));
    QVERIFY(!ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QStringLiteral("80"));
    QCOMPARE(SettingText(settings::HazirSablonGenisligi), QStringLiteral("80"));
    QCOMPARE(CountRows(QStringLiteral("KASA1-Printer"), QStringLiteral("Hazır Şablon Genişliği")), 1);
    QCOMPARE(AllRows(), before + 2);
}

void TstSettings::stationSection()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    CoreValues.ComputerName = QStringLiteral("KASA1");
    QCOMPARE(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("LPT1")),
             QStringLiteral("LPT1"));
    QCOMPARE(CountRows(QStringLiteral("KASA1-Printer"), QStringLiteral("Adisyon Yazicisi")), 0);
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("kasa"));
    QCOMPARE(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("LPT1")),
             QStringLiteral("kasa"));
    // Another workstation has its own row.
    CoreValues.ComputerName = QStringLiteral("KASA2");
    QCOMPARE(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("LPT1")),
             QStringLiteral("LPT1"));
}

void TstSettings::writeThenReadWithCache()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(CoreValues.ConfigCacheActive);
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("a")), QStringLiteral("a"));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("b"));
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("a")), QStringLiteral("b"));
    QCOMPARE(CountRows(QStringLiteral("Sistem"), QStringLiteral("Deneme")), 1);
    // A change made elsewhere is seen only after the cache is cleared.
    RunSQL(QStringLiteral("UPDATE CONFIG SET VALUESTR='c' WHERE KEYNAME='Deneme'"));
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("a")), QStringLiteral("b"));
    ClearConfigCache();
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("a")), QStringLiteral("c"));
    // Section and key are kept apart in the cache: "A B"+"C" is not "A"+"B C".
    WriteConfig(QStringLiteral("A B"), QStringLiteral("C"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("A"), QStringLiteral("B C"), QStringLiteral("2"));
    QCOMPARE(ReadParam(QStringLiteral("A B"), QStringLiteral("C"), QString()), QStringLiteral("1"));
    QCOMPARE(ReadParam(QStringLiteral("A"), QStringLiteral("B C"), QString()), QStringLiteral("2"));
}

void TstSettings::quotesInKeysAndValues()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString key = QStringLiteral("Müşteri'nin Adı");
    WriteConfig(QStringLiteral("Genel"), key, QStringLiteral("O'Neil"));
    ClearConfigCache();
    QCOMPARE(ReadParam(QStringLiteral("Genel"), key, QStringLiteral("x")), QStringLiteral("O'Neil"));
    WriteConfig(QStringLiteral("Genel"), key, QStringLiteral("'); DROP TABLE CONFIG; --"));
    QCOMPARE(ReadParam(QStringLiteral("Genel"), key, QStringLiteral("x")), QStringLiteral("'); DROP TABLE CONFIG; --"));
    QCOMPARE(CountRows(QStringLiteral("Genel"), key), 1);
}

void TstSettings::iniValues()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A missing key is written with its default at once.
    QCOMPARE(ReadIniValue(QStringLiteral("Hotel"), QStringLiteral("Otel"), QStringLiteral("Program Tarihi"), QStringLiteral("01.01.2026")),
             QStringLiteral("01.01.2026"));
    QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Hotel.Ini")), QStringLiteral("Otel"), QStringLiteral("Program Tarihi"), QString()),
             QStringLiteral("01.01.2026"));
    // Empty section and key become "XXX".
    ReadIniValue(QStringLiteral("Hotel"), QString(), QString(), QStringLiteral("d"));
    QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Hotel.Ini")), QStringLiteral("XXX"), QStringLiteral("XXX"), QString()),
             QStringLiteral("d"));
    // "Database.Ini" is never cached: an edit is read at once.
    QCOMPARE(ReadDatabaseIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString()), QString());
    IniFile::Write(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("Rapor Tasarim"),
                   QStringLiteral("Raporda Standart Unvan2"), QStringLiteral("Lokanta"));
    QCOMPARE(ReadDatabaseIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString()),
             QStringLiteral("Lokanta"));
    const QFileDevice::Permissions perm = QFile(ws.path(QStringLiteral("Database.Ini"))).permissions();
    QVERIFY(!(perm & QFileDevice::ReadOther));
    // The Tnm files: an empty value takes the default and is written back.
    QCOMPARE(ReadTnmValue(QStringLiteral("FUrun"), QStringLiteral("Kolonlar"), QStringLiteral("Genislik"), QStringLiteral("80")),
             QStringLiteral("80"));
    QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Tnm/FUrun.Tnm")), QStringLiteral("Kolonlar"), QStringLiteral("Genislik"), QString()),
             QStringLiteral("80"));
}

void TstSettings::operationPasswords()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    // No stored password: the operation passes without a dialog.
    p->clear();
    QVERIFY(AskOperationPassword(QStringLiteral("Adisyon Satir Sil")));
    QVERIFY(p->said.empty());
    // A stored password (kept as a hash) is asked for; a wrong entry is refused.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Adisyon Satir Sil"), HashPassword(QStringLiteral("1234")));
    p->clear();
    p->passwords = {QStringLiteral("9999")};
    QVERIFY(!AskOperationPassword(QStringLiteral("Adisyon Satir Sil")));
    QCOMPARE(p->said.front().title, QStringLiteral("Adisyon Satir Sil Giriniz"));
    QCOMPARE(p->lastMessage(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    p->passwords = {QStringLiteral("1234")};
    QVERIFY(AskOperationPassword(QStringLiteral("Adisyon Satir Sil")));
    p->passwords = {QString()};  // cancelled
    QVERIFY(!AskOperationPassword(QStringLiteral("Adisyon Satir Sil")));
    // An old clear-text password still works once and is then stored hashed.
    InsertOldRow(QStringLiteral("Sistem"), QStringLiteral("Urun Fiyat"), QStringLiteral("77"));
    p->passwords = {QStringLiteral("77")};
    QVERIFY(AskOperationPassword(QStringLiteral("Urun Fiyat")));
    QVERIFY(IsPasswordHash(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Urun Fiyat"), QString())));
    p->passwords = {QStringLiteral("77")};
    QVERIFY(AskOperationPassword(QStringLiteral("Urun Fiyat")));
    // The system password dialog is always shown; with none stored an empty entry passes.
    p->clear();
    p->passwords = {QStringLiteral("")};
    QVERIFY(AskSystemPassword());
    QCOMPARE(p->said.size(), size_t(1));
    QCOMPARE(p->said.front().title, QStringLiteral("Please Enter System Password"));
    p->passwords = {QStringLiteral("x")};
    QVERIFY(!AskSystemPassword());
}

void TstSettings::settingPasswords_data()
{
    QTest::addColumn<QString>("stored");    // "-": no row; "#": the hash of "738"
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("after");     // "#": a hash of the entry; "-": still no row; otherwise the stored text
    // A default is no stored password: checking it writes nothing.
    QTest::newRow("missing, default typed") << "-" << "738" << "738" << true << "-";
    QTest::newRow("missing, default not typed") << "-" << "738" << "" << false << "-";
    QTest::newRow("missing, no default, nothing typed") << "-" << "" << "" << true << "-";
    QTest::newRow("missing, no default, something typed") << "-" << "" << "1" << false << "-";
    QTest::newRow("empty, nothing typed") << "" << "738" << "" << true << "";
    QTest::newRow("clear, typed right") << "Şifre1" << "" << "Şifre1" << true << "#";
    QTest::newRow("clear, other case") << "Şifre1" << "" << "şifre1" << false << "Şifre1";
    QTest::newRow("clear, typed wrong") << "77" << "" << "78" << false << "77";
    QTest::newRow("hash, typed right") << "#" << "" << "738" << true << "#";
    QTest::newRow("hash, typed wrong") << "#" << "" << "739" << false << "#";
}

// The one check of a password kept as a setting (operation, X and Z report
// passwords): an old clear-text one typed right is stored hashed from then on.
void TstSettings::settingPasswords()
{
    QFETCH(QString, stored);
    QFETCH(QString, fallback);
    QFETCH(QString, entered);
    QFETCH(bool, matches);
    QFETCH(QString, after);
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString section = QStringLiteral("Sistem"), key = QStringLiteral("Deneme Şifresi");
    if (stored == QLatin1String("#"))
        WriteConfig(section, key, HashPassword(QStringLiteral("738")));
    else if (stored != QLatin1String("-"))
        InsertOldRow(section, key, stored);
    QCOMPARE(SettingPasswordMatches(section, key, fallback, entered), matches);
    ClearConfigCache();
    const QString now = ReadParam(section, key, QStringLiteral("?"));
    if (after == QLatin1String("-")) {
        QCOMPARE(CountRows(section, key), 0);
    } else if (after == QLatin1String("#")) {
        QVERIFY2(IsPasswordHash(now), qPrintable(now));
        QVERIFY(VerifyPassword(matches ? entered : QStringLiteral("738"), now));
    } else {
        QCOMPARE(now, after);
    }
}

// Settings are read while another workstation holds a transaction that has
// just written CONFIG rows of the same keys, uncommitted: the reads neither
// wait for it nor write, and give the defaults; nothing is told.
void TstSettings::readsBesideAnotherTransaction()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const int before = AllRows();
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString error;
    {
        ScopedTransaction transaction(other);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(other.Execute(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,?)"),
                                   &error, 0, nullptr,
                                   {CoreValues.ProgramName, QStringLiteral("Yarış"), QStringLiteral("Anahtar %1").arg(k),
                                    QStringLiteral("yazılıyor")}),
                     qPrintable(error));
        ws.prompter()->clear();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(ReadParam(QStringLiteral("Yarış"), QStringLiteral("Anahtar %1").arg(k), QStringLiteral("v")), QStringLiteral("v"));
        QCOMPARE(ReadSetting(settings::KasaGiderHesabiKodu), QStringLiteral("GIDER"));
        QCOMPARE(ws.prompter()->messages(), QStringList());
    }  // rolled back
    QCOMPARE(AllRows(), before);
}

// A read that fails (the database is away) gives the default and is not
// cached: once the database is back the stored value is read, and the error
// switches still show and keep the errors that follow.
void TstSettings::failedReadIsNotCached()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    const QString errorSection = QStringLiteral("Error Handling");
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("kayıtlı"));
    WriteConfig(errorSection, QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("1"));
    WriteConfig(errorSection, QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1"));
    ClearConfigCache();

    // The outage: every connect fails.
    TRivuvezDB *db = FSDM->DB;
    const auto beforeConnect = db->BeforeConnect;
    const QString away = testenv::IsServer()
                             ? QStringLiteral("Provider=PostgreSQL;User ID=") + testenv::PgUser() +
                                   QStringLiteral(";Initial Catalog=zt_yok_boyle_bir_veritabani;Data Source=") +
                                   testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort())
                             : QStringLiteral("Provider=SQLite;Data Source=") + ws.path(QStringLiteral("DB/RIVUVEZ.MDB/yok.db"));
    db->BeforeConnect = [away](TRivuvezDB &c) { c.SetConnectionString(away); };
    db->Close();
    p->clear();
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("varsayılan")),
             QStringLiteral("varsayılan"));
    QCOMPARE(ReadParam(errorSection, QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(ReadParam(errorSection, QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1")), QStringLiteral("1"));
    QVERIFY(!p->messages().isEmpty());  // the failed reads were told
    QVERIFY2(p->messages().front().startsWith(QStringLiteral("Bağlantı kurulamadı: ")), qPrintable(p->messages().front()));

    // The database is back.
    db->BeforeConnect = beforeConnect;
    db->Close();
    p->clear();
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("varsayılan")),
             QStringLiteral("kayıtlı"));
    // A failing statement is shown and kept in the error log.
    const QString bad = QStringLiteral("UPDATE YOKTABLO SET A=1");
    RunSQL(bad);
    QCOMPARE(p->messages().size(), 1);
    QVERIFY2(p->messages().front().endsWith(QLatin1Char(' ') + bad), qPrintable(p->messages().front()));
    QFile log(ws.path(QStringLiteral("Errors/ErrorLog.Txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(bad));
}

// A setting that cannot be written (the row's insert fails): the write is
// undone whole, so the stored value stays, and the caller, which may run
// before any window exists, gets nothing thrown; the user is told once, in an
// information box, and the log line carries what was being done and the
// statement.
void TstSettings::failedWriteReportedOnce()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("kayıtlı"));
    QVERIFY(testsql::InjectFailure(QStringLiteral("CONFIG")));
    p->clear();
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^failed: .*injected failure.* \\| ayar yazılıyor \\| "
                                                           "INSERT INTO \\[CONFIG\\]")));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QStringLiteral("yeni"));
    QCOMPARE(p->messages().size(), 1);
    QVERIFY2(p->messages().front().contains(QStringLiteral("injected failure")), qPrintable(p->messages().front()));
    QCOMPARE(p->said.back().kind, Prompter::Kind::Information);
    QVERIFY(testsql::RemoveFailure(QStringLiteral("CONFIG")));
    ClearConfigCache();
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Deneme"), QString()), QStringLiteral("kayıtlı"));
    QCOMPARE(CountRows(QStringLiteral("Sistem"), QStringLiteral("Deneme")), 1);
}

// A secret setting's value: a password the program checks is stored as its
// hash whoever sets it (the settings store or a data set on CONFIG, as the
// settings editor is), a password sent to a peer stays readable; neither
// reaches LOG nor a shown cell, while an ordinary setting is logged and shown.
void TstSettings::secretSettings_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");   // secretsettings::Kind
    const int none = int(secretsettings::Kind::None), checked = int(secretsettings::Kind::Checked),
              sent = int(secretsettings::Kind::Sent);
    QTest::newRow("system password") << "Sistem" << "Sistem Şifresi" << checked;
    QTest::newRow("operation password") << "Sistem" << "Adisyon Satir Sil" << checked;
    QTest::newRow("Z report password") << "Sistem" << "Z Raporu Şifresi" << checked;
    QTest::newRow("X report password") << "ZIVO" << "X Raporu" << checked;
    QTest::newRow("SMS password") << "SMS" << "SMS Şifre" << sent;
    QTest::newRow("SMTP password") << "X Raporu" << "Smtp Server Password" << sent;
    QTest::newRow("FTP password") << "ftp params" << "password" << sent;
    QTest::newRow("ordinary setting of Sistem") << "Sistem" << "Ozel Yetkiniz Yok Mesajı" << none;
}

void TstSettings::secretSettings()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, kind);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QCOMPARE(int(secretsettings::KindOf(section, key)), kind);
    const bool secret = kind != int(secretsettings::Kind::None);
    const QString oldValue = QStringLiteral("EskiSir1"), newValue = QStringLiteral("YeniSir2");
    auto storedIs = [&](const QString &typed) {
        const QString stored = StoredValue(section, key);
        return kind == int(secretsettings::Kind::Checked) ? IsPasswordHash(stored) && VerifyPassword(typed, stored)
                                                           : stored == typed;
    };

    // Set through the settings store.
    WriteConfig(section, key, oldValue);
    QVERIFY(storedIs(oldValue));

    // Changed through a data set on CONFIG, as the settings editor does, with
    // the audit trail on.
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT * FROM CONFIG WHERE SECTIONSTR=") + SQLQuote(section) +
                     QStringLiteral(" AND KEYNAME=") + SQLQuote(key);
    ds.eTableName = QStringLiteral("CONFIG");
    QVERIFY(ds.Open());
    QCOMPARE(ds.RecordCount(), 1);
    const int value = ds.FindField(QStringLiteral("VALUESTR"));
    const QModelIndex cell = ds.index(0, value);
    // The cell shows the mask, and the mask handed back changes nothing.
    QCOMPARE(ds.data(cell, Qt::DisplayRole).toString(), secret ? QStringLiteral("****") : oldValue);
    QCOMPARE(ds.data(cell, Qt::EditRole).toString(), secret ? QStringLiteral("****") : oldValue);
    QVERIFY(ds.setData(cell, ds.data(cell, Qt::EditRole), Qt::EditRole));
    QVERIFY(storedIs(oldValue));
    // A value typed into the cell is stored (hashed when checked).
    QVERIFY(ds.setData(cell, newValue, Qt::EditRole));
    QVERIFY(storedIs(newValue));
    QCOMPARE(ds.DisplayText(0, value), secret ? QStringLiteral("****") : newValue);
    // Removing the row lists it in LOG too.
    QVERIFY(ds.Delete());

    const QString log = AllLogText();
    QVERIFY2(log.contains(QStringLiteral("YENILE")) && log.contains(QStringLiteral("SIL")), qPrintable(log));
    QCOMPARE(log.contains(newValue), !secret);
    QVERIFY(!log.contains(oldValue) || !secret);
    if (secret)
        QVERIFY(!log.contains(QLatin1String("pbkdf2")));
    QVERIFY(!ReadAll(QStringLiteral("Errors/ErrorLog.Txt")).contains(newValue) || !secret);
}

// Passwords an older version left in clear are hashed at start-up; a peer's
// password and an ordinary setting stay as they are.
void TstSettings::clearPasswordsHashedAtStart()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    InsertOldRow(QStringLiteral("Sistem"), QStringLiteral("Adisyon Satir Sil"), QStringLiteral("55"));
    InsertOldRow(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("sys"));
    InsertOldRow(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QStringLiteral("sms1"));
    InsertOldRow(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QStringLiteral("Yok"));
    HashClearPasswordSettings();
    QVERIFY(VerifyPassword(QStringLiteral("55"), StoredValue(QStringLiteral("Sistem"), QStringLiteral("Adisyon Satir Sil"))));
    QVERIFY(IsPasswordHash(StoredValue(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"))));
    QCOMPARE(StoredValue(QStringLiteral("SMS"), QStringLiteral("SMS Şifre")), QStringLiteral("sms1"));
    QCOMPARE(StoredValue(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı")), QStringLiteral("Yok"));
    ws.prompter()->passwords = {QStringLiteral("55")};
    QVERIFY(AskOperationPassword(QStringLiteral("Adisyon Satir Sil")));
}

// Waiter passwords are never kept in clear: one an older version or a
// hand-written row left in clear is hashed by the next start of any
// workstation (not at that waiter's next sign-in); a data set over GARSON
// never shows one, and a value typed there is stored as its hash.
void TstSettings::waiterPasswordsNeverClear()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString kept = HashPassword(QStringLiteral("9999"));
    auto insert = [](const QString &code, const QVariant &stored) {
        QString err;
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES (?,?,?)"), &err, 0, nullptr,
                                   {code, QStringLiteral("G") + code, stored}),
                 qPrintable(err));
    };
    insert(QStringLiteral("01"), QStringLiteral("1234"));
    insert(QStringLiteral("02"), QString());
    insert(QStringLiteral("03"), QVariant(QMetaType(QMetaType::QString)));
    insert(QStringLiteral("04"), kept);
    auto stored = [](const char *code) {
        return SQLLookup(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='%1'").arg(QLatin1String(code)));
    };
    // Another workstation starts; nobody signs in.
    auto child = testenv::StartChild(QStringLiteral("start"), ws.folder());
    QVERIFY(child->waitForFinished(180000));
    QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0, child->readAllStandardError().constData());
    QVERIFY(IsPasswordHash(stored("01")));
    QVERIFY(VerifyPassword(QStringLiteral("1234"), stored("01")));
    QCOMPARE(stored("02"), QString());
    QCOMPARE(stored("03"), QString());
    QCOMPARE(stored("04"), kept);

    // The grid of a data set over the waiters: the mask for a set password,
    // nothing for none; the mask handed back changes nothing; a typed one is
    // stored as its hash.
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT GKODU,GADI,GSIFRE FROM GARSON ORDER BY GKODU");
    QVERIFY(ds.Open());
    const int pw = ds.FindField(QStringLiteral("GSIFRE"));
    const QModelIndex first = ds.index(0, pw);
    QCOMPARE(ds.data(first, Qt::DisplayRole).toString(), QStringLiteral("****"));
    QCOMPARE(ds.data(first, Qt::EditRole).toString(), QStringLiteral("****"));
    QCOMPARE(ds.DisplayText(0, pw), QStringLiteral("****"));
    QCOMPARE(ds.data(ds.index(1, pw), Qt::DisplayRole).toString(), QString());
    QVERIFY(ds.setData(first, ds.data(first, Qt::EditRole), Qt::EditRole));
    QVERIFY(VerifyPassword(QStringLiteral("1234"), stored("01")));
    QVERIFY(ds.setData(ds.index(1, pw), QStringLiteral("5678"), Qt::EditRole));
    QVERIFY(IsPasswordHash(stored("02")));
    QVERIFY(VerifyPassword(QStringLiteral("5678"), stored("02")));
    QCOMPARE(ds.data(ds.index(1, pw), Qt::DisplayRole).toString(), QStringLiteral("****"));
    QVERIFY(!AllLogText().contains(QStringLiteral("5678")));
}

// Every password kept as a setting slows down after repeated failures: from
// the third wrong entry in a row it is refused unchecked (the right one too,
// and the box is not even shown) until the wait has passed; each failure is a
// LOG row without what was typed; a right entry clears the count; the count
// is this workstation's and stays in the database.
void TstSettings::passwordFailuresSlowed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::newRow("operation password") << "operation" << "Adisyon Satir Sil";
    QTest::newRow("system password") << "system" << "Sistem Şifresi";
    QTest::newRow("Z report password") << "setting" << "Z Raporu Şifresi";
}

void TstSettings::passwordFailuresSlowed()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    HeldClock clock;
    const QString section = QStringLiteral("Sistem"), right = QStringLiteral("4321"), wrong = QStringLiteral("9876");
    WriteConfig(section, key, right);
    // One entry of `typed`; `asked` tells whether the box was shown.
    auto enter = [&](const QString &typed, bool *asked = nullptr) {
        p->clear();
        p->passwords = {typed};
        bool ok = false;
        if (path == QLatin1String("operation"))
            ok = AskOperationPassword(key);
        else if (path == QLatin1String("system"))
            ok = AskSystemPassword();
        else
            ok = SettingPasswordMatches(section, key, QStringLiteral("738"), typed);
        if (asked)
            *asked = path == QLatin1String("setting") || p->passwords.empty();
        return ok;
    };
    for (int i = 0; i < 3; ++i)
        QVERIFY(!enter(wrong));
    QCOMPARE(FailureRows(key), 3);
    QCOMPARE(pwattempts::Process().WaitSeconds(pwattempts::SettingSubject(section, key)), 1);
    // Inside the wait the right password is refused, unasked, with the wait.
    bool asked = true;
    QVERIFY(!enter(right, &asked));
    QCOMPARE(asked, path == QLatin1String("setting"));
    QVERIFY(p->messages().contains(pwattempts::WaitText(1)));
    QCOMPARE(FailureRows(key), 3);
    // Another workstation's count is its own.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT HATA FROM GIRISHATA WHERE ISTASYON=") + SQLQuote(CoreValues.ComputerName)),
             QStringLiteral("3"));
    // A fourth failure after the wait doubles it.
    clock.move(1);
    QVERIFY(!enter(wrong));
    QCOMPARE(pwattempts::Process().WaitSeconds(pwattempts::SettingSubject(section, key)), 2);
    clock.move(2);
    QVERIFY(enter(right));
    QCOMPARE(pwattempts::Process().Failures(pwattempts::SettingSubject(section, key)), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM GIRISHATA")), QStringLiteral("0"));
    // Nothing typed stands in LOG.
    const QString log = AllLogText();
    QCOMPARE(FailureRows(key), 4);
    QVERIFY(!log.contains(wrong));
    QVERIFY(!log.contains(right));
}

// Failures counted by several processes of one workstation at once are all
// counted (one statement each); another workstation's count stays apart.
void TstSettings::failuresCountedByManyProcesses()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(testenv::StartChild(QStringLiteral("failures"), ws.folder(),
                                               {{QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("KASA")}}));
    children.push_back(testenv::StartChild(QStringLiteral("failures"), ws.folder(),
                                           {{QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("BAR")}}));
    for (auto &c : children) {
        QVERIFY(c->waitForFinished(180000));
        QVERIFY2(c->exitStatus() == QProcess::NormalExit && c->exitCode() == 0, c->readAllStandardError().constData());
    }
    const QString subject = pwattempts::SettingSubject(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"));
    auto count = [&](const char *station) {
        return SQLLookup(QStringLiteral("SELECT HATA FROM GIRISHATA WHERE ISTASYON=") + SQLQuote(QLatin1String(station)) +
                         QStringLiteral(" AND KONU=") + SQLQuote(subject));
    };
    QCOMPARE(count("KASA"), QStringLiteral("40"));
    QCOMPARE(count("BAR"), QStringLiteral("10"));
    QCOMPARE(FailureRows(QStringLiteral("Sistem Şifresi")), 50);
}

// A child process: one workstation failing the system password ten times.
static int RunFailuresChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    const QString subject = pwattempts::SettingSubject(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"));
    for (int k = 0; k < 10; ++k)
        if (pwattempts::Process().Failed(subject, {QStringLiteral("CONFIG"), QStringLiteral("Sistem Şifresi")}) == 0)
            return 3;
    return 0;
}

// A child process: one workstation reading the same missing settings.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("failures"))
        return RunFailuresChild();
    // A workstation that starts and ends.
    if (testenv::ChildMode() == QLatin1String("start")) {
        testenv::ChildWorkstation ws;
        return ws.start() ? 0 : 2;
    }
    TstSettings t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settings.moc"
