// INI files, program-folder paths, code pages and files named once written.
#include "core/base/IniFile.h"
#include "core/base/PendingFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TstTextFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void iniKeepsOrderAndTurkishKeys();
    void iniReadsWindows1254();
    void iniLookupIgnoresCaseAndKeepsSpelling();
    void iniWritesOwnerOnly();
    void iniTurkishLetterCase_data();
    void iniTurkishLetterCase();
    void iniUnreadableIsNeverOverwritten();
    void iniAppendEntryKeepsEveryEntry();
    void resolvePathIgnoresCase();
    void cp857Bytes();
    void pendingFileNamedOnce_data();
    void pendingFileNamedOnce();
};

// A key set in an existing section goes after that section's last entry and before the blank line
// that ends it, and a new section goes at the very end; the comment line, the CRLF endings and the
// spelling of the keys already in the file are all kept.
void TstTextFiles::iniKeepsOrderAndTurkishKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; yorum\r\n[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=1\r\nZeta=2\r\n\r\n[Database]\r\nSQL Server 2000=0\r\n");
    }
    IniFile ini(path);
    ini.setValue(QStringLiteral("Otel"), QStringLiteral("Alfa Şube"), QStringLiteral("ç"));
    ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\RIVUVEZ.MDB"));
    QVERIFY(ini.save());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file is read back as UTF-8, so the Turkish letters must come out in that encoding.
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text, QStringLiteral("; yorum\r\n[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=1\r\nZeta=2\r\n"
                                  "Alfa Şube=ç\r\n\r\n[Database]\r\nSQL Server 2000=0\r\n"
                                  "[Hotel]\r\nVeri Tabanı Dosyası=DB\\RIVUVEZ.MDB\r\n"));
}

// A file whose bytes are not valid UTF-8 is read as Windows-1254, so its section, key and value
// come back as the right Turkish letters.
void TstTextFiles::iniReadsWindows1254()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Eski.Ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "[Şube]\r\nAdı=Çağ" in Windows-1254.
        f.write("[\xDE" "ube]\r\nAd\xFD=\xC7" "a\xF0\r\n");
    }
    IniFile ini(path);
    QCOMPARE(ini.value(QStringLiteral("Şube"), QStringLiteral("Adı")), QStringLiteral("Çağ"));
    // Written back as UTF-8.
    QVERIFY(ini.save());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(textcodec::IsValidUtf8(f.readAll()));
}

// Section and key lookups ignore letter case. A write under another casing changes the stored
// entry and keeps its spelling, and render writes CRLF endings even though the text was parsed
// with plain LF.
void TstTextFiles::iniLookupIgnoresCaseAndKeepsSpelling()
{
    IniFile ini;
    ini.parse(QStringLiteral("[Otel]\nProgram Tarihi=45000\n"));
    bool found = false;
    QCOMPARE(ini.value(QStringLiteral("OTEL"), QStringLiteral("program tarihi"), QString(), &found), QStringLiteral("45000"));
    QVERIFY(found);
    ini.setValue(QStringLiteral("otel"), QStringLiteral("PROGRAM TARIHI"), QStringLiteral("45001"));
    QCOMPARE(ini.render(), QStringLiteral("[Otel]\r\nProgram Tarihi=45001\r\n"));
    // For a missing section and key, the found flag is set back to false, not left true from the
    // call before.
    ini.value(QStringLiteral("Yok"), QStringLiteral("Yok"), QString(), &found);
    QVERIFY(!found);
}

void TstTextFiles::iniWritesOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    // With the trailing true, the file is expected to be readable by its owner and by neither
    // group nor others.
    QVERIFY(IniFile::Write(path, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                           QStringLiteral("gizli"), true));
    const QFileDevice::Permissions p = QFile(path).permissions();
    QVERIFY(p & QFileDevice::ReadOwner);
    QVERIFY(!(p & QFileDevice::ReadGroup));
    QVERIFY(!(p & QFileDevice::ReadOther));
}

// Sections and keys match with the Turkish letter rules; the dotted and the
// dotless I count as one letter, so English keys typed in capitals on a
// Turkish keyboard match as well.
void TstTextFiles::iniTurkishLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("Turkish capitals") << QStringLiteral("Veri Tabanı Dosyası") << QStringLiteral("VERİ TABANI DOSYASI") << true;
    QTest::newRow("Turkish small") << QStringLiteral("VERİ TABANI DOSYASI") << QStringLiteral("veri tabanı dosyası") << true;
    QTest::newRow("other letters") << QStringLiteral("Şube Çağrı Gönder Üst") << QStringLiteral("şUBE çAĞRI gÖNDER üST") << true;
    QTest::newRow("English capitals with plain I") << QStringLiteral("Numeric Pswd") << QStringLiteral("NUMERIC PSWD") << true;
    QTest::newRow("English capitals with dotted İ") << QStringLiteral("Login Name") << QStringLiteral("LOGİN NAME") << true;
    QTest::newRow("different letter") << QStringLiteral("Şube") << QStringLiteral("Sube") << false;
    QTest::newRow("different length") << QStringLiteral("Tarih") << QStringLiteral("Tarihi") << false;
}

