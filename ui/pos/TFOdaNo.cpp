/*
 * Charges the open bill (FDM->tAdisyon) to a hotel room or card through a TRoomCharge. The person,
 * bill number and pax controls write straight into the bill, putting it into edit mode; that edit
 * is cancelled on close or destruction unless m_done is set, which happens on a successful charge
 * or a failed start. FormShow must run first: it starts the charge, loads the bill's values into
 * the controls and may open a card reader whose reads fill the card number, look up its room and
 * check it. "Control Folio" fills the guest labels from TRoomCharge, "Charge Folio" charges and
 * closes, and the on-screen keys type into the focused edit.
 */
#include "ui/pos/TFOdaNo.h"

#include "pos/CardReaders.h"
#include "ui/forms/EnterKey.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "pos/RoomCharge.h"
#include "ui/forms/RunReported.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFOdaNo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

QPointer<TFOdaNo> FOdaNo;

TFOdaNo::TFOdaNo(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFOdaNo>())
{
    m_ui->setupUi(this);
    Ui::TFOdaNo &u = *m_ui;
    EOdaNO = u.EOdaNO;
    EKartNo = u.EKartNo;
    DBEdit1 = u.DBEdit1;
    DBEdit2 = u.DBEdit2;
    DBComboBox1 = u.DBComboBox1;
    // The digit keys plus "T" and "S" each append their own caption in keyClick; "Sil" is handled
    // apart.
    Keys = {u.Key0, u.Key1, u.Key2, u.Key3, u.Key4, u.Key5, u.Key6, u.Key7, u.Key8, u.Key9, u.KeyT, u.KeyS};
    KeySil = u.KeySil;
    SBOK = u.SBOK;
    BtnOk = u.BtnOk;
    BTanim = u.BTanim;
    BitBtn2 = u.BitBtn2;
    LODANo = u.LODANo;
    LPax = u.LPax;
    LFkisiNo = u.LFkisiNo;
    EMADI1 = u.EMADI1;
    EMADI2 = u.EMADI2;
    EPAN = u.EPAN;
    EACENTA = u.EACENTA;
    EKONAKLAMA = u.EKONAKLAMA;
    EInd = u.EInd;
    EHLimiti = u.EHLimiti;
    LStatu = u.LStatu;
    LNot = u.LNot;
    ATuru = u.ATuru;

    DBComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("A")});
    // FDM is dereferenced here, so it must exist when the window is created.
    m_charge = std::make_unique<TRoomCharge>(*FDM);
    for (QToolButton *k : std::as_const(Keys)) {
        k->setFocusPolicy(Qt::NoFocus);
        k->setMinimumWidth(56);
        connect(k, &QToolButton::clicked, this, [this, k] { keyClick(k); });
    }
    KeySil->setFocusPolicy(Qt::NoFocus);
    connect(KeySil, &QToolButton::clicked, this, [this] { keyClick(KeySil); });
    connect(SBOK, &QPushButton::clicked, this, [this] { SBOKClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BTanim, &QPushButton::clicked, this, [this] { BTanimClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    // Choosing a person number puts the bill into edit mode if it is browsing and stores the
    // chosen text in FKISINO.
    connect(DBComboBox1, &QComboBox::activated, this, [this](int) {
        TDDSet &b = *FDM->tAdisyon;
        RunReported(lcPosWindows, [&] {
            if (b.GetState() == TDDSet::dsBrowse)
                b.Edit();
            b.SetValue(QStringLiteral("FKISINO"), DBComboBox1->currentText());
        });
    });
    for (QLineEdit *e : {DBEdit1, DBEdit2}) {
        // The bill is written only when it has a row and the text differs; the comparison uses the
        // raw text, but the stored value is trimmed.
        connect(e, &QLineEdit::editingFinished, this, [e] {
            TDDSet &b = *FDM->tAdisyon;
            const QString field = e->property("dataField").toString();
            RunReported(lcPosWindows, [&] {
                if (b.Active() && !b.IsEmpty() && b.AsString(field) != e->text()) {
                    if (b.GetState() == TDDSet::dsBrowse)
                        b.Edit();
                    b.SetValue(field, e->text().trimmed());
                }
            });
        });
    }
    // The global pointer names this window for ShowRoomWindow.
    FOdaNo = this;
}

TFOdaNo::~TFOdaNo()
{
    // A pending bill edit is cancelled unless the charge finished or the start failed.
    if (m_reader)
        m_reader->Close();
    if (!m_done)
        cancelEdit();
}

void TFOdaNo::FormShow()
{
    if (ReadParam(QStringLiteral("Sistem"), QStringLiteral("Program Dili İngilizce"), QStringLiteral("0")) == QLatin1String("1")) {
        m_ui->LOdaNoCap->setText(QStringLiteral("Room No"));
        m_ui->LKartNoCap->setText(QStringLiteral("Card No"));
        BTanim->setText(QStringLiteral("Identify"));
        SBOK->setText(QStringLiteral("COntrol Folio"));
        BitBtn2->setText(QStringLiteral("Cancel"));
        BtnOk->setText(QStringLiteral("Charge Folio"));
    }
    // When set, Enter and the default button charge at once instead of only checking.
    const bool printOnCard = ReadParam(QStringLiteral("Otel"), QStringLiteral("Kart Okutunca Yazdır"), QStringLiteral("0")) == QLatin1String("1");
    BtnOk->setDefault(printOnCard);
    SBOK->setDefault(!printOnCard);
    // When only card numbers are used, the room field is hidden and Check and Charge get an empty
    // room.
    const bool room = ReadParam(QStringLiteral("Otel"), QStringLiteral("Sadece KartNo Kullan"), QStringLiteral("0")) == QLatin1String("0");
    EOdaNO->setVisible(room);
    m_ui->LOdaNoCap->setVisible(room);
    BTanim->setVisible(room);
    BtnOk->setEnabled(true);
    // On a failed start m_done is set, so the bill edit is not cancelled, and the close is queued
    // to the event loop instead of running inside the show.
    if (!RunReportedOr(lcPosWindows, false, [this] { return m_charge->Start(); })) {
        m_done = true;
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    const TDDSet &b = *FDM->tAdisyon;
    const QString person = b.AsString(QStringLiteral("FKISINO"));
    // An empty FKISINO selects "1"; a value missing from the list gives -1, which qMax turns into
    // the first item.
    DBComboBox1->setCurrentIndex(qMax(0, DBComboBox1->findText(person.isEmpty() ? QStringLiteral("1") : person)));
    DBEdit1->setText(b.AsString(QStringLiteral("ADISYONNO")));
    DBEdit2->setText(b.AsString(QStringLiteral("KISI")));
    // A reader that fails to open only shows its error; the window works with typed numbers.
    if (ReadParam(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Aktif"), QStringLiteral("0")) == QLatin1String("1")) {
        m_reader = std::make_unique<cardreader::THaefeleReader>();
        connect(m_reader.get(), &cardreader::THaefeleReader::CardRead, this, &TFOdaNo::CardRead);
        connect(m_reader.get(), &cardreader::THaefeleReader::BadMessage, this, [](const QString &text) { ShowError(text); });
        QString error;
        if (!m_reader->Open(cardreader::THaefeleSettings::Read(), &error))
            ShowError(error);
    }
    (room ? EOdaNO : EKartNo)->setFocus();
}

void TFOdaNo::showLabels()
{
    const TRoomCharge::Labels &l = m_charge->CheckLabels();
    LODANo->setText(l.room);
    LPax->setText(l.pax);
    LFkisiNo->setText(l.person);
    EMADI1->setText(l.guest1);
    EMADI2->setText(l.guest2);
    EPAN->setText(l.board);
    EACENTA->setText(l.agency);
    EKONAKLAMA->setText(l.stayType);
    EInd->setText(l.discount);
    EHLimiti->setText(l.limit);
    LStatu->setText(l.status);
    LNot->setText(l.note);
    ATuru->setText(l.type);
    // The typed card number is cleared when TRoomCharge holds no card number and the two differ.
    if (EKartNo->text() != m_charge->CardField() && m_charge->CardField().isEmpty())
        EKartNo->clear();
}

void TFOdaNo::SBOKClick()
{
    m_charge->Check(EOdaNO->isVisible() ? EOdaNO->text() : QString(), EKartNo->text());
    showLabels();
}

void TFOdaNo::BtnOkClick()
{
    // The button is disabled while Charge runs, so a second click cannot charge twice; it is
    // enabled again only on a refusal.
    BtnOk->setEnabled(false);
    const bool charged = m_charge->Charge(EOdaNO->isVisible() ? EOdaNO->text() : QString(), EKartNo->text());
    showLabels();
    if (!charged) {
        // A refusal leaves the window for a correction.
        BtnOk->setEnabled(true);
        return;
    }
    // m_done keeps the destructor and reject from cancelling the bill's edit after the charge.
    m_done = true;
    done(QDialog::Accepted);
}

void TFOdaNo::BTanimClick()
{
    RunReported(lcPosWindows, [this] { m_charge->BindCard(EOdaNO->text(), EKartNo->text()); });
}

void TFOdaNo::CardRead(const QString &number)
{
    // A read of the number already shown is ignored, so a card held on the reader is not checked
    // again and again.
    if (number == EKartNo->text())
        return;
    EKartNo->setText(number);
    // A lookup error gives an empty room, so the number is shown but no check runs.
    const QString room = RunReportedOr(lcPosWindows, QString(), [&] { return m_charge->RoomOfCard(number); });
    if (room.isEmpty())
        return;
    EOdaNO->setText(room);
    SBOKClick();
}

void TFOdaNo::keyClick(QToolButton *key)
{
    // The keys take no focus, so the focused edit stays the one the user is typing in; read-only
    // edits are left alone.
    QLineEdit *edit = FocusedTextEdit(this);
    if (!edit || edit->isReadOnly())
        return;
    if (key == KeySil)
        edit->clear();
    else
        edit->setText(edit->text() + key->text());
}

bool TFOdaNo::FormKeyDown(QKeyEvent *event)
{
    // Enter is taken over only in the room and card edits, where it clicks whichever of the two
    // buttons is the default.
    if (IsEnterKey(event) && (focusWidget() == EOdaNO || focusWidget() == EKartNo)) {
        (BtnOk->isDefault() ? BtnOk : SBOK)->click();
        return true;
    }
    return TPosForm::FormKeyDown(event);
}

void TFOdaNo::cancelEdit()
{
    if (!FDM)
        return;
    TDDSet &b = *FDM->tAdisyon;
    // Cancel is called only while the bill is in edit or insert, so a browsing bill is untouched.
    if (b.Active() && (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert))
        b.Cancel();
}

void TFOdaNo::reject()
{
    // m_done makes the cancel run once, even though the destructor checks it again.
    if (!m_done) {
        m_done = true;
        cancelEdit();
    }
    if (m_reader)
        m_reader->Close();
    done(QDialog::Rejected);
}

int ShowRoomWindow()
{
    return ShowFormModal(FOdaNo);
}
