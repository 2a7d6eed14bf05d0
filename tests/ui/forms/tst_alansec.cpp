// The field choosers on both engines: the fields of a table read at show,
// moving rows with their data, the buttons' states, the order buttons at the
// ends, the statement written into the designer's memo, a table that does
// not exist, and the plain column chooser that leaves its lists alone.
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "ui/forms/TFAlanSec.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Collects the text of every row in row order, so a whole list can be checked against one
// QStringList in a single compare.
QStringList Texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Clears the selection first, so only the rows given end up selected and an empty list leaves
// nothing selected; every row number must exist in the list.
void Select(QListWidget *l, const QList<int> &rows)
{
    l->clearSelection();
    for (int r : rows)
        l->item(r)->setSelected(true);
}

// Returns the selected row numbers in ascending order, whatever order they were selected in, so
// {3, 1} selected reads back as {1, 3}.
QList<int> Selected(const QListWidget *l)
{
    QList<int> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            out << i;
    return out;
}

}  // namespace

class TstAlanSec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fieldsOfTheTable();
    void moving_data();
    void moving();
    void order();
    void statement_data();
    void statement();
    void missingTable();
    void columnChooser();
};

// The show reads the table's fields through the designer's data set, which
// is left closed.
void TstAlanSec::fieldsOfTheTable()
{
    // Each test that touches the database starts its own workspace; the fields shown come from the
    // MESAJ table in it.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT * FROM MESAJ");
    // The data set is opened before the show, so the check at the end proves the show closes it
    // again.
    QVERIFY(q.Open());
    TFAlanSec w;
    w.q = &q;
    w.TableName = QStringLiteral("MESAJ");
    w.show();
    const QStringList fields = {QStringLiteral("ID"),   QStringLiteral("TARIH"), QStringLiteral("GONDEREN"),
                                QStringLiteral("ALAN"), QStringLiteral("MESAJ"), QStringLiteral("OKUNDU")};
    // Both sides are upper-cased, so the compare does not depend on the letter case the engine
    // reports field names in; the order must match the table's column order.
    QCOMPARE(Texts(w.SrcList).join(QLatin1Char(',')).toUpper(), fields.join(QLatin1Char(',')));
    // The order combo gets one entry per field but starts with no text, so no ORDER BY is written
    // unless one is chosen.
    QCOMPARE(w.cbSiralama->count(), fields.size());
    QCOMPARE(w.cbSiralama->currentText(), QString());
    QVERIFY(!q.Active());
    // With every field on the left and none on the right, only the include pair of buttons is
    // enabled.
    QVERIFY(w.IncludeBtn->isEnabled() && w.IncAllBtn->isEnabled());
    QVERIFY(!w.ExcludeBtn->isEnabled() && !w.ExAllBtn->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Alan Seçimi"));
    QCOMPARE(w.OkBtn->text(), QStringLiteral("&Aktar"));
}

void TstAlanSec::moving_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<int>("selectedAfter");   // the row selected in the list moved from (-1: none)
    const QStringList all = {"A", "B", "C", "D", "E"};
    // Rows 3 and 1 are selected, and B and D move in row order, not selection order. Afterwards
    // row 1 of the left list, now C (the row that followed the first moved one), is selected.
    QTest::newRow("> two") << ">" << QList<int>{3, 1} << QStringList{"A", "C", "E"} << QStringList{"X", "B", "D"} << 1;
    // Moving the last row E leaves no row after it, so the selection falls back to row 3 (D), the
    // new last row.
    QTest::newRow("> the last") << ">" << QList<int>{4} << QStringList{"A", "B", "C", "D"} << QStringList{"X", "E"} << 3;
    // Clicking with nothing selected moves nothing, and row 0 of the left list ends up selected.
    QTest::newRow("> nothing selected") << ">" << QList<int>{} << all << QStringList{"X"} << 0;
    // A double click moves every selected row (A and C), not only the row clicked; B at row 0 is
    // selected afterwards.
    QTest::newRow("double click") << "dbl" << QList<int>{0, 2} << QStringList{"B", "D", "E"} << QStringList{"X", "A", "C"}
                                  << 0;
    // ">>" ignores the selection and moves all five after X; the left list is empty, so no row can
    // be selected there.
    QTest::newRow(">>") << ">>" << QList<int>{1} << QStringList{} << QStringList{"X", "A", "B", "C", "D", "E"} << -1;
    // "<" moves X back and appends it after E, not at its old place; the right list is then empty.
    QTest::newRow("<") << "<" << QList<int>{0} << QStringList{"A", "B", "C", "D", "E", "X"} << QStringList{} << -1;
    // "<<" needs no selection and empties the right list.
    QTest::newRow("<<") << "<<" << QList<int>{} << QStringList{"A", "B", "C", "D", "E", "X"} << QStringList{} << -1;
}

