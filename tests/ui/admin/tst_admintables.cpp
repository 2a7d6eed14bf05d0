// The administration windows' rules on both engines: a deleted row put back
// from its log text (its auto-increment key left to the database, a time
// logged with the day 30.12.1899 restored as the time, a flag "True" as 1, a
// table that is gone leaving everything alone, a row that was not deleted
// refused), "&Tüm Formlarda Çevir" copying only the filled languages, the
// firm's facts, the generic window's ".tnm" file, and a setting edited in the
// settings window being read by the program after the window closes; a firm
// without a name asked for its facts once a run through the firm facts window;
// a logged statement sent to the SQL report designer behind its password.
#include "tests/common/FrameShell.h"
#include "tests/common/ModalDriver.h"
#include "core/session/AdminData.h"
#include "ui/admin/AdminTables.h"
#include "ui/admin/AdminWindows.h"
#include "core/session/BusinessDate.h"
#include "ui/forms/FormLauncher.h"
#include "core/base/IniFile.h"
#include "ui/forms/MainFrame.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "reports/Fr3Engine.h"
#include "ui/admin/MessageWindows.h"
#include "reports/ReportOutputs.h"
#include "ui/reports/TFRaporTas.h"
#include "ui/admin/TFRehber.h"
#include "ui/filterrow/TFStdAdo.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {

using testsql::Exec;

// Shorthand for SQLLookup; the tests compare the single value it returns as text.
QString Lookup(const QString &sql)
{
    return SQLLookup(sql);
}

void Picture(QWidget *w, const char *name)
{
    // Pictures are taken only when ZIVO_SCREENSHOTS names a folder; otherwise the call returns at
    // once.
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    // Lets queued layout and paint events run before the widget is grabbed.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    // Only a successful save is logged; a failed save is silently skipped.
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
}

// Tabbed windows and the user level as they are.
struct Shell : testenv::FrameShell {
    Shell() : FrameShell({.tabbed = std::nullopt, .userLevel = std::nullopt}) {}
};

}  // namespace

// Each slot ending in _data supplies rows for the slot of the same name, which QtTest runs once
// per row.
class TstAdminTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restore_data();
    void restore();
    void restoreRefusals();
    void copyTranslation();
    void firmFacts();
    void firmNameAskedOnce();
    void genericDefinition();
    void settingEditedInWindow();
    void unstoredSettingsListed();
    void secretSettingsInWindow();
    void logToSqlDesigner();
    void windows();
    void phoneBookFromFilterRowWindow();
    void phoneBookLabels_data();
    void phoneBookLabels();
};

void TstAdminTables::restore_data()
{
    // Columns: the table name, the logged row as "FIELD : value" lines, a query to check the
    // result, and the text Lookup must return.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    // LANGID is an auto-increment key: the database numbers the row anew.
    QTest::newRow("auto-increment key") << "LANGCAPT" << "LANGID : 77\nFORMNAME : FKASA\nCAPTION : Kapat\nLANG1 : Close"
                                        << "SELECT COUNT(*) FROM LANGCAPT WHERE LANGID<>77 AND LANG1='Close'" << "1";
    // Uses CRLF line breaks; the 30.12.1899 day marks a time-only value, and restore() keeps the
    // last 8 characters of the result so that only the time is compared.
    QTest::newRow("time with 30.12.1899") << "ADISYON" << "FISCOUNTER : 5\r\nASAATI : 30.12.1899 14:05:00\r\nTARIH : 05.03.2026"
                                          << "SELECT ASAATI FROM ADISYON WHERE FISCOUNTER=5" << "14:05:00";
    // A date logged with a midnight time must match the date alone when compared through
    // DATEVALUE.
    QTest::newRow("date") << "ADISYON" << "FISCOUNTER : 5\nTARIH : 05.03.2026 00:00:00"
                          << "SELECT COUNT(*) FROM ADISYON WHERE TARIH=DATEVALUE('05.03.2026')" << "1";
    QTest::newRow("flag True") << "DEPART" << "KODU : 08\nADI : TERAS\nYI : True" << "SELECT YI FROM DEPART WHERE KODU='08'"
                               << "1";
    // In "1.234,5" the dot groups thousands and the comma marks the decimal, so the stored value
    // reads back as 1234.5.
    QTest::newRow("number with comma") << "ADISYON" << "FISCOUNTER : 6\nTOPLAM : 1.234,5\nNEDIR : x"
                                       << "SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=6" << "1234.5";
    // The apostrophe and the dotted capital İ must both survive being written into SQL.
    QTest::newRow("quote in a value") << "DEPART" << "KODU : 09\nADI : O'NUN YERİ"
                                      << "SELECT ADI FROM DEPART WHERE KODU='09'" << "O'NUN YERİ";
}