void TstTextFiles::iniTurkishLetterCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    IniFile ini;
    // Each row builds a file with one section and one key spelled as stored, then asks with the
    // other spelling for both of them.
    ini.parse(QStringLiteral("[") + stored + QStringLiteral("]\n") + stored + QStringLiteral("=1\n"));
    bool has = false;
    // On a miss, value returns the empty default string.
    QCOMPARE(ini.value(asked, asked, QString(), &has), found ? QStringLiteral("1") : QString());
    QCOMPARE(has, found);
    // A write under the other spelling changes the entry; it adds none.
    ini.setValue(asked, asked, QStringLiteral("2"));
    // On a miss the write adds a second section under the asked spelling and leaves the stored
    // value at 1; on a match it replaces the value in place.
    QCOMPARE(ini.sections().size(), found ? 1 : 2);
    QCOMPARE(ini.value(stored, stored), found ? QStringLiteral("2") : QStringLiteral("1"));
}

// A file that exists but cannot be read is never replaced: a write refuses
// instead of putting one value in place of all the file held.
void TstTextFiles::iniUnreadableIsNeverOverwritten()
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be read as a file, for any user.
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    // readFailed must be true here, unlike the missing file tested below, which also reads no
    // text.
    QVERIFY(QDir().mkdir(path));
    IniFile ini(path);
    QVERIFY(ini.readFailed());
    ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
    // Both save on the object and the static Write refuse, so the folder stays a folder.
    QVERIFY(!ini.save());
    QVERIFY(!IniFile::Write(path, QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1")));
    QVERIFY(QFileInfo(path).isDir());
    // No file, hidden ones included, may be left in the folder by either refused write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A missing file is no failure.
    IniFile missing(dir.filePath(QStringLiteral("Yok.Ini")));
    QVERIFY(!missing.readFailed());
}

// A log entry never replaces another one: a key already in the section gets
// " (2)", " (3)" ... after it.
void TstTextFiles::iniAppendEntryKeepsEveryEntry()
{
    QTemporaryDir dir;
    // The Actions subfolder does not exist in the fresh temporary folder, so the first AppendEntry
    // succeeding means it makes its own way to the file.
    const QString path = dir.filePath(QStringLiteral("Actions/SQL01.01.2026"));
    QStringList used;
    for (int i = 0; i < 4; ++i) {
        QString key;
        // The last argument receives the key actually used; the fourth call with the same key gets
        // " (4)" because the plain key and the " (2)" and " (3)" keys are already taken.
        QVERIFY(IniFile::AppendEntry(path, QStringLiteral("Liste"), QStringLiteral("01.01.2026 10:00:00 (45)"),
                                     QString::number(i), &key));
        used << key;
    }
    QCOMPARE(used, (QStringList{QStringLiteral("01.01.2026 10:00:00 (45)"), QStringLiteral("01.01.2026 10:00:00 (45) (2)"),
                                QStringLiteral("01.01.2026 10:00:00 (45) (3)"), QStringLiteral("01.01.2026 10:00:00 (45) (4)")}));
    // Reading the file back shows each of the four values kept under its own key.
    IniFile ini(path);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ini.value(QStringLiteral("Liste"), used.at(i)), QString::number(i));
}

