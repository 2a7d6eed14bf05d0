// Every entry of every menu of the main window (its menu bar, the bill grid's
// popup and the table map's popup), walked on the demo program folder
// (scripts/demo-folder.sh and the demo data, the report files the program
// ships) with the windows and hooks the program installs at its start, on a
// screen of a till's size: 1280x1024, or the size ZIVO_TEST_SCREEN names
// ("1024x768"; an offscreen screen of that size), at the hour the test's
// clock starts (ctest runs it also at 15:30, with the summary menu on). Each
// entry is triggered once without an open bill and once with one; the system
// password is typed as the demo has it (none), every other modal window is
// closed, every question answered "no" and every input cancelled. An entry
// offends when
//
//   - its answer is not the one the table of answers gives it (Answers()):
//     a window (or a popup menu) for every entry the table does not name; a
//     question, a message or an act seen only in the state (a sign-in, a
//     check mark, the placement mode, the bill on the screen, a printed
//     page) with what it says, for each of the two walks, for the entries
//     it names. An entry that stops opening its window and shows a message
//     instead, or whose message changed, offends, as one that answers
//     nothing (an entry the program shows disabled may answer nothing: it
//     cannot be chosen);
//   - it answers that its work is not ready ("... henüz hazır değil.") or
//     that what it needs was not handed to it ("... bu programa bağlı değil.");
//   - it says that a file it needs is missing ("... Dosyası Bulunamadı");
//   - a window it opens does not lie wholly on the screen's available area,
//     or cuts a caption (tests/common/CaptionFit.h: buttons, labels, check
//     boxes, tabs, group-box titles, column headers).
//
// The main window itself is measured the same way before each walk: on the
// screen, no caption cut, the table map's tiles included.
//
// The test lists all offenders at once. Entries still being mended are
// named with the reason in StillFailing(); the list shrinks as they are
// mended and is empty when the program is whole. An entry on the list that
// passes is reported as a warning so that the list is kept short.
#include "tests/common/PosTestFixture.h"
#include "ui/admin/AdminWindows.h"
#include "pos/BillPrinting.h"
#include "tests/common/CaptionFit.h"
#include "core/base/Clock.h"
#include "reports/DefaultDesigns.h"
#include "core/session/DemoSeed.h"
#include "pos/DepartmentSession.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "tests/common/ModalDriver.h"
#include "tests/common/MoneyChecks.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "app/ProgramWindows.h"
#include "tests/common/TableMapFit.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "ui/reports/TFCikti.h"
#include "ui/pos/TFMain.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "ui/reports/WidgetReportOutputs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Entries still failing in today's tree, with the reason; the mark comes off
// when the entry is mended (the test warns when a marked entry passes).
const QHash<QString, QString> &StillFailing()
{
    static const QHash<QString, QString> failing = {
    };
    return failing;
}

// What an entry answers with, the first that holds: a window (or a popup
// menu) shown, a question asked (or a text or password asked for beyond the
// system password), a message, an act seen only in the state; else nothing.
enum class Answer { Window, Question, Message, Act, Nothing };

