#include "core/session/TDDSet.h"

#include "core/base/Amounts.h"
#include "core/session/AuditLog.h"
#include "core/session/Counters.h"
#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/SecretSettings.h"
#include "core/session/SettingsCatalogue.h"
#include "core/base/ShownNumbers.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"
#include "core/sql/TypedSql.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kLostUpdate = QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş.");
const QString kNotEditing = QStringLiteral("Kayıt düzenleme durumunda değil.");
const QString kNoConnection = TRivuvezDB::NoConnectionText();

struct AuditFailed {};

QString Bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The kind of a column the engine reports, for tables the catalogue does not know.
bool KindFromMetaType(int id, schema::ColType &t)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        t = schema::ColType::Int;
        return true;
    case QMetaType::Bool:
        t = schema::ColType::Flag;
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        t = schema::ColType::Float;
        return true;
    case QMetaType::QDate:
        t = schema::ColType::Date;
        return true;
    case QMetaType::QTime:
        t = schema::ColType::Time;
        return true;
    case QMetaType::QDateTime:
        t = schema::ColType::DateTime;
        return true;
    case QMetaType::QByteArray:
        t = schema::ColType::Blob;
        return true;
    case QMetaType::QString:
        t = schema::ColType::Text;
        return true;
    default:
        return false;
    }
}

// A value written into a server statement: numbers and texts by the driver's
// own quoting, dates and times in the ISO forms without a time zone.
QString ServerLiteral(const QSqlDriver *driver, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QLatin1Char('\'') + v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\'');
    case QMetaType::QByteArray: {
        QSqlField f(QString(), QMetaType(QMetaType::QByteArray));
        f.setValue(v);
        return driver->formatValue(f);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QSqlField f(QString(), QMetaType(QMetaType::Double));
        f.setValue(v.toDouble());
        return driver->formatValue(f);
    }
    default: {
        QSqlField f(QString(), QMetaType(QMetaType::QString));
        f.setValue(v.toString());
        return driver->formatValue(f);
    }
    }
}

}  // namespace

// ---- Column type rules -------------------------------------------------------

QString FieldColumnType(schema::ColType type, int size, bool sqlServer)
{
    using schema::ColType;
    switch (type) {
    case ColType::Text:
        return sqlServer ? QStringLiteral("NVarChar (%1)").arg(size) : QStringLiteral("Text (%1)").arg(size);
    case ColType::Memo:
        return sqlServer ? QStringLiteral("NText") : QStringLiteral("Text");
    case ColType::Blob:
        return sqlServer ? QStringLiteral("IMAGE") : QStringLiteral("Text");
    case ColType::AutoInc:
    case ColType::Int:
    case ColType::SmallInt:
        return QStringLiteral("INTEGER");
    case ColType::Float:
        return QStringLiteral("FLOAT");
    case ColType::Date:
    case ColType::Time:
    case ColType::DateTime:
        return QStringLiteral("DATETIME");
    case ColType::Flag:
        return QStringLiteral("BIT");
    }
    return QString();
}

QString FieldTypeNotFoundText(const QString &fieldName)
{
    return QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + fieldName;
}

// ---- Construction, connection, SELECT ----------------------------------------

TDDSet::TDDSet(TRivuvezDB *db, QObject *parent) : QAbstractTableModel(parent), m_db(db)
{
    eAllowedUpdateKinds = ukModify | ukInsert | ukDelete;
}

TDDSet::~TDDSet()
{
    // No events while the owner is going away.
    BeforeClose = AfterClose = nullptr;
    clearRows();
}

TRivuvezDB *TDDSet::Connection() const
{
    return m_db;
}

QString TDDSet::BuildSelect() const
{
    const QString table = eTableName.size() <= 30 ? Bracket(eTableName) : eTableName;
    QString s = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (!eTop.trimmed().isEmpty())
        s += QStringLiteral("TOP ") + eTop + QLatin1Char(' ');
    if (!eColumns.trimmed().isEmpty())
        s += eColumns + QStringLiteral(" FROM ") + table;
    else
        s += QStringLiteral(" * FROM ") + table;
    QStringList conditions;
    auto add = [&](const QString &text, int off) {
        if (!(eFilterOptions & off) && !text.trimmed().isEmpty())
            conditions << QStringLiteral(" (") + text + QStringLiteral(") ");
    };
    add(eFilter, foNotUseFilter);
    add(eFilterUser, foNotUseUserFilter);
    add(eFilterSube, foNotUseSubeFilter);
    if (!conditions.isEmpty())
        s += QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    if (!eOrder.trimmed().isEmpty())
        s += QStringLiteral(" ORDER BY ") + eOrder + QLatin1Char(' ');
    return s;
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    const qsizetype at = CommandText.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype i = at + 5;
    const qsizetype n = CommandText.size();
    while (i < n && CommandText.at(i).isSpace())
        ++i;
    qsizetype j = i;
    while (j < n && !CommandText.at(j).isSpace())
        ++j;
    return CommandText.mid(i, j - i);
}

// The table that edits are written to: the table name without brackets, owner
// or alias.
QString TDDSet::updateTable() const
{
    return writeTarget().table;
}

bool TDDSet::keyIsUnique() const
{
    return writeTarget().unique;
}

bool TDDSet::rightsTable() const
{
    const QString table = updateTable();
    return table.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("USERD"), Qt::CaseInsensitive) == 0;
}

QStringList TDDSet::keyFields() const
{
    return writeTarget().keys;
}

