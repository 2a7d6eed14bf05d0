// The members of host objects as scripts see them.
//
// A class lists its properties (read, write, optionally indexed: "Items[i]")
// and methods by name, without regard to letter case. A class may find
// members it does not list when they are first asked for (the Qt bridge reads
// them from the meta object); what it finds is kept, so the member a script
// names is looked up once per class, and every member keeps its address for
// the life of the class.
#pragma once

#include "script/PascalValue.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

namespace pascal {

struct Member {
    enum Kind { Property, Method };
    QString name;
    Kind kind = Property;
    // Methods: the number of arguments; properties: the number of indexes.
    int minArgs = 0;
    int maxArgs = 0;
    // Property read or method call; `args` are the indexes or the arguments.
    std::function<Value(Obj *self, const Value *args, int count)> get;
    // Property write (null: read only).
    std::function<void(Obj *self, const Value *args, int count, const Value &value)> set;
};

class ClassInfo
{
public:
    explicit ClassInfo(QString name, const ClassInfo *parent = nullptr) : m_name(std::move(name)), m_parent(parent) {}
    virtual ~ClassInfo() = default;

    const QString &name() const { return m_name; }
    const ClassInfo *parent() const { return m_parent; }

    Member &addProperty(const QString &name, std::function<Value(Obj *)> get,
                        std::function<void(Obj *, const Value &)> set = nullptr);
    Member &addIndexedProperty(const QString &name, int indexes,
                               std::function<Value(Obj *, const Value *, int)> get,
                               std::function<void(Obj *, const Value *, int, const Value &)> set = nullptr);
    Member &addMethod(const QString &name, int minArgs, int maxArgs,
                      std::function<Value(Obj *, const Value *, int)> call);
    // The property used by "object[index]".
    void setDefaultIndexed(const QString &name) { m_default = name.toUpper(); }

    // The member of that name (this class, then its parents, then `discover`);
    // null when there is none. `self` is the object asked, for discovery.
    const Member *find(const QString &upperName, Obj *self = nullptr) const;
    const Member *defaultIndexed(Obj *self = nullptr) const;

protected:
    // Finds a member not listed; the bridge overrides it. The result is kept.
    virtual std::unique_ptr<Member> discover(const QString &upperName, Obj *self) const;

private:
    QString m_name;
    const ClassInfo *m_parent;
    QString m_default;
    mutable std::unordered_map<QString, std::unique_ptr<Member>> m_members;
};

}  // namespace pascal
