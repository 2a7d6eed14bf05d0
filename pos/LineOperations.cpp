#include "pos/LineOperations.h"

#include "pos/AccountPosting.h"
#include "core/base/Amounts.h"
#include "core/session/BusinessDate.h"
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
#include "pos/TableActions.h"
#include "core/sql/Transaction.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace lineops {

// ---- Texts --------------------------------------------------------------------------------

QString ReturnQuantityMissingText()
{
    return QStringLiteral("Iade Adedini Giriniz");
}

QString ReturnQuantityNumberText()
{
    return QStringLiteral("Iade Adedini Rakam Olarak Giriniz");
}

QString ReturnTooManyText()
{
    return QStringLiteral("Iade Adedi Ürün Adedinden Fazla Olamaz");
}

QString ResetOptionsQuestion()
{
    return QStringLiteral("Tüm Özellikler Sıfırlanacak ?");
}

QString MoveQuantityMissingText()
{
    return QStringLiteral("Aktarılacak Ürün Adedini Giriniz");
}

QString MoveQuantityNumberText()
{
    return QStringLiteral("Adedi Rakam Olarak Giriniz");
}

QString MoveTooManyText()
{
    return QStringLiteral("Aktarılacak Adet Ürün Adedinden Fazla Olamaz");
}

QString NoDepartmentText()
{
    return QStringLiteral("Salonu Seçiniz");
}

QString NoTableText()
{
    return QStringLiteral("Masa Nosunu Seçiniz");
}

QString OpenTableQuestion(const QString &table)
{
    return table + QStringLiteral(" Nolu Masa Şu Anda Açık Değil ; Açmak İster misiniz ?");
}

QString MoveLabel()
{
    return Translate(QStringLiteral("AKTAR"));
}

QString ReturnedUnitsText()
{
    return QStringLiteral("İade edilen adetler aktarılamaz; aktarılacak adedi azaltınız veya iade satırını da seçiniz.");
}

QString SameBillText()
{
    return QStringLiteral("Lütfen Farklı Masaları Seçiniz ! ");
}

QString MergeQuestion(const QString &source, const QString &destination)
{
    return source + QStringLiteral(" Nolu Masayı ") + destination + QStringLiteral(" Nolu Masayla Birleştir ?");
}

QString MergeDoneText()
{
    return QStringLiteral("Masa Birleştirme İşlemi Tamamlandı.");
}

QString PaymentTooMuchText()
{
    return QStringLiteral("Ödeme Kalan Tutardan Fazla; Lütfen Düzeltiniz");
}

QString BadAmountText()
{
    return QStringLiteral("Geçersiz Bir Rakam Girdiniz");
}

std::optional<double> ReadTypedQuantity(const QString &text)
{
    double v = 0;
    if (!amounts::ParseTyped(text, &v) || v <= 0 || v == 9999)
        return std::nullopt;
    return v;
}

}  // namespace lineops

using namespace lineops;

namespace {

// The payment parts of a bill.

// Quantities are compared to a millionth (scale quantities have four decimals).
constexpr double kQuantityEpsilon = 1e-6;

using dbaccess::Query;
using dbaccess::Exec;

void Refuse(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), text);
}

// Raises a flag for the length of an operation and puts back what it was.
struct Raised {
    bool &flag;
    bool was;
    explicit Raised(bool &f) : flag(f), was(f) { flag = true; }
    ~Raised() { flag = was; }
};

bool BillOpen(const TFDM &fdm)
{
    const TDDSet &b = *fdm.tAdisyon;
    return b.Active() && !b.IsEmpty() && b.GetState() != TDDSet::dsInsert;
}

bool LineSelected(const TFDM &fdm)
{
    const TDDSet &l = *fdm.tAdsSatir;
    return BillOpen(fdm) && l.Active() && !l.IsEmpty() && l.RecNo() >= 0;
}

int BillKey(const TFDM &fdm)
{
    return fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
}

// A pending edit of the bill or of a line is stored first; false when it
// could not be (the failure is shown).
bool Settled(TFDM &fdm)
{
    try {
        if (!fdm.tAdsSatir->CheckBrowseMode())
            return false;
        if (fdm.tAdisyon->GetState() == TDDSet::dsEdit && !fdm.tAdisyon->Post())
            return false;
        return true;
    } catch (const SqlError &e) {
        Refuse(e.message());
    } catch (const AbortOperation &) {
    }
    return false;
}

// The product and price of a line, the key of "the same goods" on a bill.
struct Goods {
    QString code;
    qint64 priceCents = 0;
    bool operator<(const Goods &o) const { return code != o.code ? code < o.code : priceCents < o.priceCents; }
};

