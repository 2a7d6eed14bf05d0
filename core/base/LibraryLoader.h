// Loading a library when it is first needed (dlopen through QLibrary)
// instead of linking it, so that the program starts without it: a table of
// the library's functions under their own names, filled once.
//
//     struct Api { decltype(&::lib_open) lib_open; decltype(&::lib_close) lib_close; };
//     static const char *const names[] = {"lib_open", "lib_close"};
//     Api api{};
//     const QString why = lazylib::Resolve("name", 1, names, "Bir işlem", api);
//
// Used for libcurl (core/net/CurlLibrary.h), libpq (core/sql/LazyLibraries.h)
// and libxlsxwriter (the report layer's Excel books).
#pragma once

#include <QLibrary>
#include <QString>

#include <cstring>
#include <type_traits>

namespace lazylib {

// Opens the library `name` of major `version` and fills `table` (a struct of
// function pointers only) with the functions named in `names`, in the order
// of its members; empty, else the Turkish reason (`needFor` says what cannot
// be done without it). The library stays loaded for the rest of the program.
template <class Table, size_t N>
QString Resolve(const char *name, int version, const char *const (&names)[N], const QString &needFor, Table &table)
{
    static_assert(sizeof(Table) == N * sizeof(QFunctionPointer), "one name for each function of the table");
    static_assert(std::is_trivially_copyable_v<Table>, "a table of function pointers only");
    QLibrary lib(QString::fromLatin1(name), version);
    if (!lib.load())
        return QStringLiteral("lib%1 kitaplığı yüklenemedi (%2). %3 için bu kitaplık kurulu olmalıdır.")
            .arg(QString::fromLatin1(name), lib.errorString(), needFor);
    QFunctionPointer entries[N];
    for (size_t i = 0; i < N; ++i) {
        entries[i] = lib.resolve(names[i]);
        if (!entries[i])
            return QStringLiteral("lib%1 kitaplığında %2 işlevi yok (kitaplık sürümü eski). %3 yapılamaz.")
                .arg(QString::fromLatin1(name), QString::fromLatin1(names[i]), needFor);
    }
    // Copied, not written through a pointer of another function type.
    std::memcpy(static_cast<void *>(&table), entries, sizeof table);
    return QString();
}

// A library's table once loaded, or the reason it could not be: kept in a
// function's static so the library is loaded (and the reason found) once.
template <class Table>
struct Loaded {
    Table table{};
    QString error;

    // The table, or nullptr with the reason in `why`.
    const Table *Answer(QString *why) const
    {
        if (error.isEmpty())
            return &table;
        if (why)
            *why = error;
        return nullptr;
    }
};

}  // namespace lazylib
