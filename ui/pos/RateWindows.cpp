/*
 * Implements the currency list, the daily rate entry and the central bank rate reader. The rate
 * entry window keeps one day of DOVIZISL rows in tKurGir and reloads them whenever the date
 * changes; F2 copies that day's rates to the program date, and F3 opens the reader modally and
 * reloads the day afterwards. The reader fetches the bank page through a RatePageFetcher without
 * blocking, keeps its buttons disabled until the fetcher's finished signal, and splits the page
 * into per-currency edits. On confirmation it transfers the edited texts to the database. Each
 * step that reloads the grid or copies, posts or reads rates first asks tKurGir to return to
 * browse mode and stops if it cannot.
 */
#include "ui/pos/RateWindows.h"

#include "core/session/BusinessDate.h"
#include "core/session/Currency.h"
#include "core/base/Clock.h"
#include "pos/ExchangeRates.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui_TFKurGir.h"
#include "ui_TFKurOku.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>

QPointer<TFDoviz> FDoviz;

// ---- TFDoviz ----------------------------------------------------------------------

TFDoviz::TFDoviz(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FDoviz"));
    setWindowTitle(QStringLiteral("Döviz Listesi"));
    resize(640, 480);
    tDBG->eTableName = QStringLiteral("DOVIZ");
    tDBG->eOrder = QStringLiteral("KODU");
    SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 90, QString(), std::nullopt},
                {QStringLiteral("ADI"), QStringLiteral("Adı"), 260, QString(), std::nullopt},
                {QStringLiteral("TCMBKODU"), QStringLiteral("TCMB Kodu"), 100, QString(), std::nullopt}});
    // An empty currency list, opened unfiltered, is given the default
    // currencies (a failure to add them is reported by the list's open).
    tDBG->AfterOpen = [](TDDSet &ds) { tDovizAfterOpen(ds); };
}

// ---- TFKurOku ---------------------------------------------------------------------

TFKurOku::TFKurOku(QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFKurOku>()), m_fetcher(new rates::RatePageFetcher(this))
{
    // The standard post button is hidden because storing goes through BtnKurAktar; cancel becomes
    // close.
    SetupContent(*m_ui);
    dtp1 = m_ui->dtp1;
    LMesaj = m_ui->LMesaj;
    Web = m_ui->Web;
    BtnKuroku = m_ui->BtnKuroku;
    BtnKurAktar = m_ui->BtnKurAktar;
    BtnPost->hide();
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    // Each currency's edits are named by its letter plus a column of 1 to 4, for example u1 to u4
    // for USD, stored at indexes 0 to 3; a missing edit is stored as null, and every user of
    // m_edits checks for null.
    const QHash<QString, QString> prefix = {{QStringLiteral("USD"), QStringLiteral("u")},  {QStringLiteral("EURO"), QStringLiteral("e")},
                                            {QStringLiteral("GBP"), QStringLiteral("s")},  {QStringLiteral("CHF"), QStringLiteral("f")},
                                            {QStringLiteral("DKK"), QStringLiteral("g")},  {QStringLiteral("SEK"), QStringLiteral("k")},
                                            {QStringLiteral("NOK"), QStringLiteral("n")}};
    for (auto it = prefix.cbegin(); it != prefix.cend(); ++it)
        for (int c = 1; c <= 4; ++c)
            m_edits[it.key()] << findChild<QLineEdit *>(it.value() + QString::number(c));
    // Without a session data module, the default address is used instead of the stored setting.
    BaseAddress = FSDM ? rates::BaseAddressSetting() : rates::DefaultBaseAddress();
    connect(BtnKuroku, &QPushButton::clicked, this, &TFKurOku::BtnKurokuClick);
    connect(BtnKurAktar, &QPushButton::clicked, this, &TFKurOku::BtnKurAktarClick);
    // The fetcher reports once per fetch: the buttons are enabled again on success and failure
    // alike, and pageLoaded carries the outcome after the page or the error has been shown.
    connect(m_fetcher, &rates::RatePageFetcher::finished, this, [this](bool ok, const QString &text, const QString &error) {
        BtnKuroku->setEnabled(true);
        BtnKurAktar->setEnabled(true);
        if (ok) {
            ShowPage(text);
        } else {
            LMesaj->setText(error);
            ShowError(error);
        }
        Q_EMIT pageLoaded(ok);
    });
}

TFKurOku::~TFKurOku() = default;

QLineEdit *TFKurOku::RateEdit(const QString &code, int column) const
{
    const QList<QLineEdit *> edits = m_edits.value(code);
    // An unknown code gives an empty list, so every column gives null; column 4 is out of range
    // even for a known code.
    return column >= 0 && column < edits.size() ? edits.at(column) : nullptr;
}

void TFKurOku::FormShow()
{
    TFSimple::FormShow();
    dtp1->setDate(zclock::Today());
    if (FetchOnShow)
        BtnKurokuClick();
}

void TFKurOku::BtnKurokuClick()
{
    const QUrl url = rates::RatePageUrl(BaseAddress, dtp1->date(), zclock::Today());
    LMesaj->setText(QStringLiteral("Kur sayfası okunuyor: ") + url.toString());
    // The window stays usable while the page comes; the buttons wait for it.
    BtnKuroku->setEnabled(false);
    BtnKurAktar->setEnabled(false);
    // The time-out setting is in seconds (20 without FSDM), and Fetch takes milliseconds, so 20
    // becomes 20000.
    m_fetcher->Fetch(url, (FSDM ? rates::FetchTimeoutSeconds() : 20) * 1000);
}

