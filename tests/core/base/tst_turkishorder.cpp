// The Turkish alphabetical order of names and its sort keys: the plain byte
// order of the keys is the order of the comparison, for every pair, also for
// names the rules count as equal, empty ones, long ones and letters outside
// Turkish.
#include "core/base/TurkishCase.h"

#include <QtTest>

class TstTurkishOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysOrderAsTheComparison();
    void comparisonIsTotal();
};

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Byte by byte, unsigned, a key that is the start of another first: what
// SQLite's BINARY collation and PostgreSQL's bytea comparison do.
int CompareBytes(const QByteArray &a, const QByteArray &b)
{
    const int n = int(std::min(a.size(), b.size()));
    const int r = std::memcmp(a.constData(), b.constData(), size_t(n));
    if (r != 0)
        return Sign(r);
    return Sign(int(a.size() - b.size()));
}

QStringList Names()
{
    QStringList names = {
        QString(),
        QStringLiteral("Cola"), QStringLiteral("cola"), QStringLiteral("COLA"), QStringLiteral("Çay"), QStringLiteral("çay"),
        QStringLiteral("ılık"), QStringLiteral("Irmak"), QStringLiteral("ilik"), QStringLiteral("İskender"),
        QStringLiteral("Ağa"), QStringLiteral("Agu"), QStringLiteral("Ödeme"), QStringLiteral("Ot"), QStringLiteral("Şiş"),
        QStringLiteral("Su"), QStringLiteral("Ügür"), QStringLiteral("Uzun"), QStringLiteral("Kâr"), QStringLiteral("Kar"),
        // the same letter, precomposed and as a letter with a combining mark
        QStringLiteral("Ö"), QStringLiteral("O\u0308"),
        // digits one by one, blanks and punctuation before letters
        QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("Su Böreği"), QStringLiteral("Su-Böreği"),
        QStringLiteral("Su_Böreği"), QStringLiteral("7Up"),
        // a character the rules ignore, and letters outside the table
        QStringLiteral("\u0001"), QStringLiteral("Straße"), QStringLiteral("Strasse"), QStringLiteral("Ελιά"),
        QStringLiteral("\U0001F355 Pizza"), QStringLiteral("Pizza"),
    };
    // Longer than the key's first guess of its size.
    names << QStringLiteral("Şğüİöç").repeated(200) << QStringLiteral("Şğüİöç").repeated(200) + QStringLiteral("a");
    return names;
}

}  // namespace

void TstTurkishOrder::keysOrderAsTheComparison()
{
    const QStringList names = Names();
    for (const QString &a : names) {
        const QByteArray ka = turkish::SortKey(a);
        for (const QString &b : names) {
            const int byRules = Sign(turkish::Collate(a, b));
            const int byKeys = CompareBytes(ka, turkish::SortKey(b));
            QVERIFY2(byRules == byKeys, qPrintable(QStringLiteral("%1 / %2: %3 by the rules, %4 by the keys")
                                                        .arg(a.left(20), b.left(20))
                                                        .arg(byRules)
                                                        .arg(byKeys)));
        }
    }
    QCOMPARE(turkish::SortKey(QStringLiteral("Çay")), turkish::SortKey(QStringLiteral("Çay")));
}

// Only a name equals itself, so sorting never depends on the input order;
// names the rules count as equal are ordered by their characters.
void TstTurkishOrder::comparisonIsTotal()
{
    const QStringList names = Names();
    for (const QString &a : names)
        for (const QString &b : names)
            QVERIFY2((turkish::Collate(a, b) == 0) == (a == b), qPrintable(a.left(20) + QStringLiteral(" / ") + b.left(20)));
    QVERIFY(turkish::Collate(QStringLiteral("Ö"), QStringLiteral("O\u0308")) != 0);
    QVERIFY(turkish::Collate(QStringLiteral("Çay"), QStringLiteral("Dut")) < 0);
    QVERIFY(turkish::Collate(QStringLiteral("Cola"), QStringLiteral("Çay")) < 0);
}

QTEST_GUILESS_MAIN(TstTurkishOrder)
#include "tst_turkishorder.moc"
