/*
 * A report designer dialog. The memo MM holds a SQL statement on its first line and a text
 * template below it. F2 runs the statement into the data set m_q, which DBG shows. F3 appends a
 * template built from the grid's visible columns, and F4 writes the memo out and opens the report
 * query dialog. Named designs store the memo with the grid's column layout. The "SQL Sihirbazı"
 * page keeps tables, joins and column rows in m_qb, draws them as field lists and a grid, and
 * sends a built statement into the memo's first line. Every replacement of m_q goes through
 * setResult, which parks both grids on m_model first.
 */
#include "ui/reports/TFRaporTas.h"

#include "reports/ExcelExport.h"
#include "ui/forms/FlowLayout.h"
#include "ui/forms/FolderFileDialog.h"
#include "ui/forms/GridOutputs.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportOutputs.h"
#include "reports/ReportQuery.h"
#include "ui/reports/ReportWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlDriver.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "ui/forms/TFAlanSec.h"
#include "ui/reports/TFFilitre.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"
#include "ui_TFRaporTas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// This maps schema column types to the kinds the template builder knows. Any type not listed, such
// as Text or Memo, becomes Text.
rq::GridColumn::Kind KindOf(schema::ColType t)
{
    switch (t) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::Flag:
    case schema::ColType::SmallInt: return rq::GridColumn::Integer;
    case schema::ColType::Float: return rq::GridColumn::Float;
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime: return rq::GridColumn::Date;
    default: return rq::GridColumn::Text;
    }
}

// This names types for the structure listing that BitBtn1Click writes. For example, a Text column
// of width 30 gives "String(30)", and an unlisted type gives "UnKnown".
QString TypeText(schema::ColType t, int size)
{
    switch (t) {
    case schema::ColType::Text: return QStringLiteral("String(%1)").arg(size);
    case schema::ColType::SmallInt: return QStringLiteral("SmallInt");
    case schema::ColType::Int: return QStringLiteral("Integer");
    case schema::ColType::Flag: return QStringLiteral("Boolean");
    case schema::ColType::Float: return QStringLiteral("Float");
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime: return QStringLiteral("Date");
    case schema::ColType::AutoInc: return QStringLiteral("AutoNumber");
    case schema::ColType::Memo: return QStringLiteral("Memo");
    default: return QStringLiteral("UnKnown");
    }
}

// The drag payload under this type is the source alias, a tab, and the field name.
const char kFieldMime[] = "application/x-zivo-builder-field";

// The field list of a table in the builder's table area: a field dragged
// onto a field of another table joins the two.
class FieldList : public QListWidget
{
public:
    // The alias is compared with the dragged alias, so a field dropped on a field of its own table
    // is never a join.
    QString alias;
    std::function<void(const QString &fromAlias, const QString &fromField, const QString &toField)> onJoin;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kFieldMime)}; }
    // Only the first dragged item is carried, so a join always pairs one field with one field.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto *m = new QMimeData;
        m->setData(QString::fromLatin1(kFieldMime), (alias + QLatin1Char('\t') + items.first()->text()).toUtf8());
        return m;
    }
    // This accepts only payloads of this builder's type whose alias differs from this list's.
    bool fromOther(const QMimeData *m) const
    {
        return m && m->hasFormat(QString::fromLatin1(kFieldMime)) &&
               QString::fromUtf8(m->data(QString::fromLatin1(kFieldMime))).section(QLatin1Char('\t'), 0, 0) != alias;
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (fromOther(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        // A move is accepted only over an item, because a join needs a target field under the
        // cursor.
        if (fromOther(e->mimeData()) && itemAt(e->position().toPoint()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent *e) override
    {
        QListWidgetItem *to = itemAt(e->position().toPoint());
        if (!fromOther(e->mimeData()) || !to || !onJoin) {
            e->ignore();
            return;
        }
        // This splits the payload at the first tab. For example, "A\tKOD" dropped on field NO of
        // list B calls onJoin("A", "KOD", "NO"), and the handler makes B the right side.
        const QString from = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFieldMime)));
        e->acceptProposedAction();
        onJoin(from.section(QLatin1Char('\t'), 0, 0), from.section(QLatin1Char('\t'), 1), to->text());
    }
};

// For example, "A.KOD = B.KOD  (INNER JOIN)". fqbJoinList rows follow m_qb.joins order, and
// BtnJoinSil relies on that to remove by row.
QString JoinText(const qb::Join &j)
{
    return j.leftAlias + QLatin1Char('.') + j.leftField + QStringLiteral(" = ") + j.rightAlias + QLatin1Char('.') +
           j.rightField + (j.outer ? QStringLiteral("  (LEFT JOIN)") : QStringLiteral("  (INNER JOIN)"));
}

const QStringList &SortTexts()
{
    // The combo index is the qb::Sort value: refreshBuilderGrid sets it from int(c.sort), and
    // readBuilderGrid reads it back through qb::Sort. The first entry is empty.
    static const QStringList t = {QString(), QStringLiteral("Artan"), QStringLiteral("Azalan")};
    return t;
}

}  // namespace

namespace {
// The widgets of a page go into a scroll area that fills the page.
void ScrollPage(QWidget *page)
{
    // A page without a layout is left as it is.
    QLayout *outer = page->layout();
    if (!outer)
        return;
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    // Only widgets move into the inner column, in their order. Afterwards the page's layout holds
    // just the scroll area.
    while (QLayoutItem *item = outer->takeAt(0)) {
        if (QWidget *w = item->widget())
            rows->addWidget(w);
        delete item;
    }
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}
}   // namespace

