// Inner part of the dialect layer: what the files of the rewriter share.
//
// SqlDialectRewrite.cpp runs the passes over a statement's tree (the order is
// described there). Each family of rules lives in its own SqlRewrite*.cpp and
// offers here only its pass and the few helpers another family uses; what
// one file alone needs stays in that file.
#pragma once

#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlDialectTree.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace dialect::detail {

// The kind of value an expression gives, as far as the catalogue tells.
enum class Cls { Unknown, Text, Number };

// The tables a statement (or one query level) names.
struct Scope {
    std::vector<const schema::Table *> tables;
    QHash<QString, const schema::Table *> byName;  // upper-case table name or alias
};

// One rewrite: the engine, the tables of the statement, and a counter for the
// names the rewrite makes up (derived tables, UNION branches).
struct Ctx {
    SqlEngine engine;
    bool pg;
    Scope scope;
    int alias = 0;
};

// ---- Tokens and the statement's tables (SqlRewriteShared.cpp) ---------------

bool IsComparison(const Node &n);  // = <> != < > <= >= !< !>
QString Upper(const Node &n);
// Replaces the nodes [from, to) with `with`.
void ReplaceRange(List &l, int from, int to, const List &with);
// The first word `w` of a level in [from, to) (to -1: the end); -1 when none.
int FindWord(const List &l, const char *w, int from, int to = -1);
// A node that ends an operand: a comparison, a comma, a keyword (not
// NULL/TRUE/FALSE), ...
bool IsSegmentBoundary(const Node &n);

// The tables of the whole statement, or of one level only (`nested` false:
// not those of its subqueries).
void CollectScope(const List &l, Scope &s, bool nested = true);
// A column reference made of the significant nodes idx: NAME or Q . NAME.
const schema::Column *ColumnOf(const Ctx &c, const List &l, const std::vector<int> &idx);
bool IsTextType(schema::ColType t);

// ---- Type words (SqlRewriteTypes.cpp) ---------------------------------------

struct TypeInfo {
    QString base;      // upper case, e.g. NVARCHAR
    int length = -1;   // -1 none, -2 MAX
    QString args;      // raw "(p, s)" for DECIMAL/NUMERIC
    int consumed = 0;  // significant nodes used
};

// The type word at the significant node idx[at].
TypeInfo ParseType(const List &l, const std::vector<int> &idx, size_t at);
bool IsCharType(const QString &base);
bool IsIdentityType(const QString &base);  // COUNTER, AUTOINCREMENT, IDENTITY
// The engine's type for a T-SQL or Access type word.
QString MapType(const TypeInfo &t, bool pg);

// ---- "+" and "&" between texts (SqlRewriteTexts.cpp) ------------------------

// The kind of value of one operand (no top-level "+" in it).
Cls ClassifyOperand(const Ctx &c, const List &l, const std::vector<int> &idx);

// ---- The passes over one query level, in the order ListPasses runs them -----

void DropOwner(List &l);                   // SqlRewriteNames.cpp
void Functions(Ctx &c, List &l);           // SqlRewriteFunctions.cpp
void Comparisons(Ctx &c, List &l);         // SqlRewriteValues.cpp
void TextPlus(Ctx &c, List &l);            // SqlRewriteTexts.cpp
void AccessConcat(List &l);                // SqlRewriteTexts.cpp
void TurkishOrder(const Ctx &c, List &l);  // SqlRewriteCollation.cpp
void FoldedLike(List &l);                  // SqlRewriteCollation.cpp
void OrderNulls(List &l);                  // SqlRewriteCollation.cpp
void TopToLimit(Ctx &c, List &l);          // SqlRewriteTop.cpp
void NameDerivedTables(Ctx &c, List &l);   // SqlRewriteNames.cpp
// All of them on one level (SqlDialectRewrite.cpp).
void ListPasses(Ctx &c, List &l);

// ---- Statement forms --------------------------------------------------------

void DeleteForms(List &l);                 // SqlRewriteUpdateDelete.cpp
void UpdateForms(Ctx &c, List &l);         // SqlRewriteUpdateDelete.cpp
void InsertValues(Ctx &c, List &l);        // SqlRewriteValues.cpp
// Schema statements and system catalogue queries; true with the text to run
// (SqlRewriteSchema.cpp).
bool SchemaStatement(Ctx &c, List &l, QString *out);
// A query on the old server's system catalogue, whose significant nodes are
// s; true with the engine's own query (SqlRewriteSystemCatalogue.cpp).
bool CatalogueStatement(Ctx &c, const List &l, const std::vector<int> &s, QString *out);

}  // namespace dialect::detail
