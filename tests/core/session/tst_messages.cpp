// Message boxes, translation through LANG and LANGCAPT, the menu caption files,
// the action log, audit rows and the file copy.
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Starts the shared data module and forgets what the start-up said (a fresh
// database reports that its empty business date was set to today).
TFSDM *StartQuiet(testenv::Workspace &ws)
{
    // The prompter is cleared after start-up so later checks of said and messages() count only
    // what the test itself triggers.
    TFSDM *sdm = ws.start();
    ws.prompter()->clear();
    return sdm;
}

// Counts LANG rows over all languages; tests use the count to tell whether Translate inserted a
// row or left the table alone.
int LangRows()
{
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LANG")).toInt();
}

// Reads the ENGLISH row for one sentence; the sentence passes through SQLQuote, so the apostrophe
// test can read its row back.
QString StoredTranslation(const QString &sentence)
{
    return SQLLookup(QStringLiteral("SELECT TRANSLATION FROM LANG WHERE LANG='ENGLISH' AND SENTENCE=") + SQLQuote(sentence));
}

// Sets the global session language and translation flag for one scope; the destructor puts back
// TURKISH with translation off, which also runs when a QVERIFY returns early, so the next test
// starts from the Turkish defaults.
struct Session {
    Session(const QString &language, bool translate)
    {
        CoreValues.SessionLanguage = language;
        CoreValues.TranslateTexts = translate;
    }
    ~Session()
    {
        CoreValues.SessionLanguage = QStringLiteral("TURKISH");
        CoreValues.TranslateTexts = false;
    }
};

}  // namespace

class TstMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageBoxes_data();
    void messageBoxes();
    void translationIsCollected();
    void translationWithApostrophes();
    void captionTranslation();
    void menuCaptionFile();
    void actionLog();
    void auditRow();
    void newMessageDefaults();
    void copyFile();
    void calculator();
    void openerMissing();
    void statusText();
};

// Each row names the box to open, the session settings, and whether the shown text should be the
// stored English translation.
void TstMessages::messageBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translateTexts");
    QTest::addColumn<bool>("translated");
    // Info, warning and error boxes follow TranslateTexts: with the flag on the English text is
    // shown, with it off the Turkish one.
    QTest::newRow("info, translation on") << "info" << "ENGLISH" << true << true;
    QTest::newRow("info, translation off") << "info" << "ENGLISH" << false << false;
    QTest::newRow("warning, translation on") << "warning" << "ENGLISH" << true << true;
    QTest::newRow("error, translation on") << "error" << "ENGLISH" << true << true;
    // A yes/no box follows the language rather than the flag: ENGLISH is translated even with
    // TranslateTexts off, while TURKISH or an empty language is not, even with it on.
    QTest::newRow("yes/no follows the language") << "yesno" << "ENGLISH" << false << true;
    QTest::newRow("yes/no in Turkish") << "yesno" << "TURKISH" << true << false;
    QTest::newRow("yes/no without language") << "yesno" << "" << true << false;
    // The yes/no/cancel box and the plain message are never translated, whatever the settings.
    QTest::newRow("yes/no/cancel never") << "yesnocancel" << "ENGLISH" << true << false;
    QTest::newRow("plain never") << "plain" << "ENGLISH" << true << false;
}

