// A randomized day of the front office with several workstations at once.
//
// Each workstation is a child process (the road's Station: bill module,
// department session, order entry, printers to files) that runs a seeded
// random sequence of what waiters and cashiers do on a small restaurant of
// four tables: product presses, "Artır", "Sil", orders sent, the bill printed,
// partial payments, the payment (cash, card, tickets, a customer's card, a
// staff customer, a room, a staff account), lines and whole bills moved,
// tables merged, a line split, a bill cancelled, the handheld timer, cards
// issued, loaded and returned, a customer linked on the invoice card, and the
// Z report while the others work; in hotel integration also the room button
// and a partial payment before the room-charge payment. Questions are
// answered at random (mostly yes). After every step the money rules
// (tests/common/MoneyChecks.h) are checked against the database; other
// workstations' committed work in between is fine, as every rule is a global
// invariant.
//
// Every step is counted by its kind (RandomTally.h): done, refused with its
// reason (what the step last told the user), or nothing to do. A failure is:
// a violation of the money rules (or a snapshot of them that could not be
// read), a database error shown to the user in a message or in the status
// bar, a failure of the handheld timer, a refusal for a reason its kind does
// not expect, a Z report whose file does not show the bills it archived, an
// exception that escapes the rules, or a crash. The parent adds up the
// counts, prints them, and fails the run when a kind of the mix was tried
// often enough and never did anything; it checks the rules once more, the Z
// report files against the archive, and the business date against the day
// closes, when the workstations are done.
//
// Each child logs one line per step, "w<worker> #<step> <op> <args> ->
// <outcome>"; a failure prints "VIOLATION seed=<seed> worker=<w> step=<n>:
// <rules>" after the log and the child exits non-zero.
//
// The environment chooses the run:
//   ZIVO_RANDOM_SEED     base seed (worker w draws from seed + w); a fixed default
//   ZIVO_RANDOM_STEPS    steps per workstation
//   ZIVO_RANDOM_WORKERS  workstations
//   ZIVO_RANDOM_MODES    "restaurant", "hotel" or both (default)
//   ZIVO_RANDOM_LOG=1    the workstations' step logs also when they pass
//   ZIVO_RANDOM_SKIP     operations left out, by name ("tick,refund"), to look
//                        past a known fault; without "print" the payment
//                        also takes bills that were not printed; "returned":
//                        loads and payments choose active cards only;
//                        "staff-money": no money typed on a staff account nor
//                        a staff customer linked to a bill that carries some;
//                        "z-race": a Z report only at the day end with the
//                        others waiting, never without a bill to archive, and
//                        its files not counted; "move-race": the unique rule's
//                        text after a whole-bill move is looked past. Unset
//                        or empty: nothing left out.
// The day runs twice, in restaurant integration (customer cards on the open
// account part) and in hotel integration (rooms, the cash account and staff
// through the room-charge windows).
//
// Replay: the same values again. With one workstation the run is replayed
// exactly. With several it is not: the interleaving of their transactions
// depends on the scheduler, and what a workstation meets (the lines of a
// bill, the cards still active) steers its later draws; a fault found by
// several may need a few runs, or one workstation, to show again.
#include "tests/pos/RandomTally.h"
#include "tests/common/RoadDriver.h"
#include "tests/common/PosTestFixture.h"

#include "pos/AccountPosting.h"
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "pos/CustomerCards.h"
#include "core/sql/DbError.h"
#include "pos/DepartmentSession.h"
#include "pos/HandheldOrders.h"
#include "pos/InvoiceCard.h"
#include "pos/LineOperations.h"
#include "pos/MainTableOps.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "tests/common/MoneyChecks.h"
#include "pos/OrderEntry.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "pos/RoomCharge.h"
#include "core/sql/SqlError.h"
#include "pos/TableActions.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "reports/ZReport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QDeadlineTimer>
#include <QtTest>
#include <chrono>
#include <functional>
#include <optional>

