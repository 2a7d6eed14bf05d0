// Row colouring of plain data grids, drawn over a data set on the engine
// under test: odd records in the window colour, even ones light grey, the
// selected row as the style draws it.
#include "ui/forms/AlternateRows.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <QtTest>

class TstAlternateRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colours();
    void drawnGrid();
};

void TstAlternateRows::colours()
{
    QPalette pal;
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    QColor bg, fg;
    // Record 1 is odd, so the palette's Base and Text colours are used and the function reports
    // that it chose the colours.
    QVERIFY(AlternateRowColours(1, false, pal, QColor(0xE6E6E6), &bg, &fg));
    QCOMPARE(bg, QColor(Qt::white));
    QCOMPARE(fg, QColor(Qt::black));
    // Record 2 is even, so the background becomes the alternate colour passed in, here 0xE6E6E6.
    QVERIFY(AlternateRowColours(2, false, pal, QColor(0xE6E6E6), &bg, &fg));
    QCOMPARE(bg, QColor(0xE6, 0xE6, 0xE6));
    // The alternate colour is used as given, so for record 4 the background is 0xF0EBFE.
    QVERIFY(AlternateRowColours(4, false, pal, QColor(0xF0EBFE), &bg, &fg));
    QCOMPARE(bg, QColor(0xF0, 0xEB, 0xFE));
    // A selected row returns false, which leaves its colours to the style.
    QVERIFY(!AlternateRowColours(2, true, pal, QColor(0xE6E6E6), &bg, &fg));
}

void TstAlternateRows::drawnGrid()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Three rows are inserted; the count of 4 below means one more DOVIZ row is already in a fresh
    // workspace.
    for (const char *code : {"USD", "EURO", "GBP"})
        RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('") + QLatin1String(code) + QStringLiteral("','x')"));
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT KODU,ADI FROM DOVIZ ORDER BY KODU");
    QVERIFY(ds.Open());
    QCOMPARE(ds.RecordCount(), 4);
    QTableView grid;
    QPalette pal = grid.palette();
    // A Base colour other than white proves that the odd rows take the grid's own palette.
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xF0));
    grid.setPalette(pal);
    grid.setModel(&ds);
    // The row colouring is attached before the grid is shown, so the first paint already uses it.
    DrawAlternateRow(&grid);
    grid.resize(300, 200);
    // Row 2 is selected before the picture is taken, so its colour must come from the style, not
    // from the alternation.
    grid.selectRow(2);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage shot = grid.viewport()->grab().toImage();
    // Takes the pixel 3 px inside the right edge of column 1 at the row's vertical centre, away
    // from the grid lines and the short left-aligned "x" text.
    auto colourOfRow = [&](int row) {
        const QRect r = grid.visualRect(ds.index(row, 1));
        return QColor(shot.pixel(r.right() - 3, r.center().y()));
    };
    // Row 0 is record 1 (odd) and takes the grid's Base colour; rows 1 and 3 are records 2 and 4
    // (even) and take light grey.
    QCOMPARE(colourOfRow(0), QColor(0xFF, 0xFF, 0xF0));
    QCOMPARE(colourOfRow(1), QColor(0xE6, 0xE6, 0xE6));
    QCOMPARE(colourOfRow(3), QColor(0xE6, 0xE6, 0xE6));
    QVERIFY(colourOfRow(2) != QColor(0xFF, 0xFF, 0xF0) && colourOfRow(2) != QColor(0xE6, 0xE6, 0xE6));
}

QTEST_MAIN(TstAlternateRows)
#include "tst_alternaterows.moc"
