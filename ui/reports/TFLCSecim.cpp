/*
 * Runs a check list from which several items are taken. SetItems fills the rows from parallel
 * lists of texts and states, CBTumu sets all rows at once, and Checked reads the states back in
 * row order. PickFromCheckListWindow shows the window modally and copies the states into the
 * caller's list only when it ends with 1.
 */
#include "ui/reports/TFLCSecim.h"

#include "ui_TFLCSecim.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

TFLCSecim::TFLCSecim(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFLCSecim>())
{
    SetupContent(*m_ui);
    CLB = m_ui->CLB;
    CBTumu = m_ui->CBTumu;
    BtnPost->setText(QStringLiteral("Seçili Olanları &Aktar"));
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    connect(CBTumu, &QCheckBox::clicked, this, [this] { CBTumuClick(); });
}

TFLCSecim::~TFLCSecim() = default;

void TFLCSecim::SetItems(const QStringList &items, const QList<bool> &checked)
{
    CLB->clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), CLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A checked list shorter than items leaves the rest unchecked and extra entries are
        // ignored; e.g. three items with checked {true} give checked, unchecked, unchecked.
        item->setCheckState(i < checked.size() && checked.at(i) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<bool> TFLCSecim::Checked() const
{
    QList<bool> out;
    for (int i = 0; i < CLB->count(); ++i)
        out << (CLB->item(i)->checkState() == Qt::Checked);
    return out;
}

void TFLCSecim::FormShow()
{
    TFSimple::FormShow();
    Panel2->setCaption(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."));
    CLB->setFocus();
    if (CLB->count() > 0 && !CLB->currentItem())
        CLB->setCurrentRow(0);
}

void TFLCSecim::CBTumuClick()
{
    // Every row takes the box's new state, overwriting rows the user ticked one by one.
    const Qt::CheckState state = CBTumu->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < CLB->count(); ++i)
        CLB->item(i)->setCheckState(state);
}

void TFLCSecim::SB1Click()
{
    done(2);
}

bool PickFromCheckListWindow(const QStringList &items, QList<bool> &checked)
{
    // A modal window is preferred as owner so the list opens above an open dialog; otherwise the
    // active window is used.
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFLCSecim dialog(parent);
    dialog.SetItems(items, checked);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Any result other than 1 returns false and leaves checked as it was.
    if (dialog.exec() != 1)
        return false;
    checked = dialog.Checked();
    return true;
}