void TstMessages::messageBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, language);
    QFETCH(bool, translateTexts);
    QFETCH(bool, translated);
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    const QString text = QStringLiteral("Kayıt silinsin mi ?");
    // The translation is stored beforehand, so Translate finds it and asks no input question; the
    // only prompt left is the box itself.
    RunSQL(QStringLiteral("INSERT INTO LANG VALUES ('ENGLISH','Kayıt silinsin mi ?','Delete the record ?')"));
    SetApplicationTitle(QStringLiteral("Lokanta"));
    Session session(language, translateTexts);
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    // Both question boxes are scripted to answer yes, so the QVERIFY around AskYesNo and
    // AskYesNoCancel holds.
    p->yesNo = {true};
    p->yesNoCancel = {Prompter::Answer::Yes};
    if (box == QLatin1String("info"))
        ShowInfo(text);
    else if (box == QLatin1String("warning"))
        ShowWarning(text);
    else if (box == QLatin1String("error"))
        ShowError(text);
    else if (box == QLatin1String("yesno"))
        QVERIFY(AskYesNo(text));
    else if (box == QLatin1String("yesnocancel"))
        QVERIFY(AskYesNoCancel(text));
    else
        ShowMessage(text);
    // Exactly one prompt: the box. An extra input question would mean the translation was not
    // found in LANG.
    QCOMPARE(p->said.size(), size_t(1));
    QCOMPARE(p->said.front().title, QStringLiteral("Lokanta"));
    QCOMPARE(p->said.front().text, translated ? QStringLiteral("Delete the record ?") : text);
    SetApplicationTitle(QStringLiteral("ZIVO"));
}

void TstMessages::translationIsCollected()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    ScriptedPrompter *p = ws.prompter();
    const QString text = QStringLiteral("Günaydın");
    {
        // Turkish: LANG is not touched.
        Session session(QStringLiteral("TURKISH"), true);
        p->clear();
        // In a Turkish session Translate returns the text as it is, writes no LANG row and shows
        // nothing.
        QCOMPARE(Translate(text), text);
        QCOMPARE(LangRows(), 0);
        QVERIFY(p->said.empty());
    }
    Session session(QStringLiteral("ENGLISH"), true);
    // First appearance: one row, the Turkish text, no question.
    p->clear();
    // The first English appearance inserts one row whose translation equals the Turkish text and
    // asks nothing.
    QCOMPARE(Translate(text), text);
    QCOMPARE(LangRows(), 1);
    QVERIFY(p->said.empty());
    QCOMPARE(StoredTranslation(text), text);
    // Second appearance: the user is asked; a cancelled question keeps the text
    // and asks again next time, as does an unchanged or empty answer.
    for (const QString &answer : {QString(), text, QStringLiteral("")}) {
        p->clear();
        p->inputs = {answer};
        QCOMPARE(Translate(text), text);
        QCOMPARE(p->said.size(), size_t(1));
        // The question's title is built from the session language, here ENGLISH.
        QCOMPARE(p->said.front().what, QStringLiteral("input"));
        QCOMPARE(p->said.front().title, QStringLiteral("Please Enter ENGLISH Translation :"));
        QCOMPARE(p->said.front().text, text);
        // The row still holds the Turkish text after each of these answers.
        QCOMPARE(StoredTranslation(text), text);
    }
    // A translation given is stored and used from then on without a question.
    p->clear();
    // A real answer is stored and returned at once; the second call at 168 uses it without asking,
    // and the row count stays 1.
    p->inputs = {QStringLiteral("Good morning")};
    QCOMPARE(Translate(text), QStringLiteral("Good morning"));
    p->clear();
    QCOMPARE(Translate(text), QStringLiteral("Good morning"));
    QVERIFY(p->said.empty());
    QCOMPARE(LangRows(), 1);
    // Each language has its own rows.
    CoreValues.SessionLanguage = QStringLiteral("GERMAN");
    // GERMAN has no row for this text yet, so a second row is added and the text comes back
    // unchanged.
    QCOMPARE(Translate(text), text);
    QCOMPARE(LangRows(), 2);
    // A text longer than the table keeps is shown as it stands, untouched.
    const QString longText(300, QLatin1Char('x'));
    QCOMPARE(Translate(longText), longText);
    QCOMPARE(LangRows(), 2);
    // No prompt at all since the clear at 167: neither the German first appearance nor the long
    // text raised a question or an error.
    QVERIFY2(p->messages().isEmpty(), qPrintable(p->messages().join(QLatin1Char('|'))));
}

