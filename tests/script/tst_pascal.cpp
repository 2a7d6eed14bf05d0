// The Pascal scripter without a screen: expressions and statements with their
// results, the variant rules, no short-circuit evaluation, var parameters,
// exceptions, error lines, the calls a routine makes (which decide how an
// event routine is placed), host objects, the statement budget, the stop
// check and the debug hook.
#include "core/base/Clock.h"
#include "script/PascalClass.h"
#include "script/PascalScripter.h"

#include <QtTest>

using pascal::ClassInfo;
using pascal::Obj;
using pascal::TPascalScripter;
using pascal::Value;
using pascal::VType;

namespace {

// A value as the tables write it: 3, f:1,5, 'text', True, Null, Empty,
// d:dd.MM.yyyy[ hh:mm:ss], obj:Class, nil.
QString Show(const Value &v)
{
    // Each case tags its kind so a row can tell an Int 3 from a Float, which shows as "f:" plus
    // the value's own text (the rows expect a comma decimal, e.g. 7 / 2 gives "f:3,5"), and a Date
    // as "d:" plus its text.
    switch (v.t) {
    case VType::Int:
        return QString::number(v.i);
    case VType::Float:
        return QStringLiteral("f:") + v.toString();
    case VType::Str:
        return QLatin1Char('\'') + v.s + QLatin1Char('\'');
    case VType::Bool:
        return v.b ? QStringLiteral("True") : QStringLiteral("False");
    case VType::Null:
        return QStringLiteral("Null");
    case VType::Unassigned:
        return QStringLiteral("Empty");
    case VType::Date:
        return QStringLiteral("d:") + v.toString();
    case VType::Obj:
        // A null object pointer shows as nil; otherwise the class name is read from the object's
        // own classInfo-backed className().
        return v.o ? QStringLiteral("obj:") + v.o->className() : QStringLiteral("nil");
    case VType::Ref:
        // A Ref shows the value it points at, so a by-reference value reads the same as its
        // target.
        return Show(*v.ref);
    }
    // Reached only when v.t holds a kind that none of the cases above lists; gives empty text.
    return QString();
}

// Runs a script and gives R, or the compile or run error text.
QString Run(const QString &source, TPascalScripter *use = nullptr)
{
    // The local scripter is used only when no caller scripter is given; a caller's scripter keeps
    // its registered objects, functions, budget and hooks across runs, which the host-object and
    // budget tests rely on.
    TPascalScripter own;
    TPascalScripter &s = use ? *use : own;
    // Compile must succeed before Execute; a compile failure is prefixed "compile: " and a run
    // failure "error: ", so a table row can tell which phase failed.
    s.SetSource(source);
    if (!s.Compile())
        return QStringLiteral("compile: ") + s.CompileError().Text();
    if (!s.Execute())
        return QStringLiteral("error: ") + s.LastError().Text();
    // The result is the global named R after the run, so every script in the tables must declare
    // R.
    return Show(s.Variable(QStringLiteral("R")));
}

QString Eval(const QString &expr)
{
    return Run(QStringLiteral("var R; begin R := ") + expr + QStringLiteral("; end."));
}

// A host object with a property, an indexed property, a default indexed one
// and methods.
class Box : public Obj
{
public:
    // The descriptor is built once, by the lambda that initialises a function-local static, and is
    // shared by every Box; each getter, setter and method casts the Obj pointer back to Box.
    const ClassInfo *classInfo() const override
    {
        static ClassInfo *info = [] {
            auto *c = new ClassInfo(QStringLiteral("TBox"));
            // Caption is read-write; its setter stores v.toString(), so any value assigned to it
            // is kept as text.
            c->addProperty(
                QStringLiteral("Caption"), [](Obj *o) { return Value(static_cast<Box *>(o)->caption); },
                [](Obj *o, const Value &v) { static_cast<Box *>(o)->caption = v.toString(); });
            // Count gets a getter only, which is what makes the hostObjects test's assignment to
            // Box.Count a read-only error.
            c->addProperty(QStringLiteral("Count"), [](Obj *o) { return Value(int64_t(static_cast<Box *>(o)->items.size())); });
            // Items takes one index; the getter uses QStringList::value, which gives empty text
            // for an index outside the list.
            c->addIndexedProperty(
                QStringLiteral("Items"), 1,
                [](Obj *o, const Value *a, int) { return Value(static_cast<Box *>(o)->items.value(int(a[0].toInt()))); },
                [](Obj *o, const Value *a, int, const Value &v) {
                    static_cast<Box *>(o)->items[int(a[0].toInt())] = v.toString();
                });
            // With Items as the default indexed property a script may write Box[1] for
            // Box.Items[1], as hostObjects does.
            c->setDefaultIndexed(QStringLiteral("Items"));
            // Add appends the argument's text and returns the new item's zero-based index, so the
            // first Add returns 0.
            c->addMethod(QStringLiteral("Add"), 1, 1, [](Obj *o, const Value *a, int) {
                static_cast<Box *>(o)->items << a[0].toString();
                return Value(int64_t(static_cast<Box *>(o)->items.size() - 1));
            });
            // Clear empties the list and returns an empty Value.
            c->addMethod(QStringLiteral("Clear"), 0, 0, [](Obj *o, const Value *, int) {
                static_cast<Box *>(o)->items.clear();
                return Value();
            });
            // Self returns the object itself, so a script can chain a member after it, as in
            // Box.Self.Count.
            c->addMethod(QStringLiteral("Self"), 0, 0, [](Obj *o, const Value *, int) { return Value(o); });
            return c;
        }();
        return info;
    }
    // Written only through the Caption setter.
    QString caption;
    // Backs Count, Items, Add and Clear.
    QStringList items;
};

}  // namespace

// Each slot paired with a _data slot runs once per row of that table; the others run once.
class TstPascal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expressions_data();
    void expressions();
    void clockRoutines();
    void statements_data();
    void statements();
    void noShortCircuit();
    void varParameters();
    void exceptions_data();
    void exceptions();
    void errorLines_data();
    void errorLines();
    void arrayElements_data();
    void arrayElements();
    void routineCalls_data();
    void routineCalls();
    void hostObjects();
    void callRoutine();
    void budgetStopsRunawayLoop();
    void interruptCheckStops();
    void debugHook();
    void deepRecursionIsAnError();
    void recompileKeepsNothing();
    void languageFeatures_data();
    void languageFeatures();
    void compileErrorNamesRoutine_data();
    void compileErrorNamesRoutine();
    void runawayTextIsRefused_data();
    void runawayTextIsRefused();
};

