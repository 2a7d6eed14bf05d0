/*
 * Spells amounts in Turkish words with no blanks between them. AmountToWords cuts the last 15
 * digits into five groups of three and puts each group's words, with its scale word, in front of
 * the text built so far. The double entry points first take the shortest decimal text of the
 * amount through DecimalParts. They then round on those digits with CompareWithHalf and RoundUp,
 * half to even, before spelling. Working on decimal digits means a value such as 12.995 rounds as
 * it is written, not by its binary fraction.
 */
#include "core/base/AmountInWords.h"

#include <QLocale>
#include <cmath>

namespace {

// Index 0 is empty, so a zero digit adds no word.
const char16_t *const kOnes[10] = {u"", u"Bir", u"İki", u"Üç", u"Dört", u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t *const kTens[10] = {u"", u"On", u"Yirmi", u"Otuz", u"Kırk", u"Elli", u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};

// One group of three digits: hundreds, tens, ones.
QString SpellGroup(int group)
{
    // For 215, h=2, t=1 and o=5, which gives "İki"+"Yüz"+"On"+"Beş", that is "İkiYüzOnBeş".
    const int h = group / 100, t = group / 10 % 10, o = group % 10;
    QString s;
    // One hundred is "Yüz" alone, never "BirYüz".
    if (h == 1)
        s += QStringLiteral("Yüz");
    else if (h > 1)
        s += QString::fromUtf16(kOnes[h]) + QStringLiteral("Yüz");
    s += QString::fromUtf16(kTens[t]);
    s += QString::fromUtf16(kOnes[o]);
    return s;
}

// The decimal digits of a finite amount's absolute value, as it is written in
// its shortest form (12.995 stays 12.995): the whole part, cut to its last 18
// digits, and the fraction digits.
void DecimalParts(double amount, qint64 &whole, QString &fraction)
{
    whole = 0;
    fraction.clear();
    if (!std::isfinite(amount))
        return;
    // The shortest form has no exponent, so large values come out with all their digits and small
    // ones with all their fraction digits.
    const QString text = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? text : text.left(dot);
    if (dot >= 0)
        fraction = text.mid(dot + 1);
    // Only the last 18 digits of the whole part are kept, so it fits in a qint64.
    if (intPart.size() > 18)
        intPart = intPart.right(18);
    whole = intPart.toLongLong();
}

// -1, 0 or 1 as the digits after a rounding position are below, exactly at or
// above one half.
int CompareWithHalf(const QString &digits)
{
    // An empty rest counts as below half, so an amount with no fraction never rounds up.
    if (digits.isEmpty() || digits.at(0) < QLatin1Char('5'))
        return -1;
    if (digits.at(0) > QLatin1Char('5'))
        return 1;
    for (qsizetype i = 1; i < digits.size(); ++i)
        if (digits.at(i) != QLatin1Char('0'))
            return 1;
    return 0;
}

bool RoundUp(const QString &rest, qint64 kept)
{
    const int c = CompareWithHalf(rest);
    // An exact half goes to the even number: 2.5 stays 2, 3.5 becomes 4.
    return c > 0 || (c == 0 && (kept % 2) != 0);
}

}  // namespace

QString AmountToWords(qint64 amount)
{
    if (amount <= 0)
        return QString();
    const qint64 n = amount % 1000000000000000LL;  // the last 15 digits
    const int units = int(n % 1000);
    const int thousands = int(n / 1000 % 1000);
    const int millions = int(n / 1000000 % 1000);
    const int billions = int(n / 1000000000LL % 1000);
    const int trillions = int(n / 1000000000000LL % 1000);

    QString result = SpellGroup(units);
    // One thousand is "Bin" alone. Higher scales keep the "Bir", so 1,000,000 is "BirMilyon".
    if (thousands == 1)
        result.prepend(QStringLiteral("Bin"));
    else if (thousands > 1)
        result.prepend(SpellGroup(thousands) + QStringLiteral("Bin"));
    if (millions > 0)
        result.prepend(SpellGroup(millions) + QStringLiteral("Milyon"));
    if (billions > 0)
        result.prepend(SpellGroup(billions) + QStringLiteral("Milyar"));
    if (trillions > 0)
        result.prepend(SpellGroup(trillions) + QStringLiteral("Trilyon"));
    return result;
}

QString AmountToWordsRounded(double amount)
{
    // The negated test also sends NaN to the empty text.
    if (!(amount > 0))
        return QString();
    qint64 whole;
    QString fraction;
    DecimalParts(amount, whole, fraction);
    if (RoundUp(fraction, whole))
        ++whole;
    return AmountToWords(whole);
}

LiraKurus SplitLiraKurus(double amount)
{
    LiraKurus r;
    qint64 whole;
    QString fraction;
    DecimalParts(amount, whole, fraction);
    // The fraction is padded to two kuruş digits: "5" gives "50", and "995" gives "99" with "5"
    // left for rounding.
    const QString padded = (fraction + QStringLiteral("00")).left(2);
    qint64 kurus = padded.toInt();
    // Trace of 12.995: whole 12, kuruş 99, rest "5". That rest is exactly half and 99 is odd, so
    // kuruş becomes 100, which turns into lira 13 and kuruş 0.
    if (RoundUp(fraction.mid(2), kurus))
        ++kurus;
    if (kurus == 100) {
        ++whole;
        kurus = 0;
    }
    // Rounding ran on the absolute value, and the sign is applied only afterwards, so -12.995
    // gives -13 and 0.
    const int sign = amount < 0 ? -1 : 1;
    r.lira = sign * whole;
    r.kurus = sign * int(kurus);
    return r;
}

QString LiraKurusWords(double amount)
{
    const LiraKurus p = SplitLiraKurus(amount);
    // A zero part spells as the empty text, so 0.50 reads "TL-ElliKR". Negative parts also spell
    // as empty.
    return AmountToWords(p.lira) + QStringLiteral("TL") + QStringLiteral("-") + AmountToWords(p.kurus) + QStringLiteral("KR");
}
