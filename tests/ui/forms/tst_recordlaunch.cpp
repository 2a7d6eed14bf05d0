// A window launched on one record repairs a table that fails to open: the
// missing table is made from the schema catalogue, the record is looked for
// and, when it is not there, a new one is opened after the warning. On both
// engines, through the launcher and the real grid data window.
#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFStdDev.h"
#include "tests/common/TestEnv.h"

#include <QtTest>

class TFTestRehber : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFTestRehber(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Test Rehber"));
        tDBG->eTableName = QStringLiteral("REHBER");
        tDBG->eOrder = QStringLiteral("ADISOYADI");
    }
};

QPointer<TFTestRehber> FTestRehber;

class TstRecordLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingTableIsMade();
};

void TstRecordLaunch::missingTableIsMade()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TMainFrame frame;
    SetMainForm(&frame);
    struct Unset {
        ~Unset() { SetMainForm(nullptr); }
    } unset;
    CoreValues.TabbedWindows = true;
    CoreValues.RightsActive = false;
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("DROP TABLE REHBER"), &err), qPrintable(err));
    QVERIFY(!schema::TableExists(*FSDM->DB, QStringLiteral("REHBER")));
    ws.prompter()->clear();

    ShowStdForm(FTestRehber, omRecord, false, QStringLiteral("ADISOYADI='Ayşe'"));
    QVERIFY(schema::TableExists(*FSDM->DB, QStringLiteral("REHBER")));
    QVERIFY(FTestRehber);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
    QCOMPARE(FTestRehber->tDBG->GetState(), TDDSet::dsInsert);
    FTestRehber->tDBG->SetValue(QStringLiteral("ADISOYADI"), QStringLiteral("Ayşe"));
    QVERIFY(FTestRehber->tDBG->Post());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM REHBER WHERE ADISOYADI='Ayşe'")), QStringLiteral("1"));
    FTestRehber->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TstRecordLaunch)
#include "tst_recordlaunch.moc"
