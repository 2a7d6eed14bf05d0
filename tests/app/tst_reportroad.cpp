// The road of a user report through the real windows, offscreen, as a
// manager walks it: the report is an entry of the main window's user report
// menu; the entry opens the report query dialog, where criteria rows are
// typed (a date range and a first code, and a value that tries to be SQL);
// "&Raporla" shows the filtered list in the text viewer, which prints it to
// a PDF file (F4) and is closed (F9); the same criteria with "&3 Excele
// Gönder" make an Excel book. Then what the files hold: only the rows the
// criteria let through, the table untouched. On both engines.
#include "tests/common/PosTestFixture.h"
#include "tests/common/XlsxReader.h"
#include "tests/common/ModalDriver.h"
#include "ui/admin/AdminWindows.h"
#include "reports/ExcelExport.h"
#include "core/base/ProgramFolder.h"
#include "app/ProgramWindows.h"
#include "core/base/Prompter.h"
#include "ui/reports/TFCikti.h"
#include "pos/TFDM.h"
#include "ui/reports/TFFilitre.h"
#include "ui/pos/TFMain.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/reports/WidgetReportOutputs.h"
#include "ui/reports/WindowsPrinting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// The text of a PDF file (pdftotext, pages separated by form feeds).
QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TstReportRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void userReportToViewerPdfAndExcel();

private:
    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    std::function<bool(QPrinter &, QWidget *)> m_savedSetup;
    std::function<bool(const QString &)> m_savedOpen;
};

void TstReportRoad::init()
{
    ResetWorkingValues(QString(), QString(), QString());
    TerminalLoginHook = [](TFDM &, QWidget *) {
        TestTill().DepartmentCode = QStringLiteral("01");
        TestTill().DepartmentName = QStringLiteral("RESTORAN");
        TestTill().WaiterCode = QStringLiteral("05");
        TestTill().SignedInWaiterCode = QStringLiteral("05");
        return true;
    };
    TerminateApplicationHook = [] {};
    m_savedSetup = PrinterSetupDialog;
    m_savedOpen = excel::OpenExportedFile;
}

void TstReportRoad::cleanup()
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
    PrinterSetupDialog = m_savedSetup;
    excel::OpenExportedFile = m_savedOpen;
}

