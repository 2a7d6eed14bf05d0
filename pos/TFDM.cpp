#include "pos/TFDM.h"

#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "pos/PosLog.h"
#include "pos/RoomCharge.h"
#include "core/base/Prompter.h"
#include "core/session/ReportedError.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TableActions.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"
#include "core/base/TurkishCase.h"

#include <QLocale>
#include <QSqlQuery>

// ---- Working values ---------------------------------------------------------

void ResetPosValues()
{
    tableactions::Switches = tableactions::StartSwitches();
}

TFDM *FDM = nullptr;

namespace {

const QString kSale = QStringLiteral("SATIS");
const QString kCashAccount = QStringLiteral("T9999");
const QString kHappyHour = QStringLiteral("Happy Hour Uygulanacak Departmanlar, Saatleri ve Oranlari");

// The stored lines of a bill as its totals need them. Each line counts with
// its amount in cents, as it is stored and printed (TUTAR), less its discount
// in cents, so the printed lines add up to the printed totals.
const QString kBillLines = QStringLiteral(
    "SELECT A.ADET,A.BIRIMFIYAT,A.INDORAN,U.TURU FROM ADSSATIR A LEFT JOIN URUN U ON U.KODU=A.URUNKODU "
    "WHERE A.FISCOUNTER=?");

// The product as line pricing reads it, with the names and group the line
// shows (its code is the one asked for: not read back).
const QString kProductForLine =
    QStringLiteral("SELECT DOVIZ,FIYAT,MALIYET,ADI,ADI2,ADI3,ADI4,ADI5,GRUP,TURU FROM URUN WHERE KODU=?");

// The lines of a bill with their product's names and group.
const QString kLinesSelect = QStringLiteral(
    "SELECT ADSSATIR.*,URUN.ADI AS URUNADI,URUN.ADI2 AS ADI2,URUN.ADI3 AS ADI3,URUN.ADI4 AS ADI4,"
    "URUN.ADI5 AS ADI5,URUN.GRUP AS GRUBU,URUN.TURU AS URUNTURU FROM ADSSATIR LEFT JOIN URUN ON "
    "URUN.KODU=ADSSATIR.URUNKODU WHERE ADSSATIR.FISCOUNTER=");

// The stored sums of a bill's lines, which a change of one line moves by the
// difference it makes (TFDM::LineSums). SATIRNET is null when they are not
// known (a bill written elsewhere, lines changed by a statement of their own):
// the next change adds up the stored lines.
const QString kSumNet = QStringLiteral("SATIRNET"), kSumDiscount = QStringLiteral("SATIRIND"),
              kSumFood = QStringLiteral("SATIRY"), kSumDrink = QStringLiteral("SATIRI");

// Totals that a post recomputes from the lines (never a conflict of their own).
const QSet<QString> kDerivedTotals = {QStringLiteral("STOPLAM"), QStringLiteral("INDTOPLAM"), QStringLiteral("TOPLAM"),
                                      QStringLiteral("YTOPLAM"), QStringLiteral("ITOPLAM"), QStringLiteral("DTOPLAM"),
                                      QStringLiteral("SERVISTUTAR"), kSumNet, kSumDiscount, kSumFood, kSumDrink};

// Money columns of a bill, stored in cents.
const QStringList kBillMoney = {QStringLiteral("STOPLAM"), QStringLiteral("INDTOPLAM"), QStringLiteral("SERVISTUTAR"),
                                QStringLiteral("TOPLAM"), QStringLiteral("YTOPLAM"), QStringLiteral("ITOPLAM"),
                                QStringLiteral("DTOPLAM"), QStringLiteral("ONAKIT"), QStringLiteral("OKK"),
                                QStringLiteral("OTICKET"), QStringLiteral("OTICKET2"), QStringLiteral("OTICKET3"),
                                QStringLiteral("OTICKET4"), QStringLiteral("OACIK"), QStringLiteral("VPARA"),
                                kSumNet, kSumDiscount, kSumFood, kSumDrink};

bool On(const QString &value)
{
    return value == QLatin1String("1");
}

// A text read as a whole number, 0 when it is not one.
int WholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString Money2(double v)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2);
}

// Runs a statement with bound values through the connection's prepared
// statements; throws SqlError.
CachedQuery Query(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    QString err;
    CachedQuery q = db.RunCached(sql, &err, values);
    if (!q)
        throw db.FailureError(err);
    return q;
}

// The bill's calculated fields once, when the outermost of these ends, not
// after each value set meanwhile (TFDM::tAdisyonCalcFields waits while the
// depth is above 0).
struct CalcAtEnd {
    TDDSet &b;
    int &defer;
    CalcAtEnd(TDDSet &ds, int &d) : b(ds), defer(d) { ++defer; }
    ~CalcAtEnd()
    {
        if (--defer != 0 || !b.Active())
            return;
        try {
            b.CalculateFields();
        } catch (const SqlError &) {
            // shown values only; they are calculated again with the next change
        }
    }
};

// Field events off while values are set that are not a user's change
// (rounding, the stored line amount, a retried post).
struct Quiet {
    int &depth;
    explicit Quiet(int &d) : depth(d) { ++depth; }
    ~Quiet() { --depth; }
};

}  // namespace

const QStringList &TFDM::LineChangeColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("FISCOUNTER"), QStringLiteral("MASANO"),     QStringLiteral("TUR"),
                      QStringLiteral("DEPKODU"),    QStringLiteral("ADISYONNO"),  QStringLiteral("MUSTERIADI"),
                      QStringLiteral("INDORAN"),    QStringLiteral("SERVISORAN")};
        return c + kBillMoney;
    }();
    return columns;
}

// ---- Creation ------------------------------------------------------------------

TFDM::TFDM(TRivuvezDB *db, QObject *parent) : QObject(parent), m_db(db)
{
    auto make = [this](const QString &name) {
        auto *ds = new TDDSet(m_db, this);
        ds->setObjectName(name);
        return ds;
    };
    tAdisyon = make(QStringLiteral("tAdisyon"));
    tAdsSatir = make(QStringLiteral("tAdsSatir"));
    tLUrun = make(QStringLiteral("tLUrun"));
    tUrun = make(QStringLiteral("tUrun"));
    tMenu = make(QStringLiteral("tMenu"));
    tDepart = make(QStringLiteral("tDepart"));
    tDepartL = make(QStringLiteral("tDepartL"));
    tGarson = make(QStringLiteral("tGarson"));
    tMasa = make(QStringLiteral("tMasa"));
    tLMasa = make(QStringLiteral("tLMasa"));
    tOdaNo = make(QStringLiteral("tOdaNo"));
    TCIN = make(QStringLiteral("TCIN"));
    TMUST = make(QStringLiteral("TMUST"));
    tMasaRez = make(QStringLiteral("tMasaRez"));
    tHesapIsl = make(QStringLiteral("tHesapIsl"));
    qSip = make(QStringLiteral("qSip"));
    qAdisyon = make(QStringLiteral("qAdisyon"));
    qAdsSatir = make(QStringLiteral("qAdsSatir"));
    qSipVar = make(QStringLiteral("qSipVar"));
    qAdisyonVar = make(QStringLiteral("qAdisyonVar"));

    wireBill();
    wireLines();
    wireLists();

    Clock = [] { return zclock::Now(); };
    if (!FDM)
        FDM = this;
    DataModuleCreate();
}

void TFDM::wireBill()
{
    tAdisyon->eTableName = QStringLiteral("ADISYON");
    using schema::ColType;
    for (const char *f : {"USDTOPLAM", "EUROTOPLAM", "USDTOPLAMF", "EUROTOPLAMF", "PUSTU", "YKDV", "IKDV", "DKDV",
                          "YMATRAH", "IMATRAH", "DMATRAH", "FTOPLAM", "KALAN", "TLTOPLAM", "MUSTERIBAKIYE2", "INDTUTAR"})
        tAdisyon->CalcFields.append({QLatin1String(f), ColType::Float});
    tAdisyon->CalcFields.append({QStringLiteral("MCITARIHI"), ColType::Date});
    tAdisyon->CalcFields.append({QStringLiteral("MCOUTTARIHI"), ColType::Date});
    tAdisyon->CalcFields.append({QStringLiteral("DEPADI"), ColType::Text});
    tAdisyon->CalcFields.append({QStringLiteral("GADI"), ColType::Text});
    tAdisyon->OnNewRecord = [this](TDDSet &ds) { tAdisyonNewRecord(ds); };
    tAdisyon->BeforePost = [this](TDDSet &ds) { tAdisyonBeforePost(ds); };
    tAdisyon->OnCalcFields = [this](TDDSet &ds) { tAdisyonCalcFields(ds); };
    tAdisyon->OnFieldChange = [this](TDDSet &ds, const QString &f) { tAdisyonFieldChange(ds, f); };
    // The lines follow the bill.
    auto follow = [this](TDDSet &) {
        if (!tAdisyon->Active())
            return;
        const int key = tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
        if (tAdsSatir->Active() && key == m_linesKey)
            return;
        openLines();
    };
    tAdisyon->AfterOpen = [this, follow](TDDSet &ds) {
        // Read now, not under the lock of a change under way.
        m_billReadLocked = false;
        follow(ds);
        Q_EMIT BillOpenChanged(true);
    };
    tAdisyon->AfterScroll = follow;
    tAdisyon->AfterCancel = follow;
    tAdisyon->AfterClose = [this](TDDSet &) {
        tAdsSatir->Close();
        Q_EMIT BillOpenChanged(false);
    };
}

void TFDM::wireLines()
{
    tAdsSatir->eTableName = QStringLiteral("ADSSATIR");
    tAdsSatir->eOrder = QStringLiteral("H,COUNTER");
    tAdsSatir->BeforeOpen = [this](TDDSet &ds) {
        const int key = tAdisyon->Active() ? tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) : 0;
        m_linesKey = key;
        ds.CommandText = kLinesSelect + QString::number(key) + QStringLiteral(" ORDER BY ") + ds.eOrder;
    };
    tAdsSatir->AfterOpen = [this](TDDSet &ds) {
        // Lines written elsewhere may lack a discount (made 0) or a stored
        // amount in step with quantity and price (written again).
        if (m_fixingLines)
            return;
        checkStoredSums();
        const int discount = ds.FindField(QStringLiteral("INDORAN")), amount = ds.FindField(QStringLiteral("TUTAR")),
                  quantity = ds.FindField(QStringLiteral("ADET")), price = ds.FindField(QStringLiteral("BIRIMFIYAT"));
        bool noDiscount = false, staleAmount = false;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            noDiscount = noDiscount || ds.Value(r, discount).isNull();
            const QVariant stored = ds.Value(r, amount);
            staleAmount = staleAmount || stored.isNull() ||
                          money::Cents(stored.toDouble()) !=
                              money::Cents(ds.Value(r, quantity).toDouble() * ds.Value(r, price).toDouble());
        }
        if (!noDiscount && !staleAmount)
            return;
        const QString key = QString::number(m_linesKey);
        if (noDiscount)
            ExecSQLLineOn(Connection(), QStringLiteral("UPDATE ADSSATIR SET INDORAN=0 WHERE INDORAN IS NULL AND FISCOUNTER=") + key);
        if (staleAmount)
            ExecSQLLineOn(Connection(), QStringLiteral("UPDATE ADSSATIR SET TUTAR=ROUND(ADET*BIRIMFIYAT,2) WHERE FISCOUNTER=") + key);
        m_fixingLines = true;
        ds.Open();
        m_fixingLines = false;
    };
    tAdsSatir->AfterClose = [this](TDDSet &) { m_linesKey = -1; };
    // A bill is stored before its first line.
    tAdsSatir->BeforeInsert = [this](TDDSet &) {
        if (tAdisyon->Active() && tAdisyon->GetState() == TDDSet::dsInsert && !tAdisyon->Post())
            throw AbortOperation();
    };
    tAdsSatir->OnNewRecord = [this](TDDSet &ds) { tAdsSatirNewRecord(ds); };
    tAdsSatir->OnFieldChange = [this](TDDSet &ds, const QString &f) { tAdsSatirFieldChange(ds, f); };
    tAdsSatir->BeforeEdit = [this](TDDSet &ds) { tAdsSatirBeforeEdit(ds); };
    tAdsSatir->BeforeDelete = [this](TDDSet &ds) { tAdsSatirBeforeDelete(ds); };
    tAdisyon->BeforeDelete = [this](TDDSet &ds) { tAdisyonBeforeDelete(ds); };
    tAdsSatir->BeforePost = [this](TDDSet &ds) { tAdsSatirBeforePost(ds); };
    tAdsSatir->AfterPost = [this](TDDSet &ds) { tAdsSatirAfterPost(ds); };
    tAdsSatir->AfterDelete = [this](TDDSet &ds) { tAdsSatirAfterPost(ds); };
    // Every post and delete of the bill and its lines is a change of the bill.
    tAdisyon->WriteScope = [this](TDDSet::WriteKind, const std::function<void()> &write) { RunBillChange(write); };
    // Whether a closed bill's lines may be deleted is the deletion's own rule
    // (tAdsSatirBeforeDelete, on the stored bill).
    tAdsSatir->WriteScope = [this](TDDSet::WriteKind kind, const std::function<void()> &write) {
        runBillChange(write, kind == TDDSet::WriteKind::Delete);
    };
}

