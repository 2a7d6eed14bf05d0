/*
 * Closes a paid bill and posts its amounts to the account tables. Closing marks the stored bill by
 * prefixing its table number with 'Z'. Integration setting "1" posts to the customer account
 * (MUSTISL); setting "0" posts sales bills to guest and cash folios (FOLYOISL) and other bills to
 * a staff account (PERSISL). Setting "2" refuses a bill with an OACIK amount. PostBillToAccounts
 * first deletes the bill's earlier postings inside one ScopedTransaction, so posting again
 * replaces them. CloseBillWithPostings marks the bill closed under the bill lock, checks its
 * totals and posts, restoring the bill on any failure. PaymentButtonClick drives the payment
 * button around it: deleting empty bills, requiring a print, and reopening a bill afterwards.
 */
#include "pos/AccountPosting.h"

#include "core/base/Amounts.h"
#include "pos/BillPayment.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "pos/CustomerCards.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QLocale>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString kSale = QStringLiteral("SATIS");

using billpay::On;

using dbaccess::Query;

int RunCount(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    auto q = Query(db, sql, values);
    // The affected-row count lets the closing UPDATE detect a bill another terminal already
    // marked. finish() releases the statement before the next one runs.
    const int rows = q->numRowsAffected();
    q->finish();
    return rows;
}

// A date column of the bill; the business date when it is empty.
QDate BillDate(const TDDSet &bill)
{
    const QDate d = bill.AsDate(QStringLiteral("TARIH"));
    return d.isValid() ? d : ProgramDate();
}

QTime Now(const TFDM &fdm)
{
    return fdm.Now().time();
}

// Cents of a money column of the bill.
qint64 CentsOf(const TDDSet &bill, const char *column)
{
    return money::Cents(bill.AsFloat(QLatin1String(column)));
}

double FromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

// The business date the postings carry, settled before a transaction begins:
// a table without one gets today's, stored and told outside the transaction.
void SettleBusinessDate()
{
    // Only the call's side effect matters; the returned date is discarded.
    ProgramDate();
}

}  // namespace

// ---- Texts ----------------------------------------------------------------------------

namespace accounts {

QString NoGuestAccountText()
{
    return QStringLiteral("Krediye Atmak İçin Önce Geçerli Bir Hesap Seçiniz");
}

QString CheckedOutText()
{
    return QStringLiteral("Oda CheckOut Olmuş.");
}

QString NoStaffAccountText()
{
    return QStringLiteral("Krediye Atmak İçin Önce Geçerli Bir Personel Hesabı Seçiniz");
}

QString NoCustomerText()
{
    return QStringLiteral("Musteri Tanımsız");
}

QString NothingToFolioText()
{
    return QStringLiteral("Folyoya işlenmesi için tutar yok !");
}

// Used as a suffix to several folio errors.
QString FolioFailedText()
{
    return QStringLiteral("\r ADISYON HESABA ISLENEMEDI ! ");
}

QString UnknownCardText()
{
    return QStringLiteral("Bu Müşteri Kartı Tanımsız !");
}

QString NoRevenueGroupText(const QStringList &productCodes)
{
    return QStringLiteral("Gelir Grubu Tanımlanmamış Ürünler Folyoya İşlenemez : ") +
           productCodes.join(QStringLiteral(", "));
}

QString NoAccountInModeText()
{
    return QStringLiteral("Üye Modunda Açık Hesaba (Kredi) Ödeme Alınamaz !");
}

QString AlreadyClosedText()
{
    return QStringLiteral("Bu Adisyon Başka Bir Terminalde Kapatılmış; Ödeme Alınamaz !");
}

QString NegativePartText()
{
    return QStringLiteral("Ödeme Tutarları Sıfırdan Küçük Olamaz ! ");
}

QString PaymentWindowMissingText(const QString &caption)
{
    // Trimmed because the room-charge caption "Oda No " ends in a blank.
    return QStringLiteral("Bu Ödeme Penceresi (") + caption.trimmed() +
           QStringLiteral(") Bu Sürümde Henüz Kullanılamaz.");
}

}  // namespace accounts

// ---- Posting ----------------------------------------------------------------------------

