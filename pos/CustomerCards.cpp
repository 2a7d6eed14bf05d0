/*
 * Enforces the rules for customer cards and their movements. It reads the card settings, computes
 * balances and till totals from MUSTISL, and installs hooks on the TDDSet data sets for cards and
 * movements. InstallCardRules shares one PendingLoad between the card data set's BeforePost,
 * AfterPost and WriteScope. A load checked before the post is therefore written as a movement
 * inside the save's transaction and reported only after the commit. A load, a return, a charge and
 * a hand-typed movement all lock the card row through LockCard before anything else is written.
 * ReturnCard asks again until the balance read under that lock matches the amount the user
 * confirmed.
 */
#include "pos/CustomerCards.h"

#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "core/sql/DbError.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTime>
#include <memory>

namespace cards {

namespace {

using dbaccess::Db;
using dbaccess::Query;

// True when the statement yields at least one row; only the first row is fetched.
bool Exists(const QString &sql, const QVariantList &values)
{
    auto q = Query(sql, values);
    return q->next();
}

// Formats with the Turkish locale and two decimals, so 1234.5 becomes "1.234,50".
QString Amount2(double v)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2);
}

QString UserCode()
{
    // Without an FSDM object the user code is empty.
    return FSDM ? FSDM->UserCode : QString();
}

// Another active card holding the number (none for an empty number).
bool CardNoTaken(const QString &cardNo, int customerId)
{
    // A blank or whitespace-only number never counts as taken, so cards without a number can
    // coexist. The card's own id is excluded, so saving a card never clashes with itself.
    if (cardNo.trimmed().isEmpty())
        return false;
    return Exists(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 AND KARTNO=? AND MUSTERIID<>?"),
                  {cardNo, customerId});
}

// The load the card's save is about to write, per data set.
struct PendingLoad {
    // BeforePost fills this, and AfterPost and WriteScope read it. The id, the number and the
    // active flag let a failed write name a card-number clash.
    int id = 0;
    QString code, cardNo;
    bool active = false;
    double amount = 0;
    bool shortNameWarning = false;
};

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------

QString ShortNameMissingText()
{
    return QStringLiteral("Kısa Adı Doldurunuz");
}

QString CardNoMissingText()
{
    return QStringLiteral("KartNoyu Doldurunuz");
}

QString CardNoInUseText(const QString &cardNo)
{
    // The number leads the text so the user sees which number clashes.
    return cardNo + QStringLiteral(" : Bu Kart Nosu Aktif Olarak Kullanılmaktadır; Önce Kart İade Yapınız...");
}

QString ShortNameInUseText(const QString &code)
{
    return code + QStringLiteral(" : Bu Kısa Ad Başka Bir Kartta Aktif Olarak Kullanılmaktadır.");
}

QString LoadedText()
{
    return QStringLiteral("Ödeme Hesaba İşlenmiştir");
}

QString NegativeLoadText()
{
    return QStringLiteral("Karta yüklenen tutar sıfırdan küçük olamaz; para iadesi Kart İade ile yapılır.");
}

QString ReturnQuestionText()
{
    return QStringLiteral("Kart İadesi Yapılacaktır; Emin misiniz ?");
}

QString RefundQuestionText(double amount, const QString &way)
{
    return Amount2(amount) + QStringLiteral(" Tutarında  Bakiye ") + way +
           QStringLiteral(" Olarak İade Edilecektir ; Lütfen Onaylayınız");
}

QString StoppedText()
{
    return QStringLiteral("İşlem Durduruldu");
}

QString ReturnedText()
{
    return QStringLiteral("İade İşlemi Tamamlanmıştır");
}

QString ReturnFailedText()
{
    return QStringLiteral("Kart iadesi yapılamadı; kart aktif kaldı, hiçbir şey kaydedilmedi: ");
}

QString AlreadyReturnedText()
{
    return QStringLiteral("Bu kart iade edilmiş; işlem yapılmadı.");
}

