/*
 * Two rights windows over USERD share one RightsWindowItems object, which makes the hidden caption
 * label and the five actions and gives new list rows that caption. OpenFormRights stores the
 * caption in RightsFormCaption, then opens the filter-row twin or the grid twin. At FormShow the
 * items copy the caption into LForm before the base show, and the title is built from it
 * afterwards. The filter-row twin also watches mouse releases on its grid and turns over the
 * clicked right on the clicked row and on every selected row.
 */
#include "ui/admin/TFYetkiT.h"

#include "ui/admin/AdminLog.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/rules/RightsEditing.h"
#include "ui/forms/RunReported.h"
#include "core/session/TFSDM.h"
#include "ui/admin/TFUser.h"

#include <QAction>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>

// Written by OpenFormRights before each opening and read by RightsWindowItems::FormShow; it is not
// cleared afterwards.
QString RightsFormCaption;
QPointer<TFYetkiT> FYetkiT;
QPointer<TFYetkiTDev> FYetkiTDev;

namespace {

QList<GridColumn> RightsColumns()
{
    // The ADI column shows the name from USER for the row's KODU.
    const gridfilter::Lookup name{QStringLiteral("KODU"), QStringLiteral("KODU"), QStringLiteral("USER"),
                                  QStringLiteral("ADI")};
    QList<GridColumn> columns = {{QStringLiteral("KODU"), QStringLiteral("User Kodu"), 100, QString(), std::nullopt},
                                 {QStringLiteral("ADI"), QStringLiteral("User Adı"), 180, QString(), name},
                                 {QStringLiteral("FORM"), QStringLiteral("Form Adı"), 220, QString(), std::nullopt}};
    const QStringList titles = {QStringLiteral("Liste"), QStringLiteral("Ekle"),   QStringLiteral("Yenile"),
                                QStringLiteral("Sil"),   QStringLiteral("Seç"),    QStringLiteral("Çoğalt"),
                                QStringLiteral("Yazdır"), QStringLiteral("Detay"), QStringLiteral("Rapor")};
    // One column per right name after the three fixed ones, 55 wide, with titles in the same
    // order.
    for (int i = 0; i < rightsedit::RightColumns().size(); ++i)
        columns.append({rightsedit::RightColumns().at(i), titles.at(i), 55, QString(), std::nullopt});
    return columns;
}

}  // namespace

// ---- The shared items ---------------------------------------------------------------------

