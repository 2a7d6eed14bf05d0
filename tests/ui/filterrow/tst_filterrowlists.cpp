// The filter-row windows of the front end, on both engines: the expense list
// (the expense account's movements, newest first) and the till movements with
// their balance, as the main window's menu opens them.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there as they are shown, in the touch style.
#include "core/base/Clock.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "core/base/Prompter.h"
#include "ui/forms/StdGrid.h"
#include "ui/pos/TFMVKasa.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFTGider.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "tests/common/WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

using testenv::Settle;
using testenv::Picture;

using testsql::Exec;

// Two expenses, a card load and a card spend.
bool SeedMovements()
{
    const QDate today = zclock::Today();
    struct Row {
        const char *kodu, *dept, *eno;
        QDate tarih;
        double alacak;
    };
    const Row rows[] = {
        {"GIDER", "Ekmek", "NAKIT", today.addDays(-1), -120.5},
        {"GIDER", "Temizlik", "NAKIT", today, -80},
        {"C001", "KASA", "5", today, 500},
        {"C001", "KASA", "6", today, 0},
    };
    for (const Row &r : rows)
        if (!Exec(QStringLiteral("INSERT INTO MUSTISL (KODU,DEPT,ENO,TARIH,ALACAK) VALUES (?,?,?,?,?)"),
                  {QString::fromLatin1(r.kodu), QString::fromLatin1(r.dept), QString::fromLatin1(r.eno), r.tarih,
                   r.alacak}))
            return false;
    return true;
}

}  // namespace

class TstFilterRowLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void expenseList();
    void tillList();
};

void TstFilterRowLists::expenseList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMovements());
    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    for (int show = 0; show < 2; ++show) {
        QStringList seen;
        testenv::OnNextModal([&](QWidget *m) {
            auto *w = qobject_cast<TFTGider *>(m);
            QVERIFY(w);
            Settle();
            QCOMPARE(w->windowTitle(), QStringLiteral("Giderler"));
            for (int i = 0; i < w->tDBG->RecordCount(); ++i)
                seen << w->tDBG->Value(i, w->tDBG->FindField(QStringLiteral("DEPT"))).toString();
            // From the second show on, the filter row filters.
            if (show == 1) {
                QVERIFY(w->DBGGrid->FilterRowVisible());
                QLineEdit *e = w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("DEPT"));
                QVERIFY(e);
                e->setText(QStringLiteral("tem"));
                QTest::keyClick(e, Qt::Key_Return);
                Settle();
                QCOMPARE(w->tDBG->RecordCount(), 1);
                QCOMPARE(w->CountText(), QStringLiteral("Toplam : 1 Kayıt"));
                Picture(w, "09-giderler.png");
            }
            w->BtnPostClick();
        });
        OpenExpenseList();
        // The expense account's rows, newest first.
        QCOMPARE(seen, (QStringList{QStringLiteral("Temizlik"), QStringLiteral("Ekmek")}));
    }
    SetMainForm(nullptr);
}

void TstFilterRowLists::tillList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMovements());
    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    int result = -1;
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFMVKasa *>(m);
        QVERIFY(w);
        Settle();
        // Every movement with money (the spend of 0 is none of them).
        QCOMPARE(w->List(), w->tMVKasa);
        QCOMPARE(w->tMVKasa->RecordCount(), 3);
        QCOMPARE(w->CountText(), QStringLiteral("Toplam : 3 Kayıt"));
        QCOMPARE(w->PBakiye->text(), QStringLiteral("Kasa Bakiye : 299,50"));
        w->BtnPostClick();
    });
    result = ShowFormModal(FMVKasa, 0);
    QCOMPARE(result, int(mrOk));
    // The second show: the filter row, and the balance of the rows shown.
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFMVKasa *>(m);
        QVERIFY(w);
        Settle();
        QLineEdit *e = w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("CARI"));
        QVERIFY(e);
        QVERIFY(e->isEnabled());
        e->setText(QStringLiteral("GIDER"));
        QTest::keyClick(e, Qt::Key_Return);
        Settle();
        QCOMPARE(w->tMVKasa->RecordCount(), 2);
        QCOMPARE(w->PBakiye->text(), QStringLiteral("Kasa Bakiye : -200,50"));
        Picture(w, "10-kasa-hareketleri.png");
        w->BtnPostClick();
    });
    OpenTillList();
    SetMainForm(nullptr);
}

QTEST_MAIN(TstFilterRowLists)
#include "tst_filterrowlists.moc"
