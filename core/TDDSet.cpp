/*
 * Runs CommandText with Parameters on a connection, copies every returned row into m_rows, and
 * keeps a current row index with Eof and Bof flags that the navigation methods move. Values are
 * read by field name through FindField, and the As... readers convert raw engine values through
 * the static To... functions, which accept native Qt types and their text forms.
 */
#include "TDDSet.h"

#include "TFSDM.h"

#include <QSqlRecord>

TDDSet::TDDSet(QObject *parent) : QObject(parent) {}

TDDSet::~TDDSet() = default;

TRivuvezDB *TDDSet::Connection() const
{
    // Without its own connection the set uses FSDM->DB; with no FSDM, Open fails with "Bağlantı
    // yok.".
    if (m_db)
        return m_db;
    return FSDM ? FSDM->DB : nullptr;
}

bool TDDSet::Open(QString *error)
{
    // A failed Open thus leaves the set empty and inactive.
    Close();
    TRivuvezDB *db = Connection();
    if (!db) {
        if (error)
            *error = QStringLiteral("Bağlantı yok.");
        return false;
    }
    auto q = db->Run(CommandText, error, Parameters, CommandTimeout);
    if (!q)
        return false;
    const QSqlRecord rec = q->record();
    // PostgreSQL field names are upper-cased so both engines list them alike.
    const bool upper = db->Engine() == SqlEngine::PostgreSQL;
    for (int i = 0; i < rec.count(); ++i)
        m_fields << (upper ? rec.fieldName(i).toUpper() : rec.fieldName(i));
    const int n = rec.count();
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q->value(i);
        m_rows.push_back(std::move(row));
    }
    m_active = true;
    First();
    return true;
}

void TDDSet::Close()
{
    m_fields.clear();
    m_rows.clear();
    m_cur = -1;
    m_active = false;
    m_eof = m_bof = true;
}

void TDDSet::First()
{
    m_cur = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_bof = true;
}

void TDDSet::Next()
{
    // At the last row Next only sets Eof, so a read-then-Next loop over 3 rows visits rows 0, 1
    // and 2 and then stops.
    if (m_rows.empty() || m_cur >= int(m_rows.size()) - 1) {
        m_eof = true;
        return;
    }
    ++m_cur;
    m_bof = false;
}

void TDDSet::Prior()
{
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    --m_cur;
    m_eof = false;
}

void TDDSet::Last()
{
    m_cur = int(m_rows.size()) - 1;
    // Eof is true at once; Bof is true only when there are no rows and the index is -1.
    m_eof = true;
    m_bof = m_rows.empty();
}

void TDDSet::SetRecNo(int row)
{
    // An out-of-range index changes nothing.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_cur = row;
    m_eof = m_bof = false;
}

int TDDSet::FindField(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TDDSet::Value(int row, int field) const
{
    // A bad index, including -1 from FindField for an unknown name, gives a null QVariant:
    // AsString then returns an empty string and the numeric readers return 0.
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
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

QString TDDSet::AsString(const QString &name) const
{
    const QVariant v = Value(name);
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        // Whole numbers print without decimals, as the old field objects did.
        const double d = v.toDouble();
        // With 15 significant digits, 12.0 prints as "12" and 0.1 prints as "0.1".
        return QString::number(d, 'g', 15);
    }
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

int TDDSet::AsInteger(const QString &name) const
{
    const QVariant v = Value(name);
    // Text is read as a number and truncated, so " 12.7 " gives 12.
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

bool TDDSet::ToBool(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // Other text counts by its number: "2.5" is true, while "0" and "yes" are false.
        return s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

QDate TDDSet::ToDate(const QVariant &v)
{
    return ToDateTime(v).date();
}

QTime TDDSet::ToTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Text of up to 12 characters with a colon and no hyphen, such as "08:30:15.250", is read
        // as a bare time with or without milliseconds; if neither form fits, the time is invalid.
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
        // Text shaped "yyyy-MM-dd" is that day at midnight; text with a colon at index 2 goes
        // through ToTime and is placed on the day 1899-12-30 used for bare times.
        if (s.size() == 10 && s.at(4) == QLatin1Char('-'))
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        if (s.size() >= 8 && s.size() <= 12 && s.at(2) == QLatin1Char(':'))
            return QDateTime(QDate(1899, 12, 30), ToTime(v));
        // Anything else is tried as an ISO date-time, with a space standing for "T", then as
        // "dd.MM.yyyy" at midnight; if nothing fits, the result is invalid.
        s.replace(QLatin1Char(' '), QLatin1Char('T'));
        QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid()) {
            const QDate dd = QDate::fromString(v.toString().trimmed(), dialect::ShortDateFormat());
            if (dd.isValid())
                d = QDateTime(dd, QTime(0, 0));
        }
        return d;
    }
    default:
        return v.toDateTime();
    }
}
