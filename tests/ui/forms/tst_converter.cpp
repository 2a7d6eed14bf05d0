// The TL-YTL converter: the arithmetic, the display format, the window and
// its scratch rows.
// (The prompter is cleared after start-up: only the messages of the code under
// test are checked.)
#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFYTLCevir.h"
#include "tests/common/TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tlToYtl_data();
    void tlToYtl();
    void ytlToTl_data();
    void ytlToTl();
    void formatAndParse_data();
    void formatAndParse();
    void window();
};

void TstConverter::tlToYtl_data()
{
    QTest::addColumn<double>("tl");
    QTest::addColumn<double>("ytl");
    // 1,234,567 TL is 1.234567 YTL, and at two decimals that gives 1.23.
    QTest::newRow("1,234,567 cut") << 1234567.0 << 1.23;
    // 1,235,000 TL is 1.235 YTL, and the half rounds up to 1.24.
    QTest::newRow("1,235,000 rounds up") << 1235000.0 << 1.24;
    // 1.234999 stays below the half, so it gives 1.23.
    QTest::newRow("1,234,999") << 1234999.0 << 1.23;
    QTest::newRow("1,000,000") << 1000000.0 << 1.0;
    // 4,999 TL is 0.004999 YTL, which gives 0.00, while 5,000 TL is exactly 0.005 and rounds up to
    // 0.01.
    QTest::newRow("4,999") << 4999.0 << 0.0;
    QTest::newRow("5,000") << 5000.0 << 0.01;
    QTest::newRow("zero") << 0.0 << 0.0;
    // 5,000,000,000 TL converts to 5,000 YTL without overflow.
    QTest::newRow("above the old 32-bit limit") << 5000000000.0 << 5000.0;
    // Negative amounts round like positive ones: -1.234567 gives -1.23.
    QTest::newRow("negative") << -1234567.0 << -1.23;
}

void TstConverter::tlToYtl()
{
    QFETCH(double, tl);
    QFETCH(double, ytl);
    QCOMPARE(TFYTLCevir::TLToYTL(tl), ytl);
}

void TstConverter::ytlToTl_data()
{
    QTest::addColumn<double>("ytl");
    QTest::addColumn<double>("tl");
    // The way back multiplies by 1,000,000: 1.5 gives 1,500,000.
    QTest::newRow("1.5") << 1.5 << 1500000.0;
    QTest::newRow("0.01") << 0.01 << 10000.0;
    QTest::newRow("1.23") << 1.23 << 1230000.0;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TstConverter::ytlToTl()
{
    QFETCH(double, ytl);
    QFETCH(double, tl);
    QCOMPARE(TFYTLCevir::YTLToTL(ytl), tl);
    // Amounts that are too large to convert give NaN, not a number: 1e12 YTL one way and 1e16 TL
    // the other.
    QVERIFY(std::isnan(TFYTLCevir::YTLToTL(1e12)));
    QVERIFY(std::isnan(TFYTLCevir::TLToYTL(1e16)));
}

void TstConverter::formatAndParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Each text is parsed, then formatted again. Points group thousands and a comma marks the
    // decimals, so 1234567 is shown as "1.234.567".
    QTest::newRow("plain digits") << "1234567" << 1234567.0 << "1.234.567";
    QTest::newRow("grouped") << "1.234.567" << 1234567.0 << "1.234.567";
    QTest::newRow("decimal comma") << "1,5" << 1.5 << "1,5";
    // A single point before one digit is read as a decimal point (1.5), while the points in
    // "1.234.567" are read as group marks; both are shown with a comma.
    QTest::newRow("decimal point") << "1.5" << 1.5 << "1,5";
    QTest::newRow("two decimals") << "1.234,56" << 1234.56 << "1.234,56";
    // Empty text parses successfully as 0 and is formatted back as empty text.
    QTest::newRow("empty") << "" << 0.0 << "";
    QTest::newRow("negative") << "-2,25" << -2.25 << "-2,25";
}