QString ChargeReturnedText()
{
    return QStringLiteral("Açık hesaba yazılan kart iade edilmiş veya silinmiş; ödeme alınmadı.");
}

QString OldMovementChangeText()
{
    return QStringLiteral("Eski Tarihli Müşteri İşlemleri Değiştirilemez");
}

QString OldMovementDeleteText()
{
    return QStringLiteral("Eski Tarihli Müşteri İşlemleri Silinemez");
}

QString BillMovementText()
{
    return QStringLiteral("Adisyon İle İşlenmiş Değiştirilemez !");
}

QString CardHasMovementsText()
{
    return QStringLiteral("İşlemleri Olan Bir Kart Silinemez");
}

// ---- Settings ----------------------------------------------------------------------------------

Settings Settings::Read()
{
    // Starts from the struct's defaults and overwrites each field from the settings catalogue.
    Settings s;
    s.defaultKind = ReadSetting(settings::DefaultKartTuru);
    s.defaultWay = ReadSetting(settings::DefaultOdemeSekli);
    s.cardNoRequired = ReadSetting(settings::KartNoZorunlu);
    return s;
}

bool LimitControlOn()
{
    // Only the text "1", after trimming, turns the check on; any other value, empty included,
    // leaves it off.
    return SettingText(settings::MusteriLimitKontroluAktif).trimmed() ==
           QLatin1String("1");
}

// ---- Balance and till totals --------------------------------------------------------------------

// A movement without a debit or a credit counts 0 for it (a card with loads
// only has its loads, not an empty balance).
double Balance(TRivuvezDB &db, int customerId)
{
    auto q = Query(db, QStringLiteral("SELECT SUM(COALESCE(ALACAK,0))-SUM(COALESCE(BORC,0)) AS BAKIYE FROM MUSTISL "
                                  "WHERE MUSTERIID=?"),
                   {customerId});
    return q->next() ? money::Round(q->value(0).toDouble()) : 0.0;
}

double Balance(int customerId)
{
    // The same read on the session's default connection.
    return Balance(Db(), customerId);
}

QHash<int, double> Balances()
{
    QHash<int, double> out;
    // Rows without a MUSTERIID are left out, and cards without movements get no entry in the hash.
    auto q = Query(QStringLiteral("SELECT MUSTERIID, SUM(COALESCE(ALACAK,0))-SUM(COALESCE(BORC,0)) AS BAKIYE FROM MUSTISL "
                                  "WHERE MUSTERIID IS NOT NULL GROUP BY MUSTERIID"));
    while (q->next())
        out.insert(q->value(0).toInt(), money::Round(q->value(1).toDouble()));
    return out;
}

QString BalanceText(double balance)
{
    return QStringLiteral("Kalan Kredi : ") + Amount2(balance);
}

QString TillTotalsStatement(const QDate &day)
{
    // The date is spliced into the text through SQLDate. Only SUM(ALACAK) is taken, so a refund,
    // written as a negative credit, lowers its payment way's total.
    return QStringLiteral("SELECT OSEKLI AS KASA, SUM(ALACAK) AS BAKIYE  FROM MUSTISL WHERE TARIH=") + SQLDate(day) +
           QStringLiteral(" GROUP BY OSEKLI ");
}

QList<TillTotal> TillTotals(const QDate &day)
{
    QList<TillTotal> out;
    auto q = Query(TillTotalsStatement(day));
    while (q->next())
        out.append({q->value(0).toString(), money::Round(q->value(1).toDouble())});
    return out;
}

// ---- The card as stored, under its lock ---------------------------------------------------------

namespace {

// The card row as read under the lock. A missing row leaves active false, so callers refuse it
// like a returned card.
struct StoredCard {
    bool active = false;
    QVariant limit;   // HLIMITI; null: no limit
};

StoredCard LockCard(TRivuvezDB &db, int customerId)
{
    StoredCard c;
    // The lock clause comes from the connection, so the statement fits the engine in use.
    auto q = Query(db, QStringLiteral("SELECT IPTAL,HLIMITI FROM MUSTERI WHERE MUSTERIID=?") + db.LockRowsClause(), {customerId});
    if (q->next()) {
        // IPTAL set means returned, so active is its negation.
        c.active = !TDDSet::ToBool(q->value(0));
        c.limit = q->value(1);
    }
    return c;
}

}  // namespace

