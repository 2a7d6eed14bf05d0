#include "Fr3Paint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace fr3 {

namespace {

constexpr double kGapX = 2, kGapY = 1;

QFont ToQFont(const Font &f)
{
    QFont q(f.name);
    q.setPixelSize(std::max(1, f.height));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

void PaintFrame(QPainter &p, const PageItem &it)
{
    const Frame &fr = it.frame;
    if (!fr.Any() || fr.width <= 0)
        return;
    QPen pen(fr.color.isValid() ? fr.color : QColor(Qt::black));
    pen.setWidthF(fr.width);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    const QRectF &r = it.rect;
    if (fr.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (fr.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (fr.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (fr.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void PaintText(QPainter &p, const PageItem &it)
{
    if (it.fill.isValid())
        p.fillRect(it.rect, it.fill);
    if (!it.text.isEmpty()) {
        p.save();
        p.setClipRect(it.rect.adjusted(-0.5, -0.5, 0.5, 0.5));
        p.setFont(ToQFont(it.font));
        p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
        int flags = 0;
        switch (it.hAlign) {
        case HAlign::Left:
            flags |= Qt::AlignLeft;
            break;
        case HAlign::Right:
            flags |= Qt::AlignRight;
            break;
        case HAlign::Center:
            flags |= Qt::AlignHCenter;
            break;
        case HAlign::Block:
            flags |= Qt::AlignJustify;
            break;
        }
        switch (it.vAlign) {
        case VAlign::Top:
            flags |= Qt::AlignTop;
            break;
        case VAlign::Center:
            flags |= Qt::AlignVCenter;
            break;
        case VAlign::Bottom:
            flags |= Qt::AlignBottom;
            break;
        }
        if (it.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(it.rect.adjusted(kGapX, kGapY, -kGapX, -kGapY), flags, it.text);
        p.restore();
    }
    PaintFrame(p, it);
}

void PaintPicture(QPainter &p, const PreparedReport &report, const PageItem &it)
{
    if (it.fill.isValid())
        p.fillRect(it.rect, it.fill);
    if (it.image >= 0 && it.image < report.images.size()) {
        const QImage &img = report.images.at(it.image);
        QRectF target = it.rect;
        if (it.keepAspect && img.width() > 0 && img.height() > 0) {
            QSizeF s = QSizeF(img.size()).scaled(it.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(it.rect.topLeft(), s);
            if (it.center)
                target.moveCenter(it.rect.center());
        }
        p.drawImage(target, img);
    }
    PaintFrame(p, it);
}

}  // namespace

bool CanPaint()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void PaintPage(QPainter &p, const PreparedReport &report, int page)
{
    if (page < 0 || page >= report.pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem &it : report.pages.at(page).items) {
        switch (it.kind) {
        case PageItem::Text:
            PaintText(p, it);
            break;
        case PageItem::Picture:
            PaintPicture(p, report, it);
            break;
        case PageItem::Line: {
            QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
            pen.setWidthF(std::max(0.1, it.frame.width));
            p.setPen(pen);
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        }
        case PageItem::Rect:
            if (it.fill.isValid())
                p.fillRect(it.rect, it.fill);
            PaintFrame(p, it);
            break;
        }
    }
    p.restore();
}

QImage RenderPage(const PreparedReport &report, int page, double scale)
{
    if (page < 0 || page >= report.pages.size() || scale <= 0)
        return QImage();
    const QSizeF size = report.pages.at(page).SizePx() * scale;
    QImage img(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!CanPaint())
        return img;
    QPainter p(&img);
    p.scale(scale, scale);
    PaintPage(p, report, page);
    return img;
}

bool WritePdf(const PreparedReport &report, const QString &path, QString *error, const QList<int> &pages)
{
    const QString prefix = QStringLiteral("PDF yazılamadı: ") + QFileInfo(path).fileName() + QStringLiteral("\n");
    if (!CanPaint()) {
        if (error)
            *error = prefix + QStringLiteral("yazı tipleri yüklenemedi (grafik ortamı yok)");
        return false;
    }
    QList<int> list = pages;
    if (list.isEmpty())
        for (int i = 0; i < report.PageCount(); ++i)
            list << i;
    for (int i : list)
        if (i < 0 || i >= report.PageCount()) {
            if (error)
                *error = prefix + QStringLiteral("raporda %1. sayfa yok").arg(i + 1);
            return false;
        }
    if (list.isEmpty()) {
        if (error)
            *error = prefix + QStringLiteral("raporda sayfa yok");
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = prefix + out.errorString();
        return false;
    }
    {
        QPdfWriter writer(&out);
        constexpr int kResolution = 300;
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("ZIVO"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto pageSize = [&report](int i) {
            const PreparedPage &pg = report.pages.at(i);
            return QPageSize(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        };
        writer.setPageSize(pageSize(list.first()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = prefix + QStringLiteral("PDF başlatılamadı");
            out.cancelWriting();
            return false;
        }
        const double scale = double(kResolution) / 96.0;
        for (int k = 0; k < list.size(); ++k) {
            if (k > 0) {
                writer.setPageSize(pageSize(list.at(k)));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            PaintPage(painter, report, list.at(k));
            painter.restore();
        }
        painter.end();
    }
    if (!out.commit()) {
        if (error)
            *error = prefix + out.errorString();
        return false;
    }
    return true;
}

}  // namespace fr3