void TFDM::wireLists()
{
    tLUrun->CommandText = QStringLiteral("SELECT KODU,ADI,ADI2,ADI3,ADI4,ADI5,FIYAT,GRUP,TURU FROM URUN ORDER BY ADI");
    tLUrun->eNotClrCT = true;
    tUrun->CommandText = QStringLiteral("SELECT KODU,ADI,FIYAT,GRUP FROM URUN");
    tUrun->eNotClrCT = true;
    tMenu->eTableName = QStringLiteral("URUN");
    tMenu->eColumns = QStringLiteral("KODU,ADI,ADI4,ADI5,MALIYET,FIYAT,KALAN");
    tMenu->eOrder = QStringLiteral("KODU");
    tDepart->AfterOpen = [this](TDDSet &ds) { tDepartAfterOpen(ds); };
    tDepartL->CommandText = QStringLiteral("SELECT  * FROM [DEPART]");
    tDepartL->eNotClrCT = true;
    tGarson->eTableName = QStringLiteral("GARSON");
    tGarson->eOrder = QStringLiteral("GADI");
    tMasa->eTableName = QStringLiteral("MASALAR");
    tMasa->BeforeOpen = [this](TDDSet &ds) { tLMasaBeforeOpen(ds); };
    tLMasa->BeforeOpen = [this](TDDSet &ds) { tLMasaBeforeOpen(ds); };
    tOdaNo->CommandText =
        QStringLiteral("SELECT ODANO+' : '+MADI1 AS ODA,ODANO, KNO FROM CIN WHERE ODANO NOT LIKE 'G%' ORDER BY ODANO");
    tOdaNo->eNotClrCT = true;
    TCIN->CommandText = QStringLiteral("SELECT KNO,ODANO,MADI1 FROM [CIN]");
    TCIN->eNotClrCT = true;
    TMUST->CommandText = QStringLiteral("SELECT MUSTERIID,UNVAN,KARTNO FROM [MUSTERI]");
    TMUST->eNotClrCT = true;
    tMasaRez->eTableName = QStringLiteral("MASAREZ");
    tMasaRez->eOrder = QStringLiteral("TARIH,SAAT");
    tHesapIsl->eTableName = QStringLiteral("CARIISL");
}

TFDM::~TFDM()
{
    // No events while the module goes away.
    tAdisyon->AfterClose = nullptr;
    tAdsSatir->AfterClose = nullptr;
    if (FDM == this)
        FDM = nullptr;
}

TBillSwitches &TFDM::BillSwitches()
{
    EnsureBillSwitches();
    return m_billSwitches;
}

void TFDM::EnsureBillSwitches()
{
    if (!m_billSwitches.Loaded)
        LoadBillSwitches();
}

void TFDM::LoadBillSwitches()
{
    m_billSwitches = ReadBillSwitches();
}

bool TFDM::KeepBillAtTable()
{
    EnsureBillSwitches();
    return m_billSwitches.BillKeepAtTableMode;
}

TRivuvezDB &TFDM::Connection() const
{
    return dbaccess::Require(tAdisyon->Connection());
}

void TFDM::DataModuleCreate()
{
    Till().SentLineEditAllowed = false;
}

void TFDM::LoadStartSettings()
{
    DepartmentPrices = ReadSetting(settings::DepartmanlardaFarkliFiyatUygula);
    CostPriceOnNonSale =
        ReadSetting(settings::PersonelVeOdenmezdeMaliyetUygula);
    m_settings->RatesFromSettings =
        ReadSetting(settings::KuruCalismaParametrelerindenOku);
    StayDatesOnBill = ReadSetting(settings::KonaklamaTarihleriniHesapla);
    FolioBalanceOnBill =
        ReadSetting(settings::CiktidaFolyoBakiyesiniGoster);
    AutoBillNumber = ReadSetting(settings::AdisyonNosuOtomatikArtsin);
    m_settings->SentLinesEditable = ReadSetting(settings::SiparisiVerilmisSatirDaDegisiklikYapilabilsin);
    m_settings->IntegrationMode = SettingText(settings::EntegrasyonOtelRestoranUye);
}

QDateTime TFDM::Now() const
{
    return Clock ? Clock() : zclock::Now();
}

// ---- Texts -------------------------------------------------------------------------

QString TFDM::UnknownProductText()
{
    return QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz.");
}

QString TFDM::SentLineText()
{
    return QStringLiteral("Sipariş verilen ürün değiştirilemez.");
}

QString TFDM::SentDeleteText()
{
    return QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz ");
}

QString TFDM::AmountLimitText()
{
    return QStringLiteral("Satır tutarı çok büyük; adet ve fiyatı kontrol ediniz.");
}

QString TFDM::ClosedBillText()
{
    return QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.");
}

BillClosedError::BillClosedError() : RefusalError(TFDM::ClosedBillText()) {}

QString TFDM::PaidAboveTotalText(double paid, double total)
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return QStringLiteral("Bu adisyondan %1 ödeme alınmış; adisyon tutarı (%2) alınan ödemenin altına düşemez.")
        .arg(tr.toString(paid, 'f', 2), tr.toString(total, 'f', 2));
}

QString TFDM::PaidBillDeleteText()
{
    return QStringLiteral("Bu adisyondan ödeme alınmış; adisyon silinemez.");
}

QString TFDM::BillWithLinesDeleteText()
{
    return QStringLiteral("Adisyona başka bir terminalde ürün eklenmiş; adisyon silinmedi.");
}

const QStringList &TFDM::PaymentParts()
{
    static const QStringList parts{QStringLiteral("ONAKIT"),   QStringLiteral("OKK"),      QStringLiteral("OTICKET"),
                                   QStringLiteral("OTICKET2"), QStringLiteral("OTICKET3"), QStringLiteral("OTICKET4"),
                                   QStringLiteral("OACIK")};
    return parts;
}

const QStringList &TFDM::TillParts()
{
    static const QStringList parts{QStringLiteral("ONAKIT"),   QStringLiteral("OKK"),      QStringLiteral("OTICKET"),
                                   QStringLiteral("OTICKET2"), QStringLiteral("OTICKET3"), QStringLiteral("OTICKET4")};
    return parts;
}

QString TFDM::NonSaleText()
{
    return QStringLiteral("Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır.");
}

QString TFDM::TakenOnNonSaleText(const QString &type)
{
    return QStringLiteral("Bu adisyondan nakit, kredi kartı veya ticket ile ödeme alınmış; adisyon ") + type.trimmed() +
           QStringLiteral(" hesabına kesilemez.");
}

qint64 TFDM::PaidCents(const TDDSet &bill)
{
    qint64 paid = 0;
    for (const QString &part : PaymentParts())
        if (bill.FindField(part) >= 0)
            paid += money::Cents(bill.AsFloat(part));
    return paid;
}

QString TFDM::ClosedBillDeleteText()
{
    return QStringLiteral("Kapatılmış adisyonda silme yapılamaz.");
}

QString TFDM::NoTableRightText()
{
    return QStringLiteral("Bu Masayı Açma Yetkiniz Yok!");
}

QString TFDM::PaymentTotalText()
{
    return QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! ");
}

QString TFDM::CustomerLimitText()
{
    return QStringLiteral("Hesap Limiti Bu Tutar İçin Yeterli Değildir !");
}

// ---- Opening and closing bills -----------------------------------------------------

bool TFDM::billOpen() const
{
    return tAdisyon->Active() && (!tAdisyon->IsEmpty() || tAdisyon->GetState() == TDDSet::dsInsert);
}

bool TFDM::billEditing() const
{
    return tAdisyon->GetState() == TDDSet::dsEdit || tAdisyon->GetState() == TDDSet::dsInsert;
}

void TFDM::ensureBillEditing()
{
    if (!billEditing() && !tAdisyon->Edit())
        throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
}

void TFDM::openLines()
{
    tAdsSatir->Close();
    QString err;
    if (!tAdsSatir->Open(&err))
        throw SqlError(err);
}

TFDM::OpenResult TFDM::openBill(const QString &tableNo, int fisCounter, QString *error)
{
    try {
        if (!tableNo.isEmpty())
            CheckTableOwnership(tableNo);
        const QString filter = fisCounter != 0 ? QStringLiteral("FISCOUNTER=") + QString::number(fisCounter)
                                               : QStringLiteral("DEPKODU=") + SQLQuote(Till().DepartmentCode) +
                                                     QStringLiteral(" AND MASANO=") + SQLQuote(tableNo);
        CloseBillDataSets();
        m_limitCustomer = 0;   // limits are read again for the next bill
        ResetBillConnection();
        tAdisyon->CommandText.clear();
        tAdisyon->eFilter = filter;
        QString err;
        if (!tAdisyon->Open(&err))
            throw SqlError(err);
        if (tAdisyon->IsEmpty())
            return OpenResult::NoBill;
        // The bill may leave the table while its lines are read (merged,
        // moved or closed on another workstation; the bill then shows as it
        // is stored now): the table has no open bill.
        if (fisCounter == 0 && !turkish::SameKey(tAdisyon->AsString(QStringLiteral("MASANO")), tableNo)) {
            CloseBillDataSets();
            return OpenResult::NoBill;
        }
        return OpenResult::Opened;
    } catch (const SqlError &e) {
        if (error)
            *error = e.message();
    } catch (const AbortOperation &) {
        if (error)
            error->clear();
    }
    return OpenResult::Failed;
}

bool TFDM::OpenTableBill(const QString &tableNo, int fisCounter)
{
    return OpenTableBillResult(tableNo, fisCounter) == OpenResult::Opened;
}

