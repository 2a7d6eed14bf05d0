#include "pos/OrderEntry.h"

#include "core/base/Amounts.h"
#include "core/session/DbAccess.h"
#include "pos/DepartmentSession.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlDialect.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const QString kCode = QStringLiteral("URUNKODU");
const QString kQuantity = QStringLiteral("ADET");
const QString kUnitPrice = QStringLiteral("BIRIMFIYAT");
const QString kNote = QStringLiteral("ACIKLAMA");

// Which stored lines a product may go into: any line, none, or (a row
// number) only that line.
enum MergeScope { kMergeAnyLine = -1, kMergeNone = -2 };

// Raises a flag for the length of an operation and puts back what it was.
struct Raised {
    bool &flag;
    bool was;
    explicit Raised(bool &f) : flag(f), was(f) { flag = true; }
    ~Raised() { flag = was; }
};

}  // namespace

OrderEntry::OrderEntry(TFDM *fdm, DepartmentSession *session, QObject *parent)
    : QObject(parent), m_fdm(fdm), m_session(session)
{
    DecimalSeparator = QLocale().decimalPoint().at(0);
    if (m_session)
        m_session->LoadMenuProducts = [this] { LoadMenuProducts(); };
}

OrderEntry::~OrderEntry()
{
    if (m_session)
        m_session->LoadMenuProducts = nullptr;
}

void OrderEntry::LoadStartSettings()
{
    MergeSameProducts =
        ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir);
    ShowOptionsOnAdd =
        ReadSetting(settings::EgerOzellikVarsaOtomatikOlarakGoster);
    bool ok = false;
    const int length = SettingText(settings::BarkodUzunlugu).trimmed().toInt(&ok);
    BarcodeMinLength = ok ? length : 13;
    const double limit = ReadNumber(SettingText(settings::AzamiAdet), &ok);
    QuantityLimit = ok && limit > 0 ? limit : 9999;
}

// ---- Texts ---------------------------------------------------------------------------------

QString OrderEntry::ClosedBillText()
{
    return TFDM::ClosedBillText();
}

QString OrderEntry::SentDeleteText()
{
    return TFDM::SentDeleteText();
}

QString OrderEntry::DeleteOffText()
{
    return QStringLiteral("Silme İşlemi İptal Edilmiş");
}

QString OrderEntry::NotHappyHourText()
{
    return QStringLiteral("Happy Hour Saatleri Değil !");
}

QString OrderEntry::BadNumberText()
{
    return QStringLiteral("Geçersiz Bir Rakam Girdiniz");
}

QString OrderEntry::ClosedReturnText()
{
    return QStringLiteral("Kapalı Adisyonda  İade Kullanılamaz");
}

QString OrderEntry::SplitWholeText()
{
    return QStringLiteral("Bölme İşlemi İçin Adet Tam Sayı Olmalıdır.");
}

QString OrderEntry::NegativePriceText()
{
    return QStringLiteral("Fiyat sıfırdan küçük olamaz.");
}

QString OrderEntry::UnknownBarcodeText(const QString &barcode)
{
    return QStringLiteral("Bu Barkoda Ait Ürün Bulunamadı : ") + barcode;
}

QString OrderEntry::QuantityPassword(bool newLine, double before, double after)
{
    // A negative new line takes back what the bill holds of a product: it is
    // a delete by another name.
    if (newLine)
        return after < 0 ? QStringLiteral("Adisyon Satir Sil") : QString();
    return after < before - 1e-9 ? QStringLiteral("Adisyon Satir Azalt") : QString();
}

// ---- Quantity box ------------------------------------------------------------------------

void OrderEntry::SetQuantityText(const QString &text)
{
    if (QuantityText == text)
        return;
    QuantityText = text;
    Q_EMIT QuantityTextChanged(QuantityText);
}

void OrderEntry::KeypadPress(const QString &caption)
{
    if (QuantityText == QLatin1String("1,5"))
        SetQuantityText(QStringLiteral("1") + DecimalSeparator + QStringLiteral("5"));
    else
        SetQuantityText(QuantityText + caption);
}

void OrderEntry::KeypadClear()
{
    SetQuantityText(QString());
}

double OrderEntry::ReadNumber(const QString &text, bool *ok)
{
    double v = 0;
    const bool good = amounts::ParseTyped(text, &v);
    if (ok)
        *ok = good;
    return v;
}

QString OrderEntry::ZeroQuantityText()
{
    return QStringLiteral("Adet sıfır olamaz.");
}

QString OrderEntry::QuantityLimitText(double limit)
{
    return QStringLiteral("Adet en fazla ") + QLocale(QLocale::Turkish, QLocale::Turkey).toString(limit, 'f', 0) +
           QStringLiteral(" olabilir.");
}

double OrderEntry::ReadQuantity(const QString &text, double limit, bool *ok, QString *error)
{
    auto refuse = [&](const QString &why) {
        if (ok)
            *ok = false;
        if (error)
            *error = why;
        return 0.0;
    };
    if (text.trimmed().isEmpty()) {
        if (ok)
            *ok = true;
        return 1.0;
    }
    bool read = false;
    const double q = ReadNumber(text, &read);
    if (!read)
        return refuse(BadNumberText());
    if (q == 0)
        return refuse(ZeroQuantityText());
    if (std::fabs(q) > limit)
        return refuse(QuantityLimitText(limit));
    if (ok)
        *ok = true;
    return q;
}