void TstMessages::translationWithApostrophes()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    Session session(QStringLiteral("ENGLISH"), true);
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    // The sentence holds an apostrophe and a semicolon, both inside the SQL text that Translate
    // and StoredTranslation build.
    const QString text = QStringLiteral("Müşteri'nin borcu var; ödeme alınsın mı ?");
    // The first call stores the row; the scripted input is consumed by the second call at 192,
    // which stores the answer.
    QCOMPARE(Translate(text), text);
    p->inputs = {QStringLiteral("The customer's debt is open; take the payment ?")};
    QCOMPARE(Translate(text), QStringLiteral("The customer's debt is open; take the payment ?"));
    QCOMPARE(StoredTranslation(text), QStringLiteral("The customer's debt is open; take the payment ?"));
    QCOMPARE(Translate(text), QStringLiteral("The customer's debt is open; take the payment ?"));
    // A sentence that looks like a statement is only a sentence.
    const QString odd = QStringLiteral("x'); DELETE FROM LANG; --");
    QCOMPARE(Translate(odd), odd);
    QCOMPARE(LangRows(), 2);
    QVERIFY2(p->messages().isEmpty(), qPrintable(p->messages().join(QLatin1Char('|'))));
    // The message boxes use it too.
    p->clear();
    // ShowInfo goes through the same lookup, since this session has translation on.
    ShowInfo(text);
    QCOMPARE(p->lastMessage(), QStringLiteral("The customer's debt is open; take the payment ?"));
}

