/*
 * Implements three windows opened from the main window's menu, plus their openers. TFKasaHesap
 * fills its data set from TillTotals, shows the fields by looking up line edits of the same names,
 * and prints them. TFPlan lists the payment plan through TFStdDao and adds a report menu.
 * TFUBakiye steps through the product set and sends each keypad press to StockCount, redrawing the
 * current product and count after every press. A pending count blocks posting, and any edit left
 * open on the product set is cancelled when the window closes.
 */
#include "ui/pos/TillWindows.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/base/Clock.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "grid/ListDataSet.h"
#include "core/session/Messages.h"
#include "pos/StockCount.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFKasaHesap.h"
#include "ui_TFUBakiye.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// Set by TFPlan's constructor; OpenPaymentPlan hands it to ShowStdForm.
QPointer<TFPlan> FPlan;

// ---- TFKasaHesap ----------------------------------------------------------------------

TFKasaHesap::TFKasaHesap(const TTillSession &till, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFKasaHesap>()), m_totals(till)
{
    SetupContent(*m_ui);
    CBKasiyer = m_ui->CBKasiyer;
    CBFisli = m_ui->CBFisli;
    CBFisli->setToolTip(QStringLiteral("Sadece fişli adisyonlar"));
    BtnPost->setText(QStringLiteral("&Yazdır"));
    // The totals query belongs to the dialog and is filled again on each refresh.
    Q = new TDDSet(FSDM->DB, this);
    connect(CBKasiyer, &QCheckBox::clicked, this, [this] { CBKasiyerClick(); });
    connect(CBFisli, &QCheckBox::clicked, this, [this] { CBFisliClick(); });
}

TFKasaHesap::~TFKasaHesap() = default;

void TFKasaHesap::FormShow()
{
    TFSimple::FormShow();
    // The first showing computes the totals through the same path as the cashier box.
    CBKasiyerClick();
}

void TFKasaHesap::CBKasiyerClick()
{
    m_totals.CashierOnly = CBKasiyer->isChecked();
    m_totals.Refresh(*Q);
    showTotals();
}

void TFKasaHesap::CBFisliClick()
{
    const bool on = CBFisli->isChecked();
    // When SetReceiptOnly refuses, the box is ticked again under a signal blocker and the totals
    // are not refreshed.
    if (!m_totals.SetReceiptOnly(on)) {
        // A wrong password leaves the totals on the receipt bills.
        const QSignalBlocker block(CBFisli);
        CBFisli->setChecked(true);
        return;
    }
    CBKasiyerClick();
}

QString TFKasaHesap::Shown(const QString &field) const
{
    // Returns an empty string when no line edit has that name.
    return findChild<QLineEdit *>(field) ? findChild<QLineEdit *>(field)->text() : QString();
}

void TFKasaHesap::showTotals()
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // Each listed field goes to the line edit with the same object name; a field without one is
    // skipped.
    for (const char *f : {"DEPADI", "KASADI", "NTOPLAM", "KKTOPLAM", "OTOPLAM", "OTICKET", "GTOPLAM", "TADET"}) {
        auto *e = findChild<QLineEdit *>(QLatin1String(f));
        if (!e)
            continue;
        // A closed or empty query, or a null field, shows as a blank.
        const QVariant v = Q->Active() && !Q->IsEmpty() ? Q->Value(QLatin1String(f)) : QVariant();
        QString text;
        if (v.isNull())
            text.clear();
        else if (qstrcmp(f, "DEPADI") == 0 || qstrcmp(f, "KASADI") == 0)
            text = v.toString();
        else if (qstrcmp(f, "TADET") == 0)
            text = QString::number(v.toLongLong());
        else
            text = tr.toString(v.toDouble(), 'f', 2);
        e->setText(text);
        // Only the numeric fields are right-aligned.
        if (qstrcmp(f, "DEPADI") != 0 && qstrcmp(f, "KASADI") != 0)
            e->setAlignment(Qt::AlignRight);
    }
}

