/*
 * Runs a design session over a window. TFToolForm, a tool window owned by the form, keeps the
 * selection, the palette, the clipboard actions and the lists of changed, deleted and cut names.
 * DesignOverlay, a see-through child over the content root, paints the grid and handles and turns
 * mouse and keys into placing, moving, resizing and selecting through it. Each change is recorded
 * with FormDesignerMoveSizeControl. SaveDesign writes those controls to FORMDETAY, deletes rows of
 * removed names and updates FORMLAR in one locked transaction, after checking that no other
 * workstation changed the same rows. Closing asks to save pending work.
 */
#include "ui/designer/DesignSession.h"

#include "ui/designer/DesignerLog.h"
#include "ui/forms/RunReported.h"
#include "ui/designer/DesignWindows.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "ui/designer/QtBridge.h"
#include "ui/designer/TFDebugForm.h"
#include "core/sql/TRivuvezDB.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "core/sql/Transaction.h"
#include "core/sql/SqlError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The clipboard format of copied controls; paste reads only this format, though the same JSON also
// goes on the clipboard as plain text.
const char *const kMime = "application/x-zivo-design";

QString Quoted(const QString &name)
{
    // Makes an SQL string literal with inner quotes doubled: a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A container a placed or pasted control may go on.
bool IsContainer(QWidget *w)
{
    // Three script classes are containers by their script name. Otherwise only a QGroupBox, or a
    // widget whose exact class is QWidget, QFrame or TPanel, is one, so a QLabel, though a QFrame,
    // is not.
    const QString cls = ScriptClassName(w);
    if (cls == QLatin1String("TBevel") || cls == QLatin1String("TShape") || cls == QLatin1String("TcxDBRadioGroup"))
        return true;
    return qobject_cast<QGroupBox *>(w) || QLatin1String(w->metaObject()->className()) == QLatin1String("QWidget") ||
           QLatin1String(w->metaObject()->className()) == QLatin1String("QFrame") ||
           QLatin1String(w->metaObject()->className()) == QLatin1String("TPanel");
}

bool Designed(QWidget *w)
{
    // A control counts as designed when it carries the designClass property.
    return w && w->property("designClass").isValid();
}

QString CaptionOf(QWidget *w)
{
    // Labels, buttons and group boxes have a caption; any other control gives an empty one.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return QString();
}

void SetCaption(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
}

QSize DefaultSize(const QString &cls)
{
    // The starting size of a placed control by class: a TBitBtn starts at 75 by 25; classes not
    // listed get 121 by 21.
    if (cls == QLatin1String("TcxLabel") || cls == QLatin1String("TcxDBLabel") || cls == QLatin1String("TStaticText"))
        return {64, 17};
    if (cls == QLatin1String("TcxDBMemo") || cls == QLatin1String("TDBMemo") || cls == QLatin1String("TImage") ||
        cls == QLatin1String("TShape") || cls == QLatin1String("TBevel") || cls == QLatin1String("TcxDBRadioGroup"))
        return {120, 80};
    if (cls == QLatin1String("TBitBtn") || cls == QLatin1String("TSpeedButton"))
        return {75, 25};
    return {121, 21};
}

}  // namespace

// The tool window's buttons and the palette's per row: few enough for the
// tool window to stand beside a form that takes half of a small screen.
constexpr int kPaletteColumns = 2;

QList<QPair<QString, QStringList>> PaletteClasses()
{
    // Three pages, each a title with the classes its buttons place; the tool window makes one tab
    // per page in this order.
    return {
        {QStringLiteral("Standard"),
         {QStringLiteral("TcxLabel"), QStringLiteral("TcxDBLabel"), QStringLiteral("TcxDBTextEdit"),
          QStringLiteral("TcxDBMemo"), QStringLiteral("TcxDBCheckBox"), QStringLiteral("TcxDBRadioGroup"),
          QStringLiteral("TcxDBMaskEdit"), QStringLiteral("TcxDBComboBox"), QStringLiteral("TcxDBCurrencyEdit"),
          QStringLiteral("TcxDBLookupComboBox")}},
        {QStringLiteral("Advanced"),
         {QStringLiteral("TBitBtn"), QStringLiteral("TSpeedButton"), QStringLiteral("TMaskEdit"), QStringLiteral("TImage"),
          QStringLiteral("TShape"), QStringLiteral("TBevel"), QStringLiteral("TStaticText")}},
        {QStringLiteral("DB Controls"), {QStringLiteral("TDBEdit"), QStringLiteral("TDBMemo")}},
    };
}

// ---- The overlay ---------------------------------------------------------------------------

DesignOverlay::DesignOverlay(TFToolForm *tool, QWidget *root) : QWidget(root), m_tool(tool), m_root(root)
{
    // The qt_ prefix keeps the overlay out of ControlAt, eveSelectAll, TabOrderList and
    // collectControl, which all skip such names.
    setObjectName(QStringLiteral("qt_designOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // No background is painted, so the controls below show through the grid and handles.
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    // Watching the root tells the overlay when to follow its size and rise above new children.
    root->installEventFilter(this);
    Follow();
    show();
    raise();
}

void DesignOverlay::Follow()
{
    // The overlay covers the root's whole rect and is raised over its siblings so it gets the
    // mouse first.
    if (m_root)
        setGeometry(m_root->rect());
    raise();
    update();
}

bool DesignOverlay::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_root && (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded))
        QMetaObject::invokeMethod(this, [this] { Follow(); }, Qt::QueuedConnection);
    // The root's events are never consumed.
    return false;
}

QRect DesignOverlay::RectOf(QWidget *control) const
{
    // The rect in root coordinates: a control at (10,20) inside a container at (100,50) of the
    // root starts at (110,70).
    return QRect(control->mapTo(m_root, QPoint(0, 0)), control->size());
}

QWidget *DesignOverlay::ControlAt(const QPoint &pos) const
{
    // Finds the deepest named control under a root point. At each level the children are tried
    // from the last back, skipping the overlay, windows, hidden or unnamed controls and qt_ names.
    // The search enters a hit only when it is a container.
    QWidget *parent = m_root;
    QWidget *found = nullptr;
    QPoint p = pos;
    for (;;) {
        QWidget *hit = nullptr;
        const QObjectList kids = parent->children();
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            auto *w = qobject_cast<QWidget *>(*it);
            if (!w || w == this || w->isWindow() || w->isHidden() || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (w->geometry().contains(p)) {
                hit = w;
                break;
            }
        }
        // Nothing was hit at this level, so the last hit is the answer (null at the root level).
        if (!hit)
            return found;
        found = hit;
        if (!IsContainer(hit))
            return found;
        // The point moves into the hit's coordinates: (130,80) on a container at (100,50) becomes
        // (30,30).
        p -= hit->pos();
        parent = hit;
    }
}