void RemoveBillPostings(TRivuvezDB &db, const TDDSet &bill)
{
    const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
    const QDate billDate = BillDate(bill), businessDate = ProgramDate();
    // Rows are deleted at the dates the Post functions insert them. The customer account uses the
    // bill's date, while folio and staff rows carry the business date; the bill date is also tried
    // for both.
    Query(db, QStringLiteral("DELETE FROM MUSTISL WHERE ACOUNTER=? AND TARIH=?"), {key, billDate});
    Query(db, QStringLiteral("DELETE FROM FOLYOISL WHERE ADISYON=? AND (TARIH=? OR TARIH=?)"), {key, billDate, businessDate});
    Query(db, QStringLiteral("DELETE FROM PERSISL WHERE ACOUNTER=? AND (TARIH=? OR TARIH=?)"), {key, billDate, businessDate});
}

void PostBillToAccounts(const TFDM &fdm, const TDDSet &bill, double rate, QStringList *notices)
{
    // Checked before the transaction opens, so mode "2" fails without touching any table.
    if (fdm.Settings().IntegrationMode == QLatin1String("2") && CentsOf(bill, "OACIK") != 0)
        throw SqlError(accounts::NoAccountInModeText());
    SettleBusinessDate();
    ScopedTransaction transaction(fdm.Connection());
    // Deleting first makes a repeated close replace the bill's postings instead of adding a second
    // set. A throw in any step below leaves Commit unreached.
    RemoveBillPostings(fdm.Connection(), bill);
    PostToCustomerAccount(fdm, bill, rate);
    PostToFolio(fdm, bill, notices);
    PostToStaffAccount(fdm, bill);
    transaction.Commit();
}

void PostToCustomerAccount(const TFDM &fdm, const TDDSet &bill, double rate)
{
    // Only mode "1" with a nonzero OACIK amount posts here.
    if (fdm.Settings().IntegrationMode != QLatin1String("1") || CentsOf(bill, "OACIK") == 0)
        return;
    const int customer = bill.AsInteger(QStringLiteral("MUSTERIID"));
    if (customer == 0)
        throw SqlError(accounts::NoCustomerText());
    // A rate whose cents are 0 counts as 1, so open / rate below never divides by zero.
    if (money::Cents(rate) == 0)
        rate = 1;
    const double open = money::Round(bill.AsFloat(QStringLiteral("OACIK")));
    // The account as stored now, locked until the bill is closed: still
    // active, and the charge within its limit by the balance of now (this
    // bill's earlier posting already removed), not by the balance the bill
    // was shown when the customer was chosen.
    cards::CheckCharge(fdm.Connection(), customer, open);
    // BORC holds the open amount and DBORC holds it divided by the rate. For example, open 150 at
    // rate 30 gives DBORC 5. KODU stores the customer id as text.
    Query(fdm.Connection(),
          QStringLiteral("INSERT INTO MUSTISL (DEPT, TARIH,SAAT,ENO,OSEKLI,KODU, MUSTERIID, BORC,ALACAK,DBORC,DALACAK,YETKILI, ACOUNTER)"
                         " VALUES (?,?,?,?,'ADISYON',?,?,?,0,?,0,?,?)"),
          {bill.AsString(QStringLiteral("DEPKODU")), BillDate(bill), Now(fdm), bill.AsString(QStringLiteral("ADISYONNO")),
           QString::number(customer), customer, open, money::Round(open / rate), FSDM ? FSDM->UserCode : QString(),
           bill.AsInteger(QStringLiteral("FISCOUNTER"))});
}

