// Seeded random input over the scripter's lexer, compiler and machine:
// scripts damaged in every way (characters changed, removed, repeated, cut
// short, tokens thrown in) and token soups are compiled, and what compiles is
// run with a small budget. Nothing may crash or run away; a refusal always
// names a line of the text.
//
// ZIVO_FUZZ_ROUNDS and ZIVO_FUZZ_SEED make a longer run with other input.
#include "script/PascalScripter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using pascal::TPascalScripter;
using pascal::Value;

namespace {

const char *const kSeeds[] = {
    "var R, i: Integer; s: string;\nbegin\n  for i := 1 to 10 do\n  begin\n    s := s + IntToStr(i);\n"
    "    if i mod 3 = 0 then Continue;\n    R := R + i;\n  end;\nend.",
    "function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);\nend;\n"
    "var R;\nbegin R := Fib(10); end.",
    "procedure Swap(var a, b: Variant); var t; begin t := a; a := b; b := t; end;\n"
    "var x, y; begin x := 'a'#13#10; y := $1F; Swap(x, y); end.",
    "var R; s: string;\nbegin\n  try\n    try\n      R := StrToInt('x');\n    finally\n      s := 'f';\n    end;\n"
    "  except\n    on E: EConvertError do R := E.Message;\n    else R := ExceptionMessage;\n  end;\nend.",
    "const K = 5; N = 'ad';\nvar a: array[0..4] of Integer; R, i: Integer;\nbegin\n  i := 0;\n"
    "  while i < K do begin a[i] := i * i; Inc(i); end;\n  repeat Dec(i) until i <= 0;\n"
    "  case a[2] of 0: R := 0; 1..3: R := 1; 4, 5: R := 2; else R := 3; end;\nend.",
    "{ comment } (* other *) // line\nvar R; begin R := Format('%d %s %.2f', [1, 'x', 2.5]) + FormatFloat('#,##0.00', 1234.5)"
    " + FormatDateTime('dd.mm.yyyy', EncodeDate(2024, 1, 2)); end.",
    "var R; begin R := (1 < 2) and not (3 = 4) or ('a' in ['a'..'z']) xor (5 in [1, 2]); R := Copy('abc', 2, 1)"
    " + Trim('  x ') + StringReplace('aa', 'a', 'b', [rfReplaceAll]); end.",
    "var a: array of Integer; R;\nprocedure P(var x: Integer); begin SetLength(a, x); x := x + 1; end;\n"
    "begin SetLength(a, 4); a[2] := 3; P(a[2]); a[1] := 2; P(a[1]); R := Length(a) + a[1]; end.",
    "procedure P(Sender: TObject); begin inherited; ShowMessage('x'); end;\n"
    "function F(x: Integer = 3): Integer; forward;\nfunction F(x: Integer): Integer; begin Exit(x * 2); end;\n"
    "begin P(nil); print(F); end.",
};

const char *const kPieces[] = {
    "begin", "end", "end.", ";", ":=", "(", ")", "[", "]", ",", ".", "..", ":", "=", "<>", "<", ">=", "+", "-", "*", "/",
    "div", "mod", "and", "or", "xor", "not", "shl", "shr", "in", "is", "if", "then", "else", "while", "do", "for",
    "to", "downto", "repeat", "until", "case", "of", "try", "except", "finally", "raise", "exit", "break",
    "continue", "var", "const", "procedure", "function", "forward", "array", "nil", "True", "Null", "Result",
    "R", "i", "x", "s", "Fib", "Swap", "IntToStr", "Copy", "Length", "Format", "'", "''", "'abc'", "#13", "#$41",
    "#", "$", "$FF", "0", "1", "-1", "2147483647", "9223372036854775807", "99999999999999999999", "1.5e308",
    "1e-400", "{", "}", "(*", "*)", "//", "\n", " ", "Exception.Create('e')", "inherited", "Self", "@", "^",
};

QString RandomPiece(QRandomGenerator &rng)
{
    // Picks one entry uniformly; the count comes from sizeof of the array over sizeof of an
    // element, so a piece added to kPieces is drawn with no other change.
    return QString::fromUtf8(kPieces[rng.bounded(int(sizeof kPieces / sizeof *kPieces))]);
}

// Takes the text by value and applies 1 to 6 random damages, each at a position drawn over the
// current length, so later edits see the results of earlier ones.
QString Mutate(QString text, QRandomGenerator &rng)
{
    const int edits = 1 + int(rng.bounded(6));
    // The loop stops as soon as the text is empty, because every edit first draws a position below
    // text.size(), which needs at least one character.
    for (int e = 0; e < edits && !text.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(int(text.size())));
        switch (rng.bounded(6)) {
        case 0:
            // Overwrites one character with a code unit from 1 up to 0x24F, since the upper bound
            // of bounded is exclusive; a NUL is never written.
            text[at] = QChar(char16_t(rng.bounded(1, 0x250)));
            break;
        case 1:
            // Removes 1 to 12 characters; QString::remove shortens a count that runs past the end,
            // so removing near the end cuts to the end.
            text.remove(at, 1 + qsizetype(rng.bounded(12)));
            break;
        case 2:
            // The inserted piece is followed by a space, so it does not merge with the text after
            // it, though it can still merge with the text before.
            text.insert(at, RandomPiece(rng) + QLatin1Char(' '));
            break;
        case 3: {   // repeat a span
            // The span is clipped to what remains after at, so mid never reads past the end; with
            // a size of 10 and at = 8, at most 2 characters are doubled.
            const qsizetype len = qMin<qsizetype>(text.size() - at, 1 + rng.bounded(40));
            text.insert(at, text.mid(at, len));
            break;
        }
        case 4:
            // Since at is below the size, truncating can leave an empty text (at = 0), which ends
            // the edit loop.
            text.truncate(at);
            break;
        case 5: {   // swap two characters
            // b may equal at, and then the swap changes nothing.
            const qsizetype b = qsizetype(rng.bounded(int(text.size())));
            const QChar c = text.at(at);
            text[at] = text.at(b);
            text[b] = c;
            break;
        }
        }
    }
    return text;
}