void TFKurOku::ShowPage(const QString &text)
{
    LMesaj->clear();
    const rates::PageRates page = rates::CutPageRates(text);
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        // Every edit is overwritten: a currency or column missing from the page gets an empty
        // text, which clears the old value.
        const QStringList texts = page.value(it.key());
        for (int c = 0; c < it.value().size(); ++c)
            if (it.value().at(c))
                it.value().at(c)->setText(texts.value(c));
    }
    Web->setHtml(text);
}

void TFKurOku::BtnKurAktarClick()
{
    const QDate date = dtp1->date();
    if (!AskYesNo(rates::ConfirmTransferText(date)))
        return;
    rates::PageRates page;
    // The texts are read back from the edits rather than from the fetched page, so hand
    // corrections are what gets transferred; a null edit adds an empty text, so each list keeps
    // one entry per edit.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        QStringList texts;
        for (QLineEdit *e : it.value())
            texts << (e ? e->text() : QString());
        page.insert(it.key(), texts);
    }
    // With no FSDM, a null connection is passed; the result message is always shown and is also
    // shown as an error when the transfer fails.
    const rates::TransferResult r = rates::TransferRates(FSDM ? FSDM->DB : nullptr, date, page, rates::ReadTransferSettings());
    LMesaj->setText(r.message);
    if (!r.ok)
        ShowError(r.message);
}

// ---- TFKurGir ---------------------------------------------------------------------

TFKurGir::TFKurGir(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFKurGir>())
{
    SetupContent(*m_ui);
    DTP = m_ui->DTP;
    DBGrid1 = m_ui->DBGrid1;
    BtnKopyala = m_ui->BtnKopyala;
    BtnMerkez = m_ui->BtnMerkez;
    // Their long captions keep their width in the row (a pixel of padding
    // more than the style's own measure).
    for (QPushButton *b : {BtnKopyala, BtnMerkez})
        b->setMinimumWidth(b->sizeHint().width() + 4);
    BtnPost->setText(QStringLiteral("&Kaydet"));
    // FSDM must exist here, as its DB is dereferenced.
    tKurGir = new TDDSet(FSDM->DB, this);
    tKurGir->eTableName = QStringLiteral("DOVIZISL");
    rates::GuardRateRows(*tKurGir);
    // New rows take the date shown in DTP, so rows added in the grid belong to the loaded day.
    tKurGir->OnNewRecord = [this](TDDSet &ds) {
        ds.SetValue(QStringLiteral("TARIH"), DTP->date());
    };
    DBGrid1->setModel(tKurGir);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Every date change reloads the day.
    connect(DTP, &QDateEdit::dateChanged, this, [this] { LoadDay(); });
    connect(BtnKopyala, &QPushButton::clicked, this, &TFKurGir::KopyalaClick);
    connect(BtnMerkez, &QPushButton::clicked, this, &TFKurGir::MerkezClick);
}

TFKurGir::~TFKurGir() = default;

void TFKurGir::FormShow()
{
    TFSimple::FormShow();
    QDate day;
    try {
        // A SqlError from reading the program date falls back to today's date.
        day = ProgramDate();
    } catch (const SqlError &) {
        day = zclock::Today();   // shown already
    }
    // setDate emits dateChanged only for a different date, so when the date is equal the day must
    // be loaded here; otherwise the signal loads it.
    if (DTP->date() == day)
        LoadDay();
    else
        DTP->setDate(day);
}

void TFKurGir::LoadDay()
{
    if (!tKurGir->CheckBrowseMode())
        return;
    tKurGir->Close();
    // The date is built into the SQL text with SQLDate rather than passed as a parameter.
    tKurGir->CommandText = QStringLiteral("SELECT * FROM DOVIZISL WHERE TARIH=") + SQLDate(DTP->date()) +
                           QStringLiteral(" ORDER BY KODU");
    QString err;
    if (!tKurGir->Open(&err))
        ShowError(err);
    // The key column is hidden after every open; if the field is absent, nothing is hidden.
    const int id = tKurGir->FindField(QStringLiteral("DOVIZISLID"));
    if (id >= 0)
        DBGrid1->hideColumn(id);
}

void TFKurGir::KopyalaClick()
{
    QDate today;
    try {
        today = ProgramDate();
    } catch (const SqlError &) {
        // Without a program date nothing is copied.
        return;
    }
    if (!tKurGir->CheckBrowseMode())
        return;
    // The shown day's rates are copied to the program date; only a count of zero or more is
    // announced here.
    const int copied = rates::CopyRatesToDay(tKurGir->Connection(), DTP->date(), today);
    if (copied >= 0)
        ShowInfo(QString::number(copied) + QStringLiteral(" kur ") + today.toString(QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral(" tarihine kopyalandı."));
}

void TFKurGir::MerkezClick()
{
    if (!tKurGir->CheckBrowseMode())
        return;
    {
        // The reader is modal and lives only in this block; after it closes, the day is reloaded
        // to show any rates it stored.
        TFKurOku w(this);
        w.exec();
    }
    LoadDay();
}

void TFKurGir::keyPressEvent(QKeyEvent *event)
{
    // F2 and F3 are handled before the base class; all other keys go to TFSimple.
    if (event->key() == Qt::Key_F2) {
        KopyalaClick();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        MerkezClick();
        return;
    }
    TFSimple::keyPressEvent(event);
}

void TFKurGir::BtnPostClick()
{
    // If the set cannot return to browse mode, the base post step is not run.
    if (!tKurGir->CheckBrowseMode())
        return;
    TFSimple::BtnPostClick();
}

// ---- Openers ---------------------------------------------------------------------------

void OpenCurrencyList()
{
    ShowStdForm(FDoviz, omList, true);
}

void OpenDailyRates()
{
    // Each call builds a new rate window on the stack and blocks until it closes.
    TFKurGir w;
    w.exec();
}
