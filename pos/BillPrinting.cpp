#include "pos/BillPrinting.h"

#include "core/session/BusinessDate.h"
#include "core/base/Check.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "pos/BillOutputs.h"
#include "pos/TillSession.h"
#include "reports/Fr3Runners.h"
#include "pos/KitchenOrders.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "pos/RoomCharge.h"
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

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

int WholeSetting(const settings::NumberSetting &setting, int fallback)
{
    bool ok = false;
    const int n = SettingText(setting).trimmed().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QString LanguageDesign(int choice)
{
    return choice <= 0 ? QStringLiteral("ADISYON.RPF")
                       : QStringLiteral("ADISYON") + QString::number(choice) + QStringLiteral(".RPF");
}

void ShowFailure(const QString &text)
{
    ShowError(text);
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

// The bill-keeping mode of a bill module switched off for the length of a call.
class KeepModeOff
{
public:
    explicit KeepModeOff(TBillSwitches &switches)
        : m_switches(switches), m_switch(switches.BillKeepAtTableMode)
    {
        m_switches.BillKeepAtTableMode = false;
    }
    ~KeepModeOff() { m_switches.BillKeepAtTableMode = m_switch; }

private:
    TBillSwitches &m_switches;
    bool m_switch;
};

// The workstation's width of the shipped templates ("Printer" / "Hazır Şablon
// Genişliği") as stored on `db`; its default when it has no row, or when the
// row cannot be read (told as the settings store tells it).
QString TemplateWidthOn(TRivuvezDB &db)
{
    const settings::Entry &e = settings::HazirSablonGenisligi.entry;
    QString err;
    auto q = db.Run(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err,
                    {CoreValues.ProgramName, CoreValues.ComputerName + QLatin1Char('-') + e.section.toString(),
                     e.key.toString()});
    if (!q) {
        ShowMessage(err);
        return e.def.toString();
    }
    return q->next() ? q->value(0).toString().trimmed() : e.def.toString();
}

bool IsCounterSaleTable(const QString &table)
{
    return table.contains(QLatin1String("CASH"), Qt::CaseInsensitive);
}

}  // namespace

// ---- Switches ------------------------------------------------------------------------

TBillSwitches ReadBillSwitches()
{
    TBillSwitches s;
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
    return s;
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

QStringList EnsureDefaultTemplates(TRivuvezDB *db)
{
    QStringList copied;
    const int columns = db && TemplateWidthOn(*db) == QLatin1String("32") ? 32 : 40;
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

// ---- The bill printing --------------------------------------------------------------------

TBillPrinting::TBillPrinting(TFDM &fdm, TRivuvezDB &db, const TTillSession &till, TBillOutputs &outputs)
    : m_fdm(fdm), m_db(db), m_till(till), m_out(outputs)
{
}

TBillPrinting::TBillPrinting(TFDM &fdm, TBillOutputs &outputs)
    : TBillPrinting(fdm, dbaccess::Require(fdm.ModuleConnection()), fdm.Till(), outputs)
{
}

TDDSet &TBillPrinting::bill() const
{
    return *m_fdm.tAdisyon;
}

TDDSet &TBillPrinting::lines() const
{
    return *m_fdm.tAdsSatir;
}

bool TBillPrinting::billOpen() const
{
    return m_fdm.tAdisyon->Active() &&
           (!m_fdm.tAdisyon->IsEmpty() || m_fdm.tAdisyon->GetState() == TDDSet::dsInsert);
}

void TBillPrinting::editBill()
{
    TDDSet &b = bill();
    if (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert)
        return;
    if (!b.Edit())
        throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
}

void TBillPrinting::postBill()
{
    TDDSet &b = bill();
    if ((b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert) && !b.Post())
        throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
}

void TBillPrinting::cancelBillEdit()
{
    if (m_fdm.tAdisyon->GetState() == TDDSet::dsEdit)
        m_fdm.tAdisyon->Cancel();
}

QList<int> TBillPrinting::lineKeys() const
{
    QList<int> keys;
    TDDSet &l = lines();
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

QString TBillPrinting::departmentPrinter(const QString &role) const
{
    return ReadParam(kPrinterSection, m_till.DepartmentCode + role, QString()).trimmed();
}

bool TBillPrinting::printFR3(const QString &design, TDDSet *bill, TDDSet *lines)
{
    return m_out.PrintFR3Document(design, bill, lines);
}

// The bill on FastReport designs; a long bill in parts of N lines.
bool TBillPrinting::printBillFR3()
{
    TDDSet &b = bill();
    const int n = WholeSetting(settings::IlkSayfadaAdisyonKalemleriSayisi, 40);
    const int total = lines().RecordCount();
    const bool inParts =
        ReadSetting(settings::UzunAdisyonlariCokSayfadaBas) &&
        total > n;
    if (!inParts)
        return printFR3(QStringLiteral("ADISYON.FR3"), &b, &lines());

    const QString key = QString::number(b.AsInteger(QStringLiteral("FISCOUNTER")));
    const QString top = QString::number(n);
    QString last = QStringLiteral("-9999");
    bool all = true;
    // Read in the print's transaction, on the bill's connection.
    TDDSet partLines(&m_fdm.Connection()), next(&m_fdm.Connection());
    for (int part = 1;; ++part) {
        RunSQLRaising(&partLines, QStringLiteral("SELECT TOP ") + top +
                QStringLiteral(" (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR,URUN.ADI AS URUNADI,ADSSATIR.*  FROM ADSSATIR,URUN  "
                               "WHERE URUN.KODU=URUNKODU AND FISCOUNTER=0") +
                key + QStringLiteral(" AND COUNTER > ") + last + QStringLiteral(" ORDER BY COUNTER"));
        bool ok;
        if (part * n < total) {
            ShowInfo(QStringLiteral("Adisyonun ") + QString::number(part) +
                     QStringLiteral(". Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
            ok = printFR3(QStringLiteral("ADISYONP") + QString::number(part) + QStringLiteral(".FR3"), &b, &partLines);
        } else {
            ShowInfo(QStringLiteral("Adisyonun Son  Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
            ok = printFR3(QStringLiteral("ADISYONPSON.FR3"), &b, &partLines);
        }
        all = all && ok;
        RunSQLRaising(&next, QStringLiteral(" SELECT TOP ") + top + QStringLiteral(" * FROM ADSSATIR WHERE COUNTER > ") + last +
                QStringLiteral(" AND FISCOUNTER=0") + key + QStringLiteral(" ORDER BY COUNTER "));
        TDDSet *q3 = &next;
        // Lines removed meanwhile end the parts early.
        if (!q3->Active() || q3->IsEmpty())
            break;
        q3->Last();
        last = QString::number(q3->AsInteger(QStringLiteral("COUNTER")));
        q3->Close();
        if (part * n >= total)
            break;
    }
    partLines.Close();
    return all;
}

bool TBillPrinting::isClosedBill() const
{
    return bill().AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'));
}

// Reads the lines data set again, on the same line when it is still there.
void TBillPrinting::reopenLines()
{
    TDDSet &l = lines();
    if (!l.Active() || l.GetState() != TDDSet::dsBrowse)
        return;
    const QVariant current = l.IsEmpty() ? QVariant() : l.Value(QStringLiteral("COUNTER"));
    if (l.Open() && current.isValid() && !current.isNull())
        l.Locate(QStringLiteral("COUNTER"), current);
}

// What is being edited on the bill is stored before a print, each through its
// own change of the bill. False when it could not be (the failure was shown).
bool TBillPrinting::storePendingEdits()
{
    try {
        TDDSet &l = lines();
        if (l.Active() && (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert) && !l.CheckBrowseMode())
            return false;
        postBill();
        return true;
    } catch (const SqlError &e) {
        cancelBillEdit();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        cancelBillEdit();
    }
    return false;
}

// After a change or a print that did not happen: the bill and its lines as
// stored. A bill that is gone, or that was open here and is closed now, is
// put away (the table map shows where it went).
void TBillPrinting::readStoredBill(bool wasClosed)
{
    TDDSet &b = bill();
    TDDSet &l = lines();
    try {
        if (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert)
            l.Cancel();
        if (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert)
            b.Cancel();
        if (!b.Active() || b.IsEmpty() || !b.RefreshRecord() || (!wasClosed && isClosedBill())) {
            m_fdm.CloseBillDataSets();
            if (m_fdm.RefreshTableMap)
                m_fdm.RefreshTableMap();
            return;
        }
        reopenLines();
    } catch (const SqlError &) {
    } catch (const AbortOperation &) {
    }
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
bool TBillPrinting::runOnBill(const std::function<void()> &change, bool printRecordOfClosed, const Reporter &report)
{
    const bool closed = isClosedBill();
    QString err;
    try {
        if (closed && printRecordOfClosed) {
            TRivuvezDB &db = m_fdm.Connection();
            ScopedTransaction transaction(db);
            if (!bill().RebaseRecord(db.LockRowsClause()))
                throw BillClosedError();
            if (!isClosedBill())
                throw SqlError(TDDSet::LostUpdateText());
            change();
            transaction.Commit();
        } else {
            m_fdm.RunBillChange([&] {
                ScopedTransaction own(m_fdm.Connection());
                change();
                own.Commit();
            });
        }
        return true;
    } catch (const SqlError &e) {
        err = e.message();
    } catch (const AbortOperation &) {
    }
    readStoredBill(closed);
    if (!err.isEmpty() && report)
        report(err);
    return false;
}

// Writes columns of the stored bill, inside the transaction that locked it,
// through a data set of its own (the update names the values it read and is
// audited like any post), then reads the bill's record again, so that what
// prints is what is stored.
void TBillPrinting::writeBill(const BillValues &values)
{
    TDDSet row(bill().Connection());
    row.CommandText = QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=?");
    row.Parameters = {bill().AsInteger(QStringLiteral("FISCOUNTER"))};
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
    if (!bill().RebaseRecord())
        throw BillClosedError();
}

// The next receipt number (drawn inside the print's transaction: the counter
// row stays locked until the print went out or was taken back, so numbers
// are handed out without gaps, one workstation after the other).
int TBillPrinting::drawReceiptNumber()
{
    m_fdm.EnsureBillSwitches();
    const QString name = m_fdm.BillSwitches().ReceiptNumberPerDepartment
                             ? QStringLiteral("AdisyonFisNo ") + m_till.DepartmentCode
                             : QStringLiteral("AdisyonFisNo");
    return counters::Draw(m_fdm.Connection(), name);
}

// Prints a bill template (".RPF") inside the print's transaction, as the print
// dispatcher would: on the raw printer chosen before (a failure comes back in
// `error`), or, for the text viewer, the expanded text into `viewer`, shown
// after the commit. True when it went out (or will be shown).
bool TBillPrinting::printDesign(const QString &design, const QString &printer, QStringList &viewer, QString &error)
{
    const PrintDecision d = Decide(design);
    if (d.step != ReportStep::ShowText && !IsRaw(d))
        return false;
    const TExpandedReport e = ExpandTextTemplate(design, &bill(), &lines(), m_fdm.KeepBillAtTable());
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

// The bill print. The record of the print (count, time, folio balance, tax
// bases and a new receipt number) and the print itself run in one
// transaction on the locked bill, the print before the commit; the printed
// lines are marked in it too. A print that does not go out, or whose printer
// choice was cancelled, leaves the bill, its lines and the receipt counter as
// they were. `language`: the language window's choice (0 "ADISYON.RPF", n
// "ADISYON" + n + ".RPF"); -1: the bill's own design (the bill-keeping mode's,
// or FastReport when so set).
bool TBillPrinting::printBillAs(int language)
{
    TDDSet &b = bill();
    const bool keep = m_fdm.KeepBillAtTable();
    const bool fr3 = language < 0 && FR3Bill();
    QString printer = BillPrinterName();
    if (!fr3 && !ChoosePrinterFirst(language >= 0 ? LanguageDesign(language) : QStringLiteral("ADISYON.RPF"), printer)) {
        return false;   // "Vazgeç": nothing printed, nothing written
    }
    const bool closed = isClosedBill();
    // A design bill shown on screen first waits for the user: it is shown
    // once its print is recorded, as the text viewer is, so nothing waits
    // while the bill and the receipt counter are locked.
    const bool shownFirst =
        fr3 && ReadSetting(settings::OnceEkrandaGoster);
    QStringList viewer;
    QString design;
    const bool printed = runOnBill(
        [&] {
            viewer.clear();
            m_fdm.ReloadLines();
            const int count = b.AsInteger(QStringLiteral("YAZCOUNT"));
            design = language >= 0 ? LanguageDesign(language)
                     : keep        ? (count == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSSON.RPF"))
                                   : QStringLiteral("ADISYON.RPF");
            BillValues values{{QStringLiteral("YAZCOUNT"), count + 1}, {QStringLiteral("KSAATI"), m_fdm.Now().time()}};
            // The guest's folio balance, and (for the print only) the balance
            // after this bill.
            std::optional<double> balanceAfter;
            if (b.AsString(QStringLiteral("MODANO")) != QLatin1String("T9999") && m_fdm.Settings().IntegrationMode == QLatin1String("0") &&
                !b.AsString(QStringLiteral("MKNO")).isEmpty()) {
                const double balance = roomcharge::BillFolioBalance(m_db, b.AsInteger(QStringLiteral("MKNO")));
                values << qMakePair(QStringLiteral("MUSTERIBAKIYE"), QVariant(balance));
                balanceAfter = money::Round(balance - b.AsFloat(QStringLiteral("TOPLAM")));
            }
            b.CalculateFields();
            values << qMakePair(QStringLiteral("MATRAH"),
                                QVariant(money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                      b.AsFloat(QStringLiteral("DMATRAH")))))
                   << qMakePair(QStringLiteral("KDV"),
                                QVariant(money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                      b.AsFloat(QStringLiteral("DKDV")))))
                   << qMakePair(QStringLiteral("FISNO"), QVariant(drawReceiptNumber()));
            writeBill(values);
            const QList<int> keys = lineKeys();
            if (balanceAfter) {
                editBill();
                b.SetValue(QStringLiteral("MUSTERIBAKIYE2"), *balanceAfter);
            }
            QString error;
            const bool sent = fr3 ? (shownFirst || printBillFR3()) : printDesign(design, printer, viewer, error);
            if (!sent)
                PrintFailed(error);
            cancelBillEdit();
            // A closed bill's lines stay as they are.
            if (!closed)
                SetBillLineFlag(m_fdm, QStringLiteral("YAZ"), b.AsInteger(QStringLiteral("FISCOUNTER")), keys);
        },
        true, ShowFailure);
    if (!printed)
        return false;
    reopenLines();
    if (!viewer.isEmpty())
        m_out.ShowReportText(design, viewer);
    if (shownFirst)
        printBillFR3();
    return true;
}

void TBillPrinting::workPage()
{
    if (m_fdm.ShowWorkPage)
        m_fdm.ShowWorkPage();
}

bool TBillPrinting::enterBillText(const QString &field, const QString &prompt)
{
    if (!billOpen())
        return false;
    QString value = bill().AsString(field);
    if (!CurrentPrompter()->inputText(QStringLiteral("Adisyon No"), prompt, value))
        return false;
    return runOnBill(
        [&] {
            editBill();
            bill().SetValue(field, value);
            postBill();
        },
        false, ShowFailure);
}

// ---- Printers -----------------------------------------------------------------------------

QString TBillPrinting::BillPrinterName() const
{
    return departmentPrinter(QStringLiteral(" Nolu Departman Adisyon Yazıcısı"));
}

QString TBillPrinting::InvoicePrinterName() const
{
    return departmentPrinter(QStringLiteral(" Nolu Departman Fatura Yazıcısı"));
}

QString TBillPrinting::RollPrinterName() const
{
    return departmentPrinter(QStringLiteral(" Nolu Departman Rulo Adisyon Yazıcısı"));
}

// ---- The bill ---------------------------------------------------------------------------------

int TBillPrinting::AssignBillNumber()
{
    int number = 0;
    m_fdm.RunBillChange([&] {
        number = drawReceiptNumber();
        writeBill({{QStringLiteral("FISNO"), number}});
    });
    return number;
}

bool TBillPrinting::CalcTotalsByProductType()
{
    if (!billOpen())
        return false;
    // A closed bill keeps the totals it was closed with.
    if (isClosedBill())
        return true;
    TDDSet &b = bill();
    // The lines are summed under the lock of the bill, as they are stored.
    return runOnBill(
        [&] {
            const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
            double food = 0, drink = 0;
            {
                QString err;
                auto q = TDDSet::RunBound(
                    m_fdm.Connection(),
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
            editBill();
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
            postBill();
        },
        false, [](const QString &e) { HandleError(e); });
}

bool TBillPrinting::PrintBill()
{
    const dberror::Intent intent(QStringLiteral("adisyon yazdırılıyor"));
    if (!billOpen())
        return false;
    m_fdm.EnsureBillSwitches();
    EnsureDefaultTemplates(&m_db);
    if (!storePendingEdits())
        return false;
    const QString table = bill().AsString(QStringLiteral("MASANO"));
    if (table != QLatin1String("9999") && table != QLatin1String("Z9999") &&
        ReadSetting(settings::AdisyonDilSecenekleriSunulsun) &&
        !m_fdm.KeepBillAtTable()) {
        // The language window: its choice prints the bill in that language.
        const int choice = m_out.ChooseLanguage();
        return choice >= 0 && printBillAs(choice);
    }
    if (ReadSetting(settings::AdisyonYazdirilacaktirOnayiAl))
        ShowInfo(QStringLiteral("Adisyon Yazdırılacaktır ; Lütfen Yazıcıya Adisyonu Yerleştirip Onaylayınız"));
    return printBillAs(-1);
}

bool TBillPrinting::PrintBillInLanguage(int choice)
{
    if (!billOpen())
        return false;
    EnsureDefaultTemplates(&m_db);
    if (!storePendingEdits())
        return false;
    return printBillAs(qMax(0, choice));
}

bool TBillPrinting::PrintTableCopy()
{
    if (!billOpen())
        return false;
    EnsureDefaultTemplates(&m_db);
    if (!storePendingEdits())
        return false;
    TDDSet &b = bill();
    QString printer = BillPrinterName();
    if (!ChoosePrinterFirst(QStringLiteral("ADSBAS.RPF"), printer))
        return false;
    QStringList viewer;
    QString design;
    // The copy, its count and the marks of its lines in one change of the bill.
    const bool printed = runOnBill(
        [&] {
            viewer.clear();
            m_fdm.ReloadLines();
            const int count = b.AsInteger(QStringLiteral("YAZCOUNT"));
            design = count == 0 ? QStringLiteral("ADSBAS.RPF") : QStringLiteral("ADSARA.RPF");
            const QString type = b.AsString(QStringLiteral("TUR"));
            if (type != QLatin1String("SATIS") && type != QLatin1String("SOLD"))
                design = QStringLiteral("ODENMEZ.RPF");
            const QList<int> keys = lineKeys();
            QString error;
            if (!printDesign(design, printer, viewer, error))
                PrintFailed(error);
            writeBill({{QStringLiteral("YAZCOUNT"), count + 1}});
            SetBillLineFlag(m_fdm, QStringLiteral("YAZ"), b.AsInteger(QStringLiteral("FISCOUNTER")), keys);
        },
        false, ShowFailure);
    if (!printed)
        return false;
    reopenLines();
    if (!viewer.isEmpty())
        m_out.ShowReportText(design, viewer);
    return true;
}

void TBillPrinting::MarkLinesPrinted(const QList<int> &printedKeys)
{
    if (!billOpen())
        return;
    const QList<int> keys = printedKeys.isEmpty() ? lineKeys() : printedKeys;
    const bool marked = runOnBill(
        [&] { SetBillLineFlag(m_fdm, QStringLiteral("YAZ"), bill().AsInteger(QStringLiteral("FISCOUNTER")), keys); }, false,
        [](const QString &e) { HandleError(QStringLiteral("Query Calismadi : ") + e); });
    // The lines data set shows the marks.
    if (marked)
        reopenLines();
}

// ---- Buttons ------------------------------------------------------------------------------------

bool TBillPrinting::SendOrdersButton()
{
    if (!billOpen()) {
        workPage();
        return false;
    }
    m_fdm.EnsureBillSwitches();
    TDDSet &b = bill();
    // The order time and the totals in one change of the bill.
    const bool stamped = runOnBill(
        [&] {
            if (m_fdm.BillSwitches().OrderTimeAsOpening) {
                editBill();
                b.SetValue(QStringLiteral("ASAATI"), m_fdm.Now().time());
                postBill();
            }
            m_fdm.RecalcBillTotals();
        },
        false, ShowFailure);
    if (!stamped) {
        if (!billOpen())
            workPage();
        return false;
    }
    const bool sent = m_fdm.SendOrders();
    if (m_fdm.KeepBillAtTable()) {
        if (b.AsInteger(QStringLiteral("YAZCOUNT")) == 0) {
            if (AskYesNo(QStringLiteral("Adisyonu Yazıcıya Koyup Onaylayınız")))
                PrintTableCopy();
        } else if (!AskYesNo(QStringLiteral("Ara Adisyonu Yazdırma Atlansın mı ?"))) {
            if (AskYesNo(QStringLiteral("Adisyonu Yazıcıya Koyup Onaylayınız ?")))
                PrintTableCopy();
        }
    }
    m_fdm.MergeBillLines();
    if (billOpen() && IsCounterSaleTable(b.AsString(QStringLiteral("MASANO"))))
        BillButton();
    else
        m_fdm.CloseBillDataSets();
    workPage();
    return sent;
}

bool TBillPrinting::BillButton()
{
    if (!billOpen()) {
        workPage();
        return false;
    }
    m_fdm.EnsureBillSwitches();
    TDDSet &b = bill();
    bool printed = false;
    try {
        QString table = b.AsString(QStringLiteral("MASANO"));
        if (ReadSetting(settings::AdisyonTekrarYazdirilamaz) &&
            dbaccess::First(m_db, QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART=? and MASANO=?"),
                            {m_till.DepartmentCode, table})
                    .toString() == QLatin1String("2"))
            throw SqlError(QStringLiteral("Adisyon Daha Önceden Yazdırılmış!"));
        if (ReadSetting(settings::FolyoIndirimleriniIndirimTablosundanHesapla) &&
            b.AsString(QStringLiteral("MODANO")) != m_fdm.Settings().DefaultCustomerCode && m_fdm.ApplyDiscountTable)
            m_fdm.ApplyDiscountTable();
        if (table.contains(QLatin1String("PAKET"), Qt::CaseInsensitive)) {
            const int result = m_out.InvoiceCard();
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
            if (!runOnBill([this] { m_fdm.RecalcBillTotals(); }, false, ShowFailure)) {
                workPage();
                return false;
            }
            CalcTotalsByProductType();

            if (m_fdm.KeepBillAtTable()) {
                printed = PrintBill();
                m_fdm.SendOrders();
                m_fdm.MergeBillLines();
            } else {
                m_fdm.SendOrders();
                m_fdm.MergeBillLines();
                // Another workstation closed the bill meanwhile (the sending
                // said so and read it again): what was pressed was the print
                // of an open bill, not a reprint of the closed one.
                if (!billOpen() || isClosedBill()) {
                    if (billOpen())
                        m_fdm.CloseBillDataSets();
                    if (m_fdm.RefreshTableMap)
                        m_fdm.RefreshTableMap();
                    workPage();
                    return false;
                }
                printed = PrintBill();
            }
        }

        if (m_fdm.ShowBillPage)
            m_fdm.ShowBillPage();
        if (printed && billOpen() && b.AsInteger(QStringLiteral("FISNO")) != 0) {
            const QString where = QStringLiteral(" WHERE MASANO=") + SQLQuote(table) + QStringLiteral(" AND DEPART = ") +
                                  SQLQuote(m_till.DepartmentCode);
            if (m_fdm.BillSwitches().AutoCloseZeroBill && money::Cents(b.AsFloat(QStringLiteral("TOPLAM"))) == 0) {
                m_fdm.CloseBillDataSets();
                dbaccess::Exec(m_db, QStringLiteral("UPDATE MASALAR SET STATU = 3") + where);
            } else {
                dbaccess::Exec(m_db, QStringLiteral("UPDATE MASALAR SET STATU = 2") + where);
            }
            if (m_fdm.RefreshTableMap)
                m_fdm.RefreshTableMap();
        }
        if (IsCounterSaleTable(table) && m_fdm.PaymentButton)
            m_fdm.PaymentButton();
        if (ReadSetting(settings::AdisyonYazdiktanSonraMasaKapansin))
            m_fdm.CloseBillDataSets();
    } catch (const SqlError &e) {
        cancelBillEdit();
        ShowError(e.message());
        return false;
    } catch (const AbortOperation &) {
        cancelBillEdit();
        return false;
    }
    workPage();
    return printed;
}

bool TBillPrinting::SendOrderAndPrintBill()
{
    if (!billOpen())
        return false;
    if (!isClosedBill()) {
        m_fdm.SendOrders();
        m_fdm.MergeBillLines();
        if (!billOpen() || !runOnBill([this] { m_fdm.RecalcBillTotals(); }, false, ShowFailure))
            return false;
    }
    return PrintBill();
}

bool TBillPrinting::InvoiceButton()
{
    if (!billOpen()) {
        workPage();
        return false;
    }
    EnsureDefaultTemplates(&m_db);
    CalcTotalsByProductType();
    bool printed = false;
    const int result = m_out.InvoiceCard();
    if (result == 1 && billOpen()) {
        TDDSet &b = bill();
        // The amount in words, for the invoice (of a closed bill too: it is
        // part of the record of its print).
        const bool written = runOnBill(
            [&] {
                QString words = MoneyInWords(b.AsFloat(QStringLiteral("TOPLAM")));
                // The column holds what fits; the templates print the words of the total themselves.
                const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON"));
                const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("FYAZIYLA")) : nullptr;
                if (c && c->width > 0)
                    words = words.left(c->width);
                writeBill({{QStringLiteral("FYAZIYLA"), words}});
            },
            true, ShowFailure);
        if (!written)
            return false;
        const QString printer = InvoicePrinterName();
        if (!AskYesNo(QStringLiteral("Faturayı Basmak İçin Yerleştirdikten Sonra Onaylayınız")))
            return false;   // nothing printed; the bill stays open
        if (SettingText(settings::FaturaCiktisindaFR3Kullan) ==
            QLatin1String("0"))
            printed = m_out.PrintReport(QStringLiteral("MVFatura.RPF"), &b, &lines(), printer, m_fdm.KeepBillAtTable());
        else
            printed = printFR3(QStringLiteral("MVFatura.FR3"), &b, &lines());
    }
    m_fdm.CloseBillDataSets();
    workPage();
    return printed;
}

// ---- Menu items ---------------------------------------------------------------------------------

bool TBillPrinting::PrintBillHeader()
{
    if (!billOpen())
        return false;
    EnsureDefaultTemplates(&m_db);
    return m_out.PrintReport(QStringLiteral("ADSBAS.RPF"), &bill(), &lines(), BillPrinterName(), m_fdm.KeepBillAtTable());
}

bool TBillPrinting::PrintBillContent()
{
    if (!billOpen())
        return false;
    EnsureDefaultTemplates(&m_db);
    return m_out.PrintReport(QStringLiteral("ADISSON.RPF"), &bill(), &lines(), BillPrinterName(), m_fdm.KeepBillAtTable());
}

// The bill in full on the roll printer. It prints what is stored, so the
// bill's tax (by product kind, as for the bill print) is recorded first, in
// the print's transaction on the locked bill (the print before the commit).
// It only prints: the receipt number (a bill without one prints 0), the
// count of bill prints and the printed marks of the lines are the bill
// print's ("&Adisyon") and stay as they are, so the receipt counter has no
// number that a later bill print replaces.
bool TBillPrinting::PrintBillOnRollPrinter()
{
    if (!billOpen())
        return false;
    EnsureDefaultTemplates(&m_db);
    if (!storePendingEdits())
        return false;
    KeepModeOff off(m_fdm.BillSwitches());
    const QString design = QStringLiteral("ADISYON.RPF");
    QString printer = RollPrinterName();
    if (!ChoosePrinterFirst(design, printer))
        return false;
    // The totals as the lines give them (a closed bill keeps its own).
    if (!isClosedBill() && !runOnBill([this] { m_fdm.RecalcBillTotals(); }, false, ShowFailure))
        return false;
    if (!CalcTotalsByProductType())
        return false;
    TDDSet &b = bill();
    // The viewer and the raw printer print inside the transaction; any other
    // output (a design, Excel, a file) after the values are stored.
    const PrintDecision decision = Decide(design);
    const bool inside = decision.step == ReportStep::ShowText || IsRaw(decision);
    QStringList viewer;
    const bool printed = runOnBill(
        [&] {
            viewer.clear();
            m_fdm.ReloadLines();
            b.CalculateFields();
            const BillValues values{
                {QStringLiteral("MATRAH"), money::Round(b.AsFloat(QStringLiteral("YMATRAH")) + b.AsFloat(QStringLiteral("IMATRAH")) +
                                                        b.AsFloat(QStringLiteral("DMATRAH")))},
                {QStringLiteral("KDV"), money::Round(b.AsFloat(QStringLiteral("YKDV")) + b.AsFloat(QStringLiteral("IKDV")) +
                                                     b.AsFloat(QStringLiteral("DKDV")))}};
            writeBill(values);
            QString error;
            if (inside && !printDesign(design, printer, viewer, error))
                PrintFailed(error);
        },
        true, ShowFailure);
    if (!printed)
        return false;
    reopenLines();
    if (!inside)
        return m_out.PrintReport(design, &b, &lines(), printer, m_fdm.KeepBillAtTable());
    if (!viewer.isEmpty())
        m_out.ShowReportText(design, viewer);
    return true;
}

int TBillPrinting::PrintOpenBills()
{
    m_fdm.EnsureBillSwitches();
    EnsureDefaultTemplates(&m_db);
    TDDSet &b = bill();
    m_fdm.CloseBillDataSets();
    b.CommandText.clear();
    b.eFilter = QStringLiteral("DEPKODU=") + SQLQuote(m_till.DepartmentCode);
    int printed = 0;
    QString err;
    if (!b.Open(&err)) {
        HandleError(err);
        return 0;
    }
    for (b.First(); !b.Eof(); b.Next())
        if (m_out.PrintReport(QStringLiteral("ADISYON.RPF"), &b, &lines(), m_fdm.BillSwitches().OpenBillsPrinter,
                             m_fdm.KeepBillAtTable()))
            ++printed;
    // No bill of the list stays the open bill.
    m_fdm.CloseBillDataSets();
    return printed;
}

void TBillPrinting::ToggleBillReceipt()
{
    if (!billOpen())
        return;
    // The stored value is the one turned over.
    runOnBill(
        [this] {
            editBill();
            bill().SetValue(QStringLiteral("FISLI"), !bill().AsBoolean(QStringLiteral("FISLI")));
            postBill();
        },
        false, ShowFailure);
}

bool TBillPrinting::EnterBillNumber()
{
    return enterBillText(QStringLiteral("ADISYONNO"), QStringLiteral("Adisyon Nosunu Giriniz"));
}

bool TBillPrinting::EnterCaptainOrderNumbers()
{
    return enterBillText(QStringLiteral("ODERNO"), QStringLiteral("Kaptan Order Nolarını Giriniz"));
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

bool TBillPrinting::OpenBillDesign(BillDesign design)
{
    if (!AskSystemPassword())
        return false;
    EnsureDefaultTemplates(&m_db);
    auto fr3 = [](const QString &key) {
        return ReadParam(QStringLiteral("Yazdir"), key, QStringLiteral("0")) != QLatin1String("0");
    };
    auto runFR3 = [this](const QString &name) { return m_out.RunFR3Report(name, m_fdm.tAdisyon, m_fdm.tAdsSatir); };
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
