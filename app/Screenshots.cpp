#include "Screenshots.h"

#include "FormLauncher.h"
#include "MainFrame.h"
#include "TFSifreGir.h"
#include "TFSimple.h"
#include "TFYTLCevir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTextStream>

namespace {

void Settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget *w, const QDir &dir, const QString &name)
{
    Settle();
    const QString path = dir.filePath(name);
    const bool ok = w->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << Qt::endl;
    return ok;
}

}  // namespace

bool TakeScreenshots(TMainFrame &frame, const QString &folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    bool ok = true;

    // The converter as a tab of the main window.
    ShowStdForm(FYTLCevir, omList, false);
    if (FYTLCevir) {
        FYTLCevir->move(frame.geometry().center() - FYTLCevir->rect().center());
        FYTLCevir->ETL->setFocus();
        FYTLCevir->ETL->setText(QStringLiteral("1234567"));
        FYTLCevir->BtncevirClick();
    }
    ok &= Save(&frame, dir, QStringLiteral("main-window.png"));
    if (FYTLCevir)
        ok &= Save(FYTLCevir, dir, QStringLiteral("converter.png"));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        Settle();
        const QString path = dir.filePath(QStringLiteral("screen.png"));
        ok &= screen->grabWindow(0).save(path);
        QTextStream(stdout) << "wrote " << path << Qt::endl;
    }
    if (FYTLCevir)
        FYTLCevir->close();

    // The base dialog with a line of Turkish text.
    auto *simple = new TFSimple(&frame);
    simple->setAttribute(Qt::WA_DeleteOnClose);
    simple->setWindowTitle(QStringLiteral("Örnek İletişim Penceresi"));
    auto *text = new QLabel(QStringLiteral("Çağrı, şiş, ığdır, öğün, üzüm: ÇĞIİÖŞÜ çğıiöşü\n"
                                           "Kaydetmek için \"Kaydet\", çıkmak için \"Vazgeç\"."),
                            simple->Panel3);
    text->setWordWrap(true);
    simple->Panel3->layout()->addWidget(text);
    simple->show();
    ok &= Save(simple, dir, QStringLiteral("tfsimple.png"));
    simple->close();

    // The password dialog as an operation's password is asked.
    auto *password = new TFSifreGir(&frame);
    password->setAttribute(Qt::WA_DeleteOnClose);
    password->setWindowTitle(QStringLiteral("İndirim Şifresi Giriniz"));
    password->show();
    password->ESifre->setText(QStringLiteral("gizli"));
    ok &= Save(password, dir, QStringLiteral("password.png"));
    password->close();

    Settle(100);
    return ok;
}