void TstAdminTables::restore()
{
    QFETCH(QString, table);
    QFETCH(QString, content);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    // Every data row gets a new workspace, so rows do not see each other's inserts.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Only for LANGCAPT: this occupies key 77 before the logged row with the same key is restored.
    if (table == QLatin1String("LANGCAPT"))
        QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (LANGID,FORMNAME,CAPTION) VALUES (77,'FX','Başka')")));
    // "SIL" is the operation name that RestoreDeleted accepts; restoreRefusals shows that another
    // name is refused.
    QVERIFY(admin::RestoreDeleted(QStringLiteral("SIL"), table, content));
    QCOMPARE(ws.prompter()->lastMessage(), admin::RestoredText());
    QString got = Lookup(query);
    // A result longer than 8 characters that contains a colon is a date and time; only the last 8
    // characters, the time, are kept. Shorter results such as "1" and results with no colon such
    // as "O'NUN YERİ" pass unchanged.
    if (got.size() > 8 && got.contains(QLatin1Char(':')))
        got = got.right(8);
    QCOMPARE(got, expected);
}

void TstAdminTables::restoreRefusals()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Only a deleted row.
    QVERIFY(!admin::RestoreDeleted(QStringLiteral("YENILE"), QStringLiteral("DEPART"), QStringLiteral("KODU : 01")));
    QCOMPARE(ws.prompter()->lastMessage(), admin::OnlyDeletedText());
    // The prompter is cleared so that the next check sees only messages from the calls that
    // follow.
    ws.prompter()->clear();
    // A table that is gone, or a name that is no table name: nothing happens.
    QVERIFY(!admin::RestoreDeleted(QStringLiteral("SIL"), QStringLiteral("ESKITABLO"), QStringLiteral("KODU : 01")));
    QVERIFY(!admin::RestoreDeleted(QStringLiteral("SIL"), QStringLiteral("DEPART; DROP TABLE URUN"), QStringLiteral("KODU : 01")));
    QVERIFY(ws.prompter()->messages().isEmpty());
    // The count still returns "0", so URUN exists and the DROP text was never run.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN")), QStringLiteral("0"));
    // A failing INSERT tells why and inserts nothing (the key exists).
    QVERIFY(Exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES ('01','SALON')")));
    QVERIFY(!admin::RestoreDeleted(QStringLiteral("SIL"), QStringLiteral("DEPART"), QStringLiteral("KODU : 01\nADI : SALON")));
    QVERIFY(ws.prompter()->lastMessage().startsWith(admin::NotRestoredText()));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM DEPART")), QStringLiteral("1"));
    // The designer text has the statement's double quotes turned into single quotes.
    QCOMPARE(admin::LoggedSqlForDesigner(QStringLiteral("SELECT * FROM URUN WHERE ADI=\"X\"")),
             QStringLiteral("SELECT * FROM URUN WHERE ADI='X'"));
}

void TstAdminTables::copyTranslation()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Rows 1 and 2 share the caption Kapat; row 2 has only LANG2 filled. Row 3 has another
    // caption.
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (LANGID,FORMNAME,COMPNAME,CAPTION,LANG1) VALUES (1,'FKASA','BtnKapat','Kapat','Close')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (LANGID,FORMNAME,COMPNAME,CAPTION,LANG2) VALUES (2,'FURUN','BtnKapat','Kapat','Schliessen')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (LANGID,FORMNAME,COMPNAME,CAPTION,LANG1) VALUES (3,'FURUN','BtnSil','Sil','Delete')")));
    // "No" changes nothing.
    ws.prompter()->yesNo.push_back(false);
    QVERIFY(!admin::CopyTranslationToAllForms(1));
    QVERIFY(Lookup(QStringLiteral("SELECT LANG1 FROM LANGCAPT WHERE LANGID=2")).isEmpty());
    ws.prompter()->yesNo.push_back(true);
    QVERIFY(admin::CopyTranslationToAllForms(1));
    // Checks the exact wording of the confirmation, including the two spaces after the caption.
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("Tüm Formlarda Kapat  Çevrilecektir. Onaylayınız"));
    QCOMPARE(Lookup(QStringLiteral("SELECT LANG1 FROM LANGCAPT WHERE LANGID=2")), QStringLiteral("Close"));
    // The empty LANG2 of row 1 did not blank row 2's; another caption untouched.
    QCOMPARE(Lookup(QStringLiteral("SELECT LANG2 FROM LANGCAPT WHERE LANGID=2")), QStringLiteral("Schliessen"));
    QCOMPARE(Lookup(QStringLiteral("SELECT LANG1 FROM LANGCAPT WHERE LANGID=3")), QStringLiteral("Delete"));
}

