// The text viewer: its settings, keys and buttons (save, font, open, page and
// raw printing, mail, settings window), and the outputs the print dispatcher
// reaches through the window layer (viewer, printer choice, save dialog).
#include "reports/ExcelExport.h"
#include "ui/forms/FolderFileDialog.h"
#include "reports/MemSet.h"
#include "core/session/Messages.h"
#include "tests/common/ModalDriver.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "ui/reports/TFCikti.h"
#include "ui/reports/TFDosCikti.h"
#include "ui/reports/TFPrnSetup.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "core/base/TextCodec.h"
#include "reports/TextTemplate.h"
#include "ui/reports/WidgetReportOutputs.h"
#include "ui/reports/WindowsPrinting.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The window outputs, with the save dialog and the printer choice answered
// by the test.
class ScriptedOutputs : public TWidgetReportOutputs
{
public:
    QStringList calls;
    QString saveFile;    // empty: cancelled
    QString printer;     // empty: cancelled

    // Records "save:", the extension, the filter and only the last folder component, so F1 in
    // saveAsksFirst logs "save:TXT:Text|*.txt:Text". It then returns saveFile, and an empty
    // saveFile is how a test makes the dialog count as cancelled.
    QString ChooseSaveFile(const QString &ext, const QString &filter, const QString &folder) override
    {
        calls << QStringLiteral("save:") + ext + QLatin1Char(':') + filter + QLatin1Char(':') + QDir(folder).dirName();
        return saveFile;
    }
    // Ignores the offered list and default and hands back the scripted printer. A false return on
    // an empty name makes the caller take its cancel path, which is why rawPrint's first F5 logs
    // "choose" and writes nothing.
    bool ChoosePrinter(const QStringList &, const QString &, QString &chosen) override
    {
        calls << QStringLiteral("choose");
        chosen = printer;
        return !chosen.isEmpty();
    }
};

// Installs the outputs for one test's scope and clears them on destruction. In each test it is
// declared after the outputs object, so it is destroyed first and the global never points at a
// freed local.
struct OutputsGuard {
    explicit OutputsGuard(TReportOutputs *o) { SetReportOutputs(o); }
    ~OutputsGuard() { SetReportOutputs(nullptr); }
};

// Replaces the global printer setup hook with the test's function for one scope. The function's
// return value decides whether printing goes on: pagePrint's first F4 returns false and no PDF
// appears.
struct SetupGuard {
    explicit SetupGuard(std::function<bool(QPrinter &, QWidget *)> f) { PrinterSetupDialog = std::move(f); }
    ~SetupGuard() { PrinterSetupDialog = nullptr; }
};

QString Quote(const QString &s)
{
    return SQLQuote(s);
}

// A workstation setting of section "Printer" as stored; `exists` tells a
// missing row from an empty value.
QString Stored(const QString &key, bool *exists = nullptr)
{
    // One WHERE clause serves both queries, so the count and the value refer to the same row. The
    // row is chosen by program name, by a section made of the computer name plus "-Printer", and
    // by the key.
    const QString where = QStringLiteral(" FROM CONFIG WHERE PROGNAME=") + Quote(CoreValues.ProgramName) +
                          QStringLiteral(" AND SECTIONSTR=") + Quote(CoreValues.ComputerName + QStringLiteral("-Printer")) +
                          QStringLiteral(" AND KEYNAME=") + Quote(key);
    // The extra COUNT query runs only when the caller asks, because an empty VALUESTR cannot tell
    // a missing row from an empty one.
    if (exists)
        *exists = SQLLookup(QStringLiteral("SELECT COUNT(*)") + where).toInt() > 0;
    return SQLLookup(QStringLiteral("SELECT VALUESTR") + where);
}

// Writes through the workstation config under section "Printer". formShow reads these values back
// with Stored, from the computer-specific section.
void SetPrinterSetting(const QString &key, const QString &value)
{
    WriteStationConfig(QStringLiteral("Printer"), key, value);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing output compares unequal
    // to any expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY inside a void helper returns only from this helper, not from the calling test;
    // Truncate makes the given data the whole file.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    // pdftotext writes the page text as UTF-8 to standard output ("-"), and -layout keeps the
    // columns. pdftotext separates pages with form feeds, which pagePrint splits on.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // Waits up to 30 seconds; if the tool is missing or slow, the result is empty and the later
    // content checks fail.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True when the PDF's page is wider than high ("Page size: 842 x 595 pts").
bool PdfIsLandscape(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Page size:"))) {
            // mid(10) drops the ten characters "Page size:". "842 x 595 pts" then splits into
            // ["842","x","595","pts"], so parts[0] is the width and parts[2] the height. Fewer
            // than three parts, or no such line at all, gives false.
            const QStringList parts = l.mid(10).simplified().split(QLatin1Char(' '));
            return parts.size() > 2 && parts[0].toDouble() > parts[2].toDouble();
        }
    return false;
}

