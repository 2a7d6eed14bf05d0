/*
 * Bridges Qt objects and data sets into the Pascal script engine. QtObj wraps a QObject through a
 * QPointer, so a deleted component raises a script error instead of being dereferenced. ClassOf
 * builds one QtClass per meta object, chained to its superclass and kept for the program's life.
 * QtClass resolves a member the first time its upper-cased name is used, in a fixed order: old
 * component names, Qt properties, non-private slots and invokable methods, dynamic properties,
 * then child components. Data sets and the connection class get extra members, and every data-set
 * member passes the table and column gate of ScriptReach. ToVariant and FromVariant convert values
 * in both directions, with dates as day counts, and Guarded turns host exceptions into script
 * exceptions.
 */
#include "ui/designer/QtBridge.h"

#include "core/session/Messages.h"
#include "script/PascalClass.h"
#include "script/PascalValue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/TypedSql.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <memory>
#include <unordered_map>

using pascal::ClassInfo;
using pascal::Member;
using pascal::Obj;
using pascal::ScriptError;
using pascal::Value;
using pascal::VType;

namespace {

// ---- Errors of the host --------------------------------------------------------------

// Runs a call into the host; its errors reach the script as exceptions it can catch.
template <class F>
auto Guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const ScriptError &) {
        // A ScriptError is rethrown unchanged, so when one Guarded call runs inside another (a
        // TField write inside a property setter), the exception class chosen inside, such as
        // ERangeError, is not overwritten.
        throw;
    } catch (const SqlError &e) {
        // Database failures reach the script as EDatabaseError and carry the engine's message
        // text.
        throw ScriptError(e.message(), QStringLiteral("EDatabaseError"));
    } catch (const std::exception &e) {
        // Other standard exceptions become a ScriptError built from what(), using the one-argument
        // form. Exceptions not derived from std::exception are not caught here and pass through.
        throw ScriptError(QString::fromUtf8(e.what()));
    }
}

// ---- Objects -------------------------------------------------------------------------------

class QtObj : public Obj
{
public:
    // The wrapper does not own the object. The QPointer turns null when Qt deletes the object, so
    // alive() then reports false and object() throws instead of using a dangling pointer.
    explicit QtObj(QObject *o) : m_object(o) {}
    const ClassInfo *classInfo() const override;
    bool alive() const override { return !m_object.isNull(); }
    // After the object is gone, the class name falls back to TObject, so error messages can still
    // name something.
    QString className() const override { return m_object ? ScriptClassName(m_object) : QStringLiteral("TObject"); }
    // Two wrappers of the same QObject report the same identity. After deletion, the identity is
    // null.
    const void *identity() const override { return m_object.data(); }
    QObject *object() const
    {
        if (!m_object)
            throw ScriptError(QStringLiteral("Nesne artık yok: silinmiş bir bileşene erişilemez"));
        return m_object.data();
    }

private:
    QPointer<QObject> m_object;
};

// The static_cast requires o to be a QtObj. Only members of QtClass classes, whose objects are
// always QtObj wrappers, may call this.
QObject *Self(Obj *o)
{
    return static_cast<QtObj *>(o)->object();
}

// The table a data set reads and writes, as the engines name it.
QString DataSetTable(const TDDSet *ds)
{
    // Takes the text up to the first space, comma, '(' or ';' and strips it with BareTableName.
    // For example, "ORDERS o, ITEMS i" stops at index 6 and yields "ORDERS", so only the first
    // name of a list or join is taken.
    const QString t = ds->TableNameFind().trimmed();
    qsizetype end = 0;
    while (end < t.size() && !t.at(end).isSpace() && t.at(end) != QLatin1Char(',') && t.at(end) != QLatin1Char('(') &&
           t.at(end) != QLatin1Char(';'))
        ++end;
    return sqlgate::BareTableName(t.left(end));
}

// A script reaches no data set of a protected table (the program's own
// "FSDM.tUser" among them) and no protected column (a waiter's PIN), and
// changes no row of the audit trail: the data sets write with the
// program's rights, so the gate of the scripts' statements is held here.
TDDSet *ScriptReach(TDDSet *ds, const QStringList &fields = {})
{
    // With no fields given, only the table is checked. The data set is returned, so calls can be
    // chained onto the result.
    const QString table = DataSetTable(ds);
    if (sqlgate::IsProtectedTable(table))
        throw ScriptError(sqlgate::ProtectedText(table), QStringLiteral("EDatabaseError"));
    // Each column name is trimmed before the check, because Locate passes names split at ';' that
    // may carry surrounding spaces.
    for (const QString &f : fields)
        if (sqlgate::IsProtectedColumn(table, f.trimmed()))
            throw ScriptError(sqlgate::ProtectedText(table, f.trimmed()), QStringLiteral("EDatabaseError"));
    return ds;
}

// A field of a data set ("tDBG.FieldByName('ADI').Value").
class FieldObj : public Obj
{
public:
    // Holds the data set and the column name, never a value. Every read and write goes to whatever
    // record is current at that moment.
    FieldObj(TDDSet *ds, QString field) : name(std::move(field)), m_ds(ds) {}
    const ClassInfo *classInfo() const override;
    bool alive() const override { return !m_ds.isNull(); }
    TDDSet *dataSet() const
    {
        if (!m_ds)
            throw ScriptError(QStringLiteral("Veri kümesi artık yok"));
        // The gate runs again at every access, with this field's column added, so a field obtained
        // earlier is still checked when it is used.
        return ScriptReach(m_ds.data(), {name});
    }
    QString name;

private:
    QPointer<TDDSet> m_ds;
};

