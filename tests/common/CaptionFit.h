// For the window tests on a touch screen: the captions a window cuts (every
// shown button, check box, radio button, label, tab, group-box title and
// column header whose text needs more room than the widget gives it, and a
// tab that stands out of its bar) and the check boxes a finger misses (an
// indicator or a row under 44 px). Header only.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComplex>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include "ui/forms/TouchStyle.h"

#include <functional>

namespace captionfit {

// A caption as it is drawn: "&&" is one "&", a single "&" marks the shortcut.
inline QString Drawn(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

// The width of a button's text and the width it is given.
inline bool ButtonRoom(QAbstractButton *b, int &needed, int &room)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    QStyle *style = b->style();
    const QString text = Drawn(b->text());
    needed = b->fontMetrics().horizontalAdvance(text);
    if (auto *check = qobject_cast<QCheckBox *>(b)) {
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &o, check).width();
    } else if (auto *radio = qobject_cast<QRadioButton *>(b)) {
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &o, radio).width();
    } else if (qobject_cast<QPushButton *>(b)) {
        room = style->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
        if (!b->icon().isNull())
            room -= b->iconSize().width() + 4;
    } else if (auto *tool = qobject_cast<QToolButton *>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return false;
        room = tool->contentsRect().width() - 4;
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room -= tool->iconSize().width() + 4;
    } else {
        return false;
    }
    return !text.trimmed().isEmpty();
}

using Note = std::function<void(QWidget *w, const QString &text, int needed, int room)>;

// A tab's text against the room the style gives it inside the tab, and the
// tab against the bar (a tab standing out of the bar is reached only by the
// bar's small arrows).
inline void TabCaptions(QTabBar *bar, const Note &note)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        QStyleOptionTab o;
        o.initFrom(bar);
        o.rect = bar->tabRect(i);
        o.text = bar->tabText(i);
        o.shape = bar->shape();
        o.icon = bar->tabIcon(i);
        o.iconSize = bar->iconSize();
        const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &o, bar);
        note(bar, o.text, bar->fontMetrics().horizontalAdvance(Drawn(o.text)), text.width());
        note(bar, o.text, o.rect.right() + 1, bar->width());
    }
}

// A group box's title: the label the style places (as wide as its text)
// must end inside the box.
inline void GroupBoxTitle(QGroupBox *box, const Note &note)
{
    if (box->title().trimmed().isEmpty())
        return;
    QStyleOptionGroupBox o;
    o.initFrom(box);
    o.text = box->title();
    o.lineWidth = 1;
    o.textAlignment = box->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        o.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, box);
    note(box, o.text, label.right() + 1, box->width());
}

// The shown sections of a column header: the caption's width against the
// room the style leaves it in its section (without the section's padding,
// border and sort arrow), where the header would cut it short with "…".
inline void HeaderCaptions(QHeaderView *header, const Note &note)
{
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
            continue;
        const QString text = header->model()->headerData(logical, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty())
            continue;
        QStyleOptionHeader o;
        o.initFrom(header);
        o.section = logical;
        o.text = text;
        o.orientation = Qt::Horizontal;
        o.textAlignment = header->defaultAlignment();
        o.rect = QRect(0, 0, header->sectionSize(logical), header->height());
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
            o.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &o, header);
        int needed = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            needed = qMax(needed, header->fontMetrics().horizontalAdvance(line));
        note(header, text, needed, label.width());
    }
}

// The captions of the shown widgets under root that do not fit, each as
// "name "text": needed > room". `notCaptions` names widgets whose text is no
// caption (a ruler that runs off with the lines under it).
inline QStringList CutCaptions(QWidget *root, const QStringList &notCaptions = {})
{
    QStringList cut;
    const Note note = [&cut](QWidget *w, const QString &text, int needed, int room) {
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(needed).arg(room);
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || notCaptions.contains(w->objectName()))
            continue;
        int needed = 0, room = 0;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            TabCaptions(bar, note);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            GroupBoxTitle(box, note);
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            HeaderCaptions(header, note);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (ButtonRoom(b, needed, room))
                note(w, b->text(), needed, room);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            const QString text = l->text();
            if (text.trimmed().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                continue;
            const int inner = l->contentsRect().width() - 2 * l->margin();
            if (l->wordWrap()) {
                // Wrapped: every line must still fit the label's height.
                const QRect r = l->fontMetrics().boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, Drawn(text));
                note(w, text, r.width(), inner);
                note(w, text, r.height(), l->contentsRect().height());
            } else {
                for (const QString &line : Drawn(text).split(QLatin1Char('\n')))
                    note(w, text, l->fontMetrics().horizontalAdvance(line), inner);
            }
        }
    }
    return cut;
}

// The check boxes under root a finger misses: the indicator (where a touch
// ticks it) or the row under `least` px high.
inline QStringList SmallCheckBoxes(QWidget *root, int least = 44)
{
    QStringList small;
    for (QCheckBox *c : root->findChildren<QCheckBox *>()) {
        if (!c->isVisible())
            continue;
        QStyleOptionButton o;
        o.initFrom(c);
        o.text = c->text();
        const QRect indicator = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c);
        if (indicator.height() < least || indicator.width() < least || c->height() < least)
            small << QStringLiteral("%1 \"%2\": indicator %3x%4, row %5")
                         .arg(c->objectName(), c->text())
                         .arg(indicator.width())
                         .arg(indicator.height())
                         .arg(c->height());
    }
    return small;
}

// The two till screens a window must fit, as the rows of a test's data.
inline void ScreenSizes()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

// The touch style for one test; the application's own sheet and font come
// back when it ends, so the other tests of the program are not touched.
class TouchStyleScope
{
public:
    TouchStyleScope()
        : m_app(qobject_cast<QApplication *>(QCoreApplication::instance())), m_sheet(m_app->styleSheet()),
          m_font(QApplication::font())
    {
        ApplyTouchStyle(*m_app);
    }
    ~TouchStyleScope()
    {
        m_app->setStyleSheet(m_sheet);
        QApplication::setFont(m_font);
    }
    TouchStyleScope(const TouchStyleScope &) = delete;
    TouchStyleScope &operator=(const TouchStyleScope &) = delete;

private:
    QApplication *m_app;
    QString m_sheet;
    QFont m_font;
};

// What a shown window gives away on a screen: its size, the captions it cuts
// and the check boxes under 44 px, gathered over one or more of its pages.
struct Fit
{
    QSize size;
    QStringList cut;
    QStringList small;

    void Take(QWidget *w, const QStringList &notCaptions = {})
    {
        size = size.expandedTo(w->size());
        cut += CutCaptions(w, notCaptions);
        small += SmallCheckBoxes(w);
    }
    QString Size() const { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }
};

}  // namespace captionfit

// Fails the test when the window gathered in FIT is larger than SCREEN, cuts a
// caption or has a small check box.
#define ZIVO_VERIFY_FITS(fit, screen)                                                                             \
    do {                                                                                                         \
        QVERIFY2((fit).size.width() <= (screen).width() && (fit).size.height() <= (screen).height(),            \
                 qPrintable((fit).Size()));                                                                      \
        QVERIFY2((fit).cut.isEmpty(), qPrintable((fit).cut.join(QLatin1Char('\n'))));                           \
        QVERIFY2((fit).small.isEmpty(), qPrintable((fit).small.join(QLatin1Char('\n'))));                       \
    } while (false)
