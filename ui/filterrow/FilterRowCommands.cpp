/*
 * Connects a filter-row window's controls to its public handlers and builds the list grid's pop-up
 * menu. ConnectCommands wires each named button through a table of pointers to member functions,
 * skipping buttons that are null. It then finds the title-line tool buttons by object name,
 * connects the search box and prepares the older window's date panel. BuildPopupMenu creates the
 * menu as a child of the window, with items and captions that depend on whether the variant is
 * Dao. It connects them to handlers or to the static hooks, and opens the menu from the grid's
 * context-menu request. Every connection uses the window as its context object, so each connection
 * ends when the window is destroyed.
 */
#include "ui/filterrow/FilterRowCommands.h"

#include "core/base/Clock.h"
#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowOutputs.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/GridOutputs.h"
#include "core/session/Messages.h"
#include "ui/forms/TFSimple.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

// Opens the phone book of the pop-up menu and its key (the back-office windows install it).
std::function<void()> TStdFilterRowWindow::OpenPhoneBook;

namespace filterrow {

void ConnectCommands(TStdFilterRowWindow &w)
{
    using W = TStdFilterRowWindow;
    // One pair per button; to wire a new button, add a pair here. SelectRec and SelectRecBYKCHE
    // share one handler, and DeleteRec and BitBtn22 go to KayitSil and SatirSil rather than to a
    // "...Click" method.
    const std::initializer_list<std::pair<QAbstractButton *, void (W::*)()>> handlers = {
        {w.NewRec, &W::NewRecClick},
        {w.EditRec, &W::EditRecClick},
        {w.DeleteRec, &W::KayitSil},
        {w.SelectRec, &W::SelectRecClick},
        {w.SelectRecBYKCHE, &W::SelectRecClick},
        {w.CloneRec, &W::CloneRecClick},
        {w.BtnDetay, &W::BtnDetayClick},
        {w.PrintRec, &W::PrintRecClick},
        {w.Report, &W::ReportClick},
        {w.btnFilitrele, &W::btnFilitreleClick},
        {w.BtnPost, &W::BtnPostClick},
        {w.BitBtn10, &W::BitBtn10Click},
        {w.KYaz, &W::KYazClick},
        {w.BitBtn22, &W::SatirSil},
        {w.BtnKaydet, &W::BtnKaydetClick},
        {w.BtnVazgec, &W::BtnVazgecClick},
        {w.BtnAdd, &W::BtnAddClick},
        {w.BitBtn3, &W::BitBtn3Click},
        {w.BitBtn4, &W::BitBtn4Click},
        {w.BitBtn6, &W::BitBtn6Click},
        {w.BitBtn7, &W::BitBtn7Click},
        {w.BitBtn8, &W::BitBtn8Click},
        {w.BitBtn1, &W::BitBtn1Click},
        {w.BBul, &W::BBulClick},
        {w.SBSil, &W::SBSilClick},
        {w.SBEkFilitre, &W::SBEkFilitreClick},
        {w.LOGO, &W::LOGOClick},
        {w.cbTarihFiltreVar, &W::cbTarihFiltreVarClick},
    };
    // A button that is still null when this runs gets no connection. The lambda holds the window
    // by reference and the member pointer by value.
    for (const auto &[button, handler] : handlers)
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, &w, [&w, handler] { (w.*handler)(); });
    // "&Yenile" of the older window's detail page has no action; the
    // filter-row window's reads the detail again.
    if (w.BitBtn9 && w.Variant().kind == filterrow::Variant::Ado)
        QObject::connect(w.BitBtn9, &QAbstractButton::clicked, &w, [&w] { w.BitBtn9Click(); });
    // These tool buttons are found by object name among all descendants, not taken from the
    // component members; a form without one simply gets no connection.
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("RapImg")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] { w.RaporTasarm1Click(); });
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("LogImage")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] { w.KaytTarihesiLog1Click(); });
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("sblOG")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] {
            // In the window whose object name is "FLog", this button does nothing.
            if (w.objectName() != QLatin1String("FLog"))
                w.KaytTarihesiLog1Click();
        });
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("GuvenlikImage")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] { w.YetkiTanmlar1Click(); });
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("SBHelp")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] {
            // The help hook receives the window's object name; when no hook is installed, the user
            // is told the help window is not connected.
            if (OpenHelpWindow)
                OpenHelpWindow(w.objectName());
            else
                ShowInfo(NotConnected(QStringLiteral("Yardım penceresi")));
        });
    // textChanged fires on every keystroke and also on text set by code, so EAraChange runs for
    // both.
    if (w.EAra)
        QObject::connect(w.EAra, &QLineEdit::textChanged, &w, [&w] { w.EAraChange(); });
    if (w.cbTarihFilter)
        QObject::connect(w.cbTarihFilter, &QCheckBox::clicked, &w, [&w] { w.cbTarihFilterClick(); });
    if (w.dtpTarihFilter) {
        // The date is set to today before the connection is made, so this first change does not
        // trigger a filter.
        w.dtpTarihFilter->setDate(zclock::Today());
        QObject::connect(w.dtpTarihFilter, &QDateEdit::dateChanged, &w, [&w] {
            // Later date changes filter only while the window is visible; a date set before the
            // window is shown leaves the list alone.
            if (w.isVisible())
                w.cbTarihFilterClick();
        });
    }
}

