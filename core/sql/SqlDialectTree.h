// Inner part of the dialect layer: the statement text as a tree of tokens.
//
// The tokenizer knows strings with doubled quotes ('O''Neil', N'...'), quoted
// names ("X") and bracketed names ([X], with ]] for a bracket inside),
// numbers, words, operators, placeholders (:NAME) and comments. Parentheses
// make groups, so a query level is one list. Text inside quotes is one token
// and is written back exactly as it came.
#pragma once

#include "core/sql/SqlDialect.h"

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace dialect::detail {

enum class NK : unsigned char {
    Space,    // blanks, tabs, line breaks
    Comment,  // -- to the end of the line, /* ... */
    String,   // '...' (text holds the quotes); N'...' loses its N
    Name,     // [name] or "name"; text holds the name without quotes
    Number,   // 12, 12.5, .5, 1e5
    Word,     // keyword, function or plain name
    Op,       // , ; . + - * / = <> <= >= != || & ...
    Param,    // :NAME (bound by name)
    Group     // ( ... ); kids hold the inside
};

struct Node {
    NK kind = NK::Space;
    QString text;
    std::vector<Node> kids;
    bool bracketed = false;  // Name: written as [name]
    bool closed = true;      // Group: its ")" was there

    static Node word(const QString &w) { Node n; n.kind = NK::Word; n.text = w; return n; }
    static Node op(const QString &o) { Node n; n.kind = NK::Op; n.text = o; return n; }
    static Node space() { Node n; n.kind = NK::Space; n.text = QStringLiteral(" "); return n; }
    static Node number(const QString &t) { Node n; n.kind = NK::Number; n.text = t; return n; }
    static Node string(const QString &value);  // quotes and doubles the quotes
    static Node group(std::vector<Node> kids) { Node n; n.kind = NK::Group; n.kids = std::move(kids); return n; }
};

using List = std::vector<Node>;

// The rewriter itself (no cache).
QString RewriteText(const QString &sql, SqlEngine engine);

// Splits a statement text into a tree.
List Parse(QStringView text);

// Writes a tree back as text for the engine: names are quoted for it.
QString Emit(const List &list, SqlEngine engine);
void EmitTo(const List &list, SqlEngine engine, QString &out);

// A piece of SQL with place holders @1..@9 replaced by the given node lists.
List Template(const QString &text, std::initializer_list<List> args = {});

// The value of a string token ('O''Neil' -> O'Neil).
QString StringValue(const Node &n);

// Lower-cases ASCII letters only, as PostgreSQL folds unquoted names.
QString AsciiLower(const QString &s);

bool IsTrivia(const Node &n);
bool IsWord(const Node &n, const char *upper);   // case-insensitive word compare
bool IsOp(const Node &n, const char *op);
// The next / previous significant (non-blank, non-comment) index; -1 when none.
int NextSig(const List &l, int from);
int PrevSig(const List &l, int from);
// The significant nodes of a range [from, to).
std::vector<int> SigIndexes(const List &l, int from, int to);
// A keyword that ends an expression (SELECT, FROM, WHERE, AND, ...).
bool IsKeyword(const Node &n);
// A word or quoted name that is not a keyword.
bool IsNameNode(const Node &n);
QString NameText(const Node &n);  // word text or the name of a quoted name

// Top-level commas split a list into items: [from, to) ranges.
std::vector<std::pair<int, int>> SplitByComma(const List &l, int from, int to);

// Copies of a range.
List Slice(const List &l, int from, int to);
// Removes blanks at both ends of a list.
List Trimmed(List l);

}  // namespace dialect::detail
