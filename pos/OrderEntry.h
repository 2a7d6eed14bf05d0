// Order entry: products onto the open bill and the operations on its lines.
//
// The main window is a view over this class: its product buttons bind to the
// menu data set of the bill data module (tMenu), its bill grid to the lines
// (tAdsSatir), its quantity box to QuantityText; a product button calls
// PressProduct, the barcode field ScanBarcode, the line buttons the line
// operations. A press touches only the bill: the line, the bill's totals, the
// product's stock (one row of the menu is read again) and the table's state.
//
// Every change of a line runs in one transaction with its stock change, so a
// failure leaves neither half behind; stock changes are single statements
// (KALAN = KALAN - q), so workstations never lose each other's changes. The
// stock follows the quantity of every line this class adds, changes or
// deletes: it falls by what a line takes and rises by what a line gives back.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class DepartmentSession;
class TDDSet;
class TFDM;

class OrderEntry : public QObject
{
    Q_OBJECT
public:
    OrderEntry(TFDM *fdm, DepartmentSession *session, QObject *parent = nullptr);
    ~OrderEntry() override;

    // ---- Switches read once at show --------------------------------------------------
    bool MergeSameProducts = true;    // Adisyon/"Aynı Ürünleri Tek Satırda Birlestir"
    bool ShowOptionsOnAdd = false;    // Özellik/"Eğer Özellik Varsa Otomatik Olarak Goster"
    int BarcodeMinLength = 13;        // Barkod/"Barkod Uzunlugu"
    void LoadStartSettings();

    // ---- Quantity box and person -------------------------------------------------------
    QString QuantityText;             // the quantity box (empty: 1)
    QChar DecimalSeparator;           // the workstation's decimal separator
    QString PersonText = QStringLiteral("0");   // the person box (a person number)
    // A keypad button: "0".."9", ",", "/", "-", "1,5".
    void KeypadPress(const QString &caption);
    // "Sil" of the keypad.
    void KeypadClear();
    void SetQuantityText(const QString &text);
    // The largest quantity a line may be given by typing: Adisyon/"Azami Adet".
    double QuantityLimit = 9999;
    // The quantity of the box: 1 when empty. A text that is not a plain
    // number, 0, or a quantity past QuantityLimit is refused: `ok` is false and
    // `error` says why (the result is then 0).
    double Quantity(bool *ok = nullptr, QString *error = nullptr) const;
    static double ReadQuantity(const QString &text, double limit, bool *ok, QString *error);
    // The person number of the person box: 0 when not a whole number.
    int PersonNumber() const;
    // A number typed by the user, read by amounts::ParseTyped (Amounts.h);
    // `ok` is false (and the result 0) for anything else (exponents, two
    // decimal marks, a sign behind).
    static double ReadNumber(const QString &text, bool *ok);
    static QString ZeroQuantityText();          // "Adet sıfır olamaz."
    static QString QuantityLimitText(double limit);

    // ---- Product menu ----------------------------------------------------------------------
    // The product buttons of the current group, department and switches.
    void LoadMenuProducts();

    // ---- Entry ---------------------------------------------------------------------------------
    enum class Result {
        Added,        // a new line
        Merged,       // an existing line took the quantity
        NoBill,       // no open bill (table service): the work page was shown
        ClosedBill,   // the bill is closed
        NotFound,     // no such product or barcode
        Ignored,      // the input was not acted on (too short, wrong length)
        Failed        // refused or failed; the user has been told
    };
    // A product button.
    Result PressProduct(const QString &productCode);
    // The barcode field ("Ekle" or Enter).
    Result ScanBarcode(const QString &barcode);
    // The code panel's "&Ekle" once the focus steps are done: a new line
    // (without a bill: "F5 Yeni Masa").
    void CodeEntryAppend();
    // A product code or quantity typed into the current line (code panel,
    // grid): the line is stored and the stock follows the change, in one
    // transaction. False when refused (the user has been told).
    bool WriteLineField(const QString &field, const QVariant &value);

