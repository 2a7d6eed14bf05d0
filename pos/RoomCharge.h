// Charging a bill to a hotel room, a staff account or a card (hotel
// integration), and the room-charge payment.
//
// The hotel program owns the stays (CIN), the staff accounts (PERSONEL) and
// their movements (FOLYOISL, PERSISL); the point of sale reads them and
// appends the bill's postings. An account is found by a card (the card slots
// MKARTNO1..5 of a stay, then the staff cards) or by a room number. Every
// value typed or read from a card reaches SQL as a bound value.
//
// Two rule classes sit under the windows:
// - TRoomChargePayment: the payment window "Oda No " of the payment button in
//   hotel integration. What is still to pay of the bill is split over cash,
//   card and the folio found (the parts taken earlier stay); paying numbers,
//   posts and closes it in one transaction (a failure leaves it open and
//   unnumbered, nothing written).
// - TRoomCharge: the room window "Oda No " of the main window's room button,
//   which checks an account and writes it into the bill (with the limit
//   check, the card binding and the site's post-charge SQL files).
// Nothing here shows a window: messages go through the prompter and the bill
// module's large message window, questions through the prompter.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>
#include <functional>
#include <memory>

struct SettleResult;

class TBillPrinting;
class TDDSet;
class TFDM;
class TRivuvezDB;

