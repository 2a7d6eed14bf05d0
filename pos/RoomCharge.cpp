/*
 * Charges a table bill to a hotel stay's folio or to a staff account, either while taking its
 * payment or as a plain charge of what is left to pay. The free functions find the account from a
 * card or a room in CIN or PERSONEL, read the settings, the parts already stored on the bill, and
 * folio and staff balances with their limits, and run the optional post-charge SQL files.
 * TRoomChargePayment drives the payment window: Start puts the module's open bill into edit,
 * FindAccountAndSetPayment writes the account and a default split, the amount methods adjust cash,
 * card and folio, and Pay closes the bill in one transaction through CloseBillWithPostings with
 * whileStored and afterPostings run inside it, while Cancel drops the edit. TRoomCharge checks an
 * account and, inside ChangeBill, stores it on the bill with its folio part, and binds cards to
 * rooms. Both work on the bill data set tAdisyon and keep one rule: a part already stored on the
 * bill is never lowered.
 */
#include "pos/RoomCharge.h"

#include "pos/AccountPosting.h"
#include "pos/BillPayment.h"
#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "core/session/DbAccess.h"
#include "core/sql/DbError.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/ProgramFolder.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace roomcharge;

namespace {

// Colours handed to ShowMessageDialog: kRed for refusals and stopped operations, kMaroon for the
// invoice notice.
constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kMaroon = 0x800000;

using dbaccess::Query;

// The first row of a statement, upper-case column names; empty when none.
QVariantMap FirstRow(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    // Only the first row is read; upper-casing the column names lets callers write Text(row,
    // "KODU") whatever case the driver reports, and a statement with no rows gives an empty map,
    // which callers treat as not found.
    auto q = Query(db, sql, values);
    QVariantMap row;
    if (q->next()) {
        const QSqlRecord r = q->record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toUpper(), q->value(i));
    }
    return row;
}

// A sum read from the database (nothing to add up is 0).
double SumOf(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    return dbaccess::First(db, sql, values).toDouble();
}

QString Text(const QVariantMap &row, const char *column)
{
    // A missing column or a NULL value gives an empty string.
    return row.value(QLatin1String(column)).toString();
}

qint64 CentsOf(const TDDSet &bill, const QString &column)
{
    return money::Cents(bill.AsFloat(column));
}

QString SaleAllowedSetting(const QString &key)
{
    // Reads section "Adisyon" with "0" as the default, so a switch that was never set forbids the
    // sale it guards.
    return ReadParam(QStringLiteral("Adisyon"), key, QStringLiteral("0"));
}

// A setting's row, told apart from a setting that has none (and so its default).
bool StoredSetting(TRivuvezDB &db, const QString &section, const QString &key, QString &value)
{
    // The CONFIG row is read directly because only this tells a key without a row apart from a key
    // whose stored value equals the default.
    auto q = Query(db, QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"),
                   {CoreValues.ProgramName, section, key});
    if (!q->next())
        return false;
    value = q->value(0).toString();
    return true;
}

}  // namespace

// ---- Texts ---------------------------------------------------------------------------------

