/*
 * Draws a caption over a styled frame and turns a left-button press and release inside the panel
 * into clicked(). The caption feeds both painting and the size hints, so changing it refreshes
 * geometry and repaints. m_pressed is set on press and read and cleared on release.
 */
#include "ui/forms/TPanel.h"

#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    // Without this attribute, style-sheet backgrounds such as the title and button bar colours
    // would not be painted for this QFrame subclass.
    setAttribute(Qt::WA_StyledBackground, true);
}

void TPanel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    // The caption's width enters sizeHint, so layouts must be told to ask again.
    updateGeometry();
    update();
}

void TPanel::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

QSize TPanel::sizeHint() const
{
    const QSize base = QFrame::sizeHint();
    const QFontMetrics fm(font());
    // A caption 100 px wide in a font 16 px high asks for at least 116 x 28; the frame's own hint
    // can only enlarge this.
    const QSize text(fm.horizontalAdvance(m_caption) + 16, fm.height() + 12);
    return base.isValid() ? base.expandedTo(text) : text;
}

QSize TPanel::minimumSizeHint() const
{
    const QSize base = QFrame::minimumSizeHint();
    const QSize text(0, QFontMetrics(font()).height() + 8);
    return base.isValid() ? base.expandedTo(text) : text;
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect().adjusted(6, 0, -6, 0), int(m_alignment) | Qt::TextSingleLine, m_caption);
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click, so a release after a right press emits nothing.
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the panel cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}
