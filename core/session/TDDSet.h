// The data set of every window and of the shared scratch queries.
//
// It runs its command text on a connection (its own, or the shared one of the
// shared data module) and keeps the rows in memory with a current record, as
// the old client-side data sets did. With no command text it builds its own
// SELECT from the "e" properties.
//
// It edits as the old data sets did: Edit / Insert / Append put the current
// record into a buffer, SetValue changes the buffer, Post writes one statement
// (INSERT, UPDATE or DELETE on the data set's table, keyed on the table's
// primary key) and, when the connection carries a user code, the audit row in
// LOG in the same transaction. An UPDATE names the original values of the
// columns it changes, so a row that another workstation changed or deleted in
// the meantime is an error, never a silent overwrite.
//
// It is also a Qt item model (rows = records, columns = fields), so grids and
// editors bind to it directly; an edit through the model takes the same path.
//
// Errors of the database reach the caller as SqlError exceptions. A hook that
// wants to stop an operation without a message throws AbortOperation (the
// operation then returns false); a refused kind of change does the same.
#pragma once

#include "core/sql/SchemaCatalogue.h"
#include "core/sql/TRivuvezDB.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QSqlQuery;
class QSqlRecord;

// Stops the running data set operation silently (the old Abort).
class AbortOperation : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

// A field that a window declares for its data set; AddMissingColumns adds the
// ones the table lacks. A field without a type has no column rule.
struct TFieldDef {
    QString name;
    std::optional<schema::ColType> type;
    int size = 0;
};

// A calculated field: not a column of the table; the data set's OnCalcFields
// gives its value.
struct TCalcFieldDef {
    QString name;
    schema::ColType type = schema::ColType::Float;
};

// The column type that AddMissingColumns and the structure repair give a field
// of this kind: the server text (T-SQL vocabulary, made to run by the dialect
// layer) or the file text (Access vocabulary).
QString FieldColumnType(schema::ColType type, int size, bool sqlServer);

// The message for a field whose kind has no column rule.
QString FieldTypeNotFoundText(const QString &fieldName);

class TDDSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `db` is the connection the data set reads and writes on; null for a
    // data set that never reaches a database (rows filled in memory). Opening,
    // posting or deleting without one fails with TRivuvezDB::NoConnectionText().
    explicit TDDSet(TRivuvezDB *db, QObject *parent = nullptr);
    ~TDDSet() override;

    // Points the data set at another connection (a bill read on a
    // connection of its own, a list moved to a read-only connection).
    void SetConnection(TRivuvezDB *db) { m_db = db; }
    // The connection it was given; null when it has none.
    TRivuvezDB *Connection() const;

    // Published properties: with no command text the data set builds its own
    // SELECT from these.
    enum FilterOption { foNotUseFilter = 1, foNotUseUserFilter = 2, foNotUseSubeFilter = 4 };
    enum UpdateKind { ukModify = 1, ukInsert = 2, ukDelete = 4 };
    QString eTableName;
    int eFilterOptions = 0;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    int eAllowedUpdateKinds = ukModify | ukInsert | ukDelete;

    QString CommandText;
    // Statement time-out in seconds (0: none).
    int CommandTimeout = 0;
    // Bound values for "?" place holders of the command text.
    QVariantList Parameters;

    // Declared fields (see AddMissingColumns).
    QList<TFieldDef> PersistentFields;

    // The SELECT the properties give (what an open without command text runs).
    QString BuildSelect() const;
    // eTableName when set, else the word after the first "FROM " of the command text.
    QString TableNameFind() const;

    // Opens the data set; on an open one it runs the command text again.
    bool Open(QString *error = nullptr);
    void Close();
    bool Active() const { return m_active; }

    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };
    State GetState() const { return m_state; }
    bool Modified() const { return m_modified; }

    // Navigation over the rows in memory. Leaving a record that is being edited
    // posts it (or cancels an unchanged new record), as the old data sets did.
    bool IsEmpty() const { return m_rows.empty(); }
    int RecordCount() const { return int(m_rows.size()); }
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const { return m_cur; }          // 0-based; -1 when empty
    void SetRecNo(int row);
    // Moves to the first record whose field equals the value; false when none.
    bool Locate(const QString &field, const QVariant &value);
    // The first row whose value of `field` reads as `text` (Value(row,
    // field).toString() == text), without copying the values; -1 when none.
    int FindRow(int field, const QString &text) const;

    // Fields.
    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int i) const { return m_fields.at(i); }
    QStringList FieldNames() const { return m_fields; }
    int FindField(const QString &name) const;    // -1 when missing; letter case ignored
    // The kind of a field: from the schema catalogue when the table is known,
    // else from what the engine reports.
    schema::ColType FieldType(int field) const;
    // Captions of fields as the grids over the data set title them (field name
    // in upper case -> caption); exports and printouts head their columns with
    // them. Empty until a grid names its columns.
    QHash<QString, QString> DisplayLabels;
    QString DisplayLabel(int field) const;
    QVariant Value(const QString &name) const;
    QVariant Value(int field) const;
    QVariant Value(int row, int field) const;
    // The value the current record had before the running edit.
    QVariant OldValue(const QString &name) const;
    bool IsNull(const QString &name) const { return Value(name).isNull(); }
    QString AsString(const QString &name) const;
    int AsInteger(const QString &name) const;
    double AsFloat(const QString &name) const;
    bool AsBoolean(const QString &name) const;   // any non-zero number is true
    QDate AsDate(const QString &name) const;
    QTime AsTime(const QString &name) const;
    QDateTime AsDateTime(const QString &name) const;
    // The text of a value as the field shows it (dates in the short format).
    // A password (a field whose name says so, a secret setting) is never
    // shown: a set one reads as the mask.
    QString DisplayText(int row, int field) const;

    // Changes a field of the record being edited or inserted. The value is
    // converted to the field's kind ("" becomes null for numbers and dates).
    void SetValue(const QString &name, const QVariant &value);
    void SetValue(int field, const QVariant &value);

    // Editing. Edit, Insert, Append and Delete return false when the change was
    // refused (kind not allowed, or a hook aborted); database errors throw SqlError.
    bool Edit();
    bool Insert();    // a new record before the current one
    bool Append();    // a new record at the end
    bool Post();
    void Cancel();
    bool Delete();
    // Posts a pending edit (or drops an unchanged new record); false when the
    // post was refused.
    bool CheckBrowseMode();

    // The next key of the data set's table from the counter table.
    int NextKeyValue();

    // Adds to the table the declared fields it lacks, then opens the data set.
    // Returns false, as the old routine did; errors of the ALTER throw SqlError.
    bool AddMissingColumns();

    // Events, run inside the operations (a hook may throw SqlError to stop the
    // operation with an error, or AbortOperation to stop it silently).
    using Hook = std::function<void(TDDSet &)>;
    Hook BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Hook BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    Hook BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    Hook AfterScroll;

    // The last error of an edit made through the model (also shown to the user).
    QString LastError() const { return m_lastError; }

    // Converts what an engine returns for a date, time or date-time to Qt values.
    static QDate ToDate(const QVariant &v);
    static QTime ToTime(const QVariant &v);
    static QDateTime ToDateTime(const QVariant &v);
    static bool ToBool(const QVariant &v);
    // "Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."
    static QString LostUpdateText();
    // The refusal of a text longer than its column (names the field and its width).
    static QString TooLongText(const QString &field, int width, int length);
    // The refusal of a text that holds a NUL character (names the field).
    static QString NulText(const QString &field);
    // The refusal of an empty field that must be filled, by its caption:
    // label + " Alanı Doldurulması Zorunludur" + "\r" + "Lütfen Kaydetmeden
    // Önce Bu Alanı Doldurunuz". A post refuses it for a column the table
    // keeps from being null (and fills no value into itself).
    static QString RequiredText(const QString &label);

    // Runs a statement whose values stand as "?" place holders. On the file
    // engine the values are bound; on the server they are written into the
    // statement by the driver's own quoting (one round trip instead of three).
    static std::unique_ptr<QSqlQuery> RunBound(TRivuvezDB &db, const QString &statement, const QVariantList &values,
                                               QString *error);

    // Item model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void stateChanged(TDDSet::State state);

