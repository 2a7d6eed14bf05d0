/*
 * Reads and writes one window's settings file through the TnmFile held in m_tnm, and turns grid
 * columns into file columns and back. Open has to run first: it takes over the older file, loads
 * it, remembers whether it was read and what went wrong, resolves the row limit and saves. Reload
 * then hands the held problem out once at a show. The per-key getters read keys of the "Genel",
 * "Başlık" and "Yazdır" sections, and only some of them save. The static helpers are shared by
 * ReadGridColumns, WriteFirstColumns and the window's layout commands.
 */
#include "ui/filterrow/FilterRowSettings.h"

#include "grid/FormConfig.h"
#include "core/session/TDDSet.h"
#include "core/sql/TypedSql.h"

#include <QTableView>

#include <memory>

namespace {

// The caption of a field: the label the design gave it, else its name.
QString DesignLabel(const QString &field, const QList<GridColumn> &design)
{
    // The loop does not break, so the last matching design entry with a non-empty title wins. For
    // example, entries "AD"→"Ad" and "ad"→"Adı" give "Adı". With no match the field name itself is
    // the caption.
    QString caption = field;
    for (const GridColumn &d : design)
        if (d.field.compare(field, Qt::CaseInsensitive) == 0 && !d.title.isEmpty())
            caption = d.title;
    return caption;
}

}  // namespace

bool FilterRowSettings::Open(const QString &formName, const QString &caption, const QString &defaultLimit)
{
    // The file of an earlier version (under the whole name) is taken over once.
    const tnm::Adoption file = tnm::AdoptOlderFile(formName, caption);
    m_tnm = tnm::TnmFile(file.path);
    // Only a Load that reports Status::Read counts as an existing file. Any other status leaves
    // m_fileExisted false until SetFileExisted.
    m_fileExisted = m_tnm.Load() == tnm::TnmFile::Status::Read;
    m_pendingProblem = m_tnm.Problem();
    // The adoption problem comes first and the load problem follows on a new line. Both are held
    // until Reload reports them.
    if (!file.problem.isEmpty())
        m_pendingProblem = m_pendingProblem.isEmpty() ? file.problem : file.problem + QLatin1Char('\n') + m_pendingProblem;
    // Only the exact value "2" opens the window maximized. Any other text, including the default
    // "1", opens it normally.
    const QString size = m_tnm.ValueWritten(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                                            QStringLiteral("1"));
    const QString limit = m_tnm.ValueWritten(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), defaultLimit);
    bool ok = false;
    // Worked cases: "250" gives "250". " 0 " is trimmed to 0 and gives empty, which means no
    // limit. "abc" fails to parse and gives "100" for Dao or defaultLimit for Ado.
    const int n = limit.trimmed().toInt(&ok);
    if (!ok)   // the older window's own fallback is 100
        m_listLimit = m_kind == filterrow::Variant::Dao ? QStringLiteral("100") : defaultLimit;
    else       // 0 (or less) lists without a limit
        m_listLimit = n > 0 ? QString::number(n) : QString();
    // Saved once both keys are read, so the file on disk holds the size and limit keys.
    m_tnm.Save();
    return size == QLatin1String("2");
}

FilterRowSettings::Reading FilterRowSettings::Reload()
{
    Reading r;
    r.status = m_tnm.Load();
    // The problem found by this load takes precedence. The one held from Open is used only when
    // this load found none. It is cleared in both cases, so it is told at most once.
    r.problem = m_tnm.Problem().isEmpty() ? m_pendingProblem : m_tnm.Problem();
    m_pendingProblem.clear();
    return r;
}

void FilterRowSettings::WriteFirstColumns(const TGridModel &list, const QTableView *view, const QList<GridColumn> &design,
                                          const QStringList &required)
{
    // Captions here come from the window's design labels through DesignLabel, not from the grid's
    // own titles.
    m_tnm.WriteColumns(QStringLiteral("Alanlar"), ColumnsForFile(list, view, &design));
    QList<tnm::Column> fields;
    for (const QString &f : required) {
        // Required-field captions come from the list grid's titles instead: the last non-empty
        // title matching case-insensitively, else the field name. Their width is 0.
        QString caption = f;
        for (const GridColumn &c : list.Columns())
            if (c.field.compare(f, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
                caption = c.title;
        fields.append(tnm::Column{f, caption, 0});
    }
    // The section is emptied first, so required fields dropped from `required` do not survive from
    // an earlier write.
    m_tnm.RemoveSection(QStringLiteral("Zorunlu Alanlar"));
    for (const tnm::Column &r : fields)
        m_tnm.SetValue(QStringLiteral("Zorunlu Alanlar"), r.field, r.caption);
    m_tnm.Save();
}

bool FilterRowSettings::DateFilterOn()
{
    return m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")) ==
           QLatin1String("1");
}

QString FilterRowSettings::DateField()
{
    return m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"));
}

bool FilterRowSettings::DateFieldHasTime()
{
    return m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                              QStringLiteral("0")) == QLatin1String("1");
}

bool FilterRowSettings::ListLocked() const
{
    // Uses Value, not ValueWritten, so reading the lock never writes the key. WriteListLockDefault
    // does that separately.
    return m_tnm.Value(QStringLiteral("Genel"), QStringLiteral("Listeden Bilgi Girilemesin"), QStringLiteral("0")) ==
           QLatin1String("1");
}

void FilterRowSettings::WriteListLockDefault()
{
    m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Listeden Bilgi Girilemesin"), QStringLiteral("0"));
}

bool FilterRowSettings::DetailLocked()
{
    return m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Detay Listeden Bilgi Girilemesin"),
                              QStringLiteral("0")) == QLatin1String("1");
}

