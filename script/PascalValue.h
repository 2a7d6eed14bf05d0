// The values of the Pascal scripts: variants, as the old scripter had them.
//
// A value is unassigned, null, a boolean, a 64-bit integer, a floating number,
// a text, a date-time (days since 30.12.1899, the fraction the time of day),
// an object (a host object seen through its class, Obj) or a reference to a
// variable (only inside a call frame, for var parameters).
//
// Conversions follow the variant rules of the old language: a text that holds
// a number takes part in arithmetic as that number, unassigned counts as 0 or
// the empty text, null spreads through arithmetic and cannot become a boolean.
// Numbers are written with the Turkish separators ("1,5") and read with
// either.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace pascal {

class ClassInfo;
struct Value;

// An error of a running script (or of a host routine it called). `className`
// is what "on E: ClassName do" matches.
class ScriptError
{
public:
    explicit ScriptError(QString message, QString className = QStringLiteral("Exception"))
        : m_message(std::move(message)), m_className(std::move(className))
    {
    }
    const QString &message() const { return m_message; }
    const QString &className() const { return m_className; }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }

private:
    QString m_message;
    QString m_className;
    int m_line = 0;
};

// Objects seen by scripts. Reference counted by the values that hold them
// (one thread: plain counters).
class Obj
{
public:
    virtual ~Obj() = default;
    // The members a script may use; null for an object without members.
    virtual const ClassInfo *classInfo() const = 0;
    // False once the host object behind it is gone.
    virtual bool alive() const { return true; }
    // What the object is called in messages ("TButton").
    virtual QString className() const;
    // The identity of the host object (for "=" between objects).
    virtual const void *identity() const { return this; }

    int m_refs = 0;
    // A record: assigning it to another variable, a field, an element or a
    // value parameter makes a copy (Owned).
    bool m_record = false;
    // An ArrayObj (read on every index without a dynamic_cast).
    bool m_array = false;
};

// An array of values, indexed from `low`.
class ArrayObj : public Obj
{
public:
    ArrayObj() { m_array = true; }
    const ClassInfo *classInfo() const override { return nullptr; }
    QString className() const override { return QStringLiteral("array"); }
    std::vector<Value> items;
    int64_t low = 0;
    bool isSet = false;   // a set literal ("[1, 3..5]"): members only
    // A dynamic array of records or fixed arrays: what SetLength puts in new elements.
    std::function<Value()> makeItem;
};

// A thrown script exception as an object ("on E: Exception do E.Message").
class ExceptionObj : public Obj
{
public:
    ExceptionObj(QString message, QString className) : message(std::move(message)), name(std::move(className)) {}
    const ClassInfo *classInfo() const override;
    QString className() const override { return name; }
    QString message;
    QString name;
};

enum class VType : uint8_t { Unassigned, Null, Bool, Int, Float, Str, Date, Obj, Ref };

struct Value {
    VType t = VType::Unassigned;
    union {
        int64_t i;
        double d;
        bool b;
        Obj *o;
        Value *ref;
    };
    QString s;

    Value() : i(0) {}
    Value(bool v) : t(VType::Bool), i(0) { b = v; }
    Value(int v) : t(VType::Int), i(v) {}
    Value(long v) : t(VType::Int), i(v) {}
    Value(long long v) : t(VType::Int), i(int64_t(v)) {}
    Value(double v) : t(VType::Float), d(v) {}
    Value(const QString &v) : t(VType::Str), i(0), s(v) {}
    Value(QString &&v) : t(VType::Str), i(0), s(std::move(v)) {}
    Value(const char *) = delete;
    explicit Value(Obj *obj) : t(VType::Obj), o(obj)
    {
        if (o)
            ++o->m_refs;
    }
    static Value null()
    {
        Value v;
        v.t = VType::Null;
        return v;
    }
    static Value date(double days)
    {
        Value v;
        v.t = VType::Date;
        v.d = days;
        return v;
    }
    static Value makeRef(Value *target)
    {
        Value v;
        v.t = VType::Ref;
        v.ref = target;
        return v;
    }
    static Value nil() { return Value(static_cast<Obj *>(nullptr)); }

