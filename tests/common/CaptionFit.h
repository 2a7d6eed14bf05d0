// For the window tests on a touch screen: the captions a window cuts (every
// shown button, check box, radio button and label whose text needs more width
// than the widget gives it) and the check boxes a finger misses (an indicator
// or a row under 44 px). Header only.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include "TouchStyle.h"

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

// The captions of the shown widgets under root that do not fit, each as
// "name "text": needed > room". `notCaptions` names widgets whose text is no
// caption (a ruler that runs off with the lines under it).
inline QStringList CutCaptions(QWidget *root, const QStringList &notCaptions = {})
{
    QStringList cut;
    auto note = [&cut](QWidget *w, const QString &text, int needed, int room) {
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(needed).arg(room);
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || notCaptions.contains(w->objectName()))
            continue;
        int needed = 0, room = 0;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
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
