/*
 * Implements the script variant value: conversions between its kinds, reading and writing numbers
 * and dates as text, and the arithmetic, bitwise and comparison operators the interpreter applies
 * to values. Most operators first let null spread by returning null, then bring both sides to
 * numbers through AsNumber and Numeric. There a text holding a number, unassigned (0) and a
 * boolean (0 or 1) take part, and a side that cannot become a number raises the ScriptError built
 * by ConversionError, whose class name a script can catch. Add, Sub and Mul fall back to floating
 * numbers when the integer result overflows. Dates are floating day counts from kDayZero, turned
 * to and from QDateTime by DateTimeToDays and DaysToDateTime.
 */
#include "script/PascalValue.h"

#include "script/PascalClass.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace pascal {

namespace {

// The day that a day count of 0 stands for. A count of 1.5 is the next day at noon: addDays(1),
// then 0.5 of 86400000 ms is 12:00.
const QDate kDayZero(1899, 12, 30);

// How a value is named in a conversion message.
QString Describe(const Value &v)
{
    // Texts are quoted and cut to 40 characters plus "..." so that a long text does not flood the
    // message. An object is named by its class, and a null object as nil.
    switch (v.t) {
    case VType::Str: {
        QString s = v.s;
        if (s.size() > 40)
            s = s.left(40) + QStringLiteral("...");
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    case VType::Null:
        return QStringLiteral("Null");
    case VType::Unassigned:
        return QStringLiteral("Unassigned");
    case VType::Obj:
        return v.o ? v.o->className() : QStringLiteral("nil");
    default:
        // Numbers, booleans and dates use toString. A Ref gets there too and is described by its
        // target.
        return v.toString();
    }
}

// Maps the type name passed by the conversion routines to the Turkish phrase used in the message.
// Any other name, Object included, gets the object phrase.
QString TargetText(const char *target)
{
    const QLatin1String t(target);
    if (t == QLatin1String("Integer"))
        return QStringLiteral("tamsayıya");
    if (t == QLatin1String("Double"))
        return QStringLiteral("sayıya");
    if (t == QLatin1String("Boolean"))
        return QStringLiteral("mantıksal değere");
    if (t == QLatin1String("String"))
        return QStringLiteral("metne");
    if (t == QLatin1String("Date"))
        return QStringLiteral("tarihe");
    return QStringLiteral("nesneye");
}

// The number a value stands for in arithmetic; false for a text that is no
// number (the caller raises), an object or null.
bool AsNumber(const Value &v, Value &out)
{
    switch (v.t) {
    case VType::Int:
    case VType::Float:
    case VType::Date:
        // Dates are kept as dates here so that Arith can tell a date operand by its type.
        out = v;
        return true;
    case VType::Unassigned:
        out = Value(int64_t(0));
        return true;
    case VType::Bool:
        out = Value(int64_t(v.b ? 1 : 0));
        return true;
    case VType::Str:
        // An empty text counts as 0, like unassigned. So "" + 1 reaches Arith and gives 1.
        if (v.s.isEmpty()) {
            out = Value(int64_t(0));
            return true;
        }
        // Any other text is parsed: "1,5" gives Float 1.5, and "abc" returns false so the caller
        // raises.
        return TextToNumber(v.s, out);
    default:
        return false;
    }
}

// The default target Double suits the floating operators. The integer operators pass Integer so
// that the message names the integer target.
Value Numeric(const Value &v, const char *target = "Double")
{
    Value n;
    if (!AsNumber(v, n))
        throw ConversionError(v, target);
    return n;
}

bool IsText(const Value &v)
{
    return v.t == VType::Str;
}

bool IsTextLike(const Value &v)
{
    return v.t == VType::Str || v.t == VType::Unassigned;
}

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double d)
{
    // The ±9.2e18 bound keeps the cast inside int64_t, whose limit is about 9.22e18. NaN and the
    // infinities raise EOverflow as well.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
        throw ScriptError(QStringLiteral("Sayı tamsayı sınırlarının dışında: ") + FloatToText(d), QStringLiteral("EOverflow"));
    return int64_t(std::nearbyint(d));
}

}  // namespace