double OrderEntry::Quantity(bool *ok, QString *error) const
{
    return ReadQuantity(QuantityText, QuantityLimit, ok, error);
}

int OrderEntry::PersonNumber() const
{
    bool ok = false;
    const int n = PersonText.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString OrderEntry::quantityText(double q) const
{
    QString t = QString::number(q, 'g', 12);
    t.replace(QLatin1Char('.'), DecimalSeparator);
    return t;
}

// ---- Product menu --------------------------------------------------------------------------

void OrderEntry::LoadMenuProducts()
{
    TDDSet *menu = m_fdm->tMenu;
    menu->Close();
    menu->CommandText.clear();
    menu->eTableName = QStringLiteral("URUN");
    menu->eOrder = ReadSetting(settings::UrunleriAdinaGoreAlfabetikSirala)
                       ? QStringLiteral("ADI")
                       : QStringLiteral("KODU");
    // The group of the group buttons.
    QString groupCode, groupName;
    if (m_session && m_session->tUGrup->Active() && !m_session->tUGrup->IsEmpty()) {
        groupCode = m_session->tUGrup->AsString(QStringLiteral("KODU"));
        groupName = m_session->tUGrup->AsString(QStringLiteral("ADI"));
    }
    QString filter;
    if (groupName == QLatin1String(" HIZLI LISTE"))
        filter = QStringLiteral(" HLISTE=1 ");
    else if (groupName == QLatin1String(" HEPSI"))
        filter = QStringLiteral(" 1=1 ");
    else
        filter = QStringLiteral("GRUP= ") + SQLQuote(groupCode);
    // The summary and active switches.
    QString summary, active;
    if (m_session) {
        summary = m_session->SummaryChecked ? QStringLiteral(" AND URUN.ADI4=") + SQLQuote(QStringLiteral("1")) : QString();
        active = m_session->ActiveChecked ? QStringLiteral(" AND URUN.ADI5=") + SQLQuote(QStringLiteral("1")) : QString();
        m_session->SummaryFilter = summary;
        m_session->ActiveFilter = active;
    }
    if (ReadSetting(settings::UrunlerSadeceFiyatTanimlanalanDepartmanlaraGoreGelsin))
        filter += QStringLiteral(" AND KODU  IN (SELECT URUN FROM UFIYAT WHERE DEPART=") + SQLQuote(m_fdm->Till().DepartmentCode) +
                  QStringLiteral(") ");
    menu->eFilter = filter + summary + active;
    QString err;
    if (!menu->Open(&err))
        HandleError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
}

// ---- Helpers -----------------------------------------------------------------------------------

bool OrderEntry::billOpen() const
{
    const TDDSet *b = m_fdm->tAdisyon;
    return b->Active() && (!b->IsEmpty() || b->GetState() == TDDSet::dsInsert);
}

bool OrderEntry::lineSelected() const
{
    const TDDSet *l = m_fdm->tAdsSatir;
    return billOpen() && l->Active() && !l->IsEmpty() && l->RecNo() >= 0;
}

// Refusals are shown as the old exceptions were: an error box with the text
// as it stands.
void OrderEntry::refuse(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), text);
}

namespace {

QString PriceText(double price)
{
    return QString::number(money::Round(price), 'f', 2);
}

QString NumberText(double quantity)
{
    return QString::number(quantity, 'g', 12);
}

}  // namespace

// The bill, the product and its name: what the audit row of a line tells.
QString OrderEntry::lineText() const
{
    const TDDSet &l = *m_fdm->tAdsSatir;
    return QStringLiteral("Fis:") + l.AsString(QStringLiteral("FISCOUNTER")) + QLatin1Char(' ') + l.AsString(kCode) +
           QLatin1Char(' ') + l.AsString(QStringLiteral("URUNADI")).left(20) + QLatin1Char(' ');
}

// Written inside the change's transaction: the row stays or goes with it.
void OrderEntry::auditLine(const QString &operation, const QString &change)
{
    const TDDSet &l = *m_fdm->tAdsSatir;
    WriteAuditLogInChange(QStringLiteral("ADSSATIR"), l.AsString(QStringLiteral("COUNTER")), operation,
                          lineText() + change);
}

// The stock of a product falls by `taken` (rises when it is negative), in one
// statement that gives the new stock back (null when nothing was written). A
// product that no longer exists has no stock to keep. Inside a change of the
// bill it is written when the change commits (TFDM::TakeStockAtCommit): null
// here, TFDM::StockWritten after the change.
QVariant OrderEntry::changeStock(const QString &code, double taken)
{
    if (code.isEmpty() || taken == 0)
        return QVariant();
    if (m_fdm->InBillChange()) {
        m_fdm->TakeStockAtCommit(code, taken);
        return QVariant();
    }
    TRivuvezDB &db = m_fdm->Connection();
    QString err;
    auto q = db.RunCached(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=? RETURNING KALAN"), &err,
                          {taken, code});
    if (!q)
        throw db.FailureError(err);
    return q->next() ? q->value(0) : QVariant();
}