// A list of texts of a control ("ComboBox1.Items", "Memo1.Lines").
class StringsObj : public Obj
{
public:
    // Keeps no copy of the texts. Each read rebuilds the list from the control, and each write
    // replaces the control's whole content.
    explicit StringsObj(QObject *o) : m_object(o) {}
    const ClassInfo *classInfo() const override;
    bool alive() const override { return !m_object.isNull(); }
    QObject *object() const
    {
        if (!m_object)
            throw ScriptError(QStringLiteral("Nesne artık yok: silinmiş bir bileşene erişilemez"));
        return m_object.data();
    }
    // Only combo boxes, plain-text edits and rich-text edits have lines; any other object yields
    // an empty list.
    QStringList lines() const
    {
        QObject *o = object();
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            QStringList l;
            for (int i = 0; i < c->count(); ++i)
                l << c->itemText(i);
            return l;
        }
        if (auto *p = qobject_cast<QPlainTextEdit *>(o))
            return p->toPlainText().isEmpty() ? QStringList() : p->toPlainText().split(QLatin1Char('\n'));
        if (auto *t = qobject_cast<QTextEdit *>(o))
            return t->toPlainText().isEmpty() ? QStringList() : t->toPlainText().split(QLatin1Char('\n'));
        return {};
    }
    // On an object that is none of the three supported kinds, this does nothing and raises no
    // error.
    void setLines(const QStringList &l) const
    {
        QObject *o = object();
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            // Clearing a combo box also clears its edit text, so for editable combos the typed
            // text is saved first and restored afterwards.
            const QString current = c->currentText();
            c->clear();
            c->addItems(l);
            if (c->isEditable())
                c->setEditText(current);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(o)) {
            p->setPlainText(l.join(QLatin1Char('\n')));
        } else if (auto *t = qobject_cast<QTextEdit *>(o)) {
            // setPlainText drops any rich formatting the edit had.
            t->setPlainText(l.join(QLatin1Char('\n')));
        }
    }

private:
    QPointer<QObject> m_object;
};

// Accepts 0 to count-1 and throws ERangeError otherwise. The 64-bit value is checked before
// narrowing, so a huge index cannot wrap into range. For example, with count 3, index 3 and index
// -1 both throw.
int Index(const Value &v, int count)
{
    const int64_t i = v.toInt();
    if (i < 0 || i >= count)
        throw ScriptError(QStringLiteral("Liste sınırları dışında: %1").arg(i), QStringLiteral("ERangeError"));
    return int(i);
}

