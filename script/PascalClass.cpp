/*
 * Keeps a class's members in a table keyed by upper-cased name. Each add function builds a Member,
 * stores it behind a unique_ptr and returns a reference, which stays valid while the entry exists
 * because the pointee never moves when the map rehashes. find looks through this class and its
 * parents, then asks discover along the same chain, and caches what discovery returns on the class
 * that was asked. Adding a name that is already present replaces the earlier member.
 */
#include "script/PascalClass.h"

namespace pascal {

Member &ClassInfo::addProperty(const QString &name, std::function<Value(Obj *)> get,
                               std::function<void(Obj *, const Value &)> set)
{
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = Member::Property;
    if (get)
        m->get = [get = std::move(get)](Obj *self, const Value *, int) { return get(self); };
    if (set)
        m->set = [set = std::move(set)](Obj *self, const Value *, int, const Value &v) { set(self, v); };
    Member &ref = *m;
    m_members[name.toUpper()] = std::move(m);
    return ref;
}

Member &ClassInfo::addIndexedProperty(const QString &name, int indexes,
                                      std::function<Value(Obj *, const Value *, int)> get,
                                      std::function<void(Obj *, const Value *, int, const Value &)> set)
{
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = Member::Property;
    // Both bounds equal indexes, so an indexed property takes exactly that many indexes.
    m->minArgs = m->maxArgs = indexes;
    m->get = std::move(get);
    m->set = std::move(set);
    Member &ref = *m;
    m_members[name.toUpper()] = std::move(m);
    return ref;
}

Member &ClassInfo::addMethod(const QString &name, int minArgs, int maxArgs,
                             std::function<Value(Obj *, const Value *, int)> call)
{
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = Member::Method;
    m->minArgs = minArgs;
    m->maxArgs = maxArgs;
    // A method's body is stored in get; set stays empty.
    m->get = std::move(call);
    Member &ref = *m;
    m_members[name.toUpper()] = std::move(m);
    return ref;
}

// The name must already be upper-cased, because keys are stored upper-cased and no conversion
// happens here. A listed member anywhere up the chain wins over discovery in any class.
const Member *ClassInfo::find(const QString &upperName, Obj *self) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        const auto it = c->m_members.find(upperName);
        if (it != c->m_members.end())
            return it->second.get();
    }
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        if (std::unique_ptr<Member> found = c->discover(upperName, self)) {
            Member *m = found.get();
            // Kept on the class asked, so the next look-up finds it at once.
            m_members[upperName] = std::move(found);
            return m;
        }
    }
    return nullptr;
}

// Uses the nearest class that names a default and looks the name up from that class. If the lookup
// fails it returns null rather than trying further parents.
const Member *ClassInfo::defaultIndexed(Obj *self) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        if (!c->m_default.isEmpty())
            return c->find(c->m_default, self);
    }
    return nullptr;
}

// The base class discovers nothing; only overrides add members lazily.
std::unique_ptr<Member> ClassInfo::discover(const QString &, Obj *) const
{
    return nullptr;
}

}  // namespace pascal