TFDM::OpenResult TFDM::OpenTableBillResult(const QString &tableNo, int fisCounter)
{
    QString err;
    const OpenResult r = openBill(tableNo, fisCounter, &err);
    if (r == OpenResult::Failed)
        ShowMessage(err + QStringLiteral(" : Adisyon Refresh"));
    return r;
}

bool TFDM::OpenOrCreateTableBill(const QString &tableNo, const std::function<void(TDDSet &)> &fill)
{
    QString err;
    for (int tries = 0;; ++tries) {
        QString readError;
        const OpenResult r = openBill(tableNo, 0, &readError);
        if (r == OpenResult::Opened)
            return true;
        if (r == OpenResult::Failed) {
            err = readError;
            break;
        }
        // The table is free: a new bill. Another workstation may open the
        // table at the same moment: the unique rule refuses this bill, and
        // that one is the table's bill, read next time round. When the table
        // is free again by then, the new bill is tried once more.
        if (tries == kNewBillTries)
            break;   // the last insert's error is told
        try {
            if (!tAdisyon->Insert())
                return false;
            tAdisyon->SetValue(QStringLiteral("MASANO"), tableNo);
            tAdisyon->SetValue(QStringLiteral("KISI"), 1);
            if (fill)
                fill(*tAdisyon);
            tAdisyon->Post();
            return true;
        } catch (const SqlError &e) {
            err = e.message();
        } catch (const AbortOperation &) {
            err.clear();
            tries = kNewBillTries - 1;   // no new try: the table is read once more
        }
        if (billEditing())
            tAdisyon->Cancel();
    }
    if (!err.isEmpty())
        ShowMessage(err + QStringLiteral(" : Adisyon Refresh"));
    return false;
}

void TFDM::ResetBillConnection()
{
    tAdisyon->SetConnection(m_db);
    tAdsSatir->SetConnection(m_db);
}

void TFDM::CloseBillDataSets()
{
    tAdsSatir->Close();
    tAdisyon->Close();
}

void TFDM::CheckTableOwnership(const QString &tableNo)
{
    if (!ReadSetting(settings::GarsonSadeceKendiMasalariniGorebilsin))
        return;
    const QVariant owner = dbaccess::First(Connection(), QStringLiteral("SELECT YETKILIKODU FROM ADISYON WHERE DEPKODU=? AND MASANO=?"),
                                           {Till().DepartmentCode, tableNo});
    const bool foreign = owner.isValid() && owner.toString() != Till().SignedInWaiterCode;
    if (!foreign)
        return;
    if (RefreshTableMap)
        RefreshTableMap();
    CloseBillDataSets();
    throw SqlError(NoTableRightText());
}

void TFDM::MarkBillClosed()
{
    if (!billOpen())
        return;
    RunBillChange([this] {
        ensureBillEditing();
        computeTotals(true);
        tAdisyon->SetValue(QStringLiteral("MASANO"), QStringLiteral("Z") + tAdisyon->AsString(QStringLiteral("MASANO")));
        tAdisyon->Post();
    });
}

// ---- Changes of the bill --------------------------------------------------------------

namespace {

struct Depth {
    int &depth;
    explicit Depth(int &d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
};

}  // namespace

void TFDM::RunBillChange(const std::function<void()> &change)
{
    runBillChange(change, false);
}

void TFDM::runBillChange(const std::function<void()> &change, bool closedAllowed, BillReads reads)
{
    if (m_changeDepth > 0) {
        change();
        return;
    }
    TRivuvezDB &db = Connection();
    // Worked out after the transaction ended (committed or rolled back).
    std::optional<CalcAtEnd> calc;
    if (reads != BillReads::WithCalculated)
        calc.emplace(*tAdisyon, m_deferCalc);
    ScopedTransaction transaction(db);
    Depth inside(m_changeDepth);
    struct Unlocked {
        TFDM &m;
        ~Unlocked()
        {
            m.m_billReadLocked = false;
            m.m_lockedLine.reset();
            m.m_productRow.reset();
            m.m_stockAtCommit.clear();
        }
    } unlocked{*this};
    m_productRow.reset();
    m_stockAtCommit.clear();
    m_stockWritten.clear();
    lockBill(closedAllowed, reads);
    // What the stored bill carried when it was locked: a change may not bring
    // its total below the payment taken on it.
    const bool locked = m_billReadLocked;
    const qint64 paidBefore = locked ? PaidCents(*tAdisyon) : 0;
    const qint64 totalBefore = locked ? money::Cents(tAdisyon->AsFloat(QStringLiteral("TOPLAM"))) : 0;
    // ... and no money of the till may come onto a bill that is no sale.
    const TillMoney tillBefore = locked ? TillMoney::Stored(*tAdisyon) : TillMoney();
    change();
    if (locked)
        checkPaidWithinTotal(paidBefore, totalBefore);
    checkNoTillMoneyOnNonSale(tillBefore);
    commitTakingStock(transaction);
}

void TFDM::TakeStockAtCommit(const QString &code, double taken)
{
    if (!code.isEmpty() && taken != 0)
        m_stockAtCommit[code] += taken;
}

// The stocks the change took, each in one statement that gives the new stock
// back, in code order; the last goes with the commit.
void TFDM::commitTakingStock(ScopedTransaction &transaction)
{
    static const QString kTake = QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=? RETURNING KALAN");
    std::vector<std::pair<QString, double>> takes;
    for (const auto &[code, taken] : m_stockAtCommit)
        if (taken != 0)   // taken and given back within the change
            takes.emplace_back(code, taken);
    m_stockAtCommit.clear();
    if (takes.empty()) {
        transaction.Commit();
        return;
    }
    TRivuvezDB &db = Connection();
    QHash<QString, QVariant> written;
    for (size_t i = 0; i + 1 < takes.size(); ++i) {
        QString err;
        auto q = db.RunCached(kTake, &err, {takes[i].second, takes[i].first});
        if (!q)
            throw db.FailureError(err);
        written.insert(takes[i].first, q->next() ? q->value(0) : QVariant());
    }
    QVariantList row;
    transaction.CommitAfter(kTake, {takes.back().second, takes.back().first}, &row);
    written.insert(takes.back().first, row.value(0));
    m_stockWritten = std::move(written);
}

TFDM::TillMoney TFDM::TillMoney::Stored(const TDDSet &bill)
{
    TillMoney t;
    t.key = bill.OldValue(QStringLiteral("FISCOUNTER")).toInt();
    t.type = bill.OldValue(QStringLiteral("TUR")).toString().trimmed();
    for (const QString &part : TillParts())
        t.cents += money::Cents(bill.OldValue(part).toDouble());
    return t;
}

// After a change of a bill, before its commit: a staff, unpaid,
// complimentary or waste bill (any type but a sale) carries no cash, card or
// meal ticket. The reports count those parts on sale bills only, so money
// taken in the till on such a bill would be in the drawer and in no report.
// Such a bill is settled on its account (OACIK) alone. Decided on the stored
// bill as the change leaves it, under the change's lock: a payment typed
// here, a customer of another type linked there, another workstation's
// change meanwhile. A bill stored so before the change (written by an older
// version) may change as long as no more of the till comes onto it. Only a
// bill that is no sale, before or after, is read again.
void TFDM::checkNoTillMoneyOnNonSale(const TillMoney &before)
{
    const TDDSet &b = *tAdisyon;
    const bool shown = b.Active() && !b.IsEmpty() && b.GetState() != TDDSet::dsInsert;
    const int key = before.key != 0 ? before.key : shown ? b.AsInteger(QStringLiteral("FISCOUNTER")) : 0;
    if (key == 0)
        return;
    const bool saleBefore = before.key == 0 || before.type == kSale;
    if (saleBefore && (!shown || b.AsString(QStringLiteral("TUR")).trimmed() == kSale))
        return;   // a sale before and after: the common case, no statement
    QString err;
    auto q = Connection().Run(QStringLiteral("SELECT TUR,") + TillParts().join(QLatin1Char(',')) +
                                  QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?"),
                              &err, {key});
    if (!q)
        throw SqlError(err);
    if (!q->next())
        return;   // gone (its deletion has its own rule)
    const QString type = q->value(0).toString().trimmed();
    qint64 till = 0;
    for (int i = 0; i < TillParts().size(); ++i)
        till += money::Cents(q->value(1 + i).toDouble());
    if (type == kSale || till == 0 || (!saleBefore && till <= before.cents))
        return;
    // Made a bill of another type while it carries money of the till, or
    // money of the till taken on it.
    throw SqlError(saleBefore && !type.isEmpty() ? TakenOnNonSaleText(type) : NonSaleText());
}

// After a change of an open bill, before its commit: the payment taken on it
// (its payment parts) stays within its total. A change that lowers the total
// below what was paid (lines deleted, moved away or given a discount after a
// partial payment) is refused: the money in the drawer would be recorded
// nowhere. Only a bill that carries a payment part is read again.
void TFDM::checkPaidWithinTotal(qint64 paidBefore, qint64 totalBefore)
{
    const TDDSet &b = *tAdisyon;
    if (!b.Active() || b.IsEmpty() || b.GetState() == TDDSet::dsInsert)
        return;
    if (paidBefore == 0 && PaidCents(b) == 0)
        return;   // nothing paid: the common case, no statement
    QString columns = QStringLiteral("MASANO,TOPLAM");
    for (const QString &part : PaymentParts())
        columns += QLatin1Char(',') + part;
    QString err;
    auto q = Connection().Run(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?"), &err,
                              {b.AsInteger(QStringLiteral("FISCOUNTER"))});
    if (!q)
        throw SqlError(err);
    if (!q->next() || q->value(0).toString().startsWith(QLatin1Char('Z')))
        return;   // gone (its deletion has its own rule) or closed by this change
    const qint64 total = money::Cents(q->value(1).toDouble());
    qint64 paid = 0;
    for (int i = 0; i < PaymentParts().size(); ++i)
        paid += money::Cents(q->value(2 + i).toDouble());
    if (paid <= total || (paid <= paidBefore && total >= totalBefore))
        return;   // within, or no worse than it was stored before the change
    throw SqlError(PaidAboveTotalText(double(paid) / 100.0, double(total) / 100.0));
}

// A bill is deleted only when nothing was paid on it and no line is left on
// it, as stored under the change's lock: a line another workstation added a
// moment ago keeps the bill, and a partial payment is never deleted with it.
void TFDM::tAdisyonBeforeDelete(TDDSet &ds)
{
    if (PaidCents(ds) != 0)
        throw SqlError(PaidBillDeleteText());
    QString err;
    auto q = Connection().Run(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"), &err,
                              {ds.AsInteger(QStringLiteral("FISCOUNTER"))});
    if (!q)
        throw SqlError(err);
    if (!q->next())
        throw SqlError(QStringLiteral("Adisyonun satırları okunamadı."));
    if (q->value(0).toInt() != 0)
        throw SqlError(BillWithLinesDeleteText());
}

// The stored bill, locked for the rest of the change, is what the change
// works on: the header takes its stored values, and a closed one refuses
// (unless the change may touch a closed bill; a vanished one always refuses).
void TFDM::lockBill(bool closedAllowed, BillReads reads)
{
    TDDSet &b = *tAdisyon;
    // A new bill is stored by this change itself (its table's unique rule
    // guards it); nothing is open, nothing to lock.
    if (!b.Active() || b.IsEmpty() || b.GetState() == TDDSet::dsInsert)
        return;
    // A change of the lines reads what it decides on and writes; a header
    // edited here is compared whole with the stored row.
    const bool narrow = reads == BillReads::LineChange && b.GetState() == TDDSet::dsBrowse;
    const QString lock = Connection().LockRowsClause();
    QStringList conflicts;
    if (!(narrow ? b.RebaseFields(LineChangeColumns(), lock, &conflicts) : b.RebaseRecord(lock, &conflicts)) ||
        (!closedAllowed && b.OldValue(QStringLiteral("MASANO")).toString().startsWith(QLatin1Char('Z'))))
        throw BillClosedError();
    // The record's original values are the stored row now, and stay so for
    // the rest of the change: its own posts of the bill move them along.
    m_billReadLocked = true;
    // Totals follow the stored lines; they are recomputed, never a conflict.
    for (const QString &c : std::as_const(conflicts))
        if (!kDerivedTotals.contains(c.toUpper()))
            throw SqlError(TDDSet::LostUpdateText());
}

bool TFDM::ChangeBill(const std::function<void()> &change, BillReads reads)
{
    if (m_changeDepth > 0) {
        change();
        return true;
    }
    const TDDSet &l = *tAdsSatir;
    const int billKey = billOpen() && tAdisyon->GetState() != TDDSet::dsInsert
                            ? tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"))
                            : 0;
    const int lineKey = l.Active() && !l.IsEmpty() && l.GetState() != TDDSet::dsInsert
                            ? l.AsInteger(QStringLiteral("COUNTER"))
                            : 0;
    QString err;
    try {
        runBillChange(change, false, reads);
        return true;
    } catch (const SqlError &e) {
        err = e.message();
    } catch (const AbortOperation &) {
    }
    qCDebug(lcPos).noquote() << "change of bill" << billKey << "rolled back:" << (err.isEmpty() ? QStringLiteral("abandoned") : err);
    resync(billKey, lineKey);
    if (!err.isEmpty())
        CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), err);
    return false;
}

