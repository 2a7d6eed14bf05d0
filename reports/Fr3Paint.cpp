#include "reports/Fr3Paint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cmath>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fr3 {

namespace {

constexpr double kGapX = 2, kGapY = 1;
// A text's box: its glyphs are kept within the item's rectangle widened by
// half a pixel (the gaps above stand between that edge and the text).
constexpr double kClipMargin = 0.5;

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

int TextFlags(const PageItem &it)
{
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
    return flags;
}

// A font as the painter's device measures it, and the ink of its letters.
struct CachedFont {
    // Where a letter's ink reaches from the pen's place on the baseline: its
    // left edge, how far it reaches past its advance, its top and bottom.
    struct Ink {
        double left = 0, overhang = 0, top = 0, bottom = 0;
        double advance = 0;
        bool inFont = true;
        bool empty = true;   // a blank: no ink
    };

    Font key;
    QFont font;
    QFontMetricsF metrics;
    double lead;     // the space above a line
    double height;   // a line's, with that space
    QHash<char16_t, Ink> letters;

    const Ink &Letter(QChar c)
    {
        auto it = letters.constFind(c.unicode());
        if (it != letters.constEnd())
            return *it;
        Ink ink;
        const QRectF r = metrics.tightBoundingRect(QString(c));
        ink.empty = r.isEmpty();
        ink.left = r.left();
        ink.advance = metrics.horizontalAdvance(c);
        ink.overhang = r.right() - ink.advance;
        ink.top = r.top();
        ink.bottom = r.bottom();
        ink.inFont = c.unicode() < 0x80 || metrics.inFont(c);
        return *letters.insert(c.unicode(), ink);
    }
};

}  // namespace

struct PageFonts::Impl {
    const QPaintDevice *device = nullptr;
    std::vector<CachedFont> fonts;
};

// Qt's PDF and print output compresses every page it ends with a fresh
// compressor (about 300 KB) and two 10 MB buffers. With glibc's default
// heap policy these often come from the top of the heap, which is handed
// back to the system when they are freed and taken again, page faults and
// all, for the next page: on a report of 244 pages that took a third of
// the time, more or less depending on what else the heap held. So, for
// the whole process and once: blocks below 16 MB come from the heap, and
// up to 32 MB freed at its top is kept for the next page.
void KeepHeapForPages()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
#endif
}

PageFonts::PageFonts() : d(std::make_unique<Impl>()) {}
PageFonts::~PageFonts() = default;

namespace {

// Paints the items of one page. A font is made once per distinct font and set
// on the painter only when the next text needs another one; a text is clipped
// to its box (with the painter's state saved around it) only when it could
// reach out of the box, so that a PDF does not carry a clip path and a state
// change for every text.
class PagePainter
{
public:
    PagePainter(QPainter &p, PageFonts &fonts) : m_p(p), m_fonts(fonts.d->fonts)
    {
        if (fonts.d->device != p.device()) {
            m_fonts.clear();
            fonts.d->device = p.device();
        }
    }

    void Text(const PageItem &it)
    {
        if (it.fill.isValid())
            m_p.fillRect(it.rect, it.fill);
        if (!it.text.isEmpty()) {
            CachedFont &font = Use(it.font);
            m_p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
            const QRectF inner = it.rect.adjusted(kGapX, kGapY, -kGapX, -kGapY);
            if (Fits(font, it, inner)) {
                m_p.drawText(inner, TextFlags(it), it.text);
            } else {
                m_p.save();
                m_p.setClipRect(it.rect.adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin));
                m_p.drawText(inner, TextFlags(it), it.text);
                m_p.restore();
            }
        }
        PaintFrame(m_p, it);
    }

private:
    // The colour goes with the pen, so fonts differing only in it are one.
    static Font Face(Font f)
    {
        f.color = QColor();
        return f;
    }

    CachedFont &Use(const Font &f)
    {
        const Font face = Face(f);
        if (m_current >= 0 && m_fonts.at(m_current).key == face)
            return m_fonts[size_t(m_current)];
        int i = 0;
        while (i < int(m_fonts.size()) && !(m_fonts.at(i).key == face))
            ++i;
        if (i == int(m_fonts.size())) {
            const QFont q(ToQFont(f), m_p.device());
            const QFontMetricsF fm(q, m_p.device());
            const double lead = std::max(0.0, std::ceil(fm.leading()));
            m_fonts.push_back({face, q, fm, lead, lead + fm.height(), {}});
        }
        m_current = i;
        m_p.setFont(m_fonts.at(i).font);
        return m_fonts[size_t(i)];
    }

    // The letters' ink of a text, from the pen's start on the baseline.
    struct TextInk {
        double left = 0, overhang = 0, top = 0, bottom = 0;
        double advances = 0;   // the letters' own advances, summed
        bool any = false;      // some letter has ink
    };

