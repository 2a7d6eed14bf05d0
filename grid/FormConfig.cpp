/*
 * Keeps each window's settings in the FORMLAR row named by its form name: it creates and upgrades
 * the config tables, reads a row into FormSettings and inserts a default row when none exists. It
 * also writes single columns back. Label captions are kept as a "name=caption;" text, and required
 * fields as a comma list, with helpers that parse and rebuild both. ResetFormDesign deletes a
 * form's rows and, if asked, its column-layout file under the Tnm folder. UpgradeFormlarTable is
 * guarded by a config flag, so its column additions run once per configuration.
 */
#include "grid/FormConfig.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace formconfig {

namespace {

const QString kUpgradeSection = QStringLiteral("Guncelleme");
const QString kUpgradeKey = QStringLiteral("Formlar Tablosu Yenilendi");

QString RowSelect(const QString &name)
{
    return QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SQLQuote(name);
}

bool On(const TDDSet &ds, const char *column)
{
    return ds.AsInteger(QLatin1String(column)) == 1;
}

FormSettings FromRow(const TDDSet &ds)
{
    FormSettings s;
    s.found = true;
    auto text = [&ds](const char *c) { return ds.AsString(QLatin1String(c)); };
    s.caption = text("CAPTION");
    s.windowState = ds.AsInteger(QStringLiteral("WSTATE"));
    s.maxRecords = ds.AsInteger(QStringLiteral("MAXKAYIT"));
    s.listTitle = text("LBASLIK");
    s.recordTitle = text("KBASLIK");
    s.detailTitle = text("DBASLIK");
    s.width = ds.AsInteger(QStringLiteral("WIDTH"));
    s.height = ds.AsInteger(QStringLiteral("HEIGHT"));
    s.listEditing = On(ds, "LGIRIS");
    s.detailEditing = On(ds, "DGIRIS");
    s.dateField = text("TARIHALANI").trimmed();
    s.tabField = text("TABALAN").trimmed();
    s.tabWidth = ds.AsInteger(QStringLiteral("TABGENISLIK"));
    s.tabSql = text("TABSQL");
    s.tabs = text("TABS");
    s.labels = text("ETIKETLER");
    s.requiredFields = text("ZORUNLUALAN");
    s.recordPageActive = On(ds, "KAYITSAYFASIAKTIF");
    // A NULL TASARIMAKTIF counts as on, which matches the upgrade setting NULLs to 1. For the
    // other flags only the value 1 means on.
    s.designActive = ds.IsNull(QStringLiteral("TASARIMAKTIF")) || On(ds, "TASARIMAKTIF");
    s.detailTable = text("DETAYTABLO").trimmed();
    s.detailKey = text("DETAYKEY").trimmed();
    s.masterKey = text("MASTERKEY").trimmed();
    s.tableName = text("ETABLENAME");
    s.filter = text("EFILTER");
    s.columns = text("ECOLUMNS");
    s.order = text("EORDER");
    return s;
}

QString Cut(const QString &text, int width)
{
    return text.left(width);
}

}  // namespace