void TFKasaHesap::BtnPostClick()
{
    // Prints; the window stays open.
    if (ReadParam(m_totals.Till().DepartmentName + QStringLiteral("Adisyon"), QStringLiteral("Kasa Heabı Direkt Yazdir"),
                  QStringLiteral("0")) == QLatin1String("0"))
        RunFR3Report(QStringLiteral("KasaHesap.FR3"), {Q}, false);
    else
        PrintFR3Document(QStringLiteral("KasaHesap.FR3"), {Q}, false);
}

// ---- TFPlan ----------------------------------------------------------------------------

TFPlan::TFPlan(QWidget *parent) : TFStdDao(parent)
{
    setObjectName(QStringLiteral("FPlan"));
    setWindowTitle(QStringLiteral("Ödeme Tahsilat Planlama"));
    resize(1000, 640);
    tPlan = new TListDataSet(FSDM->DB, this);
    tPlan->eTableName = QStringLiteral("PLAN");
    // Rows are ordered by due date, latest first.
    tPlan->eOrder = QStringLiteral("VADE DESC");
    // A new row is due today by the computer's clock, not the business date.
    tPlan->OnNewRecord = [](TDDSet &ds) { ds.SetValue(QStringLiteral("VADE"), zclock::Today()); };
    SetListDataSet(tPlan);
    SetColumns({{QStringLiteral("VADE"), QStringLiteral("Vade"), 100, QString(), std::nullopt},
                {QStringLiteral("KKODU"), QStringLiteral("Hesap Kodu"), 110, QString(), std::nullopt},
                {QStringLiteral("BORC"), QStringLiteral("Borç"), 100, QString(), std::nullopt},
                {QStringLiteral("ALACAK"), QStringLiteral("Alacak"), 100, QString(), std::nullopt},
                {QStringLiteral("DBORC"), QStringLiteral("D.Borç"), 90, QString(), std::nullopt},
                {QStringLiteral("DALACAK"), QStringLiteral("D.Alacak"), 90, QString(), std::nullopt},
                {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 240, QString(), std::nullopt},
                {QStringLiteral("GRUP"), QStringLiteral("Grup"), 90, QString(), std::nullopt},
                {QStringLiteral("ENO"), QStringLiteral("Evrak No"), 90, QString(), std::nullopt}});
    // The "Planlama" menu is added only when the standard menu bar exists.
    if (StdMenu) {
        QMenu *menu = StdMenu->addMenu(QStringLiteral("Planlama"));
        menu->setObjectName(QStringLiteral("Planlama1"));
        QAction *plan = menu->addAction(QStringLiteral("Ödeme Tahsilat Planı"));
        plan->setObjectName(QStringLiteral("demeTahsilatPlan1"));
        QAction *aging = menu->addAction(QStringLiteral("Yaşlandırma Raporu"));
        aging->setObjectName(QStringLiteral("YalandrmaRaporu1"));
        connect(plan, &QAction::triggered, this, [] { RunUserReport(QStringLiteral("MVOdemeTah.RPR")); });
        connect(aging, &QAction::triggered, this, [] { RunUserReport(QStringLiteral("MVYaslan.RPR")); });
    }
    FPlan = this;
}

void TFPlan::FormShow()
{
    TFStdDao::FormShow();
    if (Panel1)
        Panel1->setText(QStringLiteral("Planlama"));
    // The menu is translated only when the session language is not Turkish.
    if (CoreValues.SessionLanguage != QLatin1String("TURKISH"))
        TranslateMenu(this, QStringLiteral("StdMenu"));
}

// ---- TFUBakiye -------------------------------------------------------------------------

