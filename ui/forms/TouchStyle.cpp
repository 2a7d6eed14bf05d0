#include "ui/forms/TouchStyle.h"

#include "reports/ProgramFonts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Sizes in pixels for a touch screen of 1024x768 and up: whatever a finger
// must hit (buttons, edits, combo boxes and their lists, check boxes, tabs,
// menu bar and menu items, grid rows) is at least 44 px high; a check box's
// box too (a touch ticks it only on the box or its caption).
const char *const kStyleSheet = R"(
QWidget { font-size: 12pt; }
QPushButton, QToolButton {
    min-height: 44px; min-width: 64px; padding: 2px 14px;
    border: 1px solid #7a8794; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dfe4ea);
}
QPushButton:pressed, QToolButton:pressed { background: #c3cdd8; }
QPushButton:default { border: 2px solid #2d5d8a; }
QPushButton:disabled, QToolButton:disabled { color: #9aa3ab; background: #eceff2; border-color: #c2c8ce; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit {
    min-height: 42px; padding: 0px 6px; border: 1px solid #7a8794; border-radius: 3px; background: white;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus { border: 2px solid #2d5d8a; }
QLineEdit:disabled, QComboBox:disabled { background: #eceff2; color: #7a838b; }
QComboBox::drop-down { width: 36px; }
QComboBox QAbstractItemView::item { min-height: 44px; }
QCheckBox, QRadioButton { min-height: 44px; spacing: 10px; }
QRadioButton::indicator { width: 28px; height: 28px; }
QCheckBox::indicator { width: 44px; height: 44px; }
QScrollBar:vertical { width: 26px; }
QScrollBar:horizontal { height: 26px; }
QHeaderView::section { min-height: 32px; padding: 2px 6px; }
QTableView, QTreeView, QListView { gridline-color: #c2c8ce; }
QTabBar::tab { min-height: 44px; padding: 0px 16px; }
QMenuBar { spacing: 0px; }
QMenuBar::item { padding: 13px 6px; }
QMenu::item { padding: 13px 28px 13px 24px; }
QMenu::separator { height: 6px; }
QTabBar#PCForms::tab {
    min-height: 44px; padding: 0px 18px; margin: 2px 2px;
    border: 1px solid #7a8794; border-radius: 5px; background: #e6eaef;
}
QTabBar#PCForms::tab:selected { background: #2d5d8a; color: white; }
TPanel[role="title"] {
    background: #2d5d8a; color: white; font-size: 15pt; font-weight: bold;
    border: none; padding: 4px;
}
TPanel[role="buttons"] { background: #e6eaef; border-top: 1px solid #b6bfc8; }
QMessageBox QLabel { font-size: 13pt; }
)";

// The least height of a grid row a finger touches.
constexpr int kRowHeight = 44;

// A column is never narrower than its caption: the sections of a column
// header are widened to the caption's measured width (with the section's
// padding and border as the style gives them) whenever the columns, their
// captions, their widths or the header's font change, and when the header
// shows, so a width a window or a settings file names in pixels of another
// font cuts nothing; a stretched last section keeps at least that width when
// the view is narrow. A hidden section, one of no width and one the header
// sizes itself (stretched, to its contents) are left alone.
class WholeCaptions : public QObject
{
public:
    explicit WholeCaptions(QHeaderView *header) : QObject(header), m_header(header)
    {
        setObjectName(QStringLiteral("WholeCaptions"));
        connect(header, &QHeaderView::sectionCountChanged, this, &WholeCaptions::fit);
        connect(header, &QHeaderView::sectionResized, this,
                [this](int logical, int, int size) { fitSection(logical, size); });
        header->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Shown too: a header's saved state (a file dialog's) comes back without a word.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange || event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    void fit()
    {
        if (m_header->model() != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = m_header->model();
            if (m_model) {
                connect(m_model, &QAbstractItemModel::headerDataChanged, this, &WholeCaptions::fit);
                connect(m_model, &QAbstractItemModel::modelReset, this, &WholeCaptions::fit);
            }
        }
        for (int logical = 0; logical < m_header->count(); ++logical)
            fitSection(logical, m_header->sectionSize(logical));
    }

    void fitSection(int logical, int size)
    {
        if (m_fitting || size <= 0 || m_header->isSectionHidden(logical) || !m_header->model())
            return;
        const QHeaderView::ResizeMode mode = m_header->sectionResizeMode(logical);
        if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed)
            return;
        const int needed = neededWidth(logical);
        if (size >= needed)
            return;
        // A stretched last section takes the width it is given as its least.
        m_fitting = true;
        m_header->resizeSection(logical, needed);
        m_fitting = false;
    }

    // The caption's widest line and what the style puts around it in a section.
    int neededWidth(int logical) const
    {
        const QString text = m_header->model()->headerData(logical, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty())
            return 0;
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, m_header->fontMetrics().horizontalAdvance(line));
        constexpr int kProbe = 1000;
        QStyleOptionHeader o;
        o.initFrom(m_header);
        o.section = logical;
        o.text = text;
        o.orientation = Qt::Horizontal;
        o.textAlignment = m_header->defaultAlignment();
        o.rect = QRect(0, 0, kProbe, std::max(1, m_header->height()));
        if (m_header->isSortIndicatorShown() && m_header->sortIndicatorSection() == logical)
            o.sortIndicator = m_header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                    : QStyleOptionHeader::SortUp;
        const int label = m_header->style()->subElementRect(QStyle::SE_HeaderLabel, &o, m_header).width();
        return widest + kProbe - label;
    }

    QHeaderView *m_header;
    QPointer<QAbstractItemModel> m_model;
    bool m_fitting = false;
};

// Grid rows are not styled by the style sheet: every table view gets rows of
// kRowHeight when it is polished. Every column header keeps its captions
// whole (WholeCaptions).
class TouchRows : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        if (auto *view = qobject_cast<QTableView *>(watched)) {
            QHeaderView *rows = view->verticalHeader();
            if (rows->defaultSectionSize() < kRowHeight)
                rows->setDefaultSectionSize(kRowHeight);
            if (rows->minimumSectionSize() < kRowHeight)
                rows->setMinimumSectionSize(kRowHeight);
        } else if (auto *header = qobject_cast<QHeaderView *>(watched)) {
            if (header->orientation() == Qt::Horizontal &&
                !header->findChild<QObject *>(QStringLiteral("WholeCaptions"), Qt::FindDirectChildrenOnly))
                new WholeCaptions(header);
        }
        return false;
    }
};