protected:
    // The data set machinery calls these; descendants extend them.
    virtual void DoAfterClose();
    virtual void DoBeforeDelete();
    virtual void DoBeforeEdit();
    virtual void DoBeforeInsert();
    virtual void DoBeforeOpen();
    virtual void DoBeforePost();
    virtual void DoOnNewRecord();

    struct FieldInfo {
        schema::ColType type = schema::ColType::Text;
        bool inTable = true;      // a column of the table (false: computed or joined)
        bool known = false;       // the kind is known (catalogue or engine type)
        bool secret = false;      // a password: never in an audit row
        bool calculated = false;  // a calculated field (CalcFields): never posted nor audited
        int width = 0;            // characters a text column holds (0: no limit known)
        bool required = false;    // the column takes no null and the engine fills none in
    };

    TRivuvezDB *m_db = nullptr;
    QStringList m_fields;
    std::vector<FieldInfo> m_info;
    QHash<QString, int> m_fieldIndex;   // upper-case name -> field
    std::vector<QVariantList> m_rows;
    int m_cur = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;

private:
    bool openInternal(QString *error);
    void clearRows();
    void setState(State s);
    // The fields' kinds; `columns` names each field's column of `rec`.
    void computeFieldInfo(TRivuvezDB &db, const QSqlRecord &rec, const std::vector<int> &columns);
    QVariant coerce(int field, const QVariant &value) const;
    bool sameValue(int field, const QVariant &a, const QVariant &b) const;
    QString fieldText(int field, const QVariant &v) const;
    bool beginNewRecord(int position);
    QString updateTable() const;
    QStringList keyFields() const;
    bool keyIsUnique() const;
    // The users and their rights (USER, USERD): every change writes its audit
    // row, whatever "Database LogTut Aktif" says, and is not made without it.
    bool rightsTable() const;
    // The table edits go to and its key, worked out once per opening.
    struct WriteTarget {
        QString command, tableProperty;   // what it was worked out from
        qsizetype fieldCount = 0;
        QString table;
        QStringList keys;
        std::vector<int> keyFields;
        bool unique = false;
        bool valid = false;
    };
    const WriteTarget &writeTarget() const;
    QString statementText(const QByteArray &shape, const std::function<QString()> &build) const;
    QString keyedText(QByteArray kind, const QVariantList &row, QVariantList &values,
                      const std::function<QString(const QString &where)> &build) const;
    void checkWidths() const;
    void checkRequired() const;
    // A secret setting's value in a row of CONFIG (SecretSettings.h): never
    // in an audit row, and shown as the mask unless it is empty (none set).
    bool secretSetting(int field, const QVariantList &row) const;
    bool secretSettingAt(int row, int field) const;
    // A value the grids and texts show as the mask: a set password field or
    // a secret setting.
    bool hiddenAt(int row, int field) const;
    // A password field's new value is stored as its hash (Passwords.h),
    // whoever sets it; empty stays empty, a hash stays as it is.
    void hashPasswordFields();
    void postInsert(TRivuvezDB &db, bool audit);
    void postUpdate(TRivuvezDB &db, bool audit);
    bool comparedOnUpdate(int field) const;
    QString updateText(const QByteArray &shape, const QVariantList &orig, const QList<int> &changed) const;
    std::function<QStringList()> updateAuditRow(const QVariantList &orig) const;
    void writeChange(TRivuvezDB &db, const QString &statement, const QVariantList &values,
                     const std::vector<int> &returned, const std::function<QStringList()> &auditRow);

    State m_state = dsInactive;
    // On CONFIG: the fields of the setting's section, key and value (-1: not there).
    int m_settingSection = -1, m_settingKey = -1, m_settingValue = -1;
    QVariantList m_buffer;   // the record being edited or inserted
    // The fields of an edited record's buffer set since it was taken from
    // its row: the others still hold the row's values (a field past the end
    // counts as set).
    std::vector<bool> m_set;
    bool setSinceEdit(int field) const { return size_t(field) >= m_set.size() || m_set[size_t(field)]; }
    bool m_modified = false;
    bool m_builtText = false;
    QString m_lastError;
    // Statement texts of the writes and re-reads by their shape (which
    // columns, which values null); forgotten with the write target.
    mutable WriteTarget m_target;
    mutable QHash<QByteArray, QString> m_texts;
    // Field names found lately, by where their characters are (FindField).
    struct NameSlot {
        QString name;
        const QChar *chars = nullptr;
        qsizetype size = 0;
        int field = -1;
    };
    static constexpr int kNameSlots = 256;   // the index below takes the top 8 bits of a product
    mutable std::unique_ptr<std::array<NameSlot, kNameSlots>> m_nameSlots;

