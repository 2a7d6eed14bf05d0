#include "pos/KitchenOrders.h"

#include "pos/BillPrinting.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/session/ReportedError.h"
#include "pos/Money.h"
#include "pos/PosLog.h"
#include "reports/PrintDispatcher.h"
#include "reports/RawPrinting.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

// Keys as an SQL list; keys are whole numbers read from the database.
QString KeyList(const QList<int> &keys)
{
    QStringList parts;
    parts.reserve(keys.size());
    for (int k : keys)
        parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

using dbaccess::Exec;
using dbaccess::Query;

}  // namespace

// A few hundred keys a statement; only lines still stored and not flagged
// yet are touched.
void SetBillLineFlag(TFDM &fdm, const QString &flag, int billKey, const QList<int> &keys)
{
    if (keys.isEmpty())
        return;
    if (!fdm.tAdisyon->Active() || fdm.tAdisyon->IsEmpty() ||
        fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != billKey)
        throw SqlError(QStringLiteral("Adisyon açık değil; satırlar işaretlenemedi."));
    TRivuvezDB &db = fdm.Connection();
    const QString value = db.Driver().FlagLiteral(true);
    fdm.RunBillChange([&] {
        for (qsizetype from = 0; from < keys.size(); from += 400)
            Exec(db, QStringLiteral("UPDATE ADSSATIR SET ") + flag + QLatin1Char('=') + value +
                 QStringLiteral(" WHERE FISCOUNTER=") + QString::number(billKey) + QStringLiteral(" AND (") + flag +
                 QStringLiteral("=0 OR ") + flag + QStringLiteral(" IS NULL) AND COUNTER IN (") +
                 KeyList(keys.mid(from, 400)) + QLatin1Char(')'));
    });
}

namespace {

// Reads the lines data set again, on the same line when it is still there.
void ReopenLines(TDDSet *lines)
{
    if (!lines->Active())
        return;
    const QVariant current = lines->IsEmpty() ? QVariant() : lines->Value(QStringLiteral("COUNTER"));
    QString err;
    if (!lines->Open(&err)) {
        SetStatusText(err, 0);
        return;
    }
    if (current.isValid() && !current.isNull())
        lines->Locate(QStringLiteral("COUNTER"), current);
}

// The shared sender shows no box of its own while orders print: the failures
// of all groups are told together at the end.
struct QuietSender {
    bool previous;
    QuietSender() : previous(SharedTranPrn().DefaultMessage) { SharedTranPrn().DefaultMessage = false; }
    ~QuietSender() { SharedTranPrn().DefaultMessage = previous; }
};

struct FlagGuard {
    bool &flag;
    bool previous;
    explicit FlagGuard(bool &f) : flag(f), previous(f) { flag = true; }
    ~FlagGuard() { flag = previous; }
};

}  // namespace

QString GroupPrinterKey(int group)
{
    return QStringLiteral(" Nolu Departman ") + QString::number(group) + QStringLiteral(".GrupYazicisi");
}

QString OrderSentText(int group, int count, const QString &printerName)
{
    return QString::number(group) + QStringLiteral(" Nolu Gruba ait ") + QString::number(count) +
           QStringLiteral(" Adet Ürün ") + printerName + QStringLiteral(" Adlı Yazıcıya Gönderildi.");
}

QString OrderFailedText(int group, const QString &printerName, const QString &reason)
{
    QString t = QString::number(group) + QStringLiteral(" Nolu Grubun Siparişleri ") + printerName +
                QStringLiteral(" Adlı Yazıcıya Gönderilemedi.");
    if (!reason.trimmed().isEmpty())
        t += QLatin1Char(' ') + reason.trimmed();
    return t;
}

QString NoOrderPrinterText(int group, int count)
{
    return QString::number(group) + QStringLiteral(" Nolu Grubun sipariş yazıcısı tanımlı değil; bu gruba ait ") +
           QString::number(count) +
           QStringLiteral(" Adet Ürün için fiş basılmadı, ürünler gönderildi olarak işaretlendi.");
}

QString OrderChangedText(int count)
{
    return QString::number(count) +
           QStringLiteral(" Adet Ürün fişi basılırken başka bir istasyonda değiştirildi veya silindi; bunlar "
                          "gönderildi olarak işaretlenmedi. Mutfağı bilgilendirip siparişi tekrar gönderiniz.");
}

