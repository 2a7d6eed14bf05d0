/*
 * Shared base of the payment windows: it formats amounts, gives the "&Vazgeç" button, Escape, the
 * title bar's close and any other close one cancel path, and wires the keypad, the number edits
 * and the part buttons. m_ended lets cancelPayment run at most once. startRefused and
 * endAfterPayment set it before closing, so their close cancels nothing.
 */
#include "ui/pos/PaymentForm.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/Money.h"
#include "core/base/ShownNumbers.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

TPaymentForm::TPaymentForm(QWidget *parent) : TPosForm(parent) {}

TPaymentForm::~TPaymentForm() = default;

QString TPaymentForm::MoneyText(double v)
{
    return amounts::ShownMoney(v);
}

// The amount is fixed to two decimals, then trailing zeros and a bare decimal comma are cut.
// 750.00 gives "750", and 1234.50 gives "1234,5", or "1.234,5" when grouped. An amount of zero
// cents gives an empty string.
QString TPaymentForm::AmountText(double v, bool grouped)
{
    if (money::Cents(v) == 0)
        return QString();
    QLocale tr(QLocale::Turkish, QLocale::Turkey);
    if (!grouped)
        tr.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = tr.toString(v, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(tr.decimalPoint()))
        s.chop(1);
    return s;
}

// Saves the edit that was typed in before and points the shared pointer at `edit`. The destructor
// puts the saved one back, so nested scopes unwind in order.
TPaymentForm::TypingIn::TypingIn(QPointer<QLineEdit> &typing, QLineEdit *edit) : m_typing(typing), m_was(typing)
{
    m_typing = edit;
}

TPaymentForm::TypingIn::~TypingIn()
{
    m_typing = m_was;
}

bool TPaymentForm::cancelOnce()
{
    if (m_ended)
        return false;
    m_ended = true;
    cancelPayment();
    return true;
}

void TPaymentForm::BitBtn2Click()
{
    // Read before the cancel, so the result tells how the bill stood when the button was pressed.
    // The qualified base call does not come back through this class's done.
    const bool paid = paymentSettled();
    cancelOnce();
    TPosForm::done(paid ? QDialog::Accepted : QDialog::Rejected);
}

void TPaymentForm::reject()
{
    BitBtn2Click();
}

void TPaymentForm::done(int result)
{
    // Once m_ended is set (already cancelled, refused, or ended after payment), nothing is
    // cancelled and the result stays as given.
    const bool paid = !m_ended && paymentSettled();
    if (cancelOnce() && paid)
        result = QDialog::Accepted;
    TPosForm::done(result);
}

void TPaymentForm::startRefused()
{
    m_ended = true;
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void TPaymentForm::endAfterPayment(int result)
{
    m_ended = true;
    done(result);
}

void TPaymentForm::acceptNumbers(const QList<QLineEdit *> &edits)
{
    // Accepts minus signs, digits, dots, commas and spaces in any order, the empty text included;
    // turning the text into a number is left to the caller.
    const QRegularExpression number(QStringLiteral("-?[0-9., ]*"));
    for (QLineEdit *e : edits)
        e->setValidator(new QRegularExpressionValidator(number, e));
}

void TPaymentForm::connectPartButtons(QPushButton *all, QPushButton *rest, QLineEdit *edit, QWidget *focusOnAll,
                                      const std::function<void()> &payAll, const std::function<void()> &payRest)
{
    connect(all, &QPushButton::clicked, this, [focusOnAll, payAll] {
        if (focusOnAll)
            focusOnAll->setFocus();
        RunReported(lcPosWindows, payAll);
    });
    connect(rest, &QPushButton::clicked, this, [edit, payRest] {
        edit->setFocus();
        RunReported(lcPosWindows, payRest);
    });
}

void TPaymentForm::connectKeypad(const QList<QToolButton *> &keys, QToolButton *clearKey,
                                 const std::function<void(QToolButton *)> &onKey)
{
    for (QToolButton *k : keys)
        connect(k, &QToolButton::clicked, this, [k, onKey] { onKey(k); });
    connect(clearKey, &QToolButton::clicked, this, [clearKey, onKey] { onKey(clearKey); });
}

// Example: with "12" in the focused edit, key "5" makes it "125". An editable combo box's line
// edit counts as the focused edit.
QLineEdit *TPaymentForm::typeKey(QToolButton *key, QToolButton *clearKey, bool skipReadOnly)
{
    QLineEdit *edit = FocusedTextEdit(this);
    if (!edit || (skipReadOnly && edit->isReadOnly()))
        return nullptr;
    if (key == clearKey)
        edit->clear();
    else
        edit->setText(edit->text() + key->text());
    return edit;
}
