// The data set of every window and of the shared scratch queries.
//
// It runs its command text on a connection (its own, or the shared one of the
// shared data module) and keeps the rows in memory with a current record, as
// the old client-side data sets did.
#pragma once

#include "TRivuvezDB.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <vector>

class TDDSet : public QObject
{
    Q_OBJECT
public:
    explicit TDDSet(QObject *parent = nullptr);
    ~TDDSet() override;

    // The connection; null means the shared connection of the shared data module.
    void SetConnection(TRivuvezDB *db) { m_db = db; }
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

    bool Open(QString *error = nullptr);
    void Close();
    bool Active() const { return m_active; }

    // Navigation over the rows in memory.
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

    // Fields.
    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int i) const { return m_fields.at(i); }
    QStringList FieldNames() const { return m_fields; }
    int FindField(const QString &name) const;    // -1 when missing; letter case ignored
    QVariant Value(const QString &name) const;
    QVariant Value(int field) const;
    QVariant Value(int row, int field) const;
    bool IsNull(const QString &name) const { return Value(name).isNull(); }
    QString AsString(const QString &name) const;
    int AsInteger(const QString &name) const;
    double AsFloat(const QString &name) const;
    bool AsBoolean(const QString &name) const;   // any non-zero number is true
    QDate AsDate(const QString &name) const;
    QTime AsTime(const QString &name) const;
    QDateTime AsDateTime(const QString &name) const;

    // Converts what an engine returns for a date, time or date-time to Qt values.
    static QDate ToDate(const QVariant &v);
    static QTime ToTime(const QVariant &v);
    static QDateTime ToDateTime(const QVariant &v);
    static bool ToBool(const QVariant &v);

protected:
    TRivuvezDB *m_db = nullptr;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_cur = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
};
