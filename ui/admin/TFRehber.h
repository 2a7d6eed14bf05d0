// The phone book ("Rehber"): a grid data window over REHBER with the import of
// current-account cards, e-mail and SMS to the selected people, and labels and
// envelopes. The rules are in core/rules/PhoneBook.
#pragma once

#include "ui/forms/TFStdDev.h"

#include <QPointer>
#include <QStringList>

class QAction;

class TFRehber : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFRehber(QWidget *parent = nullptr);

    QAction *F2SMSGnder1 = nullptr, *MCari = nullptr, *F4EMailAt1 = nullptr;
    QAction *ekEtiketBas1 = nullptr, *KkZarfBas1 = nullptr, *BykZarfBas1 = nullptr, *SpeedButton1 = nullptr;

    void F2SMSGnder1Click();
    void MCariClick();
    void F4EMailAt1Click();
    void SpeedButton1Click();
    void PrintList(const QString &question, const QString &report);

    // The values of `field` in the selected rows, from the last to the first.
    QStringList SelectedValues(const QString &field);
    QStringList Groups() const { return m_groups; }
    QStringList Sexes() const { return m_sexes; }

protected:
    void FormShow() override;

private:
    QStringList m_groups, m_sexes;
};
extern QPointer<TFRehber> FRehber;