QList<qint64> SplitCents(qint64 totalCents, const QList<double> &weights)
{
    QList<qint64> parts(weights.size(), 0);
    if (weights.isEmpty())
        return parts;
    double sum = 0;
    for (double w : weights)
        sum += w;
    // Weights summing to zero, such as 2 and -2, cannot be shared proportionally. The first weight
    // of largest magnitude takes the whole total.
    if (std::fabs(sum) < 1e-9) {
        int largest = 0;
        for (int i = 1; i < weights.size(); ++i)
            if (std::fabs(weights.at(i)) > std::fabs(weights.at(largest)))
                largest = i;
        parts[largest] = totalCents;
        return parts;
    }
    // Each part rounded down, then the cents left over go to the parts that
    // lost the most by the rounding.
    QList<double> exact(weights.size());
    qint64 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        exact[i] = double(totalCents) * weights.at(i) / sum;
        // The 1e-9 keeps a quotient computed as 32.9999999 for an exact 33 from flooring to 32.
        parts[i] = qint64(std::floor(exact.at(i) + 1e-9));
        given += parts.at(i);
    }
    QList<int> order(weights.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // stable_sort keeps index order on equal remainders. For 100 cents over weights 1,1,1, each
    // part floors to 33, and the one cent left goes to index 0: 34,33,33.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return exact.at(a) - double(parts.at(a)) > exact.at(b) - double(parts.at(b));
    });
    qint64 left = totalCents - given;
    for (int k = 0; left > 0; k = (k + 1) % int(order.size()), --left)
        ++parts[order.at(k)];
    // Floors can overshoot the total with negative weights or totals. The surplus is then taken
    // from the parts with the smallest remainders, last first.
    for (int k = 0; left < 0; k = (k + 1) % int(order.size()), ++left)
        --parts[order.at(order.size() - 1 - k)];
    return parts;
}