// Worked out again only when the command, the table property or the fields
// changed since (every post asks).
const TDDSet::WriteTarget &TDDSet::writeTarget() const
{
    WriteTarget &w = m_target;
    if (w.valid && w.fieldCount == m_fields.size() && w.command == CommandText && w.tableProperty == eTableName)
        return w;
    w = WriteTarget();
    m_texts.clear();
    w.command = CommandText;
    w.tableProperty = eTableName;
    w.fieldCount = m_fields.size();
    QString t = TableNameFind().trimmed();
    qsizetype end = 0;
    while (end < t.size() && !t.at(end).isSpace() && t.at(end) != QLatin1Char(',') && t.at(end) != QLatin1Char('(') &&
           t.at(end) != QLatin1Char(';'))
        ++end;
    t = t.left(end);
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    if (t.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        t = t.mid(4);
    w.table = t;
    const schema::Table *table = schema::FindTable(t);
    bool all = table && !table->primaryKey.isEmpty();
    if (table)
        for (const QString &k : table->primaryKey)
            all = all && FindField(k) >= 0;
    w.unique = all;
    if (all) {
        for (const QString &k : table->primaryKey)
            w.keys << m_fields.at(FindField(k));
    } else if (!m_fields.isEmpty()) {
        w.keys << m_fields.first();
    }
    for (const QString &k : std::as_const(w.keys))
        w.keyFields.push_back(FindField(k));
    w.valid = true;
    return w;
}

// A statement on the current record's row by its key: the text `build` makes
// from the key's condition, kept by `kind` and by which key values are null;
// the key's values go to `values`.
QString TDDSet::keyedText(QByteArray kind, const QVariantList &row, QVariantList &values,
                          const std::function<QString(const QString &where)> &build) const
{
    const WriteTarget &target = writeTarget();
    kind += '|';
    for (int f : target.keyFields) {
        if (row.at(f).isNull()) {
            kind += 'K';
        } else {
            kind += 'k';
            values << row.at(f);
        }
    }
    return statementText(kind, [&] {
        QStringList where;
        for (size_t k = 0; k < target.keyFields.size(); ++k)
            where << Bracket(target.keys.at(qsizetype(k))) +
                         (row.at(target.keyFields[k]).isNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=?"));
        return build(where.join(QStringLiteral(" AND ")));
    });
}

// The text kept for a statement of this shape, or the one `build` makes (then kept).
QString TDDSet::statementText(const QByteArray &shape, const std::function<QString()> &build) const
{
    auto it = m_texts.constFind(shape);
    if (it != m_texts.constEnd())
        return it.value();
    if (m_texts.size() >= 64)
        m_texts.clear();
    return m_texts.insert(shape, build()).value();
}

// ---- Open and close ------------------------------------------------------------

void TDDSet::DoBeforeOpen()
{
    if (BeforeOpen)
        BeforeOpen(*this);
    if (CommandText.isEmpty()) {
        CommandText = BuildSelect();
        m_builtText = true;
    } else {
        m_builtText = false;
    }
}

bool TDDSet::Open(QString *error)
{
    if (m_active) {
        // Run the same text again: drop the rows without the close events.
        beginResetModel();
        clearRows();
        m_active = false;
        setState(dsInactive);
        endResetModel();
    }
    try {
        DoBeforeOpen();
    } catch (const AbortOperation &) {
        if (error)
            *error = QString();
        return false;
    } catch (const SqlError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    beginResetModel();
    const bool ok = openInternal(error);
    endResetModel();
    if (!ok) {
        // A SELECT built from the properties is built again next time.
        if (m_builtText && !eNotClrCT)
            CommandText.clear();
        return false;
    }
    if (AfterOpen)
        AfterOpen(*this);
    return true;
}

namespace {

// A row that a data set listing unstored settings (AppendUnstoredSettings)
// shows without its table holding it: the key the engine gives is still null.
// Its first post inserts it; deleting it takes it off the list.
bool UnstoredRow(const QObject &dataSet, const std::vector<int> &keyFields, const QVariantList &row)
{
    if (keyFields.empty() || !dataSet.property(settings::kListUnstoredProperty).isValid())
        return false;
    for (const int f : keyFields)
        if (f < 0 || f >= row.size() || !row.at(f).isNull())
            return false;
    return true;
}

// On a data set of CONFIG with the property settings::kListUnstoredProperty, the
// catalogue's settings that have no row are listed after the stored ones,
// with their defaults (SettingsCatalogue.h). The property holds the start of
// the sections to list ("KASA1-" lists one workstation's settings); empty,
// every setting: the shared ones and this workstation's.
void AppendUnstoredSettings(std::vector<QVariantList> &rows, int width, int program, int sectionField, int keyField,
                            int valueField, const QString &sectionStart)
{
    QSet<QString> stored;
    for (const QVariantList &r : rows)
        stored.insert(r.at(sectionField).toString() + QChar(0) + r.at(keyField).toString());
    std::vector<QVariantList> added;
    for (const settings::Entry &e : settings::Catalogue()) {
        if (e.IsPattern())
            continue;
        const QString section = e.StoredSection();
        const QString name = section + QChar(0) + e.key.toString();
        if (!section.startsWith(sectionStart) || stored.contains(name))
            continue;
        stored.insert(name);
        QVariantList row;
        for (int f = 0; f < width; ++f)
            row << QVariant();
        if (program >= 0 && program < width)
            row[program] = CoreValues.ProgramName;
        row[sectionField] = section;
        row[keyField] = e.key.toString();
        row[valueField] = e.def.toString();
        added.push_back(std::move(row));
    }
    std::stable_sort(added.begin(), added.end(), [&](const QVariantList &a, const QVariantList &b) {
        const int bySection = a.at(sectionField).toString().compare(b.at(sectionField).toString(), Qt::CaseInsensitive);
        return bySection != 0 ? bySection < 0
                              : a.at(keyField).toString().compare(b.at(keyField).toString(), Qt::CaseInsensitive) < 0;
    });
    for (QVariantList &r : added)
        rows.push_back(std::move(r));
}

}  // namespace

bool TDDSet::openInternal(QString *error)
{
    const dberror::Intent intent(TableNameFind() + QStringLiteral(" okunuyor"));
    m_target.valid = false;
    m_nameSlots.reset();
    TRivuvezDB *db = Connection();
    if (!db) {
        if (error)
            *error = kNoConnection;
        return false;
    }
    CachedQuery q = db->RunCached(CommandText, error, Parameters, CommandTimeout);
    if (!q)
        return false;
    const QSqlRecord rec = q->record();
    const SqlDriver &driver = db->Driver();
    // The file engine's order keys beside a table's names (SchemaCatalogue.h)
    // are the database's own: a data set neither shows nor writes them.
    const schema::Table *table = schema::FindTable(updateTable());
    const std::vector<schema::OrderKey> orderKeys = table ? schema::OrderKeys(*table) : std::vector<schema::OrderKey>();
    std::vector<int> columns;  // the statement's columns the data set holds
    columns.reserve(size_t(rec.count()));
    m_fields.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = driver.ColumnName(rec.fieldName(i));
        if (std::any_of(orderKeys.begin(), orderKeys.end(),
                        [&](const schema::OrderKey &k) { return k.key.compare(name, Qt::CaseInsensitive) == 0; }))
            continue;
        const QString key = name.toUpper();
        if (!m_fieldIndex.contains(key))  // the first of two same-named fields wins
            m_fieldIndex.insert(key, int(m_fields.size()));
        m_fields << name;
        columns.push_back(i);
    }
    computeFieldInfo(*db, rec, columns);
    while (q->next()) {
        QVariantList row;
        row.reserve(qsizetype(columns.size()));
        for (const int c : columns)
            row << q->value(c);
        m_rows.push_back(std::move(row));
    }
    if (m_settingSection >= 0 && m_settingValue >= 0) {
        const QVariant listed = property(settings::kListUnstoredProperty);
        if (listed.isValid())
            AppendUnstoredSettings(m_rows, int(m_fields.size()), FindField(QStringLiteral("PROGNAME")), m_settingSection,
                                   m_settingKey, m_settingValue, listed.toString());
    }
    m_active = true;
    setState(dsBrowse);
    m_cur = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_bof = true;
    addCalcFields();
    return true;
}

namespace {

// The catalogue's column of a table by its name, looked up by a table of its
// own per table (every opening asks it for each of the data set's fields).
const schema::Column *CatalogueColumn(const schema::Table &table, const QString &name)
{
    using Columns = QHash<QString, const schema::Column *>;
    static QHash<const schema::Table *, Columns> byTable;
    auto it = byTable.find(&table);
    if (it == byTable.end()) {
        Columns columns;
        for (const schema::Column &c : table.columns)
            columns.insert(QString::fromLatin1(c.name).toUpper(), &c);
        it = byTable.insert(&table, columns);
    }
    const auto c = it->constFind(name);
    if (c != it->constEnd())
        return c.value();
    // Other forms of the name (letter case, blanks) as the catalogue compares them.
    return schema::FindColumn(table, name);
}

}  // namespace

void TDDSet::computeFieldInfo(TRivuvezDB &, const QSqlRecord &rec, const std::vector<int> &columns)
{
    const schema::Table *table = schema::FindTable(updateTable());
    m_info.assign(size_t(m_fields.size()), FieldInfo());
    for (int i = 0; i < m_fields.size(); ++i) {
        FieldInfo &fi = m_info[size_t(i)];
        const schema::Column *c = table ? CatalogueColumn(*table, m_fields.at(i)) : nullptr;
        if (c) {
            fi.type = c->type;
            fi.known = true;
            fi.inTable = true;
            fi.width = c->type == schema::ColType::Text ? c->width : 0;
            // A null the engine refuses: a column that must hold a value and
            // gets none from the engine (no default, not numbered by it).
            const bool key = table->primaryKey.contains(m_fields.at(i), Qt::CaseInsensitive);
            fi.required = (c->notNull || key) && !c->defaultValue && c->type != schema::ColType::AutoInc;
        } else {
            fi.inTable = table == nullptr;
            fi.known = KindFromMetaType(rec.field(columns[size_t(i)]).metaType().id(), fi.type);
        }
        fi.secret = audit::IsPasswordField(m_fields.at(i));
    }
    m_settingSection = m_settingKey = m_settingValue = -1;
    if (table && QLatin1String(table->name) == QLatin1String("CONFIG")) {
        auto at = [this](QLatin1String name) {
            for (int i = 0; i < m_fields.size(); ++i)
                if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        m_settingSection = at(QLatin1String("SECTIONSTR"));
        m_settingKey = at(QLatin1String("KEYNAME"));
        m_settingValue = at(QLatin1String("VALUESTR"));
        if (m_settingSection < 0 || m_settingKey < 0)
            m_settingValue = -1;
    }
}

bool TDDSet::secretSetting(int field, const QVariantList &row) const
{
    if (field < 0 || field != m_settingValue || field >= row.size())
        return false;
    return secretsettings::IsSecret(row.value(m_settingSection).toString(), row.value(m_settingKey).toString(),
                                    row.at(field).toString());
}

bool TDDSet::secretSettingAt(int row, int field) const
{
    if (field < 0 || field != m_settingValue || row < 0 || row >= int(m_rows.size()))
        return false;
    // An empty one shows that none is set.
    if (Value(row, field).toString().isEmpty())
        return false;
    return secretsettings::IsSecret(Value(row, m_settingSection).toString(), Value(row, m_settingKey).toString(),
                                    Value(row, field).toString()) ||
           secretSetting(field, m_rows[size_t(row)]);
}

bool TDDSet::hiddenAt(int row, int field) const
{
    if (field < 0 || field >= int(m_info.size()) || row < 0 || row >= int(m_rows.size()))
        return false;
    if (m_info[size_t(field)].secret)
        return !Value(row, field).toString().isEmpty();
    return secretSettingAt(row, field);
}

void TDDSet::hashPasswordFields()
{
    for (int f = 0; f < int(m_info.size()) && f < m_buffer.size(); ++f) {
        if (!m_info[size_t(f)].secret || !m_info[size_t(f)].inTable)
            continue;
        const QString given = m_buffer.at(f).toString();
        if (!given.isEmpty() && !IsPasswordHash(given))
            m_buffer[f] = HashPassword(given);
    }
}

void TDDSet::clearRows()
{
    m_target.valid = false;
    m_nameSlots.reset();
    m_fields.clear();
    m_fieldIndex.clear();
    m_info.clear();
    m_rows.clear();
    m_buffer.clear();
    m_modified = false;
    m_cur = -1;
    m_eof = m_bof = true;
}

void TDDSet::Close()
{
    if (!m_active) {
        m_state = dsInactive;
        return;
    }
    if (BeforeClose) {
        try {
            BeforeClose(*this);
        } catch (const AbortOperation &) {
        }
    }
    beginResetModel();
    clearRows();
    m_active = false;
    setState(dsInactive);
    endResetModel();
    DoAfterClose();
}

void TDDSet::DoAfterClose()
{
    if (!eNotClrCT)
        CommandText.clear();
    if (AfterClose)
        AfterClose(*this);
}

void TDDSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

// ---- Navigation ------------------------------------------------------------------

bool TDDSet::CheckBrowseMode()
{
    if (m_state == dsEdit || m_state == dsInsert) {
        if (m_modified)
            return Post();
        Cancel();
    }
    return true;
}

void TDDSet::First()
{
    if (!CheckBrowseMode())
        return;
    m_cur = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_bof = true;
    if (AfterScroll)
        AfterScroll(*this);
}

void TDDSet::Next()
{
    if (!CheckBrowseMode())
        return;
    if (m_rows.empty() || m_cur >= int(m_rows.size()) - 1) {
        m_eof = true;
        return;
    }
    ++m_cur;
    m_bof = false;
    if (AfterScroll)
        AfterScroll(*this);
}

void TDDSet::Prior()
{
    if (!CheckBrowseMode())
        return;
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    --m_cur;
    m_eof = false;
    if (AfterScroll)
        AfterScroll(*this);
}

void TDDSet::Last()
{
    if (!CheckBrowseMode())
        return;
    m_cur = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDDSet::SetRecNo(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    if (row == m_cur) {
        m_eof = m_bof = false;
        return;
    }
    if (!CheckBrowseMode())
        return;
    if (row >= int(m_rows.size()))
        return;
    m_cur = row;
    m_eof = m_bof = false;
    if (AfterScroll)
        AfterScroll(*this);
}

bool TDDSet::Locate(const QString &field, const QVariant &value)
{
    const int f = FindField(field);
    if (f < 0)
        return false;
    QVariant wanted;
    try {
        wanted = coerce(f, value);
    } catch (const SqlError &) {
        return false;  // a value the field cannot hold is in no record
    }
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (sameValue(f, Value(r, f), wanted)) {
            SetRecNo(r);
            return m_cur == r;
        }
    }
    return false;
}

int TDDSet::FindRow(int field, const QString &text) const
{
    if (field < 0 || field >= m_fields.size())
        return -1;
    const bool editing = m_state == dsEdit || m_state == dsInsert;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const QVariant &v = editing && r == m_cur ? m_buffer.at(field) : m_rows[size_t(r)].at(field);
        if (v.metaType().id() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) == text
                                                    : v.toString() == text)
            return r;
    }
    return -1;
}

// ---- Fields ------------------------------------------------------------------------

int TDDSet::FindField(const QString &name) const
{
    // The same name text asked again (a literal, or a name kept by its
    // caller) is found by where its characters are, without hashing them:
    // the slot keeps a copy of the name, so its characters stay where they
    // are and unchanged while it is there (no name here is made over
    // borrowed characters, QString::fromRawData).
    const QChar *const chars = name.constData();
    if (!m_nameSlots)
        m_nameSlots = std::make_unique<std::array<NameSlot, kNameSlots>>();
    NameSlot &slot = (*m_nameSlots)[((quintptr(chars) >> 1) * quintptr(0x9E3779B97F4A7C15ull)) >> (8 * sizeof(quintptr) - 8)];
    if (slot.chars == chars && slot.size == name.size() && !slot.name.isNull())
        return slot.field;
    // Names mostly come in upper case already: no folded copy for them.
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.constFind(name.toUpper());
    if (it == m_fieldIndex.constEnd())
        return -1;   // not kept: a field of that name may come
    slot.name = name;
    slot.chars = slot.name.constData();
    slot.size = name.size();
    slot.field = it.value();
    return slot.field;
}

QString TDDSet::DisplayLabel(int field) const
{
    if (field < 0 || field >= FieldCount())
        return QString();
    const QString name = m_fields.at(field);
    const QString label = DisplayLabels.value(name.toUpper());
    return label.isEmpty() ? name : label;
}

schema::ColType TDDSet::FieldType(int field) const
{
    if (field < 0 || field >= int(m_info.size()))
        return schema::ColType::Text;
    return m_info[size_t(field)].type;
}

QVariant TDDSet::Value(int row, int field) const
{
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    if (row == m_cur && (m_state == dsEdit || m_state == dsInsert))
        return m_buffer.at(field);
    return m_rows[size_t(row)].at(field);
}

QVariant TDDSet::Value(int field) const
{
    return Value(m_cur, field);
}

QVariant TDDSet::Value(const QString &name) const
{
    return Value(m_cur, FindField(name));
}

QVariant TDDSet::OldValue(const QString &name) const
{
    const int f = FindField(name);
    if (m_cur < 0 || m_cur >= int(m_rows.size()) || f < 0)
        return QVariant();
    return m_rows[size_t(m_cur)].at(f);
}

QString TDDSet::fieldText(int field, const QVariant &v) const
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (field >= 0 && field < int(m_info.size()) && m_info[size_t(field)].known) {
        switch (m_info[size_t(field)].type) {
        case schema::ColType::Date:
            return ToDate(v).toString(dialect::ShortDateFormat());
        case schema::ColType::Time:
            return ToTime(v).toString(dialect::TimeFormat());
        case schema::ColType::DateTime:
            return ToDateTime(v).toString(dialect::ShortDateFormat() + QLatin1Char(' ') + dialect::TimeFormat());
        case schema::ColType::Float:
            if (v.metaType().id() != QMetaType::QString)
                return QString::number(v.toDouble(), 'g', 15);
            break;
        case schema::ColType::Flag:
            if (v.metaType().id() == QMetaType::Bool)
                return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        default:
            break;
        }
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
        return QString::number(v.toInt());
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Whole numbers print without decimals, as the old field objects did.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(dialect::ShortDateFormat());
    case QMetaType::QTime:
        return v.toTime().toString(dialect::TimeFormat());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(dialect::ShortDateFormat() + QLatin1Char(' ') + dialect::TimeFormat());
    default:
        return v.toString();
    }
}