QMenu *BuildPopupMenu(TStdFilterRowWindow &w, const FilterRowOutputs &outputs)
{
    using W = TStdFilterRowWindow;
    QMenu *menu = new QMenu(&w);
    menu->setObjectName(QStringLiteral("PupM"));
    // Dao selects the older window's captions and object names, and drops the report-designer
    // item.
    const bool older = w.Variant().kind == filterrow::Variant::Dao;
    // A null handler makes an action with no connection; the older window's "Listeyi Yazdır" item
    // is built this way.
    auto item = [&w, menu](const char *name, const QString &text, void (W::*handler)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (handler)
            QObject::connect(a, &QAction::triggered, &w, [&w, handler] { (w.*handler)(); });
        return a;
    };
    // The file name is computed when the action fires, so a template name that changes after the
    // menu is built is still the one opened.
    auto openFile = [&w, menu](const char *name, const QString &text, std::function<QString()> file) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, &w, [&w, file] { w.OpenDesignFile(file()); });
    };
    if (older) {
        item("ListeyiYazdr1", QStringLiteral("Listeyi Yazdır"), nullptr);
    } else {
        item("KaytTarihesiLog1", QStringLiteral("Kayıt Tarihçesi (Log)"), &W::KaytTarihesiLog1Click);
    }
    menu->addSeparator();
    // The path is "Tsr\" followed by the template name; a name X opens "Tsr\X".
    openFile("RaporFormat1", QStringLiteral("Liste Çıktısı Dizaynını Göster"),
             [&w] { return QStringLiteral("Tsr\\") + w.ListTemplateName(); });
    item("ListektsnOtomaikDizaynEt1", QStringLiteral("Liste Çıktısını Otomaik Dizayn Et"),
         &W::ListektsnOtomaikDizaynEt1Click);
    openFile("YazdrFormat1", QStringLiteral("Kayıt Yaz Formu Dizaynı"),
             [&w] { return QStringLiteral("Tsr\\") + w.RecordTemplateName(); });
    menu->addSeparator();
    openFile("DetayRaporFormu1", QStringLiteral("Detay Listesi Rapor Dizaynı"),
             [&w] { return QStringLiteral("Tsr\\") + w.DetailListTemplateName(); });
    openFile("DetayYazdrFormu1", QStringLiteral("Detay Listesi Kayıt Yaz Formu "),
             [&w] { return QStringLiteral("Tsr\\") + w.DetailRecordTemplateName(); });
    menu->addSeparator();
    // The object name is the same in both variants and only the caption differs, so code that
    // finds the action by name works for both.
    item("AlanlarListedenSe1", older ? QStringLiteral("Alanları Listeden Seç") : QStringLiteral("Formda Gözükecek Alanları Seç"),
         &W::AlanlarListedenSe1Click);
    item("ListeAlanlar1", older ? QStringLiteral("Kolon Dizayn Dosyasını Aç") : QStringLiteral("Form Tasarım Dosyasını Aç"),
         &W::ListeAlanlar1Click);
    item("ListeAlanlarnKaydet1", older ? QStringLiteral("Kolon Dizaynını Kaydet") : QStringLiteral("Form Tasarımını Kaydet"),
         &W::ListeAlanlarnKaydet1Click);
    item("LanguageDesign1", QStringLiteral("Language Design"), &W::LanguageDesign1Click);
    menu->addSeparator();
    item("HepsiniSe1", older ? QStringLiteral("Hepsini Seç") : QStringLiteral("Tüm Kayıtları Seçili Yap"),
         &W::HepsiniSe1Click);
    item("AktifParametreler1", QStringLiteral("Aktif Parametreler"), &W::AktifParametreler1Click);
    QAction *book = menu->addAction(older ? QStringLiteral("Adres ve Tel Rehberi") : QStringLiteral("Telefon Rehberi"));
    // Unlike the other items, the phone book's object name depends on the variant.
    book->setObjectName(older ? QStringLiteral("AdresveTelRehberi1") : QStringLiteral("elefonRehberi1"));
    // The static hook is read each time the action fires, so a hook installed after the menu was
    // built is still used.
    QObject::connect(book, &QAction::triggered, &w, [] {
        if (W::OpenPhoneBook)
            W::OpenPhoneBook();
        else
            ShowInfo(NotConnected(QStringLiteral("Telefon rehberi (\"Rehber\" penceresi)")));
    });
    QAction *calc = menu->addAction(QStringLiteral("Hesap Makinesi"));
    calc->setObjectName(QStringLiteral("HesapMakinesi1"));
    calc->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F12")));
    QObject::connect(calc, &QAction::triggered, &w, [] { RunCalculator(); });
    menu->addSeparator();
    item("YetkiTanmlar1", QStringLiteral("Yetki Tanımları"), &W::YetkiTanmlar1Click);
    if (!older)
        item("RaporTasarm1", QStringLiteral("Rapor Tasarımı"), &W::RaporTasarm1Click);
    // The list's exports and preview, as the grid data windows make them.
    menu->addSeparator();
    // Each export names the action, its caption and the extension passed to ExportList, for
    // example "xlsx" for Excel.
    const std::initializer_list<std::tuple<const char *, const char *, const char *>> exports = {
        {"AExceleGonder", "Listeyi Excel e Gonder", "xlsx"},
        {"ATextGonder", "Listeyi Text Olarak Gönder", "txt"},
        {"AHTMLGonder", "Listeyi HTML Gönder", "html"},
        {"AXMLGonder", "Listeyi XML e Gönder", "xml"}};
    for (const auto &[name, text, extension] : exports) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        // The extension is copied into a QString that the lambda holds by value.
        const QString ext = QLatin1String(extension);
        QObject::connect(a, &QAction::triggered, &w, [&w, ext] { w.ExportList(ext); });
    }
    QAction *preview = menu->addAction(QStringLiteral("Listeyi Önizle"));
    preview->setObjectName(QStringLiteral("AListeOnizle"));
    // outputs is held by reference, so the object passed in must live as long as the window.
    QObject::connect(preview, &QAction::triggered, &w, [&w, &outputs] { gridout::PreviewGrid(w.DBG, outputs.ListTitle(), &w); });
    // Without a list grid the menu is still built and returned, but nothing opens it.
    if (QTableView *grid = w.DBG) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The requested point is in the grid's viewport coordinates, so it is mapped from the
        // viewport to global coordinates for popup.
        QObject::connect(grid, &QWidget::customContextMenuRequested, &w,
                         [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    }
    return menu;
}

}  // namespace filterrow