// Each row pairs one expression with the text Show gives for its result, or with the prefixed
// error text from Run.
void TstPascal::expressions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("result");

    // Arithmetic and precedence.
    QTest::newRow("add") << "1 + 2" << "3";
    // Multiplication binds before addition: 3 * 4 first, then 2 + 12 gives 14.
    QTest::newRow("precedence") << "2 + 3 * 4" << "14";
    QTest::newRow("parentheses") << "(2 + 3) * 4" << "20";
    QTest::newRow("unary minus") << "-3 * -2" << "6";
    // The slash always gives a Float, even for an exact quotient, as the next row's 6 / 3 giving
    // "f:2" shows.
    QTest::newRow("slash is float") << "7 / 2" << "f:3,5";
    QTest::newRow("exact division") << "6 / 3" << "f:2";
    QTest::newRow("div") << "7 div 2" << "3";
    // div truncates toward zero: -7 div 2 is -3, not -4, and the mod row below keeps the
    // dividend's sign, so -7 mod 3 is -1.
    QTest::newRow("div negative") << "-7 div 2" << "-3";
    QTest::newRow("mod") << "7 mod 3" << "1";
    QTest::newRow("mod negative") << "-7 mod 3" << "-1";
    // Hex literals start with $: $FF is 255, $10 is 16, sum 271.
    QTest::newRow("hex") << "$FF + $10" << "271";
    QTest::newRow("float literal") << "1.5e2" << "f:150";
    // The largest 64-bit integer plus one does not wrap; the sum becomes a Float.
    QTest::newRow("int overflow to float") << "9223372036854775807 + 1" << "f:9,22337203685478E18";
    QTest::newRow("shl shr") << "(1 shl 4) + (256 shr 2)" << "80";
    // Worked: 12 and 10 is 8; 12 or 3 is 15, times 100 is 1500; 6 xor 3 is 5, times 10000 is
    // 50000; 8 + 1500 + 50000 = 51508.
    QTest::newRow("bitwise and or xor") << "(12 and 10) + (12 or 3) * 100 + (6 xor 3) * 10000" << "51508";
    // On an integer not is bitwise, so not 0 flips every bit and gives -1.
    QTest::newRow("not integer") << "not 0" << "-1";
    // Texts.
    QTest::newRow("concat") << "'ab' + 'cd'" << "'abcd'";
    QTest::newRow("doubled quote") << "'it''s'" << "'it's'";
    // Character codes written right after a quoted text join it into one text with no operator
    // between them.
    QTest::newRow("char codes") << "'a'#13#10'b'" << "'a\r\nb'";
    // #$41 is a hex code and #66 a decimal one; together they give the two-letter text.
    QTest::newRow("hex char code") << "#$41#66" << "'AB'";
    // Text indexing starts at 1: the second character of the six-letter word is n.
    QTest::newRow("text index") << "'Ankara'[2]" << "'n'";
    // A text that reads as a number takes part in arithmetic when the other side is a number, so
    // '1' + 2 is 3, not '12'.
    QTest::newRow("text number adds") << "'1' + 2" << "3";
    // A comma is read as the decimal separator: '1,5' + 1 is 2,5.
    QTest::newRow("text comma decimal") << "'1,5' + 1" << "f:2,5";
    QTest::newRow("text no number") << "'a' + 1"
                                    << "error: Error at line 1: 'a' değeri sayıya çevrilemez";
    // AnsiUpperCase maps the dotless and dotted i to their own capitals; UpperCase, two rows
    // below, changes ASCII letters only.
    QTest::newRow("Turkish letters") << "AnsiUpperCase('ıişğüöç') + LowerCase('ABC')" << "'IİŞĞÜÖÇabc'";
    // Comparisons and booleans.
    QTest::newRow("int compare") << "3 < 5" << "True";
    QTest::newRow("text compare") << "'abc' < 'abd'" << "True";
    // Text equality is case-sensitive.
    QTest::newRow("text equal is exact") << "'a' = 'A'" << "False";
    // Mixed text and number compare as numbers: '10' = 10 is True.
    QTest::newRow("mixed compare") << "'10' = 10" << "True";
    QTest::newRow("not equal") << "1 <> 1.0" << "False";
    QTest::newRow("and or") << "(1 < 2) and not (3 < 2) or False" << "True";
    QTest::newRow("xor booleans") << "True xor True" << "False";
    // A set literal may mix single values and ranges; 5 falls in 3..6.
    QTest::newRow("in set") << "5 in [1, 3..6]" << "True";
    QTest::newRow("not in set") << "7 in [1, 3..6]" << "False";
    QTest::newRow("char in range") << "'c' in ['a'..'f']" << "True";
    // Null and unassigned.
    QTest::newRow("null spreads") << "Null + 1" << "Null";
    QTest::newRow("null equals null") << "Null = Null" << "True";
    QTest::newRow("null not a value") << "Null = 0" << "False";
    QTest::newRow("unassigned is zero") << "Unassigned + 5" << "5";
    QTest::newRow("VarToStr null") << "VarToStr(Null) + 'x'" << "'x'";
    QTest::newRow("VarIsNull") << "VarIsNull(Null)" << "True";
    // Routines.
    QTest::newRow("Length") << "Length('merhaba')" << "7";
    QTest::newRow("Copy") << "Copy('merhaba', 2, 3)" << "'erh'";
    // A count past the end of the text stops at the end.
    QTest::newRow("Copy past end") << "Copy('abc', 2, 99)" << "'bc'";
    QTest::newRow("Pos") << "Pos('ha', 'merhaba')" << "4";
    QTest::newRow("Trim") << "'[' + Trim('  a b  ') + ']'" << "'[a b]'";
    QTest::newRow("UpperCase ascii only") << "UpperCase('iab')" << "'IAB'";
    QTest::newRow("StringReplace all ignore case")
        << "StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase])" << "'a-b-c'";
    QTest::newRow("StringReplace first") << "StringReplace('axbxc', 'x', '-', [])" << "'a-bxc'";
    // QuotedStr doubles the inner quote and wraps the text in quotes; Show then adds its own outer
    // quotes.
    QTest::newRow("QuotedStr") << "QuotedStr('O''Neil')" << "''O''Neil''";
    QTest::newRow("IntToStr") << "IntToStr(-42)" << "'-42'";
    QTest::newRow("StrToInt") << "StrToInt(' 17 ') + 1" << "18";
    QTest::newRow("StrToInt bad") << "StrToInt('1x')" << "error: Error at line 1: '1x' geçerli bir tamsayı değil";
    QTest::newRow("StrToIntDef") << "StrToIntDef('x', 5)" << "5";
    // StrToFloat reads the dot as a thousands separator and the comma as the decimal one.
    QTest::newRow("StrToFloat") << "StrToFloat('1.234,5')" << "f:1234,5";
    // FloatToStr drops the binary error of 0.1 + 0.2 and writes 0,3.
    QTest::newRow("FloatToStr") << "FloatToStr(0.1 + 0.2)" << "'0,3'";
    // Round rounds halves to even: Round(2.5) is 2, Round(3.5) is 4, so 2 + 40 = 42.
    QTest::newRow("Round bankers") << "Round(2.5) + Round(3.5) * 10" << "42";
    QTest::newRow("Trunc") << "Trunc(-2.7)" << "-2";
    QTest::newRow("IntToHex") << "IntToHex(255, 4)" << "'00FF'";
    QTest::newRow("Chr Ord") << "Chr(Ord('A') + 1)" << "'B'";
    // Grouping uses a dot between thousands and a comma before the decimals.
    QTest::newRow("FormatFloat grouped") << "FormatFloat('#,##0.00', 1234567.891)" << "'1.234.567,89'";
    // Unlike Round, FormatFloat rounds halves away from zero: 2.675 gives 2,68 and -0.125 gives
    // -0,13.
    QTest::newRow("FormatFloat half away") << "FormatFloat('0.00', 2.675) + '|' + FormatFloat('0.00', -0.125)"
                                           << "'2,68|-0,13'";
    QTest::newRow("FormatFloat optional") << "FormatFloat('0.##', 3.1)" << "'3,1'";
    // Three sections cover positive, negative and zero values: -5 goes through the second section
    // as (5), 0 takes the quoted text of the third.
    QTest::newRow("FormatFloat sections") << "FormatFloat('0;(0);''sıfır''', -5) + FormatFloat('0;(0);''sıfır''', 0)"
                                          << "'(5)sıfır'";
    QTest::newRow("FormatFloat suffix") << "FormatFloat('#,##0.00 TL', 1500)" << "'1.500,00 TL'";
    // %5s pads left to width 5, %-4d pads right to width 4, and %.2f rounds 12.345 up to 12,35.
    QTest::newRow("Format") << "Format('%d adet %s, %.2f TL, %5s|%-4d|', [3, 'çay', 12.345, 'ab', 7])"
                            << "'3 adet çay, 12,35 TL,    ab|7   |'";
    // %n groups thousands with two decimals, %x writes upper-case hex, %.3d pads with zeros to
    // three digits, and %% gives a percent sign.
    QTest::newRow("Format n and x") << "Format('%n %x %.3d %%', [1234.5, 255, 7])" << "'1.234,50 FF 007 %'";
    // Fewer arguments than format specifiers is a run error, not an empty substitution.
    QTest::newRow("Format missing argument")
        << "Format('%d %d', [1])" << "error: Error at line 1: Biçim '%d %d' geçersiz ya da bağımsız değişkenlerle uyuşmuyor";
    // Dates.
    QTest::newRow("EncodeDate") << "EncodeDate(2024, 2, 29)" << "d:29.02.2024";
    QTest::newRow("date arithmetic") << "EncodeDate(2024, 2, 28) + 2" << "d:01.03.2024";
    // Subtracting two dates gives the day count as a Float.
    QTest::newRow("date difference") << "EncodeDate(2024, 3, 1) - EncodeDate(2024, 2, 1)" << "f:29";
    QTest::newRow("FormatDateTime")
        << "FormatDateTime('dd.mm.yyyy hh:nn dddd mmmm', EncodeDate(2024, 5, 1) + EncodeTime(9, 5, 0, 0))"
        << "'01.05.2024 09:05 Çarşamba Mayıs'";
    QTest::newRow("StrToDate") << "StrToDate('3.4.24')" << "d:03.04.2024";
    QTest::newRow("StrToDate bad") << "StrToDate('31.02.2024')"
                                   << "error: Error at line 1: '31.02.2024' geçerli bir tarih değil";
    // DayOfWeek counts Sunday as 1.
    QTest::newRow("DayOfWeek sunday is 1") << "DayOfWeek(EncodeDate(2024, 6, 2))" << "1";
    // IncMonth moves to the last day of the target month when the start day does not exist there.
    QTest::newRow("IncMonth end of month") << "IncMonth(EncodeDate(2024, 1, 31), 1)" << "d:29.02.2024";
    QTest::newRow("DateToStr") << "DateToStr(EncodeDate(2023, 12, 9))" << "'09.12.2023'";
    // Errors.
    QTest::newRow("division by zero") << "1 div 0" << "error: Error at line 1: Sıfıra bölme";
    QTest::newRow("float division by zero") << "1 / 0" << "error: Error at line 1: Sıfıra bölme";
    // The text has three characters, so index 4 is out of range.
    QTest::newRow("text index out of range") << "'abc'[4]" << "error: Error at line 1: Metin sınırları dışında: 4";
}

