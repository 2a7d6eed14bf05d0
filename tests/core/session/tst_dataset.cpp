// The data set: its built SELECT, editing with audit rows, branch stamp, empty
// numbers, counter keys, refused kinds of change, lost updates, and the item
// model over it.
#include "core/base/Clock.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

using testsql::Exec;
using testsql::Count;

// One row of the LOG table as the audit checks read it: USER, ISLEM, TABLE, KAYITNO, DEGISIKLIK
// and ICERIK1 land in user, operation, table, recordNo, change and listing, in that order.
struct LogRow {
    QString user, operation, table, recordNo, change, listing;
};

// Reads every audit row through a data set of its own on FSDM->DB, ordered by LOGID so index 0 is
// the oldest write. If the open fails it returns an empty list, which a case expecting rows then
// meets as a wrong size.
QList<LogRow> LogRows()
{
    QList<LogRow> rows;
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT * FROM LOG ORDER BY LOGID");
    if (!ds.Open())
        return rows;
    // Walks the rows with First, Eof and Next and reads each column as text, so a number such as
    // KAYITNO comes back as a string like "1".
    for (ds.First(); !ds.Eof(); ds.Next())
        rows << LogRow{ds.AsString(QStringLiteral("USER")),     ds.AsString(QStringLiteral("ISLEM")),
                       ds.AsString(QStringLiteral("TABLE")),    ds.AsString(QStringLiteral("KAYITNO")),
                       ds.AsString(QStringLiteral("DEGISIKLIK")), ds.AsString(QStringLiteral("ICERIK1"))};
    return rows;
}

// A second workstation on the same database.
std::unique_ptr<TRivuvezDB> OtherStation()
{
    // Builds its own TRivuvezDB from the same connection string, so statements run through it
    // change rows behind the back of any data set opened on FSDM->DB; the caller owns it through
    // the unique_ptr.
    auto db = std::make_unique<TRivuvezDB>();
    db->SetConnectionString(FSDM->DB->ConnectionString());
    return db;
}

}  // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows that the slot of
// the same name reads with QFETCH, and that case then runs once per row.
class TstDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildSelect_data();
    void buildSelect();
    void tableNameFind();
    void openCloseAndReopen();
    void onlyItsConnection();
    void insertEditDelete_data();
    void insertEditDelete();
    void counterKeys();
    void branchStamp();
    void emptyNumbers_data();
    void emptyNumbers();
    void refusedKinds();
    void lostUpdate();
    void emptiedTextEditedAgain_data();
    void emptiedTextEditedAgain();
    void passwordsNeverAudited();
    void auditFailureKeepsTheChange();
    void datesAndTimes();
    void hooks();
    void itemModel();
    void addMissingColumns();
    void keptStatementTexts();
    void postWritesWhatWasSet_data();
    void postWritesWhatWasSet();
    void dateOfValue_data();
    void dateOfValue();
    void numberTexts_data();
    void numberTexts();
    void findRow();
};

void TstDataSet::buildSelect_data()
{
    // Each column feeds one field of TDDSet in buildSelect: filter, userFilter and branchFilter go
    // to eFilter, eFilterUser and eFilterSube, options to eFilterOptions, and expected is the
    // exact text BuildSelect must return, spaces included.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("userFilter");
    QTest::addColumn<QString>("branchFilter");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<QString>("expected");

    // The two checked lengths pin where bracketing stops: a 30-character table name is wrapped in
    // [ ], a 31-character one is used as it stands, which is what lets a join text serve as the
    // table. The QCOMPAREs keep a mistyped fixture from quietly moving a row to the other side of
    // that boundary.
    const QString join31 = QStringLiteral("URUN U INNER JOIN URUNGRUP G ON");
    QCOMPARE(join31.size(), 31);
    const QString name30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    QCOMPARE(name30.size(), 30);

    // Without DISTINCT or TOP the text has two spaces after SELECT; with an order it ends in a
    // space after the ORDER BY list, as the next row shows.
    QTest::newRow("table only") << "URUN" << "" << "" << "" << "" << 0 << "" << "" << false << "SELECT  * FROM [URUN]";
    QTest::newRow("filter and order") << "URUN" << "" << "GRUP=1" << "" << "" << 0 << "ADI" << "" << false
                                      << "SELECT  * FROM [URUN] WHERE ( (GRUP=1) ) ORDER BY ADI ";
    QTest::newRow("30 characters bracketed") << name30 << "" << "" << "" << "" << 0 << "" << "" << false
                                             << "SELECT  * FROM [" + name30 + "]";
    QTest::newRow("31 characters as they stand") << join31 << "" << "" << "" << "" << 0 << "" << "" << false
                                                 << "SELECT  * FROM " + join31;
    // A filter of blanks only counts as empty, so no WHERE is added.
    QTest::newRow("blank filter adds no WHERE") << "URUN" << "" << "   " << "" << "" << 0 << "" << "" << false
                                                << "SELECT  * FROM [URUN]";
    // Filters are joined in the fixed order own, user, branch, each in its own parentheses,
    // separated by " AND " and enclosed in one outer pair.
    QTest::newRow("three filters in order") << "URUN" << "" << "A=1" << "B=2" << "C=3" << 0 << "" << "" << false
                                            << "SELECT  * FROM [URUN] WHERE ( (A=1)  AND  (B=2)  AND  (C=3) )";
    // Each option flag drops just its own filter: here only the user filter B=2 goes and the other
    // two keep their order.
    QTest::newRow("user filter switched off") << "URUN" << "" << "A=1" << "B=2" << "C=3" << int(TDDSet::foNotUseUserFilter)
                                              << "" << "" << false << "SELECT  * FROM [URUN] WHERE ( (A=1)  AND  (C=3) )";
    QTest::newRow("own and branch filter off") << "URUN" << "" << "A=1" << "B=2" << "C=3"
                                               << int(TDDSet::foNotUseFilter | TDDSet::foNotUseSubeFilter) << "" << ""
                                               << false << "SELECT  * FROM [URUN] WHERE ( (B=2) )";
    // With options 7 the expected text has no WHERE at all, though all three filters are set.
    QTest::newRow("all off") << "URUN" << "" << "A=1" << "B=2" << "C=3" << 7 << "" << "" << false << "SELECT  * FROM [URUN]";
    // The keywords come in the order DISTINCT, then TOP with its count, then the column list in
    // place of the asterisk.
    QTest::newRow("columns, distinct, top") << "URUN" << "KODU,ADI" << "" << "" << "" << 0 << "KODU" << "5" << true
                                            << "SELECT DISTINCT TOP 5 KODU,ADI FROM [URUN] ORDER BY KODU ";
    QTest::newRow("top without columns") << "MUSTERI" << "" << "" << "" << "" << 0 << "" << "1000" << false
                                         << "SELECT TOP 1000  * FROM [MUSTERI]";
}

void TstDataSet::buildSelect()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, filter);
    QFETCH(QString, userFilter);
    QFETCH(QString, branchFilter);
    QFETCH(int, options);
    QFETCH(QString, order);
    QFETCH(QString, top);
    QFETCH(bool, distinct);
    QFETCH(QString, expected);
    // No connection is needed: BuildSelect only joins the e* fields into text.
    TDDSet ds(nullptr);
    ds.eTableName = table;
    ds.eColumns = columns;
    ds.eFilter = filter;
    ds.eFilterUser = userFilter;
    ds.eFilterSube = branchFilter;
    ds.eFilterOptions = options;
    ds.eOrder = order;
    ds.eTop = top;
    ds.eDistinct = distinct;
    QCOMPARE(ds.BuildSelect(), expected);
    // Every row also checks that a fresh data set allows change, insert and delete alike.
    QCOMPARE(ds.eAllowedUpdateKinds, int(TDDSet::ukModify | TDDSet::ukInsert | TDDSet::ukDelete));
}