// Small edits that keep most scripts compiling, so the machine runs odd
// values: an operator or a number changed for another.
QString Gentle(QString text, QRandomGenerator &rng)
{
    // Each operator has a space on both sides, so it matches only where the seeds write it that
    // way, and it is replaced by another operator from the same list (possibly the same one).
    static const char *const ops[] = {" + ", " - ", " * ", " / ", " div ", " mod ", " < ", " > ", " = ", " <> ",
                                      " and ", " or ", " xor ", " shl "};
    static const char *const numbers[] = {"0", "1", "2", "3", "5", "10", "-1", "255", "2147483647", "9223372036854775807",
                                          "1.5", "'7'", "'x'", "Null", "True", "''", "nil"};
    // Makes 1 to 3 edits; unlike Mutate it does not check for an empty text, and it is only given
    // the non-empty seeds.
    const int edits = 1 + int(rng.bounded(3));
    for (int e = 0; e < edits; ++e) {
        if (rng.bounded(2) == 0) {
            const QString from = QString::fromLatin1(ops[rng.bounded(int(sizeof ops / sizeof *ops))]);
            // The search starts at a random position, so an operator that appears only before that
            // point is not found, and that edit does nothing.
            const qsizetype at = text.indexOf(from, qsizetype(rng.bounded(int(text.size()))));
            if (at >= 0)
                text.replace(at, from.size(), QString::fromLatin1(ops[rng.bounded(int(sizeof ops / sizeof *ops))]));
        } else {
            // Walks forward to the next digit and replaces that single character with any literal,
            // so numbers can become strings, Null, nil or booleans; "10" can become "'x'0". If no
            // digit follows, the edit is skipped.
            qsizetype at = qsizetype(rng.bounded(int(text.size())));
            while (at < text.size() && !text.at(at).isDigit())
                ++at;
            if (at < text.size())
                text.replace(at, 1, QString::fromLatin1(numbers[rng.bounded(int(sizeof numbers / sizeof *numbers))]));
        }
    }
    return text;
}

QString TokenSoup(QRandomGenerator &rng)
{
    QString s;
    // Strings together 1 to 60 random pieces separated by spaces, with no structure at all, so
    // most soups test the compiler's refusals.
    const int n = 1 + int(rng.bounded(60));
    for (int k = 0; k < n; ++k)
        s += RandomPiece(rng) + QLatin1Char(' ');
    return s;
}

}  // namespace

// QtTest runs the slots in the order they are declared, so seedsRun checks the starting scripts
// before the random rounds use them.
class TstPascalFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seedsRun();
    void seededRandomInput();
};