void TstPascal::expressions()
{
    QFETCH(QString, expr);
    QFETCH(QString, result);
    QCOMPARE(Eval(expr), result);
}

// Now, Date and Time of a script read the program clock.
void TstPascal::clockRoutines()
{
    // A fixed program clock makes Now, Date and Time predictable; the rows expect Date to carry a
    // zero time and Time to carry the time only.
    zclock::SetFixed(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
    const QString now = Eval(QStringLiteral("FormatDateTime('dd.mm.yyyy hh:nn:ss', Now)"));
    const QString date = Eval(QStringLiteral("FormatDateTime('dd.mm.yyyy hh:nn:ss', Date)"));
    const QString time = Eval(QStringLiteral("FormatDateTime('hh:nn:ss', Time)"));
    // The clock is put back from the start variable before the QCOMPAREs, because a failing
    // QCOMPARE returns early and would leave the clock fixed for later tests.
    zclock::SetStart(QDateTime::fromString(qEnvironmentVariable(zclock::StartVariable()), Qt::ISODate));
    QCOMPARE(now, QStringLiteral("'05.03.2026 23:59:58'"));
    QCOMPARE(date, QStringLiteral("'05.03.2026 00:00:00'"));
    QCOMPARE(time, QStringLiteral("'23:59:58'"));
}

void TstPascal::statements_data()
{
    // Each row is a whole program whose result is R, or the prefixed error text.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("result");

    // Names are case-insensitive, so r and R are one variable: r is 1 and R := r + 1 overwrites it
    // with 2; the braced comment hides r := 2.
    QTest::newRow("three comment styles, any letter case")
        << "VAR r: INTEGER; { one } (* two *) // three\nBEGIN r := 1; { r := 2; } R := r + 1; END." << "2";
    // Typed variables start as their type's zero value (0, empty text, False, 0); an untyped
    // Variant starts empty and VarToStr gives empty text.
    QTest::newRow("typed variables start empty")
        << "var i: Integer; s: string; b: Boolean; f: Double; v: Variant; R;\n"
           "begin R := IntToStr(i) + '|' + s + '|' + BoolToStr(b, True) + '|' + FloatToStr(f) + '|' + VarToStr(v); end."
        << "'0||False|0|'";
    // K is 42 and x starts at 5, so IntToStr(47) follows 'ad'.
    QTest::newRow("const and initialized var")
        << "const K = 2 * 21; N = 'ad'; var x: Integer = 5; R; begin R := N + IntToStr(K + x); end." << "'ad47'";
    QTest::newRow("if else chain")
        << "var R; x: Integer; begin x := 5; if x < 3 then R := 'a' else if x < 6 then R := 'b' else R := 'c'; end."
        << "'b'";
    // The else binds to the nearest if: the inner condition is False, so R becomes 2.
    QTest::newRow("dangling else")
        << "var R; begin R := 0; if True then if False then R := 1 else R := 2; end." << "2";
    // Traced: 0 gives z, 1 and 2 give a, 3..5 give b, and 6 and 7 take the else, whose two
    // statements both run, giving ?! twice.
    QTest::newRow("case with ranges and else")
        << "var R, i: Integer; s: string;\n"
           "begin s := ''; for i := 0 to 7 do case i of 0: s := s + 'z'; 1, 2: s := s + 'a'; 3..5: s := s + 'b'; "
           "else s := s + '?'; s := s + '!'; end; R := s; end."
        << "'zaabbb?!?!'";
    QTest::newRow("case of texts")
        << "var R; begin case 'ist' of 'ank': R := 1; 'ist': R := 2; end; end." << "2";
    // A for loop whose start is past its end (5 to 4) runs no times.
    QTest::newRow("for to and downto")
        << "var R, i: Integer; s: string; begin for i := 1 to 3 do s := s + IntToStr(i); "
           "for i := 3 downto 1 do s := s + IntToStr(i); for i := 5 to 4 do s := s + 'x'; R := s; end."
        << "'123321'";
    // Only even i adds to t: 2 + 4 + 6 + 8 + 10 = 30, and Break leaves once i reaches 11.
    QTest::newRow("while with break and continue")
        << "var R, i, t: Integer; begin i := 0; t := 0; while True do begin Inc(i); if i > 10 then Break; "
           "if Odd(i) then Continue; t := t + i; end; R := t; end."
        << "30";
    QTest::newRow("repeat until")
        << "var R, i: Integer; begin i := 0; repeat i := i + 3; until i > 10; R := i; end." << "12";
    // Continue in a repeat loop goes to the until test, so the loop still stops at 4 instead of
    // running forever.
    QTest::newRow("continue in repeat checks the condition")
        << "var R, i: Integer; begin i := 0; repeat Inc(i); Continue; until i >= 4; R := i; end." << "4";
    // Fib(20) is 6765, which takes enough recursive calls to exercise the call path.
    QTest::newRow("function result and recursion")
        << "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); "
           "end; var R; begin R := Fib(20); end."
        << "6765";
    QTest::newRow("assignment to function name")
        << "function F: string; begin F := 'ok'; end; var R; begin R := F; end." << "'ok'";
    QTest::newRow("exit with value")
        << "function F(x: Integer): string; begin if x > 0 then Exit('pos'); Result := 'neg'; end;\n"
           "var R; begin R := F(1) + F(-1); end."
        << "'posneg'";
    // Exit in the main block ends the program, so R keeps 1.
    QTest::newRow("exit leaves main") << "var R; begin R := 1; Exit; R := 2; end." << "1";
    // A routine may call one declared after it without forward.
    QTest::newRow("routine declared later")
        << "function A: Integer; begin Result := B + 1; end; function B: Integer; begin Result := 41; end;\n"
           "var R; begin R := A; end."
        << "42";
    QTest::newRow("forward declaration")
        << "procedure P(x: Integer); forward; var R; procedure Q; begin P(3); end; procedure P(x: Integer); "
           "begin R := x * 2; end; begin Q; end."
        << "6";
    // F(1) uses the default b = 10 and gives 11; F(1, 1) gives 2; 11 + 2 = 13.
    QTest::newRow("default parameter")
        << "function F(a: Integer; b: Integer = 10): Integer; begin Result := a + b; end; var R; begin R := F(1) + F(1, 1); end."
        << "13";
    // a[2] is 4, a[5] is 25, and High(a) is 5, so 4 + 25 + 500 = 529.
    QTest::newRow("static array")
        << "var a: array[1..5] of Integer; R, i: Integer; begin for i := 1 to 5 do a[i] := i * i; R := a[2] + a[5] + High(a) * 100; end."
        << "529";
    QTest::newRow("dynamic array")
        << "var a: array of string; R; begin SetLength(a, 3); a[0] := 'x'; a[2] := 'z'; R := a[0] + a[2] + IntToStr(Length(a)); end."
        << "'xz3'";
    QTest::newRow("text char assignment")
        << "var s: string; R; begin s := 'kedi'; s[1] := 'b'; R := s; end." << "'bedi'";
    // 1000 appends of two characters give 2000.
    QTest::newRow("append in place")
        << "var s: string; R, i: Integer; begin for i := 1 to 1000 do s := s + 'ab'; R := Length(s); end." << "2000";
    // i: 5 + 1 + 10 - 2 = 14; s: Delete leaves 'aef', then Insert puts 'XY' at position 2, giving
    // 'aXYef'.
    QTest::newRow("Inc Dec Delete Insert")
        << "var i: Integer; s: string; R; begin i := 5; Inc(i); Inc(i, 10); Dec(i, 2); s := 'abcdef'; Delete(s, 2, 3); "
           "Insert('XY', s, 2); R := IntToStr(i) + s; end."
        << "'14aXYef'";
    QTest::newRow("DecodeDate var arguments")
        << "var y, m, d: Integer; R; begin DecodeDate(EncodeDate(2025, 7, 14), y, m, d); R := y * 10000 + m * 100 + d; end."
        << "20250714";
    // Without a begin block the top-level statements run in order: R becomes 4, then 8.
    QTest::newRow("statements at the top level")
        << "var R: Integer;\nR := 4;\nR := R * 2;" << "8";
    // Reading stops at the final "end.", so the words after it are never parsed.
    QTest::newRow("text after the end is not read") << "var R; begin R := 1; end. this is not Pascal" << "1";
    QTest::newRow("globals persist between routines")
        << "var Count: Integer; R; procedure Tick; begin Count := Count + 1; end; begin Tick; Tick; Tick; R := Count; end."
        << "3";
    // Traced: x + F reads x as 1 before F sets it to 10, so R is 2; then F + x gives 1 + 10 and R
    // is 211; finally x < F is 1 < 1, False, so R stays 211.
    QTest::newRow("left operand read before the right one runs")
        << "var x, R: Integer; function F: Integer; begin x := 10; Result := 1; end;\n"
           "begin x := 1; R := x + F; R := R * 100 + (F + x); x := 1; if x < F then R := 0; end."
        << "211";
    // The assignment inside P goes to its local x; the global stays 1.
    QTest::newRow("local shadows global")
        << "var x, R: Integer; procedure P; var x: Integer; begin x := 99; end; begin x := 1; P; R := x; end." << "1";
}

void TstPascal::statements()
{
    QFETCH(QString, source);
    QFETCH(QString, result);
    // Each row's program is compiled and run on a fresh scripter.
    QCOMPARE(Run(source), result);
}

// Both sides of and/or are evaluated, always, left first.
void TstPascal::noShortCircuit()
{
    // Traced: F('a') and T('b') logs ab and is False; T('c') or F('d') logs cd and adds +; (F('e')
    // and T('f')) or T('g') logs efg and adds *.
    const QString src = QStringLiteral(
        "var Log: string; R;\n"
        "function T(s: string): Boolean; begin Log := Log + s; Result := True; end;\n"
        "function F(s: string): Boolean; begin Log := Log + s; Result := False; end;\n"
        "begin\n"
        "  if F('a') and T('b') then Log := Log + '!';\n"
        "  if T('c') or F('d') then Log := Log + '+';\n"
        "  if (F('e') and T('f')) or T('g') then Log := Log + '*';\n"
        "  R := Log;\n"
        "end.");
    QCOMPARE(Run(src), QStringLiteral("'abcd+efg*'"));
    // A nil check does not guard the other side.
    TPascalScripter s;
    // Because the right side runs even when o is nil, o.Name raises a run error instead of being
    // skipped.
    QCOMPARE(Run(QStringLiteral("var o: TObject; R; begin R := 0; if (o <> nil) and (o.Name = 'x') then R := 1; end."), &s),
             QStringLiteral("error: Error at line 1: Nesne yok (nil): özelliğine ya da yöntemine erişilemez"));
}

void TstPascal::varParameters()
{
    // Traced: Swap makes p 2 and q 1; Twice doubles q to 2 and swaps it with itself; Keep changes
    // only its copy; arr[1] doubles from 7 to 14; so '2' + '2' + '14'.
    QCOMPARE(Run(QStringLiteral("procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
                                "procedure Twice(var x: Integer); begin x := x * 2; Swap(x, x); end;\n"
                                "procedure Keep(x: Integer); begin x := 0; end;\n"
                                "var p, q: Integer; arr: array[0..1] of Integer; R;\n"
                                "begin p := 1; q := 2; Swap(p, q); Twice(q); Keep(p); arr[1] := 7; Twice(arr[1]);\n"
                                "  R := IntToStr(p) + IntToStr(q) + IntToStr(arr[1]); end.")),
             QStringLiteral("'2214'"));
    // An element given for a var parameter survives the routine dropping or
    // resizing its array; the new value lands where the index points afterwards.
    QCOMPARE(Run(QStringLiteral("var a: array of Integer; R;\n"
                                "procedure Drop(var x: Integer); begin SetLength(a, 0); x := 5; end;\n"
                                "procedure Grow(var x: Integer); begin SetLength(a, 1000); x := x + 1; end;\n"
                                "begin SetLength(a, 3); a[1] := 1; Grow(a[1]); R := a[1]; Drop(a[1]); end.")),
             QStringLiteral("error: Error at line 4: Dizi sınırları dışında: 1"));
    // Grow keeps a[1] when the array grows and adds one, so a[1] is 2 and R is 2 + 1000; the row
    // before expects Drop's write to fail once the array is empty.
    QCOMPARE(Run(QStringLiteral("var a: array of Integer; R;\n"
                                "procedure Grow(var x: Integer); begin SetLength(a, 1000); x := x + 1; end;\n"
                                "begin SetLength(a, 3); a[1] := 1; Grow(a[1]); R := a[1] + Length(a); end.")),
             QStringLiteral("1002"));
    // A var parameter needs a variable.
    QCOMPARE(Run(QStringLiteral("procedure P(var x: Integer); begin end;\nbegin P(1 + 2); end.")),
             QStringLiteral("compile: Error at line 2: Değişken gerekli: 'P' yordamının 1. bağımsız değişkeni"));
    // Built-in routines with var parameters are checked the same way, at compile time.
    QCOMPARE(Run(QStringLiteral("begin Inc(5); end.")),
             QStringLiteral("compile: Error at line 1: Değişken gerekli: 'Inc' yordamının 1. bağımsız değişkeni"));
    // Out of order arguments: too many, too few.
    QCOMPARE(Run(QStringLiteral("procedure P(a: Integer); begin end; begin P(1, 2); end.")),
             QStringLiteral("compile: Error at line 1: 'P' için bağımsız değişken sayısı yanlış: 2 verildi, 1 bekleniyordu"));
}

// The rows cover catching, handlers matched by class, finally on every way out, re-raising, and
// uncaught messages.
void TstPascal::exceptions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("result");

    // The raise skips the rest of the try body, so 'no' is never appended; code after the except
    // block runs.
    QTest::newRow("except catches, code after runs")
        << "var R; s: string; begin s := 'a'; try s := s + 'b'; raise Exception.Create('x'); s := s + 'no'; "
           "except s := s + 'c'; end; R := s + 'd'; end."
        << "'abcd'";
    // A failed StrToInt raises EConvertError; ClassName and Message are read from the caught
    // object.
    QTest::newRow("on E: Exception with message")
        << "var R; begin try StrToInt('q'); except on E: Exception do R := E.ClassName + ': ' + E.Message; end; end."
        << "'EConvertError: 'q' geçerli bir tamsayı değil'";
    // A division by zero does not match EConvertError, so the else branch runs and
    // ExceptionMessage gives the current message.
    QTest::newRow("handler by class, else")
        << "var R; begin try R := 1 div 0; except on E: EConvertError do R := 'conv'; else R := 'other ' + "
           "ExceptionMessage; end; end."
        << "'other Sıfıra bölme'";
    // The inner finally appends f, then the exception keeps going to the outer handler.
    QTest::newRow("finally runs, error goes on")
        << "var R; s: string; begin s := ''; try try s := s + 'a'; raise Exception.Create('boom'); finally "
           "s := s + 'f'; end; except on E: Exception do s := s + E.Message; end; R := s; end."
        << "'afboom'";
    // Exit from inside try still runs finally, so the log is 'af', not 'ax'.
    QTest::newRow("finally runs on exit")
        << "var Log: string; R; procedure P; begin try Log := Log + 'a'; Exit; Log := Log + 'x'; finally "
           "Log := Log + 'f'; end; end; begin P; R := Log; end."
        << "'af'";
    // Break on the third pass still runs finally: passes 1, 2 and 3 each add 1.
    QTest::newRow("finally runs on break")
        << "var R, i: Integer; begin R := 0; for i := 1 to 5 do try if i = 3 then Break; finally R := R + 1; end; end."
        << "3";
    // A bare raise sends the caught exception on to the outer handler, message unchanged.
    QTest::newRow("raise again")
        << "var R; begin try try raise Exception.Create('iç'); except R := 'seen'; raise; end; except on E: "
           "Exception do R := R + ' ' + E.Message; end; end."
        << "'seen iç'";
    QTest::newRow("error in routine caught by caller")
        << "procedure P; begin raise EAbort.Create('dur'); end; var R; begin try P; except on E: EAbort do "
           "R := E.Message; end; end."
        << "'dur'";
    // CreateFmt formats the message from the pattern and argument list, as Format does.
    QTest::newRow("CreateFmt") << "var R; begin try raise Exception.CreateFmt('%d hata', [2]); except R := "
                                  "ExceptionMessage; end; end."
                               << "'2 hata'";
    // An uncaught exception names the line of its raise statement, 4.
    QTest::newRow("uncaught has its line")
        << "var R;\nbegin\n  R := 1;\n  raise Exception.Create('Tutar boş olamaz');\nend."
        << "error: Error at line 4: Tutar boş olamaz";
    // Raising a plain text uses the text as the message.
    QTest::newRow("raise a text") << "begin raise 'düz metin'; end." << "error: Error at line 1: düz metin";
    // raise with a value that is not an exception object is a run error.
    QTest::newRow("raise nothing") << "begin raise inherited; end."
                                   << "error: Error at line 1: 'raise' bir hata nesnesi ister";
    // An empty message is replaced by the class name.
    QTest::newRow("exception without a message") << "begin raise EAbort.Create(''); end."
                                                 << "error: Error at line 1: EAbort";
}