void TstAdminTables::firmFacts()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The facts are given as name, rooms, beds. The first one that fails is named: an empty name,
    // then empty rooms, then beds that are not a number ("iki").
    QCOMPARE(admin::MissingFirmFact({QString(), QStringLiteral("1"), QStringLiteral("2")}), QStringLiteral("OTELADI"));
    QCOMPARE(admin::MissingFirmFact({QStringLiteral("X"), QStringLiteral(""), QStringLiteral("2")}), QStringLiteral("ODASAYI"));
    QCOMPARE(admin::MissingFirmFact({QStringLiteral("X"), QStringLiteral("3"), QStringLiteral("iki")}), QStringLiteral("KISISAYI"));
    // OTEL is emptied so that the saves start without a row.
    QVERIFY(Exec(QStringLiteral("DELETE FROM OTEL")));
    admin::SaveFirmFacts({QStringLiteral("DENİZ OTEL"), QStringLiteral("120"), QStringLiteral("250")});
    // A second save overwrites the first one's row, so one row remains and it holds the later room
    // count, 121.
    admin::SaveFirmFacts({QStringLiteral("DENİZ OTEL"), QStringLiteral("121"), QStringLiteral("250")});
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM OTEL")), QStringLiteral("1"));
    const admin::FirmFacts f = admin::ReadFirmFacts();
    QCOMPARE(f.Name, QStringLiteral("DENİZ OTEL"));
    QCOMPARE(f.Rooms, QStringLiteral("121"));
    QCOMPARE(f.Beds, QStringLiteral("250"));
}

void TstAdminTables::firmNameAskedOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    QVERIFY(Exec(QStringLiteral("DELETE FROM OTEL")));
    // The guard's destructor removes the hook and resets the question even when a failed check
    // returns early, so later tests are not asked.
    struct HookGuard {
        ~HookGuard()
        {
            AskFirmFactsHook = nullptr;
            ResetFirmNameQuestion();
        }
    } guard;
    // Without the window installed nothing is asked.
    ResetFirmNameQuestion();
    // With no hook installed, GetFirmName returns empty and opens nothing.
    QCOMPARE(GetFirmName(), QString());
    // The program's window: the facts typed are saved; the firm name of the
    // headings stays empty all the same (report headings take the report
    // settings, Excel books keep their firm line empty).
    AskFirmFactsHook = [] { OpenFirmFacts(); };
    ResetFirmNameQuestion();
    QString shown;
    // Handles only the firm facts window: it fills the three fields and posts them. Any other
    // modal is left alone.
    testenv::OnNextModal([&shown](QWidget *m) {
        auto *w = qobject_cast<TFOtel *>(m);
        if (!w)
            return;
        shown = w->windowTitle();
        w->OTELADI->setText(QStringLiteral("DENİZ OTEL"));
        w->ODASAYI->setText(QStringLiteral("120"));
        w->KISISAYI->setText(QStringLiteral("250"));
        w->BtnPost->click();
    });
    // Asking happens inside GetFirmName through the hook, which opens the window; the value
    // returned is still empty.
    QCOMPARE(GetFirmName(), QString());
    QCOMPARE(shown, QStringLiteral("Otel Bilgileri"));
    QCOMPARE(Lookup(QStringLiteral("SELECT OTELADI FROM OTEL")), QStringLiteral("DENİZ OTEL"));
    // Asked once a run, and only while the name is missing.
    int asked = 0;
    AskFirmFactsHook = [&asked] { ++asked; };
    QVERIFY(Exec(QStringLiteral("DELETE FROM OTEL")));
    // The name is missing again, but this run has already asked once, so the counting hook is not
    // called.
    QCOMPARE(GetFirmName(), QString());
    QCOMPARE(asked, 0);
    ResetFirmNameQuestion();
    // After a reset, two calls ask only once.
    GetFirmName();
    GetFirmName();
    QCOMPARE(asked, 1);
    // Once the name is saved, a reset followed by a call asks nothing.
    admin::SaveFirmFacts({QStringLiteral("DENİZ OTEL"), QStringLiteral("120"), QStringLiteral("250")});
    ResetFirmNameQuestion();
    GetFirmName();
    QCOMPARE(asked, 1);
}