void TstDataSet::tableNameFind()
{
    // TableNameFind takes the word after FROM in CommandText, keeping any brackets; once
    // eTableName is set, it is returned instead of anything in the text.
    TDDSet ds(nullptr);
    ds.CommandText = QStringLiteral("select KODU, ADI from URUN where GRUP='1'");
    QCOMPARE(ds.TableNameFind(), QStringLiteral("URUN"));
    ds.CommandText = QStringLiteral("SELECT * FROM [ADISYON] WHERE 1=1");
    QCOMPARE(ds.TableNameFind(), QStringLiteral("[ADISYON]"));
    ds.eTableName = QStringLiteral("DOVIZ");
    QCOMPARE(ds.TableNameFind(), QStringLiteral("DOVIZ"));
}

void TstDataSet::openCloseAndReopen()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The later RecordCount of 2 relies on DOVIZ holding only the two rows inserted here.
    QVERIFY(Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','AVRO')")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("DOVIZ");
    ds.eFilter = QStringLiteral("KODU='USD'");
    ds.eOrder = QStringLiteral("KODU");
    QString err;
    QVERIFY2(ds.Open(&err), qPrintable(err));
    // Open builds the text from the e* fields and stores it in CommandText, with the filter in
    // parentheses and a space after the order.
    QCOMPARE(ds.CommandText, QStringLiteral("SELECT  * FROM [DOVIZ] WHERE ( (KODU='USD') ) ORDER BY KODU "));
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    // Closing clears the text, so a changed filter takes effect at the next open.
    ds.Close();
    QVERIFY(ds.CommandText.isEmpty());
    ds.eFilter = QStringLiteral("KODU='EUR'");
    QVERIFY(ds.Open());
    QCOMPARE(ds.AsString(QStringLiteral("ADI")), QStringLiteral("AVRO"));
    ds.eFilter = QStringLiteral("KODU IN ('USD','EUR')");
    // ReopenDataSet rebuilds the text, so the IN filter now yields both rows; with ORDER BY KODU,
    // EUR sorts before USD, so after reopening the current record is the first row, EUR.
    ReopenDataSet(&ds);
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(ds.AsString(QStringLiteral("KODU")), QStringLiteral("EUR"));
    // With eNotClrCT the text stays after closing.
    ds.eNotClrCT = true;
    ds.Close();
    // The kept text still holds the IN filter, so the changed filter KODU='USD' is ignored and the
    // count stays 2 instead of 1.
    QVERIFY(!ds.CommandText.isEmpty());
    ds.eFilter = QStringLiteral("KODU='USD'");
    QVERIFY(ds.Open());
    QCOMPARE(ds.RecordCount(), 2);
    // A given command text is used as it stands.
    TDDSet cmd(FSDM->DB);
    cmd.eTableName = QStringLiteral("DOVIZ");
    // A CommandText set before Open is used in place of a built one even with eTableName set, so
    // only KODU is read and FieldCount is 1.
    cmd.CommandText = QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='USD'");
    QVERIFY(cmd.Open());
    QCOMPARE(cmd.FieldCount(), 1);
    // A failed open leaves no stale built text behind.
    TDDSet bad(FSDM->DB);
    bad.eTableName = QStringLiteral("DOVIZ");
    // YOKALAN is no column of DOVIZ, so the engine refuses the statement and Open returns false
    // with the reason in err.
    bad.eFilter = QStringLiteral("YOKALAN=1");
    QVERIFY(!bad.Open(&err));
    QVERIFY(bad.CommandText.isEmpty());
    // Since the failed open cleared the text, this Open builds it again from the corrected filter
    // and finds the single USD row.
    bad.eFilter = QStringLiteral("KODU='USD'");
    QVERIFY(bad.Open());
    QCOMPARE(bad.RecordCount(), 1);
}

// A data set works on the connection it was given and on no other: one given
// a second connection reads what that connection wrote and has not committed;
// one given none refuses to read or number a record, though the shared
// connection is open.
void TstDataSet::onlyItsConnection()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // other is a second connection on the same database; the insert below runs inside its
    // ScopedTransaction and is not committed while mine reads it.
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString err;
    {
        ScopedTransaction transaction(other);
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"), &err), qPrintable(err));
        TDDSet mine(&other);
        mine.eTableName = QStringLiteral("DOVIZ");
        mine.eFilter = QStringLiteral("KODU='USD'");
        QVERIFY2(mine.Open(&err), qPrintable(err));
        QCOMPARE(mine.AsString(QStringLiteral("ADI")), QStringLiteral("DOLAR"));
    }
    TDDSet none(nullptr);
    none.eTableName = QStringLiteral("DOVIZ");
    QVERIFY(!none.Open(&err));
    QCOMPARE(err, TRivuvezDB::NoConnectionText());
    none.CommandText = QStringLiteral("SELECT * FROM DOVIZ");
    // err is cleared first, so the comparison below shows that OpenForReading writes the text
    // itself instead of leaving the earlier message in place.
    err.clear();
    QVERIFY(!typedsql::OpenForReading(&none, &err));
    QCOMPARE(err, TRivuvezDB::NoConnectionText());
    QVERIFY_THROWS_EXCEPTION(SqlError, none.NextKeyValue());
}

void TstDataSet::insertEditDelete_data()
{
    QTest::addColumn<bool>("audit");
    QTest::newRow("audit on") << true;
    QTest::newRow("audit off") << false;
}

