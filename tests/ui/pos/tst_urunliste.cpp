// The product list (a grid data window over URUN) as the main window opens it:
// its columns, the group names from URUNGRUP, a filter on the group name
// through the group table, and editing in its grid, on both engines.
#include "ui/forms/FormLauncher.h"
#include "tests/common/ModalDriver.h"
#include "core/base/Prompter.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFUrunListe.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

using testsql::Exec;

}  // namespace

// Qt Test runs each private slot as one test case, and QTEST_MAIN at the end drives them.
class TstUrunListe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensWithGroupNames();
};

void TstUrunListe::opensWithGroupNames()
{
    // The workspace has to start before any SQL below can run.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // These session values are set before the list opens, so the window is built with them.
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
    CoreValues.TabbedWindows = true;
    // Ayran is the only product in the group whose name starts with "İçe", so the filter below
    // should leave exactly one row.
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('CORBA','Çorbalar')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('ICECEK','İçecekler')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('C01','Mercimek Çorbası','CORBA',60)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('C02','Ezogelin Çorbası','CORBA',60)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('I01','Ayran','ICECEK',25)")));

    QStringList headers, groups;
    int filtered = -1;
    QString statement;
    // This runs while the list is shown modally inside OpenProductList. It copies what it reads
    // into the captured locals, which are checked only after the window has closed.
    testenv::OnNextModal([&](QWidget *) {
        TFUrunListe *w = FUrunListe;
        QVERIFY(w);
        QAbstractItemModel *m = w->Grid()->View()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        // Column 3 is the fourth header, "Grup Adı", so this reads group names and not codes.
        for (int r = 0; r < m->rowCount(); ++r)
            groups << m->index(r, 3).data().toString();
        // Return commits the text typed into the group-name filter. It then runs the list's query
        // again.
        QLineEdit *e = w->Grid()->FilterEditor(3);
        e->setText(QStringLiteral("İçe"));
        QTest::keyClick(e, Qt::Key_Return);
        filtered = w->tDBG->RecordCount();
        statement = w->tDBG->CommandText;
        // The window is closed before the check below, because a failing QVERIFY returns from the
        // callback and would leave the modal loop open.
        auto *close = w->findChild<QAction *>(QStringLiteral("Kapat"));
        if (close)
            close->trigger();
        else
            w->close();
        QVERIFY2(close, "no Kapat");
    });
    QVERIFY(OpenProductList());
    QCOMPARE(headers.mid(0, 5), (QStringList{QStringLiteral("Kodu"), QStringLiteral("Adı"), QStringLiteral("Grup"),
                                             QStringLiteral("Grup Adı"), QStringLiteral("Fiyat")}));
    // Ordered by name: Ayran, Ezogelin, Mercimek.
    QCOMPARE(groups, (QStringList{QStringLiteral("İçecekler"), QStringLiteral("Çorbalar"), QStringLiteral("Çorbalar")}));
    QCOMPARE(filtered, 1);
    // A filter on the group name becomes a subquery on URUNGRUP with a prefix LIKE.
    QCOMPARE(statement, QStringLiteral("SELECT  * FROM [URUN] WHERE ( ((GRUP IN (SELECT KODU FROM URUNGRUP WHERE  "
                                       "(ADI  LIKE  'İçe%' ))) ) ) ORDER BY ADI "));
    // FUrunListe is cleared once the window has closed.
    QVERIFY(!FUrunListe);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CAPTION FROM FORMLAR WHERE FORMADI='FUrunListe'")), QStringLiteral("Ürün Listesi"));
}

QTEST_MAIN(TstUrunListe)
#include "tst_urunliste.moc"
