#include "ui/pos/MainButtonTable.h"

#include "ui/pos/TFMain.h"

#include "pos/MainTableOps.h"
#include "pos/OrderEntry.h"
#include "pos/RestaurantPayment.h"
#include "pos/TFDM.h"
#include "ui/pos/TFOdaNo.h"
#include "ui/pos/TFodaSor2.h"
#include "ui/pos/DiscountWindows.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>

namespace mainbuttons {

namespace {

// A button of the window, and what a click does.
struct ButtonAction {
    QAbstractButton *(*button)(TFMain &w);
    void (*run)(TFMain &w);
    // Without the bill data module (no order entry) the button says so instead.
    bool needsBillModule = false;
    // Without an open bill the button says NoBillText() instead.
    bool needsBill = false;
};

template <auto Member>
QAbstractButton *ButtonOf(TFMain &w)
{
    return w.*Member;
}

template <bool (OrderEntry::*Operation)()>
void LineItem(TFMain &w)
{
    w.LineOperation(Operation);
}

std::span<const ButtonAction> ButtonActions()
{
    static const ButtonAction buttons[] = {
        // "Vazgeç" (fast sale): the unprinted bill is cancelled, a printed one closed.
        {&ButtonOf<&TFMain::SBVazgec>,
         [](TFMain &w) {
             TFDM *fdm = w.BillModule();
             if (!fdm || !TFMain::BillOpen())
                 return;
             tableops::CancelBill(*fdm);
             if (fdm->Till().TableServiceMode)
                 w.RefreshTableMap();
         },
         false, true},
        // "Bul": the guests in the house by name.
        {&ButtonOf<&TFMain::BBul>, [](TFMain &w) { ShowRoomSearch(&w); }},
        // "Oda": the room window; a charged bill changes the folio list.
        {&ButtonOf<&TFMain::BtnOdaNo>,
         [](TFMain &w) {
             w.withBill([&w] {
                 if (ShowRoomWindow() == QDialog::Accepted)
                     w.openIntegrationSets();
             });
         }},
        {&ButtonOf<&TFMain::BtnKartOku>, [](TFMain &w) { w.BtnKartOkuClick(); }},
        // "IndSor": the member search.
        {&ButtonOf<&TFMain::SpeedButton4>, [](TFMain &) { OpenMemberSearch(); }},
        {&ButtonOf<&TFMain::BtnAktar>, [](TFMain &w) { w.BtnAktarClick(); }},
        {&ButtonOf<&TFMain::UEkle>, [](TFMain &w) { w.UEkleClick(); }},
        // The code panel (without a bill: "F5 Yeni Masa"), the person button
        // and the line buttons.
        {&ButtonOf<&TFMain::SBEkle>, [](TFMain &w) { w.SBEkleClick(); }, true},
        {&ButtonOf<&TFMain::BtnKisi>, [](TFMain &w) { w.BtnKisiClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnSil>, &LineItem<&OrderEntry::DeleteLine>, true, true},
        {&ButtonOf<&TFMain::BtnAzalt>, &LineItem<&OrderEntry::MinusOne>, true, true},
        {&ButtonOf<&TFMain::BtnArtir>, &LineItem<&OrderEntry::PlusOne>, true, true},
        {&ButtonOf<&TFMain::BtnIkram>, &LineItem<&OrderEntry::Complimentary>, true, true},
        {&ButtonOf<&TFMain::BtnIade>, &LineItem<&OrderEntry::Return>, true, true},
        {&ButtonOf<&TFMain::BtnEk>, &LineItem<&OrderEntry::Options>, true, true},
        // The bill buttons.
        {&ButtonOf<&TFMain::BtnSiparis>, [](TFMain &w) { w.BtnSiparisClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnAdisyon>, [](TFMain &w) { w.BtnAdisyonClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnOdemeAl>, [](TFMain &w) { w.BtnOdemeAlClick(); }, true, true},
        {&ButtonOf<&TFMain::Btnfatura>, [](TFMain &w) { w.BtnfaturaClick(); }, true, true},
    };
    return buttons;
}

}   // namespace

void Connect(TFMain &w)
{
    const QString module = QStringLiteral("Adisyon veri modülü");
    // The order entry exists exactly when the program gave the bill data module.
    for (const ButtonAction &row : ButtonActions()) {
        QAbstractButton *b = row.button(w);
        if (row.needsBillModule && !w.Entry)
            QObject::connect(b, &QAbstractButton::clicked, &w, [&w, module] { w.NotReady(module); });
        else if (row.needsBill)
            QObject::connect(b, &QAbstractButton::clicked, &w, [&w, run = row.run] { w.withBill([&w, run] { run(w); }); });
        else
            QObject::connect(b, &QAbstractButton::clicked, &w, [&w, run = row.run] { run(w); });
    }
    for (auto *key : w.Panel12->findChildren<QToolButton *>()) {
        if (w.Entry)
            QObject::connect(key, &QAbstractButton::clicked, &w, [&w, key] { w.KeypadClick(key); });
        else
            QObject::connect(key, &QAbstractButton::clicked, &w, [&w, module] { w.NotReady(module); });
    }
    // Buttons a finger touches leave the focus where it is (in the barcode
    // box, where a scanner types).
    for (QAbstractButton *b : w.Content()->findChildren<QAbstractButton *>())
        if (!qobject_cast<QCheckBox *>(b))
            b->setFocusPolicy(Qt::TabFocus);
}

}   // namespace mainbuttons