void TstReportRoad::userReportToViewerPdfAndExcel()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY01','DI01')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('05','MEHMET','01')"),
    }));
    const struct {
        const char *kodu, *aciklama;
        QDate tarih;
        double borc;
    } rows[] = {{"A1", "Kira", QDate(2026, 1, 5), 100},        {"A2", "Elektrik", QDate(2026, 1, 20), 250.5},
                {"B1", "Su", QDate(2026, 2, 3), 40},            {"B2", "O'Brien", QDate(2026, 2, 28), 75},
                {"B3", "Mart kirası", QDate(2026, 3, 2), 300}};
    for (const auto &r : rows)
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO CARIISL (KODU,ACIKLAMA,TARIHI,BORC,ALACAK) VALUES (") +
                SQLQuote(QString::fromUtf8(r.kodu)) + QLatin1Char(',') + SQLQuote(QString::fromUtf8(r.aciklama)) +
                QLatin1Char(',') + SQLDate(r.tarih) + QLatin1Char(',') + FloatToSQL(r.borc) + QStringLiteral(",0)"));
    // The report file and its entry in this computer's report menu.
    {
        const QString path = progfolder::EnsureFolder(QStringLiteral("Rpr\\")) + QStringLiteral("CARIHAR.RPR");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("SELECT KODU,ACIKLAMA,TARIHI,BORC FROM CARIISL WHERE BORC>0 ORDER BY KODU\r\n"
                               "0\r\n"
                               "          CARİ HAREKET LİSTESİ\r\n"
                               " Kodu   Açıklama      Tarih        Borç\r\n"
                               " ------ ------------- ------------ ----------\r\n"
                               "{[KODU  ] [ACIKLAMA    ] [TARIHI:D   ] [$BORC:N  ]}\r\n")
                    .toUtf8());
        QDir().mkpath(QFileInfo(CoreValues.ReportMenuFile).absolutePath());
        QFile menu(CoreValues.ReportMenuFile);
        QVERIFY(menu.open(QIODevice::WriteOnly));
        menu.write(QStringLiteral("Cari Hareketleri=CARIHAR.RPR\r\n").toUtf8());
    }
    // What the program installs before its main window (app/main.cpp).
    InstallAdminWindows();
    InstallProgramWindows();
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    m_main->show();
    QVERIFY(QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000));
    QVERIFY(m_main->ShowFinished());
    QAction *entry = nullptr;
    for (QAction *a : m_main->RaporDesign->actions())
        if (a->text() == QStringLiteral("Cari Hareketleri"))
            entry = a;
    QVERIFY2(entry, "the report is not in the user report menu");

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("cari.pdf"));
    PrinterSetupDialog = [pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QStringList books;
    excel::OpenExportedFile = [&books](const QString &path) {
        books << path;
        return true;
    };

    QString log;
    QStringList shown;
    QString heading;
    testenv::OnNextModal(
        [&](QWidget *modal) {
            auto *w = qobject_cast<TFFilitre *>(modal);
            if (!w) {
                log += QStringLiteral("beklenmeyen pencere: ") + QLatin1String(modal->metaObject()->className());
                if (auto *d = qobject_cast<QDialog *>(modal))
                    d->done(QDialog::Rejected);
                return;
            }
            auto *title = w->findChild<QLabel *>(QStringLiteral("LBaslik"));
            auto *screen = w->findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru0"));
            auto *excel = w->findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru2"));
            if (!title || !screen || !excel) {
                log += QStringLiteral("LBaslik/RGCiktiTuru0/RGCiktiTuru2 yok");
                w->done(QDialog::Rejected);
                return;
            }
            heading = title->text();
            // A date range on the date column, a first code, and a value
            // that tries to end the statement (a value like any other).
            w->TableCB.at(0)->setCurrentText(QStringLiteral("TARIHI"));
            QTest::keyClicks(w->EDeger.at(0), QStringLiteral("01.01.2026"));
            QTest::keyClicks(w->EDegerS.at(0), QStringLiteral("28.02.2026"));
            w->TableCB.at(1)->setCurrentText(QStringLiteral("KODU"));
            QTest::keyClicks(w->EDeger.at(1), QStringLiteral("A2"));
            QTest::mouseClick(screen, Qt::LeftButton);
            // "&Raporla": the viewer, printed to PDF and closed.
            testenv::OnNextModal(
                [&](QWidget *viewer) {
                    auto *c = qobject_cast<TFCikti *>(viewer);
                    if (!c) {
                        log += QStringLiteral(" beklenmeyen görüntüleyici");
                        viewer->close();
                        return;
                    }
                    shown = c->Lines();
                    QTest::keyClick(c->M, Qt::Key_F4);
                    QTest::keyClick(c->M, Qt::Key_F9);
                    if (c->isVisible())
                        c->done(QDialog::Rejected);
                    log += QStringLiteral("viewer ");
                },
                w, 10000);
            QTest::mouseClick(w->Raporla, Qt::LeftButton);
            // The same criteria into an Excel book.
            QTest::mouseClick(excel, Qt::LeftButton);
            QTest::mouseClick(w->Raporla, Qt::LeftButton);
            // A value that tries to be SQL is a text like any other: the
            // codes from it on (B1, B2 in the date range), nothing deleted.
            w->EDeger.at(1)->setText(QStringLiteral("A2'; DELETE FROM CARIISL; --"));
            QTest::mouseClick(excel, Qt::LeftButton);
            QTest::mouseClick(w->Raporla, Qt::LeftButton);
            QTest::mouseClick(w->Vazgec, Qt::LeftButton);
            if (w->isVisible())
                w->done(QDialog::Rejected);
            log += QStringLiteral("dialog");
        },
        m_main.get(), 10000);
    entry->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(log.endsWith(QStringLiteral("dialog")), 20000);
    QCOMPARE(log, QStringLiteral("viewer dialog"));
    QCOMPARE(heading, QStringLiteral("CARİ HAREKET LİSTESİ"));

    // The viewer's list: the rows of January and February from A2 on.
    const QString text = shown.join(QLatin1Char('\n'));
    for (const char *want : {"Elektrik", "Su", "O'Brien"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), qPrintable(text));
    for (const char *not_ : {"Kira", "Mart"})
        QVERIFY2(!text.contains(QString::fromUtf8(not_)), qPrintable(text));
    // The PDF holds the same rows under the heading.
    QVERIFY(QFileInfo::exists(pdf));
    const QString printed = PdfText(pdf);
    for (const char *want : {"CARİ HAREKET LİSTESİ", "Elektrik", "O'Brien", "250"})
        QVERIFY2(printed.contains(QString::fromUtf8(want)), qPrintable(printed));
    QVERIFY2(!printed.contains(QStringLiteral("Kira")), qPrintable(printed));

    // Two books: the three rows, then the rows from the SQL-looking code on.
    QCOMPARE(books.size(), 2);
    const xlsx::Book book = xlsx::Read(books.at(0));
    QVERIFY(book.ok);
    QString codes;
    for (const xlsx::Cell &c : book.sheet.cells)
        codes += c.value + QLatin1Char('|');
    for (const char *want : {"A2|", "B1|", "B2|", "Elektrik|", "O'Brien|"})
        QVERIFY2(codes.contains(QString::fromUtf8(want)), qPrintable(codes));
    for (const char *not_ : {"A1|", "B3|", "Kira|"})
        QVERIFY2(!codes.contains(QString::fromUtf8(not_)), qPrintable(codes));
    const xlsx::Book second = xlsx::Read(books.at(1));
    QVERIFY(second.ok);
    QString after;
    for (const xlsx::Cell &c : second.sheet.cells)
        after += c.value + QLatin1Char('|');
    for (const char *want : {"B1|", "B2|", "O'Brien|"})
        QVERIFY2(after.contains(QString::fromUtf8(want)), qPrintable(after));
    for (const char *not_ : {"A1|", "A2|", "B3|", "Elektrik|"})
        QVERIFY2(!after.contains(QString::fromUtf8(not_)), qPrintable(after));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("5"));
}

QTEST_MAIN(TstReportRoad)
#include "tst_reportroad.moc"