void TstPascal::exceptions()
{
    QFETCH(QString, source);
    QFETCH(QString, result);
    QCOMPARE(Run(source), result);
}

void TstPascal::errorLines_data()
{
    // Each row is a source with its expected compile or run error, whose line is the point under
    // test.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("result");

    QTest::newRow("undeclared name") << "var R;\nbegin\n  R := Nosuch + 1;\nend."
                                     << "compile: Error at line 3: Tanımsız ad: 'Nosuch'";
    QTest::newRow("missing semicolon") << "var a: Integer;\nbegin\n  a := 1\n  a := 2;\nend."
                                       << "compile: Error at line 4: ';' bekleniyordu, 'a' bulundu";
    QTest::newRow("missing end") << "begin\n  if True then\n  begin\n" << "compile: Error at line 4: 'end' bekleniyordu, metnin sonu bulundu";
    QTest::newRow("unclosed text") << "var s;\nbegin s := 'abc;\nend." << "compile: Error at line 2: Kapanmamış metin";
    QTest::newRow("unclosed comment") << "begin\n{ no end\nend." << "compile: Error at line 2: Kapanmamış açıklama '{'";
    QTest::newRow("break outside loop") << "begin\n  Break;\nend."
                                        << "compile: Error at line 2: 'Break' yalnız bir döngünün içinde kullanılır";
    QTest::newRow("duplicate") << "var a: Integer;\nvar a: string;\nbegin end."
                               << "compile: Error at line 2: 'a' iki kez tanımlanmış";
    QTest::newRow("assign to constant") << "const K = 1;\nbegin\n  K := 2;\nend."
                                        << "compile: Error at line 3: Sabite değer atanamaz";
    // with needs a variable of a declared record or object type; an untyped variable is refused
    // while compiling.
    QTest::newRow("with over a value of no declared type")
        << "var v;\nbegin\n  with v do ;\nend."
        << "compile: Error at line 3: 'with' nesnesinin türü bilinmiyor: türü bildirilmiş bir kayıt ya da nesne değişkeni gerekli";
    QTest::newRow("run error in a routine, its line")
        << "function D(x: Integer): Integer;\nbegin\n  Result := 10 div x;\nend;\nvar R;\nbegin\n  R := D(0);\nend."
        << "error: Error at line 3: Sıfıra bölme";
    // Once the call has returned, the error names the caller's line, 4.
    QTest::newRow("run error after a call, the caller's line")
        << "function One: Integer; begin Result := 1; end;\nvar R;\nbegin\n  R := One div 0;\nend."
        << "error: Error at line 4: Sıfıra bölme";
    QTest::newRow("missing body") << "procedure P; forward;\nbegin P; end."
                                  << "compile: Error at line 2: 'P' yordamının gövdesi yok";
}