void TstAdminTables::genericDefinition()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The file name is built from the first word of the caption under Tnm: "Restoran Masaları"
    // gives "Tnm\Restoran.tnm".
    QCOMPARE(admin::GenericFileName(QStringLiteral("Restoran Masaları")), QStringLiteral("Tnm\\Restoran.tnm"));
    // Asked once, written back; an empty answer is asked again next time.
    ws.prompter()->inputs = {QStringLiteral("RESTTANIM"), QStringLiteral("RESTMASA"), QString()};
    admin::GenericDefinition d = admin::ReadGenericDefinition(QStringLiteral("Restoran Masaları"));
    QCOMPARE(d.MasterTable, QStringLiteral("RESTTANIM"));
    QCOMPARE(d.DetailTable, QStringLiteral("RESTMASA"));
    QVERIFY(d.Relation.isEmpty());
    // Only the missing relation is asked again, so a single queued answer is enough.
    ws.prompter()->inputs = {QStringLiteral("SALONID=RESTID")};
    d = admin::ReadGenericDefinition(QStringLiteral("Restoran Masaları"));
    QCOMPARE(d.Relation, QStringLiteral("SALONID=RESTID"));
    // The master table answer is stored in the .tnm file under "Generic Form Tanimlari".
    QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Tnm/Restoran.tnm")), QStringLiteral("Generic Form Tanimlari"),
                           QStringLiteral("Master Table Name"), QString()),
             QStringLiteral("RESTTANIM"));
    // A name containing a semicolon and a space gives an empty table name.
    QVERIFY(admin::SafeTableName(QStringLiteral("URUN; DROP")).isEmpty());
}

void TstAdminTables::settingEditedInWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Installs the admin windows so that EditConfig opens the window the callback reads through
    // FConfig.
    InstallAdminWindows();
    Shell shell;
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Satır Sayısı"), QStringLiteral("6"));
    QCOMPARE(ReadConfig(QStringLiteral("Restoran"), QStringLiteral("Satır Sayısı"), QStringLiteral("6")), QStringLiteral("6"));
    // "1,5" is a valid rate that must survive the refused edit below.
    WriteConfig(QStringLiteral("Döviz"), QStringLiteral("USD Kuru"), QStringLiteral("1,5"));
    bool seen = false;
    QString rateRefusal;
    testenv::OnNextModal([&seen, &rateRefusal](QWidget *) {
        TFConfig *w = FConfig;
        if (!w)
            return;
        TDDSet *l = w->List();
        // Each step is chained into seen, so a failed locate, edit or post leaves it false.
        seen = l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("Satır Sayısı")) && l->Edit();
        l->SetValue(QStringLiteral("VALUESTR"), QStringLiteral("8"));
        seen = seen && l->Post();
        // The LDB label must show some text while the window is open.
        seen = seen && !w->LDB->text().trimmed().isEmpty();
        // A settings rate that is no rate is not stored.
        seen = seen && l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("USD Kuru")) && l->Edit();
        l->SetValue(QStringLiteral("VALUESTR"), QStringLiteral("-5"));
        // A rejected rate can come back as a thrown SqlError, whose message is kept. If Post
        // accepts it, "stored" is written; if Post returns false, nothing is written and the
        // comparison below fails.
        try {
            if (l->Post())
                rateRefusal = QStringLiteral("stored");
        } catch (const SqlError &e) {
            rateRefusal = e.message();
        }
        // Cancel drops the rejected edit before the window closes.
        l->Cancel();
        w->close();
    });
    // An empty password is queued for the prompt that EditConfig answers through the prompter.
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    EditConfig();
    QVERIFY(seen);
    QCOMPARE(ReadConfig(QStringLiteral("Restoran"), QStringLiteral("Satır Sayısı"), QStringLiteral("6")), QStringLiteral("8"));
    QCOMPARE(rateRefusal, InvalidRateText(QStringLiteral("-5")));
    QCOMPARE(ReadConfig(QStringLiteral("Döviz"), QStringLiteral("USD Kuru"), QString()), QStringLiteral("1,5"));
}