QString Named(Answer a)
{
    switch (a) {
    case Answer::Window:
        return QStringLiteral("a window");
    case Answer::Question:
        return QStringLiteral("a question");
    case Answer::Message:
        return QStringLiteral("a message");
    case Answer::Act:
        return QStringLiteral("an act");
    case Answer::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

// The answer of an entry in one walk and what it says: the beginning of its
// message or question (empty for a window, an act or nothing).
struct Expected {
    Answer answer = Answer::Window;
    QString says;
};

// The entries whose answer is not a window in both walks: the answer
// without a bill and with the walk's bill, and why that is their answer.
struct AnswerRow {
    Expected noBill;
    Expected withBill;
    QString why;
};

const QHash<QString, AnswerRow> &Answers()
{
    static const QHash<QString, AnswerRow> answers = [] {
        const Expected window{Answer::Window, QString()}, act{Answer::Act, QString()};
        auto message = [](const char *text) { return Expected{Answer::Message, QString::fromUtf8(text)}; };
        auto question = [](const char *text) { return Expected{Answer::Question, QString::fromUtf8(text)}; };
        // Without an open bill the bill's entries say so; with the walk's bill,
        // whose line is sent to the kitchen, the line entries refuse what a sent
        // line may not take, or ask for what they need, or print.
        const Expected noTable = message("Lütfen Önce Masayı Seçiniz");
        const Expected noLine = message("Lütfen Önce Bir Satır Seçiniz");
        const QString billEntry = QStringLiteral("acts on the open bill");
        const QString lineEntry = QStringLiteral("acts on the bill's current line (sent to the kitchen)");
        // The table map's entries act on the table chosen on the map; the walk
        // chooses none.
        const QString mapEntry = QStringLiteral("acts on the table chosen on the map");
        const Expected noFullTable = message("Dolu Bir Masayı Seçiniz");
        // The card terminal and reader are devices; none is attached, and what
        // the port answers depends on the machine (no device, a port another
        // program holds): a message, whatever it says.
        const Expected device = message("");
        return QHash<QString, AnswerRow>{
            {QStringLiteral("b1"), {noTable, question("Tutar"), billEntry}},
            {QStringLiteral("oplamFiyattanBirimFiyatBul1"), {noTable, question("Tutar"), billEntry}},
            {QStringLiteral("ArademeAl1"), {noTable, window, billEntry}},
            {QStringLiteral("BakaSalonaTransfer1"), {noTable, window, billEntry}},
            {QStringLiteral("SatrAdelerineBl1"), {noTable, message("Bölme İşlemi İçin Adet 1 den fazla Olmalıdır."), billEntry}},
            {QStringLiteral("AdisyonNosunuYaz1"), {noTable, question("Adisyon Nosunu Giriniz"), billEntry}},
            {QStringLiteral("KaptanOrderNolarYaz1"), {noTable, question("Kaptan Order Nolarını Giriniz"), billEntry}},
            {QStringLiteral("AdisyonBalYazdr1"), {noTable, act, billEntry + QStringLiteral(": prints")}},
            {QStringLiteral("AdisyoneriiniYazdr1"), {noTable, act, billEntry + QStringLiteral(": prints")}},
            {QStringLiteral("RuloPrinterdanAdisyonYazdr1"), {noTable, act, billEntry + QStringLiteral(": prints")}},
            {QStringLiteral("Fili1"), {noTable, act, billEntry + QStringLiteral(": ticks the bill's mark")}},
            {QStringLiteral("AdediArtr1"), {noLine, message("Sipariş verilen ürün değiştirilemez."), lineEntry}},
            {QStringLiteral("AdediAzalt1"), {noLine, message("Sipariş verilen ürün değiştirilemez."), lineEntry}},
            {QStringLiteral("Sil1"), {noLine, message("Siparişi Verilmiş Silinemez"), lineEntry}},
            {QStringLiteral("kramEtFiyatSfrla1"), {noLine, question("Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ?"), lineEntry}},
            {QStringLiteral("adeEt1"), {noLine, window, lineEntry}},
            {QStringLiteral("BakaMasayaAktar1"), {noLine, window, lineEntry}},
            {QStringLiteral("EkzellikleriGir1"), {noLine, window, lineEntry}},
            {QStringLiteral("KiiHesabnaYaz1"), {noLine, message("Mercimek Çorbası Satırı 0 Nolu Kişinin Hesabına Yazıldı."), lineEntry}},
            {QStringLiteral("EkSipariGir1"), {noTable, noTable, mapEntry}},
            {QStringLiteral("ArademeAl2"), {noFullTable, noFullTable, mapEntry}},
            {QStringLiteral("BuAdisyonasimveyaNoVer1"), {noFullTable, noFullTable, mapEntry}},
            {QStringLiteral("MasaBirletir1"), {noFullTable, noFullTable, mapEntry}},
            {QStringLiteral("BakaMasayaTransferEt1"),
             {message("Başlamak İçin Dolu Bir Masayı Seçiniz"), message("Başlamak İçin Dolu Bir Masayı Seçiniz"), mapEntry}},
            {QStringLiteral("AkAdisyonlarYaz1"),
             {message("Bu departmanda açık adisyon yok."), window, QStringLiteral("prints the department's open bills")}},
            // Entries whose work is a message, a question first, or an act.
            {QStringLiteral("AdisyonBl1"),
             {message("\"Adisyon Böl\" menüsünün bir işlevi yoktur"), message("\"Adisyon Böl\" menüsünün bir işlevi yoktur"),
              QStringLiteral("has no work of its own: says where a bill is split")}},
            {QStringLiteral("TmMasalarTemizle1"),
             {message("Tüm Masalar Boş Duruma Getirildi."), message("Tüm Masalar Boş Duruma Getirildi."),
              QStringLiteral("done at once and said")}},
            {QStringLiteral("MasalarKapanncaKirliGsterme1"),
             {message("Kapanan Masalar Artık Kirli Gösterilmeyecek."), message("Kapanan Masalar Artık Kirli Gösterilmeyecek."),
              QStringLiteral("a switch, said")}},
            {QStringLiteral("GiderKayd1"), {question("Açıklama"), question("Açıklama"), QStringLiteral("asks the expense's text first")}},
            {QStringLiteral("mrnlerAktif1"),
             {question("Tüm Ürünler Aktif Hale Gelecek"), question("Tüm Ürünler Aktif Hale Gelecek"),
              QStringLiteral("asks before it changes every product")}},
            {QStringLiteral("mrnlerPasif1"),
             {question("Tüm Ürünler Pasif Hale Gelecek"), question("Tüm Ürünler Pasif Hale Gelecek"),
              QStringLiteral("asks before it changes every product")}},
            {QStringLiteral("DepartmanDeitir1"), {act, act, QStringLiteral("signs in at a department")}},
            {QStringLiteral("MasayTut1"), {act, act, QStringLiteral("the table map's placement mode")}},
            {QStringLiteral("AyarlarGoster1"), {device, device, QStringLiteral("needs the card terminal")}},
            {QStringLiteral("Ayarla1"), {device, device, QStringLiteral("needs the card terminal")}},
            {QStringLiteral("KartOku1"), {device, device, QStringLiteral("needs the card reader")}},
        };
    }();
    return answers;
}

// Entries the walk leaves alone: they end the program's session.
const QSet<QString> &NotWalked()
{
    static const QSet<QString> skip = {QStringLiteral("Kapat1")};
    return skip;
}

// A window an entry showed: what it is and where it stood when it showed.
struct Shown {
    QString what;
    QRect frame;
    QStringList cut;   // captions the window cuts, as it showed
};

QString Describe(QWidget *w)
{
    QString title = w->windowTitle();
    if (title.isEmpty())
        title = w->objectName();
    return QLatin1String(w->metaObject()->className()) + QStringLiteral(" \"") + title + QLatin1Char('"');
}

// Notes and closes every modal window and popup that shows while it lives.
class ModalCloser : public QObject
{
public:
    QList<Shown> shown;

    ModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A popup menu shown by an entry runs its own loop too.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                shown << Shown{Describe(popup), popup->frameGeometry(), {}};
                popup->close();
            }
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (w != m_last)
                shown << Shown{Describe(w), w->frameGeometry(), captionfit::CutCaptions(w)};
            m_last = w;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->QDialog::done(QDialog::Rejected);
            else
                w->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// "... henüz hazır değil." of old, and what a window says of a window or
// runner the program did not hand it ("... bu programa bağlı değil.", "...
// penceresi bu programda kurulu değil."): the program hands over every one at
// its start, so none of them may be heard.
bool IsNotReady(const QString &text)
{
    return text.contains(QStringLiteral("henüz hazır değil")) || text.contains(QStringLiteral("bu programa bağlı değil"))
        || text.contains(QStringLiteral("bu programda kurulu değil"));
}

// "…/RPR/MVXRap.RPR Dosyası Bulunamadı", "…/TSR/ADSBAS.RPF Form Dosyasi
// Bulunamadi": a file the entry needs is missing from the program folder.
bool IsMissingFile(const QString &text)
{
    const QString lower = text.toLower();
    static const QRegularExpression fileName(QStringLiteral("\\.(rpr|rpf|fr3|txt|ini|lng)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return lower.contains(QStringLiteral("bulunamad")) && (lower.contains(QStringLiteral("dosya")) || text.contains(fileName));
}

// What the bill screen shows of the open bill: its row and the current
// line's row (an entry such as "Fişli" or "Kişi Hesabına Yaz" answers with a
// changed check box or column, nothing else).
QStringList BillOnScreen()
{
    QStringList out;
    if (!FDM)
        return out;
    for (TDDSet *ds : {FDM->tAdisyon, FDM->tAdsSatir}) {
        if (!ds || !ds->Active() || ds->IsEmpty())
            continue;
        for (int i = 0; i < ds->FieldCount(); ++i)
            out << ds->Value(i).toString();
    }
    return out;
}

// What the demo's file printers hold ("Yazıcı/*.txt" of the program folder):
// a print entry answers with a printed page.
QHash<QString, qint64> PrintedPages(const QString &folder)
{
    QHash<QString, qint64> out;
    const QDir dir(QDir(folder).filePath(QStringLiteral("Yazıcı")));
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files))
        out.insert(f.fileName(), f.size());
    return out;
}

// The screen of the run: "1280x1024" unless ZIVO_TEST_SCREEN names another.
QSize ScreenOfTheRun()
{
    const QString named = qEnvironmentVariable("ZIVO_TEST_SCREEN", QStringLiteral("1280x1024"));
    const QStringList parts = named.split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Every entry of the main window's menus: the menu bar (with a few entries
// of its own, "F4  Masa Listesi"), its menus and submenus, the bill grid's
// popup and the table map's popup; not the user reports' menu, which lists
// the installation's own report files.
QList<QAction *> MenuEntries(TFMain &main)
{
    QList<QMenu *> menus;
    QList<QAction *> entries;
    auto walked = [](QAction *a) { return !a->objectName().isEmpty() && !NotWalked().contains(a->objectName()); };
    for (QAction *a : main.MM->actions()) {
        if (a->menu())
            menus << a->menu();
        else if (!a->isSeparator() && walked(a))
            entries << a;
    }
    menus << main.DBGM << main.MasaMenu;
    while (!menus.isEmpty()) {
        QMenu *m = menus.takeFirst();
        for (QAction *a : m->actions()) {
            if (QMenu *sub = a->menu()) {
                if (sub != main.RaporDesign)
                    menus << sub;
            } else if (!a->isSeparator() && walked(a)) {
                entries << a;
            }
        }
    }
    return entries;
}

// The answer an entry gave: a window, else the first question (a text asked
// for too; a password box alone is none, the entry must go on after it),
// else the first message, else an act seen in the state; nothing else is
// an answer (a statement shown in the status bar is none).
Expected AnswerMet(bool shownWindow, const std::vector<ScriptedPrompter::Said> &said, bool acted)
{
    QString question, message;
    for (const ScriptedPrompter::Said &s : said) {
        if (s.what == QLatin1String("message") && message.isEmpty())
            message = s.text;
        else if (s.what != QLatin1String("message") && s.what != QLatin1String("password") &&
                 s.what != QLatin1String("status") && question.isEmpty())
            question = s.text;
    }
    if (shownWindow)
        return {Answer::Window, QString()};
    if (!question.isEmpty())
        return {Answer::Question, question};
    if (!message.isEmpty())
        return {Answer::Message, message};
    return {acted ? Answer::Act : Answer::Nothing, QString()};
}

}  // namespace

class TstMenuWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyEntryAnswersOnScreen();
    void designEntriesOpenTheDesign_data();
    void designEntriesOpenTheDesign();

private:
    bool prepareDemo(const testenv::Workspace &ws);
    bool showMainWindow();
    // Triggers every entry; offenders are added as "pass: name (caption): what".
    void walk(bool withBill, QStringList &offenders, QSet<QString> &offendingNames);
    // The main window on the screen, its captions and tiles whole.
    void measureMainWindow(const QString &pass, QStringList &offenders, QSet<QString> &offendingNames);

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    ScriptedPrompter *m_prompter = nullptr;
    int m_logins = 0;
    // The table whose bill is opened again before each entry (the second walk).
    QString m_billTable;
    QString m_folder;
};

void TstMenuWalk::init()
{
    ResetWorkingValues(QString(), QString(), QString());
    m_logins = 0;
    m_billTable.clear();
    // The demo's restaurant and its first waiter.
    TerminalLoginHook = [this](TFDM &, QWidget *) {
        ++m_logins;
        TestTill().DepartmentCode = QStringLiteral("01");
        TestTill().DepartmentName = QStringLiteral("RESTORAN");
        TestTill().WaiterCode = QStringLiteral("01");
        TestTill().SignedInWaiterCode = QStringLiteral("01");
        return true;
    };
    TerminateApplicationHook = [] {};
}

void TstMenuWalk::cleanup()
{
    if (m_main)
        m_main->close();
    SetMainForm(nullptr);
    m_main.reset();
    m_fdm.reset();
    SetReportOutputs(nullptr);
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
    RunUserReportHook = nullptr;
    OpenReportDesignerHook = nullptr;
    OpenInNotepadHook = nullptr;
}

bool TstMenuWalk::prepareDemo(const testenv::Workspace &ws)
{
    // The demo program folder as scripts/run-demo.sh makes it, with what the
    // program loads and ships into it at its start.
    QProcess folder;
    folder.start(QStringLiteral("bash"), {QStringLiteral(ZIVO_SOURCE_DIR "/scripts/demo-folder.sh"), ws.folder()});
    if (!folder.waitForFinished(30000) || folder.exitStatus() != QProcess::NormalExit || folder.exitCode() != 0) {
        qWarning("demo-folder.sh: %s", folder.readAllStandardError().constData());
        return false;
    }
    if (!LoadDemoSeedIfPresent())
        return false;
    QStringList failed;
    EnsureDefaultUserReports(&failed);
    EnsureDefaultTemplates(FSDM->DB);
    if (!failed.isEmpty())
        qWarning("not written: %s", qPrintable(failed.join(QLatin1Char(' '))));
    return failed.isEmpty();
}

bool TstMenuWalk::showMainWindow()
{
    // What the program installs before its main window (app/main.cpp).
    InstallAdminWindows();
    InstallProgramWindows();
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    SetMainForm(m_main.get());
    // The whole screen, as at a till.
    m_main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    m_main->show();
    return QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000) &&
           m_main->ShowFinished();
}

