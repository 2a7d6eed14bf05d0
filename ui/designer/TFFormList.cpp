/*
 * Sets up the form list window, a TFStdDev grid over the FORMLAR table ordered by FORMADI, with
 * each form's FORMDETAY rows as its detail. The constructor fixes the table, the columns and the
 * new-record defaults, then publishes the window in FFormList. FormShow sets the master-detail
 * link and, without the design right, makes the list and the detail read-only before the base
 * class shows them. OpenFormList opens the list on one form's record through that global pointer.
 */
#include "ui/designer/TFFormList.h"

#include "ui/forms/DesignRight.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

// Guarded pointer to the window; it becomes null when the window is deleted.
QPointer<TFFormList> FFormList;

namespace {

// A column from field, title and width, with the two remaining members left empty.
GridColumn Col(const QString &field, const QString &title, int width)
{
    return {field, title, width, QString(), std::nullopt};
}

}  // namespace

// Field name and caption pairs for the form detail fields.
QList<QPair<QString, QString>> FormDetailLabels()
{
    return {{QStringLiteral("FORMDETAYID"), QStringLiteral("Form Detay No")},
            {QStringLiteral("FORMADI"), QStringLiteral("Form Adı")},
            {QStringLiteral("SAHIBI"), QStringLiteral("Sahibi")},
            {QStringLiteral("TABLOADI"), QStringLiteral("Tablo Adı")},
            {QStringLiteral("ALANADI"), QStringLiteral("Alan Adı")},
            {QStringLiteral("ALANTIPI"), QStringLiteral("Alan Tipi")},
            {QStringLiteral("ALANUZUNLUK"), QStringLiteral("Alan Uzunluğu")},
            {QStringLiteral("ALANETIKETI"), QStringLiteral("Alan Etiketi")},
            {QStringLiteral("ETIKETUZAKLIGI"), QStringLiteral("Etiket Uzaklığı")},
            {QStringLiteral("UST"), QStringLiteral("Üst")},
            {QStringLiteral("SOL"), QStringLiteral("Sol")},
            {QStringLiteral("YUKSEKLIK"), QStringLiteral("Yükseklik")},
            {QStringLiteral("GENISLIK"), QStringLiteral("Genişlik")},
            {QStringLiteral("GORUNUR"), QStringLiteral("Görünür")},
            {QStringLiteral("SIRALAMA"), QStringLiteral("Sıralama")},
            {QStringLiteral("LTABLOSQL"), QStringLiteral("Lookup Tablo SQL")},
            {QStringLiteral("LLISTEALANI"), QStringLiteral("Lookup Liste Alanı")},
            {QStringLiteral("LKEYALANI"), QStringLiteral("Lookup Key Alanı")},
            {QStringLiteral("SECIMLISTESI"), QStringLiteral("Seçim Listesi")},
            {QStringLiteral("OBJEADI"), QStringLiteral("Obje Adı")},
            {QStringLiteral("CLASSNAME"), QStringLiteral("Class Name")},
            {QStringLiteral("PARENT"), QStringLiteral("Parent")}};
}

