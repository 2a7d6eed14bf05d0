// Letter case with the Turkish rules: the one home of upper-casing, lower-casing
// and case-blind comparison of names and typed texts (INI sections and keys,
// window captions, the SQL functions UPPER/LOWER/LIKE of the file engine).
//
// Turkish has two letters I: dotted i/İ and dotless ı/I. Plain Unicode case
// mapping pairs i with I, so "VERİ TABANI" and "Veri Tabanı" would not match.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace turkish {

// Upper case: i -> İ, ı -> I, every other letter by its own rule (ş -> Ş, ğ -> Ğ,
// ü -> Ü, ö -> Ö, ç -> Ç ...). The length never changes.
QString Upper(const QString &text);
// Lower case: I -> ı, İ -> i, every other letter by its own rule.
QString Lower(const QString &text);

// A key for comparing names without regard to letter case: Turkish upper case
// with the dotted and the dotless I counted as one letter, so both a Turkish
// "VERİ TABANI DOSYASI" and an English "NUMERIC PSWD" (typed with a plain I)
// meet their mixed-case spelling.
QString FoldKey(const QString &text);
bool SameKey(const QString &a, const QString &b);

// ---- Letter case inside SQL ---------------------------------------------------
// The SQL functions UPPER, LOWER and CHARINDEX and the operator LIKE work on
// both engines from one explicit table, so they give the same rows whatever
// the server's locale: the ASCII letters, the Turkish letters and the other
// letters of Latin-1 and Latin Extended-A. Letters outside the table keep their
// case. The server's functions are made from the same table (SqlCaseTable).
//
// SqlUpper and SqlLower follow the Turkish rule (i <-> İ, ı <-> I). SqlFold is
// the key of case-blind comparison (LIKE, CHARINDEX, ZV_FOLD): upper case with
// the dotted and the dotless I as one letter, so "lira" finds "LİRA" and
// "LIRA", and "ışık" finds "IŞIK".
QString SqlUpper(const QString &text);
QString SqlLower(const QString &text);
QString SqlFold(const QString &text);

enum class SqlCase { Upper, Lower, Fold };
// The table as two texts of equal length for a translate(text, from, to) call.
void SqlCaseTable(SqlCase which, QString *from, QString *to);

// ---- Alphabetical order ---------------------------------------------------------
// Names in Turkish alphabetical order: C < Ç, G < Ğ, I (ı) < İ (i), O < Ö,
// S < Ş, U < Ü; letter case and accents count only between otherwise equal
// names (lower case first). The same ICU rules as the server's "tr-TR"
// collation, so a list sorted here and one sorted by either engine agree.
// Two names that differ only in ways the rules ignore are ordered by their
// characters, so the order is total and never depends on the input order.
// Negative, zero or positive, as QString::compare.
int Collate(QStringView a, QStringView b);
inline bool CollateLess(const QString &a, const QString &b)
{
    return Collate(a, b) < 0;
}
void SortNames(QStringList &names);

// The sort key of a name: bytes whose plain order (byte by byte, a key that
// is the start of another first) is Collate's order, so a database keeps
// names in Turkish order with its built-in byte collation. The key is the
// ICU sort key of the same rules followed by the name's UTF-16 code units
// (high byte first), which order names the rules count as equal as Collate
// does. Keys depend on the ICU version: the program makes the stored keys
// again at its start (SchemaBuilder.h).
QByteArray SortKey(QStringView name);

}  // namespace turkish
