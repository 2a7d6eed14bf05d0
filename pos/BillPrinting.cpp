#include "BillPrinting.h"

#include "BusinessDate.h"
#include "Counters.h"
#include "KitchenOrders.h"
#include "Messages.h"
#include "Money.h"
#include "PrintDispatcher.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "ReportGlobals.h"
#include "SchemaCatalogue.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

TBillSwitches BillSwitches;
TBillPrintHooks BillPrintHooks;

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

bool On(const QString &value)
{
    return value == QLatin1String("1");
}

TDDSet &Bill()
{
    return *FDM->tAdisyon;
}

TDDSet &Lines()
{
    return *FDM->tAdsSatir;
}

bool BillOpen()
{
    return FDM && FDM->tAdisyon->Active() &&
           (!FDM->tAdisyon->IsEmpty() || FDM->tAdisyon->GetState() == TDDSet::dsInsert);
}

void EnsureSwitches()
{
    if (!BillSwitches.Loaded)
        LoadBillSwitches();
}

void EditBill()
{
    TDDSet &b = Bill();
    if (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert)
        return;
    if (!b.Edit())
        throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
}

void PostBill()
{
    TDDSet &b = Bill();
    if ((b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert) && !b.Post())
        throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
}

void CancelBillEdit()
{
    if (FDM && FDM->tAdisyon->GetState() == TDDSet::dsEdit)
        FDM->tAdisyon->Cancel();
}

// The bill as another workstation may have left it, and its stored lines, so
// that what prints is what is stored.
void ReadBillAgain()
{
    TDDSet &b = Bill();
    if (b.GetState() == TDDSet::dsBrowse && !b.RefreshRecord())
        throw SqlError(QStringLiteral("Adisyon bulunamadı; başka bir istasyonda kapatılmış veya silinmiş olabilir."));
    TDDSet &l = Lines();
    if (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert) {
        if (!l.CheckBrowseMode())
            throw AbortOperation();
    }
    QString err;
    if (!l.Open(&err))
        throw SqlError(err);
}

QList<int> LineKeys()
{
    QList<int> keys;
    TDDSet &l = Lines();
    if (!l.Active())
        return keys;
    const int f = l.FindField(QStringLiteral("COUNTER"));
    if (f < 0)
        return keys;
    for (int r = 0; r < l.RecordCount(); ++r)
        if (!l.Value(r, f).isNull())
            keys << l.Value(r, f).toInt();
    return keys;
}

QString DepartmentPrinter(const QString &role)
{
    return ReadParam(kPrinterSection, CurrentDepartmentCode + role, QString()).trimmed();
}

bool PrintFR3(const QString &design, TDDSet *bill, TDDSet *lines)
{
    if (!BillPrintHooks.PrintFR3Document) {
        ShowInfo(QStringLiteral("FastReport henüz kullanılamıyor: ") + design);
        return false;
    }
    return BillPrintHooks.PrintFR3Document(design, bill, lines, nullptr);
}

