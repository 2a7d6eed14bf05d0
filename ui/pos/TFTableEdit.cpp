/*
 * Opens one data set, t, on any table chosen by name, either from the box of database tables or
 * from six fixed tabs. OpenTable stores a pending edit, closes t, points it at the new table,
 * tells the grid which columns hold hashes, and opens it. The waiter password check in BeforePost
 * and AfterPost runs only while t is on GARSON. A double click on the box opens its current table
 * again.
 */
#include "ui/pos/TFTableEdit.h"

#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/TDDSet.h"
#include "pos/TerminalLoginLogic.h"
#include "core/session/TFSDM.h"
#include "ui_TFTableEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QSqlDatabase>
#include <QTabBar>
#include <algorithm>
#include <utility>

namespace {

// Password columns whose values are hashes: typed values are hashed.
QStringList HashedColumns(const QString &table)
{
    // Names are compared case-insensitively; any other table has no hashed column.
    if (table.compare(QLatin1String("GARSON"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("GSIFRE")};
    if (table.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("SIFRESI")};
    return {};
}

}  // namespace

TFTableEdit::TFTableEdit(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFTableEdit>())
{
    m_ui->setupUi(this);
    tableCB = m_ui->tableCB;
    tableTab = m_ui->tableTab;
    DBGrid1 = m_ui->DBGrid1;
    DBNavigator1 = m_ui->DBNavigator1;

    t = new TDDSet(FSDM->DB, this);
    t->setObjectName(QStringLiteral("t"));
    DBGrid1->SetDataSet(t);
    DBNavigator1->SetDataSet(t, DBGrid1);
    // A waiter row typed over is another waiter: the old password does not stay on it.
    t->BeforePost = [this](TDDSet &ds) {
        // For a post in any other table, MUSTERI for example, the flag stays false and no message
        // follows.
        m_passwordDropped = ds.eTableName.compare(QLatin1String("GARSON"), Qt::CaseInsensitive) == 0 &&
                            terminallogin::DropPasswordOfRetypedWaiter(ds);
    };
    t->AfterPost = [this](TDDSet &ds) {
        if (std::exchange(m_passwordDropped, false))
            ShowInfo(terminallogin::RetypedWaiterText(ds.AsString(QStringLiteral("GADI"))));
    };

    for (const char *name : {"MASALAR", "GARSON", "DEPART", "URUNGRUP", "URUN", "MUSTERI"})
        tableTab->addTab(QLatin1String(name));
    // No tab is selected at first, so no table opens until one is chosen.
    tableTab->setCurrentIndex(-1);
    connect(tableTab, &QTabBar::currentChanged, this, [this](int index) { tableTabChange(index); });
    connect(tableCB, &QComboBox::activated, this, [this] { tableCBCloseUp(); });
    tableCB->installEventFilter(this);
}

TFTableEdit::~TFTableEdit()
{
    // t is a child and outlives this body, so its hooks that capture this are cleared first.
    t->BeforePost = t->AfterPost = nullptr;
}

QStringList TFTableEdit::TableNames()
{
    QStringList names;
    // With no session database the box stays empty.
    if (!FSDM || !FSDM->DB)
        return names;
    QString err;
    const QSqlDatabase db = FSDM->DB->Database(&err);
    if (!db.isValid()) {
        ShowError(err);
        return names;
    }
    const QStringList all = db.tables(QSql::Tables);
    // Names starting with "sqlite_" in any case, or "pg_" in lower case, or holding a dot are left
    // out; for example sqlite_sequence and a.b are dropped.
    for (const QString &n : all)
        if (!n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) && !n.startsWith(QLatin1String("pg_")) &&
            !n.contains(QLatin1Char('.')))
            names << n;
    // The sort ignores case, so "urun" and "URUNGRUP" sort next to each other.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TFTableEdit::FormShow()
{
    tableCB->clear();
    tableCB->addItems(TableNames());
    tableCB->setCurrentIndex(-1);
}

void TFTableEdit::FormClose()
{
    try {
        t->CheckBrowseMode();
    } catch (const SqlError &e) {
        ShowError(e.message());
        t->Cancel();
    }
    t->Close();
}

void TFTableEdit::OpenTable(const QString &tableName)
{
    if (tableName.isEmpty())
        return;
    // When t is open, its pending edit must be stored first; if that does not succeed, the current
    // table stays open.
    if (!RunReportedOr(lcPosWindows, false, [&] { return !t->Active() || t->CheckBrowseMode(); }))
        return;
    t->Close();
    // The command text is cleared so that eTableName alone decides what opens.
    t->CommandText.clear();
    t->eTableName = tableName;
    // Hashed columns are set before the open, for the table about to be shown.
    DBGrid1->SetHashedFields(HashedColumns(tableName));
    QString err;
    if (!t->Open(&err))
        ShowError(err);
}

void TFTableEdit::tableCBCloseUp()
{
    OpenTable(tableCB->currentText());
}

void TFTableEdit::tableTabChange(int index)
{
    // Index -1 opens nothing.
    if (index >= 0)
        OpenTable(tableTab->tabText(index));
}

bool TFTableEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is not consumed; the base filter still sees it.
    if (watched == tableCB && event->type() == QEvent::MouseButtonDblClick)
        tableCBCloseUp();
    return TPosForm::eventFilter(watched, event);
}
