/*
 * Runs the report designer dialog over the design of a TFFastReport3 host: a tree of pages, bands
 * and objects, a drawn canvas, and a property panel. The current choice lives in m_object and
 * m_band. Select sets both, and fillTree, showProperties and the canvas read them. Edits flow one
 * way: each property widget calls applyProperties, which writes into the chosen object or band and
 * then calls changed to mark the design modified and re-lay out the canvas. Code that fills
 * widgets sets m_loading first so their change signals don't write back, while canvas drags go
 * through MoveSelected and saving, preview and closing go through the host.
 */
#include "ui/reports/TFRaporTasarimci.h"

#include "reports/DesignFiles.h"
#include "reports/Fr3Design.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Paint.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "ui/reports/TFRaporOnizle.h"
#include "ui_TFRaporTasarimci.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using fr3::Band;
using fr3::BandKind;
using fr3::Object;

// Band kinds offered in the CBBant box, in this order; each item stores int(kind) as its data,
// which BtnBantClick reads back. SubdetailData, Child, Overlay and Other can be shown but not
// added from here.
const BandKind kAddableBands[] = {BandKind::ReportTitle, BandKind::PageHeader,  BandKind::Header,
                                  BandKind::GroupHeader, BandKind::MasterData,  BandKind::DetailData,
                                  BandKind::Footer,      BandKind::GroupFooter, BandKind::PageFooter,
                                  BandKind::ReportSummary};

// Turkish caption for a band kind, used in canvas strips, tree items and the add-band box; Other
// and any value not listed fall through to the generic label.
QString BandLabel(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("Rapor başlığı");
    case BandKind::ReportSummary:
        return QStringLiteral("Rapor özeti");
    case BandKind::PageHeader:
        return QStringLiteral("Sayfa başlığı");
    case BandKind::PageFooter:
        return QStringLiteral("Sayfa altı");
    case BandKind::Header:
        return QStringLiteral("Liste başlığı");
    case BandKind::Footer:
        return QStringLiteral("Liste altı");
    case BandKind::MasterData:
        return QStringLiteral("Ana liste");
    case BandKind::DetailData:
        return QStringLiteral("Detay liste");
    case BandKind::SubdetailData:
        return QStringLiteral("Alt detay liste");
    case BandKind::GroupHeader:
        return QStringLiteral("Grup başlığı");
    case BandKind::GroupFooter:
        return QStringLiteral("Grup altı");
    case BandKind::Child:
        return QStringLiteral("Ek bant");
    case BandKind::Overlay:
        return QStringLiteral("Sayfa üstü");
    case BandKind::Other:
        break;
    }
    return QStringLiteral("Bant");
}

// Bands in the order the designer shows them (their tops).
std::vector<Band *> SortedBands(const fr3::Page &page)
{
    std::vector<Band *> out;
    for (const auto &b : page.bands)
        out.push_back(b.get());
    // stable_sort keeps bands with equal tops in their page.bands order, so ties are drawn and
    // listed the same way every time.
    std::stable_sort(out.begin(), out.end(), [](const Band *a, const Band *b) { return a->top < b->top; });
    return out;
}

constexpr double kCaption = 16;   // the strip above each band with its name
// Blank space left of, above and below the bands on the canvas; Layout and Refresh both rely on
// it.
constexpr double kMargin = 20;

}  // namespace

// The page as the designer draws it: each band under a strip with its name,
// its objects in place; the chosen one framed in blue.
class TFRaporTasarimci::Canvas : public QWidget
{
public:
    // Created without a parent; SBTasarim->setWidget in the dialog's constructor gives it one.
    // Mouse tracking stays off, so move events arrive only while a button is held, which is all
    // dragging needs.
    explicit Canvas(TFRaporTasarimci *owner) : QWidget(nullptr), m_owner(owner)
    {
        setObjectName(QStringLiteral("Tasarim"));
        setMouseTracking(false);
    }

    // One band's place on the canvas; Layout recomputes these on every paint and click instead of
    // caching them.
    struct Placed {
        Band *band;
        QRectF rect;   // the band's area (without the strip)
    };