// Falls back to TObject when classInfo is null. ArrayObj and ExceptionObj override this with their
// own names.
QString Obj::className() const
{
    const ClassInfo *c = classInfo();
    return c ? c->name() : QStringLiteral("TObject");
}

const ClassInfo *ExceptionObj::classInfo() const
{
    // Built once, on the first call, and shared by every ExceptionObj. The accessors cast the Obj
    // back to ExceptionObj. Message has a getter and a setter; ClassName is given only a getter.
    static ClassInfo *info = [] {
        auto *c = new ClassInfo(QStringLiteral("Exception"));
        c->addProperty(QStringLiteral("Message"), [](Obj *o) { return Value(static_cast<ExceptionObj *>(o)->message); },
                       [](Obj *o, const Value &v) { static_cast<ExceptionObj *>(o)->message = v.toString(); });
        c->addProperty(QStringLiteral("ClassName"), [](Obj *o) { return Value(static_cast<ExceptionObj *>(o)->name); });
        return c;
    }();
    return info;
}

QString TypeName(const Value &v)
{
    // Each VType has a case. The empty string after the switch only covers a value outside the
    // enumerators.
    switch (v.t) {
    case VType::Unassigned:
        return QStringLiteral("Empty");
    case VType::Null:
        return QStringLiteral("Null");
    case VType::Bool:
        return QStringLiteral("Boolean");
    case VType::Int:
        return QStringLiteral("Integer");
    case VType::Float:
        return QStringLiteral("Double");
    case VType::Str:
        return QStringLiteral("String");
    case VType::Date:
        return QStringLiteral("Date");
    case VType::Obj:
        return QStringLiteral("Object");
    case VType::Ref:
        return QStringLiteral("Reference");
    }
    return QString();
}

ScriptError ConversionError(const Value &v, const char *target)
{
    // The message holds the described value and then the target phrase. EVariantTypeCastError is
    // the class name an "on E:" handler matches. For example, the text abc converted to Integer
    // names 'abc' and the integer phrase.
    return ScriptError(Describe(v) + QStringLiteral(" değeri ") + TargetText(target) + QStringLiteral(" çevrilemez"),
                       QStringLiteral("EVariantTypeCastError"));
}

// ---- Conversions ----------------------------------------------------------------------

bool Value::toBool() const
{
    switch (t) {
    case VType::Bool:
        return b;
    case VType::Int:
        return i != 0;
    case VType::Float:
    case VType::Date:
        return d != 0;
    case VType::Unassigned:
        return false;
    case VType::Str: {
        // Trimmed, then matched to True or False in any letter case. Failing that, the text is
        // read as a number and nonzero is true: " 2 " is true, "0,0" is false and "yes" raises.
        const QString v = s.trimmed();
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        Value n;
        if (TextToNumber(v, n))
            return n.t == VType::Int ? n.i != 0 : n.d != 0;
        throw ConversionError(*this, "Boolean");
    }
    case VType::Ref:
        return ref->toBool();
    // Null and objects cannot become a boolean.
    default:
        throw ConversionError(*this, "Boolean");
    }
}

int64_t Value::toInt() const
{
    switch (t) {
    case VType::Int:
        return i;
    case VType::Float:
    case VType::Date:
        // Floats and dates are rounded half to even and raise outside the int64 range.
        return RoundHalfEven(d);
    case VType::Bool:
        return b ? 1 : 0;
    case VType::Unassigned:
        return 0;
    case VType::Str: {
        Value n;
        if (!TextToNumber(s, n))
            throw ConversionError(*this, "Integer");
        // "2,5" parses as Float 2.5 and rounds to 2. "7" stays Int 7 with no rounding.
        return n.t == VType::Int ? n.i : RoundHalfEven(n.d);
    }
    case VType::Ref:
        return ref->toInt();
    default:
        throw ConversionError(*this, "Integer");
    }
}