const ClassInfo *StringsClass()
{
    // Built once on first use and shared by every StringsObj; the lambdas get their target only
    // through the Obj argument.
    static const std::unique_ptr<ClassInfo> info = [] {
        auto c = std::make_unique<ClassInfo>(QStringLiteral("TStrings"));
        auto self = [](Obj *o) { return static_cast<StringsObj *>(o); };
        c->addProperty(QStringLiteral("Count"), [self](Obj *o) { return Value(int64_t(self(o)->lines().size())); });
        c->addProperty(
            QStringLiteral("Text"), [self](Obj *o) { return Value(self(o)->lines().join(QStringLiteral("\r\n"))); },
            [self](Obj *o, const Value &v) {
                // For example, "a\r\nb\r\n" becomes "a\nb\n", then "a\nb", and finally the lines
                // "a" and "b". Only one trailing break is dropped, and a lone CR is kept as text.
                QString t = v.toString();
                t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                if (t.endsWith(QLatin1Char('\n')))
                    t.chop(1);
                self(o)->setLines(t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')));
            });
        c->addIndexedProperty(
            QStringLiteral("Strings"), 1,
            [self](Obj *o, const Value *a, int) {
                // Each indexed read or write rebuilds the whole list from the control. A write
                // puts the complete list back through setLines.
                const QStringList l = self(o)->lines();
                return Value(l.at(Index(a[0], int(l.size()))));
            },
            [self](Obj *o, const Value *a, int, const Value &v) {
                QStringList l = self(o)->lines();
                l[Index(a[0], int(l.size()))] = v.toString();
                self(o)->setLines(l);
            });
        // Strings becomes the default indexed property.
        c->setDefaultIndexed(QStringLiteral("Strings"));
        c->addMethod(QStringLiteral("Add"), 1, 1, [self](Obj *o, const Value *a, int) {
            QStringList l = self(o)->lines();
            l << a[0].toString();
            self(o)->setLines(l);
            // Returns the index of the new line, which is the size after appending minus one. For
            // example, adding to two lines returns 2.
            return Value(int64_t(l.size() - 1));
        });
        c->addMethod(QStringLiteral("Clear"), 0, 0, [self](Obj *o, const Value *, int) {
            self(o)->setLines({});
            return Value();
        });
        c->addMethod(QStringLiteral("Delete"), 1, 1, [self](Obj *o, const Value *a, int) {
            QStringList l = self(o)->lines();
            l.removeAt(Index(a[0], int(l.size())));
            self(o)->setLines(l);
            return Value();
        });
        c->addMethod(QStringLiteral("IndexOf"), 1, 1, [self](Obj *o, const Value *a, int) {
            // Matching is exact and case-sensitive, and a missing text gives -1.
            return Value(int64_t(self(o)->lines().indexOf(a[0].toString())));
        });
        return c;
    }();
    return info.get();
}

const ClassInfo *StringsObj::classInfo() const
{
    return StringsClass();
}

const ClassInfo *FieldObj::classInfo() const
{
    static const std::unique_ptr<ClassInfo> info = [] {
        auto c = std::make_unique<ClassInfo>(QStringLiteral("TField"));
        auto field = [](Obj *o) { return static_cast<FieldObj *>(o); };
        // Every read goes through dataSet(), so the deleted-set check and the column gate run on
        // each access.
        auto read = [field](Obj *o) { return field(o)->dataSet()->Value(field(o)->name); };
        // Writes run inside Guarded, so a database error from SetValue reaches the script as
        // EDatabaseError.
        auto write = [field](Obj *o, const QVariant &v) {
            Guarded([&] {
                field(o)->dataSet()->SetValue(field(o)->name, v);
                return 0;
            });
        };
        c->addProperty(
            QStringLiteral("Value"), [read](Obj *o) { return Guarded([&] { return FromVariant(read(o)); }); },
            [write](Obj *o, const Value &v) { write(o, ToVariant(v)); });
        c->addProperty(
            QStringLiteral("AsString"), [field](Obj *o) { return Value(field(o)->dataSet()->AsString(field(o)->name)); },
            [write](Obj *o, const Value &v) { write(o, v.toString()); });
        c->addProperty(
            QStringLiteral("AsInteger"),
            [read](Obj *o) {
                const QVariant v = read(o);
                // A null field reads as 0 instead of raising. AsFloat below does the same with
                // 0.0.
                return Value(int64_t(v.isNull() ? 0 : v.toLongLong()));
            },
            [write](Obj *o, const Value &v) { write(o, qlonglong(v.toInt())); });
        c->addProperty(
            QStringLiteral("AsFloat"),
            [read](Obj *o) {
                const QVariant v = read(o);
                return Value(v.isNull() ? 0.0 : v.toDouble());
            },
            [write](Obj *o, const Value &v) { write(o, v.toFloat()); });
        c->addProperty(
            QStringLiteral("AsBoolean"), [read](Obj *o) { return Value(TDDSet::ToBool(read(o))); },
            [write](Obj *o, const Value &v) { write(o, v.toBool() ? 1 : 0); });
        c->addProperty(
            QStringLiteral("AsDateTime"), [read](Obj *o) { return FromVariant(TDDSet::ToDateTime(read(o))); },
            [write](Obj *o, const Value &v) { write(o, pascal::DaysToDateTime(v.toFloat())); });
        c->addProperty(QStringLiteral("IsNull"), [read](Obj *o) { return Value(read(o).isNull()); });
        // FieldName has no setter, so it is read-only. It returns the name exactly as the script
        // passed it to FieldByName.
        c->addProperty(QStringLiteral("FieldName"), [field](Obj *o) { return Value(field(o)->name); });
        return c;
    }();
    return info.get();
}

// ---- Names of the old components ----------------------------------------------------------

QWidget *WidgetOf(Obj *o)
{
    // A non-visual QObject, such as a data set, makes any geometry, focus or visibility member
    // throw, with its class name in the message.
    auto *w = qobject_cast<QWidget *>(Self(o));
    if (!w)
        throw ScriptError(QStringLiteral("%1 bir görsel bileşen değil").arg(o->className()));
    return w;
}

QVariant ReadProperty(QObject *o, const QByteArray &name)
{
    // An unknown name gives an invalid QVariant, which FromVariant turns into script Null.
    return o->property(name.constData());
}

void WriteProperty(QObject *o, const QByteArray &name, const Value &v)
{
    // A declared property is checked and converted; a name with no declared property falls through
    // to a dynamic property.
    QVariant value = ToVariant(v);
    const int idx = o->metaObject()->indexOfProperty(name.constData());
    if (idx >= 0) {
        const QMetaProperty p = o->metaObject()->property(idx);
        if (!p.isWritable())
            throw ScriptError(QStringLiteral("'%1' özelliği salt okunur").arg(QString::fromLatin1(name)));
        // A nil assigned to a text property becomes an empty string. An invalid QVariant would
        // otherwise fail the conversion below and throw.
        if (value.isNull() && p.metaType().id() == QMetaType::QString)
            value = QString();
        // Conversion runs only when the types differ. For example, Int 5 written to a QString
        // property becomes "5", while a text that does not parse as a number fails when written to
        // an int property.
        if (p.metaType().isValid() && value.metaType() != p.metaType() && !value.convert(p.metaType()))
            throw ScriptError(QStringLiteral("'%1' özelliğine %2 türünde değer atanamaz")
                                  .arg(QString::fromLatin1(name), pascal::TypeName(v)));
        if (!p.write(o, value))
            throw ScriptError(QStringLiteral("'%1' özelliği yazılamadı").arg(QString::fromLatin1(name)));
        return;
    }
    // The value is stored without conversion. Assigning an invalid QVariant (a script nil) removes
    // the dynamic property.
    o->setProperty(name.constData(), value);
}

std::unique_ptr<Member> PropertyMember(const QString &name, std::function<Value(Obj *)> get,
                                       std::function<void(Obj *, const Value &)> set)
{
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = Member::Property;
    // The index arguments are ignored and each call is wrapped in Guarded. When set is empty,
    // m->set stays empty and the member is read-only.
    m->get = [get = std::move(get)](Obj *o, const Value *, int) { return Guarded([&] { return get(o); }); };
    if (set)
        m->set = [set = std::move(set)](Obj *o, const Value *, int, const Value &v) {
            Guarded([&] {
                set(o, v);
                return 0;
            });
        };
    return m;
}

std::unique_ptr<Member> MethodMember(const QString &name, int minArgs, int maxArgs,
                                     std::function<Value(Obj *, const Value *, int)> call)
{
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = Member::Method;
    m->minArgs = minArgs;
    m->maxArgs = maxArgs;
    // minArgs and maxArgs are stored on the member, and the call itself runs inside Guarded.
    m->get = [call = std::move(call)](Obj *o, const Value *a, int n) { return Guarded([&] { return call(o, a, n); }); };
    return m;
}

// Geometry: one side of the rectangle.
std::unique_ptr<Member> GeometryMember(const QString &name, int side)
{
    // Side is 0 for left, 1 for top, 2 for width and 3 for height, matching the order of the array
    // below.
    return PropertyMember(
        name,
        [side](Obj *o) {
            const QRect r = WidgetOf(o)->geometry();
            const int v[] = {r.x(), r.y(), r.width(), r.height()};
            return Value(int64_t(v[side]));
        },
        [side](Obj *o, const Value &v) {
            QWidget *w = WidgetOf(o);
            QRect r = w->geometry();
            const int n = int(v.toInt());
            switch (side) {
            case 0:
                // moveLeft and moveTop keep the size, so Left and Top move the widget without
                // resizing it.
                r.moveLeft(n);
                break;
            case 1:
                r.moveTop(n);
                break;
            case 2:
                // Negative sizes are clamped; for example, Width := -5 gives width 0.
                r.setWidth(std::max(0, n));
                break;
            default:
                r.setHeight(std::max(0, n));
                break;
            }
            w->setGeometry(r);
        });
}

// A member under the old name that maps to the first Qt property the class has.
std::unique_ptr<Member> MappedProperty(const QString &name, const QByteArray &qtName)
{
    // Each read and write goes through Self, so a deleted object throws instead of being touched.
    return PropertyMember(
        name, [qtName](Obj *o) { return FromVariant(ReadProperty(Self(o), qtName)); },
        [qtName](Obj *o, const Value &v) { WriteProperty(Self(o), qtName, v); });
}

std::unique_ptr<Member> OldNameMember(const QString &upper, QObject *object)
{
    // Returns nullptr when the old name does not apply to this object, which lets discover go on
    // to Qt properties and methods. The object only decides applicability; the members reach their
    // object again through Self at each call.
    const QMetaObject *mo = object->metaObject();
    if (upper == QLatin1String("CAPTION"))
        return PropertyMember(
            QStringLiteral("Caption"), [](Obj *o) { return Value(ComponentCaption(Self(o))); },
            [](Obj *o, const Value &v) {
                QObject *self = Self(o);
                // When the component has no caption of its own, the text is kept as a dynamic
                // "caption" property.
                if (!SetComponentCaption(self, v.toString()))
                    self->setProperty("caption", v.toString());
            });
    if (upper == QLatin1String("LEFT") || upper == QLatin1String("TOP") || upper == QLatin1String("WIDTH") ||
        upper == QLatin1String("HEIGHT")) {
        if (!object->isWidgetType())
            return nullptr;
        // Maps LEFT to 0, TOP to 1, WIDTH to 2 and HEIGHT to 3; for example, "WIDTH" becomes the
        // member "Width" with side 2.
        const int side = upper == QLatin1String("LEFT") ? 0 : upper == QLatin1String("TOP") ? 1 : upper == QLatin1String("WIDTH") ? 2 : 3;
        return GeometryMember(upper.left(1) + upper.mid(1).toLower(), side);
    }
    if (upper == QLatin1String("VISIBLE")) {
        if (object->isWidgetType())
            return PropertyMember(
                QStringLiteral("Visible"), [](Obj *o) { return Value(!WidgetOf(o)->isHidden()); },
                [](Obj *o, const Value &v) { WidgetOf(o)->setVisible(v.toBool()); });
        // Non-widget objects that declare a visible property, such as QAction, map to it. Others
        // do not get Visible at all.
        if (mo->indexOfProperty("visible") >= 0)
            return MappedProperty(QStringLiteral("Visible"), "visible");
        return nullptr;
    }
    if (upper == QLatin1String("NAME"))
        return PropertyMember(
            QStringLiteral("Name"), [](Obj *o) { return Value(Self(o)->objectName()); },
            [](Obj *o, const Value &v) { Self(o)->setObjectName(v.toString()); });
    if (upper == QLatin1String("TAG"))
        return PropertyMember(
            QStringLiteral("Tag"), [](Obj *o) { return Value(int64_t(Self(o)->property("tag").toLongLong())); },
            [](Obj *o, const Value &v) { Self(o)->setProperty("tag", qlonglong(v.toInt())); });
    if (upper == QLatin1String("CLASSNAME"))
        return PropertyMember(QStringLiteral("ClassName"), [](Obj *o) { return Value(o->className()); }, nullptr);
    if (upper == QLatin1String("SETFOCUS"))
        return MethodMember(QStringLiteral("SetFocus"), 0, 0, [](Obj *o, const Value *, int) {
            WidgetOf(o)->setFocus();
            return Value();
        });
    if (upper == QLatin1String("ITEMS") || upper == QLatin1String("LINES")) {
        // Both Items and Lines are offered for any of the three kinds, so Memo1.Items also works.
        // Each read makes a new TStrings view of the same control.
        if (!qobject_cast<QComboBox *>(object) && !qobject_cast<QPlainTextEdit *>(object) &&
            !qobject_cast<QTextEdit *>(object))
            return nullptr;
        return PropertyMember(
            upper.left(1) + upper.mid(1).toLower(),
            [](Obj *o) { return Value(static_cast<Obj *>(new StringsObj(Self(o)))); }, nullptr);
    }
    if (upper == QLatin1String("TABSTOP")) {
        if (!object->isWidgetType())
            return nullptr;
        return PropertyMember(
            QStringLiteral("TabStop"), [](Obj *o) { return Value((WidgetOf(o)->focusPolicy() & Qt::TabFocus) != 0); },
            [](Obj *o, const Value &v) { WidgetOf(o)->setFocusPolicy(v.toBool() ? Qt::StrongFocus : Qt::NoFocus); });
    }
    if (upper == QLatin1String("FINDCOMPONENT"))
        return MethodMember(QStringLiteral("FindComponent"), 1, 1, [](Obj *o, const Value *a, int) {
            // A null result comes back to the script as nil, not as an error.
            return WrapObject(FindComponent(Self(o), a[0].toString()));
        });
    // Old names with Qt properties of other names, the first the class has.
    static const QHash<QString, std::vector<const char *>> mapped = {
        {QStringLiteral("ENABLED"), {"enabled"}},
        {QStringLiteral("CHECKED"), {"checked"}},
        {QStringLiteral("ITEMINDEX"), {"currentIndex"}},
        {QStringLiteral("TEXT"), {"text", "plainText", "currentText"}},
        {QStringLiteral("HINT"), {"toolTip"}},
        {QStringLiteral("READONLY"), {"readOnly"}},
        {QStringLiteral("MAXLENGTH"), {"maxLength"}},
        {QStringLiteral("DOWN"), {"down"}},
        {QStringLiteral("DEFAULT"), {"default"}},
        {QStringLiteral("ALIGNMENT"), {"alignment"}},
        {QStringLiteral("WORDWRAP"), {"wordWrap"}},
        {QStringLiteral("ACTIVEPAGEINDEX"), {"currentIndex"}},
        {QStringLiteral("POSITION"), {"value"}},
    };
    const auto it = mapped.constFind(upper);
    if (it == mapped.constEnd())
        return nullptr;
    for (const char *qt : *it)
        if (mo->indexOfProperty(qt) >= 0)
            return MappedProperty(upper.left(1) + upper.mid(1).toLower(), QByteArray(qt));
    return nullptr;
}

// ---- Invoking Qt methods -------------------------------------------------------------------

Value InvokeMethod(QObject *self, const QList<QMetaMethod> &overloads, const Value *a, int n, const QString &name)
{
    // Overloads are tried in meta-object order. The first one whose parameter count equals n and
    // whose every argument converts is invoked; a failed conversion moves on to the next overload.
    for (const QMetaMethod &m : overloads) {
        if (m.parameterCount() != n)
            continue;
        std::vector<QVariant> args(static_cast<size_t>(n));
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            QVariant v = ToVariant(a[i]);
            const QMetaType t = m.parameterMetaType(i);
            // The argument is converted to the declared parameter type. For example, a script Int
            // passed to a QString parameter becomes its decimal text.
            if (v.metaType() != t && !v.convert(t))
                ok = false;
            args[size_t(i)] = v;
        }
        if (!ok)
            continue;
        // Qt's invoke takes ten argument slots, and the unused ones stay as empty
        // QGenericArgument. The args vector must outlive the call, because each slot points into
        // its data.
        QGenericArgument g[10];
        for (int i = 0; i < n; ++i)
            g[i] = QGenericArgument(args[size_t(i)].typeName(), args[size_t(i)].constData());
        QVariant ret;
        QGenericReturnArgument r;
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
            // A value of the return type is created first, so the method can write its result into
            // that storage.
            ret = QVariant(m.returnMetaType());
            r = QGenericReturnArgument(m.returnMetaType().name(), ret.data());
        }
        // DirectConnection runs the method on the calling thread before invoke returns, so ret is
        // already filled.
        if (!m.invoke(self, Qt::DirectConnection, r, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]))
            throw ScriptError(QStringLiteral("'%1' yöntemi çağrılamadı").arg(name));
        return ret.isValid() ? FromVariant(ret) : Value();
    }
    // Reached when no overload had n parameters or some argument failed to convert.
    throw ScriptError(QStringLiteral("'%1' yöntemi bu bağımsız değişkenlerle çağrılamaz").arg(name));
}

