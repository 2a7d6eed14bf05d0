// The error log "Errors\ErrorLog.Txt": every error keeps its own entry, also
// several in one second and from several processes at once, and the
// database's own text of an error is kept there while the user reads Turkish.
#include "core/base/Clock.h"
#include "core/sql/ErrorLog.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QSet>
#include <QtTest>

namespace {

const QDateTime kMoment(QDate(2026, 3, 5), QTime(14, 7, 9));

IniFile Log(const testenv::Workspace &ws)
{
    return IniFile(ws.path(QStringLiteral("Errors/ErrorLog.Txt")));
}

// The entries of a section whose value ends with `tail`.
QStringList Values(const IniFile &log, const QString &section, const QString &tail = QString())
{
    QStringList r;
    for (const QString &k : log.keys(section)) {
        const QString v = log.value(section, k);
        if (v.endsWith(tail))
            r << v;
    }
    return r;
}

}  // namespace

class TstErrorLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fiveErrorsInOneSecond();
    void fiveFailedStatements();
    void processesWritingAtOnce();
    void engineTextKeptInTheLog();
    void errorsSayWhatWasBeingDone();
};

// Five messages at the same second of the same user: five entries, in order,
// the later ones numbered, none replaced; each also logged under zivo.errorlog.
void TstErrorLog::fiveErrorsInOneSecond()
{
    ZIVO_WORKSPACE(ws);
    progfolder::SetProgramFolder(ws.folder());
    for (int i = 1; i <= 5; ++i)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("05.03.2026 14:07:09 : ADMIN | hata %1").arg(i)));
    for (int i = 1; i <= 5; ++i)
        QVERIFY(errorlog::Write(QStringLiteral("ADMIN"), QStringLiteral("hata %1").arg(i), kMoment));
    const IniFile log = Log(ws);
    QCOMPARE(log.sections(), QStringList{QStringLiteral("05.03.2026")});
    QCOMPARE(log.keys(QStringLiteral("05.03.2026")),
             (QStringList{QStringLiteral("14:07:09 : ADMIN"), QStringLiteral("14:07:09 : ADMIN (2)"),
                          QStringLiteral("14:07:09 : ADMIN (3)"), QStringLiteral("14:07:09 : ADMIN (4)"),
                          QStringLiteral("14:07:09 : ADMIN (5)")}));
    QCOMPARE(Values(log, QStringLiteral("05.03.2026")),
             (QStringList{QStringLiteral("hata 1"), QStringLiteral("hata 2"), QStringLiteral("hata 3"), QStringLiteral("hata 4"),
                          QStringLiteral("hata 5")}));
}

// Five statements failing one after the other through the error handler: five
// entries of the handler's message, whatever second they fall in.
void TstErrorLog::fiveFailedStatements()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A start without errors leaves no entry.
    QVERIFY2(!QFile::exists(ws.path(QStringLiteral("Errors/ErrorLog.Txt"))), qPrintable(Log(ws).render()));
    FSDM->UserCode = QStringLiteral("ADMIN");
    for (int i = 1; i <= 5; ++i)
        RunSQL(QStringLiteral("DELETE FROM YOKTABLO%1").arg(i));
    const QStringList shown = ws.prompter()->messages();
    QCOMPARE(shown.size(), qsizetype(5));
    const IniFile log = Log(ws);
    const QString today = zclock::Today().toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList values = Values(log, today);
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(shown.at(i - 1).endsWith(QStringLiteral(" DELETE FROM YOKTABLO%1").arg(i)));
        QVERIFY2(values.count(shown.at(i - 1)) == 1, qPrintable(log.render()));
    }
}

// Several processes writing at the same moment lose no entry: they take turns
// on the file, and each entry gets a key of its own.
void TstErrorLog::processesWritingAtOnce()
{
    ZIVO_WORKSPACE(ws);
    const int workers = 4;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("write"), workers, nullptr, &error), qPrintable(error));
    const IniFile log = Log(ws);
    const QStringList values = Values(log, QStringLiteral("05.03.2026"));
    QCOMPARE(values.size(), workers * 25);
    QCOMPARE(QSet<QString>(values.begin(), values.end()).size(), workers * 25);
    QCOMPARE(log.keys(QStringLiteral("05.03.2026")).size(), workers * 25);
}