namespace {

using testsql::Run;
using namespace randomtally;

constexpr quint32 kDefaultSeed = 20261213;
constexpr int kDefaultSteps = 300;
constexpr int kDefaultWorkers = 3;
// A kind of the mix tried this often without doing anything fails the run:
// the kinds that are refused most (a room, a payment, a line deleted) do
// something in about half their tries, and twelve refusals in a row of such
// a kind happen about once in four thousand runs.
constexpr int kJudgeAt = 12;

const QStringList kTables = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
// The staff customer card of restaurant integration (MUSTERI.TUR "PERSONEL").
const QString kStaffCustomer = QStringLiteral("PERS1");
// The staff cards of hotel integration: a staff member with a limit and a
// complimentary account.
const QString kStaffCard = QStringLiteral("90001");
const QString kComplimentaryCard = QStringLiteral("90002");

using road::Reported;

// A rule's answer as its window gets it (RunReported): an error the rule
// raises is shown and counts as no.
bool WindowGets(const std::function<bool()> &rule)
{
    bool answer = false;
    Reported([&] { answer = rule(); });
    return answer;
}

quint32 BaseSeed()
{
    bool ok = false;
    const quint32 s = qEnvironmentVariable("ZIVO_RANDOM_SEED").toUInt(&ok);
    return ok ? s : kDefaultSeed;
}

int EnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

int Steps()
{
    return EnvNumber("ZIVO_RANDOM_STEPS", kDefaultSteps);
}

int Workers()
{
    return EnvNumber("ZIVO_RANDOM_WORKERS", kDefaultWorkers);
}

// ZIVO_RANDOM_SKIP: the parts of the walk left out, to look past a fault
// while it is being mended; unset or empty, nothing.
QString SkipList()
{
    return qEnvironmentVariable("ZIVO_RANDOM_SKIP");
}

// Left out of the walk.
bool Skipped(const QString &what)
{
    return SkipList().split(QLatin1Char(','), Qt::SkipEmptyParts).contains(what);
}

bool Hotel()
{
    return qEnvironmentVariable("ZIVO_RANDOM_MODE") == QLatin1String("hotel");
}

// One monotonic clock for the parent and its workstations, in milliseconds.
qint64 MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- The mix ---------------------------------------------------------------------------

// Refusals any operation on a bill may meet: another workstation changed,
// closed or took the bill, its lines or its table first.
const QStringList &CommonRefusals()
{
    static const QStringList r = {
        QStringLiteral("^Kapanmış Çekte Değişiklik Yapılamaz\\."),
        QStringLiteral("^(İşlem Durduruldu\\. )?Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş\\.$"),
        QStringLiteral("^Bu Adisyon Başka Bir Terminalde Kapatılmış; Ödeme Alınamaz !$"),
        QStringLiteral("^Adisyon başka bir yerde silinmiş\\.$"),
        QStringLiteral("^Adisyona başka bir terminalde ürün eklenmiş; adisyon silinmedi\\.$"),
        QStringLiteral("^Adisyon satırları? başka bir istasyonda (değişmiş|silinmiş); satırlar birleştirilemedi\\.$"),
    };
    return r;
}

// Why a payment may be refused: what the cashier typed does not suit the
// bill (a staff bill takes no money, parts taken earlier stay, the total
// changed meanwhile), the account's limit, a customer that is missing or
// returned.
const QStringList &PaymentRefusals()
{
    static const QStringList r = {
        QStringLiteral("^Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır\\.$"),
        QStringLiteral("^(İşlem Durduruldu\\. )?Ödeme Tutarı Adisyon (Toplamına|Net Tutara) Eşit Olmalıdır"),
        QStringLiteral("^(İşlem Durduruldu\\. )?Hesap Limiti (Yetersiz|Bu Tutar İçin Yeterli Değildir !)$"),
        QStringLiteral("^Musteri Tanımsız$"),
        QStringLiteral("^Açık hesaba yazılan kart iade edilmiş veya silinmiş; ödeme alınmadı\\.$"),
        QStringLiteral("^İşlem Durduruldu\\. Bu adisyondan nakit, kredi kartı veya ticket ile ödeme alınmış; adisyon "
                       "(PERSONEL|ODENMEZ|IKRAM|ZAYII) hesabına kesilemez\\.$"),
        QStringLiteral("^İşlem Durduruldu\\. Bu adisyonun bir kısmı açık hesaba alınmış; adisyon peşin hesaba kesilemez\\.$"),
        QStringLiteral("^(İşlem Durduruldu\\. )?.* olarak daha önce # alınmış; bu tutarın altına düşürülemez\\.$"),
        QStringLiteral("^Adisyon Toplamı Geçilemez$"),
        QStringLiteral("^Ödeme Tutarları Sıfırdan Küçük Olamaz !$"),
    };
    return r;
}

// The kinds of operation, their weights and the reasons each may be refused
// for besides the common ones.
const QList<Kind> &Kinds()
{
    const QString sent = QStringLiteral("^Sipariş verilen ürün değiştirilemez\\.$|^Siparişi Verilmiş Silinemez, - Giriniz$");
    // A line sent on another workstation since this one read it is not taken
    // off its bill (the move's and the cancel's own words are the delete's).
    const QString sentMeanwhile = QStringLiteral("^Siparişi Verilmiş Silinemez, - Giriniz$");
    const QString belowPaid = QStringLiteral("^Bu adisyondan # ödeme alınmış; adisyon tutarı \\(#\\) alınan ödemenin altına düşemez\\.$");
    const QString sendRaced = QStringLiteral("^# Adet Ürün fişi basılırken başka bir istasyonda değiştirildi veya silindi");
    const QString tooMuch = QStringLiteral("^Ödeme Kalan Tutardan Fazla; Lütfen Düzeltiniz$");
    const QString nonSaleWithMoney = QStringLiteral("^Bu adisyondan nakit, kredi kartı veya ticket ile ödeme alınmış; adisyon "
                                                    "(PERSONEL|ODENMEZ|IKRAM|ZAYII) hesabına kesilemez\\.$");
    // The bill was moved onto the target table meanwhile: the two are one.
    const QString sameBill = QStringLiteral("^Lütfen Farklı Masaları Seçiniz !$");
    static const QList<Kind> kinds = {
        {QStringLiteral("press"), 24, Kind::Both, {}},
        {QStringLiteral("raise"), 5, Kind::Both, {sent}},
        {QStringLiteral("delete"), 5, Kind::Both, {sent, belowPaid}},
        {QStringLiteral("send"), 6, Kind::Both, {sendRaced}},
        {QStringLiteral("print"), 6, Kind::Both, {sendRaced}},
        // A staff or complimentary bill takes no till money.
        {QStringLiteral("partial"), 6, Kind::Both, {tooMuch, PaymentRefusals().first()}},
        {QStringLiteral("pay"), 10, Kind::Both, PaymentRefusals()},
        {QStringLiteral("move-lines"), 5, Kind::Both, {belowPaid, sentMeanwhile, sameBill}},
        {QStringLiteral("move-bill"), 3, Kind::Both, {QStringLiteral("^Seçtiğiniz Masa Dolu ; Dolu Masaya Transfer Edilemez$")}},
        // Merged onto a staff or complimentary bill, the till money of the
        // other would stand on a bill that takes none.
        {QStringLiteral("merge"), 3, Kind::Both, {sameBill, PaymentRefusals().first()}},
        {QStringLiteral("split"), 3, Kind::Both, {QStringLiteral("^Bölme İşlemi İçin Adet # den fazla Olmalıdır\\.$")}},
        // A line sent on another workstation after the cancel saw none stays
        // on the bill; what is left may be below the payment taken on it.
        {QStringLiteral("cancel"), 3, Kind::Both,
         {QStringLiteral("^Bu adisyondan ödeme alınmış; adisyon silinemez\\.$"), sentMeanwhile, belowPaid}},
        {QStringLiteral("tick"), 4, Kind::Both, {}},
        {QStringLiteral("load"), 4, Kind::Both, {QStringLiteral("^Bu kart iade edilmiş; işlem yapılmadı\\.$")}},
        // "İşlem Durduruldu": the cashier said no to paying the rest back;
        // the card was returned on another workstation meanwhile.
        {QStringLiteral("refund"), 2, Kind::Both,
         {QStringLiteral("^İşlem Durduruldu$"), QStringLiteral("^Kart iadesi yapılamadı; .*: Bu kart iade edilmiş; işlem yapılmadı\\.$")}},
        {QStringLiteral("issue"), 2, Kind::Both, {}},
        // A staff or complimentary customer on a bill with till money on it.
        {QStringLiteral("invoice"), 3, Kind::Both,
         {QStringLiteral("^Hesap Limiti Bu Tutar İçin Yeterli Değildir !$"), nonSaleWithMoney}},
        {QStringLiteral("zreport"), 2, Kind::Both,
         {QStringLiteral("^# Departmanında # nolu masa adisyonu kapanmamış\\. Z raporu alınamaz\\.\\.$"),
          QStringLiteral("^Z Raporu Alınamadı\\.\\.Z raporunun adisyonları bu arada başka bir istasyonda değiştirildi"),
          QStringLiteral("^Z Raporu Alınamadı\\.\\.Z raporu başka bir istasyonun işlemiyle çakıştı")}},
        {QStringLiteral("room"), 4, Kind::Hotel,
         {QStringLiteral("^Oda Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz$"), QStringLiteral("^Hesap Limiti Yetersiz$"),
          QStringLiteral("^Hesap Limiti Bu Tutar İçin Yeterli Değildir !$"), nonSaleWithMoney}},
        {QStringLiteral("room-partial"), 3, Kind::Hotel, PaymentRefusals() + QStringList{tooMuch}},
    };
    return kinds;
}

// The kinds a day of the mode runs (without those left out).
QList<Kind> Mix(bool hotel)
{
    QList<Kind> mix;
    for (const Kind &k : Kinds())
        if ((k.where == Kind::Both || (k.where == Kind::Hotel) == hotel) && !Skipped(k.name))
            mix << k;
    return mix;
}

// ---- The restaurant ----------------------------------------------------------------------

// The cards as the card window holds them.
struct CardWindow {
    TDDSet card{FSDM->DB};
    CardWindow()
    {
        card.eTableName = QStringLiteral("MUSTERI");
        card.eOrder = QStringLiteral("MUSTERIID");
        cards::InstallCardRules(card);
    }
    // A new card with its first load and limit; its id, 0 when refused.
    int issue(const QString &code, const QString &cardNo, double load, double limit, QString *error)
    {
        card.Close();
        if (!card.Open(error) || !card.Append())
            return 0;
        card.SetValue(QStringLiteral("KODU"), code);
        card.SetValue(QStringLiteral("UNVAN"), code + QStringLiteral(" KART"));
        card.SetValue(QStringLiteral("KARTNO"), cardNo);
        card.SetValue(QStringLiteral("HLIMITI"), limit);
        card.SetValue(QStringLiteral("ODEME"), load);
        try {
            if (!card.Post())
                return 0;
        } catch (const SqlError &e) {
            card.Cancel();
            *error = e.message();
            return 0;
        }
        return card.AsInteger(QStringLiteral("MUSTERIID"));
    }
};

// The restaurant of the road (one department, the waiters, six products with
// stock, printers to files, bill numbers from a counter), on four tables,
// with two limited cards and a staff customer card, a guest of the hotel with
// a limit, a staff member with a limit and a complimentary account, limit
// control on for both kinds of account, and yesterday's business day open.
bool SeedRestaurant(bool hotel, QString *error)
{
    if (!road::Seed(kTables, error))
        return false;
    // The cards are issued by the card window, which numbers them from the counter.
    if (!Run(QStringLiteral("DELETE FROM MUSTERI"), error))
        return false;
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), hotel ? QStringLiteral("0") : QStringLiteral("1"));
    // The day to close is yesterday's (the Z report after midnight): the
    // first Z report that leaves no bill closes it, outside hotel integration.
    if (!SetProgramDate(zclock::Today().addDays(-1))) {
        *error = QStringLiteral("the business date was not set");
        return false;
    }
    // Without the bill print the payment takes bills that were not printed.
    if (Skipped(QStringLiteral("print")))
        WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("0"));
    CardWindow w;
    if (w.issue(QStringLiteral("KART1"), QStringLiteral("C100"), 40, 100, error) == 0 ||
        w.issue(QStringLiteral("KART2"), QStringLiteral("C200"), 10, 30, error) == 0 ||
        w.issue(kStaffCustomer, QStringLiteral("C900"), 0, 0, error) == 0)
        return false;
    return Run(QStringLiteral("UPDATE MUSTERI SET TUR='PERSONEL',HLIMITI=NULL WHERE KODU=?"), error, {kStaffCustomer}) &&
           Run(QStringLiteral("UPDATE CIN SET KONAKLAMA='SOLD',ACENTA='TUI',MKARTNO1='11111' WHERE KNO=501"), error) &&
           Run(QStringLiteral("UPDATE CIN SET KONAKLAMA='SOLD' WHERE KNO=9999"), error) &&
           Run(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,HLIMITI,MKARTNO1) "
                               "VALUES (506,'106','LIMITLI','SOLD','TUI',300,'66666')"),
                error) &&
           Run(QStringLiteral("UPDATE PERSONEL SET KARTNO=?,KREDILIMITI=150,INDORAN=0 WHERE KODU='P01'"), error, {kStaffCard}) &&
           Run(QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTTURU,KARTNO,INDORAN) VALUES ('P02','IKRAM HESABI','IKRAM',?,0)"),
               error, {kComplimentaryCard});
}

// ---- The day end -------------------------------------------------------------------------

// While a workstation closes the day (settles the open bills and takes the Z
// report) it holds this mark in the program folder, and no workstation opens
// a new bill; everything else goes on.
QString ClosingMarkPath()
{
    return qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/random-closing");
}

bool Closing()
{
    return QFile::exists(ClosingMarkPath());
}

