/*
 * Shows customer cards (MUSTERI) in the filter-row window, with each card's movements (MUSTISL) as
 * a detail set joined on MUSTERIID. The card rules from CustomerCards are installed on both sets,
 * and the window chains its own hooks around them so that every post or delete also refreshes the
 * shown balance and the day's till totals. Balances come from the movements: all of them are read
 * into m_balances before each open of the card list, and the calculated field KALANKREDI reads
 * that map per row; after a change only the current card's entry is read again. A menu adds
 * structure checks, card return and the card and till reports.
 */
#include "ui/pos/TFMustC.h"

#include "ui/pos/ArchiveWindows.h"
#include "core/session/BusinessDate.h"
#include "pos/CustomerCards.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TFSDM.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TFMustC> FMustC;

namespace {

// Runs the hooks one after the other (the window's script events first).
TDDSet::Hook Chain(TDDSet::Hook first, TDDSet::Hook second)
{
    // With one hook empty the other is returned as it is; with both empty the result is empty, so
    // the dataset sees no hook at all.
    if (!first)
        return second;
    if (!second)
        return first;
    return [first, second](TDDSet &ds) {
        first(ds);
        second(ds);
    };
}

}  // namespace

TFMustC::TFMustC(QWidget *parent) : TFStdAdo(parent)
{
    setObjectName(QStringLiteral("FMustC"));
    setWindowTitle(QStringLiteral("Müşteri Cari"));
    resize(1000, 660);
    tDBG->eTableName = QStringLiteral("MUSTERI");
    tDBG->eOrder = QStringLiteral("UNVAN");
    SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kısa Ad"), 110, QString(), std::nullopt},
                {QStringLiteral("UNVAN"), QStringLiteral("Ünvanı"), 220, QString(), std::nullopt},
                {QStringLiteral("KARTNO"), QStringLiteral("Kart No"), 120, QString(), std::nullopt},
                {QStringLiteral("TUR"), QStringLiteral("Kart Türü"), 80, QString(), std::nullopt},
                {QStringLiteral("KALANKREDI"), QStringLiteral("Bakiye"), 90, QString(), std::nullopt},
                {QStringLiteral("HLIMITI"), QStringLiteral("Limit"), 80, QString(), std::nullopt},
                {QStringLiteral("INDORAN"), QStringLiteral("İnd %"), 60, QString(), std::nullopt},
                {QStringLiteral("TEL"), QStringLiteral("Telefon"), 110, QString(), std::nullopt}});
    SetRequiredFields({QStringLiteral("KODU")});

    // The card rules after the window's own script events.
    const TDDSet::Hook before = tDBG->BeforePost, after = tDBG->AfterPost, beforeDelete = tDBG->BeforeDelete;
    cards::InstallCardRules(*tDBG);
    tDBG->BeforePost = Chain(before, tDBG->BeforePost);
    // Run order after a post: the card rules' AfterPost, then the saved one, then the balance and
    // till totals refresh.
    tDBG->AfterPost = Chain(Chain(tDBG->AfterPost, after), [this](TDDSet &) {
        refreshBalance();
        ShowTillTotals();
    });
    tDBG->BeforeDelete = Chain(beforeDelete, tDBG->BeforeDelete);
    // A card opened for a change shows its balance as its movements give it.
    tDBG->AfterEdit = [](TDDSet &ds) {
        try {
            ds.SetValue(QStringLiteral("BAKIYE"), cards::Balance(ds.AsInteger(QStringLiteral("MUSTERIID"))));
        } catch (const SqlError &) {
        }
    };

    // "Bakiye" of the list and the record page is the card's balance as its
    // movements give it (credit - debit, what the detail page's "Kalan Kredi"
    // shows), read for every card with the list: the stored BAKIYE is only
    // refreshed when a card is opened for a change, so a card loaded or
    // charged since showed an old balance (0 for a new card).
    tDBG->CalcFields.append({QStringLiteral("KALANKREDI"), schema::ColType::Float});
    // The read runs before every open, reopens included, so OnCalcFields always has the map it
    // reads.
    tDBG->BeforeOpen = Chain(tDBG->BeforeOpen, [this](TDDSet &) { readBalances(); });
    tDBG->OnCalcFields = [this](TDDSet &ds) {
        const int id = ds.AsInteger(QStringLiteral("MUSTERIID"));
        // A card missing from the map shows 0.0; for example, if the map holds only id 7 with
        // 25.5, card 7 shows 25.5 and every other card shows 0.
        ds.SetValue(QStringLiteral("KALANKREDI"), m_balances.value(id, 0.0));
    };

    // The movements of the card.
    tMustIsl = new TDDSet(FSDM->DB, this);
    tMustIsl->setObjectName(QStringLiteral("tMustIsl"));
    tMustIsl->eTableName = QStringLiteral("MUSTISL");
    tMustIsl->eOrder = QStringLiteral("TARIH");
    // The movement rules are given the card set as well, so they can reach the current card row.
    cards::InstallMovementRules(*tMustIsl, *tDBG);
    // After a movement is posted or deleted, the detail page's balance label and the list's cached
    // balance for the current card are both read again.
    tMustIsl->AfterPost = [this](TDDSet &) {
        ShowBalance();
        refreshBalance();
    };
    tMustIsl->AfterDelete = [this](TDDSet &) {
        ShowBalance();
        refreshBalance();
    };
    SetDetailDataSet(tMustIsl, QStringLiteral("MUSTERIID"), QStringLiteral("MUSTERIID"));
    DBDColumns->SetColumns({{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90, QString(), std::nullopt},
                            {QStringLiteral("SAAT"), QStringLiteral("Saat"), 60, QString(), std::nullopt},
                            {QStringLiteral("DEPT"), QStringLiteral("Departman"), 90, QString(), std::nullopt},
                            {QStringLiteral("OSEKLI"), QStringLiteral("Ödeme Şekli"), 90, QString(), std::nullopt},
                            {QStringLiteral("ENO"), QStringLiteral("Evrak No"), 80, QString(), std::nullopt},
                            {QStringLiteral("ACOUNTER"), QStringLiteral("Adisyon"), 80, QString(), std::nullopt},
                            {QStringLiteral("BORC"), QStringLiteral("Harcama"), 90, QString(), std::nullopt},
                            {QStringLiteral("ALACAK"), QStringLiteral("Yükleme"), 90, QString(), std::nullopt},
                            {QStringLiteral("YETKILI"), QStringLiteral("Giren"), 90, QString(), std::nullopt}});
    if (BtnDetay)
        BtnDetay->setText(QStringLiteral("&Cari"));
    if (BitBtn6) {
        BitBtn6->setText(QStringLiteral("Adisyon"));
        // Every earlier connection of the button is dropped, so only the archive opener below runs
        // on a click.
        BitBtn6->disconnect();
        // The bill of the current movement in the archive (FISARSIV, FSSTRARV).
        connect(BitBtn6, &QPushButton::clicked, this, [this] {
            const bool any = tMustIsl->Active() && !tMustIsl->IsEmpty();
            // ACOUNTER is read as a number and rounded to an int; with no movement row, 0 is
            // passed.
            OpenArchivedBill(any ? qRound(tMustIsl->Value(QStringLiteral("ACOUNTER")).toDouble()) : 0);
        });
    }

    // The record page: the card's own fields.
    auto *page = new QWidget(Panel3);
    page->setObjectName(QStringLiteral("KartSayfasi"));
    auto *form = new QFormLayout(page);
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("KODU"), QStringLiteral("Kısa Ad")},         {QStringLiteral("UNVAN"), QStringLiteral("Ünvanı")},
        {QStringLiteral("KARTNO"), QStringLiteral("Kart No")},        {QStringLiteral("TUR"), QStringLiteral("Kart Türü")},
        {QStringLiteral("OSEKLI"), QStringLiteral("Ödeme Şekli")},    {QStringLiteral("ODEME"), QStringLiteral("Yüklenecek Tutar")},
        {QStringLiteral("KALANKREDI"), QStringLiteral("Bakiye")},     {QStringLiteral("HLIMITI"), QStringLiteral("Kredi Limiti")},
        {QStringLiteral("INDORAN"), QStringLiteral("İndirim %")},     {QStringLiteral("TEL"), QStringLiteral("Telefon")},
        {QStringLiteral("ADRES1"), QStringLiteral("Adres")},          {QStringLiteral("NOTE"), QStringLiteral("Not")}};
    for (const auto &f : fields) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("E") + f.first);
        // The dataField property names the card field each edit stands for.
        e->setProperty("dataField", f.first);
        e->setMinimumHeight(34);
        // KALANKREDI is calculated from the movements, so its edit is read-only.
        if (f.first == QLatin1String("KALANKREDI"))
            e->setReadOnly(true);
        form->addRow(f.second, e);
    }
    AddRecordPage(page);

    // The day's till totals under the list.
    GKasa = new QTableWidget(0, 2, this);
    GKasa->setObjectName(QStringLiteral("GKasa"));
    GKasa->setHorizontalHeaderLabels({QStringLiteral("Kasa"), QStringLiteral("Bakiye")});
    GKasa->horizontalHeader()->setStretchLastSection(true);
    GKasa->verticalHeader()->hide();
    GKasa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GKasa->setMaximumHeight(110);
    // Double-clicking any cell reads the day's totals again.
    connect(GKasa, &QTableWidget::cellDoubleClicked, this, [this] { ShowTillTotals(); });
    LKasa = new QLabel(QStringLiteral("Günün Kasa Toplamları"), this);
    LKasa->setObjectName(QStringLiteral("LKasa"));
    // The label and the totals table are placed only when Panel2 exists and has a vertical box
    // layout; otherwise they stay unplaced children of the window.
    if (QWidget *list = findChild<QWidget *>(QStringLiteral("Panel2")))
        if (auto *v = qobject_cast<QVBoxLayout *>(list->layout())) {
            v->addWidget(LKasa);
            v->addWidget(GKasa);
        }
    buildMenu();
}

