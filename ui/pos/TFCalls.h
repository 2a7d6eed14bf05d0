// The call log ("Calls"): the calls the caller-ID source reported, newest
// first, in the filter-row data window, with the caller panel RZD showing the
// last call (line + " : " + number + " " + name) as it comes in. The calls are
// written by the caller-ID hub whether or not this window is open; the window
// only shows them; its count ("Toplam : n Kayıt") follows the list. The menu
// "Kartlar" opens the customer cards as a list, "Yeni Kart" on a new card.
// The main window opens it from "Caller ID ".
#pragma once

#include "ui/filterrow/TFStdDao.h"

#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QPushButton;

class TFCalls : public TFStdDao
{
    Q_OBJECT
public:
    explicit TFCalls(QWidget *parent = nullptr);

    TListDataSet *tCalls = nullptr;
    QLabel *RZD = nullptr;          // the caller panel
    QPushButton *BitBtn2 = nullptr; // empties the caller panel
    QAction *Kartlar1 = nullptr;    // "Kartlar": the customer cards
    QAction *YeniKart1 = nullptr;   // "Yeni Kart": a new customer card

    // What the two menu items open (the customer window; tests replace them).
    static std::function<void()> OpenCards;
    static std::function<void()> NewCard;
};

extern QPointer<TFCalls> FCalls;

// Shows the call log modally.
void OpenCallLog();
