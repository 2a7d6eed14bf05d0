/*
 * Moves the open bills (ADISYON) and their lines (ADSSATIR) between the database and a pair of XML
 * rowset files in the form ADO persists. The lines file is named after the bills file with "Str"
 * appended. WriteRowset and ReadRowset turn rows into that format and back, by the schema
 * catalogue's column types. ExportBills reads one snapshot and writes both files.
 * DeleteExportedBills later removes the exported bills only if they still match the rows
 * ExportBills kept. ImportBills reads both files and inserts their bills under newly drawn keys,
 * at most once per file content.
 */
#include "pos/BillFiles.h"

#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace billfiles {

namespace {

// RememberFileName stores the last path under this section and key.
const QString kSection = QStringLiteral("Adisyon Aktarim");
const QString kKey = QStringLiteral("Dosya Adı");
// These are the namespace URIs bound to the s, dt, rs and z prefixes. ReadRowset matches elements
// by URI, never by prefix.
const QString kNsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsZ = QStringLiteral("#RowsetSchema");

// This is the dt:type declared for each catalogue type in the schema part. A type the switch does
// not list falls back to string.
QString TypeName(const schema::Column &c)
{
    switch (c.type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
        return QStringLiteral("int");
    case schema::ColType::Flag:
    case schema::ColType::SmallInt:
        return QStringLiteral("i2");
    case schema::ColType::Float:
        return QStringLiteral("float");
    case schema::ColType::Text:
    case schema::ColType::Memo:
        return QStringLiteral("string");
    case schema::ColType::Date:
    case schema::ColType::DateTime:
        return QStringLiteral("dateTime");
    case schema::ColType::Time:
        return QStringLiteral("time");
    case schema::ColType::Blob:
        return QStringLiteral("bin.hex");
    }
    return QStringLiteral("string");
}

// A stored value as the file writes it; a null value is not written.
QString ValueText(const schema::Column &c, const QVariant &v)
{
    switch (c.type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::Flag:
    case schema::ColType::SmallInt:
        // Flag columns are written as numbers, although ReadValue also accepts the words True and
        // False.
        return QString::number(v.toLongLong());
    case schema::ColType::Float:
        // The shortest form that reads back to the same double is used, so 2.5 is written as
        // "2.5".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case schema::ColType::Date:
        // Date columns get a zero time appended. ReadValue accepts both that form and a bare date.
        return TDDSet::ToDate(v).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
    case schema::ColType::DateTime:
        return TDDSet::ToDateTime(v).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case schema::ColType::Time:
        return TDDSet::ToTime(v).toString(QStringLiteral("HH:mm:ss"));
    case schema::ColType::Blob:
        // A blob is written as hex, two characters per byte, which is why ReadValue rejects
        // odd-length text.
        return QString::fromLatin1(v.toByteArray().toHex());
    case schema::ColType::Text:
    case schema::ColType::Memo:
        break;
    }
    // Text and Memo are written as their string value.
    return v.toString();
}

// A value of the file as the column's type; nullopt when it does not read.
std::optional<QVariant> ReadValue(const schema::Column &c, const QString &text)
{
    bool ok = false;
    switch (c.type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::Flag:
    case schema::ColType::SmallInt: {
        const qlonglong n = text.toLongLong(&ok);
        if (!ok) {
            // ADO writes booleans as words.
            if (c.type == schema::ColType::Flag && (text == QLatin1String("True") || text == QLatin1String("False")))
                return QVariant(text == QLatin1String("True") ? 1 : 0);
            return std::nullopt;
        }
        return QVariant(n);
    }
    case schema::ColType::Float: {
        const double d = text.toDouble(&ok);
        // NaN and infinity are refused, so such a value never reaches an insert.
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return QVariant(d);
    }
    case schema::ColType::Date: {
        // A full date-time is tried first, and only its date part is kept.
        const QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (d.isValid())
            return QVariant(d.date());
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? std::optional<QVariant>(QVariant(day)) : std::nullopt;
    }
    case schema::ColType::DateTime: {
        QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (!d.isValid()) {
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (!day.isValid())
                return std::nullopt;
            // A bare date is read as midnight of that day.
            d = QDateTime(day, QTime(0, 0));
        }
        return QVariant(d);
    }
    case schema::ColType::Time: {
        QTime t = QTime::fromString(text, Qt::ISODate);
        if (!t.isValid()) {
            // A full date-time is also accepted here, and only its time part is kept.
            const QDateTime d = QDateTime::fromString(text, Qt::ISODate);
            if (!d.isValid())
                return std::nullopt;
            t = d.time();
        }
        return QVariant(t);
    }
    case schema::ColType::Blob: {
        const QByteArray hex = text.toLatin1();
        if (hex.size() % 2 != 0)
            return std::nullopt;
        return QVariant(QByteArray::fromHex(hex));
    }
    case schema::ColType::Text:
    case schema::ColType::Memo:
        // Text longer than the declared width is refused rather than cut. A width of 0 means no
        // limit, and Memo is never checked.
        if (c.type == schema::ColType::Text && c.width > 0 && text.size() > c.width)
            return std::nullopt;
        return QVariant(text);
    }
    return QVariant(text);
}

QString FileError(const QString &path, const QString &why)
{
    // Only the file name, not the full path, goes into the message.
    return QStringLiteral("Adisyon dosyası okunamadı: ") + QFileInfo(path).fileName() + QStringLiteral(" (") + why +
           QLatin1Char(')');
}

// The rows of a statement, by the catalogue's columns of `table`.
QList<QVariantMap> ReadRows(TRivuvezDB &db, const QString &statement, const schema::Table &table)
{
    QString err;
    std::unique_ptr<QSqlQuery> q = db.Run(statement, &err);
    if (!q)
        throw SqlError(err);
    QList<QVariantMap> rows;
    while (q->next()) {
        const QSqlRecord r = q->record();
        QVariantMap row;
        for (const schema::Column &c : table.columns) {
            // Only catalogue columns are taken. A column missing from the result and a null value
            // both leave the key out of the map, so the two look the same. DeleteExportedBills
            // relies on this when it compares maps.
            const int i = r.indexOf(QLatin1String(c.name));
            if (i >= 0 && !r.isNull(i))
                row.insert(QLatin1String(c.name), r.value(i));
        }
        rows << row;
    }
    return rows;
}

// For example, {3,7,12} gives "3,7,12". An empty list gives an empty text, which is why callers
// build IN lists only when there are keys.
QString KeyList(const QList<int> &keys)
{
    QStringList parts;
    for (int k : keys)
        parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

// Inserts one row with its values bound; `skip` names the columns the
// database gives (the line key).
void InsertRow(TRivuvezDB &db, const QString &table, const QVariantMap &row, const QString &skip = QString())
{
    QStringList cols, marks;
    QVariantList binds;
    // Only keys present in the row are inserted, in the map's alphabetical key order, each bound
    // to its value, so absent columns take the database's defaults. `skip` drops the key the
    // database assigns.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key() == skip)
            continue;
        cols << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    QString err;
    if (!db.Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                    &err, 0, nullptr, binds))
        throw SqlError(err);
}

}  // namespace