TFUBakiye::TFUBakiye(TDDSet *menu, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFUBakiye>()), m_menu(menu), m_count(std::make_unique<StockCount>(*menu))
{
    SetupContent(*m_ui);
    ADI = m_ui->ADI;
    KALAN = m_ui->KALAN;
    QFont big = ADI->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    ADI->setFont(big);
    // Each keypad key passes its own caption to Digit. The window is redrawn even when Digit
    // throws, because RunReported reports the error and returns.
    auto digit = [this](QPushButton *b) {
        connect(b, &QPushButton::clicked, this, [this, b] {
            RunReported(lcPosWindows, [this, b] { m_count->Digit(b->text()); });
            Show();
        });
    };
    for (QPushButton *b : {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4, m_ui->SpeedButton5,
                           m_ui->SpeedButton6, m_ui->SpeedButton7, m_ui->SpeedButton8, m_ui->SpeedButton9, m_ui->SpeedButton10,
                           m_ui->SpeedButton11}) {
        b->setMinimumSize(64, 48);
        digit(b);
    }
    connect(m_ui->SpeedButton12, &QPushButton::clicked, this, [this] {
        RunReported(lcPosWindows, [this] { m_count->Clear(); });
        Show();
    });
    connect(m_ui->UpDown1Up, &QPushButton::clicked, this, [this] {
        RunReported(lcPosWindows, [this] { m_count->Step(1); });
        Show();
    });
    connect(m_ui->UpDown1Down, &QPushButton::clicked, this, [this] {
        RunReported(lcPosWindows, [this] { m_count->Step(-1); });
        Show();
    });
    connect(m_ui->BtnOnceki, &QPushButton::clicked, this, [this] {
        RunReported(lcPosWindows, [this] { m_count->Prior(); });
        Show();
    });
    connect(m_ui->BtnSonraki, &QPushButton::clicked, this, [this] {
        RunReported(lcPosWindows, [this] { m_count->Next(); });
        Show();
    });
    // With a fallback of true, a thrown error is only reported; the number message appears only
    // when SetText answers false.
    connect(KALAN, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!RunReportedOr(lcPosWindows, true, [&] { return m_count->SetText(t); }))
            ShowError(QStringLiteral("Adet bir sayı olmalıdır: ") + t);
    });
}

TFUBakiye::~TFUBakiye() = default;

void TFUBakiye::Show()
{
    // An inactive or empty product set shows "Ürün yok" and a blank count.
    if (!m_menu->Active() || m_menu->IsEmpty()) {
        ADI->setText(QStringLiteral("Ürün yok"));
        KALAN->clear();
        return;
    }
    ADI->setText(m_menu->AsString(QStringLiteral("ADI")));
    const QVariant v = m_count->Count();
    // Up to 15 significant digits with no padding: 3 shows as "3" and 2.5 as "2.5".
    KALAN->setText(v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15));
}

void TFUBakiye::FormShow()
{
    TFSimple::FormShow();
    // Opens the product set only if it is closed; an open failure is shown, and Show then displays
    // "Ürün yok".
    if (!m_menu->Active()) {
        QString err;
        if (!m_menu->Open(&err))
            ShowError(err);
    }
    Show();
}

void TFUBakiye::BtnPostClick()
{
    RunReported(lcPosWindows, [this] { m_count->Store(); });
    // When Store failed or left the count pending, the window stays open instead of posting.
    if (m_count->Pending())
        return;   // not stored: the count stays pending
    TFSimple::BtnPostClick();
}

void TFUBakiye::done(int result)
{
    // Any close, whether accepted or cancelled, discards an edit still open on the product set.
    if (m_menu->GetState() != TDDSet::dsBrowse && m_menu->GetState() != TDDSet::dsInactive)
        m_menu->Cancel();
    TFSimple::done(result);
}

// ---- Openers ---------------------------------------------------------------------------

void OpenTillTotals(TFDM &fdm)
{
    TFKasaHesap w(fdm.Till());
    w.exec();
}

void OpenPaymentPlan()
{
    ShowStdForm(FPlan, omList, true);
}

void OpenStockCount()
{
    // Without the bill data module there is no product set to count.
    if (!FDM)
        return;
    TFUBakiye w(FDM->tMenu);
    w.exec();
}