bool PostToFolio(const TFDM &fdm, const TDDSet &bill, QStringList *notices)
{
    // Only mode "0" and sales bills (TUR = SATIS) go to folios; other bills in that mode go to
    // PersToStaffAccount instead.
    if (fdm.Settings().IntegrationMode != QLatin1String("0") || bill.AsString(QStringLiteral("TUR")) != kSale)
        return false;
    TRivuvezDB &db = fdm.Connection();
    const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
    const int stay = bill.AsInteger(QStringLiteral("MKNO"));
    {
        // The stay is locked before its folio is written: two tills charging
        // one folio take their turns, and a limit check sees the other's rows.
        auto q = Query(db, QStringLiteral("SELECT ODANO FROM CIN WHERE KNO=?") + db.LockRowsClause(), {stay});
        if (!q->next())
            throw SqlError(accounts::NoGuestAccountText());
        // A room number beginning with 'G' is refused with CheckedOutText().
        if (q->value(0).toString().startsWith(QLatin1Char('G')))
            throw SqlError(accounts::CheckedOutText());
    }
    QString person = bill.AsString(QStringLiteral("FKISINO"));
    if (person.isEmpty())
        person = QStringLiteral("1");

    const qint64 total = CentsOf(bill, "TOPLAM");
    // Nothing is inserted, but the earlier postings were already removed by the caller. The notice
    // goes to the caller's list when one is given, so it is not shown inside the transaction.
    if (total == 0) {
        if (notices)
            notices->append(accounts::NothingToFolioText());
        else
            ShowMessage(accounts::NothingToFolioText());
        return false;
    }

    // The bill's lines by revenue group: after the line discounts (the weight
    // of the group), the line discounts, and before them (returns).
    struct Group {
        double net = 0, discount = 0, gross = 0;
    };
    QMap<QString, Group> groups;
    QStringList missing;
    {
        auto q = Query(db, QStringLiteral("SELECT A.URUNKODU, G.KODU, A.ADET, A.BIRIMFIYAT, A.INDORAN FROM ADSSATIR A"
                                      " LEFT JOIN URUN U ON U.KODU=A.URUNKODU LEFT JOIN GELIRGRUP G ON G.KODU=U.GGRUP"
                                      " WHERE A.FISCOUNTER=? ORDER BY A.COUNTER"),
                       {key});
        while (q->next()) {
            // Example: quantity 2 at price 50 with INDORAN 0.1 gives gross 100, net 90 and
            // discount 10. A null INDORAN means no discount.
            const double gross = q->value(2).toDouble() * q->value(3).toDouble();
            const double rate = q->value(4).isNull() ? 0.0 : q->value(4).toDouble();
            const QString group = q->value(1).toString();
            if (group.isEmpty()) {
                // A product without a revenue group is listed once, and only if its line has a
                // nonzero amount. Zero lines are skipped silently.
                if (money::Cents(gross) != 0 && !missing.contains(q->value(0).toString()))
                    missing << q->value(0).toString();
                continue;
            }
            Group &g = groups[group];
            g.net += gross * (1 - rate);
            g.discount += gross * rate;
            g.gross += gross;
        }
    }
    if (!missing.isEmpty())
        throw SqlError(accounts::NoRevenueGroupText(missing));
    if (groups.isEmpty())
        throw SqlError(QStringLiteral("Adisyonun Folyoya İşlenecek Satırı Yok.") + accounts::FolioFailedText());

    bool cashFolioOk = false;
    // The cash folio number is parsed from DefaultCustomerCode. It is needed only when part of the
    // total is not charged to the stay.
    const int cashFolio = fdm.Settings().DefaultCustomerCode.trimmed().toInt(&cashFolioOk);
    const qint64 guest = CentsOf(bill, "OACIK");
    // The OACIK part goes to the stay's folio and the remainder to the cash folio. With total 100
    // and OACIK 60, 60 goes to the stay and 40 to the cash folio.
    const qint64 rest = total - guest;
    if (rest != 0 && !cashFolioOk)
        throw SqlError(QStringLiteral("Nakit Folyosu (T9999) Bulunamadı.") + accounts::FolioFailedText());

    const double billRate = bill.AsFloat(QStringLiteral("INDORAN"));
    // The bill's KSAATI is used when set, otherwise the current time.
    const QTime time = bill.IsNull(QStringLiteral("KSAATI")) ? Now(fdm) : bill.AsTime(QStringLiteral("KSAATI"));
    const bool billNumber =
        ReadSetting(settings::FolyayaFisNoYerineAdisyonNoGonder);
    const QString document = billNumber ? bill.AsString(QStringLiteral("ADISYONNO")) : bill.AsString(QStringLiteral("FISNO"));
    const QDate businessDate = ProgramDate();
    const QString department = bill.AsString(QStringLiteral("DEPKODU"));

    QList<double> weights;
    // QMap iterates in key order both here and in `side`, so amounts.at(i) belongs to the i-th
    // group. Building the weights any other way would break that pairing.
    for (const Group &g : std::as_const(groups))
        weights << g.net;
    const QString insert = QStringLiteral(
        "INSERT INTO FOLYOISL (GELIRGRUBU,FOLYONO,DEPT,BORC,DOVIZTUTAR,DOVIZKODU,INDTUTAR,IADE,TARIH,ADISYON,"
        "KISINO,SAAT,YIYECEK,ICECEK,YETKILI,ENO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)");
    auto side = [&](qint64 cents, int folio) {
        // `share` scales each group's discount to this side. For example, 60 of a total of 100
        // gives 0.6, and a group with line discounts 10, net 90 and bill INDORAN 5 gets 0.6 × (10
        // + 4.5) = 8.7.
        const double share = double(cents) / double(total);
        const QList<qint64> amounts = SplitCents(cents, weights);
        int i = 0;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it, ++i) {
            const Group &g = it.value();
            const double amount = FromCents(amounts.at(i));
            const double discount = money::Round(share * (g.discount + g.net * billRate / 100));
            QString err;
            // BORC and DOVIZTUTAR both get the amount in the main currency. IADE is "E" for a
            // group whose gross is not positive.
            auto q = TDDSet::RunBound(db, insert,
                                      {it.key(), folio, department, amount, amount, CoreValues.MainCurrency, discount,
                                       money::Cents(g.gross) > 0 ? QStringLiteral("") : QStringLiteral("E"), businessDate, key,
                                       person, time, fdm.Till().WaiterCode, document},
                                      &err);
            if (!q)
                throw SqlError(err + accounts::FolioFailedText());
        }
    };
    if (guest != 0)
        side(guest, stay);
    if (rest != 0)
        side(rest, cashFolio);
    return true;
}

