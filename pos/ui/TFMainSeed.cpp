/*
 * Loads sample data from a SQL script into an empty database. LoadDemoSeedIfPresent looks for
 * "seed.sql" through the program folder and calls LoadDemoSeed only while DEPART has no rows.
 * LoadDemoSeed runs the script one line at a time inside a single transaction, replaces clear-text
 * waiter passwords with hashes, and commits; any failing step rolls the whole script back. A true
 * result can also mean another workstation had already loaded the data, so `loaded` tells whether
 * this call wrote anything.
 */
#include "TFMainSeed.h"

#include "Messages.h"
#include "Passwords.h"
#include "ProgramFolder.h"
#include "SchemaBuilder.h"
#include "TFSDM.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The lock of the seed on the server: two workstations starting on an empty
// database load it once.
constexpr int kSeedLock = 727105;

}  // namespace

bool LoadDemoSeed(const QString &file, bool *loaded, QString *error)
{
    // Set false first, so every early return reports that nothing was written, including the one
    // where rows already exist.
    if (loaded)
        *loaded = false;
    if (!FSDM || !FSDM->DB) {
        if (error)
            *error = QStringLiteral("Veritabanı bağlantısı yok.");
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString() + QStringLiteral(": ") + file;
        return false;
    }
    // The file is opened and read before the transaction begins, so an unreadable file returns
    // without touching the database.
    const QString text = textcodec::DecodeLegacyText(f.readAll());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    if (!db.BeginTrans(&err)) {
        if (error)
            *error = err;
        return false;
    }
    // Rolls back, passes the message out and returns false, so each failing step can end with
    // `return fail(...)`.
    auto fail = [&](const QString &message) {
        QString ignored;
        db.RollbackTrans(&ignored);
        if (error)
            *error = message;
        return false;
    };
    // The lock is taken only on a server database, and before the DEPART count below, so that
    // count is made while the lock is held.
    if (db.IsServer() && !schema::TakeSchemaLock(db, kSeedLock, &err))
        return fail(err);
    // Inside the transaction: a workstation that was faster has loaded it.
    {
        auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM DEPART"), &err);
        if (!q)
            return fail(err);
        if (q->next() && q->value(0).toLongLong() > 0) {
            q.reset();
            QString ignored;
            db.RollbackTrans(&ignored);
            // Returns true while `*loaded` stays false: the data is there, but this call wrote
            // none of it.
            return true;
        }
    }
    // One statement per line: blank lines and "--" lines are skipped and one trailing ";" is
    // dropped, so "INSERT INTO DEPART ...;" runs without its semicolon and a statement cannot span
    // lines.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        // The failing statement is appended after " / ", and the whole script is undone.
        if (!db.Execute(line, &err))
            return fail(err + QStringLiteral(" / ") + line);
    }
    // Waiter passwords are kept as hashes only.
    QList<QPair<QString, QString>> clear;
    {
        // The pairs are collected first and updated only after this query ends, so no UPDATE runs
        // while the SELECT is still being read.
        auto q = db.Run(QStringLiteral("SELECT GKODU,GSIFRE FROM GARSON"), &err);
        if (!q)
            return fail(err);
        while (q->next()) {
            const QString stored = q->value(1).toString();
            // Empty passwords and values already taken as hashes are left alone, so running this
            // over hashed data changes nothing.
            if (!stored.isEmpty() && !IsPasswordHash(stored))
                clear << qMakePair(q->value(0).toString(), stored);
        }
    }
    for (const auto &w : clear) {
        if (!db.Execute(QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU=?"), &err, 0, nullptr,
                        {HashPassword(w.second), w.first}))
            return fail(err);
    }
    if (!db.CommitTrans(&err))
        return fail(err);
    if (loaded)
        *loaded = true;
    return true;
}

bool LoadDemoSeedIfPresent()
{
    const QString file = progfolder::ResolvePath(QStringLiteral("seed.sql"));
    if (!QFileInfo::exists(file))
        return false;
    // An early check outside the transaction; LoadDemoSeed repeats it inside the transaction.
    if (SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DEPART")).toInt() != 0)
        return false;
    bool loaded = false;
    QString err;
    // A failed load is shown to the user and returns false, the same result as a missing file.
    if (!LoadDemoSeed(file, &loaded, &err)) {
        ShowError(QStringLiteral("Örnek veriler yüklenemedi: ") + err);
        return false;
    }
    return loaded;
}