// The seeds themselves compile and run, so the mutations start from good scripts.
void TstPascalFuzz::seedsRun()
{
    for (const char *seed : kSeeds) {
        // A new scripter for each seed; the print hook throws output away, so print calls in the
        // seeds produce nothing.
        TPascalScripter s;
        s.SetPrintHook([](const QString &) {});
        s.SetSource(QString::fromUtf8(seed));
        // Each failure message carries the error text and then the whole seed, so the failing
        // script can be read directly from the log.
        QVERIFY2(s.Compile(), qPrintable(s.CompileError().Text() + QLatin1Char('\n') + QString::fromUtf8(seed)));
        QVERIFY2(s.Execute(), qPrintable(s.LastError().Text() + QLatin1Char('\n') + QString::fromUtf8(seed)));
    }
}

void TstPascalFuzz::seededRandomInput()
{
    // A fixed seed makes every run draw the same input, so a failing round repeats exactly.
    QRandomGenerator rng(20260517);
    // The number of rounds is read before ZIVO_FUZZ_SEED can reseed the generator; the two
    // settings do not depend on each other.
    const int rounds = qEnvironmentVariableIsSet("ZIVO_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("ZIVO_FUZZ_ROUNDS") : 4000;
    if (qEnvironmentVariableIsSet("ZIVO_FUZZ_SEED"))
        rng.seed(quint32(qEnvironmentVariableIntValue("ZIVO_FUZZ_SEED")));
    int compiled = 0, refused = 0, failedRuns = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        QString text;
        // A seed script is drawn every round, even in soup rounds where it is not used.
        const QString seed = QString::fromUtf8(kSeeds[rng.bounded(int(sizeof kSeeds / sizeof *kSeeds))]);
        // The round number modulo 5 picks the input: 0 and 1 use Mutate, 2 and 3 use Gentle, and 4
        // uses a token soup. Rounds 0 to 4 therefore go M, M, G, G, S.
        if (round % 5 == 4)
            text = TokenSoup(rng);
        else if (round % 5 >= 2)
            text = Gentle(seed, rng);
        else
            text = Mutate(seed, rng);
        TPascalScripter s;
        s.SetPrintHook([](const QString &) {});
        // Limits each run to 20000 statements, so a mutated loop that never ends is stopped by the
        // count.
        s.SetStatementBudget(20000);
        QElapsedTimer runClock;
        // The interrupt check reports true once runClock passes 2000 ms. The clock is started only
        // after compiling succeeds, so this limit covers running and not compiling.
        s.SetInterruptCheck([&runClock] { return runClock.elapsed() > 2000; });
        s.SetSource(text);
        if (!s.Compile()) {
            ++refused;
            const auto e = s.CompileError();
            QVERIFY2(!e.message.isEmpty(), qPrintable(text));
            // The line must lie within the text: a text with two newlines has three lines, so 1 to
            // 3 are accepted.
            QVERIFY2(e.line >= 1 && e.line <= text.count(QLatin1Char('\n')) + 1,
                     qPrintable(QStringLiteral("line %1 of:\n%2").arg(e.line).arg(text)));
            QVERIFY(e.Text().startsWith(QStringLiteral("Error at line ")));
            continue;
        }
        ++compiled;
        runClock.start();
        // A compiled script may fail at run time, but its error must carry a message.
        if (!s.Execute()) {
            ++failedRuns;
            QVERIFY2(!s.LastError().message.isEmpty(), qPrintable(text));
        }
        // Every routine can be called with no arguments without harm.
        for (const QString &r : s.RoutineNames()) {
            try {
                s.CallRoutine(r);
            } catch (const pascal::ScriptError &) {
            }
        }
        // Running plus the routine calls must finish within 5 s. This is wider than the 2 s
        // interrupt, so it catches only a run that ignores both the budget and the check.
        QVERIFY2(runClock.elapsed() < 5000, qPrintable(text));
    }
    qInfo("%d rounds: %d compiled (%d failed when run), %d refused, %lld ms", rounds, compiled, failedRuns, refused,
          clock.elapsed());
    // Both roads are taken often: compiled and run, and refused.
    QVERIFY(compiled > rounds / 5);
    QVERIFY(refused > rounds / 5);
}

QTEST_GUILESS_MAIN(TstPascalFuzz)
#include "tst_pascalfuzz.moc"
