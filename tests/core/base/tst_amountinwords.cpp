// Amounts in Turkish words, with and without kuruş.
#include "core/base/AmountInWords.h"

#include <QtTest>

// Data-driven checks of AmountToWords, AmountToWordsRounded, SplitLiraKurus and LiraKurusWords;
// each *_data slot adds the rows that its test slot fetches.
class TstAmountInWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeAmounts_data();
    void wholeAmounts();
    void roundedAmounts_data();
    void roundedAmounts();
    void liraAndKurus_data();
    void liraAndKurus();
};

void TstAmountInWords::wholeAmounts_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("words");
    // Zero and negative amounts have no words.
    QTest::newRow("zero") << qint64(0) << QString();
    QTest::newRow("negative") << qint64(-5) << QString();
    QTest::newRow("one") << qint64(1) << QStringLiteral("Bir");
    QTest::newRow("215") << qint64(215) << QStringLiteral("İkiYüzOnBeş");
    QTest::newRow("100") << qint64(100) << QStringLiteral("Yüz");
    QTest::newRow("200") << qint64(200) << QStringLiteral("İkiYüz");
    QTest::newRow("110") << qint64(110) << QStringLiteral("YüzOn");
    // Words are joined without spaces, and one thousand is "Bin" rather than "BirBin", while a
    // million keeps its "Bir".
    QTest::newRow("1,000") << qint64(1000) << QStringLiteral("Bin");
    QTest::newRow("2,000") << qint64(2000) << QStringLiteral("İkiBin");
    QTest::newRow("1,100") << qint64(1100) << QStringLiteral("BinYüz");
    QTest::newRow("1,000,000") << qint64(1000000) << QStringLiteral("BirMilyon");
    QTest::newRow("1,000,005") << qint64(1000005) << QStringLiteral("BirMilyonBeş");
    QTest::newRow("1,001,000") << qint64(1001000) << QStringLiteral("BirMilyonBin");
    QTest::newRow("every word") << qint64(987654321) << QStringLiteral("DokuzYüzSeksenYediMilyonAltıYüzElliDörtBinÜçYüzYirmiBir");
    QTest::newRow("tens") << qint64(30405060) << QStringLiteral("OtuzMilyonDörtYüzBeşBinAltmış");
    QTest::newRow("1e9") << qint64(1000000000) << QStringLiteral("BirMilyar");
    QTest::newRow("1e12") << qint64(1000000000000) << QStringLiteral("BirTrilyon");
    QTest::newRow("2,003e9") << qint64(2003000000000) << QStringLiteral("İkiTrilyonÜçMilyar");
    QTest::newRow("largest") << qint64(999999999999999)
                             << QStringLiteral("DokuzYüzDoksanDokuzTrilyonDokuzYüzDoksanDokuzMilyarDokuzYüzDoksanDokuzMilyon"
                                               "DokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz");
    // Only the last 15 digits are spoken: 1e15 keeps none of them, and 1e15 + 7 reads as 7.
    QTest::newRow("1e15 loses its lead") << qint64(1000000000000000) << QString();
    QTest::newRow("1e15+7") << qint64(1000000000000007) << QStringLiteral("Yedi");
    // By the same rule, 9223372036854775807 is read as its last 15 digits, 372036854775807.
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max()
                               << QStringLiteral("ÜçYüzYetmişİkiTrilyonOtuzAltıMilyarSekizYüzElliDörtMilyonYediYüzYetmişBeşBinSekizYüzYedi");
}

void TstAmountInWords::wholeAmounts()
{
    QFETCH(qint64, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToWords(amount), words);
}

void TstAmountInWords::roundedAmounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // Rounding to a whole lira goes half to even, so 12.5 gives 12 and 13.5 gives 14, while 12.51
    // and 12.49 go to the nearer whole number.
    QTest::newRow("12.5 to even") << 12.5 << QStringLiteral("Onİki");
    QTest::newRow("13.5 to even") << 13.5 << QStringLiteral("OnDört");
    QTest::newRow("12.51") << 12.51 << QStringLiteral("OnÜç");
    QTest::newRow("12.49") << 12.49 << QStringLiteral("Onİki");
    // 0.4 rounds to 0, which, like a negative or NaN amount, has no words.
    QTest::newRow("0.4") << 0.4 << QString();
    QTest::newRow("0.6") << 0.6 << QStringLiteral("Bir");
    QTest::newRow("negative") << -12.0 << QString();
    // 999.5 rounds to the even 1000, read as "Bin".
    QTest::newRow("999.5") << 999.5 << QStringLiteral("Bin");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TstAmountInWords::roundedAmounts()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToWordsRounded(amount), words);
}

