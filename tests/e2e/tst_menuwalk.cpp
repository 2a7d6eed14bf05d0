// Every entry of every menu of the main window (its menu bar, the bill grid's
// popup and the table map's popup), walked with the windows and hooks the
// program installs at its start: each entry is triggered once without an open
// bill and once with one, every modal window it opens is closed, every
// question is answered "no" and every input cancelled. An entry that answers
// that its work is not ready ("... henüz hazır değil.") or that what it needs
// was not handed to it ("... bu programa bağlı değil.") is an offender; the
// test lists all offenders at once.
//
// Entries whose window is still being built are named in StillOpenEntries()
// below; the list shrinks as they are wired and is empty when the program is
// whole. An entry on the list that has become ready is reported as a warning
// so that the list is kept short.
#include "PosTestFixture.h"
#include "AdminWindows.h"
#include "DesignHost.h"
#include "Fr3Runners.h"
#include "InvoiceWindows.h"
#include "ProgramWindows.h"
#include "Prompter.h"
#include "StdForms.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFSDM.h"
#include "TestEnv.h"
#include "WidgetReportOutputs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Entries still open: the object name of the menu item and the window it waits for.
// Shrink this list as the entries get wired; an empty list is the goal.
const QHash<QString, QString> &StillOpenEntries()
{
    static const QHash<QString, QString> open = {
    };
    return open;
}

// Entries the walk leaves alone: they end the program's session.
const QSet<QString> &NotWalked()
{
    static const QSet<QString> skip = {QStringLiteral("Kapat1")};
    return skip;
}

// Closes every modal window and popup that shows while it lives.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            // A popup menu shown by an entry runs its own loop too.
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->QDialog::done(QDialog::Rejected);
            else
                w->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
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

}  // namespace

class TstMenuWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyEntryIsReady();

private:
    bool showMainWindow();
    // Triggers every entry; offenders are added as "name (text): message".
    void walk(const QString &pass, QStringList &offenders, QSet<QString> &offendingNames);

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    ScriptedPrompter *m_prompter = nullptr;
};

void TstMenuWalk::init()
{
    ResetWorkingValues(QString(), QString(), QString());
    TerminalLoginHook = [](QWidget *) {
        CurrentDepartmentCode = QStringLiteral("01");
        CurrentDepartmentName = QStringLiteral("RESTORAN");
        CurrentWaiterCode = QStringLiteral("05");
        SignedInWaiterCode = QStringLiteral("05");
        return true;
    };
    TerminateApplicationHook = [] {};
}

void TstMenuWalk::cleanup()
{
    if (m_main)
        m_main->close();
    m_main.reset();
    m_fdm.reset();
    SetReportOutputs(nullptr);
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
    RunUserReportHook = nullptr;
    OpenReportDesignerHook = nullptr;
}

bool TstMenuWalk::showMainWindow()
{
    // What the program installs before its main window (app/main.cpp).
    InstallAdminWindows();
    InstallProgramWindows();
    m_fdm = std::make_unique<TFDM>();
    m_main = std::make_unique<TFMain>();
    m_main->show();
    return QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000) &&
           m_main->ShowFinished();
}

void TstMenuWalk::walk(const QString &pass, QStringList &offenders, QSet<QString> &offendingNames)
{
    QList<QMenu *> menus;
    QList<QAction *> entries;
    // The menu bar holds menus and a few entries of its own ("F4  Masa Listesi").
    for (QAction *a : m_main->MM->actions()) {
        if (a->menu())
            menus << a->menu();
        else if (!a->isSeparator() && !a->objectName().isEmpty() && !NotWalked().contains(a->objectName()))
            entries << a;
    }
    menus << m_main->DBGM << m_main->MasaMenu;
    while (!menus.isEmpty()) {
        QMenu *m = menus.takeFirst();
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu()) {
                // The user reports' menu lists the installation's own report files.
                if (sub != m_main->RaporDesign)
                    menus << sub;
                continue;
            }
            if (!a->objectName().isEmpty() && !NotWalked().contains(a->objectName()))
                entries << a;
        }
    }
    QVERIFY(entries.size() > 50);
    ModalCloser closer;
    const QPointer<TFMain> main(m_main.get());
    for (QAction *a : std::as_const(entries)) {
        const QString name = a->objectName();
        const QString caption = a->text();
        m_prompter->clear();
        a->setEnabled(true);
        a->trigger();
        QTest::qWait(5);
        QVERIFY2(main, qPrintable(QStringLiteral("the main window went with ") + name));
        for (const QString &said : m_prompter->messages())
            if (IsNotReady(said)) {
                offendingNames << name;
                offenders << pass + QStringLiteral(": ") + name + QStringLiteral(" (") + caption + QStringLiteral("): ") + said;
            }
        // Windows opened beside the main window are closed before the next entry.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
    }
}

void TstMenuWalk::everyEntryIsReady()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(Seed({
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY01','DI01')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',4,0)"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEM','YEMEKLER')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN) VALUES "
                       "('K1','KÖFTE','YEM',50,'TL','1',1,100)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('05','MEHMET','01')"),
    }));
    QVERIFY(showMainWindow());
    QStringList offenders;
    QSet<QString> names;
    walk(QStringLiteral("no bill"), offenders, names);
    // The second walk with a bill open on table 1 reaches the entries that act on a bill.
    QVERIFY(Seed({
        QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9001,'01','1',2)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (9001,'K1',1,50,50)"),
    }));
    QVERIFY(FDM);
    QVERIFY(FDM->OpenTableBill(QStringLiteral("1")));
    walk(QStringLiteral("open bill"), offenders, names);
    QStringList unexpected;
    for (const QString &line : std::as_const(offenders)) {
        // "pass: name (caption): message"
        const QString name = line.section(QStringLiteral(": "), 1).section(QLatin1Char(' '), 0, 0);
        if (!StillOpenEntries().contains(name))
            unexpected << line;
    }
    QStringList nowReady;
    for (auto it = StillOpenEntries().cbegin(); it != StillOpenEntries().cend(); ++it)
        if (!names.contains(it.key()))
            nowReady << it.key();
    if (!nowReady.isEmpty())
        qWarning("Ready now, take them off the list of open entries: %s", qPrintable(nowReady.join(QStringLiteral(", "))));
    if (!offenders.isEmpty())
        qInfo("Entries not ready:\n%s", qPrintable(offenders.join(QLatin1Char('\n'))));
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("Entries not ready:\n") + unexpected.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstMenuWalk)
#include "tst_menuwalk.moc"