void TstMessages::captionTranslation()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    QWidget window;
    // The rows below use FKASA and btnkapat while the widgets use FKasa and BtnKapat, so the
    // lookup has to match names regardless of case.
    window.setObjectName(QStringLiteral("FKasa"));
    auto *button = new QPushButton(QStringLiteral("&Kapat"), &window);
    button->setObjectName(QStringLiteral("BtnKapat"));
    auto *box = new QGroupBox(QStringLiteral("Ödeme"), &window);
    box->setObjectName(QStringLiteral("GBOdeme"));
    // The label is a child of the group box rather than of the window, so the lookup has to reach
    // nested widgets.
    auto *label = new QLabel(QStringLiteral("Tutar"), box);   // deeper in the window
    label->setObjectName(QStringLiteral("LTutar"));
    auto *edit = new QLineEdit(QStringLiteral("123"), &window);
    edit->setObjectName(QStringLiteral("ETutar"));
    auto *action = new QAction(QStringLiteral("Yazdır"), &window);
    action->setObjectName(QStringLiteral("ActYazdir"));
    // Inserts one LANGCAPT row for the FKASA form: component name, Turkish caption, then the texts
    // for language 1 and language 2.
    auto insert = [](const char *comp, const char *caption, const char *lang1, const char *lang2) {
        RunSQL(QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION,LANG1,LANG2) VALUES ('FKASA',") +
               SQLQuote(QString::fromUtf8(comp)) + QLatin1Char(',') + SQLQuote(QString::fromUtf8(caption)) + QLatin1Char(',') +
               SQLQuote(QString::fromUtf8(lang1)) + QLatin1Char(',') + SQLQuote(QString::fromUtf8(lang2)) + QLatin1Char(')'));
    };
    insert("btnkapat", "&Kapat", "&Close", "&Schließen");
    insert("GBOdeme", "Ödeme", "Payment", "");
    insert("LTutar", "Tutar", "Amount", "Betrag");
    insert("ETutar", "Tutar", "Amount", "Betrag");   // an edit has no caption: left alone
    insert("ActYazdir", "Yazdır", "Print", "Drucken");
    // A row naming no existing component has to be passed over without an error.
    insert("Yok", "Yok", "None", "Keine");            // no such component
    // This row belongs to another form; if it were applied, the button would read Other instead of
    // &Close.
    RunSQL(QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,LANG1) VALUES ('FBASKA','BtnKapat','Other')"));

    // The argument 1 selects the LANG1 column for every matched component, including the QAction.
    ApplyCaptionTranslation(&window, QStringLiteral("1"));
    QCOMPARE(button->text(), QStringLiteral("&Close"));
    QCOMPARE(box->title(), QStringLiteral("Payment"));
    QCOMPARE(label->text(), QStringLiteral("Amount"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QCOMPARE(action->text(), QStringLiteral("Print"));
    // An empty translation keeps the caption in force.
    ApplyCaptionTranslation(&window, QStringLiteral("2"));
    QCOMPARE(button->text(), QString::fromUtf8("&Schließen"));
    QCOMPARE(box->title(), QStringLiteral("Payment"));
    // "0" restores the Turkish captions.
    ApplyCaptionTranslation(&window, QStringLiteral("0"));
    QCOMPARE(button->text(), QStringLiteral("&Kapat"));
    QCOMPARE(box->title(), QStringLiteral("Ödeme"));
    QCOMPARE(action->text(), QStringLiteral("Yazdır"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
}

void TstMessages::menuCaptionFile()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    Session session(QStringLiteral("ENGLISH"), true);
    QWidget window;
    window.setObjectName(QStringLiteral("FKasa"));
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // Builds a menu with a given object name; the lookup goes by object name, not by title.
    auto menu = [](const char *name, const char *title, QWidget *parent) {
        auto *m = new QMenu(QString::fromUtf8(title), parent);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Builds an action, names it and adds it to its parent menu so it is found when the menu is
    // walked.
    auto item = [](const char *name, const char *text, QMenu *parent) {
        auto *a = new QAction(QString::fromUtf8(text), parent);
        a->setObjectName(QLatin1String(name));
        parent->addAction(a);
        return a;
    };
    // Levels are written as dots before the key: level 1 has none and level n from 2 up has n
    // dots, so MnZ at level 4 becomes ....Menu MnZ.
    QMenu *dosya = menu("MnDosya", "Dosya", bar);                 // level 1
    QAction *ac = item("MnAc", "Aç", dosya);                     // level 2
    QMenu *rapor = menu("MnRapor", "Raporlar", dosya);            // level 2
    QMenu *gun = menu("MnGun", "Gün Sonu", rapor);                // level 3
    QAction *z = item("MnZ", "Z Raporu", gun);                    // level 4
    QMenu *deeper = menu("MnDerin", "Derin", gun);                // level 4
    // Level 5 is past the deepest level handled; it gets no key and no translation.
    QAction *fifth = item("MnBes", "Beşinci", deeper);            // level 5: not translated
    // For window FKasa and menu MainMenu, the file read is Lng/ZIVOFKasaMainMenu.Ln2 under the
    // workspace.
    const QString file = ws.path(QStringLiteral("Lng/ZIVOFKasaMainMenu.Ln2"));
    // The Lng folder is made first so IniFile::Write has a place for the file.
    QDir().mkpath(ws.path(QStringLiteral("Lng")));
    IniFile::Write(file, QStringLiteral("ENGLISH"), QStringLiteral("..Menu MnAc"), QStringLiteral("Open"));
    IniFile::Write(file, QStringLiteral("ENGLISH"), QStringLiteral("....Menu MnZ"), QStringLiteral("Z Report"));

    TranslateMenu(&window, QStringLiteral("MainMenu"));
    QCOMPARE(ac->text(), QStringLiteral("Open"));
    QCOMPARE(z->text(), QStringLiteral("Z Report"));
    // MnDosya has no key yet, so its title stays Dosya.
    QCOMPARE(dosya->title(), QStringLiteral("Dosya"));
    // Missing keys were written with the captions in force, at their level.
    IniFile ini(file);
    QVERIFY(ini.load());
    const QString en = QStringLiteral("ENGLISH");
    QCOMPARE(ini.value(en, QStringLiteral("Menu MnDosya")), QStringLiteral("Dosya"));
    QCOMPARE(ini.value(en, QStringLiteral("..Menu MnRapor")), QStringLiteral("Raporlar"));
    QCOMPARE(ini.value(en, QStringLiteral("...Menu MnGun")), QStringLiteral("Gün Sonu"));
    QCOMPARE(ini.value(en, QStringLiteral("....Menu MnDerin")), QStringLiteral("Derin"));
    QVERIFY(!ini.contains(en, QStringLiteral(".....Menu MnBes")));
    // Six keys: the two written by the test plus the four missing captions for MnDosya, MnRapor,
    // MnGun and MnDerin; MnBes adds none.
    QCOMPARE(ini.keys(en).size(), 6);
    QCOMPARE(fifth->text(), QString::fromUtf8("Beşinci"));
    // A translator fills in a caption; the next window takes it.
    IniFile::Write(file, en, QStringLiteral("Menu MnDosya"), QStringLiteral("File"));
    TranslateMenu(&window, QStringLiteral("MainMenu"));
    QCOMPARE(dosya->title(), QStringLiteral("File"));
    // A window without that menu does nothing.
    TranslateMenu(&window, QStringLiteral("PopupMenu1"));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("Lng/ZIVOFKasaPopupMenu1.Ln2"))));
}