int WholeSetting(const QString &section, const QString &key, const QString &def, int fallback)
{
    bool ok = false;
    const int n = ReadParam(section, key, def).trimmed().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

// The bill on FastReport designs; a long bill in parts of N lines.
bool PrintBillFR3()
{
    TDDSet &b = Bill();
    const int n = WholeSetting(QStringLiteral("Adisyon Basimi"), QStringLiteral("1.Sayfada Adisyon kalemleri sayisi"),
                               QStringLiteral("40"), 40);
    const int total = Lines().RecordCount();
    const bool inParts =
        On(ReadStationConfig(QStringLiteral("Adisyon"), QStringLiteral("Uzun Adisyonlari Çok Sayfada Bas"), QStringLiteral("1"))) &&
        total > n;
    if (!inParts)
        return PrintFR3(QStringLiteral("ADISYON.FR3"), &b, &Lines());

    const QString key = QString::number(b.AsInteger(QStringLiteral("FISCOUNTER")));
    const QString top = QString::number(n);
    QString last = QStringLiteral("-9999");
    bool all = true;
    for (int part = 1;; ++part) {
        RunSQL2(QStringLiteral("SELECT TOP ") + top +
                QStringLiteral(" (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR,URUN.ADI AS URUNADI,ADSSATIR.*  FROM ADSSATIR,URUN  "
                               "WHERE URUN.KODU=URUNKODU AND FISCOUNTER=0") +
                key + QStringLiteral(" AND COUNTER > ") + last + QStringLiteral(" ORDER BY COUNTER"));
        bool ok;
        if (part * n < total) {
            ShowInfo(QStringLiteral("Adisyonun ") + QString::number(part) +
                     QStringLiteral(". Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
            ok = PrintFR3(QStringLiteral("ADISYONP") + QString::number(part) + QStringLiteral(".FR3"), &b, FSDM->q2);
        } else {
            ShowInfo(QStringLiteral("Adisyonun Son  Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
            ok = PrintFR3(QStringLiteral("ADISYONPSON.FR3"), &b, FSDM->q2);
        }
        all = all && ok;
        RunSQL3(QStringLiteral(" SELECT TOP ") + top + QStringLiteral(" * FROM ADSSATIR WHERE COUNTER > ") + last +
                QStringLiteral(" AND FISCOUNTER=0") + key + QStringLiteral(" ORDER BY COUNTER "));
        TDDSet *q3 = FSDM->q3;
        // Lines removed meanwhile end the parts early.
        if (!q3->Active() || q3->IsEmpty())
            break;
        q3->Last();
        last = QString::number(q3->AsInteger(QStringLiteral("COUNTER")));
        q3->Close();
        if (part * n >= total)
            break;
    }
    FSDM->q2->Close();
    return all;
}

// The print of a bill design on the bill printer, or FastReport when so set.
bool PrintBillOutput(const QString &design, const QString &printer)
{
    if (ReadParam(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("0")) ==
        QLatin1String("0"))
        return PrintReport(design, &Bill(), &Lines(), printer).sent;
    return PrintBillFR3();
}

QString LanguageDesign(int choice)
{
    return choice <= 0 ? QStringLiteral("ADISYON.RPF")
                       : QStringLiteral("ADISYON") + QString::number(choice) + QStringLiteral(".RPF");
}

bool PrintInLanguage(int choice)
{
    const QString printer = BillPrinterName();
    AssignBillNumber();
    return PrintReport(LanguageDesign(choice), &Bill(), &Lines(), printer).sent;
}

// Puts a value back after a print that did not go out.
void RestoreYazCount(int count)
{
    try {
        if (!BillOpen())
            return;
        EditBill();
        Bill().SetValue(QStringLiteral("YAZCOUNT"), count);
        PostBill();
    } catch (const SqlError &) {
        CancelBillEdit();
    }
}

// The bill-keeping mode switched off for the length of a call.
class KeepModeOff
{
public:
    KeepModeOff() : m_switch(BillSwitches.BillKeepAtTableMode), m_source(BillKeepAtTableModeSource)
    {
        BillSwitches.BillKeepAtTableMode = false;
        if (m_source)
            BillKeepAtTableModeSource = [] { return false; };
    }
    ~KeepModeOff()
    {
        BillSwitches.BillKeepAtTableMode = m_switch;
        if (m_source)
            BillKeepAtTableModeSource = m_source;
    }

private:
    bool m_switch;
    std::function<bool()> m_source;
};

void WorkPage()
{
    if (BillPrintHooks.ShowWorkPage)
        BillPrintHooks.ShowWorkPage();
}

bool IsCounterSaleTable(const QString &table)
{
    return table.contains(QLatin1String("CASH"), Qt::CaseInsensitive);
}

}  // namespace

// ---- Switches ------------------------------------------------------------------------

void LoadBillSwitches()
{
    TBillSwitches &s = BillSwitches;
    s.BillKeepAtTableMode = On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Adisyonu Yazdirip Masaya Birak"), QStringLiteral("0")));
    s.MergeSameProducts =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), QStringLiteral("1")));
    s.ReceiptNumberPerDepartment =
        On(ReadParam(QStringLiteral("Fis No"), QStringLiteral("Departmana Göre FisNo Ver"), QStringLiteral("1")));
    s.OrderTimeAsOpening =
        On(ReadParam(QStringLiteral("Siparis"), QStringLiteral("Acılıs Yerine Siparis Saati Kullan"), QStringLiteral("1")));
    s.AutoCloseZeroBill = On(ReadParam(QStringLiteral("Adisyon"),
                                       QStringLiteral("Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın"), QStringLiteral("0")));
    s.OpenBillsPrinter =
        ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Açık Adisyonları Toplu Halde Yazacak Yazıcı"), QStringLiteral("RADISYON"));
    s.Loaded = true;
    if (!BillKeepAtTableModeSource)
        BillKeepAtTableModeSource = [] { return BillSwitches.BillKeepAtTableMode; };
}

bool KeepBillAtTable()
{
    EnsureSwitches();
    return BillKeepAtTableModeSource ? BillKeepAtTableModeSource() : BillSwitches.BillKeepAtTableMode;
}

// ---- Templates ------------------------------------------------------------------------

QStringList DefaultTemplateNames()
{
    return {QStringLiteral("ADISYON.RPF"), QStringLiteral("SIPARIS.RPF"), QStringLiteral("MVFatura.RPF")};
}

QByteArray DefaultTemplateText(const QString &name, int columns)
{
    QFile f(QStringLiteral(":/templates/Tsr/") + QString::number(columns == 32 ? 32 : 40) + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QStringList EnsureDefaultTemplates()
{
    QStringList copied;
    int columns = 40;
    if (FSDM && FSDM->DB &&
        ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QStringLiteral("40")).trimmed() ==
            QLatin1String("32"))
        columns = 32;
    progfolder::EnsureFolder(QStringLiteral("Tsr\\"));
    for (const QString &name : DefaultTemplateNames()) {
        const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\") + name);
        if (QFileInfo::exists(path))
            continue;
        const QByteArray text = DefaultTemplateText(name, columns);
        if (text.isEmpty())
            continue;
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
            SetStatusText(path + QStringLiteral(" : ") + out.errorString(), 0);
            continue;
        }
        copied << name;
    }
    return copied;
}

// ---- Printers -----------------------------------------------------------------------------

QString BillPrinterName()
{
    return DepartmentPrinter(QStringLiteral(" Nolu Departman Adisyon Yazıcısı"));
}

QString InvoicePrinterName()
{
    return DepartmentPrinter(QStringLiteral(" Nolu Departman Fatura Yazıcısı"));
}

QString RollPrinterName()
{
    return DepartmentPrinter(QStringLiteral(" Nolu Departman Rulo Adisyon Yazıcısı"));
}

// ---- The bill ---------------------------------------------------------------------------------

int AssignBillNumber()
{
    EnsureSwitches();
    const QString name = BillSwitches.ReceiptNumberPerDepartment
                             ? QStringLiteral("AdisyonFisNo ") + CurrentDepartmentCode
                             : QStringLiteral("AdisyonFisNo");
    const int number = NextCounter(name);
    EditBill();
    Bill().SetValue(QStringLiteral("FISNO"), number);
    PostBill();
    return number;
}

bool CalcTotalsByProductType()
{
    if (!BillOpen())
        return false;
    TDDSet &b = Bill();
    try {
        const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
        double food = 0, drink = 0;
        {
            QString err;
            auto q = TDDSet::RunBound(
                *FSDM->DB,
                QStringLiteral("SELECT SUM(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT*(1-COALESCE(ADSSATIR.INDORAN,0))) AS TOPLAM, "
                               "URUN.TURU AS URUNTURU FROM ADSSATIR INNER JOIN URUN ON ADSSATIR.URUNKODU = URUN.KODU "
                               "WHERE (((ADSSATIR.FISCOUNTER)=?)) GROUP BY URUN.TURU"),
                {key}, &err);
            if (!q)
                throw SqlError(QStringLiteral("Query Calismadi : ") + err);
            while (q->next()) {
                const QString type = q->value(1).toString().trimmed();
                if (type == QLatin1String("1"))
                    food += q->value(0).toDouble();
                else if (type == QLatin1String("2"))
                    drink += q->value(0).toDouble();
            }
        }
        // The lines' sums are before the bill's discount and service; each
        // type takes its share of the total, so both count once.
        const double stoplam = b.AsFloat(QStringLiteral("STOPLAM"));
        const bool haveSubtotal = money::Cents(stoplam) != 0;
        const double scale = haveSubtotal ? b.AsFloat(QStringLiteral("TOPLAM")) / stoplam : 1.0;
        EditBill();
        if (haveSubtotal) {
            b.SetValue(QStringLiteral("YTOPLAM"), money::Round(food * scale));
            b.SetValue(QStringLiteral("ITOPLAM"), money::Round(drink * scale));
            b.SetValue(QStringLiteral("DTOPLAM"), money::Round(b.AsFloat(QStringLiteral("TOPLAM")) -
                                                               b.AsFloat(QStringLiteral("ITOPLAM")) -
                                                               b.AsFloat(QStringLiteral("YTOPLAM"))));
        } else {
            b.SetValue(QStringLiteral("YTOPLAM"), 0.0);
            b.SetValue(QStringLiteral("ITOPLAM"), 0.0);
            b.SetValue(QStringLiteral("DTOPLAM"), 0.0);
        }
        b.CalculateFields();
        b.SetValue(QStringLiteral("MATRAH"), money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                          b.AsFloat(QStringLiteral("DMATRAH"))));
        b.SetValue(QStringLiteral("KDV"), money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                       b.AsFloat(QStringLiteral("DKDV"))));
        PostBill();
        return true;
    } catch (const SqlError &e) {
        CancelBillEdit();
        HandleError(e.message());
    } catch (const AbortOperation &) {
        CancelBillEdit();
    }
    return false;
}