// m_q starts as an empty data set on FSDM->DB, so it is never null. Both grids start on the empty
// m_model.
TFRaporTas::TFRaporTas(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFRaporTas>()), m_q(std::make_unique<TDDSet>(FSDM->DB))
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    MM = m_ui->MM;
    tableCB = m_ui->tableCB;
    EBaslik = m_ui->EBaslik;
    RCLABEL = m_ui->RCLABEL;
    cb1 = m_ui->cb1;
    CBOto = m_ui->CBOto;
    DBG = m_ui->DBG;
    m_model = new QStandardItemModel(this);
    DBG->setModel(m_model);
    m_ui->dbg2->setModel(m_model);
    const QString font = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"),
                                           QStringLiteral("Courier"));
    bool ok = false;
    // A size that does not parse or is not positive falls back to 9 points.
    int size = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                                 QStringLiteral("9")).toInt(&ok);
    QFont f(font, ok && size > 0 ? size : 9);
    f.setStyleHint(QFont::Monospace);
    MM->setFont(f);
    for (const schema::Table &t : schema::Tables())
        tableCB->addItem(QString::fromLatin1(t.name));
    // An index of -1 leaves no table chosen, so SQLOlutur2Click and BitBtn1Click do nothing until
    // one is picked or typed.
    tableCB->setCurrentIndex(-1);
    // The tool bars wrap into a second row on a narrow screen; the query
    // builder's page scrolls where the screen is lower than its lists.
    for (QWidget *bar : {static_cast<QWidget *>(m_ui->ToolBar1), static_cast<QWidget *>(m_ui->CiktiBar),
                         static_cast<QWidget *>(m_ui->JoinBar), static_cast<QWidget *>(m_ui->GridBar)})
        WrapBar(bar);
    ScrollPage(m_ui->SQLSihirbazi);

    connect(m_ui->BtnYeni, &QPushButton::clicked, this, &TFRaporTas::YeniRaporaBala1Click);
    connect(m_ui->BtnAc, &QPushButton::clicked, this, &TFRaporTas::RaporuYkle1Click);
    connect(m_ui->BtnCalistir, &QPushButton::clicked, this, &TFRaporTas::N2RaporuYkle1Click);
    connect(m_ui->BtnSablon, &QPushButton::clicked, this, &TFRaporTas::TasarmHazrla1Click);
    connect(m_ui->BtnGoster, &QPushButton::clicked, this, &TFRaporTas::N3RaporuGster1Click);
    connect(m_ui->BtnKaydet, &QPushButton::clicked, this, &TFRaporTas::N4RaporTasarmnKaydet1Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TFRaporTas::BitBtn1Click);
    connect(m_ui->BtnAlanSec, &QPushButton::clicked, this, &TFRaporTas::BtnAlanSecClick);
    connect(m_ui->BtnKapat, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->BtnTasKaydet, &QPushButton::clicked, this, &TFRaporTas::AKaydetExecute);
    connect(m_ui->BtnTasAc, &QPushButton::clicked, this, [this] { AYukleExecute(); });
    connect(m_ui->BtnYazdir, &QPushButton::clicked, this, &TFRaporTas::AYazdirExecute);
    connect(m_ui->BtnExcel, &QPushButton::clicked, this, &TFRaporTas::ARivuvezExcelExecute);
    connect(m_ui->BtnXml, &QPushButton::clicked, this, &TFRaporTas::XMLOlarakKaydet1Click);
    connect(m_ui->BtnOtoGenislik, &QPushButton::clicked, this, &TFRaporTas::OtoKolonGenisExecute);
    connect(m_ui->BtnRefresh, &QPushButton::clicked, this, &TFRaporTas::RefreshColumns);
    connect(cb1, &QCheckBox::toggled, this,
            [this](bool on) { MM->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
    connect(CBOto, &QCheckBox::toggled, this, [this](bool on) {
        DBG->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    });
    connect(m_ui->BtnExcelGonder, &QPushButton::clicked, this, &TFRaporTas::AExceleGonderExecute);
    connect(m_ui->BtnHTML, &QPushButton::clicked, this, &TFRaporTas::HTMLGonderExecute);
    connect(m_ui->BtnNavYeni, &QPushButton::clicked, this, &TFRaporTas::NavYeni);
    connect(m_ui->BtnNavKaydet, &QPushButton::clicked, this, &TFRaporTas::NavKaydet);
    connect(m_ui->BtnNavVazgec, &QPushButton::clicked, this, &TFRaporTas::NavVazgec);
    connect(m_ui->BtnNavSil, &QPushButton::clicked, this, &TFRaporTas::NavSil);
    if (tableCB->lineEdit())
        connect(tableCB->lineEdit(), &QLineEdit::returnPressed, this, &TFRaporTas::SQLOlutur2Click);
    connect(m_ui->PC, &QTabWidget::currentChanged, this, [this](int page) {
        // dbg2 shows the data set only on the Data page while it is open. On every other page it
        // falls back to m_model.
        m_ui->dbg2->setModel(m_ui->PC->widget(page) == m_ui->Data && m_q->Active() ? static_cast<QAbstractItemModel *>(m_q.get())
                                                                                   : m_model);
    });

    // "SQL Sihirbazı".
    fqbGrid1 = m_ui->fqbGrid1;
    fqbSyntaxMemo1 = m_ui->fqbSyntaxMemo1;
    m_ui->fqbTableListBox1->addItems(qb::OfferedTables());
    connect(m_ui->fqbTableListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { AddBuilderTable(item->text()); });
    m_ui->fqbTableListBox1->setDragEnabled(false);
    connect(m_ui->BtnJoinEkle, &QPushButton::clicked, this, [this] {
        const QString l = m_ui->JoinLeft->currentText(), r = m_ui->JoinRight->currentText();
        // Each box entry is "alias.field" and is split at its first dot. JoinKind index 1 means an
        // outer join.
        AddBuilderJoin({l.section(QLatin1Char('.'), 0, 0), l.section(QLatin1Char('.'), 1), r.section(QLatin1Char('.'), 0, 0),
                        r.section(QLatin1Char('.'), 1), m_ui->JoinKind->currentIndex() == 1});
    });
    connect(m_ui->BtnJoinSil, &QPushButton::clicked, this, [this] {
        const int row = m_ui->fqbJoinList->currentRow();
        if (row >= 0 && row < m_qb.joins.size()) {
            m_qb.joins.removeAt(row);
            refreshJoins();
        }
    });
    connect(m_ui->BtnAlanYukari, &QPushButton::clicked, this, [this] { moveBuilderRow(-1); });
    connect(m_ui->BtnAlanAsagi, &QPushButton::clicked, this, [this] { moveBuilderRow(1); });
    connect(m_ui->BtnAlanSil, &QPushButton::clicked, this, [this] {
        // The grid is read back first so unsaved cell edits survive the rebuild. The removed field
        // is then unchecked in its table's list.
        readBuilderGrid();
        const int row = fqbGrid1->currentRow();
        if (row < 0 || row >= m_qb.columns.size())
            return;
        const qb::ColumnRow c = m_qb.columns.takeAt(row);
        refreshBuilderGrid();
        SetBuilderField(c.alias, c.field, false);
    });
    connect(m_ui->Button1, &QPushButton::clicked, this, &TFRaporTas::Button1Click);
    connect(m_ui->BtnTasGonder, &QPushButton::clicked, this, &TFRaporTas::BtnTasGonderClick);
    fqbGrid1->horizontalHeader()->setStretchLastSection(true);
    m_ui->fqbTableArea1->setMinimumHeight(220);
    m_ui->fqbTableListBox1->setMinimumWidth(190);
    m_ui->fqbJoinList->setMaximumHeight(56);
    fqbGrid1->setMinimumHeight(150);
    m_ui->SihirbazSag->setStretchFactor(0, 3);
    m_ui->SihirbazSag->setStretchFactor(1, 4);
    m_ui->SihirbazSplitter->setStretchFactor(0, 1);
    m_ui->SihirbazSplitter->setStretchFactor(1, 5);
    fqbGrid1->setColumnWidth(0, 220);
    fqbGrid1->setColumnWidth(2, 260);

    buildMenus();
    // Enter in the table box or a grid cell never presses a button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

void TFRaporTas::buildMenus()
{
    // The menu bar goes into MainLayout as its menu bar, above all pages.
    STdMenu = new QMenuBar(this);
    STdMenu->setObjectName(QStringLiteral("STdMenu"));
    m_ui->MainLayout->setMenuBar(STdMenu);
    QMenu *sistem = STdMenu->addMenu(QStringLiteral("Sistem"));
    sistem->setObjectName(QStringLiteral("Sistem1"));
    auto add = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(sistem, "YeniRaporaBala1", QStringLiteral("Yeni Rapora Basla"), [this] { YeniRaporaBala1Click(); });
    add(sistem, "SQLOlutur1", QStringLiteral("SQL Olustur"), [] {});
    ListeyiEditEt1 = add(sistem, "ListeyiEditEt1", QStringLiteral("Liste Değişiklik Yapılabilir"), [this] { ListeyiEditEt1Click(); });
    ListeyiEditEt1->setCheckable(true);
    add(sistem, "FontDeitir1", QStringLiteral("Font Degistir"), [this] { FontDeitir1Click(); });
    add(sistem, "ktlarEkrandaGster1", QStringLiteral("Çiktilari Ekranda Göster"), [this] { ktlarEkrandaGster1Click(); });
    add(sistem, "ktlarDOSModundaYazdr1", QStringLiteral("Çiktilari DOS Modunda Yazdir"),
        [this] { ktlarDOSModundaYazdr1Click(); });
    add(sistem, "XMLOlarakKaydet1", QStringLiteral("XML Olarak Kaydet"), [this] { XMLOlarakKaydet1Click(); });
    sistem->addSeparator();
    add(sistem, "Kapat1", QStringLiteral("Kapat"), [this] {
        // m_closing makes closeEvent skip its confirmation for this close only.
        m_closing = true;
        close();
        m_closing = false;
    });

    // The memo's pop-up.
    auto *ppm = new QMenu(this);
    ppm->setObjectName(QStringLiteral("PPM"));
    add(ppm, "SQLOlutur2", QStringLiteral("SQL Olustur"), [this] { SQLOlutur2Click(); });
    add(ppm, "RaporSablonunuHazirla1", QStringLiteral("Rapor Sablonunu Hazirla"), [this] { TasarmHazrla1Click(); });
    add(ppm, "SeiliSatrlarBirletir1", QStringLiteral("Seçili Satirlari Birlestir"), [this] { SeiliSatrlarBirletir1Click(); });
    add(ppm, "SeiliSatrlarBykHarfeevir1", QStringLiteral("Seçili Satirlari Büyük Harfe Çevir"),
        [this] { SeiliSatrlarBykHarfeevir1Click(); });
    // The pop-up opens at the click point mapped to screen coordinates.
    MM->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MM, &QWidget::customContextMenuRequested, this, [this, ppm](const QPoint &p) { ppm->exec(MM->mapToGlobal(p)); });
}

TFRaporTas::~TFRaporTas()
{
    // Both views are parked on m_model before m_q is destroyed with the other members, so no view
    // is left on a deleted model.
    DBG->setModel(m_model);
    m_ui->dbg2->setModel(m_model);
}

void TFRaporTas::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1: RaporuYkle1Click(); return;
    case Qt::Key_F2: N2RaporuYkle1Click(); return;
    case Qt::Key_F3: TasarmHazrla1Click(); return;
    case Qt::Key_F4: N3RaporuGster1Click(); return;
    case Qt::Key_F5: N4RaporTasarmnKaydet1Click(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void TFRaporTas::closeEvent(QCloseEvent *e)
{
    // Closing asks first unless the "Kapat" action set m_closing. A "no" keeps the dialog open and
    // m_q untouched.
    if (!m_closing &&
        !AskYesNo(QStringLiteral("Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?"))) {
        e->ignore();
        return;
    }
    DBG->setModel(m_model);
    m_ui->dbg2->setModel(m_model);
    // The data set is closed only after both views have left it.
    m_q->Close();
    QDialog::closeEvent(e);
}

bool TFRaporTas::N2RaporuYkle1Click()
{
    // Line wrap is switched off, so the statement on the first memo line shows as one line.
    cb1->setChecked(false);
    // A fresh empty data set replaces the old one first, so a failed or refused run leaves empty
    // grids and no m_statement.
    setResult(std::make_unique<TDDSet>(FSDM->DB));
    // Only the memo's first line is run; the template lines below it are never sent.
    const QString first = MM->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
    const QString refusal = rq::DesignerGuard(first, CoreValues.UserLevel);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    QString statement = first;
    // Each "BUGUN" in the statement is replaced with the program date in SQL form before the
    // server-specific date-difference quoting.
    statement.replace(QLatin1String("BUGUN"), SQLProgramDate());
    statement = SqlDriver::ForServer(CoreValues.SqlServerMode).QuoteDateDiffUnit(statement);
    QString error;
    // A statement that is not a SELECT needs the system password. It runs as a change, and the
    // grids stay empty.
    if (!rq::IsSelectStatement(statement)) {
        if (!AskSystemPassword()) {
            ShowError(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
            return false;
        }
        BusyCursor();
        const bool done = rq::ExecuteChangeStatement(m_q->Connection(), statement, &error);
        NormalCursor();
        if (!done) {
            ShowError(error);
            return false;
        }
        ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        return true;
    }
    // The audit log keeps at most the first 100 characters of the statement.
    WriteAuditLog(QStringLiteral("SQL"), QString(), QStringLiteral("SELECT"), statement.left(100));
    BusyCursor();
    const bool opened = rq::OpenReadOnly(m_q.get(), statement, &error);
    NormalCursor();
    if (!opened) {
        ShowError(error);
        return false;
    }
    // The statement is kept only after a successful open, because EditRefusal judges editing by
    // it.
    m_statement = statement;
    fillGrid();
    RCLABEL->setText(QStringLiteral(" Listelenen  : ") + QString::number(m_q->RecordCount()));
    // A blank title gets the data set's table name plus " Listesi". A title the user typed stays.
    if (EBaslik->text().trimmed().isEmpty())
        EBaslik->setText(m_q->TableNameFind() + QStringLiteral(" Listesi"));
    return true;
}

// Both views leave the old data set before it is replaced and destroyed.
void TFRaporTas::setResult(std::unique_ptr<TDDSet> q)
{
    DBG->setModel(m_model);
    m_ui->dbg2->setModel(m_model);
    m_q = std::move(q);
    m_statement.clear();
    // An edit of the list locks and re-reads its row inside the change's
    // transaction; a row changed or deleted meanwhile refuses the change.
    TDDSet *ds = m_q.get();
    // Each write runs in its own transaction. Without a connection, or when re-reading the row
    // under a lock fails or finds conflicts, it throws instead of writing. Otherwise the write
    // runs and commits, and an exception before Commit leaves the transaction uncommitted.
    m_q->WriteScope = [ds](TDDSet::WriteKind, const std::function<void()> &write) {
        TRivuvezDB *db = ds->Connection();
        if (!db)
            throw SqlError(TRivuvezDB::NoConnectionText());
        ScopedTransaction t(*db);
        QStringList conflicts;
        if (!ds->RebaseRecord(db->LockRowsClause(), &conflicts) || !conflicts.isEmpty())
            throw SqlError(TDDSet::LostUpdateText());
        write();
        t.Commit();
    };
    // Edit triggers and the navigation bar are reapplied for the new, still empty data set.
    applyEditing();
}

// The grid shows the data set itself, one column per field.
void TFRaporTas::fillGrid()
{
    // Passing through m_model first makes the view take m_q anew even when it already showed it,
    // so the columns are rebuilt for the new fields.
    DBG->setModel(m_model);
    DBG->setModel(m_q.get());
    // The cursor moves to the first record before editing is reapplied.
    m_q->First();
    applyEditing();
}

void TFRaporTas::RefreshColumns()
{
    if (m_q->Active())
        fillGrid();
}

void TFRaporTas::OtoKolonGenisExecute()
{
    DBG->resizeColumnsToContents();
}

bool TFRaporTas::TasarmHazrla1Click()
{
    if (!m_q->Active()) {
        ShowError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
        return false;
    }
    // Four or more memo lines are taken as an existing template below the statement, and appending
    // needs confirmation.
    if (MM->document()->blockCount() >= 4 && !AskYesNo(QStringLiteral("Önceki Tasarım Silinmemiş ; Emin misiniz ?  ")))
        return false;
    QList<rq::GridColumn> cols;
    // Columns are taken in visual order, hidden ones skipped, with their on-screen pixel widths.
    // Dragging or hiding grid columns therefore shapes the template.
    for (int v = 0; v < DBG->model()->columnCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        if (DBG->isColumnHidden(i))
            continue;
        rq::GridColumn c;
        c.field = m_q->FieldName(i);
        c.caption = c.field;
        c.pixelWidth = DBG->columnWidth(i);
        c.kind = KindOf(m_q->FieldType(i));
        cols << c;
    }
    for (const QString &line : rq::TemplateForColumns(cols))
        MM->appendPlainText(line);
    return true;
}

QString TFRaporTas::NoTemplateText()
{
    return QStringLiteral("Rapor şablonu henüz oluşturulmadı: önce \"F3 Şablonu Oluştur\".");
}

QString TFRaporTas::N3RaporuGster1Click()
{
    // Line 1 is the statement; a report without a template below it would
    // print an empty page.
    const QStringList lines = MM->toPlainText().split(QLatin1Char('\n'));
    // Blank lines after the first count as no template. qMin keeps the start iterator inside a
    // one-line list.
    if (std::all_of(lines.begin() + qMin<qsizetype>(1, lines.size()), lines.end(),
                    [](const QString &line) { return line.trimmed().isEmpty(); })) {
        ShowError(NoTemplateText());
        return QString();
    }
    // The report dialog opened from here asks what the report menu asks.
    if (!AskOperationPassword(QStringLiteral("Raporlama Şifresi")))
        return QString();
    // An empty user code becomes "Rapor" before the report name is derived from it.
    if (FSDM && FSDM->UserCode.isEmpty())
        FSDM->UserCode = QStringLiteral("Rapor");
    const QString name = rq::DesignerReportName(FSDM ? FSDM->UserCode : QString());
    const QString path = rq::DesignPathUnder(QStringLiteral("Rpr\\"), name);
    // QSaveFile keeps an existing file intact until commit succeeds. Lines are written with CRLF
    // and a final CRLF.
    QSaveFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        ShowError(path + QStringLiteral(" yazılamadı."));
        return QString();
    }
    QString text = MM->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write((text + QStringLiteral("\r\n")).toUtf8());
    if (!f.commit()) {
        ShowError(path + QStringLiteral(" yazılamadı."));
        return QString();
    }
    // The returned name is empty on every refusal or failure and is the report's name once the
    // dialog has been shown.
    ShowReportQueryDialog(name, this);
    return name;
}

void TFRaporTas::RaporuYkle1Click()
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    FolderFileRequest request;
    request.caption = QStringLiteral("Rapor Dosyaları");
    request.folder = folder;
    request.nameFilters = {QStringLiteral("Rapor Dosyaları (*)")};
    const QString path = ChooseFileInFolder(this, request);
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(path + QStringLiteral(" okunamadı."));
        return;
    }
    // CRLF is turned into plain newlines, so the first line holds only the statement.
    MM->setPlainText(QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The font changes to Lucida Console but keeps the memo's point size.
    QFont font(QStringLiteral("Lucida Console"), MM->font().pointSize());
    font.setStyleHint(QFont::Monospace);
    MM->setFont(font);
}

void TFRaporTas::N4RaporTasarmnKaydet1Click()
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    const QString path = ReportOutputs()->ChooseSaveFile(QStringLiteral("RPR"), QStringLiteral("Rapor Dosyaları|*.*"), folder);
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    QString text = MM->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Any failure in open, write or commit gives one message, and QSaveFile leaves the old file as
    // it was.
    if (!f.open(QIODevice::WriteOnly) || f.write((text + QStringLiteral("\r\n")).toUtf8()) < 0 || !f.commit())
        ShowError(path + QStringLiteral(" yazılamadı."));
}