void TstMenuWalk::measureMainWindow(const QString &pass, QStringList &offenders, QSet<QString> &offendingNames)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString what = pass + QStringLiteral(": the main window: ");
    const QRect frame = m_main->frameGeometry();
    if (!screen.contains(frame)) {
        offendingNames << QStringLiteral("FMain");
        offenders << what + QStringLiteral("off the screen %1x%2 at %3,%4 %5x%6")
                                .arg(screen.width())
                                .arg(screen.height())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height());
    }
    const QStringList cut = captionfit::CutCaptions(m_main.get()) + captionfit::CutTileCaptions(m_main.get());
    if (!cut.isEmpty()) {
        offendingNames << QStringLiteral("FMain");
        offenders << what + QStringLiteral("cuts captions: ") + cut.join(QStringLiteral("; "));
    }
}

void TstMenuWalk::walk(bool withBill, QStringList &offenders, QSet<QString> &offendingNames)
{
    const QString pass = withBill ? QStringLiteral("open bill") : QStringLiteral("no bill");
    measureMainWindow(pass, offenders, offendingNames);
    const QList<QAction *> entries = MenuEntries(*m_main);
    QVERIFY(entries.size() > 50);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPointer<TFMain> main(m_main.get());
    for (QAction *a : std::as_const(entries)) {
        const QString name = a->objectName();
        const QString caption = a->text();
        const QString entry = pass + QStringLiteral(": ") + name + QStringLiteral(" (") + caption + QStringLiteral("): ");
        auto offend = [&](const QString &what) {
            offendingNames << name;
            offenders << entry + what;
        };
        // An entry before may have closed the bill or moved to another table.
        if (!m_billTable.isEmpty() && FDM)
            FDM->OpenTableBill(m_billTable);
        m_prompter->clear();
        // The system password as the demo has it: none (an empty entry).
        m_prompter->passwords = {QString(""), QString(""), QString("")};
        // An entry the program shows disabled cannot be chosen: its grey is
        // its answer. It is triggered all the same (files, windows), but its
        // silence is no dead end.
        const bool reachable = a->isEnabled();
        a->setEnabled(true);
        const bool checked = a->isChecked();
        const int logins = m_logins;
        const bool placement = m_main->Session && m_main->Session->TableMoveMode;
        const QStringList bill = BillOnScreen();
        const QHash<QString, qint64> printed = PrintedPages(m_folder);
        QList<Shown> shown;
        {
            ModalCloser closer;
            a->trigger();
            QTest::qWait(5);
            shown = closer.shown;
        }
        QVERIFY2(main, qPrintable(QStringLiteral("the main window went with ") + name));
        // Windows opened beside the main window are closed before the next
        // entry, once their layout has taken what they showed (and the main
        // window the tab of a window opened beside it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (!screen.contains(m_main->frameGeometry()))
            offend(QStringLiteral("the main window stands off the screen: %1x%2").arg(m_main->width()).arg(m_main->height()));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main.get() && w->isVisible() && !qobject_cast<QMenu *>(w)) {
                shown << Shown{Describe(w), w->frameGeometry(), captionfit::CutCaptions(w)};
                w->close();
            }
        for (const QString &text : m_prompter->messages()) {
            if (IsNotReady(text))
                offend(QStringLiteral("not ready: ") + text);
            if (IsMissingFile(text))
                offend(QStringLiteral("a file is missing: ") + text);
        }
        for (const Shown &s : std::as_const(shown))
            if (!s.cut.isEmpty())
                offend(QStringLiteral("cuts captions: %1: %2").arg(s.what, s.cut.join(QStringLiteral("; "))));
        for (const Shown &s : std::as_const(shown))
            if (!screen.contains(s.frame))
                offend(QStringLiteral("off the screen %1x%2: %3 at %4,%5 %6x%7")
                           .arg(screen.width())
                           .arg(screen.height())
                           .arg(s.what)
                           .arg(s.frame.x())
                           .arg(s.frame.y())
                           .arg(s.frame.width())
                           .arg(s.frame.height()));
        const bool acted = m_logins != logins || a->isChecked() != checked ||
                           (m_main->Session && m_main->Session->TableMoveMode != placement) ||
                           BillOnScreen() != bill || PrintedPages(m_folder) != printed;
        const Expected met = AnswerMet(!shown.isEmpty(), m_prompter->said, acted);
        const AnswerRow row = Answers().value(name, AnswerRow{});
        const Expected expected = withBill ? row.withBill : row.noBill;
        const bool greyAndSilent = !reachable && met.answer == Answer::Nothing;
        if (!greyAndSilent && (met.answer != expected.answer || !met.says.startsWith(expected.says)))
            offend(QStringLiteral("answers %1%2 instead of %3%4")
                       .arg(Named(met.answer), met.says.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(met.says),
                            Named(expected.answer),
                            expected.says.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(expected.says)));
        if (m_main->Session)
            m_main->Session->LeavePlacementMode();
    }
}

