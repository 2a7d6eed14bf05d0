/*
 * Edits a window's user menu items as a tree and writes them to TDMENU. The constructor finds the
 * menu widget. FormShow fills the tree from that menu's actions through addItem and keeps a
 * snapshot of the window's TDMENU rows in m_known. The popup's actions add nodes, delete nodes
 * (their ids go to m_deleted) or edit a node's command. On "Tamam", accept calls Store, which
 * works in one transaction: it reads the rows again and refuses on a conflict with the snapshot,
 * deletes the m_deleted rows, then stores each top-level node through storeNode, which stores each
 * parent before its children.
 */
#include "ui/designer/TFMenuDesigner.h"
#include "ui/forms/DesignRight.h"

#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "ui/designer/ScriptLibrary.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "ui/designer/TFDebugForm.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "core/sql/Transaction.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>

namespace {

// Tree columns. Id holds the MENUID as text, and "0" for a node without a row. Command is hidden
// but each node still carries its command for storing.
enum Column { Caption = 0, Component = 1, Id = 2, Command = 3 };

// Reads the stored command of one TDMENU row. An id of 0 or less, or no matching row, gives an
// empty string.
QString CommandOf(int id)
{
    if (id <= 0)
        return QString();
    // The data set is the caller's also when nothing was found.
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw, QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=") + QString::number(id));
    std::unique_ptr<TDDSet> row(raw);
    return found ? row->AsString(QStringLiteral("KOMUT")) : QString();
}

// The row of an item of the window's definition: its caption below the
// parent row (a top-level row has USTMENU 0 or empty); 0 when none is stored
// or the parent has no row yet.
int StoredItemId(const QString &window, const QString &caption, bool top, int parentId)
{
    // A child whose parent has no row yet cannot match on USTMENU, so no lookup is made. For
    // example, a definition item below a new parent whose Id is 0 gets 0 and is inserted.
    if (!top && parentId <= 0)
        return 0;
    QString error;
    // MIN picks a single row when several share caption and parent. For a top-level item, a NULL
    // USTMENU counts as top-level just like 0.
    std::unique_ptr<QSqlQuery> q =
        !top ? FSDM->DB->Run(QStringLiteral("SELECT MIN(MENUID) FROM TDMENU WHERE FORMADI=? AND CAPTION=? "
                                                    "AND USTMENU=?"),
                                     &error, {window, caption, parentId})
                     : FSDM->DB->Run(QStringLiteral("SELECT MIN(MENUID) FROM TDMENU WHERE FORMADI=? AND CAPTION=? "
                                                    "AND (USTMENU=0 OR USTMENU IS NULL)"),
                                     &error, {window, caption});
    // A failed query is reported and handled as "no row", so the item is later inserted as new.
    if (!q) {
        ShowError(error);
        return 0;
    }
    // MIN over no matching rows still returns one row holding NULL, so next() alone is not enough
    // and the NULL test is needed too.
    return q->next() && !q->isNull(0) ? q->value(0).toInt() : 0;
}

// The window's TDMENU rows: MENUID -> caption, parent, kind and command. With
// `lock` (inside a transaction) the rows stay locked until it ends.
bool ReadMenuRows(TRivuvezDB &db, const QString &window, bool lock, QHash<int, QString> &out, QString *error)
{
    // Cleared first, so on a failed query the caller gets an empty map, not rows from an earlier
    // read.
    out.clear();
    std::unique_ptr<QSqlQuery> q =
        db.Run(QStringLiteral("SELECT MENUID, CAPTION, USTMENU, TUR, KOMUT FROM TDMENU WHERE FORMADI=?") +
                   (lock ? db.LockRowsClause() : QString()),
               error, {window});
    if (!q)
        return false;
    while (q->next()) {
        QStringList parts;
        // Columns 1 to 4 are joined into one string per row, so Store compares a row from the show
        // with the same row read again in a single comparison. A null column gets its own marker,
        // so a null and an empty text do not compare equal.
        for (int i = 1; i < 5; ++i)
            parts << (q->isNull(i) ? QStringLiteral("\x01") : q->value(i).toString());
        // Keyed by MENUID, which Store uses for both the m_known and the fresh lookups.
        out.insert(q->value(0).toInt(), parts.join(QChar(0x1f)));
    }
    return true;
}

// Collects the MENUID and caption of this node and of every descendant that has a row, definition
// items included. Store checks each of them against the snapshot and names conflicts by caption.
void NodeIds(QTreeWidgetItem *node, QList<QPair<int, QString>> &ids)
{
    if (node->text(Id).toInt() > 0)
        ids.append({node->text(Id).toInt(), node->text(Caption)});
    for (int i = 0; i < node->childCount(); ++i)
        NodeIds(node->child(i), ids);
}

// Collects the MENUIDs of the descendants only, not of the node itself, and skips items that have
// a component name. Sil1Click adds the node's own id separately.
void CollectIds(QTreeWidgetItem *node, QList<int> &ids)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *c = node->child(i);
        if (c->text(Id).toInt() > 0 && c->text(Component).isEmpty())
            ids << c->text(Id).toInt();
        CollectIds(c, ids);
    }
}

}  // namespace