QString TDDSet::DisplayText(int row, int field) const
{
    if (hiddenAt(row, field))
        return audit::MaskedValue();
    return fieldText(field, Value(row, field));
}

QString TDDSet::AsString(const QString &name) const
{
    const int f = FindField(name);
    return fieldText(f, Value(m_cur, f));
}

int TDDSet::AsInteger(const QString &name) const
{
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QString)
        return int(v.toString().trimmed().toDouble());
    return int(v.toLongLong());
}

double TDDSet::AsFloat(const QString &name) const
{
    return Value(name).toDouble();
}

bool TDDSet::AsBoolean(const QString &name) const
{
    return ToBool(Value(name));
}

QDate TDDSet::AsDate(const QString &name) const
{
    return ToDate(Value(name));
}

QTime TDDSet::AsTime(const QString &name) const
{
    return ToTime(Value(name));
}

QDateTime TDDSet::AsDateTime(const QString &name) const
{
    return ToDateTime(Value(name));
}

namespace {

SqlError InvalidValue(const QVariant &value, const QString &field)
{
    return SqlError(QStringLiteral("'") + value.toString() + QStringLiteral("' ") + field +
                    QStringLiteral(" alanı için geçerli bir değer değil."));
}

// A number written as text. "inf" and "nan" (signed too) read as numbers but
// are none: they are refused like any other text that is not a number.
std::optional<double> FiniteNumber(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A whole number written as text; a fraction is cut off ("12,7" -> 12). A
// number beyond the whole numbers' range is refused.
std::optional<qlonglong> IntegerOfText(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return n;
    const std::optional<double> d = FiniteNumber(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!d || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
        return std::nullopt;
    return qlonglong(*d);
}

std::optional<QVariant> CoercedInteger(const QVariant &value, bool isText, const QString &text)
{
    if (isText) {
        const std::optional<qlonglong> n = IntegerOfText(text);
        return n ? std::optional<QVariant>(*n) : std::nullopt;
    }
    if (value.metaType().id() == QMetaType::Bool)
        return qlonglong(value.toBool() ? 1 : 0);
    return value.toLongLong();
}

// A text takes "." as the decimal point, or "," when it has no ".".
std::optional<QVariant> CoercedFloat(const QVariant &value, bool isText, const QString &text)
{
    if (!isText)
        return value.toDouble();
    QString t = text;
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> d = FiniteNumber(t);
    return d ? std::optional<QVariant>(*d) : std::nullopt;
}

template <typename T>
std::optional<QVariant> ValidOrRefused(const T &v)
{
    return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
}

// A value (not null, not a blank text where blank means null) in a column's
// kind; nothing when it is not a value of that kind.
std::optional<QVariant> CoercedValue(schema::ColType type, const QVariant &value, bool isText, const QString &text)
{
    switch (type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
        return CoercedInteger(value, isText, text);
    case schema::ColType::Flag:
        return TDDSet::ToBool(value) ? 1 : 0;
    case schema::ColType::Float:
        return CoercedFloat(value, isText, text);
    case schema::ColType::Date:
        return ValidOrRefused(TDDSet::ToDate(value));
    case schema::ColType::Time:
        return ValidOrRefused(TDDSet::ToTime(value));
    case schema::ColType::DateTime:
        return ValidOrRefused(TDDSet::ToDateTime(value));
    case schema::ColType::Text:
    case schema::ColType::Memo:
        return value.toString();
    case schema::ColType::Blob:
        return value.toByteArray();
    }
    return value;
}

// Kinds whose blank text is no value (null); texts and blobs keep a blank.
bool BlankIsNull(schema::ColType type)
{
    return type != schema::ColType::Text && type != schema::ColType::Memo && type != schema::ColType::Blob;
}

}  // namespace

// A value given for a field, in the field's kind.
QVariant TDDSet::coerce(int field, const QVariant &value) const
{
    // A null text (an emptied editor's) is a null value: the driver writes it
    // as NULL, so the row's copy must say so too, or the next change of the
    // row would look for "= NULL" and not meet it.
    if (value.isNull() || !value.isValid() ||
        (value.metaType().id() == QMetaType::QString && value.toString().isNull()))
        return QVariant();
    if (field < 0 || field >= int(m_info.size()) || !m_info[size_t(field)].known)
        return value;
    const schema::ColType type = m_info[size_t(field)].type;
    const bool isText = value.metaType().id() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    if (isText && text.isEmpty() && BlankIsNull(type))
        return QVariant();
    const std::optional<QVariant> v = CoercedValue(type, value, isText, text);
    if (!v)
        throw InvalidValue(value, m_fields.at(field));
    return *v;
}

bool TDDSet::sameValue(int field, const QVariant &a, const QVariant &b) const
{
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn;
    // The same value of the same kind is the same by every rule below (a
    // record and its edit buffer share most of their values).
    if (a.metaType() == b.metaType() && a == b)
        return true;
    if (field < 0 || field >= int(m_info.size()) || !m_info[size_t(field)].known)
        return a == b || a.toString() == b.toString();
    switch (m_info[size_t(field)].type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
        return a.toLongLong() == b.toLongLong();
    case schema::ColType::Flag:
        return ToBool(a) == ToBool(b);
    case schema::ColType::Float:
        return qAbs(a.toDouble() - b.toDouble()) <= 1e-9 * qMax(1.0, qAbs(a.toDouble()));
    case schema::ColType::Date:
        return ToDate(a) == ToDate(b);
    case schema::ColType::Time:
        return ToTime(a) == ToTime(b);
    case schema::ColType::DateTime:
        return ToDateTime(a) == ToDateTime(b);
    case schema::ColType::Blob:
        return a.toByteArray() == b.toByteArray();
    default:
        return a.toString() == b.toString();
    }
}

void TDDSet::SetValue(const QString &name, const QVariant &value)
{
    const int f = FindField(name);
    if (f < 0)
        throw SqlError(QStringLiteral("Alan bulunamadı: ") + name);
    SetValue(f, value);
}

void TDDSet::SetValue(int field, const QVariant &value)
{
    if (m_calculating) {
        setCalcValue(field, value);
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        throw SqlError(kNotEditing);
    if (field < 0 || field >= m_buffer.size())
        throw SqlError(QStringLiteral("Alan bulunamadı."));
    const QVariant old = m_buffer[field];
    const bool wasModified = m_modified;
    m_buffer[field] = coerce(field, value);
    if (size_t(field) < m_set.size())
        m_set[size_t(field)] = true;
    m_modified = true;
    const QModelIndex i = index(m_cur, field);
    Q_EMIT dataChanged(i, i);
    fieldSet(field, old, wasModified);
}

// ---- Editing -------------------------------------------------------------------

namespace {

// The audit trail is written by the audit rows alone (audit::Write,
// WriteAuditLog) and never through a data set: no window, grid or script
// adds, changes or deletes its rows.
void RefuseAuditTableChange(const QString &table)
{
    if (table.compare(QLatin1String("LOG"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("LOGLISTESI"), Qt::CaseInsensitive) == 0)
        throw SqlError(QStringLiteral("Log kayıtları değiştirilemez ve silinemez."));
}

}  // namespace

void TDDSet::DoBeforeEdit()
{
    if (!(eAllowedUpdateKinds & ukModify))
        throw AbortOperation();
    RefuseAuditTableChange(updateTable());
    if (BeforeEdit)
        BeforeEdit(*this);
}

void TDDSet::DoBeforeInsert()
{
    if (!(eAllowedUpdateKinds & ukInsert))
        throw AbortOperation();
    RefuseAuditTableChange(updateTable());
    if (BeforeInsert)
        BeforeInsert(*this);
}

void TDDSet::DoBeforeDelete()
{
    if (!(eAllowedUpdateKinds & ukDelete))
        throw AbortOperation();
    RefuseAuditTableChange(updateTable());
    if (BeforeDelete)
        BeforeDelete(*this);
}

void TDDSet::DoOnNewRecord()
{
    if (OnNewRecord)
        OnNewRecord(*this);
    if (!m_fields.isEmpty() && m_info[0].known && (m_info[0].type == schema::ColType::Int || m_info[0].type == schema::ColType::SmallInt)) {
        const QString name = m_fields.first().toUpper();
        const qsizetype at = name.indexOf(QLatin1String("ID"));
        if (at >= 0 && at == name.size() - 2)
            SetValue(0, NextKeyValue());
    }
    if (eSubeZorunlu) {
        const int f = FindField(QStringLiteral("SUBEID"));
        TRivuvezDB *db = Connection();
        if (f >= 0 && db && !db->eSUBEID.isEmpty())
            SetValue(f, db->eSUBEID);
    }
}

void TDDSet::DoBeforePost()
{
    if (!eNotSetNumFZero) {
        // Not a change of the user's: no field events.
        m_quietSet = true;
        struct Loud {
            bool &b;
            ~Loud() { b = false; }
        } loud{m_quietSet};
        for (int f = 0; f < m_fields.size(); ++f) {
            const FieldInfo &fi = m_info[size_t(f)];
            const bool number = schema::IsNumeric(fi.type) && fi.type != schema::ColType::AutoInc;
            if (fi.known && !fi.calculated && number && m_buffer.at(f).isNull() &&
                !m_fields.at(f).toUpper().contains(QLatin1String("ID")))
                SetValue(f, 0);
        }
    }
    if (eSubeZorunlu) {
        const int f = FindField(QStringLiteral("SUBEID"));
        TRivuvezDB *db = Connection();
        if (f >= 0 && db && !db->eSUBEID.isEmpty()) {
            const QVariant v = m_buffer.at(f);
            if (!v.isNull() && v.toString().trimmed() == QLatin1String("0"))
                SetValue(f, db->eSUBEID);
        }
    }
    if (BeforePost)
        BeforePost(*this);
}

bool TDDSet::Edit()
{
    if (!m_active)
        throw SqlError(QStringLiteral("Veri kümesi açık değil."));
    if (m_state == dsEdit || m_state == dsInsert)
        return true;
    if (m_rows.empty())
        return Insert();
    try {
        DoBeforeEdit();
    } catch (const AbortOperation &) {
        return false;
    }
    m_buffer = m_rows[size_t(m_cur)];
    m_set.assign(size_t(m_fields.size()), false);
    m_modified = false;
    setState(dsEdit);
    if (AfterEdit)
        AfterEdit(*this);
    return true;
}

bool TDDSet::Insert()
{
    return beginNewRecord(m_cur < 0 ? 0 : m_cur);
}

bool TDDSet::Append()
{
    return beginNewRecord(-1);
}

bool TDDSet::beginNewRecord(int position)
{
    if (!m_active)
        throw SqlError(QStringLiteral("Veri kümesi açık değil."));
    if (!CheckBrowseMode())
        return false;
    try {
        DoBeforeInsert();
    } catch (const AbortOperation &) {
        return false;
    }
    if (position < 0 || position > int(m_rows.size()))
        position = int(m_rows.size());
    QVariantList empty;
    empty.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        empty << QVariant();
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(m_rows.begin() + position, empty);
    m_cur = position;
    m_buffer = empty;
    m_eof = m_bof = false;
    setState(dsInsert);
    endInsertRows();
    auto drop = [&]() {
        beginRemoveRows(QModelIndex(), position, position);
        m_rows.erase(m_rows.begin() + position);
        m_buffer.clear();
        m_cur = m_rows.empty() ? -1 : qMin(position, int(m_rows.size()) - 1);
        setState(dsBrowse);
        endRemoveRows();
    };
    try {
        DoOnNewRecord();
    } catch (const AbortOperation &) {
        drop();
        return false;
    } catch (...) {
        drop();
        throw;
    }
    runCalc();
    m_modified = false;
    if (AfterInsert)
        AfterInsert(*this);
    return true;
}

void TDDSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (m_state == dsInsert) {
        const int row = m_cur;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        m_buffer.clear();
        m_cur = m_rows.empty() ? -1 : qMin(row, int(m_rows.size()) - 1);
        m_eof = m_bof = m_rows.empty();
        m_modified = false;
        setState(dsBrowse);
        endRemoveRows();
    } else {
        m_buffer.clear();
        m_modified = false;
        setState(dsBrowse);
        Q_EMIT dataChanged(index(m_cur, 0), index(m_cur, qMax(0, int(m_fields.size()) - 1)));
    }
    if (AfterCancel)
        AfterCancel(*this);
}

bool TDDSet::Post()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return true;
    if (!WriteScope || m_inWriteScope)
        return postNow();
    // A failure inside the scope leaves the record as it was before the post:
    // in edit (or insert) with the values the user gave it.
    const int row = m_cur;
    const QVariantList original = m_rows[size_t(row)];
    const QVariantList buffer = m_buffer;
    const State state = m_state;
    const bool modified = m_modified;
    const size_t count = m_rows.size();
    bool done = false;
    try {
        m_inWriteScope = true;
        WriteScope(WriteKind::Post, [&] { done = postNow(); });
        m_inWriteScope = false;
    } catch (...) {
        m_inWriteScope = false;
        if (m_active && m_state == dsBrowse && m_cur == row && m_rows.size() == count) {
            m_rows[size_t(row)] = original;
            m_buffer = buffer;
            m_modified = modified;
            setState(state);
            Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, int(m_fields.size()) - 1)));
        } else if (m_active && (m_state == dsEdit || m_state == dsInsert) && m_cur == row) {
            m_buffer = buffer;
        }
        // Which fields the user's values are in is not known any more.
        m_set.clear();
        throw;
    }
    return done;
}