QRect DesignOverlay::HandleRect(QWidget *control, int handle) const
{
    // Handles are numbered clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3
    // right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. Each is a 7 by
    // 7 square centred on its point. For a control at (10,20) sized 40 by 30, handle 3 centres on
    // (49,34) and is QRect(46,31,7,7).
    const QRect r = RectOf(control);
    const int xs[3] = {r.left(), r.center().x(), r.right()};
    const int ys[3] = {r.top(), r.center().y(), r.bottom()};
    static const int hx[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int hy[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    return QRect(xs[hx[handle]] - 3, ys[hy[handle]] - 3, 7, 7);
}

int DesignOverlay::HandleAt(const QPoint &pos, QWidget **control) const
{
    // Locked controls offer no handles, so they cannot be resized; the first selected control
    // whose handle holds the point wins.
    for (QWidget *c : m_tool->Selection()) {
        if (m_tool->IsLocked(c))
            continue;
        for (int h = 0; h < 8; ++h)
            if (HandleRect(c, h).contains(pos)) {
                *control = c;
                return h;
            }
    }
    // -1 means no handle, and control is left unchanged.
    return -1;
}

void DesignOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The grid.
    p.setPen(QColor(0, 0, 0, 60));
    // A dot every kGrid pixels both ways, in translucent black.
    for (int x = 0; x < width(); x += kGrid)
        for (int y = 0; y < height(); y += kGrid)
            p.drawPoint(x, y);
    for (QWidget *c : m_tool->Selection()) {
        const bool locked = m_tool->IsLocked(c);
        p.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(RectOf(c).adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        // Handles of a locked control are gray, those of others black.
        p.setBrush(locked ? Qt::gray : Qt::black);
        for (int h = 0; h < 8; ++h)
            p.drawRect(HandleRect(c, h).adjusted(0, 0, -1, -1));
    }
}

void DesignOverlay::mousePressEvent(QMouseEvent *e)
{
    // The overlay takes the focus, so the designer's key shortcuts reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    m_pressAt = pos;
    m_drag = Drag::None;
    m_start.clear();
    // With a palette class chosen, a press places a control instead of selecting. It goes into the
    // nearest container under the point (the root when none), at the snapped press point in that
    // container's coordinates. The palette then returns to the arrow.
    if (!m_tool->PaletteClass().isEmpty()) {
        QWidget *at = ControlAt(pos);
        while (at && !IsContainer(at))
            at = at->parentWidget();
        QWidget *container = at ? at : m_root.data();
        const QPoint local = container == m_root ? pos : container->mapFrom(m_root, pos);
        m_tool->PlaceControl(m_tool->PaletteClass(), container, QPoint(Snap(local.x()), Snap(local.y())));
        m_tool->SetPaletteClass(QString());
        update();
        return;
    }
    QWidget *control = nullptr;
    // A handle wins over the control below it: the press starts a resize of that one control from
    // its current geometry.
    const int handle = HandleAt(pos, &control);
    if (handle >= 0) {
        m_drag = Drag::Resize;
        m_handle = handle;
        m_start.append({control, control->geometry()});
        return;
    }
    control = ControlAt(pos);
    // A press on empty space clears the selection.
    if (!control) {
        m_tool->ClearSelection();
        update();
        return;
    }
    const bool add = e->modifiers() & Qt::ShiftModifier;
    // Without Shift, a press on a selected control keeps the whole selection so it drags together;
    // with Shift, the control is toggled in or out.
    if (!m_tool->Selection().contains(control) || add)
        m_tool->Select(control, add);
    m_drag = Drag::Move;
    // Every unlocked selected control is remembered with its geometry at the press; locked ones do
    // not move.
    for (QWidget *c : m_tool->Selection())
        if (!m_tool->IsLocked(c))
            m_start.append({c, c->geometry()});
    update();
}

void DesignOverlay::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None || !(e->buttons() & Qt::LeftButton))
        return;
    // The offset is always from the press point, applied to the start geometries, so each step
    // depends only on the total drag.
    const QPoint d = e->position().toPoint() - m_pressAt;
    for (const auto &[c, g] : std::as_const(m_start)) {
        if (!c)
            continue;
        if (m_drag == Drag::Move) {
            c->move(Snap(g.x() + d.x()), Snap(g.y() + d.y()));
            continue;
        }
        QRect r = g;
        const int h = m_handle;
        // Handles 0, 6 and 7 move the left edge, 2, 3 and 4 the right, 0, 1 and 2 the top, and 4,
        // 5 and 6 the bottom. Each edge stops kGrid short of the opposite one at the press, so the
        // control stays more than kGrid wide and high.
        if (h == 0 || h == 6 || h == 7)
            r.setLeft(std::min(Snap(g.left() + d.x()), g.right() - kGrid));
        // QRect's right and bottom are inclusive, so the edge is snapped as right + 1 and then
        // turned back by one.
        if (h == 2 || h == 3 || h == 4)
            r.setRight(std::max(Snap(g.right() + 1 + d.x()) - 1, g.left() + kGrid));
        if (h == 0 || h == 1 || h == 2)
            r.setTop(std::min(Snap(g.top() + d.y()), g.bottom() - kGrid));
        if (h == 4 || h == 5 || h == 6)
            r.setBottom(std::max(Snap(g.bottom() + 1 + d.y()) - 1, g.top() + kGrid));
        c->setGeometry(r);
    }
    update();
}

void DesignOverlay::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Only controls whose geometry ended different from the press are recorded; a click without a
    // drag records nothing.
    for (const auto &[c, g] : std::as_const(m_start))
        if (c && c->geometry() != g)
            m_tool->FormDesignerMoveSizeControl(c);
    m_start.clear();
    m_drag = Drag::None;
    update();
}

void DesignOverlay::dragEnterEvent(QDragEnterEvent *e)
{
    // A field drag is accepted only while the designer is in design mode.
    if (e->mimeData()->hasFormat(QStringLiteral("application/x-zivo-field")) && m_tool->Designer() &&
        m_tool->Designer()->IsDesigning())
        e->acceptProposedAction();
}

void DesignOverlay::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(QStringLiteral("application/x-zivo-field")))
        e->acceptProposedAction();
}

void DesignOverlay::dropEvent(QDropEvent *e)
{
    // The drop goes to the tool window's field list at the drop point; with no field list the drop
    // is not accepted.
    if (auto *list = m_tool->findChild<TFFieldList *>()) {
        list->DropCurrent(e->position().toPoint(), {});
        e->acceptProposedAction();
    }
}

void DesignOverlay::keyPressEvent(QKeyEvent *e)
{
    // Every key goes to the tool window's shortcuts; the overlay repaints after, since the
    // selection may have changed.
    m_tool->FormDesignerKeyDown(e);
    update();
}

// ---- Size and tab-order dialogs --------------------------------------------------------------

namespace {

// Returns false on cancel and leaves size untouched; on OK, size takes the two spin values, each
// within 0 to 4000.
bool AskSize(QWidget *parent, QSize &size)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFSizeDialog"));
    d.setWindowTitle(QStringLiteral("Size"));
    auto *form = new QFormLayout(&d);
    auto *w = new QSpinBox(&d);
    w->setObjectName(QStringLiteral("edtWidth"));
    w->setRange(0, 4000);
    w->setValue(size.width());
    auto *h = new QSpinBox(&d);
    h->setObjectName(QStringLiteral("edtHeight"));
    h->setRange(0, 4000);
    h->setValue(size.height());
    form->addRow(QStringLiteral("Genişlik :"), w);
    form->addRow(QStringLiteral("Yükseklik :"), h);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return false;
    size = QSize(w->value(), h->value());
    return true;
}

// Lists the controls by name, each item holding its widget; Up and Down move the current item one
// place. On OK the list is rebuilt in the shown order; on cancel it is left as it was.
bool AskTabOrder(QWidget *parent, QList<QWidget *> &controls)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFTabOrderDialog"));
    d.setWindowTitle(QStringLiteral("Tab order"));
    auto *v = new QVBoxLayout(&d);
    auto *list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("lstControls"));
    for (QWidget *c : controls) {
        auto *item = new QListWidgetItem(c->objectName(), list);
        item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(c));
    }
    list->setCurrentRow(0);
    v->addWidget(list);
    auto *row = new QHBoxLayout;
    auto *up = new QPushButton(QStringLiteral("Yukarı"), &d);
    up->setObjectName(QStringLiteral("btnUp"));
    auto *down = new QPushButton(QStringLiteral("Aşağı"), &d);
    down->setObjectName(QStringLiteral("btnDown"));
    row->addWidget(up);
    row->addWidget(down);
    v->addLayout(row);
    auto move = [list](int by) {
        const int r = list->currentRow();
        // A move past either end is ignored: Up on row 0 does nothing.
        if (r < 0 || r + by < 0 || r + by >= list->count())
            return;
        QListWidgetItem *it = list->takeItem(r);
        list->insertItem(r + by, it);
        list->setCurrentRow(r + by);
    };
    QObject::connect(up, &QPushButton::clicked, &d, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, &d, [move] { move(1); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    v->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return false;
    controls.clear();
    for (int i = 0; i < list->count(); ++i)
        if (auto *w = qobject_cast<QWidget *>(list->item(i)->data(Qt::UserRole).value<QObject *>()))
            controls << w;
    return true;
}

}  // namespace