void TFRaporTas::YeniRaporaBala1Click()
{
    if (!AskYesNo(QStringLiteral("Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?")))
        return;
    MM->clear();
    // Clearing also replaces the data set, so grids, statement and editing state start over.
    setResult(std::make_unique<TDDSet>(FSDM->DB));
}

void TFRaporTas::BitBtn1Click()
{
    const schema::Table *t = schema::FindTable(tableCB->currentText().trimmed());
    if (!t) {
        ShowError(QStringLiteral("Tablo bulunamadı: ") + tableCB->currentText());
        return;
    }
    if (!AskYesNo(QStringLiteral("Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?")))
        return;
    // The structure goes into the memo as the table name, two blank lines and a two-line header.
    // Each column follows, its name padded to 15 characters, for example "KOD             :
    // Integer".
    QStringList lines{QString::fromLatin1(t->name), QString(), QString(), QStringLiteral("Field Name          Field Type "),
                      QStringLiteral("---------------     ------------")};
    for (const schema::Column &c : t->columns)
        lines << QString::fromLatin1(c.name).leftJustified(15, QLatin1Char(' ')) + QStringLiteral(" :  ") +
                     TypeText(c.type, c.width);
    MM->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFRaporTas::BtnAlanSecClick()
{
    // The field chooser gets the chosen table and the memo itself.
    TFAlanSec w(this);
    w.TableName = tableCB->currentText().trimmed();
    w.MM = MM;
    w.exec();
}

// Each field gives "name,width,visible" in visual order, for example "KOD,120,1" or
// "ACIKLAMA,80,0" for a hidden column. An inactive data set gives an empty list.
QStringList TFRaporTas::gridLayout() const
{
    QStringList out;
    if (!m_q->Active())
        return out;
    for (int v = 0; v < m_q->FieldCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        out << m_q->FieldName(i) + QLatin1Char(',') + QString::number(DBG->columnWidth(i)) +
                   QLatin1Char(',') + (DBG->isColumnHidden(i) ? QLatin1Char('0') : QLatin1Char('1'));
    }
    return out;
}

void TFRaporTas::applyLayout(const QStringList &layout)
{
    // Layout line n moves its field to visual position n. Fields are matched case-insensitively,
    // and names not in the data set are skipped.
    for (int n = 0; n < layout.size(); ++n) {
        const QStringList parts = layout.at(n).split(QLatin1Char(','));
        for (int i = 0; i < m_q->FieldCount(); ++i) {
            if (m_q->FieldName(i).compare(parts.value(0), Qt::CaseInsensitive) != 0)
                continue;
            DBG->horizontalHeader()->moveSection(DBG->horizontalHeader()->visualIndex(i), n);
            // A missing or non-positive width becomes 64 pixels. Only "0" in the third part hides
            // the column.
            DBG->setColumnWidth(i, parts.value(1).toInt() > 0 ? parts.value(1).toInt() : 64);
            DBG->setColumnHidden(i, parts.value(2) == QLatin1String("0"));
        }
    }
}

bool TFRaporTas::AKaydetExecute()
{
    const QString title = EBaslik->text().trimmed();
    if (title.isEmpty()) {
        ShowError(QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz"));
        EBaslik->setFocus();
        return false;
    }
    if (!AskYesNo(title + QStringLiteral(" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?")))
        return false;
    // Overwriting an existing design needs a second confirmation.
    if (QFileInfo::exists(rq::NamedDesignPath(title)) &&
        !AskYesNo(title + QStringLiteral(" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?")))
        return false;
    QString error;
    if (!rq::SaveNamedDesign(title, MM->toPlainText(), gridLayout(), &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TFRaporTas::AYukleExecute(const QString &chosen)
{
    QString path = chosen;
    // Without a given path the file is chosen from the "RprX" folder, which is created when
    // missing.
    if (path.isEmpty())
        path = ChooseFileInFolder(this, {QStringLiteral("Tasarımı Aç"),
                                         progfolder::EnsureFolder(QStringLiteral("RprX\\"))});
    if (path.isEmpty())
        return false;
    QString statement;
    QStringList layout;
    QString error;
    if (!rq::LoadNamedDesign(path, statement, layout, &error)) {
        ShowError(error);
        return false;
    }
    MM->setPlainText(statement);
    EBaslik->setText(QFileInfo(path).fileName());
    // The layout is applied only after the statement has run, because it needs the data set's
    // fields. A failed run leaves the memo loaded but the grid empty.
    if (!N2RaporuYkle1Click())
        return false;
    applyLayout(layout);
    return true;
}

// The grid as it is shown, with the title above, in the print preview
// (A4; printed from there).
void TFRaporTas::AYazdirExecute()
{
    if (!m_q->Active())
        return;
    const gridout::Table t = gridout::TableOf(DBG, EBaslik->text().trimmed());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(6.35, 6.35, 6, 12.7), QPageLayout::Millimeter);
    printer.setDocName(EBaslik->text().trimmed());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(EBaslik->text().trimmed());
    // t is captured by reference; this is valid because exec() returns before t goes out of scope.
    // Each repaint of the preview prints the same table.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&t](QPrinter *p) { gridout::PrintTable(t, p); });
    preview.exec();
}

void TFRaporTas::ARivuvezExcelExecute()
{
    if (!m_q->Active())
        return;
    // Visible columns go out in their visual order. Hidden ones are left out.
    QList<int> fields;
    for (int v = 0; v < m_q->FieldCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        if (!DBG->isColumnHidden(i))
            fields << i;
    }
    BusyCursor();
    ExportToExcelBook(m_q.get(), windowTitle(), fields);
    NormalCursor();
}

void TFRaporTas::XMLOlarakKaydet1Click()
{
    // The file path is resolved against the program folder, so each save replaces the same file.
    if (m_q->Active())
        ReportOutputs()->SaveDataSetXml(m_q.get(), progfolder::ResolvePath(QStringLiteral("Rapor.XML")));
}

// ---- Editing the list --------------------------------------------------------------------

QString TFRaporTas::EditRefusal() const
{
    // An empty result means the grid may be edited. Otherwise the text says why not, and
    // applyEditing shows it in LDuzenleme.
    if (!m_q->Active())
        return Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
    QStringList fields;
    for (int i = 0; i < m_q->FieldCount(); ++i)
        fields << m_q->FieldName(i);
    return rq::GridEditRefusal(m_statement, fields);
}

bool TFRaporTas::GridEditable() const
{
    return m_editing && EditRefusal().isEmpty();
}

void TFRaporTas::applyEditing()
{
    const QString why = m_editing ? EditRefusal() : QString();
    // Editing needs both the mode switched on and no refusal.
    const bool on = m_editing && why.isEmpty();
    DBG->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    // The bar shows whenever the mode is on. Its buttons are enabled only when editing is actually
    // allowed, so a refused list shows disabled buttons and the reason.
    m_ui->NavBar->setVisible(m_editing);
    for (QPushButton *b : {m_ui->BtnNavYeni, m_ui->BtnNavKaydet, m_ui->BtnNavVazgec, m_ui->BtnNavSil})
        b->setEnabled(on);
    m_ui->LDuzenleme->setText(why);
    // The checkable action toggles itself on trigger, so its check is set back from m_editing
    // after every attempt, including refused ones.
    if (ListeyiEditEt1)
        ListeyiEditEt1->setChecked(m_editing);
}

bool TFRaporTas::ListeyiEditEt1Click()
{
    // Levels up to 6 are refused before the password is asked.
    if (CoreValues.UserLevel <= 6) {
        applyEditing();
        ShowError(QStringLiteral("Yetki Seviyeni Yetersiz !"));
        return false;
    }
    if (!AskSystemPassword()) {
        applyEditing();
        ShowError(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
        return false;
    }
    // Turning the mode off first cancels a pending edit or insert, so no half-made change stays in
    // the data set.
    if (m_editing && m_q->Active() && (m_q->GetState() == TDDSet::dsEdit || m_q->GetState() == TDDSet::dsInsert))
        m_q->Cancel();
    m_editing = !m_editing;
    applyEditing();
    if (m_editing && m_q->Active() && !EditRefusal().isEmpty())
        ShowError(EditRefusal());
    return true;
}

namespace {

template <typename F>
bool Guarded(F &&f)
{
    try {
        // Failures are reported through RunReportedOr with false as the result. An AbortOperation
        // escaping it also ends in false, without a further message.
        return RunReportedOr(lcReportWindows, false, f);
    } catch (const AbortOperation &) {
    }
    return false;
}

}  // namespace

bool TFRaporTas::NavYeni()
{
    if (!GridEditable())
        return false;
    return Guarded([this] {
        // The pending change is settled first; a new row is appended only when that succeeds, and
        // the grid moves to it.
        if (!m_q->CheckBrowseMode() || !m_q->Append())
            return false;
        DBG->setCurrentIndex(m_q->index(m_q->RecNo(), 0));
        return true;
    });
}

bool TFRaporTas::NavKaydet()
{
    if (!GridEditable())
        return false;
    // With nothing pending there is nothing to post, which counts as success.
    if (m_q->GetState() != TDDSet::dsEdit && m_q->GetState() != TDDSet::dsInsert)
        return true;
    return Guarded([this] { return m_q->Post(); });
}

void TFRaporTas::NavVazgec()
{
    if (m_q->Active() && (m_q->GetState() == TDDSet::dsEdit || m_q->GetState() == TDDSet::dsInsert))
        m_q->Cancel();
}

bool TFRaporTas::NavSil()
{
    if (!GridEditable() || m_q->IsEmpty())
        return false;
    const QModelIndex current = DBG->currentIndex();
    // The grid's current row becomes the data set's record before the question, so the row the
    // user sees is the one deleted.
    if (current.isValid())
        m_q->SetRecNo(current.row());
    if (!AskYesNo(QStringLiteral("Kayıt Silinecek ; Emin misiniz ?")))
        return false;
    return Guarded([this] { return m_q->CheckBrowseMode() && m_q->Delete(); });
}

// ---- Memo, font and output settings --------------------------------------------------------

void TFRaporTas::FontDeitir1Click()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, MM->font(), this, QStringLiteral("Font Degistir"),
                                         QFontDialog::MonospacedFonts);
    if (ok)
        SetMemoFont(f);
}

void TFRaporTas::SetMemoFont(const QFont &font)
{
    // The font is stored per workstation under "Printer". A pixel-sized font, whose point size is
    // not positive, is stored as 9.
    MM->setFont(font);
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"), font.family());
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                       QString::number(font.pointSize() > 0 ? font.pointSize() : 9));
}

void TFRaporTas::ktlarEkrandaGster1Click()
{
    // Unlike the font, this goes through WriteConfig rather than the station config.
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QStringLiteral("1"));
}

void TFRaporTas::ktlarDOSModundaYazdr1Click()
{
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("1"));
}