// ---- Classes ----------------------------------------------------------------------------------

// One class per Qt meta object; members are found when first named.
class QtClass : public ClassInfo
{
public:
    // The class name is the Qt class name, and parent is the ClassInfo of the Qt superclass.
    QtClass(const QMetaObject *mo, const ClassInfo *parent)
        : ClassInfo(QString::fromLatin1(mo->className()), parent), m_mo(mo)
    {
    }

protected:
    std::unique_ptr<Member> discover(const QString &upper, Obj *self) const override
    {
        QObject *object = self ? static_cast<QtObj *>(self)->object() : nullptr;
        // A base-class QtClass declines the lookup. Discovery therefore runs with the most derived
        // meta object, whose property and method lists also include the inherited ones.
        if (!object || object->metaObject() != m_mo)
            return nullptr;   // found on the class of the object itself
        // Old names take precedence. For example, VISIBLE on a widget resolves to the
        // isHidden-based member, not to the Qt "visible" property.
        if (auto m = OldNameMember(upper, object))
            return m;
        // A Qt property.
        for (int i = 0; i < m_mo->propertyCount(); ++i) {
            const QMetaProperty p = m_mo->property(i);
            // Names are compared after upper-casing, so the lookup ignores case, but the member
            // keeps Qt's own spelling.
            if (QString::fromLatin1(p.name()).toUpper() == upper)
                return MappedProperty(QString::fromLatin1(p.name()), QByteArray(p.name()));
        }
        // An invokable method or slot (all overloads of that name).
        QList<QMetaMethod> overloads;
        // minArgs starts high so the first overload replaces it. For example, overloads with 0 and
        // 2 parameters give an argument range of 0 to 2.
        int minArgs = 1000, maxArgs = 0;
        for (int i = 0; i < m_mo->methodCount(); ++i) {
            const QMetaMethod m = m_mo->method(i);
            if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method)
                continue;
            if (m.access() == QMetaMethod::Private)
                continue;
            if (QString::fromLatin1(m.name()).toUpper() != upper)
                continue;
            overloads << m;
            minArgs = std::min(minArgs, m.parameterCount());
            maxArgs = std::max(maxArgs, m.parameterCount());
        }
        if (!overloads.isEmpty()) {
            // The member takes the spelling of the first overload found; all overloads share that
            // name, differing at most in case.
            const QString name = QString::fromLatin1(overloads.first().name());
            return MethodMember(name, minArgs, maxArgs, [overloads, name](Obj *o, const Value *a, int n) {
                return InvokeMethod(Self(o), overloads, a, n, name);
            });
        }
        // A dynamic property set on this object.
        for (const QByteArray &d : object->dynamicPropertyNames())
            if (QString::fromLatin1(d).toUpper() == upper)
                return MappedProperty(QString::fromLatin1(d), d);
        // A child component of that name (the form's "Button1", the data
        // module's "tUser"): found again at every use.
        if (FindComponent(object, upper)) {
            return PropertyMember(
                upper,
                [upper](Obj *o) {
                    // The child is looked up again at every read, so a component that was deleted
                    // or replaced since discovery is not returned stale. A missing child throws.
                    QObject *child = FindComponent(Self(o), upper);
                    if (!child)
                        throw ScriptError(QStringLiteral("%1 nesnesinin '%2' adlı bir bileşeni yok").arg(o->className(), upper));
                    return WrapObject(child);
                },
                nullptr);
        }
        // Nothing matched, and the caller decides how to report the unknown name.
        return nullptr;
    }