namespace roomcharge {

// ---- Texts ------------------------------------------------------------------------------

QString StoppedText(const QString &why);          // "İşlem Durduruldu." + line break + why
QString EnterRoomOrCardText();                    // "Lütfen Oda veya Kart Numarasını Giriniz."
QString RoomNotInHouseText(const QString &room);  // room + " nolu oda Konaklayanlar listesinde bulunamadı."
QString StaffNotFoundText();                      // "Personel bulunamadı."
QString StayNotFoundText();                       // "Oda Bulunamadı."
QString FcompText();                              // "Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz"
QString HuseText();                               // "Çalışma Parametrelerinize Göre HUSE Odaya Adisyon Kesemezsiniz"
QString LockedText();                             // "Kilitlenmiş Folyoya İşlem Girilemez"
QString CashFolioText();                          // "Peşin Hesaba Adisyon Kesilemez"
QString OverTotalText();                          // "Adisyon Toplamı Geçilemez"
QString PaymentNetText();                         // "Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz."
QString BillNumberRequiredText();                 // "Adisyon No Zorunlu ; Lütfen Giriniz..."
QString PrintingText();                           // "Adisyon Yazdırılıyor; Lütfen Bekleyiniz..."
QString InvoiceText();                            // "Fatura Yazdırılacaktır ; Lütfen Faturayı Yazıcıya Takınız "
QString LimitText();                              // "Hesap Limiti Yetersiz"
QString SelectAccountText();                      // "Hesabı Seçiniz"
QString WrongRoomText();                          // "Oda Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz"
QString WrongCardText();                          // "Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz"
QString SoldOrCompText();                         // "Adisyon Kesebilmek İçin Konaklama Şekli SOLD veya COMP olmalıdır"
QString CheckedOutText();                         // "CheckOut Olmuş Odaya İşlem Girilemez"
QString BindBothText();                           // "Oda numarası ve Kart numarası bilgileri aynı anda girilmelidir."
QString BindNoRoomText();                         // "Bu oda numarası Cin listesinde bulunamadı."
QString BindFullText();                           // "Bu odaya ait kartlar zaten tanımlı."
QString BoundText();                              // "Kart odaya tanımlandı."
QString PostChargeSqlFailedText(const QString &file, const QString &why);
// A bill that carries a payment taken in the till cannot become a staff,
// unpaid, complimentary or waste bill: such bills count no cash, card or ticket.
QString TakenOnNonSaleText(const QString &type);
// An open-account part taken earlier cannot go to the cash account.
QString TakenOpenOnCashAccountText();
// A part may not fall below what was taken of it earlier.
QString TakenPartLoweredText(const QString &part, double taken);

// ---- Accounts ----------------------------------------------------------------------------
// The routines below read and write on the connection they are given: the
// classes pass their bill module's (TFDM::Connection()), so what runs inside a
// change of the bill is in the bill's transaction.

inline const QString kSale = QStringLiteral("SATIS");

// An account found by a card or a room.
struct TAccount {
    QString type;        // "SATIS" for a stay; "PERSONEL", "ODENMEZ", "ZAYII" or "IKRAM" for staff; empty: none
    int stay = 0;        // CIN.KNO
    QString person;      // "1".."5": the card slot ("1" for staff, empty for a room number)
    QString staffCode;   // PERSONEL.KODU
    QVariantMap row;     // the CIN or PERSONEL row, upper-case column names
    bool Found() const { return !type.isEmpty(); }
    bool IsStay() const { return type == kSale; }
};

// The staff card type as a bill type: one of the four, otherwise "PERSONEL".
QString StaffType(const QString &cardType);
// A stay by its card in slots 1 to 5 (the first slot that matches), else a
// staff member by card; none: an account with an empty type.
TAccount FindByCard(TRivuvezDB &db, const QString &card);
// The stay of a room number (typed as stored: "101", "G101" once checked out).
TAccount FindByRoom(TRivuvezDB &db, const QString &room);
QVariantMap StayRow(TRivuvezDB &db, int stay);
QVariantMap StaffRow(TRivuvezDB &db, const QString &code);

// The room of the cash account: Odeme/"Nakit Hesabı" (default "T9999").
QString CashAccountRoom();
// Folyo/"Pesin Folyoya Adisyon Kesilebilir" (default "1"); a site that only
// has the setting under its older name "Peşin Folyoya Adisyon Kesebilsin"
// keeps its value.
bool CashFolioAllowed(TRivuvezDB &db);

// ---- Payment parts taken earlier ---------------------------------------------------------

// The payment parts of a bill in cents. What was taken earlier (a partial
// payment, or the cash and card of an earlier try) stays on the bill: the
// room-charge windows split only what is still to pay.
struct TakenParts {
    qint64 cash = 0;      // ONAKIT
    qint64 card = 0;      // OKK
    qint64 tickets = 0;   // OTICKET, OTICKET2..4 (the room windows never change them)
    qint64 open = 0;      // OACIK
    // Taken in the till: cash, card and tickets.
    qint64 InTill() const { return cash + card + tickets; }
    qint64 Sum() const { return InTill() + open; }
};
// Of the bill data set's current record (its edit buffer while edited).
TakenParts PartsOf(const TDDSet &bill);
// As stored; read inside a transaction that holds the bill's lock.
TakenParts StoredParts(TRivuvezDB &db, int fisCounter);
// As stored when a window opens on the bill: SqlError when a part is below
// zero or the parts add up to more than the total.
TakenParts TakenSoFar(TRivuvezDB &db, const TDDSet &bill);
// Why the parts `taken` cannot stay on a bill of `total` charged to an account
// of `type` ("SATIS" or a staff type); `folio` false: the cash account, whose
// folio part stays 0. Empty: they can.
QString KeptPartsRefusal(const TakenParts &taken, qint64 total, const QString &type, bool folio);

// Balances: debits less credits. The folio counts every person but "A"; a
// bill's own postings are left out when `exceptBill` is given.
double FolioBalance(TRivuvezDB &db, int stay, int exceptBill = 0);
double StaffBalance(TRivuvezDB &db, const QString &code, int exceptBill = 0);
// The folio balance a bill carries and prints (MUSTERIBAKIYE): the debits on
// the stay's folio, every person but "A" (the advance deposits), to the cent.
double BillFolioBalance(TRivuvezDB &db, int stay);
// Odeme Al/"Folyo Hesap Limiti Kontrol" (default "0").
bool LimitCheckOn();
// Throws SqlError(LimitText()) when the balance plus `charge` exceeds the
// account's limit (HLIMITI of the stay, KREDILIMITI of the staff member; an
// account without a limit takes any charge). The stay or staff row is locked
// first (the caller's transaction holds it), as by every posting to the
// account: two tills charging one account take their turns and the second
// sees the first's rows.
void CheckFolioLimit(TRivuvezDB &db, int stay, double charge, int exceptBill = 0);
void CheckStaffLimit(TRivuvezDB &db, const QString &code, double charge, int exceptBill = 0);

// The post-charge SQL files "UpdSql1.txt".."UpdSql3.txt" of the program
// folder itself (never a link out of it): each text with the bill counter
// appended is run; a missing file is skipped. Runs in the caller's
// transaction; a failing statement throws SqlError naming its file.
QStringList PostChargeSqlFiles();
void RunPostChargeSql(TRivuvezDB &db, int fisCounter);

// ---- Guest and staff search --------------------------------------------------------------

// The in-house guests (not checked out, with an agency) whose name in one of
// MADI1..MADI5 contains `text`; one row per name column: AD, KISINO (or KISI),
// ODANO, CITARIHI, COUTTARIHI, KONAKLAMA, PAN, GRUP, ACENTA, EK1, EK2, ODANOTU,
// KNO. `order` "ODANO" or "AD". The values to bind come in `binds`.
QString GuestSearchSql(const QString &text, const QString &order, QVariantList &binds, bool personAsKisi = false);
// Staff whose name begins with `text`.
QString StaffSearchSql(const QString &text, QVariantList &binds);

}  // namespace roomcharge