// After a rolled-back change: the bill and its lines as they are stored. A
// bill closed meanwhile (or gone) is put away; a failure to read it again is
// not told (the change's own failure is).
void TFDM::resync(int billKey, int lineKey)
{
    TDDSet &l = *tAdsSatir;
    TDDSet &b = *tAdisyon;
    try {
        if (l.GetState() == TDDSet::dsEdit || l.GetState() == TDDSet::dsInsert)
            l.Cancel();
        if (b.GetState() == TDDSet::dsEdit || b.GetState() == TDDSet::dsInsert)
            b.Cancel();
    } catch (const SqlError &) {
    } catch (const AbortOperation &) {
    }
    if (billKey == 0)
        return;
    QString err;
    const OpenResult r = openBill(QString(), billKey, &err);
    if (r != OpenResult::Opened || b.AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'))) {
        CloseBillDataSets();
        if (RefreshTableMap)
            RefreshTableMap();
        return;
    }
    if (lineKey != 0 && l.Active())
        l.Locate(QStringLiteral("COUNTER"), lineKey);
}

void TFDM::NoteLockedLine(const QVariant &key, const QVariantList &stored)
{
    m_lockedLine.reset();
    if (m_changeDepth == 0 || !tAdisyon->Active() || tAdisyon->IsEmpty() || stored.size() != 6)
        return;
    m_lockedLine = LockedLine{key, tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), stored};
}

void TFDM::LockStoredLine(bool deleting)
{
    m_storedLine.reset();
    const std::optional<LockedLine> noted = std::exchange(m_lockedLine, std::nullopt);
    const TDDSet &l = *tAdsSatir;
    if (!l.Active() || l.IsEmpty() || l.GetState() == TDDSet::dsInsert)
        return;
    const QVariant key = l.OldValue(QStringLiteral("COUNTER"));
    const int bill = l.OldValue(QStringLiteral("FISCOUNTER")).toInt();
    // URUNKODU, ADET, BIRIMFIYAT, YAZ, SIP, INDORAN as stored: read under the
    // lock now, or as the same change read them under the lock a moment ago.
    QVariantList stored;
    if (noted && m_changeDepth > 0 && noted->bill == bill && noted->key.toLongLong() == key.toLongLong()) {
        stored = noted->values;
    } else {
        auto q = Query(Connection(), QStringLiteral("SELECT URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,INDORAN FROM ADSSATIR WHERE COUNTER=? AND FISCOUNTER=?") +
                           Connection().LockRowsClause(),
                       {key, l.OldValue(QStringLiteral("FISCOUNTER"))});
        if (!q->next())
            throw SqlError(TDDSet::LostUpdateText());
        for (int i = 0; i < 6; ++i)
            stored << q->value(i);
    }
    m_storedLine = StoredLine{key, bill, stored.at(0).toString(), stored.at(1).toDouble(), stored.at(2).toDouble(),
                              stored.at(5).toDouble()};
    const bool printed = TDDSet::ToBool(stored.at(3)), sent = TDDSet::ToBool(stored.at(4));
    const bool printedSeen = TDDSet::ToBool(l.OldValue(QStringLiteral("YAZ")));
    const bool sentSeen = TDDSet::ToBool(l.OldValue(QStringLiteral("SIP")));
    if ((printed && !printedSeen) || (sent && !sentSeen)) {
        // Sent to the kitchen since this workstation read it.
        if (deleting && SettingText(settings::SiparisSonrasiSilmeOlsun) ==
                            QLatin1String("0"))
            throw SqlError(SentDeleteText());
        if (!deleting && sent && !m_settings->SentLinesEditable && !Till().SentLineEditAllowed)
            throw SqlError(SentLineText());
        throw SqlError(TDDSet::LostUpdateText());
    }
    const bool same = stored.at(0).toString() == l.OldValue(QStringLiteral("URUNKODU")).toString() &&
                      qAbs(stored.at(1).toDouble() - l.OldValue(QStringLiteral("ADET")).toDouble()) < 1e-9 &&
                      money::Same(stored.at(2).toDouble(), l.OldValue(QStringLiteral("BIRIMFIYAT")).toDouble()) &&
                      printed == printedSeen && sent == sentSeen;
    if (!same)
        throw SqlError(TDDSet::LostUpdateText());
}

void TFDM::ReloadLines()
{
    TDDSet &l = *tAdsSatir;
    if (!billOpen())
        return;
    const QVariant current = l.Active() && !l.IsEmpty() && l.GetState() == TDDSet::dsBrowse
                                 ? l.Value(QStringLiteral("COUNTER"))
                                 : QVariant();
    if (l.Active() && !l.CheckBrowseMode())
        throw AbortOperation();
    openLines();
    if (current.isValid() && !current.isNull())
        l.Locate(QStringLiteral("COUNTER"), current);
}

// ---- Totals --------------------------------------------------------------------------

TFDM::LineSums TFDM::LineSums::Of(double quantity, double unitPrice, double discountRate, const QString &kind)
{
    // Each line counts with its amount in cents, as it is stored and printed
    // (TUTAR), less its discount in cents.
    const double gross = quantity * unitPrice;
    LineSums s;
    s.discount = money::Cents(gross * discountRate);
    s.net = money::Cents(gross) - s.discount;
    if (kind == QLatin1String("1"))
        s.food = s.net;
    else if (kind == QLatin1String("2"))
        s.drink = s.net;
    return s;
}

void TFDM::computeTotals(bool perType)
{
    TDDSet &b = *tAdisyon;
    LineSums sums;
    {
        auto q = Query(Connection(), kBillLines, {b.AsInteger(QStringLiteral("FISCOUNTER"))});
        while (q->next())
            sums += LineSums::Of(q->value(0).toDouble(), q->value(1).toDouble(), q->value(2).toDouble(), q->value(3).toString());
    }
    applySums(sums, perType);
}

// The change of the current line moved the stored sums by m_lineChange: the
// totals from them, as equal in cents to adding up the stored lines. False
// (nothing set) when the sums are not known: the lines must be added up.
bool TFDM::applyLineChange()
{
    const std::optional<LineSums> change = std::exchange(m_lineChange, std::nullopt);
    TDDSet &b = *tAdisyon;
    if (!change || change->bill != b.AsInteger(QStringLiteral("FISCOUNTER")))
        return false;
    // The sums as stored under the bill's lock (this transaction's own
    // earlier changes included), never a copy this workstation edited: the
    // bill's row as the lock read it (and this change's posts of the bill
    // wrote it), otherwise read here. The bill's post names the original sums
    // it changes, so a row that differs from them is refused, never overwritten.
    QVariantList stored;
    static const QStringList kStored = {QStringLiteral("STOPLAM"), kSumNet, kSumDiscount, kSumFood, kSumDrink};
    if (m_billReadLocked && b.GetState() != TDDSet::dsInsert) {
        for (const QString &f : kStored) {
            if (b.FindField(f) < 0)
                return false;
            stored << b.OldValue(f);
        }
    } else {
        auto q = Query(Connection(), QStringLiteral("SELECT STOPLAM,SATIRNET,SATIRIND,SATIRY,SATIRI FROM ADISYON WHERE FISCOUNTER=?"),
                       {change->bill});
        if (!q->next())
            return false;
        for (int i = 0; i < 5; ++i)
            stored << q->value(i);
    }
    for (int i = 1; i <= 4; ++i)
        if (stored.at(i).isNull())
            return false;
    LineSums sums;
    sums.net = money::Cents(stored.at(1).toDouble());
    // STOPLAM written by a path that does not keep the sums: not known.
    if (sums.net != money::Cents(stored.at(0).toDouble()))
        return false;
    sums.discount = money::Cents(stored.at(2).toDouble());
    sums.food = money::Cents(stored.at(3).toDouble());
    sums.drink = money::Cents(stored.at(4).toDouble());
    sums += *change;
    applySums(sums, true);
    return true;
}

QString TFDM::productKind(const QString &code)
{
    auto q = Query(Connection(), QStringLiteral("SELECT TURU FROM URUN WHERE KODU=?"), {code});
    return q->next() ? q->value(0).toString() : QString();
}

// The difference the write of the current line makes to its bill's stored
// sums: its values as written (none for a deletion) less the stored ones that
// LockStoredLine read under the lock (none for a new line). Unknown (and the
// lines added up after the write) when the stored line was not read.
void TFDM::noteLineChange(bool deleting)
{
    m_lineChange.reset();
    const std::optional<StoredLine> stored = std::exchange(m_storedLine, std::nullopt);
    const TDDSet &l = *tAdsSatir;
    // The product's kind as the line shows it (pricing sets it, the lines'
    // reading joins it), otherwise read.
    const bool shown = l.FindField(QStringLiteral("URUNTURU")) >= 0;
    LineSums change;
    if (l.GetState() == TDDSet::dsInsert) {
        change.bill = l.AsInteger(QStringLiteral("FISCOUNTER"));
    } else {
        if (!stored || stored->key != l.OldValue(QStringLiteral("COUNTER")))
            return;
        if (!deleting && l.AsInteger(QStringLiteral("FISCOUNTER")) != stored->bill)
            return;   // moved to another bill
        change.bill = stored->bill;
        const QString kind = shown && stored->code == l.OldValue(QStringLiteral("URUNKODU")).toString()
                                 ? l.OldValue(QStringLiteral("URUNTURU")).toString()
                                 : productKind(stored->code);
        change -= LineSums::Of(stored->quantity, stored->unitPrice, stored->discountRate, kind);
    }
    if (!deleting) {
        const QString kind = shown ? l.AsString(QStringLiteral("URUNTURU")) : productKind(l.AsString(QStringLiteral("URUNKODU")));
        change += LineSums::Of(l.AsFloat(QStringLiteral("ADET")), l.AsFloat(QStringLiteral("BIRIMFIYAT")),
                               l.AsFloat(QStringLiteral("INDORAN")), kind);
    }
    m_lineChange = change;
}