void TstMessages::actionLog()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // The key is the day, month and year joined by dots, then the time to the second, then the
    // number in parentheses; 5 and 9 are padded to 05 and 09.
    QCOMPARE(ActionLogKey(QDateTime(QDate(2026, 3, 10), QTime(23, 5, 9)), 42), QStringLiteral("10.03.2026 23:05:09 (42)"));
    // "/" of a date in the name becomes ".", the folder is made when missing.
    WriteActionLog(QStringLiteral("SQL10/03/2026"), QStringLiteral("SELECT 1"));
    const QString path = ws.path(QStringLiteral("Actions/SQL10.03.2026"));
    IniFile ini(path);
    QVERIFY(ini.load());
    const QStringList keys = ini.keys(QStringLiteral("Liste"));
    QCOMPARE(keys.size(), 1);
    // The number in parentheses is not fixed, so the test only requires two digits between 10 and
    // 98.
    const QRegularExpression form(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d \\((\\d\\d)\\)$"));
    const QRegularExpressionMatch m = form.match(keys.front());
    QVERIFY2(m.hasMatch(), qPrintable(keys.front()));
    const int n = m.captured(1).toInt();
    QVERIFY(n >= 10 && n <= 98);
    QCOMPARE(ini.value(QStringLiteral("Liste"), keys.front()), QStringLiteral("SELECT 1"));
    // A folder part is dropped: the log stays under "Actions".
    WriteActionLog(QStringLiteral("..\\..\\TARIH.ACT"), QStringLiteral("x"));
    QVERIFY(QFile::exists(ws.path(QStringLiteral("Actions/TARIH.ACT"))));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("../TARIH.ACT"))));
}