void LockActiveCard(int customerId, const QString &refusal)
{
    // The caller's refusal text is thrown, defaulting to the already-returned text.
    if (!LockCard(Db(), customerId).active)
        throw SqlError(refusal);
}

void CheckCharge(TRivuvezDB &db, int customerId, double amount)
{
    const StoredCard card = LockCard(db, customerId);
    if (!card.active)
        throw SqlError(ChargeReturnedText());
    // When no limit is stored, or the control is off, any charge passes once the card is active.
    if (card.limit.isNull() || !LimitControlOn())
        return;
    // The balance after the charge may go below zero by the limit at most.
    const qint64 after = money::Cents(Balance(db, customerId)) - money::Cents(amount);
    // Compared in cents. Example: balance 20.00, charge 50.00, limit 25.00 gives after = 2000 -
    // 5000 = -3000, which is below -2500, so the charge is refused. With a limit of 30.00 it
    // passes.
    if (after < -money::Cents(card.limit.toDouble()))
        throw SqlError(TFDM::CustomerLimitText());
}

// ---- Cards ---------------------------------------------------------------------------------------

void NewCard(TDDSet &card)
{
    // IPTAL 0 makes the new card active and ODEME 0 means nothing to load. The id is drawn when
    // the record starts, before any save.
    const Settings s = Settings::Read();
    card.SetValue(QStringLiteral("TUR"), s.defaultKind);
    card.SetValue(QStringLiteral("IPTAL"), 0);
    card.SetValue(QStringLiteral("OSEKLI"), s.defaultWay);
    card.SetValue(QStringLiteral("ODEME"), 0);
    card.SetValue(QStringLiteral("MUSTERIID"), NextCounter(QStringLiteral("MUSTERI")));
}

void WriteMovement(int customerId, const QString &code, double amount, const QString &way)
{
    // Rounded to cents before it is written and logged; an empty way falls back to the default
    // payment way.
    const double credit = money::Round(amount);
    const QString how = way.isEmpty() ? Settings::Read().defaultWay : way;
    ScopedTransaction t(Db());
    // The card first, then the movement's number, in the order every change
    // of a card takes them (a return, a charge): a load never holds the
    // number while it waits for a card that another workstation holds.
    LockActiveCard(customerId);
    const QString number = QString::number(NextCounter(QStringLiteral("POSKASA")));
    // BORC is always 0 here, so a refund is a negative ALACAK. For example, paying back 15.00
    // writes ALACAK -15.00, which lowers the balance by 15.00.
    Query(QStringLiteral("INSERT INTO MUSTISL (KODU,MUSTERIID,BORC,ALACAK,OSEKLI,TARIH,SAAT,YETKILI,ENO,DEPT) "
                         "VALUES (?,?,0,?,?,?,?,?,?,'KASA')"),
          {code, customerId, credit, how, ProgramDate(), zclock::TimeOfDay(), UserCode(), number});
    // Money into or out of the till on a card: who, with the movement.
    WriteAuditLogInChange(Db(), QStringLiteral("MUSTISL"), QString::number(customerId),
                          money::Cents(credit) < 0 ? QStringLiteral("KART GERI ODEME") : QStringLiteral("KART YUKLEME"),
                          QStringLiteral("Kart:") + code + QLatin1Char(' ') + QString::number(credit, 'f', 2) + QLatin1Char(' ') +
                              how + QStringLiteral(" ENO:") + number);
    // Commit is reached only after the lock, the counter, the insert and the log row have all
    // succeeded.
    t.Commit();
}