// The settings editor lists every setting of the catalogue: one without a row
// with its default, stored once it is saved; deleting such a line stores
// nothing. The workstation's editor lists the workstation's settings only.
void TstAdminTables::unstoredSettingsListed()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    InstallAdminWindows();
    Shell shell;
    // The computer name sets the workstation's section, here "KASA7-Printer".
    CoreValues.ComputerName = QStringLiteral("KASA7");
    const QString merge = QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), width = QStringLiteral("Hazır Şablon Genişliği");
    // Rows of the settings the test lists (closing the window stores its own layout settings).
    auto rows = [&] {
        return testsql::One(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME IN (?,?,?)"),
                            {merge, width, QStringLiteral("Hizli Liste Aktif")})
            .toInt();
    };
    QCOMPARE(rows(), 0);
    QString listed, station;
    bool saved = false, dropped = false;
    testenv::OnNextModal([&](QWidget *) {
        TFConfig *w = FConfig;
        if (!w)
            return;
        TDDSet *l = w->List();
        // Records section, value and whether CONFIGID is null. "Adisyon/1/no row" means the
        // setting is listed with its default of 1 but has no stored row.
        if (l->Locate(QStringLiteral("KEYNAME"), merge))
            listed = l->AsString(QStringLiteral("SECTIONSTR")) + QLatin1Char('/') + l->AsString(QStringLiteral("VALUESTR")) +
                     QLatin1Char('/') + (l->IsNull(QStringLiteral("CONFIGID")) ? QStringLiteral("no row") : QStringLiteral("row"));
        if (l->Locate(QStringLiteral("KEYNAME"), width))
            station = l->AsString(QStringLiteral("SECTIONSTR")) + QLatin1Char('/') + l->AsString(QStringLiteral("VALUESTR"));
        try {
            saved = l->Locate(QStringLiteral("KEYNAME"), merge) && l->Edit();
            l->SetValue(QStringLiteral("VALUESTR"), QStringLiteral("0"));
            // A posted unstored line must have a CONFIGID afterwards, which shows a row was
            // created.
            saved = saved && l->Post() && !l->IsNull(QStringLiteral("CONFIGID"));
            // Deleting a listed line that has no row must remove it from the list.
            dropped = l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("Hizli Liste Aktif")) && l->Delete() &&
                      !l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("Hizli Liste Aktif"));
        } catch (const SqlError &e) {
            qWarning("%s", qPrintable(e.message()));
            saved = false;
        }
        w->close();
    });
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    EditConfig();
    QCOMPARE(listed, QStringLiteral("Adisyon/1/no row"));
    QCOMPARE(station, QStringLiteral("KASA7-Printer/40"));
    QVERIFY(saved);
    QVERIFY(dropped);
    // Exactly one of the three keys is stored, the edited one; the deleted line stored nothing.
    QCOMPARE(rows(), 1);
    QCOMPARE(testsql::One(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Adisyon' AND KEYNAME=?"), {merge}),
             QStringLiteral("0"));
    // ReadParam returns the stored 0, not the "1" default passed here.
    QCOMPARE(ReadParam(QStringLiteral("Adisyon"), merge, QStringLiteral("1")), QStringLiteral("0"));

    // The workstation's editor.
    QStringList sections;
    testenv::OnNextModal([&](QWidget *) {
        TFConfig *w = FConfig;
        if (!w)
            return;
        TDDSet *l = w->List();
        // Collects the section of every record in the workstation's editor.
        for (int r = 0; r < l->RecordCount(); ++r)
            sections << l->Value(r, l->FindField(QStringLiteral("SECTIONSTR"))).toString();
        w->close();
    });
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    EditStationConfig();
    QVERIFY(sections.contains(QStringLiteral("KASA7-Printer")));
    // The workstation's editor must not list the general Adisyon section; on failure, every
    // section seen is printed.
    QVERIFY2(!sections.contains(QStringLiteral("Adisyon")), qPrintable(sections.join(QLatin1Char('|'))));
    QCOMPARE(rows(), 1);
}