// A viewer shown without a modal loop, freed at the end of the test.
struct Viewer {
    // Owning the viewer frees it when the test's local goes out of scope; the viewer is never run
    // through exec(), so no dialog result ends it.
    std::unique_ptr<TFCikti> v{new TFCikti};
    explicit Viewer(const QStringList &lines, const QString &caption = QStringLiteral("LISTE.LST"))
    {
        v->setWindowTitle(caption);
        v->SetLines(lines);
        v->show();
        v->activateWindow();
        // Focus on the text area makes later key clicks reach the editor as a user's typing would.
        v->M->setFocus();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Sends to the focused child when there is one, otherwise to the window itself, since
        // focusWidget() can be null before the window is active.
        QWidget *target = v->focusWidget() ? v->focusWidget() : v.get();
        QTest::keyClick(target, Qt::Key(k), mods);
    }
};

QStringList Numbered(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral(" %1 Çay").arg(i, 3);
    return l;
}

}  // namespace

// Registered with QDesktopServices as the "mailto" handler through its slot named "open". It
// collects each URL the viewer would hand to a mail program, so no mail program starts.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TstTextViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void formShow_data();
    void formShow();
    void keys_data();
    void keys();
    void saveAsksFirst_data();
    void saveAsksFirst();
    void screenFont();
    void openFile();
    void programFileEditor();
    void rawPrint();
    void pagePrint();
    void pagePrintOrientation();
    void toolbarDoubleClick_data();
    void toolbarDoubleClick();
    void settingsFromViewer();
    void mail();

    void dispatcherOpensViewer();
    void printerChoiceDialog();
    void saveDialog();
    void outputsWithoutEngine();

private:
    // Holds ScreenOutputLocked across each test so that tests which change the lock do not leak it
    // into the next one.
    bool m_locked = true;
};

void TstTextViewer::init()
{
    // Runs before every test: it saves the lock, switches rights checks off and resets the list
    // output kind to 0.
    m_locked = CoreValues.ScreenOutputLocked;
    CoreValues.RightsActive = false;
    CoreValues.ListOutputKind = 0;
}

void TstTextViewer::cleanup()
{
    CoreValues.ScreenOutputLocked = m_locked;
    CoreValues.ListOutputKind = 0;
    // Clears the page header pair that rawPrint sets, so it cannot head raw pages printed by later
    // tests.
    SetLastPageHeader(QString(), QString());
}

void TstTextViewer::formShow_data()
{
    QTest::addColumn<QStringList>("settings");   // key, value pairs
    QTest::addColumn<bool>("locked");
    // ess and efb are the expected texts of the viewer's ESS and EFB fields, which hold the page
    // print's lines per page and font size.
    QTest::addColumn<QString>("ess");
    QTest::addColumn<QString>("efb");
    QTest::addColumn<QString>("family");          // empty: not checked
    QTest::addColumn<int>("size");

    // With no stored settings the viewer starts with 75 lines, font size 9 for printing and a
    // screen font of size 9, and the editor is read-only because the lock is on.
    QTest::newRow("defaults") << QStringList() << true << "75" << "9" << QString() << 9;
    QTest::newRow("stored values")
        << QStringList{QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("60"),
                       QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("11"),
                       QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("12")}
        << false << "60" << "11" << "DejaVu Sans Mono" << 12;
    // A stored screen font size that is not a number falls back to 9, the same as no setting.
    QTest::newRow("size not a number")
        << QStringList{QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("büyük")} << true << "75" << "9"
        << QString() << 9;
}

void TstTextViewer::formShow()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, locked);
    QFETCH(QString, ess);
    QFETCH(QString, efb);
    QFETCH(QString, family);
    QFETCH(int, size);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Steps through key/value pairs; the i + 1 bound skips an odd trailing key rather than reading
    // past the end.
    for (int i = 0; i + 1 < settings.size(); i += 2)
        SetPrinterSetting(settings[i], settings[i + 1]);
    CoreValues.ScreenOutputLocked = locked;
    const QStringList lines{QStringLiteral("Müşteri Listesi"), QString(), QStringLiteral(" Çağrı  10,00")};
    Viewer viewer(lines, QStringLiteral("MUSTERIL.Lst"));
    TFCikti *v = viewer.v.get();
    // Showing the viewer makes it the current FCikti, the global that other code reaches the open
    // viewer through.
    QCOMPARE(FCikti.data(), v);
    QCOMPARE(v->windowTitle(), QStringLiteral("MUSTERIL.Lst"));
    QCOMPARE(v->Lines(), lines);
    QCOMPARE(v->ESS->text(), ess);
    QCOMPARE(v->EFB->text(), efb);
    QCOMPARE(v->M->font().pointSize(), size);
    if (!family.isEmpty())
        QCOMPARE(v->M->font().family(), family);
    // The editor's read-only state follows ScreenOutputLocked; the unlocked case leaves the text
    // editable.
    QCOMPARE(v->M->isReadOnly(), locked);
    QCOMPARE(v->M->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The viewer's reading stores nothing: the page print's font size has a
    // row only when a case set it.
    bool exists = false;
    const QString stored = Stored(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), &exists);
    QCOMPARE(exists, settings.contains(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü")));
    if (exists)
        QCOMPARE(stored, efb);
}

void TstTextViewer::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    const QString excel = QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz");
    // F6 and Shift+F6 both only tell the user to choose Excel as the output type on the filter
    // screen, while Ctrl+F6 and Ctrl+F9 are ignored.
    QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier) << excel << false;
    QTest::newRow("Ctrl+F6 is ignored") << int(Qt::Key_F6) << int(Qt::ControlModifier) << QString() << false;
    QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier) << excel << false;
    // F9 hides the viewer with result 2, which the keys test checks when a row expects the window
    // to close.
    QTest::newRow("F9 closes") << int(Qt::Key_F9) << int(Qt::NoModifier) << QString() << true;
    QTest::newRow("Ctrl+F9 is ignored") << int(Qt::Key_F9) << int(Qt::ControlModifier) << QString() << false;
    QTest::newRow("other keys pass") << int(Qt::Key_F10) << int(Qt::NoModifier) << QString() << false;
}