void TstAmountInWords::liraAndKurus_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("lira");
    QTest::addColumn<int>("kurus");
    QTest::addColumn<QString>("words");
    // Even an amount of zero keeps the TL and KR markers, with empty words beside them.
    QTest::newRow("zero") << 0.0 << qint64(0) << 0 << QStringLiteral("TL-KR");
    QTest::newRow("kuruş only") << 0.5 << qint64(0) << 50 << QStringLiteral("TL-ElliKR");
    QTest::newRow("one kuruş") << 0.01 << qint64(0) << 1 << QStringLiteral("TL-BirKR");
    QTest::newRow("whole") << 1000.0 << qint64(1000) << 0 << QStringLiteral("BinTL-KR");
    QTest::newRow("1000.10") << 1000.10 << qint64(1000) << 10 << QStringLiteral("BinTL-OnKR");
    QTest::newRow("million") << 1000000.99 << qint64(1000000) << 99 << QStringLiteral("BirMilyonTL-DoksanDokuzKR");
    // 12.995 is 12.99499999... in binary; read as written it carries into the lira.
    QTest::newRow("12.995") << 12.995 << qint64(13) << 0 << QStringLiteral("OnÜçTL-KR");
    // 19.999 is 1999.9 kuruş, which rounds to 2000 and carries over as a whole lira.
    QTest::newRow("19.999") << 19.999 << qint64(20) << 0 << QStringLiteral("YirmiTL-KR");
    // The amount is read as written and then rounded half to even at the kuruş. So 2.675 is 267.5
    // kuruş and goes up to 268, and 0.125 is 12.5 and goes down to 12.
    QTest::newRow("2.675 up to even") << 2.675 << qint64(2) << 68 << QStringLiteral("İkiTL-AltmışSekizKR");
    QTest::newRow("0.125 down to even") << 0.125 << qint64(0) << 12 << QStringLiteral("TL-OnİkiKR");
    QTest::newRow("0.015 up to even") << 0.015 << qint64(0) << 2 << QStringLiteral("TL-İkiKR");
    QTest::newRow("0.005 down to even") << 0.005 << qint64(0) << 0 << QStringLiteral("TL-KR");
    QTest::newRow("0.0051 up") << 0.0051 << qint64(0) << 1 << QStringLiteral("TL-BirKR");
    // 0.1 + 0.2 is just above 0.3 in binary and still gives 30 kuruş.
    QTest::newRow("sum of floats") << (0.1 + 0.2) << qint64(0) << 30 << QStringLiteral("TL-OtuzKR");
    QTest::newRow("large") << 123456789012.34 << qint64(123456789012) << 34
                           << QStringLiteral("YüzYirmiÜçMilyarDörtYüzElliAltıMilyonYediYüzSeksenDokuzBinOnİkiTL-OtuzDörtKR");
    // A negative amount splits with the sign on both parts, -12 lira and -50 kuruş, but has no
    // words.
    QTest::newRow("negative") << -12.5 << qint64(-12) << -50 << QStringLiteral("TL-KR");
}

void TstAmountInWords::liraAndKurus()
{
    QFETCH(double, amount);
    QFETCH(qint64, lira);
    QFETCH(int, kurus);
    QFETCH(QString, words);
    // The split and the words come from the same amount, so each row checks that the words agree
    // with the parts.
    const LiraKurus p = SplitLiraKurus(amount);
    QCOMPARE(p.lira, lira);
    QCOMPARE(p.kurus, kurus);
    QCOMPARE(LiraKurusWords(amount), words);
}

// These checks need no GUI application.
QTEST_GUILESS_MAIN(TstAmountInWords)
#include "tst_amountinwords.moc"
