#include "TurkishCase.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace turkish {

namespace {

constexpr char16_t kDottedCapitalI = 0x0130;  // İ
constexpr char16_t kDotlessSmallI = 0x0131;   // ı

}  // namespace

QString Upper(const QString &text)
{
    QString r;
    r.reserve(text.size());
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
        if (c == QLatin1Char('i') || c == QChar(kDotlessSmallI) || c == QChar(kDottedCapitalI))
            r += QLatin1Char('I');
        else
            r += c.toUpper();
    }
    return r;
}

bool SameKey(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i), y = b.at(i);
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

namespace {

// The letters the SQL table covers: ASCII, Latin-1 and Latin Extended-A.
bool InSqlTable(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x00C0 && c <= 0x017F);
}

struct SqlTables {
    QHash<char16_t, char16_t> maps[3];  // SqlCase order
    QString from[3], to[3];
};

const SqlTables &Tables()
{
    static const SqlTables t = [] {
        SqlTables r;
        auto add = [&r](SqlCase k, char16_t a, char16_t b) {
            if (a == b)
                return;
            const int i = int(k);
            r.maps[i].insert(a, b);
            r.from[i] += QChar(a);
            r.to[i] += QChar(b);
        };
        for (char32_t u = 0x41; u <= 0x017F; ++u) {
            const char16_t c = char16_t(u);
            if (!InSqlTable(c))
                continue;
            const QChar q(c);
            // Only one-to-one mappings inside the table (ß has no capital of its own).
            const char16_t up = q.toUpper().unicode(), low = q.toLower().unicode();
            if (c == u'i') {
                add(SqlCase::Upper, c, kDottedCapitalI);
                add(SqlCase::Fold, c, u'I');
            } else if (c == kDotlessSmallI) {
                add(SqlCase::Upper, c, u'I');
                add(SqlCase::Fold, c, u'I');
            } else if (c == kDottedCapitalI) {
                add(SqlCase::Lower, c, u'i');
                add(SqlCase::Fold, c, u'I');
            } else if (c == u'I') {
                add(SqlCase::Lower, c, kDotlessSmallI);
            } else {
                if (InSqlTable(up) || up < 0x80)
                    add(SqlCase::Upper, c, up), add(SqlCase::Fold, c, up);
                if (InSqlTable(low) || low < 0x80)
                    add(SqlCase::Lower, c, low);
            }
        }
        return r;
    }();
    return t;
}

QString MapText(SqlCase which, const QString &text)
{
    const QHash<char16_t, char16_t> &m = Tables().maps[int(which)];
    QString r = text;
    for (QChar &c : r) {
        const auto it = m.constFind(c.unicode());
        if (it != m.constEnd())
            c = QChar(it.value());
    }
    return r;
}

}  // namespace

QString SqlUpper(const QString &text)
{
    return MapText(SqlCase::Upper, text);
}

QString SqlLower(const QString &text)
{
    return MapText(SqlCase::Lower, text);
}

QString SqlFold(const QString &text)
{
    return MapText(SqlCase::Fold, text);
}

void SqlCaseTable(SqlCase which, QString *from, QString *to)
{
    if (from)
        *from = Tables().from[int(which)];
    if (to)
        *to = Tables().to[int(which)];
}

int Collate(QStringView a, QStringView b)
{
    // One collator a thread: QCollator is not shared between threads.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Turkish, QLocale::Turkey));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    const int r = collator.compare(a, b);
    if (r != 0)
        return r;
    return a.compare(b, Qt::CaseSensitive);
}

void SortNames(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), CollateLess);
}

}  // namespace turkish
