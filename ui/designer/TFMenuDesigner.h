// "Menü Tasarım": the user menu items of one window (TDMENU) as a tree.
//
// The tree holds the window's menu items that can carry user items: the
// items of the window's own definition that have sub-items (their captions
// are fixed) and the user items (rows of TDMENU, their tag is the MENUID).
// Columns: 0 caption, 1 component name (empty for user items), 2 MENUID (0
// for an item that has no row yet; an item of the definition that the menu
// was not built over since its row was stored finds that row by its caption
// below the same parent), 3 command script. Nothing is written
// before "Tamam" and its questions; then the removed rows are deleted and
// every node is stored, parents first, in one transaction.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTreeWidget>

class QMenu;
class TRivuvezDesigner;

class TMenuTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TMenuTree(QWidget *parent);

protected:
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

class TFMenuDesigner : public QDialog
{
    Q_OBJECT
public:
    // `menu`: the menu bar or menu whose items are edited (the window's
    // "StdMenu" or "MM" when null).
    TFMenuDesigner(QWidget *window, QWidget *menu, QWidget *parent = nullptr);

    TMenuTree *Tree = nullptr;
    TRivuvezDesigner *MornaDesigner = nullptr;

    void FormShow();
    // "Yeni Menü Ekle", "Yeni Alt Menü Ekle", "Sil": on the current node.
    QTreeWidgetItem *YeniMenEkle1Click();
    QTreeWidgetItem *YeniAltMenEkle1Click();
    void Sil1Click();
    // "Kaynak Kodunu Oluştur/Göster": the node's command in the script window.
    void KaynakKodunuOlutur1Click();
    QList<int> DeletedIds() const { return m_deleted; }
    // "Tamam": asks, stores; false when the window stays open.
    bool Store();
    // "Tamam": stores and closes, or stays open.
    void accept() override;

private:
    void addItem(QAction *action, QTreeWidgetItem *parent);
    bool storeNode(QTreeWidgetItem *node, QTreeWidgetItem *parent);
    void updatePopup();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_menu;
    QList<int> m_deleted;
    QHash<int, QString> m_known;   // the window's rows as the show read them
    bool m_knownRead = false;
    QMenu *m_popup = nullptr;
};

// Opens the menu designer for the window modally; true when it was closed
// with "Tamam".
bool ShowMenuDesigner(QWidget *window, QWidget *menu = nullptr);
