/*
 * Builds the call log on the filter-row data window: a list of the CALLS table, newest first, with
 * a caller panel and a clear button put into the bottom row, and a card menu. The caller-ID hub's
 * last call fills the panel when the window is created. Each later call signal rewrites the panel
 * and, if the list is open, re-reads and recounts it. The two menu actions call the static
 * OpenCards and NewCard functions, which can be replaced at run time.
 */
#include "ui/pos/TFCalls.h"

#include "pos/CallerId.h"
#include "pos/Delivery.h"
#include "ui/forms/FormLauncher.h"
#include "ui/pos/TFMustC.h"
#include "core/session/TFSDM.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// As a QPointer, FCalls becomes null when the window is deleted; OpenCallLog hands it to
// ShowFormModal.
QPointer<TFCalls> FCalls;

// These are the defaults; assigning an empty function makes the menu item do nothing, as the
// lambdas below check.
std::function<void()> TFCalls::OpenCards = [] { OpenAllCards(); };
std::function<void()> TFCalls::NewCard = [] { SellCard(); };

TFCalls::TFCalls(QWidget *parent) : TFStdDao(parent)
{
    setObjectName(QStringLiteral("FCalls"));
    setWindowTitle(QStringLiteral("Calls"));
    resize(900, 600);
    tCalls = new TListDataSet(FSDM->DB, this);
    tCalls->setObjectName(QStringLiteral("tCalls"));
    tCalls->eTableName = QStringLiteral("CALLS");
    tCalls->eOrder = QStringLiteral("CALLID DESC");
    tCalls->eAllowedUpdateKinds = 0;
    Core().State().readOnly = true;
    SetListDataSet(tCalls);
    SetColumns({{QStringLiteral("TEL"), QStringLiteral("Telefon"), 160, QString(), std::nullopt},
                {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 100, QString(), std::nullopt},
                {QStringLiteral("SAAT"), QStringLiteral("Saat"), 70, QStringLiteral("HH:MM"), std::nullopt},
                {QStringLiteral("YETKILI"), QStringLiteral("Yetkili"), 90, QString(), std::nullopt},
                {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 260, QString(), std::nullopt},
                {QStringLiteral("UNVAN"), QStringLiteral("Ünvanı"), 200, QString(),
                 gridfilter::Lookup{QStringLiteral("REHBERID"), QStringLiteral("MUSTERIID"), QStringLiteral("MUSTERI"),
                                    QStringLiteral("UNVAN")}}});
    RZD = new QLabel(this);
    RZD->setObjectName(QStringLiteral("RZD"));
    RZD->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    RZD->setMinimumWidth(460);
    BitBtn2 = new QPushButton(QStringLiteral("Temizle"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Seçili detay kaydını yeniler"));
    // The label and button go to the front of GBALt's box layout only when both are found;
    // otherwise they stay parented but unplaced.
    if (QWidget *bottom = findChild<QWidget *>(QStringLiteral("GBALt")))
        if (auto *row = qobject_cast<QBoxLayout *>(bottom->layout())) {
            row->insertWidget(0, RZD);
            row->insertWidget(1, BitBtn2);
        }
    connect(BitBtn2, &QPushButton::clicked, RZD, &QLabel::clear);
    const callerid::Call last = callerid::TCallerIdHub::instance().lastCall();
    // The panel stays blank when no call has come yet; the name is passed empty because lastCall
    // gives none here.
    if (!last.number.isEmpty())
        RZD->setText(delivery::CallerPanelText(last.line, last.number, QString()));
    // The window is the connection's context, so the handler ends with the window while the hub
    // goes on logging.
    connect(&callerid::TCallerIdHub::instance(), &callerid::TCallerIdHub::call, this,
            [this](const callerid::Call &call, int, const QString &name) {
                RZD->setText(delivery::CallerPanelText(call.line, call.number, name));
                // While the list is not open, only the panel changes.
                if (tCalls->Active()) {
                    ReopenDataSet(tCalls);   // the new call on top
                    RecordNoShow();          // and counted
                }
            });
    QMenu *cards = StdMenu->addMenu(QStringLiteral("Kartlar"));
    cards->setObjectName(QStringLiteral("Kartlar"));
    Kartlar1 = cards->addAction(QStringLiteral("Kartlar"));
    Kartlar1->setObjectName(QStringLiteral("Kartlar1"));
    YeniKart1 = cards->addAction(QStringLiteral("Yeni Kart"));
    YeniKart1->setObjectName(QStringLiteral("YeniKart1"));
    connect(Kartlar1, &QAction::triggered, this, [] {
        if (OpenCards)
            OpenCards();
    });
    connect(YeniKart1, &QAction::triggered, this, [] {
        if (NewCard)
            NewCard();
    });
}

void OpenCallLog()
{
    ShowFormModal(FCalls, 0);
}