void InstallCardRules(TDDSet &card)
{
    // One PendingLoad per card data set, captured by the hooks below. It carries what BeforePost
    // checked to AfterPost and to WriteScope.
    auto pending = std::make_shared<PendingLoad>();
    card.OnNewRecord = [](TDDSet &ds) { NewCard(ds); };
    card.BeforePost = [pending](TDDSet &ds) {
        *pending = PendingLoad();
        const int id = ds.AsInteger(QStringLiteral("MUSTERIID"));
        const QString code = ds.AsString(QStringLiteral("KODU")).trimmed();
        if (code.isEmpty())
            throw SqlError(ShortNameMissingText());
        const QString cardNo = ds.AsString(QStringLiteral("KARTNO")).trimmed();
        // The trimmed number is written back only when trimming changed it.
        if (cardNo != ds.AsString(QStringLiteral("KARTNO")))
            ds.SetValue(QStringLiteral("KARTNO"), cardNo);
        if (cardNo.isEmpty() && Settings::Read().cardNoRequired)
            throw SqlError(CardNoMissingText());
        const bool active = !TDDSet::ToBool(ds.Value(QStringLiteral("IPTAL")));
        // Recorded before the checks below can throw, so WriteScope's failure path knows the
        // card's id, number and state.
        pending->id = id;
        pending->code = code;
        pending->cardNo = cardNo;
        pending->active = active;
        // Only an active card claims its number; a returned card does not block a number.
        if (active && CardNoTaken(cardNo, id))
            throw SqlError(CardNoInUseText(cardNo));
        const double load = money::Round(ds.AsFloat(QStringLiteral("ODEME")));
        // A negative load is refused; money leaves a card only through ReturnCard.
        if (money::Cents(load) < 0)
            throw SqlError(NegativeLoadText());
        if (!money::WithinLimit(load))
            throw SqlError(NegativeLoadText());
        // A short name used by another active card is not refused: it only sets the warning shown
        // after the commit.
        if (active && Exists(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 AND KODU=? AND MUSTERIID<>?"),
                             {code, id}))
            pending->shortNameWarning = true;
        // The load becomes a movement; the card row keeps no amount to load.
        pending->amount = load;
        // ODEME is reset to 0 so the stored row carries no amount, and a null ODEME is normalised
        // to 0 too.
        if (money::Cents(load) != 0 || ds.IsNull(QStringLiteral("ODEME")))
            ds.SetValue(QStringLiteral("ODEME"), 0);
    };
    card.AfterPost = [pending](TDDSet &ds) {
        // A zero load writes no movement. Otherwise the movement takes the stored id, short name
        // and payment way of the saved row.
        if (money::Cents(pending->amount) != 0)
            WriteMovement(ds.AsInteger(QStringLiteral("MUSTERIID")), ds.AsString(QStringLiteral("KODU")), pending->amount,
                          ds.AsString(QStringLiteral("OSEKLI")));
    };
    card.BeforeDelete = [](TDDSet &ds) {
        // Any movement at all, even one that leaves a zero balance, blocks the delete.
        if (Exists(QStringLiteral("SELECT MUSTERIID FROM MUSTISL WHERE MUSTERIID=?"), {ds.AsInteger(QStringLiteral("MUSTERIID"))}))
            throw SqlError(CardHasMovementsText());
    };
    card.WriteScope = [pending](TDDSet::WriteKind kind, const std::function<void()> &write) {
        // The write runs in one transaction. On SqlError the pending load is cleared, so the next
        // post cannot inherit it.
        try {
            ScopedTransaction t(Db());
            write();
            t.Commit();
        } catch (const SqlError &) {
            const PendingLoad failed = *pending;
            *pending = PendingLoad();
            // Another workstation issued the number meanwhile: the database's
            // unique rule refused it; say which rule.
            if (kind == TDDSet::WriteKind::Post && failed.active && CardNoTaken(failed.cardNo, failed.id))
                throw SqlError(CardNoInUseText(failed.cardNo));
            throw;
        }
        // Only a successful post has a warning or a load to report.
        if (kind != TDDSet::WriteKind::Post)
            return;
        // Copied and cleared before the prompts, so nothing stale is left behind.
        const PendingLoad done = *pending;
        *pending = PendingLoad();
        if (done.shortNameWarning)
            ShowError(ShortNameInUseText(done.code));
        if (money::Cents(done.amount) != 0)
            ShowInfo(LoadedText());
    };
}