bool TDDSet::postNow()
{
    const dberror::Intent intent(TableNameFind() + QStringLiteral(" kaydı yazılıyor"));
    try {
        DoBeforePost();
    } catch (const AbortOperation &) {
        return false;
    }
    TRivuvezDB *db = Connection();
    if (!db)
        throw SqlError(kNoConnection);
    if (m_settingValue >= 0 && !m_buffer.at(m_settingValue).isNull()) {
        // A password the program checks is stored as its hash, whoever sets it.
        const QString given = m_buffer.at(m_settingValue).toString();
        const QString previous = m_state == dsEdit ? m_rows[size_t(m_cur)].value(m_settingValue).toString() : QString();
        const QString stored = secretsettings::StoredValue(m_buffer.at(m_settingSection).toString(),
                                                           m_buffer.at(m_settingKey).toString(), given, previous);
        if (stored != given)
            m_buffer[m_settingValue] = stored;
    }
    checkRequired();
    hashPasswordFields();
    checkWidths();
    const bool audit = !db->eUserCode.isEmpty() || rightsTable();
    if (m_state == dsInsert || UnstoredRow(*this, writeTarget().keyFields, m_rows[size_t(m_cur)]))
        postInsert(*db, audit);
    else
        postUpdate(*db, audit);
    m_rows[size_t(m_cur)] = m_buffer;
    m_buffer.clear();
    m_modified = false;
    setState(dsBrowse);
    runCalc();
    Q_EMIT dataChanged(index(m_cur, 0), index(m_cur, qMax(0, int(m_fields.size()) - 1)));
    if (AfterPost)
        AfterPost(*this);
    return true;
}