// After a press: the menu's row of the product shows what the press itself
// read (pricing's row of the product: names, cost, price) and wrote (the
// stock), with no statement. Without those, or when the menu shows more
// columns than they give, the row is read again.
void OrderEntry::showMenuRow(const QString &code, const QVariant &stock, const QVariantList &product)
{
    // The menu's columns and where pricing's row holds them.
    static const std::pair<QString, int> kFromProduct[] = {{QStringLiteral("ADI"), 4},     {QStringLiteral("ADI4"), 7},
                                                           {QStringLiteral("ADI5"), 8},    {QStringLiteral("MALIYET"), 3},
                                                           {QStringLiteral("FIYAT"), 2}};
    TDDSet *menu = m_fdm->tMenu;
    if (!menu->Active() || menu->GetState() != TDDSet::dsBrowse)
        return;
    const int field = menu->FindField(QStringLiteral("KODU")), stockField = menu->FindField(QStringLiteral("KALAN"));
    bool known = !stock.isNull() && product.size() == 11 && field >= 0 && stockField >= 0 &&
                 product.at(0).toString() == code;
    std::vector<std::pair<int, QVariant>> values;
    for (int f = 0; known && f < menu->FieldCount(); ++f) {
        if (f == field || f == stockField)
            continue;
        const QString name = menu->FieldName(f).toUpper();
        const auto *from = std::find_if(std::begin(kFromProduct), std::end(kFromProduct),
                                        [&name](const auto &p) { return p.first == name; });
        known = from != std::end(kFromProduct);
        if (known)
            values.emplace_back(f, product.at(from->second));
    }
    if (!known) {
        refreshMenuRow(code);
        return;
    }
    const int r = menuRow(field, code);
    if (r < 0)
        return;
    menu->SetRecNo(r);
    values.emplace_back(stockField, stock);
    for (const auto &[f, v] : values)
        menu->TakeStoredValue(r, f, v);
}

// The menu shows the product's stock as it is now (one row read again).
void OrderEntry::refreshMenuRow(const QString &code)
{
    TDDSet *menu = m_fdm->tMenu;
    if (!menu->Active() || menu->GetState() != TDDSet::dsBrowse)
        return;
    const int field = menu->FindField(QStringLiteral("KODU"));
    if (field < 0)
        return;
    const int r = menuRow(field, code);
    if (r < 0)
        return;
    menu->SetRecNo(r);
    try {
        menu->RefreshRecord();
    } catch (const SqlError &) {
        // the menu shows the old value until it is loaded again
    }
}

// The menu's row of a product. The menu holds each product once (its rows
// are the products'), so a row that shows the code is the row FindRow would
// find; where it last stood is tried first and checked, and the rows are
// looked through (and their places noted again) only when it moved.
int OrderEntry::menuRow(int field, const QString &code)
{
    const TDDSet &menu = *m_fdm->tMenu;
    const int hint = m_menuRows.value(code, -1);
    if (hint >= 0 && hint < menu.RecordCount() && menu.Value(hint, field).toString() == code)
        return hint;
    const int r = menu.FindRow(field, code);
    if (r < 0)
        return r;
    // The menu was loaded again or changed: every code's place anew.
    m_menuRows.clear();
    m_menuRows.reserve(menu.RecordCount());
    for (int i = menu.RecordCount() - 1; i >= 0; --i)
        m_menuRows.insert(menu.Value(i, field).toString(), i);
    return r;
}


// Runs a change of the bill in one transaction with the stored bill locked
// (TFDM::ChangeBill). On failure everything is rolled back, the bill is read
// again and the failure shown.
bool OrderEntry::runChange(const std::function<void()> &change)
{
    return m_fdm->ChangeBill(change);
}

// Puts the current line into edit mode; a failure is raised (SqlError) for
// the window to report.
bool OrderEntry::beginLineEdit()
{
    TDDSet *l = m_fdm->tAdsSatir;
    try {
        if (l->GetState() == TDDSet::dsEdit)
            return true;
        if (!l->CheckBrowseMode())
            return false;
        return l->Edit();
    } catch (const AbortOperation &) {
    }
    return false;
}

// ---- Merging -----------------------------------------------------------------------------------

namespace {

// What the merge check reads of the product's lines that may take a press:
// the key, the quantity, the price and the note. The rest of what decides
// (not printed, not sent, no line discount, no happy-hour mark, the person)
// is in the statement's WHERE, so a line that differs there is not read.
const QStringList kMergeColumns = {QStringLiteral("COUNTER"), kQuantity, kUnitPrice, kNote};
enum MergeColumn { mcCounter, mcQuantity, mcUnitPrice, mcNote };

// The bill's stored sums of its lines as this workstation last read or wrote
// them (see TFDM: SATIRNET null = not known).
const QStringList kLineSums = {QStringLiteral("SATIRNET"), QStringLiteral("SATIRIND"), QStringLiteral("SATIRY"),
                               QStringLiteral("SATIRI"), QStringLiteral("STOPLAM")};

}  // namespace

// A stored line (kMergeColumns of a row the merge check found: the product's,
// neither printed nor sent, without a line discount or a happy-hour mark, of
// the same person) is the same as the new line when the rest matches too:
// the price in cents and the note, and a quantity above zero on both. A free
// line ("IKRAM", price 0, full discount) differs in its price, note or
// discount, a voided one in its note and quantity.
bool OrderEntry::sameLine(const NewLine &line, const QVariantList &stored)
{
    if (stored.at(mcQuantity).toDouble() <= 0 || line.quantity <= 0)
        return false;
    if (!money::Same(stored.at(mcUnitPrice).toDouble(), line.unitPrice))
        return false;
    return stored.at(mcNote).toString().trimmed() == line.note.trimmed();
}

