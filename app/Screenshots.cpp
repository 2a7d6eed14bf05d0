#include "app/Screenshots.h"

#include "pos/DepartmentSession.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/pos/LineWindows.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/TFOdemeRest.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFSifreGir.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/ProductWindows.h"
#include "ui/pos/TFUrunListe.h"
#include "ui/pos/TFXRaporu.h"
#include "ui/forms/StdGrid.h"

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
        QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=") + SQLQuote(CoreValues.ProgramName) +
        QStringLiteral(" AND SECTIONSTR='Demo' AND KEYNAME=") + SQLQuote(QStringLiteral("Örnek Veritabanı")));
    if (mark.trimmed() == QLatin1String("1"))
        return QString();
    return QStringLiteral("Resim çekimi (--screenshot) yalnızca örnek veritabanında çalışır; bu klasörün veritabanı "
                          "örnek verilerle kurulmamış.");
}

void InstallScreenshotSignIn(const QString &folder)
{
    TerminalLoginHook = [folder](TFDM &fdm, QWidget *parent) {
        QDir dir(folder);
        dir.mkpath(QStringLiteral("."));
        {
            TFTSLogin login(&fdm, parent);
            login.show();
            login.EDepKodu->setText(FirstValue(fdm.tDepart, QStringLiteral("KODU")));
            login.EGarsonKodu->setText(FirstValue(fdm.tGarson, QStringLiteral("GKODU")));
            login.ESifre->setText(QStringLiteral("1234"));
            Save(&login, dir, QStringLiteral("01-giris.png"));
            login.done(QDialog::Rejected);
        }
        return SignInWithoutLogin();
    };
}

namespace {

// The walk through the main window's pictures: what its steps share.
struct Walk {
    TFMain &w;
    QDir dir;
    bool ok = true;
    QStringList unexpected;
    int table = -1;   // the tile of the table the walk uses