void TFRaporTas::SeiliSatrlarBirletir1Click()
{
    QTextCursor c = MM->textCursor();
    if (!c.hasSelection())
        return;
    QString t = c.selectedText();
    // selectedText() marks line breaks with Unicode separators, so these become spaces along with
    // CR and LF, and the selection is replaced by one line.
    t.replace(QChar::ParagraphSeparator, QLatin1Char(' '))
        .replace(QChar::LineSeparator, QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    c.insertText(t);
}

void TFRaporTas::SeiliSatrlarBykHarfeevir1Click()
{
    QTextCursor c = MM->textCursor();
    if (!c.hasSelection())
        return;
    // The Turkish locale maps i to İ. Paragraph separators go back to newlines so the selected
    // lines stay apart.
    QString t = QLocale(QLocale::Turkish).toUpper(c.selectedText());
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    c.insertText(t);
}

void TFRaporTas::SQLOlutur2Click()
{
    const QString table = tableCB->currentText().trimmed();
    // The typed table must match an entry of the box, case-insensitively.
    if (table.isEmpty() || tableCB->findText(table, Qt::MatchFixedString) < 0)
        return;
    if (!MM->toPlainText().trimmed().isEmpty() && !AskYesNo(QStringLiteral("SQL Yeniden Oluşturulacaktır ; Emin misiniz ?")))
        return;
    MM->clear();
    {
        TFAlanSec w(this);
        w.TableName = table;
        w.MM = MM;
        w.exec();
    }
    // When the field chooser leaves the memo empty the chain stops here. Each following step needs
    // its own "yes" and stops at the first failure.
    if (MM->toPlainText().trimmed().isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?")) || !N2RaporuYkle1Click())
        return;
    if (!AskYesNo(QStringLiteral("SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?")) ||
        !TasarmHazrla1Click())
        return;
    if (AskYesNo(QStringLiteral("Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?")))
        N3RaporuGster1Click();
    ShowInfo(QStringLiteral("Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"));
}

// ---- Grid exports ------------------------------------------------------------------------

QString TFRaporTas::AExceleGonderExecute()
{
    if (!m_q->Active()) {
        ShowError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
        return QString();
    }
    QList<int> fields;
    for (int v = 0; v < m_q->FieldCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        if (!DBG->isColumnHidden(i))
            fields << i;
    }
    BusyCursor();
    // The returned path comes from the export and is handed to the caller.
    const QString path = ExportToExcelBook(m_q.get(), windowTitle().trimmed(), fields);
    NormalCursor();
    return path;
}

namespace {

QString ExportView(QTableView *view, const QString &caption, const QString &extension)
{
    const gridout::Table t = gridout::TableOf(view, caption);
    QString error;
    // An empty path means the export failed and error says why. Otherwise the written file is
    // opened.
    const QString path = gridout::WriteExport(t, extension, &error);
    if (path.isEmpty()) {
        ShowError(error);
        return QString();
    }
    gridout::OpenFile(path);
    return path;
}

}  // namespace

QString TFRaporTas::HTMLGonderExecute()
{
    if (!m_q->Active()) {
        ShowError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
        return QString();
    }
    return ExportView(DBG, windowTitle().trimmed(), QStringLiteral("html"));
}

QString TFRaporTas::WordeGonderExecute()
{
    if (!m_q->Active()) {
        ShowError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
        return QString();
    }
    // This export uses the "txt" extension.
    return ExportView(DBG, windowTitle().trimmed(), QStringLiteral("txt"));
}

// ---- "SQL Sihirbazı" ---------------------------------------------------------------------

QString TFRaporTas::AddBuilderTable(const QString &table)
{
    // Grid edits are read back before the table change rebuilds other views. An empty alias means
    // qb refused the table, and nothing is redrawn.
    readBuilderGrid();
    const QString alias = qb::AddTable(m_qb, table);
    if (alias.isEmpty()) {
        ShowError(table + QStringLiteral(" tablosu sorgu sihirbazında kullanılamaz."));
        return QString();
    }
    refreshTableArea();
    refreshJoins();
    return alias;
}

void TFRaporTas::RemoveBuilderTable(const QString &alias)
{
    // Tables, joins and the column grid are all redrawn, because removing a table may drop its
    // joins and columns from m_qb.
    readBuilderGrid();
    qb::RemoveTable(m_qb, alias);
    refreshTableArea();
    refreshJoins();
    refreshBuilderGrid();
}

bool TFRaporTas::SetBuilderField(const QString &alias, const QString &field, bool on)
{
    readBuilderGrid();
    auto same = [&](const qb::ColumnRow &c) {
        return c.alias.compare(alias, Qt::CaseInsensitive) == 0 && c.field.compare(field, Qt::CaseInsensitive) == 0;
    };
    bool ok = true;
    if (on) {
        // Turning a field on adds it only when no row of that alias and field exists, so repeated
        // checks never duplicate it.
        if (std::none_of(m_qb.columns.cbegin(), m_qb.columns.cend(), same))
            ok = qb::AddColumn(m_qb, alias, field);
    } else {
        m_qb.columns.removeIf(same);
    }
    refreshBuilderGrid();
    // The field's check in its table follows.
    if (auto *list = m_ui->TableAreaPanel->findChild<QListWidget *>(QStringLiteral("fqbFields_") + alias)) {
        // Blocking the list's signals keeps setCheckState from firing itemChanged, which would
        // call this method again.
        const QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            if (item->text().compare(field, Qt::CaseInsensitive) == 0)
                item->setCheckState(ok && on ? Qt::Checked : Qt::Unchecked);
        }
    }
    return ok;
}

bool TFRaporTas::AddBuilderJoin(const qb::Join &join)
{
    QString error;
    if (!qb::AddJoin(m_qb, join, &error)) {
        ShowError(error);
        return false;
    }
    refreshJoins();
    return true;
}

void TFRaporTas::refreshTableArea()
{
    QHBoxLayout *layout = m_ui->TableAreaLayout;
    // Old boxes go later: this may run from a signal of one of them.
    for (QGroupBox *box : m_ui->TableAreaPanel->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly)) {
        // Names are cleared at once so findChild by "fqbFields_" plus alias finds only the new
        // lists. The old boxes are deleted later, because this may run from a signal of one of
        // their widgets.
        box->setObjectName(QString());
        for (QObject *o : box->findChildren<QObject *>())
            o->setObjectName(QString());
        box->hide();
        layout->removeWidget(box);
        box->deleteLater();
    }
    int at = 0;
    for (const qb::TableRef &t : std::as_const(m_qb.tables)) {
        // The caption shows the bare table when alias and table are equal; otherwise "alias
        // (table)".
        auto *box = new QGroupBox(t.alias == t.table ? t.table : t.alias + QStringLiteral(" (") + t.table + QLatin1Char(')'),
                                  m_ui->TableAreaPanel);
        box->setObjectName(QStringLiteral("fqbTable_") + t.alias);
        auto *v = new QVBoxLayout(box);
        auto *remove = new QToolButton(box);
        remove->setObjectName(QStringLiteral("fqbKapat_") + t.alias);
        remove->setText(QStringLiteral("X"));
        remove->setToolTip(QStringLiteral("Tabloyu Çıkar"));
        remove->setFixedSize(28, 24);
        v->setContentsMargins(4, 2, 4, 4);
        v->setSpacing(2);
        v->addWidget(remove, 0, Qt::AlignRight);
        auto *list = new FieldList;
        list->setParent(box);
        list->setObjectName(QStringLiteral("fqbFields_") + t.alias);
        list->alias = t.alias;
        list->setDragEnabled(true);
        list->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
        list->setDefaultDropAction(Qt::LinkAction);
        list->setMinimumWidth(170);
        for (const QString &f : qb::FieldsOf(t.table)) {
            auto *item = new QListWidgetItem(f, list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled |
                           Qt::ItemIsDropEnabled);
            // A field starts checked when m_qb already has a column row for this alias and field,
            // matched exactly.
            const bool chosen = std::any_of(m_qb.columns.cbegin(), m_qb.columns.cend(), [&](const qb::ColumnRow &c) {
                return c.alias == t.alias && c.field == f;
            });
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        }
        v->addWidget(list);
        const QString alias = t.alias;
        connect(list, &QListWidget::itemChanged, this, [this, alias](QListWidgetItem *item) {
            SetBuilderField(alias, item->text(), item->checkState() == Qt::Checked);
        });
        list->onJoin = [this, alias](const QString &fromAlias, const QString &fromField, const QString &toField) {
            AddBuilderJoin({fromAlias, fromField, alias, toField, m_ui->JoinKind->currentIndex() == 1});
        };
        connect(remove, &QToolButton::clicked, this, [this, alias] { RemoveBuilderTable(alias); });
        layout->insertWidget(at++, box);
    }
}