// The mark, taken when no other workstation holds it, given back at the end.
class ClosingMark
{
public:
    ClosingMark()
    {
        QFile f(ClosingMarkPath());
        m_held = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    ~ClosingMark()
    {
        if (m_held)
            QFile::remove(ClosingMarkPath());
    }
    ClosingMark(const ClosingMark &) = delete;
    ClosingMark &operator=(const ClosingMark &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

// Until no workstation closes the day (at most half a minute: a mark left
// behind lets the walk go on).
void WaitWhileClosing()
{
    QDeadlineTimer deadline(30000);
    while (Closing() && !deadline.hasExpired())
        QThread::msleep(10);
}

// The open bill of a table, 0 when it has none.
int OpenBillOf(const QString &table)
{
    return SQLLookup(QStringLiteral("SELECT MAX(FISCOUNTER) FROM ADISYON WHERE DEPKODU='01' AND MASANO=") + SQLQuote(table)).toInt();
}

QList<int> IdsOf(const QString &sql)
{
    QList<int> ids;
    for (const QVariantList &r : road::Rows(sql))
        ids << r.value(0).toInt();
    return ids;
}

// ---- What a step shows -------------------------------------------------------------------

// True when a text shown to the user (a message, the status bar) says that the
// database failed rather than a rule refusing: the texts the program gives a
// database error by its class (DbError.h, up to their code), a lost
// connection, and the drivers' and servers' own words, which must never reach
// the user.
bool ShowsDatabaseError(const QString &text)
{
    static const QStringList classTexts = [] {
        QStringList t;
        for (int k = int(dberror::Kind::Unique); k <= int(dberror::Kind::Other); ++k) {
            if (dberror::Kind(k) == dberror::Kind::Raised)
                continue;   // a trigger's own message, a rule's refusal
            // The first sentence: the rest may carry the error's code.
            QString s = dberror::Text(dberror::Kind(k)).section(QStringLiteral(". "), 0, 0);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
            t << s;
        }
        t << TRivuvezDB::LostTransactionText() << TRivuvezDB::NoConnectionText();
        return t;
    }();
    static const QRegularExpression engineWords(
        QStringLiteral("ERROR:|SQLSTATE|QPSQL|QSQLITE|no such (table|column|function)|syntax error|database is locked|deadlock|"
                       "Unable to (fetch|execute|begin|commit|prepare)|Driver not loaded|constraint failed|violates|"
                       "could not serialize|server closed"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &t : classTexts)
        if (text.contains(t))
            return true;
    return engineWords.match(text).hasMatch();
}

QString Short(const QString &text)
{
    QString t = text.simplified();
    return t.size() > 140 ? t.left(140) + QStringLiteral("...") : t;
}

// ---- The Z report files ------------------------------------------------------------------

// What a Z report file says, in cents: the sales by bill type ("SATIS",
// "PERSONEL", "ODENMEZ", "IKRAM", "ZAYI" of its "TUM ISLEMLER ANALIZI") and
// the payment parts ("NAKIT" ... "KREDI").
struct ZFigures {
    QMap<QString, qint64> cents;   // a figure not there is 0
    bool operator==(const ZFigures &o) const
    {
        for (const QString &k : cents.keys() + o.cents.keys())
            if (cents.value(k) != o.cents.value(k))
                return false;
        return true;
    }
    QString text() const
    {
        QStringList parts;
        for (auto it = cents.cbegin(); it != cents.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(QString::number(double(it.value()) / 100.0, 'f', 2));
        return parts.join(QStringLiteral(", "));
    }
};

// The report's labels and the stored columns they add up.
struct ZLine {
    const char *label;     // as the report writes it, up to the amount
    const char *figure;    // the name in ZFigures
    const char *stored;    // the sum over the archived bills
};
const QList<ZLine> &ZLines()
{
    static const QList<ZLine> lines = {
        {"NAKIT   : ", "cash", "SUM(COALESCE(ONAKIT,0))"},
        {"K KARTI : ", "card", "SUM(COALESCE(OKK,0))"},
        {"TICKET  : ", "ticket", "SUM(COALESCE(OTICKET,0))"},
        // The open account of sale bills: a staff bill's goes to the staff account.
        {"KREDI   : ", "open account", "SUM(CASE WHEN TUR='SATIS' THEN COALESCE(OACIK,0) ELSE 0 END)"},
        {"SATIS   : ", "sale bills", "SUM(CASE WHEN TUR IN ('SATIS','SOLD') THEN TOPLAM ELSE 0 END)"},
        {"PERSONEL: ", "staff bills", "SUM(CASE WHEN TUR='PERSONEL' THEN TOPLAM ELSE 0 END)"},
        {"ODENMEZ : ", "unpaid bills", "SUM(CASE WHEN TUR='ODENMEZ' THEN TOPLAM ELSE 0 END)"},
        {"IKRAM   : ", "complimentary bills", "SUM(CASE WHEN TUR='IKRAM' THEN TOPLAM ELSE 0 END)"},
        {"ZAYI    : ", "waste bills", "SUM(CASE WHEN TUR='ZAYII' THEN TOPLAM ELSE 0 END)"},
    };
    return lines;
}

// A report amount ("1.234,56") in cents.
qint64 ReportCents(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return money::Cents(t.toDouble(ok));
}

// The figures of a Z report file; an error when a line is missing.
ZFigures FileFigures(const QString &path, QString *error)
{
    ZFigures f;
    const QStringList lines = TZReport::LoadZReportFile(path, error);
    for (const ZLine &z : ZLines()) {
        bool found = false;
        for (const QString &l : lines) {
            if (!l.startsWith(QLatin1String(z.label)))
                continue;
            bool ok = false;
            const qint64 c = ReportCents(l.mid(int(qstrlen(z.label))).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty), &ok);
            if (!ok)
                break;
            f.cents[QLatin1String(z.figure)] = c;
            found = true;
            break;
        }
        if (!found && error && error->isEmpty())
            *error = path + QStringLiteral(": no line \"") + QLatin1String(z.label) + QLatin1Char('"');
    }
    return f;
}

// The same figures over archived bills (`where` on FISARSIV).
ZFigures ArchivedFigures(const QString &where, QString *error)
{
    QStringList sums;
    for (const ZLine &z : ZLines())
        sums << QLatin1String(z.stored);
    const QList<QVariantList> rows = road::Rows(QStringLiteral("SELECT ") + sums.join(QLatin1Char(',')) + QStringLiteral(" FROM FISARSIV") +
                                                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                                error);
    ZFigures f;
    if (rows.isEmpty())
        return f;
    for (int i = 0; i < ZLines().size(); ++i)
        f.cents[QLatin1String(ZLines().at(i).figure)] = money::Cents(rows.first().value(i).toDouble());
    return f;
}

// ---- One workstation's random walk ---------------------------------------------------------

class Walker
{
public:
    Walker(testenv::ChildWorkstation &station, road::Station &st, quint32 seed, int worker)
        : m_station(station), m_st(st), m_random(seed), m_seed(seed), m_worker(worker)
    {
    }

    int run(int steps);

private:
    using Op = Step (Walker::*)();
    struct Named {
        Kind kind;
        Op op;
    };
    QList<Named> ops() const;
    const Named &draw(const QList<Named> &list, int total);
    QStringList stepFaults(const Named &op, const Step &step, const QString &reason) const;

    QString table() { return kTables.at(int(m_random.bounded(int(kTables.size())))); }
    QString otherTable(const QString &not_)
    {
        QString t;
        do
            t = table();
        while (t == not_);
        return t;
    }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    double amount(double upTo)
    {
        return qMax(0.01, double(qRound64(upTo * 100 * (0.05 + m_random.generateDouble()))) / 100.0);
    }
    static QString Typed(double amount) { return QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

    // Opens the table's bill when it has one; the args note the table.
    bool openExisting(const QString &t)
    {
        m_args << QStringLiteral("t=") + t;
        if (OpenBillOf(t) == 0)
            return false;
        const bool open = m_st.OpenTable(t);
        if (open)
            m_args << QStringLiteral("bill=%1").arg(m_st.billKey());
        return open;
    }
    // A line of the open bill made current: mostly one that `suits`, now and
    // then any (and mostly none when no line suits); false without one.
    bool pickLine(const std::function<bool(const TDDSet &)> &suits = {})
    {
        TDDSet &l = *m_st.fdm().tAdsSatir;
        if (!l.Active() || l.IsEmpty())
            return false;
        QList<int> rows;
        for (int r = 0; r < l.RecordCount(); ++r) {
            l.SetRecNo(r);
            if (!suits || suits(l))
                rows << r;
        }
        if (rows.isEmpty() && chance(75))
            return false;
        if (rows.isEmpty() || chance(20))
            l.SetRecNo(int(m_random.bounded(l.RecordCount())));
        else
            l.SetRecNo(rows.at(int(m_random.bounded(int(rows.size())))));
        m_args << QStringLiteral("line=") + l.AsString(QStringLiteral("COUNTER")) + QLatin1Char(':') + l.AsString(QStringLiteral("URUNKODU")) +
                      QLatin1Char('x') + l.AsString(QStringLiteral("ADET"));
        return true;
    }
    // A line not yet sent to the kitchen or printed: the waiter changes those.
    static bool Unsent(const TDDSet &l) { return !l.AsBoolean(QStringLiteral("YAZ")) && !l.AsBoolean(QStringLiteral("SIP")); }
    int pickId(const QString &sql)
    {
        const QList<int> ids = IdsOf(sql);
        return ids.isEmpty() ? 0 : ids.at(int(m_random.bounded(int(ids.size()))));
    }
    // An active customer card (the staff customer's card is not loaded or returned).
    int activeCard()
    {
        return pickId(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 AND KODU<>") + SQLQuote(kStaffCustomer) +
                      QStringLiteral(" ORDER BY MUSTERIID"));
    }
    // Mostly an active card; now and then any card, a returned one too (the
    // card lists of the windows show them all), unless "returned" is skipped.
    int someCard()
    {
        if (chance(85) || Skipped(QStringLiteral("returned")))
            return activeCard();
        return pickId(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KODU<>") + SQLQuote(kStaffCustomer) +
                      QStringLiteral(" ORDER BY MUSTERIID"));
    }
    // Now and then the staff customer, else a card as someCard.
    int someCustomer()
    {
        if (chance(30))
            return SQLLookup(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KODU=") + SQLQuote(kStaffCustomer)).toInt();
        return someCard();
    }

    Step press();
    Step raise();
    Step deleteLine();
    Step send();
    Step print();
    Step partial();
    Step pay();
    Step moveLines();
    Step moveBill();
    Step merge();
    Step split();
    Step cancel();
    Step tick();
    Step load();
    Step refund();
    Step issue();
    Step invoice();
    Step zReport();
    Step roomCharge();
    Step roomPartial();
    Step takePartial();
    Step payThrough();
    int restaurantWindow(QString *result);
    int roomWindow(QString *result);
    void checkZFile(const TZReport &z, const TZReport::Result &r);
    int settleOpenBills();
    void setAnswers(const QList<bool> &answers);
    bool answeredNo() const;
    int questionsAsked() const;

    testenv::ChildWorkstation &m_station;
    road::Station &m_st;
    QRandomGenerator m_random;
    quint32 m_seed;
    int m_worker;
    int m_step = 0;
    qint64 m_start = qEnvironmentVariable("ZIVO_RANDOM_T0").toLongLong();
    QStringList m_args;
    QStringList m_faults;   // found by the operation itself
    QList<bool> m_answers;  // to the step's questions, in order
    int m_askedBefore = 0;  // questions asked before m_answers were given
    bool m_settling = false;   // the day end pays the open bills
    bool m_partTaken = false;  // the room-charge payment after a part taken in the till
    QString m_lookPast;        // a known fault's text the step showed
    Counts m_counts;
};

QList<Walker::Named> Walker::ops() const
{
    static const QMap<QString, Op> members = {
        {QStringLiteral("press"), &Walker::press},
        {QStringLiteral("raise"), &Walker::raise},
        {QStringLiteral("delete"), &Walker::deleteLine},
        {QStringLiteral("send"), &Walker::send},
        {QStringLiteral("print"), &Walker::print},
        {QStringLiteral("partial"), &Walker::partial},
        {QStringLiteral("pay"), &Walker::pay},
        {QStringLiteral("move-lines"), &Walker::moveLines},
        {QStringLiteral("move-bill"), &Walker::moveBill},
        {QStringLiteral("merge"), &Walker::merge},
        {QStringLiteral("split"), &Walker::split},
        {QStringLiteral("cancel"), &Walker::cancel},
        {QStringLiteral("tick"), &Walker::tick},
        {QStringLiteral("load"), &Walker::load},
        {QStringLiteral("refund"), &Walker::refund},
        {QStringLiteral("issue"), &Walker::issue},
        {QStringLiteral("invoice"), &Walker::invoice},
        {QStringLiteral("zreport"), &Walker::zReport},
        {QStringLiteral("room"), &Walker::roomCharge},
        {QStringLiteral("room-partial"), &Walker::roomPartial},
    };
    QList<Named> list;
    for (const Kind &k : Mix(Hotel()))
        list << Named{k, members.value(k.name)};
    return list;
}

const Walker::Named &Walker::draw(const QList<Named> &list, int total)
{
    int pick = int(m_random.bounded(total));
    for (const Named &n : list) {
        if (pick < n.kind.weight)
            return n;
        pick -= n.kind.weight;
    }
    return list.first();
}

// What the step showed that is a fault: a database error in a message or in
// the status bar, a refusal its kind does not expect, and what the operation
// found itself.
QStringList Walker::stepFaults(const Named &op, const Step &step, const QString &reason) const
{
    QStringList faults = m_faults;
    for (const ScriptedPrompter::Said &s : m_station.prompter()->said) {
        if ((s.what == QLatin1String("message") || s.what == QLatin1String("status")) && s.text != m_lookPast &&
            ShowsDatabaseError(s.text))
            faults << QStringLiteral("a database error was shown (%1): %2").arg(s.what, Short(s.text));
    }
    if (step.kind == Step::Refused && !Expected(op.kind, reason, CommonRefusals()))
        faults << QStringLiteral("%1 refused for a reason it does not expect: %2").arg(op.kind.name, reason);
    return faults;
}

int Walker::run(int steps)
{
    ScriptedPrompter &p = *m_station.prompter();
    const QList<Named> list = ops();
    int total = 0;
    for (const Named &n : list)
        total += n.kind.weight;
    auto say = [](const QString &line) {
        fprintf(stdout, "%s\n", qPrintable(line));
        fflush(stdout);
    };
    auto tally = [&] {
        for (const QString &l : TallyLines(m_counts))
            say(l);
    };
    // A workstation that found a fault leaves this mark; the others stop at
    // their next step, so that the log ends near the fault.
    const QString stopMark = qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/random-stop");
    for (m_step = 1; m_step <= steps; ++m_step) {
        if (QFile::exists(stopMark)) {
            say(QStringLiteral("w%1 stopped before step %2: another workstation found a fault").arg(m_worker).arg(m_step));
            tally();
            return 0;
        }
        // While another workstation closes the day, mostly wait for it (as
        // the waiters do); now and then go on beside it.
        if (Closing() && (Skipped(QStringLiteral("z-race")) || chance(70)))
            WaitWhileClosing();
        const Named &op = draw(list, total);
        p.clear();
        // The questions of the step: mostly yes.
        QList<bool> answers;
        for (int i = 0; i < 8; ++i)
            answers << chance(85);
        setAnswers(answers);
        m_args.clear();
        m_faults.clear();
        m_lookPast.clear();
        const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
        Step step = NothingToDo(QStringLiteral("not run"));
        try {
            step = (this->*op.op)();
        } catch (const SqlError &e) {
            m_faults << QStringLiteral("an error escaped the rules: ") + e.message();
        } catch (const AbortOperation &) {
            step = Refusal(QStringLiteral("aborted"));
        } catch (const std::exception &e) {
            m_faults << QStringLiteral("an exception escaped the rules: ") + QString::fromUtf8(e.what());
        }
        // Every step starts from the table map.
        m_st.fdm().CloseBillDataSets();
        const QStringList shown = p.messages();
        // A refusal without a word after a "no" to the step's question is the
        // user's choice.
        if (step.kind == Step::Refused && shown.isEmpty() && answeredNo())
            step = NothingToDo(QStringLiteral("declined: ") + step.word);
        const QString reason = Reason(shown.isEmpty() ? step.word : shown.last());
        Add(m_counts, op.kind.name, step, reason);
        QString outcome = step.word;
        if (!shown.isEmpty()) {
            QStringList texts;
            for (const QString &m : shown)
                texts << Short(m);
            outcome += QStringLiteral(" [") + texts.join(QStringLiteral(" | ")) + QLatin1Char(']');
        }
        // The milliseconds since the parent started the workstations (one
        // monotonic clock for all) order their steps when a log is read;
        // nothing depends on them.
        say(QStringLiteral("w%1 #%2 %3 %4 -> %5 (%6 ms)")
                .arg(m_worker)
                .arg(m_step)
                .arg(op.kind.name, m_args.join(QLatin1Char(' ')), outcome)
                .arg(MonotonicMs() - m_start));
        const QStringList faults = stepFaults(op, step, reason) + moneychecks::Violations(*FSDM->DB, &before);
        if (!faults.isEmpty()) {
            say(QStringLiteral("VIOLATION seed=%1 worker=%2 step=%3: %4").arg(m_seed).arg(m_worker).arg(m_step).arg(faults.join(QStringLiteral("; "))));
            QFile(stopMark).open(QIODevice::WriteOnly);
            tally();
            return 1;
        }
    }
    tally();
    return 0;
}

void Walker::setAnswers(const QList<bool> &answers)
{
    ScriptedPrompter &p = *m_station.prompter();
    p.yesNo.assign(answers.cbegin(), answers.cend());
    m_answers = answers;
    m_askedBefore = questionsAsked();
}

int Walker::questionsAsked() const
{
    int asked = 0;
    for (const ScriptedPrompter::Said &s : m_station.prompter()->said)
        asked += s.what == QLatin1String("question") ? 1 : 0;
    return asked;
}

bool Walker::answeredNo() const
{
    const int asked = questionsAsked() - m_askedBefore;
    for (int i = 0; i < asked && i < m_answers.size(); ++i)
        if (!m_answers.at(i))
            return true;
    return false;
}

// ---- The operations --------------------------------------------------------------------

Step Walker::press()
{
    const QString t = table();
    const road::Product &product = road::Products().at(int(m_random.bounded(int(road::Products().size()))));
    static const QStringList keys = {QString(), QString(), QStringLiteral("2"), QStringLiteral("3")};
    const QString k = keys.at(int(m_random.bounded(int(keys.size()))));
    m_args << QStringLiteral("t=") + t << product.code + (k.isEmpty() ? QString() : QStringLiteral("x") + k);
    if (Closing() && OpenBillOf(t) == 0)
        return NothingToDo(QStringLiteral("the day is closing"));
    if (!m_st.OpenTable(t))
        return Refusal(QStringLiteral("table not opened"));
    m_args << QStringLiteral("bill=%1").arg(m_st.billKey());
    switch (m_st.Press(product.code, k)) {
    case OrderEntry::Result::Added:
        return Done(QStringLiteral("added"));
    case OrderEntry::Result::Merged:
        return Done(QStringLiteral("merged"));
    case OrderEntry::Result::NoBill:
        return Refusal(QStringLiteral("no bill"));
    case OrderEntry::Result::ClosedBill:
        return Refusal(QStringLiteral("closed bill"));
    case OrderEntry::Result::NotFound:
        return Refusal(QStringLiteral("not found"));
    case OrderEntry::Result::Ignored:
        return Refusal(QStringLiteral("ignored"));
    case OrderEntry::Result::Failed:
        break;
    }
    return Refusal(QStringLiteral("refused"));
}

Step Walker::raise()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    if (!pickLine(Unsent))
        return NothingToDo(QStringLiteral("no line"));
    return WindowGets([this] { return m_st.entry().PlusOne(); }) ? Done(QStringLiteral("raised")) : Refusal(QStringLiteral("refused"));
}

Step Walker::deleteLine()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    if (!pickLine(Unsent))
        return NothingToDo(QStringLiteral("no line"));
    QString code;
    double quantity = 0;
    return m_st.DeleteCurrentLine(&code, &quantity) ? Done(QStringLiteral("deleted")) : Refusal(QStringLiteral("refused"));
}

Step Walker::send()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    return m_st.SendOrders() ? Done(QStringLiteral("sent")) : Refusal(QStringLiteral("not sent"));
}

Step Walker::print()
{
    const QString t = table();
    m_args << QStringLiteral("t=") + t;
    const int key = OpenBillOf(t);
    if (key == 0)
        return NothingToDo(QStringLiteral("no bill"));
    m_args << QStringLiteral("bill~%1").arg(key);
    if (m_st.PrintBill(t))
        return Done(QStringLiteral("printed"));
    // The bill left the table before the touch (moved, merged or closed on
    // another workstation): the touch opened the table for a new bill.
    if (OpenBillOf(t) != key)
        return NothingToDo(QStringLiteral("the bill left the table"));
    return Refusal(QStringLiteral("not printed"));
}

Step Walker::partial()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    return takePartial();
}

// "Ara Ödeme" on the open bill: now and then more than is left (refused),
// usually a part of it, in one to three ways.
Step Walker::takePartial()
{
    const lineops::PartialPaymentState s = lineops::PartialPaymentOf(*m_st.fdm().tAdisyon);
    const double whole = amount(qMax(1.0, s.remaining) * (chance(15) ? 1.5 : 0.6));
    double parts[3] = {0, 0, 0};
    const int ways = 1 + int(m_random.bounded(3));
    double left = whole;
    for (int i = 0; i < ways; ++i) {
        const int part = int(m_random.bounded(3));
        const double a = i == ways - 1 ? left : double(qRound64(left * 50)) / 100.0;
        parts[part] += a;
        left -= a;
    }
    const QString cash = parts[0] != 0 ? Typed(parts[0]) : QString();
    const QString card = parts[1] != 0 ? Typed(parts[1]) : QString();
    const QString ticket = parts[2] != 0 ? Typed(parts[2]) : QString();
    m_args << QStringLiteral("cash=") + cash << QStringLiteral("card=") + card << QStringLiteral("ticket=") + ticket
           << QStringLiteral("left=") + QString::number(s.remaining, 'f', 2);
    switch (lineops::TakePartialPayment(m_st.fdm(), cash, card, ticket, QString())) {
    case lineops::PartialOutcome::Taken:
        return Done(QStringLiteral("taken"));
    case lineops::PartialOutcome::Nothing:
        return NothingToDo(QStringLiteral("nothing to take"));
    case lineops::PartialOutcome::Refused:
        break;
    }
    return Refusal(QStringLiteral("refused"));
}

// The restaurant payment window: the whole bill in one way, or a mix, or a
// customer's card (or the staff customer) for a part or the whole.
int Walker::restaurantWindow(QString *result)
{
    using Part = TRestaurantPayment::Part;
    TRestaurantPayment pay(m_st.fdm());
    if (!WindowGets([&] { return pay.Start(); })) {
        *result = QStringLiteral("window not started");
        return 2;
    }
    try {
        // The day end: a sale bill in cash, another on its customer's account.
        const int way = !m_settling ? int(m_random.bounded(6))
                        : m_st.fdm().tAdisyon->AsString(QStringLiteral("TUR")) == roomcharge::kSale ? 0
                                                                                                  : 6;
        const double total = pay.Total();
        switch (way) {
        case 0:
            m_args << QStringLiteral("cash");
            Reported([&] { pay.PayAll(Part::Cash); });
            break;
        case 1:
            m_args << QStringLiteral("card");
            Reported([&] { pay.PayAll(Part::Card); });
            break;
        case 2:
            m_args << QStringLiteral("tickets");
            Reported([&] { pay.PayAll(Part::Ticket); });
            break;
        case 3: {
            const double card = money::Round(total * m_random.generateDouble());
            m_args << QStringLiteral("mix card=") + QString::number(card, 'f', 2);
            pay.SetAmount(Part::Card, card);
            pay.SetAmount(Part::Ticket, money::Round(qMax(0.0, (total - card) / 3)));
            Reported([&] { pay.PayRemainder(Part::Cash); });
            break;
        }
        case 6:
            m_args << QStringLiteral("on its account");
            Reported([&] { pay.PayAll(Part::Credit); });
            break;
        default: {
            const int customer = someCustomer();
            const bool whole = way == 4;
            m_args << QStringLiteral("customer=%1").arg(customer) << (whole ? QStringLiteral("all") : QStringLiteral("part"));
            Reported([&] { pay.SetBillValue(QStringLiteral("MUSTERIID"), customer); });
            if (whole) {
                Reported([&] { pay.PayAll(Part::Credit); });
            } else {
                pay.SetAmount(Part::Credit, money::Round(total * m_random.generateDouble()));
                Reported([&] { pay.PayRemainder(Part::Cash); });
            }
            break;
        }
        }
    } catch (const SqlError &e) {
        // The window shows the rule's refusal and the cashier leaves it.
        ShowError(e.message());
        pay.Cancel();
        *result = QStringLiteral("amount refused");
        return 2;
    }
    switch (pay.TakePayment()) {
    case TRestaurantPayment::PayResult::Closed:
        *result = QStringLiteral("closed");
        return 1;
    case TRestaurantPayment::PayResult::Waiting:
        *result = QStringLiteral("waiting");
        pay.Cancel();
        return 1;
    case TRestaurantPayment::PayResult::ClosedElsewhere:
        *result = QStringLiteral("closed elsewhere");
        return 2;
    case TRestaurantPayment::PayResult::Refused:
        break;
    }
    *result = QStringLiteral("refused");
    pay.Cancel();
    return 2;
}

// The room-charge payment window: the cash account, a room, a stay's card, a
// staff card or a complimentary account, with now and then a part in cash or
// by card.
int Walker::roomWindow(QString *result)
{
    using Part = TRoomChargePayment::Part;
    TRoomChargePayment pay(m_st.fdm());
    pay.PrintInvoice = [](bool) {};
    if (!WindowGets([&] { return pay.Start(); })) {
        *result = QStringLiteral("window not started");
        return 2;
    }
    static const QList<std::pair<QString, QString>> accounts = {
        {QString(), QString()},                      // "Peşin Al"
        {QString(), QStringLiteral("101")},          // a room
        {QString(), QStringLiteral("106")},          // a room with a limit
        {QStringLiteral("66666"), QString()},        // its card
        {kStaffCard, QString()},                     // a staff card with a limit
        {kComplimentaryCard, QString()},             // a complimentary account
    };
    // The day end: to a room's folio. After a part taken in the till the
    // rest goes to the cash account or to the room without a limit, as one
    // part: a staff or complimentary account refuses such a bill and a limit
    // runs out during the day (the pay step meets those).
    const int a = m_settling ? 1 : int(m_random.bounded(m_partTaken ? 2 : int(accounts.size())));
    if (a == 0) {
        m_args << QStringLiteral("cash-account");
        Reported([&] { pay.PayCashAccount(); });
    } else {
        m_args << QStringLiteral("card=") + accounts.at(a).first << QStringLiteral("room=") + accounts.at(a).second;
        Reported([&] { pay.FindAccountAndSetPayment(accounts.at(a).first, accounts.at(a).second); });
    }
    // The search tells whether it found the account also when the split after it was refused.
    if (!pay.AccountFound()) {
        pay.Cancel();
        *result = QStringLiteral("no account");
        return 2;
    }
    try {
        // "staff-money": no money typed on a staff or complimentary account.
        const bool staff = a >= 4;
        if (!m_settling && !m_partTaken && chance(40) && !(staff && Skipped(QStringLiteral("staff-money")))) {
            const double part = money::Round(pay.Total() * m_random.generateDouble() / 2);
            const Part p = chance(50) ? Part::Cash : Part::Card;
            m_args << (p == Part::Cash ? QStringLiteral("cash=") : QStringLiteral("card=")) + QString::number(part, 'f', 2);
            Reported([&] { pay.SetAmount(p, part); });
            Reported([&] { pay.PayRemainder(a == 0 ? (p == Part::Cash ? Part::Card : Part::Cash) : Part::Folio); });
        }
    } catch (const SqlError &e) {
        ShowError(e.message());
        pay.Cancel();
        *result = QStringLiteral("amount refused");
        return 2;
    }
    TRoomChargePayment::PayResult paid = TRoomChargePayment::PayResult::Refused;
    Reported([&] { paid = pay.Pay(); });
    switch (paid) {
    case TRoomChargePayment::PayResult::Paid:
        *result = QStringLiteral("paid");
        return 1;
    case TRoomChargePayment::PayResult::ClosedElsewhere:
        *result = QStringLiteral("closed elsewhere");
        return 2;
    case TRoomChargePayment::PayResult::Refused:
        break;
    }
    pay.Cancel();
    *result = QStringLiteral("refused");
    return 2;
}

Step Walker::pay()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    return payThrough();
}

// "&Ödeme Al" on the open bill, with the window of the integration.
Step Walker::payThrough()
{
    QString window = QStringLiteral("no window");
    PaymentButtonHooks hooks;
    hooks.RefreshTableMap = [this] { m_st.session().RefreshTableMap(); };
    hooks.ShowPaymentWindow = [&](PaymentWindowKind kind) {
        if (kind == PaymentWindowKind::Restaurant)
            return restaurantWindow(&window);
        if (kind == PaymentWindowKind::RoomCharge)
            return roomWindow(&window);
        return 2;
    };
    TBillPrinting buttonPrinting = BuiltInPrinting(m_st.fdm());
    PaymentButtonOutcome outcome = PaymentButtonOutcome::NoBill;
    Reported([&] { outcome = PaymentButtonClick(buttonPrinting, hooks); });
    switch (outcome) {
    case PaymentButtonOutcome::NoBill:
        return NothingToDo(QStringLiteral("no bill"));
    case PaymentButtonOutcome::EmptyBillDeleted:
        return Done(QStringLiteral("empty bill deleted"));
    case PaymentButtonOutcome::NotPrinted:
        return NothingToDo(QStringLiteral("not printed"));
    case PaymentButtonOutcome::WindowMissing:
        return Refusal(QStringLiteral("window missing"));
    case PaymentButtonOutcome::Cancelled:
        return Refusal(QStringLiteral("cancelled: ") + window);
    case PaymentButtonOutcome::Paid:
        break;
    }
    return Done(QStringLiteral("paid: ") + window);
}

Step Walker::moveLines()
{
    const QString from = table();
    if (!openExisting(from))
        return NothingToDo(QStringLiteral("no bill"));
    TDDSet &l = *m_st.fdm().tAdsSatir;
    if (!l.Active() || l.IsEmpty())
        return NothingToDo(QStringLiteral("no line"));
    lineops::MoveRequest r;
    const int first = int(m_random.bounded(l.RecordCount()));
    const int count = 1 + int(m_random.bounded(2));
    for (int i = 0; i < count && first + i < l.RecordCount(); ++i)
        r.lineKeys << l.Value(first + i, l.FindField(QStringLiteral("COUNTER"))).toInt();
    r.currentKey = r.lineKeys.first();
    r.department = road::kDepartment;
    r.table = otherTable(from);
    r.all = chance(50);
    r.quantityText = QStringLiteral("1");
    QStringList keys;
    for (int k : std::as_const(r.lineKeys))
        keys << QString::number(k);
    m_args << QStringLiteral("lines=") + keys.join(QLatin1Char(',')) << QStringLiteral("to=") + r.table
           << (r.all ? QStringLiteral("all") : QStringLiteral("1"));
    if (Closing() && OpenBillOf(r.table) == 0)
        return NothingToDo(QStringLiteral("the day is closing"));
    switch (lineops::MoveLines(m_st.fdm(), r)) {
    case lineops::MoveOutcome::Moved:
        return Done(QStringLiteral("moved"));
    case lineops::MoveOutcome::Refused:
        return Refusal(QStringLiteral("refused"));
    case lineops::MoveOutcome::Declined:
        return NothingToDo(QStringLiteral("declined"));
    case lineops::MoveOutcome::Failed:
        break;
    }
    return Refusal(QStringLiteral("failed"));
}

// The whole bill to another table: mostly one the map shows free, now and
// then one that is taken (refused); mostly nothing when every table is taken.
Step Walker::moveBill()
{
    const QString from = table();
    if (!openExisting(from))
        return NothingToDo(QStringLiteral("no bill"));
    QStringList free;
    for (const QString &t : kTables)
        if (t != from && OpenBillOf(t) == 0)
            free << t;
    if (free.isEmpty() && chance(80))
        return NothingToDo(QStringLiteral("no free table"));
    const QString to = !free.isEmpty() && chance(80) ? free.at(int(m_random.bounded(int(free.size())))) : otherTable(from);
    m_args << QStringLiteral("to=") + to;
    if (lineops::MoveBill(m_st.fdm(), road::kDepartment, to))
        return Done(QStringLiteral("moved"));
    // "move-race": the server's unique rule told instead of the table taken.
    const QString unique = dberror::Text(dberror::Kind::Unique);
    if (Skipped(QStringLiteral("move-race")) && m_station.prompter()->lastMessage() == unique) {
        m_lookPast = unique;
        return NothingToDo(QStringLiteral("the known move race"));
    }
    return Refusal(QStringLiteral("refused"));
}

Step Walker::merge()
{
    const QString from = table(), to = otherTable(from);
    m_args << QStringLiteral("to=") + to;
    if (!openExisting(from))
        return NothingToDo(QStringLiteral("no bill"));
    const int source = m_st.billKey(), destination = OpenBillOf(to);
    if (destination == 0)
        return NothingToDo(QStringLiteral("no bill at the destination"));
    m_args << QStringLiteral("bills=%1>%2").arg(source).arg(destination);
    switch (lineops::MergeBills(m_st.fdm(), source, destination)) {
    case lineops::MergeOutcome::Merged:
        return Done(QStringLiteral("merged"));
    case lineops::MergeOutcome::Refused:
        return Refusal(QStringLiteral("refused"));
    case lineops::MergeOutcome::Declined:
        return NothingToDo(QStringLiteral("declined"));
    case lineops::MergeOutcome::Failed:
        break;
    }
    return Refusal(QStringLiteral("failed"));
}

Step Walker::split()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    if (!pickLine([](const TDDSet &l) { return l.AsFloat(QStringLiteral("ADET")) > 1; }))
        return NothingToDo(QStringLiteral("no line"));
    return WindowGets([this] { return m_st.entry().SplitLine(); }) ? Done(QStringLiteral("split")) : Refusal(QStringLiteral("refused"));
}