bool PrintBill()
{
    if (!BillOpen())
        return false;
    EnsureSwitches();
    EnsureDefaultTemplates();
    TDDSet &b = Bill();
    int countBefore = -1;
    try {
        ReadBillAgain();
        const bool keep = KeepBillAtTable();
        EditBill();
        countBefore = b.AsInteger(QStringLiteral("YAZCOUNT"));
        const QString design = keep ? (countBefore == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSSON.RPF"))
                                    : QStringLiteral("ADISYON.RPF");
        b.SetValue(QStringLiteral("YAZCOUNT"), countBefore + 1);
        b.SetValue(QStringLiteral("KSAATI"), FDM->Now().time());
        // The guest's folio balance.
        if (b.AsString(QStringLiteral("MODANO")) != QLatin1String("T9999") && IntegrationMode == QLatin1String("0") &&
            !b.AsString(QStringLiteral("MKNO")).isEmpty()) {
            const double balance = FSDM->SumDifference(
                QStringLiteral("BORC"), QStringLiteral("FOLYOISL"),
                QStringLiteral(" WHERE KISINO<>'A' AND FOLYONO=") + QString::number(b.AsInteger(QStringLiteral("MKNO"))),
                QString());
            b.SetValue(QStringLiteral("MUSTERIBAKIYE"), money::Round(balance));
            b.SetValue(QStringLiteral("MUSTERIBAKIYE2"), money::Round(balance - b.AsFloat(QStringLiteral("TOPLAM"))));
        }
        b.CalculateFields();
        b.SetValue(QStringLiteral("MATRAH"), money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                          b.AsFloat(QStringLiteral("DMATRAH"))));
        b.SetValue(QStringLiteral("KDV"), money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                       b.AsFloat(QStringLiteral("DKDV"))));
        PostBill();

        const QString printer = BillPrinterName();
        const QString table = b.AsString(QStringLiteral("MASANO"));
        const QList<int> keys = LineKeys();
        bool printed = false;
        if (table != QLatin1String("9999") && table != QLatin1String("Z9999") &&
            On(ReadParam(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("1"))) && !keep) {
            // The language window numbers and prints the bill itself.
            const int choice = BillPrintHooks.ChooseLanguage ? BillPrintHooks.ChooseLanguage() : 0;
            printed = choice >= 0 && PrintInLanguage(choice);
        } else {
            if (On(ReadParam(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Yazdırılacaktır Onayı Al"), QStringLiteral("0"))))
                ShowInfo(QStringLiteral("Adisyon Yazdırılacaktır ; Lütfen Yazıcıya Adisyonu Yerleştirip Onaylayınız"));
            AssignBillNumber();
            printed = PrintBillOutput(design, printer);
        }
        if (!printed) {
            // Not printed: the print is not counted and no line counts as printed.
            RestoreYazCount(countBefore);
            return false;
        }
        MarkLinesPrinted(keys);
        return true;
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        CancelBillEdit();
    }
    if (countBefore >= 0 && BillOpen() && Bill().AsInteger(QStringLiteral("YAZCOUNT")) != countBefore)
        RestoreYazCount(countBefore);
    return false;
}

bool PrintBillInLanguage(int choice)
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    try {
        return PrintInLanguage(choice);
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    }
    return false;
}

bool PrintTableCopy()
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    TDDSet &b = Bill();
    try {
        const int count = b.AsInteger(QStringLiteral("YAZCOUNT"));
        QString design = count == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSARA.RPF");
        const QString type = b.AsString(QStringLiteral("TUR"));
        if (type != QLatin1String("SATIS") && type != QLatin1String("SOLD"))
            design = QStringLiteral("ODENMEZ.RPF");
        const QList<int> keys = LineKeys();
        if (!PrintReport(design, &b, &Lines(), BillPrinterName()).sent)
            return false;
        EditBill();
        b.SetValue(QStringLiteral("YAZCOUNT"), count + 1);
        PostBill();
        MarkLinesPrinted(keys);
        return true;
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    }
    return false;
}