QString LastFileName()
{
    // The path is read through the settings catalogue entry, while the write goes through kSection
    // and kKey.
    return ReadSetting(settings::AdisyonAktarimDosyaAdi);
}

void RememberFileName(const QString &path)
{
    WriteConfig(kSection, kKey, path);
}

QString LinesFileName(const QString &path)
{
    // For example, "ads.xml" gives "ads.xmlStr".
    return path + QStringLiteral("Str");
}

bool WriteRowset(const QString &path, const Rowset &rowset, QString *error)
{
    // The catalogue table, not the rows' keys, decides which columns the file declares and writes.
    const schema::Table *table = schema::FindTable(rowset.table);
    if (!table) {
        if (error)
            *error = QStringLiteral("Bilinmeyen tablo: ") + rowset.table;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = path + QStringLiteral(" yazılamadı: ") + file.errorString();
        return false;
    }
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(kNsS, QStringLiteral("s"));
    w.writeNamespace(kNsDt, QStringLiteral("dt"));
    w.writeNamespace(kNsRs, QStringLiteral("rs"));
    w.writeNamespace(kNsZ, QStringLiteral("z"));
    w.writeStartElement(QStringLiteral("xml"));
    w.writeStartElement(kNsS, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(kNsS, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(kNsRs, QStringLiteral("updatable"), QStringLiteral("true"));
    // rs:number counts the columns from 1, in catalogue order.
    int number = 0;
    for (const schema::Column &c : table->columns) {
        w.writeStartElement(kNsS, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), QLatin1String(c.name));
        w.writeAttribute(kNsRs, QStringLiteral("number"), QString::number(++number));
        w.writeAttribute(kNsRs, QStringLiteral("nullable"), c.notNull ? QStringLiteral("false") : QStringLiteral("true"));
        w.writeAttribute(kNsRs, QStringLiteral("writeunknown"), QStringLiteral("true"));
        w.writeEmptyElement(kNsS, QStringLiteral("datatype"));
        w.writeAttribute(kNsDt, QStringLiteral("type"), TypeName(c));
        // maxLength is written only for Text with a positive width, the same case that ReadValue
        // checks for length.
        if (c.type == schema::ColType::Text && c.width > 0)
            w.writeAttribute(kNsDt, QStringLiteral("maxLength"), QString::number(c.width));
        if (c.type == schema::ColType::Memo)
            w.writeAttribute(kNsRs, QStringLiteral("long"), QStringLiteral("true"));
        w.writeEndElement();
    }
    w.writeEmptyElement(kNsS, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement();   // ElementType
    w.writeEndElement();   // Schema
    w.writeStartElement(kNsRs, QStringLiteral("data"));
    for (const QVariantMap &row : rowset.rows) {
        // Each row is an empty z:row element whose attributes are its non-null values. An omitted
        // value reads back as an absent key.
        w.writeEmptyElement(kNsZ, QStringLiteral("row"));
        for (const schema::Column &c : table->columns) {
            const QVariant v = row.value(QLatin1String(c.name));
            if (v.isValid() && !v.isNull())
                w.writeAttribute(QLatin1String(c.name), ValueText(c, v));
        }
    }
    w.writeEndElement();   // data
    w.writeEndElement();   // xml
    w.writeEndDocument();
    // On a stream error commit is never called, so the uncommitted QSaveFile discards its
    // temporary file.
    if (w.hasError() || !file.commit()) {
        if (error)
            *error = path + QStringLiteral(" yazılamadı: ") + file.errorString();
        return false;
    }
    return true;
}

bool ReadRowset(const QString &path, const QString &tableName, Rowset *rowset, QString *error)
{
    // Every failure returns false through this lambda. `out` is copied into `rowset` only at the
    // end, so the caller's rowset is untouched on failure.
    auto fail = [&](const QString &why) {
        if (error)
            *error = FileError(path, why);
        return false;
    };
    const schema::Table *table = schema::FindTable(tableName);
    if (!table)
        return fail(QStringLiteral("bilinmeyen tablo ") + tableName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QXmlStreamReader r(&file);
    Rowset out;
    out.table = QString::fromLatin1(table->name);
    // These flags enforce the file's order: the xml root first, Schema before data, rows only
    // after data has opened, and both data and root closed at the end. A truncated file therefore
    // fails as incomplete.
    bool sawRoot = false, sawSchema = false, sawData = false, dataClosed = false, rootClosed = false;
    QSet<QString> declared;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.namespaceUri() == kNsRs && r.name() == QLatin1String("data"))
                dataClosed = true;
            else if (r.name() == QLatin1String("xml") && r.namespaceUri().isEmpty())
                rootClosed = true;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (!sawRoot) {
            if (r.name() != QLatin1String("xml"))
                return fail(QStringLiteral("kayıt kümesi dosyası değil"));
            sawRoot = true;
            continue;
        }
        if (r.namespaceUri() == kNsS && r.name() == QLatin1String("Schema")) {
            sawSchema = true;
        } else if (r.namespaceUri() == kNsS && r.name() == QLatin1String("AttributeType")) {
            // Names are compared upper-cased. A declared column that the catalogue does not know
            // is ignored, and so are row attributes for it.
            const QString name = r.attributes().value(QStringLiteral("name")).toString().toUpper();
            if (schema::FindColumn(*table, name)) {
                declared.insert(name);
                out.columns << name;
            }
        } else if (r.namespaceUri() == kNsRs && r.name() == QLatin1String("data")) {
            if (!sawSchema)
                return fail(QStringLiteral("şema yok"));
            sawData = true;
        } else if (r.namespaceUri() == kNsZ && r.name() == QLatin1String("row")) {
            if (!sawData)
                return fail(QStringLiteral("veri bölümü dışında kayıt"));
            QVariantMap row;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                const QString name = a.name().toString().toUpper();
                if (!declared.contains(name))
                    continue;
                const schema::Column *c = schema::FindColumn(*table, name);
                // `c` is found for every name here, because only catalogue columns enter
                // `declared`.
                const std::optional<QVariant> v = ReadValue(*c, a.value().toString());
                if (!v)
                    return fail(QStringLiteral("satır ") + QString::number(out.rows.size() + 1) + QStringLiteral(", ") +
                                name + QStringLiteral(": geçersiz değer \"") + a.value().toString() + QLatin1Char('"'));
                row.insert(name, *v);
            }
            out.rows << row;
        }
    }
    if (r.hasError())
        return fail(r.errorString() + QStringLiteral(", satır ") + QString::number(r.lineNumber()));
    if (!sawSchema || !sawData || !dataClosed || !rootClosed)
        return fail(QStringLiteral("dosya eksik"));
    *rowset = out;
    return true;
}