namespace {

// Whether the line the data set `l` shows (its current record) still is the
// stored line the merge check read (`stored`, for a press of `code` by
// `person`): the columns read alike, and the ones the check's WHERE decided
// on still such that the check would find it.
bool ShownAsStored(const TDDSet &l, const QString &code, int person, const QVariantList &stored)
{
    for (int i = 0; i < kMergeColumns.size(); ++i) {
        const int field = l.FindField(kMergeColumns.at(i));
        if (field < 0 || l.Value(field) != stored.at(i))
            return false;
    }
    return l.AsString(kCode) == code && !TDDSet::ToBool(l.Value(QStringLiteral("YAZ"))) &&
           !TDDSet::ToBool(l.Value(QStringLiteral("SIP"))) && l.AsFloat(QStringLiteral("INDORAN")) == 0 &&
           l.AsInteger(QStringLiteral("H")) == person && !TDDSet::ToBool(l.Value(QStringLiteral("HHOUR")));
}

}  // namespace

// The stored line the new line goes into, read under the bill's lock: the
// first in the lines' order of the product's unsent, unprinted lines of the
// bill (only the line `onlyKey` when given) that is the same. One indexed
// read of those lines, not of the whole bill. Null when none; the stored
// values of the line found (kMergeColumns) go to `stored`.
QVariant OrderEntry::storedMergeTarget(const NewLine &line, const QVariant &onlyKey, QVariantList *stored)
{
    // The statement finds lines without a discount or a happy-hour mark, as
    // a press's new line is.
    if (line.quantity <= 0 || line.discountRate != 0 || line.happyHour)
        return QVariant();
    // Locked with the bill's lock (on the server the rows themselves): the
    // line's post takes them as read here (TFDM::NoteLockedLine).
    TRivuvezDB &db = m_fdm->Connection();
    const QString order = m_fdm->tAdsSatir->eOrder, lock = db.LockRowsClause();
    if (m_mergeTextsOf != order + QLatin1Char('\n') + lock) {
        m_mergeTextsOf = order + QLatin1Char('\n') + lock;
        for (const bool one : {false, true})
            m_mergeTexts[one] = QStringLiteral("SELECT ") + kMergeColumns.join(QLatin1Char(',')) +
                                QStringLiteral(" FROM ADSSATIR WHERE FISCOUNTER=? AND URUNKODU=? AND ADET>0 AND COALESCE(YAZ,0)=0 "
                                               "AND COALESCE(SIP,0)=0 AND COALESCE(INDORAN,0)=0 AND COALESCE(HHOUR,0)=0 "
                                               "AND COALESCE(H,0)=?") +
                                (one ? QStringLiteral(" AND COUNTER=?") : QString()) + QStringLiteral(" ORDER BY ") + order + lock;
    }
    QVariantList values{m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), line.code, line.person};
    if (onlyKey.isValid())
        values.append(onlyKey);
    QString err;
    auto q = db.RunCached(m_mergeTexts[onlyKey.isValid()], &err, values);
    if (!q)
        throw db.FailureError(err);
    QVariantList row;
    row.reserve(kMergeColumns.size());
    while (q->next()) {
        row.clear();
        for (int i = 0; i < kMergeColumns.size(); ++i)
            row << q->value(i);
        if (sameLine(line, row)) {
            if (stored)
                *stored = row;
            return row.at(mcCounter);
        }
    }
    return QVariant();
}