void MarkLinesPrinted(const QList<int> &lineKeys)
{
    if (!BillOpen())
        return;
    const QList<int> keys = lineKeys.isEmpty() ? LineKeys() : lineKeys;
    try {
        SetBillLineFlag(QStringLiteral("YAZ"), Bill().AsInteger(QStringLiteral("FISCOUNTER")), keys);
    } catch (const SqlError &e) {
        HandleError(QStringLiteral("Query Calismadi : ") + e.message());
        return;
    }
    // The lines data set shows the marks.
    TDDSet &l = Lines();
    if (l.Active() && l.GetState() == TDDSet::dsBrowse) {
        const QVariant current = l.IsEmpty() ? QVariant() : l.Value(QStringLiteral("COUNTER"));
        if (l.Open() && current.isValid())
            l.Locate(QStringLiteral("COUNTER"), current);
    }
}

// ---- Buttons ------------------------------------------------------------------------------------

bool SendOrdersButton()
{
    if (!BillOpen()) {
        WorkPage();
        return false;
    }
    EnsureSwitches();
    TDDSet &b = Bill();
    try {
        if (BillSwitches.OrderTimeAsOpening) {
            EditBill();
            b.SetValue(QStringLiteral("ASAATI"), FDM->Now().time());
            PostBill();
        }
        FDM->RecalcBillTotals();
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
        return false;
    } catch (const AbortOperation &) {
        CancelBillEdit();
        return false;
    }
    const bool sent = FDM->SendOrders();
    if (KeepBillAtTable()) {
        if (b.AsInteger(QStringLiteral("YAZCOUNT")) == 0) {
            if (AskYesNo(QStringLiteral("Adisyonu Yazıcıya Koyup Onaylayınız")))
                PrintTableCopy();
        } else if (!AskYesNo(QStringLiteral("Ara Adisyonu Yazdırma Atlansın mı ?"))) {
            if (AskYesNo(QStringLiteral("Adisyonu Yazıcıya Koyup Onaylayınız ?")))
                PrintTableCopy();
        }
    }
    FDM->MergeBillLines();
    if (BillOpen() && IsCounterSaleTable(b.AsString(QStringLiteral("MASANO"))))
        BillButton();
    else
        FDM->CloseBillDataSets();
    WorkPage();
    return sent;
}

