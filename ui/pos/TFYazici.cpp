/*
 * Edits which printers each department prints on. A department list comes from DEPART, and six
 * editable printer boxes are filled from the raw or the page printer list according to the output
 * mode. Three check boxes each store their setting when clicked. FormShow and FormClose run once
 * per show and hide, opening and closing the department query; saving writes one settings row per
 * box for the chosen department.
 */
#include "ui/pos/TFYazici.h"

#include "core/session/Messages.h"
#include "reports/RawPrinting.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui_TFYazici.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

// Raw printer names come from InstalledPrinters by default; tests can swap either list.
std::function<QStringList()> TFYazici::RawPrinterList = [] { return InstalledPrinters(); };
// The system's printers, then the names this workstation sends elsewhere
// (a file, a network printer): printing resolves those in either mode.
std::function<QStringList()> TFYazici::PagePrinterList = [] {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << MappedPrinterNames();
    // removeDuplicates keeps the first occurrence, so a mapped name equal to a system printer
    // appears once, in the system printer's place.
    names.removeDuplicates();
    return names;
};

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

// Only the exact text "1" counts as on; "0", empty or anything else is off.
bool On(const QString &value)
{
    return value == QLatin1String("1");
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

TFYazici::TFYazici(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFYazici>())
{
    m_ui->setupUi(this);
    // Closing the dialog only hides it; it is not deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    DBDepart = m_ui->DBDepart;
    CBAdisyonPrn = m_ui->CBAdisyonPrn;
    CBFaturaPrn = m_ui->CBFaturaPrn;
    CBYazici1 = m_ui->CBYazici1;
    CBYazici2 = m_ui->CBYazici2;
    CBYazici3 = m_ui->CBYazici3;
    CBYazici4 = m_ui->CBYazici4;
    LCiktiTuru = m_ui->LCiktiTuru;
    CBSiparis = m_ui->CBSiparis;
    CBDos = m_ui->CBDos;
    CBDirekCikti = m_ui->CBDirekCikti;
    BtnPost = m_ui->BtnPost;
    BtnExit = m_ui->BtnExit;

    tDept = new TDDSet(FSDM->DB, this);
    tDept->setObjectName(QStringLiteral("tDept"));
    tDept->CommandText = QStringLiteral("SELECT KODU,ADI FROM DEPART ORDER BY KODU");

    // The department box follows the current row of tDept and moves it.
    connect(DBDepart, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Indexes outside the query's rows, such as -1 when the box is cleared, leave the row
        // where it is.
        if (tDept->Active() && index >= 0 && index < tDept->RecordCount())
            tDept->SetRecNo(index);
    });
    connect(CBSiparis, &QCheckBox::clicked, this, [this] { CBSiparisClick(); });
    connect(CBDos, &QCheckBox::clicked, this, [this] { CBDosClick(); });
    connect(CBDirekCikti, &QCheckBox::clicked, this, [this] { CBDirekCiktiClick(); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TFYazici::~TFYazici() = default;

QList<QComboBox *> TFYazici::PrinterBoxes() const
{
    return {CBAdisyonPrn, CBFaturaPrn, CBYazici1, CBYazici2, CBYazici3, CBYazici4};
}

QString TFYazici::DepartmentCode() const
{
    // With no open query or no rows the code is empty, and BtnPostClick then has nothing to save.
    if (!tDept->Active() || tDept->IsEmpty())
        return QString();
    return tDept->AsString(QStringLiteral("KODU")).trimmed();
}

void TFYazici::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown pairs each FormShow with one FormClose, even when show or hide events repeat.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFYazici::hideEvent(QHideEvent *event)
{
    if (m_shown) {
        m_shown = false;
        FormClose();
    }
    QDialog::hideEvent(event);
}

void TFYazici::fillDepartments()
{
    QString err;
    // A failed open is reported and leaves the box as it was.
    if (!tDept->Open(&err)) {
        HandleError(err);
        return;
    }
    // Blocking the box's signals keeps clear and addItem from moving tDept's row through the index
    // handler.
    const QSignalBlocker block(DBDepart);
    DBDepart->clear();
    // Each item shows ADI and carries KODU as its data, in query order, so an item's index equals
    // its record number.
    for (int r = 0; r < tDept->RecordCount(); ++r)
        DBDepart->addItem(tDept->Value(r, tDept->FindField(QStringLiteral("ADI"))).toString(),
                          tDept->Value(r, tDept->FindField(QStringLiteral("KODU"))));
    // The first item and the first row are made current together, which keeps the box and the
    // query in step.
    DBDepart->setCurrentIndex(tDept->IsEmpty() ? -1 : 0);
    if (!tDept->IsEmpty())
        tDept->First();
}

void TFYazici::FormShow()
{
    fillDepartments();
    FillPrinterBoxes();
    // Missing settings read as their defaults: order output off, DOS output off, direct output on.
    CBSiparis->setChecked(On(ReadParam(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("0"))));
    CBDos->setChecked(On(ReadParam(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("0"))));
    CBDirekCikti->setChecked(
        On(ReadParam(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), QStringLiteral("1"))));
}

void TFYazici::FormClose()
{
    tDept->Close();
}

void TFYazici::FillPrinterBoxes()
{
    const bool dos = ReadParam(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("0")) !=
                     QLatin1String("0");
    LCiktiTuru->setText(dos ? QStringLiteral("Dos Çıktı Modu") : QStringLiteral("Windows Çıktı Modu"));
    QStringList printers = dos ? (RawPrinterList ? RawPrinterList() : QStringList())
                               : (PagePrinterList ? PagePrinterList() : QStringList());
    // This name is dropped from either list.
    printers.removeAll(QStringLiteral("Rendering Subsystem"));
    for (QComboBox *box : PrinterBoxes()) {
        box->clear();
        box->addItems(printers);
        // No entry is preselected and the edit text is emptied, so a box left untouched saves as
        // empty.
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

void TFYazici::CBSiparisClick()
{
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), Flag(CBSiparis->isChecked()));
}

void TFYazici::CBDosClick()
{
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), Flag(CBDos->isChecked()));
    // The lists depend on the mode just written, so they are rebuilt.
    FillPrinterBoxes();
}

