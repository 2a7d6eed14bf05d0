#include "reports/ZReport.h"

#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "core/sql/DbError.h"
#include "reports/EmptyBills.h"
#include "core/net/Mail.h"
#include "core/session/Messages.h"
#include "core/base/PendingFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TFSDM.h"
#include "core/base/TestHooks.h"
#include "core/base/TextCodec.h"
#include "core/base/TurkishCase.h"
#include "core/sql/Transaction.h"
#include "reports/XReport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <unistd.h>

namespace {

// The connection's table of the report's bills (inside its transaction).
const QString kKeyTable = QStringLiteral("ZV_ZKEYS");
// The lines of the set with their bills and products, as the stock posting
// reads them.
const QString kStockFrom = QStringLiteral("  FROM (ADSSATIR INNER JOIN ADISYON ON ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER) "
                                          "INNER JOIN URUN ON ADSSATIR.URUNKODU = URUN.KODU ");

const QString kZFailed = QStringLiteral("Z Raporu Alınamadı..");
const QString kSetChanged =
    QStringLiteral("Z raporunun adisyonları bu arada başka bir istasyonda değiştirildi; Z raporunu yeniden alınız.");
const QString kCollided = QStringLiteral(
    "Z raporu başka bir istasyonun işlemiyle çakıştı; hiçbir değişiklik kaydedilmedi. Z raporunu yeniden alınız.");

// The archive is committed, its report file could not be named or written.
QString FileAfterArchiveText(const QString &error)
{
    return QStringLiteral("Adisyonlar arşivlendi, ancak Z raporu dosyası yazılamadı: ") + error +
           QStringLiteral(" Rapor ekranda; \"Dosyaya kaydet\" ile kaydediniz.");
}

// A failure that comes from another workstation working at the same time (its
// locks, a change of the report's bills), not from the report's own data: the
// whole transaction is rolled back and never asked about.
class ConcurrencyError : public SqlError
{
public:
    using SqlError::SqlError;
};

// True (and logged) when a failure comes from another workstation working at
// the same time: serialisation, deadlock, a lock not granted or waited for too
// long, a busy database file, a transaction stopped by such an error, or a row
// another workstation changed. Known by the texts the connection and the data
// sets give these classes, or by the engines' own words.
bool IsCollision(const QString &message)
{
    using dberror::Kind;
    bool collided = message == TDDSet::LostUpdateText();
    for (Kind k : {Kind::Serialization, Kind::Deadlock, Kind::Busy, Kind::Cancelled, Kind::Aborted})
        collided = collided || message == dberror::Text(k);
    // The engines' own words, where a trigger or an older path passes them on.
    static const char *const kEngineTexts[] = {"could not serialize access", "deadlock detected", "could not obtain lock",
                                               "lock timeout", "database is locked", "database table is locked"};
    for (const char *t : kEngineTexts)
        collided = collided || message.contains(QLatin1String(t), Qt::CaseInsensitive);
    if (collided)
        WriteErrorLog(QStringLiteral("Z Raporu Cakisma :") + message);
    return collided;
}

// A failure inside the transaction that the user must not be asked about
// ends the whole Z report: the connection went with the transaction, or
// another workstation collided.
void RethrowWhenNotOwnError(TRivuvezDB &db, const SqlError &e)
{
    if (db.TransactionLost())
        throw SqlError(TRivuvezDB::LostTransactionText());
    if (IsCollision(e.message()))
        throw ConcurrencyError(kCollided);
}

QString ShortDate(const QDate &d)
{
    return d.toString(dialect::ShortDateFormat());
}

using dbaccess::Exec;

// The first value of the first row (null when there is none).
QVariant Scalar(TRivuvezDB &db, const QString &sql)
{
    QString err;
    auto q = db.Run(sql, &err);
    if (!q)
        throw db.FailureError(err);
    return q->next() ? q->value(0) : QVariant();
}

bool Exists(TRivuvezDB &db, const QString &sql, const QVariantList &binds = {})
{
    QString err;
    auto q = db.Run(sql, &err, binds);
    if (!q)
        throw db.FailureError(err);
    return q->next();
}

// The columns an archive copy of a bill names (the bill table's, in the
// catalogue's order), so the copy never depends on the order in which the
// two tables got their columns.
QString BillColumnList(const QString &prefix)
{
    QStringList cols;
    if (const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON")))
        for (const schema::Column &c : t->columns)
            cols << prefix + QLatin1String(c.name);
    return cols.join(QLatin1Char(','));
}

}  // namespace

TZReport::TZReport(TRivuvezDB *db) : m_db(db) {}
TZReport::~TZReport() = default;

TRivuvezDB &TZReport::connection() const
{
    return dbaccess::Require(m_db);
}

QDateTime TZReport::now() const
{
    return Clock ? Clock() : zclock::Now();
}

void TZReport::step(const QString &name)
{
    // Test hook: the process ends inside the open transaction.
    if (testhooks::Value("ZIVO_TEST_STOP_AFTER") == name)
        ::_exit(9);
}

QString TZReport::ZFilter() const
{
    return GeneralMode ? QStringLiteral(" 1=1 ") : QStringLiteral("DEPKODU=") + SQLQuote(DepartmentCode);
}

// The set is the key table that FixBillSet and, inside the transaction,
// LockBillSet filled; the statements name it, not the keys, so their texts
// stay short and the same every day.
QString TZReport::KeyFilter(const QString &column) const
{
    if (!m_keyTable)
        throw SqlError(QStringLiteral("Z raporunun adisyon listesi hazır değil."));
    return QLatin1Char(' ') + column + QStringLiteral(" IN (SELECT FISCOUNTER FROM ") + kKeyTable + QStringLiteral(") ");
}

// The closed bills of the filter with what the fingerprint needs, in key
// order; `suffix` follows the statement (the key table's condition, a lock).
// No line count per bill: the key table's lines are counted at once
// (keyTableLines), which is cheaper than a count per bill on both engines.
QString TZReport::billSetStatement(const QString &extra, const QString &suffix) const
{
    return QStringLiteral("SELECT A.FISCOUNTER,A.TOPLAM FROM ADISYON A WHERE ") + ZFilter() +
           QStringLiteral(" AND (A.MASANO LIKE 'Z%' OR A.MASANO IS NULL)") + extra + QStringLiteral(" ORDER BY A.FISCOUNTER") +
           suffix;
}

// The lines of the bills in the key table (server).
int TZReport::keyTableLines() const
{
    return Scalar(connection(), QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE ") +
                                    KeyFilter(QStringLiteral("ADSSATIR.FISCOUNTER")))
        .toInt();
}

// The bills of a billSetStatement: key and total in cents.
QList<TZReport::SetBill> TZReport::readBillSet(const QString &statement) const
{
    QList<SetBill> bills;
    QString err;
    auto q = connection().Run(statement, &err);
    if (!q)
        throw connection().FailureError(err);
    while (q->next())
        bills.push_back({q->value(0).toInt(), std::llround(q->value(1).toDouble() * 100.0)});
    return bills;
}

// ---- Checks and the set of bills ---------------------------------------------------------

void TZReport::EnsureArchiveTables()
{
    for (const QString &table : {QStringLiteral("FISARSIV"), QStringLiteral("FSSTRARV")}) {
        TDDSet ds(m_db);
        ds.eTableName = table;
        ds.CommandText = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0");
        if (!ds.Open())
            CheckTableStructure(&ds);
        ds.Close();
    }
}

// A bill of `filter` is open while its table number's case-blind key does not
// begin with "Z" (MASANO NOT LIKE 'Z%'; closing writes "Z" + table). Written
// so that an index answers it instead of a fold of every bill of the day:
// - on the server, the key's range outside ["Z", "[") read from the key
//   index IX_ADISYON_MASANO_KEY (zv_fold(MASANO), compared by code point);
// - on the file, the stored value's ranges outside the letters that fold to
//   "Z" (the case table's "Z" and "z"), each with the filter, so that a
//   department's bills are ranges of its (DEPKODU, MASANO) index, in the
//   stored (code point) order. Should the table ever fold another letter or
//   a letter outside ASCII to "Z", the LIKE stays as written.
// A bill without a table number is neither open nor closed, as with LIKE.
QString TZReport::OpenBillCondition(bool server, const QString &filter)
{
    if (server)
        return QStringLiteral("(zv_fold(MASANO) ~<~ 'Z' OR zv_fold(MASANO) ~>=~ '[') AND ") + filter;
    static const QStringList ranges = [] {
        QString from, to;
        turkish::SqlCaseTable(turkish::SqlCase::Fold, &from, &to);
        QList<char16_t> letters;
        if (!from.contains(QLatin1Char('Z')))
            letters << u'Z';
        for (qsizetype i = 0; i < from.size() && i < to.size(); ++i)
            if (to.at(i) == QLatin1Char('Z'))
                letters << from.at(i).unicode();
        std::sort(letters.begin(), letters.end());
        const bool plain = std::all_of(letters.cbegin(), letters.cend(), [](char16_t c) {
            return c > u' ' && c < u'~' && c != u'\'' && c + 1 != u'\'';
        });
        if (letters.isEmpty() || !plain)
            return QStringList{QStringLiteral("MASANO NOT LIKE 'Z%'")};
        // Below the first letter, between two letters, above the last one.
        auto text = [](char16_t c) { return QStringLiteral("'") + QChar(c) + QLatin1Char('\''); };
        QStringList r{QStringLiteral("MASANO < ") + text(letters.first())};
        for (qsizetype i = 0; i + 1 < letters.size(); ++i)
            if (letters.at(i) + 1 < letters.at(i + 1))
                r << QStringLiteral("MASANO >= ") + text(letters.at(i) + 1) + QStringLiteral(" AND MASANO < ") +
                         text(letters.at(i + 1));
        r << QStringLiteral("MASANO >= ") + text(letters.last() + 1);
        return r;
    }();
    QStringList terms;
    for (const QString &range : ranges)
        terms << QLatin1Char('(') + filter + QStringLiteral(" AND ") + range + QLatin1Char(')');
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void TZReport::CheckOpenTableBills()
{
    // A fast-sale counter opens its waiter's standing bill after every sale:
    // one that holds no line and no payment part is no sale left open. It is
    // passed over here and cleared inside the transaction
    // (ClearStandingBills); any other open bill refuses the report.
    m_counterDepartments.clear();
    QString err;
    auto q = connection().Run(QStringLiteral("SELECT DEPKODU,MASANO,FISCOUNTER FROM ADISYON WHERE ") +
                                  OpenBillCondition(connection().IsServer(), ZFilter()) + QStringLiteral(" ORDER BY MASANO"),
                              &err);
    if (!q)
        throw connection().FailureError(err);
    struct OpenBill {
        QString department, table;
        int key = 0;
    };
    QList<OpenBill> open;
    while (q->next())
        open.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toInt()});
    q.reset();
    QHash<QString, bool> counter;   // department -> sells at the counter
    for (const OpenBill &b : std::as_const(open)) {
        auto known = counter.constFind(b.department);
        if (known == counter.constEnd())
            known = counter.insert(b.department, emptybills::CounterDepartment(b.department));
        if (*known && Exists(connection(), QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=?") +
                                               emptybills::EmptyCondition(),
                             {b.key}))
            continue;
        throw SqlError(b.department + QStringLiteral(" Departmanında ") + b.table +
                       QStringLiteral(" nolu masa adisyonu kapanmamış. Z raporu alınamaz.."));
    }
    for (auto it = counter.cbegin(); it != counter.cend(); ++it)
        if (it.value())
            m_counterDepartments << it.key();
}