void TstConverter::formatAndParse()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, shown);
    // v starts at -1, so a parse that reports success but does not set the value fails the
    // compare.
    double v = -1;
    QVERIFY(TFYTLCevir::ParseAmount(text, v));
    QCOMPARE(v, value);
    QCOMPARE(TFYTLCevir::FormatAmount(v), shown);
}

void TstConverter::window()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The messages of start-up are cleared, so the empty check at the end covers only the window.
    ws.prompter()->clear();
    const auto scratchRows = [] {
        // Counts the scratch rows, whose code is XXX, in DOVIZISL.
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE KODU='XXX'")).toInt();
    };
    // A scratch row left by an earlier run.
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (") + SQLDate(QDate(1999, 1, 1)) +
           QStringLiteral(",'XXX',5,0)"));
    QCOMPARE(scratchRows(), 1);

    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = true;
    CoreValues.RightsActive = false;
    // ShowStdForm returns 0 and leaves the window in FYTLCevir.
    QCOMPARE(ShowStdForm(FYTLCevir, omList, false), 0);
    QVERIFY(FYTLCevir);
    QCOMPARE(FYTLCevir->windowTitle(), QStringLiteral("TL-YTL Dönüşüm"));
    QCOMPARE(FYTLCevir->Panel2->caption(), QStringLiteral("TL-YTL Dönüşüm"));
    // The save button is hidden and the cancel button is labelled "&Kapat", because the window
    // only converts.
    QVERIFY(FYTLCevir->BtnPost->isHidden());
    QCOMPARE(FYTLCevir->BtnVazgec->text(), QStringLiteral("&Kapat"));
    // The leftover scratch row is gone once the window is open.
    QCOMPARE(scratchRows(), 0);

    // Enter in the TL edit converts to YTL and keeps the TL text selected.
    FYTLCevir->ETL->setFocus();
    QTest::keyClicks(FYTLCevir->ETL, QStringLiteral("1234567"));
    // Return in the TL edit converts 1,234,567 TL to "1,23" YTL, selects the TL text and keeps the
    // focus in the TL edit.
    QTest::keyClick(FYTLCevir->ETL, Qt::Key_Return);
    QCOMPARE(FYTLCevir->EYTL->text(), QStringLiteral("1,23"));
    QCOMPARE(FYTLCevir->ETL->selectedText(), QStringLiteral("1234567"));
    QCOMPARE(FYTLCevir->focusWidget(), FYTLCevir->ETL);
    // From the YTL edit the other way, also with the button.
    FYTLCevir->EYTL->setFocus();
    FYTLCevir->EYTL->setText(QStringLiteral("1,5"));
    // The convert button works from the YTL edit too: 1,5 YTL is shown as "1.500.000" TL.
    FYTLCevir->Btncevir->click();
    QCOMPARE(FYTLCevir->ETL->text(), QStringLiteral("1.500.000"));
    FYTLCevir->ETL->setFocus();
    FYTLCevir->ETL->setText(QStringLiteral("1.235.000"));
    // Enter on the keypad (KeypadModifier) converts like Return: 1.235.000 TL gives "1,24".
    QTest::keyClick(FYTLCevir->ETL, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(FYTLCevir->EYTL->text(), QStringLiteral("1,24"));
    // No scratch row is left after the conversions.
    QCOMPARE(scratchRows(), 0);

    // "&Kapat" closes it; no scratch row stays.
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (") + SQLDate(QDate(1999, 1, 1)) +
           QStringLiteral(",'XXX',5,0)"));
    FYTLCevir->BtnVazgec->click();
    QCOMPARE(scratchRows(), 0);
    // Posted deferred deletes are run, so the window is destroyed and the QPointer FYTLCevir
    // clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FYTLCevir);
    QVERIFY(ws.prompter()->messages().isEmpty());
    // The main form is reset, so later tests do not see this frame.
    SetMainForm(nullptr);
}

QTEST_MAIN(TstConverter)
#include "tst_converter.moc"