    Value(const Value &v) : t(v.t), i(v.i), s(v.s)
    {
        if (t == VType::Obj && o)
            ++o->m_refs;
    }
    Value(Value &&v) noexcept : t(v.t), i(v.i), s(std::move(v.s))
    {
        v.t = VType::Unassigned;
    }
    Value &operator=(const Value &v)
    {
        if (this == &v)
            return *this;
        if (v.t == VType::Obj && v.o)
            ++v.o->m_refs;
        release();
        t = v.t;
        i = v.i;
        s = v.s;
        return *this;
    }
    Value &operator=(Value &&v) noexcept
    {
        if (this == &v)
            return *this;
        release();
        t = v.t;
        i = v.i;
        s = std::move(v.s);
        v.t = VType::Unassigned;
        return *this;
    }
    ~Value() { release(); }

    void setInt(int64_t v)
    {
        if (t != VType::Int) {
            release();
            s = QString();
            t = VType::Int;
        }
        i = v;
    }

    // Back to unassigned (what a frame's slot is when the frame is left).
    void reset()
    {
        release();
        t = VType::Unassigned;
        if (!s.isNull())
            s = QString();
    }

    bool isNumber() const { return t == VType::Int || t == VType::Float || t == VType::Date; }
    bool isObject() const { return t == VType::Obj; }
    bool isNil() const { return t == VType::Obj && !o; }
    // The array held, or null.
    ArrayObj *array() const { return t == VType::Obj && o && o->m_array ? static_cast<ArrayObj *>(o) : nullptr; }

    // Conversions (ScriptError when the value cannot be converted).
    bool toBool() const;
    int64_t toInt() const;
    double toFloat() const;
    QString toString() const;
    // The object, or a ScriptError naming `what` when the value holds none.
    Obj *toObject() const;

private:
    void release()
    {
        if (t == VType::Obj && o && --o->m_refs == 0)
            delete o;
    }
};

// The longest text a script may build (by "+", the text routines, a string
// list's Text ...): a text doubled in a loop is refused long before the
// memory runs out.
constexpr qsizetype kMaxText = 64 * 1024 * 1024;
// The most items an array or a list may hold.
constexpr int64_t kMaxItems = 10000000;
// Raises "Metin çok uzun ..." when a text of `length` characters would pass
// kMaxText.
void CheckTextLength(int64_t length);
// Raises "Liste çok uzun ..." when a list of `count` items would pass kMaxItems.
void CheckItemCount(int64_t count);

// The type name the old messages use: "String", "Integer", "Double", "Null" ...
QString TypeName(const Value &v);
// "Could not convert" in Turkish, naming both types.
ScriptError ConversionError(const Value &v, const char *target);

// Numbers and texts.
QString FloatToText(double v);
// Reads a number typed with "," or "." as decimal separator ("1.234,5" too);
// false when the text is not a number.
bool TextToNumber(const QString &text, Value &out);

// Dates.
double DateTimeToDays(const QDateTime &dt);
QDateTime DaysToDateTime(double days);
QString DateTimeText(double days);   // "dd.MM.yyyy", with " hh:mm:ss" when there is a time

// Operators, with the variant rules. Comparison gives <0, 0, >0; `unordered`
// is set when the values cannot be ordered (null against a value).
Value Add(const Value &a, const Value &b);
Value Sub(const Value &a, const Value &b);
Value Mul(const Value &a, const Value &b);
Value Divide(const Value &a, const Value &b);
Value IntDiv(const Value &a, const Value &b);
Value Mod(const Value &a, const Value &b);
Value Neg(const Value &a);
Value BitOp(char op, const Value &a, const Value &b);   // '&', '|', '^' (and, or, xor)
Value NotOp(const Value &a);
Value Shift(bool left, const Value &a, const Value &b);
int Compare(const Value &a, const Value &b, bool *unordered);
bool Equal(const Value &a, const Value &b);

}  // namespace pascal
