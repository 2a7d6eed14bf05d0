// Painting a prepared report: on any QPainter (the preview, a printer), as
// page pictures, and into a PDF file. Needs the fonts of a GUI application
// (QGuiApplication); without one the PDF output says so.
#pragma once

#include "reports/Fr3Engine.h"

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class QPainter;

namespace fr3 {

// The process's heap keeps the memory a page's output frees for the next
// page instead of handing it back to the system and faulting it in again
// (blocks under 16 MB from the heap, up to 32 MB kept at its top). Set once
// for the whole process: the program sets it at its start, as it prints all
// day; a second call does nothing.
void KeepHeapForPages();

// The fonts of a run of pages painted on one device: each made once, with
// its measures, for all of the pages (a report's pages share a few fonts).
class PageFonts
{
public:
    PageFonts();
    ~PageFonts();
    PageFonts(const PageFonts &) = delete;
    PageFonts &operator=(const PageFonts &) = delete;

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Paints a page; the painter's coordinates are page pixels (96 per inch):
// scale it for the device first. Pictures keep their aspect when asked.
// `fonts` keeps the fonts for the next pages on the same device.
void PaintPage(QPainter &painter, const PreparedReport &report, int page);
void PaintPage(QPainter &painter, const PreparedReport &report, int page, PageFonts &fonts);

// A page as a picture, `scale` times its size in pixels (white paper).
QImage RenderPage(const PreparedReport &report, int page, double scale);

// Writes the pages (0-based; empty: all) into a PDF file through a temporary
// file; false with a Turkish message.
bool WritePdf(const PreparedReport &report, const QString &path, QString *error, const QList<int> &pages = {});

// True when painting can run (a GUI application exists).
bool CanPaint();

}  // namespace fr3