// The settings editor never shows a secret setting's value (in no cell of its
// grid), stores a system password typed into it as its hash, and its audit
// rows hold neither the old nor the new value.
void TstAdminTables::secretSettingsInWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    InstallAdminWindows();
    Shell shell;
    // The user code is set so that the editor's changes produce audit rows.
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QStringLiteral("EskiSir1"));
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Satır Sayısı"), QStringLiteral("6"));
    QStringList shown;
    bool posted = false;
    testenv::OnNextModal([&](QWidget *) {
        TFConfig *w = FConfig;
        if (!w)
            return;
        // Gathers the display text of every cell in every table view of the window.
        for (QTableView *view : w->findChildren<QTableView *>()) {
            const QAbstractItemModel *m = view->model();
            for (int r = 0; m && r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    shown << m->index(r, c).data(Qt::DisplayRole).toString();
        }
        TDDSet *l = w->List();
        try {
            posted = l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("SMS Şifre")) && l->Edit();
            l->SetValue(QStringLiteral("VALUESTR"), QStringLiteral("YeniSir2"));
            posted = posted && l->Post();
            // The system password has no row: it is listed with its empty default.
            posted = posted && l->Locate(QStringLiteral("KEYNAME"), QStringLiteral("Sistem Şifresi")) && l->Edit();
            l->SetValue(QStringLiteral("VALUESTR"), QStringLiteral("SistemSir3"));
            posted = posted && l->Post();
        } catch (const SqlError &e) {
            qWarning("%s", qPrintable(e.message()));
            posted = false;
        }
        w->close();
    });
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    EditConfig();
    QVERIFY(posted);
    QVERIFY2(shown.contains(QStringLiteral("6")), qPrintable(shown.join(QLatin1Char('|'))));
    // A secret is shown masked as "****", and the old SMS password appears in no cell.
    QVERIFY(shown.contains(QStringLiteral("****")));
    QVERIFY(!shown.join(QLatin1Char('|')).contains(QLatin1String("EskiSir1")));
    // The peer's password stays readable; the system password is a hash.
    QCOMPARE(ReadConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QString()), QStringLiteral("YeniSir2"));
    // The system password is stored as a hash that verifies against the typed text.
    const QString system = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString());
    QVERIFY(IsPasswordHash(system));
    QVERIFY(VerifyPassword(QStringLiteral("SistemSir3"), system));
    QString log;
    auto q = FSDM->DB->Run(QStringLiteral("SELECT * FROM LOG"));
    int rows = 0;
    while (q && q->next()) {
        ++rows;
        // Every column of every LOG row is joined into one string for the search below.
        for (int c = 0; c < q->record().count(); ++c)
            log += q->value(c).toString() + QLatin1Char('|');
    }
    QVERIFY2(rows >= 2, qPrintable(log));
    // Neither the old nor the new value of either secret, nor the text pbkdf2, may appear in the
    // audit rows.
    for (const char *secret : {"EskiSir1", "YeniSir2", "SistemSir3", "pbkdf2"})
        QVERIFY2(!log.contains(QLatin1String(secret)), secret);
}

// The log, translation and firm windows as a user meets them.
// "SQL Rapor Tasarıma Gönder": only a logged statement, only after the
// operation password, its double quotes as single quotes.
void TstAdminTables::logToSqlDesigner()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    // One logged deletion and one logged SQL statement whose value uses double quotes.
    QVERIFY(Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                                "(DATEVALUE('05.03.2026'),'14:07:09','ADMIN','SIL','DEPART','05','Silindi','KODU : 05')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                                "(DATEVALUE('05.03.2026'),'15:00:00','ADMIN','SQL','URUN','','','SELECT * FROM URUN WHERE "
                                "ADI=\"ÇAY\"')")));
    QStringList sent;
    // The hook records each statement sent; the guard below clears it when the slot ends.
    TFLog::OpenSqlDesigner = [&sent](const QString &sql) { sent << sql; };
    struct HookGuard {
        ~HookGuard() { TFLog::OpenSqlDesigner = nullptr; }
    } guard;
    TFLog w;
    w.show();
    QVERIFY(w.List()->Locate(QStringLiteral("ISLEM"), QStringLiteral("SIL")));
    // On the deletion row the action sends nothing.
    w.RaporTasarmaGnder1->trigger();
    QVERIFY(sent.isEmpty());
    QVERIFY(w.List()->Locate(QStringLiteral("ISLEM"), QStringLiteral("SQL")));
    // The designer password is stored as a hash.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Rapor Tasarıma Giriş Şifresi"), HashPassword(QStringLiteral("tasarim")));
    // A wrong password sends nothing; the correct one sends the statement once, with single
    // quotes.
    ws.prompter()->passwords.push_back(QStringLiteral("yanlis"));
    w.RaporTasarmaGnder1->trigger();
    QVERIFY(sent.isEmpty());
    ws.prompter()->passwords.push_back(QStringLiteral("tasarim"));
    w.RaporTasarmaGnder1->trigger();
    QCOMPARE(sent, (QStringList{"SELECT * FROM URUN WHERE ADI='ÇAY'"}));
    // Without the program's own opening, the window opens the designer itself.
    TFLog::OpenSqlDesigner = nullptr;
    QString memo;
    // Without the hook, the designer window opens as a modal. Its memo text is kept, and it is
    // closed with Rejected, or plainly closed if it is not a dialog.
    testenv::OnNextModal([&memo](QWidget *m) {
        if (auto *d = qobject_cast<TFRaporTas *>(m))
            memo = d->MM->toPlainText();
        if (auto *d = qobject_cast<QDialog *>(m))
            d->done(QDialog::Rejected);   // closed unasked
        else
            m->close();
    });
    ws.prompter()->passwords.push_back(QStringLiteral("tasarim"));
    w.RaporTasarmaGnder1->trigger();
    QVERIFY2(memo.contains(QStringLiteral("SELECT * FROM URUN WHERE ADI='ÇAY'")), qPrintable(memo));
    // The hook is no longer set, so the count stays at the first send. No "bağlı değil" message
    // may appear.
    QCOMPARE(sent.size(), 1);
    QVERIFY(ws.prompter()->messages().filter(QStringLiteral("bağlı değil")).isEmpty());
}