RightsWindowItems::RightsWindowItems(TStdDataWindow *window, TDDSet *list, bool userCardItem)
    : QObject(window), m_window(window), m_list(list), m_userCard(userCardItem)
{
    // Hidden at construction; it carries the caption for the title, for new rows and for
    // addMissing.
    LForm = new QLabel(window);
    LForm->setObjectName(QStringLiteral("LForm"));
    LForm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LForm->hide();
    auto make = [window](const char *name, const QString &text) {
        auto *a = new QAction(text, window);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    KullanclarEkle1 = make("KullanclarEkle1", QStringLiteral("Kullanıcıları Ekle"));
    GruplarEkle1 = make("GruplarEkle1", QStringLiteral("Grupları Ekle"));
    HepsiniVer1 = make("HepsiniVer1", QStringLiteral("Kullanıcıya Tüm Yetkileri Ver"));
    mYetkileriAl1 = make("mYetkileriAl1", QStringLiteral("Kullanıcıdan Tüm Yetkileri Al"));
    KullancTanmlarFormu1 = make("KullancTanmlarFormu1", QStringLiteral("Kullanıcı Tanımları Formu"));
    // The users item starts hidden; the user-card item shows only when userCardItem is true, which
    // TFYetkiT passes and TFYetkiTDev does not.
    KullanclarEkle1->setVisible(false);
    KullancTanmlarFormu1->setVisible(userCardItem);
    connect(KullanclarEkle1, &QAction::triggered, this, [this] { KullanclarEkle1Click(); });
    connect(GruplarEkle1, &QAction::triggered, this, [this] { GruplarEkle1Click(); });
    connect(HepsiniVer1, &QAction::triggered, this, [this] { HepsiniVer1Click(); });
    connect(mYetkileriAl1, &QAction::triggered, this, [this] { mYetkileriAl1Click(); });
    connect(KullancTanmlarFormu1, &QAction::triggered, this, [this] { KullancTanmlarFormu1Click(); });
    // A new row is for the caption being edited.
    list->OnNewRecord = [this](TDDSet &ds) { ds.SetValue(QStringLiteral("FORM"), LForm->text()); };
}

QList<QAction *> RightsWindowItems::Items() const
{
    // This order is the order of the menu and of the tool bar.
    return {KullanclarEkle1, GruplarEkle1, HepsiniVer1, mYetkileriAl1, KullancTanmlarFormu1};
}

void RightsWindowItems::FormShow()
{
    // Copied at every show, so a reused window takes the caption of its latest opening.
    LForm->setText(RightsFormCaption);
}

void RightsWindowItems::addMissing(bool groups)
{
    // The question depends on groups; answering No changes nothing.
    if (!AskYesNo(groups ? rightsedit::AddGroupsQuestionText() : rightsedit::AddUsersQuestionText()))
        return;
    // The caption comes from LForm; the list is reopened afterwards so that the added rows appear.
    RunReported(lcAdmin, [&] { rightsedit::AddMissingSubjects(LForm->text(), groups); });
    m_window->ReopenList();
}

void RightsWindowItems::GruplarEkle1Click()
{
    addMissing(true);
}

void RightsWindowItems::KullanclarEkle1Click()
{
    addMissing(false);
}

void RightsWindowItems::setAll(bool value)
{
    // With no open list or no rows, the grant or remove error text is shown and nothing runs.
    if (!m_list->Active() || m_list->IsEmpty()) {
        ShowError(value ? rightsedit::GrantNoRowsText() : rightsedit::RemoveNoRowsText());
        return;
    }
    RunReported(lcAdmin, [&] { rightsedit::SetAllRights(*m_list, value); });
}

void RightsWindowItems::HepsiniVer1Click()
{
    setAll(true);
}

void RightsWindowItems::mYetkileriAl1Click()
{
    setAll(false);
}

void RightsWindowItems::KullancTanmlarFormu1Click()
{
    // Only the twin built with userCardItem true opens the user card.
    if (m_userCard)
        OpenUserWindow();
}

// ---- The filter-row twin ------------------------------------------------------------------

TFYetkiT::TFYetkiT(QWidget *parent) : TFStdAdo(parent)
{
    setObjectName(QStringLiteral("FYetkiT"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    resize(1100, 680);
    tDBG->eTableName = QStringLiteral("USERD");
    tDBG->eOrder = QStringLiteral("KODU");
    SetColumns(RightsColumns());
    Items = new RightsWindowItems(this, tDBG, true);
    // The items go into a "Yetkiler" submenu when the window has a standard menu.
    if (StdMenu) {
        QMenu *menu = StdMenu->addMenu(QStringLiteral("Yetkiler"));
        menu->setObjectName(QStringLiteral("Yetkiler1"));
        menu->addActions(Items->Items());
    }
    // This filter on the grid's viewport is how a click on a right reaches DBGMouseUp.
    if (DBG)
        DBG->viewport()->installEventFilter(this);
    FYetkiT = this;
}

bool TFYetkiT::DBGMouseUp(const QPoint &viewportPos)
{
    // False without a grid, an open list or a hit cell, or when the column's field is not a right
    // name (compared upper-cased).
    if (!DBG || !tDBG->Active())
        return false;
    const QModelIndex at = DBG->indexAt(viewportPos);
    if (!at.isValid())
        return false;
    // FieldOf maps the view column to a field index; a negative index means the column has no
    // field.
    const int field = DBGColumns->FieldOf(at.column());
    if (field < 0 || !rightsedit::RightColumns().contains(tDBG->FieldName(field).toUpper()))
        return false;
    // The clicked row comes first, then every selected row not already listed.
    QList<int> rows = {at.row()};
    if (DBG->selectionModel())
        for (const QModelIndex &i : DBG->selectionModel()->selectedRows())
            if (!rows.contains(i.row()))
                rows << i.row();
    // The rows are handled from the highest number down: a click on row 2 with rows 5, 2 and 7
    // selected gives 7, 5, 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : std::as_const(rows)) {
        try {
            tDBG->SetRecNo(row);
            // A browsing row that refuses Edit is skipped.
            if (tDBG->GetState() == TDDSet::dsBrowse && !tDBG->Edit())
                continue;
            // The right flips: a true value is written as 0, a false one as 1.
            tDBG->SetValue(field, tDBG->AsBoolean(tDBG->FieldName(field)) ? 0 : 1);
            tDBG->Post();
        } catch (const SqlError &) {
            // The row keeps its old value and the loop goes on with the next one.
            tDBG->Cancel();
        }
    }
    // The clicked row is made current again after the loop.
    tDBG->SetRecNo(at.row());
    return true;
}

bool TFYetkiT::eventFilter(QObject *watched, QEvent *event)
{
    if (DBG && watched == DBG->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // One release may be delivered twice (once more through the view's
        // own handling); it turns the right over once.
        const std::pair<quint64, QPoint> key{mouse->timestamp(), mouse->position().toPoint()};
        if (mouse->button() == Qt::LeftButton && key != m_lastRelease) {
            m_lastRelease = key;
            DBGMouseUp(key.second);
        }
    }
    // The event goes on to the base filter and is not consumed here.
    return TFStdAdo::eventFilter(watched, event);
}

void TFYetkiT::FormShow()
{
    // The caption is copied before the base show; Panel1's title is built from it after.
    Items->FormShow();
    TFStdAdo::FormShow();
    if (Panel1)
        Panel1->setText(rightsedit::RightsTitle(Items->LForm->text()));
}

// ---- The grid twin ----------------------------------------------------------------------

TFYetkiTDev::TFYetkiTDev(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FYetkiTDev"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    resize(1100, 680);
    tDBG->eTableName = QStringLiteral("USERD");
    tDBG->eOrder = QStringLiteral("KODU");
    SetColumns(RightsColumns());
    Items = new RightsWindowItems(this, tDBG, false);
    // The items get a bar of their own under the title line.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("YetkiBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions(Items->Items());
    // The bar goes at index 1 of the window's box layout; with a layout of another kind it is not
    // placed.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(1, bar);
    FYetkiTDev = this;
}

void TFYetkiTDev::FormShow()
{
    Items->FormShow();
    TFStdDev::FormShow();
    UpdateTitle(rightsedit::RightsTitle(Items->LForm->text()));
}

void OpenFormRights(const QString &caption, const QString &filter, bool filterRow)
{
    // Set before showing, because the twin's FormShow reads it.
    RightsFormCaption = caption;
    if (filterRow)
        ShowStdForm(FYetkiT, omList, true, filter);
    else
        ShowStdForm(FYetkiTDev, omList, true, filter);
}