    // True when the text is one line whose glyphs' ink stays inside the clip
    // it would have had (the item's rectangle widened by half a pixel), with
    // a quarter of a pixel to spare, where its alignment places it in
    // `inner`, and that does not wrap. Anything else (several lines, a text
    // wider than its box, a control character, blanks at an end, an italic
    // font) is clipped as before.
    //
    // The ink, not the font's line box: a family name resolves to faces of
    // different ascent and descent on different machines, while the letters
    // themselves stay where they are. It is bounded from the letters' own
    // ink, kept per font: no letter starts left of the pen's start nor ends
    // past the text's advance by more than its own ink does.
    //
    // The text's advance is measured (shaped, as drawing shapes it again)
    // only when a bound taken from the letters does not already show that it
    // fits: every test below only gets harder as the advance grows, and
    // shaping moves a letter by its kerning, far less than half a line.
    static bool Fits(CachedFont &f, const PageItem &it, const QRectF &inner)
    {
        // Slanted glyphs may lean out of the boxes the font gives for them.
        const QString &text = it.text;
        if (it.font.italic || text.front().isSpace() || text.back().isSpace())
            return false;
        TextInk ink;
        for (const QChar c : text) {
            // A character of another font (one this font lacks) may bring a
            // taller line.
            if (c.unicode() < 0x20 || c.isSurrogate())
                return false;
            const CachedFont::Ink &letter = f.Letter(c);
            if (!letter.inFont)
                return false;
            ink.advances += letter.advance;
            if (letter.empty)
                continue;
            ink.left = ink.any ? std::min(ink.left, letter.left) : letter.left;
            ink.overhang = ink.any ? std::max(ink.overhang, letter.overhang) : letter.overhang;
            ink.top = ink.any ? std::min(ink.top, letter.top) : letter.top;
            ink.bottom = ink.any ? std::max(ink.bottom, letter.bottom) : letter.bottom;
            ink.any = true;
        }
        const double bound = ink.advances + text.size() * f.height / 2;
        return FitsAt(f, it, inner, ink, bound) || FitsAt(f, it, inner, ink, f.metrics.horizontalAdvance(text));
    }

    // Fits() for a text of advance `width`.
    static bool FitsAt(const CachedFont &f, const PageItem &it, const QRectF &inner, const TextInk &ink, double width)
    {
        if (width + 0.5 > inner.width())
            return false;
        double x = inner.left(), y = inner.top();
        if (it.hAlign == HAlign::Right)
            x = inner.right() - width;
        else if (it.hAlign == HAlign::Center)
            x = inner.left() + (inner.width() - width) / 2;
        if (it.vAlign == VAlign::Bottom)
            y = inner.bottom() - f.height;
        else if (it.vAlign == VAlign::Center)
            y = inner.top() + (inner.height() - f.height) / 2;
        // The letters' ink from the pen's start on the baseline, and the
        // underline and the strike-out line across the text.
        const double baseline = y + f.lead + f.metrics.ascent();
        QRectF box = ink.any ? QRectF(QPointF(x + std::min(0.0, ink.left), baseline + ink.top),
                                      QPointF(x + width + std::max(0.0, ink.overhang), baseline + ink.bottom))
                             : QRectF();
        const double line = f.metrics.lineWidth();
        if (it.font.underline)
            box |= QRectF(x, baseline, width, f.metrics.underlinePos() + line);
        if (it.font.strikeOut)
            box |= QRectF(x, baseline - f.metrics.strikeOutPos() - line, width, 2 * line);
        constexpr double kSpare = 0.25;
        const QRectF clip = it.rect.adjusted(-kClipMargin + kSpare, -kClipMargin + kSpare, kClipMargin - kSpare,
                                             kClipMargin - kSpare);
        return box.isNull() || clip.contains(box);
    }

    QPainter &m_p;
    std::vector<CachedFont> &m_fonts;
    int m_current = -1;  // the font the painter holds (none when a page starts)
};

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
    PageFonts fonts;
    PaintPage(p, report, page, fonts);
}

void PaintPage(QPainter &p, const PreparedReport &report, int page, PageFonts &fonts)
{
    if (page < 0 || page >= report.pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PagePainter painter(p, fonts);
    for (const PageItem &it : report.pages.at(page).items) {
        switch (it.kind) {
        case PageItem::Text:
            painter.Text(it);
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
        // At 96 dots per inch the page pixels are the writer's own units: the
        // page needs no scaling, so no drawing carries a matrix of its own
        // (a PDF is drawn in points whatever the resolution; text sizes are
        // in pixels and lines have widths, so nothing depends on it).
        QPdfWriter writer(&out);
        writer.setResolution(96);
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
        PageFonts fonts;
        for (int k = 0; k < list.size(); ++k) {
            if (k > 0) {
                writer.setPageSize(pageSize(list.at(k)));
                writer.newPage();
            }
            PaintPage(painter, report, list.at(k), fonts);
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