private:
    const QMetaObject *m_mo;
};

// Opens a data set for a script as typed SQL, a designed one as well as one
// whose statement the script set: one reading statement, where the engine
// refuses the protected data (TDDSet.h, typedsql::OpenForReading).
bool OpenFromScript(TDDSet *d, QString *error)
{
    // Returns false with any engine message in *error. Open supplies its own text when the message
    // is empty.
    return typedsql::OpenForReading(d, error);
}

void AddDataSetMembers(ClassInfo &c)
{
    // Every member below starts here. The object must be a TDDSet, and its table must pass the
    // gate, before anything else runs.
    auto ds = [](Obj *o) {
        auto *d = qobject_cast<TDDSet *>(Self(o));
        if (!d)
            throw ScriptError(QStringLiteral("Veri kümesi değil"));
        return ScriptReach(d);
    };
    // Turns a false result from the data set into EDatabaseError, naming the data set and the
    // operation that failed.
    auto checked = [](bool ok, TDDSet *d, const char *what) {
        if (!ok)
            throw ScriptError(QStringLiteral("%1: %2 yapılamadı").arg(d->objectName(), QString::fromLatin1(what)),
                              QStringLiteral("EDatabaseError"));
    };
    // c is captured by reference only while the members are being added. Each body runs inside
    // Guarded.
    auto method = [&c](const char *name, int minArgs, int maxArgs, std::function<Value(Obj *, const Value *, int)> f) {
        c.addMethod(QString::fromLatin1(name), minArgs, maxArgs, [f = std::move(f)](Obj *o, const Value *a, int n) {
            return Guarded([&] { return f(o, a, n); });
        });
    };
    method("FieldByName", 1, 1, [ds](Obj *o, const Value *a, int) {
        TDDSet *d = ds(o);
        const QString name = a[0].toString();
        // Field names are checked only when the data set is open. The exact name is tried first,
        // then any name that differs only in case. For example, "adi" is accepted when the field
        // is "ADI". A closed data set accepts any name, and errors surface on access.
        if (d->Active() && d->FieldNames().indexOf(name, 0) < 0) {
            bool found = false;
            for (const QString &f : d->FieldNames())
                found = found || f.compare(name, Qt::CaseInsensitive) == 0;
            if (!found)
                throw ScriptError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(d->objectName(), name),
                                  QStringLiteral("EDatabaseError"));
        }
        // The column gate for this name runs later, on each access through FieldObj::dataSet.
        return Value(static_cast<Obj *>(new FieldObj(d, name)));
    });
    method("Open", 0, 0, [ds](Obj *o, const Value *, int) {
        QString error;
        TDDSet *d = ds(o);
        if (!OpenFromScript(d, &error))
            throw ScriptError(error.isEmpty() ? d->objectName() + QStringLiteral(": açılamadı") : error,
                              QStringLiteral("EDatabaseError"));
        return Value();
    });
    method("Close", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->Close();
        return Value();
    });
    method("First", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->First();
        return Value();
    });
    method("Next", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->Next();
        return Value();
    });
    method("Prior", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->Prior();
        return Value();
    });
    method("Last", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->Last();
        return Value();
    });
    method("Edit", 0, 0, [ds, checked](Obj *o, const Value *, int) {
        checked(ds(o)->Edit(), ds(o), "düzeltme");
        return Value();
    });
    method("Insert", 0, 0, [ds, checked](Obj *o, const Value *, int) {
        checked(ds(o)->Insert(), ds(o), "ekleme");
        return Value();
    });
    method("Append", 0, 0, [ds, checked](Obj *o, const Value *, int) {
        checked(ds(o)->Append(), ds(o), "ekleme");
        return Value();
    });
    method("Post", 0, 0, [ds, checked](Obj *o, const Value *, int) {
        checked(ds(o)->Post(), ds(o), "kayıt");
        return Value();
    });
    method("Cancel", 0, 0, [ds](Obj *o, const Value *, int) {
        ds(o)->Cancel();
        return Value();
    });
    method("Delete", 0, 0, [ds, checked](Obj *o, const Value *, int) {
        checked(ds(o)->Delete(), ds(o), "silme");
        return Value();
    });
    method("Locate", 2, 3, [ds](Obj *o, const Value *a, int) {
        // Every key field, split at ';', passes the column gate before Locate can compare
        // protected data.
        TDDSet *d = ScriptReach(ds(o), a[0].toString().split(QLatin1Char(';')));
        return Value(d->Locate(a[0].toString(), ToVariant(a[1])));
    });
    c.addProperty(QStringLiteral("Eof"), [ds](Obj *o) { return Value(ds(o)->Eof()); });
    c.addProperty(QStringLiteral("Bof"), [ds](Obj *o) { return Value(ds(o)->Bof()); });
    c.addProperty(QStringLiteral("Active"), [ds](Obj *o) { return Value(ds(o)->Active()); },
                  [ds](Obj *o, const Value &v) {
                      TDDSet *d = ds(o);
                      // False closes the data set. True opens it only when it is not yet active,
                      // and always through OpenFromScript.
                      if (!v.toBool()) {
                          d->Close();
                          return;
                      }
                      QString error;
                      if (!d->Active() && !OpenFromScript(d, &error))
                          throw ScriptError(error, QStringLiteral("EDatabaseError"));
                  });
    c.addProperty(QStringLiteral("RecordCount"), [ds](Obj *o) { return Value(int64_t(ds(o)->RecordCount())); });
    c.addProperty(QStringLiteral("IsEmpty"), [ds](Obj *o) { return Value(ds(o)->IsEmpty()); });
    // A statement a script sets is typed SQL: the data set opens it only to
    // read (OpenFromScript).
    auto setStatement = [ds](Obj *o, const Value &v) { ds(o)->CommandText = v.toString(); };
    c.addProperty(QStringLiteral("CommandText"), [ds](Obj *o) { return Value(ds(o)->CommandText); }, setStatement);
    c.addProperty(QStringLiteral("SQL"), [ds](Obj *o) { return Value(ds(o)->CommandText); }, setStatement);
    c.addIndexedProperty(
        QStringLiteral("FieldValues"), 1,
        [ds](Obj *o, const Value *a, int) {
            // The column named by the index passes the gate on every read and write.
            return Guarded([&] { return FromVariant(ScriptReach(ds(o), {a[0].toString()})->Value(a[0].toString())); });
        },
        [ds](Obj *o, const Value *a, int, const Value &v) {
            Guarded([&] {
                ScriptReach(ds(o), {a[0].toString()})->SetValue(a[0].toString(), ToVariant(v));
                return 0;
            });
        });
    // FieldValues becomes the default indexed property.
    c.setDefaultIndexed(QStringLiteral("FieldValues"));
}