namespace roomcharge {

QString StoppedText(const QString &why)
{
    return QStringLiteral("İşlem Durduruldu.\n") + why;
}
QString EnterRoomOrCardText()
{
    return QStringLiteral("Lütfen Oda veya Kart Numarasını Giriniz.");
}
QString RoomNotInHouseText(const QString &room)
{
    return room + QStringLiteral(" nolu oda Konaklayanlar listesinde bulunamadı.");
}
QString StaffNotFoundText()
{
    return QStringLiteral("Personel bulunamadı.");
}
QString StayNotFoundText()
{
    return QStringLiteral("Oda Bulunamadı.");
}
QString FcompText()
{
    return QStringLiteral("Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz");
}
QString HuseText()
{
    return QStringLiteral("Çalışma Parametrelerinize Göre HUSE Odaya Adisyon Kesemezsiniz");
}
QString LockedText()
{
    return QStringLiteral("Kilitlenmiş Folyoya İşlem Girilemez");
}
QString CashFolioText()
{
    return QStringLiteral("Peşin Hesaba Adisyon Kesilemez");
}
QString OverTotalText()
{
    return QStringLiteral("Adisyon Toplamı Geçilemez");
}
QString PaymentNetText()
{
    return QStringLiteral("Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz.");
}
QString BillNumberRequiredText()
{
    return QStringLiteral("Adisyon No Zorunlu ; Lütfen Giriniz...");
}
QString PrintingText()
{
    return QStringLiteral("Adisyon Yazdırılıyor; Lütfen Bekleyiniz...");
}
QString InvoiceText()
{
    return QStringLiteral("Fatura Yazdırılacaktır ; Lütfen Faturayı Yazıcıya Takınız ");
}
QString LimitText()
{
    return QStringLiteral("Hesap Limiti Yetersiz");
}
QString SelectAccountText()
{
    return QStringLiteral("Hesabı Seçiniz");
}
QString WrongRoomText()
{
    return QStringLiteral("Oda Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz");
}
QString WrongCardText()
{
    return QStringLiteral("Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz");
}
QString SoldOrCompText()
{
    return QStringLiteral("Adisyon Kesebilmek İçin Konaklama Şekli SOLD veya COMP olmalıdır");
}
QString CheckedOutText()
{
    return QStringLiteral("CheckOut Olmuş Odaya İşlem Girilemez");
}
QString BindBothText()
{
    return QStringLiteral("Oda numarası ve Kart numarası bilgileri aynı anda girilmelidir.");
}
QString BindNoRoomText()
{
    return QStringLiteral("Bu oda numarası Cin listesinde bulunamadı.");
}
QString BindFullText()
{
    return QStringLiteral("Bu odaya ait kartlar zaten tanımlı.");
}
QString BoundText()
{
    return QStringLiteral("Kart odaya tanımlandı.");
}
// Shown when a post-charge file cannot be run: the file name, then the reason, for example the
// database's error text.
QString PostChargeSqlFailedText(const QString &file, const QString &why)
{
    return file + QStringLiteral(" çalıştırılamadı; hiçbir değişiklik kaydedilmedi: ") + why;
}
QString TakenOnNonSaleText(const QString &type)
{
    return TFDM::TakenOnNonSaleText(type);
}
QString TakenOpenOnCashAccountText()
{
    return QStringLiteral("Bu adisyonun bir kısmı açık hesaba alınmış; adisyon peşin hesaba kesilemez.");
}
QString TakenPartLoweredText(const QString &part, double taken)
{
    // The amount is rounded and printed with the Turkish locale and two decimals, so 1234.5
    // appears as "1.234,50".
    return part + QStringLiteral(" olarak daha önce ") +
           QLocale(QLocale::Turkish, QLocale::Turkey).toString(money::Round(taken), 'f', 2) +
           QStringLiteral(" alınmış; bu tutarın altına düşürülemez.");
}

// ---- Accounts -----------------------------------------------------------------------------------

QString StaffType(const QString &cardType)
{
    // The card types a staff card may carry; any other value, an empty KARTTURU included, is
    // charged as PERSONEL.
    static const QStringList types = {QStringLiteral("PERSONEL"), QStringLiteral("ODENMEZ"), QStringLiteral("ZAYII"),
                                      QStringLiteral("IKRAM")};
    const QString t = cardType.trimmed();
    // Compared after trimming and case-sensitive: " IKRAM " gives "IKRAM", while "ikram" or "VIP"
    // give "PERSONEL".
    return types.contains(t) ? t : QStringLiteral("PERSONEL");
}

TAccount FindByCard(TRivuvezDB &db, const QString &card)
{
    // The default TAccount (Found() false) is returned for an empty card and for a card that
    // matches neither a stay slot nor a staff member.
    TAccount a;
    const QString c = card.trimmed();
    if (c.isEmpty())
        return a;
    // A card handed out again may still stand on a stay that has left: the
    // stays in the house come first.
    for (const bool inHouse : {true, false}) {
        // Slots 1 to 5 are tried in each pass and the first match wins; its slot number becomes
        // the person, so a card in MKARTNO3 gives person "3".
        for (int slot = 1; slot <= 5; ++slot) {
            // Newest stay first (KNO DESC); rooms starting with 'G' count as left (check refuses
            // them with CheckedOutText) and are left out only in the first pass.
            const QVariantMap row = FirstRow(db, QStringLiteral("SELECT * FROM CIN WHERE MKARTNO%1 = ?%2 ORDER BY KNO DESC")
                                                 .arg(slot)
                                                 .arg(inHouse ? QStringLiteral(" AND ODANO NOT LIKE 'G%'") : QString()),
                                             {c});
            if (row.isEmpty())
                continue;
            a.type = kSale;
            a.stay = row.value(QStringLiteral("KNO")).toInt();
            a.person = QString::number(slot);
            a.row = row;
            return a;
        }
    }
    // Staff are searched only when no stay slot holds the card, by the trimmed card number.
    const QVariantMap staff = FirstRow(db, QStringLiteral("SELECT * FROM PERSONEL WHERE KARTNO = ?"), {c});
    if (staff.isEmpty())
        return a;
    a.type = StaffType(Text(staff, "KARTTURU"));
    // A staff account always gets person "1" and no stay number.
    a.person = QStringLiteral("1");
    a.staffCode = Text(staff, "KODU");
    a.row = staff;
    return a;
}

TAccount FindByRoom(TRivuvezDB &db, const QString &room)
{
    TAccount a;
    const QString r = room.trimmed();
    if (r.isEmpty())
        return a;
    // The room alone picks the stay, newest KNO first and without the 'G' filter; the person stays
    // empty, so showAccount keeps the bill's FKISINO.
    const QVariantMap row = FirstRow(db, QStringLiteral("SELECT * FROM CIN WHERE ODANO = ? ORDER BY KNO DESC"), {r});
    if (row.isEmpty())
        return a;
    a.type = kSale;
    a.stay = row.value(QStringLiteral("KNO")).toInt();
    a.row = row;
    return a;
}

QVariantMap StayRow(TRivuvezDB &db, int stay)
{
    return FirstRow(db, QStringLiteral("SELECT * FROM CIN WHERE KNO = ?"), {stay});
}

QVariantMap StaffRow(TRivuvezDB &db, const QString &code)
{
    return FirstRow(db, QStringLiteral("SELECT * FROM PERSONEL WHERE KODU = ?"), {code.trimmed()});
}

QString CashAccountRoom()
{
    // Read from the settings on every call; callers compare it with a bill's or stay's room to
    // recognise the cash account.
    return ReadSetting(settings::NakitHesabi);
}

bool CashFolioAllowed(TRivuvezDB &db)
{
    // An older version kept the switch under another key: while the new key
    // has no row, the old one's value stands in (nothing is copied on a read).
    QString value;
    // The new key is read first, then the old one; with no row under either the value is "1". A
    // stored "0" under the new key forbids even if the old key allows, and any trimmed value other
    // than "0" allows.
    if (!StoredSetting(db, QStringLiteral("Folyo"), QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"), value) &&
        !StoredSetting(db, QStringLiteral("Folyo"), QStringLiteral("Peşin Folyoya Adisyon Kesebilsin"), value))
        value = QStringLiteral("1");
    return value.trimmed() != QLatin1String("0");
}

TakenParts PartsOf(const TDDSet &bill)
{
    TakenParts t;
    // Parts are turned into whole cents so sums and comparisons are exact; the four ticket columns
    // add up to one tickets part, which the windows here do not edit.
    t.cash = CentsOf(bill, QStringLiteral("ONAKIT"));
    t.card = CentsOf(bill, QStringLiteral("OKK"));
    for (const char *ticket : {"OTICKET", "OTICKET2", "OTICKET3", "OTICKET4"})
        t.tickets += CentsOf(bill, QLatin1String(ticket));
    t.open = CentsOf(bill, QStringLiteral("OACIK"));
    return t;
}

TakenParts StoredParts(TRivuvezDB &db, int fisCounter)
{
    // Reads the stored bill, not its pending edit, so it sees what the database holds at this
    // moment.
    auto q = Query(db, QStringLiteral("SELECT ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,OTICKET4,OACIK FROM ADISYON WHERE FISCOUNTER=?"),
                   {fisCounter});
    // No row under the counter throws BillClosedError instead of returning a zero split.
    if (!q->next())
        throw BillClosedError();
    auto cents = [&q](int i) { return money::Cents(q->value(i).toDouble()); };
    TakenParts t;
    t.cash = cents(0);
    t.card = cents(1);
    t.tickets = cents(2) + cents(3) + cents(4) + cents(5);
    t.open = cents(6);
    return t;
}

// The parts the stored bill carries when a window opens on it; none may be
// below zero nor add up to more than the total.
TakenParts TakenSoFar(TRivuvezDB &db, const TDDSet &bill)
{
    const qint64 total = CentsOf(bill, QStringLiteral("TOPLAM"));
    const TakenParts taken = StoredParts(db, bill.AsInteger(QStringLiteral("FISCOUNTER")));
    // A negative stored part refuses the window's start.
    if (taken.cash < 0 || taken.card < 0 || taken.tickets < 0 || taken.open < 0)
        throw SqlError(accounts::NegativePartText());
    // Example: total 100.00 with stored cash 60.00 and open 50.00 sums to 11000 cents, above
    // 10000, and is refused with both amounts in units.
    if (taken.Sum() > total)
        throw SqlError(TFDM::PaidAboveTotalText(double(taken.Sum()) / 100, double(total) / 100));
    return taken;
}

QString KeptPartsRefusal(const TakenParts &taken, qint64 total, const QString &type, bool folio)
{
    // Returns an empty text when the stored parts may be kept for this account, else the first
    // failing check in order: a negative part, a sum above the total, cash, card or tickets on a
    // non-sale type (an empty type skips this), and an open part on the cash account.
    if (taken.cash < 0 || taken.card < 0 || taken.tickets < 0 || taken.open < 0)
        return accounts::NegativePartText();
    if (taken.Sum() > total)
        return TFDM::PaidAboveTotalText(double(taken.Sum()) / 100, double(total) / 100);
    // The cash, card and ticket totals of the reports count sale bills only.
    // (A bill without an account is refused by its posting.)
    if (!type.isEmpty() && type != kSale && taken.InTill() != 0)
        return TakenOnNonSaleText(type);
    // folio is false for the cash account; an open-account part already stored cannot stay there.
    if (!folio && taken.open != 0)
        return TakenOpenOnCashAccountText();
    return QString();
}

double FolioBalance(TRivuvezDB &db, int stay, int exceptBill)
{
    // Rows with KISINO 'A' are left out of the balance, and a NULL debit or credit counts as 0.
    QString sql = QStringLiteral("SELECT SUM(COALESCE(BORC,0)-COALESCE(ALACAK,0)) FROM FOLYOISL WHERE FOLYONO=? AND KISINO<>'A'");
    QVariantList binds{stay};
    // With exceptBill the bill's own earlier folio rows are left out (rows without ADISYON stay
    // in), so a charge that replaces them is not counted twice.
    if (exceptBill != 0) {
        sql += QStringLiteral(" AND (ADISYON IS NULL OR ADISYON<>?)");
        binds << exceptBill;
    }
    return money::Round(SumOf(db, sql, binds));
}

double BillFolioBalance(TRivuvezDB &db, int stay)
{
    // Only debits, again without the 'A' rows; afterPostings stores this sum on the bill as
    // MUSTERIBAKIYE.
    return money::Round(SumOf(db, QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND KISINO<>'A'"), {stay}));
}

double StaffBalance(TRivuvezDB &db, const QString &code, int exceptBill)
{
    QString sql = QStringLiteral("SELECT SUM(COALESCE(BORC,0)-COALESCE(ALACAK,0)) FROM PERSISL WHERE KODU=?");
    QVariantList binds{code.trimmed()};
    // Same exclusion for staff movements, matched by ACOUNTER.
    if (exceptBill != 0) {
        sql += QStringLiteral(" AND (ACOUNTER IS NULL OR ACOUNTER<>?)");
        binds << exceptBill;
    }
    return money::Round(SumOf(db, sql, binds));
}

bool LimitCheckOn()
{
    return ReadSetting(settings::FolyoHesapLimitiKontrol);
}

void CheckFolioLimit(TRivuvezDB &db, int stay, double charge, int exceptBill)
{
    // The lock clause of the connection is appended to the read of the stay's limit; a missing
    // stay or a NULL HLIMITI means no limit is checked.
    auto q = Query(db, QStringLiteral("SELECT HLIMITI FROM CIN WHERE KNO=?") + db.LockRowsClause(), {stay});
    if (!q->next() || q->value(0).isNull())
        return;
    const double limit = q->value(0).toDouble();
    // The first query is released before FolioBalance runs its own statement on the same
    // connection.
    q.reset();
    // Compared in cents: limit 500.00, balance 450.00 and charge 60.00 give 51000 above 50000 and
    // throw LimitText; a total of exactly 500.00 passes.
    if (money::Cents(FolioBalance(db, stay, exceptBill) + charge) > money::Cents(limit))
        throw SqlError(LimitText());
}

void CheckStaffLimit(TRivuvezDB &db, const QString &code, double charge, int exceptBill)
{
    // Same as the folio check, with KREDILIMITI of the staff member and StaffBalance.
    auto q = Query(db, QStringLiteral("SELECT KREDILIMITI FROM PERSONEL WHERE KODU=?") + db.LockRowsClause(), {code.trimmed()});
    if (!q->next() || q->value(0).isNull())
        return;
    const double limit = q->value(0).toDouble();
    q.reset();
    if (money::Cents(StaffBalance(db, code, exceptBill) + charge) > money::Cents(limit))
        throw SqlError(LimitText());
}

QStringList PostChargeSqlFiles()
{
    // Run in this order, each only when present in the program folder.
    return {QStringLiteral("UpdSql1.txt"), QStringLiteral("UpdSql2.txt"), QStringLiteral("UpdSql3.txt")};
}

void RunPostChargeSql(TRivuvezDB &db, int fisCounter)
{
    const QString folder = progfolder::ProgramFolder();
    // The folder is listed once; each name is matched without regard to letter case, and when
    // several entries match, the last one listed is used.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &name : PostChargeSqlFiles()) {
        // The file of the program folder itself, its name in any letter case;
        // a link that leads out of the folder is not followed.
        QString path;
        for (const QString &e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                path = QDir(folder).filePath(e);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        // The resolved path must lie inside the program folder and its directory must be that
        // folder itself; otherwise the whole charge stops with an error rather than skipping the
        // file.
        if (!progfolder::IsInside(info.canonicalFilePath(), folder) ||
            QFileInfo(info.canonicalFilePath()).absolutePath() != QFileInfo(folder).canonicalFilePath())
            throw SqlError(PostChargeSqlFailedText(name, QStringLiteral("dosya program klasörünün dışını gösteriyor.")));
        QFile f(path);
        // A file that cannot be opened is skipped like a missing one.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString text;
        // Decoded with the legacy text codec; CRLF line ends become LF, so the statement reads the
        // same whatever line ends the file was saved with.
        for (QString line : textcodec::DecodeLegacyText(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            text += line + QLatin1Char('\n');
        }
        // The last line break closes the statement's text; the counter follows it.
        text.chop(1);
        // A file holding only blanks is skipped.
        if (text.trimmed().isEmpty())
            continue;
        QString err;
        // The counter is appended right after the text, so the file must end where the number
        // belongs: "...WHERE FISCOUNTER=" with a final line break and counter 123 runs "...WHERE
        // FISCOUNTER=123". The first failing file throws and the files after it do not run.
        if (!db.Execute(text + QString::number(fisCounter), &err))
            throw SqlError(PostChargeSqlFailedText(name, err));
    }
}

// ---- Search ---------------------------------------------------------------------------------------

QString GuestSearchSql(const QString &text, const QString &order, QVariantList &binds, bool personAsKisi)
{
    // One SELECT per guest name column MADI1 to MADI5 joined with UNION ALL, so a stay appears
    // once for each guest whose name matches; the slot number is named KISI or KISINO by
    // personAsKisi.
    QStringList parts;
    binds.clear();
    // The trimmed text may appear anywhere in the name; the same pattern is bound once per SELECT,
    // five binds in all.
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("MADI") + QString::number(n);
        // Only stays whose room does not start with 'G', that have an agency and a non-empty name
        // in that slot, are listed.
        parts << QStringLiteral("SELECT %1 AS AD,'%2' AS %3,ODANO,CITARIHI,COUTTARIHI,KONAKLAMA,PAN,GRUP,ACENTA,EK1,EK2,ODANOTU,KNO"
                                " FROM CIN WHERE ODANO NOT LIKE 'G%' AND ACENTA IS NOT NULL AND %1 IS NOT NULL AND %1<>''"
                                " AND %1 LIKE ?")
                     .arg(name)
                     .arg(n)
                     .arg(personAsKisi ? QStringLiteral("KISI") : QStringLiteral("KISINO"));
        binds << pattern;
    }
    // "AD" sorts by name then room; any other order sorts by room then name.
    return QStringLiteral("SELECT * FROM (") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") TBL ORDER BY ") +
           (order == QLatin1String("AD") ? QStringLiteral("AD, ODANO") : QStringLiteral("ODANO, AD"));
}

QString StaffSearchSql(const QString &text, QVariantList &binds)
{
    // Staff names match by prefix, always sorted by name; KISI is fixed at 1, the person a staff
    // account gets.
    binds = {text.trimmed() + QLatin1Char('%')};
    return QStringLiteral("SELECT ADISOYADI AS AD,1 AS KISI,'' AS ODANO,KARTTURU AS KONAKLAMA,KARTNO,KODU FROM PERSONEL"
                          " WHERE ADISOYADI LIKE ? ORDER BY ADISOYADI");
}

}  // namespace roomcharge

// ---- TRoomChargePayment -------------------------------------------------------------------------------

TRoomChargePayment::TRoomChargePayment(TFDM &fdm, TBillPrinting &printing, QObject *parent)
    : QObject(parent), m_printing(printing), m_fdm(fdm)
{
}

// Without a printing handed in, one is built on the module with the built-in outputs and owned by
// this object; m_printing refers to it.
TRoomChargePayment::TRoomChargePayment(TFDM &fdm, QObject *parent)
    : QObject(parent),
      m_ownPrinting(std::make_unique<TBillPrinting>(fdm, BuiltInBillOutputs())),
      m_printing(*m_ownPrinting),
      m_fdm(fdm)
{
}

TRoomChargePayment::~TRoomChargePayment() = default;

TDDSet &TRoomChargePayment::Bill() const
{
    // The module's open bill; every amount and account column is written into this data set.
    return *m_fdm.tAdisyon;
}

QString TRoomChargePayment::Column(Part part)
{
    // A part outside the switch gives an empty column name.
    switch (part) {
    case Part::Cash:
        return QStringLiteral("ONAKIT");
    case Part::Card:
        return QStringLiteral("OKK");
    case Part::Folio:
        return QStringLiteral("OACIK");
    }
    return QString();
}

void TRoomChargePayment::ensureEditing()
{
    billpay::EnsureEditing(Bill());
}

// When StartEditing reports failure nothing else is set, m_started stays false and the other
// methods refuse to pay.
bool TRoomChargePayment::Start()
{
    TDDSet &b = Bill();
    const bool started = billpay::StartEditing(b, [&] {
        m_tableNo = b.AsString(QStringLiteral("MASANO"));
        // The till's department wins; the bill's DEPKODU is used when the till has none. Both the
        // table and department go to the table update in afterPostings.
        const QString &department = m_fdm.Till().DepartmentCode;
        m_department = department.isEmpty() ? b.AsString(QStringLiteral("DEPKODU")) : department;
        // What was already taken stays (cash, card, tickets and an open-account
        // part); the folio takes what the till's parts leave of the total.
        const qint64 total = CentsOf(b, QStringLiteral("TOPLAM"));
        const TakenParts taken = TakenSoFar(m_fdm.Connection(), b);
        // m_taken is the floor of every later split: no part may be set below what it holds.
        m_taken = taken;
        ensureEditing();
        // Example: total 100.00 with 20.00 cash and 10.00 tickets stored gives cash 20.00, card 0
        // and folio 70.00.
        setParts(double(taken.cash) / 100, double(taken.card) / 100, double(total - taken.InTill()) / 100);
        return true;
    });
    if (!started)
        return false;
    m_started = true;
    // Printing stays disabled until an account lookup has run.
    m_printEnabled = false;
    return true;
}

void TRoomChargePayment::clearAccount()
{
    // Clears the account columns and labels before a lookup, so a failed lookup leaves no earlier
    // account on the bill; FKISINO and MUSTERIADI are not touched.
    m_printEnabled = false;
    m_found = false;
    m_labels = Labels();
    TDDSet &b = Bill();
    ensureEditing();
    b.SetValue(QStringLiteral("TUR"), QString());
    b.SetValue(QStringLiteral("MKNO"), 0);
    b.SetValue(QStringLiteral("MUSTERIID"), 0);
    b.SetValue(QStringLiteral("MUSTERIKODU"), QString());
    b.SetValue(QStringLiteral("MODANO"), QString());
    b.SetValue(QStringLiteral("MODAADI"), QString());
}

void TRoomChargePayment::showAccount(const TAccount &a)
{
    TDDSet &b = Bill();
    // Staff accounts pass no stay checks: MKNO becomes 0, the person "1", and the staff code fills
    // both MUSTERIKODU and MODANO.
    if (!a.IsStay()) {
        const QVariantMap staff = StaffRow(m_fdm.Connection(), a.staffCode);
        if (staff.isEmpty())
            throw SqlError(StaffNotFoundText());
        b.SetValue(QStringLiteral("TUR"), a.type);
        b.SetValue(QStringLiteral("MKNO"), 0);
        b.SetValue(QStringLiteral("FKISINO"), QStringLiteral("1"));
        b.SetValue(QStringLiteral("MUSTERIKODU"), Text(staff, "KODU"));
        b.SetValue(QStringLiteral("MODANO"), Text(staff, "KODU"));
        b.SetValue(QStringLiteral("MODAADI"), QString());
        b.SetValue(QStringLiteral("MUSTERIADI"), Text(staff, "ADISOYADI"));
        m_labels.guest = Text(staff, "ADISOYADI");
        return;
    }
    const QVariantMap stay = StayRow(m_fdm.Connection(), a.stay);
    if (stay.isEmpty())
        throw SqlError(StayNotFoundText());
    const QString kind = Text(stay, "KONAKLAMA").trimmed();
    // The settings default to "0", so FCOMP and H/USE stays are refused unless section "Adisyon"
    // allows them.
    if (kind == QLatin1String("FCOMP") && SaleAllowedSetting(QStringLiteral("FCOMP Odaya Adisyon Kesilebilir")) == QLatin1String("0"))
        throw SqlError(FcompText());
    if (kind == QLatin1String("H/USE") && SaleAllowedSetting(QStringLiteral("HUSE Odaya Adisyon Kesilebilir")) == QLatin1String("0"))
        throw SqlError(HuseText());
    if (Text(stay, "AUTHCODE").trimmed() == QLatin1String("LOCKED"))
        throw SqlError(LockedText());
    const QString room = Text(stay, "ODANO");
    // The cash account room is refused while CashFolioAllowed is off.
    if (room == CashAccountRoom() && !CashFolioAllowed(m_fdm.Connection()))
        throw SqlError(CashFolioText());
    b.SetValue(QStringLiteral("TUR"), kSale);
    b.SetValue(QStringLiteral("MUSTERIID"), 0);
    b.SetValue(QStringLiteral("MKNO"), a.stay);
    // A stay found by room carries no person, so the bill keeps its FKISINO.
    if (!a.person.isEmpty())
        b.SetValue(QStringLiteral("FKISINO"), a.person);
    b.SetValue(QStringLiteral("MUSTERIKODU"), QString::number(a.stay));
    b.SetValue(QStringLiteral("MODANO"), room);
    b.SetValue(QStringLiteral("MODAADI"), Text(stay, "MADI1"));
    b.SetValue(QStringLiteral("MUSTERIADI"), Text(stay, "MADI1"));
    m_labels.guest = Text(stay, "MADI1");
    m_labels.vip = Text(stay, "CCTYPE");
    m_labels.board = Text(stay, "PAN");
    m_labels.agency = Text(stay, "ACENTA");
    m_labels.repeat = Text(stay, "RGUEST");
    m_labels.stayType = kind;
    const QString out = Text(stay, "COSAATI");
    // The label takes characters 11 to 15 of the stored check-out text; a shorter text gives a
    // shorter or empty label.
    if (!out.isEmpty())
        m_labels.checkOut = out.mid(11, 5);
    auto day = [&](const char *c) {
        // A date column that does not convert is shown as its raw text.
        const QDate d = TDDSet::ToDate(stay.value(QLatin1String(c)));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : Text(stay, c);
    };
    m_labels.dates = day("CITARIHI") + QStringLiteral(" / ") + day("COUTTARIHI");
    m_labels.nationality = Text(stay, "MUYRUK1");
}

bool TRoomChargePayment::FindAccountAndSetPayment(const QString &card, const QString &room)
{
    m_card = card.trimmed();
    m_room = room.trimmed();
    bool found = false;
    try {
        clearAccount();
        TAccount a;
        // A card wins over a room: giving one clears the room, so a card that is not found is not
        // searched by room and ends with the request to enter a room or card.
        if (!m_card.isEmpty()) {
            m_room.clear();
            a = FindByCard(m_fdm.Connection(), m_card);
        }
        if (!a.Found() && !m_room.isEmpty()) {
            m_card.clear();
            a = FindByRoom(m_fdm.Connection(), m_room);
            // A room without a stay is shown as a stopped operation, while finding neither only
            // asks for input.
            if (!a.Found())
                throw SqlError(RoomNotInHouseText(m_room));
        }
        if (!a.Found()) {
            clearAccount();
            m_fdm.ShowMessageDialog(EnterRoomOrCardText(), false, 20, kRed);
        } else {
            showAccount(a);
            // The account counts as folio unless the bill's room equals a non-empty cash account
            // room; KeptPartsRefusal then refuses a stored open part on the cash account.
            const bool folio = !(Bill().AsString(QStringLiteral("MODANO")) == CashAccountRoom() && !CashAccountRoom().isEmpty());
            const QString refusal = KeptPartsRefusal(m_taken, CentsOf(Bill(), QStringLiteral("TOPLAM")), a.type, folio);
            if (!refusal.isEmpty())
                throw SqlError(refusal);
            found = true;
            // ApplyDiscountTable is an optional hook, run only after the account passed every
            // check.
            if (ApplyDiscountTable)
                ApplyDiscountTable();
        }
    } catch (const SqlError &e) {
        // Clearing may itself throw; that is swallowed so the original message is the one shown.
        // AbortOperation, here or below, ends without a message.
        try {
            clearAccount();
        } catch (const SqlError &) {
        } catch (const AbortOperation &) {
        }
        m_fdm.ShowMessageDialog(StoppedText(e.message()), false, 20, kRed);
    } catch (const AbortOperation &) {
    }
    m_found = found;
    // The default split is set whether or not an account was found; the print is then enabled and
    // both signals emitted.
    billpay::ThenAlways([this] { setDefaultPayment(); }, [this] {
        m_printEnabled = true;
        Q_EMIT accountChanged();
        Q_EMIT amountsChanged();
    });
    return found;
}

bool TRoomChargePayment::PayCashAccount()
{
    // The cash account is looked up by its room, without a card.
    return FindAccountAndSetPayment(QString(), CashAccountRoom());
}

void TRoomChargePayment::setDefaultPayment()
{
    TDDSet &b = Bill();
    // What is still to pay goes to the folio (to cash for the cash account);
    // the parts taken earlier stay as they were.
    const qint64 rest = toSplit() - m_taken.cash - m_taken.card - m_taken.open;
    // Example: total 100.00, stored tickets 10.00 and cash 20.00: toSplit is 9000, rest 9000 -
    // 2000 = 7000. A folio account gets cash 20.00 and folio 70.00; the cash account gets cash
    // 90.00 and keeps folio at its stored 0.
    if (b.AsString(QStringLiteral("MODANO")) == CashAccountRoom() && !CashAccountRoom().isEmpty()) {
        // On the cash account the folio part is disabled, and PayAll, PayRemainder and SetAmount
        // honour that.
        m_folioEnabled = false;
        setParts(double(m_taken.cash + rest) / 100, double(m_taken.card) / 100, double(m_taken.open) / 100);
        return;
    }
    m_folioEnabled = true;
    setParts(double(m_taken.cash) / 100, double(m_taken.card) / 100, double(m_taken.open + rest) / 100);
}

qint64 TRoomChargePayment::takenOf(Part part) const
{
    switch (part) {
    case Part::Cash:
        return m_taken.cash;
    case Part::Card:
        return m_taken.card;
    case Part::Folio:
        return m_taken.open;
    }
    return 0;
}

qint64 TRoomChargePayment::toSplit() const
{
    // The window's three parts share the total less the stored tickets, which it cannot change.
    return money::Cents(Total()) - m_taken.tickets;
}

void TRoomChargePayment::setParts(double cash, double card, double folio)
{
    ensureEditing();
    TDDSet &b = Bill();
    const Part parts[3] = {Part::Cash, Part::Card, Part::Folio};
    const double now[3] = {cash, card, folio};
    // The parts that become smaller first, so that a rule of the bill sees
    // the final split when it checks the folio part.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 3; ++i) {
            // Example: cash 100.00 to 0 and folio 0 to 100.00: pass 0 lowers cash, pass 1 raises
            // folio, so the bill never holds 200.00 in parts at once. Parts equal in cents are not
            // written.
            const qint64 was = CentsOf(b, Column(parts[i])), will = money::Cents(now[i]);
            if (was != will && ((will < was) == (pass == 0)))
                b.SetValue(Column(parts[i]), money::Round(now[i]));
        }
}

void TRoomChargePayment::StepPerson(int delta)
{
    TDDSet &b = Bill();
    const QString room = !m_room.isEmpty() ? m_room : b.AsString(QStringLiteral("MODANO"));
    if (room.isEmpty() || b.AsString(QStringLiteral("TUR")) != kSale)
        return;
    // Counts the person rows of the room's newest stay (highest KNO).
    const int persons = int(SumOf(m_fdm.Connection(), QStringLiteral("SELECT COUNT(*) FROM REZKISI WHERE KNO=(SELECT MAX(KNO) FROM CIN WHERE ODANO=?)"), {room}));
    bool ok = false;
    int n = b.AsString(QStringLiteral("FKISINO")).toInt(&ok);
    if (!ok)
        n = 1;
    // Example: FKISINO "2", delta +1 and two person rows: 3 is cut to 2, so the person stays 2. A
    // non-numeric FKISINO counts as 1.
    n = qBound(1, n + delta, 9);
    // A stay without person rows keeps person 1.
    n = qMax(1, qMin(n, persons));
    ensureEditing();
    b.SetValue(QStringLiteral("FKISINO"), QString::number(n));
    // The account is looked up again so the labels follow the new person; this also resets the
    // split to its default.
    FindAccountAndSetPayment(m_card, m_room.isEmpty() ? room : m_room);
}

double TRoomChargePayment::Amount(Part part) const
{
    return Bill().AsFloat(Column(part));
}

double TRoomChargePayment::Total() const
{
    return Bill().AsFloat(QStringLiteral("TOPLAM"));
}

void TRoomChargePayment::PayAll(Part part)
{
    // Ignored for the folio part on the cash account.
    if (part == Part::Folio && !m_folioEnabled)
        return;
    // Every part starts from what it already holds; only the chosen part is recomputed.
    qint64 v[3] = {m_taken.cash, m_taken.card, m_taken.open};
    // The chosen part gets toSplit less m_taken.Sum() without the tickets and without its own
    // stored amount. Example: toSplit 90.00, stored cash 20.00, tickets 10.00, PayAll(Card): card
    // 70.00, cash 20.00, folio 0.
    v[int(part)] = toSplit() - (m_taken.Sum() - m_taken.tickets - takenOf(part));
    billpay::ThenAlways([&] { setParts(double(v[0]) / 100, double(v[1]) / 100, double(v[2]) / 100); },
                        [this] { Q_EMIT amountsChanged(); });
}

void TRoomChargePayment::PayRemainder(Part part)
{
    if (part == Part::Folio && !m_folioEnabled)
        return;
    // Unlike PayAll, the other parts keep their current amounts: cash 30.00 and card 20.00 of a
    // 100.00 split leave the folio 50.00.
    qint64 rest = toSplit();
    for (Part p : {Part::Cash, Part::Card, Part::Folio})
        if (p != part)
            rest -= money::Cents(Amount(p));
    // A remainder below the part's stored amount is raised to it with OverTotalText; the parts
    // then exceed the total and payChecks refuses the payment until they are corrected.
    if (rest < takenOf(part)) {
        rest = takenOf(part);
        m_fdm.ShowMessageDialog(OverTotalText(), false, 20, kRed);
    }
    double v[3] = {Amount(Part::Cash), Amount(Part::Card), Amount(Part::Folio)};
    v[int(part)] = double(rest) / 100;
    billpay::ThenAlways([&] { setParts(v[0], v[1], v[2]); }, [this] { Q_EMIT amountsChanged(); });
}

void TRoomChargePayment::SetAmount(Part part, double value)
{
    // On the cash account a typed folio amount becomes 0.
    if (part == Part::Folio && !m_folioEnabled)
        value = 0;
    // An amount above the total or below zero becomes 0.
    if (money::Cents(value) > money::Cents(Total()) || money::Cents(value) < 0)
        value = 0;
    // Below the part's stored floor it is raised back to that floor and the message names the
    // part; the names array is indexed in the order Cash, Card, Folio.
    if (money::Cents(value) < takenOf(part)) {
        static const QString names[3] = {QStringLiteral("Nakit"), QStringLiteral("Kredi kartı"), QStringLiteral("Folyo")};
        m_fdm.ShowMessageDialog(TakenPartLoweredText(names[int(part)], double(takenOf(part)) / 100), false, 20, kRed);
        value = double(takenOf(part)) / 100;
    }
    billpay::ThenAlways(
        [&] {
            ensureEditing();
            Bill().SetValue(Column(part), money::Round(value));
        },
        [this] { Q_EMIT amountsChanged(); });
}

void TRoomChargePayment::SetBillValue(const QString &column, const QVariant &value)
{
    // Writes any other bill column through billpay::SetBillValue and then emits amountsChanged.
    billpay::ThenAlways([&] { billpay::SetBillValue(Bill(), column, value); }, [this] { Q_EMIT amountsChanged(); });
}

// "&Yazdır" refused before anything is written: the parts must add up to the
// total (the tickets taken earlier count with the window's three parts), a
// staff, unpaid, complimentary or waste account takes the whole bill (no
// cash or card beside it: the reports count those on sale bills only) and
// the bill number may be required. The closing transaction decides again on
// the stored bill.
bool TRoomChargePayment::payChecks()
{
    const TDDSet &b = Bill();
    // Compared in cents, tickets included: parts of 99.99 on a 100.00 total are refused.
    if (PartsOf(b).Sum() != CentsOf(b, QStringLiteral("TOPLAM"))) {
        m_fdm.ShowMessageDialog(PaymentNetText(), false, 20, kRed);
        return false;
    }
    const QString type = b.AsString(QStringLiteral("TUR")).trimmed();
    // An empty TUR passes; only a typed non-sale account with cash, card or tickets is refused.
    if (!type.isEmpty() && type != kSale && PartsOf(b).InTill() != 0) {
        m_fdm.ShowMessageDialog(TFDM::NonSaleText(), false, 20, kRed);
        return false;
    }
    if (ReadSetting(settings::AdisyonNoZorunlu) &&
        b.AsString(QStringLiteral("ADISYONNO")).trimmed().isEmpty()) {
        m_fdm.ShowMessageDialog(BillNumberRequiredText(), false, 20, kRed);
        return false;
    }
    return true;
}

// The total in words (FYAZIYLA), cut to the column's width.
void TRoomChargePayment::writeAmountInWords()
{
    TDDSet &b = Bill();
    ensureEditing();
    QString words = MoneyInWords(b.AsFloat(QStringLiteral("TOPLAM")));
    const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON"));
    const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("FYAZIYLA")) : nullptr;
    // Without schema information or with width 0 the words are written uncut.
    if (c && c->width > 0)
        words = words.left(c->width);
    b.SetValue(QStringLiteral("FYAZIYLA"), words);
}