TFFormList::TFFormList(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FFormList"));
    setWindowTitle(QStringLiteral("Form Listesi"));
    resize(960, 600);
    tDBG->eTableName = QStringLiteral("FORMLAR");
    tDBG->eOrder = QStringLiteral("FORMADI");
    // Defaults for every row added to the list.
    tDBG->OnNewRecord = [](TDDSet &row) { tDBGNewRecord(row); };
    // The form table's columns in its order, under the captions the form
    // list gives them; a column it gives none is titled as on the record
    // page, or by its name (an empty title).
    SetColumns({Col(QStringLiteral("FORMADI"), QStringLiteral("Formun Adı"), 160),
                Col(QStringLiteral("CAPTION"), QStringLiteral("Formun Başlığı"), 160),
                Col(QStringLiteral("WSTATE"), QStringLiteral("Büyüklüğü (1:Normal/2:Max)"), 110),
                Col(QStringLiteral("MAXKAYIT"), QStringLiteral("Max Kayıt Sayısı"), 90),
                Col(QStringLiteral("LBASLIK"), QStringLiteral("Liste Başlığı"), 140),
                Col(QStringLiteral("KBASLIK"), QStringLiteral("Kayıt Başlığı"), 140),
                Col(QStringLiteral("DBASLIK"), QStringLiteral("Detay Başlığı"), 140),
                Col(QStringLiteral("WIDTH"), QString(), 70),
                Col(QStringLiteral("HEIGHT"), QString(), 70),
                Col(QStringLiteral("LGIRIS"), QStringLiteral("Listeden Giriş"), 90),
                Col(QStringLiteral("DGIRIS"), QStringLiteral("Detaydan Giriş"), 90),
                Col(QStringLiteral("TARIHALANI"), QStringLiteral("Açılıştaki Tarih Alanı"), 120),
                Col(QStringLiteral("TABALAN"), QStringLiteral("Grup Alanı"), 100),
                Col(QStringLiteral("TABGENISLIK"), QStringLiteral("Grup Genişliği"), 90),
                Col(QStringLiteral("TABSQL"), QStringLiteral("Grup SQl"), 160),
                Col(QStringLiteral("ETIKETLER"), QString(), 160),
                Col(QStringLiteral("TABS"), QStringLiteral("Gruplar"), 120),
                Col(QStringLiteral("ETABLENAME"), QStringLiteral("Table Adı"), 110),
                Col(QStringLiteral("EFILTER"), QString(), 140),
                Col(QStringLiteral("ECOLUMNS"), QStringLiteral("Alanları"), 140),
                Col(QStringLiteral("EORDER"), QStringLiteral("Sıralaması"), 100),
                Col(QStringLiteral("FSCRIPT"), QStringLiteral("Kodlar"), 200),
                Col(QStringLiteral("ZORUNLUALAN"), QStringLiteral("Zorunlu Alanlar"), 140),
                Col(QStringLiteral("TASARIMAKTIF"), QStringLiteral("Tasarım Aktif"), 90),
                Col(QStringLiteral("KAYITSAYFASIAKTIF"), QString(), 90),
                Col(QStringLiteral("DETAYTABLO"), QStringLiteral("Detay Tablo"), 120),
                Col(QStringLiteral("DETAYKEY"), QStringLiteral("Detay Key"), 90),
                Col(QStringLiteral("MASTERKEY"), QStringLiteral("Master Key"), 90),
                Col(QStringLiteral("SCRIPTEVENTS"), QStringLiteral("Metodlar"), 200),
                Col(QStringLiteral("CLASSNAME"), QStringLiteral("Class Name"), 120),
                Col(QStringLiteral("RDBDDIZAYN"), QString(), 120),
                Col(QStringLiteral("DBDDIZAYN"), QString(), 120),
                Col(QStringLiteral("ETIKETPASIF"), QString(), 80),
                Col(QStringLiteral("KAYITAKTIF"), QStringLiteral("Kayıt Sayfası Aktif"), 110)});
    // Published only after the setup above, so users of FFormList get a finished window.
    FFormList = this;
}

void TFFormList::tDBGNewRecord(TDDSet &row)
{
    row.SetValue(QStringLiteral("CLASSNAME"), QStringLiteral("TFStdDev"));
    // A record limit of zero or less falls back to 1000; e.g. a limit of 500 gives 500, and 0
    // gives 1000.
    row.SetValue(QStringLiteral("MAXKAYIT"), CoreValues.ListRecordLimit.toInt() > 0 ? CoreValues.ListRecordLimit.toInt() : 1000);
    row.SetValue(QStringLiteral("TASARIMAKTIF"), 1);
}

void TFFormList::FormShow()
{
    // Created before the settings are touched; the settings are set before the base FormShow reads
    // them.
    EnsureCreated();
    FormSettings &s = Core().State().settings;
    // The window's own design rows as detail.
    s.detailTable = QStringLiteral("FORMDETAY");
    s.detailKey = QStringLiteral("FORMADI");
    // The same key on both sides: the detail shows the FORMDETAY rows whose FORMADI equals the
    // selected form's.
    s.masterKey = QStringLiteral("FORMADI");
    // The rows hold the windows' scripts and designs: without the design
    // right they are only shown.
    if (!HasDesignRight()) {
        // No update kinds allowed on the list or the detail grid, and the whole state marked
        // read-only.
        tDBG->eAllowedUpdateKinds = 0;
        TDBD->eAllowedUpdateKinds = 0;
        Core().State().readOnly = true;
    }
    TFStdDev::FormShow();
}

void OpenFormList(const QString &formName)
{
    // Opens the list in record mode with a FORMADI= filter built from the name passed through
    // SQLQuote.
    ShowStdForm(FFormList, omRecord, true, QStringLiteral("FORMADI=") + SQLQuote(formName));
}
