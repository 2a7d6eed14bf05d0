/*
 * Implements the two-list field chooser and its SQL-writing variant. The constructor copies the
 * generated form's widgets into public pointers and wires every button and double click to a
 * handler; each move handler shifts rows with MoveSelected or MoveAll and then calls SetButtons,
 * so the enabled state follows what the lists hold. At show, TFAlanSec reads the table's field
 * names by opening a data set that returns no rows, and fills SrcList and the order box with them.
 * Its OK builds the SELECT, puts it on the memo's first line and closes with 1. TFKolonD skips the
 * table read and the statement and only closes with 1.
 */
#include "ui/forms/TFAlanSec.h"

#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui_TFAlanSec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

namespace {

// Moves the selected rows of `from` to the end of `to` in list order; `from`
// then selects the row at its first selected index.
void MoveSelected(QListWidget *from, QListWidget *to)
{
    // first holds the index of the first selected row; it stays -1 when nothing is selected, and
    // the row selected afterwards is then 0.
    int first = -1;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected()) {
            if (first < 0)
                first = i;
            // Clones are appended so that the originals can be deleted from `from` below; each
            // clone carries the item's data, the field name.
            to->addItem(from->item(i)->clone());
        }
    // The rows are removed back to front so that takeItem does not shift the indices still to be
    // checked: with rows 1 and 3 selected, taking 3 first leaves row 1 in place.
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected())
            delete from->takeItem(i);
    from->setFocus();
    from->clearSelection();
    if (from->count() == 0)
        return;
    // Example: 5 rows with 3 and 4 selected leaves 3 rows, so first = 3 is clamped to 2, the last
    // row.
    const int row = std::min(first < 0 ? 0 : first, from->count() - 1);
    from->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// No row is selected in either list afterwards; `from` only takes focus.
void MoveAll(QListWidget *from, QListWidget *to)
{
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->item(i)->clone());
    from->clear();
    from->setFocus();
}

// The texts come in list order; since NewItem sets the text to the field name, Chosen() and
// Available() return field names.
QStringList Texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QListWidgetItem *NewItem(const QString &field)
{
    auto *item = new QListWidgetItem(field);
    item->setData(Qt::UserRole, field);
    return item;
}

}  // namespace

