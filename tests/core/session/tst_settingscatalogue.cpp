// The settings catalogue against the program: every read that still names a
// setting by its texts names a setting of the catalogue, with the catalogue's
// default; the catalogue's rows are well formed.
#include "core/session/SettingsCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QtTest>

namespace {

// The program's folders (tests keep keys of their own).
const char *const kProgramFolders[] = {"app", "core", "designer", "grid", "pos", "reports", "script", "ui"};

// The text of a C++ string literal's inside.
QString Unescaped(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == QLatin1Char('\\') && i + 1 < literal.size())
            ++i;
        out += literal.at(i);
    }
    return out;
}

// One literal read found in the sources: its place, the store it reads and its three texts after
// Unescaped.
struct Read {
    QString where;  // file:line
    settings::Scope scope;
    QString section, key, def;
};

// Every read of the settings store whose section, key and default are all
// written out in the call (a read that builds them is checked by the rows of
// its family only when it runs).
QList<Read> LiteralReads()
{
    // QStringLiteral("...") or QLatin1String("..."); the text inside.
    static const QString text = QStringLiteral("(?:QStringLiteral|QLatin1String)\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)");
    // Group 1 is the function and groups 2 to 4 are section, key and default. The default may also
    // be written QString(), and then group 4 is not captured and the read is checked against an
    // empty default. A call with a variable, a concatenation or any other argument does not match
    // and is not checked. Blanks and line breaks between the arguments are allowed.
    static const QRegularExpression call(QStringLiteral("\\b(ReadParam|ReadConfig|ReadStationConfig)\\s*\\(\\s*") + text +
                                         QStringLiteral("\\s*,\\s*") + text + QStringLiteral("\\s*,\\s*(?:") + text +
                                         QStringLiteral("|QString\\(\\))\\s*\\)"));
    QList<Read> reads;
    // ZIVO_SOURCE_DIR is a compile-time definition. The places in failure messages are relative to
    // it.
    const QDir root(QStringLiteral(ZIVO_SOURCE_DIR));
    for (const char *folder : kProgramFolders) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // An unreadable file is skipped without a word. Only the emptiness check in
            // readsNameCatalogueSettings notices when nothing at all was read.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(source); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                const int line = int(QStringView(source).left(hit.capturedStart()).count(QLatin1Char('\n'))) + 1;
                // Only ReadStationConfig reads the station scope; ReadParam and ReadConfig both
                // read the shared one.
                reads.append({root.relativeFilePath(path) + QLatin1Char(':') + QString::number(line),
                              hit.captured(1) == QLatin1String("ReadStationConfig") ? settings::Scope::Station
                                                                                   : settings::Scope::Shared,
                              Unescaped(hit.captured(2)), Unescaped(hit.captured(3)), Unescaped(hit.captured(4))});
            }
        }
    }
    return reads;
}

}  // namespace

// QtTest runs each private slot as a test. A slot with a _data partner runs once per row of that
// table.
class TstSettingsCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsNameCatalogueSettings();
    void rowsWellFormed();
    void lookups_data();
    void lookups();
};