void TstTextViewer::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Viewer viewer({QStringLiteral("satır")});
    viewer.key(key, Qt::KeyboardModifiers(modifiers));
    // An empty message column means no message may be shown; otherwise exactly that one text must
    // be shown.
    QCOMPARE(ws.prompter()->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(!viewer.v->isVisible(), closes);
    if (closes)
        QCOMPARE(viewer.v->result(), 2);
}

void TstTextViewer::saveAsksFirst_data()
{
    // The answer is queued for the yes/no/cancel question that F1 asks before it overwrites a
    // file.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << int(Prompter::Answer::Yes) << true;
    QTest::newRow("no leaves the file untouched") << int(Prompter::Answer::No) << false;
    QTest::newRow("cancel") << int(Prompter::Answer::Cancel) << false;
}

void TstTextViewer::saveAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ScriptedOutputs out;
    OutputsGuard guard(&out);
    const QString file = ws.path(QStringLiteral("rapor.txt"));
    // Old content "eski" in the chosen file shows that No and Cancel leave an existing file as it
    // was.
    WriteFile(file, "eski");
    out.saveFile = file;
    ws.prompter()->yesNoCancel.push_back(Prompter::Answer(answer));

    Viewer viewer({QStringLiteral("Müşteri"), QStringLiteral(" Çağrı 1")});
    viewer.key(Qt::Key_F1);
    QCOMPARE(out.calls, QStringList{QStringLiteral("save:TXT:Text|*.txt:Text")});
    // The save dialog's folder, named "Text", is created under the workspace before the dialog is
    // offered.
    QVERIFY(QFileInfo(ws.path(QStringLiteral("Text"))).isDir());
    QCOMPARE(int(ws.prompter()->said.size()), 1);
    QCOMPARE(ws.prompter()->said[0].what, QStringLiteral("question3"));
    QCOMPARE(ws.prompter()->said[0].text, file + QStringLiteral(" Kaydedilsin mi ?"));
    // A Yes writes the viewer's lines in UTF-8, each followed by CR LF, the last line included;
    // any other answer keeps the old bytes.
    QCOMPARE(ReadAll(file), saved ? QByteArray("M\xc3\xbc\xc5\x9f" "teri\r\n \xc3\x87" "a\xc4\x9fr\xc4\xb1 1\r\n")
                                  : QByteArray("eski"));

    // A cancelled save dialog asks nothing.
    ws.prompter()->clear();
    // An empty saveFile makes ChooseSaveFile report a cancel, and the second F1 must then ask no
    // question at all.
    out.saveFile.clear();
    viewer.key(Qt::Key_F1);
    QVERIFY(ws.prompter()->said.empty());
}

