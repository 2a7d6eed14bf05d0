/*
 * Two windows and two openers for bills and the report menu. TFTAdisyonL lists bills from the
 * source chosen in its radio group, shows one bill's lines after an operation password, and prints
 * or deletes the current bill. Every query it runs comes from billarchive and fills read-only
 * grids through Fill and CellText. TFRaporM loads the report menu file into an editor when shown
 * and writes it back as UTF-8 on Post. OpenBillArchive asks a password before the list;
 * OpenArchivedBill opens the window on one bill if it exists.
 */
#include "ui/pos/ArchiveWindows.h"

#include "core/base/Amounts.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/ShownNumbers.h"
#include "core/sql/SqlDialect.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "pos/TFDM.h"
#include "core/base/TextCodec.h"
#include "ui_TFRaporM.h"
#include "ui_TFTAdisyonL.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTableWidget>

namespace ba = billarchive;

namespace {

// A cell in the program's Turkish forms: the day "13.12.2026", money with two
// decimals "1.234,50", a quantity "2,5"; whatever engine the row came from
// (the file engine hands dates as texts).
QString CellText(const QVariant &v, const QString &field)
{
    // A NULL or invalid value shows as an empty cell.
    if (v.isNull() || !v.isValid())
        return QString();
    if (field == QLatin1String("TARIH")) {
        const QDate d = TDDSet::ToDate(v);
        // A value the date reader cannot read is shown as it came.
        return d.isValid() ? d.toString(dialect::ShortDateFormat()) : v.toString();
    }
    // Anything not numeric, such as codes or names, shows unchanged.
    if (!amounts::IsNumberType(v))
        return v.toString();
    static const QStringList money = {QStringLiteral("TOPLAM"), QStringLiteral("ONAKIT"), QStringLiteral("OKK"),
                                      QStringLiteral("OACIK"),  QStringLiteral("BIRIMFIYAT"), QStringLiteral("TUTARH")};
    // ADET is tested before the money branch, so a fractional quantity like 2.5 shows as a number,
    // "2,5", not as money.
    if (field == QLatin1String("ADET"))
        return amounts::ShownNumber(v.toDouble());
    // Listed money fields and any other fractional number get two decimals, e.g. 1234.5 as
    // "1.234,50"; an integer-typed field outside the list keeps its plain digits.
    if (money.contains(field) || !amounts::IsIntegerType(v))
        return amounts::ShownMoney(v.toDouble());
    return v.toString();
}

void Fill(QTableWidget *grid, TDDSet &q, const QStringList &fields, const QStringList &titles)
{
    // clear also drops the old header labels, which are set again just below.
    grid->clear();
    grid->setColumnCount(fields.size());
    grid->setHorizontalHeaderLabels(titles);
    grid->setRowCount(q.RecordCount());
    for (int r = 0; r < q.RecordCount(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            // A field the query lacks leaves its column empty.
            const int f = q.FindField(fields.at(c));
            const QVariant v = f >= 0 ? q.Value(r, f) : QVariant();
            auto *item = new QTableWidgetItem(CellText(v, fields.at(c)));
            // Every cell carries the row's FISCOUNTER, so CurrentBill finds the bill whichever
            // column is current.
            item->setData(Qt::UserRole, q.Value(r, q.FindField(QStringLiteral("FISCOUNTER"))).toInt());
            grid->setItem(r, c, item);
        }
}

}  // namespace

// ---- TFTAdisyonL -------------------------------------------------------------------------------

TFTAdisyonL::TFTAdisyonL(QWidget *parent, ba::Source start, int onlyBill)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFTAdisyonL>()), m_source(start), m_onlyBill(onlyBill)
{
    SetupContent(*m_ui);
    setWindowTitle(QStringLiteral("Adisyon Listesi"));
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBakiye = m_ui->DBakiye;
    RG[0] = m_ui->RG0;
    RG[1] = m_ui->RG1;
    RG[2] = m_ui->RG2;
    // The list has nothing to post, so Post is hidden and the cancel button closes the window.
    BtnPost->hide();
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    for (QTableWidget *g : {DBGrid1, DBGrid2}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // The card window shows the archive tables only: no choice then.
    m_ui->RG->setVisible(start != ba::Source::Archive);
    for (int i = 0; i < 3; ++i)
        connect(RG[i], &QRadioButton::clicked, this, [this, i] { RGClick(i); });
    // Moving to another bill empties the lines grid and total, so they never show a bill other
    // than the selected one; they return only through BtnDetayClick.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        DBGrid2->clear();
        DBGrid2->setRowCount(0);
        DBakiye->clear();
    });
    connect(m_ui->BtnDetay, &QPushButton::clicked, this, &TFTAdisyonL::BtnDetayClick);
    connect(m_ui->PrintRec, &QPushButton::clicked, this, &TFTAdisyonL::PrintRecClick);
    connect(m_ui->BtnSil, &QPushButton::clicked, this, &TFTAdisyonL::DeleteClick);
    Reload();
}