void TstDataSet::insertEditDelete()
{
    QFETCH(bool, audit);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The case switches auditing through eUserCode: with the long code every write below adds a
    // LOG row, with the empty code none may appear.
    FSDM->DB->eUserCode = audit ? QStringLiteral("KULLANICI-ADI-UZUN") : QString();
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QVERIFY(ds.IsEmpty());

    // Insert: the key comes from the counter, empty numbers become 0.
    QVERIFY(ds.Append());
    QCOMPARE(ds.GetState(), TDDSet::dsInsert);
    // On an empty MUSTERI the counter hands out 1 as the first key, already in the buffer at
    // Append, before anything is posted.
    QCOMPARE(ds.AsInteger(QStringLiteral("MUSTERIID")), 1);
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("M1"));
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Ali'nin Lokantası"));
    // A text with a decimal comma in a number field is read as 1250.5, as the float lookup below
    // confirms.
    ds.SetValue(QStringLiteral("HLIMITI"), QStringLiteral("1250,50"));
    QVERIFY(ds.Post());
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    // BAKIYE, INDORAN and IPTAL were never set, yet they are stored as 0, not NULL.
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND KODU='M1' AND BAKIYE=0 AND INDORAN=0 AND IPTAL=0")), 1);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT HLIMITI FROM MUSTERI WHERE MUSTERIID=1")), 1250.5);
    QCOMPARE(ds.AsFloat(QStringLiteral("BAKIYE")), 0.0);

    // A post without a change writes nothing.
    QVERIFY(ds.Edit());
    // Setting the value the field already holds counts as no change; the audit list below has four
    // rows (insert, two edits, delete), so this post added none.
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Ali'nin Lokantası"));
    QVERIFY(ds.Post());

    // Edit.
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Veli"));
    // HLIMITI receives a double here and an int in the next edit; both are stored as numbers.
    ds.SetValue(QStringLiteral("HLIMITI"), 99.25);
    // OldValue keeps the value the record had when Edit began, while the buffer already holds
    // Veli.
    QCOMPARE(ds.OldValue(QStringLiteral("UNVAN")).toString(), QStringLiteral("Ali'nin Lokantası"));
    QVERIFY(ds.Post());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE MUSTERIID=1")), QStringLiteral("Veli"));
    // A second edit of the same row (its originals are the posted values).
    QVERIFY(ds.Edit());
    // The change text of this post reads 99.25->10, so the originals were replaced by the values
    // the previous post stored.
    ds.SetValue(QStringLiteral("HLIMITI"), 10);
    QVERIFY(ds.Post());
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT HLIMITI FROM MUSTERI WHERE MUSTERIID=1")), 10.0);

    // Delete.
    QVERIFY(ds.Delete());
    // Deleting the only row leaves the data set empty and the table without rows.
    QVERIFY(ds.IsEmpty());
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 0);

    const QList<LogRow> log = LogRows();
    if (!audit) {
        QCOMPARE(log.size(), 0);
        return;
    }
    // Four rows: EKLE for the insert, YENILE for each of the two edits that changed something, SIL
    // for the delete.
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[0].operation, QStringLiteral("EKLE"));
    // The user code is cut to 15 characters: the 18-character KULLANICI-ADI-UZUN is stored as
    // KULLANICI-ADI-U.
    QCOMPARE(log[0].user, QStringLiteral("KULLANICI-ADI-U"));
    QCOMPARE(log[0].table, QStringLiteral("MUSTERI"));
    QCOMPARE(log[0].recordNo, QStringLiteral("1"));
    QCOMPARE(log[0].change, QStringLiteral("BP : "));
    // In a listing each field name is padded to 12 characters before ": ", each line ends with \r,
    // and the apostrophe of Ali'nin is stored as a space.
    QVERIFY2(log[0].listing.contains(QStringLiteral("UNVAN       : Ali nin Lokantası\r")), qPrintable(log[0].listing));
    QVERIFY(log[0].listing.contains(QStringLiteral("HLIMITI     : 1250.5\r")));
    QCOMPARE(log[1].operation, QStringLiteral("YENILE"));
    // A change text starts with "BP : " and gives each changed field as NAME:old->new followed by
    // " / "; numbers show without trailing zeros, so 1250,50 appears as 1250.5.
    QCOMPARE(log[1].change, QStringLiteral("BP : UNVAN:Ali nin Lokantası->Veli / HLIMITI:1250.5->99.25 / "));
    // An edit's listing shows a changed field as old value, tab, "--> " and new value, and still
    // lists unchanged fields such as KODU.
    QVERIFY(log[1].listing.contains(QStringLiteral("UNVAN       : Ali nin Lokantası\t--> Veli\r")));
    QVERIFY(log[1].listing.contains(QStringLiteral("KODU        : M1\r")));
    QCOMPARE(log[2].change, QStringLiteral("BP : HLIMITI:99.25->10 / "));
    QCOMPARE(log[3].operation, QStringLiteral("SIL"));
    // A deletion has the change text "BD", and its listing holds the row's values as last posted.
    QCOMPARE(log[3].change, QStringLiteral("BD"));
    QCOMPARE(log[3].recordNo, QStringLiteral("1"));
    QVERIFY(log[3].listing.contains(QStringLiteral("KODU        : M1\rUNVAN       : Veli")));
    // All four rows carry the date from zclock::Today in TARIH.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TARIH=") + SQLDate(zclock::Today())),
             QStringLiteral("4"));
}

void TstDataSet::counterKeys()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU) VALUES (57,'M57')")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    // With key 57 already stored, Append offers 58, and after the post the SAYACLAR row for
    // MUSTERI reads 59.
    QCOMPARE(ds.AsInteger(QStringLiteral("MUSTERIID")), 58);
    QVERIFY(ds.Post());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='MUSTERI'")), QStringLiteral("59"));
    // An engine-numbered key draws no counter; the new key is read back.
    TDDSet users(FSDM->DB);
    users.eTableName = QStringLiteral("USER");
    QVERIFY(users.Open());
    QVERIFY(users.Append());
    // USERID is left NULL at Append because the engine numbers it; after Post the data set holds
    // the key the engine gave, and the lookup by that key finds AYSE.
    QVERIFY(users.IsNull(QStringLiteral("USERID")));
    users.SetValue(QStringLiteral("KODU"), QStringLiteral("AYSE"));
    QVERIFY(users.Post());
    QVERIFY(users.AsInteger(QStringLiteral("USERID")) > 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KODU FROM [USER] WHERE USERID=") + users.AsString(QStringLiteral("USERID"))),
             QStringLiteral("AYSE"));
    QCOMPARE(Count(QStringLiteral("SAYACLAR WHERE [TABLENAME]='USER'")), 0);
    // A name whose first "ID" is not at its end draws no counter.
    QVERIFY(Exec(QStringLiteral("CREATE TABLE IDTEST (IDNO INTEGER, ADI VARCHAR(10))")));
    TDDSet other(FSDM->DB);
    other.eTableName = QStringLiteral("IDTEST");
    QVERIFY(other.Open());
    QVERIFY(other.Append());
    QVERIFY(other.IsNull(QStringLiteral("IDNO")));
    // Cancel drops the appended record, leaving the set as empty as the new table.
    other.Cancel();
    QVERIFY(other.IsEmpty());
}

void TstDataSet::branchStamp()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // With eSubeZorunlu set on the data set below, the value of eSUBEID is written into SUBEID of
    // the records it posts.
    FSDM->DB->eSUBEID = QStringLiteral("7");
    // ESKI is stored with branch 0 directly, not through the data set, so only a later post
    // through it can stamp the branch.
    QVERIFY(Exec(QStringLiteral("INSERT INTO [USER] (KODU,SUBEID) VALUES ('ESKI',0)")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("USER");
    ds.eSubeZorunlu = true;
    QVERIFY(ds.Open());
    // A new record takes the branch at once.
    QVERIFY(ds.Append());
    QCOMPARE(ds.AsInteger(QStringLiteral("SUBEID")), 7);
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("YENI"));
    QVERIFY(ds.Post());
    // A record with branch 0 gets it at its next post.
    QVERIFY(ds.Locate(QStringLiteral("KODU"), QStringLiteral("ESKI")));
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("ADI"), QStringLiteral("Eski Kullanıcı"));
    QVERIFY(ds.Post());
    // Two rows now carry branch 7: YENI from its insert and ESKI from its edit, though only ADI
    // was set by hand.
    QCOMPARE(Count(QStringLiteral("[USER] WHERE SUBEID=7")), 2);
    // Without the flag nothing is stamped.
    TDDSet plain(FSDM->DB);
    plain.eTableName = QStringLiteral("USER");
    QVERIFY(plain.Open());
    QVERIFY(plain.Append());
    // Without eSubeZorunlu SUBEID stays NULL, in the buffer and in the stored row.
    QVERIFY(plain.IsNull(QStringLiteral("SUBEID")));
    plain.SetValue(QStringLiteral("KODU"), QStringLiteral("DIGER"));
    QVERIFY(plain.Post());
    QCOMPARE(Count(QStringLiteral("[USER] WHERE KODU='DIGER' AND SUBEID IS NULL")), 1);
}

void TstDataSet::emptyNumbers_data()
{
    QTest::addColumn<bool>("notSetZero");
    QTest::newRow("to zero") << false;
    QTest::newRow("eNotSetNumFZero") << true;
}