// Adds a product to the open bill: a new line, or the quantity onto a line
// that is the same (any line, only `mergeRow`, or none). The line, the totals
// and the stock change together.
OrderEntry::Result OrderEntry::addProduct(const QString &code, double quantity, int person, int mergeRow, bool markTable)
{
    TDDSet &l = *m_fdm->tAdsSatir;
    // A negative quantity voids: it asks what a delete asks (it never merges
    // into a line, see below).
    if (const QString password = QuantityPassword(true, 0, quantity); !password.isEmpty() && !AskOperationPassword(password))
        return Result::Failed;
    // A line being edited is finished first.
    try {
        if (!l.CheckBrowseMode())
            return Result::Failed;
    } catch (const SqlError &e) {
        l.Cancel();
        refuse(e.message());
        return Result::Failed;
    }
    // The one line a scan may grow, by its key.
    const QVariant onlyKey =
        mergeRow >= 0 && mergeRow < l.RecordCount() ? l.Value(mergeRow, l.FindField(QStringLiteral("COUNTER"))) : QVariant();
    const bool mayMerge = mergeRow == kMergeAnyLine || onlyKey.isValid();
    // The bill's sums of its lines as this workstation saw them: when the
    // stored ones moved, another workstation changed the lines and they are
    // read again to be shown.
    const TDDSet &b = *m_fdm->tAdisyon;
    auto sumsSeen = [&b] {
        QList<qint64> cents;
        if (!b.Active() || b.IsEmpty() || b.GetState() == TDDSet::dsInsert)
            return cents;
        for (const QString &f : kLineSums) {
            if (b.FindField(f) < 0 || b.OldValue(f).isNull())
                return QList<qint64>();
            cents.append(money::Cents(b.OldValue(f).toDouble()));
        }
        return cents;
    };
    const QList<qint64> seen = sumsSeen();
    Result result = Result::Added;
    // What the menu's row shows after the press, as the press read and wrote it.
    QVariant stock;
    QVariantList product;
    // Nothing here reads the bill's calculated fields: they are worked out
    // once, when the change ends.
    const bool ok = m_fdm->ChangeBill([&] {
        // The bill is locked and read again (TFDM::ChangeBill). The stored
        // lines decide what merges: other workstations may have added to the
        // bill since this one read it.
        if (seen.isEmpty() || sumsSeen() != seen)
            m_fdm->ReloadLines();
        // The stored line it goes into, found from the values a new line
        // would take (a new line has no note, no discount and no happy-hour
        // mark; pricing gives its unit price): the new line is made only when
        // there is none.
        QVariantList stored;
        QVariant target;
        NewLine line{code, quantity, 0, QString(), 0, person, false};
        if (mayMerge && quantity > 0) {
            line.unitPrice = m_fdm->NewLinePrice(code);
            target = storedMergeTarget(line, mergeRow == kMergeAnyLine ? QVariant() : onlyKey, &stored);
        }
        if (!target.isValid()) {
            // The line as a new one: pricing fills it.
            if (!l.Append())
                throw AbortOperation();
            l.SetValue(QStringLiteral("H"), person);
            l.SetValue(kCode, code);
            l.SetValue(kQuantity, quantity);
        } else {
            const int counter = l.FindField(QStringLiteral("COUNTER"));
            // Mostly the line shown already (the one pressed last).
            bool shown = counter >= 0 && !l.IsEmpty() && !l.Value(counter).isNull() &&
                         l.Value(counter).toLongLong() == target.toLongLong();
            if (!shown)
                shown = l.Locate(QStringLiteral("COUNTER"), target);
            if (!shown) {
                // A line another workstation added: the lines are read again.
                m_fdm->ReloadLines();
                shown = l.Locate(QStringLiteral("COUNTER"), target);
            }
            if (!shown || counter < 0)
                throw SqlError(TDDSet::LostUpdateText());
            // The line as stored (another workstation may have changed it
            // without moving the bill's sums).
            if (!ShownAsStored(l, code, person, stored) && !l.RefreshRecord())
                throw SqlError(TDDSet::LostUpdateText());
            // Found unprinted, unsent and without a discount under the lock.
            m_fdm->NoteLockedLine(target, {code, stored.at(mcQuantity), stored.at(mcUnitPrice), false, false, 0.0});
            if (!l.Edit())
                throw AbortOperation();
            l.SetValue(kQuantity, l.AsFloat(kQuantity) + quantity);
            result = Result::Merged;
        }
        if (!l.Post())
            throw AbortOperation();
        if (quantity < 0)
            auditLine(QStringLiteral("SATIR IPTAL"), QStringLiteral("ADET ") + NumberText(quantity));
        stock = changeStock(code, quantity);
        product = m_fdm->ProductRowRead(code);
        // A new line: the table has an order.
        if (markTable && result == Result::Added) {
            // An empty value is the empty text, as the quoted one was.
            const auto text = [&b](const QString &field) {
                const QString t = b.AsString(field);
                return t.isNull() ? QStringLiteral("") : t;
            };
            dbaccess::Exec(m_fdm->Connection(), QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE MASANO=? AND DEPART = ?"),
                           {text(QStringLiteral("MASANO")), text(QStringLiteral("DEPKODU"))});
        }
    }, TFDM::BillReads::LineChange);
    if (!ok)
        return Result::Failed;
    if (stock.isNull())
        stock = m_fdm->StockWritten(code);
    showMenuRow(code, stock, product);
    return result;
}

// ---- Entry ---------------------------------------------------------------------------------------

OrderEntry::Result OrderEntry::PressProduct(const QString &productCode)
{
    const dberror::Intent intent(QStringLiteral("adisyona ürün ekleniyor (") + productCode + QLatin1Char(')'));
    if (productCode.isEmpty())
        return Result::NotFound;
    // 1. A bill to add to.
    if (!billOpen()) {
        if (m_fdm->Till().TableServiceMode) {
            if (m_session)
                m_session->ShowWorkPage();
            return Result::NoBill;
        }
        if (m_session)
            m_session->OpenStandingBill();
        if (!billOpen())
            return Result::Failed;
    }
    // 2. Not on a closed bill.
    if (m_fdm->Till().TableServiceMode && m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'))) {
        m_fdm->ShowMessageDialog(ClosedBillText());
        m_fdm->CloseBillDataSets();
        return Result::ClosedBill;
    }
    // 3. to 5. The line, its stock, the table's state. A quantity that cannot
    // be taken is told and stays in the box to be put right.
    bool readable = false;
    QString why;
    const double q = Quantity(&readable, &why);
    if (!readable) {
        refuse(why);
        return Result::Failed;
    }
    const Result r = addProduct(productCode, q, PersonNumber(), MergeSameProducts ? kMergeAnyLine : kMergeNone, true);
    if (r != Result::Added)
        return r;
    SetQuantityText(QString());
    if (ShowOptionsOnAdd) {
        QString err;
        auto q2 = m_fdm->Connection().RunCached(QStringLiteral("SELECT * FROM OZELLIK WHERE KODU = ?"), &err, {productCode});
        if (q2 && q2->next()) {
            q2.reset();
            Options();
        }
    }
    return r;
}