TFTAdisyonL::~TFTAdisyonL() = default;

void TFTAdisyonL::RGClick(int choice)
{
    const ba::Source sources[] = {ba::Source::OpenOnly, ba::Source::OpenAndDay, ba::Source::DayAndArchive};
    // qBound keeps an out-of-range index on the nearest choice: 5 becomes 2, DayAndArchive.
    m_source = sources[qBound(0, choice, 2)];
    // Checking the button here keeps the group in step when RGClick is called from code.
    RG[qBound(0, choice, 2)]->setChecked(true);
    Reload();
}

void TFTAdisyonL::Reload()
{
    TDDSet q(FSDM->DB);
    // The statement depends on m_source and m_onlyBill, so Reload must follow any change to
    // either.
    q.CommandText = billarchive::BillsStatement(m_source, m_onlyBill);
    QString err;
    if (!q.Open(&err)) {
        ShowError(err);
        return;
    }
    Fill(DBGrid1, q,
         {QStringLiteral("FISCOUNTER"), QStringLiteral("ADISYONNO"), QStringLiteral("DEPKODU"), QStringLiteral("MASANO"),
          QStringLiteral("TARIH"), QStringLiteral("GARSONKODU"), QStringLiteral("TOPLAM"), QStringLiteral("ONAKIT"),
          QStringLiteral("OKK"), QStringLiteral("OACIK")},
         {QStringLiteral("Adisyon ID"), QStringLiteral("Adisyon No"), QStringLiteral("Departman"), QStringLiteral("Masa"),
          QStringLiteral("Tarih"), QStringLiteral("Garson"), QStringLiteral("Toplam"), QStringLiteral("Nakit"),
          QStringLiteral("K.Kartı"), QStringLiteral("Açık")});
    DBGrid2->clear();
    DBGrid2->setRowCount(0);
    DBakiye->clear();
    // When opened on a single bill, its row is made current so detail and print act on it at once.
    if (m_onlyBill && DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

int TFTAdisyonL::CurrentBill() const
{
    const QTableWidgetItem *item = DBGrid1->currentItem();
    // 0 means no bill is selected; the actions below return early on it.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TFTAdisyonL::showLines()
{
    TDDSet q(FSDM->DB);
    q.CommandText = billarchive::LinesStatement(m_source, CurrentBill());
    QString err;
    if (!q.Open(&err)) {
        ShowError(err);
        return;
    }
    Fill(DBGrid2, q,
         {QStringLiteral("URUNKODU"), QStringLiteral("ADI"), QStringLiteral("ADET"), QStringLiteral("BIRIMFIYAT"),
          QStringLiteral("TUTARH")},
         {QStringLiteral("Kodu"), QStringLiteral("Adı"), QStringLiteral("Adet"), QStringLiteral("Birim Fiyat"),
          QStringLiteral("Tutar")});
    // The total comes from a separate billarchive query for the same source and bill, not from the
    // grid.
    DBakiye->setText(amounts::ShownMoney(billarchive::BillLinesTotal(m_source, CurrentBill())));
}

void TFTAdisyonL::BtnDetayClick()
{
    if (!CurrentBill())
        return;
    // The password is asked only once a bill is selected, and a refusal loads no lines.
    if (!AskOperationPassword(QStringLiteral("Adisyon Arşiv Detay")))
        return;
    showLines();
}

void TFTAdisyonL::PrintRecClick()
{
    if (!CurrentBill() || !AskYesNo(QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
        return;
    TDDSet bill(FSDM->DB), lines(FSDM->DB);
    // The bill row is read straight from the source's bill table by FISCOUNTER; its lines use the
    // same statement as the detail grid.
    bill.CommandText = QStringLiteral("SELECT * FROM ") + billarchive::BillTable(m_source) +
                       QStringLiteral(" WHERE FISCOUNTER=") + QString::number(CurrentBill());
    lines.CommandText = billarchive::LinesStatement(m_source, CurrentBill());
    QString err;
    if (!bill.Open(&err) || !lines.Open(&err)) {
        ShowError(err);
        return;
    }
    // The report file name is the window's object name cut to eight characters plus ".Rpf";
    // m_keepAtTable passes on the keep-at-table mode.
    PrintReport(objectName().left(8) + QStringLiteral(".Rpf"), &bill, &lines, QString(), m_keepAtTable);
}

void TFTAdisyonL::DeleteClick()
{
    const int bill = CurrentBill();
    if (!bill)
        return;
    // DeleteBill returns an error text, empty on success; a null database is passed when FSDM is
    // not set.
    const QString failure = billarchive::DeleteBill(FSDM ? FSDM->DB : nullptr, bill);
    if (!failure.isEmpty()) {
        ShowError(failure);
        return;
    }
    // Reloading after success removes the deleted bill's row.
    Reload();
}

// ---- TFRaporM ------------------------------------------------------------------------------------

TFRaporM::TFRaporM(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFRaporM>())
{
    SetupContent(*m_ui);
    setWindowTitle(QStringLiteral("Raporlar Menusu"));
    MM = m_ui->MM;
}

TFRaporM::~TFRaporM() = default;

void TFRaporM::FormShow()
{
    TFSimple::FormShow();
    QFile f(progfolder::ResolvePath(CoreValues.ReportMenuFile));
    // An empty configured name counts as not found, whatever the open returns; the editor is
    // cleared so no stale menu shows.
    if (CoreValues.ReportMenuFile.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        MM->clear();
        ShowMessage(Translate(QStringLiteral("Konfig Dosyası Bulunamıyor")) + QStringLiteral(" : ") + CoreValues.ReportMenuFile);
        return;
    }
    MM->setPlainText(textcodec::DecodeLegacyText(f.readAll()));
}

void TFRaporM::BtnPostClick()
{
    const QString path = progfolder::ResolvePath(CoreValues.ReportMenuFile);
    QSaveFile f(path);
    QString text = MM->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    // QSaveFile replaces the file only on commit, so any failed step leaves the old menu intact
    // and keeps the window open.
    if (CoreValues.ReportMenuFile.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("Rapor menüsü kaydedilemedi: ") + CoreValues.ReportMenuFile);
        return;
    }
    // The base post runs only after the file is saved.
    TFSimple::BtnPostClick();
}

// ---- Openers -------------------------------------------------------------------------------------

void OpenBillArchive(TFDM *fdm)
{
    if (!AskOperationPassword(QStringLiteral("Adisyon Arşivi")))
        return;
    TFTAdisyonL w(MainForm());
    // A null fdm means keep-at-table mode is off.
    w.SetBillKeepAtTableMode(fdm && fdm->KeepBillAtTable());
    w.exec();
}

void OpenArchivedBill(int bill)
{
    // The bill is looked up in the archive first, so an unknown number shows the not-found text
    // instead of an empty list.
    if (!ba::BillExists(ba::Source::Archive, bill)) {
        ShowError(ba::BillNotFoundText());
        return;
    }
    // Opened on the archive with one bill, the window hides the source choice and makes that
    // bill's row current.
    TFTAdisyonL w(MainForm(), ba::Source::Archive, bill);
    w.exec();
}
