// The standard classes of the scripts: TStringList (also declared as
// TStrings), as the stored scripts use it.
//
//     var l: TStringList;
//     l := TStringList.Create;
//     l.Sorted := True;
//     l.Add('b'); l.Add('a');
//     print(l.CommaText, l.Count, l[0], l.IndexOf('b'));   // a,b 2 a 1
//     l.Free;
//
// Objects are counted references: Free leaves the list to go when the last
// variable lets go of it (using it after Free still works). Texts and lists
// built here keep the scripts' caps (kMaxText, kMaxItems).
#include "script/PascalClasses.h"

#include "script/PascalRuntime.h"
#include "script/PascalScripter.h"

#include <algorithm>

namespace pascal {

namespace {

// These values are the script constants dupIgnore, dupAccept and dupError, and the Duplicates
// setter rejects anything outside 0 to 2.
enum Duplicates { DupIgnore = 0, DupAccept = 1, DupError = 2 };

const QString kLineBreak = QStringLiteral("\r\n");

// items and objects are parallel lists: every operation below keeps them the same length, and
// object k belongs to item k.
class StringListObj : public Obj
{
public:
    const ClassInfo *classInfo() const override;
    QString className() const override { return QStringLiteral("TStringList"); }

    QStringList items;
    std::vector<Value> objects;
    // When sorted is true, add places items by binary search, and Insert, Exchange, Move and the
    // Strings setter are refused.
    bool sorted = false;
    int duplicates = DupIgnore;
    bool caseSensitive = false;
    bool strictDelimiter = false;
    QChar delimiter = QLatin1Char(',');
    QChar quote = QLatin1Char('"');
    QString nameValueSeparator = QStringLiteral("=");

