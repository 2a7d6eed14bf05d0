// A back office's day beside the front office, through the real windows of
// the program with the windows and hooks it installs at its start: the
// manager signs in ("Rivuvez Login"), adds a product group and a product in
// the product editor and gives the product its department price, sets a
// discount rule for the department and the product's revenue group, adds a
// waiter with a password and a table in the salon editor. The new waiter
// signs in at the department, opens the new table, sells the new product
// beside an old one, prints the bill and takes the payment at the hotel's
// cash account (the restaurant works in hotel integration, where the
// discount table applies); the rule's discount is on the new product only.
// The manager signs in again and runs a user report with a criterion from
// the report menu, once into an Excel book and once into the preview of the
// report engine and from there into a PDF file; redesigns the currency
// window (the currency's name put on a record page from the field list, then
// moved, a label placed and a script routine added) and opens it again with
// its design and its script; the day closes with the Z report. What the
// database and the files hold is checked after each step.
#include "tests/common/BillRoadWindows.h"
#include "tests/common/PosTestFixture.h"
#include "tests/common/XlsxReader.h"

#include "ui/admin/AdminWindows.h"
#include "core/base/Clock.h"
#include "ui/designer/DesignHost.h"
#include "ui/designer/DesignSession.h"
#include "ui/designer/DesignWindows.h"
#include "pos/DiscountRules.h"
#include "ui/pos/DiscountWindows.h"
#include "reports/ExcelExport.h"
#include "ui/pos/ProductWindows.h"
#include "core/base/ProgramFolder.h"
#include "app/ProgramWindows.h"
#include "core/base/Prompter.h"
#include "ui/pos/RateWindows.h"
#include "core/base/ScriptHost.h"
#include "reports/ReportQuery.h"
#include "ui/forms/StdForms.h"
#include "core/session/TDDSet.h"
#include "ui/designer/TFDebugForm.h"
#include "pos/TFDM.h"
#include "ui/reports/TFFilitre.h"
#include "ui/reports/TFLCSecim.h"
#include "ui/admin/TFLogin.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/TFOdemeOdaNo.h"
#include "ui/reports/TFRaporOnizle.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFSalonMasa.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/TFXRaporu.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "ui/pos/TerminalLogin.h"
#include "tests/common/TestEnv.h"
#include "ui/reports/WidgetReportOutputs.h"
#include "reports/ZReport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace billroad;

namespace {

// A control takes the focus the way a touch gives it.
constexpr Qt::FocusReason kTouch = Qt::MouseFocusReason;

// The report of the installation: the sales lines with their product's name
// and group; the group is a criterion of the dialog.
const QStringList kSalesReport = {
    QStringLiteral("SELECT URUN.ADI AS URUNADI,ADSSATIR.ADET AS ADET,ADSSATIR.TUTAR AS TUTAR,URUN.GRUP AS UGRUP "
                   "FROM ADSSATIR INNER JOIN URUN ON URUN.KODU=ADSSATIR.URUNKODU WHERE ADSSATIR.ADET>0"),
    QStringLiteral("0"),
    QStringLiteral("   ÜRÜN SATIŞ RAPORU"),
    QStringLiteral("{[URUNADI            ] [$ADET:N  ] [$TUTAR:N    ] [UGRUP]}"),
};

// The outputs of the program with the save dialog answered: the file the
// user would choose in it.
class ChosenFileOutputs : public TWidgetReportOutputs
{
public:
    QString chosen;
    QStringList asked;
    QString ChooseSaveFile(const QString &defaultExtension, const QString &, const QString &) override
    {
        asked << defaultExtension;
        return chosen;
    }
};

// Types text into a control key by key; letters outside ASCII (İ, ş, ı ...)
// come as the text of their key event, as a Turkish keyboard sends them.
void Type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A drag on the design overlay, as the mouse makes it.
void Drag(QWidget *overlay, QPoint from, QPoint by)
{
    QTest::mousePress(overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay, from + by / 2);
    QTest::mouseMove(overlay, from + by);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, from + by);
}

// Ticks the entries of a check list whose text starts with one of `codes`.
QString Tick(TFLCSecim &list, const QStringList &codes)
{
    int ticked = 0;
    for (int i = 0; i < list.CLB->count(); ++i) {
        QListWidgetItem *item = list.CLB->item(i);
        for (const QString &code : codes)
            if (item->text().startsWith(code)) {
                item->setCheckState(Qt::Checked);
                ++ticked;
            }
    }
    if (ticked != codes.size()) {
        QStringList shown;
        for (int i = 0; i < list.CLB->count(); ++i)
            shown << list.CLB->item(i)->text();
        return QStringLiteral("liste: ") + shown.join(QLatin1Char('|'));
    }
    QTest::mouseClick(list.BtnPost, Qt::LeftButton);
    return list.isVisible() ? QStringLiteral("liste kapanmadı") : QString();
}

}  // namespace