OrderEntry::Result OrderEntry::ScanBarcode(const QString &barcode)
{
    if (barcode.isEmpty() || !billOpen() || barcode.size() < BarcodeMinLength)
        return Result::Ignored;
    QString text = barcode;
    // 1. Weighing-scale barcodes: "28" + product (quantity 1), "29" + product
    // + the quantity in ten-thousandths in the last six characters.
    if (ReadSetting(settings::BarkodluTeraziEntegrasyonu)) {
        if (text.size() != 13)
            return Result::Ignored;
        if (text.startsWith(QLatin1String("28"))) {
            text = text.left(7);
            SetQuantityText(QStringLiteral("1"));
        } else if (text.startsWith(QLatin1String("29"))) {
            const QString digits = text.mid(7, 6);
            bool ok = false;
            const int amount = digits.toInt(&ok);
            if (!ok || digits.size() != 6)
                return Result::Ignored;
            text = text.left(7);
            SetQuantityText(quantityText(amount / 10000.0));
        }
    }
    // 2. The product of the barcode.
    QString code;
    {
        QString err;
        auto q = m_fdm->Connection().RunCached(QStringLiteral("SELECT KODU FROM URUN WHERE BARKOD=?"), &err, {text});
        if (!q) {
            HandleError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
            return Result::Failed;
        }
        if (q->next())
            code = q->value(0).toString();
    }
    if (code.isEmpty()) {
        // Told, never dropped: a scan that adds nothing would pass unnoticed.
        CurrentPrompter()->beep();
        CurrentPrompter()->message(Prompter::Kind::Warning, ApplicationTitle(), UnknownBarcodeText(barcode));
        Q_EMIT BarcodeNotFound();
        return Result::NotFound;
    }
    // 3. The current line grows when it is the same, else a new line; the
    // stock follows as for a product button.
    bool readable = false;
    QString why;
    const double q = Quantity(&readable, &why);
    if (!readable) {
        refuse(why);
        return Result::Failed;
    }
    const TDDSet &l = *m_fdm->tAdsSatir;
    const int current = l.Active() && !l.IsEmpty() ? l.RecNo() : kMergeNone;
    const Result r = addProduct(code, q, 0, current >= 0 ? current : kMergeNone, false);
    if (r == Result::Failed)
        return r;
    SetQuantityText(QString());
    Q_EMIT BarcodeTaken();
    return r;
}

void OrderEntry::CodeEntryAppend()
{
    if (!billOpen()) {
        if (m_session)
            m_session->NewTable();
        return;
    }
    TDDSet &l = *m_fdm->tAdsSatir;
    try {
        if (l.GetState() == TDDSet::dsInsert || (!l.IsEmpty() && !l.AsString(kCode).isEmpty()))
            l.Append();
    } catch (const SqlError &e) {
        l.Cancel();
        refuse(e.message());
    }
}

bool OrderEntry::WriteLineField(const QString &field, const QVariant &value)
{
    TDDSet &l = *m_fdm->tAdsSatir;
    if (!billOpen() || !l.Active())
        return false;
    // A typed quantity follows the rules of the quantity box; a typed price
    // is a number not below zero.
    QVariant typed = value;
    const bool isQuantity = field.compare(kQuantity, Qt::CaseInsensitive) == 0;
    const bool isPrice = field.compare(kUnitPrice, Qt::CaseInsensitive) == 0;
    if (isPrice) {
        bool readable = value.typeId() != QMetaType::QString;
        const double p = readable ? value.toDouble() : ReadNumber(value.toString(), &readable);
        if (!readable || !std::isfinite(p)) {
            refuse(BadNumberText());
            return false;
        }
        if (p < 0) {
            refuse(NegativePriceText());
            return false;
        }
        typed = money::Round(p);
    }
    if (isQuantity) {
        const bool isText = value.typeId() == QMetaType::QString;
        bool readable = false;
        QString why;
        const double q = ReadQuantity(isText ? value.toString() : quantityText(value.toDouble()), QuantityLimit, &readable, &why);
        if (!readable) {
            refuse(why);
            return false;
        }
        typed = q;
    }
    // Typing into a bill without lines starts its first line.
    if (l.IsEmpty() && l.GetState() == TDDSet::dsBrowse)
        l.Append();
    // What the stored line took from stock before this change.
    const bool stored = l.GetState() != TDDSet::dsInsert;
    const QString oldCode = stored ? l.OldValue(kCode).toString() : QString();
    const double oldQuantity = stored ? l.OldValue(kQuantity).toDouble() : 0;
    // A void or a lower quantity asks what a delete or a decrease asks; a
    // price other than the line's what a price change asks.
    QString audited, change;
    if (isQuantity) {
        const QString password = QuantityPassword(!stored, oldQuantity, typed.toDouble());
        if (!password.isEmpty()) {
            if (!AskOperationPassword(password))
                return false;
            audited = stored ? QStringLiteral("SATIR AZALT") : QStringLiteral("SATIR IPTAL");
            change = QStringLiteral("ADET ") + NumberText(oldQuantity) + QStringLiteral(" -> ") + NumberText(typed.toDouble());
        }
    } else if (isPrice) {
        const double before = l.AsFloat(kUnitPrice);
        if (money::Cents(before) != money::Cents(typed.toDouble())) {
            if (!AskOperationPassword(QStringLiteral("Fiyat Degistir Yetkisi")))
                return false;
            audited = QStringLiteral("FIYAT DEGISTIR");
            change = QStringLiteral("BIRIMFIYAT ") + PriceText(before) + QStringLiteral(" -> ") + PriceText(typed.toDouble());
        }
    }
    if (l.GetState() == TDDSet::dsBrowse && !beginLineEdit())
        return false;
    QString newCode;
    const bool ok = runChange([&] {
        // The post checks the stored line against what was read (it may have
        // changed on another workstation), so the stock given back is what
        // the stored line held.
        l.SetValue(field, typed);
        if (!l.Post())
            throw AbortOperation();
        if (!audited.isEmpty())
            auditLine(audited, change);
        newCode = l.AsString(kCode);
        changeStock(oldCode, -oldQuantity);
        changeStock(newCode, l.AsFloat(kQuantity));
    });
    if (ok) {
        refreshMenuRow(oldCode);
        if (newCode != oldCode)
            refreshMenuRow(newCode);
    }
    return ok;
}

