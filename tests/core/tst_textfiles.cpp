// INI files, program-folder paths and code pages.
#include "IniFile.h"
#include "ProgramFolder.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests for IniFile, the progfolder path helpers and textcodec, each one working in its own
// temporary folder.
class TstTextFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void iniKeepsOrderAndTurkishKeys();
    void iniReadsWindows1254();
    void iniLookupIgnoresCaseAndKeepsSpelling();
    void iniWritesOwnerOnly();
    void resolvePathIgnoresCase();
    void cp857Bytes();
};

// Saving keeps the comment, the blank line, the CRLF line ends and the key order. A new key goes
// at the end of its section, before the blank line; an unknown section goes at the end of the
// file. Turkish letters are written as UTF-8.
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
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text, QStringLiteral("; yorum\r\n[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=1\r\nZeta=2\r\n"
                                  "Alfa Şube=ç\r\n\r\n[Database]\r\nSQL Server 2000=0\r\n"
                                  "[Hotel]\r\nVeri Tabanı Dosyası=DB\\RIVUVEZ.MDB\r\n"));
}

// A file that is not valid UTF-8 is read as Windows-1254, and saving rewrites it as UTF-8.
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

// Sections and keys match regardless of case, while setValue keeps the file's own spelling of
// both. render writes CRLF even though the parsed text used bare LF, and found is false for a key
// that is absent.
void TstTextFiles::iniLookupIgnoresCaseAndKeepsSpelling()
{
    IniFile ini;
    ini.parse(QStringLiteral("[Otel]\nProgram Tarihi=45000\n"));
    bool found = false;
    QCOMPARE(ini.value(QStringLiteral("OTEL"), QStringLiteral("program tarihi"), QString(), &found), QStringLiteral("45000"));
    QVERIFY(found);
    ini.setValue(QStringLiteral("otel"), QStringLiteral("PROGRAM TARIHI"), QStringLiteral("45001"));
    QCOMPARE(ini.render(), QStringLiteral("[Otel]\r\nProgram Tarihi=45001\r\n"));
    ini.value(QStringLiteral("Yok"), QStringLiteral("Yok"), QString(), &found);
    QVERIFY(!found);
}

// Passing true as the last argument makes Write leave the file readable by its owner alone; the
// test checks this through the group and other read bits.
void TstTextFiles::iniWritesOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    QVERIFY(IniFile::Write(path, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                           QStringLiteral("gizli"), true));
    const QFileDevice::Permissions p = QFile(path).permissions();
    QVERIFY(p & QFileDevice::ReadOwner);
    QVERIFY(!(p & QFileDevice::ReadGroup));
    QVERIFY(!(p & QFileDevice::ReadOther));
}

// ResolvePath turns backslashes into slashes and matches each existing part regardless of case,
// returning the spelling found on disk.
void TstTextFiles::resolvePathIgnoresCase()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("DB"));
    QFile f(dir.filePath(QStringLiteral("DB/RivuVez.mdb")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    progfolder::SetProgramFolder(dir.path());
    QCOMPARE(progfolder::ResolvePath(QStringLiteral("db\\RIVUVEZ.MDB")), dir.path() + QStringLiteral("/DB/RivuVez.mdb"));
    // Missing parts are kept as written.
    QCOMPARE(progfolder::ResolvePath(QStringLiteral("Tnm\\x.Tnm")), dir.path() + QStringLiteral("/Tnm/x.Tnm"));
    // EnsureFolder creates the folder and returns it with a trailing slash.
    QCOMPARE(progfolder::EnsureFolder(QStringLiteral("Errors\\")), dir.path() + QStringLiteral("/Errors/"));
    QVERIFY(QDir(dir.filePath(QStringLiteral("Errors"))).exists());
    // A path that starts under Rpr but climbs out through .. counts as outside.
    QVERIFY(!progfolder::IsInside(dir.path() + QStringLiteral("/Rpr/../../x"), dir.path() + QStringLiteral("/Rpr")));
    QVERIFY(progfolder::IsInside(dir.path() + QStringLiteral("/Rpr/a/b.RPR"), dir.path() + QStringLiteral("/Rpr")));
}

void TstTextFiles::cp857Bytes()
{
    // Turkish letters in the receipt printers' code page.
    QCOMPARE(textcodec::Encode(QStringLiteral("ğĞıİşŞçÇöÖüÜ"), QStringLiteral("CP857")),
             QByteArray("\xA7\xA6\x8D\x98\x9F\x9E\x87\x80\x94\x99\x81\x9A"));
    // A character with no CP857 code comes out as ?, and Decode maps bytes back to the same
    // letters Encode produced.
    QCOMPARE(textcodec::Encode(QStringLiteral("a€b"), QStringLiteral("CP857")), QByteArray("a?b"));
    QCOMPARE(textcodec::Decode(QByteArray("\xA7\x8D"), QStringLiteral("CP857")), QStringLiteral("ğı"));
}

QTEST_GUILESS_MAIN(TstTextFiles)
#include "tst_textfiles.moc"