    // Case is ignored by default, so "a" and "A" compare equal for sorting, searching and names.
    int compare(const QString &a, const QString &b) const
    {
        return QString::compare(a, b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    int count() const { return int(items.size()); }
    // Valid indexes are 0 to count-1, or 0 to count when inserting. With 3 items, Delete(3) fails
    // while Insert(3, s) appends.
    int checkIndex(const Value &v, bool insert = false) const
    {
        const int64_t i = v.toInt();
        if (i < 0 || i > count() || (!insert && i == count()))
            Fail(QStringLiteral("Liste dizini sınırların dışında (%1)").arg(i), QStringLiteral("EStringListError"));
        return int(i);
    }
    // Where `s` is or would go in the sorted list; `found` says whether it is there.
    int find(const QString &s, bool &found) const
    {
        int lo = 0, hi = count() - 1;
        found = false;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = compare(items[mid], s);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                if (c == 0) {
                    found = true;
                    if (duplicates != DupAccept)
                        lo = mid;
                }
            }
        }
        return lo;
    }
    int indexOf(const QString &s) const
    {
        if (sorted) {
            bool found = false;
            const int at = find(s, found);
            return found ? at : -1;
        }
        for (int k = 0; k < count(); ++k)
            if (compare(items[k], s) == 0)
                return k;
        return -1;
    }
    // The item cap is checked first. An unsorted list appends. In a sorted list an existing match
    // is returned unchanged under DupIgnore, raises an error under DupError, and under DupAccept
    // the new item is inserted before it.
    int add(const QString &s, const Value &object = Value::nil())
    {
        CheckItemCount(int64_t(count()) + 1);
        int at = count();
        if (sorted) {
            bool found = false;
            at = find(s, found);
            if (found) {
                if (duplicates == DupIgnore)
                    return at;
                if (duplicates == DupError)
                    Fail(QStringLiteral("Listede aynısı var: '%1'").arg(s), QStringLiteral("EStringListError"));
            }
        }
        insert(at, s, object);
        return at;
    }
    void insert(int at, const QString &s, const Value &object = Value::nil())
    {
        CheckItemCount(int64_t(count()) + 1);
        items.insert(at, s);
        objects.insert(objects.begin() + at, object);
    }
    void clear()
    {
        items.clear();
        objects.clear();
    }
    // Sorts an index order stably, so equal items keep their relative order and each object moves
    // with its item.
    void sort()
    {
        std::vector<int> order(static_cast<size_t>(count()));
        for (int k = 0; k < count(); ++k)
            order[size_t(k)] = k;
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return compare(items[a], items[b]) < 0; });
        QStringList s;
        std::vector<Value> o;
        s.reserve(count());
        o.reserve(size_t(count()));
        for (int k : order) {
            s << items[k];
            o.push_back(objects[size_t(k)]);
        }
        items = std::move(s);
        objects = std::move(o);
    }
    // The cap is checked on each part plus one separator, even for the last part, before the text
    // is built. ["ab","c"] joined with CRLF checks 7 and gives "ab\r\nc", plus "\r\n" when
    // trailing.
    QString joined(const QStringList &parts, const QString &separator, bool trailing) const
    {
        int64_t total = 0;
        for (const QString &p : parts)
            total += p.size() + separator.size();
        CheckTextLength(total);
        QString out = parts.join(separator);
        if (trailing && !parts.isEmpty())
            out += separator;
        return out;
    }
    // Every line ends with CRLF, and an empty list gives an empty string.
    QString text() const { return joined(items, kLineBreak, true); }
    // CRLF and lone CR become line breaks. A single trailing empty line is dropped, so
    // "x\r\ny\r\n" gives [x,y] while "x\n\n" gives [x,""]. Each line goes through add, so sorted
    // and duplicate rules apply.
    void setText(const QString &t)
    {
        clear();
        QString rest = t;
        rest.replace(kLineBreak, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines = rest.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString &l : std::as_const(lines))
            add(l);
    }
    // The items separated by `sep`; one with a space, the separator or a
    // quote (or an empty one) is quoted.
    QString delimited(QChar sep, bool strict) const
    {
        QStringList parts;
        parts.reserve(count());
        // Outside strict mode, an item holding any character at or below space is quoted too, and
        // quotes inside an item are doubled. For example, [a b, c] gives "a b" in quotes, then ,c.
        for (const QString &s : items) {
            const bool needs = s.isEmpty() || s.contains(sep) || s.contains(quote) ||
                               (!strict && std::any_of(s.begin(), s.end(), [](QChar c) { return c <= QLatin1Char(' '); }));
            if (needs) {
                QString q = s;
                q.replace(quote, QString(quote) + quote);
                parts << QString(quote) + q + quote;
            } else {
                parts << s;
            }
        }
        return joined(parts, QString(sep), false);
    }
    // A quoted item runs to its closing quote, and a doubled quote counts as one. An unquoted item
    // stops at the separator or, outside strict mode, at a blank, so "a b" gives [a,b]. A
    // separator at the very end adds an empty item, so a,"b""c", gives [a, b"c, ""]. An empty text
    // gives no items.
    void setDelimited(const QString &t, QChar sep, bool strict)
    {
        clear();
        const qsizetype n = t.size();
        qsizetype k = 0;
        auto isSep = [&](QChar c) { return c == sep || (!strict && c <= QLatin1Char(' ')); };
        while (k < n && !strict && t[k] <= QLatin1Char(' '))
            ++k;
        while (k < n) {
            QString item;
            if (t[k] == quote) {
                ++k;
                while (k < n) {
                    if (t[k] == quote) {
                        if (k + 1 < n && t[k + 1] == quote) {
                            item += quote;
                            k += 2;
                            continue;
                        }
                        ++k;
                        break;
                    }
                    item += t[k++];
                }
            } else {
                while (k < n && !isSep(t[k]))
                    item += t[k++];
            }
            add(item);
            // Blanks around a separator and the separator itself.
            while (k < n && !strict && t[k] <= QLatin1Char(' ') && t[k] != sep)
                ++k;
            if (k < n && t[k] == sep) {
                ++k;
                while (k < n && !strict && t[k] <= QLatin1Char(' '))
                    ++k;
                if (k == n)
                    add(QString());
            }
        }
    }
    // Returns the text before the first separator, or empty when there is none.
    QString nameOf(int k) const
    {
        const qsizetype at = items[k].indexOf(nameValueSeparator);
        return at < 0 ? QString() : items[k].left(at);
    }
    // Items without a separator never match, and the first match under compare wins.
    int indexOfName(const QString &name) const
    {
        for (int k = 0; k < count(); ++k) {
            const qsizetype at = items[k].indexOf(nameValueSeparator);
            if (at >= 0 && compare(items[k].left(at), name) == 0)
                return k;
        }
        return -1;
    }
};