void TFRaporTas::refreshJoins()
{
    QStringList fields;
    for (const qb::TableRef &t : std::as_const(m_qb.tables))
        for (const QString &f : qb::FieldsOf(t.table))
            fields << t.alias + QLatin1Char('.') + f;
    for (QComboBox *c : {m_ui->JoinLeft, m_ui->JoinRight}) {
        const QString keep = c->currentText();
        c->clear();
        c->addItems(fields);
        // A box keeps its earlier choice when that entry still exists and falls back to the first
        // one otherwise.
        c->setCurrentIndex(qMax(0, c->findText(keep)));
    }
    m_ui->fqbJoinList->clear();
    for (const qb::Join &j : std::as_const(m_qb.joins))
        m_ui->fqbJoinList->addItem(JoinText(j));
}

void TFRaporTas::refreshBuilderGrid()
{
    // The rows are cleared first so old cell widgets are dropped. The columns are 0 name, 1
    // visible, 2 where, 3 sort, 4 function and 5 group.
    fqbGrid1->setRowCount(0);
    fqbGrid1->setRowCount(int(m_qb.columns.size()));
    for (int r = 0; r < m_qb.columns.size(); ++r) {
        const qb::ColumnRow &c = m_qb.columns.at(r);
        auto *name = new QTableWidgetItem(c.alias + QLatin1Char('.') + c.field);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        fqbGrid1->setItem(r, 0, name);
        auto *visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        visible->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        fqbGrid1->setItem(r, 1, visible);
        fqbGrid1->setItem(r, 2, new QTableWidgetItem(c.where));
        auto *sort = new QComboBox;
        sort->addItems(SortTexts());
        sort->setCurrentIndex(int(c.sort));
        fqbGrid1->setCellWidget(r, 3, sort);
        auto *function = new QComboBox;
        function->addItems(qb::Functions());
        // An unknown function name shows the first entry, which readBuilderGrid then stores.
        function->setCurrentIndex(qMax(0, function->findText(c.function)));
        fqbGrid1->setCellWidget(r, 4, function);
        auto *group = new QTableWidgetItem;
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        group->setCheckState(c.group ? Qt::Checked : Qt::Unchecked);
        fqbGrid1->setItem(r, 5, group);
    }
}

