// The calls up into the main window: what the rules and the other windows
// ask of it (the table map drawn again, the discount table applied, the work
// page shown, the terminal sign-in, the table window, ...), installed while
// the window lives and taken away when it goes, and the hooks it hands the
// bill files, the handheld-order timer and the payment button. Each is a
// small call of the window's public handlers.
#pragma once

class TFMain;
struct FrontOfficeHooks;
struct PaymentButtonHooks;

namespace mainhooks {

// The bill data module's, the session's, the order entry's and the other
// windows' hooks onto this window (nothing of the module's without it).
void Install(TFMain &w);
void Remove(TFMain &w);

// What the bill files and the handheld-order timer ask of the window; the
// open bill is the one open now.
FrontOfficeHooks FrontOffice(TFMain &w);
// What the payment button asks of the window.
PaymentButtonHooks PaymentButton(TFMain &w);

}   // namespace mainhooks
