/*
 * Fills the FilterRowComponents pointers by looking up children of an already set-up form by
 * object name and type. A name that is missing, or that belongs to a widget of another type,
 * leaves its member null. Take then adjusts a few widgets: it wraps the record button bars, fixes
 * the width of the clear button, and lets the grids' columns be dragged narrow. DBG comes from the
 * filter grid's view, and PupM is not set here.
 */
#include "ui/filterrow/FilterRowComponents.h"

#include "ui/forms/FlowLayout.h"
#include "grid/GridModel.h"
#include "ui/forms/StdGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace {

// The bars of these buttons wrap into a second row where the window is too
// narrow for them (1024x768), when they hold nothing but buttons.
void WrapButtonBars(std::initializer_list<QPushButton *> members)
{
    for (QPushButton *member : members) {
        // Buttons that are null, and parents that have no layout, are skipped.
        QWidget *bar = member ? member->parentWidget() : nullptr;
        QLayout *row = bar ? bar->layout() : nullptr;
        if (!row)
            continue;
        bool buttonsOnly = true;
        // Only widget items count: spacers and nested layouts have no widget and do not stop the
        // wrap, but any non-button widget such as a label or edit does.
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *w = row->itemAt(i)->widget(); w && !qobject_cast<QAbstractButton *>(w))
                buttonsOnly = false;
        if (buttonsOnly)
            WrapBar(bar);
    }
}

}  // namespace

void FilterRowComponents::Take(QWidget &form)
{
    auto take = [&form](auto *&member, const char *name) {
        // The looked-up type comes from the member's own pointer type, so a widget with the right
        // name but the wrong class gives null; findChild searches all descendants.
        member = form.findChild<std::remove_reference_t<decltype(*member)> *>(QLatin1String(name));
    };
    // The member names do not always match the form's names: Panel1 is found as "Panel1Caption"
    // and DBGGrid as "PFilter".
    take(Panel1, "Panel1Caption");
    take(PC, "PC");
    take(TSG, "TSG");
    take(TSR, "TSR");
    take(TSD, "TSD");
    take(Panel3, "Panel3");
    take(DBGGrid, "PFilter");
    take(DBD, "DBD");
    take(RDBD, "RDBD");
    take(SCB, "SCB");
    take(PAltToplam, "PAltToplam");
    take(TabG, "TabG");
    // Each pair points at a member, so the loop assigns every listed button in place.
    for (auto &[member, name] : std::initializer_list<std::pair<QPushButton **, const char *>>{
             {&NewRec, "NewRec"},       {&EditRec, "EditRec"},     {&DeleteRec, "DeleteRec"},
             {&SelectRec, "SelectRec"}, {&CloneRec, "CloneRec"},   {&BtnDetay, "BtnDetay"},
             {&PrintRec, "PrintRec"},   {&Report, "Report"},       {&btnFilitrele, "btnFilitrele"},
             {&BtnPost, "BtnPost"},     {&SelectRecBYKCHE, "SelectRecBYKCHE"},
             {&BitBtn10, "BitBtn10"},   {&KYaz, "KYaz"},           {&BitBtn22, "BitBtn22"},
             {&BtnKaydet, "BtnKaydet"}, {&BtnVazgec, "BtnVazgec"}, {&BtnAdd, "BtnAdd"},
             {&BitBtn3, "BitBtn3"},     {&BitBtn4, "BitBtn4"},     {&BitBtn5, "BitBtn5"},
             {&BitBtn6, "BitBtn6"},     {&BitBtn7, "BitBtn7"},     {&BitBtn9, "BitBtn9"},
             {&BitBtn8, "BitBtn8"},     {&BitBtn1, "BitBtn1"},     {&BBul, "BBul"}})
        *member = form.findChild<QPushButton *>(QLatin1String(name));
    take(EAra, "EAra");
    take(EAraD, "EAraD");
    take(LBul, "LBul");
    take(LCount, "LCount");
    take(LCountD, "LCountD");
    take(DBakiye, "DBakiye");
    take(SBSil, "SBSil");
    if (SBSil)
        SBSil->setMinimumWidth(SBSil->sizeHint().width());
    take(LOGO, "LOGO");
    take(cbTarihFiltreVar, "cbTarihFiltreVar");
    take(EkFilitre, "EkFilitre");
    take(SBEkFilitre, "SBEkFilitre");
    take(pnlTarihFilter, "pnlTarihFilter");
    take(cbTarihFilter, "cbTarihFilter");
    take(dtpTarihFilter, "dtpTarihFilter");
    take(StdMenu, "StdMenu");
    // One button from each bar is enough to find that bar's parent and layout.
    WrapButtonBars({NewRec, BitBtn10, BtnKaydet, BitBtn3});
    DBG = DBGGrid ? DBGGrid->View() : nullptr;
    // A column dragged narrow leaves the layout when it is saved: the grids
    // let columns be dragged that narrow.
    for (QTableView *grid : {DBG, DBD, RDBD})
        if (grid)
            grid->horizontalHeader()->setMinimumSectionSize(4);
}