void TstAdminTables::windows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    // A deletion log entry with two fields, used by the restore button.
    QVERIFY(Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                                "(DATEVALUE('05.03.2026'),'14:07:09','ADMIN','SIL','DEPART','05','Silindi','KODU : 05\nADI : BAHÇE')")));
    {
        TFLog w;
        w.show();
        QCOMPARE(w.List()->RecordCount(), 1);
        // AEkle is disabled in the log window; SpeedButton1 restores the selected entry.
        QVERIFY(!w.AEkle->isEnabled());
        w.SpeedButton1->trigger();
        QCOMPARE(ws.prompter()->lastMessage(), admin::RestoredText());
        QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM DEPART WHERE KODU='05'")), QStringLiteral("BAHÇE"));
        Picture(&w, "64-log-listesi.png");
    }
    // No LANGID is given, so the keys come from the database. Only the first row has LANG1.
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION,LANG1) VALUES ('FKASA','BtnKapat','Kapat','Close')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION) VALUES ('FURUN','BtnKapat','Kapat')")));
    {
        TFDilCeviri w;
        w.show();
        QVERIFY(w.List()->Locate(QStringLiteral("LANG1"), QStringLiteral("Close")));
        QVERIFY(w.ADetay->isEnabled());
        ws.prompter()->yesNo.push_back(true);
        w.ADetay->trigger();
        // After "yes", ADetay copies Close to the other Kapat row, giving two rows.
        QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM LANGCAPT WHERE LANG1='Close'")), QStringLiteral("2"));
        Picture(&w, "65-dil-ceviri.png");
    }
    {
        TFOtel w;
        w.show();
        w.OTELADI->setText(QStringLiteral("DENİZ OTEL"));
        w.ODASAYI->clear();
        w.KISISAYI->setText(QStringLiteral("250"));
        Picture(&w, "66-otel-bilgileri.png");
        // With the room count empty, posting keeps the window open and saves nothing.
        w.BtnPost->click();
        QVERIFY(w.isVisible());   // the room count is missing: nothing saved
        QVERIFY(Lookup(QStringLiteral("SELECT OTELADI FROM OTEL")) != QLatin1String("DENİZ OTEL"));
        // Once the room count is filled in, the post saves and reports FirmFactsSavedText.
        w.ODASAYI->setText(QStringLiteral("120"));
        w.BtnPost->click();
        QCOMPARE(ws.prompter()->lastMessage(), admin::FirmFactsSavedText());
        QCOMPARE(Lookup(QStringLiteral("SELECT OTELADI FROM OTEL")), QStringLiteral("DENİZ OTEL"));
    }
    {
        TFConfig w;
        // The settings window is only shown, for its picture.
        w.show();
        Picture(&w, "67-konfigurasyon.png");
    }
}