void TstPascal::errorLines()
{
    QFETCH(QString, source);
    QFETCH(QString, result);
    QCOMPARE(Run(source), result);
}

// The calls of a routine in the order of its compiled code: arguments before
// the call they belong to; property reads are no calls, methods are.
// Array elements are read and set in place where the index is a variable or
// a constant; every other index (and every error) takes the full road, with
// the same results.
void TstPascal::arrayElements_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("result");

    const QString grow = QStringLiteral(
        "var a: array of Integer; R;\n"
        "function Grow: Integer; begin SetLength(a, 100000); a[0] := 100; Result := 2; end;\n"
        "function Drop: Integer; begin SetLength(a, 0); Result := 0; end;\n");
    // i is 4, one past the high bound 3.
    QTest::newRow("variable index out of range, read")
        << "var a: array[1..3] of Integer; i: Integer; R;\nbegin i := 4;\n  R := a[i]; end."
        << "error: Error at line 3: Dizi sınırları dışında: 4";
    QTest::newRow("constant index below the low bound, set")
        << "var a: array[1..3] of Integer; R;\nbegin\n  a[0] := 1; end."
        << "error: Error at line 3: Dizi sınırları dışında: 0";
    // A text index that reads as a number works for both reading and setting: a[2] is 7, so 7 * 7
    // = 49.
    QTest::newRow("index as a number in a text, read and set")
        << "var a: array[0..2] of Integer; k: string; R;\nbegin k := '2'; a[k] := 7; R := a[k] * a['2']; end."
        << "49";
    QTest::newRow("the left element is read before a right side that regrows the array")
        << grow + "begin SetLength(a, 3); a[0] := 1; a[2] := 10; R := a[0] + a[Grow()] * 1000 + a[0]; end."
        << "10101";   // 1 read before Grow, a[2] kept by the regrowth, then Grow's 100
    QTest::newRow("an index that empties the array")
        << grow + "begin SetLength(a, 3);\n  R := a[Drop()]; end."
        << "error: Error at line 5: Dizi sınırları dışında: 0";
    QTest::newRow("an element set at an index that empties the array")
        << grow + "begin SetLength(a, 3);\n  a[Drop()] := 1; end."
        << "error: Error at line 5: Dizi sınırları dışında: 0";
    // Step sets a[k] to a[k - 1] + a[0]: 1 + 1 = 2, 2 + 1 = 3, 3 + 1 = 4.
    QTest::newRow("an array given as a var parameter")
        << "type TA = array of Integer;\nprocedure Step(var x: TA; k: Integer); begin x[k] := x[k - 1] + x[0]; end;\n"
           "var a: TA; i: Integer; R;\nbegin SetLength(a, 4); a[0] := 1; for i := 1 to 3 do Step(a, i); R := a[3]; end."
        << "4";
    // m[1][2] is 12, m[0][2] is 2, and m[i, 0] is the same as m[1][0], 10: 12 + 2 + 10 = 24.
    QTest::newRow("array of arrays")
        << "var m: array[0..1] of array[0..2] of Integer; i, j: Integer; R;\n"
           "begin for i := 0 to 1 do for j := 0 to 2 do m[i][j] := i * 10 + j; i := 1; j := 2;\n"
           "  R := m[i][j] + m[0][j] + m[i, 0]; end."
        << "24";
    // Traced: a[1] gets a copy with X = 1; changing p does not touch it; a[1].X becomes 11; p
    // copies it; zeroing a[1].X leaves p.X at 11.
    QTest::newRow("a record element is copied when set and when read")
        << "type TP = record X: Integer; end;\nvar a: array[0..1] of TP; p: TP; i: Integer; R;\n"
           "begin p.X := 1; i := 1; a[i] := p; p.X := 2; a[i].X := a[i].X + 10; p := a[i]; a[i].X := 0;\n"
           "  R := p.X; end."
        << "11";
    // 50 is 5 * 10 + 0, so the 5 landed in column 1: i was read as 1 although F later set it to 2.
    QTest::newRow("an element set in a row that a routine picks after the index was read")
        << "var m: array[0..0] of array[0..2] of Integer; i: Integer; R;\n"
           "function F: Integer; begin i := 2; Result := 0; end;\n"
           "begin i := 1; m[F()][i] := 5; R := m[0][1] * 10 + m[0][2]; end."
        << "50";
    // Put writes 7 into m[1][2] after Grow regrew m to 100000 rows, so 7 + 100000.
    QTest::newRow("an element handed over whose index regrows the outer array")
        << "type TRow = array[0..2] of Integer;\nvar m: array of TRow; R;\n"
           "procedure Put(var x: Integer); begin x := 7; end;\n"
           "function Grow: Integer; begin SetLength(m, 100000); Result := 2; end;\n"
           "begin SetLength(m, 2); Put(m[1][Grow()]); R := m[1][2] + Length(m); end."
        << "100007";
    // Setting s[2] gives 'axc', and s[i] then reads the new x.
    QTest::newRow("a character of a text variable")
        << "var s: string; i: Integer; R;\nbegin s := 'abc'; i := 2; s[i] := 'x'; R := s + s[i]; end." << "'axcx'";
}

void TstPascal::arrayElements()
{
    QFETCH(QString, source);
    QFETCH(QString, result);
    // Array rows use Run, so a result is R and an error carries its line.
    QCOMPARE(Run(source), result);
}

void TstPascal::routineCalls_data()
{
    // Each row is a Click body and the names of the calls it makes, in the order the compiled code
    // makes them.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("inherited first") << "inherited; ShowMessage('a');" << QStringList{"inherited", "ShowMessage"};
    // inherited is reported in lower case whatever its spelling.
    QTest::newRow("inherited last") << "ShowMessage('a'); INHERITED;" << QStringList{"ShowMessage", "inherited"};
    QTest::newRow("inherited alone") << "Inherited;" << QStringList{"inherited"};
    QTest::newRow("none") << "x := 1;" << QStringList();
    // Arguments are called before the routine they are passed to: Length, then IntToStr, then
    // ShowMessage.
    QTest::newRow("arguments first") << "ShowMessage(IntToStr(Length('ab')));"
                                     << QStringList{"Length", "IntToStr", "ShowMessage"};
    // Setting Caption and reading Count are property accesses and are not listed; Clear and Add
    // are method calls.
    QTest::newRow("methods and properties") << "B.Caption := 'x'; x := B.Count; B.Clear; B.Add('y'); inherited;"
                                            << QStringList{"Clear", "Add", "inherited"};
    // A script routine is listed by its name, and inherited with a name and arguments is still
    // just inherited.
    QTest::newRow("script routine") << "Helper; inherited Click(Sender);" << QStringList{"Helper", "inherited"};
}