void TstMenuWalk::everyEntryAnswersOnScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(screen.size(), ScreenOfTheRun());
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    m_folder = ws.folder();
    QVERIFY(prepareDemo(ws));
    QVERIFY(showMainWindow());
    QStringList offenders;
    QSet<QString> names;
    walk(false, offenders, names);
    // The second walk with a bill open on table 1 reaches the entries that act on a bill.
    QVERIFY(Seed({
        QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9001,'01','1',2)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (9001,'C01',1,60,60)"),
    }));
    QVERIFY(FDM);
    // The waiter touches the bill's table on the map: inside the summary
    // menu's default hours (the run at 15:30) the demo shows its summary
    // menu from then on, as at a till.
    QVERIFY(m_main->Session);
    m_main->Session->RefreshTableMap();
    const int tile = m_main->Session->TileIndex(QStringLiteral("1"));
    QVERIFY(tile >= 0);
    {
        ModalCloser closer;
        m_main->Session->TableClick(tile);
    }
    const QTime now = zclock::TimeOfDay();
    QCOMPARE(m_main->Session->SummaryChecked, now >= QTime(14, 0) && now < QTime(17, 0));
    QVERIFY(FDM->OpenTableBill(QStringLiteral("1")));
    m_billTable = QStringLiteral("1");
    walk(true, offenders, names);
    // No entry, answered "no" and cancelled, leaves a bill out of balance.
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
    QStringList unexpected;
    for (const QString &line : std::as_const(offenders)) {
        // "pass: name (caption): what"
        const QString name = line.section(QStringLiteral(": "), 1).section(QLatin1Char(' '), 0, 0);
        if (!StillFailing().contains(name))
            unexpected << line;
    }
    QStringList nowPassing;
    for (auto it = StillFailing().cbegin(); it != StillFailing().cend(); ++it)
        if (!names.contains(it.key()))
            nowPassing << it.key();
    if (!nowPassing.isEmpty())
        qWarning("Passing now, take them off the list of failing entries: %s", qPrintable(nowPassing.join(QStringLiteral(", "))));
    if (!offenders.isEmpty())
        qInfo("Offending entries:\n%s", qPrintable(offenders.join(QLatin1Char('\n'))));
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("Offending entries:\n") + unexpected.join(QLatin1Char('\n'))));
}