void CreateConfigTables(TRivuvezDB *db)
{
    // Only on a server database. CreateTableOnce is given no column list and takes the columns
    // from the catalogue.
    if (!db || !db->IsServer())
        return;
    // The catalogue gives each of them its columns.
    CreateTableOnce(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"), QString());
    CreateTableOnce(QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"), QString());
    CreateTableOnce(QStringLiteral("LANGCAPT"), QStringLiteral("LANGID"), QString());
    CreateTableOnce(QStringLiteral("TDMENU"), QStringLiteral("MENUID"), QString());
    CreateTableOnce(QStringLiteral("TDCONNSTR"), QStringLiteral("TDCONNSTRID"), QString());
}

void UpgradeFormlarTable(TRivuvezDB *db)
{
    if (!db)
        return;
    // Any stored value other than "0" means the upgrade already ran.
    if (ReadConfig(kUpgradeSection, kUpgradeKey, QStringLiteral("0")) != QLatin1String("0"))
        return;
    // The old upgrade dropped EFILTER and added it again to widen it, which lost
    // the filters of the dynamic lists; the schema repair widens it in place.
    static const char *const columns[][2] = {
        {"WIDTH", "INT"},          {"HEIGHT", "INT"},          {"TASARIMAKTIF", "INT"},
        {"KAYITSAYFASIAKTIF", "INT"}, {"EFILTER", "NVARCHAR(150)"}, {"DETAYTABLO", "NVARCHAR(30)"},
        {"DETAYKEY", "NVARCHAR(30)"}, {"MASTERKEY", "NVARCHAR(30)"}, {"FSCRIPT", "NTEXT"},
        {"SCRIPTEVENTS", "NTEXT"}};
    const QStringList present = schema::ColumnNames(*db, QStringLiteral("FORMLAR"));
    // An empty column list (no FORMLAR table found) skips the changes. The flag below is still
    // written, so the upgrade is not tried again.
    if (!present.isEmpty()) {
        for (const auto &c : columns)
            if (!present.contains(QLatin1String(c[0])))
                AddColumnOnce(QStringLiteral("FORMLAR"), QLatin1String(c[0]), QLatin1String(c[1]));
        RunSQLQuiet(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=1 WHERE TASARIMAKTIF IS NULL"));
    }
    WriteConfig(kUpgradeSection, kUpgradeKey, QStringLiteral("1"));
}

FormSettings ReadFormRow(const QString &name)
{
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw, RowSelect(name));
    // From here the data set is owned by the unique_ptr, so it is released on both the not-found
    // and the found return.
    std::unique_ptr<TDDSet> ds(raw);
    if (!found)
        return {};
    return FromRow(*ds);
}

QString DefaultRowStatement(const FormDefaults &d)
{
    bool ok = false;
    // An unreadable or negative list limit falls back to 1000 records.
    int limit = CoreValues.ListRecordLimit.trimmed().toInt(&ok);
    if (!ok || limit < 0)
        limit = 1000;
    const QString caption = SQLQuote(Cut(d.caption, 50));
    // The first value packs FORMADI, TASARIMAKTIF = 1 and CAPTION, so these 15 values fill the 17
    // columns below in order. Each text is cut to the width given, so that the insert does not
    // exceed the column size (EFILTER 150, as the upgrade widens it). The caption is used for
    // CAPTION and for the three title columns.
    const QStringList values = {
        SQLQuote(Cut(d.name, 50)) + QStringLiteral(",1,") + caption,
        d.maximised ? QStringLiteral("2") : QStringLiteral("1"),
        QString::number(limit),
        caption,
        caption,
        caption,
        d.listEditing ? QStringLiteral("1") : QStringLiteral("0"),
        d.detailEditing ? QStringLiteral("1") : QStringLiteral("0"),
        SQLQuote(Cut(d.tableName, 50)),
        SQLQuote(Cut(d.filter, 150)),
        SQLQuote(Cut(d.columns, 100)),
        SQLQuote(Cut(d.order, 15)),
        QString::number(d.width),
        QString::number(d.height),
        SQLQuote(Cut(d.dateBarCaption, 15)),
    };
    return QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, "
                          "LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES (") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Returns the stored row if there is one; otherwise it inserts the defaults and reads the row
// back, so the returned settings always come from the table. When the insert fails and the row
// still cannot be found, the error is reported and a FormSettings with found false is returned.
FormSettings ReadFormValues(const FormDefaults &defaults)
{
    FormSettings s = ReadFormRow(defaults.name);
    if (s.found)
        return s;
    try {
        RunSQLRaising(FSDM->q2, DefaultRowStatement(defaults));
    } catch (const SqlError &e) {
        // Another workstation may have inserted it in the meantime.
        s = ReadFormRow(defaults.name);
        if (!s.found)
            HandleError(e.message());
        return s;
    }
    return ReadFormRow(defaults.name);
}

void StoreValue(TRivuvezDB *db, const QString &name, const QString &column, const QString &value)
{
    TDDSet ds(db);
    ds.CommandText = RowSelect(name);
    QString err;
    if (!ds.Open(&err))
        throw SqlError(err);
    // A form without a row is left alone: nothing is inserted.
    if (ds.IsEmpty())
        return;
    ds.Edit();
    try {
        ds.SetValue(column, value);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// ---- Label captions ---------------------------------------------------------------------

QList<QPair<QString, QString>> LabelEntries(const QString &labels)
{
    QList<QPair<QString, QString>> entries;
    for (const QString &piece : labels.split(QLatin1Char(';'))) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        // A piece with no "=" or with "=" first (no name) is skipped. The name is trimmed but the
        // caption is kept as written.
        if (eq <= 0)
            continue;
        entries.append({piece.left(eq).trimmed(), piece.mid(eq + 1)});
    }
    return entries;
}

// Drops every entry with the same name (case ignored) and appends the new one at the end. Example:
// "a=x;b=y;" with label "A" and caption "z" gives "b=y;A=z;".
QString SetLabelEntry(const QString &labels, const QString &label, const QString &caption)
{
    QString out;
    for (const auto &[name, text] : LabelEntries(labels))
        if (name.compare(label, Qt::CaseInsensitive) != 0)
            out += name + QLatin1Char('=') + text + QLatin1Char(';');
    return out + label + QLatin1Char('=') + caption + QLatin1Char(';');
}

QString LabelCaptionProblem(const QString &caption)
{
    // ";" and "=" separate the entries of the labels text, so a caption containing either would
    // split into wrong entries when read back.
    if (caption.contains(QLatin1Char(';')) || caption.contains(QLatin1Char('=')))
        return QStringLiteral("Etiket metninde \";\" ve \"=\" kullanılamaz.");
    return QString();
}

// ---- Required fields ----------------------------------------------------------------------

QStringList RequiredFieldNames(const QString &list)
{
    QStringList names;
    for (const QString &piece : list.split(QLatin1Char(','))) {
        const QString n = piece.trimmed();
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

bool IsRequiredField(const QString &list, const QString &field)
{
    for (const QString &n : RequiredFieldNames(list))
        if (n.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every name gets a trailing comma, such as "A,B,". RequiredFieldNames drops the empty last piece,
// so the text reads back as the same names.
QString RequiredFieldsText(const QStringList &names)
{
    QString out;
    for (const QString &n : names)
        out += n + QLatin1Char(',');
    return out;
}

// ---- Reset --------------------------------------------------------------------------------

QString LayoutFile(const QString &formName, const QString &userCode)
{
    const QString tnm = progfolder::ResolvePath(QStringLiteral("Tnm"));
    // Per-user layouts are the default ("1"). With an empty user code the file sits directly in
    // the Tnm folder.
    const bool perUser = ReadParam(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                                   QStringLiteral("1")) == QLatin1String("1");
    QString path = tnm;
    if (perUser && !userCode.isEmpty())
        path += QLatin1Char('/') + userCode;
    path += QLatin1Char('/') + formName + QStringLiteral("2.tnm");
    const QString clean = QDir::cleanPath(path);
    // After ".." parts are resolved, a path outside the Tnm folder, for example from a form name
    // containing "../", gives an empty result, and nothing is removed.
    if (!progfolder::IsInside(clean, tnm))
        return QString();
    return clean;
}

void ResetFormDesign(const QString &formName, const QString &userCode)
{
    if (!AskYesNo(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
        return;
    // Detail rows go first, then the form row. On the next open ReadFormValues recreates the row
    // with defaults.
    RunSQL(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + SQLQuote(formName));
    RunSQL(QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI=") + SQLQuote(formName));
    // The layout file is removed only on this second confirmation. The database rows are already
    // deleted whatever the answer.
    if (AskYesNo(QStringLiteral("Kolon Tasarımları da Silinsin mi ?"))) {
        const QString file = LayoutFile(formName, userCode);
        if (!file.isEmpty())
            QFile::remove(file);
    }
    ShowInfo(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
}

}  // namespace formconfig