TMenuTree::TMenuTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Tree"));
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Menü"), QStringLiteral("Bileşen"), QStringLiteral("No"), QStringLiteral("Komut")});
    // InternalMove lets a node be dragged under another parent. storeNode writes the new USTMENU
    // from the tree position on the next store.
    setDragDropMode(QAbstractItemView::InternalMove);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The column stays in the model, since storeNode and the script window read and write it, but
    // it is not shown.
    hideColumn(Command);
}

// A node whose Id text is "0" refuses drops onto it. Such a node is either newly added or a
// definition item without a row. Drops above or below it are still accepted.
void TMenuTree::dragMoveEvent(QDragMoveEvent *e)
{
    QTreeWidget::dragMoveEvent(e);
    QTreeWidgetItem *target = itemAt(e->position().toPoint());
    if (target && target->text(Id) == QLatin1String("0") && dropIndicatorPosition() == QAbstractItemView::OnItem)
        e->ignore();
}

// Same rule at drop time. Any other drop is left to the base class, which moves the item.
void TMenuTree::dropEvent(QDropEvent *e)
{
    QTreeWidgetItem *target = itemAt(e->position().toPoint());
    if (target && target->text(Id) == QLatin1String("0") && dropIndicatorPosition() == QAbstractItemView::OnItem) {
        e->ignore();
        return;
    }
    QTreeWidget::dropEvent(e);
}

TFMenuDesigner::TFMenuDesigner(QWidget *window, QWidget *menu, QWidget *parent)
    : QDialog(parent), m_window(window), m_menu(menu)
{
    setObjectName(QStringLiteral("TFMenuDesigner"));
    setWindowTitle(QStringLiteral("Menü Tasarım"));
    // Without an explicit menu, the window's child "StdMenu" is tried, then "MM", then any
    // QMenuBar. If none is found, m_menu stays null and FormShow leaves the tree empty.
    if (!m_menu && window) {
        m_menu = window->findChild<QWidget *>(QStringLiteral("StdMenu"));
        if (!m_menu)
            m_menu = window->findChild<QWidget *>(QStringLiteral("MM"));
        if (!m_menu)
            m_menu = window->findChild<QMenuBar *>();
    }
    auto *v = new QVBoxLayout(this);
    Tree = new TMenuTree(this);
    v->addWidget(Tree);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnTamam"));
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnIptal"));
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(QStringLiteral("Yeni Menü Ekle"), this, [this] { YeniMenEkle1Click(); })
        ->setObjectName(QStringLiteral("YeniMenEkle1"));
    m_popup->addAction(QStringLiteral("Yeni Alt Menü Ekle"), this, [this] { YeniAltMenEkle1Click(); })
        ->setObjectName(QStringLiteral("YeniAltMenEkle1"));
    m_popup->addAction(QStringLiteral("Sil"), this, [this] { Sil1Click(); })->setObjectName(QStringLiteral("Sil1"));
    m_popup->addAction(QStringLiteral("Kaynak Kodunu Oluştur/Göster"), this, [this] { KaynakKodunuOlutur1Click(); })
        ->setObjectName(QStringLiteral("KaynakKodunuOlutur1"));
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The enabled states are refreshed just before the popup opens, so they match the current node
    // at that moment.
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        updatePopup();
        m_popup->popup(Tree->viewport()->mapToGlobal(p));
    });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { updatePopup(); });

    // Provides the command scripter that KaynakKodunuOlutur1Click gives to the script window.
    // Without FSDM it gets no connection.
    MornaDesigner = new TRivuvezDesigner(this);
    MornaDesigner->SetConnection(FSDM ? FSDM->DB : nullptr);
    resize(520, 420);
    // Runs in the constructor, so the tree and the row snapshot are ready before exec().
    FormShow();
}