QString FilterRowSettings::Title(const QString &key, const QString &fallback)
{
    return m_tnm.ValueWritten(QStringLiteral("Başlık"), key, fallback);
}

bool FilterRowSettings::UsesReportDesigns()
{
    const bool designs = m_tnm.ValueWritten(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"),
                                            QStringLiteral("1")) == QLatin1String("1");
    m_tnm.Save();
    return designs;
}

void FilterRowSettings::ReadGridColumns(const QString &section, TGridModel &model, const QTableView *view, TDDSet *ds)
{
    // A section with no keys means the first show. If the data set is closed, LearnFields opens it
    // empty to learn its fields. A model without columns then gets one per field. The columns are
    // written, and the set is closed again only if this call opened it.
    if (m_tnm.Keys(section).isEmpty()) {
        const bool wasOpen = ds->Active();
        if (!wasOpen)
            LearnFields(ds);
        if (model.Columns().isEmpty() && ds->FieldCount() > 0)
            model.SetColumns(FieldColumns(*ds));
        m_tnm.WriteColumns(section, ColumnsForFile(model, view, nullptr));
        if (!wasOpen)
            ds->Close();
    }
    // The file's columns are always read back. If none of them resolve, the result is empty and
    // the model keeps its current columns.
    const QList<GridColumn> cols = ColumnsFromFile(m_tnm.Columns(section), model.Columns(), ds);
    if (!cols.isEmpty())
        model.SetColumns(cols);
}

std::optional<QStringList> FilterRowSettings::ReadTabs(TRivuvezDB *db, FormSettings &fs)
{
    const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
    fs.tabField = m_tnm.ValueWritten(section, QStringLiteral("Tab de kullanilacak Alan"), QString());
    bool ok = false;
    // A width that does not parse, and a width of 1, both become 0, so tabWidth ends as 0 or at
    // least 2.
    fs.tabWidth = m_tnm.ValueWritten(section, QStringLiteral("Tab Genisligi"), QStringLiteral("0")).toInt(&ok);
    if (!ok)
        fs.tabWidth = 0;
    if (fs.tabWidth < 2)
        fs.tabWidth = 0;
    fs.tabSql = m_tnm.Value(section, QStringLiteral("SQL"));
    // Without a tab field the result is an empty list, not nullopt, so the strip is built with no
    // tabs.
    if (fs.tabField.trimmed().isEmpty())
        return QStringList();
    QStringList captions;
    if (!fs.tabSql.trimmed().isEmpty()) {
        // A failing query leaves the strip as it is.
        TDDSet *raw = nullptr;
        // The settings file's statement, written by a user: read as typed SQL.
        const bool rows = typedsql::OpenNewForReading(raw, fs.tabSql, db);
        // The unique_ptr owns whatever OpenNewForReading created. A null or inactive set returns
        // nullopt, and the caller then leaves the strip alone.
        std::unique_ptr<TDDSet> q(raw);
        if (!q || !q->Active())
            return std::nullopt;
        if (rows) {
            // Captions are "&0 HEPSI" followed by "&1 <first column of row 1>", "&2 …". If `rows`
            // is false while the set is active, the list stays empty.
            captions << QStringLiteral("&0 HEPSI");
            int n = 0;
            for (q->First(); !q->Eof(); q->Next())
                captions << QLatin1Char('&') + QString::number(++n) + QLatin1Char(' ') + q->DisplayText(q->RecNo(), 0);
        }
    } else {
        captions << QStringLiteral("&0 HEPSI");
        int n = 0;
        // Keys "1" to "100" are scanned and empty ones skipped, but the numbering stays
        // contiguous. For example, 1="A", 3="B" gives "&1 A", "&2 B".
        for (int i = 1; i <= 100; ++i) {
            const QString v = m_tnm.Value(section, QString::number(i));
            if (!v.isEmpty())
                captions << QLatin1Char('&') + QString::number(++n) + QLatin1Char(' ') + v;
        }
    }
    return captions;
}