void TstTextViewer::screenFont()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Viewer viewer({QStringLiteral("satır")});
    TFCikti *v = viewer.v.get();
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(14);
    QFont started;
    // The callback runs on the next modal dialog. It records the font the dialog opens with, sets
    // the chosen font and accepts.
    testenv::OnNextModal([&](QWidget *w) {
        auto *fd = qobject_cast<QFontDialog *>(w);
        QVERIFY(fd);
        started = fd->currentFont();
        fd->setCurrentFont(chosen);
        fd->accept();
    });
    viewer.key(Qt::Key_F2);
    // The font dialog opens at the viewer's current size, 9, the default formShow also expects.
    QCOMPARE(started.pointSize(), 9);
    QCOMPARE(v->M->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(v->M->font().pointSize(), 14);
    // The chosen font is stored under the same screen font keys that formShow shows being read
    // when a viewer opens.
    QCOMPARE(Stored(QStringLiteral("Ekran Çıktı Font Adı")), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(Stored(QStringLiteral("Ekran Çıktı Font Büyüklüğü")), QStringLiteral("14"));

    // The pop-up menu's "Fontu Degistir"; cancel changes nothing.
    QCOMPARE(v->FontuDeitir1->text(), QStringLiteral("Fontu Degistir"));
    // Rejecting the font dialog reached from the pop-up menu must leave both the editor's font and
    // the stored size at 14.
    testenv::OnNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    v->FontuDeitir1->trigger();
    QCOMPARE(v->M->font().pointSize(), 14);
    QCOMPARE(Stored(QStringLiteral("Ekran Çıktı Font Büyüklüğü")), QStringLiteral("14"));
}

// A text file of the program folder "opened in Notepad" (a language table)
// is edited in the program's own editor, also while screen output is locked,
// and F1 saves it in place; a file outside the program folder is refused and
// no window opens. No desktop program is started.
void TstTextViewer::programFileEditor()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    struct HookGuard {
        // The hook sends "open in Notepad" to the program's own text editor, and the guard's
        // destructor clears it when the test ends.
        HookGuard() { OpenInNotepadHook = [](const QString &path) { return ShowTextFileEditor(path); }; }
        ~HookGuard() { OpenInNotepadHook = nullptr; }
    } hook;
    // Locked on purpose: the editor must still be writable for a program file, which the readOnly
    // check below confirms.
    CoreValues.ScreenOutputLocked = true;
    QDir(ws.folder()).mkpath(QStringLiteral("Lng"));
    const QString file = ws.path(QStringLiteral("Lng/FX.Lng"));
    // The language table is written in the Windows Turkish code page (CP1254), so the editor has
    // to decode it on loading.
    WriteFile(file, textcodec::Encode(QStringLiteral("Kaydet=Save\r\nÇık=Exit\r\n"), QStringLiteral("CP1254")));
    ws.prompter()->clear();
    ws.prompter()->yesNoCancel.push_back(Prompter::Answer::Yes);
    QStringList shown;
    QString edited;
    bool readOnly = true;
    // Inside the modal editor it records the loaded lines, the edited path and the read-only
    // state, appends a line, presses F1 to save in place and then rejects to close.
    testenv::OnNextModal([&](QWidget *w) {
        auto *editor = qobject_cast<TFCikti *>(w);
        QVERIFY(editor);
        shown = editor->Lines();
        edited = editor->EditedFile;
        readOnly = editor->M->isReadOnly();
        editor->SetLines(shown + QStringList{QStringLiteral("Şube=Branch")});
        QTest::keyClick(editor->M, Qt::Key_F1);
        editor->reject();
    });
    // The path is given Windows style, with a backslash and in lower case; it still resolves to
    // Lng/FX.Lng in the program folder, as the edited == file check shows.
    QVERIFY(OpenInNotepad(QStringLiteral("lng\\fx.lng")));
    QCOMPARE(shown, (QStringList{QStringLiteral("Kaydet=Save"), QStringLiteral("Çık=Exit")}));
    QCOMPARE(edited, file);
    QVERIFY(!readOnly);
    QCOMPARE(ws.prompter()->messages(), QStringList());
    // After saving, the whole file is UTF-8 with CR LF after each line, the appended line last,
    // although it was read as CP1254.
    QCOMPARE(ReadAll(file), QByteArray("Kaydet=Save\r\n\xc3\x87\xc4\xb1k=Exit\r\n\xc5\x9e" "ube=Branch\r\n"));

    // Outside the program folder: refused, nothing shown.
    for (const QString &outside : {QStringLiteral("..\\disarida.txt"), QStringLiteral("/etc/hostname")}) {
        ws.prompter()->clear();
        QStringList opened;
        // Catches any window that opens by mistake and records its class. The watch is cancelled
        // right after the call so it cannot catch a dialog from a later step.
        const QPointer<QTimer> watch = testenv::OnNextModal(
            [&opened](QWidget *w) {
                opened << QLatin1String(w->metaObject()->className());
                static_cast<QDialog *>(w)->reject();
            },
            nullptr, 300);
        QVERIFY(!OpenInNotepad(outside));
        testenv::CancelModalWatch(watch);
        QVERIFY(opened.isEmpty());
        // The refusal is reported with the text that names the program folder as the allowed
        // place.
        QCOMPARE(ws.prompter()->messages(), QStringList{TFolderFileDialog::OutsideText(progfolder::ProgramFolder())});
    }
}