// Ctrl+Shift+F11 and "Telefon Rehberi" of a filter-row window open the phone
// book the program hands over, modally.
void TstAdminTables::phoneBookFromFilterRowWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    InstallMessageWindows();
    TFStdAdo w;
    // The window's object name and table name are set before it is shown.
    w.setObjectName(QStringLiteral("FDenemeListe"));
    w.tDBG->eTableName = QStringLiteral("DEPART");
    w.show();
    // Waits until the window is on screen so that focus and the key press can reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList opened;
    // Each handler is good for one modal only, so one is queued before each opening; it records
    // the window's name and closes it.
    auto expect = [&opened] {
        testenv::OnNextModal([&opened](QWidget *m) {
            opened << m->objectName();
            m->close();
        });
    };
    expect();
    w.activateWindow();
    w.DBG->setFocus();
    // Waits until the grid holds focus, so the shortcut goes to it.
    QTRY_COMPARE(w.focusWidget(), w.DBG);
    QTest::keyClick(w.DBG, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    expect();
    // The action is looked up by its object name exactly as it stands.
    w.PupM->findChild<QAction *>(QStringLiteral("elefonRehberi1"))->trigger();
    QCOMPARE(opened, (QStringList{QStringLiteral("FRehber"), QStringLiteral("FRehber")}));
    QVERIFY(ws.prompter()->messages().isEmpty());
    // The phone book hook is cleared so that later tests run without it.
    TStdFilterRowWindow::OpenPhoneBook = nullptr;
}

void TstAdminTables::phoneBookLabels_data()
{
    // Each row gives the object name of a phone book action and the report design file it prints.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("design");
    QTest::newRow("labels") << "ekEtiketBas1" << "Etiket.FR3";
    QTest::newRow("small envelopes") << "KkZarfBas1" << "KZarf.FR3";
    QTest::newRow("large envelopes") << "BykZarfBas1" << "BZarf.FR3";
}

// The labels and envelopes of the phone book: the report design of that name
// over every person of the list, after the question; "no" prints nothing.
void TstAdminTables::phoneBookLabels()
{
    QFETCH(QString, item);
    QFETCH(QString, design);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    // Three people whose names and addresses the report must print.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO REHBER (ADISOYADI,ISADRES) VALUES ('Kişi %1','Sokak %1')").arg(i)));
    QDir(ws.folder()).mkpath(QStringLiteral("FR3"));
    QFile f(ws.path(QStringLiteral("FR3/") + design));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A minimal design: a master band over frDB with one memo that prints ADISOYADI and ISADRES
    // for each record.
    f.write("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
            "<TfrxMasterData Name=\"MasterData1\" Top=\"20\" Height=\"20\" DataSet=\"frDB\">"
            "<TfrxMemoView Name=\"Ad\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" "
            "Text=\"[frDB.&quot;ADISOYADI&quot;] / [frDB.&quot;ISADRES&quot;]\"/>"
            "</TfrxMasterData></TfrxReportPage></TfrxReport>");
    f.close();
    struct Outputs : TReportOutputs {
        QStringList shown;
        // Answers the run question with 11. The preview collects the text lines of every page
        // instead of showing them.
        int AskReportRun(const QString &) override { return 11; }
        bool PreviewReport(const fr3::PreparedReport &report, const QString &) override
        {
            for (int p = 0; p < report.PageCount(); ++p)
                shown += report.TextLines(p);
            return true;
        }
    } outputs;
    SetReportOutputs(&outputs);
    // The destructor removes the outputs when the slot ends, even after a failed check.
    struct Restore {
        ~Restore() { SetReportOutputs(nullptr); }
    } restore;
    bool done = false;
    testenv::OnNextModal([&](QWidget *) {
        TFRehber *w = FRehber;
        if (!w)
            return;
        auto *action = w->findChild<QAction *>(item);
        // First "no": nothing may be shown. Then "yes" runs the report.
        ws.prompter()->yesNo = {false};
        action->trigger();
        done = outputs.shown.isEmpty();
        ws.prompter()->yesNo = {true};
        action->trigger();
        w->close();
    });
    // Opens the phone book as a list; the modal callback above does the work inside it.
    ShowStdForm(FRehber, omList, true);
    QVERIFY(done);
    QVERIFY2(outputs.shown.contains(QStringLiteral("Kişi 1 / Sokak 1")), qPrintable(outputs.shown.join(QLatin1Char('\n'))));
    // Each of the three people appears once in the output.
    QCOMPARE(outputs.shown.filter(QStringLiteral("Kişi ")).size(), 3);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstAdminTables)
#include "tst_admintables.moc"
