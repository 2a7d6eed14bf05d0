/*
 * Carries out the administration windows' database work on the shared FSDM->DB connection.
 * RestoreStatement turns a logged "column : value" text into an INSERT, typing each value through
 * KindOf, which takes the schema catalogue first and the engine's field type second.
 * RestoreDeleted runs that INSERT and reports the result to the user. CopyTranslationToAllForms
 * and SaveFirmFacts write inside a ScopedTransaction and throw SqlError when a statement fails.
 * The generic window's table names are stored in one ini file per caption and are asked for
 * through the prompter when missing.
 */
#include "core/session/AdminData.h"

#include "core/base/IniFile.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace admin {

namespace {

// This is the section of the .tnm file that holds the three generic-window keys; it is also the
// title of the second and third prompts.
const QString kGenericSection = QStringLiteral("Generic Form Tanimlari");

enum class Kind { Number, Flag, When, Text };

// How a column's logged value is written back: by the catalogue's type, or
// by what the engine reports for a table the catalogue does not know.
Kind KindOf(const schema::Column *c, const QSqlField &f, bool *autoInc)
{
    *autoInc = f.isAutoValue();
    // When the column is known, the catalogue's type wins; either source marking the column
    // auto-increment is enough to skip it.
    if (c) {
        *autoInc = *autoInc || c->type == schema::ColType::AutoInc;
        switch (c->type) {
        case schema::ColType::AutoInc:
        case schema::ColType::Int:
        case schema::ColType::SmallInt:
        case schema::ColType::Float:
            return Kind::Number;
        case schema::ColType::Flag:
            return Kind::Flag;
        case schema::ColType::Date:
        case schema::ColType::Time:
        case schema::ColType::DateTime:
            return Kind::When;
        default:
            return Kind::Text;
        }
    }
    // Otherwise the engine's reported type decides; any type not listed, strings included, is
    // quoted as text.
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return Kind::Number;
    case QMetaType::Bool:
        return Kind::Flag;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return Kind::When;
    default:
        return Kind::Text;
    }
}

// Plain C notation is tried first. "12,5" fails that, loses no dots, has its comma turned into a
// point and reads as 12.5. Text that still cannot be read is written as 0.
QString NumberValue(const QString &text)
{
    QString t = text;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok) {
        // "1.234,5" as written in Turkish.
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&ok);
    }
    return FloatToSQL(ok ? v : 0.0);
}