void TstPascal::routineCalls()
{
    QFETCH(QString, body);
    QFETCH(QStringList, calls);
    TPascalScripter s;
    // B is registered before compiling, so the body's B members compile.
    s.AddObject(QStringLiteral("B"), [] { return Value(static_cast<Obj *>(new Box)); });
    // Helper is declared first so the script-routine row can call it; the local x is there for the
    // bodies that assign to it.
    s.SetSource(QStringLiteral("procedure Helper; begin end;\nprocedure Click(Sender: TObject); var x; begin ") + body +
                QStringLiteral(" end;"));
    QVERIFY2(s.Compile(), qPrintable(s.CompileError().Text()));
    // The lower-case name finds Click, so the lookup ignores case.
    QCOMPARE(s.RoutineCalls(QStringLiteral("click")), calls);
}

void TstPascal::hostObjects()
{
    TPascalScripter s;
    // The test keeps the Value itself, so the Box can be inspected after the run; the factory
    // hands back that same value.
    Value box(static_cast<Obj *>(new Box));
    s.AddObject(QStringLiteral("Box"), [box] { return box; });
    s.AddFunction(QStringLiteral("Twice"), 1, 1, [](Value *a, int) { return Value(a[0].toInt() * 2); });
    s.AddConstant(QStringLiteral("Limit"), Value(int64_t(3)));
    // Traced: the loop adds '2', '4' and '6'; Items[0] becomes 'ilk'; Box[1] goes through the
    // default property and becomes '4!'; Box.Self.Count is 3.
    const QString result = Run(QStringLiteral(
                                   "var R, i: Integer; begin Box.Caption := 'Başlık'; for i := 1 to Limit do "
                                   "Box.Add(IntToStr(Twice(i))); Box.Items[0] := 'ilk'; Box[1] := Box[1] + '!'; "
                                   "R := Box.Self.Count; end."),
                               &s);
    // 3 is the item count read through Self.
    QCOMPARE(result, QStringLiteral("3"));
    auto *b = static_cast<Box *>(box.o);
    // The Turkish caption shows the text passes through unchanged.
    QCOMPARE(b->caption, QStringLiteral("Başlık"));
    QCOMPARE(b->items, QStringList({"ilk", "4!", "6"}));
    // Unknown members and read-only properties are run errors that name them.
    QCOMPARE(Run(QStringLiteral("begin Box.Nosuch := 1; end."), &s),
             QStringLiteral("error: Error at line 1: TBox nesnesinin 'Nosuch' adlı bir özelliği ya da yöntemi yok"));
    // Count has no setter, so assigning to it is a run error.
    QCOMPARE(Run(QStringLiteral("begin Box.Count := 1; end."), &s),
             QStringLiteral("error: Error at line 1: 'Count' özelliği salt okunur"));
    // A host routine that throws reaches the script as an exception.
    s.AddFunction(QStringLiteral("Fails"), 0, 0, [](Value *, int) -> Value { throw std::runtime_error("Veritabanı hatası"); });
    // The std::runtime_error's message becomes the script's ExceptionMessage.
    QCOMPARE(Run(QStringLiteral("var R; begin try Fails; except R := ExceptionMessage; end; end."), &s),
             QStringLiteral("'Veritabanı hatası'"));
}

void TstPascal::callRoutine()
{
    TPascalScripter s;
    // Compiling only; the source has no main block, and its routines are called from C++.
    s.SetSource(QStringLiteral("procedure KeyPress(Sender: TObject; var Key: string); begin if Key = 'a' then Key := 'A'; end;\n"
                               "function Add(a, b: Integer): Integer; begin Result := a + b; end;"));
    QVERIFY(s.Compile());
    // The lookup ignores case, so ADD finds Add.
    QVERIFY(s.HasRoutine(QStringLiteral("ADD")));
    // The argument list is passed in order and the function's Result comes back as the value.
    QCOMPARE(s.CallRoutine(QStringLiteral("Add"), {Value(2), Value(40)}).toInt(), 42);
    // The count includes the var parameter, so KeyPress has 2.
    QCOMPARE(s.RoutineParamCount(QStringLiteral("KeyPress")), 2);
    try {
        // An unknown routine throws pascal::ScriptError in C++; if nothing is thrown QFAIL ends
        // the test.
        s.CallRoutine(QStringLiteral("Nosuch"));
        QFAIL("no error");
    } catch (const pascal::ScriptError &e) {
        QCOMPARE(e.message(), QStringLiteral("Subroutine 'Nosuch' does not exist in script"));
    }
    // The main block of a script is not a routine.
    QVERIFY(!s.HasRoutine(QStringLiteral("$main")));
}

// A loop that never ends is stopped by the budget, even when it catches every
// exception; the scripter runs again afterwards.
void TstPascal::budgetStopsRunawayLoop()
{
    // 100000 statements is the allowance for each run.
    TPascalScripter s;
    s.SetStatementBudget(100000);
    // The try/except swallows every exception in the loop body, yet the stop still ends the run,
    // so the budget error does not reach the script's handlers.
    const QString r = Run(QStringLiteral("var i: Integer;\nbegin\n  while True do\n    try\n      Inc(i);\n    except\n    end;\nend."), &s);
    QVERIFY2(r.startsWith(QStringLiteral("error: Error at line ")), qPrintable(r));
    QVERIFY2(r.endsWith(QStringLiteral("Betik durduruldu: komut sınırı aşıldı (bitmeyen bir döngü olabilir)")), qPrintable(r));
    // The same scripter compiles and runs a new script after being stopped.
    QCOMPARE(Run(QStringLiteral("var R; begin R := 'yine'; end."), &s), QStringLiteral("'yine'"));
    // An empty loop body is counted too.
    QVERIFY(Run(QStringLiteral("begin while True do ; end."), &s).contains(QStringLiteral("komut sınırı")));
    // A repeat loop with an empty body is stopped as well.
    QVERIFY(Run(QStringLiteral("begin repeat until False; end."), &s).contains(QStringLiteral("komut sınırı")));
}

void TstPascal::interruptCheckStops()
{
    TPascalScripter s;
    // A zero budget is set here so that the stop comes from the interrupt check.
    s.SetStatementBudget(0);
    int asked = 0;
    QElapsedTimer clock;
    clock.start();
    // The check answers true on its second call; asked ending at exactly 2 shows the run stops at
    // the first true and asks no more.
    s.SetInterruptCheck([&] { return ++asked >= 2; });
    const QString r = Run(QStringLiteral("begin while True do try except end; end."), &s);
    QCOMPARE(r, QStringLiteral("error: Error at line 1: Betik kullanıcı tarafından durduruldu (Esc)"));
    QCOMPARE(asked, 2);
    // The 5-second bound shows the check is asked often enough for an endless loop.
    QVERIFY(clock.elapsed() < 5000);
}

void TstPascal::debugHook()
{
    TPascalScripter s;
    QList<int> lines;
    s.SetDebugHook([&](int line) { lines << line; });
    QCOMPARE(Run(QStringLiteral("var R, i: Integer;\nbegin\n  R := 0;\n  for i := 1 to 2 do\n    R := R + i;\nend."), &s),
             QStringLiteral("3"));
    QCOMPARE(lines, QList<int>({3, 4, 5, 5}));
}

void TstPascal::deepRecursionIsAnError()
{
    // Endless recursion ends as a run error about the nesting limit instead of a crash.
    const QString r = Run(QStringLiteral("procedure P; begin P; end;\nbegin P; end."));
    QCOMPARE(r, QStringLiteral("error: Error at line 1: Yığın taşması: iç içe çağrı sınırı aşıldı"));
    // Recursion through deeply nested statements is stopped by the stack it
    // takes, before the call limit.
    QString nested = QStringLiteral("procedure P(n: Integer); begin ");
    // 90 nested if-blocks in each call use much more native stack per level; the same error is
    // expected, coming before the call count limit.
    for (int i = 0; i < 90; ++i)
        nested += QStringLiteral("if n >= 0 then begin ");
    nested += QStringLiteral("P(n + 1)");
    for (int i = 0; i < 90; ++i)
        nested += QStringLiteral(" end");
    nested += QStringLiteral("; end;\nbegin P(0); end.");
    const QString nestedResult = Run(nested);
    QVERIFY2(nestedResult.endsWith(QStringLiteral("Yığın taşması: iç içe çağrı sınırı aşıldı")), qPrintable(nestedResult));
    // Deeply nested parentheses are refused, not a crash.
    QString deep = QStringLiteral("var R; begin R := ") + QString(5000, QLatin1Char('(')) + QLatin1Char('1') +
                   QString(5000, QLatin1Char(')')) + QStringLiteral("; end.");
    // 5000 nested parentheses are refused while compiling.
    QVERIFY(Run(deep).startsWith(QStringLiteral("compile: Error at line 1: İç içe yapı çok derin")));
    QString chain = QStringLiteral("var R; begin R := 1");
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral(" + 1");
    chain += QStringLiteral("; end.");
    // A chain of constants is folded at compile time: 1 + 5000 ones = 5001.
    QCOMPARE(Run(chain), QStringLiteral("5001"));   // folded while compiling
    QString vars = QStringLiteral("var R, x; begin x := 1; R := x");
    for (int i = 0; i < 5000; ++i)
        vars += QStringLiteral(" + x");
    vars += QStringLiteral("; end.");
    // With a variable in every term nothing folds, and 5000 terms are refused as too complex.
    QCOMPARE(Run(vars), QStringLiteral("compile: Error at line 1: İfade çok karmaşık"));
}

