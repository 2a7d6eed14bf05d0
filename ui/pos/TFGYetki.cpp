/*
 * Takes a waiter code from the keypad or keyboard into a hidden entry and checks it with
 * terminallogin::CheckWaiterCode against the till session's current waiter. Acceptance closes with
 * 1 and "&Vazgeç" with 2. Any refusal empties the box and writes the reason into LM. The box is
 * also emptied on show and on destruction, so a typed code does not stay in it.
 */
#include "ui/pos/TFGYetki.h"

#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TerminalLoginLogic.h"
#include "ui_TFGYetki.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFGYetki::TFGYetki(TFDM *fdm, QWidget *parent)
    : TPosForm(parent), m_fdm(fdm), m_ui(std::make_unique<Ui::TFGYetki>())
{
    m_ui->setupUi(this);
    LM = m_ui->LM;
    ESifre = m_ui->ESifre;
    SelectRec = m_ui->SelectRec;
    BtnPost = m_ui->BtnPost;
    KeySil = m_ui->SpeedButton11;
    DigitKeys = {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4, m_ui->SpeedButton5,
                 m_ui->SpeedButton6, m_ui->SpeedButton7, m_ui->SpeedButton8, m_ui->SpeedButton9, m_ui->SpeedButton10};
    // The entry shows "*" for every character; nothing can be copied out of it.
    ESifre->setContextMenuPolicy(Qt::NoContextMenu);
    // Each key inserts its own caption at the cursor, so the button's text is the digit it types.
    for (QToolButton *key : std::as_const(DigitKeys))
        connect(key, &QToolButton::clicked, this, [this, key] { ESifre->insert(key->text()); });
    connect(KeySil, &QToolButton::clicked, ESifre, &QLineEdit::clear);
    connect(SelectRec, &QPushButton::clicked, this, [this] { SelectRecClick(); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
}

TFGYetki::~TFGYetki()
{
    ESifre->clear();
}

void TFGYetki::FormShow()
{
    ESifre->clear();
    ESifre->setFocus();
}

bool TFGYetki::FormKeyDown(QKeyEvent *event)
{
    // Enter in the box counts as "O&k", which suits a card reader ending its code with Enter.
    if (IsPlainEnter(event) && focusWidget() == ESifre) {
        SelectRecClick();
        return true;
    }
    return TPosForm::FormKeyDown(event);
}

void TFGYetki::SelectRecClick()
{
    const QString code = ESifre->text();
    // An empty entry is ignored, so nothing is checked and no message changes.
    if (code.isEmpty())
        return;
    using terminallogin::WaiterCode;
    QString refusal;
    QString none;
    // Without a module this refers to a local empty string, so any waiter code the check writes
    // into it is dropped.
    QString &current = m_fdm ? m_fdm->Till().WaiterCode : none;
    const WaiterCode result = terminallogin::CheckWaiterCode(FSDM ? FSDM->DB : nullptr, code, current, &refusal);
    if (result == WaiterCode::Accepted) {
        ESifre->clear();
        done(1);
        return;
    }
    ESifre->clear();
    ESifre->setFocus();
    // MustWait shows the check's own refusal text, OtherWaiter the wrong-code text, and any other
    // result the unknown-code text.
    LM->setText(result == WaiterCode::MustWait      ? refusal
                : result == WaiterCode::OtherWaiter ? terminallogin::WrongCodeText()
                                                    : terminallogin::UnknownCodeText());
    // repaint draws the message at once rather than on the next event loop pass.
    LM->repaint();
}

void TFGYetki::BtnPostClick()
{
    done(2);
}

int ShowWaiterCheck(TFDM &fdm, QWidget *parent)
{
    TFGYetki w(&fdm, parent);
    w.setWindowModality(Qt::ApplicationModal);
    return w.exec();
}