QString TDDSet::TooLongText(const QString &field, int width, int length)
{
    return field + QStringLiteral(" alanına en fazla ") + QString::number(width) +
           QStringLiteral(" karakter yazılabilir; girilen değer ") + QString::number(length) +
           QStringLiteral(" karakter. Kayıt kaydedilmedi.");
}

QString TDDSet::RequiredText(const QString &label)
{
    return label + QStringLiteral(" Alanı Doldurulması Zorunludur") + QLatin1Char('\r') +
           QStringLiteral("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz");
}

// A column that must hold a value and is left empty (null) is refused before
// anything is written, naming it as the grids title it: the engine's own
// refusal would not say which one. An edit is held only to the fields it set.
void TDDSet::checkRequired() const
{
    const QVariantList *orig = m_state == dsEdit ? &m_rows[size_t(m_cur)] : nullptr;
    for (int f = 0; f < m_fields.size(); ++f) {
        if (!m_info[size_t(f)].required || !m_buffer.at(f).isNull())
            continue;
        if (orig && (!setSinceEdit(f) || orig->at(f).isNull()))
            continue;
        throw SqlError(RequiredText(DisplayLabel(f)));
    }
}

QString TDDSet::NulText(const QString &field)
{
    return field + QStringLiteral(" alanına yazılan metin geçersiz bir karakter (NUL, kod 0) içeriyor. "
                                  "Kayıt kaydedilmedi.");
}

// Texts longer than their column, and texts holding a NUL character, are
// refused before anything is written, on both engines alike (the file engine
// would keep a long text and cut one at its NUL, the server refuse both). A
// change checks only the fields it changes: an older long value that the user
// did not touch does not stop it.
void TDDSet::checkWidths() const
{
    const QVariantList *orig = m_state == dsEdit ? &m_rows[size_t(m_cur)] : nullptr;
    for (int f = 0; f < m_fields.size(); ++f) {
        const FieldInfo &fi = m_info[size_t(f)];
        if (!fi.inTable || fi.calculated)
            continue;
        const QVariant &v = m_buffer.at(f);
        if (v.isNull())
            continue;
        if (orig && (!setSinceEdit(f) || sameValue(f, orig->at(f), v)))
            continue;
        // A text is read where the value holds it (no copy per field).
        const bool isText = v.metaType().id() == QMetaType::QString;
        const QString *held = isText ? static_cast<const QString *>(v.constData()) : nullptr;
        if (held && held->contains(QChar(0)))
            throw SqlError(NulText(m_fields.at(f)));
        if (fi.width <= 0 || fi.type != schema::ColType::Text)
            continue;
        const QString converted = held ? QString() : v.toString();
        const QString &text = held ? *held : converted;
        // Characters as the engines count them (a pair of surrogates is one).
        qsizetype length = text.size();
        if (length > fi.width)
            for (QChar c : text)
                if (c.isLowSurrogate())
                    --length;
        if (length > fi.width)
            throw SqlError(TooLongText(m_fields.at(f), fi.width, int(length)));
    }
}

// Runs one change, and its audit row in the same transaction. A change that
// must meet exactly one row and meets none (or several) is an error and leaves
// nothing behind. When only the audit row fails, the change is made without it
// and the failure is shown.
void TDDSet::writeChange(TRivuvezDB &db, const QString &statement, const QVariantList &values,
                         const std::vector<int> &returned, const std::function<QStringList()> &auditRow)
{
    // Without an audit row a single statement needs no transaction, unless the
    // key might meet several rows.
    const bool uniqueKey = keyIsUnique();
    const bool audit = bool(auditRow);
    std::optional<ScopedTransaction> own;
    if (audit || !uniqueKey)
        own.emplace(db);
    QString err;
    QString auditError;
    try {
        int rows = 0;
        {
            CachedQuery q = db.RunCached(statement, &err, values);
            if (!q)
                throw db.FailureError(err);
            if (!returned.empty()) {
                while (q->next()) {
                    if (rows == 0) {
                        for (size_t k = 0; k < returned.size(); ++k)
                            m_buffer[returned[k]] = q->value(int(k));
                    }
                    ++rows;
                }
                // A statement that failed while its rows were read (a full
                // disk at the end of the statement) met no row by accident:
                // its own error is the one to report.
                if (q->lastError().isValid()) {
                    const QSqlError e = q->lastError();
                    const QSqlDatabase d = db.Database();
                    const bool lost = TRivuvezDB::IsConnectionLost(e, d) || !d.isOpen();
                    const QString msg = db.FailureText(e, statement, lost);
                    q.reset();
                    if (lost)
                        db.MarkConnectionLost();
                    throw SqlError(msg);
                }
            } else {
                rows = q->numRowsAffected();
            }
            q->finish();
        }
        if (rows == 0)
            throw SqlError(kLostUpdate);
        if (rows > 1)
            throw SqlError(QStringLiteral("Kayıt tek olarak belirlenemedi; değişiklik yapılmadı."));
        if (audit) {
            const QStringList a = auditRow();
            // Without an audit user (the trail switched off) a row that is
            // always written names the signed-in user as WriteAuditLog does.
            const QString user = db.eUserCode.isEmpty() ? AuditRowUser() : db.eUserCode;
            audit::Entry e{user, a.value(0), TableNameFind(), a.value(1), a.value(2), a.value(3)};
            if (!audit::Write(db, e, &auditError))
                throw AuditFailed();
        }
        if (own)
            own->Commit();
    } catch (const AuditFailed &) {
        own.reset();
        if (rightsTable())
            throw db.FailureError(QStringLiteral("Log Kaydedilemedi; ") + auditError);
        // The audit row failed: make the change alone.
        writeChange(db, statement, values, returned, nullptr);
        ShowMessage(QStringLiteral("Log Kaydedilemedi; ") + auditError);
    }
}