void AddConnectionMembers(ClassInfo &c)
{
    c.addMethod(QStringLiteral("Execute"), 1, 1, [](Obj *o, const Value *a, int) {
        return Guarded([&] {
            // A failed cast is reported like a failed statement, through the same EDatabaseError
            // below.
            auto *db = qobject_cast<TRivuvezDB *>(Self(o));
            QString error;
            // Through the gate of the scripts' statements (SqlGate.h): one
            // statement that writes business tables, never the audit trail or
            // the protected data, ending at the statement time-out.
            const int timeout = StatementTimeoutSeconds();
            if (!db || !db->ExecuteWritten(sqlgate::Profile::Script, a[0].toString(), &error, timeout))
                throw ScriptError(error.isEmpty() ? QStringLiteral("Komut çalıştırılamadı") : error,
                                  QStringLiteral("EDatabaseError"));
            return Value();
        });
    });
}

const ClassInfo *ClassOf(const QMetaObject *mo)
{
    // Classes are created once per meta object and kept for the program's life. Parents are built
    // first through the recursion, so every chain ends at QObject.
    static std::unordered_map<const QMetaObject *, std::unique_ptr<QtClass>> classes;
    const auto it = classes.find(mo);
    if (it != classes.end())
        return it->second.get();
    const ClassInfo *parent = mo->superClass() ? ClassOf(mo->superClass()) : nullptr;
    auto c = std::make_unique<QtClass>(mo, parent);
    // The extras are attached only to the exact class. Subclasses have it as an ancestor through
    // the parent chain built above.
    if (mo == &TDDSet::staticMetaObject)
        AddDataSetMembers(*c);
    if (mo == &TRivuvezDB::staticMetaObject)
        AddConnectionMembers(*c);
    // The pointer is taken before the move; moving the unique_ptr does not change the object's
    // address.
    const ClassInfo *result = c.get();
    classes.emplace(mo, std::move(c));
    return result;
}

