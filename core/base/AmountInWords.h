// Amounts in Turkish words, written together without blanks: 215 is
// "İkiYüzOnBeş". The words of printed bill and invoice totals come from here.
#pragma once

#include <QString>

// A whole amount in words. Zero and negative amounts give the empty text; only
// the last 15 digits are spelled (groups up to "Trilyon").
QString AmountToWords(qint64 amount);

// A floating amount rounded to a whole number (halves to the even number, as
// the amount is written in decimal), then spelled as above.
QString AmountToWordsRounded(double amount);

// An amount split into lira and kuruş the way it reads in decimal, so 12.995
// is 13 lira 0 kuruş and never 12 lira 99 kuruş because of binary fractions:
// kuruş is the fraction times 100 rounded to the nearest whole number, halves
// to the even number; 100 kuruş become one more lira. A negative amount gives
// negative parts.
struct LiraKurus {
    qint64 lira = 0;
    int kurus = 0;
};
LiraKurus SplitLiraKurus(double amount);

// The words of an amount with its kuruş: lira words + "TL" + "-" + kuruş words +
// "KR" ("OnÜçTL-KR" for 12.995, "TL-ElliKR" for 0.50).
QString LiraKurusWords(double amount);