void TFMenuDesigner::updatePopup()
{
    QTreeWidgetItem *node = Tree->currentItem();
    // A user item is a node with an empty component name. Only such nodes can be deleted or get a
    // command, and adding a sub-item needs only some current node.
    const bool user = node && node->text(Component).isEmpty();
    m_popup->findChild<QAction *>(QStringLiteral("YeniAltMenEkle1"));
    for (QAction *a : m_popup->actions()) {
        if (a->objectName() == QLatin1String("YeniAltMenEkle1"))
            a->setEnabled(node);
        else if (a->objectName() == QLatin1String("Sil1") || a->objectName() == QLatin1String("KaynakKodunuOlutur1"))
            a->setEnabled(user);
    }
}

void TFMenuDesigner::addItem(QAction *action, QTreeWidgetItem *parent)
{
    // Hidden actions and separators get no node, and neither do their sub-actions.
    if (!action->isVisible() || action->isSeparator())
        return;
    QMenu *sub = action->menu();
    const QString component = action->objectName();
    // A named action, which belongs to the window's definition, appears only when it has a
    // non-empty submenu to hold user items. An unnamed visible action always gets a node.
    if (!component.isEmpty() && (!sub || sub->actions().isEmpty()))
        return;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
    // The "tag" property holds the MENUID of an action built from a TDMENU row. It is 0 for other
    // actions, and then only definition items are looked up by caption.
    int id = action->property("tag").toInt();
    // An item of the definition that the menu was not rebuilt over since it
    // was stored: its row is found by caption below the same parent, so a
    // second "Tamam" updates it instead of storing it again.
    if (id == 0 && !component.isEmpty() && FSDM && m_window)
        id = StoredItemId(m_window->objectName(), action->text(), !parent, parent ? parent->text(Id).toInt() : 0);
    // The caption as the item has it (with its "&"): the user menu finds the
    // item again by it.
    node->setText(Caption, action->text());
    node->setText(Component, component);
    node->setText(Id, QString::number(id));
    // The command is read from TDMENU by id, not taken from the action.
    node->setText(Command, id != 0 ? CommandOf(id) : QString());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Only user items may be renamed. Definition captions stay fixed, because the lookup by
    // caption depends on them.
    if (component.isEmpty())
        flags |= Qt::ItemIsEditable;
    node->setFlags(flags);
    // The node is passed as parent, so a child's StoredItemId lookup searches below this node's
    // id.
    if (sub)
        for (QAction *a : sub->actions())
            addItem(a, node);
    node->setExpanded(true);
}

void TFMenuDesigner::FormShow()
{
    Tree->clear();
    // The rows as this show read them: "Tamam" changes only rows that are
    // still so.
    m_knownRead = false;
    if (FSDM && m_window) {
        QString error;
        // A read without lock. If it fails, m_knownRead stays false and Store skips the conflict
        // check, but still writes.
        m_knownRead = ReadMenuRows(*FSDM->DB, m_window->objectName(), false, m_known, &error);
        if (!m_knownRead)
            ShowError(error);
    }
    if (!m_menu)
        return;
    for (QAction *a : m_menu->actions())
        addItem(a, nullptr);
}

// Adds a sibling of the current node, or a top-level node when nothing is current. It has Id "0"
// and no component, so it is a user item and storeNode inserts it.
QTreeWidgetItem *TFMenuDesigner::YeniMenEkle1Click()
{
    QTreeWidgetItem *current = Tree->currentItem();
    QTreeWidgetItem *parent = current ? current->parent() : nullptr;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
    node->setText(Id, QStringLiteral("0"));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    Tree->setCurrentItem(node);
    Tree->setFocus();
    return node;
}