Step Walker::cancel()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    switch (tableops::CancelBill(m_st.fdm())) {
    case tableops::CancelOutcome::Deleted:
        return Done(QStringLiteral("deleted"));
    case tableops::CancelOutcome::Kept:
        return Done(QStringLiteral("kept"));
    case tableops::CancelOutcome::Declined:
        return NothingToDo(QStringLiteral("declined"));
    case tableops::CancelOutcome::Failed:
        break;
    }
    return Refusal(QStringLiteral("failed"));
}

// The handheld timer of the main window. Now and then a handheld terminal
// asks for an open bill to be printed first (its own write, DIRTY 0). A
// failure of the run is a fault: the timer runs unattended.
Step Walker::tick()
{
    if (chance(60)) {
        const QList<int> open = IdsOf(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO NOT LIKE 'Z%' ORDER BY FISCOUNTER"));
        if (!open.isEmpty()) {
            const int key = open.at(int(m_random.bounded(int(open.size()))));
            m_args << QStringLiteral("asks=%1").arg(key);
            QString err;
            if (!FSDM->DB->Execute(QStringLiteral("UPDATE ADISYON SET DIRTY=0 WHERE FISCOUNTER=%1 AND MASANO NOT LIKE 'Z%'").arg(key), &err))
                m_faults << QStringLiteral("the handheld terminal's write failed: ") + err;
        }
    }
    HandheldOrders run(FSDM->DB);
    run.Run(0);
    if (!run.Failures.isEmpty())
        m_faults << QStringLiteral("the handheld timer failed: ") + Short(run.Failures.join(QLatin1Char('|')));
    return run.Failures.isEmpty() ? Done(QStringLiteral("ran")) : Refusal(QStringLiteral("failures"));
}

Step Walker::load()
{
    const int id = someCard();
    const double value = amount(30);
    m_args << QStringLiteral("card=%1").arg(id) << QStringLiteral("amount=") + QString::number(value, 'f', 2);
    if (id == 0)
        return NothingToDo(QStringLiteral("no card"));
    CardWindow w;
    if (!w.card.Open())
        return Refusal(QStringLiteral("cards not read"));
    if (!w.card.Locate(QStringLiteral("MUSTERIID"), id))
        return Refusal(QStringLiteral("card gone"));
    try {
        if (!w.card.Edit())
            return Refusal(QStringLiteral("not in edit"));
        w.card.SetValue(QStringLiteral("ODEME"), value);
        if (!w.card.Post())
            return Refusal(QStringLiteral("not saved"));
    } catch (const SqlError &e) {
        w.card.Cancel();
        ShowError(e.message());
        return Refusal(QStringLiteral("refused"));
    }
    return Done(QStringLiteral("loaded"));
}

Step Walker::refund()
{
    const int id = activeCard();
    m_args << QStringLiteral("card=%1").arg(id);
    if (id == 0)
        return NothingToDo(QStringLiteral("no card"));
    // A card another workstation returned meanwhile is refused; the words are
    // those the window shows.
    bool returned = false;
    const QString failure = testsql::Raised([&] { returned = cards::ReturnCard(id); });
    if (!failure.isEmpty())
        return Refusal(cards::ReturnFailedText() + failure);
    return returned ? Done(QStringLiteral("returned")) : Refusal(QStringLiteral("not returned"));
}

Step Walker::issue()
{
    const QString code = QStringLiteral("K%1-%2").arg(m_worker).arg(m_step);
    const double load = amount(40), limit = chance(50) ? 0 : 50;
    m_args << code << QStringLiteral("load=") + QString::number(load, 'f', 2) << QStringLiteral("limit=") + QString::number(limit);
    CardWindow w;
    QString error;
    const int id = w.issue(code, QStringLiteral("N%1-%2").arg(m_worker).arg(m_step), load, limit, &error);
    if (!error.isEmpty())
        ShowError(error);
    if (id)
        m_args << QStringLiteral("id=%1").arg(id);
    return id ? Done(QStringLiteral("issued")) : Refusal(QStringLiteral("refused"));
}

// "Listeden Seç" on the invoice card: the bill's customer link to an active
// card, now and then the staff customer's (which would make it a staff bill).
Step Walker::invoice()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    // "staff-money": the staff customer only on a bill that carries no payment.
    const bool staff = chance(20) && !(Skipped(QStringLiteral("staff-money")) &&
                                       lineops::PartialPaymentOf(*m_st.fdm().tAdisyon).paid != 0);
    const int id = staff ? SQLLookup(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KODU=") + SQLQuote(kStaffCustomer)).toInt()
                         : activeCard();
    m_args << QStringLiteral("customer=%1").arg(id);
    if (id == 0)
        return NothingToDo(QStringLiteral("no card"));
    return invoicecard::LinkCustomer(m_st.fdm(), id) ? Done(QStringLiteral("linked")) : Refusal(QStringLiteral("not linked"));
}

// The Z report from this workstation while the others work. Mostly the day
// end: the first workstation to press it settles the open bills first, and no
// workstation opens a new bill until its report is done; a second one (or one
// that does not settle) presses it as things are. Refused while a table's
// bill is open, or when another workstation took or changed its bills
// meanwhile. A report that archived bills wrote one file that shows exactly
// them.
Step Walker::zReport()
{
    // "z-race": a Z report only at the day end, with the others waiting, and
    // none without a closed bill to archive.
    const bool race = !Skipped(QStringLiteral("z-race"));
    std::optional<ClosingMark> closing;
    if (chance(70) || !race)
        closing.emplace();
    if (!race && !closing->held())
        return NothingToDo(QStringLiteral("another closes the day"));
    if (closing && closing->held()) {
        const QStringList args = m_args;
        const int settled = settleOpenBills();
        m_args = args;
        m_args << QStringLiteral("day end, %1 paid").arg(settled);
        setAnswers(QList<bool>(8, true));
    } else if (Closing()) {
        m_args << QStringLiteral("while another closes the day");
    }
    if (!race && testsql::Count(QStringLiteral("ADISYON"), QStringLiteral("DEPKODU='01' AND MASANO LIKE 'Z%'")) == 0)
        return NothingToDo(QStringLiteral("nothing to archive"));
    TZReport z(FSDM->DB);
    z.DepartmentCode = road::kDepartment;
    z.DepartmentName = m_st.fdm().Till().DepartmentName;
    z.IntegrationMode = Hotel() ? QStringLiteral("0") : QStringLiteral("1");
    z.UserCode = FSDM->UserCode;
    m_station.prompter()->passwords.push_back(QStringLiteral("738"));
    const TZReport::Result r = z.RunWithArchiveCheck();
    m_args << QStringLiteral("bills=%1").arg(z.BillKeys().size());
    switch (r.outcome) {
    case TZReport::Outcome::Refused:
        return NothingToDo(QStringLiteral("declined"));
    case TZReport::Outcome::Empty:
        // Another workstation's report archived the day meanwhile: said, no
        // file, no day close.
        return NothingToDo(QStringLiteral("nothing to archive"));
    case TZReport::Outcome::Failed:
        return Refusal(QStringLiteral("not taken"));
    case TZReport::Outcome::RolledBack:
        return Refusal(QStringLiteral("rolled back"));
    case TZReport::Outcome::Committed:
        break;
    }
    checkZFile(z, r);
    return Done(r.dayClosed ? QStringLiteral("archived, day closed") : QStringLiteral("archived"));
}

// A committed Z report archived a set of bills and wrote one file that shows
// them: its payment parts and its bills by type as the archive holds them.
void Walker::checkZFile(const TZReport &z, const TZReport::Result &r)
{
    m_args << QStringLiteral("file=") + QFileInfo(r.file).fileName();
    if (z.BillKeys().isEmpty())
        m_faults << QStringLiteral("a Z report with no bill to archive was taken (file %1)").arg(QFileInfo(r.file).fileName());
    if (r.file.isEmpty() || !QFile::exists(r.file)) {
        m_faults << QStringLiteral("a Z report was taken without its file");
        return;
    }
    QStringList keys;
    for (int k : z.BillKeys())
        keys << QString::number(k);
    QString error;
    const ZFigures file = FileFigures(r.file, &error);
    const ZFigures archived = ArchivedFigures(keys.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("FISCOUNTER IN (") + keys.join(QLatin1Char(',')) + QLatin1Char(')'), &error);
    if (!error.isEmpty())
        m_faults << QStringLiteral("the Z report's file or archive could not be read: ") + error;
    else if (!(file == archived))
        m_faults << QStringLiteral("the Z report file %1 says %2; the bills it archived hold %3")
                        .arg(QFileInfo(r.file).fileName(), file.text(), archived.text());
}

// The day end before a Z report pays every open bill of the department: in
// restaurant integration in cash (a bill of another type on its customer's
// account), in hotel integration to a room's folio. The bills paid.
int Walker::settleOpenBills()
{
    m_settling = true;
    int paid = 0;
    for (const QVariantList &r : road::Rows(QStringLiteral("SELECT MASANO FROM ADISYON WHERE DEPKODU='01' AND MASANO NOT LIKE 'Z%' "
                                                            "ORDER BY FISCOUNTER"))) {
        if (!openExisting(r.value(0).toString()))
            continue;
        setAnswers(QList<bool>(8, true));
        paid += payThrough().kind == Step::Done ? 1 : 0;
        m_st.fdm().CloseBillDataSets();
    }
    m_settling = false;
    return paid;
}

// The room button of the main window: a room or a staff card checked and
// written into the bill.
Step Walker::roomCharge()
{
    if (!openExisting(table()))
        return NothingToDo(QStringLiteral("no bill"));
    static const QList<std::pair<QString, QString>> accounts = {
        {QStringLiteral("101"), QString()},
        {QStringLiteral("106"), QString()},
        {QStringLiteral("999"), QString()},
        {QString(), kStaffCard},
        {QString(), kComplimentaryCard},
    };
    const auto &[room, card] = accounts.at(int(m_random.bounded(int(accounts.size()))));
    m_args << QStringLiteral("room=") + room << QStringLiteral("card=") + card;
    TRoomCharge oda(m_st.fdm());
    if (!WindowGets([&] { return oda.Start(); }))
        return Refusal(QStringLiteral("not started"));
    return oda.Charge(room, card) ? Done(QStringLiteral("charged")) : Refusal(QStringLiteral("refused"));
}

// A part paid in the till ("Ara Ödeme"), then the rest through the
// room-charge payment.
Step Walker::roomPartial()
{
    const QString t = table();
    if (!openExisting(t))
        return NothingToDo(QStringLiteral("no bill"));
    // Paid in parts to less than a lira: the part typed would mostly be more
    // than is left (the partial step meets that refusal now and then).
    if (lineops::PartialPaymentOf(*m_st.fdm().tAdisyon).remaining < 1.0)
        return NothingToDo(QStringLiteral("nothing left"));
    const Step first = takePartial();
    if (first.kind != Step::Done)
        return first;
    m_st.fdm().CloseBillDataSets();
    m_args << QStringLiteral("then");
    if (!openExisting(t))
        return NothingToDo(QStringLiteral("bill gone"));
    m_partTaken = true;
    const Step paid = payThrough();
    m_partTaken = false;
    return paid.kind == Step::Done ? Done(QStringLiteral("part taken, ") + paid.word) : paid;
}

}  // namespace

