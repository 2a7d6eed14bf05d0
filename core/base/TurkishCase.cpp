#include "core/base/TurkishCase.h"

#include "core/base/BaseLog.h"

#include <QHash>

#include <unicode/ucol.h>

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
    // Each character maps to exactly one QChar, so the result keeps the input's length; ß, which
    // has no single capital, stays as it is.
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
    // Folding keeps the length, so texts of different lengths never match; comparing character by
    // character avoids building two folded copies.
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
        // Identity pairs are left out, so each table holds only the characters it changes, and
        // from and to keep the same length.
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
                // A mapping is kept only when its target is in the table or in ASCII, so the
                // translate() texts never bring in a character from outside it; ÿ (U+00FF) maps to
                // Ÿ (U+0178), which is inside.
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
    // Characters absent from the map, including every letter outside the table, are copied
    // unchanged, so the length never changes.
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

namespace {

// The ICU collator of Turkish order, one a thread: the rules of the server's
// "tr-TR" collation with normalization on, case counted (the language's
// default strength), punctuation counted and digits compared one by one, as
// QCollator sets it up for the Turkish locale. Compare and SortKey use the
// same collator, so a key's order is the comparison's order.
class TurkishCollator
{
public:
    TurkishCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        // Without a collator, compare reports every pair as equal and key gives no bytes, so
        // Collate and SortKey fall back to code-unit order alone.
        m_collator = ucol_open("tr_TR", &status);
        if (U_FAILURE(status)) {
            qCWarning(lcBase, "ICU: no Turkish collator (%s); names sort by their characters", u_errorName(status));
            m_collator = nullptr;
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> settings[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH},
            {UCOL_NUMERIC_COLLATION, UCOL_OFF},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        for (const auto &[attribute, value] : settings) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(m_collator, attribute, value, &status);
            if (U_FAILURE(status))
                qCWarning(lcBase, "ICU: collator attribute %d not set (%s)", int(attribute), u_errorName(status));
        }
    }
    ~TurkishCollator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    TurkishCollator(const TurkishCollator &) = delete;
    TurkishCollator &operator=(const TurkishCollator &) = delete;

    int compare(QStringView a, QStringView b) const
    {
        if (!m_collator)
            return 0;
        return int(ucol_strcoll(m_collator, Chars(a), Length(a), Chars(b), Length(b)));
    }

    // The ICU key with its closing zero byte (none without a collator).
    QByteArray key(QStringView s) const
    {
        if (!m_collator)
            return QByteArray();
        // 16 bytes plus 3 per code unit is a first guess. ucol_getSortKey returns the length it
        // needs, closing zero included, and a larger answer makes a second call with exactly that
        // size.
        QByteArray k(int(16 + s.size() * 3), Qt::Uninitialized);
        int32_t n = ucol_getSortKey(m_collator, Chars(s), Length(s), reinterpret_cast<uint8_t *>(k.data()), int32_t(k.size()));
        if (n > k.size()) {
            k.resize(n);
            n = ucol_getSortKey(m_collator, Chars(s), Length(s), reinterpret_cast<uint8_t *>(k.data()), int32_t(k.size()));
        }
        k.truncate(n);
        return k;
    }

private:
    static const UChar *Chars(QStringView s) { return reinterpret_cast<const UChar *>(s.utf16()); }
    static int32_t Length(QStringView s) { return int32_t(s.size()); }

    UCollator *m_collator = nullptr;
};

const TurkishCollator &Collator()
{
    // Each thread builds its own collator on its first call and destroys it when the thread ends.
    thread_local const TurkishCollator collator;
    return collator;
}

}  // namespace

int Collate(QStringView a, QStringView b)
{
    // A tie under the rules, such as between two names the rules count as equal, is broken by
    // comparing UTF-16 code units, which keeps the order total.
    const int r = Collator().compare(a, b);
    if (r != 0)
        return r;
    return a.compare(b, Qt::CaseSensitive);
}

QByteArray SortKey(QStringView name)
{
    QByteArray key = Collator().key(name);
    // The ICU part ends in its zero byte, so the rule bytes of two names are compared before any
    // tail byte. The UTF-16 tail then orders names the rules count as equal, as Collate's fallback
    // does; "a", for example, appends 0x00 0x61.
    const qsizetype rules = key.size();
    key.resize(rules + name.size() * 2);
    char *tail = key.data() + rules;
    for (const QChar c : name) {
        *tail++ = char(c.unicode() >> 8);
        *tail++ = char(c.unicode() & 0xff);
    }
    return key;
}

void SortNames(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), CollateLess);
}

}  // namespace turkish