    // Stacks the first page's bands downward: the y cursor moves past the caption strip, the band
    // gets its rect, then y moves by its height plus a 4-pixel gap. A band's own top only decides
    // the order, and heights below 4 are drawn as 4 so empty bands stay clickable. With heights 30
    // and 0: strip 20–36, band 36–66, then strip 70–86, band 86–90. No pages gives an empty list.
    QList<Placed> Layout() const
    {
        QList<Placed> out;
        const fr3::Design &d = m_owner->m_host.fr;
        if (d.pages.empty())
            return out;
        const fr3::Page &page = *d.pages.front();
        const double width = page.PrintableWidth();
        double y = kMargin;
        for (Band *b : SortedBands(page)) {
            y += kCaption;
            out.append({b, QRectF(kMargin, y, width, std::max(4.0, b->height))});
            y += std::max(4.0, b->height) + 4;
        }
        return out;
    }

    // Sizes the canvas so the scroll area can scroll it: printable width plus a margin each side,
    // and the last band's bottom plus a margin. A page with no bands gets height 200; no page at
    // all gives 400 by 200.
    void Refresh()
    {
        const fr3::Design &d = m_owner->m_host.fr;
        double w = 400, h = 200;
        if (!d.pages.empty()) {
            w = d.pages.front()->PrintableWidth() + 2 * kMargin;
            const QList<Placed> l = Layout();
            h = l.isEmpty() ? 200 : l.last().rect.bottom() + kMargin;
        }
        resize(int(w), int(h));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(245, 245, 245));
        for (const Placed &pl : Layout()) {
            const QRectF strip(pl.rect.left(), pl.rect.top() - kCaption, pl.rect.width(), kCaption);
            // A band's strip is highlighted only when the band itself is chosen, not when one of
            // its objects is.
            const bool chosen = pl.band == m_owner->m_band && !m_owner->m_object;
            p.fillRect(strip, chosen ? QColor(180, 200, 240) : QColor(220, 220, 220));
            p.setPen(Qt::black);
            QFont f = font();
            f.setPixelSize(11);
            p.setFont(f);
            // The caption reads name, a dash and the kind label, then ": dataset" and "
            // (condition)" when those are set.
            QString caption = pl.band->name + QStringLiteral(" - ") + BandLabel(pl.band->kind);
            if (!pl.band->dataSet.isEmpty())
                caption += QStringLiteral(": ") + pl.band->dataSet;
            if (!pl.band->condition.isEmpty())
                caption += QStringLiteral(" (") + pl.band->condition + QLatin1Char(')');
            p.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
            p.fillRect(pl.rect, Qt::white);
            p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DashLine));
            p.drawRect(pl.rect);
            // The band's objects as the engine would draw them, with their
            // texts unexpanded.
            fr3::PreparedReport one;
            // Each band is drawn by putting its objects, at canvas coordinates, into a throwaway
            // one-page prepared report and painting page 0 of it with fr3::PaintPage.
            fr3::PreparedPage page;
            for (const auto &o : pl.band->objects) {
                fr3::PageItem it;
                it.name = o->name;
                it.rect = QRectF(pl.rect.left() + o->left, pl.rect.top() + o->top, o->width, o->height);
                it.font = o->font;
                it.fill = o->color;
                it.frame = o->frame;
                it.hAlign = o->hAlign;
                it.vAlign = o->vAlign;
                it.wordWrap = o->wordWrap;
                it.text = o->text;
                // Lines and shapes map to their own item kinds; every other kind, pictures
                // included, becomes a text item.
                it.kind = o->kind == fr3::ObjectKind::Line    ? fr3::PageItem::Line
                          : o->kind == fr3::ObjectKind::Shape ? fr3::PageItem::Rect
                                                              : fr3::PageItem::Text;
                // Pictures get no image on the canvas; they show their name in brackets instead.
                if (o->kind == fr3::ObjectKind::Picture)
                    it.text = QStringLiteral("[") + o->name + QStringLiteral("]");
                page.items.append(it);
            }
            one.pages.append(page);
            fr3::PaintPage(p, one, 0);
            // After painting, every object gets a dotted outline so empty ones can still be seen;
            // the chosen one is blue and 2 pixels wide, the rest light grey and 1.
            for (const auto &o : pl.band->objects) {
                const QRectF r(pl.rect.left() + o->left, pl.rect.top() + o->top, o->width, o->height);
                p.setPen(QPen(o.get() == m_owner->m_object ? QColor(0, 90, 220) : QColor(200, 200, 200),
                              o.get() == m_owner->m_object ? 2 : 1, Qt::DotLine));
                p.drawRect(r);
            }
        }
    }

    // Hit-tests band by band in layout order. Inside a band objects are tried from last to first,
    // so the one painted on top wins, and each hit box is at least 3 by 3 so zero-width lines can
    // be grabbed. An object hit selects it and starts a drag; otherwise a hit on the band or its
    // strip selects the band without dragging; a miss leaves the choice unchanged.
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPointF at = e->position();
        m_dragging = false;
        for (const Placed &pl : Layout()) {
            for (auto it = pl.band->objects.rbegin(); it != pl.band->objects.rend(); ++it) {
                const Object *o = it->get();
                const QRectF r(pl.rect.left() + o->left, pl.rect.top() + o->top, std::max(3.0, o->width),
                               std::max(3.0, o->height));
                if (r.contains(at)) {
                    m_owner->Select(o->name);
                    m_dragging = true;
                    m_last = at;
                    return;
                }
            }
            const QRectF whole(pl.rect.left(), pl.rect.top() - kCaption, pl.rect.width(), pl.rect.height() + kCaption);
            if (whole.contains(at)) {
                m_owner->Select(pl.band->name);
                return;
            }
        }
    }

    // Sends the distance since the previous event, not since the press, so each MoveSelected call
    // moves by one small step; m_last is updated first so the next step starts from here.
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_dragging || !(e->buttons() & Qt::LeftButton))
            return;
        const QPointF d = e->position() - m_last;
        m_last = e->position();
        m_owner->MoveSelected(d.x(), d.y());
    }

    // Ends the drag; later moves do nothing until a new press lands on an object.
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    TFRaporTasarimci *m_owner;
    bool m_dragging = false;
    QPointF m_last;
};