void TFYazici::CBDirekCiktiClick()
{
    WriteConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), Flag(CBDirekCikti->isChecked()));
}

void TFYazici::BtnPostClick()
{
    if (!AskYesNo(QStringLiteral("Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?")))
        return;
    // The code is read after the question, from the current row of tDept.
    const QString code = DepartmentCode();
    // Without a department there is nothing to write the printers for.
    if (code.isEmpty())
        return;
    const QStringList roles = {QStringLiteral(" Nolu Departman Adisyon Yazıcısı"), QStringLiteral(" Nolu Departman Fatura Yazıcısı"),
                               QStringLiteral(" Nolu Departman 1.GrupYazicisi"), QStringLiteral(" Nolu Departman 2.GrupYazicisi"),
                               QStringLiteral(" Nolu Departman 3.GrupYazicisi"), QStringLiteral(" Nolu Departman 4.GrupYazicisi")};
    const QList<QComboBox *> boxes = PrinterBoxes();
    // Each box goes to the key formed by the code and its role, in PrinterBoxes order; for
    // department code 3 the invoice box goes to "3 Nolu Departman Fatura Yazıcısı". An empty box
    // writes an empty value.
    for (int i = 0; i < roles.size(); ++i)
        WriteConfigRow(kPrinterSection, code + roles.at(i), boxes.at(i)->currentText().trimmed());
    // Drops the cached settings after the writes.
    ClearConfigCache();
    for (QComboBox *box : boxes) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
    ShowMessage(QStringLiteral("Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol ediniz."));
}