void TstPascal::recompileKeepsNothing()
{
    TPascalScripter s;
    // Starting fresh, R is 0 + 1.
    QCOMPARE(Run(QStringLiteral("var R: Integer; begin R := R + 1; end."), &s), QStringLiteral("1"));
    // A new source is a new program: its globals start again.
    QCOMPARE(Run(QStringLiteral("var R: Integer; begin R := R + 5; end."), &s), QStringLiteral("5"));
    // A source that fails to compile leaves no program behind.
    s.SetSource(QStringLiteral("begin x end."));
    // The failed compile leaves Compiled false and no routines, even after the earlier programs
    // ran.
    QVERIFY(!s.Compile());
    QVERIFY(!s.Compiled());
    QVERIFY(!s.HasRoutine(QStringLiteral("anything")));
}

// Defines main without a GUI application; the moc include after it supplies the meta-object code
// for TstPascal, declared in this file.
QTEST_GUILESS_MAIN(TstPascal)
#include "tst_pascal.moc"

namespace {

// What a script printed, a line per print; a compile or run error ends it.
QString Output(const QString &source)
{
    // Each print call becomes one line, with its arguments joined by spaces as the rows show; a
    // compile error replaces the output and a run error becomes the last line.
    TPascalScripter s;
    QStringList lines;
    s.SetPrintHook([&lines](const QString &text) { lines << text; });
    s.SetSource(source);
    if (!s.Compile())
        return QStringLiteral("compile: ") + s.CompileError().Text();
    if (!s.Execute())
        lines << QStringLiteral("error: ") + s.LastError().Text();
    return lines.join(QLatin1Char('\n'));
}

const char *const kPoint = "type TPoint = record X, Y: Integer; end;\n";

}  // namespace

// The language as the stored scripts use it: type sections, records (copied
// on assignment, as values), with, nested routines and the string list.
void TstPascal::languageFeatures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");

    const QString point = QString::fromLatin1(kPoint);
    // b := a copies, so changing b.X leaves a.X at 1.
    QTest::newRow("record fields; assignment copies")
        << point + "var a, b: TPoint;\nbegin a.X := 1; a.Y := 2; b := a; b.X := 10; print(a.X, a.Y, b.X, b.Y); end."
        << "1 2 10 2";
    // Traced: pts gets 1, 4 and 9; pts[1] := pts[3] copies 9; pts[3].X := 0 leaves pts[1] alone; 9
    // + 4 + 0 = 13.
    QTest::newRow("records inside records and arrays of records")
        << point + "type TLine = record A, B: TPoint; Name: string; end;\n"
                   "var l, m: TLine; pts: array[1..3] of TPoint; i: Integer;\n"
                   "begin l.A.X := 5; l.Name := 'k'; m := l; m.A.X := 6;\n"
                   "  for i := 1 to 3 do pts[i].X := i * i;\n"
                   "  pts[1] := pts[3]; pts[3].X := 0;\n"
                   "  print(l.A.X, m.A.X, l.B.X, l.Name, pts[1].X + pts[2].X + pts[3].X); end."
        << "5 6 0 k 13";
    // Elements added by SetLength are records with zero fields, and the existing a[1] keeps its 4.
    QTest::newRow("a dynamic array of records grows with empty records")
        << point + "var a: array of TPoint;\nbegin SetLength(a, 2); a[1].X := 4; SetLength(a, 3); a[2].Y := a[1].X + 1;\n"
                   "  print(Length(a), a[0].X, a[1].X, a[2].Y); end."
        << "3 0 4 5";
    // Bump changes only its copy, so X stays 3; BumpVar changes the caller's record, giving 99 4.
    QTest::newRow("records by value, by var and as a function's result")
        << point + "function Make(x, y: Integer): TPoint; begin Result.X := x; Result.Y := y; end;\n"
                   "procedure Bump(p: TPoint); begin p.X := 99; end;\n"
                   "procedure BumpVar(var p: TPoint); begin p.X := 99; end;\n"
                   "var p: TPoint;\nbegin p := Make(3, 4); Bump(p); print(p.X); BumpVar(p); print(p.X, p.Y); end."
        << "3\n99 4";
    // Enumeration values print as their ordinals: Green is 1, Blue is 2, so a[2] is 3; the array
    // type has three elements.
    QTest::newRow("enumerations, aliases and array types")
        << "type TColor = (Red, Green, Blue); TNum = Integer; TArr = array[0..2] of TNum; TSet = set of Byte;\n"
           "var c: TColor; a: TArr;\nbegin c := Blue; a[2] := c + 1; print(Green, c, a[0], a[2], Length(a)); end."
        << "1 2 0 3 3";
    QTest::newRow("local type section")
        << "procedure P;\ntype TPair = record K: string; V: Integer; end;\nvar x: TPair;\n"
           "begin x.K := 'a'; x.V := 2; print(x.K + IntToStr(x.V)); end;\nbegin P; end."
        << "a2";
    // Inside with, X means p.X before the global X, so the global keeps 5.
    QTest::newRow("with over a record; its fields come before other names")
        << point + "var p: TPoint; X: Integer;\n"
                   "begin X := 5; with p do begin X := 7; Y := X * 2; end; print(X, p.X, p.Y); end."
        << "5 7 14";
    // b[2] supplies Name and Corner supplies X; b[1] is untouched and o.X is 3 + 1.
    QTest::newRow("with over an element and a field, two objects at once")
        << point + "type TBox = record Corner: TPoint; Name: string; end;\n"
                   "var b: array[1..2] of TBox; o: TPoint;\n"
                   "begin with b[2], Corner do begin Name := 'ikinci'; X := 3; end;\n"
                   "  with o do X := b[2].Corner.X + 1; print(b[2].Name, b[2].Corner.X, b[1].Corner.X, o.X); end."
        << "ikinci 3 0 4";
    QTest::newRow("with over a string list")
        << "var l: TStringList;\nbegin l := TStringList.Create;\n"
           "  with l do begin Add('x'); Add('y'); print(Count, CommaText); end; end."
        << "2 x,y";
    // AddUp adds 4, 3, 2 and 1 into Sum's local total: 10.
    QTest::newRow("nested routine reaches the outer locals, recursively")
        << "function Sum(n: Integer): Integer;\nvar total: Integer;\n"
           "  procedure AddUp(k: Integer);\n  begin\n    total := total + k;\n    if k > 1 then AddUp(k - 1);\n  end;\n"
           "begin total := 0; AddUp(n); Result := total; end;\nbegin print(Sum(4)); end."
        << "10";
    // Piece reads Outer's times, 2, so the pieces are 2, 4 and 6.
    QTest::newRow("nested function: own result by name, outer parameters and var parameters")
        << "procedure Outer(var acc: string; times: Integer);\n"
           "  function Piece(i: Integer): string;\n  begin Piece := IntToStr(i * times); end;\n"
           "var i: Integer;\nbegin for i := 1 to 3 do acc := acc + Piece(i) + ';'; end;\n"
           "var s: string;\nbegin Outer(s, 2); print(s); end."
        << "2;4;6;";
    // Traced: F(3) = 6 + F(2) = 6 + 4 + F(1) = 6 + 4 + 2 + 0 = 12; each Twice reads the n of the
    // call it is nested in.
    QTest::newRow("a recursive outer routine: the nested one sees its own caller's frame")
        << "function F(n: Integer): Integer;\n  function Twice: Integer; begin Result := n * 2; end;\n"
           "begin if n = 0 then Result := 0 else Result := Twice + F(n - 1); end;\nbegin print(F(3)); end."
        << "12";
    // The nested B hides the global B only inside A.
    QTest::newRow("a nested routine hides a global one of its name, only inside")
        << "procedure B; begin print('global'); end;\n"
           "procedure A;\n  procedure B; begin print('inner'); end;\nbegin B; end;\nbegin A; B; end."
        << "inner\nglobal";
    // forward lets two nested routines call each other.
    QTest::newRow("nested routines calling each other through forward")
        << "procedure Run;\n  procedure Ping(n: Integer); forward;\n"
           "  procedure Pong(n: Integer); begin print('pong', n); if n > 0 then Ping(n - 1); end;\n"
           "  procedure Ping(n: Integer); begin print('ping', n); Pong(n); end;\n"
           "begin Ping(1); end;\nbegin Run; end."
        << "ping 1\npong 1\nping 0\npong 0";
    // 1 div (n - 2) fails, so s stays 'a2b' without 'c'; then n becomes 1 + 2 + 3 = 6.
    QTest::newRow("appending several parts: a failing part leaves the text as it was")
        << "var s: string; n: Integer;\nbegin s := 'a'; n := 2; s := s + IntToStr(n) + 'b';\n"
           "  try s := s + 'c' + (1 div (n - 2)); except print('hata'); end;\n  n := 1; n := n + 2 + 3; print(s, n); end."
        << "hata\na2b 6";
    // IndexOf ignores case, so 'ARMUT' is found at 1; once Sorted, Add returns the position the
    // new item goes to.
    QTest::newRow("string list: add, index, change, delete, insert, sorted")
        << "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Add('elma'); l.Add('armut'); l.Add('kiraz');\n"
           "  print(l.Count, l[1], l.Strings[2], l.IndexOf('ARMUT'), l.IndexOf('yok'));\n"
           "  l.Delete(0); l.Insert(0, 'ayva'); l[2] := 'vişne'; print(l.CommaText);\n"
           "  l.Sorted := True; print(l.CommaText, l.IndexOf('vişne'));\n"
           "  print(l.Add('armut'), l.Add('dut'), l.Count, l.CommaText);\n  l.Free;\nend."
        << "3 armut kiraz 1 -1\nayva,armut,vişne\narmut,ayva,vişne 2\n0 2 4 armut,ayva,dut,vişne";
    // Text splits on both CR LF and LF; CommaText quotes items with spaces; Values lookups ignore
    // case; setting a value to empty text removes its line, leaving one item.
    QTest::newRow("string list: Text, CommaText, names and values")
        << "var l: TStringList;\nbegin\n  l := TStringList.Create;\n"
           "  l.Text := 'a' + #13#10 + 'b c' + #10 + 'd' + #13#10; print(l.Count, l.CommaText);\n"
           "  l.CommaText := 'x, \"y z\",,\"say \"\"hi\"\"\"'; print(l.Count, l[1], l[2] = '', l[3]);\n"
           "  l.Clear; l.Values['KODU'] := '12'; l.Add('AD=Ali'); l.Values['KODU'] := '13';\n"
           "  print(l.Values['ad'], l.Names[0], l.IndexOfName('ad'), l.Text = 'KODU=13' + #13#10 + 'AD=Ali' + #13#10);\n"
           "  l.Values['KODU'] := ''; print(l.Count, l.DelimitedText);\n"
           "  l.Delimiter := ';'; l.StrictDelimiter := True; l.DelimitedText := 'a b;c'; print(l.Count, l[0]);\nend."
        << "3 a,\"b c\",d\n4 y z True say \"hi\"\nAli KODU 1 True\n1 AD=Ali\n2 a b";
    // Traced: Exchange(0, 2) gives a,c,b and Sort gives a,b,c; adding to the sorted list with
    // dupError raises; l[3] is past the end; Insert into a sorted list is refused; m.AddStrings(m)
    // doubles 3 items to 6.
    QTest::newRow("string list: duplicates, sort, exchange, objects, errors")
        << "var l, m: TStringList;\nbegin\n  l := TStringList.Create;\n"
           "  l.Add('b'); l.Add('c'); l.Add('a'); l.Exchange(0, 2); print(l.CommaText); l.Sort; print(l.CommaText);\n"
           "  l.Sorted := True; l.Duplicates := dupError;\n"
           "  try l.Add('B'); except on E: Exception do print(E.Message); end;\n"
           "  try print(l[3]); except on E: Exception do print(E.Message); end;\n"
           "  try l.Insert(0, 'z'); except on E: Exception do print(E.Message); end;\n"
           "  m := TStringList.Create; m.AddStrings(l); m.AddStrings(m); m.Duplicates := dupAccept;\n"
           "  print(m.Count, m.Equals(l)); m.Assign(l); print(m.Equals(l));\n"
           "  l.AddObject('d', m); print(l.Objects[3].Count, l.IndexOfObject(m));\n"
           "  FreeAndNil(m); print(Assigned(m));\nend."
        << "a,c,b\na,b,c\nListede aynısı var: 'B'\nListe dizini sınırların dışında (3)\n"
           "Sıralı listede bu işlem yapılamaz\n6 False\nTrue\n3 3\nFalse";
}