void TstAlanSec::moving()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(int, selectedAfter);
    // No workspace is started here: SetLists fills both lists directly, so the moves are tested
    // without a database.
    TFKolonD w;
    w.SetLists({"A", "B", "C", "D", "E"}, {"X"});
    // Actions that start with '<' work on the right list, so both the selection and the check on
    // the selection afterwards apply to that list.
    const bool fromRight = action.startsWith(QLatin1Char('<'));
    QListWidget *from = fromRight ? w.DstList : w.SrcList;
    Select(from, selected);
    if (action == QLatin1String(">"))
        w.IncludeBtn->click();
    else if (action == QLatin1String("dbl"))
        emit w.SrcList->itemDoubleClicked(w.SrcList->item(selected.first()));
    else if (action == QLatin1String(">>"))
        w.IncAllBtn->click();
    else if (action == QLatin1String("<"))
        w.ExcludeBtn->click();
    else
        w.ExAllBtn->click();
    QCOMPARE(Texts(w.SrcList), left);
    QCOMPARE(Texts(w.DstList), right);
    // Rows keep their data when they move.
    for (QListWidget *l : {w.SrcList, w.DstList})
        for (int i = 0; i < l->count(); ++i)
            QCOMPARE(l->item(i)->data(Qt::UserRole).toString(), l->item(i)->text());
    // A selectedAfter of -1 stands for "no row selected" and is mapped to an empty list.
    QCOMPARE(Selected(from), selectedAfter < 0 ? QList<int>{} : QList<int>{selectedAfter});
    // Each pair of buttons must be enabled exactly when the list it moves from still has rows.
    QCOMPARE(w.IncludeBtn->isEnabled(), !left.isEmpty());
    QCOMPARE(w.IncAllBtn->isEnabled(), !left.isEmpty());
    QCOMPARE(w.ExcludeBtn->isEnabled(), !right.isEmpty());
    QCOMPARE(w.ExAllBtn->isEnabled(), !right.isEmpty());
}

void TstAlanSec::order()
{
    TFKolonD w;
    // Only the right list is filled, because the order buttons act on the chosen list.
    w.SetLists({}, {"A", "B", "C"});
    Select(w.DstList, {0});
    w.UpBtn->click();   // the first stays
    QCOMPARE(Texts(w.DstList), (QStringList{"A", "B", "C"}));
    Select(w.DstList, {2});
    w.DownBtn->click();   // the last stays
    QCOMPARE(Texts(w.DstList), (QStringList{"A", "B", "C"}));
    // C stays selected at row 2 after the refused Down, so Up moves it to row 1 and the selection
    // follows it.
    w.UpBtn->click();
    QCOMPARE(Texts(w.DstList), (QStringList{"A", "C", "B"}));
    QCOMPARE(Selected(w.DstList), QList<int>{1});
    w.UpBtn->click();
    QCOMPARE(Texts(w.DstList), (QStringList{"C", "A", "B"}));
    // C goes from row 0 to row 1 and then to row 2, which gives A, B, C again, with the selection
    // on row 2.
    w.DownBtn->click();
    w.DownBtn->click();
    QCOMPARE(Texts(w.DstList), (QStringList{"A", "B", "C"}));
    QCOMPARE(Selected(w.DstList), QList<int>{2});
    w.DstList->clearSelection();
    w.UpBtn->click();   // nothing selected: nothing moves
    QCOMPARE(Texts(w.DstList), (QStringList{"A", "B", "C"}));
}

void TstAlanSec::statement_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("firstLine");
    // The two spaces before FROM and the space after "1=1" are part of the expected text. Without
    // an order the line ends with that space; with one, " ORDER BY" follows it.
    QTest::newRow("two fields") << QStringList{"GONDEREN", "TARIH"} << false << ""
                                << "SELECT GONDEREN,TARIH  FROM MESAJ WHERE 1=1 ";
    QTest::newRow("ordered") << QStringList{"ID"} << false << "TARIH"
                             << "SELECT ID  FROM MESAJ WHERE 1=1  ORDER BY TARIH";
    // With "*" ticked the chosen fields are ignored and the statement selects everything.
    QTest::newRow("all fields") << QStringList{"ID"} << true << "" << "SELECT * FROM MESAJ WHERE 1=1 ";
    // Nothing chosen is accepted when "*" is ticked, and the order is still written.
    QTest::newRow("all without a choice") << QStringList{} << true << "ID" << "SELECT * FROM MESAJ WHERE 1=1  ORDER BY ID";
}