// The lines were read: the bill's stored sums must be theirs. A statement
// that changed the lines on its own (or a product that changed its kind)
// leaves them apart; they are marked unknown, and the next change adds the
// lines up. Inside a change the bill's stored values (read under its lock)
// are the ones compared; outside one, the bill as it was read with the lines.
void TFDM::checkStoredSums()
{
    const TDDSet &l = *tAdsSatir;
    const TDDSet &b = *tAdisyon;
    if (!billOpen() || b.GetState() == TDDSet::dsInsert || (m_changeDepth == 0 && b.GetState() != TDDSet::dsBrowse) ||
        b.AsInteger(QStringLiteral("FISCOUNTER")) != m_linesKey)
        return;
    const auto stored = [&](const QString &field) { return m_changeDepth > 0 ? b.OldValue(field) : b.Value(field); };
    const QVariant net = stored(kSumNet);
    if (net.isNull() || b.FindField(kSumNet) < 0)
        return;
    const int quantity = l.FindField(QStringLiteral("ADET")), price = l.FindField(QStringLiteral("BIRIMFIYAT")),
              discount = l.FindField(QStringLiteral("INDORAN")), kind = l.FindField(QStringLiteral("URUNTURU"));
    if (quantity < 0 || price < 0 || discount < 0 || kind < 0)
        return;
    LineSums sums;
    for (int r = 0; r < l.RecordCount(); ++r)
        sums += LineSums::Of(l.Value(r, quantity).toDouble(), l.Value(r, price).toDouble(), l.Value(r, discount).toDouble(),
                             l.Value(r, kind).toString());
    if (sums.net == money::Cents(net.toDouble()) && sums.net == money::Cents(stored(QStringLiteral("STOPLAM")).toDouble()) &&
        sums.discount == money::Cents(stored(kSumDiscount).toDouble()) &&
        sums.food == money::Cents(stored(kSumFood).toDouble()) && sums.drink == money::Cents(stored(kSumDrink).toDouble()))
        return;
    try {
        forgetStoredSums(m_linesKey);
    } catch (const SqlError &e) {
        // A read-only database, a lost connection: the sums stay as they are
        // until the lines are added up where that is done anyway. The lines
        // were read, which is what the caller asked for; the mark is no step
        // of its, so the failure is logged as a reported error is, not shown.
        LogReportedError(lcPos, e);
    }
}

void TFDM::forgetStoredSums(int billKey)
{
    ExecSQLLineOn(Connection(), QStringLiteral("UPDATE ADISYON SET SATIRNET=NULL WHERE FISCOUNTER=") + QString::number(billKey));
    TDDSet &b = *tAdisyon;
    if (!billOpen() || b.GetState() == TDDSet::dsInsert || b.AsInteger(QStringLiteral("FISCOUNTER")) != billKey)
        return;
    if (billEditing()) {
        Quiet quiet(m_quiet);
        b.SetValue(kSumNet, QVariant());
    }
    // The bill's original values follow the store, so that its next post
    // does not take the changed sums for another workstation's change.
    b.RebaseRecord();
}

void TFDM::applySums(const LineSums &sums, bool perType)
{
    TDDSet &b = *tAdisyon;
    CalcAtEnd calc(b, m_deferCalc);
    b.SetValue(kSumNet, double(sums.net) / 100.0);
    b.SetValue(kSumDiscount, double(sums.discount) / 100.0);
    b.SetValue(kSumFood, double(sums.food) / 100.0);
    b.SetValue(kSumDrink, double(sums.drink) / 100.0);
    const double y = double(sums.food) / 100.0, i = double(sums.drink) / 100.0;
    b.SetValue(QStringLiteral("STOPLAM"), double(sums.net) / 100.0);
    b.SetValue(QStringLiteral("INDTUTAR"), double(sums.discount) / 100.0);
    const double stoplam = b.AsFloat(QStringLiteral("STOPLAM"));
    b.SetValue(QStringLiteral("INDTOPLAM"), money::Round(b.AsFloat(QStringLiteral("INDORAN")) * stoplam / 100));
    b.SetValue(QStringLiteral("TOPLAM"), money::Round(stoplam - b.AsFloat(QStringLiteral("INDTOPLAM")) +
                                                       b.AsFloat(QStringLiteral("SERVISTUTAR"))));
    if (!perType)
        return;
    // The food and drink shares of the total; without a subtotal the raw sums stay.
    const double toplam = b.AsFloat(QStringLiteral("TOPLAM"));
    const double ys = money::Cents(stoplam) != 0 ? toplam * y / stoplam : y;
    const double is = money::Cents(stoplam) != 0 ? toplam * i / stoplam : i;
    b.SetValue(QStringLiteral("YTOPLAM"), money::Round(ys));
    b.SetValue(QStringLiteral("ITOPLAM"), money::Round(is));
    b.SetValue(QStringLiteral("DTOPLAM"), money::Round(toplam - b.AsFloat(QStringLiteral("ITOPLAM")) -
                                                        b.AsFloat(QStringLiteral("YTOPLAM"))));
}

void TFDM::RecalcBillTotals()
{
    if (!billOpen())
        return;
    // Inside the change the stored lines are the ones that count.
    RunBillChange([this] {
        ensureBillEditing();
        computeTotals(true);
        tAdisyon->Post();
    });
}

