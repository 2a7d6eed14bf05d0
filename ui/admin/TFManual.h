// The manual pages ("Manual"): a grid data window over MANUAL, ordered by
// the index; "Hafızadan Al" puts the clipboard's picture into the page,
// Delete on the picture clears it.
#pragma once

#include "ui/forms/TFStdDev.h"

#include <QPointer>

class QAction;
class QLabel;

class TFManual : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFManual(QWidget *parent = nullptr);

    QAction *SatirSil = nullptr;   // "Hafızadan Al"
    QAction *ResimSil = nullptr;   // Delete on the picture
    QLabel *DBImage1 = nullptr;

    // Stores `image` (PNG) in RESIM of the current page; a null image clears it.
    bool PutPicture(const QImage &image);
    void ShowPicture();
};
extern QPointer<TFManual> FManual;