void PostToStaffAccount(const TFDM &fdm, const TDDSet &bill)
{
    // Runs only in mode "0" for bills that are not sales, the complement of PostToFolio.
    if (fdm.Settings().IntegrationMode != QLatin1String("0") || bill.AsString(QStringLiteral("TUR")) == kSale)
        return;
    TRivuvezDB &db = fdm.Connection();
    const QString staff = bill.AsString(QStringLiteral("MUSTERIKODU"));
    {
        // The staff row is locked before the account is written (as the folio's stay).
        auto q = Query(db, QStringLiteral("SELECT KODU FROM PERSONEL WHERE KODU=?") + db.LockRowsClause(), {staff});
        if (!q->next())
            throw SqlError(accounts::NoStaffAccountText());
    }
    // Dated with ProgramDate() to match the staff rows that RemoveBillPostings deletes. BORC is
    // the OACIK amount.
    Query(db, QStringLiteral("INSERT INTO PERSISL ( DEPT, TARIH,KODU, BORC, ACOUNTER ,YIYECEK,ICECEK, ENO,YETKILI) VALUES (?,?,?,?,?,?,?,?,?)"),
          {bill.AsString(QStringLiteral("DEPKODU")), ProgramDate(), staff, money::Round(bill.AsFloat(QStringLiteral("OACIK"))),
           bill.AsInteger(QStringLiteral("FISCOUNTER")), money::Round(bill.AsFloat(QStringLiteral("YTOPLAM"))),
           money::Round(bill.AsFloat(QStringLiteral("ITOPLAM"))), bill.AsString(QStringLiteral("ADISYONNO")),
           bill.AsString(QStringLiteral("GARSONKODU"))});
}

// ---- Closing a paid bill ---------------------------------------------------------------------

namespace {

// Thrown when the closing UPDATE matches no row: the bill is already marked by another terminal,
// or is gone.
struct AlreadyClosed {};

// The columns of the record being edited that differ from the stored ones.
QList<QPair<QString, QVariant>> PendingEdit(const TDDSet &bill)
{
    QList<QPair<QString, QVariant>> changed;
    // Only columns of the ADISYON table in the schema are compared, which skips computed fields.
    // Values are compared as text, and two nulls count as equal.
    if (bill.GetState() != TDDSet::dsEdit)
        return changed;
    const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON"));
    if (!t)
        return changed;
    for (int f = 0; f < bill.FieldCount(); ++f) {
        const QString name = bill.FieldName(f);
        if (!schema::FindColumn(*t, name))
            continue;
        const QVariant now = bill.Value(f), was = bill.OldValue(name);
        const bool same = (now.isNull() && was.isNull()) ||
                          (!now.isNull() && !was.isNull() && now.toString() == was.toString());
        if (!same)
            changed.append({name, now});
    }
    return changed;
}

// After a rollback: the bill as stored, with the cashier's pending edit again.
void RestoreBill(TDDSet &bill, const QList<QPair<QString, QVariant>> &pending, bool reapply)
{
    try {
        // The open edit is cancelled before re-reading, so RefreshRecord loads the stored values.
        if (billpay::Editing(bill))
            bill.Cancel();
        if (!bill.RefreshRecord())
            return;
        // With reapply off, or when Edit() fails, the bill stays as stored.
        if (!reapply || pending.isEmpty() || !bill.Edit())
            return;
        for (const auto &p : pending) {
            try {
                bill.SetValue(p.first, p.second);
            } catch (const SqlError &) {
                // a rule of the bill refuses the value again; the stored one stays
            }
        }
    } catch (const SqlError &) {
        // the record stays as it is
    } catch (const AbortOperation &) {
    }
}

}  // namespace

