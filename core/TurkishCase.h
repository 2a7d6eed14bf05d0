// Letter case with the Turkish rules: the one home of upper-casing, lower-casing
// and case-blind comparison of names and typed texts (INI sections and keys,
// window captions, the SQL functions UPPER/LOWER/LIKE of the file engine).
//
// Turkish has two letters I: dotted i/İ and dotless ı/I. Plain Unicode case
// mapping pairs i with I, so "VERİ TABANI" and "Veri Tabanı" would not match.
#pragma once

#include <QString>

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

}  // namespace turkish
