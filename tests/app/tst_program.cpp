// The program as a newcomer starts it: its options, a program folder that
// does not exist, and the picture run of the road of one bill on the demo
// program folder (the same run scripts/screenshots.sh makes under Xvfb).
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Program()
{
    return QStringLiteral(ZIVO_BINARY);
}

QString DemoFolderScript()
{
    return QStringLiteral(ZIVO_SOURCE_DIR "/scripts/demo-folder.sh");
}

struct Run {
    int code = -1;
    QString out, err;
};

Run Start(const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("ZIVO_FOLDER"));
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class TstProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void options_data();
    void options();
    void missingFolderIsNotMade();
    void pictureRunOfTheRoad();
    void pictureRunOnlyOnDemoFolders_data();
    void pictureRunOnlyOnDemoFolders();
    void startsWithoutLibrariesLoadedWhenFirstUsed_data();
    void startsWithoutLibrariesLoadedWhenFirstUsed();
};

void TstProgram::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");   // expected start of the standard output
    QTest::addColumn<QString>("err");   // expected start of the error output
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << "Kullanım: zivo" << "";
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << "Kullanım: zivo" << "";
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << "ZIVO 0" << "";
    QTest::newRow("help after a database argument")
        << QStringList{QStringLiteral("RIVUVEZ.MDB"), QStringLiteral("--help")} << 0 << "Kullanım: zivo" << "";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--hepl")} << 2 << "" << "Bilinmeyen seçenek: --hepl\n";
    QTest::newRow("folder without a name") << QStringList{QStringLiteral("--folder")} << 2 << ""
                                           << "--folder seçeneğinin ardından bir klasör yazılmalıdır.";
}

void TstProgram::options()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = Start(args);
    QCOMPARE(r.code, code);
    // Nothing else is said: no database was chosen, no connection error shown.
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
    QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.startsWith(err), qPrintable(r.err));
}

// A mistyped --folder (or ZIVO_FOLDER) is refused and never made.
void TstProgram::missingFolderIsNotMade()
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("yok/klasor"));
    const Run r = Start({QStringLiteral("--folder"), folder});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("Program klasörü bulunamadı (--folder): ")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("yok"))));
}

// The picture run walks the road through the real windows on the demo folder:
// every picture is there, not empty, and no unexpected window showed.
void TstProgram::pictureRunOfTheRoad()
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("demo"));
    QProcess setUp;
    setUp.start(QStringLiteral("bash"), {DemoFolderScript(), folder});
    QVERIFY(setUp.waitForFinished(30000));
    QCOMPARE(setUp.exitCode(), 0);
    const QString pictures = base.filePath(QStringLiteral("resimler"));
    const Run r = Start({QStringLiteral("--folder"), folder, QStringLiteral("--screenshot"), pictures}, 180000);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QStringList expected = {QStringLiteral("01-giris.png"),    QStringLiteral("02-masalar.png"),
                                  QStringLiteral("03-masa-islem.png"), QStringLiteral("04-siparis.png"),
                                  QStringLiteral("05-odeme.png"),    QStringLiteral("06-x-raporu.png"),
                                  QStringLiteral("07-sifre.png"),    QStringLiteral("09-iade.png"),
                                  QStringLiteral("10-ek.png"),       QStringLiteral("11-urun-aktar.png"),
                                  QStringLiteral("12-ara-odeme.png"), QStringLiteral("13-masa-birlestir.png")};
    const QStringList written = QDir(pictures).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString &name : written)
        QVERIFY2(!name.startsWith(QLatin1String("beklenmeyen-")), qPrintable(name));
    for (const QString &name : expected) {
        QVERIFY2(written.contains(name), qPrintable(name + QStringLiteral(" missing: ") + written.join(QLatin1Char(' '))));
        const QImage image(QDir(pictures).filePath(name));
        QVERIFY2(!image.isNull() && image.width() > 200 && image.height() > 100, qPrintable(name));
    }
    // The road went through: the bill was sent, printed and paid.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Yazıcı/Mutfak.txt")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Yazıcı/Adisyon.txt")));
}