int TZReport::ClearStandingBills()
{
    if (m_counterDepartments.isEmpty())
        return 0;
    // The counters' open bills without a payment part, locked: a bill change
    // of another workstation (a line added) locks its bill first, so it has
    // either ended here (and its line is seen below) or waits and then finds
    // the bill gone. Each is deleted only while it still holds no line and no
    // payment part; one that has them now stays open, as a bill opened after
    // the check does, for the next report.
    TRivuvezDB &db = connection();
    QStringList departments;
    QVariantList binds;
    for (const QString &d : std::as_const(m_counterDepartments)) {
        departments << QStringLiteral("?");
        binds << d;
    }
    QString err;
    auto q = db.Run(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE ") + OpenBillCondition(db.IsServer(), ZFilter()) +
                        QStringLiteral(" AND DEPKODU IN (") + departments.join(QLatin1Char(',')) + QLatin1Char(')') +
                        emptybills::EmptyCondition() + db.LockRowsClause(),
                    &err, binds);
    if (!q)
        throw db.FailureError(err);
    QList<int> keys;
    while (q->next())
        keys << q->value(0).toInt();
    q.reset();
    int cleared = 0;
    for (int key : std::as_const(keys))
        cleared += Exec(db, QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=?") + emptybills::EmptyCondition(), {key});
    return cleared;
}

// The connection's key table, made when missing, holding the closed bills of
// the filter.
void TZReport::fillKeyTable()
{
    m_keyTable = false;
    Exec(connection(), QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + kKeyTable +
                           QStringLiteral(" (FISCOUNTER INTEGER PRIMARY KEY)"));
    Exec(connection(), QStringLiteral("DELETE FROM ") + kKeyTable);
    Exec(connection(), QStringLiteral("INSERT INTO ") + kKeyTable +
                           QStringLiteral(" (FISCOUNTER) SELECT FISCOUNTER FROM ADISYON WHERE ") + ZFilter() +
                           QStringLiteral(" AND (MASANO LIKE 'Z%' OR MASANO IS NULL)"));
    for (const QString &statement : connection().Driver().RefreshStatistics(kKeyTable))
        Exec(connection(), statement);   // the planner knows how many
    m_keyTable = true;
}

QList<int> TZReport::FixBillSet()
{
    // The bills the open-bill check let through: closed ones ("Z" + table),
    // put into the key table (which the X report of the set reads) and read
    // with their fingerprint.
    fillKeyTable();
    m_keys.clear();
    m_fingerprintCents = 0;
    for (const SetBill &b : readBillSet(billSetStatement(
             QStringLiteral(" AND A.FISCOUNTER IN (SELECT FISCOUNTER FROM ") + kKeyTable + QLatin1Char(')'), QString()))) {
        m_keys << b.key;
        m_fingerprintCents += b.cents;
    }
    // The lines of the key table's bills: a bill that left the filter
    // between the two statements still counts here, and the set is then
    // refused inside the transaction (its lines are not counted there), never
    // taken without it.
    m_fingerprintLines = keyTableLines();
    return m_keys;
}

// ---- The Z report file and its mail ----------------------------------------------------------

QString TZReport::ZReportFolder()
{
    return progfolder::EnsureFolder(QStringLiteral("ZRAP\\"));
}

QString TZReport::ZReportFileName() const
{
    QString prefix;
    if (GeneralMode) {
        prefix = QStringLiteral("GX");
    } else {
        // A code from the database names a file: it stays a plain name.
        for (QChar c : DepartmentCode)
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                prefix += c;
    }
    const QDateTime t = now();
    QString stamp = ShortDate(t.date()) + t.time().toString(dialect::TimeFormat());
    stamp.remove(QLatin1Char('/'));
    stamp.remove(QLatin1Char('.'));
    stamp.remove(QLatin1Char(':'));
    return prefix + stamp + QStringLiteral(".ZRP");
}

QString TZReport::NothingToArchiveText()
{
    return QStringLiteral("Z Raporu Almak İçin Adisyon Yok; rapor dosyası yazılmadı, gün kapatılmadı.");
}

static QByteArray ReportBytes(const QStringList &lines)
{
    QByteArray data;
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    return data;
}

void TZReport::writeZReportFile(PendingFile &file, const QStringList &lines)
{
    QString err;
    if (!file.Write(ReportBytes(lines), &err))
        throw SqlError(err);
}

QString TZReport::publishZReportFile(PendingFile &file)
{
    QString err;
    const QString path = file.Publish(ZReportFileName(), &err);
    if (path.isEmpty())
        throw SqlError(err);
    ShowInfo(QStringLiteral("Rapor Kaydedildi : ") + QFileInfo(path).fileName());
    return path;
}

void TZReport::mailZReportFile(const QString &path, const QStringList &lines)
{
    if (!m_mailOn)
        return;
    // The copy goes beside the report file, whose name is its own.
    const QString copy = path + QStringLiteral(".txt");
    QSaveFile f(copy);
    const QByteArray data = ReportBytes(lines);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw SqlError(copy + QStringLiteral(" : ") + f.errorString());
    SendZReportMail(copy);
}

QString TZReport::SaveZReportFile(const QStringList &lines)
{
    readSettings();
    PendingFile file(ZReportFolder());
    writeZReportFile(file, lines);
    const QString path = publishZReportFile(file);
    mailZReportFile(path, lines);
    return path;
}

void TZReport::SendZReportMail(const QString &file)
{
    const QString s = QStringLiteral("X Raporu");
    mail::SmtpSettings smtp;
    smtp.host = ReadParam(s, QStringLiteral("Smtp Server Adres"), QString()).trimmed();
    const QString port = ReadParam(s, QStringLiteral("Smtp Server Port"), QStringLiteral("587")).trimmed();
    bool ok = false;
    smtp.port = port.toInt(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("'") + port + QStringLiteral("' is not a valid integer value"));
    smtp.user = ReadParam(s, QStringLiteral("Smtp Server User"), QString()).trimmed();
    smtp.password = ReadParam(s, QStringLiteral("Smtp Server Password"), QString());
    smtp.fromAddress = ReadParam(s, QStringLiteral("Smtp Server Mail Adres"), QString()).trimmed();
    smtp.fromName = QStringLiteral("Rivuvez Z Raporu");

    mail::MailMessage m;
    m.to << ReadParam(s, QStringLiteral("Mail Gonderilecek Adres"), QString());
    m.charset = QStringLiteral("iso-8859-9");
    m.subject = ShortDate(ProgramDate()) + QStringLiteral(" Günsonu Raporu");
    m.body = QStringLiteral("Rapor ektedir.\r\nRapor ektedir.\r\n");
    if (QFile::exists(file))
        m.attachments << file;
    if (!m_smtp)
        m_smtp = std::make_unique<mail::TSmtpClient>();
    m_smtp->ConnectTimeoutMs = 1000;
    QString err;
    if (!m_smtp->Send(smtp, m, &err))
        throw SqlError(err);
    ShowInfo(QStringLiteral("Gönderildi..."));
}

// ---- Inside the transaction ----------------------------------------------------------------

void TZReport::runInSavepoint(const std::function<void()> &work, const std::function<void(const QString &)> &onError)
{
    TRivuvezDB &db = connection();
    const int outer = db.TransactionDepth();
    QString err;
    try {
        ScopedTransaction step(db);
        work();
        step.Commit();
        return;
    } catch (const ConcurrencyError &) {
        throw;
    } catch (const SqlError &e) {
        // Back at the save point (the step's scope rolled it back): nothing of
        // the step stays. A lost connection or a collision with another
        // workstation ends the whole report; only an error of the step itself
        // is put to the user.
        RethrowWhenNotOwnError(db, e);
        if (db.TransactionDepth() != outer)
            throw;
        err = e.message();
    }
    onError(err);
}

void TZReport::readSettings()
{
    m_archiveOn = ReadParam(QStringLiteral("Z Raporu"), QStringLiteral("Adisyonları Arsive Kaydet"), QStringLiteral("1")) !=
                  QLatin1String("0");
    m_stockOn = ReadParam(QStringLiteral("Z Raporu"), QStringLiteral("Adisyonları Stoktan Düş"), QStringLiteral("1")) !=
                QLatin1String("0");
    m_resetCounters = ReadParam(QStringLiteral("Fis Noları"), QStringLiteral("Gun Sonunda Sıfırlansın"),
                                QStringLiteral("1")) == QLatin1String("1");
    m_mailOn = ReadParam(QStringLiteral("X Raporu"), QStringLiteral("Mail Gonder"), QStringLiteral("0")) == QLatin1String("1");
}

void TZReport::LockBillSet()
{
    // The bills of the set are locked in key order for the rest of the
    // transaction (on the file engine the write transaction already holds the
    // whole database). A bill change of another workstation locks its bill
    // first and so waits; another Z report that took these bills meanwhile
    // has archived and deleted them, and they are missing here.
    //
    // The set goes into a key table of the connection, which the statements
    // of the transaction name: the closed bills are put there, locked and read
    // again; every bill of the fixed set must be among them with the same
    // fingerprint, and a bill closed since the set was fixed is taken out
    // again (it waits for the next report).
    TRivuvezDB &db = connection();
    fillKeyTable();
    const QSet<int> fixed(m_keys.cbegin(), m_keys.cend());
    qint64 cents = 0;
    int found = 0;
    QStringList later;
    for (const SetBill &b : readBillSet(billSetStatement(
             QStringLiteral(" AND A.FISCOUNTER IN (SELECT FISCOUNTER FROM ") + kKeyTable + QLatin1Char(')'), db.LockRowsClause()))) {
        if (!fixed.contains(b.key)) {
            later << QString::number(b.key);
            continue;
        }
        ++found;
        cents += b.cents;
    }
    if (found != m_keys.size() || cents != m_fingerprintCents)
        throw ConcurrencyError(kSetChanged);
    for (qsizetype i = 0; i < later.size(); i += 500)
        Exec(connection(), QStringLiteral("DELETE FROM ") + kKeyTable + QStringLiteral(" WHERE FISCOUNTER IN (") +
                               later.mid(i, 500).join(QLatin1Char(',')) + QLatin1Char(')'));
    // The set's lines are counted now that its bills are locked (a change of
    // a bill's lines locks the bill first; the file engine's transaction
    // holds the file) and the bills closed since are out of the key table.
    // The server counts them where it deletes them (DeleteBills): a count of
    // its own here would read every line of the set once more, and the
    // transaction is rolled back whole all the same when they differ.
    if (!db.IsServer() && keyTableLines() != m_fingerprintLines)
        throw ConcurrencyError(kSetChanged);
}

void TZReport::dropKeyTable()
{
    // The table stays with the connection, emptied.
    if (!m_keyTable)
        return;
    m_keyTable = false;
    Exec(connection(), QStringLiteral("DELETE FROM ") + kKeyTable);
}

void TZReport::ArchiveBills()
{
    if (!m_archiveOn)
        return;
    // The server writes the archive's lines in their bills' key and line
    // order: each archived line's number then follows its bill's line order
    // (not where the line happens to lie in the table, which changes with
    // every update), and the bills' keys, higher than every archived one,
    // go to the end of the archive's key index without a search each. The
    // file engine reads each bill's lines in their order already.
    const QString archiveLineOrder =
        connection().IsServer() ? QStringLiteral(" ORDER BY ADSSATIR.FISCOUNTER, ADSSATIR.COUNTER") : QString();
    runInSavepoint(
        [this, &archiveLineOrder] {
            Exec(connection(), QStringLiteral(" INSERT INTO FISARSIV (") + BillColumnList(QString()) +
                                   QStringLiteral(") SELECT ") + BillColumnList(QStringLiteral("ADISYON.")) +
                                   QStringLiteral(" FROM ADISYON WHERE ") + KeyFilter());
            Exec(connection(),
                 QStringLiteral(
                     " INSERT INTO FSSTRARV (FISCOUNTER, URUNKODU, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, YAZ, "
                     "GARSONKODU, BARKOD)  SELECT ADSSATIR.FISCOUNTER, ADSSATIR.URUNKODU, ADSSATIR.ACIKLAMA, "
                     "ADSSATIR.ADET, ADSSATIR.BIRIMFIYAT,  ADSSATIR.TUTAR, ADSSATIR.YAZ, ADSSATIR.GARSONKODU, "
                     "ADSSATIR.BARKOD FROM ADISYON,ADSSATIR  WHERE ADISYON.FISCOUNTER = ADSSATIR.FISCOUNTER AND ") +
                     KeyFilter() + archiveLineOrder);
        },
        [](const QString &error) {
            if (!AskYesNo(QStringLiteral("ADISYON ARSIVE KALDIRMA ISLEMINDE HATA OLUSTU BUNA RAGMEN DEVAM ETMEK ISTER "
                                         "MISINIZ ? :") +
                          error))
                throw SqlError(QStringLiteral("ISLEM KULLANICI TARAFINDAN IPTAL EDILDI"));
        });
}

void TZReport::PostBillsToStock()
{
    if (!m_stockOn)
        return;
    QString err;
    auto q = connection().Run(
        QStringLiteral("SELECT DEPOY AS Y,DEPOI AS I FROM DEPART WHERE KODU=") + SQLQuote(DepartmentCode), &err);
    if (!q)
        throw connection().FailureError(err);
    m_depotFood.clear();
    m_depotDrink.clear();
    if (q->next()) {
        m_depotFood = q->value(0).toString();
        m_depotDrink = q->value(1).toString();
    }
    q.reset();
    if (m_depotFood.isEmpty())
        m_depotFood = QStringLiteral(" ");
    if (m_depotDrink.isEmpty())
        m_depotDrink = QStringLiteral(" ");
    // The server counts the set's bills of every type with one statement
    // (the set is locked: no step changes a bill's type); the file engine
    // counts each type in its step.
    m_billsPerType.reset();
    if (connection().IsServer()) {
        q = connection().Run(QStringLiteral("SELECT ADISYON.TUR, COUNT(*) AS ADET FROM ADISYON WHERE ") + KeyFilter() +
                                 QStringLiteral(" GROUP BY ADISYON.TUR"),
                             &err);
        if (!q)
            throw connection().FailureError(err);
        QHash<QString, int> counts;
        while (q->next())
            counts.insert(q->value(0).toString(), q->value(1).toInt());
        q.reset();
        m_billsPerType = counts;
    }
    // The days of the set's bills per bill type, read once for the slip
    // numbers' check (a new slip is dated by its bills).
    m_setDays.clear();
    q = connection().Run(QStringLiteral("SELECT DISTINCT ADISYON.TUR, ADISYON.TARIH FROM ADISYON WHERE ") + KeyFilter(),
                         &err);
    if (!q)
        throw connection().FailureError(err);
    while (q->next())
        if (!q->value(1).isNull())
            m_setDays[q->value(0).toString()] << q->value(1);
    q.reset();
    const QStringList types{QStringLiteral("SATIS"), QStringLiteral("PERSONEL"), QStringLiteral("IKRAM"),
                            QStringLiteral("ODENMEZ"), QStringLiteral("ZAYII")};
    if (!PostAllBillTypesAtOnce(types))
        for (const QString &type : types)
            PostStockForBillType(type);
    m_billsPerType.reset();
    m_setDays.clear();
}

// A slip number that no slip of today has, nor a slip of the day the new slip
// of `billType` is dated (its bills' date), which the unique key of URUNFIS
// covers. A slip without lines has no date: the numbers of this report are
// kept apart by themselves. `statement` is the check that runs (for the error log).
int TZReport::DrawSlipNumber(const QString &billType, QString *statement)
{
    const QVariantList setDays = m_setDays.value(billType);
    const QString days = QStringLiteral("(TARIH=") + SQLDate(now().date()) +
                         (setDays.isEmpty() ? QString()
                                            : QStringLiteral(" OR TARIH IN (") +
                                                  QStringList(setDays.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                                  QLatin1Char(')')) +
                         QLatin1Char(')');
    int n = counters::Draw(connection(), QStringLiteral("URUNFIS"));
    for (;;) {
        *statement = QStringLiteral("SELECT * FROM URUNFIS WHERE ") + days + QStringLiteral(" AND COUNTER=") + QString::number(n);
        if (!m_slipNumbers.contains(n) && !Exists(connection(), *statement, setDays)) {
            m_slipNumbers.insert(n);
            return n;
        }
        ++n;
    }
}

// The server writes the stock lines and slips of every bill type with bills
// in one statement: each statement reads all the set's lines, and a pass per
// bill type was most of the posting's time on a busy day. The slips get the
// numbers the steps per bill type would draw, in the same order, and are
// added up from their lines as written (their RETURNING rows), food before
// drink and bill type after bill type as the steps write them. When the
// statement fails nothing of it stays (its save point is rolled back, with
// the counter's draws) and false sends the posting through the steps per bill
// type, which put the failing type to the user and post the others.
bool TZReport::PostAllBillTypesAtOnce(const QStringList &types)
{
    if (!connection().IsServer() || !m_billsPerType)
        return false;
    QStringList posted;
    for (const QString &type : types)
        if (m_billsPerType->value(type) > 0)
            posted << type;
    if (posted.size() < 2)
        return false;   // the step of the one bill type is the same statement
    const QSet<int> numbersBefore = m_slipNumbers;
    bool written = false;
    runInSavepoint(
        [&] {
            QStringList typeRows, slipRows;
            QString check;
            for (const QString &type : posted) {
                if (OnTitle)
                    OnTitle(type + QStringLiteral("  ") + QStringLiteral(" Fişleri İşleniyor"));
                const QString food = QString::number(DrawSlipNumber(type, &check));
                const QString drink = QString::number(DrawSlipNumber(type, &check));
                typeRows << QLatin1Char('(') + SQLQuote(type) + QStringLiteral(", ") + food + QStringLiteral(", ") + drink +
                                QLatin1Char(')');
                slipRows << QLatin1Char('(') + food + QStringLiteral(", ") + SQLQuote(type) + QStringLiteral(", ") +
                                SQLQuote(m_depotFood) + QStringLiteral(", ") + QString::number(slipRows.size() + 1) +
                                QLatin1Char(')');
                slipRows << QLatin1Char('(') + drink + QStringLiteral(", ") + SQLQuote(type) + QStringLiteral(", ") +
                                SQLQuote(m_depotDrink) + QStringLiteral(", ") + QString::number(slipRows.size() + 1) +
                                QLatin1Char(')');
            }
            const QString department = SQLQuote(DepartmentCode);
            Exec(
                connection(),
                QStringLiteral(
                    "WITH L AS (INSERT INTO URUNISL (KODU,TARIH,SAAT,CDEPART,ISLEMTURU,ADET,FIYAT,FISCOUNTER,SDEPART,"
                    "PKODU) SELECT ADSSATIR.URUNKODU, ADISYON.TARIH, ADISYON.ASAATI, CASE WHEN URUN.TURU='1' THEN ") +
                    SQLQuote(m_depotFood) + QStringLiteral(" ELSE ") + SQLQuote(m_depotDrink) +
                    QStringLiteral(
                        " END, T.TUR, ADSSATIR.ADET, (BIRIMFIYAT*(1-(ADISYON.INDORAN/100))), CASE WHEN URUN.TURU='1' "
                        "THEN T.NY ELSE T.NI END, ") +
                    department + QStringLiteral(", ADISYON.MODANO ") + kStockFrom +
                    QStringLiteral(" INNER JOIN (VALUES ") + typeRows.join(QStringLiteral(", ")) +
                    QStringLiteral(") AS T(TUR, NY, NI) ON ADISYON.TUR = T.TUR WHERE ") + KeyFilter() +
                    QStringLiteral(
                        " RETURNING FISCOUNTER, TARIH, SAAT, FIYAT, ADET) "
                        "INSERT INTO URUNFIS ([COUNTER],TARIH,ISLEMTURU,SAAT,CDEPART,TOPLAM,YETKILI,SDEPART) "
                        "SELECT F.N, S.TARIH, F.TUR, S.SAAT, F.DEPO, ROUND(S.TUTAR,2), ") +
                    SQLQuote(UserCode) + QStringLiteral(", ") + department + QStringLiteral(" FROM (VALUES ") +
                    slipRows.join(QStringLiteral(", ")) +
                    QStringLiteral(
                        ") AS F(N, TUR, DEPO, SIRA) LEFT JOIN (SELECT FISCOUNTER, MAX(TARIH) AS TARIH, MAX(SAAT) AS SAAT, "
                        "SUM(FIYAT*ADET) AS TUTAR FROM L GROUP BY FISCOUNTER) S ON S.FISCOUNTER = F.N ORDER BY F.SIRA"));
            written = true;
        },
        [&](const QString &) { m_slipNumbers = numbersBefore; });
    return written;
}

void TZReport::PostStockForBillType(const QString &billType)
{
    if (OnTitle)
        OnTitle(billType + QStringLiteral("  ") + QStringLiteral(" Fişleri İşleniyor"));
    QString current;   // the statement that runs (for the error log)
    const QString keys = KeyFilter();
    const QString type = SQLQuote(billType);
    const QString department = SQLQuote(DepartmentCode);
    auto run = [this, &current](const QString &sql) {
        current = sql;
        Exec(connection(), sql);
    };
    auto slipNumber = [this, &current, &billType]() { return DrawSlipNumber(billType, &current); };
    runInSavepoint(
        [&] {
            current = QStringLiteral("SELECT COUNT(*) AS ADET FROM ADISYON WHERE ADISYON.TUR=") + type +
                      QStringLiteral(" AND ") + keys;
            if ((m_billsPerType ? m_billsPerType->value(billType) : Scalar(connection(), current).toInt()) == 0)
                return;
            // Food goes on a slip of depot DEPOY, drinks and the rest on one
            // of depot DEPOI.
            if (!connection().IsServer()) {
                // The file engine inserts each slip's lines with a statement of
                // its own (one statement that does both kinds is slower there,
                // as its rows alternate between the slips in the slip-number
                // index) and adds up the slip from the lines it has just
                // written, found by their row numbers: SQLite numbers new rows
                // after the largest one, and this transaction holds the file.
                // They are the same values in the same order as the join that
                // wrote them, without reading the bills' lines again.
                const QString rest = QStringLiteral(" AND (URUN.TURU<>'1' OR (URUN.TURU IS NULL) )");
                for (const auto &[depot, kind] :
                     {std::pair<QString, QString>{m_depotFood, QStringLiteral(" AND URUN.TURU='1'")}, {m_depotDrink, rest}}) {
                    const QString n = QString::number(slipNumber());
                    const QString lines =
                        QStringLiteral("INSERT INTO URUNISL (KODU,TARIH,SAAT,CDEPART,ISLEMTURU,ADET,FIYAT,FISCOUNTER,SDEPART,"
                                       "PKODU) SELECT  ADSSATIR.URUNKODU, ADISYON.TARIH, ADISYON.ASAATI, ") +
                        SQLQuote(depot) + QStringLiteral(" , ") + type +
                        QStringLiteral(", ADSSATIR.ADET, (BIRIMFIYAT*(1-(ADISYON.INDORAN/100))),") + n +
                        QStringLiteral(" , ") + department + QStringLiteral(", ADISYON.MODANO ") + kStockFrom +
                        QStringLiteral("  WHERE  ") + keys + kind + QStringLiteral(" AND ADISYON.TUR=") + type;
                    current = lines;   // a failure of the row number's read is the lines'
                    const QString before = QString::number(
                        Scalar(connection(), QStringLiteral("SELECT MAX(ROWID) FROM URUNISL")).toLongLong());
                    run(lines);
                    run(QStringLiteral("INSERT INTO URUNFIS ([COUNTER],TARIH,ISLEMTURU,SAAT,CDEPART,TOPLAM,YETKILI,SDEPART)  "
                                       "SELECT  ") +
                        n + QStringLiteral(", MAX(TARIH), ") + type + QStringLiteral(", MAX(SAAT), ") + SQLQuote(depot) +
                        QStringLiteral(", ROUND(SUM(FIYAT*ADET),2), ") + SQLQuote(UserCode) + QStringLiteral(", ") +
                        department + QStringLiteral(" FROM URUNISL WHERE ROWID>") + before);
                }
                return;
            }
            // The server: the lines of both slips in one pass (each pass reads
            // all the set's lines), and in the same statement the two slips
            // from the lines as they were written (their RETURNING rows): its
            // number, the depot, the latest date and time of its lines and
            // their rounded amount (no lines: no date, no amount), food first.
            const QString food = QString::number(slipNumber());
            const QString drink = QString::number(slipNumber());
            run(QStringLiteral("WITH L AS (INSERT INTO URUNISL (KODU,TARIH,SAAT,CDEPART,ISLEMTURU,ADET,FIYAT,FISCOUNTER,SDEPART,"
                               "PKODU) SELECT ADSSATIR.URUNKODU, ADISYON.TARIH, ADISYON.ASAATI, CASE WHEN URUN.TURU='1' THEN ") +
                SQLQuote(m_depotFood) + QStringLiteral(" ELSE ") + SQLQuote(m_depotDrink) + QStringLiteral(" END, ") + type +
                QStringLiteral(", ADSSATIR.ADET, (BIRIMFIYAT*(1-(ADISYON.INDORAN/100))), CASE WHEN URUN.TURU='1' THEN ") +
                food + QStringLiteral(" ELSE ") + drink + QStringLiteral(" END, ") + department +
                QStringLiteral(", ADISYON.MODANO ") + kStockFrom + QStringLiteral(" WHERE ") + keys +
                QStringLiteral(" AND ADISYON.TUR=") + type +
                QStringLiteral(" RETURNING FISCOUNTER, TARIH, SAAT, FIYAT, ADET) "
                               "INSERT INTO URUNFIS ([COUNTER],TARIH,ISLEMTURU,SAAT,CDEPART,TOPLAM,YETKILI,SDEPART) "
                               "SELECT F.N, S.TARIH, ") +
                type + QStringLiteral(", S.SAAT, F.DEPO, ROUND(S.TUTAR,2), ") + SQLQuote(UserCode) + QStringLiteral(", ") +
                department + QStringLiteral(" FROM (VALUES (") + food + QStringLiteral(", ") + SQLQuote(m_depotFood) +
                QStringLiteral(", 1), (") + drink + QStringLiteral(", ") + SQLQuote(m_depotDrink) +
                QStringLiteral(", 2)) AS F(N, DEPO, SIRA) LEFT JOIN (SELECT FISCOUNTER, MAX(TARIH) AS TARIH, MAX(SAAT) AS SAAT, "
                               "SUM(FIYAT*ADET) AS TUTAR FROM L GROUP BY FISCOUNTER) S ON S.FISCOUNTER = F.N ORDER BY F.SIRA"));
        },
        [&](const QString &error) {
            const QString statement = current;
            if (AskYesNo(QStringLiteral("Stoktan duserken hata olustu; Z Raporu alma isini iptal etmek ister misiniz ? ") +
                         error)) {
                WriteErrorLog(QStringLiteral("Z Raporu Iptal Hatali SQL :") + statement);
                throw SqlError(error);
            }
            WriteErrorLog(QStringLiteral("Z Raporu Hatali SQL :") + statement);
        });
}

void TZReport::DeleteBills()
{
    // The file engine empties a table whose rows all belong to the set (the
    // usual day of a single department) by a statement without a condition:
    // SQLite then frees the table's and its indexes' pages at once instead of
    // taking each row out of every index. The set's line count is the one
    // LockBillSet read and checked inside this transaction, which holds the
    // database file since, so equal counts mean no line of another bill (or
    // of none) is there.
    const bool file = !connection().IsServer();
    const bool allLines = file && Scalar(connection(), QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toLongLong() ==
                                      qint64(m_fingerprintLines);
    const bool allBills =
        file && Scalar(connection(), QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toLongLong() == m_keys.size();
    const int lines = Exec(connection(), allLines ? QStringLiteral(" DELETE FROM ADSSATIR")
                                                  : QStringLiteral(" DELETE FROM ADSSATIR WHERE ") +
                                                        KeyFilter(QStringLiteral("ADSSATIR.FISCOUNTER")));
    // The set's lines as they were when it was fixed, and as the report file
    // shows them (the server's check of the lines, see LockBillSet).
    if (lines != m_fingerprintLines)
        throw ConcurrencyError(kSetChanged);
    const int rows = Exec(connection(), allBills ? QStringLiteral(" DELETE FROM ADISYON")
                                                 : QStringLiteral(" DELETE FROM ADISYON WHERE ") + KeyFilter());
    // Every bill of the set goes; one that another workstation removed
    // meanwhile is an error.
    if (rows != m_keys.size())
        throw ConcurrencyError(kSetChanged);
}

// ---- The command ---------------------------------------------------------------------------

TZReport::Result TZReport::RunWithArchiveCheck()
{
    try {
        EnsureArchiveTables();
    } catch (const SqlError &e) {
        ShowError(e.message());
        Result r;
        r.outcome = Outcome::Failed;
        return r;
    }
    return Run();
}

TZReport::Result TZReport::Run()
{
    const dberror::Intent intent(QStringLiteral("Z raporu alınıyor"));
    Result result;
    QString entered;
    // A password entry: what is typed is not shown. After repeated failures
    // it is not asked until the wait has passed.
    if (SettingPasswordWaitRefused(QStringLiteral("Sistem"), QStringLiteral("Z Raporu Şifresi")) ||
        !CurrentPrompter()->inputPassword(QStringLiteral("Z Raporu Şifresini Giriniz"), entered))
        return result;
    const bool right =
        SettingPasswordMatches(QStringLiteral("Sistem"), QStringLiteral("Z Raporu Şifresi"), QStringLiteral("738"), entered);
    entered.fill(QLatin1Char(' '));
    if (!right || !AskYesNo(QStringLiteral("Adisyonlanız Arsivlenecek; Tüm İşlemleri Tamamladınız mı ?")))
        return result;
    if (GeneralMode && !AskYesNo(QStringLiteral("Tüm Departmanlara Ait Z Raporu Alınacak. Emin misiniz ?"))) {
        ShowError(QStringLiteral("İşlem Durduruldu !"));
        return result;
    }
    return RunAnswered();
}

TZReport::Result TZReport::RunAnswered()
{
    const dberror::Intent intent(QStringLiteral("Z raporu alınıyor"));
    Result result;

    // The settings, the checks, the set of bills and its report file, written
    // but not named yet. An error here ends the command before anything is
    // archived.
    PendingFile file(ZReportFolder());
    m_businessAtStart = QDate();
    try {
        readSettings();
        m_businessAtStart = businessDate();
        CheckOpenTableBills();
        if (FixBillSet().isEmpty()) {
            ShowMessage(NothingToArchiveText());
            result.outcome = Outcome::Empty;
            return result;
        }
        TXReport x(m_db);
        x.GeneralMode = GeneralMode;
        x.DepartmentCode = DepartmentCode;
        x.DepartmentName = DepartmentName;
        x.BillKeyTable = kKeyTable;
        x.RefuseWithoutBills = false;
        x.Clock = Clock;
        x.Produce();
        ReportLines = x.Lines;
        if (OnReportText)
            OnReportText(ReportLines);
        writeZReportFile(file, ReportLines);
    } catch (const SqlError &e) {
        ShowError(e.message());
        result.outcome = Outcome::Failed;
        return result;
    }

    result.outcome = archiveSet();
    if (result.outcome != Outcome::Committed)
        return result;
    // The set is archived: its file gets its name now, then goes by mail.
    // Neither undoes the archive when it fails; the report stays shown.
    try {
        result.file = publishZReportFile(file);
        mailZReportFile(result.file, ReportLines);
    } catch (const SqlError &e) {
        ShowError(result.file.isEmpty() ? FileAfterArchiveText(e.message()) : e.message());
    }
    ShowInfo(QStringLiteral("Z Raporu Tamamlandı..."));

    // The day close, outside hotel integration, after a report that archived
    // its day: the business date moves on once per such report.
    if (IntegrationMode != QLatin1String("0"))
        result.dayClosed = CloseBusinessDay();
    return result;
}

// Archive, stock and deletion of the fixed set in one transaction on a fresh
// connection.
TZReport::Outcome TZReport::archiveSet()
{
    m_slipNumbers.clear();
    BusyCursor();
    TRivuvezDB &db = connection();
    if (db.TransactionDepth() == 0)
        db.Close();
    std::optional<ScopedTransaction> transaction;
    try {
        transaction.emplace(db);
    } catch (const SqlError &e) {
        NormalCursor();
        ShowError(kZFailed + e.message());
        return Outcome::Failed;
    }
    try {
        // The archive's lines are sorted and the stock lines' RETURNING rows
        // kept in memory for this transaction: room for them where the engine
        // has a setting for it.
        for (const QString &statement : db.Driver().LargeSortMemory())
            Exec(connection(), statement);
        LockBillSet();
        const int cleared = ClearStandingBills();
        ArchiveBills();
        step(QStringLiteral("archive"));
        PostBillsToStock();
        step(QStringLiteral("stock"));
        DeleteBills();
        step(QStringLiteral("delete"));
        dropKeyTable();
        // Who took the report, with the report: the row goes with the bills.
        WriteAuditLogInChange(QStringLiteral("ADISYON"), QString(), QStringLiteral("Z RAPORU"),
                              QString::number(m_keys.size()) + QStringLiteral(" adisyon, toplam ") +
                                  QString::number(double(m_fingerprintCents) / 100.0, 'f', 2) +
                                  (cleared > 0 ? QStringLiteral(", ") + QString::number(cleared) +
                                                     QStringLiteral(" boş adisyon silindi")
                                               : QString()));
        transaction->Commit();
    } catch (const SqlError &e) {
        // Everything goes back, to the state before the Z report.
        QString text = e.message();
        if (dynamic_cast<const ConcurrencyError *>(&e) == nullptr && !db.TransactionLost() && IsCollision(text))
            text = kCollided;
        m_keyTable = false;   // gone with the transaction
        transaction.reset();
        NormalCursor();
        ShowError(kZFailed + text);
        return Outcome::RolledBack;
    }
    if (OnTitle)
        OnTitle(QStringLiteral("Z Raporu"));
    NormalCursor();
    return Outcome::Committed;
}

// ---- Day close ---------------------------------------------------------------------------------

QDate TZReport::businessDate()
{
    if (!CoreValues.BusinessDateFromTable)
        return zclock::Today();
    QDate business;
    QString err;
    if (!ReadProgramDate(&business, &err))
        throw SqlError(err);
    return business;
}

bool TZReport::CloseBusinessDay()
{
    // Settings are read before the transaction.
    readSettings();
    QDate business, next;
    try {
        TRivuvezDB &db = connection();
        ScopedTransaction transaction(db);
        // No other workstation moves the date or starts a bill meanwhile.
        QString lockError;
        if (!db.LockTable(QStringLiteral("PTARIH"), SqlDriver::TableLock::OthersWait, &lockError) ||
            !db.LockTable(QStringLiteral("ADISYON"), SqlDriver::TableLock::ChangesWait, &lockError))
            throw SqlError(lockError);
        business = businessDate();
        const QDate today = now().date();
        // Another report closed the day this one started on meanwhile.
        const bool movedOn = m_businessAtStart.isValid() && business != m_businessAtStart;
        if (!business.isValid() || business == today || movedOn ||
            Exists(connection(), QStringLiteral("SELECT FISCOUNTER FROM ADISYON")))
            return false;   // the transaction's scope rolls it back
        next = business.addDays(1);
        if (m_resetCounters)
            Exec(connection(), QStringLiteral("UPDATE SAYACLAR SET SIRANO = 1 WHERE [TABLENAME] LIKE 'AdisyonFisNo%'"));
        // Last, so that its copies in the INI files follow a change that stands.
        if (!SetProgramDate(next))
            throw SqlError(QString());   // shown already
        try {
            transaction.Commit();
        } catch (const SqlError &) {
            // The copies were written: they go back with the date.
            SetProgramDate(business);
            throw;
        }
    } catch (const SqlError &e) {
        if (!e.message().isEmpty())
            HandleError(e.message());
        return false;
    }
    // The database choice runs again; the connection reopens at its next use.
    LoadDatabaseSettings();
    ShowInfo(QStringLiteral("Gün Kapatıldı ; Program Tarihi :") + ShortDate(next));
    return true;
}

// ---- Old Z reports -----------------------------------------------------------------------------

bool TZReport::AskOldZReportPassword()
{
    QString entered;
    if (SettingPasswordWaitRefused(QStringLiteral("Sistem"), QStringLiteral("Eski Z Raporları Şifresi")) ||
        !CurrentPrompter()->inputPassword(QStringLiteral("Eski Z Raporları Şifresini Giriniz"), entered))
        return false;
    const bool right =
        SettingPasswordMatches(QStringLiteral("Sistem"), QStringLiteral("Eski Z Raporları Şifresi"), QString(), entered);
    entered.fill(QLatin1Char(' '));
    return right;
}

QStringList TZReport::LoadZReportFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(" : ") + f.errorString();
        return {};
    }
    QString text = textcodec::DecodeLegacyText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// ---- The business date by hand -------------------------------------------------------------------

bool ChangeBusinessDateByHand(const QDate &picked)
{
    QDate old;
    try {
        old = ProgramDate();
    } catch (const SqlError &) {
        return false;   // shown already
    }
    const QString newText = ShortDate(picked);
    const QString oldText = ShortDate(old);
    if (!picked.isValid() || newText == oldText)
        return false;
    if (AskYesNoCancel3(newText + QStringLiteral(" ") + Translate(QStringLiteral("olarak değiştirilecektir; Emin misiniz ?"))) !=
        YesNoCancel::Yes)
        return false;
    if (AskYesNo(QStringLiteral("Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; Vazgeçmek İster misiniz ?")))
        return false;
    if (!SetProgramDate(picked))
        return false;
    ShowInfo(QStringLiteral("Program tarihi ") + newText + QStringLiteral(" olarak değiştirildi"));
    WriteActionLog(QStringLiteral("TARIH.ACT"), (FSDM ? FSDM->UserCode : QString()) +
                                                    QStringLiteral(" KODLU KULLANICI PROGRAM TARIHINI ") + oldText +
                                                    QStringLiteral(" DEN ") + newText +
                                                    QStringLiteral(" GüNüNE DEĞİŞTİRDİ"));
    return true;
}
