/*
 * Two touch search dialogs for room charges share helpers that run a bound statement into a
 * read-only table, read a cell by column name and lay out an on-screen keyboard. TFodaSor2
 * searches guests by name or by room, or searches staff and members. It writes the chosen room or
 * card number into the open TFOdemeOdaNo window and puts a guest's person number on the bill.
 * TFOdaSor searches by room only and needs an open bill. Both call the payment window's SBOKClick
 * before closing with OK.
 */
#include "ui/pos/TFodaSor2.h"

#include "ui/forms/EnterKey.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "pos/RoomCharge.h"
#include "ui/forms/RunReported.h"
#include "pos/TFDM.h"
#include "ui/pos/TFOdemeOdaNo.h"
#include "core/session/TFSDM.h"
#include "ui_TFOdaSor.h"
#include "ui_TFodaSor2.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Column captions of the search grids; other columns keep their names.
const QHash<QString, QString> &Captions()
{
    // Keys are upper-case field names; Fill falls back to the name itself when no caption is
    // listed.
    static const QHash<QString, QString> c = {
        {QStringLiteral("AD"), QStringLiteral("Adı Soyadı")},  {QStringLiteral("KISI"), QStringLiteral("Kişi")},
        {QStringLiteral("KISINO"), QStringLiteral("Kişi")},    {QStringLiteral("ODANO"), QStringLiteral("Oda No")},
        {QStringLiteral("CITARIHI"), QStringLiteral("Geliş")}, {QStringLiteral("COUTTARIHI"), QStringLiteral("Ayrılış")},
        {QStringLiteral("KONAKLAMA"), QStringLiteral("Türü")}, {QStringLiteral("PAN"), QStringLiteral("Pan")},
        {QStringLiteral("GRUP"), QStringLiteral("Grup")},      {QStringLiteral("ACENTA"), QStringLiteral("Acenta")},
        {QStringLiteral("KARTNO"), QStringLiteral("Kart No")}, {QStringLiteral("KODU"), QStringLiteral("Kodu")}};
    return c;
}

// Fills a grid with the rows of a statement; the column names go into the
// header items' data. An error is shown and leaves the grid empty.
void Fill(QTableWidget *grid, const QString &sql, const QVariantList &binds)
{
    // The grid is emptied first, so a failed statement leaves no stale rows.
    grid->clear();
    grid->setRowCount(0);
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, binds, &err);
    if (!q) {
        ShowError(err);
        return;
    }
    const QSqlRecord r = q->record();
    grid->setColumnCount(r.count());
    for (int c = 0; c < r.count(); ++c) {
        // Names are upper-cased before the lookup and stored in the header's UserRole, so Cell
        // finds a column whatever case the driver reports; a field odano shows as "Oda No" and is
        // found as ODANO.
        const QString name = r.fieldName(c).toUpper();
        auto *h = new QTableWidgetItem(Captions().value(name, name));
        h->setData(Qt::UserRole, name);
        grid->setHorizontalHeaderItem(c, h);
    }
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    while (q->next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int c = 0; c < r.count(); ++c) {
            const QVariant v = q->value(c);
            QString text = v.toString();
            // Date and date-time values are shown as day.month.year, and the time is dropped.
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                text = tr.toString(v.toDate(), QStringLiteral("dd.MM.yyyy"));
            auto *item = new QTableWidgetItem(text);
            // Cells are read-only; the grid is only for choosing.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(row, c, item);
        }
    }
    grid->resizeColumnsToContents();
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

// The current row's value of a column; empty when none.
QString Cell(QTableWidget *grid, const QString &column)
{
    const int row = grid->currentRow();
    // No current row, or no column of that name, gives an empty string.
    if (row < 0)
        return QString();
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == column)
            return grid->item(row, c) ? grid->item(row, c)->text() : QString();
    return QString();
}

void SetUpGrid(QTableWidget *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    // Rows are 44 pixels high for touch.
    grid->verticalHeader()->setDefaultSectionSize(44);
}