void TstTextViewer::openFile()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // An older file in the Windows code page, and a UTF-8 one, in the
    // viewer's folder "Text".
    QDir(ws.folder()).mkpath(QStringLiteral("Text"));
    const QString old = ws.path(QStringLiteral("Text/eski.txt"));
    WriteFile(old, textcodec::Encode(QStringLiteral("Müşteri\r\nÇağrı Işık\r\n"), QStringLiteral("CP1254")));
    const QString utf = ws.path(QStringLiteral("Text/yeni.txt"));
    WriteFile(utf, QStringLiteral("Ödeme\nŞube\n").toUtf8());

    Viewer viewer({QStringLiteral("rapor")});
    TFCikti *v = viewer.v.get();
    auto choose = [](const QString &file) {
        testenv::OnNextModal([file](QWidget *w) {
            auto *od = qobject_cast<QFileDialog *>(w);
            QVERIFY(od);
            // Chosen in the list and typed into the name field, as a user
            // would: the dialog is the same one each time, and the choice of
            // the last time, still selected in its list, could otherwise come
            // back into the name field when the folder's listing arrives late.
            od->selectFile(file);
            auto *name = od->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(file);
            QMetaObject::invokeMethod(od, "accept");
        });
    };
    // Choosing the CP1254 file with F3 must give the decoded Turkish lines, without the trailing
    // empty line of the final CR LF.
    choose(old);
    viewer.key(Qt::Key_F3);
    QCOMPARE(v->Lines(), (QStringList{QStringLiteral("Müşteri"), QStringLiteral("Çağrı Işık")}));
    choose(utf);
    // The menu action RaporA1 opens the same file dialog as F3; here it loads the UTF-8 file that
    // uses bare LF line ends.
    v->RaporA1->trigger();
    QCOMPARE(v->Lines(), (QStringList{QStringLiteral("Ödeme"), QStringLiteral("Şube")}));
    // Cancel keeps the lines.
    testenv::OnNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    viewer.key(Qt::Key_F3);
    QCOMPARE(v->Lines(), (QStringList{QStringLiteral("Ödeme"), QStringLiteral("Şube")}));
    // A file outside the folder (the settings of the database beside it) is
    // refused in the dialog, which stays open; the lines stay.
    const QString outside = ws.path(QStringLiteral("disarida.txt"));
    WriteFile(outside, "Gizli\n");
    ws.prompter()->clear();
    bool stayedOpen = false;
    // stayedOpen is read right after accept: a dialog that refuses the outside file is still
    // visible, and reject then closes it so F3 returns.
    testenv::OnNextModal([outside, &stayedOpen](QWidget *w) {
        auto *od = qobject_cast<QFileDialog *>(w);
        QVERIFY(od);
        od->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(outside);
        QMetaObject::invokeMethod(od, "accept");
        stayedOpen = od->isVisible();
        od->reject();
    });
    viewer.key(Qt::Key_F3);
    QVERIFY(stayedOpen);
    QCOMPARE(v->Lines(), (QStringList{QStringLiteral("Ödeme"), QStringLiteral("Şube")}));
    // The message names the dialog's own folder (OD->Folder()), not the program folder used by the
    // editor test.
    QCOMPARE(ws.prompter()->messages(), QStringList{TFolderFileDialog::OutsideText(v->OD->Folder())});
}