SettleResult CloseBillWithPostings(TFDM &fdm, double rate, bool quiet, const std::function<void()> &alsoInTransaction,
                                   const std::function<void()> &beforePostings, const std::function<void()> &whileStored)
{
    SettleResult result;
    TDDSet &bill = *fdm.tAdisyon;
    // `quiet` suppresses every dialog here and below. The caller reads `error` instead.
    if (!bill.Active() || bill.IsEmpty()) {
        result.error = QStringLiteral("Açık Adisyon Yok.");
        if (!quiet)
            ShowError(result.error);
        return result;
    }
    if (billpay::AnyNegativePart(bill, TFDM::PaymentParts())) {
        const QString negative = accounts::NegativePartText();
        result.error = negative;
        if (!quiet)
            ShowMessage(negative);
        return result;
    }
    // Taken before anything is stored, so the cashier's edit can be put back after a rollback.
    const auto pending = PendingEdit(bill);
    try {
        SettleBusinessDate();
        // A bill that was never stored is stored first, as it is.
        if (bill.GetState() == TDDSet::dsInsert && !bill.Post())
            throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
        // The stored bill is locked and read first: another workstation paying
        // it at the same moment waits there and then finds it closed, and no
        // line can change while it is being closed.
        fdm.RunBillChange([&] {
            const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
            // Prefixing MASANO with 'Z' marks the bill closed, so "12" becomes "Z12". The NOT LIKE
            // 'Z%' clause makes a second terminal's UPDATE hit 0 rows.
            if (RunCount(fdm.Connection(), QStringLiteral("UPDATE ADISYON SET MASANO='Z'+MASANO WHERE FISCOUNTER=? AND MASANO NOT LIKE 'Z%'"),
                         {key}) != 1)
                throw AlreadyClosed();
            if (whileStored)
                whileStored();
            if (bill.GetState() == TDDSet::dsEdit && !bill.Post())
                throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
            // Totals are recomputed from the stored lines before being compared with what the
            // cashier split.
            fdm.RecalcBillTotals();
            // Lines changed elsewhere since the cashier split the total.
            if (TFDM::PaidCents(bill) != CentsOf(bill, "TOPLAM"))
                throw SqlError(TFDM::PaymentTotalText());
            if (beforePostings)
                beforePostings();
            // Notices are collected into the result and shown only after the change ends.
            PostBillToAccounts(fdm, bill, rate, &result.notices);
            if (alsoInTransaction)
                alsoInTransaction();
            // Re-reading shows the Z-marked MASANO, which PaymentButtonClick tests to decide the
            // bill was paid.
            if (!bill.RefreshRecord())
                throw SqlError(QStringLiteral("Adisyon okunamadı."));
        });
        // Set only once RunBillChange returns without a throw.
        result.ok = true;
    } catch (const BillClosedError &) {
        result.alreadyClosed = true;
        result.error = accounts::AlreadyClosedText();
        result.notices.clear();
        // The other terminal's close stands, so the cashier's pending edit is not reapplied.
        RestoreBill(bill, pending, false);
    } catch (const AlreadyClosed &) {
        result.alreadyClosed = true;
        result.error = accounts::AlreadyClosedText();
        result.notices.clear();
        RestoreBill(bill, pending, false);
    } catch (const SqlError &e) {
        result.error = e.message();
        result.notices.clear();
        // Notices are cleared because their postings were rolled back. The edit is reapplied so
        // the cashier can correct and retry.
        RestoreBill(bill, pending, true);
    } catch (const AbortOperation &) {
        // An abort leaves `error` empty, so no error dialog follows.
        result.notices.clear();
        RestoreBill(bill, pending, true);
    }
    if (!quiet) {
        if (!result.ok && !result.error.isEmpty())
            ShowError(result.error);
        for (const QString &n : std::as_const(result.notices))
            ShowMessage(n);
    }
    return result;
}

// ---- The payment button --------------------------------------------------------------------

PaymentWindowKind ChoosePaymentWindow(const QString &integrationMode, bool tableServiceMode)
{
    // Mode "0" always takes the room-charge window, whatever the table-service setting.
    if (integrationMode == QLatin1String("0"))
        return PaymentWindowKind::RoomCharge;
    return tableServiceMode ? PaymentWindowKind::Restaurant : PaymentWindowKind::FastSale;
}

QString PaymentWindowCaption(PaymentWindowKind kind)
{
    switch (kind) {
    case PaymentWindowKind::RoomCharge:
        return QStringLiteral("Oda No ");
    case PaymentWindowKind::Restaurant:
        return QStringLiteral("Ödeme");
    case PaymentWindowKind::FastSale:
        return QStringLiteral("Odeme");
    }
    return QString();
}

bool PaymentWindowAvailable(PaymentWindowKind kind)
{
    // Each kind ChoosePaymentWindow returns passes here, so WindowMissing comes only from a
    // missing ShowPaymentWindow hook.
    return kind == PaymentWindowKind::Restaurant || kind == PaymentWindowKind::RoomCharge ||
           kind == PaymentWindowKind::FastSale;
}

