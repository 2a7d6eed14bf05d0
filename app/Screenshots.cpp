#include "Screenshots.h"

#include "DepartmentSession.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFMainWidgets.h"
#include "LineWindows.h"
#include "TFMasaIslem.h"
#include "TFOdemeRest.h"
#include "TFSDM.h"
#include "TFSifreGir.h"
#include "TFTSLogin.h"
#include "ProductWindows.h"
#include "TFUrunListe.h"
#include "TFXRaporu.h"
#include "StdGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

void Settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Say(const QString &text)
{
    QTextStream(stdout) << text << Qt::endl;
}

bool Save(QWidget *w, const QDir &dir, const QString &name)
{
    Settle();
    const QString path = dir.filePath(name);
    const bool ok = w->grab().save(path);
    Say((ok ? QStringLiteral("wrote ") : QStringLiteral("could not write ")) + path);
    return ok;
}

// Answers the modal windows that show while a step runs: the expected one
// with `act` (which pictures it and presses its buttons), any other one is
// pictured and closed.
class ModalStep : public QObject
{
public:
    ModalStep(const QDir &dir, const char *expected, std::function<void(QWidget *)> act)
        : m_dir(dir), m_expected(expected), m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
    }
    bool Done() const { return m_done; }
    QStringList Unexpected;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (m_busy || !w || !w->isVisible() || w == m_last)
            return;
        m_busy = true;
        m_last = w;
        const QString cls = QLatin1String(w->metaObject()->className());
        if (!m_done && cls == QLatin1String(m_expected)) {
            m_done = true;
            m_act(w);
        } else {
            Unexpected << cls;
            Save(w, m_dir, QStringLiteral("beklenmeyen-") + cls + QStringLiteral(".png"));
            if (auto *d = qobject_cast<QDialog *>(w))
                d->QDialog::done(QDialog::Rejected);
            else
                w->close();
        }
        m_busy = false;
    }

    QDir m_dir;
    const char *m_expected;
    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    bool m_done = false;
    bool m_busy = false;
};

// The first value of a field of an open data set (empty when none).
QString FirstValue(TDDSet *ds, const QString &field)
{
    return ds && ds->Active() && ds->RecordCount() > 0 ? ds->Value(0, ds->FindField(field)).toString() : QString();
}

bool BillOpen()
{
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

}  // namespace

QString DemoFolderMarkerName()
{
    return QStringLiteral("Demo.Ini");
}

QString CheckDemoFolder(const QString &folder)
{
    if (QFileInfo(QDir(folder).filePath(DemoFolderMarkerName())).isFile())
        return QString();
    return QStringLiteral("Resim çekimi (--screenshot) yalnızca örnek program klasöründe çalışır; ") +
           QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) +
           QStringLiteral(" bir örnek klasör değil (scripts/demo-folder.sh ile hazırlayınız).");
}

QString CheckDemoDatabase()
{
    const QString mark = SQLLookup(
        QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=") + SQLQuote(ProgramName) +
        QStringLiteral(" AND SECTIONSTR='Demo' AND KEYNAME=") + SQLQuote(QStringLiteral("Örnek Veritabanı")));
    if (mark.trimmed() == QLatin1String("1"))
        return QString();
    return QStringLiteral("Resim çekimi (--screenshot) yalnızca örnek veritabanında çalışır; bu klasörün veritabanı "
                          "örnek verilerle kurulmamış.");
}

void InstallScreenshotSignIn(const QString &folder)
{
    TerminalLoginHook = [folder](QWidget *parent) {
        QDir dir(folder);
        dir.mkpath(QStringLiteral("."));
        {
            TFTSLogin login(parent);
            login.show();
            login.EDepKodu->setText(FirstValue(FDM ? FDM->tDepart : nullptr, QStringLiteral("KODU")));
            login.EGarsonKodu->setText(FirstValue(FDM ? FDM->tGarson : nullptr, QStringLiteral("GKODU")));
            login.ESifre->setText(QStringLiteral("1234"));
            Save(&login, dir, QStringLiteral("01-giris.png"));
            login.done(QDialog::Rejected);
        }
        return SignInWithoutLogin();
    };
}