void TstTextViewer::rawPrint()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ScriptedOutputs out;
    OutputsGuard guard(&out);
    // Ten lines per raw page, and no narrow-print command, so no control bytes come before the
    // first line.
    SetPrinterSetting(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("10"));
    SetPrinterSetting(QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"), QStringLiteral("0"));
    // The page header pair of the last expansion heads every later page.
    SetLastPageHeader(QStringLiteral(" Adı   Tutar"), QStringLiteral(" ----- -----"));
    CoreValues.ScreenOutputLocked = false;
    Viewer viewer(Numbered(15));
    // What stands in the viewer is printed, edits included.
    viewer.v->M->appendPlainText(QStringLiteral(" son satır"));

    // Cancel in the printer choice prints nothing.
    viewer.key(Qt::Key_F5);
    QCOMPARE(out.calls, QStringList{QStringLiteral("choose")});

    const QString file = ws.path(QStringLiteral("dokum.prn"));
    // A printer named "file:" plus a path makes the raw bytes land in that file, which the test
    // then reads back.
    out.printer = QStringLiteral("file:") + file;
    viewer.key(Qt::Key_F5);
    const QList<QByteArray> lines = ReadAll(file).split('\n');
    // The expected bytes are each line encoded in CP857 with a trailing CR; splitting the file on
    // LF leaves that CR on every piece.
    auto raw = [](const QString &text) { return textcodec::Encode(text, QStringLiteral("CP857")) + '\r'; };
    QByteArrayList expected;
    for (int i = 1; i <= 10; ++i)
        expected << raw(QStringLiteral(" %1 Çay").arg(i, 3));
    // The page break after the tenth line is a form feed placed just before that line's CR.
    expected.last().insert(expected.last().size() - 1, '\f');
    expected << raw(QStringLiteral(" Adı   Tutar")) << raw(QStringLiteral(" ----- -----"));
    for (int i = 11; i <= 15; ++i)
        expected << raw(QStringLiteral(" %1 Çay").arg(i, 3));
    // The job ends with a form feed and CR, and the final LF leaves one empty piece after the
    // split.
    expected << raw(QStringLiteral(" son satır")) << "\f\r" << "";
    QCOMPARE(expected[12], QByteArray("  11 \x80" "ay\r"));
    QCOMPARE(lines, expected);
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstTextViewer::pagePrint()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    const QString pdf = ws.path(QStringLiteral("sayfa.pdf"));
    bool accept = false;
    // Sends the page print to an A4 PDF in the workspace; the returned accept flag decides whether
    // anything is printed.
    SetupGuard setup([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return accept;
    });
    QStringList lines{QStringLiteral("Müşteri Listesi"), QStringLiteral(" No  Adı"), QStringLiteral(" --- ------")};
    lines += Numbered(25);
    Viewer viewer(lines);
    // Cancel in the printer setup prints nothing.
    viewer.key(Qt::Key_F4);
    QVERIFY(!QFile::exists(pdf));

    // The lines per page typed in the viewer count, not the stored ones.
    accept = true;
    // The viewer's own fields override the stored settings: 20 lines a page turns the 28 lines of
    // the report (3 heading lines plus 25 numbered ones) into 2 pages.
    viewer.v->ESS->setText(QStringLiteral("20"));
    viewer.v->EFB->setText(QStringLiteral("10"));
    viewer.key(Qt::Key_F4);
    QVERIFY(ws.prompter()->said.empty());
    // SkipEmptyParts drops the empty piece after the last page's form feed, so the count is the
    // number of real pages.
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].contains(QStringLiteral("Müşteri Listesi")), qPrintable(pages[0]));
    QVERIFY(pages[0].contains(QStringLiteral("Sayfa : 1")));
    // simplified() folds the layout spaces, so the column heading carried onto page 2 can be
    // matched as one string.
    QVERIFY2(pages[1].simplified().contains(QStringLiteral("No Adı ---")), qPrintable(pages[1]));
    QVERIFY(pages[1].contains(QStringLiteral("Sayfa : 2")));

    // "Rich Editten Direk Yazdır": the text as it stands, without page numbers.
    QFile::remove(pdf);
    // With direct printing from the editor switched on, the text is printed as it stands: all 25
    // numbered lines appear and no "Sayfa :" page label is added.
    SetPrinterSetting(QStringLiteral("Rich Editten Direk Yazdır"), QStringLiteral("1"));
    viewer.key(Qt::Key_F4);
    const QString direct = PdfText(pdf);
    QVERIFY2(direct.contains(QStringLiteral("Müşteri Listesi")), qPrintable(direct));
    QVERIFY(direct.contains(QStringLiteral("25 Çay")));
    QVERIFY(!direct.contains(QStringLiteral("Sayfa :")));
}

void TstTextViewer::pagePrintOrientation()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    const QString pdf = ws.path(QStringLiteral("yatay.pdf"));
    SetupGuard setup([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        return true;
    });
    // A report of 120 columns in portrait: landscape is offered and taken.
    Viewer viewer({QStringLiteral("Geniş Rapor"), QString(120, QLatin1Char('='))});
    ws.prompter()->yesNoCancel.push_back(Prompter::Answer::Yes);
    viewer.key(Qt::Key_F4);
    QCOMPARE(ws.prompter()->said.at(0).text,
             QStringLiteral("120 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"));
    QVERIFY(PdfIsLandscape(pdf));

    // The limit comes from the settings.
    ws.prompter()->clear();
    // Raising the limit to 130 puts 120 columns under it, so no question is asked and the page
    // stays portrait.
    SetPrinterSetting(QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"), QStringLiteral("130"));
    viewer.key(Qt::Key_F4);
    QVERIFY(ws.prompter()->said.empty());
    QVERIFY(QFile::exists(pdf));
    QVERIFY(!PdfIsLandscape(pdf));
}

void TstTextViewer::toolbarDoubleClick_data()
{
    QTest::addColumn<QString>("dosLines");
    QTest::addColumn<QString>("message");
    QTest::newRow("55 lines a page") << "55" << "Satir Sayisi:120  Yaklaşık Sayfa Sayısı:2";
    QTest::newRow("22 lines a page") << "22" << "Satir Sayisi:120  Yaklaşık Sayfa Sayısı:6";
    // A raw page length of 0 counts as no paging, so 120 lines are reported as one page.
    QTest::newRow("no paging") << "0" << "Satir Sayisi:120  Yaklaşık Sayfa Sayısı:1";
}

void TstTextViewer::toolbarDoubleClick()
{
    QFETCH(QString, dosLines);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    SetPrinterSetting(QStringLiteral("DOS Çıktı Satır Sayısı"), dosLines);
    Viewer viewer(Numbered(120));
    // On the tool bar itself, in its margin beside the first button.
    const QPoint free(1, viewer.v->ToolBar1->height() / 2);
    QCOMPARE(viewer.v->ToolBar1->childAt(free), nullptr);
    QTest::mouseDClick(viewer.v->ToolBar1, Qt::LeftButton, Qt::NoModifier, free);
    QCOMPARE(ws.prompter()->messages(), QStringList{message});
}