// The quantities of the goods on a stored bill.
std::map<Goods, double> Holdings(TRivuvezDB &db, int billKey)
{
    std::map<Goods, double> held;
    auto q = Query(db, QStringLiteral("SELECT URUNKODU,BIRIMFIYAT,ADET FROM ADSSATIR WHERE FISCOUNTER=?"), {billKey});
    while (q->next())
        held[Goods{q->value(0).toString(), money::Cents(q->value(1).toDouble())}] += q->value(2).toDouble();
    return held;
}

// Locks a stored bill for the rest of the transaction; refuses one that is
// closed or gone. Returns its table number.
QString LockOpenBill(TRivuvezDB &db, int key)
{
    auto q = Query(db, QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?") + db.LockRowsClause(), {key});
    if (!q->next())
        throw BillClosedError();
    const QString table = q->value(0).toString();
    if (table.startsWith(QLatin1Char('Z')))
        throw BillClosedError();
    return table;
}

// Both bills locked, the lower key first.
void LockBoth(TRivuvezDB &db, int a, int b)
{
    LockOpenBill(db, std::min(a, b));
    LockOpenBill(db, std::max(a, b));
}

// The open bill of a table, 0 when it has none.
int OpenBillOfTable(TRivuvezDB &db, const QString &department, const QString &table)
{
    auto q = Query(db, QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU=? AND MASANO=?"), {department, table});
    return q->next() ? q->value(0).toInt() : 0;
}

// A table's state in its department.
void SetTableState(TRivuvezDB &db, const QString &department, const QString &table, int state)
{
    Exec(db, QStringLiteral("UPDATE MASALAR SET STATU = ") + QString::number(state) + QStringLiteral(" WHERE MASANO=") + SQLQuote(table) +
         QStringLiteral(" AND DEPART = ") + SQLQuote(department));
}

// A second view of a stored bill (the target of a move or merge) with the
// bill data module's rules, on `db` (the connection of the move's
// transaction); the open bill of the main window is not touched.
std::unique_ptr<TFDM> OpenOtherBill(const TFDM &fdm, TRivuvezDB &db, int key)
{
    auto other = std::make_unique<TFDM>(&db);
    other->ShareSessionOf(fdm);
    if (!other->OpenTableBill(QString(), key))
        throw BillClosedError();
    return other;
}

// The number of a text setting, 0 when it is not one.
double NumberOf(const QString &text)
{
    double v = 0;
    return amounts::ParseTyped(text, &v) ? v : 0;
}

// The bill a move opens on a free table: the move window's own rule for a
// new bill (printed once by the handheld timer, the default room of the
// setting, the cash account), with the source bill's waiter and the standard
// rates of `fdm`'s till; written on `db`.
int NewTargetBill(const TFDM &fdm, TRivuvezDB &db, const QString &department, const QString &table, const QString &waiter)
{
    TFDM other(&db);
    other.ShareSessionOf(fdm);
    other.OpenTableBill(QString(), -1);   // an empty bill data set to insert into
    TDDSet &b = *other.tAdisyon;
    if (!b.Active() || !b.Insert())
        throw SqlError(QStringLiteral("Adisyon açılamadı."));
    b.SetValue(QStringLiteral("MKNO"), QVariant());
    b.SetValue(QStringLiteral("DEPKODU"), department);
    b.SetValue(QStringLiteral("MASANO"), table);
    b.SetValue(QStringLiteral("GARSONKODU"), waiter);
    b.SetValue(QStringLiteral("DIRTY"), 0);
    b.SetValue(QStringLiteral("MODANO"),
               ReadSetting(settings::AcilistaVarsayilanOdaNosu));
    b.SetValue(QStringLiteral("MUSTERIKODU"), QStringLiteral("T9999"));
    b.SetValue(QStringLiteral("INDORAN"), NumberOf(fdm.Till().StdDiscount));
    b.SetValue(QStringLiteral("SERVISORAN"), NumberOf(fdm.Till().StdService));
    if (!b.Post())
        throw AbortOperation();
    return b.AsInteger(QStringLiteral("FISCOUNTER"));
}

}  // namespace

// ---- Return ------------------------------------------------------------------------------------

namespace {

struct StoredLine {
    QString code;
    double quantity = 0;
    double price = 0;
};

// The stored current line, locked; refuses one that is gone.
StoredLine LockCurrentLine(TFDM &fdm, int lineKey)
{
    TRivuvezDB &db = fdm.Connection();
    auto q = Query(db, QStringLiteral("SELECT URUNKODU,ADET,BIRIMFIYAT FROM ADSSATIR WHERE COUNTER=? AND FISCOUNTER=?") +
                           db.LockRowsClause(),
                   {lineKey, BillKey(fdm)});
    if (!q->next())
        throw SqlError(TDDSet::LostUpdateText());
    return {q->value(0).toString(), q->value(1).toDouble(), q->value(2).toDouble()};
}

double Returnable(TFDM &fdm, const StoredLine &line)
{
    const std::map<Goods, double> held = Holdings(fdm.Connection(), BillKey(fdm));
    const auto it = held.find(Goods{line.code, money::Cents(line.price)});
    const double net = it == held.end() ? 0 : it->second;
    return std::max(0.0, std::min(line.quantity, net));
}

}  // namespace

double lineops::ReturnableQuantity(TFDM &fdm)
{
    if (!LineSelected(fdm))
        return 0;
    const TDDSet &l = *fdm.tAdsSatir;
    if (l.GetState() == TDDSet::dsInsert)
        return 0;
    try {
        return Returnable(fdm, LockCurrentLine(fdm, l.AsInteger(QStringLiteral("COUNTER"))));
    } catch (const SqlError &) {
        return 0;
    }
}

bool lineops::ReturnLine(TFDM &fdm, const QString &quantityText)
{
    if (!LineSelected(fdm))
        return false;
    if (quantityText.trimmed().isEmpty()) {
        Refuse(ReturnQuantityMissingText());
        return false;
    }
    const std::optional<double> quantity = ReadTypedQuantity(quantityText);
    if (!quantity) {
        Refuse(ReturnQuantityNumberText());
        return false;
    }
    if (!Settled(fdm))
        return false;
    TDDSet &l = *fdm.tAdsSatir;
    const int lineKey = l.AsInteger(QStringLiteral("COUNTER"));
    // What the line carries besides its quantity.
    const QVariant person = l.Value(QStringLiteral("H")), discount = l.Value(QStringLiteral("INDORAN")),
                   rules = l.Value(QStringLiteral("INDID")), group = l.Value(QStringLiteral("GGRUP")),
                   happyHour = l.Value(QStringLiteral("HHOUR"));
    return fdm.ChangeBill([&] {
        // The stored line and what was returned of its goods before.
        const StoredLine line = LockCurrentLine(fdm, lineKey);
        if (*quantity > Returnable(fdm, line) + kQuantityEpsilon)
            throw SqlError(ReturnTooManyText());
        if (!l.Append())
            throw AbortOperation();
        l.SetValue(QStringLiteral("H"), person);
        l.SetValue(QStringLiteral("URUNKODU"), line.code);
        l.SetValue(QStringLiteral("BIRIMFIYAT"), line.price);
        l.SetValue(QStringLiteral("ADET"), -*quantity);
        l.SetValue(QStringLiteral("INDORAN"), discount);
        l.SetValue(QStringLiteral("INDID"), rules);
        l.SetValue(QStringLiteral("GGRUP"), group);
        l.SetValue(QStringLiteral("HHOUR"), happyHour);
        if (!l.Post())
            throw AbortOperation();
        const int returnKey = l.AsInteger(QStringLiteral("COUNTER"));
        // The returned quantity goes back to stock, once.
        TRivuvezDB &db = fdm.Connection();
        Exec(db, QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)+? WHERE KODU=?"), {*quantity, line.code});
        // The copy in the returns log.
        static const QString kColumns = QStringLiteral(
            "COUNTER,FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,YAZ,SIP,GARSONKODU,BARKOD,H,INDORAN,INDID,GGRUP,HHOUR,TUTAR");
        Exec(db, QStringLiteral("INSERT INTO ADSIADE (") + kColumns + QStringLiteral(") SELECT ") + kColumns +
             QStringLiteral(" FROM ADSSATIR WHERE COUNTER=") + QString::number(returnKey));
        // Who returned what, with the return.
        WriteAuditLogInChange(db, QStringLiteral("ADSSATIR"), QString::number(returnKey), QStringLiteral("IADE"),
                              QStringLiteral("Fis:") + l.AsString(QStringLiteral("FISCOUNTER")) + QLatin1Char(' ') + line.code +
                                  QStringLiteral(" ADET -") + QString::number(*quantity, 'g', 12) + QStringLiteral(" BIRIMFIYAT ") +
                                  QString::number(line.price, 'f', 2) + QStringLiteral(" Satir:") + QString::number(lineKey));
    });
}

// ---- Options -------------------------------------------------------------------------------------

TLineOptions::TLineOptions(TFDM &fdm, QObject *parent) : QObject(parent), m_fdm(fdm)
{
    tOzellik = new TDDSet(fdm.ModuleConnection(), this);
    tOzellik->setObjectName(QStringLiteral("tOzellik"));
    tOzellik->CommandText = QStringLiteral("SELECT ADI, FIYATI, KODU, OZELLIKID FROM OZELLIK WHERE KODU=? ORDER BY OZELLIKID");
    tOzellik->eNotClrCT = true;
    tOzellik->OnNewRecord = [this](TDDSet &ds) {
        ds.SetValue(QStringLiteral("KODU"), m_product);
        ds.SetValue(QStringLiteral("FIYATI"), 0);
    };
    // A price difference is kept in cents.
    tOzellik->BeforePost = [](TDDSet &ds) {
        if (!ds.IsNull(QStringLiteral("FIYATI")))
            ds.SetValue(QStringLiteral("FIYATI"), money::Round(ds.AsFloat(QStringLiteral("FIYATI"))));
    };
}

TLineOptions::~TLineOptions()
{
    tOzellik->OnNewRecord = nullptr;
}

bool TLineOptions::Open()
{
    if (!LineSelected(m_fdm))
        return false;
    m_product = m_fdm.tAdsSatir->AsString(QStringLiteral("URUNKODU"));
    tOzellik->Close();
    tOzellik->Parameters = {m_product};
    QString err;
    if (!tOzellik->Open(&err)) {
        Refuse(err);
        return false;
    }
    return true;
}

bool TLineOptions::Add()
{
    return change(true);
}

bool TLineOptions::Remove()
{
    return change(false);
}

bool TLineOptions::change(bool add)
{
    if (!LineSelected(m_fdm) || !tOzellik->Active())
        return false;
    try {
        if (!tOzellik->CheckBrowseMode())
            return false;
    } catch (const SqlError &e) {
        Refuse(e.message());
        return false;
    }
    if (tOzellik->IsEmpty())
        return false;
    const QString name = tOzellik->AsString(QStringLiteral("ADI"));
    const double price = money::Round(tOzellik->AsFloat(QStringLiteral("FIYATI")));
    if (!Settled(m_fdm))
        return false;
    TDDSet &l = *m_fdm.tAdsSatir;
    return m_fdm.ChangeBill([&] {
        if (!l.Edit())
            throw AbortOperation();
        l.SetValue(QStringLiteral("ACIKLAMA"), l.AsString(QStringLiteral("ACIKLAMA")) + (add ? QStringLiteral(" +") : QStringLiteral(" -")) + name);
        l.SetValue(QStringLiteral("BIRIMFIYAT"), money::Round(l.AsFloat(QStringLiteral("BIRIMFIYAT")) + (add ? price : -price)));
        if (!l.Post())
            throw AbortOperation();
    });
}

bool TLineOptions::Reset()
{
    if (!LineSelected(m_fdm))
        return false;
    if (!AskYesNo(ResetOptionsQuestion()))
        return false;
    if (!Settled(m_fdm))
        return false;
    TDDSet &l = *m_fdm.tAdsSatir;
    return m_fdm.ChangeBill([&] {
        if (!l.Edit())
            throw AbortOperation();
        // A true NULL: an empty text would be stored as NULL by one engine
        // and then not found again by the next change of the line.
        l.SetValue(QStringLiteral("ACIKLAMA"), QVariant());
        if (!l.Post())
            throw AbortOperation();
    });
}

bool TLineOptions::SetNote(const QString &note)
{
    if (!LineSelected(m_fdm))
        return false;
    if (!Settled(m_fdm))
        return false;
    TDDSet &l = *m_fdm.tAdsSatir;
    return m_fdm.ChangeBill([&] {
        if (!l.Edit())
            throw AbortOperation();
        l.SetValue(QStringLiteral("ACIKLAMA"), note.isEmpty() ? QVariant() : QVariant(note));
        if (!l.Post())
            throw AbortOperation();
    });
}

// ---- Moving lines ------------------------------------------------------------------------------------

namespace {

QString QuantityText(double q)
{
    QLocale tr(QLocale::Turkish, QLocale::Turkey);
    tr.setNumberOptions(QLocale::OmitGroupSeparator);
    return tr.toString(q, 'g', 12);
}

// A line of the open bill as this workstation shows it.
struct SeenLine {
    int row = -1;
    QString code;
    QString name;
    double quantity = 0;
    double price = 0;
};

SeenLine Seen(const TFDM &fdm, int key)
{
    const TDDSet &l = *fdm.tAdsSatir;
    SeenLine s;
    if (!l.Active())
        return s;
    const int counter = l.FindField(QStringLiteral("COUNTER"));
    for (int r = 0; r < l.RecordCount(); ++r) {
        if (l.Value(r, counter).toInt() != key)
            continue;
        s.row = r;
        s.code = l.Value(r, l.FindField(QStringLiteral("URUNKODU"))).toString();
        s.name = l.FindField(QStringLiteral("URUNADI")) >= 0 ? l.Value(r, l.FindField(QStringLiteral("URUNADI"))).toString() : s.code;
        s.quantity = l.Value(r, l.FindField(QStringLiteral("ADET"))).toDouble();
        s.price = l.Value(r, l.FindField(QStringLiteral("BIRIMFIYAT"))).toDouble();
        break;
    }
    return s;
}

// What moves of a line: a return or void line (not above 0) whole; else the
// whole line with "Hepsi", or the quantity, but never more than the line.
double MovedOf(double lineQuantity, double entered, bool all)
{
    if (lineQuantity <= 0 || all)
        return lineQuantity;
    return std::min(entered, lineQuantity);
}

// The window's checks of a move request: the quantity (unless "Hepsi"),
// the department and the table. Sets `entered`; refuses and returns false on
// the first that fails.
bool MoveRequestValid(const TFDM &fdm, const lineops::MoveRequest &request, double &entered)
{
    entered = 0;
    if (!request.all) {
        if (request.quantityText.trimmed().isEmpty()) {
            Refuse(MoveQuantityMissingText());
            return false;
        }
        const std::optional<double> q = ReadTypedQuantity(request.quantityText);
        if (!q) {
            Refuse(MoveQuantityNumberText());
            return false;
        }
        entered = *q;
        const SeenLine current = Seen(fdm, request.currentKey ? request.currentKey : request.lineKeys.first());
        if (current.row >= 0 && entered > current.quantity + kQuantityEpsilon) {
            Refuse(MoveTooManyText());
            return false;
        }
    }
    if (request.department.trimmed().isEmpty()) {
        Refuse(NoDepartmentText());
        return false;
    }
    if (request.table.trimmed().isEmpty()) {
        Refuse(NoTableText());
        return false;
    }
    return true;
}

// The target table's open bill inside the move's transaction; a table
// without one gets a new bill. Another workstation may open the table at the
// same moment: its bill is the table's one then. The source bill is locked
// before the new bill takes the table: a workstation moving the source bill
// itself onto that table waits for the new bill's table on the server while
// it holds the source, so the other order ended one of the two in a deadlock
// (the new bill's key is the higher one: the lower key still comes first).
int TargetBillOfTable(const TFDM &fdm, TRivuvezDB &db, const lineops::MoveRequest &request, const QString &waiter, int source)
{
    int target = OpenBillOfTable(db, request.department, request.table);
    if (target != 0)
        return target;
    LockOpenBill(db, source);
    target = OpenBillOfTable(db, request.department, request.table);
    if (target != 0)
        return target;
    // The table's unique rule refused the new bill: the bill that took the
    // table meanwhile is the target, unless it left the table again at once
    // (moved on, merged or cancelled); then the table is tried again.
    for (int attempt = 1;; ++attempt) {
        ScopedTransaction opening(db);
        try {
            target = NewTargetBill(fdm, db, request.department, request.table, waiter);
            opening.Commit();
            return target;
        } catch (const SqlError &e) {
            opening.Rollback();
            target = OpenBillOfTable(db, request.department, request.table);
            if (target != 0)
                return target;
            if (attempt == 3 || e.message() != dberror::Text(dberror::Kind::Unique))
                throw;
        }
    }
}

// One chosen line as it moves: its key, its stored quantity and what moves.
struct LineMove {
    int key;
    double quantity;
    double moved;
};

// The moves of the chosen lines as stored now, from the last chosen to the
// first; `change` gets what moves of each goods. A line changed since this
// workstation saw it refuses the whole move.
QList<LineMove> PlanMoves(const TFDM &fdm, const lineops::MoveRequest &request, const QList<SeenLine> &chosen, double entered,
                          std::map<Goods, double> &change)
{
    QList<LineMove> moves;
    const int currentKey = request.currentKey ? request.currentKey : request.lineKeys.first();
    for (int i = 0; i < request.lineKeys.size(); ++i) {
        const int key = request.lineKeys.at(i);
        const SeenLine stored = Seen(fdm, key);
        const SeenLine &seen = chosen.at(i);
        if (stored.row < 0 || seen.row < 0 || stored.code != seen.code || !money::Same(stored.price, seen.price))
            throw SqlError(TDDSet::LostUpdateText());
        if (!request.all && key == currentKey && entered > stored.quantity + kQuantityEpsilon)
            throw SqlError(MoveTooManyText());
        const double quantity = MovedOf(stored.quantity, entered, request.all);
        if (std::fabs(quantity) < kQuantityEpsilon)
            continue;
        moves.prepend({key, stored.quantity, quantity});
        change[Goods{stored.code, money::Cents(stored.price)}] += quantity;
    }
    if (moves.isEmpty())
        throw SqlError(TDDSet::LostUpdateText());
    return moves;
}

// No bill is left holding more returned than sold of goods that move, unless
// it did before.
void CheckReturnedUnits(TRivuvezDB &db, const std::map<Goods, double> &change, int source, int target)
{
    const std::map<Goods, double> fromHeld = Holdings(db, source), toHeld = Holdings(db, target);
    for (const auto &[goods, quantity] : change) {
        const auto f = fromHeld.find(goods);
        const auto t = toHeld.find(goods);
        const double from = f == fromHeld.end() ? 0 : f->second, to = t == toHeld.end() ? 0 : t->second;
        if ((quantity > 0 && from - quantity < -kQuantityEpsilon) || (quantity < 0 && to + quantity < -kQuantityEpsilon))
            throw SqlError(ReturnedUnitsText());
    }
}

// The target's lines, as the source lines are, with the quantity moved (at
// the source's price, not the target department's).
void AppendMovedLines(TDDSet &l, TDDSet &t, const QList<LineMove> &moves)
{
    for (const LineMove &m : moves) {
        if (!l.Locate(QStringLiteral("COUNTER"), m.key))
            throw SqlError(TDDSet::LostUpdateText());
        if (!t.Append())
            throw AbortOperation();
        t.SetValue(QStringLiteral("URUNKODU"), l.Value(QStringLiteral("URUNKODU")));
        t.SetValue(QStringLiteral("ADET"), m.moved);
        for (const char *f : {"BIRIMFIYAT", "ACIKLAMA", "YAZ", "SIP", "GARSONKODU", "H", "INDORAN", "INDID", "GGRUP", "HHOUR",
                              "BARKOD"})
            t.SetValue(QLatin1String(f), l.Value(QLatin1String(f)));
        if (!t.Post())
            throw AbortOperation();
    }
}

// The source lines give the quantity; an empty one goes.
void ShrinkSourceLines(TDDSet &l, const QList<LineMove> &moves)
{
    for (const LineMove &m : moves) {
        if (!l.Locate(QStringLiteral("COUNTER"), m.key))
            throw SqlError(TDDSet::LostUpdateText());
        const double left = m.quantity - m.moved;
        if (std::fabs(left) < kQuantityEpsilon) {
            if (!l.Delete())
                throw AbortOperation();
        } else {
            if (!l.Edit())
                throw AbortOperation();
            l.SetValue(QStringLiteral("ADET"), left);
            if (!l.Post())
                throw AbortOperation();
        }
    }
}

}  // namespace

QStringList lineops::MovePreview(const TFDM &fdm, const QList<int> &lineKeys, const QString &quantityText, bool all)
{
    QStringList items;
    for (int key : lineKeys) {
        const SeenLine s = Seen(fdm, key);
        if (s.row < 0)
            continue;
        items << (all ? QuantityText(s.quantity) : quantityText) + QStringLiteral(" x ") + s.name;
    }
    return items;
}

MoveOutcome lineops::MoveLines(TFDM &fdm, const MoveRequest &request)
{
    if (!BillOpen(fdm) || request.lineKeys.isEmpty())
        return MoveOutcome::Refused;
    // 1. The checks of the window.
    double entered = 0;
    if (!MoveRequestValid(fdm, request, entered))
        return MoveOutcome::Refused;
    if (!Settled(fdm))
        return MoveOutcome::Failed;
    const int source = BillKey(fdm);
    // What this workstation chose, as it saw it.
    QList<SeenLine> chosen;
    for (int key : request.lineKeys)
        chosen << Seen(fdm, key);
    QString why;
    bool moved = false;
    try {
        // The move runs on the bill's own connection: its lock of the open
        // bill and the target's lines are one transaction.
        TRivuvezDB &db = fdm.Connection();
        int target = OpenBillOfTable(db, request.department, request.table);
        if (target == source) {
            Refuse(SameBillText());
            return MoveOutcome::Refused;
        }
        // 2. A table without a bill gets one, when the user wants it.
        if (target == 0 && !AskYesNo(OpenTableQuestion(request.table)))
            return MoveOutcome::Declined;
        const QString waiter = fdm.tAdisyon->AsString(QStringLiteral("GARSONKODU"));
        ScopedTransaction transaction(db);
        target = TargetBillOfTable(fdm, db, request, waiter, source);
        if (target == source)
            throw SqlError(SameBillText());
        // 3. Both stored bills, in the order of their keys.
        LockBoth(db, source, target);
        std::unique_ptr<TFDM> other = OpenOtherBill(fdm, db, target);
        fdm.RunBillChange([&] {
            Raised editable(fdm.Settings().SentLinesEditable);
            // The stored lines decide.
            fdm.ReloadLines();
            std::map<Goods, double> change;
            const QList<LineMove> moves = PlanMoves(fdm, request, chosen, entered, change);
            CheckReturnedUnits(db, change, source, target);
            // 4. The target's lines; 5. the source lines.
            AppendMovedLines(*fdm.tAdsSatir, *other->tAdsSatir, moves);
            ShrinkSourceLines(*fdm.tAdsSatir, moves);
            // 6. Both totals from their lines, with the line discounts.
            other->RecalcBillTotals();
            fdm.RecalcBillTotals();
            // The target table has an order.
            Exec(db, QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE MASANO=? AND DEPART=? AND STATU<>6"),
                 {request.table, request.department});
        });
        transaction.Commit();
        moved = true;
    } catch (const SqlError &e) {
        why = e.message();
    } catch (const AbortOperation &) {
    }
    // The open bill as it is stored now.
    fdm.OpenTableBill(QString(), source);
    if (fdm.RefreshTableMap)
        fdm.RefreshTableMap();
    if (!moved) {
        if (!why.isEmpty())
            Refuse(why);
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Moved;
}

// ---- The whole bill to another salon and table ----------------------------------------------------

bool lineops::MoveBill(TFDM &fdm, const QString &department, const QString &table)
{
    if (!BillOpen(fdm) || department.isEmpty() || table.isEmpty())
        return false;
    if (!Settled(fdm))
        return false;
    TDDSet &b = *fdm.tAdisyon;
    const bool moved = fdm.ChangeBill([&] {
        // The stored bill (locked) and the target table as stored.
        if (OpenBillOfTable(fdm.Connection(), department, table) != 0)
            throw SqlError(tableactions::TableTakenText());
        const QString oldDepartment = b.AsString(QStringLiteral("DEPKODU"));
        const QString oldTable = b.AsString(QStringLiteral("MASANO"));
        if (!b.Edit())
            throw AbortOperation();
        b.SetValue(QStringLiteral("DEPKODU"), department);
        b.SetValue(QStringLiteral("MASANO"), table);
        try {
            if (!b.Post())
                throw AbortOperation();
        } catch (const SqlError &e) {
            // Another workstation moved or opened a bill on the table after
            // the check above (the server's reads do not wait for it): the
            // table's unique rule refused this one.
            if (e.message() == dberror::Text(dberror::Kind::Unique))
                throw SqlError(tableactions::TableTakenText());
            throw;
        }
        SetTableState(fdm.Connection(), oldDepartment, oldTable, 0);
    });
    if (moved && fdm.RefreshTableMap)
        fdm.RefreshTableMap();
    return moved;
}

// ---- Merging bills ---------------------------------------------------------------------------------

MergeOutcome lineops::MergeBills(TFDM &fdm, int sourceKey, int destinationKey)
{
    if (sourceKey == 0 || destinationKey == 0)
        return MergeOutcome::Refused;
    if (sourceKey == destinationKey) {
        Refuse(SameBillText());
        return MergeOutcome::Refused;
    }
    if (BillOpen(fdm) && !Settled(fdm))
        return MergeOutcome::Failed;
    const int open = BillOpen(fdm) ? BillKey(fdm) : 0;
    QString why;
    bool merged = false;
    try {
        // Both bills change on the connection of the module that merges
        // them, in one transaction.
        TRivuvezDB &db = fdm.Connection();
        auto table = [&db](int key) {
            auto q = Query(db, QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key});
            return q->next() ? q->value(0).toString() : QString();
        };
        if (!AskYesNo(MergeQuestion(table(sourceKey), table(destinationKey))))
            return MergeOutcome::Declined;
        ScopedTransaction transaction(db);
        LockBoth(db, sourceKey, destinationKey);
        std::unique_ptr<TFDM> source = OpenOtherBill(fdm, db, sourceKey);
        std::unique_ptr<TFDM> destination = OpenOtherBill(fdm, db, destinationKey);
        TDDSet &s = *source->tAdisyon;
        TDDSet &d = *destination->tAdisyon;
        // Every line goes to the destination.
        const int moved = Exec(db, QStringLiteral("UPDATE ADSSATIR SET FISCOUNTER = ") + QString::number(destinationKey) +
                               QStringLiteral(" WHERE FISCOUNTER= ") + QString::number(sourceKey));
        // The payments taken on the source go with its lines, once.
        qint64 carried = 0;
        destination->RunBillChange([&] {
            if (!d.Edit())
                throw AbortOperation();
            for (const QString &part : TFDM::PaymentParts()) {
                const qint64 cents = money::Cents(s.AsFloat(part));
                carried += cents < 0 ? -cents : cents;
                if (cents != 0)
                    d.SetValue(part, double(money::Cents(d.AsFloat(part)) + cents) / 100.0);
            }
            destination->RecalcBillTotals();
            destination->ReloadLines();
        });
        // The source: no lines, no payment, closed, its number noting the destination.
        const QString sourceTable = s.AsString(QStringLiteral("MASANO"));
        const QString sourceDepartment = s.AsString(QStringLiteral("DEPKODU"));
        const QString destinationTable = d.AsString(QStringLiteral("MASANO"));
        source->RunBillChange([&] {
            source->ReloadLines();
            if (!s.Edit())
                throw AbortOperation();
            for (const QString &part : TFDM::PaymentParts())
                s.SetValue(part, 0);
            s.SetValue(QStringLiteral("ADISYONNO"), (s.AsString(QStringLiteral("ADISYONNO")) + QStringLiteral("->") +
                                                     d.AsString(QStringLiteral("ADISYONNO")))
                                                        .left(15));
            s.SetValue(QStringLiteral("ODERNO"), (destinationTable + QStringLiteral(" Nolu Masa İle Birleştirildi. FisCounter : ") +
                                                  QString::number(destinationKey))
                                                     .left(50));
            s.SetValue(QStringLiteral("MASANO"), QStringLiteral("Z") + sourceTable);
            source->RecalcBillTotals();
        });
        // The source's table is free (dirty when so set); a destination that
        // took payments is partly paid.
        const bool dirty = ReadSetting(settings::MasaKalkincaMasayiKirliStatusuneKoy);
        SetTableState(db, sourceDepartment, sourceTable, dirty ? 3 : 0);
        if (carried != 0)
            SetTableState(db, d.AsString(QStringLiteral("DEPKODU")), destinationTable, 6);
        // Who moved which lines to which bill, with the merge.
        WriteAuditLogInChange(db, QStringLiteral("ADISYON"), QString::number(destinationKey), QStringLiteral("MASA BIRLESTIR"),
                              QStringLiteral("Fis:%1 Masa:%2 -> Fis:%3 Masa:%4 %5 satır, ödeme %6")
                                  .arg(sourceKey)
                                  .arg(sourceTable)
                                  .arg(destinationKey)
                                  .arg(destinationTable)
                                  .arg(moved)
                                  .arg(QString::number(double(carried) / 100.0, 'f', 2)));
        transaction.Commit();
        merged = true;
    } catch (const SqlError &e) {
        why = e.message();
    } catch (const AbortOperation &) {
    }
    // The main window's bill as stored now: a merged source is closed.
    if (open != 0) {
        if (merged && open == sourceKey)
            fdm.CloseBillDataSets();
        else
            fdm.OpenTableBill(QString(), open);
    }
    if (fdm.RefreshTableMap)
        fdm.RefreshTableMap();
    if (!merged) {
        if (!why.isEmpty())
            Refuse(why);
        return MergeOutcome::Failed;
    }
    ShowInfo(MergeDoneText());
    return MergeOutcome::Merged;
}

// ---- Partial payment ---------------------------------------------------------------------------------

PartialPaymentState lineops::PartialPaymentOf(const TDDSet &bill)
{
    qint64 paid = 0;
    for (const QString &part : TFDM::PaymentParts())
        paid += money::Cents(bill.AsFloat(part));
    PartialPaymentState state;
    state.paid = double(paid) / 100.0;
    state.remaining = double(money::Cents(bill.AsFloat(QStringLiteral("TOPLAM"))) - paid) / 100.0;
    return state;
}

QString lineops::AmountText(double amount)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(money::Round(amount), 'f', 2);
}