bool TakeScreenshots(TFMain &w, const QString &folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    if (!w.ShowFinished() || !w.Session || !w.Entry) {
        Say(QStringLiteral("the main window did not start"));
        return false;
    }
    bool ok = true;
    auto fail = [&ok](const QString &why) {
        Say(QStringLiteral("step failed: ") + why);
        ok = false;
    };
    QStringList unexpected;
    // The print language window and the invoice card are pictured by their
    // own test; the walk prints and pays without them.
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Adisyon Hesap Kapattan Sonra Fatura Kessin"), QStringLiteral("0"));

    // The table map.
    w.ShowWorkPage();
    ok &= Save(&w, dir, QStringLiteral("02-masalar.png"));

    // The table window on the first free table: a waiter, two persons, "&Adisyon Aç".
    int table = -1;
    const QVector<TableTile> &tiles = w.Session->Tiles();
    for (int i = 0; i < tiles.size() && table < 0; ++i)
        if (tiles.at(i).status == 0 && tiles.at(i).billPersons <= 0 && !DepartmentSession::IsCounterSaleTable(tiles.at(i).tableNo))
            table = i;
    if (table < 0) {
        fail(QStringLiteral("no free table on the map"));
        return false;
    }
    {
        ModalStep step(dir, "TFMasaIslem", [&dir, &ok](QWidget *modal) {
            auto *t = static_cast<TFMasaIslem *>(modal);
            if (t->CBGarson->count() > 0)
                t->CBGarson->setCurrentIndex(0);
            t->EKisiS->setCurrentText(QStringLiteral("2"));
            ok &= Save(t, dir, QStringLiteral("03-masa-islem.png"));
            t->AdisyonAc->click();
        });
        w.TableClicked(table);
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(QStringLiteral("the table window did not open"));
    }
    if (!BillOpen()) {
        fail(QStringLiteral("no bill was opened on the table"));
        return false;
    }
    if (w.MR->currentIndex() == 2 && w.RGarson->count() > 0)
        w.WaiterClicked(0);

    // Order entry: two of the first product, one each of the next two.
    w.MR->setCurrentIndex(1);
    if (w.DBCUGrup->VisibleRecords() > 0)
        w.DBCUGrup->ClickRecord(0);
    for (QToolButton *key : w.Panel12->findChildren<QToolButton *>())
        if (key->text() == QLatin1String("2"))
            key->click();
    for (int r = 0; r < 3 && r < w.DCMenu->VisibleRecords(); ++r)
        w.DCMenu->ClickRecord(r);
    if (FDM->tAdsSatir->RecordCount() == 0)
        fail(QStringLiteral("no line on the bill"));
    ok &= Save(&w, dir, QStringLiteral("04-siparis.png"));

    // The windows of the bill's lines, each pictured on the current line and
    // left with "Vazgeç" (or "&Kapat"): return, options, move, partial
    // payment, merge.
    auto picture = [&](const char *cls, const QString &name, const std::function<void()> &open,
                       const std::function<void(QWidget *)> &leave) {
        ModalStep step(dir, cls, [&dir, &ok, name, leave](QWidget *modal) {
            ok &= Save(modal, dir, name);
            leave(modal);
        });
        open();
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(QLatin1String(cls) + QStringLiteral(" did not open"));
    };
    picture("TFIade", QStringLiteral("09-iade.png"), [&w] { w.BtnIade->click(); },
            [](QWidget *m) { static_cast<TFIade *>(m)->BtnVazgec->click(); });
    picture("TFOzellik", QStringLiteral("10-ek.png"), [&w] { w.BtnEk->click(); },
            [](QWidget *m) { static_cast<TFOzellik *>(m)->BtnKapat->click(); });
    picture("TFUrunAktar", QStringLiteral("11-urun-aktar.png"), [&w] { w.BtnAktar->click(); },
            [](QWidget *m) { static_cast<TFUrunAktar *>(m)->BitBtn2->click(); });
    picture("TFEKODEME", QStringLiteral("12-ara-odeme.png"), [&w] { w.MenuAction(QStringLiteral("ArademeAl1"))->trigger(); },
            [](QWidget *m) { static_cast<TFEKODEME *>(m)->BtnVazgec->click(); });
    picture("TFMasaBir", QStringLiteral("13-masa-birlestir.png"), [&w] { w.MergeTables(); },
            [](QWidget *m) { static_cast<TFMasaBir *>(m)->BitBtn2->click(); });

    // "Sipariş", then the table's bill printed with "&Adisyon".
    w.BtnSiparis->click();
    w.TableClicked(table);
    if (!BillOpen())
        fail(QStringLiteral("the table's bill did not open again"));
    w.BtnAdisyon->click();

    // The payment: the table's bill, "&Ödeme Al", the total in cash.
    w.TableClicked(table);
    {
        ModalStep step(dir, "TFOdemeRest", [&dir, &ok](QWidget *modal) {
            auto *p = static_cast<TFOdemeRest *>(modal);
            p->BtnNakit2->click();   // "Bakiye": the rest in cash
            ok &= Save(p, dir, QStringLiteral("05-odeme.png"));
            p->BtnOk->click();
        });
        w.BtnOdemeAl->click();
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(QStringLiteral("the payment window did not open"));
    }

    // The X report of the day.
    {
        ModalStep step(dir, "TFXRaporu", [&dir, &ok](QWidget *modal) {
            ok &= Save(modal, dir, QStringLiteral("06-x-raporu.png"));
            static_cast<TFXRaporu *>(modal)->BtnVazgec->click();
        });
        w.MenuAction(QStringLiteral("XRaporu1"))->trigger();
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(QStringLiteral("the X report window did not open"));
    }

    // The password dialog as an operation's password is asked (masked).
    {
        TFSifreGir password(&w);
        password.setWindowTitle(QStringLiteral("Adisyon Satir Sil Giriniz"));
        password.show();
        password.ESifre->setText(QStringLiteral("gizli"));
        ok &= Save(&password, dir, QStringLiteral("07-sifre.png"));
        password.close();
    }
    // The product list ("Ürün Kart ve Grupları"), a name part typed into its
    // filter strip.
    {
        ModalStep step(dir, "TFUrunGiris", [&dir, &ok](QWidget *modal) {
            auto *editor = static_cast<TFUrunGiris *>(modal);
            ok &= Save(editor, dir, QStringLiteral("08-urun-giris.png"));
            editor->BitBtn1->click();
        });
        w.MenuAction(QStringLiteral("rnKartveGruplar1"))->trigger();
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(QStringLiteral("the product editor did not open"));
    }
    if (!unexpected.isEmpty())
        fail(QStringLiteral("unexpected windows: ") + unexpected.join(QStringLiteral(", ")));
    Settle(100);
    return ok;
}