// The on-screen keyboard: letters (with the Turkish ones), digits, "%" and a blank.
QList<QToolButton *> MakeKeyboard(QWidget *panel, QGridLayout *grid, bool digits)
{
    QStringList keys;
    // The letter string holds 32 letters; with the digits, % and the blank that makes 44 keys,
    // otherwise 33.
    for (const QChar c : QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ"))
        keys << QString(c);
    if (digits) {
        for (char c = '0'; c <= '9'; ++c)
            keys << QString(QLatin1Char(c));
        keys << QStringLiteral("%");
    }
    keys << QStringLiteral(" ");
    // Keys of a finger's size: the touch style's wide padding would make a
    // row of twelve wider than a small screen.
    panel->setStyleSheet(QStringLiteral("QToolButton { min-width: 40px; padding: 2px 2px; }"));
    QList<QToolButton *> buttons;
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("Key%1").arg(i));
        b->setText(keys.at(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(52, 44);
        // Twelve keys go in each row: 44 keys fill rows 0 to 3 with the blank at row 3, column 7,
        // and 33 keys end at row 2, column 8.
        grid->addWidget(b, i / 12, i % 12);
        buttons << b;
    }
    return buttons;
}

}  // namespace

// ---- TFodaSor2 ----------------------------------------------------------------------------------------------

TFodaSor2::TFodaSor2(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFodaSor2>())
{
    m_ui->setupUi(this);
    TabSet1 = m_ui->TabSet1;
    EBul = m_ui->EBul;
    BAra = m_ui->BAra;
    BHarfler = m_ui->BHarfler;
    BSil = m_ui->BSil;
    BSec = m_ui->BSec;
    BVazgec = m_ui->BVazgec;
    PKlavye = m_ui->PKlavye;
    DBGrid1 = m_ui->DBGrid1;
    for (const QString &t : {QStringLiteral("Misafir"), QStringLiteral("Oda No"), QStringLiteral("Personel/Üye")})
        TabSet1->addTab(t);
    SetUpGrid(DBGrid1);
    Keys = MakeKeyboard(PKlavye, m_ui->PKlavyeGrid, true);
    // The panel starts at 190 pixels; Harfler toggles it between 190 and 310.
    PKlavye->setFixedHeight(190);
    for (QToolButton *k : std::as_const(Keys))
        connect(k, &QToolButton::clicked, this, [this, k] { EBul->setText(EBul->text() + k->text()); });
    connect(BSil, &QPushButton::clicked, EBul, &QLineEdit::clear);
    connect(BHarfler, &QPushButton::clicked, this, [this] { PKlavye->setFixedHeight(PKlavye->height() == 190 ? 310 : 190); });
    connect(BAra, &QPushButton::clicked, this, [this] { Search(); });
    // Changing the tab searches at once with the same text.
    connect(TabSet1, &QTabBar::currentChanged, this, [this] { Search(); });
    connect(BSec, &QPushButton::clicked, this, [this] { BSecClick(); });
    connect(BVazgec, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double touch chooses only while Sec is shown, that is, while a bill is open.
        if (BSec->isVisible())
            BSecClick();
    });
}

TFodaSor2::~TFodaSor2() = default;