// ---- The room-charge payment ----------------------------------------------------------------

class TRoomChargePayment : public QObject
{
    Q_OBJECT
public:
    enum class Part { Cash, Card, Folio };

    // The bill of `fdm` is paid; `printing` prints it after the payment.
    TRoomChargePayment(TFDM &fdm, TBillPrinting &printing, QObject *parent = nullptr);
    // The same on a printing of its own: the module's connection and till
    // session, with the built-in outputs (BuiltInBillOutputs).
    explicit TRoomChargePayment(TFDM &fdm, QObject *parent = nullptr);
    ~TRoomChargePayment() override;

    TDDSet &Bill() const;
    static QString Column(Part part);   // ONAKIT, OKK, OACIK

    // What the window shows of the account found.
    struct Labels {
        QString guest, vip, board, agency, repeat, stayType, checkOut, dates, nationality;
    };
    const Labels &AccountLabels() const { return m_labels; }

    // Hooks of the main window (empty ones are skipped).
    std::function<void()> ApplyDiscountTable;   // TFMain.ApplyDiscountTable
    std::function<void()> ShowWorkPage;         // TFMain.ShowWorkPage
    // The invoice "AdsFatura.FR3" (straight to the printer when `direct`).
    std::function<void(bool direct)> PrintInvoice;
    // The bill print after payment (default: SendOrderAndPrintBill).
    std::function<void()> PrintBill;

    // The window's show: a pending edit of the bill is stored first (that is
    // the bill Vazgeç returns to), the bill is put into edit, and the folio
    // takes what the parts already taken (cash, card, tickets) leave of the
    // total. A bill whose parts exceed its total is refused.
    bool Start();
    // The parts the bill carried when the window opened; no part goes below them.
    const roomcharge::TakenParts &Taken() const { return m_taken; }
    bool Started() const { return m_started; }

    // "Oda Bul" with the card and room fields: clears the account, finds it by
    // the card (the room field is then emptied) or else by the room, shows it
    // and applies the discount table; then the default split. A refusal is
    // shown as StoppedText and leaves the account cleared. True when found.
    // A default split the bill's rules refuse is raised (SqlError) once the
    // window's fields are refreshed.
    bool FindAccountAndSetPayment(const QString &card, const QString &room);
    // "Peşin Al": the cash account by its room.
    bool PayCashAccount();
    // The fields as the search left them (a card search empties the room
    // field, a room search the card field).
    QString CardField() const { return m_card; }
    QString RoomField() const { return m_room; }
    bool AccountFound() const { return m_found; }
    // The print buttons: enabled after an account search.
    bool PrintEnabled() const { return m_printEnabled; }
    void CardEdited() { m_printEnabled = false; }
    void RoomEdited() { m_printEnabled = false; }
    // "Folyo" and its "Kalan": off for the cash account.
    bool FolioEnabled() const { return m_folioEnabled; }

    // Person number up (+1) or down (-1), 1 to 9 and at most the stay's
    // persons. From here on the amounts' changes raise what the bill's rules
    // refuse (SqlError, the part keeps its value, amountsChanged still sent).
    void StepPerson(int delta);