void TDDSet::postInsert(TRivuvezDB &db, bool audit)
{
    // The columns given and the columns the statement leaves to the database
    // (engine-made keys, defaults), which are read back.
    QByteArray shape(m_fields.size() + 1, '-');
    shape[0] = 'I';
    QVariantList values;
    std::vector<int> returned;
    for (int f = 0; f < m_fields.size(); ++f) {
        if (!m_info[size_t(f)].inTable)
            continue;
        if (m_buffer.at(f).isNull()) {
            shape[f + 1] = 'n';
            returned.push_back(f);
        } else {
            shape[f + 1] = 'v';
            values << m_buffer.at(f);
        }
    }
    const QString sql = statementText(shape, [&] {
        QStringList cols, marks, back;
        for (int f = 0; f < m_fields.size(); ++f) {
            if (shape.at(f + 1) == 'v') {
                cols << Bracket(m_fields.at(f));
                marks << QStringLiteral("?");
            } else if (shape.at(f + 1) == 'n') {
                back << Bracket(m_fields.at(f));
            }
        }
        QString text = QStringLiteral("INSERT INTO ") + Bracket(updateTable());
        if (cols.isEmpty())
            text += QStringLiteral(" DEFAULT VALUES");
        else
            text += QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                    marks.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!back.isEmpty())
            text += QStringLiteral(" RETURNING ") + back.join(QLatin1Char(','));
        return text;
    });
    std::function<QStringList()> auditRow;
    if (audit) {
        auditRow = [this]() {
            QString listing;
            listing.reserve(m_fields.size() * 32);
            for (int f = 0; f < m_fields.size(); ++f) {
                if (m_info[size_t(f)].type == schema::ColType::Blob || m_info[size_t(f)].calculated ||
                    m_info[size_t(f)].secret || secretSetting(f, m_buffer))
                    continue;
                audit::AppendListingLine(listing, m_fields.at(f), fieldText(f, m_buffer.at(f)));
            }
            return QStringList{QStringLiteral("EKLE"), fieldText(0, m_buffer.value(0)), QStringLiteral("BP : "), listing};
        };
    }
    writeChange(db, sql, values, returned, auditRow);
}

namespace {

bool Holds(const std::vector<int> &fields, int f)
{
    return std::find(fields.begin(), fields.end(), f) != fields.end();
}

}  // namespace

// Whether an UPDATE compares a changed column's original value: a row changed
// meanwhile by another workstation is not met. Times and blobs are not
// compared (the engines keep them finer than they are read back).
bool TDDSet::comparedOnUpdate(int field) const
{
    switch (m_info[size_t(field)].type) {
    case schema::ColType::Time:
    case schema::ColType::DateTime:
    case schema::ColType::Blob:
        return false;
    case schema::ColType::Float:
        return true;
    default:
        return m_info[size_t(field)].known;
    }
}

// UPDATE table SET changed=? ... WHERE key=? ... AND the changed columns'
// original values, for the statement's shape.
QString TDDSet::updateText(const QByteArray &shape, const QVariantList &orig, const QList<int> &changed) const
{
    const WriteTarget &target = writeTarget();
    return statementText(shape, [&] {
        QStringList sets, where;
        for (int f : changed)
            sets << Bracket(m_fields.at(f)) + QStringLiteral("=?");
        for (size_t k = 0; k < target.keyFields.size(); ++k)
            where << Bracket(target.keys.at(qsizetype(k))) +
                         (orig.at(target.keyFields[k]).isNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=?"));
        for (int f : changed) {
            if (Holds(target.keyFields, f))
                continue;
            const QString col = Bracket(m_fields.at(f));
            if (orig.at(f).isNull())
                where << col + QStringLiteral(" IS NULL");
            else if (!comparedOnUpdate(f))
                continue;
            else if (m_info[size_t(f)].type == schema::ColType::Float)
                where << QStringLiteral("ABS(") + col + QStringLiteral(" - ?) < 0.000001");
            else
                where << col + QStringLiteral("=?");
        }
        return QStringLiteral("UPDATE ") + Bracket(target.table) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
               QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    });
}

// The audit row of a change of the row `orig` into the buffer: the texts
// before and after (the statement changes nothing of the row this
// workstation holds); none when no text differs.
std::function<QStringList()> TDDSet::updateAuditRow(const QVariantList &orig) const
{
    const qsizetype n = m_fields.size();
    QStringList oldTexts, newTexts;
    oldTexts.reserve(n);
    newTexts.reserve(n);
    bool anyText = false;
    for (int f = 0; f < n; ++f) {
        oldTexts << fieldText(f, orig.at(f));
        newTexts << fieldText(f, m_buffer.at(f));
        if (m_info[size_t(f)].type != schema::ColType::Blob && !m_info[size_t(f)].calculated &&
            oldTexts.at(f) != newTexts.at(f))
            anyText = true;
    }
    if (!anyText)
        return nullptr;
    // A secret setting's value is masked when it was secret before or after.
    std::vector<bool> masked(size_t(n), false);
    for (int f = 0; f < n; ++f)
        masked[size_t(f)] = m_info[size_t(f)].secret || secretSetting(f, orig) || secretSetting(f, m_buffer);
    return [this, oldTexts, newTexts, masked]() {
        QString summary = QStringLiteral("BP : ");
        QString listing;
        listing.reserve(m_fields.size() * 40);
        for (int f = 0; f < m_fields.size(); ++f) {
            if (m_info[size_t(f)].type == schema::ColType::Blob || m_info[size_t(f)].calculated)
                continue;
            const QString &name = m_fields.at(f);
            const QString &oldText = oldTexts.at(f), &newText = newTexts.at(f);
            const bool differs = oldText != newText;
            const bool secret = masked[size_t(f)];
            // The row keeps the summary's start only.
            if (differs && summary.size() < audit::kChangeWidth) {
                summary += name;
                summary += QLatin1Char(':');
                summary += secret ? audit::MaskedValue() : oldText;
                summary += QLatin1String("->");
                summary += secret ? audit::MaskedValue() : newText;
                summary += QLatin1String(" / ");
            }
            if (secret)
                continue;
            if (differs)
                audit::AppendListingLine(listing, name, oldText, newText);
            else
                audit::AppendListingLine(listing, name, newText);
        }
        return QStringList{QStringLiteral("YENILE"), newTexts.value(0), summary, listing};
    };
}

void TDDSet::postUpdate(TRivuvezDB &db, bool audit)
{
    const QVariantList &orig = m_rows[size_t(m_cur)];
    QList<int> changed;
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_info[size_t(f)].inTable && setSinceEdit(f) && !sameValue(f, orig.at(f), m_buffer.at(f)))
            changed << f;
    if (changed.isEmpty())
        return;  // nothing to write, no audit row
    // The shape of the statement: the columns it sets, whether their
    // original values and the key's are null.
    const WriteTarget &target = writeTarget();
    QByteArray shape(m_fields.size() + 1 + target.keyFields.size(), '-');
    shape[0] = 'U';
    QVariantList values;
    for (int f : changed) {
        shape[f + 1] = orig.at(f).isNull() ? 'n' : 'c';
        values << m_buffer.at(f);
    }
    for (size_t k = 0; k < target.keyFields.size(); ++k) {
        const int f = target.keyFields[k];
        if (orig.at(f).isNull())
            shape[m_fields.size() + 1 + qsizetype(k)] = 'K';
        else
            values << orig.at(f);
    }
    // The original values of the changed columns that the statement compares.
    for (int f : changed) {
        if (Holds(target.keyFields, f) || orig.at(f).isNull() || !comparedOnUpdate(f))
            continue;
        if (m_info[size_t(f)].type == schema::ColType::Float)
            values << orig.at(f).toDouble();
        else
            values << orig.at(f);
    }
    const QString sql = updateText(shape, orig, changed);
    writeChange(db, sql, values, {}, audit ? updateAuditRow(orig) : nullptr);
}

bool TDDSet::Delete()
{
    if (!m_active)
        throw SqlError(QStringLiteral("Veri kümesi açık değil."));
    if (m_state == dsInsert) {
        Cancel();
        return true;
    }
    if (m_rows.empty() || m_cur < 0)
        return false;
    if (m_state == dsEdit)
        Cancel();
    if (!WriteScope || m_inWriteScope)
        return deleteNow();
    // A failure inside the scope puts the record back where it was.
    const int row = m_cur;
    const QVariantList record = m_rows[size_t(row)];
    const size_t count = m_rows.size();
    bool done = false;
    try {
        m_inWriteScope = true;
        WriteScope(WriteKind::Delete, [&] { done = deleteNow(); });
        m_inWriteScope = false;
    } catch (...) {
        m_inWriteScope = false;
        if (m_active && m_state == dsBrowse && m_rows.size() + 1 == count && row <= int(m_rows.size())) {
            beginInsertRows(QModelIndex(), row, row);
            m_rows.insert(m_rows.begin() + row, record);
            m_cur = row;
            m_eof = m_bof = false;
            endInsertRows();
        }
        throw;
    }
    return done;
}