const ClassInfo *QtObj::classInfo() const
{
    // A deleted object has no class, and nullptr is returned.
    if (!m_object)
        return nullptr;
    return ClassOf(m_object->metaObject());
}

}  // namespace

Value WrapObject(QObject *object)
{
    // A null object becomes script nil. Otherwise a new wrapper is made on each call.
    if (!object)
        return Value::nil();
    return Value(static_cast<Obj *>(new QtObj(object)));
}

QObject *UnwrapObject(const Value &value)
{
    // One level of Ref, such as a var parameter, is followed. Only QtObj wrappers of live objects
    // unwrap; field and strings objects give nullptr.
    const Value &v = value.t == VType::Ref ? *value.ref : value;
    if (v.t != VType::Obj || !v.o)
        return nullptr;
    if (auto *q = dynamic_cast<QtObj *>(v.o))
        return q->alive() ? q->object() : nullptr;
    return nullptr;
}

QVariant ToVariant(const Value &value)
{
    const Value &v = value.t == VType::Ref ? *value.ref : value;
    switch (v.t) {
    case VType::Unassigned:
    case VType::Null:
        return QVariant();
    case VType::Bool:
        return QVariant(v.b);
    case VType::Int:
        return QVariant(qlonglong(v.i));
    case VType::Float:
        return QVariant(v.d);
    case VType::Str:
        return QVariant(v.s);
    case VType::Date:
        // Script dates hold a day count in d, which is converted to QDateTime here.
        return QVariant(pascal::DaysToDateTime(v.d));
    case VType::Obj:
        if (QObject *o = UnwrapObject(v))
            return QVariant::fromValue(o);
        // A script object that does not wrap a live QObject converts to an invalid QVariant.
        return QVariant();
    case VType::Ref:
        break;
    }
    return QVariant();
}