TFRaporTasarimci::TFRaporTasarimci(TFFastReport3 &host, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFRaporTasarimci>()), m_host(host)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Copies the generated widgets into the public members under their form names; the rest of the
    // class uses only these members.
    BtnKaydet = m_ui->BtnKaydet;
    BtnOnizle = m_ui->BtnOnizle;
    BtnMemo = m_ui->BtnMemo;
    BtnBant = m_ui->BtnBant;
    BtnSil = m_ui->BtnSil;
    BtnKapat = m_ui->BtnKapat;
    CBBant = m_ui->CBBant;
    LBetik = m_ui->LBetik;
    TVNesneler = m_ui->TVNesneler;
    SBTasarim = m_ui->SBTasarim;
    EAd = m_ui->EAd;
    MMetin = m_ui->MMetin;
    ESol = m_ui->ESol;
    EUst = m_ui->EUst;
    EGenislik = m_ui->EGenislik;
    EYukseklik = m_ui->EYukseklik;
    CBYaziTipi = m_ui->CBYaziTipi;
    EBoyut = m_ui->EBoyut;
    CBKalin = m_ui->CBKalin;
    CBItalik = m_ui->CBItalik;
    CBKaydir = m_ui->CBKaydir;
    CBHizala = m_ui->CBHizala;
    CBBicimTuru = m_ui->CBBicimTuru;
    CBVeri = m_ui->CBVeri;
    EBicim = m_ui->EBicim;
    EKosul = m_ui->EKosul;
    // LBetik is shown only for designs that carry a script.
    LBetik->setVisible(m_host.fr.HasScript());
    m_ui->Splitter1->setStretchFactor(1, 1);

    for (BandKind k : kAddableBands)
        CBBant->addItem(BandLabel(k), int(k));
    CBHizala->addItems({QStringLiteral("Sol"), QStringLiteral("Sağ"), QStringLiteral("Orta"), QStringLiteral("İki yana")});
    CBBicimTuru->addItems({QStringLiteral("Metin"), QStringLiteral("Sayı"), QStringLiteral("Tarih / saat"), QStringLiteral("Mantıksal")});
    // An empty first entry lets a data band have no data set; the six named sources follow it.
    CBVeri->addItem(QString());
    for (int n = 1; n <= 6; ++n)
        CBVeri->addItem(TFFastReport3::SourceName(n));

    m_canvas = new Canvas(this);
    SBTasarim->setWidget(m_canvas);

    connect(BtnKaydet, &QPushButton::clicked, this, [this] { BtnKaydetClick(); });
    connect(BtnOnizle, &QPushButton::clicked, this, [this] { BtnOnizleClick(); });
    connect(BtnMemo, &QPushButton::clicked, this, [this] { BtnMemoClick(); });
    connect(BtnBant, &QPushButton::clicked, this, [this] { BtnBantClick(); });
    connect(BtnSil, &QPushButton::clicked, this, [this] { BtnSilClick(); });
    connect(BtnKapat, &QPushButton::clicked, this, &TFRaporTasarimci::reject);
    // A tree pick selects by the name stored in the item's UserRole data; changes made while
    // m_loading is set come from the code rebuilding or syncing the tree and are ignored.
    connect(TVNesneler, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_loading)
            Select(item->data(0, Qt::UserRole).toString());
    });
    // Every property widget writes back through this one guard, so filling widgets in
    // showProperties never counts as an edit. The text box and spin boxes apply on every change;
    // the name, format and condition fields only when editing finishes.
    auto apply = [this] {
        if (!m_loading)
            applyProperties();
    };
    connect(EAd, &QLineEdit::editingFinished, this, apply);
    connect(MMetin, &QPlainTextEdit::textChanged, this, apply);
    for (QDoubleSpinBox *s : {ESol, EUst, EGenislik, EYukseklik})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    connect(CBYaziTipi, &QFontComboBox::currentFontChanged, this, apply);
    connect(EBoyut, &QSpinBox::valueChanged, this, apply);
    for (QCheckBox *c : {CBKalin, CBItalik, CBKaydir})
        connect(c, &QCheckBox::toggled, this, apply);
    for (QComboBox *c : {CBHizala, CBBicimTuru})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    connect(CBVeri, &QComboBox::currentTextChanged, this, apply);
    connect(EBicim, &QLineEdit::editingFinished, this, apply);
    connect(EKosul, &QLineEdit::editingFinished, this, apply);

    // A design with no file name yet is titled as new.
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı - ") +
                   (m_host.FileName.isEmpty() ? QStringLiteral("(yeni)") : QFileInfo(m_host.FileName).fileName()));
    // With nothing chosen yet, showProperties leaves only the disabled state of the panel and
    // empty name and text boxes.
    fillTree();
    m_canvas->Refresh();
    showProperties();
}