void TstDataSet::emptyNumbers()
{
    QFETCH(bool, notSetZero);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A table the catalogue does not know: the kinds come from the engine.
    QVERIFY(Exec(QStringLiteral("CREATE TABLE FIYATTEST (KODU VARCHAR(10) NOT NULL PRIMARY KEY, FIYAT FLOAT, "
                                "PRICEID INTEGER, ADET INTEGER, ACIKLAMA VARCHAR(20))")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("FIYATTEST");
    // With eNotSetNumFZero the empty FIYAT and ADET stay NULL; without it both are stored as 0.
    // PRICEID and the text column ACIKLAMA stay NULL either way.
    ds.eNotSetNumFZero = notSetZero;
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("A"));
    // An empty text in a number field counts as empty, the same as FIYAT, which is never set.
    ds.SetValue(QStringLiteral("ADET"), QStringLiteral(""));
    QVERIFY(ds.Post());
    const QString zero = notSetZero ? QStringLiteral("FIYAT IS NULL AND ADET IS NULL") : QStringLiteral("FIYAT=0 AND ADET=0");
    QCOMPARE(Count(QStringLiteral("FIYATTEST WHERE KODU='A' AND PRICEID IS NULL AND ACIKLAMA IS NULL AND ") + zero), 1);
    // The same on a change.
    QVERIFY(Exec(QStringLiteral("INSERT INTO FIYATTEST (KODU) VALUES ('B')")));
    // Open again so that the row B, inserted behind the data set, is read.
    QVERIFY(ds.Open());
    QVERIFY(ds.Locate(QStringLiteral("KODU"), QStringLiteral("B")));
    QVERIFY(ds.Edit());
    // Only ACIKLAMA is set; the check below shows the edited row's empty numbers handled as on an
    // insert, while PRICEID stays NULL.
    ds.SetValue(QStringLiteral("ACIKLAMA"), QStringLiteral("x"));
    QVERIFY(ds.Post());
    QCOMPARE(Count(QStringLiteral("FIYATTEST WHERE KODU='B' AND PRICEID IS NULL AND ") + zero), 1);
}

void TstDataSet::refusedKinds()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("DOVIZ");
    // Only changes are allowed: Append, Insert and Delete must return false, leave the state at
    // browse and write nothing.
    ds.eAllowedUpdateKinds = TDDSet::ukModify;
    ds.eFilter = QStringLiteral("KODU='USD'");
    QVERIFY(ds.Open());
    // The prompter is cleared so the check at the end sees only what the refusals said.
    ws.prompter()->clear();
    QVERIFY(!ds.Append());
    QVERIFY(!ds.Insert());
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    QVERIFY(!ds.Delete());
    QCOMPARE(Count(QStringLiteral("DOVIZ WHERE KODU='USD'")), 1);
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("ADI"), QStringLiteral("ABD DOLARI"));
    QVERIFY(ds.Post());
    // Changing the kinds on an open data set takes effect at once: Edit is now the refused kind.
    ds.eAllowedUpdateKinds = TDDSet::ukInsert | TDDSet::ukDelete;
    QVERIFY(!ds.Edit());
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    // Refusals are silent.
    QVERIFY(ws.prompter()->said.empty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("ABD DOLARI"));
}

void TstDataSet::lostUpdate()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A user code is set so audit rows are written; the LOG counts below then show which posts
    // went through.
    FSDM->DB->eUserCode = QStringLiteral("KASA1");
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI) VALUES (1,'M1','Bir',10)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI) VALUES (2,'M2','Iki',20)")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    ds.eOrder = QStringLiteral("MUSTERIID");
    QVERIFY(ds.Open());
    // other writes to the same rows while ds keeps the values it read at Open.
    auto other = OtherStation();

    // Another workstation changes the name meanwhile: our change of it fails.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET UNVAN='Baska' WHERE MUSTERIID=1"), {}, other.get()));
    // The post compares UNVAN with its original Bir, which no longer matches Baska, so no row is
    // updated and Post throws SqlError with the message checked below.
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Benim"));
    QString message;
    try {
        ds.Post();
    } catch (const SqlError &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."));
    // After the failed post the record stays in edit so it can be cancelled or changed; no LOG row
    // is written and no transaction is left open.
    QCOMPARE(ds.GetState(), TDDSet::dsEdit);
    ds.Cancel();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE MUSTERIID=1")), QStringLiteral("Baska"));
    QCOMPARE(Count(QStringLiteral("LOG")), 0);
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);

    // A change of another column of the same row goes through.
    QVERIFY(ds.Edit());
    // This post compares only HLIMITI with its original 10, which still matches, so it succeeds
    // and keeps the other station's Baska.
    ds.SetValue(QStringLiteral("HLIMITI"), 15);
    QVERIFY(ds.Post());
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND UNVAN='Baska' AND HLIMITI=15")), 1);
    QCOMPARE(Count(QStringLiteral("LOG")), 1);

    // A row deleted meanwhile can be neither changed nor deleted.
    ds.Next();
    QCOMPARE(ds.AsInteger(QStringLiteral("MUSTERIID")), 2);
    QVERIFY(Exec(QStringLiteral("DELETE FROM MUSTERI WHERE MUSTERIID=2"), {}, other.get()));
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Yeni"));
    // With row 2 gone neither the update nor the delete finds a row; both throw, the local set
    // still counts 2 rows, and the table holds only row 1.
    QVERIFY_THROWS_EXCEPTION(SqlError, ds.Post());
    ds.Cancel();
    QVERIFY_THROWS_EXCEPTION(SqlError, ds.Delete());
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(Count(QStringLiteral("LOG")), 1);
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 1);
}

// A text emptied in an editor is stored empty or NULL; the row is met again by
// the next change of this workstation, and a deletion.
void TstDataSet::emptiedTextEditedAgain_data()
{
    // The three ways an editor can hand an empty text: a null QString, an empty one, and an
    // invalid QVariant.
    QTest::addColumn<QVariant>("emptied");
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("invalid") << QVariant();
}

void TstDataSet::emptiedTextEditedAgain()
{
    QFETCH(QVariant, emptied);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI) VALUES (1,'M1','Bir',10)")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), emptied);
    QVERIFY(ds.Post());
    // NULL and '' are both accepted as stored; the next edit has to find the row whichever form
    // the engine kept.
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND (UNVAN IS NULL OR UNVAN='')")), 1);
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Yeni"));
    // Succeeds only if the comparison with the emptied original finds the row, whatever form it
    // was stored in.
    QVERIFY(ds.Post());
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND UNVAN='Yeni'")), 1);
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("UNVAN"), emptied);
    QVERIFY(ds.Post());
    // The deletion likewise has to find the row by an emptied UNVAN.
    QVERIFY(ds.Delete());
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 0);
}

void TstDataSet::passwordsNeverAudited()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("USER");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("AHMET"));
    // SIFRESI appears in no listing, not even by name; in the change text of the edit it is named
    // but both values show as ****.
    ds.SetValue(QStringLiteral("SIFRESI"), QStringLiteral("gizli-eski"));
    QVERIFY(ds.Post());
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("SIFRESI"), QStringLiteral("gizli-yeni"));
    QVERIFY(ds.Post());
    QVERIFY(ds.Delete());
    const QList<LogRow> log = LogRows();
    QCOMPARE(log.size(), 3);
    for (const LogRow &r : log) {
        QVERIFY2(!r.listing.contains(QStringLiteral("gizli")) && !r.listing.contains(QStringLiteral("SIFRESI")),
                 qPrintable(r.listing));
        QVERIFY(!r.change.contains(QStringLiteral("gizli")));
        // Every listing still carries the other values, here the code AHMET.
        QVERIFY(r.listing.contains(QStringLiteral("AHMET")));
    }
    QCOMPARE(log[1].change, QStringLiteral("BP : SIFRESI:****->**** / "));
}