// Adds a child of the current node, and does nothing without one. Like a new sibling, it starts
// with Id "0" and an editable caption.
QTreeWidgetItem *TFMenuDesigner::YeniAltMenEkle1Click()
{
    QTreeWidgetItem *current = Tree->currentItem();
    if (!current)
        return nullptr;
    auto *node = new QTreeWidgetItem(current);
    node->setText(Id, QStringLiteral("0"));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    current->setExpanded(true);
    Tree->setCurrentItem(node);
    Tree->setFocus();
    return node;
}

void TFMenuDesigner::Sil1Click()
{
    QTreeWidgetItem *node = Tree->currentItem();
    // Definition items, which have a component name, cannot be deleted.
    if (!node || !node->text(Component).isEmpty())
        return;
    // The rows below it go too: left behind they would hang on an id that a
    // later row may be given again.
    if (node->text(Id).toInt() > 0)
        m_deleted << node->text(Id).toInt();
    CollectIds(node, m_deleted);
    // Deleting the item removes its whole subtree from the tree. The rows themselves are deleted
    // only by a successful Store.
    delete node;
}

void TFMenuDesigner::KaynakKodunuOlutur1Click()
{
    QTreeWidgetItem *node = Tree->currentItem();
    if (!node || !node->text(Component).isEmpty())
        return;
    // Does nothing when the scripters already exist, so repeated clicks reuse the same command
    // scripter.
    MornaDesigner->CreateScripter();
    pascal::TPascalScripter *s = MornaDesigner->CommandScripter();
    RegisterScriptLibrary(*s);
    s->SetSource(node->text(Command));
    TFDebugForm debug(s, this);
    debug.SetText(node->text(Command));
    debug.setWindowModality(Qt::ApplicationModal);
    // A local loop waits for the script window's closed signal, so the text is read back only
    // after the user has finished.
    QEventLoop loop;
    connect(&debug, &TFDebugForm::closed, &loop, &QEventLoop::quit);
    debug.show();
    loop.exec();
    // Whatever way it was closed, its text is the command.
    if (Tree->currentItem() == node)
        node->setText(Command, debug.Text());
}

bool TFMenuDesigner::storeNode(QTreeWidgetItem *node, QTreeWidgetItem *parent)
{
    TRivuvezDB &db = *FSDM->DB;
    const int id = node->text(Id).toInt();
    bool known = false;
    // A positive id is updated only if a row with that MENUID still exists for this window.
    // Otherwise the node is inserted again and gets a new MENUID.
    if (id > 0) {
        TDDSet *raw = nullptr;
        known = OpenNewQuery(raw, QStringLiteral("SELECT MENUID FROM TDMENU WHERE MENUID=") + QString::number(id) +
                                      QStringLiteral(" AND FORMADI=") + SQLQuote(m_window->objectName()));
        delete raw;
    }
    // A top-level node stores a NULL integer as USTMENU and TUR "1". A child stores its parent's
    // MENUID, which is already set because the parent was stored before this call.
    const QVariant parentId = parent ? QVariant(parent->text(Id).toInt()) : QVariant(QMetaType(QMetaType::Int));
    const QString tur = parent ? QStringLiteral("0") : QStringLiteral("1");
    QString error;
    if (known) {
        if (!db.Execute(QStringLiteral("UPDATE TDMENU SET FORMADI=?, CAPTION=?, USTMENU=?, TUR=?, KOMUT=? WHERE MENUID=?"),
                        &error, 0, nullptr,
                        {m_window->objectName(), node->text(Caption), parentId, tur, node->text(Command), id}))
            throw SqlError(error);
    } else {
        std::unique_ptr<QSqlQuery> q =
            db.Run(QStringLiteral("INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU, TUR, KOMUT) VALUES (?,?,?,?,?) "
                                  "RETURNING MENUID"),
                   &error, {m_window->objectName(), node->text(Caption), parentId, tur, node->text(Command)});
        if (!q || !q->next())
            throw SqlError(error.isEmpty() ? QStringLiteral("TDMENU satırının numarası okunamadı.") : error);
        // The new MENUID is written into the node, so its children, stored right after, use it as
        // their USTMENU.
        node->setText(Id, QString::number(q->value(0).toInt()));
    }
    // Children are stored depth-first after their parent. A failed statement throws SqlError,
    // which Store catches after rollback.
    for (int i = 0; i < node->childCount(); ++i)
        storeNode(node->child(i), node);
    return true;
}

