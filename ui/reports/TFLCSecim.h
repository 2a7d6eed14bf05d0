// "Liste": a check list from which several items are taken. The caption
// panel reads "Listeden Seçip Aktar Tuşuna Basınız..."; the opener fills CLB
// and checks the items already chosen. "&Tümünü Seç" checks every item when
// ticked and unchecks every item when cleared; "Seçili Olanları &Aktar"
// closes with 1; "&Kapat" (and Escape) closes with 2, and the opener keeps
// its previous choice.
#pragma once

#include "ui/forms/TFSimple.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

class QCheckBox;
class QListWidget;
namespace Ui {
class TFLCSecim;
}

class TFLCSecim : public TFSimple
{
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget *parent = nullptr);
    ~TFLCSecim() override;

    QListWidget *CLB = nullptr;
    QCheckBox *CBTumu = nullptr;

    void SetItems(const QStringList &items, const QList<bool> &checked);
    QList<bool> Checked() const;

    void FormShow() override;
    virtual void CBTumuClick();
    virtual void SB1Click();    // "&Kapat"

protected:
    void BtnVazgecClick() override { SB1Click(); }

private:
    std::unique_ptr<Ui::TFLCSecim> m_ui;
};

// The check list over the active window: true (with `checked` changed) when
// the items were taken, false (and `checked` as it was) when closed.
bool PickFromCheckListWindow(const QStringList &items, QList<bool> &checked);