void TstDataSet::auditFailureKeepsTheChange()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    // Past the dialect layer, which keeps the catalogue's view.
    QSqlQuery raw(FSDM->DB->Database());
    // With LOG and its view gone, every audit write fails.
    QVERIFY(raw.exec(QStringLiteral("DROP VIEW LOGLISTESI")));
    QVERIFY(raw.exec(QStringLiteral("DROP TABLE LOG")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("DOVIZ");
    QVERIFY(ds.Open());
    ws.prompter()->clear();
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("GBP"));
    // The post still succeeds: the row is kept, the audit failure only reaches the prompter as a
    // message starting "Log Kaydedilemedi; ", and no transaction is left open.
    QVERIFY(ds.Post());
    QCOMPARE(Count(QStringLiteral("DOVIZ WHERE KODU='GBP'")), 1);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Log Kaydedilemedi; ")));
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
}

void TstDataSet::datesAndTimes()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("INDTANIM");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    // Dates go in as a QDate or as day.month.year text, times as a QTime or as
    // hours:minutes:seconds text; the SQLDate and SQLTime literals below match what is stored.
    ds.SetValue(QStringLiteral("INDADI"), QStringLiteral("Öğle"));
    ds.SetValue(QStringLiteral("BASTARIH"), QDate(2025, 3, 1));
    ds.SetValue(QStringLiteral("SONTARIH"), QStringLiteral("31.12.2025"));
    ds.SetValue(QStringLiteral("SAAT1"), QTime(11, 30));
    ds.SetValue(QStringLiteral("SAAT2"), QStringLiteral("14:00:00"));
    QVERIFY(ds.Post());
    QCOMPARE(Count(QStringLiteral("INDTANIM WHERE BASTARIH=") + SQLDate(QDate(2025, 3, 1)) + QStringLiteral(" AND SONTARIH=") +
                   SQLDate(QDate(2025, 12, 31))),
             1);
    QCOMPARE(Count(QStringLiteral("INDTANIM WHERE SAAT1=") + SQLTime(QTime(11, 30))), 1);
    TDDSet back(FSDM->DB);
    back.CommandText = QStringLiteral("SELECT * FROM INDTANIM");
    QVERIFY(back.Open());
    QCOMPARE(back.AsDate(QStringLiteral("BASTARIH")), QDate(2025, 3, 1));
    // A date read back as text comes in day.month.year form, the form SONTARIH was given in.
    QCOMPARE(back.AsString(QStringLiteral("SONTARIH")), QStringLiteral("31.12.2025"));
    QCOMPARE(back.AsTime(QStringLiteral("SAAT2")), QTime(14, 0));
    // Changing a date of a read row (the original is compared as stored).
    QVERIFY(back.Edit());
    back.SetValue(QStringLiteral("SONTARIH"), QDate(2026, 1, 31));
    back.SetValue(QStringLiteral("SAAT1"), QTime(12, 0));
    QVERIFY(back.Post());
    QCOMPARE(Count(QStringLiteral("INDTANIM WHERE SONTARIH=") + SQLDate(QDate(2026, 1, 31))), 1);
    // A wrong date is refused before anything is written.
    QVERIFY(back.Edit());
    // SetValue throws at once for text that reads as no date; Cancel then leaves the edit.
    QVERIFY_THROWS_EXCEPTION(SqlError, back.SetValue(QStringLiteral("BASTARIH"), QStringLiteral("31.02.x")));
    back.Cancel();
}

void TstDataSet::hooks()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("DOVIZ");
    ds.eFilter = QStringLiteral("KODU<>'TL'");
    // calls records the order in which the hooks run, compared after Close.
    QStringList calls;
    ds.BeforeOpen = [&](TDDSet &) { calls << QStringLiteral("BeforeOpen"); };
    ds.AfterClose = [&](TDDSet &) { calls << QStringLiteral("AfterClose"); };
    ds.OnNewRecord = [&](TDDSet &d) {
        calls << QStringLiteral("OnNewRecord");
        d.SetValue(QStringLiteral("ADI"), QStringLiteral("varsayılan"));
    };
    // BeforePost throws while KODU is empty, which makes Post throw too and keeps the record in
    // insert state.
    ds.BeforePost = [&](TDDSet &d) {
        calls << QStringLiteral("BeforePost");
        if (d.AsString(QStringLiteral("KODU")).isEmpty())
            throw SqlError(QStringLiteral("Kodu boş olamaz."));
    };
    ds.AfterPost = [&](TDDSet &) { calls << QStringLiteral("AfterPost"); };
    // BeforeDelete throws AbortOperation, so Delete returns false without throwing and CHF stays
    // in the table.
    ds.BeforeDelete = [&](TDDSet &) { throw AbortOperation(); };
    // A calculated field is shown but never posted nor audited.
    ds.CalcFields = {{QStringLiteral("GORUNEN"), schema::ColType::Text}};
    // OnCalcFields fills GORUNEN from KODU, so after the post it reads CHF with an exclamation
    // mark appended.
    ds.OnCalcFields = [](TDDSet &d) { d.SetValue(QStringLiteral("GORUNEN"), d.AsString(QStringLiteral("KODU")) + QStringLiteral("!")); };
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    // OnNewRecord ran inside Append, so its default is already in the buffer.
    QCOMPARE(ds.AsString(QStringLiteral("ADI")), QStringLiteral("varsayılan"));
    // The window's validation stops the post before anything is written.
    QVERIFY_THROWS_EXCEPTION(SqlError, ds.Post());
    QCOMPARE(ds.GetState(), TDDSet::dsInsert);
    QCOMPARE(Count(QStringLiteral("LOG")), 0);
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("CHF"));
    QVERIFY(ds.Post());
    QCOMPARE(ds.AsString(QStringLiteral("GORUNEN")), QStringLiteral("CHF!"));
    QVERIFY(!ds.Delete());
    QCOMPARE(Count(QStringLiteral("DOVIZ WHERE KODU='CHF'")), 1);
    QCOMPARE(LogRows().size(), 1);
    QVERIFY(!LogRows().first().listing.contains(QStringLiteral("GORUNEN")));
    ds.Close();
    // BeforePost appears twice, for the refused post and for the one that went through, while
    // AfterPost appears only once because the refused post never reached it.
    QCOMPARE(calls, (QStringList{"BeforeOpen", "OnNewRecord", "BeforePost", "BeforePost", "AfterPost", "AfterClose"}));
    // Leaving an edited record posts it; an untouched new record is dropped.
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    // Moving to the first row while the new record is untouched drops it, so the count stays 1.
    ds.First();
    QCOMPARE(ds.RecordCount(), 1);
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("ADI"), QStringLiteral("İsviçre Frangı"));
    // Moving away from the edited record posts it, so the state is browse and the stored ADI
    // changed without a Post call.
    ds.Last();
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='CHF'")), QStringLiteral("İsviçre Frangı"));
}