void TFRaporTas::readBuilderGrid()
{
    // Only rows present in both the grid and m_qb are read, so a grid out of step with m_qb cannot
    // index past either.
    const int rows = qMin(fqbGrid1->rowCount(), int(m_qb.columns.size()));
    for (int r = 0; r < rows; ++r) {
        qb::ColumnRow &c = m_qb.columns[r];
        if (QTableWidgetItem *i = fqbGrid1->item(r, 1))
            c.visible = i->checkState() == Qt::Checked;
        if (QTableWidgetItem *i = fqbGrid1->item(r, 2))
            c.where = i->text();
        if (auto *sort = qobject_cast<QComboBox *>(fqbGrid1->cellWidget(r, 3)))
            c.sort = qb::Sort(qMax(0, sort->currentIndex()));
        if (auto *function = qobject_cast<QComboBox *>(fqbGrid1->cellWidget(r, 4)))
            c.function = function->currentText();
        if (QTableWidgetItem *i = fqbGrid1->item(r, 5))
            c.group = i->checkState() == Qt::Checked;
    }
}

void TFRaporTas::moveBuilderRow(int delta)
{
    readBuilderGrid();
    const int row = fqbGrid1->currentRow();
    const int to = row + delta;
    // Nothing moves without a current row or past either end of the list.
    if (row < 0 || to < 0 || to >= m_qb.columns.size())
        return;
    m_qb.columns.swapItemsAt(row, to);
    refreshBuilderGrid();
    fqbGrid1->setCurrentCell(to, 0);
}

QString TFRaporTas::Button1Click()
{
    readBuilderGrid();
    // Any error from BuildSelect is shown, and the syntax memo keeps its earlier text.
    const qb::Built b = qb::BuildSelect(m_qb, 100);
    if (!b.error.isEmpty()) {
        ShowError(b.error);
        return QString();
    }
    fqbSyntaxMemo1->setPlainText(b.statement);
    return b.statement;
}

void TFRaporTas::BtnTasGonderClick()
{
    const QString line = qb::OneLine(fqbSyntaxMemo1->toPlainText());
    if (line.isEmpty())
        return;
    QStringList lines = MM->toPlainText().split(QLatin1Char('\n'));
    // The built statement replaces only the memo's first line, so a template already below it
    // stays. The view then returns to the first page.
    if (MM->toPlainText().isEmpty())
        lines = {line};
    else
        lines[0] = line;
    MM->setPlainText(lines.join(QLatin1Char('\n')));
    m_ui->PC->setCurrentIndex(0);
}

int ShowReportDesigner(const QString &text, QWidget *parent)
{
    TFRaporTas w(parent);
    // The memo is filled before exec(), and the window opens maximized.
    w.MM->setPlainText(text);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    return w.exec();
}