// ---- Line operations -----------------------------------------------------------------------------

bool OrderEntry::DeleteLine()
{
    if (!lineSelected())
        return false;
    if (!AskOperationPassword(QStringLiteral("Adisyon Satir Sil")))
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    if (SettingText(settings::SiparisSonrasiSilmeOlsun) == QLatin1String("0") &&
        (l.AsBoolean(QStringLiteral("YAZ")) || l.AsBoolean(QStringLiteral("SIP")))) {
        refuse(SentDeleteText());
        return false;
    }
    if (ReadSetting(settings::SilmeTamamenIptal)) {
        refuse(DeleteOffText());
        return false;
    }
    const QString code = l.AsString(kCode);
    const double quantity = l.AsFloat(kQuantity);
    if (!AskYesNo(l.AsString(QStringLiteral("URUNADI")) + QStringLiteral(" x ") + quantityText(quantity) +
                  QStringLiteral(" Silinecek !")))
        return false;
    // The line goes and its quantity goes back to stock, once.
    const bool ok = runChange([&] {
        auditLine(QStringLiteral("SATIR SIL"), QStringLiteral("ADET ") + NumberText(quantity) + QStringLiteral(" BIRIMFIYAT ") +
                                                    PriceText(l.AsFloat(kUnitPrice)));
        if (!l.Delete())
            throw AbortOperation();
        changeStock(code, -quantity);
    });
    if (ok)
        refreshMenuRow(code);
    return ok;
}