double Value::toFloat() const
{
    switch (t) {
    case VType::Int:
        return double(i);
    case VType::Float:
    case VType::Date:
        return d;
    case VType::Bool:
        return b ? 1 : 0;
    case VType::Unassigned:
        return 0;
    case VType::Str: {
        Value n;
        if (!TextToNumber(s, n))
            throw ConversionError(*this, "Double");
        return n.t == VType::Int ? double(n.i) : n.d;
    }
    case VType::Ref:
        return ref->toFloat();
    default:
        // Null and objects raise.
        throw ConversionError(*this, "Double");
    }
}

QString Value::toString() const
{
    switch (t) {
    case VType::Str:
        return s;
    case VType::Int:
        return QString::number(i);
    case VType::Float:
        // Written with the decimal comma: 1.5 gives "1,5".
        return FloatToText(d);
    case VType::Bool:
        return b ? QStringLiteral("True") : QStringLiteral("False");
    case VType::Date:
        return DateTimeText(d);
    case VType::Unassigned:
    case VType::Null:
        // Unassigned and Null both give the empty text.
        return QString();
    case VType::Ref:
        return ref->toString();
    case VType::Obj:
        throw ConversionError(*this, "String");
    }
    return QString();
}

Obj *Value::toObject() const
{
    if (t == VType::Ref)
        return ref->toObject();
    if (t != VType::Obj)
        throw ConversionError(*this, "Object");
    // A nil object, or one whose host object is gone, raises EAccessViolation instead of returning
    // null, so callers may use the result directly.
    if (!o || !o->alive())
        throw ScriptError(QStringLiteral("Nesne yok (nil): özelliğine ya da yöntemine erişilemez"),
                          QStringLiteral("EAccessViolation"));
    return o;
}

QString FloatToText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits in the shortest form, so 0.1 prints as 0.1.
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    // The exponent is rewritten with a capital E, its sign kept only when negative and its leading
    // zeros dropped, leaving at least one digit. 1e-07 becomes 1E-7, and 1e+20 becomes 1E20.
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const bool negative = exp.startsWith(QLatin1Char('-'));
        exp.remove(0, (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) ? 1 : 0);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exp;
    }
    // The point becomes a comma last: "1.5e+20" ends as "1,5E20".
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool TextToNumber(const QString &text, Value &out)
{
    const QString t = text.trimmed();
    // Empty or blank texts and texts over 400 characters are refused before any parsing.
    if (t.isEmpty() || t.size() > 400)
        return false;
    bool ok = false;
    // A $ prefix, optionally negated, marks a hexadecimal number: "$FF" gives 255 and "-$10" gives
    // -16.
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("-$"))) {
        const bool negative = t.startsWith(QLatin1Char('-'));
        const qulonglong v = t.mid(negative ? 2 : 1).toULongLong(&ok, 16);
        if (!ok)
            return false;
        out = Value(negative ? -int64_t(v) : int64_t(v));
        return true;
    }
    // A plain decimal integer stays Int: "12" gives Int 12, while "12,0" falls through to Float
    // 12.0.
    const qlonglong n = t.toLongLong(&ok, 10);
    if (ok) {
        out = Value(int64_t(n));
        return true;
    }
    QString f = t;
    const qsizetype comma = f.lastIndexOf(QLatin1Char(','));
    const qsizetype dot = f.lastIndexOf(QLatin1Char('.'));
    if (comma >= 0 && dot >= 0) {
        // "1.234,5" or "1,234.5": the last one is the decimal separator.
        if (comma > dot) {
            f.remove(QLatin1Char('.'));
            f.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            f.remove(QLatin1Char(','));
        }
    } else if (comma >= 0) {
        if (f.count(QLatin1Char(',')) > 1)
            return false;
        f.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // Only digits, the point, signs and exponent letters pass, so any other letter or an inner
    // space makes the text no number.
    for (QChar c : std::as_const(f)) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    }
    const double d = f.toDouble(&ok);
    if (!ok)
        return false;
    out = Value(d);
    return true;
}