    void fail(const QString &why)
    {
        Say(QStringLiteral("step failed: ") + why);
        ok = false;
    }
    void save(QWidget *widget, const QString &name) { ok &= Save(widget, dir, name); }
    // Runs `open`, answering the modal window `cls` it shows with `act`.
    void modal(const char *cls, const std::function<void()> &open, std::function<void(QWidget *)> act,
               const QString &whenMissing)
    {
        ModalStep step(dir, cls, std::move(act));
        open();
        unexpected << step.Unexpected;
        if (!step.Done())
            fail(whenMissing);
    }
    // A window of the bill's lines pictured on the current line and left.
    void picture(const char *cls, const QString &name, const std::function<void()> &open,
                 const std::function<void(QWidget *)> &leave)
    {
        modal(
            cls, open,
            [this, name, leave](QWidget *m) {
                save(m, name);
                leave(m);
            },
            QLatin1String(cls) + QStringLiteral(" did not open"));
    }
};

// The table map.
bool StepTableMap(Walk &k)
{
    k.w.ShowWorkPage();
    k.save(&k.w, QStringLiteral("02-masalar.png"));
    return true;
}

// The table window on the first free table: a waiter, two persons, "&Adisyon Aç".
bool StepTableWindow(Walk &k)
{
    const QVector<TableTile> &tiles = k.w.Session->Tiles();
    for (int i = 0; i < tiles.size() && k.table < 0; ++i)
        if (tiles.at(i).status == 0 && tiles.at(i).billPersons <= 0 && !DepartmentSession::IsCounterSaleTable(tiles.at(i).tableNo))
            k.table = i;
    if (k.table < 0) {
        k.fail(QStringLiteral("no free table on the map"));
        return false;
    }
    k.modal(
        "TFMasaIslem", [&k] { k.w.TableClicked(k.table); },
        [&k](QWidget *modal) {
            auto *t = static_cast<TFMasaIslem *>(modal);
            if (t->CBGarson->count() > 0)
                t->CBGarson->setCurrentIndex(0);
            t->EKisiS->setCurrentText(QStringLiteral("2"));
            k.save(t, QStringLiteral("03-masa-islem.png"));
            t->AdisyonAc->click();
        },
        QStringLiteral("the table window did not open"));
    if (!BillOpen()) {
        k.fail(QStringLiteral("no bill was opened on the table"));
        return false;
    }
    if (k.w.MR->currentIndex() == 2 && k.w.RGarson->count() > 0)
        k.w.WaiterClicked(0);
    return true;
}

// Order entry: two of the first product, one each of the next two.
bool StepOrder(Walk &k)
{
    TFMain &w = k.w;
    w.MR->setCurrentIndex(1);
    if (w.DBCUGrup->VisibleRecords() > 0)
        w.DBCUGrup->ClickRecord(0);
    for (QToolButton *key : w.Panel12->findChildren<QToolButton *>())
        if (key->text() == QLatin1String("2"))
            key->click();
    for (int r = 0; r < 3 && r < w.DCMenu->VisibleRecords(); ++r)
        w.DCMenu->ClickRecord(r);
    if (FDM->tAdsSatir->RecordCount() == 0)
        k.fail(QStringLiteral("no line on the bill"));
    k.save(&w, QStringLiteral("04-siparis.png"));
    return true;
}

// The windows of the bill's lines, each pictured on the current line and
// left with "Vazgeç" (or "&Kapat"): return, options, move, partial payment,
// merge.
bool StepLineWindows(Walk &k)
{
    TFMain &w = k.w;
    k.picture("TFIade", QStringLiteral("09-iade.png"), [&w] { w.BtnIade->click(); },
              [](QWidget *m) { static_cast<TFIade *>(m)->BtnVazgec->click(); });
    k.picture("TFOzellik", QStringLiteral("10-ek.png"), [&w] { w.BtnEk->click(); },
              [](QWidget *m) { static_cast<TFOzellik *>(m)->BtnKapat->click(); });
    k.picture("TFUrunAktar", QStringLiteral("11-urun-aktar.png"), [&w] { w.BtnAktar->click(); },
              [](QWidget *m) { static_cast<TFUrunAktar *>(m)->BitBtn2->click(); });
    k.picture("TFEKODEME", QStringLiteral("12-ara-odeme.png"), [&w] { w.MenuAction(QStringLiteral("ArademeAl1"))->trigger(); },
              [](QWidget *m) { static_cast<TFEKODEME *>(m)->BtnVazgec->click(); });
    k.picture("TFMasaBir", QStringLiteral("13-masa-birlestir.png"), [&w] { w.MergeTables(); },
              [](QWidget *m) { static_cast<TFMasaBir *>(m)->BitBtn2->click(); });
    return true;
}

// "Sipariş", then the table's bill printed with "&Adisyon".
bool StepBillPrinted(Walk &k)
{
    k.w.BtnSiparis->click();
    k.w.TableClicked(k.table);
    if (!BillOpen())
        k.fail(QStringLiteral("the table's bill did not open again"));
    k.w.BtnAdisyon->click();
    return true;
}

// The payment: the table's bill, "&Ödeme Al", the total in cash.
bool StepPayment(Walk &k)
{
    k.w.TableClicked(k.table);
    k.modal(
        "TFOdemeRest", [&k] { k.w.BtnOdemeAl->click(); },
        [&k](QWidget *modal) {
            auto *p = static_cast<TFOdemeRest *>(modal);
            p->BtnNakit2->click();   // "Bakiye": the rest in cash
            k.save(p, QStringLiteral("05-odeme.png"));
            p->BtnOk->click();
        },
        QStringLiteral("the payment window did not open"));
    return true;
}

// The X report of the day.
bool StepXReport(Walk &k)
{
    k.modal(
        "TFXRaporu", [&k] { k.w.MenuAction(QStringLiteral("XRaporu1"))->trigger(); },
        [&k](QWidget *modal) {
            k.save(modal, QStringLiteral("06-x-raporu.png"));
            static_cast<TFXRaporu *>(modal)->BtnVazgec->click();
        },
        QStringLiteral("the X report window did not open"));
    return true;
}

// The password dialog as an operation's password is asked (masked).
bool StepPassword(Walk &k)
{
    TFSifreGir password(&k.w);
    password.setWindowTitle(QStringLiteral("Adisyon Satir Sil Giriniz"));
    password.show();
    password.ESifre->setText(QStringLiteral("gizli"));
    k.save(&password, QStringLiteral("07-sifre.png"));
    password.close();
    return true;
}

// The product list ("Ürün Kart ve Grupları"), a name part typed into its
// filter strip.
bool StepProductEditor(Walk &k)
{
    k.modal(
        "TFUrunGiris", [&k] { k.w.MenuAction(QStringLiteral("rnKartveGruplar1"))->trigger(); },
        [&k](QWidget *modal) {
            auto *editor = static_cast<TFUrunGiris *>(modal);
            k.save(editor, QStringLiteral("08-urun-giris.png"));
            editor->BitBtn1->click();
        },
        QStringLiteral("the product editor did not open"));
    return true;
}

// The steps of the walk in their order; one that returns false ends it.
bool (*const kSteps[])(Walk &) = {
    StepTableMap,
    StepTableWindow,
    StepOrder,
    StepLineWindows,
    StepBillPrinted,
    StepPayment,
    StepXReport,
    StepPassword,
    StepProductEditor,
};

}  // namespace

bool TakeScreenshots(TFMain &w, const QString &folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    if (!w.ShowFinished() || !w.Session || !w.Entry) {
        Say(QStringLiteral("the main window did not start"));
        return false;
    }
    // The print language window and the invoice card are pictured by their
    // own test; the walk prints and pays without them.
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Adisyon Hesap Kapattan Sonra Fatura Kessin"), QStringLiteral("0"));
    Walk walk{w, dir, true, {}, -1};
    for (const auto step : kSteps)
        if (!step(walk))
            return false;
    if (!walk.unexpected.isEmpty())
        walk.fail(QStringLiteral("unexpected windows: ") + walk.unexpected.join(QStringLiteral(", ")));
    Settle(100);
    return walk.ok;
}
