// What the payment windows share ("Ödeme" at the table, "Odeme" at the
// counter, the room charge): the rules below them keep the open bill in edit
// while the window is open, so the window is over once it is paid here,
// closed by another workstation, or cancelled, and a cancelled window drops
// the edit exactly once. Besides that the keypad, the amount edits and the
// part buttons ("Nakit" ... and their "Bakiye") work alike.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <QList>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

class TPaymentForm : public TPosForm
{
    Q_OBJECT
public:
    explicit TPaymentForm(QWidget *parent = nullptr);
    ~TPaymentForm() override;

    // "&Vazgeç": what was not stored is dropped; the modal result says
    // whether the bill was paid here all the same.
    virtual void BitBtn2Click();
    // Escape and the title bar's close: as "&Vazgeç".
    void reject() override;
    // Closed any other way than through the buttons: as "&Vazgeç".
    void done(int result) override;

    // Amounts as the display format "###,###.##" shows them: no trailing zeros
    // of the cents, nothing for zero; the edits without thousands separators.
    static QString AmountText(double v, bool grouped = false);
    // A sum shown, not typed (the bill's total): money with two decimals and
    // Turkish separators, zero as "0,00" ("750,00", "1.234,50").
    static QString MoneyText(double v);

protected:
    // The rules below the window: the bill was paid and closed here; drop
    // the pending edit.
    virtual bool paymentSettled() const = 0;
    virtual void cancelPayment() = 0;

    // Drops the pending edit unless the window is over already; true when
    // it did.
    bool cancelOnce();
    // The rules could not start (no bill, the bill refused its edit): the
    // window closes as soon as it is shown.
    void startRefused();
    // "&Ödeme Al" ended the window: paid here (Accepted) or closed by
    // another workstation (Rejected).
    void endAfterPayment(int result);

    // Number edits: digits, separators and a leading minus.
    static void acceptNumbers(const QList<QLineEdit *> &edits);
    // A part's two buttons: the whole total on the part (`all`, the focus
    // to `focusOnAll` when given) and what the other parts leave ("Bakiye",
    // the focus to the part's edit).
    void connectPartButtons(QPushButton *all, QPushButton *rest, QLineEdit *edit, QWidget *focusOnAll,
                            const std::function<void()> &payAll, const std::function<void()> &payRest);
    // The keypad's keys and "Sil" call `onKey`.
    void connectKeypad(const QList<QToolButton *> &keys, QToolButton *clearKey, const std::function<void(QToolButton *)> &onKey);
    // A key: its text added to the focused edit, "Sil" (`clearKey`)
    // emptying it. Null, and nothing typed, when no edit has the focus or
    // (with `skipReadOnly`) the focused edit is read-only.
    QLineEdit *typeKey(QToolButton *key, QToolButton *clearKey, bool skipReadOnly);

    // While an edit's typing is written into the bill, that edit keeps its
    // text and the others follow the bill; the edit typed in before comes
    // back afterwards.
    class TypingIn
    {
    public:
        TypingIn(QPointer<QLineEdit> &typing, QLineEdit *edit);
        ~TypingIn();
        TypingIn(const TypingIn &) = delete;
        TypingIn &operator=(const TypingIn &) = delete;

    private:
        QPointer<QLineEdit> &m_typing;
        QPointer<QLineEdit> m_was;
    };

    bool m_showing = false;         // the window writes the bill's values into its controls
    QPointer<QLineEdit> m_typing;   // the edit whose typing is being written into the bill
    bool m_ended = false;           // paid or cancelled: nothing more to undo
};