void TstDataSet::itemModel()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI,BAS) VALUES (1,'M1','Bir',10,NULL)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI) VALUES (2,'M2','Iki',1234.5)")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    // eColumns fixes the model's column order, so column 2 is UNVAN, 3 HLIMITI and 4 BAS.
    ds.eColumns = QStringLiteral("MUSTERIID,KODU,UNVAN,HLIMITI,BAS");
    ds.eOrder = QStringLiteral("MUSTERIID");
    QVERIFY(ds.Open());
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(ds.columnCount(), 5);
    QCOMPARE(ds.headerData(2, Qt::Horizontal).toString(), QStringLiteral("UNVAN"));
    QCOMPARE(ds.data(ds.index(1, 2)).toString(), QStringLiteral("Iki"));
    // 10 displays without decimals, while a fraction shows with a point between thousands and a
    // comma before the decimals.
    QCOMPARE(ds.data(ds.index(0, 3)).toString(), QStringLiteral("10"));
    // A fraction in the program's Turkish form, whatever the engine hands.
    QCOMPARE(ds.data(ds.index(1, 3)).toString(), QStringLiteral("1.234,5"));
    // The edit role gives the raw number, not the display text.
    QCOMPARE(ds.data(ds.index(1, 3), Qt::EditRole).toDouble(), 1234.5);
    QVERIFY(ds.flags(ds.index(0, 2)) & Qt::ItemIsEditable);

    // An edit of a cell posts at once.
    QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
    // In browse state setData posts the change at once, emits dataChanged and returns to browse.
    QVERIFY(ds.setData(ds.index(1, 2), QStringLiteral("İki")));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE MUSTERIID=2")), QStringLiteral("İki"));
    QVERIFY(ds.setData(ds.index(0, 4), QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9))));
    // A date-time displays as day.month.year hours:minutes:seconds; the edit role returns the
    // QDateTime itself.
    QCOMPARE(ds.data(ds.index(0, 4)).toString(), QStringLiteral("06.05.2025 07:08:09"));
    QCOMPARE(ds.data(ds.index(0, 4), Qt::EditRole).toDateTime(), QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9)));

    // A record being edited keeps the value until its owner posts it.
    ds.SetRecNo(0);
    QVERIFY(ds.Edit());
    // While the record is in edit, setData only changes the buffer: the model shows Taslak, the
    // table keeps Bir, and Cancel brings Bir back.
    QVERIFY(ds.setData(ds.index(0, 2), QStringLiteral("Taslak")));
    QCOMPARE(ds.data(ds.index(0, 2)).toString(), QStringLiteral("Taslak"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE MUSTERIID=1")), QStringLiteral("Bir"));
    ds.Cancel();
    QCOMPARE(ds.data(ds.index(0, 2)).toString(), QStringLiteral("Bir"));

    // A refused edit shows the error and leaves the record as it was.
    auto other = OtherStation();
    // The other station moves HLIMITI from 10 to 11, so the data set's original no longer matches.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET HLIMITI=11 WHERE MUSTERIID=1"), {}, other.get()));
    ws.prompter()->clear();
    // setData tries to post at once and the post fails as a lost update; unlike Post it returns
    // false, shows the message through the prompter, returns to browse, and the cell shows 10
    // again, the value read, not 11.
    QVERIFY(!ds.setData(ds.index(0, 3), 12));
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."));
    QCOMPARE(ds.GetState(), TDDSet::dsBrowse);
    QCOMPARE(ds.data(ds.index(0, 3)).toString(), QStringLiteral("10"));
    // Without the right to change, cells are read-only.
    ds.eAllowedUpdateKinds = TDDSet::ukInsert;
    QVERIFY(!(ds.flags(ds.index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(!ds.setData(ds.index(0, 2), QStringLiteral("x")));
}

void TstDataSet::addMissingColumns()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The rules of the column types.
    QCOMPARE(FieldColumnType(schema::ColType::Text, 40, true), QStringLiteral("NVarChar (40)"));
    QCOMPARE(FieldColumnType(schema::ColType::Text, 40, false), QStringLiteral("Text (40)"));
    QCOMPARE(FieldColumnType(schema::ColType::Memo, 0, true), QStringLiteral("NText"));
    QCOMPARE(FieldColumnType(schema::ColType::Blob, 0, true), QStringLiteral("IMAGE"));
    QCOMPARE(FieldColumnType(schema::ColType::Blob, 0, false), QStringLiteral("Text"));
    QCOMPARE(FieldColumnType(schema::ColType::SmallInt, 0, false), QStringLiteral("INTEGER"));
    QCOMPARE(FieldColumnType(schema::ColType::Float, 0, true), QStringLiteral("FLOAT"));
    QCOMPARE(FieldColumnType(schema::ColType::Time, 0, false), QStringLiteral("DATETIME"));
    QCOMPARE(FieldColumnType(schema::ColType::Flag, 0, true), QStringLiteral("BIT"));

    // A table that lacks declared fields gets them; a field without a kind is
    // named and skipped.
    QVERIFY(Exec(QStringLiteral("CREATE TABLE EKTEST (KODU VARCHAR(10))")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("EKTEST");
    // KODU exists already, ADET and TUTAR are missing and get added, and GARIP has no kind.
    ds.PersistentFields = {{QStringLiteral("KODU"), schema::ColType::Text, 10},
                           {QStringLiteral("ADET"), schema::ColType::Int, 0},
                           {QStringLiteral("TUTAR"), schema::ColType::Float, 0},
                           {QStringLiteral("GARIP"), std::nullopt, 0}};
    ws.prompter()->clear();
    // AddMissingColumns returns false because GARIP could not be added, yet leaves the data set
    // open with the two added columns readable and names GARIP in the prompter's message.
    QCOMPARE(ds.AddMissingColumns(), false);
    QVERIFY(ds.Active());
    QVERIFY(ds.FindField(QStringLiteral("ADET")) >= 0);
    QVERIFY(ds.FindField(QStringLiteral("TUTAR")) >= 0);
    QCOMPARE(ds.FindField(QStringLiteral("GARIP")), -1);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :GARIP"));
    // The insert into the new columns confirms they exist in the table, not only in the data set.
    QVERIFY(Exec(QStringLiteral("INSERT INTO EKTEST (KODU,ADET,TUTAR) VALUES ('A',2,1.5)")));
}

// A data set keeps the texts of its writes and re-reads by their shape: each
// post still names exactly the columns it changes, their original values (or
// IS NULL) and the table the data set reads now.
void TstDataSet::keptStatementTexts()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI) VALUES (1,'M1','Bir',10)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,UNVAN) VALUES (2,'Iki')")));
    auto other = OtherStation();
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT * FROM MUSTERI ORDER BY MUSTERIID");
    QVERIFY(ds.Open());
    // post edits the current record, sets one field and posts; it returns false when Edit is
    // refused or the post throws SqlError, cancelling so the data set leaves edit state before the
    // next call.
    auto post = [&ds](const QString &field, const QVariant &value) {
        if (!ds.Edit())
            return false;
        ds.SetValue(field, value);
        try {
            return ds.Post();
        } catch (const SqlError &) {
            ds.Cancel();
            return false;
        }
    };
    // The same shape twice: the second post names only its own column, so
    // another workstation's limit in between stays.
    QVERIFY(post(QStringLiteral("UNVAN"), QStringLiteral("Bir A")));
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET HLIMITI=99 WHERE MUSTERIID=1"), {}, other.get()));
    QVERIFY(post(QStringLiteral("UNVAN"), QStringLiteral("Bir B")));
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND UNVAN='Bir B' AND HLIMITI=99")), 1);
    // A null original, then the value it got: IS NULL, then the value; a
    // change by the other workstation in between is met as a lost update.
    ds.Next();
    // Row 2 was inserted without KODU, so the first post finds it by KODU IS NULL and the second
    // by M2.
    QVERIFY(post(QStringLiteral("KODU"), QStringLiteral("M2")));
    QVERIFY(post(QStringLiteral("KODU"), QStringLiteral("M2X")));
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET KODU='M2Y' WHERE MUSTERIID=2"), {}, other.get()));
    // After the other station sets M2Y, the third post's original M2X matches no row; post returns
    // false and the stored KODU stays M2Y.
    QVERIFY(!post(QStringLiteral("KODU"), QStringLiteral("M2Z")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KODU FROM MUSTERI WHERE MUSTERIID=2")), QStringLiteral("M2Y"));
    // New records with and without a card (a null column is read back).
    for (const QVariant &card : {QVariant(), QVariant(QStringLiteral("K5")), QVariant()}) {
        QVERIFY(ds.Append());
        ds.SetValue(QStringLiteral("UNVAN"), QStringLiteral("Yeni"));
        ds.SetValue(QStringLiteral("KARTNO"), card);
        QVERIFY(ds.Post());
        // After each post the buffer shows KARTNO as stored: null stays a null QVariant, K5 reads
        // K5.
        QCOMPARE(ds.Value(QStringLiteral("KARTNO")).isNull(), card.isNull());
        QCOMPARE(ds.AsString(QStringLiteral("KARTNO")), card.toString());
    }
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE UNVAN='Yeni' AND KARTNO IS NULL")), 2);
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE UNVAN='Yeni' AND KARTNO='K5'")), 1);
    // The same columns read from another table: the writes go there.
    QVERIFY(Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,MASANO,KISI) VALUES (7,'1',1)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,MASANO,KISI) VALUES (7,'1',1)")));
    // Both tables have the same columns and a row with FISCOUNTER 7, so a kept text must still
    // name the table now read; each row is changed and deleted, and both tables end empty.
    for (const QString &table : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")}) {
        ds.Close();
        ds.CommandText = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE FISCOUNTER=7");
        QVERIFY(ds.Open());
        QVERIFY(post(QStringLiteral("KISI"), table == QLatin1String("ADISYON") ? 2 : 3));
        // RebaseRecord reads the posted row again before Delete looks for it.
        QVERIFY(ds.RebaseRecord());
        QVERIFY(ds.Delete());
    }
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 0);
}

// A post of an edited record writes the columns whose values were set and
// differ from the row it was taken from, however the record came there:
// values set back, the row read again with another workstation's change,
// a refused or rolled-back post, a value given through the item model.
void TstDataSet::postWritesWhatWasSet_data()
{
    // Steps: "F=V" sets a field, "model F=V" sets it through the item model,
    // "other F=V" is another workstation's change, "rebase" reads the row
    // again, "refuse" and "roll back" make the next post fail (before the
    // write, or after it inside a transaction that is rolled back) and post
    // again.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("written");   // the UPDATE's columns ("" = no UPDATE)
    QTest::addColumn<QString>("stored");    // UNVAN/KODU/HLIMITI afterwards
    QTest::newRow("one field") << QStringList{"UNVAN=X"} << "UNVAN" << "X/M1/10";
    QTest::newRow("set back") << QStringList{"UNVAN=X", "UNVAN=Bir"} << "" << "Bir/M1/10";
    // UNVAN goes to X and back to Bir while KODU goes to M9, so the UPDATE names only KODU and the
    // row ends Bir/M9/10.
    QTest::newRow("two, one set back") << QStringList{"UNVAN=X", "KODU=M9", "UNVAN=Bir"} << "KODU" << "Bir/M9/10";
    QTest::newRow("read again with another's change") << QStringList{"UNVAN=X", "other HLIMITI=99", "rebase"} << "UNVAN"
                                                       << "X/M1/99";
    // HLIMITI is set to the 10 it already holds; after the rebase takes in the other station's
    // UNVAN=Y nothing differs, so no UPDATE runs and the record shows Y.
    QTest::newRow("read again, same column set back") << QStringList{"HLIMITI=10", "other UNVAN=Y", "rebase"} << ""
                                                      << "Y/M1/10";
    // The refused post keeps UNVAN=X as a change, so the final post writes both columns.
    QTest::newRow("refused, then posted") << QStringList{"UNVAN=X", "refuse", "KODU=M9"} << "KODU,UNVAN" << "X/M9/10";
    // The rolled-back write leaves Bir in the table but X in the buffer, so the next post still
    // writes UNVAN.
    QTest::newRow("rolled back, then posted") << QStringList{"UNVAN=X", "roll back"} << "UNVAN" << "X/M1/10";
    QTest::newRow("through the model") << QStringList{"model HLIMITI=12"} << "HLIMITI" << "Bir/M1/12";
}

void TstDataSet::postWritesWhatWasSet()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, written);
    QFETCH(QString, stored);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Its numbers are not empty (a post writes empty numbers as 0).
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI,INDORAN,ODEME,EKN1,EKN2,BAKIYE) "
                                "VALUES (1,'M1','Bir',10,0,0,0,0,0)")));
    auto other = OtherStation();
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QStringList updates;
    // The hook is set after Open, so its reads are not seen; only texts starting with UPDATE are
    // collected, and the final post may produce at most one.
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) {
        if (s.startsWith(QLatin1String("UPDATE")))
            updates << s;
    };
    QVERIFY(ds.Edit());
    for (const QString &step : steps) {
        // value is everything after the first '=', field the last word before it: "other
        // HLIMITI=99" gives HLIMITI and 99. Steps without '=' are matched whole below.
        const QString value = step.section(QLatin1Char('='), 1);
        const QString field = step.section(QLatin1Char('='), 0, 0).section(QLatin1Char(' '), -1);
        if (step.startsWith(QLatin1String("other "))) {
            // The other station's UPDATE has no WHERE; it hits the one MUSTERI row of this case.
            QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET ") + field + QStringLiteral("='") + value + QStringLiteral("'"), {}, other.get()));
        } else if (step == QLatin1String("rebase")) {
            QVERIFY(ds.RebaseRecord());
        } else if (step == QLatin1String("refuse")) {
            ds.BeforePost = [](TDDSet &) { throw SqlError(QStringLiteral("refused")); };
            QVERIFY_THROWS_EXCEPTION(SqlError, ds.Post());
            // BeforePost is cleared so the final post is not refused again.
            ds.BeforePost = nullptr;
            QCOMPARE(ds.GetState(), TDDSet::dsEdit);
        } else if (step == QLatin1String("roll back")) {
            // WriteScope wraps the data set's write: here the UPDATE is really sent inside a
            // transaction that is rolled back, and the thrown SqlError makes Post fail after it.
            ds.WriteScope = [](TDDSet::WriteKind, const std::function<void()> &write) {
                QVERIFY(FSDM->DB->BeginTrans());
                write();
                FSDM->DB->RollbackTrans();
                throw SqlError(QStringLiteral("rolled back"));
            };
            QVERIFY_THROWS_EXCEPTION(SqlError, ds.Post());
            ds.WriteScope = nullptr;
            QCOMPARE(ds.GetState(), TDDSet::dsEdit);
            QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI")), QStringLiteral("Bir"));
            // The rolled-back UPDATE was seen by WillExecute; clearing updates keeps only the
            // final post's statement.
            updates.clear();
        } else if (step.startsWith(QLatin1String("model "))) {
            // ds is in edit, so setData only sets the buffer and the value goes out with the Post
            // below.
            QVERIFY(ds.setData(ds.index(0, ds.FindField(field)), value, Qt::EditRole));
        } else {
            ds.SetValue(field, value);
        }
    }
    QVERIFY(ds.Post());
    FSDM->DB->WillExecute = nullptr;
    QStringList columns;
    if (!updates.isEmpty()) {
        QCOMPARE(updates.size(), 1);
        // The SET list is cut between " SET " and " WHERE ", split at commas, and each name
        // stripped of [ ] and double quotes, so the quoting style of the statement does not
        // matter.
        const QString set = updates.first().section(QLatin1String(" SET "), 1).section(QLatin1String(" WHERE "), 0, 0);
        for (const QString &c : set.split(QLatin1Char(',')))
            columns << c.section(QLatin1Char('='), 0, 0).remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    }
    QCOMPARE(columns.join(QLatin1Char(',')), written);
    // HLIMITI goes through QString::number, so 10.0 reads 10 and the text matches a row such as
    // "X/M1/10".
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI")) + QLatin1Char('/') + SQLLookup(QStringLiteral("SELECT KODU FROM MUSTERI")) +
                 QLatin1Char('/') + QString::number(SQLLookupFloat(QStringLiteral("SELECT HLIMITI FROM MUSTERI"))),
             stored);
    // The record shows what is stored.
    QCOMPARE(ds.AsString(QStringLiteral("UNVAN")) + QLatin1Char('/') + ds.AsString(QStringLiteral("KODU")) + QLatin1Char('/') +
                 QString::number(ds.AsFloat(QStringLiteral("HLIMITI"))),
             stored);
}

