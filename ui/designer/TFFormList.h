// "Form Listesi": the FORMLAR rows (window settings, script and event lines)
// with each window's FORMDETAY rows as detail. Opened modally on one window's
// row by the grid window's "Form Tasarım  Kaydını Göster".
#pragma once

#include "ui/forms/TFStdDev.h"

#include <QPointer>

class TFFormList : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFFormList(QWidget *parent = nullptr);
    // A new row: class "TFStdDev", the standard list size, design active.
    static void tDBGNewRecord(TDDSet &row);

protected:
    void FormShow() override;
};
extern QPointer<TFFormList> FFormList;

// Opens the form list on the row of that window (record mode, modal).
void OpenFormList(const QString &formName);
// The display labels of the FORMDETAY columns, by column.
QList<QPair<QString, QString>> FormDetailLabels();