// The picture run signs in without a PIN, writes settings and pays a bill:
// on a folder that is not a demo folder it is refused with a message and
// writes nothing. A folder without the marker file is refused before the
// database is even opened; a marker file beside a database that the demo data
// did not fill (a copied marker) is refused before the sign-in.
void TstProgram::pictureRunOnlyOnDemoFolders_data()
{
    QTest::addColumn<QString>("removed");   // what is taken from the demo folder
    QTest::addColumn<QString>("message");   // the refusal starts so
    QTest::addColumn<bool>("opened");       // the database was opened
    QTest::newRow("no marker file") << "Demo.Ini"
                                    << "Resim çekimi (--screenshot) yalnızca örnek program klasöründe çalışır; "
                                    << false;
    QTest::newRow("marker beside a database that is no demo")
        << "seed.sql" << "Resim çekimi (--screenshot) yalnızca örnek veritabanında çalışır; " << true;
}

void TstProgram::pictureRunOnlyOnDemoFolders()
{
    QFETCH(QString, removed);
    QFETCH(QString, message);
    QFETCH(bool, opened);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("klasor"));
    QProcess setUp;
    setUp.start(QStringLiteral("bash"), {DemoFolderScript(), folder});
    QVERIFY(setUp.waitForFinished(30000));
    QCOMPARE(setUp.exitCode(), 0);
    QVERIFY(QFile::remove(QDir(folder).filePath(removed)));
    const QString pictures = base.filePath(QStringLiteral("resimler"));
    const Run r = Start({QStringLiteral("--folder"), folder, QStringLiteral("--screenshot"), pictures}, 120000);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(pictures));
    QVERIFY(QDir(folder + QStringLiteral("/Yazıcı")).entryList(QDir::Files).isEmpty());
    const QString db = folder + QStringLiteral("/DB/RIVUVEZ.MDB");
    if (!opened) {
        QCOMPARE(QFileInfo(db).size(), qint64(0));
        return;
    }
    // Opened as at any start (the schema made), but no bill and none of the
    // settings of the run.
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        c.setDatabaseName(db);
        QVERIFY(c.open());
        QSqlQuery q(c);
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM ADISYON) + (SELECT COUNT(*) FROM ADSSATIR) + "
                                      "(SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Adisyon Dil Seçenekleri Sunulsun')")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// libcurl (mail, FTP), libpq (the typed reads on PostgreSQL), libxlsxwriter
// (Excel books) and Qt Charts
// with its OpenGL libraries are loaded when first used: neither the program
// nor a library it needs pulls them in at the start. The chart module beside
// the program is the one that brings Qt Charts.
void TstProgram::startsWithoutLibrariesLoadedWhenFirstUsed_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("libcurl") << "libcurl.so";
    QTest::newRow("libpq") << "libpq.so";
    QTest::newRow("libxlsxwriter") << "libxlsxwriter.so";
    QTest::newRow("Qt Charts") << "libQt6Charts.so";
    QTest::newRow("Qt OpenGL widgets") << "libQt6OpenGLWidgets.so";
}

void TstProgram::startsWithoutLibrariesLoadedWhenFirstUsed()
{
    QFETCH(QString, library);
    auto needed = [](const QString &file) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {file});
        if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(ldd.readAllStandardOutput());
    };
    const QString program = needed(Program());
    QVERIFY2(program.contains(QStringLiteral("libQt6Widgets.so")), qPrintable(program));
    QVERIFY2(!program.contains(library), qPrintable(program));
    const QString module = QFileInfo(Program()).absolutePath() + QStringLiteral("/libzivochart.so");
    QVERIFY2(QFileInfo::exists(module), qPrintable(module));
    if (library.startsWith(QLatin1String("libQt6")))
        QVERIFY2(needed(module).contains(library), qPrintable(needed(module)));
}

QTEST_GUILESS_MAIN(TstProgram)
#include "tst_program.moc"