void TFMustC::buildMenu()
{
    QMenu *ops = StdMenu->addMenu(QStringLiteral("İşlemler"));
    ops->setObjectName(QStringLiteral("Islemler1"));
    QAction *repair = ops->addAction(QStringLiteral("Table Düzenle"));
    repair->setObjectName(QStringLiteral("TableDzenle1"));
    connect(repair, &QAction::triggered, this, [this] {
        CheckTableStructure(tDBG);
        CheckTableStructure(tMustIsl);
    });
    QAction *bills = ops->addAction(QStringLiteral("Ayrıntılı Adisyon Listesi"));
    bills->setObjectName(QStringLiteral("AyrntlAdisyonListesi1"));
    connect(bills, &QAction::triggered, this, [this] { runReport(QStringLiteral("MVACAL.RPR")); });
    QAction *giveBack = ops->addAction(QStringLiteral("F4 Kart İade"));
    giveBack->setObjectName(QStringLiteral("Kartade1"));
    giveBack->setShortcut(QKeySequence(Qt::Key_F4));
    connect(giveBack, &QAction::triggered, this, [this] { Kartade1Click(); });
    QMenu *till = StdMenu->addMenu(QStringLiteral("Kasa Raporları"));
    till->setObjectName(QStringLiteral("KasaRaporlar1"));
    const QList<QPair<QString, QString>> reports = {
        {QStringLiteral("Günlük Kasa Toplamı"), QStringLiteral("PGKASA102.Rpr")},
        {QStringLiteral("Günlük Kasa Defteri"), QStringLiteral("PGKASA103.Rpr")},
        {QStringLiteral("Tarih Aralıklı Kasa Defteri"), QStringLiteral("PGKASA101.Rpr")},
        {QStringLiteral("Aktif Kart Listesi"), QStringLiteral("PGKASA104.Rpr")},
        {QStringLiteral("İptal Kart Listesi"), QStringLiteral("PGKASA105.Rpr")}};
    for (const auto &r : reports) {
        QAction *a = till->addAction(r.first);
        // The report file is captured by value because r belongs to the loop.
        connect(a, &QAction::triggered, this, [this, file = r.second] { runReport(file); });
    }
}

