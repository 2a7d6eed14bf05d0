// The expense list ("Giderler"): the till's expenses, the movements of the
// expense account in MUSTISL, newest first, in a filter-row data window
// (TFStdAdo). The main window opens it from "Gider Listesi".
#pragma once

#include "ui/filterrow/TFStdAdo.h"

#include <QPointer>

class TFTGider : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFTGider(QWidget *parent = nullptr);
};

extern QPointer<TFTGider> FTGider;

// Shows the list modally in list mode.
void OpenExpenseList();