// The generated form is set up first, so the widget pointers copied below exist. OkBtn is the base
// dialog's BtnPost, whose click reaches OKBtnClick through BtnPostClick.
TFAlanSec::TFAlanSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFAlanSec>())
{
    SetupContent(*m_ui);
    SrcLabel = m_ui->SrcLabel;
    DstLabel = m_ui->DstLabel;
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    SrcList = m_ui->SrcList;
    DstList = m_ui->DstList;
    IncludeBtn = m_ui->IncludeBtn;
    IncAllBtn = m_ui->IncAllBtn;
    ExcludeBtn = m_ui->ExcludeBtn;
    ExAllBtn = m_ui->ExAllBtn;
    UpBtn = m_ui->UpBtn;
    DownBtn = m_ui->DownBtn;
    cbSiralama = m_ui->cbSiralama;
    Hepsi = m_ui->Hepsi;
    OkBtn = BtnPost;
    OkBtn->setText(QStringLiteral("&Aktar"));
    OkBtn->setFocusPolicy(Qt::NoFocus);
    connect(IncludeBtn, &QToolButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(ExcludeBtn, &QToolButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(IncAllBtn, &QToolButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(ExAllBtn, &QToolButton::clicked, this, [this] { ExcAllBtnClick(); });
    connect(UpBtn, &QToolButton::clicked, this, [this] { UpBtnClick(); });
    connect(DownBtn, &QToolButton::clicked, this, [this] { DownBtnClick(); });
    // A double click runs the same handler as ">" or "<".
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { SrcListDblClick(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { DstListDblClick(); });
}

TFAlanSec::~TFAlanSec() = default;

// Both lists are cleared first, so a second call replaces the rows instead of adding to them.
void TFAlanSec::SetLists(const QStringList &available, const QStringList &chosen)
{
    SrcList->clear();
    DstList->clear();
    for (const QString &f : available)
        SrcList->addItem(NewItem(f));
    for (const QString &f : chosen)
        DstList->addItem(NewItem(f));
    SetButtons();
}

QStringList TFAlanSec::Chosen() const
{
    return Texts(DstList);
}

QStringList TFAlanSec::Available() const
{
    return Texts(SrcList);
}

// Only the four move buttons depend on the lists; "^" and "v" stay enabled, and their handlers
// return when nothing can move.
void TFAlanSec::SetButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

void TFAlanSec::FormShow()
{
    TFSimple::FormShow();
    // Only SrcList is cleared: DstList keeps its rows from the previous show.
    SrcList->clear();
    cbSiralama->clear();
    cbSiralama->setEditText(QString());
    // A table name goes into the statement as it stands: only a name is taken.
    static const QRegularExpression name(QStringLiteral("^[\\w.\\[\\]\"]+$"));
    if (!name.match(TableName.trimmed()).hasMatch()) {
        ShowError(QStringLiteral("Geçersiz tablo adı: ") + TableName);
        SetButtons();
        return;
    }
    // `own` exists only when the designer gave no data set; it is opened on FSDM->DB and freed
    // when FormShow returns.
    std::unique_ptr<TDDSet> own;
    TDDSet *ds = q;
    if (!ds) {
        own = std::make_unique<TDDSet>(FSDM->DB);
        ds = own.get();
    }
    ds->Close();
    // The filter 1=0 makes the open return no rows, only the fields. Clearing CommandText makes
    // the open use eTableName rather than an earlier statement.
    ds->eFilter = QStringLiteral("1=0");
    ds->CommandText.clear();
    ds->eTableName = TableName.trimmed();
    QString error;
    const bool opened = ds->Open(&error);
    // The field names are read while the set is still open. It is then closed again, so the
    // designer's q is not left open on this empty query.
    const QStringList fields = opened ? ds->FieldNames() : QStringList();
    ds->Close();
    if (!opened) {
        // The message returned by Open is preferred; LastError is used when that message is empty.
        ShowError(error.isEmpty() ? ds->LastError() : error);
        SetButtons();
        return;
    }
    for (const QString &f : fields)
        SrcList->addItem(NewItem(f));
    cbSiralama->addItems(fields);
    // No index is selected and the text is empty, so OKBtnClick adds no ORDER BY unless the user
    // picks or writes one.
    cbSiralama->setCurrentIndex(-1);
    cbSiralama->setEditText(QString());
    SetButtons();
}

void TFAlanSec::OKBtnClick()
{
    QString columns;
    if (Hepsi->isChecked()) {
        columns = QStringLiteral("*");
    } else {
        const QStringList chosen = Chosen();
        if (chosen.isEmpty()) {
            ShowWarning(QStringLiteral("En az bir alan seçiniz ya da \"Tüm Alanları Seç (*)\" işaretleyiniz."));
            return;
        }
        // Example: chosen A and B, table T, order A gives "SELECT A,B  FROM T WHERE 1=1  ORDER BY
        // A". The trailing space and the literals' leading spaces produce the doubled spaces.
        columns = chosen.join(QLatin1Char(',')) + QLatin1Char(' ');
    }
    m_statement = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + TableName.trimmed() +
                  QStringLiteral(" WHERE 1=1 ");
    const QString order = cbSiralama->currentText().trimmed();
    if (!order.isEmpty())
        m_statement += QStringLiteral(" ORDER BY ") + order;
    // Without MM, the statement is only kept for Statement().
    if (MM) {
        // The statement takes the place of the memo's first line.
        QStringList lines = MM->toPlainText().split(QLatin1Char('\n'));
        if (lines.isEmpty())
            lines << QString();
        // Only the first line is replaced; the rest of the memo stays as it was.
        lines[0] = m_statement;
        MM->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // 1 is mrOk, the result the caller checks.
    done(1);
}

void TFAlanSec::IncludeBtnClick()
{
    MoveSelected(SrcList, DstList);
    SetButtons();
}

void TFAlanSec::ExcludeBtnClick()
{
    MoveSelected(DstList, SrcList);
    SetButtons();
}

void TFAlanSec::IncAllBtnClick()
{
    MoveAll(SrcList, DstList);
    SetButtons();
}

void TFAlanSec::ExcAllBtnClick()
{
    MoveAll(DstList, SrcList);
    SetButtons();
}

void TFAlanSec::UpBtnClick()
{
    // Only the first selected row moves, even when several are selected.
    int row = -1;
    for (int i = 0; i < DstList->count() && row < 0; ++i)
        if (DstList->item(i)->isSelected())
            row = i;
    // No selection (-1) or the top row (0) cannot move up.
    if (row <= 0)
        return;
    QListWidgetItem *item = DstList->takeItem(row);
    DstList->insertItem(row - 1, item);
    // The selection is reset to the moved item alone, so repeated clicks keep moving that same
    // field.
    DstList->setCurrentRow(row - 1, QItemSelectionModel::ClearAndSelect);
}

void TFAlanSec::DownBtnClick()
{
    int row = -1;
    for (int i = 0; i < DstList->count() && row < 0; ++i)
        if (DstList->item(i)->isSelected())
            row = i;
    // With 4 rows, row 3 is last and stays; -1 means no row is selected.
    if (row < 0 || row >= DstList->count() - 1)
        return;
    QListWidgetItem *item = DstList->takeItem(row);
    DstList->insertItem(row + 1, item);
    DstList->setCurrentRow(row + 1, QItemSelectionModel::ClearAndSelect);
}

TFKolonD::TFKolonD(QWidget *parent) : TFAlanSec(parent)
{
    // The help button opens help by this object name.
    setObjectName(QStringLiteral("FKolonD"));
    setWindowTitle(QStringLiteral("Kolon Dizayn"));
    Label1->hide();
    cbSiralama->hide();
    Hepsi->hide();
}

void TFKolonD::FormShow()
{
    // Only the base dialog's show: the caller filled the lists.
    TFSimple::FormShow();
    SetButtons();
}

void TFKolonD::OKBtnClick()
{
    // No statement is built; the caller reads Chosen().
    done(1);
}