bool BillButton()
{
    if (!BillOpen()) {
        WorkPage();
        return false;
    }
    EnsureSwitches();
    TDDSet &b = Bill();
    bool printed = false;
    try {
        QString table = b.AsString(QStringLiteral("MASANO"));
        if (On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Adisyon Tekrar Yazdirilamaz"), QStringLiteral("0"))) &&
            SQLLookup(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART=") + SQLQuote(CurrentDepartmentCode) +
                      QStringLiteral(" and MASANO=") + SQLQuote(table)) == QLatin1String("2"))
            throw SqlError(QStringLiteral("Adisyon Daha Önceden Yazdırılmış!"));
        if (On(ReadParam(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"),
                         QStringLiteral("0"))) &&
            b.AsString(QStringLiteral("MODANO")) != DefaultCustomerCode && FDM->ApplyDiscountTable)
            FDM->ApplyDiscountTable();
        if (table.contains(QLatin1String("PAKET"), Qt::CaseInsensitive)) {
            const int result = BillPrintHooks.InvoiceCard ? BillPrintHooks.InvoiceCard() : 1;
            if (result != 1)
                return false;
        }
        if (table.startsWith(QLatin1Char('Z')) &&
            ReadParam(QStringLiteral("Yazdirma"), QStringLiteral("Kapanmıs Adisyon Tekrar Yazılabilsin"), QStringLiteral("1")) ==
                QLatin1String("0"))
            throw SqlError(QStringLiteral("Kapanmış Adisyon Tekrar Yazdırılamaz"));
        if (b.AsString(QStringLiteral("MKNO")).isEmpty())
            throw SqlError(QStringLiteral("Lütfen Önce Bir Hesap Seçiniz"));
        table = b.AsString(QStringLiteral("MASANO"));
        FDM->RecalcBillTotals();
        CalcTotalsByProductType();

        if (KeepBillAtTable()) {
            printed = PrintBill();
            FDM->SendOrders();
            FDM->MergeBillLines();
        } else {
            FDM->SendOrders();
            FDM->MergeBillLines();
            printed = PrintBill();
        }

        if (BillPrintHooks.ShowBillPage)
            BillPrintHooks.ShowBillPage();
        if (printed && BillOpen() && b.AsInteger(QStringLiteral("FISNO")) != 0) {
            const QString where = QStringLiteral(" WHERE MASANO=") + SQLQuote(table) + QStringLiteral(" AND DEPART = ") +
                                  SQLQuote(CurrentDepartmentCode);
            if (BillSwitches.AutoCloseZeroBill && money::Cents(b.AsFloat(QStringLiteral("TOPLAM"))) == 0) {
                FDM->CloseBillDataSets();
                RunSQL(QStringLiteral("UPDATE MASALAR SET STATU = 3") + where);
            } else {
                RunSQL(QStringLiteral("UPDATE MASALAR SET STATU = 2") + where);
            }
            if (FDM->RefreshTableMap)
                FDM->RefreshTableMap();
        }
        if (IsCounterSaleTable(table) && BillPrintHooks.PaymentButton)
            BillPrintHooks.PaymentButton();
        if (On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Adisyon Yazdıktan Sonra Masa Kapansın"), QStringLiteral("1"))))
            FDM->CloseBillDataSets();
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
        return false;
    } catch (const AbortOperation &) {
        CancelBillEdit();
        return false;
    }
    WorkPage();
    return printed;
}

bool SendOrderAndPrintBill()
{
    if (!BillOpen())
        return false;
    FDM->SendOrders();
    FDM->MergeBillLines();
    try {
        FDM->RecalcBillTotals();
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
        return false;
    }
    return PrintBill();
}

bool InvoiceButton()
{
    if (!BillOpen()) {
        WorkPage();
        return false;
    }
    EnsureDefaultTemplates();
    CalcTotalsByProductType();
    bool printed = false;
    const int result = BillPrintHooks.InvoiceCard ? BillPrintHooks.InvoiceCard() : 1;
    if (result == 1 && BillOpen()) {
        TDDSet &b = Bill();
        try {
            EditBill();
            QString words = MoneyInWords(b.AsFloat(QStringLiteral("TOPLAM")));
            // The column holds what fits; the templates print the words of the total themselves.
            const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON"));
            const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("FYAZIYLA")) : nullptr;
            if (c && c->width > 0)
                words = words.left(c->width);
            b.SetValue(QStringLiteral("FYAZIYLA"), words);
            PostBill();
        } catch (const SqlError &e) {
            CancelBillEdit();
            ShowError(e.message());
            return false;
        }
        const QString printer = InvoicePrinterName();
        if (!AskYesNo(QStringLiteral("Faturayı Basmak İçin Yerleştirdikten Sonra Onaylayınız")))
            return false;   // nothing printed; the bill stays open
        if (ReadParam(QStringLiteral("Yazdir"), QStringLiteral("Fatura Cıktısında FR3 Kullan"), QStringLiteral("0")) ==
            QLatin1String("0"))
            printed = PrintReport(QStringLiteral("MVFatura.RPF"), &b, &Lines(), printer).sent;
        else
            printed = PrintFR3(QStringLiteral("MVFatura.FR3"), &b, &Lines());
    }
    FDM->CloseBillDataSets();
    WorkPage();
    return printed;
}