bool OrderEntry::PlusOne()
{
    if (!lineSelected() || !beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    const QString code = l.AsString(kCode);
    const bool ok = runChange([&] {
        l.SetValue(kQuantity, l.AsFloat(kQuantity) + 1);
        if (!l.Post())
            throw AbortOperation();
        changeStock(code, 1);
    });
    if (ok)
        refreshMenuRow(code);
    return ok;
}

bool OrderEntry::MinusOne()
{
    if (!lineSelected())
        return false;
    if (!AskOperationPassword(QStringLiteral("Adisyon Satir Azalt")) || !beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    const QString code = l.AsString(kCode);
    const bool ok = runChange([&] {
        const double before = l.AsFloat(kQuantity);
        l.SetValue(kQuantity, before - 1);
        if (!l.Post())
            throw AbortOperation();
        auditLine(QStringLiteral("SATIR AZALT"),
                  QStringLiteral("ADET ") + NumberText(before) + QStringLiteral(" -> ") + NumberText(before - 1));
        changeStock(code, -1);
    });
    if (ok)
        refreshMenuRow(code);
    return ok;
}

bool OrderEntry::Complimentary()
{
    if (!lineSelected())
        return false;
    if (!AskOperationPassword(QStringLiteral("Adisyon Satir Ikram")))
        return false;
    // The window of complimentary items, compared as texts with the time of day.
    const QString window = ReadParam(QStringLiteral("Happy Hour"), m_fdm->Till().DepartmentName + QStringLiteral(" Happy Hour Saatleri"),
                                     QStringLiteral("00:00-24:00"));
    const QString start = window.mid(0, 5), end = window.mid(6, 5);
    const QString now = m_fdm->Now().time().toString(dialect::TimeFormat());
    if (now < start || now > end) {
        ShowMessage(NotHappyHourText());
        return false;
    }
    if (!AskYesNo(QStringLiteral("Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ? ")))
        return false;
    if (!beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    return runChange([&] {
        const double before = l.AsFloat(kUnitPrice);
        l.SetValue(kUnitPrice, 0);
        l.SetValue(kNote, QStringLiteral("IKRAM"));
        if (!l.Post())
            throw AbortOperation();
        auditLine(QStringLiteral("IKRAM"), QStringLiteral("ADET ") + NumberText(l.AsFloat(kQuantity)) +
                                               QStringLiteral(" BIRIMFIYAT ") + PriceText(before) + QStringLiteral(" -> 0"));
    });
}

bool OrderEntry::Return()
{
    if (!lineSelected())
        return false;
    if (!AskOperationPassword(QStringLiteral("Adisyon Satir Iade")))
        return false;
    if (m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'))) {
        refuse(ClosedReturnText());
        return false;
    }
    if (!AskOperationPassword(QStringLiteral("İade İşlemi")))
        return false;
    if (ShowReturnWindow)
        ShowReturnWindow();
    return true;
}

bool OrderEntry::Options()
{
    TDDSet &l = *m_fdm->tAdsSatir;
    if (l.GetState() == TDDSet::dsInsert && !l.Post())
        return false;
    if (ShowOptionsWindow)
        ShowOptionsWindow();
    return true;
}

bool OrderEntry::SetLinePerson()
{
    if (!lineSelected())
        return false;
    const int person = PersonNumber();
    // A sent line may take its person number.
    Raised allowed(m_fdm->Till().SentLineEditAllowed);
    if (!beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    return runChange([&] {
        l.SetValue(QStringLiteral("H"), person);
        if (!l.Post())
            throw AbortOperation();
    });
}

bool OrderEntry::ChangePrice()
{
    if (!lineSelected())
        return false;
    if (!AskOperationPassword(QStringLiteral("Fiyat Degistir Yetkisi")))
        return false;
    QString text;
    if (!CurrentPrompter()->inputText(QStringLiteral("Fiyatı Giriniz"), QStringLiteral("Tutar"), text) || text.trimmed().isEmpty())
        return false;
    bool ok = false;
    const double price = ReadNumber(text, &ok);
    if (!ok || price == -1) {
        refuse(BadNumberText());
        return false;
    }
    if (price < 0) {
        refuse(NegativePriceText());
        return false;
    }
    Raised editable(m_fdm->Settings().SentLinesEditable);
    if (!beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    return runChange([&] {
        const double before = l.AsFloat(kUnitPrice);
        l.SetValue(kUnitPrice, money::Round(price));
        if (!l.Post())
            throw AbortOperation();
        auditLine(QStringLiteral("FIYAT DEGISTIR"),
                  QStringLiteral("BIRIMFIYAT ") + PriceText(before) + QStringLiteral(" -> ") + PriceText(price));
    });
}

bool OrderEntry::TotalToUnitPrice()
{
    if (!lineSelected())
        return false;
    // It changes the unit price as "Fiyatı Değiştir" does, and asks the same.
    if (!AskOperationPassword(QStringLiteral("Fiyat Degistir Yetkisi")))
        return false;
    QString text;
    if (!CurrentPrompter()->inputText(QStringLiteral("Toplam Tutarı Giriniz"), QStringLiteral("Tutar"), text) ||
        text.trimmed().isEmpty())
        return false;
    bool ok = false;
    const double total = ReadNumber(text, &ok);
    if (!ok || total == -1) {
        refuse(BadNumberText());
        return false;
    }
    if (total < 0) {
        refuse(NegativePriceText());
        return false;
    }
    Raised editable(m_fdm->Settings().SentLinesEditable);
    if (!beginLineEdit())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    return runChange([&] {
        double quantity = l.AsFloat(kQuantity);
        if (quantity == 0)
            quantity = 1;
        const double before = l.AsFloat(kUnitPrice);
        const double price = money::Round(total / quantity);
        // A void line (negative quantity) would turn a total into a price below zero.
        if (price < 0)
            throw SqlError(NegativePriceText());
        l.SetValue(kUnitPrice, price);
        if (!l.Post())
            throw AbortOperation();
        auditLine(QStringLiteral("FIYAT DEGISTIR"),
                  QStringLiteral("BIRIMFIYAT ") + PriceText(before) + QStringLiteral(" -> ") + PriceText(price));
    });
}

bool OrderEntry::SplitLine()
{
    if (!lineSelected())
        return false;
    TDDSet &l = *m_fdm->tAdsSatir;
    const double quantity = l.AsFloat(kQuantity);
    if (quantity <= 1) {
        refuse(Translate(QStringLiteral("Bölme İşlemi İçin Adet 1 den fazla Olmalıdır.")));
        return false;
    }
    if (quantity != std::floor(quantity)) {
        refuse(Translate(SplitWholeText()));
        return false;
    }
    if (!AskYesNo(QStringLiteral("Bölme İşlemi İçin Onay Veriyor musunuz ?")))
        return false;
    Raised editable(m_fdm->Settings().SentLinesEditable);
    const int n = int(quantity) - 1;
    // The line's own values, its key left out.
    QVector<QPair<QString, QVariant>> kept;
    const QVariant code = l.Value(kCode);
    for (int f = 0; f < l.FieldCount(); ++f) {
        const QString name = l.FieldName(f).toUpper();
        if (name == QLatin1String("COUNTER") || name == kCode || name == kQuantity)
            continue;
        kept.append({l.FieldName(f), l.Value(f)});
    }
    if (!beginLineEdit())
        return false;
    const bool ok = runChange([&] {
        l.SetValue(kQuantity, 1);
        if (!l.Post())
            throw AbortOperation();
        for (int i = 0; i < n; ++i) {
            if (!l.Append())
                throw AbortOperation();
            // The product first (it prices the line), then the kept values.
            l.SetValue(kCode, code);
            for (const auto &v : kept)
                l.SetValue(v.first, v.second);
            l.SetValue(kQuantity, 1);
            if (!l.Post())
                throw AbortOperation();
        }
    });
    if (!ok)
        return false;
    CurrentPrompter()->message(Prompter::Kind::Information, ApplicationTitle(),
                               QString::number(n + 1) + QLatin1Char(' ') + Translate(QStringLiteral("Adetlik Bölme İşlemi Tamamlandı.")));
    return true;
}

bool OrderEntry::SetAllProductsActive(bool active)
{
    const QString question = active
                                 ? QStringLiteral("Tüm Ürünler Aktif Hale Gelecek Menüde Görünecektir. Emin misiniz ?")
                                 : QStringLiteral("Tüm Ürünler Pasif Hale Gelecek Menüde Görünmeyecektir. Emin misiniz ?");
    if (!AskYesNo(question))
        return false;
    RunSQL(active ? QStringLiteral("UPDATE URUN SET ADI5=1") : QStringLiteral("UPDATE URUN SET ADI5=0"));
    LoadMenuProducts();
    return true;
}