TFRaporTasarimci::~TFRaporTasarimci() = default;

// Rebuilds the whole tree from the design: page items, their bands in layout order with their
// objects, then objects held by the page itself. Every item carries its name in UserRole for
// Select. The item for the current choice is made current again, a band item only when no object
// is chosen. m_loading covers the rebuild so clear and setCurrentItem don't feed back into Select.
void TFRaporTasarimci::fillTree()
{
    m_loading = true;
    TVNesneler->clear();
    QTreeWidgetItem *current = nullptr;
    for (const auto &page : m_host.fr.pages) {
        auto *pi = new QTreeWidgetItem(TVNesneler, {page->name});
        pi->setData(0, Qt::UserRole, page->name);
        for (Band *b : SortedBands(*page)) {
            auto *bi = new QTreeWidgetItem(pi, {b->name + QStringLiteral(" (") + BandLabel(b->kind) + QLatin1Char(')')});
            bi->setData(0, Qt::UserRole, b->name);
            if (b == m_band && !m_object)
                current = bi;
            for (const auto &o : b->objects) {
                auto *oi = new QTreeWidgetItem(bi, {o->name});
                oi->setData(0, Qt::UserRole, o->name);
                if (o.get() == m_object)
                    current = oi;
            }
        }
        // Objects held directly by a page are listed but never become the current item here.
        for (const auto &o : page->objects) {
            auto *oi = new QTreeWidgetItem(pi, {o->name});
            oi->setData(0, Qt::UserRole, o->name);
        }
    }
    TVNesneler->expandAll();
    if (current)
        TVNesneler->setCurrentItem(current);
    m_loading = false;
}

