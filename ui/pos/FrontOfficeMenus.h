// What the main window's menu runs for the bill files, the old X reports and
// the handheld-order timer; the main window passes its bill module and what it
// must do itself (refresh its table map, open the empty bill).
#pragma once

#include <functional>

class QLabel;
class TFDM;
class QTimer;
class QWidget;

struct FrontOfficeHooks {
    TFDM *Module = nullptr;                // the bill module the menus work on (null: none)
    std::function<void()> RefreshTableMap;
    std::function<void()> OpenEmptyBill;   // OpenTableBill("0")
    int OpenBillKey = 0;                   // the bill open at this workstation (0: none)
};

// "Adisyon Dosyasını Gönder".
void SendBillFile(QWidget *parent, const FrontOfficeHooks &hooks);
// "Adisyon Dosyasını Al".
void ReceiveBillFile(QWidget *parent, const FrontOfficeHooks &hooks);
// "Eski X Raporları": a Z report file of "ZRAP" opened in the text editor.
void OpenOldXReports(QWidget *parent);
// One run of the handheld-order timer: the timer is stopped for the run and
// started again at its end, also after an error; the clock label shows the
// time; failures are shown together.
void HandheldTimerTick(QTimer *timer, QLabel *clock, const FrontOfficeHooks &hooks);

// The file dialog of the bill files (tests replace it): the chosen name, empty
// on cancel.
extern std::function<QString(QWidget *parent, const QString &current)> ChooseBillFileHook;
