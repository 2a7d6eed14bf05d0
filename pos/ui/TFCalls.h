// The call log ("Calls"): the calls the caller-ID source reported, newest
// first, in the filter-row data window, with the caller panel RZD showing the
// last call (line + " : " + number + " " + name) as it comes in. The calls are
// written by the caller-ID hub whether or not this window is open; the window
// only shows them. The main window opens it from "Caller ID ".
#pragma once

#include "TFStdDao.h"

#include <QPointer>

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
};

extern QPointer<TFCalls> FCalls;

// Shows the call log modally.
void OpenCallLog();
