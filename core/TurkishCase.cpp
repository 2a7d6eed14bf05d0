#include "TurkishCase.h"

namespace turkish {

namespace {

constexpr char16_t kDottedCapitalI = 0x0130;  // İ
constexpr char16_t kDotlessSmallI = 0x0131;   // ı

}  // namespace

QString Upper(const QString &text)
{
    QString r;
    r.reserve(text.size());
    // Each UTF-16 unit is mapped on its own and gives exactly one unit, so reserving text.size()
    // is exact.
    for (QChar c : text) {
        if (c == QLatin1Char('i'))
            r += QChar(kDottedCapitalI);
        else if (c == QChar(kDotlessSmallI))
            r += QLatin1Char('I');
        else
            r += c.toUpper();
    }
    return r;
}

QString Lower(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('I'))
            r += QChar(kDotlessSmallI);
        else if (c == QChar(kDottedCapitalI))
            r += QLatin1Char('i');
        else
            r += c.toLower();
    }
    return r;
}

QString FoldKey(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        // Dotted and dotless forms meet here: "VERİ", "Veri" and "VERI" all give "VERI".
        if (c == QLatin1Char('i') || c == QChar(kDotlessSmallI) || c == QChar(kDottedCapitalI))
            r += QLatin1Char('I');
        else
            r += c.toUpper();
    }
    return r;
}

bool SameKey(const QString &a, const QString &b)
{
    // A length difference is a sure mismatch, because folding maps one unit to one unit.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i), y = b.at(i);
        // Equal units skip the fold.
        if (x == y)
            continue;
        auto fold = [](QChar c) -> QChar {
            if (c == QLatin1Char('i') || c == QChar(kDotlessSmallI) || c == QChar(kDottedCapitalI))
                return QLatin1Char('I');
            return c.toUpper();
        };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

}  // namespace turkish
