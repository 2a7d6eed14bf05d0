// Bill files: open bills written to a pair of XML rowset files and read into
// another installation, also of the other engine; a file read twice makes no
// second bill; a malformed or truncated file is refused whole, with its name;
// the export's deletion takes only the exported bills and frees their tables.
#include "pos/BillFiles.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The engine of the workspaces made while it lives.
class EngineSwitch
{
public:
    explicit EngineSwitch(const QByteArray &engine) : m_previous(qgetenv("ZIVO_TEST_ENGINE"))
    {
        qputenv("ZIVO_TEST_ENGINE", engine);
    }
    ~EngineSwitch() { qputenv("ZIVO_TEST_ENGINE", m_previous); }

private:
    QByteArray m_previous;
};

const QStringList kSeed = {
    kDepartRestoran,
    kWaiterAli,
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('K1','KÖFTE','YEMEK',50,'1',1)"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('I1','AYRAN','ICECEK',10,'2',2)"),
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('5','01',1)"),
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('7','01',1)"),
};

// Two open bills with lines of every kind of value, one without lines.
bool SeedBills()
{
    return Seed({
        QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,GARSONKODU,MUSTERIADI,TOPLAM,STOPLAM,"
                       "KISI,FISLI,DIRTY,INDORAN) VALUES (41,'01','5',?,?,'01','ŞİŞLİ ÇAĞRI ığüö',130.5,130.5,3,1,1,0.1)"),
        QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TOPLAM,KISI) VALUES (42,'01','7',?,?,0,1)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H) "
                       "VALUES (41,'K1','az pişmiş <acılı> & \"sade\"',2,50,100,1,1,'01',0)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H) "
                       "VALUES (41,'I1',3.05,10,30.5,0,0,'01',1)"),
    }, [](const QString &s) {
        return s.contains(QLatin1String("ADISYON (")) ? QVariantList{QDate(2026, 12, 13), QTime(19, 45, 10)} : QVariantList();
    });
}

// The two seeded bills written as a pair into `path` and deleted here, so the
// pair waits to be read back.
bool PairWaiting(const QString &path)
{
    if (!Seed(kSeed) || !SeedBills())
        return false;
    const billfiles::ExportResult exported = billfiles::ExportBills(FSDM->DB, path);
    return exported.ok && billfiles::DeleteExportedBills(FSDM->DB, exported, nullptr);
}

// A bill or line as compared between installations: every value but the keys.
QList<QVariantMap> Comparable(const QList<QVariantMap> &rows)
{
    QList<QVariantMap> out;
    for (QVariantMap r : rows) {
        r.remove(QStringLiteral("FISCOUNTER"));
        r.remove(QStringLiteral("COUNTER"));
        for (auto it = r.begin(); it != r.end(); ++it)
            if (it.value().metaType().id() == QMetaType::Double || it.value().metaType().id() == QMetaType::LongLong)
                it.value() = QString::number(it.value().toDouble(), 'g', 12);
        out << r;
    }
    return out;
}

// The child of the concurrent read: the pair in the program folder.
int ChildMain()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    const billfiles::ImportResult r =
        billfiles::ImportBills(FSDM->DB, qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/adisyon"), nullptr);
    printf("%s\n", r.ok ? "read" : (r.alreadyRead ? "already" : qPrintable(r.error)));
    return r.ok || r.alreadyRead ? 0 : 1;
}

}  // namespace

class TstBillFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void roundTripToOtherEngine();
    void readTwiceMakesOneBill();
    void twoWorkstationsReadOnePair();
    void readOnAConnectionOfItsOwn();
    void malformedFilesRefusedWhole_data();
    void malformedFilesRefusedWhole();
    void deleteTakesOnlyExportedBills();
    void deleteRefusedWhenChangedSinceExport_data();
    void deleteRefusedWhenChangedSinceExport();
    void rowErrorStopsOrSkips();
};