double DateTimeToDays(const QDateTime &dt)
{
    // An invalid QDateTime gives 0, the day-zero count itself.
    if (!dt.isValid())
        return 0;
    const double days = double(kDayZero.daysTo(dt.date()));
    // Milliseconds of the day over 86400000. For noon one day before day zero: days is -1 and frac
    // is 0.5, so the result is -1.5.
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the day zero the fraction counts away from it, as the old dates did.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DaysToDateTime(double days)
{
    // Counts beyond ±3e6 days (about 8200 years), NaN and the infinities raise EConvertError
    // before QDate is used.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        throw ScriptError(QStringLiteral("Geçersiz tarih değeri: ") + FloatToText(days), QStringLiteral("EConvertError"));
    const double whole = std::trunc(days);
    // The fraction is taken as a distance from the whole day for either sign, mirroring
    // DateTimeToDays. So -1.5 gives day -1 at 12:00.
    double frac = std::fabs(days - whole);
    int ms = int(std::llround(frac * 86400000.0));
    qint64 d = qint64(whole);
    // Rounding to milliseconds can reach a full day, for example with a fraction of 0.9999999999.
    // The time must stay below 24:00, so the overflow carries into the next day away from zero.
    if (ms >= 86400000) {
        ms -= 86400000;
        d += days >= 0 ? 1 : -1;
    }
    return QDateTime(kDayZero.addDays(d), QTime::fromMSecsSinceStartOfDay(ms));
}

QString DateTimeText(double days)
{
    const QDateTime dt = DaysToDateTime(days);
    QString s = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    // The time part is written only when it is not midnight.
    if (dt.time().msecsSinceStartOfDay() != 0)
        s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

// ---- Operators --------------------------------------------------------------------------

namespace {

// Gives a Date when `date` is set, else a Float. No integer comes out of it.
Value FloatOrInt(double d, bool date)
{
    return date ? Value::date(d) : Value(d);
}

// The path shared by Add, Sub and Mul. Null spreads, both sides become numbers (or raise the
// Double conversion error), and two integers go through the checked integer operation.
template <class IntOp, class FloatOp>
Value Arith(const Value &a, const Value &b, IntOp iop, FloatOp fop, bool keepDate)
{
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    const Value x = Numeric(a), y = Numeric(b);
    if (x.t == VType::Int && y.t == VType::Int) {
        int64_t r;
        // On integer overflow the floating operation gives the result instead of a wrapped value:
        // the Int maximum plus 1 gives a Float of about 9.22e18.
        if (!iop(x.i, y.i, &r))
            return Value(fop(double(x.i), double(y.i)));
        return Value(r);
    }
    // With keepDate, a date on either side makes the result a date, so a date plus 1.5 is a date a
    // day and a half later.
    const bool date = keepDate && (x.t == VType::Date || y.t == VType::Date);
    return FloatOrInt(fop(x.toFloat(), y.toFloat()), date);
}

}  // namespace

void CheckTextLength(int64_t length)
{
    // Callers pass the length before the text is built, so a result that is too long is refused
    // without being allocated.
    if (length > kMaxText)
        throw ScriptError(QStringLiteral("Metin çok uzun: bir metin en çok %1 karakter olabilir").arg(kMaxText));
}

void CheckItemCount(int64_t count)
{
    if (count > kMaxItems)
        throw ScriptError(QStringLiteral("Liste çok uzun: bir dizi ya da liste en çok %1 öğe tutabilir").arg(kMaxItems));
}

Value Add(const Value &a, const Value &b)
{
    // Fast path for two integers. On overflow it continues, and Arith repeats the check and takes
    // the floating fallback.
    if (a.t == VType::Int && b.t == VType::Int) {
        int64_t r;
        if (!__builtin_add_overflow(a.i, b.i, &r))
            return Value(r);
    }
    // Texts are joined only when one side is a text and the other is a text or unassigned. "a" +
    // Unassigned gives "a", while "1" + 2 goes on to Arith and gives 3.
    if ((IsText(a) && IsTextLike(b)) || (IsTextLike(a) && IsText(b))) {
        CheckTextLength(int64_t(a.s.size()) + b.s.size());
        return Value(a.s + b.s);
    }
    // "a" + Null reaches this check and gives Null.
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    return Arith(
        a, b, [](int64_t x, int64_t y, int64_t *r) { return !__builtin_add_overflow(x, y, r); },
        [](double x, double y) { return x + y; }, true);
}

Value Sub(const Value &a, const Value &b)
{
    // Two dates give the plain number of days between them, not a date: day 10.5 minus day 10 is
    // Float 0.5. A date minus a number stays a date through Arith.
    if (a.t == VType::Date && b.t == VType::Date)
        return Value(a.d - b.d);
    return Arith(
        a, b, [](int64_t x, int64_t y, int64_t *r) { return !__builtin_sub_overflow(x, y, r); },
        [](double x, double y) { return x - y; }, true);
}

Value Mul(const Value &a, const Value &b)
{
    // keepDate is false, so a date times a number gives a Float.
    return Arith(
        a, b, [](int64_t x, int64_t y, int64_t *r) { return !__builtin_mul_overflow(x, y, r); },
        [](double x, double y) { return x * y; }, false);
}

Value Divide(const Value &a, const Value &b)
{
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    // The result is always floating, even for two Ints: 7 / 2 gives 3.5. The divisor is converted
    // and checked first, and a zero divisor raises EZeroDivide instead of producing INF.
    const double y = Numeric(b).toFloat();
    if (y == 0)
        throw ScriptError(QStringLiteral("Sıfıra bölme"), QStringLiteral("EZeroDivide"));
    return Value(Numeric(a).toFloat() / y);
}

Value IntDiv(const Value &a, const Value &b)
{
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    // Floats and numeric texts round half to even first: 7.5 div 2 becomes 8 div 2, which is 4.
    const int64_t x = Numeric(a, "Integer").toInt(), y = Numeric(b, "Integer").toInt();
    if (y == 0)
        throw ScriptError(QStringLiteral("Sıfıra bölme"), QStringLiteral("EDivByZero"));
    // Negating through unsigned arithmetic keeps the smallest int64 from trapping in the division.
    // It comes back as itself.
    if (y == -1)
        return Value(int64_t(0 - uint64_t(x)));
    // Truncates toward zero: -7 div 2 gives -3.
    return Value(x / y);
}

Value Mod(const Value &a, const Value &b)
{
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    const int64_t x = Numeric(a, "Integer").toInt(), y = Numeric(b, "Integer").toInt();
    if (y == 0)
        throw ScriptError(QStringLiteral("Sıfıra bölme"), QStringLiteral("EDivByZero"));
    // Anything mod -1 is 0. Answering directly avoids the same overflow case as in IntDiv.
    if (y == -1)
        return Value(int64_t(0));
    // The sign follows the dividend: -7 mod 2 gives -1.
    return Value(x % y);
}

Value Neg(const Value &a)
{
    if (a.t == VType::Null)
        return Value::null();
    const Value x = Numeric(a);
    if (x.t == VType::Int)
        return Value(int64_t(0 - uint64_t(x.i)));
    // Floats and dates are negated and keep their kind.
    return FloatOrInt(-x.d, x.t == VType::Date);
}

namespace {

// Logical when either side is a boolean (or a text that says True/False),
// bitwise between numbers.
bool IsLogical(const Value &v)
{
    if (v.t == VType::Bool)
        return true;
    if (v.t == VType::Str) {
        Value n;
        // Any text that is not a number counts as logical, and toBool then decides: "True" works
        // and "abc" raises there.
        return !TextToNumber(v.s, n);
    }
    return false;
}

}  // namespace

Value BitOp(char op, const Value &a, const Value &b)
{
    if (a.t == VType::Bool && b.t == VType::Bool) {
        switch (op) {
        case '&':
            return Value(a.b && b.b);
        case '|':
            return Value(a.b || b.b);
        default:
            // Any op character other than & and | acts as xor.
            return Value(a.b != b.b);
        }
    }
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    if (IsLogical(a) || IsLogical(b)) {
        // One logical side turns both sides into booleans: True and 5 gives True, because 5 is
        // nonzero.
        const bool x = a.toBool(), y = b.toBool();
        return Value(op == '&' ? (x && y) : op == '|' ? (x || y) : (x != y));
    }
    const int64_t x = Numeric(a, "Integer").toInt(), y = Numeric(b, "Integer").toInt();
    // Otherwise the operation is bitwise on integers: 6 & 3 gives 2 and 6 ^ 3 gives 5.
    return Value(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
}

Value NotOp(const Value &a)
{
    if (a.t == VType::Bool)
        return Value(!a.b);
    if (a.t == VType::Null)
        return Value::null();
    if (IsLogical(a))
        return Value(!a.toBool());
    // Bitwise complement: not 0 gives -1.
    return Value(~Numeric(a, "Integer").toInt());
}

Value Shift(bool left, const Value &a, const Value &b)
{
    if (a.t == VType::Null || b.t == VType::Null)
        return Value::null();
    // The unsigned bit pattern is shifted, so a right shift fills with zeros: -1 shr 60 gives 15.
    const uint64_t x = uint64_t(Numeric(a, "Integer").toInt());
    const int64_t n = Numeric(b, "Integer").toInt();
    // Negative counts and counts of 64 or more give 0. In C++, shifting a 64-bit value by those
    // amounts is undefined.
    if (n < 0 || n >= 64)
        return Value(int64_t(0));
    return Value(int64_t(left ? x << n : x >> n));
}

int Compare(const Value &a, const Value &b, bool *unordered)
{
    *unordered = false;
    if (a.t == VType::Int && b.t == VType::Int)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    // Null equals only null. Against anything else the pair is unordered.
    if (a.t == VType::Null || b.t == VType::Null) {
        if (a.t == b.t)
            return 0;
        *unordered = true;
        return 1;
    }
    // Objects compare only by identity. Two values holding the same host object are equal, and so
    // are nil and unassigned. Any other pair involving an object is unordered and returns 1.
    if (a.t == VType::Obj || b.t == VType::Obj) {
        const void *x = a.t == VType::Obj && a.o ? a.o->identity() : nullptr;
        const void *y = b.t == VType::Obj && b.o ? b.o->identity() : nullptr;
        if ((a.t == VType::Obj || a.t == VType::Unassigned) && (b.t == VType::Obj || b.t == VType::Unassigned)) {
            if (x == y)
                return 0;
        }
        *unordered = true;
        return 1;
    }
    // Texts, with unassigned as the empty text, are compared by UTF-16 code units, case-sensitive:
    // "B" is below "a", and "10" is below "9".
    if (IsTextLike(a) && IsTextLike(b)) {
        const int c = a.s.compare(b.s);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.t == VType::Bool && b.t == VType::Bool)
        return int(a.b) - int(b.b);
    Value x, y;
    if (!AsNumber(a, x) || !AsNumber(b, y)) {
        // A text that is no number against a number: compared as texts.
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Mixed kinds compare as numbers: the text "2" against Int 10 gives -1, although "2" against
    // "10" as texts gives 1.
    if (x.t == VType::Int && y.t == VType::Int)
        return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
    const double p = x.toFloat(), q = y.toFloat();
    // A NaN on either side makes the pair unordered.
    if (std::isnan(p) || std::isnan(q)) {
        *unordered = true;
        return 1;
    }
    return p < q ? -1 : p > q ? 1 : 0;
}

bool Equal(const Value &a, const Value &b)
{
    bool unordered = false;
    // An unordered pair is never equal, so Null = Null is true and Null = 0 is false.
    return Compare(a, b, &unordered) == 0 && !unordered;
}

}  // namespace pascal