ExportResult ExportBills(TRivuvezDB *db, const QString &path)
{
    ExportResult result;
    if (!db) {
        result.error = TRivuvezDB::NoConnectionText();
        return result;
    }
    const schema::Table *bills = schema::FindTable(QStringLiteral("ADISYON"));
    const schema::Table *lines = schema::FindTable(QStringLiteral("ADSSATIR"));
    Rowset b, l;
    b.table = QStringLiteral("ADISYON");
    l.table = QStringLiteral("ADSSATIR");
    // An existing file is replaced only when it is a transfer file itself:
    // a name typed by mistake (the database, a settings file) is never
    // written over.
    for (const auto &[file, table] : {std::pair{path, b.table}, std::pair{LinesFileName(path), l.table}}) {
        Rowset old;
        // This check runs for both files before anything is read from the database. A file that
        // does not exist passes it.
        if (QFileInfo::exists(file) && !ReadRowset(file, table, &old, nullptr)) {
            result.error = file + QStringLiteral(" bir adisyon aktarım dosyası değil; üzerine yazılmadı.");
            return result;
        }
    }
    try {
        // One snapshot of the bills and their lines.
        ScopedTransaction t(*db);
        // Rows are read by the catalogue columns, the same way DeleteExportedBills reads them, so
        // the two can be compared later.
        b.rows = ReadRows(*db, QStringLiteral("SELECT * FROM ADISYON ORDER BY FISCOUNTER"), *bills);
        for (const QVariantMap &row : b.rows)
            result.billKeys << row.value(QStringLiteral("FISCOUNTER")).toInt();
        // With no bills there is no query, because the IN list would be empty; the lines file is
        // then written with no rows.
        if (!result.billKeys.isEmpty())
            l.rows = ReadRows(*db, QStringLiteral("SELECT * FROM ADSSATIR WHERE FISCOUNTER IN (") + KeyList(result.billKeys) +
                                  QStringLiteral(") ORDER BY FISCOUNTER,COUNTER"),
                              *lines);
        t.Commit();
    } catch (const SqlError &e) {
        result.error = e.message();
        // The keys are cleared so that DeleteExportedBills, given this result, deletes nothing.
        result.billKeys.clear();
        return result;
    }
    // The lines first: a bills file is never left without its lines.
    if (!WriteRowset(LinesFileName(path), l, &result.error) || !WriteRowset(path, b, &result.error)) {
        result.billKeys.clear();
        return result;
    }
    result.lines = int(l.rows.size());
    // The rows are kept exactly as read, for the comparison in DeleteExportedBills.
    result.billRows = b.rows;
    result.lineRows = l.rows;
    result.ok = true;
    return result;
}