namespace {

// The message that ends a send with groups without a printer.
QString NoPrinterHint()
{
    return QStringLiteral("Yazıcıları \"Yazıcı Tanımları\" menüsünden tanımlayabilirsiniz.");
}

// A line as its ticket printed it.
struct TicketLine {
    int key = 0;
    QVariant code;
    double quantity = 0;
};

bool BillShown(const TFDM &fdm)
{
    return fdm.tAdisyon->Active() && !fdm.tAdisyon->IsEmpty();
}

// Prints the unsent lines of one group (only those of `lineKeys` when given)
// and gives the lines as the ticket printed them; false when the print failed
// (the failure is in OrderFailures). The waiter's message of a sent ticket
// goes to `sentTexts` when given (one message for a whole order), else it is
// shown at once.
bool PrintTicket(TFDM &fdm, int group, const QString &printerName, const QList<int> &lineKeys,
                 QList<TicketLine> *printed, QStringList *sentTexts = nullptr)
{
    if (printed)
        printed->clear();
    if (!BillShown(fdm))
        return true;
    fdm.OrderGroup = group;
    const QString billKey = QString::number(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    TDDSet q(&fdm.Connection());
    q.CommandText = QStringLiteral("SELECT URUN.ADI AS URUNADI, ADSSATIR.*, (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR "
                                   "FROM ADSSATIR,URUN  WHERE ADSSATIR.URUNKODU=URUN.KODU AND  (SIP=0 OR SIP IS NULL) "
                                   "AND URUN.HYERI=") +
                    QString::number(group) + QStringLiteral(" AND FISCOUNTER=") + billKey;
    if (!lineKeys.isEmpty())
        q.CommandText += QStringLiteral(" AND ADSSATIR.COUNTER IN (") + KeyList(lineKeys) + QLatin1Char(')');
    q.CommandText += QStringLiteral(" ORDER BY ADSSATIR.H,ADSSATIR.COUNTER");
    QString err;
    if (!q.Open(&err)) {
        fdm.OrderFailures << OrderFailedText(group, printerName, err);
        return false;
    }
    if (q.IsEmpty())
        return true;
    // The lines this ticket carries, fixed before it prints.
    QList<TicketLine> lines;
    const int keyField = q.FindField(QStringLiteral("COUNTER"));
    const int codeField = q.FindField(QStringLiteral("URUNKODU"));
    const int quantityField = q.FindField(QStringLiteral("ADET"));
    for (int r = 0; r < q.RecordCount(); ++r)
        lines << TicketLine{q.Value(r, keyField).toInt(), q.Value(r, codeField), q.Value(r, quantityField).toDouble()};

    QString reason;
    bool sent = false;
    {
        QuietSender quiet;
        const PrintReportResult r = PrintReport(QStringLiteral("SIPARIS.RPF"), fdm.tAdisyon, &q, printerName);
        sent = r.sent;
        if (!sent) {
            if (!r.error.isEmpty())
                reason = r.error;
            else if (r.expanded && (r.decision.step == ReportStep::PrintDos || r.decision.step == ReportStep::PrintBillDos))
                reason = SharedTranPrn().LastError();
        }
    }
    q.Close();
    if (!sent) {
        fdm.OrderFailures << OrderFailedText(group, printerName, reason);
        return false;
    }
    if (printed)
        *printed = lines;
    if (ReadSetting(settings::GonderinceGarsonaMesajVer)) {
        if (sentTexts)
            *sentTexts << OrderSentText(group, int(lines.size()), printerName);
        else
            ShowInfo(OrderSentText(group, int(lines.size()), printerName));
    }
    return true;
}

// Every unsent line of the open bill, marked sent (inside a change of the bill).
void MarkAllUnsent(const TFDM &fdm)
{
    const QString key = QString::number(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    Exec(fdm.Connection(), QStringLiteral("UPDATE ADSSATIR SET SIP=") + fdm.Connection().Driver().FlagLiteral(true) +
         QStringLiteral(" WHERE FISCOUNTER=") + key + QStringLiteral(" AND (SIP=0 OR SIP IS NULL)"));
}

}  // namespace

// ---- Sending ------------------------------------------------------------------

bool TFDM::GroupPrinterName(int group, QString &printerName)
{
    printerName = ReadParam(kPrinterSection, Till().DepartmentCode + GroupPrinterKey(group), QString()).trimmed();
    return !printerName.isEmpty();
}

bool TFDM::PrintGroupOrders(int group, const QString &printerName, const QList<int> &lineKeys, QList<int> *printedKeys)
{
    QList<TicketLine> printed;
    const bool ok = PrintTicket(*this, group, printerName, lineKeys, &printed);
    if (printedKeys) {
        printedKeys->clear();
        for (const TicketLine &l : std::as_const(printed))
            *printedKeys << l.key;
    }
    return ok;
}

void TFDM::MarkOrdersSent()
{
    if (!billOpen())
        return;
    ChangeBill([this] { MarkAllUnsent(*this); });
}

bool TFDM::SendOrders()
{
    const dberror::Intent intent(QStringLiteral("sipariş gönderiliyor"));
    OrderFailures.clear();
    if (!billOpen())
        return true;
    // A send already running (a timer that fired while a printer was waited
    // for) is not entered again.
    if (Till().SendingOrders)
        return false;
    // A line being edited is stored first (and counted in the totals). The
    // send tells the user its own outcome, from a button or the handheld
    // timer alike: a line that cannot be stored is reported with it.
    try {
        if (tAdsSatir->Active() && !tAdsSatir->CheckBrowseMode())
            return false;
        if (tAdisyon->GetState() == TDDSet::dsInsert && !tAdisyon->Post())
            return false;
    } catch (const SqlError &e) {
        ReportUnraised(lcPos, e);
        return false;
    } catch (const AbortOperation &) {
        return false;
    }
    FlagGuard sending(Till().SendingOrders);
    EnsureDefaultTemplates(ModuleConnection());

    if (!ReadSetting(settings::SiparisCiktilariVerilsin)) {
        if (!KeepBillAtTable())
            return true;
        const bool marked = ChangeBill([this] { MarkAllUnsent(*this); });
        ReopenLines(tAdsSatir);
        return marked;
    }

    const int billKey = tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // The unsent lines as they are stored now, by print group (0: none of 1
    // to 4), read under the lock of the bill: a bill closed meanwhile refuses
    // and nothing is printed.
    QMap<int, QList<int>> byGroup;
    const bool read = ChangeBill([&] {
        byGroup.clear();
        auto q = Query(Connection(), QStringLiteral("SELECT ADSSATIR.COUNTER, URUN.HYERI FROM ADSSATIR LEFT JOIN URUN ON "
                                      "URUN.KODU=ADSSATIR.URUNKODU WHERE ADSSATIR.FISCOUNTER=? AND "
                                      "(ADSSATIR.SIP=0 OR ADSSATIR.SIP IS NULL) ORDER BY ADSSATIR.COUNTER"),
                       {billKey});
        while (q->next()) {
            const int g = q->value(1).isNull() ? 0 : q->value(1).toInt();
            byGroup[g >= 1 && g <= 4 ? g : 0] << q->value(0).toInt();
        }
    });
    if (!read || !billOpen())
        return false;

    // The tickets, outside any transaction: a printer may take its time-out.
    QList<TicketLine> printed;
    QList<int> withoutTicket = byGroup.value(0);
    QStringList noPrinter;
    // What went out, told once for the whole order (not a box per group).
    QStringList sentTexts;
    for (int group = 1; group <= 4; ++group) {
        QString printer;
        const QList<int> keys = byGroup.value(group);
        if (!GroupPrinterName(group, printer)) {
            // No printer: sent without a ticket, and the waiter is told.
            withoutTicket << keys;
            if (!keys.isEmpty())
                noPrinter << NoOrderPrinterText(group, int(keys.size()));
            continue;
        }
        if (keys.isEmpty())
            continue;
        QList<TicketLine> lines;
        if (PrintTicket(*this, group, printer, keys, &lines, &sentTexts))
            printed << lines;
    }
    OrderGroup = 0;
    const QStringList printerFailures = OrderFailures;

    // The marks, in one change of the bill: a ticket's line only while it is
    // stored, unsent and as the ticket printed it.
    int changed = 0;
    const auto mark = [&] {
        changed = 0;
        const QString on = Connection().Driver().FlagLiteral(true);
        for (const TicketLine &l : std::as_const(printed))
            if (Exec(Connection(), QStringLiteral("UPDATE ADSSATIR SET SIP=") + on +
                         QStringLiteral(" WHERE COUNTER=? AND FISCOUNTER=? AND (SIP=0 OR SIP IS NULL) AND URUNKODU=? "
                                        "AND ABS(ADET-?)<0.0000001"),
                     {l.key, billKey, l.code, l.quantity}) != 1)
                ++changed;
        SetBillLineFlag(*this, QStringLiteral("SIP"), billKey, withoutTicket);
    };
    QString markError;
    try {
        if (!printed.isEmpty() || !withoutTicket.isEmpty())
            RunBillChange(mark);
    } catch (const SqlError &e) {
        markError = e.message();
    } catch (const AbortOperation &) {
        markError = QStringLiteral("Siparişler gönderildi olarak işaretlenemedi.");
    }
    ReopenLines(tAdsSatir);

    QStringList said = sentTexts;
    if (!printerFailures.isEmpty()) {
        said << printerFailures
             << QStringLiteral("Gönderilemeyen ürünler gönderilmemiş olarak kaldı; yazıcıyı kontrol edip siparişi "
                               "tekrar gönderiniz.");
    }
    if (!markError.isEmpty()) {
        OrderFailures << markError;
        said << markError;
        if (!printed.isEmpty())
            said << QStringLiteral("Basılan fişlerin ürünleri gönderilmemiş olarak kaldı.");
    } else if (changed > 0) {
        OrderFailures << OrderChangedText(changed);
        said << OrderChangedText(changed);
    }
    if (!noPrinter.isEmpty())
        said << noPrinter << NoPrinterHint();
    if (!OrderFailures.isEmpty()) {
        ShowError(said.join(QLatin1Char('\n')));
        return false;
    }
    if (said.size() > sentTexts.size())
        ShowWarning(said.join(QLatin1Char('\n')));
    else if (!said.isEmpty())
        ShowInfo(said.join(QLatin1Char('\n')));
    return true;
}

// ---- Merging ---------------------------------------------------------------------

namespace {

struct MergeLine {
    int key = 0;
    QVariant code, note, quantity, price, amount, waiter, barcode, person, discount, discountId, revenueGroup, happyHour;
    bool printed = false, sent = false;
};

QString Text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Lines that are the same product, price, waiter, person, discount, revenue
// group, happy-hour state and barcode (empty and missing values alike).
QString GroupKey(const MergeLine &l)
{
    const qint64 discount = std::llround(l.discount.toDouble() * 1e9);
    return Text(l.code) + QChar(1) + QString::number(money::Cents(l.price.toDouble())) + QChar(1) + Text(l.waiter) +
           QChar(1) + QString::number(l.person.toInt()) + QChar(1) + QString::number(discount) + QChar(1) +
           Text(l.discountId) + QChar(1) + Text(l.revenueGroup) + QChar(1) +
           (TDDSet::ToBool(l.happyHour) ? QLatin1Char('1') : QLatin1Char('0')) + QChar(1) + Text(l.barcode);
}

int NoteWidth()
{
    const schema::Table *t = schema::FindTable(QStringLiteral("ADSSATIR"));
    const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("ACIKLAMA")) : nullptr;
    return c && c->width > 0 ? c->width : 100;
}

}  // namespace

namespace {

// A merged line counts in the bill's sums with its own cents (its amount and
// its discount, each rounded): the lines are merged only when that is what
// they counted with apart, so a merge never moves the bill's total.
bool MergeKeepsCents(const QList<MergeLine> &lines, const QList<int> &members, double quantity, double price)
{
    qint64 gross = 0, discount = 0;
    for (int i : members) {
        const MergeLine &l = lines.at(i);
        const double amount = l.quantity.toDouble() * l.price.toDouble();
        gross += money::Cents(amount);
        discount += money::Cents(amount * l.discount.toDouble());
    }
    const double merged = quantity * price;
    const double rate = lines.at(members.first()).discount.toDouble();
    return money::Cents(merged) == gross && money::Cents(merged * rate) == discount;
}

}  // namespace

void MergeEqualLines(TRivuvezDB &db, int billKey, bool sentOnly)
{
    const SqlDriver &driver = db.Driver();
    QList<MergeLine> lines;
    {
        auto q = Query(db, QStringLiteral("SELECT COUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,"
                                      "BARKOD,H,INDORAN,INDID,GGRUP,HHOUR FROM ADSSATIR WHERE FISCOUNTER=? "
                                      "ORDER BY COUNTER") +
                           driver.LockRowsClause(),
                       {billKey});
        while (q->next()) {
            MergeLine l;
            l.key = q->value(0).toInt();
            l.code = q->value(1);
            l.note = q->value(2);
            l.quantity = q->value(3);
            l.price = q->value(4);
            l.amount = q->value(5);
            l.printed = TDDSet::ToBool(q->value(6));
            l.sent = TDDSet::ToBool(q->value(7));
            l.waiter = q->value(8);
            l.barcode = q->value(9);
            l.person = q->value(10);
            l.discount = q->value(11);
            l.discountId = q->value(12);
            l.revenueGroup = q->value(13);
            l.happyHour = q->value(14);
            if (l.sent || !sentOnly)
                lines << l;
        }
    }
    QMap<QString, QList<int>> groups;   // key -> indexes into lines, in line order
    QStringList order;
    for (int i = 0; i < lines.size(); ++i) {
        const QString k = GroupKey(lines.at(i));
        if (!groups.contains(k))
            order << k;
        groups[k] << i;
    }
    const int noteWidth = NoteWidth();
    const QString flagOn = driver.FlagLiteral(true);
    for (const QString &k : std::as_const(order)) {
        const QList<int> &members = groups[k];
        const MergeLine &first = lines.at(members.first());
        // The notes of all merged lines, each once, in line order.
        QStringList notes;
        for (int i : members) {
            const QString n = lines.at(i).note.toString();
            if (!n.trimmed().isEmpty() && !notes.contains(n))
                notes << n;
        }
        const QString note = notes.join(QStringLiteral(" / "));
        double quantity = 0;
        for (int i : members)
            quantity += lines.at(i).quantity.toDouble();
        const double price = first.price.toDouble();
        if (members.size() == 1 || note.size() > noteWidth || !MergeKeepsCents(lines, members, quantity, price)) {
            // Nothing to merge with (or the notes would not fit, or the merged
            // line would count other cents): the lines stay, printed and sent
            // like merged ones.
            QList<int> keys;
            for (int i : members)
                if (!lines.at(i).printed || !lines.at(i).sent)
                    keys << lines.at(i).key;
            for (int key : std::as_const(keys))
                if (Exec(db, QStringLiteral("UPDATE ADSSATIR SET YAZ=") + flagOn + QStringLiteral(", SIP=") + flagOn +
                             QStringLiteral(" WHERE COUNTER=? AND FISCOUNTER=?"),
                         {key, billKey}) != 1)
                    throw SqlError(QStringLiteral("Adisyon satırı başka bir istasyonda silinmiş; satırlar birleştirilemedi."));
            continue;
        }
        QList<int> keys;
        for (int i : members)
            keys << lines.at(i).key;
        Exec(db, QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,"
                            "GARSONKODU,BARKOD,H,INDORAN,INDID,GGRUP,HHOUR) VALUES (?,?,?,?,?,?,") +
                 flagOn + QLatin1Char(',') + flagOn + QStringLiteral(",?,?,?,?,?,?,?)"),
             {billKey, first.code, notes.isEmpty() ? first.note : QVariant(note), quantity, price,
              money::Round(quantity * price), first.waiter, first.barcode, first.person.isNull() ? QVariant(0) : first.person,
              first.discount.isNull() ? QVariant(0.0) : first.discount, first.discountId, first.revenueGroup,
              TDDSet::ToBool(first.happyHour) ? 1 : 0});
        const int removed = Exec(db, QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(billKey) +
                                 QStringLiteral(" AND COUNTER IN (") + KeyList(keys) + QLatin1Char(')'));
        if (removed != keys.size())
            throw SqlError(QStringLiteral("Adisyon satırları başka bir istasyonda değişmiş; satırlar birleştirilemedi."));
        // The stored line sums are the same, but they were written by
        // statements of their own: they are added up again on the bill's next change.
        Exec(db, QStringLiteral("UPDATE ADISYON SET SATIRNET=NULL WHERE FISCOUNTER=?"), {billKey});
    }
}