void TFDM::RecalcBillSubtotals()
{
    if (!billOpen())
        return;
    ensureBillEditing();
    computeTotals(false);
    // Called after the lines were changed by statements of their own, and
    // the bill is posted later, if at all: until then the stored sums are not
    // the lines' (a key of 0 is a bill not stored yet).
    if (tAdisyon->GetState() != TDDSet::dsInsert)
        forgetStoredSums(tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
}

bool TFDM::CheckPaymentTotal()
{
    TDDSet &b = *tAdisyon;
    qint64 paid = 0;
    for (const char *f : {"OACIK", "ONAKIT", "OKK", "OTICKET", "OTICKET2", "OTICKET4", "OTICKET3"})
        paid += money::Cents(b.AsFloat(QLatin1String(f)));
    if (paid == money::Cents(b.AsFloat(QStringLiteral("TOPLAM"))))
        return true;
    ShowMessage(PaymentTotalText());
    return false;
}

int TFDM::ShowMessageDialog(const QString &text, bool showCancel, int fontSize, quint32 colour)
{
    if (fontSize == 0)
        fontSize = 10;
    if (MessageDialog)
        return MessageDialog->ShowMessageDialog(text, showCancel, fontSize, colour);
    Prompter *p = CurrentPrompter();
    if (showCancel)
        return p->question(ApplicationTitle(), text) ? 1 : 2;
    p->message(Prompter::Kind::Plain, ApplicationTitle(), text);
    return 1;
}

int TFDM::FindUnsentLine(const QString &productCode) const
{
    const TDDSet &l = *tAdsSatir;
    if (!l.Active())
        return -1;
    const int code = l.FindField(QStringLiteral("URUNKODU")), yaz = l.FindField(QStringLiteral("YAZ")),
              sip = l.FindField(QStringLiteral("SIP"));
    // The flags first: on a long bill most lines are sent already.
    for (int r = 0; r < l.RecordCount(); ++r) {
        if (!TDDSet::ToBool(l.Value(r, sip)) && !TDDSet::ToBool(l.Value(r, yaz)) &&
            l.Value(r, code).toString() == productCode)
            return r;
    }
    return -1;
}

// ---- Bill events -------------------------------------------------------------------------

void TFDM::tAdisyonNewRecord(TDDSet &ds)
{
    const int key = counters::Draw(Connection(), QStringLiteral("ADISYON"));
    ds.SetValue(QStringLiteral("FISCOUNTER"), key);
    const TTillSession &till = Till();
    ds.SetValue(QStringLiteral("DEPKODU"), till.DepartmentCode);
    ds.SetValue(QStringLiteral("TARIH"), ProgramDate());
    ds.SetValue(QStringLiteral("ASAATI"), Now().time());
    ds.SetValue(QStringLiteral("GARSONKODU"), till.WaiterCode);
    ds.SetValue(QStringLiteral("YETKILIKODU"), till.WaiterCode);
    ds.SetValue(QStringLiteral("TUR"), kSale);
    ds.SetValue(QStringLiteral("FKISINO"), QStringLiteral("1"));
    ds.SetValue(QStringLiteral("KISI"), 1);
    ds.SetValue(QStringLiteral("DIRTY"), 1);
    ds.SetValue(QStringLiteral("FISLI"), true);
    for (const char *f : {"ONAKIT", "OACIK", "OKK", "OTICKET", "OTICKET2", "OTICKET3", "OTICKET4", "YTOPLAM", "ITOPLAM",
                          "INDTOPLAM", "SERVISTUTAR", "MUSTERIBAKIYE", "MUSTERIBAKIYE2", "MATRAH", "KDV", "STOPLAM",
                          "TOPLAM", "INDORAN", "SERVISORAN", "YAZCOUNT"})
        ds.SetValue(QLatin1String(f), 0);
    ds.SetValue(QStringLiteral("MODANO"), kCashAccount);
    ds.SetValue(QStringLiteral("MUSTERIKODU"), m_settings->DefaultCustomerCode);
    if (m_settings->IntegrationMode == QLatin1String("0"))
        ds.SetValue(QStringLiteral("MKNO"), WholeNumber(m_settings->DefaultCustomerCode));
    ds.SetValue(QStringLiteral("INDORAN"), WholeNumber(till.StdDiscount));
    ds.SetValue(QStringLiteral("SERVISORAN"), WholeNumber(till.StdService));
    // The lines now belong to the new bill.
    if (tAdsSatir->Active() && tAdsSatir->IsEmpty())
        m_linesKey = key;
    else
        openLines();
}

void TFDM::tAdisyonBeforePost(TDDSet &ds)
{
    if (ds.AsString(QStringLiteral("MUSTERIADI")).isEmpty())
        ds.SetValue(QStringLiteral("MUSTERIADI"), QStringLiteral("GENEL"));
    if (ds.AsString(QStringLiteral("ADISYONNO")).isEmpty() && AutoBillNumber)
        ds.SetValue(QStringLiteral("ADISYONNO"), QString::number(counters::Draw(Connection(), QStringLiteral("ADISYONNO") + Till().DepartmentCode)));
    if (ds.AsString(QStringLiteral("MASANO")).isEmpty())
        AskYesNo(QStringLiteral("Masa Nosu Girilmemiş, Lütfen Önce Masayı Seçiniz. "));
    // Amounts are stored in cents.
    Quiet quiet(m_quiet);
    for (const QString &f : kBillMoney) {
        const QVariant v = ds.Value(f);
        if (v.isNull())
            continue;
        const double r = money::Round(v.toDouble());
        if (r != v.toDouble())
            ds.SetValue(f, r);
    }
}

void TFDM::tAdisyonCalcFields(TDDSet &ds)
{
    if (m_deferCalc)
        return;
    auto num = [&ds](const QString &f) { return ds.AsFloat(f); };
    const double toplam = num(QStringLiteral("TOPLAM"));
    ds.SetValue(QStringLiteral("TLTOPLAM"), toplam >= 1000000 ? toplam / 1000000 : toplam * 1000000);
    const double paid = num(QStringLiteral("ONAKIT")) + num(QStringLiteral("OKK")) + num(QStringLiteral("OTICKET")) +
                        num(QStringLiteral("OTICKET2")) + num(QStringLiteral("OTICKET3")) + num(QStringLiteral("OTICKET4")) +
                        num(QStringLiteral("OACIK"));
    ds.SetValue(QStringLiteral("KALAN"), money::Round(toplam - paid));
    const double vpara = num(QStringLiteral("VPARA"));
    ds.SetValue(QStringLiteral("PUSTU"), vpara != 0 ? money::Round(vpara - toplam) : 0.0);

    // The stay's dates.
    QVariant in, out;
    const QString mkno = ds.AsString(QStringLiteral("MKNO"));
    if (StayDatesOnBill && m_settings->IntegrationMode == QLatin1String("0") && ds.AsString(QStringLiteral("TUR")) == kSale &&
        ds.AsString(QStringLiteral("MUSTERIKODU")) != kCashAccount && !mkno.isEmpty() && mkno != QLatin1String("0")) {
        const int stay = ds.AsInteger(QStringLiteral("MKNO"));
        auto it = m_stayDates.constFind(stay);
        if (it == m_stayDates.constEnd()) {
            StayDates dates;
            try {
                auto q = Query(Connection(), QStringLiteral("SELECT CITARIHI,COUTTARIHI FROM CIN WHERE KNO=?"), {stay});
                if (q->next()) {
                    dates.in = TDDSet::ToDate(q->value(0));
                    dates.out = TDDSet::ToDate(q->value(1));
                }
            } catch (const SqlError &) {
                // the dates stay empty
            }
            it = m_stayDates.insert(stay, dates);
        }
        in = it->in;
        out = it->out;
    }
    ds.SetValue(QStringLiteral("MCITARIHI"), in);
    ds.SetValue(QStringLiteral("MCOUTTARIHI"), out);

    // VAT at 18 % included in the prices.
    const double yt = num(QStringLiteral("YTOPLAM")), it = num(QStringLiteral("ITOPLAM")), rest = toplam - yt - it;
    ds.SetValue(QStringLiteral("YKDV"), yt * 18 / 118);
    ds.SetValue(QStringLiteral("IKDV"), it * 18 / 118);
    ds.SetValue(QStringLiteral("DKDV"), rest * 18 / 118);
    ds.SetValue(QStringLiteral("YMATRAH"), yt * 100 / 118);
    ds.SetValue(QStringLiteral("IMATRAH"), it * 100 / 118);
    ds.SetValue(QStringLiteral("DMATRAH"), rest * 100 / 118);
    const double ftoplam = num(QStringLiteral("DTOPLAM")) + yt + it;
    ds.SetValue(QStringLiteral("FTOPLAM"), ftoplam);

    // Currency totals.
    if (m_settings->RatesFromSettings) {
        auto fixedRate = [](const QString &key, const QString &def) {
            QString t = ReadParam(QStringLiteral("Döviz"), key, def);
            t.remove(QLatin1Char('.')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
            bool ok = false;
            const double r = t.toDouble(&ok);
            return ok && r != 0 ? r : 1.0;
        };
        const double usd = fixedRate(QStringLiteral("USD Kuru"), QStringLiteral("1.500.000"));
        const double eur = fixedRate(QStringLiteral("EUR Kuru"), QStringLiteral("1.700.000"));
        ds.SetValue(QStringLiteral("USDTOPLAM"), toplam / usd);
        ds.SetValue(QStringLiteral("USDTOPLAMF"), ftoplam / usd);
        ds.SetValue(QStringLiteral("EUROTOPLAM"), toplam / eur);
        ds.SetValue(QStringLiteral("EUROTOPLAMF"), ftoplam / eur);
    } else {
        const TTillSession &till = Till();
        const double usd = till.UsdRate != 0 ? till.UsdRate : 1.0, eur = till.EuroRate != 0 ? till.EuroRate : 1.0;
        ds.SetValue(QStringLiteral("USDTOPLAM"), money::Round(toplam / usd));
        ds.SetValue(QStringLiteral("USDTOPLAMF"), money::Round(ftoplam / usd));
        ds.SetValue(QStringLiteral("EUROTOPLAM"), money::Round(toplam / eur));
        ds.SetValue(QStringLiteral("EUROTOPLAMF"), money::Round(ftoplam / eur));
    }

    // Lookups.
    ds.SetValue(QStringLiteral("DEPADI"), departmentName(ds.AsString(QStringLiteral("DEPKODU"))));
    ds.SetValue(QStringLiteral("GADI"), waiterName(ds.AsString(QStringLiteral("GARSONKODU"))));
}

void TFDM::tAdisyonFieldChange(TDDSet &ds, const QString &field)
{
    if (m_quiet)
        return;
    const QString f = field.toUpper();
    if (f == QLatin1String("INDORAN"))
        tAdisyonINDORANValidate(ds);
    else if (f == QLatin1String("INDTOPLAM"))
        tAdisyonINDTOPLAMValidate(ds);
    else if (f == QLatin1String("SERVISORAN"))
        tAdisyonSERVISORANValidate(ds);
    else if (f == QLatin1String("SERVISTUTAR"))
        tAdisyonSERVISTUTARValidate(ds);
    else if (f == QLatin1String("MKNO"))
        tAdisyonMKNOValidate(ds);
    else if (f == QLatin1String("MUSTERIID"))
        tAdisyonMUSTERIIDValidate(ds);
    else if (f == QLatin1String("OACIK") && m_settings->IntegrationMode != QLatin1String("0"))
        tAdisyonOACIKValidate(ds);   // in hotel integration the part is the folio's or the staff account's
    else if (f == QLatin1String("DTURU"))
        tAdisyonDTURUValidate(ds);
}

// Rate and amount of the discount and of the service follow each other; they
// are compared in cents, which ends the mutual updates after one pass.
void TFDM::tAdisyonINDORANValidate(TDDSet &ds)
{
    const double amount = money::Round(ds.AsFloat(QStringLiteral("INDORAN")) * ds.AsFloat(QStringLiteral("STOPLAM")) / 100);
    if (ds.IsNull(QStringLiteral("INDTOPLAM")) || !money::Same(ds.AsFloat(QStringLiteral("INDTOPLAM")), amount))
        ds.SetValue(QStringLiteral("INDTOPLAM"), amount);
}

void TFDM::tAdisyonINDTOPLAMValidate(TDDSet &ds)
{
    const double stoplam = ds.AsFloat(QStringLiteral("STOPLAM")), amount = ds.AsFloat(QStringLiteral("INDTOPLAM"));
    if (money::Cents(stoplam) != 0 &&
        !money::Same(ds.AsFloat(QStringLiteral("INDORAN")) * stoplam / 100, amount))
        ds.SetValue(QStringLiteral("INDORAN"), amount * 100 / stoplam);
    tAdisyonSERVISORANValidate(ds);
    ds.SetValue(QStringLiteral("TOPLAM"), money::Round(stoplam - ds.AsFloat(QStringLiteral("INDTOPLAM")) +
                                                        ds.AsFloat(QStringLiteral("SERVISTUTAR"))));
}

void TFDM::tAdisyonSERVISORANValidate(TDDSet &ds)
{
    const double base = ds.AsFloat(QStringLiteral("STOPLAM")) - ds.AsFloat(QStringLiteral("INDTOPLAM"));
    const double amount = money::Round(base * ds.AsFloat(QStringLiteral("SERVISORAN")) / 100);
    if (ds.IsNull(QStringLiteral("SERVISTUTAR")) || !money::Same(ds.AsFloat(QStringLiteral("SERVISTUTAR")), amount))
        ds.SetValue(QStringLiteral("SERVISTUTAR"), amount);
}

void TFDM::tAdisyonSERVISTUTARValidate(TDDSet &ds)
{
    const double stoplam = ds.AsFloat(QStringLiteral("STOPLAM"));
    const double base = stoplam - ds.AsFloat(QStringLiteral("INDTOPLAM"));
    const double amount = ds.AsFloat(QStringLiteral("SERVISTUTAR"));
    if (money::Cents(base) != 0 && !money::Same(base * ds.AsFloat(QStringLiteral("SERVISORAN")) / 100, amount))
        ds.SetValue(QStringLiteral("SERVISORAN"), amount * 100 / base);
    ds.SetValue(QStringLiteral("TOPLAM"), money::Round(base + amount));
}

void TFDM::tAdisyonMKNOValidate(TDDSet &ds)
{
    const int stay = ds.AsInteger(QStringLiteral("MKNO"));
    if (stay == 0) {
        ds.SetValue(QStringLiteral("MODANO"), QString());
        return;
    }
    if (ds.AsString(QStringLiteral("TUR")) != kSale)
        return;
    const auto cin = dbaccess::Query(Connection(), QStringLiteral("SELECT AUTHCODE,ODANO,MADI1,FOLYOIND FROM CIN WHERE KNO=") +
                                                      QString::number(stay));
    if (!cin->next())
        return;
    const QString authCode = cin->value(0).toString();
    const QString room = cin->value(1).toString();
    const QString guest = cin->value(2).toString();
    const double folioDiscount = cin->value(3).toDouble();
    cin->finish();
    if (authCode.trimmed() == QLatin1String("LOCKED"))
        throw SqlError(Translate(QStringLiteral("Kilitli Folyoya İşlem Girilemez !")));
    ds.SetValue(QStringLiteral("MUSTERIKODU"), room);
    ds.SetValue(QStringLiteral("MODANO"), room);
    ds.SetValue(QStringLiteral("MODAADI"), guest);
    if (folioDiscount != 0)
        ds.SetValue(QStringLiteral("INDORAN"), folioDiscount);
    const QString stayText = QString::number(stay);
    if (ReadSetting(settings::OtelHesapLimitiKontrol) &&
        stayText != m_settings->DefaultCustomerCode) {
        const double balance = roomcharge::BillFolioBalance(Connection(), stay) + ds.AsFloat(QStringLiteral("TOPLAM"));
        // A stay without a limit takes any charge.
        const QVariant limitValue =
            dbaccess::First(Connection(), QStringLiteral("SELECT MAX(HLIMITI) FROM CIN WHERE KNO=") + SQLQuote(stayText));
        if (!limitValue.isNull()) {
            const double limit = limitValue.toDouble();
            if (money::Cents(limit) < money::Cents(balance))
                throw SqlError(QStringLiteral("DİKKAT Borç Limiti Aşılmıştır  : Bakiye= ") + Money2(balance) +
                               QStringLiteral(" Limit= ") + Money2(limit));
        }
    }
    if (FolioBalanceOnBill) {
        const double folio = roomcharge::BillFolioBalance(Connection(), stay);
        ds.SetValue(QStringLiteral("MUSTERIBAKIYE"), money::Round(folio));
        ds.SetValue(QStringLiteral("MUSTERIBAKIYE2"), money::Round(folio - ds.AsFloat(QStringLiteral("TOPLAM"))));
    }
    if (ReadSetting(settings::FolyoIndirimleriniIndirimTablosundanHesapla) &&
        ds.AsString(QStringLiteral("MUSTERIKODU")) != m_settings->DefaultCustomerCode && ApplyDiscountTable)
        ApplyDiscountTable();
}

std::optional<double> TFDM::customerLimit(int customerId)
{
    if (customerId != m_limitCustomer) {
        const QVariant t = dbaccess::First(Connection(), QStringLiteral("SELECT HLIMITI FROM MUSTERI WHERE MUSTERIID=?"), {customerId});
        m_limitCustomer = customerId;
        m_limit = t.isNull() ? std::nullopt : std::optional<double>(t.toDouble());
    }
    return m_limit;
}

void TFDM::tAdisyonMUSTERIIDValidate(TDDSet &ds)
{
    const int id = ds.AsInteger(QStringLiteral("MUSTERIID"));
    if (id == 0)
        return;
    TDDSet *c = nullptr;
    const bool found =
        OpenNewQuery(c, QStringLiteral("SELECT * FROM MUSTERI WHERE MUSTERIID=") + QString::number(id), ds.Connection());
    std::unique_ptr<TDDSet> owner(c);
    if (!found)
        return;
    const double rate = c->AsFloat(QStringLiteral("INDORAN"));
    if (rate != 0 || ds.AsFloat(QStringLiteral("INDORAN")) == 0)
        ds.SetValue(QStringLiteral("INDORAN"), rate);
    const QString type = c->AsString(QStringLiteral("TUR")).trimmed();
    if (type.isEmpty() || type == QLatin1String("AYLIK") || type == QLatin1String("YILLIK") || type == QLatin1String("GUNLUK"))
        ds.SetValue(QStringLiteral("TUR"), kSale);
    else
        ds.SetValue(QStringLiteral("TUR"), type);
    const double balance =
        dbaccess::First(Connection(), QStringLiteral("SELECT SUM(ALACAK)-SUM(BORC) FROM MUSTISL WHERE MUSTERIID=?"), {id}).toDouble();
    ds.SetValue(QStringLiteral("MUSTERIBAKIYE"), money::Round(balance));
    m_limitCustomer = id;
    m_limit = c->IsNull(QStringLiteral("HLIMITI")) ? std::nullopt : std::optional<double>(c->AsFloat(QStringLiteral("HLIMITI")));
    tAdisyonOACIKValidate(ds);
    ds.SetValue(QStringLiteral("MUSTERIKODU"), c->AsString(QStringLiteral("KODU")));
    ds.SetValue(QStringLiteral("MUSTERIADI"), c->AsString(QStringLiteral("UNVAN")));
    ds.SetValue(QStringLiteral("FUNVANI"), c->AsString(QStringLiteral("UNVAN")));
    ds.SetValue(QStringLiteral("FADRESI1"), c->AsString(QStringLiteral("ADRES1")));
    ds.SetValue(QStringLiteral("FADRESI2"), c->AsString(QStringLiteral("ADRES2")));
    ds.SetValue(QStringLiteral("FVDNO"), c->AsString(QStringLiteral("VDNO")));
    ds.SetValue(QStringLiteral("FVD"), c->AsString(QStringLiteral("VD")));
}

// The customer's limit is checked against what goes on the account: the open
// account part of the payment, beside the balance the account already has. A
// customer without a limit takes any charge. A change of the part checks it
// outside hotel integration only: there the part goes to the folio or the
// staff account, and a customer card named on the invoice card takes none.
void TFDM::tAdisyonOACIKValidate(TDDSet &ds)
{
    const int id = ds.AsInteger(QStringLiteral("MUSTERIID"));
    if (id == 0 || !ReadSetting(settings::MusteriLimitKontroluAktif))
        return;
    const std::optional<double> limit = customerLimit(id);
    if (!limit)
        return;
    const double charged = ds.AsFloat(QStringLiteral("OACIK")) - ds.AsFloat(QStringLiteral("MUSTERIBAKIYE"));
    if (money::Cents(*limit) < money::Cents(charged))
        throw SqlError(CustomerLimitText());
}

void TFDM::tAdisyonDTURUValidate(TDDSet &ds)
{
    const QString &rates = Till().PaymentRateColumn;
    const QString column = rates.isEmpty() ? QStringLiteral("KUR3") : rates;
    ds.SetValue(QStringLiteral("DOVIZKURU"), GetRate(ds.AsString(QStringLiteral("DTURU")), column, ProgramDate()));
}

// ---- Lookups -----------------------------------------------------------------------------

void TFDM::RefreshLookups()
{
    m_departmentNames.clear();
    m_waiterNames.clear();
    m_departmentMisses.clear();
    m_waiterMisses.clear();
    m_departmentsLoaded = m_waitersLoaded = false;
    m_stayDates.clear();
    m_limitCustomer = 0;
    m_limit.reset();
}

void TFDM::loadDepartmentNames()
{
    m_departmentNames.clear();
    m_departmentsLoaded = true;
    try {
        auto q = Query(Connection(), QStringLiteral("SELECT KODU,ADI FROM DEPART"), {});
        while (q->next())
            m_departmentNames.insert(q->value(0).toString(), q->value(1).toString());
    } catch (const SqlError &) {
        // names stay empty
    }
}

void TFDM::loadWaiterNames()
{
    m_waiterNames.clear();
    m_waitersLoaded = true;
    try {
        auto q = Query(Connection(), QStringLiteral("SELECT GKODU,GADI FROM GARSON"), {});
        while (q->next())
            m_waiterNames.insert(q->value(0).toString(), q->value(1).toString());
    } catch (const SqlError &) {
        // names stay empty
    }
}

QString TFDM::departmentName(const QString &code)
{
    if (code.isEmpty())
        return QString();
    if (!m_departmentsLoaded)
        loadDepartmentNames();
    auto it = m_departmentNames.constFind(code);
    if (it != m_departmentNames.constEnd())
        return it.value();
    // A department added since: read the names once more for it.
    if (!m_departmentMisses.contains(code)) {
        m_departmentMisses.insert(code);
        loadDepartmentNames();
        return m_departmentNames.value(code);
    }
    return QString();
}

QString TFDM::waiterName(const QString &code)
{
    if (code.isEmpty())
        return QString();
    if (!m_waitersLoaded)
        loadWaiterNames();
    auto it = m_waiterNames.constFind(code);
    if (it != m_waiterNames.constEnd())
        return it.value();
    if (!m_waiterMisses.contains(code)) {
        m_waiterMisses.insert(code);
        loadWaiterNames();
        return m_waiterNames.value(code);
    }
    return QString();
}

// ---- Line events ---------------------------------------------------------------------------

void TFDM::tAdsSatirNewRecord(TDDSet &ds)
{
    ds.SetValue(QStringLiteral("FISCOUNTER"), tAdisyon->Active() ? tAdisyon->Value(QStringLiteral("FISCOUNTER")) : QVariant());
    ds.SetValue(QStringLiteral("GARSONKODU"), Till().WaiterCode);
    ds.SetValue(QStringLiteral("YAZ"), false);
    ds.SetValue(QStringLiteral("ADET"), 1);
    ds.SetValue(QStringLiteral("TUTAR"), 0);
    ds.SetValue(QStringLiteral("BIRIMFIYAT"), 0);
    ds.SetValue(QStringLiteral("INDORAN"), 0);
    ds.SetValue(QStringLiteral("HHOUR"), false);
}

void TFDM::tAdsSatirFieldChange(TDDSet &ds, const QString &field)
{
    if (m_quiet)
        return;
    // Compared without a copy in capitals: every value set on a line passes here.
    const auto is = [&field](QLatin1String name) { return field.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1String("URUNKODU"))) {
        tAdsSatirURUNKODUValidate(ds);
    } else if (is(QLatin1String("ADET"))) {
        tAdsSatirADETValidate(ds);
    } else if (is(QLatin1String("BIRIMFIYAT"))) {
        tAdsSatirBIRIMFIYATValidate(ds);
    } else {
        return;
    }
    // The stored line amount follows quantity and price.
    Quiet quiet(m_quiet);
    ds.SetValue(QStringLiteral("TUTAR"),
                money::Round(ds.AsFloat(QStringLiteral("ADET")) * ds.AsFloat(QStringLiteral("BIRIMFIYAT"))));
}

void TFDM::tAdsSatirURUNKODUValidate(TDDSet &ds)
{
    const QString code = ds.AsString(QStringLiteral("URUNKODU"));
    if (code.isEmpty())
        return;
    ds.SetValue(QStringLiteral("BIRIMFIYAT"), price(code, &ds));
}

double TFDM::NewLinePrice(const QString &code)
{
    const double unit = price(code, nullptr);
    // The line made next in this change takes this price.
    if (m_changeDepth > 0 && m_productRow && m_productRow->code == code)
        m_productRow->newLine = unit;
    return unit;
}

QVariantList TFDM::ProductRowRead(const QString &code) const
{
    return m_changeDepth > 0 && m_productRow && m_productRow->code == code ? m_productRow->values : QVariantList();
}

// The unit price of a product on a line of the open bill; the line (when
// given) shows the product's names and group.
double TFDM::price(const QString &code, TDDSet *line)
{
    // The product's row: read, or as this change read it a moment ago.
    QVariantList row;
    if (m_changeDepth > 0 && m_productRow && m_productRow->code == code) {
        row = m_productRow->values;
    } else {
        CachedQuery q;
        try {
            q = Query(Connection(), kProductForLine, {code});
        } catch (const SqlError &e) {
            // A lost connection is what it is, not an unknown product.
            if (e.message().startsWith(TRivuvezDB::ConnectionLostPrefix()))
                throw;
            ShowInfo(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + e.message());
            throw SqlError(UnknownProductText());
        }
        if (!q->next())
            throw SqlError(UnknownProductText());
        row.reserve(11);
        row << code;
        for (int k = 0; k < 10; ++k)
            row << q->value(k);
        if (m_changeDepth > 0)
            m_productRow = ProductRow{code, row, std::nullopt};
    }
    const QString doviz = row.at(1).toString().trimmed();
    const double listPrice = row.at(2).toDouble();
    const double cost = row.at(3).toDouble();
    const QString group = row.at(9).toString();
    if (line) {
        // The line shows the product's names and group.
        static const QString names[] = {QStringLiteral("URUNADI"), QStringLiteral("ADI2"), QStringLiteral("ADI3"),
                                        QStringLiteral("ADI4"),    QStringLiteral("ADI5"), QStringLiteral("GRUBU"),
                                        QStringLiteral("URUNTURU")};
        for (int k = 0; k < 7; ++k) {
            const int field = line->FindField(names[k]);
            if (field >= 0)
                line->SetValue(field, row.at(4 + k));
        }
        // Priced a moment ago in this change (NewLinePrice), from this row.
        if (m_changeDepth > 0 && m_productRow && m_productRow->code == code && m_productRow->newLine)
            return *std::exchange(m_productRow->newLine, std::nullopt);
    }
    // Staff meals and other non-sales at cost.
    const QString billType = tAdisyon->Active() ? tAdisyon->AsString(QStringLiteral("TUR")) : QString();
    if (CostPriceOnNonSale && !billType.isEmpty() && billType != kSale)
        return money::Round(cost);

    QDate day;
    auto rateOf = [&day](const QString &currency) {
        if (currency.isEmpty() || currency == QLatin1String("TL"))
            return 1.0;
        if (!day.isValid())
            day = ProgramDate();
        return GetRate(currency, QStringLiteral("KUR4"), day);
    };
    const double rate = rateOf(doviz);
    double unit = listPrice * rate;
    if (DepartmentPrices) {
        double p = 0;
        auto q = Query(Connection(), QStringLiteral("SELECT FIYAT FROM UFIYAT WHERE DEPART=? AND URUN=?"), {Till().DepartmentCode, code});
        if (q->next())
            p = q->value(0).toDouble();
        // A department price is in the product's own currency, as its list
        // price is (the department list is filled from the list prices): it
        // takes the rate of URUN.DOVIZ, whatever the row's DOVIZK says; a rate
        // not above 1 counts as 1.
        if (p != 0)
            unit = p * (rate <= 1 ? 1 : rate);
    }
    // Happy hour of the bill's department, group I and then group II on top.
    // The department of the bill as stored (DEPADI is its calculated name).
    const QString department = tAdisyon->Active() ? departmentName(tAdisyon->AsString(QStringLiteral("DEPKODU"))) : QString();
    if (!department.isEmpty() && On(ReadParam(kHappyHour, department, QStringLiteral("0")))) {
        unit = happyHour(kHappyHour, department, QStringLiteral("20:00-21:00"), group, unit);
        unit = happyHour(kHappyHour + QStringLiteral(" II"), department, QStringLiteral("00:00-00:00"), group, unit);
    }
    return money::Round(unit);
}

double TFDM::happyHour(const QString &section, const QString &department, const QString &defaultWindow,
                       const QString &group, double unitPrice)
{
    const QString window = ReadParam(section, department + QStringLiteral(" Happy Hour Saatleri"), defaultWindow);
    const QString start = window.mid(0, 5), end = window.mid(6, 5);
    const QString now = Now().time().toString(dialect::TimeFormat());
    if (!(start <= now && now <= end))
        return unitPrice;
    bool ok = false;
    const int rate = ReadParam(section, department + QStringLiteral(" Happy Hour Orani"), QStringLiteral("10")).trimmed().toInt(&ok);
    if (!ok)
        return unitPrice;
    const QString groups = ReadParam(section, department + QStringLiteral(" Happy Hour Urun Gruplari"), QString());
    if (groups.isEmpty() || (!group.isEmpty() && groups.contains(group)))
        return unitPrice * (100 - rate) / 100;
    return unitPrice;
}

void TFDM::tAdsSatirADETValidate(TDDSet &ds)
{
    if (ds.AsFloat(QStringLiteral("ADET")) < 0)
        ds.SetValue(QStringLiteral("ACIKLAMA"), QStringLiteral(" I P T A L "));
}

void TFDM::tAdsSatirBIRIMFIYATValidate(TDDSet &ds)
{
    if (ds.GetState() == TDDSet::dsInsert || ds.IsNull(QStringLiteral("BIRIMFIYAT")) ||
        money::Cents(ds.AsFloat(QStringLiteral("BIRIMFIYAT"))) != 0)
        return;
    ds.SetValue(QStringLiteral("ACIKLAMA"), QStringLiteral("IKRAM ") + ds.AsString(QStringLiteral("ACIKLAMA")));
}

void TFDM::tAdsSatirBeforeEdit(TDDSet &ds)
{
    if (!m_settings->SentLinesEditable && !Till().SentLineEditAllowed && ds.AsBoolean(QStringLiteral("SIP")))
        throw SqlError(SentLineText());
}

void TFDM::tAdsSatirBeforeDelete(TDDSet &)
{
    m_lineChange.reset();
    if (ReadSetting(settings::KapatilmisAdisyondaSilmeYapilamaz) &&
        billOpen() && tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z')))
        throw SqlError(ClosedBillDeleteText());
    // The line goes as this workstation saw it, or not at all.
    LockStoredLine(true);
    noteLineChange(true);
}

void TFDM::tAdsSatirBeforePost(TDDSet &ds)
{
    m_lineChange.reset();
    m_storedLine.reset();
    if (ds.GetState() == TDDSet::dsEdit)
        LockStoredLine(false);
    const double price = ds.AsFloat(QStringLiteral("BIRIMFIYAT"));
    if (!money::WithinLimit(price) || !money::WithinLimit(ds.AsFloat(QStringLiteral("ADET")) * price))
        throw SqlError(AmountLimitText());
    Quiet quiet(m_quiet);
    ds.SetValue(QStringLiteral("TUTAR"),
                money::Round(ds.AsFloat(QStringLiteral("ADET")) * ds.AsFloat(QStringLiteral("BIRIMFIYAT"))));
    noteLineChange(false);
}

// After a line's write (inside the bill's change, the bill locked first): the
// totals from the stored sums moved by the line's difference, or from all the
// stored lines when the sums are not known.
void TFDM::tAdsSatirAfterPost(TDDSet &)
{
    if (Till().SendingOrders) {
        // The totals wait; a line whose amount changed meanwhile leaves the
        // stored sums unknown.
        const std::optional<LineSums> change = std::exchange(m_lineChange, std::nullopt);
        if (!change || !change->Zero())
            if (billOpen() && tAdisyon->GetState() != TDDSet::dsInsert)
                forgetStoredSums(tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
        return;
    }
    if (!billOpen()) {
        m_lineChange.reset();
        return;
    }
    RunBillChange([this] {
        CalcAtEnd calc(*tAdisyon, m_deferCalc);
        if (writeTotalsByKey())
            return;
        ensureBillEditing();
        if (!applyLineChange())
            computeTotals(true);
        tAdisyon->Post();
    });
}

// The common line change: a bill shown as stored (not edited here) and read
// under this change's lock, without discount or service, its stored sums
// known, nothing the bill's post would add (a customer name, a bill number,
// a money column rounded) and no audit row to write for it. Its totals follow
// from the stored sums and the line's difference alone, as applySums works
// them out; the ones that changed are written by the bill's key in one
// statement (the lock keeps the row as it was read) and the record takes
// them as stored. False, with nothing done, otherwise: the bill's post does it.
bool TFDM::writeTotalsByKey()
{
    TDDSet &b = *tAdisyon;
    if (!m_lineChange || !m_billReadLocked || b.GetState() != TDDSet::dsBrowse || b.RecNo() < 0 ||
        !Connection().eUserCode.isEmpty())
        return false;
    const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
    if (key == 0 || m_lineChange->bill != key || b.FindField(QStringLiteral("INDTUTAR")) < 0)
        return false;
    if (b.AsString(QStringLiteral("MUSTERIADI")).isEmpty() || b.AsString(QStringLiteral("MASANO")).isEmpty() ||
        (AutoBillNumber && b.AsString(QStringLiteral("ADISYONNO")).isEmpty()))
        return false;
    const auto zero = [&b](const QString &f) { return !b.IsNull(f) && money::Cents(b.AsFloat(f)) == 0; };
    if (b.AsFloat(QStringLiteral("INDORAN")) != 0 || b.AsFloat(QStringLiteral("SERVISORAN")) != 0 ||
        !zero(QStringLiteral("INDTOPLAM")) || !zero(QStringLiteral("SERVISTUTAR")))
        return false;
    for (const QString &f : kBillMoney) {
        if (b.FindField(f) < 0)
            return false;
        const QVariant v = b.Value(f);
        if (!v.isNull() && money::Round(v.toDouble()) != v.toDouble())
            return false;
    }
    for (const QString &f : {kSumNet, kSumDiscount, kSumFood, kSumDrink})
        if (b.IsNull(f))
            return false;
    LineSums sums;
    sums.net = money::Cents(b.AsFloat(kSumNet));
    if (sums.net != money::Cents(b.AsFloat(QStringLiteral("STOPLAM"))))
        return false;   // written by a path that does not keep the sums
    sums.discount = money::Cents(b.AsFloat(kSumDiscount));
    sums.food = money::Cents(b.AsFloat(kSumFood));
    sums.drink = money::Cents(b.AsFloat(kSumDrink));
    sums += *m_lineChange;
    m_lineChange.reset();
    // applySums without discount and service: the total is the lines' sum.
    const double stoplam = double(sums.net) / 100.0, y = double(sums.food) / 100.0, i = double(sums.drink) / 100.0;
    const double toplam = money::Round(stoplam);
    const double ytoplam = money::Round(sums.net != 0 ? toplam * y / stoplam : y);
    const double itoplam = money::Round(sums.net != 0 ? toplam * i / stoplam : i);
    const QList<std::pair<QString, double>> totals = {
        {kSumNet, stoplam},
        {kSumDiscount, double(sums.discount) / 100.0},
        {kSumFood, y},
        {kSumDrink, i},
        {QStringLiteral("STOPLAM"), stoplam},
        {QStringLiteral("TOPLAM"), toplam},
        {QStringLiteral("YTOPLAM"), ytoplam},
        {QStringLiteral("ITOPLAM"), itoplam},
        {QStringLiteral("DTOPLAM"), money::Round(toplam - itoplam - ytoplam)}};
    QString sql;
    QVariantList values;
    QList<std::pair<int, double>> changed;
    for (const auto &[field, value] : totals) {
        const QVariant stored = b.Value(field);
        if (!stored.isNull() && money::Cents(stored.toDouble()) == money::Cents(value))
            continue;
        sql += (sql.isEmpty() ? QStringLiteral("UPDATE ADISYON SET ") : QStringLiteral(",")) + field + QStringLiteral("=?");
        values << value;
        changed.append({b.FindField(field), value});
    }
    if (!changed.isEmpty()) {
        values << key;
        QString err;
        auto q = Connection().RunCached(sql + QStringLiteral(" WHERE FISCOUNTER=?"), &err, values);
        if (!q)
            throw Connection().FailureError(err);
        if (q->numRowsAffected() != 1)
            throw SqlError(TDDSet::LostUpdateText());
    }
    const int row = b.RecNo();
    for (const auto &[field, value] : std::as_const(changed))
        b.TakeStoredValue(row, field, value);
    b.TakeStoredValue(row, b.FindField(QStringLiteral("INDTUTAR")), double(sums.discount) / 100.0);
    return true;
}

// ---- Tables and departments ----------------------------------------------------------------

void TFDM::tLMasaBeforeOpen(TDDSet &)
{
    tLMasa->CommandText =
        ReadSetting(settings::MasaListesi);
}

bool TFDM::OpenDepartments(const QString &command)
{
    tDepart->Close();
    tDepart->CommandText = command.isEmpty() ? QStringLiteral("SELECT * FROM DEPART") : command;
    QString err;
    if (!tDepart->Open(&err)) {
        HandleError(err);
        return false;
    }
    return true;
}

void TFDM::tDepartAfterOpen(TDDSet &ds)
{
    if (!ds.IsEmpty() || m_insertingDepartments)
        return;
    if (dbaccess::First(Connection(), QStringLiteral("SELECT COUNT(*) FROM DEPART")).toInt() != 0)
        return;
    // Two workstations opening an empty table at once leave the four rows once.
    const SqlDriver &driver = Connection().Driver();
    const QStringList samples = {QStringLiteral("'01','RESTORAN'"), QStringLiteral("'02','BAR'"),
                                 QStringLiteral("'03','LOBBY BAR'"), QStringLiteral("'04','HAVUZ'")};
    for (const QString &s : samples)
        ExecSQLLineOn(Connection(), driver.InsertUnlessPresent(QStringLiteral("DEPART"), QStringLiteral("KODU,ADI,TUR,YI"), s + QStringLiteral(",'B',1")));
    m_insertingDepartments = true;
    ds.Open();
    m_insertingDepartments = false;
    m_departmentsLoaded = false;
}