// A window shows the program's faces only (ProgramFonts.h): a widget given
// another family by its form or its code (Arial, Lucida Console, the text
// viewer's "Courier" setting) gets the program's face of that kind when it is
// polished and whenever its font changes. A family the table does not know is
// the fixed-pitch face when the font asks for fixed pitch, else the sans one.
class ProgramFaces : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::FontChange) && watched->isWidgetType())
            UseProgramFace(static_cast<QWidget *>(watched));
        return false;
    }
};

// A window that would show larger than the available area of its screen is
// made as large as the area allows (never below its least size), and one
// that would stand out of it is moved in: a till has no window manager that
// would do it, and a window off the screen cannot be touched.
class ScreenFit : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            FitOnScreen(static_cast<QWidget *>(watched));
        return false;
    }
};

}  // namespace

void UseProgramFace(QWidget *widget)
{
    // A widget without a font of its own takes its parent's or the application's.
    if (!widget->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget->font();
    if (programfonts::IsProgramFamily(font.family()))
        return;
    using programfonts::Kind;
    const bool fixed =
        font.fixedPitch() || font.styleHint() == QFont::TypeWriter || font.styleHint() == QFont::Monospace;
    font.setFamilies({programfonts::WindowFamilyFor(font.family(), fixed ? Kind::Mono : Kind::Sans)});
    widget->setFont(font);
}

void FitOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    // Menus, tips and the like place themselves.
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    // A window's position is that of its frame.
    const QSize outer = window->size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int x = std::max(area.left(), std::min(window->x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(window->y(), area.bottom() + 1 - outer.height()));
    if (x != window->x() || y != window->y())
        window->move(x, y);
}

bool InstallTurkishTranslator(QApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        return true;
    }
    delete qt;
    return false;
}

void ApplyTouchStyle(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The program's own face, loaded from its file.
    QFont font(programfonts::WindowFamily());
    font.setPointSize(12);
    QApplication::setFont(font);
    app.setStyleSheet(QString::fromLatin1(kStyleSheet));
    // Once per application (the filters are found by their names).
    if (!app.findChild<QObject *>(QStringLiteral("TouchRows"), Qt::FindDirectChildrenOnly)) {
        auto *rows = new TouchRows(&app);
        rows->setObjectName(QStringLiteral("TouchRows"));
        app.installEventFilter(rows);
    }
    if (!app.findChild<QObject *>(QStringLiteral("ProgramFaces"), Qt::FindDirectChildrenOnly)) {
        auto *faces = new ProgramFaces(&app);
        faces->setObjectName(QStringLiteral("ProgramFaces"));
        app.installEventFilter(faces);
    }
}

void SetupApplication(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    InstallTurkishTranslator(app);
    ApplyTouchStyle(app);
    if (!app.findChild<QObject *>(QStringLiteral("ScreenFit"), Qt::FindDirectChildrenOnly)) {
        auto *fit = new ScreenFit(&app);
        fit->setObjectName(QStringLiteral("ScreenFit"));
        app.installEventFilter(fit);
    }
}