// The bills and lines of one engine, exported, read by a database of the other
// engine: the same bills with new keys, their lines following them.
void TstBillFiles::roundTripToOtherEngine()
{
    QTemporaryDir files;
    const QString path = files.path() + QStringLiteral("/adisyon");
    billfiles::Rowset sentBills, sentLines;
    const QByteArray home = qgetenv("ZIVO_TEST_ENGINE");
    {
        ZIVO_WORKSPACE(a);
        QVERIFY(a.start());
        QVERIFY(Seed(kSeed));
        QVERIFY(SeedBills());
        const billfiles::ExportResult r = billfiles::ExportBills(FSDM->DB, path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.billKeys, (QList<int>{41, 42}));
        QCOMPARE(r.lines, 2);
        QString err;
        QVERIFY2(billfiles::ReadRowset(path, QStringLiteral("ADISYON"), &sentBills, &err), qPrintable(err));
        QVERIFY2(billfiles::ReadRowset(billfiles::LinesFileName(path), QStringLiteral("ADSSATIR"), &sentLines, &err),
                 qPrintable(err));
    }
    {
        EngineSwitch other(home == "pg" ? QByteArray("sqlite") : QByteArray("pg"));
        ZIVO_WORKSPACE(b);
        QVERIFY(b.start());
        QCOMPARE(CoreValues.SqlServerMode, home != "pg");
        QVERIFY(Seed(kSeed));
        // A bill of its own, so the new keys must go above it.
        QVERIFY(Seed({QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (500,'01','9',0)")}));
        const billfiles::ImportResult r = billfiles::ImportBills(FSDM->DB, path, nullptr);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.newBillKeys.size(), 2);
        QCOMPARE(r.lines, 2);
        for (int k : r.newBillKeys)
            QVERIFY(k > 500);
        // Read back through a second export of the other installation.
        const QString again = QDir(files.path()).filePath(QStringLiteral("geri"));
        QVERIFY(billfiles::ExportBills(FSDM->DB, again).ok);
        billfiles::Rowset gotBills, gotLines;
        QString err;
        QVERIFY(billfiles::ReadRowset(again, QStringLiteral("ADISYON"), &gotBills, &err));
        QVERIFY(billfiles::ReadRowset(billfiles::LinesFileName(again), QStringLiteral("ADSSATIR"), &gotLines, &err));
        gotBills.rows.removeFirst();   // its own bill 500 comes first
        QCOMPARE(Comparable(gotBills.rows), Comparable(sentBills.rows));
        QCOMPARE(Comparable(gotLines.rows), Comparable(sentLines.rows));
        // The lines follow the first bill's new key.
        QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + QString::number(r.newBillKeys.first())), 2);
        QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER=") + QString::number(r.newBillKeys.first())),
                 QStringLiteral("ŞİŞLİ ÇAĞRI ığüö"));
    }
}

void TstBillFiles::readTwiceMakesOneBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(SeedBills());
    const QString path = ws.path(QStringLiteral("adisyon"));
    const billfiles::ExportResult exported = billfiles::ExportBills(FSDM->DB, path);
    QVERIFY(exported.ok);
    // Without a connection nothing is written, deleted or read, and each says why.
    const billfiles::ExportResult unsent = billfiles::ExportBills(nullptr, ws.path(QStringLiteral("bos")));
    QVERIFY(!unsent.ok);
    QCOMPARE(unsent.error, TRivuvezDB::NoConnectionText());
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("bos"))));
    QString err;
    QVERIFY(!billfiles::DeleteExportedBills(nullptr, exported, &err));
    QCOMPARE(err, TRivuvezDB::NoConnectionText());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QVERIFY(billfiles::DeleteExportedBills(FSDM->DB, exported, nullptr));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    const billfiles::ImportResult unread = billfiles::ImportBills(nullptr, path, nullptr);
    QVERIFY(!unread.ok);
    QCOMPARE(unread.error, TRivuvezDB::NoConnectionText());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    const billfiles::ImportResult first = billfiles::ImportBills(FSDM->DB, path, nullptr);
    QVERIFY2(first.ok, qPrintable(first.error));
    const billfiles::ImportResult second = billfiles::ImportBills(FSDM->DB, path, nullptr);
    QVERIFY(!second.ok);
    QVERIFY(second.alreadyRead);
    QVERIFY(second.error.contains(QLatin1String("adisyon")));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 2);
}

// The pair read on a connection of its own (not the program's shared one): the
// new bills' keys are drawn in the bills' own transaction on that connection
// (on the file engine the shared connection could not take the write lock the
// reading connection holds).
void TstBillFiles::readOnAConnectionOfItsOwn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString path = ws.path(QStringLiteral("adisyon"));
    QVERIFY(PairWaiting(path));
    TRivuvezDB own;
    own.SetConnectionString(FSDM->DB->ConnectionString());
    const billfiles::ImportResult r = billfiles::ImportBills(&own, path, nullptr);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.newBillKeys.size(), 2);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 2);
    for (const int key : r.newBillKeys)
        QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 1);
}

// Two workstations reading the same pair at the same moment: one of them makes
// the bills, the other is told the pair was read.
void TstBillFiles::twoWorkstationsReadOnePair()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(PairWaiting(ws.path(QStringLiteral("adisyon"))));
    QList<QByteArray> outputs;
    QString err;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("import"), 2, &outputs, &err), qPrintable(err));
    QStringList said;
    for (const QByteArray &o : outputs)
        said << QString::fromUtf8(o).trimmed();
    said.sort();
    QCOMPARE(said, (QStringList{QStringLiteral("already"), QStringLiteral("read")}));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 2);
}

void TstBillFiles::malformedFilesRefusedWhole_data()
{
    QTest::addColumn<QString>("which");    // "bills" or "lines"
    QTest::addColumn<QString>("damage");   // what is done to the file
    QTest::newRow("bills truncated") << "bills" << "truncate";
    QTest::newRow("lines truncated") << "lines" << "truncate";
    QTest::newRow("bills not xml") << "bills" << "garbage";
    QTest::newRow("lines file missing") << "lines" << "remove";
    QTest::newRow("number that is no number") << "lines" << "badnumber";
    QTest::newRow("line of a bill not in the file") << "lines" << "foreign";
}