bool TFMenuDesigner::Store()
{
    // Checked again here: the designer may have been reached another way.
    if (!CheckDesignRight(QStringLiteral("Menü tasarımı")))
        return false;
    if (!AskYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?")))
        return true;   // closes, nothing stored
    // Returning false keeps the window open, and the deletions stay pending.
    if (!m_deleted.isEmpty() &&
        !AskYesNo(QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")))
        return false;
    // Without a session or a window there is nothing to write to, so the window closes.
    if (!FSDM || !m_window)
        return true;
    // The ids the nodes had: a store that fails leaves nothing written, so
    // the ids of rows it inserted are taken back.
    QList<QPair<QTreeWidgetItem *, QString>> ids;
    // The Id text of every node in the whole tree is kept, so the catch can restore the Ids after
    // the nodes were given MENUIDs of rows that were rolled back.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        ids.append({*it, (*it)->text(Id)});
    try {
        ScopedTransaction t(*FSDM->DB);
        QString error;
        // The rows this close changes or deletes, read again under lock: one
        // that another workstation changed or deleted since the show refuses
        // the whole close. New rows go in whatever the others stored.
        QHash<int, QString> now;
        if (!ReadMenuRows(*FSDM->DB, m_window->objectName(), true, now, &error))
            throw SqlError(error);
        if (m_knownRead) {
            QList<QPair<int, QString>> touched;
            for (int i = 0; i < Tree->topLevelItemCount(); ++i)
                NodeIds(Tree->topLevelItem(i), touched);
            QStringList elsewhere;
            // A touched id missing from the fresh read was deleted elsewhere. One present in both
            // reads but with different text was changed. An id absent from m_known is checked only
            // for still existing.
            for (const auto &[id, caption] : std::as_const(touched))
                if (!now.contains(id) || (m_known.contains(id) && now.value(id) != m_known.value(id)))
                    elsewhere << caption;
            // A deleted id that is already gone is no conflict. Only a row that still exists and
            // changed since the show blocks the whole close.
            for (int id : std::as_const(m_deleted))
                if (now.contains(id) && m_known.contains(id) && now.value(id) != m_known.value(id))
                    elsewhere << QString::number(id);
            if (!elsewhere.isEmpty()) {
                t.Rollback();
                ShowError(QStringLiteral("Menü başka bir iş istasyonunda değiştirildi (%1).\nHiçbir değişiklik "
                                         "yazılmadı; pencereyi kapatıp yeniden açarak tekrar deneyiniz.")
                              .arg(elsewhere.join(QStringLiteral(", "))));
                return false;
            }
        }
        // Each deletion is by MENUID alone. All of them run before any node is stored.
        for (int id : std::as_const(m_deleted))
            if (!FSDM->DB->Execute(QStringLiteral("DELETE FROM TDMENU WHERE MENUID=?"), &error, 0, nullptr, {id}))
                throw SqlError(error);
        for (int i = 0; i < Tree->topLevelItemCount(); ++i)
            storeNode(Tree->topLevelItem(i), nullptr);
        t.Commit();
    } catch (const std::exception &e) {
        // Puts back the Id texts from before the store. After rollback, the MENUIDs that inserts
        // gave the nodes no longer exist, and a retry inserts those nodes again.
        for (const auto &[node, id] : std::as_const(ids))
            node->setText(Id, id);
        ShowError(QStringLiteral("Menü kaydedilemedi; hiçbir değişiklik yazılmadı.\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // Cleared only after commit, so a failed store keeps the deletions for the next attempt.
    m_deleted.clear();
    return true;
}

void TFMenuDesigner::accept()
{
    // The dialog closes only when Store returns true. A refusal or a failure leaves it open.
    if (Store())
        QDialog::accept();
}

bool ShowMenuDesigner(QWidget *window, QWidget *menu)
{
    if (!CheckDesignRight(QStringLiteral("Menü tasarımı")))
        return false;
    // The window is both the window whose menu is designed and the parent of the dialog.
    TFMenuDesigner d(window, menu, window);
    return d.exec() == QDialog::Accepted;
}