void TstSettingsCatalogue::readsNameCatalogueSettings()
{
    const QList<Read> reads = LiteralReads();
    // If the source directory were wrong, no read would match and the loop below would pass with
    // nothing checked.
    QVERIFY2(!reads.isEmpty(), "no read found: is ZIVO_SOURCE_DIR the source tree?");
    QStringList wrong;
    for (const Read &r : reads) {
        const settings::Entry *e = settings::Find(r.scope, r.section, r.key);
        if (!e)
            wrong << r.where + QStringLiteral(": \"") + r.section + QStringLiteral("\" / \"") + r.key +
                         QStringLiteral("\" is not in the catalogue");
        else if (e->def != r.def)
            wrong << r.where + QStringLiteral(": \"") + r.key + QStringLiteral("\" read with default \"") + r.def +
                         QStringLiteral("\", the catalogue's is \"") + e->def.toString() + QLatin1Char('"');
    }
    // All mismatches are gathered first, so one run reports every one of them, one per line.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// One row per setting; every default reads as its kind.
void TstSettingsCatalogue::rowsWellFormed()
{
    QSet<QString> seen;
    QStringList wrong;
    for (const settings::Entry &e : settings::Catalogue()) {
        // The name is scope number, section and key joined by '|'. Because the scope is part of
        // it, the same section and key may appear once in each scope without counting as twice.
        const QString name =
            QString::number(int(e.scope)) + QLatin1Char('|') + e.section.toString() + QLatin1Char('|') + e.key.toString();
        if (seen.contains(name))
            wrong << name + QStringLiteral(": twice");
        seen.insert(name);
        if (e.section.isEmpty() || e.key.isEmpty())
            wrong << name + QStringLiteral(": no section or key");
        const QString def = e.def.toString();
        bool ok = true;
        switch (e.type) {
        case settings::Type::Bool:
            // A Bool default must be exactly "0" or "1"; "true" or "" fails.
            ok = def == QLatin1String("0") || def == QLatin1String("1");
            break;
        case settings::Type::Number:
            // A Number default must parse as an integer. "1.5" or an empty text fails.
            def.toInt(&ok);
            break;
        case settings::Type::Time:
            ok = QTime::fromString(def, QStringLiteral("HH:mm")).isValid() ||
                 QTime::fromString(def, QStringLiteral("HH:mm:ss")).isValid();
            break;
        case settings::Type::Text:
            // Any Text default passes, including an empty one.
            break;
        }
        if (!ok)
            wrong << name + QStringLiteral(": default \"") + def + QStringLiteral("\" is not of its kind");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TstSettingsCatalogue::lookups_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // The test compares the found default's text, or "-" when Find returns null, so a single
    // column covers both outcomes.
    QTest::addColumn<QString>("def");  // "-": not in the catalogue
    const int shared = int(settings::Scope::Shared), station = int(settings::Scope::Station);
    QTest::newRow("a setting") << shared << "Adisyon" << "Aynı Ürünleri Tek Satırda Birlestir" << "1";
    // The section is matched with its letter case.
    QTest::newRow("letter case counts") << shared << "ADISYON" << "Aynı Ürünleri Tek Satırda Birlestir" << "-";
    QTest::newRow("a workstation's setting") << station << "Printer" << "Hazır Şablon Genişliği" << "40";
    // This section and key exist only as a station setting, so a shared lookup finds nothing.
    QTest::newRow("not a shared one") << shared << "Printer" << "Hazır Şablon Genişliği" << "-";
    // The expected defaults differ: the USD key gets the default of its own row, and GBP gets the
    // one its family gives.
    QTest::newRow("a row of its own before its family") << shared << "Döviz" << "USD Kuru" << "1.500.000";
    QTest::newRow("a family's member") << shared << "Döviz" << "GBP Kuru" << "1.700.000";
    // A key that has the family's fixed part but nothing in the varying part is not a member.
    QTest::newRow("a family needs its part") << shared << "Döviz" << " Kuru" << "-";
    QTest::newRow("a family by section") << shared << "03Adisyon" << "Adisyonu Direkt Yazdir F.R." << "1";
    QTest::newRow("unknown") << shared << "Adisyon" << "Böyle Bir Ayar Yok" << "-";
}

void TstSettingsCatalogue::lookups()
{
    QFETCH(int, scope);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    const settings::Entry *e = settings::Find(settings::Scope(scope), section, key);
    // Mapping a null entry to "-" lets one compare check both a hit and a miss.
    QCOMPARE(e ? e->def.toString() : QStringLiteral("-"), def);
}

QTEST_GUILESS_MAIN(TstSettingsCatalogue)
#include "tst_settingscatalogue.moc"