class TstBackOffice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void managersDayBesideTheFrontOffice();

private:
    bool seed(testenv::Workspace &ws);
    bool showMainWindow();
    // The manager's back-office sign-in through "Rivuvez Login".
    bool managerSignsIn();
    bool touchTable(const QString &table);
    bool touchProduct(const QString &groupName, const QString &productName, int times = 1);
    QString said() const;

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    // The report outputs with the save dialog answered (installed for the report).
    std::unique_ptr<ChosenFileOutputs> m_outputs;
    ScriptedPrompter *m_prompter = nullptr;
    bool m_terminated = false;
    int m_ended = 0;
};

void TstBackOffice::init()
{
    ResetWorkingValues(QString(), QString(), QString());
    m_terminated = false;
    m_ended = 0;
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    TerminateApplicationHook = [this] { m_terminated = true; };
    EndProgram = [this] { ++m_ended; };
}

void TstBackOffice::cleanup()
{
    if (m_main)
        m_main->close();
    m_main.reset();
    m_fdm.reset();
    SetReportOutputs(nullptr);
    m_outputs.reset();
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
    RunUserReportHook = nullptr;
    OpenReportDesignerHook = nullptr;
    excel::OpenExportedFile = nullptr;
    EndProgram = nullptr;
    SetScriptHost(nullptr);
}

QString TstBackOffice::said() const
{
    QStringList out;
    for (const auto &s : m_prompter->said)
        if (s.what != QLatin1String("status"))
            out << s.what + QStringLiteral(": ") + s.title + QStringLiteral(" / ") + s.text;
    return out.join(QLatin1Char('\n'));
}

// A hotel restaurant at the start of the day: one salon with a table, a
// waiter, a product of the kitchen, two revenue groups, the cash account of
// the hotel, two currencies, the manager's user; the bill printer is a file,
// department prices are on, the discount table runs for the folio, the day
// began yesterday. The installation's sales report is in its report menu.
bool TstBackOffice::seed(testenv::Workspace &ws)
{
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI,ISLEMTURU) VALUES ('01','RESTORAN','B',1,'DY01','DI01',1)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEM','YİYECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('TTL','TATLI')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEM','YEMEKLER')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,GGRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN) VALUES "
                       "('K1','KÖFTE','YEM','YEM',50,'TL','1',1,100)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA) VALUES (9999,'T9999','NAKİT','SOLD')"),
        QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','ABD DOLARI')"),
        QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EURO','AVRO')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('05','MEHMET',?,'01')"),
    };
    if (!Seed(rows, PasswordHashBinds(QStringLiteral("4321"))))
        return false;
    QString err;
    if (!FSDM->DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,YGRUBU) VALUES (?,?,?,?,?)"), &err, 0,
                           nullptr, {QStringLiteral("MUDUR"), QStringLiteral("Ayla Müdür"), HashPassword(QStringLiteral("1453")), 7, 0})) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    // Hotel integration: the payment button opens the room-charge payment,
    // whose cash account applies the discount table.
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Fiyat"), QStringLiteral("Departmanlarda Farklı Fiyat Uygula"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("0"));
    // The summary menu does not come by the hour: the road presses the same
    // product buttons at any hour it runs at (the summary hours have their own test).
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Ozet Menu Saat Aralıgında Otomatik Gelsin"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("KASA"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn")));
    // The report and its menu entry, as the installation has them.
    const QString report = progfolder::ResolvePath(QStringLiteral("Rpr\\URUNSATIS.RPR"));
    QDir().mkpath(QFileInfo(report).absolutePath());
    QFile f(report);
    if (!f.open(QIODevice::WriteOnly) || f.write((kSalesReport.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0)
        return false;
    f.close();
    if (!rq::AppendToReportMenu(QStringLiteral("ÜRÜN SATIŞ RAPORU"), QStringLiteral("URUNSATIS.RPR"), &err)) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    return SetProgramDate(zclock::Today().addDays(-1));
}

bool TstBackOffice::showMainWindow()
{
    // What the program installs before its main window (app/main.cpp).
    InstallAdminWindows();
    InstallProgramWindows();
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    m_main->show();
    return QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000) &&
           m_main->ShowFinished();
}

