// The one way a window reports an error (RunReported): the box the user sees,
// the line the window's category logs, and what the caller gets back; a
// rule's own report of an error no caller can take (ReportUnraised) alike.
#include "core/base/Prompter.h"
#include "core/session/ReportedError.h"
#include "ui/forms/RunReported.h"
#include "core/session/TDDSet.h"
#include "core/sql/SqlError.h"

#include <QtTest>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcWindows, "zivo.ui.test", QtInfoMsg)

class TstRunReported : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reported_data();
    void reported();
    void finishedActionSaysNothing();
    void valueOrFallback();
    void otherErrorsPassThrough();
    void anyErrorReported_data();
    void anyErrorReported();
};

// A refusal of the rules (message only) and a failed statement (with its
// statement and intent), shown in each kind of box with text around it.
void TstRunReported::reported_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("intent");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("logType");
    QTest::addColumn<QString>("logged");

    const int error = int(Prompter::Kind::Error);
    QTest::newRow("refusal") << QStringLiteral("Önce Formu Doldurmalısınız.") << QString() << QString() << error
                             << QString() << QString() << QStringLiteral("Önce Formu Doldurmalısınız.") << int(QtInfoMsg)
                             << QStringLiteral("refused: Önce Formu Doldurmalısınız.");
    QTest::newRow("failed statement")
        << QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirildi.") << QStringLiteral("DELETE FROM STOK WHERE KODU='A1'")
        << QStringLiteral("stok kartı siliniyor") << error << QString() << QString()
        << QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirildi.") << int(QtWarningMsg)
        << QStringLiteral("failed: Kayıt başka bir kullanıcı tarafından değiştirildi. | stok kartı siliniyor | "
                          "DELETE FROM STOK WHERE KODU='A1'");
    QTest::newRow("password never logged")
        << QStringLiteral("Kayıt yazılamadı.") << QStringLiteral("UPDATE USERS SET SIFRESI='gizli' WHERE KODU='ALI'")
        << QString() << error << QString() << QString() << QStringLiteral("Kayıt yazılamadı.") << int(QtWarningMsg)
        << QStringLiteral("failed: Kayıt yazılamadı. | UPDATE USERS SET SIFRESI='***' WHERE KODU='***'");
    QTest::newRow("information with text around")
        << QStringLiteral("Tablo açılamadı") << QString() << QString() << int(Prompter::Kind::Information)
        << QStringLiteral("Liste: ") << QStringLiteral(" : Form Kapanacaktır !")
        << QStringLiteral("Liste: Tablo açılamadı : Form Kapanacaktır !") << int(QtInfoMsg)
        << QStringLiteral("refused: Tablo açılamadı");
    QTest::newRow("warning") << QStringLiteral("Uyarı") << QString() << QString() << int(Prompter::Kind::Warning)
                             << QString() << QString() << QStringLiteral("Uyarı") << int(QtInfoMsg)
                             << QStringLiteral("refused: Uyarı");
    QTest::newRow("plain") << QStringLiteral("Düz") << QString() << QString() << int(Prompter::Kind::Plain)
                           << QString() << QString() << QStringLiteral("Düz") << int(QtInfoMsg)
                           << QStringLiteral("refused: Düz");
}