bool TDDSet::deleteNow()
{
    const dberror::Intent intent(TableNameFind() + QStringLiteral(" kaydı siliniyor"));
    try {
        DoBeforeDelete();
    } catch (const AbortOperation &) {
        return false;
    }
    TRivuvezDB *db = Connection();
    if (!db)
        throw SqlError(kNoConnection);
    QVariantList values;
    const QString sql = keyedText(QByteArray("D"), m_rows[size_t(m_cur)], values, [this](const QString &where) {
        return QStringLiteral("DELETE FROM ") + Bracket(updateTable()) + QStringLiteral(" WHERE ") + where;
    });
    std::function<QStringList()> auditRow;
    if (!db->eUserCode.isEmpty() || rightsTable()) {
        auditRow = [this]() {
            const QVariantList &r = m_rows[size_t(m_cur)];
            QStringList lines;
            for (int f = 0; f < m_fields.size(); ++f) {
                if (m_info[size_t(f)].type == schema::ColType::Blob || m_info[size_t(f)].calculated ||
                    m_info[size_t(f)].secret || secretSetting(f, r))
                    continue;
                lines << audit::ListingName(m_fields.at(f)) + QLatin1Char(' ') + fieldText(f, r.at(f));
            }
            return QStringList{QStringLiteral("SIL"), fieldText(0, r.value(0)), QStringLiteral("BD"),
                               lines.join(QLatin1Char('\r'))};
        };
    }
    // A listed row that was never stored (UnstoredRow) leaves the list only.
    if (!UnstoredRow(*this, writeTarget().keyFields, m_rows[size_t(m_cur)]))
        writeChange(*db, sql, values, {}, auditRow);
    const int at = m_cur;
    beginRemoveRows(QModelIndex(), at, at);
    m_rows.erase(m_rows.begin() + at);
    m_cur = m_rows.empty() ? -1 : qMin(at, int(m_rows.size()) - 1);
    m_eof = m_rows.empty() || at >= int(m_rows.size());
    m_bof = m_rows.empty();
    endRemoveRows();
    if (AfterDelete)
        AfterDelete(*this);
    return true;
}

int TDDSet::NextKeyValue()
{
    TRivuvezDB *db = Connection();
    if (!db)
        throw SqlError(kNoConnection);
    const QString table = TableNameFind();
    const QString keyField = m_fields.isEmpty() ? QString() : m_fields.first();
    return counters::DrawKey(*db, table, keyField);
}

bool TDDSet::AddMissingColumns()
{
    TRivuvezDB *db = Connection();
    if (!db)
        throw SqlError(kNoConnection);
    QString err;
    QSet<QString> have;
    {
        auto q = db->Run(QStringLiteral("SELECT TOP 1 * FROM [") + eTableName + QLatin1Char(']'), &err);
        if (!q)
            throw db->FailureError(err);
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i)
            have.insert(rec.fieldName(i).toUpper());
    }
    const bool server = db->IsServer();
    const schema::Table *table = schema::FindTable(eTableName);
    for (const TFieldDef &fd : PersistentFields) {
        if (have.contains(fd.name.toUpper()))
            continue;
        QString type;
        // The catalogue's own column wins over the declared kind.
        const schema::Column *c = table ? schema::FindColumn(*table, fd.name) : nullptr;
        if (c) {
            schema::Column loose = *c;
            if (!loose.defaultValue)
                loose.notNull = false;  // a filled table cannot take a NOT NULL column without a default
            type = schema::EngineType(loose, server);
        } else if (fd.type) {
            type = FieldColumnType(*fd.type, fd.size, server);
        } else {
            ShowMessage(FieldTypeNotFoundText(fd.name));
            continue;
        }
        if (!db->Execute(QStringLiteral("ALTER TABLE [") + eTableName + QStringLiteral("] ADD ") + fd.name +
                             QLatin1Char(' ') + type,
                         &err))
            throw db->FailureError(err);
        have.insert(fd.name.toUpper());
    }
    QString openError;
    if (!Open(&openError))
        throw SqlError(openError);
    return false;
}

// ---- Statements with values ---------------------------------------------------------

std::unique_ptr<QSqlQuery> TDDSet::RunBound(TRivuvezDB &db, const QString &statement, const QVariantList &values,
                                            QString *error)
{
    if (values.isEmpty() || !db.Driver().WritesValuesIn())
        return db.Run(statement, error, values);
    // The server: the text with its place holders passes the dialect layer
    // (where it is cached, as it repeats), then the values are written in. The
    // text is not rewritten again, so the values never reach the rewriter.
    QString err;
    QSqlDatabase d = db.Database(&err);
    if (!d.isOpen()) {
        if (error)
            *error = err;
        return nullptr;
    }
    if (db.WillExecute)
        db.WillExecute(db, statement);
    const QString text = dialect::Rewrite(statement, SqlEngine::PostgreSQL);
    const QSqlDriver *driver = d.driver();
    QString out;
    out.reserve(text.size() + values.size() * 16);
    int next = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = text.indexOf(c, i + 1);
            if (j < 0)
                j = n - 1;
            out += QStringView(text).mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            out += ServerLiteral(driver, dialect::ToStorage(values.at(next++), SqlEngine::PostgreSQL));
        } else {
            out += c;
        }
    }
    auto q = std::make_unique<QSqlQuery>(d);
    q->setForwardOnly(true);
    if (q->exec(out))
        return q;
    const QSqlError e = q->lastError();
    const bool lost = TRivuvezDB::IsConnectionLost(e, d) || !d.isOpen();
    const QString msg = db.FailureText(e, statement, lost);
    if (lost) {
        q.reset();
        db.MarkConnectionLost();
    }
    if (error)
        *error = msg;
    return nullptr;
}

// ---- Item model ---------------------------------------------------------------------

int TDDSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TDDSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TDDSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = index.row(), f = index.column();
    if (role == Qt::DisplayRole) {
        // A fraction in the program's Turkish form ("12,5"); dates, times and
        // the rest as the field shows them.
        const QVariant v = Value(r, f);
        const bool floatField = f >= 0 && f < int(m_info.size()) && m_info[size_t(f)].known &&
                                m_info[size_t(f)].type == schema::ColType::Float;
        const int id = v.metaType().id();
        if (!v.isNull() && !hiddenAt(r, f) &&
            (id == QMetaType::Double || id == QMetaType::Float || (floatField && amounts::IsNumberType(v))))
            return amounts::ShownNumber(v.toDouble());
        return DisplayText(r, f);
    }
    if (role != Qt::EditRole)
        return QVariant();
    // A password is set, never shown: its editor starts from the mask.
    if (hiddenAt(r, f))
        return audit::MaskedValue();
    const QVariant v = Value(r, f);
    if (v.isNull() || f >= int(m_info.size()) || !m_info[size_t(f)].known)
        return v;
    switch (m_info[size_t(f)].type) {
    case schema::ColType::Date:
        return ToDate(v);
    case schema::ColType::Time:
        return ToTime(v);
    case schema::ColType::DateTime:
        return ToDateTime(v);
    default:
        return v;
    }
}

bool TDDSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_active)
        return false;
    m_lastError.clear();
    // The mask given back unchanged by a password's editor is no new value.
    if (value.toString() == audit::MaskedValue() && hiddenAt(index.row(), index.column()))
        return true;
    auto report = [this](const QString &message) {
        m_lastError = message;
        ShowError(message);
    };
    // The record being edited takes the value; its owner posts it.
    if ((m_state == dsEdit || m_state == dsInsert) && index.row() == m_cur) {
        try {
            SetValue(index.column(), value);
            return true;
        } catch (const SqlError &e) {
            report(e.message());
            return false;
        }
    }
    // Any other cell: edit that record and post it at once.
    try {
        if (!CheckBrowseMode())
            return false;
        SetRecNo(index.row());
        if (m_cur != index.row() || !Edit())
            return false;
        SetValue(index.column(), value);
        if (!Post()) {
            Cancel();
            return false;
        }
        return true;
    } catch (const SqlError &e) {
        if (m_state == dsEdit || m_state == dsInsert)
            Cancel();
        report(e.message());
        return false;
    } catch (const AbortOperation &) {
        if (m_state == dsEdit || m_state == dsInsert)
            Cancel();
        return false;
    }
}

QVariant TDDSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_fields.at(section)) : QVariant();
    return section + 1;
}

Qt::ItemFlags TDDSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int f = index.column();
    const bool newRow = m_state == dsInsert && index.row() == m_cur;
    const bool writable = f < int(m_info.size()) && m_info[size_t(f)].inTable && m_info[size_t(f)].type != schema::ColType::AutoInc;
    if (writable && (newRow || (eAllowedUpdateKinds & ukModify)))
        fl |= Qt::ItemIsEditable;
    return fl;
}

// ---- Conversions --------------------------------------------------------------------

QString TDDSet::LostUpdateText()
{
    return kLostUpdate;
}

bool TDDSet::ToBool(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

QDate TDDSet::ToDate(const QVariant &v)
{
    // The common forms without a date-time in local time, whose making asks
    // the system's time zone each time.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.size() == 10 && s.at(4) == QLatin1Char('-'))
            return QDate::fromString(s, Qt::ISODate);
        break;
    }
    default:
        break;
    }
    return ToDateTime(v).date();
}

QTime TDDSet::ToTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.size() <= 12 && s.contains(QLatin1Char(':')) && !s.contains(QLatin1Char('-'))) {
            QTime t = QTime::fromString(s, Qt::ISODateWithMs);
            if (!t.isValid())
                t = QTime::fromString(s, Qt::ISODate);
            return t;
        }
    }
    return ToDateTime(v).time();
}

