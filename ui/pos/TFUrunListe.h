// The product list ("Ürün Listesi"): the products of URUN in a grid data
// window, ordered by name, with their group's name beside the group code.
// Products are added, changed, copied and deleted in the grid itself (the
// window has no record page). The main window opens it from "Ürün Kart ve
// Grupları" after the operation password "Urun Kart ve Grup".
#pragma once

#include "ui/forms/TFStdDev.h"

#include <QPointer>

class TFUrunListe : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUrunListe(QWidget *parent = nullptr);
};

extern QPointer<TFUrunListe> FUrunListe;

// Asks the operation password and shows the list modally; true when it was
// shown (the product lookups of the bill module are then read again).
bool OpenProductList();