Value FromVariant(const QVariant &value)
{
    // Invalid and null variants both become script Null, so empty database fields read as Null.
    if (!value.isValid() || value.isNull())
        return Value::null();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Value(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
        // Every integer type widens to int64; Char and UChar become their numeric codes, not text.
        return Value(int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(value.toDouble());
    case QMetaType::QString:
        return Value(value.toString());
    case QMetaType::QDate:
        // A date becomes the day count of its midnight.
        return Value::date(pascal::DateTimeToDays(QDateTime(value.toDate(), QTime(0, 0))));
    case QMetaType::QTime:
        // A time becomes a fraction of a day. For example, 12:00 is 43200000 / 86400000 = 0.5.
        return Value::date(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QDateTime:
        return Value::date(pascal::DateTimeToDays(value.toDateTime()));
    case QMetaType::QStringList:
        // String lists are joined with CR LF, the same form as TStrings.Text.
        return Value(value.toStringList().join(QStringLiteral("\r\n")));
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return WrapObject(value.value<QObject *>());
    // Any other type that Qt can turn into text is returned as a string; anything else becomes
    // Null.
    if (value.canConvert<QString>())
        return Value(value.toString());
    return Value::null();
}

QString ScriptClassName(const QObject *object)
{
    if (!object)
        return QStringLiteral("TObject");
    // A non-empty dynamic "designClass" property takes the place of the Qt class name. A component
    // created for a designed class can therefore report that class instead.
    const QString designed = object->property("designClass").toString();
    if (!designed.isEmpty())
        return designed;
    return QString::fromLatin1(object->metaObject()->className());
}
