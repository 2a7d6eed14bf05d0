// The visual query builder of the SQL report designer ("SQL Sihirbazı"),
// without widgets: tables chosen from the schema catalogue, joins between
// their fields, and one row per chosen field with its visibility, condition,
// sort, aggregate function and grouping, turned into a SELECT:
//
//     qb::Query q;
//     const QString c = qb::AddTable(q, QStringLiteral("CARIISL"));
//     qb::AddColumn(q, c, QStringLiteral("KODU"));
//     q.columns[0].where = QStringLiteral("> 'A'");
//     qb::Built b = qb::BuildSelect(q, 100);   // b.error when refused
//
// Names only ever come from the catalogue (a table or field it does not know
// is refused), and a condition is an operator from a fixed list with values
// written as literals of the field's kind: numbers checked as numbers, dates
// read as dates, texts quoted with their quotes doubled. Nothing the user
// types reaches the statement as SQL.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qb {

struct TableRef {
    QString table;   // catalogue name
    QString alias;   // the table's own name for its first use, NAME_2 ... after
};

struct Join {
    QString leftAlias, leftField;
    QString rightAlias, rightField;
    bool outer = false;   // LEFT JOIN: every row of the left table
};

enum class Sort { None, Ascending, Descending };

struct ColumnRow {
    QString alias;       // the table's alias
    QString field;
    bool visible = true;
    QString where;       // "= x", "<> x", "> x", ">= x", "< x", "<= x", "LIKE x", "NOT LIKE x",
                         // "BETWEEN x AND y", "IS NULL", "IS NOT NULL", or a bare value (=)
    Sort sort = Sort::None;
    QString function;    // "", "SUM", "COUNT", "MIN", "MAX", "AVG"
    bool group = false;
};

struct Query {
    QList<TableRef> tables;
    QList<Join> joins;
    QList<ColumnRow> columns;   // in sort priority order
};

struct Built {
    QString statement;   // lines: SELECT, FROM, WHERE, GROUP BY, HAVING, ORDER BY
    QString error;       // Turkish; empty when built
};

// The tables the builder offers: the catalogue's, less those the designer
// never reads (users, their details, the settings), by name.
QStringList OfferedTables();
// The fields of a table of the catalogue, in its order (empty when unknown).
QStringList FieldsOf(const QString &table);
// The aggregate functions a column row may take ("" first).
QStringList Functions();

// Adds a table (refused, empty, when the catalogue does not offer it) and
// returns its alias.
QString AddTable(Query &q, const QString &table);
// Removes a table with its joins and column rows.
void RemoveTable(Query &q, const QString &alias);
// Adds a column row for a field of an added table; false when unknown.
bool AddColumn(Query &q, const QString &alias, const QString &field);
// Adds a join between fields of two added tables; false with a message.
bool AddJoin(Query &q, const Join &join, QString *error);

// The condition of a row as SQL for an expression of the field's kind;
// false with a Turkish message when the text does not read as a condition.
bool ConditionSql(const QString &table, const QString &field, const QString &function, const QString &where,
                  const QString &expression, QString &out, QString *error);

// The statement: "SELECT TOP n" when top > 0. Joins nest in parentheses as
// the file engine wants them; tables without a join are listed apart.
Built BuildSelect(const Query &q, int top = 0);

// "Tasarıma Gönder": the statement as one line for the designer's memo.
QString OneLine(const QString &statement);

}  // namespace qb
