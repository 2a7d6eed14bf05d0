// The main window's actions on the open bill that open a window of their
// own: the chosen lines to another table, the partial payment, the bill to
// another salon or table, the merge of tables, the return and options of a
// line, and the customer of a card. Each is handed the window its dialog
// stands over and the bill data it works on; the main window checks that a
// bill is open before and draws the table map again after.
#pragma once

#include <QList>
#include <functional>

class QWidget;
class TDDSet;
class TFDM;

namespace billactions {

// "Aktar": a line being typed is stored first; an empty bill has nothing to
// move (TFMain::ChooseLineText()); else the transfer window over `fdm` with
// the chosen lines of its bill (`chosen` is asked after the store). True when
// the window was shown.
bool MoveLines(QWidget *parent, TFDM &fdm, const std::function<QList<int>()> &chosen);
// "Ara Ödeme Al": the partial-payment window.
void PartialPayment(QWidget *parent);
// "Başka Salona Transfer": the salon and table window; the bill moves to the
// chosen table. False when the window was cancelled.
bool MoveBill(QWidget *parent, TFDM &fdm);
// "Masa Birleştir": the merge window over the open bill's table.
void MergeTables(QWidget *parent, TFDM &fdm);
// "İade" and "Ek" of the current line.
void ShowReturn(QWidget *parent);
void ShowOptions(QWidget *parent);
// "Bul" of the bill head: the customer of a card written into the bill. A
// bill another workstation closed meanwhile keeps the customer it was
// posted with.
void ReadCustomerCard(TDDSet &bill);

}   // namespace billactions