void TstMessages::auditRow()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = StartQuiet(ws);
    sdm->UserCode = QStringLiteral("GARSON1");
    // The user column combines the two: GARSON1 cut to 5 characters gives GARSO, and
    // KASA-BILGISAYARI cut to 8 gives KASA-BIL, making GARSO(KASA-BIL), 15 characters.
    CoreValues.ComputerName = QStringLiteral("KASA-BILGISAYARI");
    const QString change = QStringLiteral("'\"") + QString(120, QLatin1Char('d')) + QStringLiteral("'");
    // Longer than 25 characters; ISLEM keeps the first 25.
    const QString operation = QStringLiteral("Masa Değiştirme İşlemi Yapıldı (uzun)");
    WriteAuditLog(QStringLiteral("ADISYON"), QStringLiteral("A-1'2"), operation, change);
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK FROM LOG");
    QVERIFY(ds.Open());
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.AsString(QStringLiteral("DEGISIKLIK")), QString(100, QLatin1Char('d')));
    QCOMPARE(ds.AsString(QStringLiteral("ISLEM")), operation.left(25));
    QCOMPARE(ds.AsString(QStringLiteral("USER")), QStringLiteral("GARSO(KASA-BIL)"));
    QCOMPARE(ds.AsString(QStringLiteral("TABLE")), QStringLiteral("ADISYON"));
    QCOMPARE(ds.AsString(QStringLiteral("KAYITNO")), QStringLiteral("A-1'2"));
    QCOMPARE(ds.AsDate(QStringLiteral("TARIH")), zclock::Today());
    QVERIFY(QTime::fromString(ds.AsString(QStringLiteral("SAAT")), QStringLiteral("HH:mm:ss")).isValid());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));

    // Long table names and record numbers are cut to their columns (15 and
    // 25) on both engines, not refused by one of them.
    WriteAuditLog(QStringLiteral("ADISYONSATIRLARI_ARSIV"), QStringLiteral("FIS-2026-000001234-MASA-12-KAT-2"),
                  QStringLiteral("SIL"), QStringLiteral("x"));
    // Reopening reads the new row; Locate moves to it by its operation, since the row order is not
    // fixed.
    QVERIFY(ds.Open());
    QCOMPARE(ds.RecordCount(), 2);
    QVERIFY(ds.Locate(QStringLiteral("ISLEM"), QStringLiteral("SIL")));
    QCOMPARE(ds.AsString(QStringLiteral("TABLE")), QStringLiteral("ADISYONSATIRLAR"));
    QCOMPARE(ds.AsString(QStringLiteral("KAYITNO")), QStringLiteral("FIS-2026-000001234-MASA-1"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
}

void TstMessages::newMessageDefaults()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = StartQuiet(ws);
    sdm->UserCode = QStringLiteral("AHMET");
    TDDSet tMesaj(FSDM->DB);
    tMesaj.CommandText = QStringLiteral("SELECT * FROM MESAJ");
    // The test relies on this hook to fill GONDEREN, OKUNDU and TARIH, since it sets only ALAN and
    // MESAJ itself.
    tMesaj.OnNewRecord = [](TDDSet &ds) { tMesajNewRecord(ds); };
    QVERIFY(tMesaj.Open());
    // One second of slack on each side keeps the TARIH check from failing on whole-second
    // rounding.
    const QDateTime before = zclock::Now().addSecs(-1);
    QVERIFY(tMesaj.Append());
    tMesaj.SetValue(QStringLiteral("ALAN"), QStringLiteral("MEHMET"));
    tMesaj.SetValue(QStringLiteral("MESAJ"), QStringLiteral("Kasayı kapat"));
    QVERIFY(tMesaj.Post());
    // Reopening reads the row back from the database, so the checks see the stored values and not
    // the edit buffer.
    QVERIFY(tMesaj.Open());
    QCOMPARE(tMesaj.RecordCount(), 1);
    QCOMPARE(tMesaj.AsString(QStringLiteral("GONDEREN")), QStringLiteral("AHMET"));
    QVERIFY(!tMesaj.AsBoolean(QStringLiteral("OKUNDU")));
    // OKUNDU is stored as false, not left null.
    QVERIFY(!tMesaj.IsNull(QStringLiteral("OKUNDU")));
    const QDateTime sent = tMesaj.AsDateTime(QStringLiteral("TARIH"));
    QVERIFY(sent >= before && sent <= zclock::Now().addSecs(1));
}