    // ---- Operations on the current line of the bill ------------------------------------------------
    // Each answers false when refused (the user has been told); like
    // WriteLineField, a line that cannot be put into edit, started or stored
    // before the change is raised (SqlError) for the window to report.
    bool DeleteLine();          // "Sil": password "Adisyon Satir Sil"
    bool PlusOne();             // "Artır"
    bool MinusOne();            // "Azalt": password "Adisyon Satir Azalt"
    bool Complimentary();       // "İkram": password "Adisyon Satir Ikram", happy-hour window
    bool Return();              // "İade": passwords "Adisyon Satir Iade", "İade İşlemi"
    bool Options();             // "Ek İstekler"
    bool SetLinePerson();       // the person button: H := the person box
    bool ChangePrice();         // "Fiyatı Değiştir": password "Fiyat Degistir Yetkisi"
    bool TotalToUnitPrice();    // "Toplam Fiyattan Birim Fiyatı Bul": password "Fiyat Degistir Yetkisi"
    bool SplitLine();           // "Satırı Adetlerine Böl"
    bool SetAllProductsActive(bool active);   // "Tüm Ürünler Aktif" / "Tüm Ürünler Pasif"

    // ---- Hooks the main window sets ------------------------------------------------------------------------
    std::function<void()> ShowOptionsWindow;   // "Ek" (modal)
    std::function<void()> ShowReturnWindow;    // "İade" (modal)

    // The texts of this class.
    static QString ClosedBillText();      // "Kapanmış Çekte Değişiklik Yapılamaz."
    static QString SentDeleteText();      // "Siparişi Verilmiş Silinemez, -  Giriniz "
    static QString DeleteOffText();       // "Silme İşlemi İptal Edilmiş"
    static QString NotHappyHourText();    // "Happy Hour Saatleri Değil !"
    static QString BadNumberText();       // "Geçersiz Bir Rakam Girdiniz"
    static QString ClosedReturnText();    // "Kapalı Adisyonda  İade Kullanılamaz"
    static QString SplitWholeText();      // a quantity that is not whole cannot be split
    static QString NegativePriceText();   // a price below zero is refused
    static QString UnknownBarcodeText(const QString &barcode);   // a scan no product carries

    // The operation password a typed quantity asks: a new line with a
    // negative quantity (a void) asks the delete's, a stored line's quantity
    // lowered the decrease's; none otherwise. Null when none is asked.
    static QString QuantityPassword(bool newLine, double before, double after);

Q_SIGNALS:
    void QuantityTextChanged(const QString &text);
    // A barcode without a product (the user has been told, with the warning
    // sound): its text stays selected for the next scan.
    void BarcodeNotFound();
    // A barcode was taken: the field is emptied.
    void BarcodeTaken();

private:
    bool billOpen() const;
    bool lineSelected() const;
    // What decides whether a stored line takes a press: the values of the
    // line the press would add.
    struct NewLine {
        QString code;
        double quantity = 0;
        double unitPrice = 0;
        QString note;
        double discountRate = 0;
        int person = 0;
        bool happyHour = false;
    };
    static bool sameLine(const NewLine &line, const QVariantList &stored);
    QVariant storedMergeTarget(const NewLine &line, const QVariant &onlyKey, QVariantList *stored);
    Result addProduct(const QString &code, double quantity, int person, int mergeRow, bool markTable);
    bool runChange(const std::function<void()> &change);
    QVariant changeStock(const QString &code, double taken);
    void refreshMenuRow(const QString &code);
    void showMenuRow(const QString &code, const QVariant &stock, const QVariantList &product);
    int menuRow(int field, const QString &code);
    bool beginLineEdit();
    void refuse(const QString &text);
    QString quantityText(double q) const;
    // The audit row of a change of the current line, inside its transaction.
    void auditLine(const QString &operation, const QString &change);
    QString lineText() const;

    TFDM *m_fdm;
    // The session may go before the order entry (its owner decides the
    // order): a session that is gone is not touched.
    QPointer<DepartmentSession> m_session;
    // Where each product code last stood in the menu (menuRow): a hint,
    // checked against the row before it is used.
    QHash<QString, int> m_menuRows;
    // storedMergeTarget's statements (any line, one line), made for the
    // lines' order and lock clause in m_mergeTextsOf.
    QString m_mergeTexts[2], m_mergeTextsOf;
};