// ---- Menu items ---------------------------------------------------------------------------------

bool PrintBillHeader()
{
    if (!BillOpen())
        return false;
    return PrintReport(QStringLiteral("ADSBAS.RPF"), &Bill(), &Lines(), BillPrinterName()).sent;
}

bool PrintBillContent()
{
    if (!BillOpen())
        return false;
    return PrintReport(QStringLiteral("ADISSON.RPF"), &Bill(), &Lines(), BillPrinterName()).sent;
}

bool PrintBillOnRollPrinter()
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    const QString printer = RollPrinterName();
    KeepModeOff off;
    return PrintReport(QStringLiteral("ADISYON.RPF"), &Bill(), &Lines(), printer).sent;
}

int PrintOpenBills()
{
    if (!FDM)
        return 0;
    EnsureSwitches();
    EnsureDefaultTemplates();
    TDDSet &b = Bill();
    FDM->CloseBillDataSets();
    b.CommandText.clear();
    b.eFilter = QStringLiteral("DEPKODU=") + SQLQuote(CurrentDepartmentCode);
    int printed = 0;
    QString err;
    if (!b.Open(&err)) {
        HandleError(err);
        return 0;
    }
    for (b.First(); !b.Eof(); b.Next())
        if (PrintReport(QStringLiteral("ADISYON.RPF"), &b, &Lines(), BillSwitches.OpenBillsPrinter).sent)
            ++printed;
    // No bill of the list stays the open bill.
    FDM->CloseBillDataSets();
    return printed;
}