PartialOutcome lineops::TakePartialPayment(TFDM &fdm, const QString &cash, const QString &card, const QString &ticket,
                                           const QString &credit)
{
    if (!BillOpen(fdm))
        return PartialOutcome::Refused;
    // The typed amounts in cents; an empty one is 0.
    qint64 cents[4] = {0, 0, 0, 0};
    const QString *texts[4] = {&cash, &card, &ticket, &credit};
    for (int i = 0; i < 4; ++i) {
        if (texts[i]->trimmed().isEmpty())
            continue;
        double v = 0;
        if (!amounts::ParseTyped(*texts[i], &v) || !money::WithinLimit(v)) {
            Refuse(BadAmountText());
            return PartialOutcome::Refused;
        }
        cents[i] = money::Cents(v);
        if (cents[i] < 0) {
            Refuse(accounts::NegativePartText());
            return PartialOutcome::Refused;
        }
    }
    const qint64 sum = cents[0] + cents[1] + cents[2] + cents[3];
    if (sum == 0)
        return PartialOutcome::Nothing;
    if (!Settled(fdm))
        return PartialOutcome::Refused;
    TDDSet &b = *fdm.tAdisyon;
    const bool taken = fdm.ChangeBill([&] {
        // What is still to pay of the stored bill.
        fdm.RecalcBillTotals();
        const PartialPaymentState state = PartialPaymentOf(b);
        if (sum > money::Cents(state.remaining))
            throw SqlError(PaymentTooMuchText());
        if (!b.Edit())
            throw AbortOperation();
        const char *columns[4] = {"ONAKIT", "OKK", "OTICKET", "OACIK"};
        for (int i = 0; i < 4; ++i)
            if (cents[i] != 0)
                b.SetValue(QLatin1String(columns[i]),
                           double(money::Cents(b.AsFloat(QLatin1String(columns[i]))) + cents[i]) / 100.0);
        if (!b.Post())
            throw AbortOperation();
        SetTableState(fdm.Connection(), b.AsString(QStringLiteral("DEPKODU")), b.AsString(QStringLiteral("MASANO")), 6);
    });
    if (taken && fdm.RefreshTableMap)
        fdm.RefreshTableMap();
    return taken ? PartialOutcome::Taken : PartialOutcome::Refused;
}
