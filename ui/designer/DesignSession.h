// A design session over a running window.
//
// TRivuvezDesigner::StartDesign lays an overlay (DesignOverlay) over the
// window's content root and opens the tool window (TFToolForm, "Morna Form
// Designer"), the object inspector and the script window. On the overlay a
// click selects a control (Shift adds to the selection), a drag moves it, a
// drag on one of its eight handles resizes it; both snap to the grid. With a
// class chosen on the palette the next click places a control of that class.
// Keys on the overlay: Delete, Shift+Delete (cut), Ctrl+Insert (copy),
// Shift+Insert (paste), and Ctrl+X/C/V the same.
//
// What the session changed is stored by SaveDesign into FORMDETAY (one row per
// control, keyed by window and component name; the key FORMDETAYID comes
// from the database) and FORMLAR (script, event lines, window state), all in
// one transaction: a failure writes nothing. The rows the save writes or
// deletes, and the script columns it changes, must still be as this
// workstation read them (at the window's load or its own last save): a change
// another workstation made to them refuses the whole save; rows it does not
// touch stay as the other workstation stored them.
//
// Controls of the window's own definition are never freed (the window's code
// holds them): "Delete" and "Cut" hide them and store them hidden; a paste
// after "Cut" shows them again where they land. Controls the designer made
// are freed: deleted, their rows go at the next save; cut, their rows stay
// until the paste (the same control under its own name, its row updated) or
// the close with a save. A name a control takes again (placed, pasted,
// renamed) leaves the delete list; a renamed control's old row goes.
#pragma once

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QJsonObject;
class QTabWidget;
class QToolButton;
class TRivuvezDesigner;
class TFToolForm;

class DesignOverlay : public QWidget
{
    Q_OBJECT
public:
    DesignOverlay(TFToolForm *tool, QWidget *root);

    static constexpr int kGrid = 8;
    static int Snap(int v) { return (v + kGrid / 2) / kGrid * kGrid; }

    // The named control under a point of the overlay (the deepest one), or null.
    QWidget *ControlAt(const QPoint &pos) const;
    // The handle (0..7, clockwise from top left) of a selected control at pos, or -1.
    int HandleAt(const QPoint &pos, QWidget **control) const;
    QRect HandleRect(QWidget *control, int handle) const;
    QRect RectOf(QWidget *control) const;
    void Follow();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TFToolForm *m_tool;
    QPointer<QWidget> m_root;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    int m_handle = -1;
    QPoint m_pressAt;
    QList<QPair<QPointer<QWidget>, QRect>> m_start;
};

class TFToolForm : public QWidget
{
    Q_OBJECT
public:
    TFToolForm(TRivuvezDesigner *designer, QWidget *form);
    ~TFToolForm() override;

    TRivuvezDesigner *Designer() const { return m_designer; }
    QWidget *Form() const { return m_form; }
    QWidget *DesignRoot() const { return m_root; }
    DesignOverlay *Overlay() const { return m_overlay; }

    // Selection.
    QList<QWidget *> Selection() const;
    void Select(QWidget *control, bool add = false);
    void ClearSelection();
    void FormDesignerSelectControl();

    // The class to place on the next click; empty: none.
    QString PaletteClass() const { return m_paletteClass; }
    void SetPaletteClass(const QString &className);
    // Places a control of the class with its top left at pos (root coordinates
    // of `container`); fresh name; added to the changed list.
    QWidget *PlaceControl(const QString &className, QWidget *container, const QPoint &pos);

    void FormDesignerAddControl(QWidget *control);
    void FormDesignerMoveSizeControl(QWidget *control);
    void FormDesignerKeyDown(QKeyEvent *e);

    void eveLock();
    void eveAlign();
    void eveDelete();
    void eveCut();
    void eveCopy();
    void evePaste();
    void eveSelectAll();
    void eveTabOrder();
    void sbtSizeClick();
    void sbtOpenClick();
    void sbtAboutClick();

    // Stores the design; false (after showing why) when nothing was stored.
    bool SaveDesign() { return SaveDesign(false); }

    // Stores the design; at the close (`closing`) the rows of controls that
    // were cut and never pasted go too. False (after showing why) when
    // nothing was stored: also when a row it would write or delete was
    // changed on another workstation since this one read it.
    bool SaveDesign(bool closing);

    // A control renamed in the inspector: the row of its old name goes at the
    // next save, the control is stored under its new name.
    void FormDesignerRenameControl(QWidget *control, const QString &oldName);

    QList<QWidget *> ChangedControls() const;
    // The names whose rows the next save deletes, each quoted, comma-separated.
    QString DeletedNames() const;
    // Controls cut and not yet pasted: their rows stay until they are pasted
    // (the same control, moved) or the session closes with a save.
    QStringList CutNames() const { return m_cut; }
    bool IsLocked(QWidget *control) const;

    // The tab order of a control among its siblings (1 is first), -1 for one
    // that takes no focus.
    static int TabOrderOf(QWidget *control);
    // Controls of a container that take focus, in tab order.
    static QList<QWidget *> TabOrderList(QWidget *container);
    static void SetTabOrderList(const QList<QWidget *> &controls);

    QToolButton *Button(const QString &name) const;
    QTabWidget *Palette() const { return m_palette; }

signals:
    void selectionChanged();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void collectControl(QWidget *c, QList<QWidget *> &out, QStringList &names) const;
    void storeControl(QWidget *c);
    void removeControl(QWidget *c, bool cut);
    bool ownControl(QWidget *c) const;
    void copySelection(bool cut);
    QWidget *pasteItem(const QJsonObject &o, QWidget *container, bool aside);
    // A name a control of the session now carries: it leaves the lists of
    // rows to delete.
    void nameTaken(const QString &name);
    QString freshName(const QString &className) const;

    QPointer<TRivuvezDesigner> m_designer;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_root;
    QPointer<DesignOverlay> m_overlay;
    QList<QPointer<QWidget>> m_selection;
    QList<QPointer<QWidget>> m_changed;
    QStringList m_deleted;          // names whose rows the next save deletes
    QStringList m_cut;              // designed controls cut and not pasted
    QStringList m_cutOwn;           // the window's own controls cut (hidden) and not pasted
    bool m_unsavedDelete = false;   // a deletion not yet saved (the close asks then too)
    QString m_paletteClass;
    QTabWidget *m_palette = nullptr;
    QButtonGroup *m_paletteButtons = nullptr;
};

// The classes of the palette pages, in order.
QList<QPair<QString, QStringList>> PaletteClasses();