QString FilterRowSettings::ChooseRecordReport(const QString &formName,
                                              const std::function<int(const QStringList &)> &chooser)
{
    // Reloaded so that edits made to the file since the show are seen.
    m_tnm.Load();
    const bool older = m_kind == filterrow::Variant::Dao;
    const QString &name = formName;
    // Dao carries on without a file and creates the section below. Ado returns empty.
    if (!older && !m_tnm.Exists())
        return QString();   // nothing is printed without the settings file
    const QString section = QStringLiteral("Raporlar");
    QStringList keys = m_tnm.Keys(section);
    if (keys.isEmpty()) {
        // An empty section is seeded with one entry and saved, so the next call finds it.
        m_tnm.SetValue(section, name + QStringLiteral(" Formu"), older ? name + QStringLiteral(".RPF") : name);
        m_tnm.Save();
        keys = m_tnm.Keys(section);
    }
    // Dao's standard name is the first eight characters plus ".RPF", for example "MUSTERIKART" →
    // "MUSTERIK.RPF". The seeded entry uses the whole name instead.
    const QString standard = older ? name.left(8) + QStringLiteral(".RPF") : name;
    // With fewer than two entries the chooser is never asked.
    if (keys.size() < 2)
        return standard;
    const int chosen = chooser ? chooser(keys) : -1;
    // With no chooser or an index out of range, Dao falls back to the standard report and Ado
    // prints nothing.
    if (chosen < 0 || chosen >= keys.size())
        return older ? standard : QString();
    return m_tnm.Value(section, keys.at(chosen));
}

// ---- Columns between a grid and the file ---------------------------------------------------

QList<tnm::Column> FilterRowSettings::ColumnsForFile(const TGridModel &model, const QTableView *view,
                                                     const QList<GridColumn> *labels)
{
    QList<tnm::Column> out;
    const QList<GridColumn> &columns = model.Columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        int width = c.width;
        // Width falls back from the model's width, to the view's column width, to 100. A column
        // with width 0 in a view where it measures 0 gets 100.
        if (width <= 0)
            width = view ? view->columnWidth(i) : 100;
        if (width <= 0)
            width = 100;
        // With labels: the label the descendant gave the field.
        const QString caption = labels ? DesignLabel(c.field, *labels) : c.title.isEmpty() ? c.field : c.title;
        out.append(tnm::Column{c.field, caption, width});
    }
    return out;
}

QList<tnm::Column> FilterRowSettings::KeptColumns(const TGridModel &model, const QTableView *view, int narrowest,
                                                  const QList<GridColumn> *labels)
{
    QList<tnm::Column> out;
    for (int i = 0; i < model.columnCount(); ++i) {
        // A hidden column counts as width 0, so it goes whenever narrowest is 0 or more. With
        // narrowest 10, a column of width 10 goes and one of 11 stays. The view must not be null.
        const int w = view->isColumnHidden(i) ? 0 : view->columnWidth(i);
        if (w <= narrowest)
            continue;   // dragged narrow: the column goes
        const GridColumn &c = model.Columns().at(i);
        const QString caption = labels ? DesignLabel(c.field, *labels) : c.title.isEmpty() ? c.field : c.title;
        out.append(tnm::Column{c.field, caption, w});
    }
    return out;
}

QList<GridColumn> FilterRowSettings::ColumnsFromFile(const QList<tnm::Column> &columns, const QList<GridColumn> &known,
                                                     TDDSet *ds)
{
    QList<GridColumn> out;
    for (const tnm::Column &c : columns) {
        GridColumn g;
        bool found = false;
        // A known column is copied whole, so its display format and other settings survive. Only
        // the caption and width come from the file.
        for (const GridColumn &k : known)
            if (k.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                g = k;
                found = true;
                break;
            }
        // A name that is neither a field of the list nor a column the window
        // knows is left out (it would only give an empty column).
        if (!found) {
            if (!ds || ds->FindField(c.field) < 0)
                continue;
            // Takes the field name as the data set spells it, not as the file wrote it.
            g.field = ds->FieldName(ds->FindField(c.field));
        }
        g.title = c.caption;
        g.width = c.width;
        // Times of day shown as hours and minutes.
        if (g.displayFormat.isEmpty() && g.field.toUpper().contains(QLatin1String("SAAT")))
            g.displayFormat = QStringLiteral("HH:MM");
        out.append(g);
    }
    return out;
}

QList<GridColumn> FilterRowSettings::FieldColumns(const TDDSet &ds)
{
    QList<GridColumn> all;
    for (const QString &f : ds.FieldNames())
        all.append(GridColumn{f, QString(), 0, QString(), std::nullopt});
    return all;
}

bool FilterRowSettings::LearnFields(TDDSet *ds)
{
    // A closed list without fields is opened once with nothing in it.
    if (!ds || ds->Active() || ds->FieldCount() > 0)
        return false;
    // The filter and command text are saved, then replaced so the query returns no rows. They are
    // restored after Open whether it succeeded or not. The set is left open for the caller to
    // close, and the error text is discarded.
    const QString filter = ds->eFilter;
    const QString command = ds->CommandText;
    ds->eFilter = QStringLiteral("1=0");
    if (!ds->eNotClrCT)
        ds->CommandText.clear();
    QString err;
    const bool opened = ds->Open(&err);
    ds->eFilter = filter;
    ds->CommandText = command;
    return opened;
}