// An object name wins over a band name, and an object's band becomes m_band too. If neither
// matches both are cleared, so an unknown name, or a page's name picked in the tree, leaves
// nothing chosen and returns false. The tree syncs to the first item whose name matches ignoring
// case, under m_loading so currentItemChanged doesn't call Select again.
bool TFRaporTasarimci::Select(const QString &name)
{
    fr3::Object *o = m_host.fr.FindObject(name);
    fr3::Band *b = o ? m_host.fr.BandOf(o) : m_host.fr.FindBand(name);
    m_object = o;
    m_band = b;
    m_loading = true;
    for (QTreeWidgetItemIterator it(TVNesneler); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
            TVNesneler->setCurrentItem(*it);
            break;
        }
    m_loading = false;
    showProperties();
    m_canvas->update();
    return o || b;
}

// Enables fields by what is chosen: any object gets name, position and size; memos also get text,
// font and format fields; a band gets name, top and height, with data source only for data bands
// and condition only for group headers. Values are then loaded under m_loading so their change
// signals are ignored.
void TFRaporTasarimci::showProperties()
{
    m_loading = true;
    const bool object = m_object != nullptr;
    const bool memo = object && m_object->kind == fr3::ObjectKind::Memo;
    const bool band = !object && m_band;
    EAd->setEnabled(object || band);
    MMetin->setEnabled(memo);
    ESol->setEnabled(object);
    EUst->setEnabled(object || band);
    EGenislik->setEnabled(object);
    EYukseklik->setEnabled(object || band);
    for (QWidget *w : std::initializer_list<QWidget *>{CBYaziTipi, EBoyut, CBKalin, CBItalik, CBHizala, CBKaydir, CBBicimTuru, EBicim})
        w->setEnabled(memo);
    CBVeri->setEnabled(band && fr3::IsDataBand(m_band->kind));
    EKosul->setEnabled(band && m_band->kind == BandKind::GroupHeader);
    BtnSil->setEnabled(object || band);
    if (object) {
        EAd->setText(m_object->name);
        // Stored text uses CRLF line breaks; the editor gets LF, and applyProperties turns them
        // back into CRLF.
        MMetin->setPlainText(QString(m_object->text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ESol->setValue(m_object->left);
        EUst->setValue(m_object->top);
        EGenislik->setValue(m_object->width);
        EYukseklik->setValue(m_object->height);
        CBYaziTipi->setCurrentFont(QFont(m_object->font.name));
        // Records what the box really shows after setCurrentFont, which can differ from the stored
        // name; applyProperties compares against this to tell a real font change.
        m_shownFamily = CBYaziTipi->currentFont().family();
        EBoyut->setValue(m_object->font.height);
        CBKalin->setChecked(m_object->font.bold);
        CBItalik->setChecked(m_object->font.italic);
        CBKaydir->setChecked(m_object->wordWrap);
        // The combo index is taken as the enum value in both directions, so the item order set in
        // the constructor must follow HAlign and FormatKind.
        CBHizala->setCurrentIndex(int(m_object->hAlign));
        CBBicimTuru->setCurrentIndex(int(m_object->formatKind));
        EBicim->setText(m_object->formatStr);
    } else if (band) {
        EAd->setText(m_band->name);
        MMetin->clear();
        EUst->setValue(m_band->top);
        EYukseklik->setValue(m_band->height);
        CBVeri->setCurrentText(m_band->dataSet);
        EKosul->setText(m_band->condition);
    } else {
        EAd->clear();
        MMetin->clear();
    }
    m_loading = false;
}

// Writes every field of the panel into the chosen object or band at once, whichever widget fired;
// with nothing chosen it returns before marking anything changed.
void TFRaporTasarimci::applyProperties()
{
    if (m_object) {
        const QString newName = EAd->text().trimmed();
        // A rename differing only in letter case skips the NameUsed check and is stored by the
        // else branch; a real rename is refused with a warning if the name is taken, and the box
        // is reset under m_loading. An empty name is ignored. An accepted rename rebuilds the tree
        // so labels and UserRole names follow.
        if (!newName.isEmpty() && newName.compare(m_object->name, Qt::CaseInsensitive) != 0) {
            if (m_host.fr.NameUsed(newName)) {
                ShowWarning(newName + QStringLiteral(" adı başka bir nesnede kullanılıyor."));
                m_loading = true;
                EAd->setText(m_object->name);
                m_loading = false;
            } else {
                m_object->name = newName;
                fillTree();
            }
        } else if (!newName.isEmpty()) {
            m_object->name = newName;
        }
        if (m_object->kind == fr3::ObjectKind::Memo) {
            m_object->text = MMetin->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            // The box shows a font of this computer in place of one it lacks
            // ("Arial"); the design keeps its own unless another is chosen.
            if (CBYaziTipi->currentFont().family() != m_shownFamily)
                m_object->font.name = CBYaziTipi->currentFont().family();
            m_object->font.height = EBoyut->value();
            m_object->font.bold = CBKalin->isChecked();
            m_object->font.italic = CBItalik->isChecked();
            m_object->wordWrap = CBKaydir->isChecked();
            // currentIndex is -1 when a box has no current item; max turns that into the first
            // enum value.
            m_object->hAlign = fr3::HAlign(std::max(0, CBHizala->currentIndex()));
            m_object->formatKind = fr3::FormatKind(std::max(0, CBBicimTuru->currentIndex()));
            m_object->formatStr = EBicim->text();
        }
        m_object->left = ESol->value();
        m_object->top = EUst->value();
        // Negative width and height are stored as 0.
        m_object->width = std::max(0.0, EGenislik->value());
        m_object->height = std::max(0.0, EYukseklik->value());
    } else if (m_band) {
        const QString newName = EAd->text().trimmed();
        // Band renames follow the object rule, except that a refused name stays in the box.
        if (!newName.isEmpty() && newName.compare(m_band->name, Qt::CaseInsensitive) != 0) {
            if (m_host.fr.NameUsed(newName)) {
                ShowWarning(newName + QStringLiteral(" adı başka bir nesnede kullanılıyor."));
            } else {
                m_band->name = newName;
                fillTree();
            }
        }
        m_band->top = EUst->value();
        m_band->height = std::max(0.0, EYukseklik->value());
        // The data set and condition are written only for the band kinds whose boxes
        // showProperties enabled.
        if (fr3::IsDataBand(m_band->kind))
            m_band->dataSet = CBVeri->currentText().trimmed();
        if (m_band->kind == BandKind::GroupHeader)
            m_band->condition = EKosul->text().trimmed();
    } else {
        return;
    }
    changed();
}

// Every edit ends here: sets the modified flag that reject checks, and re-sizes and repaints the
// canvas.
void TFRaporTasarimci::changed()
{
    m_modified = true;
    m_canvas->Refresh();
}

// Only objects move; with a band or nothing chosen a drag does nothing. Each step is rounded to
// whole units, so from left 10 two steps of 2.4 give 12 then 14, not 14.8. showProperties then
// refreshes the position boxes without re-applying them.
void TFRaporTasarimci::MoveSelected(double dx, double dy)
{
    if (!m_object)
        return;
    m_object->left = std::round(m_object->left + dx);
    m_object->top = std::round(m_object->top + dy);
    showProperties();
    changed();
}

// Adds to the chosen band, which is also the band of a chosen object; with nothing chosen it takes
// the first of AllBands, and with no bands it only asks the user to add one. The memo's text
// starts as its own name so it shows on the canvas. The tree is rebuilt before Select so the new
// item exists to be made current.
void TFRaporTasarimci::BtnMemoClick()
{
    fr3::Band *band = m_band;
    if (!band) {
        const QList<fr3::Band *> bands = m_host.fr.AllBands();
        band = bands.isEmpty() ? nullptr : bands.first();
    }
    if (!band) {
        ShowInfo(QStringLiteral("Önce bir bant ekleyiniz."));
        return;
    }
    fr3::Object *o = m_host.fr.AddMemo(band);
    o->text = o->name;
    m_band = band;
    m_object = o;
    fillTree();
    Select(o->name);
    changed();
}

// The new band always goes on the first page; with no pages Clear is called first, because
// pages.front() below needs a page.
void TFRaporTasarimci::BtnBantClick()
{
    if (m_host.fr.pages.empty())
        m_host.fr.Clear();
    const BandKind kind = BandKind(CBBant->currentData().toInt());
    fr3::Band *b = m_host.fr.AddBand(m_host.fr.pages.front().get(), kind);
    // New data bands get a default data set: frDB for MasterData, frDB2 for the other data kind in
    // the box.
    if (fr3::IsDataBand(kind))
        b->dataSet = kind == BandKind::MasterData ? QStringLiteral("frDB") : QStringLiteral("frDB2");
    m_object = nullptr;
    m_band = b;
    fillTree();
    Select(b->name);
    changed();
}

// An object is removed at once, a band only after the user confirms, since its objects go with it.
// The removed item's pointer is cleared before the tree and panel are rebuilt, so nothing refers
// to it afterwards.
void TFRaporTasarimci::BtnSilClick()
{
    if (m_object) {
        m_host.fr.RemoveObject(m_object->name);
        m_object = nullptr;
    } else if (m_band) {
        if (!AskYesNo(m_band->name + QStringLiteral(" bandı içindekilerle birlikte silinecek; emin misiniz?")))
            return;
        m_host.fr.RemoveBand(m_band->name);
        m_band = nullptr;
    } else {
        return;
    }
    fillTree();
    showProperties();
    changed();
}

// A design without a file name first asks for one: it must be a bare file name, gets .fr3 when it
// has no extension, and goes into DesignFolder, or the current directory when that is empty,
// creating it if needed. An existing file is replaced only after a yes. FileName is set before
// saving and kept even if saving fails. On success m_saved stays true for the rest of the dialog.
void TFRaporTasarimci::BtnKaydetClick()
{
    if (m_host.FileName.isEmpty()) {
        QString name;
        if (!CurrentPrompter()->inputText(QStringLiteral("Rivuvez"), QStringLiteral("Yeni raporun adı"), name))
            return;
        name = name.trimmed();
        if (!designfiles::IsPlainFileName(name)) {
            ShowWarning(QStringLiteral("Rapor adı yalnızca bir dosya adı olabilir; klasör yazılamaz: ") + name);
            return;
        }
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".fr3");
        const QString folder = m_host.DesignFolder.isEmpty() ? QDir::currentPath() : m_host.DesignFolder;
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path) && !AskYesNo(name + QStringLiteral(" zaten var; üzerine yazılsın mı?")))
            return;
        m_host.FileName = path;
        setWindowTitle(QStringLiteral("Rapor Tasarımcısı - ") + name);
    }
    QString error;
    if (!m_host.SaveDesign(&error)) {
        ShowError(error);
        return;
    }
    m_modified = false;
    m_saved = true;
}

