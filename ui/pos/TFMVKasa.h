// The till movements ("Kasa Hareketleri"): every movement of the till (the
// view MVKASA: money in and out of customer cards, and expenses) in the older
// filter-row data window (TFStdDao), with their total in PBakiye ("Kasa
// Bakiye : " + the sum of TOPLAM over the rows shown) after the show, after
// "&Filitrele", after Enter and on a click of the label. The main window
// opens it from "Kasa".
#pragma once

#include "ui/filterrow/TFStdDao.h"

#include <QPointer>

class QLabel;

class TFMVKasa : public TFStdDao
{
    Q_OBJECT
public:
    explicit TFMVKasa(QWidget *parent = nullptr);

    TListDataSet *tMVKasa = nullptr;
    QLabel *PBakiye = nullptr;

    // "Kasa Bakiye : " + the sum of TOPLAM over the rows shown.
    QString BalanceText() const;
    void ShowBalance();

protected:
    void FormShow() override;
    void FiltreUygula() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern QPointer<TFMVKasa> FMVKasa;

// Shows the list modally.
void OpenTillList();