void TFMustC::runReport(const QString &file)
{
    RunReported(lcPosWindows, [&] { RunUserReport(file); });
}

int TFMustC::currentCard() const
{
    // 0 stands for no card; the callers below use it to skip their work.
    return tDBG->Active() && !tDBG->IsEmpty() ? tDBG->AsInteger(QStringLiteral("MUSTERIID")) : 0;
}

void TFMustC::FormShow()
{
    TFStdAdo::FormShow();
    ShowTillTotals();
}

void TFMustC::PCChange()
{
    TFStdAdo::PCChange();
    // The balance label is read again each time the detail page is shown, so it follows the
    // current card.
    if (CurrentPage() == DetailPage)
        ShowBalance();
}

void TFMustC::ShowBalance()
{
    if (!DBakiye)
        return;
    const int id = currentCard();
    try {
        // With no card the label is cleared; a failed read replaces the amount with a fixed error
        // text.
        DBakiye->setText(id ? cards::BalanceText(cards::Balance(id)) : QString());
    } catch (const SqlError &e) {
        DBakiye->setText(QStringLiteral("Bakiye Hesaplanamadı "));
        Q_UNUSED(e);
    }
}

void TFMustC::readBalances()
{
    // The map is cleared first, so if the read fails every card shows 0 instead of an old balance.
    m_balances.clear();
    RunReported(lcPosWindows, [&] { m_balances = cards::Balances(); });
}

