// The standard routines of the scripts: texts, numbers, dates, variants,
// "print" and the exception helpers.
#include "core/base/Clock.h"
#include "script/PascalFormat.h"
#include "script/PascalNodes.h"
#include "script/PascalRuntime.h"
#include "script/PascalScripter.h"

#include <QLocale>
#include <QRandomGenerator>
#include <cmath>

namespace pascal {

namespace {


// Short form of Value::toString for the routines below.
QString S(const Value &v)
{
    return v.toString();
}

// Routines with var parameters get a Ref to the caller's variable; writing through the result
// changes that variable, while a plain argument only changes the argument array.
Value &Target(Value &arg)
{
    return arg.t == VType::Ref ? *arg.ref : arg;
}

// Looks through one Ref, so a var argument holding an array is found too; non-arrays give null.
ArrayObj *ArrayOf(const Value &v)
{
    const Value &x = v.t == VType::Ref ? *v.ref : v;
    return x.array();
}

// Turns an open-array argument into a list: an array's items, nothing for Unassigned, else the
// single value, so Format('%d', 5) reads like Format('%d', [5]).
std::vector<Value> Items(const Value &v)
{
    if (ArrayObj *a = ArrayOf(v))
        return a->items;
    if (v.t == VType::Unassigned)
        return {};
    return {v};
}

// The EConvertError raised when a text cannot be read; `what` names the expected kind in the
// message.
ScriptError ConvertError(const QString &text, const char *what)
{
    return ScriptError(QStringLiteral("'%1' geçerli bir %2 değil").arg(text, QString::fromUtf8(what)),
                       QStringLiteral("EConvertError"));
}

// Changes only a-z and leaves every other character as is, while the Ansi routines go through the
// Turkish locale.
QString AsciiUpper(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

QString AsciiLower(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

// Built once on first use.
const QLocale &Turkish()
{
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

// Trims code units up to 32, that is space and control characters, but not other Unicode blanks:
// "\t ab " gives "ab ".
QString TrimLeft(const QString &s)
{
    qsizetype k = 0;
    while (k < s.size() && s.at(k).unicode() <= 32)
        ++k;
    return s.mid(k);
}

QString TrimRight(const QString &s)
{
    qsizetype k = s.size();
    while (k > 0 && s.at(k - 1).unicode() <= 32)
        --k;
    return s.left(k);
}

// Text is parsed as a date and time and raises EConvertError when it cannot be read; any other
// value is taken as its number of days, so the date routines accept both date values and typed
// dates.
double Days(const Value &v)
{
    if (v.t == VType::Str) {
        double d = 0;
        if (!ParseDateTime(v.s, d))
            throw ConvertError(v.s, "tarih");
        return d;
    }
    return v.toFloat();
}

QDate DateOf(const Value &v)
{
    return DaysToDateTime(Days(v)).date();
}

Value DateValue(const QDateTime &dt)
{
    return Value::date(DateTimeToDays(dt));
}

// After CheckTextLength has seen n, a negative count becomes 0.
int64_t CheckedCount(int64_t n)
{
    CheckTextLength(n);
    return n < 0 ? 0 : n;
}

}  // namespace

// fn wraps AddFunction with a Latin-1 name, the allowed argument counts and, for routines that
// write back, a mask with one bit per argument reached through Target, bit 0 being the first
// argument.
void TPascalScripter::addStandardLibrary()
{
    auto fn = [this](const char *name, int minArgs, int maxArgs, Function f, uint32_t varMask = 0) {
        AddFunction(QString::fromLatin1(name), minArgs, maxArgs, std::move(f), varMask);
    };

    // ---- Constants ----
    AddConstant(QStringLiteral("True"), Value(true));
    AddConstant(QStringLiteral("False"), Value(false));
    AddConstant(QStringLiteral("MaxInt"), Value(int64_t(2147483647)));
    AddConstant(QStringLiteral("sLineBreak"), Value(QStringLiteral("\r\n")));
    // Flag values tested by StringReplace: 1 replaces every match, 2 ignores case.
    AddConstant(QStringLiteral("rfReplaceAll"), Value(int64_t(1)));
    AddConstant(QStringLiteral("rfIgnoreCase"), Value(int64_t(2)));
    // The same codes that VarType returns below.
    AddConstant(QStringLiteral("varEmpty"), Value(int64_t(0)));
    AddConstant(QStringLiteral("varNull"), Value(int64_t(1)));
    AddConstant(QStringLiteral("varInteger"), Value(int64_t(3)));
    AddConstant(QStringLiteral("varDouble"), Value(int64_t(5)));
    AddConstant(QStringLiteral("varDate"), Value(int64_t(7)));
    AddConstant(QStringLiteral("varDispatch"), Value(int64_t(9)));
    AddConstant(QStringLiteral("varBoolean"), Value(int64_t(11)));
    AddConstant(QStringLiteral("varString"), Value(int64_t(256)));
    // Kinds read by FloatToStrF; ffGeneral and any unknown kind give the plain FloatToText form.
    AddConstant(QStringLiteral("ffGeneral"), Value(int64_t(0)));
    AddConstant(QStringLiteral("ffExponent"), Value(int64_t(1)));
    AddConstant(QStringLiteral("ffFixed"), Value(int64_t(2)));
    AddConstant(QStringLiteral("ffNumber"), Value(int64_t(3)));
    AddConstant(QStringLiteral("ffCurrency"), Value(int64_t(4)));

    // ---- Texts ----
    fn("Length", 1, 1, [](Value *a, int) -> Value {
        // Arrays count their items, Null and Unassigned count as 0, and anything else is measured
        // by its text form.
        if (ArrayObj *arr = ArrayOf(a[0]))
            return Value(int64_t(arr->items.size()));
        if (a[0].t == VType::Null || a[0].t == VType::Unassigned)
            return Value(int64_t(0));
        return Value(int64_t(S(a[0]).size()));
    });
    fn("Copy", 2, 3, [](Value *a, int n) -> Value {
        const QString s = S(a[0]);
        int64_t from = a[1].toInt();
        // Positions are 1-based; a missing count means the rest of the text.
        int64_t count = n > 2 ? a[2].toInt() : int64_t(s.size());
        // A start below 1 moves to 1 but the count is kept: Copy('abc', 0, 2) gives 'ab'.
        if (from < 1)
            from = 1;
        if (from > s.size() || count <= 0)
            return Value(QString());
        // mid stops at the end, so Copy('abcdef', 3, 10) gives 'cdef'.
        return Value(s.mid(qsizetype(from - 1), qsizetype(std::min<int64_t>(count, s.size()))));
    });
    fn("Pos", 2, 2, [](Value *a, int) -> Value {
        const QString sub = S(a[0]);
        if (sub.isEmpty())
            return Value(int64_t(0));
        // indexOf's -1 for no match becomes 0, and a match at the first character becomes 1.
        return Value(int64_t(S(a[1]).indexOf(sub) + 1));
    });
    fn("PosEx", 2, 3, [](Value *a, int n) -> Value {
        const QString sub = S(a[0]), s = S(a[1]);
        const int64_t from = n > 2 ? a[2].toInt() : 1;
        // An empty pattern or a start outside 1..length gives 0.
        if (sub.isEmpty() || from < 1 || from > s.size())
            return Value(int64_t(0));
        return Value(int64_t(s.indexOf(sub, qsizetype(from - 1)) + 1));
    });
    fn("UpperCase", 1, 1, [](Value *a, int) { return Value(AsciiUpper(S(a[0]))); });
    fn("LowerCase", 1, 1, [](Value *a, int) { return Value(AsciiLower(S(a[0]))); });
    fn("AnsiUpperCase", 1, 1, [](Value *a, int) { return Value(Turkish().toUpper(S(a[0]))); });
    fn("AnsiLowerCase", 1, 1, [](Value *a, int) { return Value(Turkish().toLower(S(a[0]))); });
    fn("Trim", 1, 1, [](Value *a, int) { return Value(TrimRight(TrimLeft(S(a[0])))); });
    fn("TrimLeft", 1, 1, [](Value *a, int) { return Value(TrimLeft(S(a[0]))); });
    fn("TrimRight", 1, 1, [](Value *a, int) { return Value(TrimRight(S(a[0]))); });
    fn("StringReplace", 3, 4, [](Value *a, int n) -> Value {
        QString s = S(a[0]);
        const QString from = S(a[1]), to = S(a[2]);
        bool all = false, ignoreCase = false;
        if (n > 3) {
            // The flags may be one number or an array such as [rfReplaceAll, rfIgnoreCase]; each
            // item is tested against 1 and 2.
            for (const Value &f : Items(a[3])) {
                const int64_t flag = f.toInt();
                all = all || flag == 1;
                ignoreCase = ignoreCase || flag == 2;
            }
        }
        // An empty pattern leaves the text unchanged.
        if (from.isEmpty())
            return Value(s);
        const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (all) {
            // Text length over pattern length bounds the number of matches, and times the growth
            // per match it bounds the added length: 1000 characters with 'a' to 'abc' allow at
            // most 1000 * 2 = 2000 more, checked against kMaxText before replacing.
            if (to.size() > from.size() && s.size() / std::max<qsizetype>(1, from.size()) * (to.size() - from.size()) > kMaxText)
                Fail(QStringLiteral("Metin çok uzun"));
            return Value(s.replace(from, to, cs));
        }
        // Without rfReplaceAll only the first match is replaced.
        const qsizetype at = s.indexOf(from, 0, cs);
        if (at >= 0)
            s.replace(at, from.size(), to);
        return Value(s);
    });
    fn("QuotedStr", 1, 1, [](Value *a, int) {
        QString s = S(a[0]);
        // Inner quotes are doubled: it's becomes 'it''s'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return Value(QLatin1Char('\'') + s + QLatin1Char('\''));
    });
    fn("Chr", 1, 1, [](Value *a, int) -> Value {
        const int64_t c = a[0].toInt();
        // Only codes 0..$FFFF fit one QChar; anything else raises ERangeError.
        if (c < 0 || c > 0xFFFF)
            Fail(QStringLiteral("Geçersiz karakter kodu: %1").arg(c), QStringLiteral("ERangeError"));
        return Value(QString(QChar(char16_t(c))));
    });
    fn("Ord", 1, 1, [](Value *a, int) -> Value {
        // Texts give the code of their first UTF-16 unit and an empty text fails; booleans give 0
        // or 1; other values go through toInt.
        if (a[0].t == VType::Str) {
            if (a[0].s.isEmpty())
                Fail(QStringLiteral("Ord boş bir metin alamaz"));
            return Value(int64_t(a[0].s.at(0).unicode()));
        }
        if (a[0].t == VType::Bool)
            return Value(int64_t(a[0].b ? 1 : 0));
        return Value(a[0].toInt());
    });
    fn("UpCase", 1, 1, [](Value *a, int) { return Value(AsciiUpper(S(a[0]))); });
    fn("CompareText", 2, 2, [](Value *a, int) {
        // Only the sign of compare's result counts: negative, zero or positive.
        return Value(int64_t(AsciiUpper(S(a[0])).compare(AsciiUpper(S(a[1])))));
    });
    fn("CompareStr", 2, 2, [](Value *a, int) { return Value(int64_t(S(a[0]).compare(S(a[1])))); });
    fn("SameText", 2, 2, [](Value *a, int) { return Value(AsciiUpper(S(a[0])) == AsciiUpper(S(a[1]))); });
    fn("AnsiCompareText", 2, 2, [](Value *a, int) {
        return Value(int64_t(Turkish().toUpper(S(a[0])).compare(Turkish().toUpper(S(a[1])))));
    });
    fn("AnsiSameText", 2, 2, [](Value *a, int) { return Value(Turkish().toUpper(S(a[0])) == Turkish().toUpper(S(a[1]))); });
    // ContainsText looks for the second text in the first, while StartsText and EndsText take the
    // prefix or suffix first and the text second.
    fn("ContainsText", 2, 2, [](Value *a, int) { return Value(S(a[0]).contains(S(a[1]), Qt::CaseInsensitive)); });
    fn("StartsText", 2, 2, [](Value *a, int) { return Value(S(a[1]).startsWith(S(a[0]), Qt::CaseInsensitive)); });
    fn("EndsText", 2, 2, [](Value *a, int) { return Value(S(a[1]).endsWith(S(a[0]), Qt::CaseInsensitive)); });
    fn(
        "Delete", 3, 3,
        [](Value *a, int) -> Value {
            // The first argument is a var; it is rewritten as text even when nothing is removed.
            Value &s = Target(a[0]);
            QString text = S(s);
            const int64_t from = a[1].toInt(), count = a[2].toInt();
            // Starts outside the text or non-positive counts remove nothing; remove stops at the
            // end, so 'abcdef' from 2, count 3, leaves 'aef'.
            if (from >= 1 && from <= text.size() && count > 0)
                text.remove(qsizetype(from - 1), qsizetype(std::min<int64_t>(count, text.size())));
            s = Value(text);
            return Value();
        },
        1u);
    fn(
        "Insert", 3, 3,
        [](Value *a, int) -> Value {
            Value &s = Target(a[1]);
            QString text = S(s);
            // Insert(sub, s, at): the position is clamped to 1..length+1, so 99 appends and 0
            // prepends.
            int64_t at = a[2].toInt();
            at = std::clamp<int64_t>(at, 1, text.size() + 1);
            // The combined length is checked before the text grows.
            CheckedCount(text.size() + S(a[0]).size());
            text.insert(qsizetype(at - 1), S(a[0]));
            s = Value(text);
            return Value();
        },
        2u);
    fn("StringOfChar", 2, 2, [](Value *a, int) -> Value {
        const QString c = S(a[0]);
        if (c.isEmpty())
            return Value(QString());
        // Only the first character of the text is repeated.
        return Value(QString(qsizetype(CheckedCount(a[1].toInt())), c.at(0)));
    });
    fn("DupeString", 2, 2, [](Value *a, int) -> Value {
        const QString s = S(a[0]);
        const int64_t n = a[1].toInt();
        if (n <= 0 || s.isEmpty())
            return Value(QString());
        // The final length is checked before repeating.
        CheckedCount(n * s.size());
        return Value(s.repeated(qsizetype(n)));
    });
    // Negative counts become 0; left and right stop at the text's ends.
    fn("LeftStr", 2, 2, [](Value *a, int) { return Value(S(a[0]).left(qsizetype(std::max<int64_t>(0, a[1].toInt())))); });
    fn("RightStr", 2, 2, [](Value *a, int) { return Value(S(a[0]).right(qsizetype(std::max<int64_t>(0, a[1].toInt())))); });
    fn("MidStr", 3, 3, [](Value *a, int) -> Value {
        const QString s = S(a[0]);
        // Like Copy, but the count is required.
        const int64_t from = std::max<int64_t>(1, a[1].toInt()), count = a[2].toInt();
        if (from > s.size() || count <= 0)
            return Value(QString());
        return Value(s.mid(qsizetype(from - 1), qsizetype(std::min<int64_t>(count, s.size()))));
    });
    fn("ReverseString", 1, 1, [](Value *a, int) {
        QString s = S(a[0]);
        std::reverse(s.begin(), s.end());
        return Value(s);
    });

    // ---- Numbers and texts ----
    fn("IntToStr", 1, 1, [](Value *a, int) { return Value(QString::number(a[0].toInt())); });
    fn("IntToHex", 2, 2, [](Value *a, int) {
        // The unsigned cast shows negatives as 64-bit two's complement, and the width only pads,
        // never cuts: IntToHex(255, 4) is '00FF', IntToHex(-1, 4) is sixteen F's.
        return Value(QString::number(uint64_t(a[0].toInt()), 16)
                         .toUpper()
                         .rightJustified(qsizetype(std::clamp<int64_t>(a[1].toInt(), 0, 32)), QLatin1Char('0')));
    });
    fn("StrToInt", 1, 1, [](Value *a, int) -> Value {
        const QString s = S(a[0]).trimmed();
        Value n;
        // Stricter than StrToIntDef: the result must be an Int and the text may hold no ',' or
        // '.'.
        if (!TextToNumber(s, n) || n.t != VType::Int || s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('.')))
            throw ConvertError(S(a[0]), "tamsayı");
        return n;
    });
    fn("StrToIntDef", 2, 2, [](Value *a, int) -> Value {
        const QString s = S(a[0]).trimmed();
        Value n;
        // Any failure or non-integer result returns the default, taken as an integer.
        if (!TextToNumber(s, n) || n.t != VType::Int)
            return Value(a[1].toInt());
        return n;
    });
    fn("StrToFloat", 1, 1, [](Value *a, int) -> Value {
        Value n;
        // Whole and fractional texts are both accepted and returned as floating numbers.
        if (!TextToNumber(S(a[0]), n))
            throw ConvertError(S(a[0]), "sayı");
        return Value(n.toFloat());
    });
    fn("StrToFloatDef", 2, 2, [](Value *a, int) -> Value {
        Value n;
        if (!TextToNumber(S(a[0]), n))
            return Value(a[1].toFloat());
        return Value(n.toFloat());
    });
    fn("FloatToStr", 1, 1, [](Value *a, int) { return Value(FloatToText(a[0].toFloat())); });
    fn("CurrToStr", 1, 1, [](Value *a, int) { return Value(FloatToText(a[0].toFloat())); });
    fn("FormatFloat", 2, 2, [](Value *a, int) { return Value(FormatFloat(S(a[0]), a[1].toFloat())); });
    fn("FloatToStrF", 4, 4, [](Value *a, int) -> Value {
        const double v = a[0].toFloat();
        const int64_t kind = a[1].toInt();
        // Digits are clamped to 0..18; the precision a[2] is used only by ffExponent, clamped to
        // 1..18.
        const int digits = int(std::clamp<int64_t>(a[3].toInt(), 0, 18));
        switch (kind) {
        // Each kind becomes a Format call whose '*' takes the first list item: FloatToStrF(x,
        // ffFixed, 15, 2) is Format('%.*f', [2, x]).
        case 2:
            return Value(FormatText(QStringLiteral("%.*f"), {Value(int64_t(digits)), Value(v)}));
        case 3:
            return Value(FormatText(QStringLiteral("%.*n"), {Value(int64_t(digits)), Value(v)}));
        case 4:
            return Value(FormatText(QStringLiteral("%.*m"), {Value(int64_t(digits)), Value(v)}));
        case 1:
            return Value(FormatText(QStringLiteral("%.*e"), {Value(std::clamp<int64_t>(a[2].toInt(), 1, 18)), Value(v)}));
        default:
            return Value(FloatToText(v));
        }
    });
    fn("Format", 2, 2, [](Value *a, int) { return Value(FormatText(S(a[0]), Items(a[1]))); });
    fn("BoolToStr", 1, 2, [](Value *a, int n) -> Value {
        const bool b = a[0].toBool();
        // Without a second argument, or when it is false, True gives '-1' and False '0'.
        if (n > 1 && a[1].toBool())
            return Value(b ? QStringLiteral("True") : QStringLiteral("False"));
        return Value(b ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    fn("StrToBool", 1, 1, [](Value *a, int) { return Value(a[0].toBool()); });

    // ---- Arithmetic ----
    fn("Abs", 1, 1, [](Value *a, int) -> Value {
        // Integers stay integers; negative ones go through Neg.
        if (a[0].t == VType::Int)
            return a[0].i < 0 ? Neg(a[0]) : a[0];
        return Value(std::fabs(a[0].toFloat()));
    });
    fn("Round", 1, 1, [](Value *a, int) -> Value {
        if (a[0].t == VType::Int)
            return a[0];
        // Halves go to even: Round(2.5) is 2 and Round(3.5) is 4; integers pass unchanged.
        return Value(Value(RoundBankers(a[0].toFloat())).toInt());
    });
    fn("Trunc", 1, 1, [](Value *a, int) -> Value {
        if (a[0].t == VType::Int)
            return a[0];
        // Truncates toward zero: Trunc(-2.7) is -2.
        const double d = std::trunc(a[0].toFloat());
        return Value(Value(d).toInt());
    });
    // Int keeps a floating result, unlike Trunc.
    fn("Int", 1, 1, [](Value *a, int) { return Value(std::trunc(a[0].toFloat())); });
    fn("Frac", 1, 1, [](Value *a, int) {
        const double d = a[0].toFloat();
        // Keeps the sign: Frac(-1.25) is -0.25.
        return Value(d - std::trunc(d));
    });
    fn("Ceil", 1, 1, [](Value *a, int) { return Value(Value(std::ceil(a[0].toFloat())).toInt()); });
    fn("Floor", 1, 1, [](Value *a, int) { return Value(Value(std::floor(a[0].toFloat())).toInt()); });
    fn("Sqrt", 1, 1, [](Value *a, int) -> Value {
        const double d = a[0].toFloat();
        if (d < 0)
            Fail(QStringLiteral("Negatif sayının karekökü alınamaz"), QStringLiteral("EInvalidOp"));
        return Value(std::sqrt(d));
    });
    fn("Sqr", 1, 1, [](Value *a, int) { return Apply<Op::Mul>(a[0], a[0]); });
    fn("Power", 2, 2, [](Value *a, int) { return Value(std::pow(a[0].toFloat(), a[1].toFloat())); });
    fn("Exp", 1, 1, [](Value *a, int) { return Value(std::exp(a[0].toFloat())); });
    fn("Ln", 1, 1, [](Value *a, int) -> Value {
        const double d = a[0].toFloat();
        if (d <= 0)
            Fail(QStringLiteral("Geçersiz logaritma"), QStringLiteral("EInvalidOp"));
        return Value(std::log(d));
    });
    fn("Log10", 1, 1, [](Value *a, int) -> Value {
        const double d = a[0].toFloat();
        if (d <= 0)
            Fail(QStringLiteral("Geçersiz logaritma"), QStringLiteral("EInvalidOp"));
        return Value(std::log10(d));
    });
    fn("Sin", 1, 1, [](Value *a, int) { return Value(std::sin(a[0].toFloat())); });
    fn("Cos", 1, 1, [](Value *a, int) { return Value(std::cos(a[0].toFloat())); });
    fn("Tan", 1, 1, [](Value *a, int) { return Value(std::tan(a[0].toFloat())); });
    fn("ArcTan", 1, 1, [](Value *a, int) { return Value(std::atan(a[0].toFloat())); });
    fn("Pi", 0, 0, [](Value *, int) { return Value(M_PI); });
    fn("Max", 2, 2, [](Value *a, int) {
        bool u = false;
        // On a tie Max returns the first argument, and so does Min below.
        return Compare(a[0], a[1], &u) >= 0 ? a[0] : a[1];
    });
    fn("Min", 2, 2, [](Value *a, int) {
        bool u = false;
        return Compare(a[0], a[1], &u) <= 0 ? a[0] : a[1];
    });
    fn("Odd", 1, 1, [](Value *a, int) { return Value((a[0].toInt() & 1) != 0); });
    fn("Random", 0, 1, [](Value *a, int n) -> Value {
        // With no argument a float in [0, 1); Random(n) gives an integer in [0, n), and n <= 0
        // gives 0.
        if (n == 0)
            return Value(QRandomGenerator::global()->generateDouble());
        const int64_t range = a[0].toInt();
        if (range <= 0)
            return Value(int64_t(0));
        return Value(int64_t(QRandomGenerator::global()->bounded(quint64(range))));
    });
    // Does nothing; Random draws from Qt's global generator, which seeds itself.
    fn("Randomize", 0, 0, [](Value *, int) { return Value(); });
    fn("RoundTo", 2, 2, [](Value *a, int) {
        // f is 10 to the power -digits, so RoundTo(1234, 2) scales to 12.34, rounds halves to even
        // to 12 and divides back to 1200; negative digits round to decimals.
        const double f = std::pow(10.0, double(-a[1].toInt()));
        return Value(RoundBankers(a[0].toFloat() * f) / f);
    });
    fn("SimpleRoundTo", 1, 2, [](Value *a, int n) {
        // Digits default to -2, two decimals, and halves go away from zero: with digits 0, -2.5
        // becomes -floor(3.0) = -3.
        const double f = std::pow(10.0, double(-(n > 1 ? a[1].toInt() : -2)));
        const double v = a[0].toFloat() * f;
        return Value((v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)) / f);
    });
    fn(
        "Inc", 1, 2,
        [](Value *a, int n) {
            Value &v = Target(a[0]);
            // The step defaults to 1 and the result replaces the caller's variable.
            v = Apply<Op::Add>(v, n > 1 ? a[1] : Value(int64_t(1)));
            return Value();
        },
        1u);
    fn(
        "Dec", 1, 2,
        [](Value *a, int n) {
            Value &v = Target(a[0]);
            v = Apply<Op::Sub>(v, n > 1 ? a[1] : Value(int64_t(1)));
            return Value();
        },
        1u);

    // ---- Arrays ----
    fn("High", 1, 1, [](Value *a, int) -> Value {
        if (ArrayObj *arr = ArrayOf(a[0]))
            return Value(arr->low + int64_t(arr->items.size()) - 1);
        return Value(int64_t(S(a[0]).size()));
    });
    fn("Low", 1, 1, [](Value *a, int) -> Value {
        if (ArrayObj *arr = ArrayOf(a[0]))
            return Value(arr->low);
        // Texts and other values start at 1.
        return Value(int64_t(1));
    });
    fn(
        "SetLength", 2, 2,
        [](Value *a, int) -> Value {
            Value &v = Target(a[0]);
            const int64_t n = a[1].toInt();
            // CheckItemCount sees n before the negative test.
            CheckItemCount(n);
            if (n < 0)
                Fail(QStringLiteral("Geçersiz uzunluk: %1").arg(n), QStringLiteral("ERangeError"));
            // An existing array is resized on its own ArrayObj; shrinking drops trailing items.
            if (ArrayObj *arr = ArrayOf(v)) {
                const size_t had = arr->items.size();
                arr->items.resize(size_t(n));
                if (arr->makeItem)   // an array of records: new elements are empty records
                    for (size_t k = had; k < size_t(n); ++k)
                        arr->items[k] = arr->makeItem();
                return Value();
            }
            // Texts and unset variables become texts padded with spaces or cut to n.
            if (v.t == VType::Str || v.t == VType::Unassigned) {
                QString s = S(v);
                s.resize(qsizetype(n), QLatin1Char(' '));
                v = Value(s);
                return Value();
            }
            // Any other value is replaced by a new array of n items.
            auto *arr = new ArrayObj;
            arr->items.resize(size_t(n));
            v = Value(static_cast<Obj *>(arr));
            return Value();
        },
        1u);
    fn("VarArrayOf", 1, 1, [](Value *a, int) -> Value {
        auto *arr = new ArrayObj;
        // Items copies the argument's values into the new array.
        arr->items = Items(a[0]);
        return Value(static_cast<Obj *>(arr));
    });

    // ---- Variants ----
    fn("Null", 0, 0, [](Value *, int) { return Value::null(); });
    fn("Unassigned", 0, 0, [](Value *, int) { return Value(); });
    fn("VarToStr", 1, 1, [](Value *a, int) -> Value {
        // Objects give an empty text.
        if (a[0].t == VType::Obj)
            return Value(QString());
        return Value(S(a[0]));
    });
    fn("VarToStrDef", 2, 2, [](Value *a, int) -> Value {
        // Only Null and Unassigned take the default.
        if (a[0].t == VType::Null || a[0].t == VType::Unassigned)
            return Value(S(a[1]));
        return Value(S(a[0]));
    });
    fn("VarIsNull", 1, 1, [](Value *a, int) { return Value(a[0].t == VType::Null); });
    fn("VarIsEmpty", 1, 1, [](Value *a, int) { return Value(a[0].t == VType::Unassigned); });
    fn("VarIsClear", 1, 1, [](Value *a, int) { return Value(a[0].t == VType::Unassigned); });
    fn("VarType", 1, 1, [](Value *a, int) -> Value {
        // Codes match the var* constants above; anything else, such as an object, reports 9 like
        // varDispatch.
        switch (a[0].t) {
        case VType::Unassigned:
            return Value(int64_t(0));
        case VType::Null:
            return Value(int64_t(1));
        case VType::Int:
            return Value(int64_t(3));
        case VType::Float:
            return Value(int64_t(5));
        case VType::Date:
            return Value(int64_t(7));
        case VType::Bool:
            return Value(int64_t(11));
        case VType::Str:
            return Value(int64_t(256));
        default:
            return Value(int64_t(9));
        }
    });
    fn(
        "FreeAndNil", 1, 1,
        [](Value *a, int) {
            // Writes nil into the caller's variable; this routine deletes nothing.
            Target(a[0]) = Value::nil();
            return Value();
        },
        1u);
    // True only for an object value whose pointer is set and whose alive() says so.
    fn("Assigned", 1, 1, [](Value *a, int) { return Value(a[0].t == VType::Obj && a[0].o && a[0].o->alive()); });

    // ---- Dates ----
    fn("Now", 0, 0, [](Value *, int) { return DateValue(zclock::Now()); });
    // Today at midnight, so the day's fraction is 0.
    fn("Date", 0, 0, [](Value *, int) { return DateValue(QDateTime(zclock::Today(), QTime(0, 0))); });
    fn("Time", 0, 0, [](Value *, int) {
        // A fraction of a day: 12:00 gives 43200000 / 86400000 = 0.5.
        return Value::date(zclock::TimeOfDay().msecsSinceStartOfDay() / 86400000.0);
    });
    fn("DateToStr", 1, 1, [](Value *a, int) { return Value(FormatDateTime(QStringLiteral("dd.mm.yyyy"), Days(a[0]))); });
    fn("TimeToStr", 1, 1, [](Value *a, int) { return Value(FormatDateTime(QStringLiteral("hh:nn:ss"), Days(a[0]))); });
    // Uses the 'c' format of FormatDateTime.
    fn("DateTimeToStr", 1, 1, [](Value *a, int) { return Value(FormatDateTime(QStringLiteral("c"), Days(a[0]))); });
    fn("FormatDateTime", 2, 2, [](Value *a, int) { return Value(FormatDateTime(S(a[0]), Days(a[1]))); });
    fn("StrToDate", 1, 1, [](Value *a, int) -> Value {
        double d = 0;
        if (!ParseDate(S(a[0]), d))
            throw ConvertError(S(a[0]), "tarih");
        return Value::date(d);
    });
    fn("StrToDateDef", 2, 2, [](Value *a, int) -> Value {
        double d = 0;
        // The default goes through Days, so it may be a date value or a date text; an unreadable
        // default text raises EConvertError.
        if (!ParseDate(S(a[0]), d))
            return Value::date(Days(a[1]));
        return Value::date(d);
    });
    fn("StrToTime", 1, 1, [](Value *a, int) -> Value {
        double d = 0;
        if (!ParseTime(S(a[0]), d))
            throw ConvertError(S(a[0]), "saat");
        return Value::date(d);
    });
    fn("StrToDateTime", 1, 1, [](Value *a, int) -> Value {
        double d = 0;
        if (!ParseDateTime(S(a[0]), d))
            throw ConvertError(S(a[0]), "tarih ve saat");
        return Value::date(d);
    });
    fn("EncodeDate", 3, 3, [](Value *a, int) -> Value {
        // Arguments are year, month and day, and QDate rejects impossible ones such as 29 February
        // of a non-leap year; the message shows them as day.month.year.
        const QDate d(int(a[0].toInt()), int(a[1].toInt()), int(a[2].toInt()));
        if (!d.isValid())
            Fail(QStringLiteral("Geçersiz tarih: %1.%2.%3").arg(a[2].toInt()).arg(a[1].toInt()).arg(a[0].toInt()),
                 QStringLiteral("EConvertError"));
        return DateValue(QDateTime(d, QTime(0, 0)));
    });
    fn("EncodeTime", 4, 4, [](Value *a, int) -> Value {
        // Hour, minute, second and millisecond; QTime accepts 0-23, 0-59, 0-59 and 0-999.
        const QTime t(int(a[0].toInt()), int(a[1].toInt()), int(a[2].toInt()), int(a[3].toInt()));
        if (!t.isValid())
            Fail(QStringLiteral("Geçersiz saat"), QStringLiteral("EConvertError"));
        return Value::date(t.msecsSinceStartOfDay() / 86400000.0);
    });
    // Year, month and day go to var arguments 2 to 4, hence the mask 2|4|8.
    fn(
        "DecodeDate", 4, 4,
        [](Value *a, int) {
            const QDate d = DateOf(a[0]);
            Target(a[1]) = Value(int64_t(d.year()));
            Target(a[2]) = Value(int64_t(d.month()));
            Target(a[3]) = Value(int64_t(d.day()));
            return Value();
        },
        2u | 4u | 8u);
    fn(
        "DecodeTime", 5, 5,
        [](Value *a, int) {
            const QTime t = DaysToDateTime(Days(a[0])).time();
            Target(a[1]) = Value(int64_t(t.hour()));
            Target(a[2]) = Value(int64_t(t.minute()));
            Target(a[3]) = Value(int64_t(t.second()));
            Target(a[4]) = Value(int64_t(t.msec()));
            return Value();
        },
        2u | 4u | 8u | 16u);
    // Qt counts Monday 1 to Sunday 7, and % 7 + 1 shifts this to Sunday 1 through Saturday 7:
    // Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2. DayOfTheWeek keeps Monday as 1.
    fn("DayOfWeek", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).dayOfWeek() % 7 + 1)); });
    fn("DayOfTheWeek", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).dayOfWeek())); });
    fn("IncDay", 1, 2, [](Value *a, int n) { return Value::date(Days(a[0]) + double(n > 1 ? a[1].toInt() : 1)); });
    // Hours and minutes are added as fractions of a day: one hour is 1/24.
    fn("IncHour", 1, 2, [](Value *a, int n) { return Value::date(Days(a[0]) + double(n > 1 ? a[1].toInt() : 1) / 24.0); });
    fn("IncMinute", 1, 2,
       [](Value *a, int n) { return Value::date(Days(a[0]) + double(n > 1 ? a[1].toInt() : 1) / 1440.0); });
    fn("IncMonth", 1, 2, [](Value *a, int n) {
        const QDateTime dt = DaysToDateTime(Days(a[0]));
        // addMonths keeps the day inside the target month, so 31 January plus one month gives the
        // last day of February; the time of day is kept.
        return DateValue(QDateTime(dt.date().addMonths(int(n > 1 ? a[1].toInt() : 1)), dt.time()));
    });
    fn("IncYear", 1, 2, [](Value *a, int n) {
        const QDateTime dt = DaysToDateTime(Days(a[0]));
        return DateValue(QDateTime(dt.date().addYears(int(n > 1 ? a[1].toInt() : 1)), dt.time()));
    });
    fn("YearOf", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).year())); });
    fn("MonthOf", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).month())); });
    fn("DayOf", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).day())); });
    fn("HourOf", 1, 1, [](Value *a, int) { return Value(int64_t(DaysToDateTime(Days(a[0])).time().hour())); });
    fn("MinuteOf", 1, 1, [](Value *a, int) { return Value(int64_t(DaysToDateTime(Days(a[0])).time().minute())); });
    fn("SecondOf", 1, 1, [](Value *a, int) { return Value(int64_t(DaysToDateTime(Days(a[0])).time().second())); });
    fn("DaysBetween", 2, 2, [](Value *a, int) {
        // The added 1e-9 keeps a difference such as 2.9999999999, left by floating subtraction,
        // from truncating to 2.
        return Value(int64_t(std::trunc(std::fabs(Days(a[0]) - Days(a[1])) + 1e-9)));
    });
    fn("DaysInMonth", 1, 1, [](Value *a, int) { return Value(int64_t(DateOf(a[0]).daysInMonth())); });
    fn("IsLeapYear", 1, 1, [](Value *a, int) { return Value(QDate::isLeapYear(int(a[0].toInt()))); });
    // Drops the time part by truncating toward zero.
    fn("DateOf", 1, 1, [](Value *a, int) { return Value::date(std::trunc(Days(a[0]))); });
    fn("TimeOf", 1, 1, [](Value *a, int) {
        const double d = Days(a[0]);
        // fabs keeps the time positive for negative day values, whose fraction is negative.
        return Value::date(std::fabs(d - std::trunc(d)));
    });

    // ---- Script and exceptions ----
    fn("print", 0, 16, [this](Value *a, int n) {
        QStringList parts;
        // Up to 16 values joined by single spaces; objects print their class name, or nil when the
        // pointer is null.
        for (int i = 0; i < n; ++i)
            parts << (a[i].t == VType::Obj ? (a[i].o ? a[i].o->className() : QStringLiteral("nil")) : S(a[i]));
        Print(parts.join(QLatin1Char(' ')));
        return Value();
    });
    fn("ShowMessage", 1, 1, [this](Value *a, int) {
        Print(S(a[0]));
        return Value();
    });
    // Marks where a bound routine lets the component's own handler run; does nothing.
    fn("inherited", 0, 0, [](Value *, int) { return Value(); });
    fn("RaiseException", 1, 1, [](Value *a, int) -> Value { throw ScriptError(S(a[0])); });
    fn("Abort", 0, 0, [](Value *, int) -> Value { throw ScriptError(QStringLiteral("İşlem durduruldu"), QStringLiteral("EAbort")); });
    fn("ExceptionMessage", 0, 0, [this](Value *, int) { return Value(HandlingMessage()); });
    fn("ExceptionClassName", 0, 0, [this](Value *, int) -> Value {
        // handling lists the exceptions being handled, the innermost last; outside a handler the
        // name is empty.
        if (m_interp->handling.empty())
            return Value(QString());
        return Value(static_cast<const ExceptionObj *>(m_interp->handling.back().o)->name);
    });

    // "Exception.Create('...')", "Exception.CreateFmt('%d', [n])" and the usual kinds.
    // The class infos live as long as the program (one per kind, shared by
    // every scripter).
    struct ExceptionClasses {
        // Holds Create and CreateFmt; each kind below is built with a pointer to it, and the new
        // ExceptionObj takes self->className() as its name.
        ClassInfo statics{QStringLiteral("Exception")};
        std::vector<std::unique_ptr<ClassInfo>> kinds;
        ExceptionClasses()
        {
            statics.addMethod(QStringLiteral("Create"), 1, 1, [](Obj *self, const Value *a, int) {
                return Value(static_cast<Obj *>(new ExceptionObj(a[0].toString(), self->className())));
            });
            statics.addMethod(QStringLiteral("CreateFmt"), 2, 2, [](Obj *self, const Value *a, int) {
                // CreateFmt formats like Format, with a lone value counting as a one-item list.
                return Value(
                    static_cast<Obj *>(new ExceptionObj(FormatText(a[0].toString(), Items(a[1])), self->className())));
            });
            // Each of the six kinds gets its own ClassInfo named after it.
            for (const char *name :
                 {"Exception", "EAbort", "EConvertError", "EDatabaseError", "EZeroDivide", "EDivByZero"})
                kinds.push_back(std::make_unique<ClassInfo>(QLatin1String(name), &statics));
        }
    };
    // A function-local static, built once on the first call; later scripters reuse the same infos,
    // so the pointers handed to AddClass stay valid.
    static const ExceptionClasses exceptionClasses;
    for (const auto &kind : exceptionClasses.kinds)
        AddClass(kind->name(), kind.get());
}

}  // namespace pascal