void TstTextViewer::settingsFromViewer()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Viewer viewer({QStringLiteral("satır")});
    TFCikti *v = viewer.v.get();
    QString title;
    testenv::OnNextModal([&](QWidget *w) {
        auto *s = qobject_cast<TFPrnSetup *>(w);
        QVERIFY(s);
        title = s->windowTitle();
        // Sets the printing lines, the printing font size and the screen font size in the settings
        // window, then posts them with BtnPost.
        s->WinSatS->setEditText(QStringLiteral("60"));
        s->WinFontSize->setText(QStringLiteral("11"));
        s->EkranFontSize->setEditText(QStringLiteral("12"));
        s->BtnPost->click();
    });
    viewer.key(Qt::Key_F8);
    QCOMPARE(title, QStringLiteral("Ekran ve Yazici Ayarlari"));
    // The settings window is freed and its global cleared once it closes; the viewer then shows
    // the posted values at once.
    QVERIFY(!FPrnSetup);
    QCOMPARE(v->ESS->text(), QStringLiteral("60"));
    QCOMPARE(v->EFB->text(), QStringLiteral("11"));
    QCOMPARE(v->M->font().pointSize(), 12);
}

void TstTextViewer::mail()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    Viewer viewer({QStringLiteral("Günlük Satış"), QStringLiteral(" Çay & Su  12,50")}, QStringLiteral("SATIS.RPR"));
    // F7 opens the mail program; the button mails the text.
    viewer.key(Qt::Key_F7);
    viewer.v->ToolButton11->click();
    // Unregistered before the comparisons, so a failing QCOMPARE cannot leave the handler pointing
    // at the local catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls[0].toString(), QStringLiteral("mailto:"));
    const QUrlQuery q(catcher.urls[1]);
    QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("SATIS.RPR"));
    // The ampersand in the body survives query encoding and comes back whole once fully decoded.
    QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             QStringLiteral("Günlük Satış\r\n Çay & Su  12,50"));
}

// ---- The outputs of the print dispatcher ---------------------------------------------

void TstTextViewer::dispatcherOpensViewer()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    TWidgetReportOutputs out;
    OutputsGuard guard(&out);
    QDir(ws.folder()).mkpath(QStringLiteral("Tsr"));
    // A report template in the Tsr folder: three heading lines and one row line in braces with the
    // fields ADI and TUTAR, which the dispatcher expands for each data row.
    WriteFile(ws.path(QStringLiteral("Tsr/LISTE.LST")), "Liste\n Ad\xc4\xb1   Tutar\n ----- -------\n{[ADI ][$TUTAR ]}\n");
    WriteFile(ws.path(QStringLiteral("Tsr/ADISYON.RPF")), "Adisyon\n{[ADI ][$TUTAR ]}\n");
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), schema::ColType::Text).Field(QStringLiteral("TUTAR"), schema::ColType::Float);
    ds.Row({QStringLiteral("Çay"), 7.5});
    ds.Row({QStringLiteral("Su"), 2.0});

    // Expanding the template directly gives the lines the viewer must show, so the viewer's
    // content is checked against the expander itself.
    const TExpandedReport expected = ExpandTextTemplate(QStringLiteral("LISTE.LST"), &ds, &ds);
    QCOMPARE(expected.status, ExpandStatus::Done);
    QStringList shown;
    QString caption;
    bool wasCurrent = false;
    testenv::OnNextModal([&](QWidget *w) {
        auto *v = qobject_cast<TFCikti *>(w);
        QVERIFY(v);
        caption = v->windowTitle();
        shown = v->Lines();
        wasCurrent = FCikti == v;
        // F9 closes the modal viewer, which lets PrintReport return.
        QTest::keyClick(v->focusWidget() ? v->focusWidget() : v, Qt::Key_F9);
    });
    const PrintReportResult r = PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds);
    QVERIFY(r.sent);
    QCOMPARE(caption, QStringLiteral("LISTE.LST"));
    QCOMPARE(shown, expected.lines);
    QVERIFY(shown.value(3).startsWith(QStringLiteral(" Çay ")));
    QVERIFY(wasCurrent);
    // After the dispatcher's viewer is gone, FCikti is null again.
    QVERIFY(!FCikti);   // freed

    // A bill with direct raw printing switched off opens the viewer too.
    WriteConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), QStringLiteral("0"));
    caption.clear();
    testenv::OnNextModal([&](QWidget *w) {
        caption = w->windowTitle();
        static_cast<QDialog *>(w)->reject();
    });
    QVERIFY(PrintReport(QStringLiteral("ADISYON.RPF"), &ds, &ds).sent);
    QCOMPARE(caption, QStringLiteral("ADISYON.RPF"));
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstTextViewer::printerChoiceDialog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TWidgetReportOutputs out;
    // The list includes "Rendering Subsystem", which the dialog drops from its choices, as the
    // items check below shows.
    const QStringList printers{QStringLiteral("Mutfak"), QStringLiteral("Rendering Subsystem"), QStringLiteral("Kasa")};
    QStringList items;
    QString current, title;
    testenv::OnNextModal([&](QWidget *w) {
        auto *d = qobject_cast<TFDosCikti *>(w);
        QVERIFY(d);
        title = d->windowTitle();
        for (int i = 0; i < d->PCB->count(); ++i)
            items << d->PCB->itemText(i);
        current = d->PCB->currentText();
        d->BitBtn1->click();
    });
    QString chosen;
    // "Kasa" is passed as the default and comes up selected; BitBtn1 confirms it, so ChoosePrinter
    // returns true with that name.
    QVERIFY(out.ChoosePrinter(printers, QStringLiteral("Kasa"), chosen));
    QCOMPARE(title, QStringLiteral("Yazici Seçimi"));
    QCOMPARE(items, (QStringList{QStringLiteral("Mutfak"), QStringLiteral("Kasa")}));
    QCOMPARE(current, QStringLiteral("Kasa"));
    QCOMPARE(chosen, QStringLiteral("Kasa"));

    // "&Vazgeç" chooses nothing.
    testenv::OnNextModal([](QWidget *w) { qobject_cast<TFDosCikti *>(w)->BtnVazgec->click(); });
    chosen.clear();
    // BtnVazgec returns false and leaves chosen empty, even though the list was offered again.
    QVERIFY(!out.ChoosePrinter(printers, QString(), chosen));
    QVERIFY(chosen.isEmpty());
}