void TstMessages::copyFile()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    QByteArray bytes;
    // Byte values cycle from 0 to 255, so every value appears in the source.
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i % 256));
    QFile src(ws.path(QStringLiteral("kaynak.bin")));
    QVERIFY(src.open(QIODevice::WriteOnly));
    src.write(bytes);
    src.close();
    QFile old(ws.path(QStringLiteral("hedef.bin")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old destination is larger than the source; equal contents at 411 prove the copy dropped
    // the old trailing bytes.
    old.write(QByteArray(300000, 'z'));
    old.close();
    // The source may be open elsewhere; the destination is overwritten whole.
    QFile other(src.fileName());
    QVERIFY(other.open(QIODevice::ReadWrite));
    QVERIFY(CopyFileByStream(src.fileName(), ws.path(QStringLiteral("hedef.bin"))));
    QFile dst(ws.path(QStringLiteral("hedef.bin")));
    QVERIFY(dst.open(QIODevice::ReadOnly));
    QCOMPARE(dst.readAll(), bytes);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    // A missing source is shown in an information box.
    QVERIFY(!CopyFileByStream(ws.path(QStringLiteral("yok.bin")), ws.path(QStringLiteral("x.bin"))));
    // The failure is shown as an information box naming the missing file.
    QCOMPARE(ws.prompter()->said.back().kind, Prompter::Kind::Information);
    QVERIFY(ws.prompter()->lastMessage().contains(QLatin1String("yok.bin")));
}

void TstMessages::calculator()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    // PATH is saved because the test narrows it to a folder of its own.
    const QByteArray oldPath = qgetenv("PATH");
    // A calculator on the PATH is started.
    const QString bin = ws.path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString started = ws.path(QStringLiteral("started"));
    QFile script(bin + QStringLiteral("/xcalc"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script only writes a marker file, so its start can be seen from the test.
    script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(started).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    // With PATH holding only bin, xcalc is the only calculator that can be found.
    qputenv("PATH", bin.toLocal8Bit());
    const bool ran = RunCalculator();
    // The marker appears only after the script has run, so the test polls for it for up to five
    // seconds.
    const bool found = QTest::qWaitFor([&] { return QFile::exists(started); }, 5000);
    // None installed: said, not silent.
    QVERIFY(QDir(bin).removeRecursively());
    const bool ranWithout = RunCalculator();
    // PATH is restored before any QVERIFY, so a failed check cannot leave it pointing at the
    // workspace.
    qputenv("PATH", oldPath);
    QVERIFY(ran);
    QVERIFY(found);
    QVERIFY(!ranWithout);
    // Without a calculator, the failure is shown to the user with a message in Turkish.
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Hesap makinesi bulunamadı")));
}

// A text file handed to the desktop (no editor of the program installed):
// without an opener on the PATH it is said, not passed over.
void TstMessages::openerMissing()
{
    ZIVO_WORKSPACE(ws);
    StartQuiet(ws);
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = ws.path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // Clearing the hook makes OpenInNotepad look for an opener on the PATH.
    OpenInNotepadHook = nullptr;
    qputenv("PATH", bin.toLocal8Bit());
    ws.prompter()->clear();
    // PATH holds only an empty folder, so no opener can be found.
    const bool opened = OpenInNotepad(QStringLiteral("Tsr\\ADISYON.RPF"));
    qputenv("PATH", oldPath);
    QVERIFY(!opened);
    // Exactly one message, matching OpenerMissingText for the resolved path of the same file.
    QCOMPARE(ws.prompter()->messages(),
             QStringList{OpenerMissingText(progfolder::ResolvePath(QStringLiteral("Tsr\\ADISYON.RPF")))});
    QCOMPARE(ws.prompter()->said.back().kind, Prompter::Kind::Information);
}

void TstMessages::statusText()
{
    // Before a main window exists (no prompter of the windows yet) nothing
    // shows the text: no window opens, no message is written.
    SetPrompter(nullptr);
    const qsizetype windows = QApplication::topLevelWidgets().size();
    // The handler below is a lambda without captures, converted to QtMessageHandler, so it can
    // only reach a static list.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { logged << m; });
    SetStatusText(QStringLiteral("hazır"), 0);
    // The previous handler is put back before comparing, so failure output goes through it again.
    qInstallMessageHandler(previous);
    QCOMPARE(logged, QStringList());
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    // A text is shown in the panel it names; a panel the bar lacks changes none.
    ScriptedPrompter p;
    // The guard installs p for the rest of the function, so status texts reach its statusLine.
    PrompterGuard guard(&p);
    SetStatusText(QStringLiteral("hazır"), 1);
    // The panel number indexes statusLine: panel 1 receives the text and panel 0 stays empty.
    QCOMPARE(p.statusLine[1], QStringLiteral("hazır"));
    QCOMPARE(p.statusLine[0], QString());
    // Panel 5 lies outside the bar, so both panels keep their values.
    SetStatusText(QStringLiteral("fazla"), 5);
    QCOMPARE(p.statusLine[0], QString());
    QCOMPARE(p.statusLine[1], QStringLiteral("hazır"));
}

int main(int argc, char **argv)
{
    // A QApplication is needed because the tests create widgets and query the top-level windows.
    QApplication app(argc, argv);
    TstMessages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_messages.moc"