bool TstBackOffice::touchTable(const QString &table)
{
    return Touch(m_main->RMasa, RowOfKey(m_main->RMasa, table));
}

bool TstBackOffice::touchProduct(const QString &groupName, const QString &productName, int times)
{
    return billroad::TouchProduct(*m_main, groupName, productName, times);
}

bool TstBackOffice::managerSignsIn()
{
    QString windows;
    Answer<TFLogin>(&windows, [](TFLogin &l) -> QString {
        l.EUserKodu->clear();
        if (!Focus(l.EUserKodu))
            return QStringLiteral("yönetici girişi: kod kutusu");
        Type(l.EUserKodu, QStringLiteral("mudur"));
        QTest::keyClick(l.EUserKodu, Qt::Key_Return);
        if (!QTest::qWaitFor([&l] { return l.ESifre->hasFocus(); }, 2000))
            return QStringLiteral("yönetici girişi: şifre kutusuna geçmedi");
        Type(l.ESifre, QStringLiteral("1453"));
        QTest::keyClick(l.ESifre, Qt::Key_Return);
        return l.isVisible() ? QStringLiteral("yönetici girişi reddedildi: ") + l.LMsg->text() : QString();
    }, m_main.get());
    const bool in = RunBackOfficeLogin(m_main.get());
    if (!in || windows != QLatin1String("TFLogin"))
        qWarning("%s", qPrintable(windows));
    return in && windows == QLatin1String("TFLogin") && FSDM->UserCode == QLatin1String("MUDUR");
}