class TstFrontRandom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomDay_data();
    void randomDay();
    // What the walk counts as a fault, without a walk.
    void countsAndVerdict();
    void databaseErrorsShown_data();
    void databaseErrorsShown();
    void snapshotReadError();
};

void TstFrontRandom::randomDay_data()
{
    QTest::addColumn<bool>("hotel");
    const QString modes = qEnvironmentVariable("ZIVO_RANDOM_MODES");
    if (modes.isEmpty() || modes.contains(QLatin1String("restaurant")))
        QTest::newRow("restaurant") << false;
    if (modes.isEmpty() || modes.contains(QLatin1String("hotel")))
        QTest::newRow("hotel") << true;
}

namespace {

// What the workstations' outputs hold: their counts and violations.
struct Outputs {
    Counts counts;
    QStringList violations;
};
Outputs ReadOutputs(const QList<QByteArray> &outputs)
{
    Outputs r;
    for (const QByteArray &o : outputs)
        for (const QString &line : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("VIOLATION")))
                r.violations << line;
            else
                ReadTallyLine(line, r.counts);
        }
    return r;
}

int DoneAs(const Counts &counts, const QString &kind, const QString &word)
{
    return counts.value(kind).words.value(word);
}

// The Z reports of the day against the archive: one file per report that
// archived bills, and together they show every archived bill once; the
// business date moved on once per day close.
QStringList DayCloseFaults(const Counts &counts, const QDate &dateBefore)
{
    QStringList faults;
    const int closes = DoneAs(counts, QStringLiteral("zreport"), QStringLiteral("archived, day closed"));
    const int reports = DoneAs(counts, QStringLiteral("zreport"), QStringLiteral("archived")) + closes;
    const QStringList files = QDir(TZReport::ZReportFolder()).entryList({QStringLiteral("*.ZRP")}, QDir::Files, QDir::Name);
    // "z-race": the files, named to the second, are not counted.
    if (files.size() != reports && !Skipped(QStringLiteral("z-race")))
        faults << QStringLiteral("%1 Z reports archived bills; the Z report folder holds %2 files (%3)")
                      .arg(reports)
                      .arg(files.size())
                      .arg(files.join(QStringLiteral(", ")));
    ZFigures sum;
    QString error;
    for (const QString &f : files) {
        const ZFigures one = FileFigures(TZReport::ZReportFolder() + f, &error);
        for (auto it = one.cents.cbegin(); it != one.cents.cend(); ++it)
            sum.cents[it.key()] += it.value();
    }
    const ZFigures archived = ArchivedFigures(QString(), &error);
    if (!error.isEmpty())
        faults << QStringLiteral("the Z report files or the archive could not be read: ") + error;
    else if (!(sum == archived) && !Skipped(QStringLiteral("z-race")))
        faults << QStringLiteral("the Z report files add up to %1; the archive holds %2").arg(sum.text(), archived.text());
    QDate after;
    if (!ReadProgramDate(&after, &error))
        faults << QStringLiteral("the business date could not be read: ") + error;
    else if (dateBefore.isValid() && dateBefore.daysTo(after) != closes)
        faults << QStringLiteral("%1 day closes moved the business date from %2 to %3")
                      .arg(closes)
                      .arg(dateBefore.toString(Qt::ISODate), after.toString(Qt::ISODate));
    return faults;
}

}  // namespace