bool ReturnCard(int customerId)
{
    // Answering no to the first question returns false before anything is read or written.
    if (!AskYesNo(ReturnQuestionText()))
        return false;
    try {
        QString way, code;
        {
            // Read without a lock, only for the payment way, the short name and whether the card
            // is already returned. The amount is read again under the lock below.
            auto q = Query(QStringLiteral("SELECT OSEKLI,KODU,IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {customerId});
            // A missing card is reported the same way as a returned one.
            if (!q->next())
                throw SqlError(AlreadyReturnedText());
            way = q->value(0).toString();
            code = q->value(1).toString();
            if (TDDSet::ToBool(q->value(2)))
                throw SqlError(AlreadyReturnedText());
        }
        if (way.isEmpty())
            way = Settings::Read().defaultWay;
        // The amount to pay back: the remaining credit as a negative credit.
        // What is asked is what is refunded: the card is read again under its
        // lock, which a load or a charge of another workstation waits for;
        // when the balance moved before the lock, nothing is written and the
        // new amount is asked.
        qint64 refund = -money::Cents(Balance(customerId));
        // Example: a remaining credit of 12.50 gives refund = -1250 cents, later written as a
        // credit of -12.50. If another workstation loads 5.00 before the lock, due becomes -1750,
        // the transaction is rolled back and the user is asked for the new amount.
        for (;;) {
            // A zero remainder skips the refund question but still returns the card.
            if (refund != 0 && !AskYesNo(RefundQuestionText(double(refund) / 100.0, way))) {
                ShowMessage(StoppedText());
                return false;
            }
            ScopedTransaction t(Db());
            LockActiveCard(customerId);
            const qint64 due = -money::Cents(Balance(customerId));
            if (due != refund) {
                // Rolled back before asking again, so the card's lock is not held while the user
                // answers.
                t.Rollback();
                refund = due;
                continue;
            }
            if (refund != 0)
                WriteMovement(customerId, code, double(refund) / 100.0, way);
            // IPTAL=0 in the condition matches nothing on a card returned meanwhile. Anything but
            // exactly one changed row throws before Commit.
            auto u = Query(QStringLiteral("UPDATE MUSTERI SET IPTAL=1 WHERE MUSTERIID=? AND IPTAL=0"), {customerId});
            if (u->numRowsAffected() != 1)
                throw SqlError(AlreadyReturnedText());
            // The update's query is released before the log row is written on the same connection.
            u.reset();
            WriteAuditLogInChange(Db(), QStringLiteral("MUSTERI"), QString::number(customerId), QStringLiteral("KART IADE"),
                                  QStringLiteral("Kart:") + code + QStringLiteral(" iade, kalan kredi ") +
                                      QString::number(double(-refund) / 100.0, 'f', 2) + QLatin1Char(' ') + way);
            t.Commit();
            break;
        }
    } catch (const AbortOperation &) {
        // An AbortOperation ends with false; SqlError propagates to the caller.
        return false;
    }
    ShowInfo(ReturnedText());
    return true;
}

// ---- Movements ----------------------------------------------------------------------------------

void CheckMovementChange(const TDDSet &movement, bool deleting)
{
    // A row still being inserted has no stored state to protect.
    if (movement.GetState() == TDDSet::dsInsert)
        return;
    const QVariant bill = movement.Value(QStringLiteral("ACOUNTER"));
    // A non-zero ACOUNTER, or the way ADISYON, marks a row written by a bill.
    if (!bill.isNull() && bill.toLongLong() != 0)
        throw SqlError(BillMovementText());
    const QString how = movement.AsString(QStringLiteral("OSEKLI"));
    if (how == QLatin1String("ADISYON"))
        throw SqlError(BillMovementText());
    // Only movements of the current business date may change; the text depends on whether this is
    // a delete.
    if (movement.AsDate(QStringLiteral("TARIH")) != ProgramDate())
        throw SqlError(deleting ? OldMovementDeleteText() : OldMovementChangeText());
}

void InstallMovementRules(TDDSet &movements, TDDSet &card)
{
    TDDSet *cardSet = &card;
    // Defaults for a hand-typed movement. The card's id, short name and way are copied only when
    // the card data set is open and on a record.
    movements.OnNewRecord = [cardSet](TDDSet &ds) {
        ds.SetValue(QStringLiteral("TARIH"), ProgramDate());
        ds.SetValue(QStringLiteral("SAAT"), zclock::TimeOfDay());
        ds.SetValue(QStringLiteral("DEPT"), QStringLiteral("KASA"));
        // The POSKASA number is drawn when the row starts, not when it is posted.
        ds.SetValue(QStringLiteral("ENO"), QString::number(NextCounter(QStringLiteral("POSKASA"))));
        ds.SetValue(QStringLiteral("YETKILI"), UserCode());
        ds.SetValue(QStringLiteral("BORC"), 0);
        ds.SetValue(QStringLiteral("ALACAK"), 0);
        if (cardSet->Active() && !cardSet->IsEmpty()) {
            ds.SetValue(QStringLiteral("MUSTERIID"), cardSet->AsInteger(QStringLiteral("MUSTERIID")));
            ds.SetValue(QStringLiteral("KODU"), cardSet->AsString(QStringLiteral("KODU")));
            ds.SetValue(QStringLiteral("OSEKLI"), cardSet->AsString(QStringLiteral("OSEKLI")));
        }
    };
    // The guard reads the row as it is stored: a value typed over TARIH or
    // ACOUNTER does not open an older movement.
    movements.BeforeEdit = [](TDDSet &ds) { CheckMovementChange(ds, false); };
    movements.BeforePost = [](TDDSet &ds) {
        if (ds.GetState() == TDDSet::dsInsert) {
            // A new row is only checked against the amount bound; the stored-row guard applies to
            // edits.
            for (const char *f : {"BORC", "ALACAK"})
                if (!money::WithinLimit(ds.AsFloat(QLatin1String(f))))
                    throw SqlError(NegativeLoadText());
            return;
        }
        // An edit reads the stored row again by COUNTER, so the stored date and bill marks decide,
        // not values typed over them.
        const int key = ds.AsInteger(QStringLiteral("COUNTER"));
        auto q = Query(QStringLiteral("SELECT TARIH,ACOUNTER,OSEKLI FROM MUSTISL WHERE COUNTER=?"), {key});
        if (!q->next())
            return;   // gone: the data set's own rule reports the row
        const QVariant bill = q->value(1);
        if ((!bill.isNull() && bill.toLongLong() != 0) || q->value(2).toString() == QLatin1String("ADISYON"))
            throw SqlError(BillMovementText());
        if (TDDSet::ToDate(q->value(0)) != ProgramDate())
            throw SqlError(OldMovementChangeText());
    };
    movements.BeforeDelete = [](TDDSet &ds) { CheckMovementChange(ds, true); };
    // Installed last, so it wraps the BeforePost set just above.
    GuardNewMovements(movements);
}

void GuardNewMovements(TDDSet &movements)
{
    // The data set's current BeforePost is captured and runs before the card lock.
    auto own = movements.BeforePost;
    movements.BeforePost = [own](TDDSet &ds) {
        if (own)
            own(ds);
        if (ds.GetState() != TDDSet::dsInsert)
            return;
        const int id = ds.AsInteger(QStringLiteral("MUSTERIID"));
        // A row without a card (id 0 or below) is written without locking any card.
        if (id > 0)
            LockActiveCard(id);
    };
    // The lock taken before the row is written holds until the row is stored.
    movements.WriteScope = [](TDDSet::WriteKind, const std::function<void()> &write) {
        ScopedTransaction t(Db());
        write();
        t.Commit();
    };
}

}  // namespace cards
