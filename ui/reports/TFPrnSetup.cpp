/*
 * Edits the workstation's output settings in the station config section Printer. FormShow loads
 * every field with its default, and BtnPostClick writes them back, clears the config cache and
 * passes the screen font and page values to an open FCikti viewer. The radio group's ids 0 to 3
 * map straight onto CoreValues.ListOutputKind, which is held only in memory. The two font buttons
 * use the viewer's font dialog, so they do nothing while no viewer is open.
 */
#include "ui/reports/TFPrnSetup.h"

#include "ui/reports/TFCikti.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TPanel.h"
#include "ui_TFPrnSetup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

QPointer<TFPrnSetup> FPrnSetup;

namespace {

const QString kSection = QStringLiteral("Printer");

QString Setting(const QString &key, const QString &def)
{
    return ReadStationConfig(kSection, key, def);
}

}  // namespace

TFPrnSetup::TFPrnSetup(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFPrnSetup>())
{
    SetupContent(*m_ui);
    Panel2->setCaption(QStringLiteral("Ayarlar"));
    EkranFontName = m_ui->EkranFontName;
    EkranFontSize = m_ui->EkranFontSize;
    SpeedButton1 = m_ui->SpeedButton1;
    WinSatS = m_ui->WinSatS;
    WinFontName = m_ui->WinFontName;
    WinFontSize = m_ui->WinFontSize;
    SpeedButton2 = m_ui->SpeedButton2;
    DosSatS = m_ui->DosSatS;
    DosDar = m_ui->DosDar;
    DosKoyu = m_ui->DosKoyu;
    RGCikti = m_ui->RGCikti;

    // The ids equal the output kinds, so checkedId and button() convert directly between a radio
    // button and ListOutputKind.
    m_kinds = new QButtonGroup(this);
    m_kinds->addButton(m_ui->RGCikti0, 0);
    m_kinds->addButton(m_ui->RGCikti1, 1);
    m_kinds->addButton(m_ui->RGCikti2, 2);
    m_kinds->addButton(m_ui->RGCikti3, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

TFPrnSetup::~TFPrnSetup() = default;

int TFPrnSetup::ItemIndex() const
{
    return m_kinds->checkedId();
}

void TFPrnSetup::SetItemIndex(int index)
{
    if (QAbstractButton *b = m_kinds->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its last button.
    m_kinds->setExclusive(false);
    for (QAbstractButton *b : m_kinds->buttons())
        b->setChecked(false);
    // Exclusivity comes back so later clicks again leave one button checked.
    m_kinds->setExclusive(true);
}

void TFPrnSetup::FormShow()
{
    TFSimple::FormShow();
    EkranFontName->setText(Setting(QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier New")));
    EkranFontSize->setEditText(Setting(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9")));
    WinSatS->setEditText(Setting(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
    WinFontName->setText(Setting(QStringLiteral("Windows Çıktısındaki Font Adı"), QStringLiteral("Courier New")));
    WinFontSize->setText(Setting(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("8")));
    DosSatS->setEditText(Setting(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")));
    DosKoyu->setText(Setting(QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), QStringLiteral("027014")));
    DosDar->setText(Setting(QStringLiteral("DOS Çıktı Dar Yazı Modu"), QStringLiteral("027015")));
    // A kind outside 0 to 3 leaves every radio button unchecked.
    SetItemIndex(CoreValues.ListOutputKind);
}

void TFPrnSetup::BtnPostClick()
{
    // Values are trimmed first; an empty font or size field leaves its stored value untouched,
    // while evenEmpty lets the two printer code fields be stored empty.
    auto store = [](const QString &key, const QString &text, bool evenEmpty) {
        const QString value = text.trimmed();
        if (evenEmpty || !value.isEmpty())
            WriteStationConfig(kSection, key, value);
    };
    store(QStringLiteral("Ekran Çıktı Font Adı"), EkranFontName->text(), false);
    store(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), EkranFontSize->currentText(), false);
    store(QStringLiteral("Windows Çıktısında Satır Sayısı"), WinSatS->currentText(), false);
    store(QStringLiteral("Windows Çıktısındaki Font Adı"), WinFontName->text(), false);
    store(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), WinFontSize->text(), false);
    store(QStringLiteral("DOS Çıktı Satır Sayısı"), DosSatS->currentText(), false);
    store(QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), DosKoyu->text(), true);
    store(QStringLiteral("DOS Çıktı Dar Yazı Modu"), DosDar->text(), true);
    // With a kind the group does not offer (5, 9) selected, nothing is chosen
    // and the kind in force stays.
    if (ItemIndex() >= 0)
        CoreValues.ListOutputKind = ItemIndex();
    // This comes before the viewer update below, which reads the values back through Setting.
    ClearConfigCache();
    TFSimple::BtnPostClick();

    // With no viewer open only the stored settings change.
    if (FCikti) {
        FCikti->M->setFont(TFCikti::ScreenFont(Setting(QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier")),
                                               Setting(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9"))));
        FCikti->ESS->setText(Setting(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
        FCikti->EFB->setText(Setting(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9")));
    }
}

// setSize puts the chosen size into whichever control holds it: the combo box's edit text for the
// screen font, a line edit for the page font.
void TFPrnSetup::ChooseFont(QLineEdit *name, const QString &size, const std::function<void(const QString &)> &setSize)
{
    if (!FCikti)
        return;
    QFontDialog *fd = FCikti->FD;
    // The dialog opens on the font the fields currently name.
    fd->setCurrentFont(TFCikti::ScreenFont(name->text(), size));
    if (fd->exec() != QDialog::Accepted)
        return;
    const QFont f = fd->selectedFont();
    name->setText(f.family());
    // pointSize is -1 for a font sized in pixels, so the size is kept at 1 or more; e.g. -1
    // becomes 1.
    setSize(QString::number(qMax(1, f.pointSize())));
}

void TFPrnSetup::SpeedButton1Click()
{
    ChooseFont(EkranFontName, EkranFontSize->currentText(), [this](const QString &s) { EkranFontSize->setEditText(s); });
}

void TFPrnSetup::SpeedButton2Click()
{
    ChooseFont(WinFontName, WinFontSize->text(), [this](const QString &s) { WinFontSize->setText(s); });
}