// In the closing transaction, after the postings: the account's limit, the
// folio balance on the bill, the lines marked printed and the table's state.
std::function<void()> TRoomChargePayment::afterPostings(const PaySettings &settings) const
{
    // Captures pointers and copies so the callable can run inside CloseBillWithPostings after this
    // method has returned; the table and department are those recorded at Start.
    TDDSet *bill = &Bill();
    const QString table = m_tableNo, department = m_department;
    const bool tableService = m_fdm.Till().TableServiceMode;
    TFDM *fdm = &m_fdm;
    return [bill, fdm, settings, table, department, tableService] {
        const TDDSet &b = *bill;
        TRivuvezDB &db = fdm->Connection();
        const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
        const bool sale = b.AsString(QStringLiteral("TUR")) == kSale;
        const int stay = b.AsInteger(QStringLiteral("MKNO"));
        // The limit is checked with charge 0 because the bill's postings are already written in
        // the transaction; it runs only when the bill has an open part.
        if (settings.limits) {
            // The account as it stands with this bill posted: debits less credits.
            if (sale && stay != 0 && CentsOf(b, QStringLiteral("OACIK")) != 0)
                CheckFolioLimit(db, stay, 0);
            else if (!sale && CentsOf(b, QStringLiteral("OACIK")) != 0)
                CheckStaffLimit(db, b.AsString(QStringLiteral("MUSTERIKODU")), 0);
        }
        // Only stay accounts get MUSTERIBAKIYE, the folio debits including this bill.
        if (sale && stay != 0)
            Query(db, QStringLiteral("UPDATE ADISYON SET MUSTERIBAKIYE=? WHERE FISCOUNTER=?"), {BillFolioBalance(db, stay), key});
        // Every line of the bill is marked printed.
        Query(db, QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=?"), {key});
        // The table's status changes only for table-service tills: 3 when the dirty-table setting
        // is on, else 0.
        if (tableService)
            Query(db, QStringLiteral("UPDATE MASALAR SET STATU = ? WHERE MASANO=? AND DEPART = ?"),
                  {settings.dirty ? 3 : 0, table, department});
    };
}

// The parts the stored bill carries, read under its lock before this
// payment's split is stored: none of them may fall, and they must suit the
// account.
std::function<void()> TRoomChargePayment::whileStored() const
{
    const TDDSet *bill = &Bill();
    const bool folio = m_folioEnabled;
    TFDM *fdm = &m_fdm;
    return [bill, fdm, folio] {
        const TDDSet &b = *bill;
        const TakenParts stored = StoredParts(fdm->Connection(), b.AsInteger(QStringLiteral("FISCOUNTER")));
        const QString refusal = KeptPartsRefusal(stored, CentsOf(b, QStringLiteral("TOPLAM")), b.AsString(QStringLiteral("TUR")), folio);
        if (!refusal.isEmpty())
            throw SqlError(refusal);
        const TakenParts now = PartsOf(b);
        // Parts may rise but not fall; tickets must stay exactly as stored since neither window
        // edits them. Example: stored card 30.00 and bill card 25.00 are refused naming "Kredi
        // kartı" and 30,00.
        if (now.cash < stored.cash)
            throw SqlError(TakenPartLoweredText(QStringLiteral("Nakit"), double(stored.cash) / 100));
        if (now.card < stored.card)
            throw SqlError(TakenPartLoweredText(QStringLiteral("Kredi kartı"), double(stored.card) / 100));
        if (now.tickets != stored.tickets)
            throw SqlError(TakenPartLoweredText(QStringLiteral("Ticket"), double(stored.tickets) / 100));
        if (now.open < stored.open)
            throw SqlError(TakenPartLoweredText(QStringLiteral("Açık hesap"), double(stored.open) / 100));
    };
}

// The close did not happen: closed by another workstation, or refused (the
// bill is open as before and "&Yazdır" may be pressed again).
TRoomChargePayment::PayResult TRoomChargePayment::payRefused(const SettleResult &r)
{
    if (r.alreadyClosed) {
        m_fdm.ShowMessageDialog(r.error, false, 20, kRed);
        // m_started is cleared so a later Cancel drops nothing.
        m_started = false;
        return PayResult::ClosedElsewhere;
    }
    if (!r.error.isEmpty())
        m_fdm.ShowMessageDialog(StoppedText(r.error), false, 20, kRed);
    // Printing is enabled again so "&Yazdır" can be pressed after a correction.
    m_printEnabled = true;
    Q_EMIT amountsChanged();
    return PayResult::Refused;
}

// After the close: the bill printed and, for a bill paid partly in the till
// of a table-service department, the invoice.
void TRoomChargePayment::printAfterPayment(const PaySettings &settings, bool paidInTill)
{
    // A PrintBill hook, when set, replaces the printing object's own bill print.
    if (settings.printAfter)
        billpay::Guarded(PrintBill ? PrintBill : [this] { m_printing.PrintBill(); });
    // The invoice is printed only on table-service tills and only when cash or card carried part
    // of the total.
    if (settings.autoInvoice && m_fdm.Till().TableServiceMode && paidInTill) {
        m_fdm.ShowMessageDialog(InvoiceText(), false, 20, kMaroon);
        const bool direct = settings.direct;
        billpay::Guarded([&] {
            if (PrintInvoice)
                PrintInvoice(direct);
            else if (direct)
                PrintFR3Document(QStringLiteral("AdsFatura.FR3"), {m_fdm.tAdisyon, m_fdm.tAdsSatir}, false);
            else
                RunFR3Report(QStringLiteral("AdsFatura.FR3"), {m_fdm.tAdisyon, m_fdm.tAdsSatir}, false);
        });
    }
}

TRoomChargePayment::PayResult TRoomChargePayment::Pay()
{
    const dberror::Intent intent(QStringLiteral("oda hesabına ödeme alınıyor"));
    TDDSet &b = Bill();
    // A window that was not started, or a bill that is closed or empty, is refused without a
    // message.
    if (!m_started || !b.Active() || b.IsEmpty())
        return PayResult::Refused;
    if (!payChecks())
        return PayResult::Refused;
    // The total in words goes into the bill's edit first; a failure is
    // raised with the print still enabled.
    writeAmountInWords();
    // Printing is disabled from here until the close fails (payRefused) or the window closes.
    m_printEnabled = false;
    // Settings read before the transaction begins.
    PaySettings settings;
    settings.limits = LimitCheckOn();
    settings.printAfter = ReadSetting(settings::OdemeAldaAdisyonuYazdir);
    settings.dirty =
        ReadSetting(settings::MasaKalkincaMasayiKirliStatusuneKoy);
    settings.autoInvoice = ReadSetting(settings::PesinOdemedeOtomatikFatura);
    // The direct flag is read from a section named after the till's department followed by
    // "Adisyon"; its default is "1" and any value but "0" prints directly.
    settings.direct = ReadParam(m_fdm.Till().DepartmentName + QStringLiteral("Adisyon"), QStringLiteral("Adisyonu Direkt Yazdir F.R."),
                                QStringLiteral("1")) != QLatin1String("0");
    CashAccountRoom();
    // The kitchen gets the lines not sent yet while the bill is still open.
    if (settings.printAfter) {
        m_fdm.SendOrders();
        m_fdm.MergeBillLines();
    }
    const double total = b.AsFloat(QStringLiteral("TOPLAM"));
    // The shares are taken before the close because CloseBillDataSets follows it; a zero total
    // gives zero shares and no invoice.
    const double cashShare = total != 0 ? b.AsFloat(QStringLiteral("ONAKIT")) / total : 0;
    const double cardShare = total != 0 ? b.AsFloat(QStringLiteral("OKK")) / total : 0;
    // Passed as `before` to the close: a bill still without FISNO is numbered by the printing.
    auto before = [this, &b] {
        if (b.AsInteger(QStringLiteral("FISNO")) == 0)
            m_printing.AssignBillNumber();
    };
    const SettleResult r = CloseBillWithPostings(m_fdm, 1, true, afterPostings(settings), before, whileStored());
    if (r.alreadyClosed || !r.ok)
        return payRefused(r);
    // Notices returned by a successful close are shown one by one before printing.
    for (const QString &n : r.notices)
        ShowMessage(n);
    printAfterPayment(settings, cashShare > 0 || cardShare > 0);
    // The bill data sets are closed and m_started cleared, so a later Cancel does nothing.
    m_fdm.CloseBillDataSets();
    m_started = false;
    // ShowWorkPage is an optional hook called last.
    if (ShowWorkPage)
        ShowWorkPage();
    return PayResult::Paid;
}

void TRoomChargePayment::Cancel()
{
    // Only a started window has an edit to drop; after Pay or ClosedElsewhere nothing is dropped.
    if (m_started)
        billpay::DropPendingEdit(Bill());
    m_started = false;
}

// ---- TRoomCharge ------------------------------------------------------------------------------------------

TRoomCharge::TRoomCharge(TFDM &fdm, QObject *parent) : QObject(parent), m_fdm(fdm) {}

bool TRoomCharge::Start()
{
    // Unlike the payment window, only OACIK is written; the stored cash and card stay as they are.
    TDDSet &b = *m_fdm.tAdisyon;
    return billpay::StartEditing(b, [&] {
        // What was already taken stays; the folio takes what the till's parts
        // (cash, card, tickets) leave of the total.
        const qint64 total = CentsOf(b, QStringLiteral("TOPLAM"));
        const TakenParts taken = TakenSoFar(m_fdm.Connection(), b);
        // A bill that cannot be put into edit makes Start fail.
        if (!b.Edit())
            return false;
        b.SetValue(QStringLiteral("OACIK"), double(total - taken.InTill()) / 100);
        return true;
    });
}

bool TRoomCharge::check(const QString &roomIn, const QString &cardIn, QString *refusal)
{
    // Each call resets the account, type and labels, so a refusal leaves no earlier account
    // behind.
    m_room = roomIn.trimmed();
    m_card = cardIn.trimmed();
    m_labels = Labels();
    m_account = TAccount();
    m_type.clear();
    if (m_room.isEmpty() && m_card.isEmpty()) {
        *refusal = SelectAccountText();
        return false;
    }
    const TDDSet &b = *m_fdm.tAdisyon;
    // The person is the bill's FKISINO, or "1" when empty; a card lookup replaces it with the
    // card's slot.
    m_person = b.Active() && !b.IsEmpty() ? b.AsString(QStringLiteral("FKISINO")) : QString();
    if (m_person.isEmpty())
        m_person = QStringLiteral("1");
    TAccount a;
    const bool byRoom = !m_room.isEmpty();
    if (byRoom) {
        // Here a room wins over a card: giving one clears the card, the reverse of
        // FindAccountAndSetPayment.
        m_card.clear();
        a = FindByRoom(m_fdm.Connection(), m_room);
        if (!a.Found()) {
            *refusal = WrongRoomText();
            return false;
        }
    } else {
        a = FindByCard(m_fdm.Connection(), m_card);
        if (!a.Found()) {
            *refusal = WrongCardText();
            return false;
        }
        m_person = a.person;
    }
    if (a.IsStay()) {
        const QString kind = Text(a.row, "KONAKLAMA").trimmed();
        // Only SOLD and COMP stays may be charged; this check does not read the FCOMP and HUSE
        // switches.
        if (kind != QLatin1String("SOLD") && kind != QLatin1String("COMP")) {
            *refusal = SoldOrCompText();
            return false;
        }
        const QString room = Text(a.row, "ODANO");
        // A room starting with 'G' is refused as checked out, which can only happen when the stay
        // was found by card in the second pass or by room.
        if (room.startsWith(QLatin1Char('G'))) {
            *refusal = CheckedOutText();
            return false;
        }
        if (room == CashAccountRoom() && !CashFolioAllowed(m_fdm.Connection())) {
            *refusal = CashFolioText();
            return false;
        }
        m_labels.room = room;
        m_labels.person = m_person;
        m_labels.guest1 = Text(a.row, "MADI1");
        m_labels.guest2 = Text(a.row, "MADI2");
        m_labels.board = Text(a.row, "PAN");
        m_labels.agency = Text(a.row, "ACENTA");
        m_labels.stayType = kind;
        m_labels.discount = Text(a.row, "FOLYOIND");
        m_labels.limit = Text(a.row, "HLIMITI");
        // Pax, status and note are filled only for a lookup by room.
        if (byRoom) {
            m_labels.pax = Text(a.row, "KISI") + QLatin1Char('+') + Text(a.row, "COCUK") + QLatin1Char('+') + Text(a.row, "COCUK2");
            m_labels.status = Text(a.row, "CCTYPE");
            const QString noteColumn =
                ReadSetting(settings::HesapAlNottaGozukecekNot);
            // The setting names a CIN column; its upper-cased name is looked up in the row, and an
            // empty or unknown name gives an empty note.
            m_labels.note = a.row.value(noteColumn.trimmed().toUpper()).toString();
        }
    } else {
        m_labels.guest1 = Text(a.row, "ADISOYADI");
        m_labels.room = Text(a.row, "KODU");
        m_labels.stayType = Text(a.row, "KARTTURU");
        m_labels.discount = Text(a.row, "INDORAN");
        m_labels.limit = Text(a.row, "KREDILIMITI");
    }
    // Stored only after every check has passed, so Charge always works on an accepted account.
    m_type = a.type;
    m_labels.type = m_type;
    m_account = a;
    return true;
}

bool TRoomCharge::Check(const QString &room, const QString &card)
{
    QString refusal;
    try {
        if (check(room, card, &refusal))
            return true;
    } catch (const SqlError &e) {
        // A database error during the lookup is shown the same way as a refusal.
        refusal = e.message();
    }
    ShowError(refusal);
    return false;
}

bool TRoomCharge::Charge(const QString &room, const QString &card)
{
    if (!Check(room, card))
        return false;
    TDDSet &b = *m_fdm.tAdisyon;
    const TAccount a = m_account;
    const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
    // The questions come before anything is locked or written.
    const bool nameByPerson = ReadSetting(settings::KisiNoyaGoreIsmiGoster);
    const bool postChargeSql =
        ReadSetting(settings::FolyoyaYazarkenFiyatlariSQLIleDuzenle);
    const bool limits = LimitCheckOn();
    std::optional<double> discount;
    const double billRate = b.AsFloat(QStringLiteral("INDORAN"));
    if (a.IsStay()) {
        const double rate = a.row.value(QStringLiteral("FOLYOIND")).toDouble();
        // Asked only when the account's rate is non-zero and differs from the bill's INDORAN; "no"
        // keeps the bill's rate.
        if (rate != 0 && !money::Same(rate, billRate) &&
            AskYesNo(QStringLiteral("Folyodaki İndirim Yüzdesi ") + QString::number(rate) + QStringLiteral(" Uygulansın mı ?")))
            discount = rate;
    } else {
        const double rate = a.row.value(QStringLiteral("INDORAN")).toDouble();
        if (rate != 0 && !money::Same(rate, billRate) &&
            AskYesNo(QStringLiteral("Karttaki İndirim Yüzdesi %") + QString::number(rate) + QStringLiteral("İndirim Uygulansın mı ?")))
            discount = rate;
    }
    const QString person = m_person;
    // Everything inside runs as one change of the bill through ChangeBill; any SqlError thrown
    // here refuses the charge.
    return m_fdm.ChangeBill([&] {
        // The parts taken, as the stored bill carries them under its lock: the
        // account takes only what they leave of the total.
        TRivuvezDB &db = m_fdm.Connection();
        // Read inside ChangeBill, so the split is the stored one at the moment of writing rather
        // than the one seen at Start.
        const TakenParts taken = StoredParts(db, key);
        auto folioPart = [&] {
            const qint64 total = CentsOf(b, QStringLiteral("TOPLAM"));
            const QString refusal = KeptPartsRefusal(taken, total, a.type, true);
            if (!refusal.isEmpty())
                throw SqlError(refusal);
            // Example: total 100.00 with stored cash 20.00 and tickets 10.00 gives a folio part of
            // 70.00; folio is passed as true, so an open part is never refused here.
            return total - taken.InTill();
        };
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
        b.SetValue(QStringLiteral("TUR"), a.type);
        if (a.IsStay()) {
            b.SetValue(QStringLiteral("MKNO"), a.stay);
            const QVariantMap stay = StayRow(m_fdm.Connection(), a.stay);
            if (stay.isEmpty())
                throw SqlError(StayNotFoundText());
            b.SetValue(QStringLiteral("MUSTERIKODU"), QString::number(a.stay));
            b.SetValue(QStringLiteral("MODANO"), Text(stay, "ODANO"));
            QString name = Text(stay, "MADI1");
            bool digit = false;
            const int n = person.toInt(&digit);
            // Example: person "3" with the name setting on writes MADI3; person "7", a non-number
            // or the setting off keeps MADI1.
            if (nameByPerson && digit && n >= 1 && n <= 5)
                name = stay.value(QStringLiteral("MADI") + QString::number(n)).toString();
            b.SetValue(QStringLiteral("MODAADI"), name);
            // A stay always gets INDORAN, the accepted rate or the bill's own; a staff account
            // changes it only when a rate was accepted.
            b.SetValue(QStringLiteral("INDORAN"), discount ? *discount : billRate);
        } else {
            b.SetValue(QStringLiteral("MKNO"), 0);
            b.SetValue(QStringLiteral("MUSTERIKODU"), Text(a.row, "KODU"));
            b.SetValue(QStringLiteral("MODANO"), Text(a.row, "KODU"));
            b.SetValue(QStringLiteral("MODAADI"), Text(a.row, "ADISOYADI"));
            if (discount)
                b.SetValue(QStringLiteral("INDORAN"), *discount);
        }
        b.SetValue(QStringLiteral("FKISINO"), person);
        b.SetValue(QStringLiteral("OACIK"), double(folioPart()) / 100);
        // Posted before the post-charge files so they see the account and the folio part.
        if (!b.Post())
            throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
        // Post-charge files run only for stays; the lines and the bill record are read again
        // because the files may change them.
        if (a.IsStay() && postChargeSql) {
            RunPostChargeSql(db, key);
            m_fdm.ReloadLines();
            if (!b.RefreshRecord())
                throw SqlError(QStringLiteral("Adisyon okunamadı."));
        }
        m_fdm.RecalcBillTotals();
        // The post-charge files may have changed the prices: the folio part
        // follows the total.
        const qint64 open = folioPart();
        // OACIK is written again only when its cents differ from the recomputed part.
        if (open != CentsOf(b, QStringLiteral("OACIK"))) {
            if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
                throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
            b.SetValue(QStringLiteral("OACIK"), double(open) / 100);
            if (!b.Post())
                throw SqlError(QStringLiteral("Adisyon kaydedilemedi."));
        }
        if (limits) {
            // The bill's own earlier postings are left out of the balance and the new open part
            // added: balance 400.00, open 120.00 and limit 500.00 are refused.
            if (a.IsStay())
                CheckFolioLimit(db, a.stay, double(open) / 100, key);
            else
                CheckStaffLimit(db, a.staffCode, double(open) / 100, key);
        }
    });
}

void TRoomCharge::BindCard(const QString &roomIn, const QString &cardIn)
{
    const QString room = roomIn.trimmed(), card = cardIn.trimmed();
    if (room.isEmpty() || card.isEmpty())
        throw SqlError(BindBothText());
    TRivuvezDB &db = m_fdm.Connection();
    // Only slots 1 and 2 of the room's newest stay are bound, and the 'G' filter is not applied
    // here.
    const QVariantMap row = FirstRow(db, QStringLiteral("SELECT KNO,MKARTNO1,MKARTNO2 FROM CIN WHERE ODANO = ? ORDER BY KNO DESC"), {room});
    if (row.isEmpty())
        throw SqlError(BindNoRoomText());
    QString slot;
    if (Text(row, "MKARTNO1").trimmed().isEmpty())
        slot = QStringLiteral("MKARTNO1");
    else if (Text(row, "MKARTNO2").trimmed().isEmpty())
        slot = QStringLiteral("MKARTNO2");
    else
        throw SqlError(BindFullText());
    // Written only while the slot is still empty: two workstations binding
    // at once do not overwrite each other's card.
    auto q = Query(db, QStringLiteral("UPDATE CIN SET %1=? WHERE KNO=? AND (%1 IS NULL OR %1='')").arg(slot),
                   {card, row.value(QStringLiteral("KNO"))});
    // One affected row means this call filled the slot; otherwise the slot was filled in between
    // and the room is reported as full.
    if (q->numRowsAffected() != 1)
        throw SqlError(BindFullText());
    ShowMessage(BoundText());
}

QString TRoomCharge::RoomOfCard(const QString &card) const
{
    const QString c = card.trimmed();
    if (c.isEmpty())
        return QString();
    // All five slots are searched; rooms not starting with 'G' come first, then the newest stay,
    // and an empty string is returned when no stay holds the card.
    const QVariantMap row = FirstRow(
        m_fdm.Connection(), QStringLiteral("SELECT ODANO FROM CIN WHERE MKARTNO1=? OR MKARTNO2=? OR MKARTNO3=? OR MKARTNO4=? OR MKARTNO5=?"
                       " ORDER BY CASE WHEN ODANO LIKE 'G%' THEN 1 ELSE 0 END, KNO DESC"),
        {c, c, c, c, c});
    return Text(row, "ODANO");
}