// Raises an error when the script passes any object that is not a TStringList.
StringListObj *List(Obj *o)
{
    auto *l = dynamic_cast<StringListObj *>(o);
    if (!l)
        Fail(QStringLiteral("Bir TStringList bekleniyordu"));
    return l;
}

StringListObj *ListArg(const Value &v)
{
    return List(v.toObject());
}

// Guards the operations that could break the order of a sorted list.
void NotWhileSorted(const StringListObj *l)
{
    if (l->sorted)
        Fail(QStringLiteral("Sıralı listede bu işlem yapılamaz"), QStringLiteral("EStringListError"));
}

// instance holds the members scripts call on objects; statics holds the class-level Create.
struct StringListClasses {
    ClassInfo instance{QStringLiteral("TStringList")};
    ClassInfo statics{QStringLiteral("TStringList")};

    StringListClasses()
    {
        ClassInfo &c = instance;
        // Returns where the string now is, which is the existing index when a duplicate was
        // ignored.
        c.addMethod(QStringLiteral("Add"), 1, 1, [](Obj *o, const Value *a, int) {
            return Value(int64_t(List(o)->add(a[0].toString())));
        });
        c.addMethod(QStringLiteral("AddObject"), 2, 2, [](Obj *o, const Value *a, int) {
            return Value(int64_t(List(o)->add(a[0].toString(), a[1])));
        });
        c.addMethod(QStringLiteral("Append"), 1, 1, [](Obj *o, const Value *a, int) {
            List(o)->add(a[0].toString());
            return Value();
        });
        c.addMethod(QStringLiteral("Insert"), 2, 2, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            NotWhileSorted(l);
            l->insert(l->checkIndex(a[0], true), a[1].toString());
            return Value();
        });
        // Deleting is allowed on sorted lists, since removing an item keeps the order.
        c.addMethod(QStringLiteral("Delete"), 1, 1, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            const int k = l->checkIndex(a[0]);
            l->items.removeAt(k);
            l->objects.erase(l->objects.begin() + k);
            return Value();
        });
        c.addMethod(QStringLiteral("Clear"), 0, 0, [](Obj *o, const Value *, int) {
            List(o)->clear();
            return Value();
        });
        c.addMethod(QStringLiteral("IndexOf"), 1, 1, [](Obj *o, const Value *a, int) {
            return Value(int64_t(List(o)->indexOf(a[0].toString())));
        });
        c.addMethod(QStringLiteral("IndexOfName"), 1, 1, [](Obj *o, const Value *a, int) {
            return Value(int64_t(List(o)->indexOfName(a[0].toString())));
        });
        c.addMethod(QStringLiteral("IndexOfObject"), 1, 1, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            for (int k = 0; k < l->count(); ++k)
                if (Equal(l->objects[size_t(k)], a[0]))
                    return Value(int64_t(k));
            return Value(int64_t(-1));
        });
        // Sorts once without setting Sorted, so later adds append again.
        c.addMethod(QStringLiteral("Sort"), 0, 0, [](Obj *o, const Value *, int) {
            List(o)->sort();
            return Value();
        });
        c.addMethod(QStringLiteral("Exchange"), 2, 2, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            NotWhileSorted(l);
            const int i = l->checkIndex(a[0]), j = l->checkIndex(a[1]);
            l->items.swapItemsAt(i, j);
            std::swap(l->objects[size_t(i)], l->objects[size_t(j)]);
            return Value();
        });
        // Both indexes must be existing items, and the object is moved along with its string.
        c.addMethod(QStringLiteral("Move"), 2, 2, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            NotWhileSorted(l);
            const int from = l->checkIndex(a[0]), to = l->checkIndex(a[1]);
            l->items.move(from, to);
            Value moved = l->objects[size_t(from)];
            l->objects.erase(l->objects.begin() + from);
            l->objects.insert(l->objects.begin() + to, moved);
            return Value();
        });
        c.addMethod(QStringLiteral("AddStrings"), 1, 1, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            const StringListObj *from = ListArg(a[0]);
            const QStringList items = from->items;   // the list may be added to itself
            const std::vector<Value> objects = from->objects;
            // Each copied string goes through add, so the target's sorting and duplicate rules
            // apply.
            for (qsizetype k = 0; k < items.size(); ++k)
                l->add(items[k], objects[size_t(k)]);
            return Value();
        });
        // Copies only the strings and objects; Sorted, Duplicates and the delimiters keep their
        // current values. Assigning a list to itself does nothing.
        c.addMethod(QStringLiteral("Assign"), 1, 1, [](Obj *o, const Value *a, int) {
            StringListObj *l = List(o);
            const StringListObj *from = ListArg(a[0]);
            if (from != l) {
                l->items = from->items;
                l->objects = from->objects;
            }
            return Value();
        });
        // Compares the strings exactly, with case, and ignores the objects.
        c.addMethod(QStringLiteral("Equals"), 1, 1, [](Obj *o, const Value *a, int) {
            return Value(List(o)->items == ListArg(a[0])->items);
        });
        // These members are accepted so scripts can call them, but they do nothing.
        for (const char *none : {"Free", "BeginUpdate", "EndUpdate"})
            c.addMethod(QString::fromLatin1(none), 0, 0, [](Obj *, const Value *, int) { return Value(); });
        c.addProperty(QStringLiteral("Count"), [](Obj *o) { return Value(int64_t(List(o)->count())); });
        c.addIndexedProperty(
            QStringLiteral("Strings"), 1,
            [](Obj *o, const Value *i, int) {
                StringListObj *l = List(o);
                return Value(l->items[l->checkIndex(i[0])]);
            },
            [](Obj *o, const Value *i, int, const Value &v) {
                StringListObj *l = List(o);
                NotWhileSorted(l);
                l->items[l->checkIndex(i[0])] = v.toString();
            });
        // Makes l[0] read and write Strings[0].
        c.setDefaultIndexed(QStringLiteral("Strings"));
        c.addIndexedProperty(
            QStringLiteral("Objects"), 1,
            [](Obj *o, const Value *i, int) {
                StringListObj *l = List(o);
                return l->objects[size_t(l->checkIndex(i[0]))];
            },
            [](Obj *o, const Value *i, int, const Value &v) {
                StringListObj *l = List(o);
                l->objects[size_t(l->checkIndex(i[0]))] = v;
            });
        c.addIndexedProperty(QStringLiteral("Names"), 1, [](Obj *o, const Value *i, int) {
            StringListObj *l = List(o);
            return Value(l->nameOf(l->checkIndex(i[0])));
        });
        // Returns the text after the first separator, or empty when the item has none.
        c.addIndexedProperty(QStringLiteral("ValueFromIndex"), 1, [](Obj *o, const Value *i, int) {
            StringListObj *l = List(o);
            const int k = l->checkIndex(i[0]);
            const qsizetype at = l->items[k].indexOf(l->nameValueSeparator);
            return Value(at < 0 ? QString() : l->items[k].mid(at + l->nameValueSeparator.size()));
        });
        c.addIndexedProperty(
            QStringLiteral("Values"), 1,
            [](Obj *o, const Value *i, int) {
                StringListObj *l = List(o);
                const int k = l->indexOfName(i[0].toString());
                return Value(k < 0 ? QString() : l->items[k].mid(l->items[k].indexOf(l->nameValueSeparator) +
                                                                  l->nameValueSeparator.size()));
            },
            [](Obj *o, const Value *i, int, const Value &v) {
                // An empty value removes the entry, and an existing entry is rewritten in place
                // even on a sorted list. A new name is added through add.
                StringListObj *l = List(o);
                const QString name = i[0].toString();
                const QString value = v.toString();
                const int k = l->indexOfName(name);
                if (value.isEmpty()) {
                    if (k >= 0) {
                        l->items.removeAt(k);
                        l->objects.erase(l->objects.begin() + k);
                    }
                } else if (k >= 0) {
                    l->items[k] = name + l->nameValueSeparator + value;
                } else {
                    l->add(name + l->nameValueSeparator + value);
                }
            });
        c.addProperty(
            QStringLiteral("Text"), [](Obj *o) { return Value(List(o)->text()); },
            [](Obj *o, const Value &v) { List(o)->setText(v.toString()); });
        c.addProperty(
            QStringLiteral("CommaText"), [](Obj *o) { return Value(List(o)->delimited(QLatin1Char(','), false)); },
            [](Obj *o, const Value &v) { List(o)->setDelimited(v.toString(), QLatin1Char(','), false); });
        c.addProperty(
            QStringLiteral("DelimitedText"),
            [](Obj *o) {
                StringListObj *l = List(o);
                return Value(l->delimited(l->delimiter, l->strictDelimiter));
            },
            [](Obj *o, const Value &v) {
                StringListObj *l = List(o);
                l->setDelimited(v.toString(), l->delimiter, l->strictDelimiter);
            });
        c.addProperty(
            QStringLiteral("Delimiter"), [](Obj *o) { return Value(QString(List(o)->delimiter)); },
            [](Obj *o, const Value &v) {
                const QString d = v.toString();
                if (d.size() != 1)
                    Fail(QStringLiteral("Ayraç tek karakter olmalı"));
                List(o)->delimiter = d.at(0);
            });
        c.addProperty(
            QStringLiteral("QuoteChar"), [](Obj *o) { return Value(QString(List(o)->quote)); },
            [](Obj *o, const Value &v) {
                const QString d = v.toString();
                if (d.size() != 1)
                    Fail(QStringLiteral("Tırnak tek karakter olmalı"));
                List(o)->quote = d.at(0);
            });
        c.addProperty(
            QStringLiteral("NameValueSeparator"), [](Obj *o) { return Value(List(o)->nameValueSeparator); },
            [](Obj *o, const Value &v) {
                const QString d = v.toString();
                if (d.isEmpty())
                    Fail(QStringLiteral("Ad-değer ayracı boş olamaz"));
                List(o)->nameValueSeparator = d;
            });
        c.addProperty(
            QStringLiteral("StrictDelimiter"), [](Obj *o) { return Value(List(o)->strictDelimiter); },
            [](Obj *o, const Value &v) { List(o)->strictDelimiter = v.toBool(); });
        // Turning Sorted on sorts once; turning it off keeps the current order.
        c.addProperty(
            QStringLiteral("Sorted"), [](Obj *o) { return Value(List(o)->sorted); },
            [](Obj *o, const Value &v) {
                StringListObj *l = List(o);
                const bool on = v.toBool();
                if (on && !l->sorted)
                    l->sort();
                l->sorted = on;
            });
        c.addProperty(
            QStringLiteral("Duplicates"), [](Obj *o) { return Value(int64_t(List(o)->duplicates)); },
            [](Obj *o, const Value &v) {
                const int64_t d = v.toInt();
                if (d < DupIgnore || d > DupError)
                    Fail(QStringLiteral("Geçersiz Duplicates değeri: %1").arg(d));
                List(o)->duplicates = int(d);
            });
        // A sorted list is re-sorted, because the new comparison can change the order.
        c.addProperty(
            QStringLiteral("CaseSensitive"), [](Obj *o) { return Value(List(o)->caseSensitive); },
            [](Obj *o, const Value &v) {
                StringListObj *l = List(o);
                l->caseSensitive = v.toBool();
                if (l->sorted)
                    l->sort();
            });
        c.addProperty(QStringLiteral("ClassName"), [](Obj *) { return Value(QStringLiteral("TStringList")); });

        statics.addMethod(QStringLiteral("Create"), 0, 0, [](Obj *, const Value *, int) {
            return Value(static_cast<Obj *>(new StringListObj));
        });
    }
};

const StringListClasses &Classes()
{
    // Built once, on first use, and shared by every list and by both registered names.
    static const StringListClasses classes;
    return classes;
}

}  // namespace

const ClassInfo *StringListObj::classInfo() const
{
    return &Classes().instance;
}

// TStrings uses the same tables as TStringList, so TStrings.Create also makes a TStringList.
void AddStandardClasses(TPascalScripter &s)
{
    const StringListClasses &c = Classes();
    s.AddClass(QStringLiteral("TStringList"), &c.statics, &c.instance);
    s.AddClass(QStringLiteral("TStrings"), &c.statics, &c.instance);
    s.AddConstant(QStringLiteral("dupIgnore"), Value(int64_t(DupIgnore)));
    s.AddConstant(QStringLiteral("dupAccept"), Value(int64_t(DupAccept)));
    s.AddConstant(QStringLiteral("dupError"), Value(int64_t(DupError)));
}

}  // namespace pascal
