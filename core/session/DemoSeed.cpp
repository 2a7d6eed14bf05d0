#include "core/session/DemoSeed.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "core/sql/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The lock of the seed on the server: two workstations starting on an empty
// database load it once.
constexpr int kSeedLock = 727105;

// A seed line with the names it may use filled in: {PROGNAME} (the program's
// name in the settings) and {COMPUTERNAME} (this workstation, for its own
// settings), as the text inside a quoted SQL string.
QString FillNames(QString line)
{
    auto quoted = [](QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); };
    line.replace(QStringLiteral("{PROGNAME}"), quoted(CoreValues.ProgramName));
    line.replace(QStringLiteral("{COMPUTERNAME}"), quoted(CoreValues.ComputerName));
    return line;
}

}  // namespace

bool LoadDemoSeed(const QString &file, bool *loaded, QString *error)
{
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
    const QString text = textcodec::DecodeLegacyText(f.readAll());
    TRivuvezDB &db = *FSDM->DB;
    try {
        // All of it or nothing.
        ScopedTransaction transaction(db);
        QString err;
        if (db.IsServer() && !schema::TakeSchemaLock(db, kSeedLock, &err))
            throw SqlError(err);
        // Inside the transaction: a workstation that was faster has loaded it.
        {
            auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM DEPART"), &err);
            if (!q)
                throw SqlError(err);
            if (q->next() && q->value(0).toLongLong() > 0)
                return true;
        }
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1String("--")))
                continue;
            if (line.endsWith(QLatin1Char(';')))
                line.chop(1);
            line = FillNames(line);
            if (!db.Execute(line, &err))
                throw SqlError(err + QStringLiteral(" / ") + line);
        }
        // Waiter passwords are kept as hashes only.
        if (!HashClearWaiterPasswords(db, &err))
            throw SqlError(err);
        transaction.Commit();
    } catch (const SqlError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    // Settings read before (with their defaults) are read again.
    ClearConfigCache();
    if (loaded)
        *loaded = true;
    return true;
}

bool LoadDemoSeedIfPresent()
{
    const QString file = progfolder::ResolvePath(QStringLiteral("seed.sql"));
    if (!QFileInfo::exists(file))
        return false;
    if (SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DEPART")).toInt() != 0)
        return false;
    bool loaded = false;
    QString err;
    if (!LoadDemoSeed(file, &loaded, &err)) {
        ShowError(QStringLiteral("Örnek veriler yüklenemedi: ") + err);
        return false;
    }
    return loaded;
}