void TstTextFiles::resolvePathIgnoresCase()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("DB"));
    QFile f(dir.filePath(QStringLiteral("DB/RivuVez.mdb")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    progfolder::SetProgramFolder(dir.path());
    // Each part of the path that exists is matched regardless of case and given its spelling on
    // disk, and backslashes become slashes under the program folder.
    QCOMPARE(progfolder::ResolvePath(QStringLiteral("db\\RIVUVEZ.MDB")), dir.path() + QStringLiteral("/DB/RivuVez.mdb"));
    // Missing parts are kept as written.
    QCOMPARE(progfolder::ResolvePath(QStringLiteral("Tnm\\x.Tnm")), dir.path() + QStringLiteral("/Tnm/x.Tnm"));
    // EnsureFolder creates the folder and keeps the trailing slash on the path it returns.
    QCOMPARE(progfolder::EnsureFolder(QStringLiteral("Errors\\")), dir.path() + QStringLiteral("/Errors/"));
    QVERIFY(QDir(dir.filePath(QStringLiteral("Errors"))).exists());
    // A path whose ".." parts climb out of the folder is not inside it, even though its text
    // starts with the folder's path.
    QVERIFY(!progfolder::IsInside(dir.path() + QStringLiteral("/Rpr/../../x"), dir.path() + QStringLiteral("/Rpr")));
    QVERIFY(progfolder::IsInside(dir.path() + QStringLiteral("/Rpr/a/b.RPR"), dir.path() + QStringLiteral("/Rpr")));
}

void TstTextFiles::cp857Bytes()
{
    // Turkish letters in the receipt printers' code page.
    QCOMPARE(textcodec::Encode(QStringLiteral("ğĞıİşŞçÇöÖüÜ"), QStringLiteral("CP857")),
             QByteArray("\xA7\xA6\x8D\x98\x9F\x9E\x87\x80\x94\x99\x81\x9A"));
    // A character with no code in CP857 is written as a question mark instead of failing the whole
    // text.
    QCOMPARE(textcodec::Encode(QStringLiteral("a€b"), QStringLiteral("CP857")), QByteArray("a?b"));
    QCOMPARE(textcodec::Decode(QByteArray("\xA7\x8D"), QStringLiteral("CP857")), QStringLiteral("ğı"));
}

void TstTextFiles::pendingFileNamedOnce_data()
{
    QTest::addColumn<bool>("hidden");   // the fallback: a hidden temporary file until published
    QTest::newRow("unnamed file") << false;
    QTest::newRow("hidden file") << true;
}

// A file written now has no name in its folder until it is published; it
// never takes the name of a file there, and one that is never published
// leaves nothing behind.
void TstTextFiles::pendingFileNamedOnce()
{
    // Fallback sets the variable only for the hidden rows and always clears it in its destructor,
    // so the next row and any later test start without it.
    QFETCH(bool, hidden);
    struct Fallback {
        explicit Fallback(bool on)
        {
            if (on)
                qputenv("ZIVO_TEST_HIDDEN_PENDING_FILES", "1");
        }
        ~Fallback() { qunsetenv("ZIVO_TEST_HIDDEN_PENDING_FILES"); }
    } fallback(hidden);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Counts the hidden temporary files by the ".pending-" in their names; in the unnamed mode the
    // count stays at 0 even while a write is pending.
    const auto pending = [&folder] { return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".pending-")).size(); };
    auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(yok)");
    };
    QString err;
    {
        PendingFile first(folder);
        QVERIFY2(first.Write("BIR", &err), qPrintable(err));
        // After Write the folder lists no visible file at all; the name appears only at Publish.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        QCOMPARE(pending(), hidden ? 1 : 0);
        QCOMPARE(first.Publish(QStringLiteral("GX01.ZRP"), &err), folder + QStringLiteral("/GX01.ZRP"));
        QCOMPARE(pending(), 0);
    }
    PendingFile second(folder);
    QVERIFY2(second.Write("IKI", &err), qPrintable(err));
    // The name is already taken by the first file, so the second gets "_2" before the extension
    // and the first file keeps its content.
    QCOMPARE(second.Publish(QStringLiteral("GX01.ZRP"), &err), folder + QStringLiteral("/GX01_2.ZRP"));
    QCOMPARE(read(folder + QStringLiteral("/GX01.ZRP")), QByteArray("BIR"));
    QCOMPARE(read(folder + QStringLiteral("/GX01_2.ZRP")), QByteArray("IKI"));
    // Readable as a file written by other means, not only by its owner.
    QFile plain(folder + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The published file's permissions must equal those of a file created by a plain QFile open in
    // the same folder.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/GX01.ZRP")).permissions(), plain.permissions());
    QVERIFY(plain.remove());
    {
        // This object is never published, so its destructor must leave nothing, hidden or not, in
        // the folder.
        PendingFile dropped(folder);
        QVERIFY2(dropped.Write("UC", &err), qPrintable(err));
        QCOMPARE(pending(), hidden ? 1 : 0);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({QStringLiteral("GX01.ZRP"), QStringLiteral("GX01_2.ZRP")}));
    // A folder that is not there: told at the write, nothing named.
    PendingFile nowhere(folder + QStringLiteral("/yok"));
    // The failure is reported by Write itself, with the error text starting with the folder path
    // and " : ".
    QVERIFY(!nowhere.Write("DORT", &err));
    QVERIFY2(err.startsWith(folder + QStringLiteral("/yok : ")), qPrintable(err));
    // Publish after a failed Write returns an empty path and creates no file.
    QVERIFY(nowhere.Publish(QStringLiteral("GX02.ZRP"), &err).isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/yok/GX02.ZRP")));
}

QTEST_GUILESS_MAIN(TstTextFiles)

#include "tst_textfiles.moc"
