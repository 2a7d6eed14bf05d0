#include "pos/BillPrinting.h"

#include "core/session/BusinessDate.h"
#include "core/base/Check.h"
#include "core/session/Counters.h"
#include "reports/Fr3Runners.h"
#include "pos/KitchenOrders.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "reports/TextTemplate.h"
#include "core/sql/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <optional>

TBillSwitches BillSwitches;
TBillPrintHooks BillPrintHooks;

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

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
    if (!BillPrintHooks.PrintFR3Document)
        return PrintFR3Document(design, {bill, lines}, false);
    return BillPrintHooks.PrintFR3Document(design, bill, lines, nullptr);
}

int WholeSetting(const settings::NumberSetting &setting, int fallback)
{
    bool ok = false;
    const int n = SettingText(setting).trimmed().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

// The bill on FastReport designs; a long bill in parts of N lines.
bool PrintBillFR3()
{
    TDDSet &b = Bill();
    const int n = WholeSetting(settings::IlkSayfadaAdisyonKalemleriSayisi, 40);
    const int total = Lines().RecordCount();
    const bool inParts =
        ReadSetting(settings::UzunAdisyonlariCokSayfadaBas) &&
        total > n;
    if (!inParts)
        return PrintFR3(QStringLiteral("ADISYON.FR3"), &b, &Lines());

    const QString key = QString::number(b.AsInteger(QStringLiteral("FISCOUNTER")));
    const QString top = QString::number(n);
    QString last = QStringLiteral("-9999");
    bool all = true;
    for (int part = 1;; ++part) {
        RunSQLRaising(FSDM->q2, QStringLiteral("SELECT TOP ") + top +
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
        RunSQLRaising(FSDM->q3, QStringLiteral(" SELECT TOP ") + top + QStringLiteral(" * FROM ADSSATIR WHERE COUNTER > ") + last +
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

QString LanguageDesign(int choice)
{
    return choice <= 0 ? QStringLiteral("ADISYON.RPF")
                       : QStringLiteral("ADISYON") + QString::number(choice) + QStringLiteral(".RPF");
}

bool IsClosedBill()
{
    return Bill().AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'));
}

// Reads the lines data set again, on the same line when it is still there.
void ReopenLines()
{
    TDDSet &l = Lines();
    if (!l.Active() || l.GetState() != TDDSet::dsBrowse)
        return;
    const QVariant current = l.IsEmpty() ? QVariant() : l.Value(QStringLiteral("COUNTER"));
    if (l.Open() && current.isValid() && !current.isNull())
        l.Locate(QStringLiteral("COUNTER"), current);
}

// What is being edited on the bill is stored before a print, each through its
// own change of the bill. False when it could not be (the failure was shown).
bool StorePendingEdits()
{
    try {
        TDDSet &l = Lines();
        if (l.Active() && (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert) && !l.CheckBrowseMode())
            return false;
        PostBill();
        return true;
    } catch (const SqlError &e) {
        CancelBillEdit();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        CancelBillEdit();
    }
    return false;
}

// After a change or a print that did not happen: the bill and its lines as
// stored. A bill that is gone, or that was open here and is closed now, is
// put away (the table map shows where it went).
void ReadStoredBill(bool wasClosed)
{
    TDDSet &b = Bill();
    TDDSet &l = Lines();
    try {
        if (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert)
            l.Cancel();
        if (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert)
            b.Cancel();
        if (!b.Active() || b.IsEmpty() || !b.RefreshRecord() || (!wasClosed && IsClosedBill())) {
            FDM->CloseBillDataSets();
            if (FDM->RefreshTableMap)
                FDM->RefreshTableMap();
            return;
        }
        ReopenLines();
    } catch (const SqlError &) {
    } catch (const AbortOperation &) {
    }
}

using Reporter = std::function<void(const QString &)>;

void ShowFailure(const QString &text)
{
    ShowError(text);
}

// Runs `change` in one transaction that first locks and reads the stored
// bill, in a save point of its own (inside a larger change a failure takes
// back only what this one wrote). An open bill: a change of the bill module
// (TFDM::RunBillChange; a bill closed or gone meanwhile refuses). With
// `printRecordOfClosed`, a closed bill (printed again after its payment)
// keeps its content and only the record of the print is written, under the
// lock of its stored row. On failure the bill and its lines are read again as
// stored and `report` gets the failure (none for a silent stop). True when
// committed.
bool RunOnBill(const std::function<void()> &change, bool printRecordOfClosed, const Reporter &report)
{
    const bool closed = IsClosedBill();
    QString err;
    try {
        if (closed && printRecordOfClosed) {
            TRivuvezDB &db = FDM->Connection();
            ScopedTransaction transaction(db);
            if (!Bill().RebaseRecord(db.LockRowsClause()))
                throw BillClosedError();
            if (!IsClosedBill())
                throw SqlError(TDDSet::LostUpdateText());
            change();
            transaction.Commit();
        } else {
            FDM->RunBillChange([&] {
                ScopedTransaction own(FDM->Connection());
                change();
                own.Commit();
            });
        }
        return true;
    } catch (const SqlError &e) {
        err = e.message();
    } catch (const AbortOperation &) {
    }
    ReadStoredBill(closed);
    if (!err.isEmpty() && report)
        report(err);
    return false;
}

using BillValues = QList<QPair<QString, QVariant>>;

// Writes columns of the stored bill, inside the transaction that locked it,
// through a data set of its own (the update names the values it read and is
// audited like any post), then reads the bill's record again, so that what
// prints is what is stored.
void WriteBill(const BillValues &values)
{
    TDDSet row(Bill().Connection());
    row.CommandText = QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=?");
    row.Parameters = {Bill().AsInteger(QStringLiteral("FISCOUNTER"))};
    QString err;
    if (!row.Open(&err))
        throw SqlError(err);
    if (row.IsEmpty())
        throw BillClosedError();
    if (!row.Edit())
        throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
    for (const auto &v : values)
        row.SetValue(v.first, v.second);
    if (!row.Post())
        throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
    if (!Bill().RebaseRecord())
        throw BillClosedError();
}

// The next receipt number (drawn inside the print's transaction: the counter
// row stays locked until the print went out or was taken back, so numbers
// are handed out without gaps, one workstation after the other).
int DrawReceiptNumber()
{
    EnsureSwitches();
    const QString name = BillSwitches.ReceiptNumberPerDepartment
                             ? QStringLiteral("AdisyonFisNo ") + CurrentDepartmentCode
                             : QStringLiteral("AdisyonFisNo");
    return NextCounter(name);
}

// The shared sender shows no box while the bill is locked: a failure is told
// after the rollback.
struct QuietSender {
    bool previous;
    QuietSender() : previous(SharedTranPrn().DefaultMessage) { SharedTranPrn().DefaultMessage = false; }
    ~QuietSender() { SharedTranPrn().DefaultMessage = previous; }
};

PrintDecision Decide(const QString &design)
{
    return DecidePrintReport(design, PrintReportSettings::Read(design));
}

bool IsRaw(const PrintDecision &d)
{
    return d.step == ReportStep::PrintDos || d.step == ReportStep::PrintBillDos;
}

// The raw printer of a print, chosen before the bill is locked, so that no
// window waits for the user while the bill and its receipt counter are
// locked: the named printer when the print dispatcher would find it (listed,
// an explicit destination, or the last listed name that contains it), else
// the user's choice in the printer window. False when that was cancelled.
// A print that does not go to the raw printer keeps the name.
bool ChoosePrinterFirst(const QString &design, QString &printer)
{
    if (!IsRaw(Decide(design)))
        return true;
    QString chosen;
    if (!ChooseRawPrinter(printer, chosen))
        return false;
    printer = chosen;
    return true;
}

// Prints a bill template (".RPF") inside the print's transaction, as the print
// dispatcher would: on the raw printer chosen before (a failure comes back in
// `error`), or, for the text viewer, the expanded text into `viewer`, shown
// after the commit. True when it went out (or will be shown).
bool PrintDesign(const QString &design, const QString &printer, QStringList &viewer, QString &error)
{
    const PrintDecision d = Decide(design);
    if (d.step != ReportStep::ShowText && !IsRaw(d))
        return false;
    const TExpandedReport e = ExpandTextTemplate(design, &Bill(), &Lines());
    if (e.status != ExpandStatus::Done) {
        error = e.error;
        return false;
    }
    if (d.step == ReportStep::ShowText) {
        viewer = e.lines;
        return true;
    }
    QuietSender quiet;
    const DosPrintSettings settings = DosPrintSettings::Read();
    const bool sent = d.step == ReportStep::PrintBillDos
                          ? PrintBillDos(e.lines, e.pageHeader1, e.pageHeader2, printer, settings, &error)
                          : PrintTextDos(e.lines, e.pageHeader1, e.pageHeader2, printer, settings, &error);
    if (!sent && error.isEmpty())
        error = SharedTranPrn().LastError();
    return sent;
}

// Ends a print that did not go out: its failure is told after the rollback.
[[noreturn]] void PrintFailed(const QString &error)
{
    if (!error.isEmpty())
        throw SqlError(error);
    throw AbortOperation();
}

bool FR3Bill()
{
    return SettingText(settings::AdisyonCiktisindaFR3Kullan) !=
           QLatin1String("0");
}

// The bill print. The record of the print (count, time, folio balance, tax
// bases and a new receipt number) and the print itself run in one
// transaction on the locked bill, the print before the commit; the printed
// lines are marked in it too. A print that does not go out, or whose printer
// choice was cancelled, leaves the bill, its lines and the receipt counter as
// they were. `language`: the language window's choice (0 "ADISYON.RPF", n
// "ADISYON" + n + ".RPF"); -1: the bill's own design (the bill-keeping mode's,
// or FastReport when so set).
bool PrintBillAs(int language)
{
    TDDSet &b = Bill();
    const bool keep = KeepBillAtTable();
    const bool fr3 = language < 0 && FR3Bill();
    QString printer = BillPrinterName();
    if (!fr3 && !ChoosePrinterFirst(language >= 0 ? LanguageDesign(language) : QStringLiteral("ADISYON.RPF"), printer)) {
        return false;   // "Vazgeç": nothing printed, nothing written
    }
    const bool closed = IsClosedBill();
    // A design bill shown on screen first waits for the user: it is shown
    // once its print is recorded, as the text viewer is, so nothing waits
    // while the bill and the receipt counter are locked.
    const bool shownFirst =
        fr3 && ReadSetting(settings::OnceEkrandaGoster);
    QStringList viewer;
    QString design;
    const bool printed = RunOnBill(
        [&] {
            viewer.clear();
            FDM->ReloadLines();
            const int count = b.AsInteger(QStringLiteral("YAZCOUNT"));
            design = language >= 0 ? LanguageDesign(language)
                     : keep        ? (count == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSSON.RPF"))
                                   : QStringLiteral("ADISYON.RPF");
            BillValues values{{QStringLiteral("YAZCOUNT"), count + 1}, {QStringLiteral("KSAATI"), FDM->Now().time()}};
            // The guest's folio balance, and (for the print only) the balance
            // after this bill.
            std::optional<double> balanceAfter;
            if (b.AsString(QStringLiteral("MODANO")) != QLatin1String("T9999") && IntegrationMode == QLatin1String("0") &&
                !b.AsString(QStringLiteral("MKNO")).isEmpty()) {
                const double balance = FSDM->SumDifference(
                    QStringLiteral("BORC"), QStringLiteral("FOLYOISL"),
                    QStringLiteral(" WHERE KISINO<>'A' AND FOLYONO=") + QString::number(b.AsInteger(QStringLiteral("MKNO"))),
                    QString());
                values << qMakePair(QStringLiteral("MUSTERIBAKIYE"), QVariant(money::Round(balance)));
                balanceAfter = money::Round(balance - b.AsFloat(QStringLiteral("TOPLAM")));
            }
            b.CalculateFields();
            values << qMakePair(QStringLiteral("MATRAH"),
                                QVariant(money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                      b.AsFloat(QStringLiteral("DMATRAH")))))
                   << qMakePair(QStringLiteral("KDV"),
                                QVariant(money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                      b.AsFloat(QStringLiteral("DKDV")))))
                   << qMakePair(QStringLiteral("FISNO"), QVariant(DrawReceiptNumber()));
            WriteBill(values);
            const QList<int> keys = LineKeys();
            if (balanceAfter) {
                EditBill();
                b.SetValue(QStringLiteral("MUSTERIBAKIYE2"), *balanceAfter);
            }
            QString error;
            const bool sent = fr3 ? (shownFirst || PrintBillFR3()) : PrintDesign(design, printer, viewer, error);
            if (!sent)
                PrintFailed(error);
            CancelBillEdit();
            // A closed bill's lines stay as they are.
            if (!closed)
                SetBillLineFlag(QStringLiteral("YAZ"), b.AsInteger(QStringLiteral("FISCOUNTER")), keys);
        },
        true, ShowFailure);
    if (!printed)
        return false;
    ReopenLines();
    if (!viewer.isEmpty())
        ReportOutputs()->ShowReportText(design, viewer);
    if (shownFirst)
        PrintBillFR3();
    return true;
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
    s.BillKeepAtTableMode = ReadSetting(settings::AdisyonuYazdiripMasayaBirak);
    s.MergeSameProducts =
        ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir);
    s.ReceiptNumberPerDepartment =
        ReadSetting(settings::DepartmanaGoreFisNoVer);
    s.OrderTimeAsOpening =
        ReadSetting(settings::AcilisYerineSiparisSaatiKullan);
    s.AutoCloseZeroBill = ReadSetting(settings::AdisyonToplamiSifirsaAdisyonlaOtomatikMasaKapansin);
    s.OpenBillsPrinter =
        ReadSetting(settings::AcikAdisyonlariTopluHaldeYazacakYazici);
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
    return {QStringLiteral("ADISYON.RPF"), QStringLiteral("SIPARIS.RPF"), QStringLiteral("MVFatura.RPF"),
            QStringLiteral("ADSBAS.RPF"),  QStringLiteral("ADSARA.RPF"),  QStringLiteral("ADSSON.RPF"),
            QStringLiteral("ODENMEZ.RPF"), QStringLiteral("ADISSON.RPF"), QStringLiteral("AdsHKapat.RPF")};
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
        SettingText(settings::HazirSablonGenisligi).trimmed() ==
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
    int number = 0;
    FDM->RunBillChange([&] {
        number = DrawReceiptNumber();
        WriteBill({{QStringLiteral("FISNO"), number}});
    });
    return number;
}

bool CalcTotalsByProductType()
{
    if (!BillOpen())
        return false;
    // A closed bill keeps the totals it was closed with.
    if (IsClosedBill())
        return true;
    TDDSet &b = Bill();
    // The lines are summed under the lock of the bill, as they are stored.
    return RunOnBill(
        [&] {
            const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
            double food = 0, drink = 0;
            {
                QString err;
                auto q = TDDSet::RunBound(
                    FDM->Connection(),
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
            b.SetValue(QStringLiteral("MATRAH"), money::Round(b.AsFloat(QStringLiteral("YMATRAH")) +
                                                              b.AsFloat(QStringLiteral("IMATRAH")) +
                                                              b.AsFloat(QStringLiteral("DMATRAH"))));
            b.SetValue(QStringLiteral("KDV"), money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                           b.AsFloat(QStringLiteral("DKDV"))));
            PostBill();
        },
        false, [](const QString &e) { HandleError(e); });
}

bool PrintBill()
{
    const dberror::Intent intent(QStringLiteral("adisyon yazdırılıyor"));
    if (!BillOpen())
        return false;
    EnsureSwitches();
    EnsureDefaultTemplates();
    if (!StorePendingEdits())
        return false;
    const QString table = Bill().AsString(QStringLiteral("MASANO"));
    if (table != QLatin1String("9999") && table != QLatin1String("Z9999") &&
        ReadSetting(settings::AdisyonDilSecenekleriSunulsun) &&
        !KeepBillAtTable()) {
        // The language window: its choice prints the bill in that language.
        const int choice = BillPrintHooks.ChooseLanguage ? BillPrintHooks.ChooseLanguage() : 0;
        return choice >= 0 && PrintBillAs(choice);
    }
    if (ReadSetting(settings::AdisyonYazdirilacaktirOnayiAl))
        ShowInfo(QStringLiteral("Adisyon Yazdırılacaktır ; Lütfen Yazıcıya Adisyonu Yerleştirip Onaylayınız"));
    return PrintBillAs(-1);
}

bool PrintBillInLanguage(int choice)
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    if (!StorePendingEdits())
        return false;
    return PrintBillAs(qMax(0, choice));
}

bool PrintTableCopy()
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    if (!StorePendingEdits())
        return false;
    TDDSet &b = Bill();
    QString printer = BillPrinterName();
    if (!ChoosePrinterFirst(QStringLiteral("ADSBAS.RPF"), printer))
        return false;
    QStringList viewer;
    QString design;
    // The copy, its count and the marks of its lines in one change of the bill.
    const bool printed = RunOnBill(
        [&] {
            viewer.clear();
            FDM->ReloadLines();
            const int count = b.AsInteger(QStringLiteral("YAZCOUNT"));
            design = count == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSARA.RPF");
            const QString type = b.AsString(QStringLiteral("TUR"));
            if (type != QLatin1String("SATIS") && type != QLatin1String("SOLD"))
                design = QStringLiteral("ODENMEZ.RPF");
            const QList<int> keys = LineKeys();
            QString error;
            if (!PrintDesign(design, printer, viewer, error))
                PrintFailed(error);
            WriteBill({{QStringLiteral("YAZCOUNT"), count + 1}});
            SetBillLineFlag(QStringLiteral("YAZ"), b.AsInteger(QStringLiteral("FISCOUNTER")), keys);
        },
        false, ShowFailure);
    if (!printed)
        return false;
    ReopenLines();
    if (!viewer.isEmpty())
        ReportOutputs()->ShowReportText(design, viewer);
    return true;
}

void MarkLinesPrinted(const QList<int> &lineKeys)
{
    if (!BillOpen())
        return;
    const QList<int> keys = lineKeys.isEmpty() ? LineKeys() : lineKeys;
    const bool marked = RunOnBill(
        [&] { SetBillLineFlag(QStringLiteral("YAZ"), Bill().AsInteger(QStringLiteral("FISCOUNTER")), keys); }, false,
        [](const QString &e) { HandleError(QStringLiteral("Query Calismadi : ") + e); });
    // The lines data set shows the marks.
    if (marked)
        ReopenLines();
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
    // The order time and the totals in one change of the bill.
    const bool stamped = RunOnBill(
        [&] {
            if (BillSwitches.OrderTimeAsOpening) {
                EditBill();
                b.SetValue(QStringLiteral("ASAATI"), FDM->Now().time());
                PostBill();
            }
            FDM->RecalcBillTotals();
        },
        false, ShowFailure);
    if (!stamped) {
        if (!BillOpen())
            WorkPage();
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
        if (ReadSetting(settings::AdisyonTekrarYazdirilamaz) &&
            SQLLookup(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART=") + SQLQuote(CurrentDepartmentCode) +
                      QStringLiteral(" and MASANO=") + SQLQuote(table)) == QLatin1String("2"))
            throw SqlError(QStringLiteral("Adisyon Daha Önceden Yazdırılmış!"));
        if (ReadSetting(settings::FolyoIndirimleriniIndirimTablosundanHesapla) &&
            b.AsString(QStringLiteral("MODANO")) != DefaultCustomerCode && FDM->ApplyDiscountTable)
            FDM->ApplyDiscountTable();
        if (table.contains(QLatin1String("PAKET"), Qt::CaseInsensitive)) {
            const int result = BillPrintHooks.InvoiceCard ? BillPrintHooks.InvoiceCard() : 1;
            if (result != 1)
                return false;
        }
        if (table.startsWith(QLatin1Char('Z')) &&
            SettingText(settings::KapanmisAdisyonTekrarYazilabilsin) ==
                QLatin1String("0"))
            throw SqlError(QStringLiteral("Kapanmış Adisyon Tekrar Yazdırılamaz"));
        if (b.AsString(QStringLiteral("MKNO")).isEmpty())
            throw SqlError(QStringLiteral("Lütfen Önce Bir Hesap Seçiniz"));
        table = b.AsString(QStringLiteral("MASANO"));
        if (table.startsWith(QLatin1Char('Z'))) {
            // A closed bill (printed again, say after its payment): its totals
            // and lines are final; only the print is recorded.
            printed = PrintBill();
        } else {
            if (!RunOnBill([] { FDM->RecalcBillTotals(); }, false, ShowFailure)) {
                WorkPage();
                return false;
            }
            CalcTotalsByProductType();

            if (KeepBillAtTable()) {
                printed = PrintBill();
                FDM->SendOrders();
                FDM->MergeBillLines();
            } else {
                FDM->SendOrders();
                FDM->MergeBillLines();
                // Another workstation closed the bill meanwhile (the sending
                // said so and read it again): what was pressed was the print
                // of an open bill, not a reprint of the closed one.
                if (!BillOpen() || IsClosedBill()) {
                    if (BillOpen())
                        FDM->CloseBillDataSets();
                    if (FDM->RefreshTableMap)
                        FDM->RefreshTableMap();
                    WorkPage();
                    return false;
                }
                printed = PrintBill();
            }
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
        if (ReadSetting(settings::AdisyonYazdiktanSonraMasaKapansin))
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
    if (!IsClosedBill()) {
        FDM->SendOrders();
        FDM->MergeBillLines();
        if (!BillOpen() || !RunOnBill([] { FDM->RecalcBillTotals(); }, false, ShowFailure))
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
        // The amount in words, for the invoice (of a closed bill too: it is
        // part of the record of its print).
        const bool written = RunOnBill(
            [&] {
                QString words = MoneyInWords(b.AsFloat(QStringLiteral("TOPLAM")));
                // The column holds what fits; the templates print the words of the total themselves.
                const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON"));
                const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("FYAZIYLA")) : nullptr;
                if (c && c->width > 0)
                    words = words.left(c->width);
                WriteBill({{QStringLiteral("FYAZIYLA"), words}});
            },
            true, ShowFailure);
        if (!written)
            return false;
        const QString printer = InvoicePrinterName();
        if (!AskYesNo(QStringLiteral("Faturayı Basmak İçin Yerleştirdikten Sonra Onaylayınız")))
            return false;   // nothing printed; the bill stays open
        if (SettingText(settings::FaturaCiktisindaFR3Kullan) ==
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
    EnsureDefaultTemplates();
    return PrintReport(QStringLiteral("ADSBAS.RPF"), &Bill(), &Lines(), BillPrinterName()).sent;
}

bool PrintBillContent()
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    return PrintReport(QStringLiteral("ADISSON.RPF"), &Bill(), &Lines(), BillPrinterName()).sent;
}

// The bill in full on the roll printer. It prints what is stored, so the
// bill's tax (by product kind, as for the bill print) is recorded first, in
// the print's transaction on the locked bill (the print before the commit).
// It only prints: the receipt number (a bill without one prints 0), the
// count of bill prints and the printed marks of the lines are the bill
// print's ("&Adisyon") and stay as they are, so the receipt counter has no
// number that a later bill print replaces.
bool PrintBillOnRollPrinter()
{
    if (!BillOpen())
        return false;
    EnsureDefaultTemplates();
    if (!StorePendingEdits())
        return false;
    KeepModeOff off;
    const QString design = QStringLiteral("ADISYON.RPF");
    QString printer = RollPrinterName();
    if (!ChoosePrinterFirst(design, printer))
        return false;
    // The totals as the lines give them (a closed bill keeps its own).
    if (!IsClosedBill() && !RunOnBill([] { FDM->RecalcBillTotals(); }, false, ShowFailure))
        return false;
    if (!CalcTotalsByProductType())
        return false;
    TDDSet &b = Bill();
    // The viewer and the raw printer print inside the transaction; any other
    // output (a design, Excel, a file) after the values are stored.
    const PrintDecision decision = Decide(design);
    const bool inside = decision.step == ReportStep::ShowText || IsRaw(decision);
    QStringList viewer;
    const bool printed = RunOnBill(
        [&] {
            viewer.clear();
            FDM->ReloadLines();
            b.CalculateFields();
            const BillValues values{
                {QStringLiteral("MATRAH"), money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                        b.AsFloat(QStringLiteral("DMATRAH")))},
                {QStringLiteral("KDV"), money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                     b.AsFloat(QStringLiteral("DKDV")))}};
            WriteBill(values);
            QString error;
            if (inside && !PrintDesign(design, printer, viewer, error))
                PrintFailed(error);
        },
        true, ShowFailure);
    if (!printed)
        return false;
    ReopenLines();
    if (!inside)
        return PrintReport(design, &b, &Lines(), printer).sent;
    if (!viewer.isEmpty())
        ReportOutputs()->ShowReportText(design, viewer);
    return true;
}

int PrintOpenBills()
{
    ZV_CHECK(FDM, return 0);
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
    // The stored value is the one turned over.
    RunOnBill(
        [] {
            EditBill();
            Bill().SetValue(QStringLiteral("FISLI"), !Bill().AsBoolean(QStringLiteral("FISLI")));
            PostBill();
        },
        false, ShowFailure);
}

static bool EnterBillText(const QString &field, const QString &prompt)
{
    if (!BillOpen())
        return false;
    QString value = Bill().AsString(field);
    if (!CurrentPrompter()->inputText(QStringLiteral("Adisyon No"), prompt, value))
        return false;
    return RunOnBill(
        [&] {
            EditBill();
            Bill().SetValue(field, value);
            PostBill();
        },
        false, ShowFailure);
}

bool EnterBillNumber()
{
    return EnterBillText(QStringLiteral("ADISYONNO"), QStringLiteral("Adisyon Nosunu Giriniz"));
}

bool EnterCaptainOrderNumbers()
{
    return EnterBillText(QStringLiteral("ODERNO"), QStringLiteral("Kaptan Order Nolarını Giriniz"));
}

namespace {

// The level at which the report designer lets the bill be designed.
constexpr int kBillDesignLevel = 7;

// The design level for as long as it lives; then the user's own again,
// unless a sign-in meanwhile gave the session another one.
class DesignLevel
{
public:
    DesignLevel() : m_own(CoreValues.UserLevel) { CoreValues.UserLevel = kBillDesignLevel; }
    ~DesignLevel()
    {
        if (CoreValues.UserLevel == kBillDesignLevel)
            CoreValues.UserLevel = m_own;
    }
    DesignLevel(const DesignLevel &) = delete;
    DesignLevel &operator=(const DesignLevel &) = delete;

private:
    int m_own;
};

}  // namespace

bool OpenBillDesign(BillDesign design)
{
    if (!AskSystemPassword())
        return false;
    EnsureDefaultTemplates();
    auto fr3 = [](const QString &key) {
        return ReadParam(QStringLiteral("Yazdir"), key, QStringLiteral("0")) != QLatin1String("0");
    };
    auto runFR3 = [](const QString &name) {
        if (!BillPrintHooks.RunFR3Report)
            return RunFR3Report(name, {FDM ? FDM->tAdisyon : nullptr, FDM ? FDM->tAdsSatir : nullptr}, false);
        BillPrintHooks.RunFR3Report(name, FDM ? FDM->tAdisyon : nullptr, FDM ? FDM->tAdsSatir : nullptr, nullptr);
        return true;
    };
    switch (design) {
    case BillDesign::Bill: {
        const DesignLevel level;
        if (fr3(QStringLiteral("Adisyon Cıktısında FR3 Kullan")))
            return runFR3(QStringLiteral("ADISYON.FR3"));
        return OpenInNotepad(QStringLiteral("Tsr\\Adisyon.Rpf"));
    }
    case BillDesign::Invoice: {
        const DesignLevel level;
        if (fr3(QStringLiteral("Fatura Cıktısında FR3 Kullan")))
            return runFR3(QStringLiteral("MVFatura.FR3"));
        return OpenInNotepad(QStringLiteral("Tsr\\MVFatura.Rpf"));
    }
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
