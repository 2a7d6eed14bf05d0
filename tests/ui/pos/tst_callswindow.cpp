// The call log window: a call sent by UDP is logged by the caller-ID hub and
// reaches the open window's caller panel, its list and its count; the menu
// "Kartlar" opens the customer cards, "Yeni Kart" a new one (both engines).
#include "tests/common/PosTestFixture.h"
#include "pos/CallerId.h"
#include "core/base/Prompter.h"
#include "ui/pos/TFCalls.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/CaptionFit.h"
#include "tests/common/WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QTimer>
#include <QtTest>

class TstCallsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callReachesTheWindow();
    void captionsFit_data();
    void captionsFit();
};

void TstCallsWindow::callReachesTheWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TEL,IPTAL) VALUES (7,'AYSE','AYSE YILMAZ','05321112233',0)"));
    auto udp = std::make_unique<callerid::TUdpCallerId>(0);
    QString error;
    QVERIFY2(udp->start(&error), qPrintable(error));
    const quint16 port = udp->boundPort();
    auto &hub = callerid::TCallerIdHub::instance();
    hub.setSource(std::move(udp));
    QSignalSpy spy(&hub, &callerid::TCallerIdHub::call);
    QUdpSocket sender;
    // A call while the window is closed is logged all the same.
    sender.writeDatagram(QByteArray("1;05550001122"), QHostAddress::LocalHost, port);
    QVERIFY(spy.wait(3000));
    QCOMPARE(Count(QStringLiteral("CALLS")), 1);
    auto *w = new TFCalls;
    FCalls = w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Calls"));
    QVERIFY(w->tCalls->Active());
    QCOMPARE(w->tCalls->RecordCount(), 1);
    QTRY_COMPARE(w->CountText(), QStringLiteral("Toplam : 1 Kayıt"));
    sender.writeDatagram(QByteArray("2;05321112233"), QHostAddress::LocalHost, port);
    QVERIFY(spy.wait(3000));
    QCOMPARE(w->RZD->text(), QStringLiteral("2 : 05321112233 AYSE YILMAZ"));
    QTRY_COMPARE(w->tCalls->RecordCount(), 2);
    QCOMPARE(w->tCalls->AsString(QStringLiteral("TEL")), QStringLiteral("05321112233"));   // newest first
    QCOMPARE(w->CountText(), QStringLiteral("Toplam : 2 Kayıt"));
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QStringLiteral("71-arayanlar.png")));
    w->BitBtn2->click();
    QVERIFY(w->RZD->text().isEmpty());
    // "Kartlar" and "Yeni Kart" open the program's own card window (modal).
    QCOMPARE(w->Kartlar1->text(), QStringLiteral("Kartlar"));
    QCOMPARE(w->YeniKart1->text(), QStringLiteral("Yeni Kart"));
    QStringList opened;
    for (QAction *entry : {w->Kartlar1, w->YeniKart1}) {
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&opened, &closer] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            closer.stop();
            opened << QString::fromLatin1(m->metaObject()->className());
            m->close();
        });
        closer.start(10);
        entry->trigger();
        QTRY_VERIFY(!closer.isActive());
    }
    QCOMPARE(opened, (QStringList{QStringLiteral("TFMustC"), QStringLiteral("TFMustC")}));
    w->close();
    delete w;
    hub.setSource(nullptr);
}

// With the touch style at 1280x1024 and 1024x768 the call log fits the
// screen and cuts no caption (its buttons, the caller panel, the count), and
// its check boxes are at least 44 px.
void TstCallsWindow::captionsFit_data()
{
    captionfit::ScreenSizes();
}

void TstCallsWindow::captionsFit()
{
    QFETCH(QSize, screen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TEL,IPTAL) VALUES (7,'AYSE','AYSE YILMAZ','05321112233',0)"));
    captionfit::Fit fit;
    {
        captionfit::TouchStyleScope touch;
        TFCalls w;
        w.resize(screen);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RZD->setText(QStringLiteral("2 : 05321112233 AYSE YILMAZ"));
        testenv::Settle();
        fit.Take(&w);
        testenv::Picture(&w, qPrintable(QStringLiteral("arayanlar-%1x%2.png").arg(screen.width()).arg(screen.height())));
        w.close();
    }
    ZIVO_VERIFY_FITS(fit, screen);
}

QTEST_MAIN(TstCallsWindow)

#include "tst_callswindow.moc"