// ---- The tool window -------------------------------------------------------------------------

TFToolForm::TFToolForm(TRivuvezDesigner *designer, QWidget *form)
    : QWidget(form, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint),
      m_designer(designer), m_form(form)
{
    setObjectName(QStringLiteral("TFToolForm"));
    setWindowTitle(QStringLiteral("Morna Form Designer"));
    // Closing deletes the tool window, and its destructor ends the session.
    setAttribute(Qt::WA_DeleteOnClose);
    // Works on the designer's root when that is a widget, otherwise on the whole form.
    m_root = qobject_cast<QWidget *>(designer->Root());
    if (!m_root)
        m_root = form;

    auto *v = new QVBoxLayout(this);
    auto *bar = new QGridLayout;
    bar->setSpacing(2);
    int slot = 0;
    // Each top-bar button: its object name, a hint shown as both text and tooltip, a click
    // handler, and whether it toggles. sbtSave and sbtLock are wired by name below.
    const struct {
        const char *name;
        const char *hint;
        void (TFToolForm::*handler)();
        bool checkable;
    } buttons[] = {
        {"sbtOpen", "Load from file", &TFToolForm::sbtOpenClick, false},
        {"sbtSave", "Save to file", nullptr, false},
        {"sbtAlignToGrid", "Align to grid", nullptr, false},
        {"sbtLock", "Lock/unlock", nullptr, true},
        {"sbtCut", "Cut (Shift+Del)", &TFToolForm::eveCut, false},
        {"sbtCopy", "Copy (Ctrl+Ins)", &TFToolForm::eveCopy, false},
        {"sbtPaste", "Paste (Shift+Ins)", &TFToolForm::evePaste, false},
        {"sbtDelete", "Delete (Del)", &TFToolForm::eveDelete, false},
        {"sbtSetup", "Properties", nullptr, false},
        {"sbtAbout", "Shows Field List", &TFToolForm::sbtAboutClick, false},
        {"sbtAlign", "Align", &TFToolForm::eveAlign, false},
        {"sbtSize", "Size", &TFToolForm::sbtSizeClick, false},
        {"sbtAlignPalette", "Show alignment palette", &TFToolForm::eveAlign, false},
        {"sbtTabOrder", "Tab order", &TFToolForm::eveTabOrder, false},
        {"sbtSelectAll", "Select All", &TFToolForm::eveSelectAll, false},
        {"sbtObjectInspector", "Object Inspector", nullptr, false},
    };
    for (const auto &b : buttons) {
        auto *t = new QToolButton(this);
        t->setObjectName(QLatin1String(b.name));
        t->setToolTip(QString::fromUtf8(b.hint));
        t->setText(QString::fromUtf8(b.hint));
        t->setCheckable(b.checkable);
        t->setAutoRaise(true);
        // Buttons fill a grid kPaletteColumns wide: with 2 columns, slot 5 goes to row 2, column
        // 1.
        bar->addWidget(t, slot / kPaletteColumns, slot % kPaletteColumns);
        ++slot;
        if (b.handler)
            connect(t, &QToolButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    }
    // SaveDesign returns bool and takes an argument, so it does not fit the table's void() handler
    // type and is wired here.
    connect(Button(QStringLiteral("sbtSave")), &QToolButton::clicked, this, [this] { SaveDesign(); });
    // The lock button is a toggle: its new state locks or unlocks.
    connect(Button(QStringLiteral("sbtLock")), &QToolButton::clicked, this, [this] { eveLock(); });
    v->addLayout(bar);

    m_palette = new QTabWidget(this);
    m_palette->setObjectName(QStringLiteral("pgcMain"));
    m_paletteButtons = new QButtonGroup(this);
    m_paletteButtons->setExclusive(true);
    // One tab per palette page. Each tab starts with a checked arrow button (no class), then one
    // checkable button per class, whose text drops the first letter of the class name. All the
    // buttons share one exclusive group, so only one is down across all tabs.
    for (const auto &[page, classes] : PaletteClasses()) {
        auto *w = new QWidget(m_palette);
        // The palette's buttons in rows of a few: one row of a page's eleven
        // is wider than a till's screen.
        auto *h = new QGridLayout(w);
        int cell = 0;
        const auto place = [h, &cell](QWidget *b) {
            h->addWidget(b, cell / kPaletteColumns, cell % kPaletteColumns);
            ++cell;
        };
        // The arrow's name is sbtNone plus the page title without spaces, e.g. sbtNoneDBControls.
        auto *none = new QToolButton(w);
        none->setObjectName(QStringLiteral("sbtNone") + QString(page).remove(QLatin1Char(' ')));
        none->setText(QStringLiteral("↖"));
        none->setCheckable(true);
        none->setChecked(true);
        m_paletteButtons->addButton(none);
        place(none);
        connect(none, &QToolButton::clicked, this, [this] { SetPaletteClass(QString()); });
        for (const QString &cls : classes) {
            auto *b = new QToolButton(w);
            b->setObjectName(QStringLiteral("sbt") + cls);
            b->setText(cls.mid(1));
            b->setToolTip(cls);
            b->setCheckable(true);
            b->setProperty("paletteClass", cls);
            m_paletteButtons->addButton(b);
            place(b);
            connect(b, &QToolButton::clicked, this, [this, cls] { SetPaletteClass(cls); });
        }
        // The stretch column after the buttons and the stretch row under them keep the buttons
        // packed at the top-left.
        h->setColumnStretch(kPaletteColumns, 1);
        h->setRowStretch(h->rowCount(), 1);
        m_palette->addTab(w, page);
    }
    v->addWidget(m_palette);

    // The stored design the session starts from, when the window's load did
    // not read it.
    if (!designer->Stored().read && designer->Connection() && form) {
        QString error;
        TRivuvezDesigner::ReadStoredDesign(*designer->Connection(), form->objectName(), false, designer->Stored(),
                                           &error);
    }

    // The overlay is made last and takes the focus, so shortcuts work at once.
    m_overlay = new DesignOverlay(this, m_root);
    m_overlay->setFocus();
    // Sets the selection buttons for the empty selection.
    FormDesignerSelectControl();
}

TFToolForm::~TFToolForm()
{
    // The end of the session: the overlay goes, the script window's text
    // becomes the form's script, the other windows close.
    delete m_overlay.data();
    if (m_designer)
        m_designer->SessionEnded(this);
}

QToolButton *TFToolForm::Button(const QString &name) const
{
    // Buttons are looked up by object name among all descendants.
    return findChild<QToolButton *>(name);
}

QList<QWidget *> TFToolForm::Selection() const
{
    // Entries that read null, from controls already destroyed, are skipped.
    QList<QWidget *> out;
    for (const auto &w : m_selection)
        if (w)
            out << w;
    return out;
}

void TFToolForm::Select(QWidget *control, bool add)
{
    // Without add the selection is replaced; with add, a selected control is taken out and any
    // other is appended. {A,B} with Select(B,true) gives {A}; Select(C,false) gives {C}.
    if (!add)
        m_selection.clear();
    if (control) {
        const int at = m_selection.indexOf(control);
        if (at >= 0 && add)
            m_selection.removeAt(at);
        else if (at < 0)
            m_selection << control;
    }
    // Every selection change ends here, which updates the buttons, repaints and emits
    // selectionChanged.
    FormDesignerSelectControl();
}

void TFToolForm::ClearSelection()
{
    m_selection.clear();
    FormDesignerSelectControl();
}

void TFToolForm::FormDesignerSelectControl()
{
    const QList<QWidget *> sel = Selection();
    const bool any = !sel.isEmpty();
    // These buttons work on a selection and are enabled only when there is one; eveDelete tests
    // this enabled state.
    for (const char *name : {"sbtLock", "sbtAlignToGrid", "sbtAlign", "sbtSize", "sbtDelete", "sbtCopy", "sbtCut"})
        if (QToolButton *b = Button(QLatin1String(name)))
            b->setEnabled(any);
    if (QToolButton *lock = Button(QStringLiteral("sbtLock")))
        lock->setChecked(any && IsLocked(sel.first()));
    if (m_overlay)
        m_overlay->update();
    emit selectionChanged();
}

void TFToolForm::SetPaletteClass(const QString &className)
{
    // An empty class means the arrow: every arrow button has the empty class, so the one on the
    // current tab is checked. For a class, the first button holding it is checked.
    m_paletteClass = className;
    for (QAbstractButton *b : m_paletteButtons->buttons()) {
        const QString cls = b->property("paletteClass").toString();
        if (cls == className && (!className.isEmpty() || m_palette->currentWidget()->isAncestorOf(b))) {
            b->setChecked(true);
            break;
        }
    }
}

QWidget *TFToolForm::PlaceControl(const QString &className, QWidget *container, const QPoint &pos)
{
    if (!m_form || !container)
        return nullptr;
    // CreateDesignable makes the control on the container from its script class; null means the
    // class cannot be made, and nothing is placed.
    auto *w = qobject_cast<QWidget *>(CreateDesignable(className, container));
    if (!w)
        return nullptr;
    // The control gets a fresh name such as cxLabel3; a label, static text or button shows that
    // name as its caption.
    w->setObjectName(freshName(className));
    w->setGeometry(QRect(pos, DefaultSize(className)));
    if (className == QLatin1String("TcxLabel") || className == QLatin1String("TStaticText") ||
        className == QLatin1String("TBitBtn") || className == QLatin1String("TSpeedButton"))
        SetCaption(w, w->objectName());
    w->show();
    // Recorded as changed so the next save stores it, then made the only selection; Follow raises
    // the overlay over it.
    FormDesignerAddControl(w);
    Select(w);
    if (m_overlay)
        m_overlay->Follow();
    return w;
}

void TFToolForm::FormDesignerAddControl(QWidget *control)
{
    // The name now belongs to a live control, so it leaves the deleted and cut lists.
    if (control)
        nameTaken(control->objectName());
    FormDesignerMoveSizeControl(control);
}

void TFToolForm::nameTaken(const QString &name)
{
    if (name.isEmpty())
        return;
    // Names compare without case: taking "Edit1" also removes "EDIT1".
    auto drop = [&name](QStringList &list) {
        list.removeIf([&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // The row of that name belongs to this control from now on: the next
    // save updates it instead of deleting it, and a cut control of that name
    // comes back under a fresh one.
    drop(m_deleted);
    drop(m_cut);
}

QString TFToolForm::freshName(const QString &className) const
{
    // A cut control keeps its name (and its row) for its paste.
    const QString base = className.mid(1);
    for (int n = 1; n <= 32768; ++n) {
        const QString name = base + QString::number(n);
        if (!FindComponent(m_form, name) && !m_cut.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

QString TFToolForm::DeletedNames() const
{
    // The deleted names as quoted literals joined by commas, e.g. 'Edit1','Label2'.
    QStringList quoted;
    for (const QString &n : m_deleted)
        quoted << Quoted(n);
    return quoted.join(QLatin1Char(','));
}

void TFToolForm::FormDesignerRenameControl(QWidget *control, const QString &oldName)
{
    // Nothing happens without a control or an old name, or when the name did not change.
    if (!control || oldName.isEmpty() || oldName == control->objectName())
        return;
    const QString name = control->objectName();
    // The row under the old name goes; the control is stored under its new one.
    if (!m_deleted.contains(oldName, Qt::CaseInsensitive))
        m_deleted << oldName;
    // The old row is to go, so closing asks to save even when nothing else changed.
    m_unsavedDelete = true;
    nameTaken(name);
    if (m_designer) {
        QStringList &locked = m_designer->LockedControls();
        // Lock entries with the old name (case ignored) take the new one, so the control stays
        // locked.
        for (QString &n : locked)
            if (n.compare(oldName, Qt::CaseInsensitive) == 0)
                n = name;
        // Its event lines follow it.
        QStringList lines = m_designer->EventLines().split(QLatin1Char('\n'));
        bool moved = false;
        for (QString &line : lines) {
            const int comma = int(line.indexOf(QLatin1Char(',')));
            if (comma > 0 && line.left(comma).trimmed().compare(oldName, Qt::CaseInsensitive) == 0) {
                line = name + line.mid(comma);
                moved = true;
            }
        }
        if (moved)
            m_designer->SetEventLines(lines.join(QLatin1Char('\n')));
    }
    // Recorded, so the next save stores the control under its new name.
    FormDesignerMoveSizeControl(control);
}

void TFToolForm::FormDesignerMoveSizeControl(QWidget *control)
{
    // Panel3 is never recorded, and a control is recorded once; this list is what SaveDesign
    // writes and what closing asks about.
    if (!control || control->objectName() == QLatin1String("Panel3") || m_changed.contains(control))
        return;
    m_changed << control;
}

QList<QWidget *> TFToolForm::ChangedControls() const
{
    // Destroyed controls drop out.
    QList<QWidget *> out;
    for (const auto &w : m_changed)
        if (w)
            out << w;
    return out;
}

bool TFToolForm::IsLocked(QWidget *control) const
{
    // The lock test is by exact object name in the designer's locked list.
    return m_designer && control && m_designer->LockedControls().contains(control->objectName());
}

void TFToolForm::FormDesignerKeyDown(QKeyEvent *e)
{
    // Only Shift, Control and Alt are compared, so other modifier bits do not stop a match.
    // Shift+Ins or Ctrl+V pastes, Ctrl+Ins or Ctrl+C copies, Shift+Del or Ctrl+X cuts, a bare Del
    // deletes, and Ctrl+A selects all.
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = e->key();
    if ((k == Qt::Key_Insert && m == Qt::ShiftModifier) || (k == Qt::Key_V && m == Qt::ControlModifier))
        evePaste();
    else if ((k == Qt::Key_Insert && m == Qt::ControlModifier) || (k == Qt::Key_C && m == Qt::ControlModifier))
        eveCopy();
    else if ((k == Qt::Key_Delete && m == Qt::ShiftModifier) || (k == Qt::Key_X && m == Qt::ControlModifier))
        eveCut();
    else if (k == Qt::Key_Delete && m == Qt::NoModifier)
        eveDelete();
    else if (k == Qt::Key_A && m == Qt::ControlModifier)
        eveSelectAll();
}

void TFToolForm::eveLock()
{
    if (!m_designer)
        return;
    // The button has already toggled when clicked fires, so its checked state is the new one: down
    // locks each selected control not yet locked, up unlocks them all.
    const bool down = Button(QStringLiteral("sbtLock"))->isChecked();
    QStringList &locked = m_designer->LockedControls();
    for (QWidget *c : Selection()) {
        if (down && !locked.contains(c->objectName()))
            locked << c->objectName();
        else if (!down)
            locked.removeAll(c->objectName());
    }
    if (m_overlay)
        m_overlay->update();
}

void TFToolForm::eveAlign()
{
    // Each unlocked selected control's position goes through Snap while its size is kept; only a
    // control that moved is recorded.
    for (QWidget *c : Selection()) {
        if (IsLocked(c))
            continue;
        const QRect g = c->geometry();
        const QRect r(DesignOverlay::Snap(g.x()), DesignOverlay::Snap(g.y()), g.width(), g.height());
        if (r != g) {
            c->setGeometry(r);
            FormDesignerMoveSizeControl(c);
        }
    }
    if (m_overlay)
        m_overlay->update();
}

bool TFToolForm::ownControl(QWidget *c) const
{
    // Own means a control of the window's code-built definition: one without designClass, or a
    // designed one marked designOwn.
    return !Designed(c) || c->property("designOwn").toBool();
}

void TFToolForm::removeControl(QWidget *c, bool cut)
{
    if (ownControl(c)) {
        // A control of the window's own definition: its code holds it. Cut, it
        // waits hidden for its paste.
        c->hide();
        // The hidden state is what the next save stores for it; m_cutOwn lets pasteItem bring it
        // back by name.
        FormDesignerMoveSizeControl(c);
        if (cut && !m_cutOwn.contains(c->objectName()))
            m_cutOwn << c->objectName();
        return;
    }
    // The designed controls it holds go with it; controls of the window's own
    // definition inside it are kept (the window's code holds them), hidden on
    // the content root.
    QStringList names{c->objectName()};
    // Every named descendant is checked. A designed control that is not own goes with the removed
    // one. An own control that sits on a container and is still found by its name moves to the
    // root and is hidden, unless the root lies inside the removed control.
    for (QWidget *inner : c->findChildren<QWidget *>()) {
        if (inner->objectName().isEmpty() || inner->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (Designed(inner) && !ownControl(inner)) {
            names << inner->objectName();
        } else if (IsContainer(inner->parentWidget()) && FindComponent(m_form, inner->objectName()) == inner && m_root &&
                   !c->isAncestorOf(m_root)) {
            inner->setParent(m_root);
            inner->hide();
            FormDesignerMoveSizeControl(inner);
        }
    }
    for (const QString &n : std::as_const(names)) {
        // Cut: the row stays until the paste (the same control) or the close.
        // Deleted: the row goes at the next save.
        QStringList &list = cut ? m_cut : m_deleted;
        // Each name is listed once, case ignored.
        if (!list.contains(n, Qt::CaseInsensitive))
            list << n;
        // A removed name is no longer locked.
        if (m_designer)
            m_designer->LockedControls().removeAll(n);
    }
    // A cut alone is not a pending delete; closing still asks, because m_cut is not empty.
    if (!cut)
        m_unsavedDelete = true;
    // Dropped from the changed list, so the save neither stores it nor walks into it.
    m_changed.removeAll(c);
    c->hide();
    // The control and its designed inner controls lose their names before the deferred deletion,
    // so until then ControlAt, collectControl and the name checks skip them.
    c->setObjectName(QString());
    for (QWidget *inner : c->findChildren<QWidget *>())
        if (Designed(inner))
            inner->setObjectName(QString());
    c->deleteLater();
}

void TFToolForm::eveDelete()
{
    // A disabled delete button means an empty selection, so Del then does nothing.
    if (!Button(QStringLiteral("sbtDelete"))->isEnabled())
        return;
    const QList<QWidget *> sel = Selection();
    // The selection is emptied first, so no removed control stays selected.
    m_selection.clear();
    for (QWidget *c : sel)
        removeControl(c, false);
    FormDesignerSelectControl();
}

namespace {

// A designed control as the clipboard carries it, with the designed controls
// it holds.
QJsonObject Describe(QWidget *c)
{
    // Records class, name, geometry, visibility, caption and the five binding properties, plus a
    // combo box's item texts joined by newlines. Direct children that are designed, not own, named
    // and of a palette class nest under "children".
    QJsonObject o;
    o[QStringLiteral("class")] = ScriptClassName(c);
    o[QStringLiteral("name")] = c->objectName();
    o[QStringLiteral("x")] = c->x();
    o[QStringLiteral("y")] = c->y();
    o[QStringLiteral("w")] = c->width();
    o[QStringLiteral("h")] = c->height();
    o[QStringLiteral("visible")] = !c->isHidden();
    o[QStringLiteral("caption")] = CaptionOf(c);
    o[QStringLiteral("dataSource")] = c->property("dataSource").toString();
    o[QStringLiteral("dataField")] = c->property("dataField").toString();
    o[QStringLiteral("listSource")] = c->property("listSource").toString();
    o[QStringLiteral("listField")] = c->property("listField").toString();
    o[QStringLiteral("keyField")] = c->property("keyField").toString();
    if (auto *b = qobject_cast<QComboBox *>(c)) {
        QStringList list;
        for (int i = 0; i < b->count(); ++i)
            list << b->itemText(i);
        o[QStringLiteral("items")] = list.join(QLatin1Char('\n'));
    }
    QJsonArray children;
    for (QWidget *inner : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (Designed(inner) && !inner->property("designOwn").toBool() && !inner->objectName().isEmpty() &&
            IsDesignableClass(ScriptClassName(inner)))
            children.append(Describe(inner));
    if (!children.isEmpty())
        o[QStringLiteral("children")] = children;
    return o;
}

}  // namespace

void TFToolForm::copySelection(bool cut)
{
    QJsonArray items;
    for (QWidget *c : Selection()) {
        // A cut own control travels only as its name; pasteItem finds it again by that name.
        if (cut && ownControl(c)) {
            // The window's own control: a paste shows it again where it lands.
            QJsonObject o;
            o[QStringLiteral("own")] = true;
            o[QStringLiteral("name")] = c->objectName();
            items.append(o);
            continue;
        }
        // Each designed item is made again from its class on paste, so classes outside the palette
        // cannot be copied.
        if (!IsDesignableClass(ScriptClassName(c)))
            continue;   // not a class of the palette: cannot be made again
        QJsonObject o = Describe(c);
        if (cut)
            o[QStringLiteral("cut")] = true;
        items.append(o);
    }
    // Nothing copyable was selected, so the clipboard keeps what it had.
    if (items.isEmpty())
        return;
    auto *mime = new QMimeData;
    // Compact JSON, set both under kMime and as text.
    const QByteArray data = QJsonDocument(items).toJson(QJsonDocument::Compact);
    mime->setData(QLatin1String(kMime), data);
    mime->setText(QString::fromUtf8(data));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TFToolForm::eveCopy()
{
    copySelection(false);
}

void TFToolForm::eveCut()
{
    // A cut with nothing selected changes nothing.
    if (Selection().isEmpty())
        return;
    // The clipboard is written before removal, because removeControl clears the names.
    copySelection(true);
    const QList<QWidget *> sel = Selection();
    m_selection.clear();
    for (QWidget *c : sel)
        removeControl(c, true);
    FormDesignerSelectControl();
}

QWidget *TFToolForm::pasteItem(const QJsonObject &o, QWidget *container, bool aside)
{
    // Returns the control made or moved, or null when the item was not pasted.
    const QString name = o[QStringLiteral("name")].toString();
    if (o[QStringLiteral("own")].toBool()) {
        // A cut control of the window itself comes back, moved.
        auto *w = qobject_cast<QWidget *>(FindComponent(m_form, name));
        // An own control comes back only while it is still on the form and still awaiting its
        // paste. The paste container must also not be the control itself or lie inside it, since a
        // widget cannot hold itself.
        if (!w || !m_cutOwn.contains(name) || w == container || w->isAncestorOf(container))
            return nullptr;
        m_cutOwn.removeAll(name);
        // It keeps its coordinates, now taken within the new container.
        const QPoint at = w->pos();
        if (w->parentWidget() != container)
            w->setParent(container);
        w->move(at);
        w->show();
        FormDesignerMoveSizeControl(w);
        return w;
    }
    const QString cls = o[QStringLiteral("class")].toString();
    // null means CreateDesignable cannot make the class, and the item is skipped.
    auto *w = qobject_cast<QWidget *>(CreateDesignable(cls, container));
    if (!w)
        return nullptr;
    // A cut control pasted is the same control, moved: it takes its name
    // back, so the save updates its row. A copy gets a fresh name.
    const bool same = o[QStringLiteral("cut")].toBool() && m_cut.contains(name, Qt::CaseInsensitive) &&
                      !FindComponent(m_form, name);
    if (same)
        m_cut.removeIf([&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    w->setObjectName(same ? name : freshName(cls));
    QPoint at(o[QStringLiteral("x")].toInt(), o[QStringLiteral("y")].toInt());
    // A copy on the same container as its original goes a grid step aside.
    if (QWidget *original = qobject_cast<QWidget *>(FindComponent(m_form, name));
        aside && original && original != w && original->parentWidget() == container)
        at += QPoint(DesignOverlay::kGrid, DesignOverlay::kGrid);
    w->setGeometry(QRect(at, QSize(o[QStringLiteral("w")].toInt(), o[QStringLiteral("h")].toInt())));
    SetCaption(w, o[QStringLiteral("caption")].toString());
    // Binding properties are restored only for classes HasDataBinding accepts, and list properties
    // only for the lookup combo box.
    if (HasDataBinding(cls)) {
        w->setProperty("dataSource", o[QStringLiteral("dataSource")].toString());
        w->setProperty("dataField", o[QStringLiteral("dataField")].toString());
    }
    if (cls == QLatin1String("TcxDBLookupComboBox")) {
        w->setProperty("listSource", o[QStringLiteral("listSource")].toString());
        w->setProperty("listField", o[QStringLiteral("listField")].toString());
        w->setProperty("keyField", o[QStringLiteral("keyField")].toString());
    }
    if (auto *b = qobject_cast<QComboBox *>(w))
        b->addItems(o[QStringLiteral("items")].toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    nameTaken(w->objectName());
    // What it held comes with it; cut with it, it keeps its names too.
    for (const QJsonValue &child : o[QStringLiteral("children")].toArray()) {
        QJsonObject inner = child.toObject();
        // Children take their parent's cut flag, so a cut container's children reclaim their names
        // too.
        inner[QStringLiteral("cut")] = o[QStringLiteral("cut")].toBool();
        pasteItem(inner, w, false);
    }
    // An item without a visible flag is shown.
    w->setVisible(o[QStringLiteral("visible")].toBool(true));
    return w;
}

void TFToolForm::evePaste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Without the design format on the clipboard, or without a form, nothing is pasted.
    if (!mime || !mime->hasFormat(QLatin1String(kMime)) || !m_form)
        return;
    const QJsonArray items = QJsonDocument::fromJson(mime->data(QLatin1String(kMime))).array();
    QWidget *container = m_root;
    const QList<QWidget *> sel = Selection();
    // A single selected container receives the paste; otherwise the root does.
    if (sel.size() == 1 && IsContainer(sel.first()))
        container = sel.first();
    QList<QWidget *> made;
    for (const QJsonValue &v : items)
        if (QWidget *w = pasteItem(v.toObject(), container, true)) {
            FormDesignerAddControl(w);
            made << w;
        }
    m_selection.clear();
    // The pasted controls become the selection.
    for (QWidget *w : made)
        m_selection << w;
    FormDesignerSelectControl();
    if (m_overlay)
        m_overlay->Follow();
}

void TFToolForm::eveSelectAll()
{
    m_selection.clear();
    // Only the root's direct children are selected: visible, named, not qt_, and not the overlay.
    if (m_root)
        for (QWidget *w : m_root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != m_overlay && !w->isHidden() && !w->objectName().isEmpty() &&
                !w->objectName().startsWith(QLatin1String("qt_")))
                m_selection << w;
    FormDesignerSelectControl();
}

int TFToolForm::TabOrderOf(QWidget *control)
{
    // The control's 1-based place among its focusable siblings in focus-chain order; -1 when it
    // takes no focus, has no parent, or is not in the list. The third in the chain gives 3.
    if (!control || control->focusPolicy() == Qt::NoFocus || !control->parentWidget())
        return -1;
    const int at = int(TabOrderList(control->parentWidget()).indexOf(control));
    return at < 0 ? -1 : at + 1;
}

QList<QWidget *> TFToolForm::TabOrderList(QWidget *container)
{
    QList<QWidget *> siblings;
    // The siblings are the container's direct children that take focus and are named, without qt_
    // names.
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            siblings << w;
    // Their order in the focus chain.
    QList<QWidget *> ordered;
    QWidget *start = container;
    QWidget *w = start->nextInFocusChain();
    // The focus chain is walked from the container until it returns or 10000 steps pass; siblings
    // not met are then appended in child order.
    for (int guard = 0; w && w != start && guard < 10000; ++guard, w = w->nextInFocusChain())
        if (siblings.contains(w) && !ordered.contains(w))
            ordered << w;
    for (QWidget *s : siblings)
        if (!ordered.contains(s))
            ordered << s;
    return ordered;
}

void TFToolForm::SetTabOrderList(const QList<QWidget *> &controls)
{
    // Links each control after the one before: for A, B, C it sets A then B, and B then C.
    for (int i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}

void TFToolForm::eveTabOrder()
{
    QWidget *container = m_root;
    const QList<QWidget *> sel = Selection();
    // The container is the selected one when exactly one container is selected, otherwise the
    // first selected control's parent; with no selection it is the root.
    if (!sel.isEmpty())
        container = IsContainer(sel.first()) && sel.size() == 1 ? sel.first() : sel.first()->parentWidget();
    QList<QWidget *> list = TabOrderList(container);
    // Under two controls there is no order to change; a cancelled dialog changes nothing.
    if (list.size() < 2 || !AskTabOrder(this, list))
        return;
    SetTabOrderList(list);
    // Every listed control is recorded, so its SIRALAMA is stored again.
    for (QWidget *w : list)
        FormDesignerMoveSizeControl(w);
}

void TFToolForm::sbtSizeClick()
{
    const QList<QWidget *> sel = Selection();
    if (sel.isEmpty())
        return;
    // The dialog starts from the first selected control's size, and the result goes to every
    // unlocked selected control.
    QSize size = sel.first()->size();
    if (!AskSize(this, size))
        return;
    for (QWidget *c : sel) {
        if (IsLocked(c))
            continue;
        c->resize(size);
        FormDesignerMoveSizeControl(c);
    }
    if (m_overlay)
        m_overlay->update();
}

void TFToolForm::sbtOpenClick()
{
    // Shows the designer's debug window when it has one.
    if (m_designer && m_designer->DebugForm())
        m_designer->DebugForm()->show();
}

void TFToolForm::sbtAboutClick()
{
    // One field list per tool window: made on first use, then shown and raised.
    auto *list = findChild<TFFieldList *>();
    if (!list)
        list = new TFFieldList(this);
    list->show();
    list->raise();
}

// ---- Saving -------------------------------------------------------------------------------------

void TFToolForm::collectControl(QWidget *c, QList<QWidget *> &out, QStringList &names) const
{
    // A control is collected once by name, case ignored. The form, the overlay, Panel3, unnamed or
    // qt_ controls and parentless controls are never stored.
    if (!c || c->objectName().isEmpty() || c == m_form || c == m_overlay ||
        c->objectName().startsWith(QLatin1String("qt_")) || c->objectName() == QLatin1String("Panel3") ||
        !c->parentWidget() || names.contains(c->objectName(), Qt::CaseInsensitive))
        return;
    names << c->objectName();
    out << c;
    // A container stores what it holds.
    for (QWidget *inner : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (Designed(inner) || FindComponent(m_form, inner->objectName()) == inner)
            collectControl(inner, out, names);
}

void TFToolForm::storeControl(QWidget *c)
{
    // The control is stored as one FORMDETAY row, keyed by form name and object name.
    TRivuvezDB &db = *m_designer->Connection();
    const QString formName = m_form->objectName();
    const QString cls = ScriptClassName(c);
    QVariantList v;
    QString parentName = c->parentWidget()->objectName();
    if (c->parentWidget() == m_root)
        parentName = m_root->objectName();
    QString source, field, fieldClass, label;
    int fieldSize = 0;
    // A bound class stores its field and source and, from DesignFieldInfo, the field's class, size
    // and label.
    if (HasDataBinding(cls)) {
        field = c->property("dataField").toString();
        source = c->property("dataSource").toString();
        DesignFieldInfo(m_form, source, field, &fieldClass, &fieldSize, &label);
    }
    QString items;
    QString listSql, listFields, keyFields, listSource;
    if (auto *b = qobject_cast<QComboBox *>(c)) {
        // A TcxDBComboBox stores its items joined by CR LF; a lookup combo stores its list, key
        // and source properties and the SQL DesignDataSetSql gives for that source.
        if (cls == QLatin1String("TcxDBComboBox")) {
            QStringList list;
            for (int i = 0; i < b->count(); ++i)
                list << b->itemText(i);
            items = list.join(QStringLiteral("\r\n"));
        } else if (cls == QLatin1String("TcxDBLookupComboBox")) {
            listFields = b->property("listField").toString();
            keyFields = b->property("keyField").toString();
            listSource = b->property("listSource").toString();
            listSql = DesignDataSetSql(m_form, m_designer, listSource);
        }
    }
    // Only a TcxLabel stores a caption.
    const QString caption = cls == QLatin1String("TcxLabel") ? CaptionOf(c) : QString();
    // The values follow the UPDATE's placeholders: the twenty SET columns, then FORMADI and
    // OBJEADI for the WHERE. The INSERT drops the last value, so its last two columns get the
    // object name and then the form name.
    const QVariantList values = {cls,
                                 parentName,
                                 field,
                                 source,
                                 fieldClass,
                                 fieldSize,
                                 label,
                                 items,
                                 listFields,
                                 keyFields,
                                 listSource,
                                 listSql,
                                 c->y(),
                                 c->x(),
                                 c->height(),
                                 c->width(),
                                 c->isHidden() ? 0 : 1,
                                 TabOrderOf(c),
                                 caption,
                                 c->objectName(),
                                 formName,
                                 c->objectName()};
    QString error;
    int rows = 0;
    // Zero updated rows means the control has no row yet, so it is inserted. A failed statement
    // throws SqlError, which ends the save's transaction body.
    if (!db.Execute(QStringLiteral("UPDATE FORMDETAY SET CLASSNAME=?, PARENT=?, ALANADI=?, TABLOADI=?, ALANTIPI=?, "
                                   "ALANUZUNLUK=?, ALANETIKETI=?, SECIMLISTESI=?, LLISTEALANI=?, LKEYALANI=?, "
                                   "LVERIKAYNAGI=?, LTABLOSQL=?, UST=?, SOL=?, YUKSEKLIK=?, GENISLIK=?, GORUNUR=?, "
                                   "SIRALAMA=?, CAPTION=?, OBJEADI=? WHERE FORMADI=? AND OBJEADI=?"),
                    &error, 0, &rows, values))
        throw SqlError(error);
    if (rows == 0 &&
        !db.Execute(QStringLiteral("INSERT INTO FORMDETAY (CLASSNAME, PARENT, ALANADI, TABLOADI, ALANTIPI, ALANUZUNLUK, "
                                   "ALANETIKETI, SECIMLISTESI, LLISTEALANI, LKEYALANI, LVERIKAYNAGI, LTABLOSQL, UST, SOL, "
                                   "YUKSEKLIK, GENISLIK, GORUNUR, SIRALAMA, CAPTION, OBJEADI, FORMADI) VALUES "
                                   "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    &error, 0, nullptr, values.mid(0, values.size() - 1)))
        throw SqlError(error);
}

namespace {

using StoredDesign = TRivuvezDesigner::StoredDesign;

// What another workstation changed since this one last read the design,
// among what this save writes: the rows of `names`, the script and the event
// lines (each only when written and stored otherwise than both).
QStringList ChangedElsewhere(const StoredDesign &known, const StoredDesign &now, const QStringList &names, bool writeScript,
                             const QString &script, bool writeEvents, const QString &events)
{
    // A name changed elsewhere when its row appeared, vanished or differs between known and now;
    // names are looked up upper-cased. The script counts only when this save writes it, the stored
    // text moved on since it was read, and that text differs from what is written. Identical text
    // saved elsewhere loses nothing.
    QStringList elsewhere;
    for (const QString &n : names) {
        const QString key = n.toUpper();
        if (known.rows.contains(key) != now.rows.contains(key) || known.rows.value(key) != now.rows.value(key))
            elsewhere << n;
    }
    if (writeScript && now.script != known.script && now.script != script)
        elsewhere << QStringLiteral("script");
    if (writeEvents && now.events != known.events && now.events != events)
        elsewhere << QStringLiteral("olaylar");
    return elsewhere;
}

void DeleteDesignRows(TRivuvezDB &db, const QString &quotedForm, const QStringList &deleted)
{
    // With no names, no statement is run.
    if (deleted.isEmpty())
        return;
    QStringList quoted;
    for (const QString &n : deleted)
        quoted << Quoted(n);
    QString error;
    // All the names go in one DELETE, limited to the form.
    if (!db.Execute(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + quotedForm + QStringLiteral(" AND OBJEADI IN (") +
                        quoted.join(QLatin1Char(',')) + QStringLiteral(") "),
                    &error))
        throw SqlError(error);
}

// The window's row: made when missing, so that its script is kept (true
// then). A script or event lines this session did not change are left as
// stored (another workstation may have changed them).
bool WriteFormRow(TRivuvezDB &db, bool rowStored, const QString &formName, bool writeScript, const QString &script,
                  bool writeEvents, const QString &events)
{
    QString error;
    // With no FORMLAR row yet, one is inserted with both script and events whatever the flags say,
    // and true tells the caller both were written.
    if (!rowStored) {
        if (!db.Execute(QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT, SCRIPTEVENTS) VALUES (?,?,?)"), &error, 0,
                        nullptr, {formName, script, events}))
            throw SqlError(error);
        return true;
    }
    // An existing row gets only the columns this save changed.
    if (writeScript &&
        !db.Execute(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=? WHERE FORMADI=?"), &error, 0, nullptr, {script, formName}))
        throw SqlError(error);
    if (writeEvents &&
        !db.Execute(QStringLiteral("UPDATE FORMLAR SET SCRIPTEVENTS=? WHERE FORMADI=?"), &error, 0, nullptr, {events, formName}))
        throw SqlError(error);
    return false;
}

void WriteWindowState(TRivuvezDB &db, const QWidget *window, const QString &quotedForm)
{
    QString error;
    // A maximized window stores WSTATE 2 and leaves WIDTH and HEIGHT alone; any other stores
    // WSTATE 1 with its current size.
    const bool ok = window->isMaximized()
                        ? db.Execute(QStringLiteral("UPDATE FORMLAR SET WSTATE=2 WHERE FORMADI=") + quotedForm, &error)
                        : db.Execute(QStringLiteral("UPDATE FORMLAR SET WSTATE=1,WIDTH=") + QString::number(window->width()) +
                                         QStringLiteral(",HEIGHT=") + QString::number(window->height()) +
                                         QStringLiteral(" WHERE FORMADI=") + quotedForm,
                                     &error);
    if (!ok)
        throw SqlError(error);
}

// What this workstation knows after a save: the rows it wrote or deleted and
// the script columns it wrote; the others stay as it read them.
void RememberSaved(StoredDesign &known, const StoredDesign &after, const QStringList &names, bool scriptWritten,
                   bool eventsWritten)
{
    // Before any read, the whole state after the save becomes what is known.
    if (!known.read) {
        known = after;
        return;
    }
    // Only rows this save wrote or deleted are refreshed; a name with no row after the save is
    // dropped from what is known.
    for (const QString &n : names) {
        const QString key = n.toUpper();
        if (after.rows.contains(key))
            known.rows.insert(key, after.rows.value(key));
        else
            known.rows.remove(key);
    }
    if (scriptWritten)
        known.script = after.script;
    if (eventsWritten)
        known.events = after.events;
    // After any successful save the FORMLAR row exists.
    known.formRow = true;
}

}  // namespace

// Returns true only when the transaction committed; a missing right, designer, form or connection,
// a conflict or an SQL error gives false and keeps the pending lists.
bool TFToolForm::SaveDesign(bool closing)
{
    // The design holds the window's script: stored only with the design right.
    if (!CheckDesignRight(QStringLiteral("Form tasarımı")))
        return false;
    if (!m_designer || !m_form)
        return false;
    TRivuvezDB *db = m_designer->Connection();
    if (!db) {
        ShowMessage(QStringLiteral("Connection not defined"));
        return false;
    }
    const QString formName = m_form->objectName();
    const QString name = Quoted(formName);
    // The script window's text is the form's script from now on.
    QString script = m_designer->Scripter() ? m_designer->Scripter()->Source() : QString();
    if (TFDebugForm *debug = m_designer->DebugForm())
        script = debug->Text();
    const QString events = m_designer->EventLines();

    // What this save writes: the changed controls with what they hold, and
    // the rows of deleted names that no control of the window carries now;
    // at the close also the rows of controls cut and never pasted.
    QList<QWidget *> controls;
    QStringList storedNames;
    // Each changed control and what it holds is collected once; storedNames gets their names.
    for (QWidget *c : ChangedControls())
        collectControl(c, controls, storedNames);
    QStringList deleted;
    // A name is deleted only when no form component carries it now and this save does not store
    // it, once each; a name freed and then reused by a new control keeps its row.
    auto toDelete = [&](const QString &n) {
        if (!FindComponent(m_form, n) && !storedNames.contains(n, Qt::CaseInsensitive) &&
            !deleted.contains(n, Qt::CaseInsensitive))
            deleted << n;
    };
    for (const QString &n : std::as_const(m_deleted))
        toDelete(n);
    // Cut names wait for a paste, and only the close deletes their rows.
    if (closing)
        for (const QString &n : std::as_const(m_cut))
            toDelete(n);

    TRivuvezDesigner::StoredDesign &known = m_designer->Stored();
    // Script and events are written when never read, or when they differ from the text known.
    const bool writeScript = !known.read || script != known.script;
    const bool writeEvents = !known.read || events != known.events;
    TRivuvezDesigner::StoredDesign after;
    // saved is set only after the commit; a conflict returns from the body without it, so the save
    // fails even though RunReportedAnyError reports the body as finished.
    bool rowMade = false, saved = false;
    const bool finished = RunReportedAnyError(
        lcDesigner,
        [&] {
            ScopedTransaction t(*db);
            QString error;
            // One design save of the database at a time; the rows this one
            // writes are read again under the lock and must be as this
            // workstation last saw them. Rows it does not touch are left as
            // another workstation stored them.
            if (!db->LockTable(QStringLiteral("FORMDETAY"), SqlDriver::TableLock::OthersWait, &error))
                throw SqlError(error);
            TRivuvezDesigner::StoredDesign now;
            if (!TRivuvezDesigner::ReadStoredDesign(*db, formName, true, now, &error))
                throw SqlError(error);
            // The conflict check needs a known state, so a design never read is written without
            // one.
            if (known.read) {
                const QStringList elsewhere =
                    ChangedElsewhere(known, now, deleted + storedNames, writeScript, script, writeEvents, events);
                if (!elsewhere.isEmpty()) {
                    // Nothing is written: the transaction is rolled back and the user is told
                    // which parts changed.
                    t.Rollback();
                    ShowError(QStringLiteral("Bu pencerenin tasarımı başka bir iş istasyonunda değiştirildi (%1).\n"
                                             "Tasarım kaydedilmedi; pencereyi kapatıp yeniden açarak tekrar deneyiniz.")
                                  .arg(elsewhere.join(QStringLiteral(", "))));
                    return;
                }
            }
            // Deleted rows go first, then each collected control is updated or inserted, then the
            // FORMLAR row and the window state are written.
            DeleteDesignRows(*db, name, deleted);
            for (QWidget *c : std::as_const(controls))
                storeControl(c);
            rowMade = WriteFormRow(*db, now.formRow, formName, writeScript, script, writeEvents, events);
            WriteWindowState(*db, m_form->window(), name);
            // Read again inside the transaction, so after holds exactly what this save commits.
            if (!TRivuvezDesigner::ReadStoredDesign(*db, formName, false, after, &error))
                throw SqlError(error);
            t.Commit();
            saved = true;
        },
        ReportedAs::ErrorWithPrefix(QStringLiteral("Tasarım kaydedilemedi; hiçbir değişiklik yazılmadı.\n")));
    // On failure everything stays pending, so closing asks again.
    if (!finished || !saved)
        return false;
    // A FORMLAR row made by this save holds both script and events, so both count as written.
    RememberSaved(known, after, deleted + storedNames, writeScript || rowMade, writeEvents || rowMade);
    // The deleted rows are gone: deleting their names again at a later save
    // could only remove rows stored since (by a new control of that name on
    // another workstation).
    m_deleted.clear();
    // Only a close deletes cut rows, so only a close forgets them.
    if (closing)
        m_cut.clear();
    m_changed.clear();
    m_unsavedDelete = false;
    // The scripter takes the saved text when it differs.
    if (m_designer->Scripter() && m_designer->Scripter()->Source() != script)
        m_designer->Scripter()->SetSource(script);
    return true;
}

void TFToolForm::closeEvent(QCloseEvent *e)
{
    // Pending work means changed controls, an unsaved delete or rename, or cut controls not
    // pasted.
    if (!ChangedControls().isEmpty() || m_unsavedDelete || !m_cut.isEmpty()) {
        switch (AskYesNoCancel3(QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?"))) {
        case YesNoCancel::Cancel:
            e->ignore();
            return;
        case YesNoCancel::Yes:
            // Yes saves with closing true, so unpasted cut controls lose their rows; a failed save
            // keeps the window open.
            if (!SaveDesign(true)) {
                e->ignore();
                return;
            }
            break;
        case YesNoCancel::No:
            // No closes without saving; the pending lists go with the window.
            break;
        }
    }
    e->accept();
}