// The date of what an engine or a user gives, by every road ToDate takes.
void TstDataSet::dateOfValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("date");
    const QDate d(2025, 3, 1);
    QTest::newRow("date") << QVariant(d) << d;
    QTest::newRow("stored text") << QVariant(QStringLiteral("2025-03-01")) << d;
    QTest::newRow("stored text with blanks") << QVariant(QStringLiteral(" 2025-03-01 ")) << d;
    QTest::newRow("stored date-time text") << QVariant(QStringLiteral("2025-03-01 23:59:59")) << d;
    QTest::newRow("date-time") << QVariant(QDateTime(d, QTime(0, 0))) << d;
    QTest::newRow("short format") << QVariant(QStringLiteral("01.03.2025")) << d;
    QTest::newRow("no such day") << QVariant(QStringLiteral("2025-02-30")) << QDate();
    QTest::newRow("null") << QVariant() << QDate();
    QTest::newRow("empty text") << QVariant(QString()) << QDate();
}

void TstDataSet::dateOfValue()
{
    QFETCH(QVariant, value);
    QFETCH(QDate, date);
    QCOMPARE(TDDSet::ToDate(value), date);
    // Each row also checks that ToDateTime gives the same day, so the two conversions agree on
    // every row, the unreadable ones included.
    QCOMPARE(TDDSet::ToDate(value), TDDSet::ToDateTime(value).date());
}