PaymentButtonOutcome PaymentButtonClick(TBillPrinting &printing, const PaymentButtonHooks &hooks)
{
    TFDM &fdm = printing.Module();
    // Hooks may be left empty; each call through this helper is then skipped.
    auto call = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    auto showPage = [&hooks](int page) {
        if (hooks.ShowPage)
            hooks.ShowPage(page);
    };
    TDDSet &bill = *fdm.tAdisyon;
    auto billOpen = [&bill] { return bill.Active() && !bill.IsEmpty(); };
    if (!billOpen()) {
        call(hooks.ShowWorkPage);
        return PaymentButtonOutcome::NoBill;
    }
    {
        // A bill nobody put anything on is not paid but removed.
        const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
        auto lines = Query(fdm.Connection(), QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"), {key});
        const bool noLines = !lines->next() || lines->value(0).toInt() == 0;
        // The count query is released before the bill is deleted.
        lines.reset();
        // The deletion itself checks again under the bill's lock: no line
        // added meanwhile, no payment taken on it.
        if (noLines && CentsOf(bill, "TOPLAM") == 0) {
            // A bill still being inserted was never stored, so cancelling discards it. A stored
            // bill is deleted.
            if (bill.GetState() == TDDSet::dsInsert)
                bill.Cancel();
            else
                bill.Delete();
            showPage(0);
            call(hooks.RefreshTableMap);
            return PaymentButtonOutcome::EmptyBillDeleted;
        }
        // Totals are recomputed before the discount hook and the payment window read them.
        fdm.RecalcBillTotals();
    }
    if (ReadSetting(settings::FolyoIndirimleriniIndirimTablosundanHesapla) &&
        bill.AsString(QStringLiteral("MODANO")) != fdm.Settings().DefaultCustomerCode)
        call(hooks.ApplyDiscountTable);
    // Kept because printing can put the bill away; it is then reopened by this table number.
    const QString table = bill.AsString(QStringLiteral("MASANO"));

    if (fdm.Till().TableServiceMode &&
        ReadSetting(settings::AdisyonYazdirdiktanSonraOdemeAlinabilsin) &&
        bill.IsNull(QStringLiteral("KSAATI"))) {
        if (!AskYesNo(QStringLiteral("Adisyon Yazdırılmadan Ödeme Alınamaz; Önce Adisyonu Yazdırmak İster misiniz ?")))
            return PaymentButtonOutcome::NotPrinted;
        if (hooks.BillButton)
            hooks.BillButton();
        else
            printing.BillButton();
        if (!billOpen()) {
            showPage(0);
            call(hooks.RefreshTableMap);
            fdm.OpenTableBill(table);
            if (!billOpen()) {
                call(hooks.ShowWorkPage);
                return PaymentButtonOutcome::NoBill;
            }
        }
    }

    const PaymentWindowKind kind = ChoosePaymentWindow(fdm.Settings().IntegrationMode, fdm.Till().TableServiceMode);
    if (!PaymentWindowAvailable(kind) || !hooks.ShowPaymentWindow) {
        ShowMessage(accounts::PaymentWindowMissingText(PaymentWindowCaption(kind)));
        return PaymentButtonOutcome::WindowMissing;
    }
    const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
    const int modal = hooks.ShowPaymentWindow(kind);
    // Paid: the window closed with OK and the bill it had is closed now (the
    // room-charge payment prints its own invoice and puts the bill away). A
    // print after the payment may have put the bill away too ("Adisyon
    // Yazdıktan Sonra Masa Kapansın"): it is read again by its key.
    const bool roomCharge = kind == PaymentWindowKind::RoomCharge;
    // After a successful non-room payment, a print that closed the bill leaves nothing open, so
    // the bill is reopened by its key. A key of 0 means no stored bill to reopen.
    if (modal == 1 && !roomCharge && !billOpen() && key != 0)
        fdm.OpenTableBill(QString(), key);
    // A room-charge payment counts on the window's OK alone. Others also need the 'Z' mark that
    // CloseBillWithPostings sets on MASANO.
    const bool paid = modal == 1 && (roomCharge || (billOpen() && bill.AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'))));

    if (paid && !roomCharge && fdm.Till().TableServiceMode && CentsOf(bill, "TOPLAM") != 0 && CentsOf(bill, "OACIK") == 0 &&
        ReadSetting(settings::AdisyonHesapKapattanSonraFaturaKessin)) {
        if (hooks.Invoice)
            hooks.Invoice();
        else
            printing.InvoiceButton();
    }
    // Modes other than "0" reload the customer list, whose balances the payment may have changed.
    if (fdm.Settings().IntegrationMode != QLatin1String("0"))
        call(hooks.ReopenCustomers);
    if (fdm.Till().TableServiceMode) {
        fdm.CloseBillDataSets();
    } else {
        const QString waiter = fdm.Till().WaiterCode;
        // Outside table service a fresh bill is opened at once for the same waiter, with 1 person.
        fdm.OpenOrCreateTableBill(waiter, [waiter](TDDSet &b) {
            b.SetValue(QStringLiteral("KISI"), 1);
            b.SetValue(QStringLiteral("GARSONKODU"), waiter);
        });
    }
    call(hooks.ShowWorkPage);
    return paid ? PaymentButtonOutcome::Paid : PaymentButtonOutcome::Cancelled;
}

// ---- Customer lookup and expenses -------------------------------------------------------------

bool FindCustomerByCard(TDDSet &bill)
{
    QString text;
    if (!CurrentPrompter()->inputText(QStringLiteral("Kodu Giriniz veya Kartı Okutunuz"), QStringLiteral("Müşteri Kodu"), text))
        return false;
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    try {
        int customer = 0;
        {
            // Only customers with IPTAL=0 match the entered code or card. An unknown card's
            // SqlError is not caught here and reaches the caller.
            auto q = Query(dbaccess::Require(bill.Connection()), QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 AND KARTNO=?"),
                           {text});
            if (!q->next())
                throw SqlError(accounts::UnknownCardText());
            customer = q->value(0).toInt();
        }
        // The bill is checked only after the lookup. Without an open bill the found customer is
        // dropped.
        if (!bill.Active() || bill.IsEmpty())
            return false;
        if (bill.GetState() == TDDSet::dsBrowse && !bill.Edit())
            return false;
        // Only the edit buffer changes; storing the bill is left to the caller.
        bill.SetValue(QStringLiteral("MUSTERIID"), customer);
        return true;
    } catch (const AbortOperation &) {
    }
    return false;
}

bool EnterExpense(TRivuvezDB &db)
{
    Prompter *p = CurrentPrompter();
    QString description, amountText;
    // A cancelled or blank description or amount ends the entry without posting.
    if (!p->inputText(QStringLiteral("Gider Kaydı Dep Kodu"), QStringLiteral("Açıklama"), description) ||
        description.trimmed().isEmpty())
        return false;
    if (!p->inputText(QStringLiteral("Gider Tutarı"), QStringLiteral("Tutar"), amountText) || amountText.trimmed().isEmpty())
        return false;
    double amount = 0;
    if (!amounts::ParseTyped(amountText, &amount)) {
        ShowError(QStringLiteral("'") + amountText.trimmed() + QStringLiteral("' Geçerli Bir Tutar Değildir."));
        return false;
    }
    // Rounded before both the posting and the messages, so they show the same figure.
    amount = money::Round(amount);
    const QString account = ReadSetting(settings::KasaGiderHesabiKodu);
    QString dateText;
    try {
        const QDate day = ProgramDate();
        dateText = QLocale(QLocale::Turkish, QLocale::Turkey).toString(day, QStringLiteral("dd.MM.yyyy"));
        // The expense goes in as a negative credit: 25.50 posts ALACAK -25.50 on the till expense
        // account, with the description in DEPT.
        Query(db, QStringLiteral(" INSERT INTO MUSTISL ( TARIH, KODU,ENO,DEPT, ALACAK) VALUES (?,?,'NAKIT',?,?)"),
              {day, account, description.trimmed(), -amount});
    } catch (const SqlError &e) {
        // The window tells what was not posted, after the reason.
        throw SqlError(e.message() + QStringLiteral(" Dikkat : ") + FloatToSQL(amount) + QStringLiteral("  Gider Miktarı ") +
                           dateText + QStringLiteral(" Tarihli Kasaya İşlenmedi.  "),
                       e.statement(), QStringLiteral("posting a till expense"));
    }
    // Shown only after the insert succeeded. On failure the rethrown SqlError carries the amount
    // and date instead.
    ShowMessage(FloatToSQL(amount) + QStringLiteral("  Gider Miktarı ") + dateText + QStringLiteral(" Tarihli Kasaya İşlenmiştir.  "));
    return true;
}