void TstFrontRandom::randomDay()
{
    QFETCH(bool, hotel);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString error;
    QVERIFY2(SeedRestaurant(hotel, &error), qPrintable(error));
    QDate dateBefore;
    QVERIFY2(ReadProgramDate(&dateBefore, &error), qPrintable(error));
    const int workers = Workers();
    const QString replay = QStringLiteral("ZIVO_RANDOM_SEED=%1 ZIVO_RANDOM_STEPS=%2 ZIVO_RANDOM_WORKERS=%3 ZIVO_RANDOM_MODES=%4 "
                                          "ZIVO_TEST_ENGINE=%5")
                               .arg(BaseSeed())
                               .arg(Steps())
                               .arg(workers)
                               .arg(hotel ? QStringLiteral("hotel") : QStringLiteral("restaurant"), testenv::EngineName()) +
                         QStringLiteral(" ZIVO_RANDOM_SKIP=") + SkipList();
    qInfo("%s", qPrintable(replay));
    qputenv("ZIVO_RANDOM_MODE", hotel ? "hotel" : "restaurant");
    qputenv("ZIVO_RANDOM_T0", QByteArray::number(MonotonicMs()));
    QList<QByteArray> outputs;
    const bool ran = testenv::RunChildren(ws, QStringLiteral("random"), workers, &outputs, &error, qMax(600000, Steps() * 2000));
    qunsetenv("ZIVO_RANDOM_MODE");
    qunsetenv("ZIVO_RANDOM_T0");

    // What the workstations did, counted by kind of operation.
    const Outputs out = ReadOutputs(outputs);
    const QList<Kind> mix = Mix(hotel);
    qInfo("%s", qPrintable(QStringLiteral("%1 steps on %2 workstations, %3:\n").arg(Steps() * workers).arg(workers).arg(
                               hotel ? QStringLiteral("hotel") : QStringLiteral("restaurant")) +
                           Table(out.counts, mix).join(QLatin1Char('\n'))));
    if (qEnvironmentVariableIntValue("ZIVO_RANDOM_LOG") == 1)
        for (const QByteArray &o : std::as_const(outputs))
            qInfo("%s", o.constData());

    auto logs = [&outputs] {
        QString all;
        for (int w = 0; w < outputs.size(); ++w)
            all += QStringLiteral("---- workstation %1\n").arg(w) + QString::fromUtf8(outputs.at(w));
        return all;
    };
    if (!ran || !out.violations.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1\n%2\nreplay: %3\n%4").arg(out.violations.join(QLatin1Char('\n')), error, replay, logs())));
    const QStringList after = moneychecks::Violations(*FSDM->DB) + DayCloseFaults(out.counts, dateBefore);
    QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("after the workstations: %1\nreplay: %2\n%3")
                                             .arg(after.join(QStringLiteral("; ")), replay, logs())));
    const QStringList verdict = Verdict(out.counts, mix, kJudgeAt);
    QVERIFY2(verdict.isEmpty(), qPrintable(QStringLiteral("%1\nreplay: %2").arg(verdict.join(QLatin1Char('\n')), replay)));
}