void TstPascal::languageFeatures()
{
    QFETCH(QString, source);
    QFETCH(QString, output);
    // Output compares everything printed, one line per print, and a run error's text.
    QCOMPARE(Output(source), output);
}

// A compile error names the routine being read (the window's name is added by
// the designer): nested routines by their full name.
void TstPascal::compileErrorNamesRoutine_data()
{
    // Each row gives a source, the error's line and the routine name the error should carry.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("routine");

    // The error names the routine whose body is being compiled.
    QTest::newRow("in a routine") << "procedure Button1Click(Sender: TObject);\nbegin\n  x := ;\nend;" << 3
                                  << "Button1Click";
    QTest::newRow("in a nested routine")
        << "procedure Outer;\n  procedure Inner;\n  begin\n    Inner := 1 +;\n  end;\nbegin end;" << 4 << "Outer.Inner";
    // An error in the main block carries an empty routine name.
    QTest::newRow("in the main block") << "var a: Integer;\nbegin\n  a := ;\nend." << 3 << "";
    // B is nested in A, so calling it from the main block fails, and the error names no routine.
    QTest::newRow("a nested routine is no name outside")
        << "procedure A;\n  procedure B; begin end;\nbegin end;\nbegin\n  B;\nend." << 5 << "";
}

void TstPascal::compileErrorNamesRoutine()
{
    QFETCH(QString, source);
    QFETCH(int, line);
    QFETCH(QString, routine);
    TPascalScripter s;
    s.SetSource(source);
    QVERIFY(!s.Compile());
    // Both the line and the routine are checked as fields, not as parts of the message.
    QCOMPARE(s.CompileError().line, line);
    QCOMPARE(s.CompileError().routine, routine);
}

// A text that keeps growing is refused at the cap, with the line that built
// it, before it takes the memory; the scripter runs again afterwards.
void TstPascal::runawayTextIsRefused_data()
{
    // Each row is a program that keeps growing a text, list or array, and the line where the cap
    // stops it.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");

    // The text doubles each pass from one character, so after 26 passes it is 67108864 long and
    // the next doubling goes past the number in the expected message.
    QTest::newRow("s := s + s") << "var s: string; i: Integer;\nbegin\n  s := 'x';\n  for i := 1 to 100 do\n"
                                   "    s := s + s;\nend."
                                << 5;
    QTest::newRow("s := t + s in a routine")
        << "procedure Grow(var s: string);\nbegin\n  s := s + s;\nend;\nvar t, s: string;\nbegin\n  s := 'ab';\n"
           "  while True do begin\n    t := s;\n    s := t + s;\n  end;\nend."
        << 10;
    // The whole right-hand side is refused once its total length is too long.
    QTest::newRow("several parts appended at once") << "var s: string;\nbegin\n  s := 'ab';\n  while True do\n"
                                                       "    s := s + '-' + s;\nend."
                                                    << 5;
    QTest::newRow("the text routines") << "var s: string;\nbegin\n  s := 'ab';\n  while True do\n"
                                          "    s := DupeString(s, 3);\nend."
                                       << 5;
    QTest::newRow("a string list's text")
        << "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Add('abcdefgh');\n"
           "  while True do\n    l.Add(l.Text);\nend."
        << 6;
    // 10000001 is one more than the number in the expected list message.
    QTest::newRow("an array longer than the cap") << "var a: array of Integer;\nbegin\n  SetLength(a, 10000001);\nend."
                                                  << 3;
}

void TstPascal::runawayTextIsRefused()
{
    QFETCH(QString, source);
    QFETCH(int, line);
    TPascalScripter s;
    s.SetStatementBudget(0);   // the cap stops it, not the budget
    s.SetSource(source);
    QVERIFY2(s.Compile(), qPrintable(s.CompileError().Text()));
    // Execute fails; the line and text checks below say which cap stopped it.
    QVERIFY(!s.Execute());
    QCOMPARE(s.LastError().line, line);
    const QString text = s.LastError().Text();
    QVERIFY2(text.startsWith(QStringLiteral("Error at line %1: ").arg(line)), qPrintable(text));
    // Either message is accepted because the rows test text caps and list or array caps.
    QVERIFY2(text.contains(QStringLiteral("Metin çok uzun: bir metin en çok 67108864 karakter olabilir")) ||
                 text.contains(QStringLiteral("Liste çok uzun: bir dizi ya da liste en çok 10000000 öğe tutabilir")),
             qPrintable(text));
    // The scripter runs a fresh script again after being refused.
    QCOMPARE(Run(QStringLiteral("var R; begin R := 'yine'; end."), &s), QStringLiteral("'yine'"));
}