void TstBackOffice::managersDayBesideTheFrontOffice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seed(ws));
    QString windows;

    // 1. The till opens: the waiter of the morning signs in at the department.
    Answer<TFTSLogin>(&windows, [](TFTSLogin &l) -> QString {
        if (!Focus(l.EDepKodu, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("01")) || !Focus(l.EGarsonKodu, kTouch) ||
            !PressKeys(l.DigitKeys, QStringLiteral("05")) || !Focus(l.ESifre, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("4321")))
            return QStringLiteral("giriş: tuşlar");
        QTest::mouseClick(l.BtnOk, Qt::LeftButton);
        return l.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + l.Lmsg->text();
    }, nullptr);
    QVERIFY2(showMainWindow(), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QCOMPARE(windows, QStringLiteral("TFTSLogin"));
    QCOMPARE(TestSettings().IntegrationMode, QStringLiteral("0"));

    // 2. The manager signs in to the back office: code, Enter, password, Enter.
    QVERIFY2(managerSignsIn(), qPrintable(said()));
    QCOMPARE(CoreValues.UserLevel, 7);
    QCOMPARE(m_ended, 0);

    // 3. The product editor: the group TATLILAR and its first product, the
    //    semolina halva, in the revenue group of desserts.
    windows.clear();
    QString code;
    Answer<TFUrunGiris>(&windows, [&code](TFUrunGiris &e) -> QString {
        e.DBNavigator1->BtnClick(TDBNavigator::nbInsert);
        e.tMaster->SetValue(QStringLiteral("KODU"), QStringLiteral("TAT"));
        e.tMaster->SetValue(QStringLiteral("ADI"), QStringLiteral("TATLILAR"));
        e.DBNavigator1->BtnClick(TDBNavigator::nbPost);
        if (e.tMaster->GetState() != TDDSet::dsBrowse || e.tMaster->AsString(QStringLiteral("KODU")) != QLatin1String("TAT"))
            return QStringLiteral("ürün giriş: grup kaydedilmedi");
        e.DBGrid1->FollowDataSet();
        e.DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        code = e.tDetail->AsString(QStringLiteral("KODU"));
        e.tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("İRMİK HELVASI"));
        e.tDetail->SetValue(QStringLiteral("FIYAT"), 50);
        e.tDetail->SetValue(QStringLiteral("DOVIZ"), QStringLiteral("TL"));
        e.tDetail->SetValue(QStringLiteral("GGRUP"), QStringLiteral("TTL"));
        e.tDetail->SetValue(QStringLiteral("TURU"), QStringLiteral("3"));
        e.tDetail->SetValue(QStringLiteral("HYERI"), 3);
        e.tDetail->SetValue(QStringLiteral("KALAN"), 20);
        e.DBNavigator2->BtnClick(TDBNavigator::nbPost);
        const bool posted = e.tDetail->GetState() == TDDSet::dsBrowse;
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        return posted ? QString() : QStringLiteral("ürün giriş: ürün kaydedilmedi");
    }, &w);
    w.MenuAction(QStringLiteral("rnKartveGruplar1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFUrunGiris"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(code, QStringLiteral("TAT000"));
    QCOMPARE(Sql(QStringLiteral("SELECT ADI FROM URUNGRUP WHERE KODU='TAT'")), QStringLiteral("TATLILAR"));
    QCOMPARE(Sql(QStringLiteral("SELECT GRUP FROM URUN WHERE KODU='TAT000'")), QStringLiteral("TAT"));
    QCOMPARE(Sql(QStringLiteral("SELECT GGRUP FROM URUN WHERE KODU='TAT000'")), QStringLiteral("TTL"));

    // 4. The department prices: every product listed at its list price
    //    ("&Ürünleri Ekle"), then the halva at 45 in the restaurant.
    windows.clear();
    m_prompter->clear();
    m_prompter->yesNo.push_back(true);   // "Tüm Ürünler ... Eklenecektir"
    Answer<TFUrunFiyat>(&windows, [](TFUrunFiyat &p) -> QString {
        QTest::mouseClick(p.BitBtn2, Qt::LeftButton);
        TDDSet *list = p.List();
        if (list->RecordCount() != 2 || !list->Locate(QStringLiteral("URUN"), QStringLiteral("TAT000")))
            return QStringLiteral("fiyat listesi: ") + QString::number(list->RecordCount()) + QStringLiteral(" satır");
        if (!list->Edit())
            return QStringLiteral("fiyat listesi: düzeltilemedi");
        list->SetValue(QStringLiteral("FIYAT"), 45);
        p.AKaydetExecute();
        const bool stored = list->GetState() == TDDSet::dsBrowse;
        p.close();
        return stored ? QString() : QStringLiteral("fiyat listesi: kaydedilmedi");
    }, &w);
    w.MenuAction(QStringLiteral("DepartmasalrnFiyatListesi1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFUrunFiyat"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(Sql(QStringLiteral("SELECT FIYAT FROM UFIYAT WHERE DEPART='01' AND URUN='TAT000'")).toDouble(), 45.0);
    QCOMPARE(Sql(QStringLiteral("SELECT FIYAT FROM UFIYAT WHERE DEPART='01' AND URUN='K1'")).toDouble(), 50.0);

    // 5. The discount table: a new rule, 20 % on desserts in the restaurant,
    //    its lists filled from the pick lists.
    windows.clear();
    m_prompter->clear();
    Answer<TFINDTANIM>(&windows, [&windows](TFINDTANIM &d) -> QString {
        d.AEkleExecute();
        if (d.CurrentPage() != TStdDataWindow::RecordPage)
            return QStringLiteral("indirim: kayıt sayfası açılmadı");
        const auto type = [&d](const char *edit, const QString &text) {
            auto *e = d.findChild<QLineEdit *>(QLatin1String(edit));
            if (!e)
                return false;
            e->setFocus();
            e->selectAll();
            Type(e, text);
            return true;
        };
        if (!type("EINDADI", QStringLiteral("TATLI SAATİ")) || !type("EINDORAN", QStringLiteral("20")) ||
            !type("EONCELIGI", QStringLiteral("1")))
            return QStringLiteral("indirim: kutular");
        Answer<TFLCSecim>(&windows, [](TFLCSecim &l) { return Tick(l, {QStringLiteral("TTL")}); }, &d);
        if (!d.PickButton(QStringLiteral("GelirSec")) || !d.PickButton(QStringLiteral("DepSec")))
            return QStringLiteral("indirim: seçim düğmeleri");
        QTest::mouseClick(d.PickButton(QStringLiteral("GelirSec")), Qt::LeftButton);
        Answer<TFLCSecim>(&windows, [](TFLCSecim &l) { return Tick(l, {QStringLiteral("01")}); }, &d);
        QTest::mouseClick(d.PickButton(QStringLiteral("DepSec")), Qt::LeftButton);
        d.AKaydetExecute();
        const bool stored = d.List()->GetState() == TDDSet::dsBrowse;
        d.close();
        return stored ? QString() : QStringLiteral("indirim: kural kaydedilmedi");
    }, &w);
    w.MenuAction(QStringLiteral("ndirimTablosuKullan1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFLCSecimTFLCSecimTFINDTANIM"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(Count(QStringLiteral("INDTANIM")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT INDADI FROM INDTANIM")), QStringLiteral("TATLI SAATİ"));
    QCOMPARE(Sql(QStringLiteral("SELECT INDORAN FROM INDTANIM")).toDouble(), 20.0);
    QCOMPARE(discountrules::Codes(Sql(QStringLiteral("SELECT URUNGRUBU FROM INDTANIM"))), QStringList{QStringLiteral("TTL")});
    QCOMPARE(discountrules::Codes(Sql(QStringLiteral("SELECT DEPART FROM INDTANIM"))), QStringList{QStringLiteral("01")});

    // 6. Salons, tables and waiters: table 5 in the restaurant and the waiter
    //    ZEYNEP with her password.
    windows.clear();
    m_prompter->clear();
    m_prompter->passwords.push_back(QStringLiteral("2468"));   // "ZEYNEP Şifresi" (the operation is not guarded)
    Answer<TFSalonMasa>(&windows, [](TFSalonMasa &s) -> QString {
        if (!s.tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("01")))
            return QStringLiteral("salon: restoran yok");
        s.DBGrid1->FollowDataSet();
        s.DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        s.tDetail->SetValue(QStringLiteral("MASANO"), QStringLiteral("5"));
        s.tDetail->SetValue(QStringLiteral("KISIS"), 6);
        s.DBNavigator2->BtnClick(TDBNavigator::nbPost);
        if (s.tDetail->GetState() != TDDSet::dsBrowse)
            return QStringLiteral("salon: masa kaydedilmedi");
        s.DBNavigator3->BtnClick(TDBNavigator::nbInsert);
        s.tGarson->SetValue(QStringLiteral("GKODU"), QStringLiteral("07"));
        s.tGarson->SetValue(QStringLiteral("GADI"), QStringLiteral("ZEYNEP"));
        s.tGarson->SetValue(QStringLiteral("DEPKODU"), QStringLiteral("01"));
        s.DBNavigator3->BtnClick(TDBNavigator::nbPost);
        if (s.tGarson->GetState() != TDDSet::dsBrowse)
            return QStringLiteral("salon: garson kaydedilmedi");
        QTest::mouseClick(s.BtnGarsonSifre, Qt::LeftButton);
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("SalonMasaveGarson1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFSalonMasa"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->passwords.empty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT KISIS FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("6"));
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='07'"));
    QVERIFY(!stored.isEmpty() && stored != QLatin1String("2468"));
    // The map shows the new table at once.
    QVERIFY(RowOfKey(w.RMasa, QStringLiteral("5")) >= 0);

    // 7. The new waiter signs in at the department with her password; the
    //    department's products are read again.
    windows.clear();
    Answer<TFTSLogin>(&windows, [](TFTSLogin &l) -> QString {
        if (!Focus(l.EDepKodu, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("01")) || !Focus(l.EGarsonKodu, kTouch) ||
            !PressKeys(l.DigitKeys, QStringLiteral("07")) || !Focus(l.ESifre, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("2468")))
            return QStringLiteral("giriş: tuşlar");
        if (l.DBGarsonKodu->currentText() != QLatin1String("ZEYNEP"))
            return QStringLiteral("giriş: garson ") + l.DBGarsonKodu->currentText();
        QTest::mouseClick(l.BtnOk, Qt::LeftButton);
        return l.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + l.Lmsg->text();
    }, &w);
    w.MenuAction(QStringLiteral("DepartmanDeitir1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFTSLogin"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(TestTill().SignedInWaiterCode, QStringLiteral("07"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("07"));   // not the waiter list's first row
    QCOMPARE(FSDM->UserCode, QStringLiteral("ZEYNEP"));

    // 8. Table 5 opened for ZEYNEP: two halvas at the department price and a
    //    köfte.
    windows.clear();
    Answer<TFMasaIslem>(&windows, [](TFMasaIslem &t) -> QString {
        const int at = t.CBGarson->findText(QStringLiteral("07:ZEYNEP"));
        if (at < 0)
            return QStringLiteral("masa penceresi: ZEYNEP listede yok");
        t.CBGarson->setCurrentIndex(at);
        t.EKisiS->setCurrentText(QStringLiteral("2"));
        QTest::mouseClick(t.AdisyonAc, Qt::LeftButton);
        return QString();
    }, &w);
    QVERIFY(touchTable(QStringLiteral("5")));
    QVERIFY2(windows == QLatin1String("TFMasaIslem"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("5"));
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("GARSONKODU")), QStringLiteral("07"));
    const QString key = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + key;
    m_prompter->clear();
    QVERIFY2(touchProduct(QStringLiteral("TATLILAR"), QStringLiteral("İRMİK HELVASI"), 2), "ürün düğmesi: İRMİK HELVASI");
    QVERIFY2(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE")), "ürün düğmesi: KÖFTE");
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='TAT000'")).toDouble(), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MAX(BIRIMFIYAT) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='TAT000'")).toDouble(),
             45.0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill).toDouble(), 140.0);

    // 9. The bill printed: the rule takes 20 % off the halvas (90 - 18) and
    //    leaves the köfte.
    m_prompter->clear();
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QVERIFY(Sql(QStringLiteral("SELECT FISNO FROM ADISYON") + ofBill).toInt() > 0);
    const QByteArray printout = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(printout.contains("122,00"), printout.constData());

    // 10. The payment: the cash account of the hotel ("Peşin Al") and "Yaz".
    QVERIFY(touchTable(QStringLiteral("5")));
    windows.clear();
    m_prompter->clear();
    Answer<TFOdemeOdaNo>(&windows, [](TFOdemeOdaNo &p) -> QString {
        QTest::mouseClick(p.BtnPesinAl, Qt::LeftButton);
        if (p.DBNAKIT->text() != QLatin1String("122,00"))
            return QStringLiteral("ödeme: nakit ") + p.DBNAKIT->text() + QStringLiteral(" toplam ") + p.DBTOPLAM->text();
        QTest::mouseClick(p.BtnYaz, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("ödeme alınamadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QVERIFY2(windows == QLatin1String("TFOdemeOdaNo"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofBill), QStringLiteral("Z5"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill).toDouble(), 122.0);
    QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT FROM ADISYON") + ofBill).toDouble(), 122.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MAX(INDORAN) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='TAT000'")).toDouble(), 0.2);
    QCOMPARE(Sql(QStringLiteral("SELECT MAX(INDORAN) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='K1'")).toDouble(), 0.0);
    const QString ruleId = Sql(QStringLiteral("SELECT INDID FROM INDTANIM"));
    QCOMPARE(Sql(QStringLiteral("SELECT MAX(INDID) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='TAT000'")),
             ruleId + QLatin1Char('#'));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("0"));

    // 11. The manager signs in again (the terminal login made the waiter the
    //     session's user) and runs the user report from the report menu, the
    //     group as its criterion: first into an Excel book, then into the
    //     preview of the report engine and from its "&PDF..." into a file.
    QVERIFY2(managerSignsIn(), qPrintable(said()));
    m_outputs = std::make_unique<ChosenFileOutputs>();
    ChosenFileOutputs *outputs = m_outputs.get();
    outputs->chosen = ws.path(QStringLiteral("satis.pdf"));
    SetReportOutputs(outputs);
    QStringList opened;
    excel::OpenExportedFile = [&opened](const QString &path) {
        opened << path;
        return true;
    };
    QAction *reportItem = nullptr;
    for (QAction *a : w.RaporDesign->actions())
        if (a->text() == QStringLiteral("ÜRÜN SATIŞ RAPORU"))
            reportItem = a;
    QVERIFY(reportItem);
    windows.clear();
    m_prompter->clear();
    int pages = 0;
    Answer<TFFilitre>(&windows, [&windows, &pages](TFFilitre &f) -> QString {
        const int slot = f.TableCB.at(0)->findText(QStringLiteral("UGRUP"));
        if (slot < 0)
            return QStringLiteral("sorgu: UGRUP alanı yok");
        f.TableCB.at(0)->setCurrentIndex(slot);
        f.EDeger.at(0)->setText(QStringLiteral("TAT"));
        auto *copy = f.findChild<QAbstractButton *>(QStringLiteral("BtnCopy0"));
        if (!copy)
            return QStringLiteral("sorgu: kopya düğmesi yok");
        QTest::mouseClick(copy, Qt::LeftButton);   // the last value as the first
        if (f.EDegerS.at(0)->text() != QLatin1String("TAT"))
            return QStringLiteral("sorgu: son değer ") + f.EDegerS.at(0)->text();
        f.SetOutputKind(2);   // Excel
        QTest::mouseClick(f.Raporla, Qt::LeftButton);
        f.SetOutputKind(1);   // the report engine's preview
        Answer<TFRaporOnizle>(&windows, [&pages](TFRaporOnizle &p) -> QString {
            pages = p.Report().PageCount();
            QTest::mouseClick(p.BtnPdf, Qt::LeftButton);
            QTest::mouseClick(p.BtnKapat, Qt::LeftButton);
            return QString();
        }, &f);
        QTest::mouseClick(f.Raporla, Qt::LeftButton);
        QTest::mouseClick(f.Vazgec, Qt::LeftButton);
        return QString();
    }, &w);
    reportItem->trigger();
    QVERIFY2(windows == QLatin1String("TFRaporOnizleTFFilitre"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    // The Excel book: the halva's row, not the köfte's.
    QCOMPARE(opened.size(), 1);
    QVERIFY2(QFileInfo(opened.first()).size() > 0, qPrintable(opened.first()));
    const xlsx::Book book = xlsx::Read(opened.first());
    QVERIFY(book.ok);
    QStringList cells;
    for (auto it = book.sheet.cells.cbegin(); it != book.sheet.cells.cend(); ++it)
        cells << it.value().value;
    QVERIFY2(cells.contains(QStringLiteral("İRMİK HELVASI")), qPrintable(cells.join(QLatin1Char('|'))));
    QVERIFY2(!cells.contains(QStringLiteral("KÖFTE")), qPrintable(cells.join(QLatin1Char('|'))));
    // The PDF of the preview.
    QVERIFY(pages >= 1);
    QCOMPARE(outputs->asked, QStringList{QStringLiteral("pdf")});
    QFile pdf(outputs->chosen);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(outputs->chosen));
    const QByteArray pdfData = pdf.readAll();
    QVERIFY(pdfData.startsWith("%PDF") && pdfData.size() > 500);

    // 12. The currency window redesigned. It has no record page of its own:
    //     a first session puts the currency's name on one from the field
    //     list; on the record page that the window has from then on, a second
    //     session moves the name's box with the mouse, places a label from
    //     the palette and gives the script window's "After Show" routine a
    //     line that writes the number of currencies into the label.
    windows.clear();
    m_prompter->clear();
    Answer<TFDoviz>(&windows, [](TFDoviz &d) -> QString {
        if (d.HasRecordPage())
            return QStringLiteral("döviz: kayıt sayfası zaten var");
        auto *design = d.findChild<QAction *>(QStringLiteral("AFormDizayn"));
        if (!design)
            return QStringLiteral("döviz: Form Dizayn Aktif yok");
        design->trigger();
        TRivuvezDesigner *designer = DesignerOf(&d);
        if (!designer || !designer->IsDesigning())
            return QStringLiteral("döviz: tasarım başlamadı");
        TFToolForm *tool = designer->ToolForm();
        QTest::mouseClick(tool->Button(QStringLiteral("sbtAbout")), Qt::LeftButton);
        auto *fields = tool->findChild<TFFieldList *>();
        if (!fields || fields->NBar->topLevelItemCount() < 1)
            return QStringLiteral("döviz: alan listesi boş");
        QTreeWidgetItem *name = nullptr;
        QTreeWidgetItem *list = fields->NBar->topLevelItem(0);
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(0) == QLatin1String("ADI"))
                name = list->child(i);
        if (!name)
            return QStringLiteral("döviz: ADI alanı listede yok");
        fields->chkBaslik->setChecked(true);
        fields->NBar->setCurrentItem(name);
        if (!fields->DropCurrent(QPoint(120, 16), {}))
            return QStringLiteral("döviz: alan bırakılamadı");
        QTest::mouseClick(tool->Button(QStringLiteral("sbtSave")), Qt::LeftButton);
        designer->CloseDesigner();
        d.close();
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("DvizTanmlar1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFDoviz"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    const QString nameBox = Sql(QStringLiteral("SELECT OBJEADI FROM FORMDETAY WHERE FORMADI='FDoviz' AND ALANADI='ADI'"));
    QVERIFY(!nameBox.isEmpty());

    windows.clear();
    QRect moved, placed;
    QString shownName;
    Answer<TFDoviz>(&windows, [&](TFDoviz &d) -> QString {
        if (!d.HasRecordPage() || !d.List()->Locate(QStringLiteral("KODU"), QStringLiteral("USD")))
            return QStringLiteral("döviz: kayıt sayfası yok");
        d.AGorExecute();
        if (d.CurrentPage() != TStdDataWindow::RecordPage)
            return QStringLiteral("döviz: kayıt sayfası açılmadı");
        auto *box = d.findChild<QLineEdit *>(nameBox);
        if (!box)
            return QStringLiteral("döviz: ") + nameBox + QStringLiteral(" yüklenmedi");
        shownName = box->text();
        auto *design = d.findChild<QAction *>(QStringLiteral("AFormDizayn"));
        if (!design)
            return QStringLiteral("döviz: AFormDizayn yok");
        design->trigger();
        TRivuvezDesigner *designer = DesignerOf(&d);
        if (!designer || !designer->IsDesigning())
            return QStringLiteral("döviz: ikinci tasarım başlamadı");
        TFToolForm *tool = designer->ToolForm();
        QWidget *overlay = tool->Overlay();
        QWidget *root = tool->DesignRoot();
        Drag(overlay, box->mapTo(root, box->rect().center()), QPoint(40, 64));
        moved = box->geometry();
        QTest::mouseClick(tool->Button(QStringLiteral("sbtTcxLabel")), Qt::LeftButton);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(24, 160));
        auto *label = d.findChild<QLabel *>(QStringLiteral("cxLabel1"));
        if (!label)
            return QStringLiteral("döviz: etiket konmadı");
        placed = label->geometry();
        TFDebugForm *script = designer->DebugForm();
        script->mnuStdSubRoutinesClick(QStringLiteral("onFormAfterShow"));
        Type(script->ScriptMemo, QStringLiteral("cxLabel1.Caption := 'Kur sayısı: ' + IntToStr(tDBG.RecordCount);"));
        if (!script->Compile())
            return QStringLiteral("döviz: betik derlenmedi");
        QTest::mouseClick(tool->Button(QStringLiteral("sbtSave")), Qt::LeftButton);
        designer->CloseDesigner();
        d.close();
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("DvizTanmlar1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFDoviz"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(shownName, QStringLiteral("ABD DOLARI"));
    QVERIFY(moved.isValid() && placed.isValid());
    QCOMPARE(Sql(QStringLiteral("SELECT SOL FROM FORMDETAY WHERE FORMADI='FDoviz' AND OBJEADI='") + nameBox + QLatin1Char('\'')).toInt(),
             moved.x());
    QCOMPARE(Sql(QStringLiteral("SELECT CLASSNAME FROM FORMDETAY WHERE FORMADI='FDoviz' AND OBJEADI='cxLabel1'")),
             QStringLiteral("TcxLabel"));
    QVERIFY(Sql(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FDoviz'")).contains(QStringLiteral("onFormAfterShow")));

    //     The window again: the box where it was moved, the label with the
    //     text its script gave it.
    windows.clear();
    QString caption;
    QRect boxAgain, labelAgain;
    Answer<TFDoviz>(&windows, [&](TFDoviz &d) -> QString {
        auto *box = d.findChild<QLineEdit *>(nameBox);
        auto *label = d.findChild<QLabel *>(QStringLiteral("cxLabel1"));
        if (!box || !label)
            return QStringLiteral("döviz: tasarım yüklenmedi");
        caption = label->text();
        boxAgain = box->geometry();
        labelAgain = label->geometry();
        d.close();
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("DvizTanmlar1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFDoviz"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(boxAgain, moved);
    QCOMPARE(labelAgain, placed);
    QCOMPARE(caption, QStringLiteral("Kur sayısı: ") + QString::number(Count(QStringLiteral("DOVIZ"))));

    // 13. The day closes: the X report, and from it the Z report.
    windows.clear();
    m_prompter->clear();
    m_prompter->passwords.push_back(QString(QLatin1String("")));   // X report password: none set
    m_prompter->passwords.push_back(QStringLiteral("738"));          // Z report password
    m_prompter->yesNo.push_back(true);                               // "Adisyonlanız Arsivlenecek; ..."
    QStringList xReport;
    Answer<TFXRaporu>(&windows, [&xReport](TFXRaporu &x) -> QString {
        xReport = x.ReportLines();
        QTest::mouseClick(x.BitBtn1, Qt::LeftButton);    // "Z Raporu"
        QTest::mouseClick(x.BtnVazgec, Qt::LeftButton);  // "&Kapat"
        return QString();
    }, &w);
    const QDate businessDay = ProgramDate();
    w.MenuAction(QStringLiteral("XRaporu1"))->trigger();
    QCOMPARE(windows, QStringLiteral("TFXRaporu"));
    QVERIFY2(xReport.join(QLatin1Char('\n')).contains(QStringLiteral("122,00")), qPrintable(xReport.join(QLatin1Char('\n'))));
    QVERIFY2(m_prompter->messages().contains(QStringLiteral("Z Raporu Tamamlandı...")), qPrintable(said()));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM FISARSIV") + ofBill).toDouble(), 122.0);
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM FISARSIV") + ofBill), QStringLiteral("07"));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(ADET) FROM FSSTRARV") + ofBill + QStringLiteral(" AND URUNKODU='TAT000'")).toDouble(), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='TAT000'")).toDouble(), 18.0);
    // In hotel integration the hotel's night audit moves the business date.
    QCOMPARE(ProgramDate(), businessDay);
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList({QStringLiteral("*.ZRP")}).size(), 1);
    QVERIFY(!m_terminated);
}

QTEST_MAIN(TstBackOffice)
#include "tst_backoffice.moc"