// "&Aktar" replaces the memo's first line and keeps the rest; the statement runs.
void TstAlanSec::statement()
{
    QFETCH(QStringList, chosen);
    QFETCH(bool, all);
    QFETCH(QString, order);
    QFETCH(QString, firstLine);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QPlainTextEdit memo;
    // The memo has three lines, and only the first may change; the other two must come back as
    // they are.
    memo.setPlainText(QStringLiteral("SELECT 1\nŞablon satırı\n{[ADI ]}"));
    TFAlanSec w;
    w.MM = &memo;
    w.TableName = QStringLiteral("MESAJ");
    w.show();
    // Each field is selected by a case-insensitive match and included on its own, so the order of
    // chosen decides the order of the fields in the statement.
    for (const QString &f : chosen) {
        w.SrcList->clearSelection();
        for (int i = 0; i < w.SrcList->count(); ++i)
            if (w.SrcList->item(i)->text().compare(f, Qt::CaseInsensitive) == 0)
                w.SrcList->item(i)->setSelected(true);
        w.IncludeBtn->click();
    }
    w.Hepsi->setChecked(all);
    // The order is set as edit text, so the value does not have to be picked from the combo's
    // list.
    w.cbSiralama->setEditText(order);
    w.OkBtn->click();
    // A result of 1 means the dialog was accepted.
    QCOMPARE(w.result(), 1);
    QCOMPARE(memo.toPlainText().split(QLatin1Char('\n')),
             (QStringList{firstLine, QStringLiteral("Şablon satırı"), QStringLiteral("{[ADI ]}")}));
    // The written line is run on the engine, so a statement that only looks right fails here, with
    // the database's error as the message.
    TDDSet run(FSDM->DB);
    run.CommandText = firstLine;
    QVERIFY2(run.Open(), qPrintable(run.LastError()));
}

// A table that is not there: the database's message, empty lists. Nothing
// chosen and "*" not ticked: refused, the memo untouched, the dialog open.
void TstAlanSec::missingTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("eski"));
    TFAlanSec w;
    w.MM = &memo;
    w.TableName = QStringLiteral("OLMAYAN_TABLO");
    // The prompter is emptied just before the show, so the counts that follow come only from this
    // dialog.
    ws.prompter()->clear();
    w.show();
    // Exactly one message is expected from reading a table that is not there, and no fields
    // follow.
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QCOMPARE(w.SrcList->count(), 0);
    QVERIFY(!w.IncludeBtn->isEnabled());
    // OK with nothing chosen and "*" not ticked adds a second message, leaves "eski" in the memo
    // and keeps the dialog visible.
    w.OkBtn->click();
    QCOMPARE(ws.prompter()->messages().size(), 2);
    QCOMPARE(memo.toPlainText(), QStringLiteral("eski"));
    QVERIFY(w.isVisible());
    // A name that is no name never reaches the database.
    TFAlanSec bad;
    // The name holds a semicolon and a second statement. The show must refuse it with the message
    // below and leave the list empty.
    bad.TableName = QStringLiteral("MESAJ; DROP TABLE MESAJ");
    bad.show();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Geçersiz tablo adı: MESAJ; DROP TABLE MESAJ"));
    QCOMPARE(bad.SrcList->count(), 0);
}

// "Kolon Dizayn": the lists as the caller filled them, "&Aktar" only closes with 1.
void TstAlanSec::columnChooser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TFKolonD w;
    // TableName is set, but the lists come only from SetLists; the show must not read the table's
    // fields over them.
    w.TableName = QStringLiteral("MESAJ");
    w.SetLists({QStringLiteral("KODU"), QStringLiteral("ADI")}, {QStringLiteral("FIYAT")});
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Kolon Dizayn"));
    // The left list keeps the caller's order, KODU then ADI.
    QCOMPARE(w.Available(), (QStringList{QStringLiteral("KODU"), QStringLiteral("ADI")}));
    // The order combo, the "*" box and Label1 are hidden, because this chooser writes no
    // statement.
    QVERIFY(w.cbSiralama->isHidden() && w.Hepsi->isHidden() && w.Label1->isHidden());
    QVERIFY(w.ExcludeBtn->isEnabled());
    // OK closes with 1 and leaves FIYAT as the chosen list; Statement() stays empty.
    w.OkBtn->click();
    QCOMPARE(w.result(), 1);
    QCOMPARE(w.Chosen(), QStringList{QStringLiteral("FIYAT")});
    QVERIFY(w.Statement().isEmpty());
}

QTEST_MAIN(TstAlanSec)
#include "tst_alansec.moc"