void TstBillFiles::malformedFilesRefusedWhole()
{
    QFETCH(QString, which);
    QFETCH(QString, damage);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString path = ws.path(QStringLiteral("adisyon"));
    QVERIFY(PairWaiting(path));
    const QString target = which == QLatin1String("bills") ? path : billfiles::LinesFileName(path);
    QByteArray bytes = ReadFile(target);
    if (damage == QLatin1String("truncate"))
        bytes.truncate(bytes.size() * 2 / 3);
    else if (damage == QLatin1String("garbage"))
        bytes = "Bu bir adisyon dosyası değil";
    else if (damage == QLatin1String("badnumber"))
        bytes.replace("ADET=\"2\"", "ADET=\"iki\"");
    else if (damage == QLatin1String("foreign"))
        bytes.replace("FISCOUNTER=\"41\"", "FISCOUNTER=\"99\"");
    if (damage == QLatin1String("remove")) {
        QVERIFY(QFile::remove(target));
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const billfiles::ImportResult r = billfiles::ImportBills(FSDM->DB, path, nullptr);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QFileInfo(target).fileName()), qPrintable(r.error));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    QCOMPARE(Count(QStringLiteral("ADSAKTARIM")), 0);
}

// A bill opened after the export stays, with its table; the exported tables
// are freed.
void TstBillFiles::deleteTakesOnlyExportedBills()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(SeedBills());
    QVERIFY(Seed({QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('9','01',1)")}));
    const billfiles::ExportResult r = billfiles::ExportBills(FSDM->DB, ws.path(QStringLiteral("adisyon")));
    QVERIFY(r.ok);
    QVERIFY(Seed({QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (43,'01','9',0)"),
                  QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (43,'K1',1,50,50)")}));
    QString err;
    QVERIFY2(billfiles::DeleteExportedBills(FSDM->DB, r, &err), qPrintable(err));
    QCOMPARE(Sql(QStringLiteral("SELECT FISCOUNTER FROM ADISYON")), QStringLiteral("43"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 1);
    QCOMPARE(Count(QStringLiteral("MASALAR"), QStringLiteral("STATU=0")), 2);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='9'")), QStringLiteral("1"));
}

// Another workstation changed an exported bill between the export and the
// user's yes: the file lacks the change, so nothing is deleted.
void TstBillFiles::deleteRefusedWhenChangedSinceExport_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("line added") << "INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (42,'K1',1,50,50)";
    QTest::newRow("quantity changed") << "UPDATE ADSSATIR SET ADET=3,TUTAR=150 WHERE FISCOUNTER=41 AND URUNKODU='K1'";
    QTest::newRow("line deleted") << "DELETE FROM ADSSATIR WHERE FISCOUNTER=41 AND URUNKODU='I1'";
    QTest::newRow("payment taken") << "UPDATE ADISYON SET ONAKIT=30 WHERE FISCOUNTER=41";
    QTest::newRow("bill gone") << "DELETE FROM ADISYON WHERE FISCOUNTER=42";
}

void TstBillFiles::deleteRefusedWhenChangedSinceExport()
{
    QFETCH(QString, change);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(SeedBills());
    const billfiles::ExportResult r = billfiles::ExportBills(FSDM->DB, ws.path(QStringLiteral("adisyon")));
    QVERIFY(r.ok);
    const QString billsBefore = Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON"));
    QVERIFY(Seed({change}));
    const QString bills = Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON"));
    const QString lines = Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR"));
    QString err;
    QVERIFY(!billfiles::DeleteExportedBills(FSDM->DB, r, &err));
    QCOMPARE(err, billfiles::ChangedSinceExportText());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), bills);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), lines);
    QCOMPARE(Count(QStringLiteral("LOG"), QStringLiteral("ISLEM='DOSYAYA AKTAR SIL'")), 0);
    QCOMPARE(billsBefore, QStringLiteral("2"));
}

// A bill that cannot be written (its table has an open bill here already):
// skipped on "no", its lines with it; "yes" stops and leaves nothing, and the
// pair can be read again later.
void TstBillFiles::rowErrorStopsOrSkips()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString path = ws.path(QStringLiteral("adisyon"));
    QVERIFY(PairWaiting(path));
    // Table 5 has an open bill here: the file's bill of table 5 cannot come in.
    QVERIFY(Seed({QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (60,'01','5',0)")}));
    QStringList asked;
    const billfiles::ImportResult stop = billfiles::ImportBills(FSDM->DB, path, [&asked](const QString &e) {
        asked << e;
        return true;
    });
    QVERIFY(!stop.ok);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(Count(QStringLiteral("ADSAKTARIM")), 0);
    const billfiles::ImportResult skip = billfiles::ImportBills(FSDM->DB, path, [](const QString &) { return false; });
    QVERIFY2(skip.ok, qPrintable(skip.error));
    QCOMPARE(skip.skipped, 1);
    QCOMPARE(skip.newBillKeys.size(), 1);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
}

ZIVO_TEST_MAIN_WITH_CHILD(TstBillFiles, "import", ChildMain)
#include "tst_billfiles.moc"