void TFodaSor2::FormShow()
{
    // Sec is offered only when the bill module has an open, non-empty bill.
    BSec->setVisible(FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    // Setting the tab raises currentChanged, which searches; the else branch searches when the
    // first tab is already current, so each show searches once.
    if (TabSet1->currentIndex() != 0)
        TabSet1->setCurrentIndex(0);   // searches
    else
        Search();
    EBul->setFocus();
}

void TFodaSor2::Search()
{
    QVariantList binds;
    QString sql;
    switch (TabSet1->currentIndex()) {
    case 0:
        // The first tab matches guests by name, the second by room number and the third searches
        // staff and members; binds collects the statement's values.
        sql = roomcharge::GuestSearchSql(EBul->text(), QStringLiteral("AD"), binds, true);
        break;
    case 1:
        sql = roomcharge::GuestSearchSql(EBul->text(), QStringLiteral("ODANO"), binds, true);
        break;
    default:
        sql = roomcharge::StaffSearchSql(EBul->text(), binds);
        break;
    }
    Fill(DBGrid1, sql, binds);
}

void TFodaSor2::BSecClick()
{
    // Nothing happens without a chosen row.
    if (DBGrid1->currentRow() < 0)
        return;
    TFOdemeOdaNo *pay = FOdemeOdaNo;
    if (pay) {
        pay->EOdaNO->clear();
        pay->EKartNo->clear();
        // The two guest tabs fill the room number and only the staff tab fills the card number;
        // both fields are cleared first, so only one of them is set.
        if (TabSet1->currentIndex() < 2) {
            pay->EOdaNO->setText(Cell(DBGrid1, QStringLiteral("ODANO")));
            TDDSet &b = *FDM->tAdisyon;
            RunReported(lcPosWindows, [&] {
                // A browsing bill goes into edit before its person number FKISINO gets the row's
                // KISI.
                if (b.GetState() == TDDSet::dsBrowse)
                    b.Edit();
                b.SetValue(QStringLiteral("FKISINO"), Cell(DBGrid1, QStringLiteral("KISI")));
            });
        } else {
            pay->EKartNo->setText(Cell(DBGrid1, QStringLiteral("KARTNO")));
        }
        pay->SBOKClick();
    }
    // The dialog closes with OK even when no payment window is open.
    done(QDialog::Accepted);
}

bool TFodaSor2::FormKeyDown(QKeyEvent *event)
{
    // Enter in the search field searches and is consumed; other keys go to the base form.
    if (IsEnterKey(event) && focusWidget() == EBul) {
        Search();
        return true;
    }
    return TPosForm::FormKeyDown(event);
}

// ---- TFOdaSor ------------------------------------------------------------------------------------------------

TFOdaSor::TFOdaSor(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFOdaSor>())
{
    m_ui->setupUi(this);
    EAra = m_ui->EAra;
    BBul = m_ui->BBul;
    BSil = m_ui->BSil;
    BSec = m_ui->BSec;
    BKapat = m_ui->BKapat;
    DBGrid1 = m_ui->DBGrid1;
    SetUpGrid(DBGrid1);
    Keys = MakeKeyboard(m_ui->PKlavye, m_ui->PKlavyeGrid, false);
    for (QToolButton *k : std::as_const(Keys))
        connect(k, &QToolButton::clicked, this, [this, k] { EAra->setText(EAra->text() + k->text()); });
    connect(EAra, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Typed text is upper-cased with Turkish rules, so i becomes İ, and the cursor stays where
        // it was; setText does not emit textEdited, so the handler does not run again.
        const QString upper = QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(t);
        if (upper != t) {
            const int pos = EAra->cursorPosition();
            EAra->setText(upper);
            EAra->setCursorPosition(pos);
        }
    });
    connect(BSil, &QPushButton::clicked, EAra, &QLineEdit::clear);
    connect(BBul, &QPushButton::clicked, this, [this] { Search(); });
    connect(BSec, &QPushButton::clicked, this, [this] { BSecClick(); });
    connect(BKapat, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Here a double touch always chooses.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BSecClick(); });
}

TFOdaSor::~TFOdaSor() = default;

void TFOdaSor::FormShow()
{
    Search();
    EAra->setFocus();
}

void TFOdaSor::Search()
{
    QVariantList binds;
    const QString sql = roomcharge::GuestSearchSql(EAra->text(), QStringLiteral("ODANO"), binds);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Fill(DBGrid1, sql, binds);
    QApplication::restoreOverrideCursor();
}

void TFOdaSor::BSecClick()
{
    if (DBGrid1->currentRow() < 0)
        return;
    TDDSet &b = *FDM->tAdisyon;
    // A room is taken only onto an open bill.
    if (!b.Active() || b.IsEmpty()) {
        ShowError(QStringLiteral("Adisyon Açılmamış"));
        return;
    }
    const auto editBill = [&] {
        if (b.GetState() == TDDSet::dsBrowse)
            b.Edit();
    };
    // If putting the bill into edit fails, the choice stops before the payment window is touched.
    if (!RunReported(lcPosWindows, editBill))
        return;
    if (TFOdemeOdaNo *pay = FOdemeOdaNo) {
        pay->EOdaNO->setText(Cell(DBGrid1, QStringLiteral("ODANO")));
        pay->SBOKClick();
    }
    done(QDialog::Accepted);
}

bool TFOdaSor::FormKeyDown(QKeyEvent *event)
{
    // Enter in the search field searches.
    if (IsEnterKey(event) && focusWidget() == EAra) {
        Search();
        return true;
    }
    return TPosForm::FormKeyDown(event);
}

int ShowAccountSearch(QWidget *parent)
{
    // The dialog lives for the call; exec returns its result, Accepted after a choice.
    TFodaSor2 w(parent);
    return w.exec();
}

int ShowRoomSearch(QWidget *parent)
{
    TFOdaSor w(parent);
    return w.exec();
}