void TstFrontRandom::countsAndVerdict()
{
    const QList<Kind> mix = {{QStringLiteral("pay"), 1, Kind::Both, {QStringLiteral("^Masa # boş$")}},
                             {QStringLiteral("merge"), 1, Kind::Both, {}},
                             {QStringLiteral("split"), 1, Kind::Both, {}},
                             {QStringLiteral("cancel"), 1, Kind::Both, {}}};
    // Two workstations' counts, through their TALLY lines.
    Counts first, second, all;
    const QString reason = Reason(QStringLiteral("Masa 12 boş"));
    QCOMPARE(reason, QStringLiteral("Masa # boş"));
    QVERIFY(Expected(mix.at(0), reason, {}));
    QVERIFY(!Expected(mix.at(1), reason, {}));
    QVERIFY(Expected(mix.at(1), reason, {QStringLiteral("boş")}));
    for (int i = 0; i < 3; ++i) {
        Add(first, QStringLiteral("pay"), Refusal(QStringLiteral("refused")), reason);
        Add(second, QStringLiteral("merge"), Refusal(QStringLiteral("failed")), Reason(QStringLiteral("a\tb:  c")));
    }
    Add(second, QStringLiteral("merge"), Refusal(QStringLiteral("failed")), QStringLiteral("other"));
    Add(second, QStringLiteral("pay"), Done(QStringLiteral("paid: closed")), QString());
    Add(first, QStringLiteral("split"), NothingToDo(QStringLiteral("no line")), QString());
    for (int i = 0; i < 3; ++i)
        Add(first, QStringLiteral("cancel"), Refusal(QStringLiteral("failed")), QStringLiteral("x"));
    for (const QString &l : TallyLines(first) + TallyLines(second) + QStringList{QStringLiteral("w1 #3 pay -> paid")})
        ReadTallyLine(l, all);
    QCOMPARE(all.value(QStringLiteral("pay")).tried, 4);
    QCOMPARE(all.value(QStringLiteral("pay")).done, 1);
    QCOMPARE(all.value(QStringLiteral("pay")).reasons.value(reason), 3);
    QCOMPARE(all.value(QStringLiteral("merge")).reasons.value(QStringLiteral("a b: c")), 3);
    QCOMPARE(all.value(QStringLiteral("split")).tried, 0);
    QCOMPARE(all.value(QStringLiteral("split")).nothing, 1);
    // Four tries without anything done fail the run; three cannot be judged;
    // one success is enough, and a kind that found nothing to do was not tried.
    const QStringList verdict = Verdict(all, mix, 4);
    QCOMPARE(verdict.size(), 1);
    QVERIFY2(verdict.first().startsWith(QStringLiteral("merge never did anything in 4 tries")), qPrintable(verdict.first()));
    QVERIFY(Table(all, mix).join(QLatin1Char('\n')).contains(QStringLiteral("cancel     : tried 3, done 0, refused 3")));
}