// Previews the design as it is in memory, prepared by the host, without saving it first; a failed
// preparation only shows its error.
void TFRaporTasarimci::BtnOnizleClick()
{
    fr3::PreparedReport report;
    QString error;
    if (!m_host.Prepare(&report, &error)) {
        ShowError(error);
        return;
    }
    ShowReportPreview(report, QFileInfo(m_host.FileName).fileName(), report.designHasScript, report.printerName);
}

// Runs for the Kapat button and for QDialog's own closing paths such as Escape. A changed design
// asks first: Yes saves and stays open if the save was cancelled or failed, No closes without
// saving, Cancel stays.
void TFRaporTasarimci::reject()
{
    if (m_modified) {
        switch (AskYesNoCancel3(QStringLiteral("Tasarım değişti; kaydedilsin mi?"))) {
        case YesNoCancel::Yes:
            BtnKaydetClick();
            if (m_modified)
                return;   // not saved: stay
            break;
        case YesNoCancel::No:
            break;
        case YesNoCancel::Cancel:
            return;
        }
    }
    QDialog::reject();
}

// Parents the dialog to the current modal window, else the active window; the result is whether
// any save succeeded, not how the dialog was closed.
bool ShowReportDesigner(TFFastReport3 &host)
{
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFRaporTasarimci dialog(host, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    return dialog.Saved();
}