bool TFDM::MergeBillLines()
{
    if (KeepBillAtTable() || !BillSwitches().MergeSameProducts)
        return true;
    if (!billOpen())
        return true;
    try {
        if (tAdsSatir->Active() && !tAdsSatir->CheckBrowseMode())
            return false;
    } catch (const SqlError &e) {
        SetStatusText(e.message(), 0);
        return false;
    }
    const int billKey = tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    const bool linesWereOpen = tAdsSatir->Active();
    tAdsSatir->Close();
    struct Reopen {
        TFDM *m;
        bool open;
        ~Reopen()
        {
            if (!open || !m->tAdisyon->Active())
                return;
            QString err;
            if (!m->tAdsSatir->Open(&err))
                SetStatusText(err, 0);
        }
    } reopen{this, linesWereOpen};

    // With order tickets off nothing is ever sent: every line takes part, as
    // the lines are merged into sent ones. Otherwise only sent lines merge; an
    // unsent line (its printer failed, or it was added meanwhile) waits.
    const bool ticketsOn =
        ReadSetting(settings::SiparisCiktilariVerilsin);
    try {
        // One change of the bill: the stored bill is locked first (a closed
        // bill refuses), the lines are read inside it (and locked on the
        // server), and only the lines read here are replaced.
        RunBillChange([&] { MergeEqualLines(Connection(), billKey, ticketsOn); });
    } catch (const SqlError &e) {
        SetStatusText(e.message(), 0);
        return false;
    } catch (const AbortOperation &) {
        return false;
    }
    return true;
}
