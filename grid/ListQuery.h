// The statement of a list window, described in parts.
//
// A list data set without a command text builds its SELECT from its
// properties (table, columns, the three filters, order, TOP). ListQuery holds
// those parts and writes the same text, in the old program's words; the
// dialect layer (core/sql/SqlDialect.h) makes it run on either engine. From the
// same parts it writes the statements a long list needs: one page of rows and
// the number of rows.
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;

struct ListQuery {
    bool distinct = false;
    QString top;            // row limit ("" none)
    QString columns;        // column list ("" all)
    QString table;
    QStringList conditions; // joined with AND; blank ones are left out
    QString order;          // ORDER BY text ("" none)

    // The parts of a data set's own SELECT (its filter options honoured).
    static ListQuery Of(const TDDSet &dataSet);

    // "SELECT [DISTINCT ][TOP n ]<columns> FROM <table>[ WHERE (...)][ ORDER BY <order> ]",
    // as the data set writes it: the table in brackets when its name has at
    // most 30 characters, each condition as " (" + condition + ") ".
    QString Text() const;
    QString FromText() const;
    QString WhereText() const;

    // The number of rows of the list without its TOP.
    QString CountText() const;
    // Rows offset .. offset + limit - 1 of the list without its TOP, ordered
    // by its order and then by `tieKeys`, so that pages follow one another
    // without gaps or repeats. A limit below 0 reads to the end.
    QString PageText(qint64 offset, qint64 limit, const QStringList &tieKeys) const;
};