void TstFrontRandom::databaseErrorsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fault");
    QTest::newRow("unique") << dberror::Text(dberror::Kind::Unique) << true;
    QTest::newRow("statement with its code") << dberror::Text(dberror::Kind::Statement, QStringLiteral("42P01")) << true;
    QTest::newRow("after a refusal's words") << QStringLiteral("İşlem Durduruldu.\n") + dberror::Text(dberror::Kind::Busy) << true;
    QTest::newRow("lost connection") << TRivuvezDB::LostTransactionText() << true;
    QTest::newRow("the engine's own words") << QStringLiteral("Query Calismadi : ERROR: relation \"x\" does not exist") << true;
    QTest::newRow("a trigger's refusal") << dberror::Text(dberror::Kind::Raised) << false;
    QTest::newRow("a rule's refusal") << tableactions::TableTakenText() << false;
    QTest::newRow("a status line") << QStringLiteral("10:00:00 : SELECT * FROM ADISYON") << false;
}

void TstFrontRandom::databaseErrorsShown()
{
    QFETCH(QString, text);
    QFETCH(bool, fault);
    QCOMPARE(ShowsDatabaseError(text), fault);
}

// A snapshot of the money rules that could not be read whole is reported by
// the checks against it: a step after it would pass unseen.
void TstFrontRandom::snapshotReadError()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(testsql::Raw(QStringLiteral("ALTER TABLE URUN RENAME TO URUN_GONE")));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(testsql::Raw(QStringLiteral("ALTER TABLE URUN_GONE RENAME TO URUN")));
    QVERIFY(!before.readErrors.isEmpty());
    QVERIFY(moneychecks::Violations(*FSDM->DB).isEmpty());
    const QStringList v = moneychecks::Violations(*FSDM->DB, &before);
    QVERIFY2(v.join(QLatin1Char('|')).contains(QStringLiteral("the snapshot before could not be read")), qPrintable(v.join(QLatin1Char('|'))));
}

static int RunRandomChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    const int worker = testenv::ChildWorker();
    road::Station st;
    if (!st.Start(road::WaiterOf(worker))) {
        fprintf(stdout, "w%d: the workstation did not start: %s\n", worker,
                qPrintable(station.prompter()->messages().join(QLatin1Char('|'))));
        return 3;
    }
    Walker walker(station, st, BaseSeed() + quint32(worker), worker);
    return walker.run(Steps());
}

ZIVO_TEST_MAIN_WITH_CHILD(TstFrontRandom, "random", RunRandomChild)

#include "tst_frontrandom.moc"