QDateTime TDDSet::ToDateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        if (s.size() == 10 && s.at(4) == QLatin1Char('-'))
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        if (s.size() >= 8 && s.size() <= 12 && s.at(2) == QLatin1Char(':'))
            return QDateTime(QDate(1899, 12, 30), ToTime(v));
        s.replace(QLatin1Char(' '), QLatin1Char('T'));
        QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid()) {
            const QString t = v.toString().trimmed();
            const QDate dd = QDate::fromString(t.left(10), dialect::ShortDateFormat());
            if (dd.isValid()) {
                QTime tm(0, 0);
                if (t.size() > 11) {
                    tm = QTime::fromString(t.mid(11), dialect::TimeFormat());
                    if (!tm.isValid())
                        tm = QTime(0, 0);
                }
                d = QDateTime(dd, tm);
            }
        }
        return d;
    }
    default:
        return v.toDateTime();
    }
}

// ---- Reopen -----------------------------------------------------------------------

void ReopenDataSet(TDDSet *dataSet)
{
    if (!dataSet)
        return;
    dataSet->Close();
    if (!dataSet->eNotClrCT && !dataSet->eTableName.isEmpty() && !dataSet->eFilter.isEmpty())
        dataSet->CommandText.clear();
    QString err;
    if (!dataSet->Open(&err))
        throw SqlError(err);
}

// ---- Field events, calculated fields, reading a record again ------------------------

// After a field of the edited record was set: the field event, then (once the
// outermost event is done) the calculated fields.
void TDDSet::fieldSet(int field, const QVariant &old, bool wasModified)
{
    if (m_quietSet)
        return;
    const quint64 serial = ++m_setSerial;
    ++m_setDepth;
    if (OnFieldChange) {
        try {
            OnFieldChange(*this, m_fields.at(field));
        } catch (...) {
            --m_setDepth;
            // The refused value goes; the record is unchanged when nothing else was set.
            if ((m_state == dsEdit || m_state == dsInsert) && field < m_buffer.size()) {
                m_buffer[field] = old;
                if (m_setSerial == serial)
                    m_modified = wasModified;
                const QModelIndex i = index(m_cur, field);
                Q_EMIT dataChanged(i, i);
                if (m_setDepth == 0) {
                    try {
                        runCalc();
                    } catch (...) {
                    }
                }
            }
            throw;
        }
    }
    --m_setDepth;
    if (m_setDepth == 0)
        runCalc();
}

// Appends the calculated fields after an open and computes them for every record.
void TDDSet::addCalcFields()
{
    if (CalcFields.isEmpty())
        return;
    int added = 0;
    for (const TCalcFieldDef &d : CalcFields) {
        if (FindField(d.name) >= 0)
            continue;
        const int at = int(m_fields.size());
        m_fields << d.name;
        m_fieldIndex.insert(d.name.toUpper(), at);
        FieldInfo fi;
        fi.type = d.type;
        fi.inTable = false;
        fi.known = true;
        fi.calculated = true;
        m_info.push_back(fi);
        ++added;
    }
    for (QVariantList &row : m_rows)
        for (int k = 0; k < added; ++k)
            row << QVariant();
    if (!OnCalcFields)
        return;
    const int current = m_cur;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        m_cur = r;
        runCalc();
    }
    m_cur = current;
}

// Runs OnCalcFields for the current record (the buffer while it is edited).
void TDDSet::runCalc()
{
    if (!OnCalcFields || m_calculating || m_cur < 0 || m_cur >= int(m_rows.size()))
        return;
    m_calculating = true;
    struct Done {
        bool &b;
        ~Done() { b = false; }
    } done{m_calculating};
    OnCalcFields(*this);
}

// A value set by OnCalcFields: into the record (or the buffer being edited),
// without field events and without marking the record changed.
void TDDSet::setCalcValue(int field, const QVariant &value)
{
    if (field < 0 || field >= m_fields.size() || m_cur < 0 || m_cur >= int(m_rows.size()))
        throw SqlError(QStringLiteral("Alan bulunamadı."));
    if (m_info[size_t(field)].inTable)
        throw SqlError(QStringLiteral("Hesaplanan alanlar dışında bir alan hesaplanamaz: ") + m_fields.at(field));
    const QVariant v = coerce(field, value);
    QVariant &target = (m_state == dsEdit || m_state == dsInsert) && field < m_buffer.size() ? m_buffer[field]
                                                                                             : m_rows[size_t(m_cur)][field];
    // Calculated again to the same value: nothing to tell the views.
    if (target.metaType() == v.metaType() && target == v)
        return;
    target = v;
    const QModelIndex i = index(m_cur, field);
    Q_EMIT dataChanged(i, i);
}

bool TDDSet::RebaseRecord(const QString &suffix, QStringList *conflicts)
{
    if (conflicts)
        conflicts->clear();
    if (!m_active || m_cur < 0 || m_cur >= int(m_rows.size()))
        return false;
    if (m_state == dsInsert)
        return true;
    std::vector<int> fields;
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_info[size_t(f)].inTable && !m_info[size_t(f)].calculated)
            fields.push_back(f);
    return rebase(fields, QByteArray("R") + suffix.toUtf8(), suffix, conflicts);
}

bool TDDSet::RebaseFields(const QStringList &names, const QString &suffix, QStringList *conflicts)
{
    if (conflicts)
        conflicts->clear();
    if (!m_active || m_cur < 0 || m_cur >= int(m_rows.size()))
        return false;
    if (m_state == dsInsert)
        return true;
    std::vector<int> fields;
    QByteArray shape("r");
    shape += suffix.toUtf8();
    for (const QString &n : names) {
        const int f = FindField(n);
        if (f < 0 || !m_info[size_t(f)].inTable || m_info[size_t(f)].calculated)
            continue;
        fields.push_back(f);
        shape += ',' + QByteArray::number(f);
    }
    return rebase(fields, shape, suffix, conflicts);
}

// Reads `fields` of the current record's row again (see RebaseRecord); the
// statement's text is kept by `shape`.
bool TDDSet::rebase(const std::vector<int> &fields, const QByteArray &shape, const QString &suffix, QStringList *conflicts)
{
    TRivuvezDB *db = Connection();
    if (!db)
        throw SqlError(kNoConnection);
    if (fields.empty())
        return false;
    QVariantList values;
    const QString sql = keyedText(shape, m_rows[size_t(m_cur)], values, [&](const QString &where) {
        QStringList cols;
        for (int f : fields)
            cols << Bracket(m_fields.at(f));
        return QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + Bracket(updateTable()) +
               QStringLiteral(" WHERE ") + where + suffix;
    });
    QString err;
    CachedQuery q = db->RunCached(sql, &err, values);
    if (!q)
        throw db->FailureError(err);
    if (!q->next())
        return false;
    QVariantList &original = m_rows[size_t(m_cur)];
    const bool editing = m_state == dsEdit;
    for (size_t k = 0; k < fields.size(); ++k) {
        const int f = fields[k];
        const QVariant stored = q->value(int(k));
        if (editing) {
            const bool mine = !sameValue(f, original.at(f), m_buffer.at(f));
            if (!mine)
                m_buffer[f] = stored;
            else if (conflicts && !sameValue(f, original.at(f), stored))
                *conflicts << m_fields.at(f);
        }
        original[f] = stored;
    }
    runCalc();
    Q_EMIT dataChanged(index(m_cur, 0), index(m_cur, qMax(0, int(m_fields.size()) - 1)));
    return true;
}

bool TDDSet::TakeStoredValue(int row, int field, const QVariant &value)
{
    if (!m_active || row < 0 || row >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
        return false;
    if (row == m_cur && (m_state == dsEdit || m_state == dsInsert))
        return false;
    QVariant &stored = m_rows[size_t(row)][field];
    const QVariant v = coerce(field, value);
    if (stored.metaType() == v.metaType() && stored == v)
        return true;
    stored = v;
    if (row == m_cur)
        runCalc();
    const QModelIndex i = index(row, field);
    Q_EMIT dataChanged(i, i);
    return true;
}

bool TDDSet::RefreshRecord()
{
    if (m_state != dsBrowse)
        return false;
    return RebaseRecord();
}

// A data set opened by the typed reads of its connection (TypedSql.h).
bool typedsql::OpenForReading(TDDSet *ds, QString *error)
{
    auto refuse = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    TRivuvezDB *db = ds ? ds->Connection() : nullptr;
    if (!db)
        return refuse(TRivuvezDB::NoConnectionText());
    // An early message; the engine holds the rest (SqlGate.h).
    const QString secret = SecretRefusal(ds->CommandText);
    if (!secret.isEmpty())
        return refuse(secret);
    // The statement time-out the typed reads begin with.
    const int timeout = StatementTimeoutSeconds();
    QString err;
    if (!db->BeginTypedReads(&err, timeout))
        return refuse(err);
    struct End {
        TRivuvezDB *db;
        ~End() { db->EndTypedReads(); }
    } end{db};
    return ds->Open(error);
}

bool typedsql::OpenNewForReading(TDDSet *&dataSet, const QString &select, TRivuvezDB *connection)
{
    dataSet = new TDDSet(connection);
    dataSet->CommandText = select;
    QString error;
    if (!OpenForReading(dataSet, &error)) {
        HandleError(QStringLiteral("Query Calismadi : ") + error);
        return false;
    }
    return !dataSet->IsEmpty();
}