QString WhenValue(const QString &text)
{
    // A colon at index 2 marks a time such as "14:05:00", which is quoted as it stands.
    if (text.indexOf(QLatin1Char(':')) == 2)
        return SQLQuote(text);
    // Only the part before the first blank is read as a date, trying "dd.MM.yyyy", then
    // "d.M.yyyy", then ISO; text that none of them reads is quoted.
    const QString day = text.section(QLatin1Char(' '), 0, 0);
    QDate d = QDate::fromString(day, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(day, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(day.left(10), Qt::ISODate);
    return d.isValid() ? SQLDate(d) : SQLQuote(text);
}

}  // namespace

// ---- Change log ---------------------------------------------------------------------

QString RestoreStatement(const QString &table, const QString &content)
{
    // The name is checked before it goes into the statement text; a name with anything but
    // letters, digits and underscores gives no statement.
    const QString name = SafeTableName(table);
    if (name.isEmpty())
        return QString();
    QString err;
    // TOP 0 returns no rows, only the table's columns and their engine types.
    std::unique_ptr<QSqlQuery> q = FSDM->DB->Run(QStringLiteral("SELECT TOP 0 * FROM ") + name, &err);
    if (!q)
        return QString();
    const QSqlRecord rec = q->record();
    const schema::Table *known = schema::FindTable(name);
    QStringList columns, values;
    // Each line splits at its first colon, so a value may itself contain colons.
    for (const QString &line : content.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString column = line.left(colon).trimmed();
        // Removing "30.12.1899" turns "30.12.1899 14:05:00" into "14:05:00", which WhenValue then
        // quotes as a time; a value holding only that date becomes empty and is skipped.
        const QString value = line.mid(colon + 1).trimmed().remove(QStringLiteral("30.12.1899")).trimmed();
        if (value.isEmpty() || column.isEmpty())
            continue;
        int at = -1;
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            continue;
        bool autoInc = false;
        const Kind kind = KindOf(known ? schema::FindColumn(*known, column) : nullptr, rec.field(at), &autoInc);
        if (autoInc)
            continue;
        columns << QStringLiteral("[") + column.toUpper() + QStringLiteral("]");
        switch (kind) {
        case Kind::Number:
            values << NumberValue(value);
            break;
        case Kind::Flag:
            // "true" becomes 1 and "False" becomes 0; "-1" is neither, so NumberValue writes it as
            // a number.
            values << (value.toUpper() == QLatin1String("TRUE")    ? QStringLiteral("1")
                       : value.toUpper() == QLatin1String("FALSE") ? QStringLiteral("0")
                                                                   : value);
            // Anything but a number is quoted, so it cannot run as SQL.
            if (values.last() != QLatin1String("1") && values.last() != QLatin1String("0"))
                values.last() = NumberValue(value);
            break;
        case Kind::When:
            values << WhenValue(value);
            break;
        case Kind::Text:
            values << SQLQuote(value);
            break;
        }
    }
    // With no usable column there is nothing to insert, and the empty result makes RestoreDeleted
    // stop.
    if (columns.isEmpty())
        return QString();
    return QStringLiteral(" INSERT INTO ") + name + QStringLiteral("(") + columns.join(QLatin1Char(',')) + QStringLiteral(")") +
           QStringLiteral(" VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(") ");
}

bool RestoreDeleted(const QString &operation, const QString &table, const QString &content)
{
    // Only entries logged as "SIL" can be restored; the operation is compared after trimming and
    // upper-casing.
    if (operation.trimmed().toUpper() != QLatin1String("SIL")) {
        ShowInfo(OnlyDeletedText());
        return false;
    }
    const QString statement = RestoreStatement(table, content);
    // A statement that cannot be built is refused without any message to the user.
    if (statement.isEmpty())
        return false;
    QString err;
    if (!FSDM->DB->Execute(statement, &err)) {
        ShowError(NotRestoredText() + err);
        return false;
    }
    ShowInfo(RestoredText());
    return true;
}

QString OnlyDeletedText()
{
    return QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir.");
}

QString RestoredText()
{
    return QStringLiteral("Silinen kayıt tabloya tekrar eklendi.");
}

QString NotRestoredText()
{
    return QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ");
}

QString LoggedSqlForDesigner(const QString &content)
{
    // The argument is const, so it is copied first; every double quote then becomes a single one.
    QString s = content;
    return s.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// ---- Caption translations -------------------------------------------------------------

bool CopyTranslationToAllForms(int langId)
{
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    const QString read = QStringLiteral("SELECT CAPTION,LANG1,LANG2,LANG3,LANG4,LANG5 FROM LANGCAPT WHERE LANGID=?");
    std::unique_ptr<QSqlQuery> q = db.Run(read, &err, {langId});
    if (!q)
        throw SqlError(err, read, QStringLiteral("reading a caption's translations"));
    // An unknown langId returns false without asking the user.
    if (!q->next())
        return false;
    const QString caption = q->value(0).toString();
    QStringList langs;
    for (int i = 1; i <= 5; ++i)
        langs << q->value(i).toString();
    q.reset();
    if (!AskYesNo(QStringLiteral("Tüm Formlarda ") + caption + QStringLiteral("  Çevrilecektir. Onaylayınız")))
        return false;
    ScopedTransaction t(db);
    // Only the column number, from 1 to 5, goes into the statement text; the translation and the
    // caption are bound. Each update also rewrites the source row, since it shares the caption.
    for (int i = 0; i < 5; ++i) {
        if (langs.at(i).isEmpty())
            continue;
        const QString statement = QStringLiteral("UPDATE LANGCAPT SET LANG") + QString::number(i + 1) +
                                  QStringLiteral("=? WHERE CAPTION=?");
        // A throw leaves the ScopedTransaction without Commit, so languages already updated in
        // this call are not kept.
        if (!db.Execute(statement, &err, 0, nullptr, {langs.at(i), caption}))
            throw SqlError(err, statement, QStringLiteral("copying a translation to every form"));
    }
    t.Commit();
    return true;
}

// ---- Firm facts -------------------------------------------------------------------------

FirmFacts ReadFirmFacts()
{
    FirmFacts f;
    QString err;
    std::unique_ptr<QSqlQuery> q = FSDM->DB->Run(QStringLiteral("SELECT OTELADI,ODASAYI,KISISAYI FROM OTEL"), &err);
    // Only the first OTEL row is read; a failed query or an empty table leaves every fact empty.
    if (q && q->next()) {
        f.Name = q->value(0).toString();
        // A null count becomes empty rather than "0", so that MissingFirmFact reports it.
        f.Rooms = q->value(1).isNull() ? QString() : q->value(1).toString();
        f.Beds = q->value(2).isNull() ? QString() : q->value(2).toString();
    }
    return f;
}

QString MissingFirmFact(const FirmFacts &f)
{
    bool ok = false;
    if (f.Name.trimmed().isEmpty())
        return QStringLiteral("OTELADI");
    // ok is overwritten by each check: " 12 " passes after trimming, while "abc" returns
    // "ODASAYI".
    f.Rooms.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("ODASAYI");
    f.Beds.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("KISISAYI");
    return QString();
}

void SaveFirmFacts(const FirmFacts &f)
{
    TRivuvezDB &db = *FSDM->DB;
    ScopedTransaction t(db);
    QString err;
    int rows = 0;
    // Counts that are not numbers bind as 0, and the name is cut to 50 characters; the insert
    // reuses this list with the name appended for OTEL.
    const QVariantList binds = {f.Name.trimmed().left(50), f.Rooms.trimmed().toInt(), f.Beds.trimmed().toInt()};
    // The UPDATE has no WHERE, so it rewrites every row; zero rows changed means the table is
    // empty.
    if (!db.Execute(QStringLiteral("UPDATE OTEL SET OTELADI=?,ODASAYI=?,KISISAYI=?"), &err, 0, &rows, binds))
        throw SqlError(err);
    // The table's key OTEL takes the name in a new row.
    if (rows == 0 && !db.Execute(QStringLiteral("INSERT INTO OTEL (OTELADI,ODASAYI,KISISAYI,OTEL) VALUES (?,?,?,?)"), &err, 0,
                                 nullptr, binds + QVariantList{f.Name.trimmed().left(50)}))
        throw SqlError(err);
    t.Commit();
}

QString FirmFactsSavedText()
{
    return QStringLiteral("Otel Bilgileri Kaydedilmiştir; Raporlarda Bu Bilgiler Dikkate Alınacaktır.");
}

// ---- Generic master-detail window ---------------------------------------------------------

QString GenericFileName(const QString &caption)
{
    // The caption is cut to 8 characters before "&" is removed: "&Stok Kartları" gives "Stok Ka",
    // so the file is "Tnm\Stok Ka.tnm".
    QString part = caption.left(8);
    part.remove(QLatin1Char('&'));
    part.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    return QStringLiteral("Tnm\\") + part + QStringLiteral(".tnm");
}

GenericDefinition ReadGenericDefinition(const QString &caption)
{
    progfolder::EnsureFolder(QStringLiteral("Tnm\\"));
    const QString path = progfolder::ResolvePath(GenericFileName(caption));
    const auto read = [&](const QString &key, const QString &title, const QString &prompt) {
        QString v = IniFile::Read(path, kGenericSection, key, QString()).trimmed();
        // A cancelled or blank answer is not stored, so the field stays empty and the next call
        // asks again.
        if (v.isEmpty()) {
            QString typed;
            if (CurrentPrompter()->inputText(title, prompt, typed) && !typed.trimmed().isEmpty()) {
                v = typed.trimmed();
                IniFile::Write(path, kGenericSection, key, v);
            }
        }
        return v;
    };
    GenericDefinition d;
    d.MasterTable = read(QStringLiteral("Master Table Name"), QStringLiteral("Master Table Name"), QStringLiteral("Table Name"));
    d.DetailTable = read(QStringLiteral("Detail Table Name"), kGenericSection, QStringLiteral("Detail Table Name"));
    d.Relation = read(QStringLiteral("Master Detail Relation"), kGenericSection, QStringLiteral("Master Detail Relation"));
    return d;
}

QString SafeTableName(const QString &name)
{
    // The name needs a leading letter or underscore, then only letters, digits or underscores:
    // "dbo.STOK" and "1X" give empty, while " STOK " gives "STOK".
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = name.trimmed();
    return ok.match(t).hasMatch() ? t : QString();
}

}  // namespace admin