void TFMustC::refreshBalance()
{
    const int id = currentCard();
    // Nothing is done while a card is being edited or inserted, so CalculateFields does not touch
    // a record in change.
    if (id == 0 || tDBG->GetState() != TDDSet::dsBrowse)
        return;
    // If the read fails, the map keeps the old value and fields are not recalculated.
    if (!RunReported(lcPosWindows, [&] { m_balances.insert(id, cards::Balance(id)); }))
        return;
    // Recalculation lets KALANKREDI show the new map entry without reopening the list.
    tDBG->CalculateFields();
}

void TFMustC::ShowTillTotals()
{
    QList<cards::TillTotal> totals;
    // On a failed read the list stays empty, so the table is cut to zero rows.
    RunReported(lcPosWindows, [&] { totals = cards::TillTotals(ProgramDate()); });
    // Amounts use Turkish grouping and decimal marks with two decimals, so 1234.5 shows as
    // "1.234,50".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    GKasa->setRowCount(int(totals.size()));
    for (int i = 0; i < totals.size(); ++i) {
        GKasa->setItem(i, 0, new QTableWidgetItem(totals.at(i).way));
        auto *amount = new QTableWidgetItem(tr.toString(totals.at(i).amount, 'f', 2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GKasa->setItem(i, 1, amount);
    }
}

void TFMustC::Kartade1Click()
{
    const int id = currentCard();
    if (id == 0)
        return;
    if (CurrentPage() != ListPage)
        BitBtn1Click();
    // A failure is reported with the card-return text as its prefix and gives false, so the list
    // is then left as it is.
    if (RunReportedOr(lcPosWindows, false, [id] { return cards::ReturnCard(id); },
                      ReportedAs::ErrorWithPrefix(cards::ReturnFailedText()))) {
        // The list is reopened to show the returned card's new state, which also rereads every
        // balance; the row is put back only if it still exists.
        const int row = tDBG->RecNo();
        tDBG->Close();
        tDBG->Open();
        if (row >= 0 && row < tDBG->RecordCount())
            tDBG->SetRecNo(row);
    }
    // The till totals are read again whether or not the return succeeded.
    ShowTillTotals();
}

void OpenActiveCards()
{
    // The filter string selects cards not returned; the next opener uses IPTAL<>0 for returned
    // ones.
    ShowStdForm(FMustC, omList, true, QStringLiteral("IPTAL=0"));
}

void OpenReturnedCards()
{
    ShowStdForm(FMustC, omList, true, QStringLiteral("IPTAL<>0"));
}

void OpenAllCards()
{
    ShowStdForm(FMustC, omList, true);
}

void SellCard()
{
    ShowStdForm(FMustC, omNewRecord, true);
}