// The user is told the Turkish text; the database's own text, its code and the
// statement are in the log. Switched off with the error messages, they are not.
void TstErrorLog::engineTextKeptInTheLog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QString err;
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("SELECT YOKALAN FROM DOVIZ"), &err));
    QVERIFY2(err.startsWith(QStringLiteral("Veritabanı komutu çalıştırılamadı")), qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("YOKALAN"), Qt::CaseInsensitive), qPrintable(err));
    const QString engineText = FSDM->DB->LastFailure().engineText;
    QVERIFY2(engineText.contains(QLatin1String("yokalan"), Qt::CaseInsensitive), qPrintable(engineText));
    const QString today = zclock::Today().toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList logged = Values(Log(ws), today, QStringLiteral(" | Komut: SELECT YOKALAN FROM DOVIZ"));
    QCOMPARE(logged.size(), qsizetype(1));
    QVERIFY2(logged.first().contains(QLatin1Char('[') + FSDM->DB->LastFailure().code + QStringLiteral("] ")),
             qPrintable(logged.first()));
    // A statement that names a password keeps its values out of the log.
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("UPDATE YOKTABLO SET SIFRESI='gizli123'"), &err));
    QVERIFY(!Log(ws).render().contains(QLatin1String("gizli123")));

    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("0"));
    ws.start();  // the switch as a workstation starts with it
    RunSQL(QStringLiteral("SELECT YOKALAN2 FROM DOVIZ"));
    QVERIFY(!ws.prompter()->messages().isEmpty());
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("SELECT YOKALAN3 FROM DOVIZ"), &err));
    const QString text = Log(ws).render();
    QVERIFY(!text.contains(QLatin1String("YOKALAN2")));
    QVERIFY(!text.contains(QLatin1String("YOKALAN3")));
    errorlog::SetDetailsEnabled(true);
}

// A failed change says what was being done: the error raised to the caller
// carries the statement and the intent, the log keeps both, and the user
// keeps the text of the error's class.
void TstErrorLog::errorsSayWhatWasBeingDone()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TDDSet doviz(FSDM->DB);
    doviz.eTableName = QStringLiteral("DOVIZ");
    QVERIFY(doviz.Open());
    QString message, statement, intent;
    {
        const dberror::Intent what(QStringLiteral("kur listesi kaydediliyor"));
        QVERIFY(doviz.Append());
        doviz.SetValue(QStringLiteral("KODU"), QStringLiteral("TL"));  // the base currency is there already
        try {
            doviz.Post();
            QFAIL("a repeated key must be refused");
        } catch (const SqlError &e) {
            message = e.message();
            statement = e.statement();
            intent = e.intent();
        }
    }
    QCOMPARE(message, QStringLiteral("Aynı değer ikinci kez yazılamaz: bu kayıt zaten var. Değişiklik kaydedilmedi."));
    QVERIFY2(statement.startsWith(QStringLiteral("INSERT INTO [DOVIZ]")), qPrintable(statement));
    QCOMPARE(intent, QStringLiteral("kur listesi kaydediliyor > DOVIZ kaydı yazılıyor"));
    QCOMPARE(dberror::Intent::Current(), QString());  // the scopes are over
    const QString today = zclock::Today().toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList logged =
        Values(Log(ws), today, QStringLiteral(" | İşlem: kur listesi kaydediliyor > DOVIZ kaydı yazılıyor"));
    QCOMPARE(logged.size(), qsizetype(1));
    QVERIFY2(logged.first().contains(QStringLiteral(" | Komut: INSERT INTO [DOVIZ]")), qPrintable(logged.first()));
    // An executor that raises carries them too.
    try {
        const dberror::Intent what(QStringLiteral("gün sonu"));
        RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM YOKTABLO"));
        QFAIL("a missing table must raise");
    } catch (const SqlError &e) {
        QCOMPARE(e.statement(), QStringLiteral("DELETE FROM YOKTABLO"));
        QCOMPARE(e.intent(), QStringLiteral("gün sonu"));
    }
}

static int RunChild(const QString &role)
{
    if (role != QLatin1String("write"))
        return 2;
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    const int worker = testenv::ChildWorker();
    for (int i = 0; i < 25; ++i)
        if (!errorlog::Write(QStringLiteral("ADMIN"), QStringLiteral("istasyon %1 hata %2").arg(worker).arg(i), kMoment))
            return 3;
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString role = testenv::ChildMode();
    if (!role.isEmpty())
        return RunChild(role);
    TstErrorLog t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_errorlog.moc"
