// The tokens of a Pascal script.
//
// Names and key words without regard to letter case; the three comment styles
// ({ }, (* *) and //); texts in single quotes with '' for a quote, joined with
// #nn and #$nn characters ('a'#13#10'b'); whole numbers in decimal or $hex;
// floating numbers with a fraction and/or an exponent.
#pragma once

#include <QString>
#include <vector>

namespace pascal {

enum class Tok {
    End,        // end of the text
    Name,       // identifier (text: as written; upper: upper case)
    Int,        // whole number (ival)
    Float,      // floating number (fval)
    Str,        // text literal (text)
    Symbol,     // operator or punctuation (text: ":=", "+", "..", ...)
    Keyword,    // reserved word (upper: "BEGIN", ...)
    Error       // a character or literal that cannot be read (text: the message)
};

struct Token {
    Tok kind = Tok::End;
    QString text;
    QString upper;
    qint64 ival = 0;
    double fval = 0;
    int line = 1;
    int column = 1;
};

// Splits the whole text into tokens; the last one is End (or Error, where
// reading stopped).
std::vector<Token> Tokenize(const QString &source);

bool IsKeyword(const QString &upper);

}  // namespace pascal