void TstTextViewer::saveDialog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TWidgetReportOutputs out;
    OutputsGuard guard(&out);
    QDir(ws.folder()).mkpath(QStringLiteral("Tsr"));
    WriteFile(ws.path(QStringLiteral("Tsr/LISTE.LST")), "Liste\n{[ADI ]}\n");
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), schema::ColType::Text);
    ds.Row({QStringLiteral("Işık")});
    // Output kind 3 sends the report to the save dialog instead of the viewer.
    CoreValues.ListOutputKind = 3;
    QString folder;
    QStringList filters;
    testenv::OnNextModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        QVERIFY(d);
        folder = d->directory().absolutePath();
        filters = d->nameFilters();
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // A bare name is typed into the dialog; the dispatcher adds ".Txt" and writes the file in
        // the "Text" folder.
        name->setText(QStringLiteral("liste"));
        QMetaObject::invokeMethod(d, "accept");
    });
    QVERIFY(PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds).sent);
    QCOMPARE(QDir(folder).dirName(), QStringLiteral("Text"));
    QCOMPARE(filters, QStringList{QStringLiteral("Text (*.txt)")});
    // The default extension is added to a name without one.
    QVERIFY(ReadAll(ws.path(QStringLiteral("Text/liste.Txt"))).startsWith("Liste\r\n I\xc5\x9f\xc4\xb1k"));

    // Cancel saves nothing.
    testenv::OnNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // Rejecting the save dialog makes PrintReport report that nothing was sent.
    QVERIFY(!PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds).sent);
}

void TstTextViewer::outputsWithoutEngine()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    TWidgetReportOutputs out;
    OutputsGuard guard(&out);
    QDir(ws.folder()).mkpath(QStringLiteral("Tsr"));
    WriteFile(ws.path(QStringLiteral("Tsr/LISTE.LST")), "Liste\n{[ADI ]}\n");
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), schema::ColType::Text);
    ds.Row({QStringLiteral("Su")});
    // Excel: the book is saved under the report's name and opened, without a word.
    QStringList opened;
    // Saves the Excel opener hook and swaps in a recorder, so no spreadsheet program starts. The
    // hook is restored before the comparison so a failure cannot leave it capturing the local
    // list.
    const auto open = excel::OpenExportedFile;
    excel::OpenExportedFile = [&opened](const QString &path) {
        opened << path;
        return true;
    };
    // Kind 2 saves the book as Excel/LISTE.LST.xlsx, named after the report, opens it and shows no
    // message.
    CoreValues.ListOutputKind = 2;
    PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds);
    excel::OpenExportedFile = open;
    QCOMPARE(opened, QStringList{ws.path(QStringLiteral("Excel/LISTE.LST.xlsx"))});
    // Kind 5 looks for the design file FR3/LISTE.FR3; its absence is reported as the one message
    // checked below.
    CoreValues.ListOutputKind = 5;
    PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds);
    // The list's design runs on the report engine; this one is not there.
    const QStringList said = ws.prompter()->messages();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.at(0).endsWith(QStringLiteral("/FR3/LISTE.FR3 Dosyası Bulunamadı")), qPrintable(said.at(0)));
}

QTEST_MAIN(TstTextViewer)
#include "tst_textviewer.moc"