public:
    // ---- Field events and calculated fields ---------------------------------
    // Runs when a field of the record being edited or inserted was set (the old
    // per-field validation): the new value is in place. A hook that throws puts
    // the old value back, and the exception reaches the caller of SetValue.
    // Empty numbers made 0 by Post do not run it.
    std::function<void(TDDSet &, const QString &field)> OnFieldChange;
    // Calculated fields, added after the fields of the command. OnCalcFields sets
    // them with SetValue, for the current record: for every record after open,
    // after a post, for a new record, after a record was read again and after
    // every change of the record being edited (once the field events are done).
    QList<TCalcFieldDef> CalcFields;
    Hook OnCalcFields;
    // Runs OnCalcFields for the current record now.
    void CalculateFields() { runCalc(); }
    // Reads the current record again from its table, by its key; browse state
    // only. False when the row is gone; database errors throw SqlError.
    bool RefreshRecord();
    // Reads the current record again as stored, with `suffix` after the SELECT
    // (a lock clause, TRivuvezDB::LockRowsClause). In browse state the record
    // takes the stored values. In edit state the columns this edit changed keep
    // their new values, the others take the stored ones, and the stored values
    // become the original ones (what the next post checks against); `conflicts`
    // gets the columns that this edit and the stored row both changed. A new
    // record is not stored yet: true without a read. False when the row is gone.
    bool RebaseRecord(const QString &suffix = QString(), QStringList *conflicts = nullptr);
    // The same for the stored columns `names` only (a change that depends on
    // those alone reads no more under its lock): the other fields keep what
    // was read before. A name the data set does not hold is left out.
    bool RebaseFields(const QStringList &names, const QString &suffix = QString(), QStringList *conflicts = nullptr);
    // A row's stored value of a field, known from a statement of its own (a
    // write that returned it): the row takes it as a re-read would, without
    // a statement. Only a row that is not being edited; false otherwise.
    bool TakeStoredValue(int row, int field, const QVariant &value);

    // ---- Write scope ---------------------------------------------------------
    // When set, every Post and Delete runs inside it, from its Before event to
    // its After event: the scope calls `write` once (within a transaction of its
    // own, say) and lets its exceptions through. A scope that throws leaves the
    // data set as it was before the Post or Delete. A Post or Delete run from
    // inside the scope (an event posting again) does not enter it again.
    enum class WriteKind { Post, Delete };
    std::function<void(WriteKind kind, const std::function<void()> &write)> WriteScope;

private:
    void addCalcFields();
    void runCalc();
    void setCalcValue(int field, const QVariant &value);
    void fieldSet(int field, const QVariant &old, bool wasModified);
    bool postNow();
    bool deleteNow();
    bool rebase(const std::vector<int> &fields, const QByteArray &shape, const QString &suffix, QStringList *conflicts);
    bool m_inWriteScope = false;
    bool m_calculating = false;
    bool m_quietSet = false;
    int m_setDepth = 0;
    quint64 m_setSerial = 0;
};

// Closes and opens the data set; the SELECT is built again from the current
// properties when eNotClrCT is off and both eTableName and eFilter are set.
void ReopenDataSet(TDDSet *dataSet);

namespace typedsql {

// Opens `ds` on its statement (CommandText) as typed SQL (TypedSql.h):
// refused when it names a secret table (SecretRefusal), and read through the
// connection's typed reading (one reading statement that cannot write).
// False with the message in `error`.
bool OpenForReading(TDDSet *ds, QString *error);
// OpenNewQuery (TFSDM.h) for a statement a user wrote (a list's tab
// statement), on `connection`: read as typed SQL; a refusal goes to the error
// handler.
bool OpenNewForReading(TDDSet *&dataSet, const QString &select, TRivuvezDB *connection);

}  // namespace typedsql