// The bill menu's design entries open the design the printing reads, after
// the system password, in the program's own text editor: the shipped
// template of the program folder's "Tsr", shown whole and saved in place.
void TstMenuWalk::designEntriesOpenTheDesign_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("design");   // under "Tsr"; empty: none shipped, an empty one to write
    QTest::newRow("Adisyon Tasarımı") << "AdisyonTasarm1" << "ADISYON.RPF";
    QTest::newRow("Sipariş Tasarımı") << "SipariTasarm1" << "SIPARIS.RPF";
    QTest::newRow("Fatura Tasarımı") << "FaturaTasarm1" << "MVFatura.RPF";
    QTest::newRow("Masaya Bırakılan İlk Sipariş") << "MasayaBraklanAdisyonlkSiparisTasarm1" << "ADSBAS.RPF";
    QTest::newRow("Masaya Bırakılan Ara Sipariş") << "MasayaBraklanAdisyonAraSiparisTasarm1" << "ADSARA.RPF";
    QTest::newRow("Masaya Bırakılan Kapama") << "MasayaBraklanAdisyonKapamaTasarm1" << "ADSSON.RPF";
}

void TstMenuWalk::designEntriesOpenTheDesign()
{
    QFETCH(QString, entry);
    QFETCH(QString, design);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(prepareDemo(ws));
    QVERIFY(showMainWindow());
    QAction *a = m_main->findChild<QAction *>(entry);
    QVERIFY(a);
    // The shipped folder's name is matched as the program matches it ("TSR" for "Tsr").
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\") + design);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY(!text.trimmed().isEmpty());
    // A wrong system password opens nothing and says so.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    m_prompter->clear();
    m_prompter->passwords = {QStringLiteral("41")};
    bool opened = false;
    QPointer<QTimer> watch = testenv::OnNextModal([&](QWidget *w) {
        opened = true;
        w->close();
    }, nullptr, 300);
    a->trigger();
    QTest::qWait(400);
    testenv::CancelModalWatch(watch);
    QVERIFY(!opened);
    QCOMPARE(m_prompter->messages(), QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
    // The right one opens the design in the editor.
    m_prompter->clear();
    m_prompter->passwords = {QStringLiteral("42")};
    QString title, edited;
    QStringList lines;
    testenv::OnNextModal([&](QWidget *w) {
        if (auto *editor = qobject_cast<TFCikti *>(w)) {
            title = editor->windowTitle();
            edited = editor->EditedFile;
            lines = editor->Lines();
        }
        w->close();
    });
    a->trigger();
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->messages().join(QLatin1Char('|'))));
    QCOMPARE(title.toUpper(), design.toUpper());
    QCOMPARE(QFileInfo(edited).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    QString shown = lines.join(QLatin1Char('\n'));
    QCOMPARE(shown.trimmed(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

// The screen of the run is an offscreen screen of the size ZIVO_TEST_SCREEN
// names (1280x1024 when unset), set before the application starts.
int main(int argc, char **argv)
{
    const QSize size = ScreenOfTheRun();
    QTemporaryDir dir;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && size.isValid() && dir.isValid()) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"till\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                                   "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(size.width())
                        .arg(size.height())
                        .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    }
    QApplication app(argc, argv);
    SetupApplication(app);
    TstMenuWalk t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_menuwalk.moc"