// A number typed as text into a number field: what is stored, or the
// field's refusal. "inf" and "nan" read as numbers by the text reader but are
// none, so they are refused like any other non-number.
void TstDataSet::numberTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");  // "" = refused
    // A comma or a point works as the decimal sign and blanks around the number are trimmed;
    // blanks alone count as empty and are posted as 0.
    QTest::newRow("decimal comma") << "HLIMITI" << "1250,50" << "1250.5";
    QTest::newRow("point and blanks") << "HLIMITI" << " -12.25 " << "-12.25";
    QTest::newRow("blank, posted as 0") << "HLIMITI" << "  " << "0";
    // A point and a comma together are refused, though the item model displays numbers in that
    // form.
    QTest::newRow("point and comma") << "HLIMITI" << "1.250,50" << "";
    QTest::newRow("word") << "HLIMITI" << "abc" << "";
    QTest::newRow("inf") << "HLIMITI" << "inf" << "";
    QTest::newRow("signed inf") << "HLIMITI" << "-INF" << "";
    QTest::newRow("plus inf") << "HLIMITI" << "+inf" << "";
    QTest::newRow("nan") << "HLIMITI" << "NaN" << "";
    // 1e400 is beyond the range of a double and is refused like a word.
    QTest::newRow("too large") << "HLIMITI" << "1e400" << "";
    QTest::newRow("whole") << "EKN1" << "42" << "42";
    // A whole-number field cuts a fraction: 12,7 stores 12, not 13.
    QTest::newRow("fraction cut") << "EKN1" << "12,7" << "12";
    QTest::newRow("whole word") << "EKN1" << "x" << "";
    QTest::newRow("whole signed inf") << "EKN1" << "-inf" << "";
    QTest::newRow("whole nan") << "EKN1" << "nan" << "";
    // 1e30 reads as a number but lies beyond the range of EKN1, so it is refused.
    QTest::newRow("whole beyond range") << "EKN1" << "1e30" << "";
}

void TstDataSet::numberTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Both number fields start at 7, so a refused text can be seen to leave the old value.
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,HLIMITI,EKN1) VALUES (1,'M1',7,7)")));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QVERIFY(ds.Edit());
    QString message;
    try {
        ds.SetValue(field, text);
    } catch (const SqlError &e) {
        message = e.message();
    }
    if (stored.isEmpty()) {
        // The refusal message quotes the text exactly as given, blanks and case kept, then names
        // the field.
        QCOMPARE(message, QStringLiteral("'") + text + QStringLiteral("' ") + field +
                              QStringLiteral(" alanı için geçerli bir değer değil."));
        QCOMPARE(ds.AsFloat(field), 7.0);  // the buffer keeps the value it had
        ds.Cancel();
        // After Cancel the stored value is still 7.
        QCOMPARE(Count(QStringLiteral("MUSTERI WHERE ") + field + QStringLiteral("=7")), 1);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QVERIFY(ds.Post());
    // stored is used as a SQL literal, so values such as 1250.5 and -12.25 are written unquoted.
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE MUSTERIID=1 AND ") + field + QStringLiteral("=") + stored), 1);
}

// The first row whose value reads as a text: numbers as their text, the
// record being edited by its new value.
void TstDataSet::findRow()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (1,'M1','Bir')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (2,'M2','Iki')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (3,'M3','Iki')")));
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT MUSTERIID,KODU,UNVAN FROM MUSTERI ORDER BY MUSTERIID");
    QVERIFY(ds.Open());
    // FindField gives the column index FindRow takes.
    const int code = ds.FindField(QStringLiteral("KODU")), name = ds.FindField(QStringLiteral("UNVAN")),
              id = ds.FindField(QStringLiteral("MUSTERIID"));
    QCOMPARE(ds.FindRow(code, QStringLiteral("M2")), 1);
    // Rows 1 and 2 both hold Iki; FindRow returns the first, 1.
    QCOMPARE(ds.FindRow(name, QStringLiteral("Iki")), 1);
    // MUSTERIID is matched by its text, so "3" finds row index 2.
    QCOMPARE(ds.FindRow(id, QStringLiteral("3")), 2);
    // The match is exact and case-sensitive: m2 finds nothing.
    QCOMPARE(ds.FindRow(code, QStringLiteral("m2")), -1);
    // A column index of -1 finds nothing instead of failing.
    QCOMPARE(ds.FindRow(-1, QStringLiteral("M2")), -1);
    ds.SetRecNo(1);
    QVERIFY(ds.Edit());
    ds.SetValue(QStringLiteral("KODU"), QStringLiteral("M9"));
    // The record in edit is matched by its buffer value M9, not the stored M2; after Cancel, M2 is
    // found again.
    QCOMPARE(ds.FindRow(code, QStringLiteral("M2")), -1);
    QCOMPARE(ds.FindRow(code, QStringLiteral("M9")), 1);
    ds.Cancel();
    QCOMPARE(ds.FindRow(code, QStringLiteral("M2")), 1);
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, which covers the item model and
// QSignalSpy used here.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