    // ---- Amounts ----------------------------------------------------------------------
    double Amount(Part part) const;
    double Total() const;
    // "Nakit", "K.Kartı", "Folyo": what is still to pay to one part, the
    // other two keep what was taken of them.
    void PayAll(Part part);
    // "Kalan": the part becomes the total less the other parts; below what
    // was taken of it, it keeps that with OverTotalText.
    void PayRemainder(Part part);
    // A typed amount; leaving the edit, a part above the total becomes 0, and
    // a part below what was taken of it keeps that (with TakenPartLoweredText).
    void SetAmount(Part part, double value);
    void SetBillValue(const QString &column, const QVariant &value);

    // ---- Paying -----------------------------------------------------------------------
    enum class PayResult { Refused, Paid, ClosedElsewhere };
    // "&Yazdır": the parts must add up to the total; then the bill is
    // numbered, posted to its account (with the limit check when on, the
    // folio balance, the lines marked printed and the table's state) and
    // closed in one transaction; afterwards printed and invoiced as set.
    // Inside the transaction the parts the stored bill carries are read
    // under its lock: none may fall, and they must suit the account.
    PayResult Pay();
    // "&Vazgeç": the pending edit is dropped.
    void Cancel();

Q_SIGNALS:
    void amountsChanged();
    void accountChanged();

private:
    // What the payment reads of the settings before its transaction begins.
    struct PaySettings {
        bool limits = false, printAfter = true, dirty = true, autoInvoice = true, direct = true;
    };
    bool payChecks();
    void writeAmountInWords();
    std::function<void()> afterPostings(const PaySettings &settings) const;
    std::function<void()> whileStored() const;
    PayResult payRefused(const SettleResult &r);
    void printAfterPayment(const PaySettings &settings, bool paidInTill);

    void ensureEditing();
    void clearAccount();
    void showAccount(const roomcharge::TAccount &a);
    void setDefaultPayment();
    void setParts(double cash, double card, double folio);
    qint64 takenOf(Part part) const;
    qint64 toSplit() const;   // the total less the tickets

    std::unique_ptr<TBillPrinting> m_ownPrinting;   // when it was handed none
    TBillPrinting &m_printing;
    TFDM &m_fdm;
    roomcharge::TakenParts m_taken;
    Labels m_labels;
    QString m_card, m_room;
    QString m_tableNo, m_department;
    bool m_started = false;
    bool m_found = false;
    bool m_printEnabled = false;
    bool m_folioEnabled = true;
};

// ---- The room window -------------------------------------------------------------------------

class TRoomCharge : public QObject
{
    Q_OBJECT
public:
    explicit TRoomCharge(TFDM &fdm, QObject *parent = nullptr);

    // What the check shows.
    struct Labels {
        QString room, pax, person, guest1, guest2, board, agency, stayType, discount, limit, status, note, type;
    };
    const Labels &CheckLabels() const { return m_labels; }
    QString Type() const { return m_type; }
    QString Person() const { return m_person; }
    QString CardField() const { return m_card; }
    QString RoomField() const { return m_room; }

    // The window's show: the bill into edit, the folio takes what the parts
    // already taken (cash, card, tickets) leave of the total. A bill whose
    // parts exceed its total is refused.
    bool Start();
    // "Hesap Kontrol": refusals are shown and give false.
    bool Check(const QString &room, const QString &card);
    // "&Hesabı Seç": check, write the account into the bill, post and run the
    // post-charge SQL files, in one change of the bill. The parts taken are
    // read from the stored bill under its lock and kept; the folio part is
    // what they leave of the total, and that is what the limit check adds.
    // True when done.
    bool Charge(const QString &room, const QString &card);
    // "Tanımla": binds a card to the room's stay (slot 1, else slot 2) and
    // says so. Refusals (an empty room or card, no stay, both slots taken)
    // raise SqlError with their text, as a failed statement does.
    void BindCard(const QString &room, const QString &card);
    // A card read by the reader: the stay whose slots hold it gives the room
    // (empty when none); a failed read raises SqlError.
    QString RoomOfCard(const QString &card) const;

private:
    bool check(const QString &room, const QString &card, QString *refusal);
    TFDM &m_fdm;
    Labels m_labels;
    QString m_type, m_person;
    QString m_card, m_room;
    roomcharge::TAccount m_account;
};