void TstRunReported::reported()
{
    QFETCH(QString, message);
    QFETCH(QString, statement);
    QFETCH(QString, intent);
    QFETCH(int, kind);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QFETCH(int, logType);
    QFETCH(QString, logged);
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    const ReportedAs as{Prompter::Kind(kind), before, after};

    QTest::ignoreMessage(QtMsgType(logType), qPrintable(logged));
    QVERIFY(!RunReported(lcWindows, [&] { throw SqlError(message, statement, intent); }, as));
    QCOMPARE(prompter.messages(), QStringList{shown});
    QCOMPARE(prompter.said.back().kind, Prompter::Kind(kind));

    // The same error caught elsewhere is reported alike.
    QTest::ignoreMessage(QtMsgType(logType), qPrintable(logged));
    ReportError(lcWindows, SqlError(message, statement, intent), as);
    QCOMPARE(prompter.messages(), (QStringList{shown, shown}));

    // A rule that reports an error no caller can take logs the same line and
    // shows the message in the same kind of box.
    QTest::ignoreMessage(QtMsgType(logType), qPrintable(logged));
    ReportUnraised(lcWindows, SqlError(message, statement, intent), Prompter::Kind(kind));
    QCOMPARE(prompter.messages().back(), message);
    QCOMPARE(prompter.said.back().kind, Prompter::Kind(kind));
}

// An action that finishes shows and logs nothing.
void TstRunReported::finishedActionSaysNothing()
{
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    int runs = 0;
    QVERIFY(RunReported(lcWindows, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(prompter.said.empty());
}

// RunReportedOr gives the action's value, or the fallback when it raised.
void TstRunReported::valueOrFallback()
{
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QCOMPARE(RunReportedOr(lcWindows, -1, [] { return 7; }), 7);
    QCOMPARE(RunReportedOr(lcWindows, false, [] { return false; }), false);
    QVERIFY(prompter.said.empty());
    QTest::ignoreMessage(QtInfoMsg, "refused: Stok yetersiz.");
    QCOMPARE(RunReportedOr(lcWindows, -1, []() -> int { throw SqlError(QStringLiteral("Stok yetersiz.")); }), -1);
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("Stok yetersiz.")});
}

// Errors that are not the rules' pass through to the caller unreported.
void TstRunReported::otherErrorsPassThrough()
{
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             RunReported(lcWindows, [] { throw std::logic_error("programming error"); }));
    QVERIFY(prompter.said.empty());
}

// RunReportedAnyError: a rules' error as RunReported reports it, any other
// failure logged as failed and shown with its text (before and after
// included), a silent stop without a word; each answers false, a finished
// action true.
void TstRunReported::anyErrorReported_data()
{
    QTest::addColumn<int>("thrown");   // 0 none, 1 SqlError, 2 std::runtime_error, 3 AbortOperation
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("shown");   // empty: nothing shown
    QTest::addColumn<QString>("logged");  // empty: nothing logged
    QTest::newRow("finished") << 0 << true << QString() << QString();
    QTest::newRow("rules' refusal") << 1 << false << QStringLiteral("Kayıt: Tablo kilitli.")
                                    << QStringLiteral("refused: Tablo kilitli.");
    QTest::newRow("other failure") << 2 << false << QStringLiteral("Kayıt: Tasarım okunamadı: satır 3")
                                   << QStringLiteral("failed: Tasarım okunamadı: satır 3");
    QTest::newRow("silent stop") << 3 << false << QString() << QString();
}

void TstRunReported::anyErrorReported()
{
    QFETCH(int, thrown);
    QFETCH(bool, finished);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    if (logged.isEmpty())
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    else
        QTest::ignoreMessage(thrown == 1 ? QtInfoMsg : QtWarningMsg, qPrintable(logged));
    const bool result = RunReportedAnyError(
        lcWindows,
        [thrown] {
            if (thrown == 1)
                throw SqlError(QStringLiteral("Tablo kilitli."));
            if (thrown == 2)
                throw std::runtime_error("Tasarım okunamadı: satır 3");
            if (thrown == 3)
                throw AbortOperation();
        },
        ReportedAs::ErrorWithPrefix(QStringLiteral("Kayıt: ")));
    QCOMPARE(result, finished);
    QCOMPARE(prompter.messages(), shown.isEmpty() ? QStringList() : QStringList{shown});
    if (!shown.isEmpty())
        QCOMPARE(prompter.said.back().kind, Prompter::Kind::Error);
}

QTEST_GUILESS_MAIN(TstRunReported)
#include "tst_runreported.moc"
