/*
 * Writes a filter-row window's column layout into its settings file. Both commands load the file,
 * replace one named column section with WriteColumns, and save through SaveFile, which shows an
 * error with the file's path when the write fails. SaveGridLayout picks the section and its grid
 * from the window's current page. ChooseListColumns runs the column chooser over the list section
 * and merges what was picked with the columns already stored.
 */
#include "ui/filterrow/FilterRowLayoutCommands.h"

#include "ui/filterrow/FilterRowSettings.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "core/session/Messages.h"
#include "ui/forms/TFAlanSec.h"

#include <QTableView>

namespace {

// Shows the error itself, so callers only need to pass the false on.
bool SaveFile(tnm::TnmFile &file)
{
    if (file.Save())
        return true;
    ShowError(QStringLiteral("Form ayar dosyası yazılamadı: ") + file.Path());
    return false;
}

}  // namespace

namespace filterrow {

bool SaveGridLayout(TStdFilterRowWindow &w, FilterRowSettings &settings, const QList<GridColumn> &design)
{
    tnm::TnmFile &file = settings.File();
    // The file is read again before its section is replaced and saved.
    file.Load();
    const bool older = w.Variant().kind == filterrow::Variant::Dao;
    // The list's captions are the design's labels (the filter-row window's
    // detail list: the field names); the older window keeps the grid's titles.
    const QList<GridColumn> noLabels;
    switch (w.CurrentPage()) {
    case TStdDataWindow::ListPage:
        file.WriteColumns(QStringLiteral("Alanlar"),
                          FilterRowSettings::KeptColumns(*w.DBGColumns, w.DBG, 10, older ? nullptr : &design));
        break;
    case TStdDataWindow::DetailPage:
        if (w.DetailDataSet())
            file.WriteColumns(QStringLiteral("Detay Alanlar"),
                              FilterRowSettings::KeptColumns(*w.DBDColumns, w.DBD, 20, older ? nullptr : &noLabels));
        break;
    // Any other page counts as the record form. Its detail grid is written only when both the
    // record detail set and RDBD exist; otherwise no section changes, but the file is still saved.
    default:
        if (w.RecordDetailDataSet() && w.RDBD)
            file.WriteColumns(QStringLiteral("Record Form Detay Alanlar"),
                              FilterRowSettings::KeptColumns(*w.RDBDColumns, w.RDBD, 20, nullptr));
    }
    return SaveFile(file);
}

bool ChooseListColumns(TStdFilterRowWindow &w, FilterRowSettings &settings, const QList<GridColumn> &design)
{
    TDDSet *ds = w.List();
    tnm::TnmFile &file = settings.File();
    file.Load();
    // The columns already stored in the list section; their stored order is kept at the front of
    // the result.
    const QList<tnm::Column> current = file.Columns(QStringLiteral("Alanlar"));
    QStringList inFile;
    for (const tnm::Column &c : current)
        inFile << c.field;
    // The candidates are the list's own fields plus each design lookup column not among them,
    // compared case-insensitively. With no list, only the lookup columns remain.
    QStringList fields = ds ? ds->FieldNames() : QStringList();
    for (const GridColumn &d : design)
        if (d.lookup && !fields.contains(d.field, Qt::CaseInsensitive))
            fields << d.field;
    QStringList available;
    for (const QString &f : fields)
        if (!inFile.contains(f, Qt::CaseInsensitive))
            available << f;
    TFKolonD chooser(&w);
    chooser.SetLists(available, inFile);
    // Only an exec result of 1 writes anything; any other result leaves the file untouched.
    if (chooser.exec() != 1)
        return false;
    const QStringList picked = chooser.Chosen();
    // Picked stored columns come first in stored order, then new picks in pick order. For example,
    // file A,B,C with picks C,X,A gives A,C,X.
    QStringList chosen;
    for (const QString &f : inFile)
        if (picked.contains(f, Qt::CaseInsensitive))
            chosen << f;
    for (const QString &f : picked)
        if (!chosen.contains(f, Qt::CaseInsensitive))
            chosen << f;
    // A field's caption is the title of the first design column with that field and a non-empty
    // title; otherwise it is the field name.
    const auto label = [&design](const QString &field) {
        for (const GridColumn &d : design)
            if (d.field.compare(field, Qt::CaseInsensitive) == 0 && !d.title.isEmpty())
                return d.title;
        return field;
    };
    file.WriteColumns(QStringLiteral("Alanlar"), tnm::ChosenColumns(current, chosen, label, w.DBG->viewport()->width(),
                                                                    w.Variant().kind == filterrow::Variant::Dao));
    return SaveFile(file);
}

}  // namespace filterrow