QString ChangedSinceExportText()
{
    return QStringLiteral("Aktarılan adisyonlardan biri aktarımdan sonra başka bir terminalde değişti; hiçbir adisyon "
                          "silinmedi. Adisyonları yeniden aktarın.");
}

bool DeleteExportedBills(TRivuvezDB *db, const ExportResult &exported, QString *error)
{
    const QList<int> &billKeys = exported.billKeys;
    // Nothing was exported, so this is success with nothing done.
    if (billKeys.isEmpty())
        return true;
    try {
        ScopedTransaction t(dbaccess::Require(db));
        const QString keys = KeyList(billKeys);
        // The bills as they stand now, locked against every change of theirs
        // until the delete ends (each change of a bill locks the bill first).
        const QList<QVariantMap> bills =
            ReadRows(*db, QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER IN (") + keys +
                              QStringLiteral(") ORDER BY FISCOUNTER") + db->LockRowsClause(),
                     *schema::FindTable(QStringLiteral("ADISYON")));
        const QList<QVariantMap> lines =
            ReadRows(*db, QStringLiteral("SELECT * FROM ADSSATIR WHERE FISCOUNTER IN (") + keys +
                              QStringLiteral(") ORDER BY FISCOUNTER,COUNTER"),
                     *schema::FindTable(QStringLiteral("ADSSATIR")));
        // Maps compare every key and value, and both reads use the same ORDER BY. Any changed
        // value, or any line added to or removed from an exported bill, refuses the whole
        // deletion.
        if (bills != exported.billRows || lines != exported.lineRows)
            throw SqlError(ChangedSinceExportText());
        QString err;
        // The tables are freed first, because the EXISTS needs the bill rows still in place. Then
        // the lines go, then the bills.
        for (const QString &sql : {QStringLiteral("UPDATE MASALAR SET STATU=0 WHERE EXISTS (SELECT 1 FROM ADISYON WHERE "
                                                  "ADISYON.MASANO=MASALAR.MASANO AND ADISYON.DEPKODU=MASALAR.DEPART AND "
                                                  "ADISYON.FISCOUNTER IN (") +
                                       keys + QStringLiteral("))"),
                                   QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER IN (") + keys + QLatin1Char(')'),
                                   QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER IN (") + keys + QLatin1Char(')')})
            if (!db->Execute(sql, &err))
                throw SqlError(err);
        // Each bill that left the database is told, with its going.
        for (int key : billKeys)
            WriteAuditLogInChange(QStringLiteral("ADISYON"), QString::number(key), QStringLiteral("DOSYAYA AKTAR SIL"),
                                  QStringLiteral("Adisyon dosyaya aktarılıp silindi"));
        t.Commit();
    } catch (const SqlError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

ImportResult ImportBills(TRivuvezDB *db, const QString &path, const std::function<bool(const QString &error)> &onRowError)
{
    ImportResult result;
    if (!db) {
        result.error = TRivuvezDB::NoConnectionText();
        return result;
    }
    Rowset bills, lines;
    // Both files must read; the text of the first failure stays in result.error.
    if (!ReadRowset(path, QStringLiteral("ADISYON"), &bills, &result.error) ||
        !ReadRowset(LinesFileName(path), QStringLiteral("ADSSATIR"), &lines, &result.error))
        return result;
    // Every bill has its key, and every line belongs to a bill of the file.
    QSet<int> fileKeys;
    // These checks run before any database work, so a malformed pair of files writes nothing.
    for (const QVariantMap &b : bills.rows) {
        if (!b.contains(QStringLiteral("FISCOUNTER"))) {
            result.error = FileError(path, QStringLiteral("anahtarsız adisyon"));
            return result;
        }
        fileKeys.insert(b.value(QStringLiteral("FISCOUNTER")).toInt());
    }
    for (const QVariantMap &l : lines.rows)
        if (!fileKeys.contains(l.value(QStringLiteral("FISCOUNTER")).toInt())) {
            result.error = FileError(LinesFileName(path), QStringLiteral("adisyonu dosyada olmayan satır"));
            return result;
        }
    // The digest covers the content of both files with a separator between them. The file names
    // are not part of it, so renamed copies of the same pair give the same hash.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &p : {path, LinesFileName(path)}) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) {
            result.error = FileError(p, f.errorString());
            return result;
        }
        digest.addData(f.readAll());
        digest.addData(QByteArrayView("\n--\n"));
    }
    const QString hash = QString::fromLatin1(digest.result().toHex());

    // The bill keys drawn below start above every key in use.
    RepairCounter(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER"), QStringLiteral("ADSSATIR"),
                  QStringLiteral("FISCOUNTER"));
    try {
        ScopedTransaction t(*db);
        QString err;
        int rows = 0;
        // The hash is recorded in the same transaction as the bills, with the file name cut to 255
        // characters. A row count of 0 means the hash was already present, so this content was
        // imported before.
        if (!db->Execute(db->Driver().InsertUnlessPresent(QStringLiteral("ADSAKTARIM"), QStringLiteral("OZET,DOSYA,TARIH"),
                                                          SQLQuote(hash) + QLatin1Char(',') +
                                                              SQLQuote(QFileInfo(path).fileName().left(255)) +
                                                              QStringLiteral(",CURRENT_TIMESTAMP")),
                         &err, 0, &rows))
            throw SqlError(err);
        if (rows == 0) {
            result.alreadyRead = true;
            result.error = AlreadyReadText(path);
            // The function returns before Commit, and no bill has been inserted.
            return result;
        }
        for (const QVariantMap &bill : bills.rows) {
            const int oldKey = bill.value(QStringLiteral("FISCOUNTER")).toInt();
            int newKey = 0;
            int billLines = 0;
            try {
                // Each bill runs in its own inner transaction scope, so one bill can be skipped
                // while the others go on.
                ScopedTransaction one(*db);
                // Every bill gets a newly drawn key. Its old FISCOUNTER serves only to match its
                // lines in the file.
                newKey = counters::Draw(*db, QStringLiteral("ADISYON"));
                QVariantMap b = bill;
                b.insert(QStringLiteral("FISCOUNTER"), newKey);
                InsertRow(*db, QStringLiteral("ADISYON"), b);
                for (const QVariantMap &line : lines.rows) {
                    if (line.value(QStringLiteral("FISCOUNTER")).toInt() != oldKey)
                        continue;
                    QVariantMap l = line;
                    l.insert(QStringLiteral("FISCOUNTER"), newKey);
                    try {
                        ScopedTransaction oneLine(*db);
                        // COUNTER is left out, so the database gives each line its key.
                        InsertRow(*db, QStringLiteral("ADSSATIR"), l, QStringLiteral("COUNTER"));
                        oneLine.Commit();
                        ++billLines;
                    } catch (const SqlError &e) {
                        // A hook that answers false skips the line and counts it. No hook, or an
                        // answer of true, rethrows. The rethrown error reaches the bill's catch
                        // below, which passes the same message to the hook again.
                        if (onRowError && !onRowError(e.message()))
                            ++result.skipped;
                        else
                            throw;
                    }
                }
                one.Commit();
            } catch (const SqlError &e) {
                // A skipped bill is counted, its key is not reported and its lines are not added.
                if (onRowError && !onRowError(e.message())) {
                    ++result.skipped;
                    continue;
                }
                throw;
            }
            result.newBillKeys << newKey;
            result.lines += billLines;
        }
        t.Commit();
    } catch (const SqlError &e) {
        result.error = e.message();
        // An outer failure clears the reported keys and line count; `skipped` keeps its value.
        result.newBillKeys.clear();
        result.lines = 0;
        return result;
    }
    result.ok = true;
    return result;
}

QString DeleteQuestionText()
{
    return QStringLiteral("Aktarım Başarıyla Tamamlandı; Veriler Silinsin mi");
}

QString DeletedText()
{
    return QStringLiteral("Veriler Başarıyla Aktarıldı ve Sistemden Silindi");
}

QString CancelQuestionSuffix()
{
    // The text starts with a space because it is appended after an error text.
    return QStringLiteral(" Islem Iptal Edilsin mi ?");
}

QString SkippedText()
{
    return QStringLiteral("Kopyalama Yapilamadi; Kayit Atlandi");
}

QString PostQuestionText()
{
    return QStringLiteral("Aktarım Başarıyla Tamamlandı; Şimdi Krediler Hesaba İşlenecek ");
}

QString PostedText()
{
    return QStringLiteral("Krediler Hesaba İşlendi");
}

QString DoneText()
{
    return QStringLiteral("İşlem Tamamlandı");
}

QString AlreadyReadText(const QString &path)
{
    // Only the file name is shown, not the whole path.
    return QFileInfo(path).fileName() + QStringLiteral(" adisyon dosyası daha önce alınmış; adisyonlar yeniden yaratılmadı.");
}

}  // namespace billfiles