void ToggleBillReceipt()
{
    if (!BillOpen())
        return;
    try {
        EditBill();
        Bill().SetValue(QStringLiteral("FISLI"), !Bill().AsBoolean(QStringLiteral("FISLI")));
        PostBill();
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    }
}

static bool EnterBillText(const QString &field, const QString &prompt)
{
    if (!BillOpen())
        return false;
    QString value = Bill().AsString(field);
    if (!CurrentPrompter()->inputText(QStringLiteral("Adisyon No"), prompt, value))
        return false;
    try {
        EditBill();
        Bill().SetValue(field, value);
        PostBill();
        return true;
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    }
    return false;
}

bool EnterBillNumber()
{
    return EnterBillText(QStringLiteral("ADISYONNO"), QStringLiteral("Adisyon Nosunu Giriniz"));
}

bool EnterCaptainOrderNumbers()
{
    return EnterBillText(QStringLiteral("ODERNO"), QStringLiteral("Kaptan Order Nolarını Giriniz"));
}

bool OpenBillDesign(BillDesign design)
{
    if (!AskSystemPassword())
        return false;
    EnsureDefaultTemplates();
    auto fr3 = [](const QString &key) {
        return ReadParam(QStringLiteral("Yazdir"), key, QStringLiteral("0")) != QLatin1String("0");
    };
    auto runFR3 = [](const QString &name) {
        if (!BillPrintHooks.RunFR3Report) {
            ShowInfo(QStringLiteral("FastReport henüz kullanılamıyor: ") + name);
            return false;
        }
        BillPrintHooks.RunFR3Report(name, FDM ? FDM->tAdisyon : nullptr, FDM ? FDM->tAdsSatir : nullptr, nullptr);
        return true;
    };
    switch (design) {
    case BillDesign::Bill:
        UserLevel = 7;
        if (fr3(QStringLiteral("Adisyon Cıktısında FR3 Kullan")))
            return runFR3(QStringLiteral("ADISYON.FR3"));
        return OpenInNotepad(QStringLiteral("Tsr\\Adisyon.Rpf"));
    case BillDesign::Invoice:
        UserLevel = 7;
        if (fr3(QStringLiteral("Fatura Cıktısında FR3 Kullan")))
            return runFR3(QStringLiteral("MVFatura.FR3"));
        return OpenInNotepad(QStringLiteral("Tsr\\MVFatura.Rpf"));
    case BillDesign::Order:
        return OpenInNotepad(QStringLiteral("Tsr\\Siparis.Rpf"));
    case BillDesign::BillClosing:
        return OpenInNotepad(QStringLiteral("Tsr\\AdsHKapat.Rpf"));
    case BillDesign::TableFirst:
        return OpenInNotepad(QStringLiteral("Tsr\\ADSBAS.Rpf"));
    case BillDesign::TableBetween:
        return OpenInNotepad(QStringLiteral("Tsr\\ADSARA.Rpf"));
    case BillDesign::TableClosing:
        return OpenInNotepad(QStringLiteral("Tsr\\ADSSON.Rpf"));
    }
    return false;
}
