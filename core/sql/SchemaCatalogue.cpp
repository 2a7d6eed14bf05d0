// The schema catalogue: every table, column, key and view of the shared database.
//
// Organised by subsystem. Each table carries a one-line note saying what it
// holds; a column carries a comment where its type or width is our own choice.
// Widths are in characters. Values that travel between tables (department
// codes, product codes, waiter codes, table numbers, bill keys, document
// numbers) have one width wherever they are stored.

#include "core/sql/SchemaCatalogue.h"

#include <QHash>

#include <algorithm>
#include <string>

namespace schema {

namespace {

// ---------------------------------------------------------------------------
// Column builders (keep the tables below short and readable)
// ---------------------------------------------------------------------------

Column AI(const char *n) { return {n, ColType::AutoInc, 0, true}; }
Column I(const char *n) { return {n, ColType::Int}; }
Column SI(const char *n) { return {n, ColType::SmallInt}; }
Column FL(const char *n) { return {n, ColType::Flag}; }
Column F(const char *n) { return {n, ColType::Float}; }
Column T(const char *n, int w) { return {n, ColType::Text, w}; }
Column M(const char *n) { return {n, ColType::Memo}; }
Column D(const char *n) { return {n, ColType::Date}; }
Column TM(const char *n) { return {n, ColType::Time}; }
Column DT(const char *n) { return {n, ColType::DateTime}; }
Column B(const char *n) { return {n, ColType::Blob}; }

Column NN(Column c) { c.notNull = true; return c; }
Column Def(Column c, const char *v) { c.defaultValue = v; return c; }
Column Why(Column c, const char *why) { c.comment = why; return c; }

// Widths shared by every table that stores the same value.
constexpr int kDeptCode = 15;      // department code (DEPART.KODU); bills keep 15
constexpr int kWaiterCode = 5;     // waiter code (GARSON.GKODU)
constexpr int kProductCode = 30;   // product code (URUN.KODU); bill lines keep 30
constexpr int kTableNo = 15;       // table number of the salon (MASALAR.MASANO)
constexpr int kBillTableNo = 16;   // bill's table number: "Z" + table number once closed
constexpr int kRevenueGroup = 15;  // revenue group (GELIRGRUP.KODU); products keep 15
constexpr int kCurrency = 15;      // currency code (DOVIZ.KODU); products and bills keep 15
constexpr int kDocNo = 50;         // bill number / document number (ADISYONNO, ENO)
constexpr int kBillType = 10;      // bill type (SATIS, PERSONEL, ODENMEZ, IKRAM, ZAYII)
constexpr int kStaffCode = 15;     // staff account code (PERSONEL.KODU), also put in MODANO
constexpr int kRoomNo = 10;        // room number (CIN.ODANO)
constexpr int kCardNo = 50;        // card numbers of rooms, staff, members and customers
constexpr int kUserCode = 15;      // user code (USER.KODU)
constexpr int kSessionUser = 25;   // signed-in name: a user code or, at the terminal, GARSON.GADI
constexpr int kPasswordHash = 255; // passwords are stored as salted hashes, never in clear

// ---------------------------------------------------------------------------
// Shared column lists
// ---------------------------------------------------------------------------

// Columns of a bill; the archive FISARSIV has exactly the same columns in the
// same order, so that "INSERT INTO FISARSIV SELECT ADISYON.*" works.
std::vector<Column> BillColumns()
{
    return {
        Why(NN(I("FISCOUNTER")), "bill key drawn from the counter ADISYON, not engine-generated"),
        T("DEPKODU", kDeptCode),
        Why(T("MASANO", kBillTableNo), "one wider than MASALAR.MASANO: a closed bill holds Z + table number"),
        D("TARIH"),
        Why(TM("ASAATI"), "opening time; compared as a time of day"),
        Why(TM("KSAATI"), "time of the last print / closing; the handheld path writes a fraction of a day"),
        Why(T("ODERNO", 100), "widened from 50: a merge writes a sentence with the table and bill key"),
        Why(T("ADISYONNO", kDocNo), "widened from 15: a merge writes source + \"->\" + destination"),
        T("GARSONKODU", kWaiterCode),
        T("YETKILIKODU", kWaiterCode),
        T("TUR", kBillType),
        T("ODERSERINO", 3),
        I("MUSTERIID"),
        T("MUSTERIKODU", 30),
        T("MUSTERIADI", 50),
        F("MUSTERIBAKIYE"),
        F("INDORAN"),
        F("INDTOPLAM"),
        F("SERVISORAN"),
        F("SERVISTUTAR"),
        F("TOPLAM"),
        T("FUNVANI", 50),
        T("FADRESI1", 50),
        T("FADRESI2", 50),
        T("FVD", 25),
        T("FVDNO", 25),
        F("KDV"),
        F("MATRAH"),
        F("ONAKIT"),
        F("OKK"),
        F("OTICKET"),
        F("OACIK"),
        F("YTOPLAM"),
        F("ITOPLAM"),
        F("DTOPLAM"),
        T("FYAZIYLA", 80),
        SI("KISI"),
        Why(I("MKNO"), "hotel stay key CIN.KNO, a whole number (the old schema kept it as float)"),
        T("MODANO", 15),
        T("MODAADI", 50),
        FL("FISLI"),
        F("STOPLAM"),
        I("YAZCOUNT"),
        T("KKTURU", 50),
        T("TICKETTURU", 50),
        Why(Def(SI("DIRTY"), "0"), "0 asks the handheld timer for a print; bills made here set 1"),
        T("DTURU", kCurrency),
        F("DOVIZTOPLAM"),
        F("DOVIZKURU"),
        T("FKISINO", 1),
        F("OTICKET2"),
        F("OTICKET3"),
        F("OTICKET4"),
        F("VPARA"),
        FL("HAZIR"),
        FL("FATURALI"),
        I("SIPDAGITIMID"),
        I("SECINDID"),
        T("INDSEBEP", 50),
        I("FISNO"),
        Why(F("SATIRNET"), "sum of the lines' nets in cents, moved by each line change; NULL: add up the lines"),
        Why(F("SATIRIND"), "sum of the lines' discounts in cents"),
        Why(F("SATIRY"), "sum of the food lines' nets (URUN.TURU 1)"),
        Why(F("SATIRI"), "sum of the drink lines' nets (URUN.TURU 2)"),
    };
}

// Columns of a bill line. The returns log ADSIADE copies lines with
// "SELECT *", so it keeps the line key as a plain integer; the line archive
// has its own engine-numbered key and the same remaining columns.
std::vector<Column> BillLineColumns(bool ownKey)
{
    return {
        ownKey ? AI("COUNTER")
               : Why(NN(I("COUNTER")), "copy of the line key of ADSSATIR"),
        Why(I("FISCOUNTER"), "bill key; integer like ADISYON.FISCOUNTER (the old schema had float)"),
        T("URUNKODU", kProductCode),
        Why(T("ACIKLAMA", 100), "widened from 30: options append \" +\" + name to the line text"),
        F("ADET"),
        F("BIRIMFIYAT"),
        Def(FL("YAZ"), "0"),
        Why(Def(FL("SIP"), "0"), "unsent lines are found with SIP=0"),
        T("GARSONKODU", kWaiterCode),
        T("BARKOD", 25),
        SI("H"),
        Why(Def(F("INDORAN"), "0"), "line discount as a fraction 0..1"),
        T("INDID", 200),
        T("GGRUP", kRevenueGroup),
        Why(Def(FL("HHOUR"), "0"), "happy-hour line; lines are selected with HHOUR=0"),
        Why(F("TUTAR"), "stored amount filled by the line merge and copied by the archive"),
    };
}

std::string JoinNames(const std::vector<Column> &cols)
{
    std::string s;
    for (const Column &c : cols) {
        if (!s.empty())
            s += ",";
        s += c.name;
    }
    return s;
}

// "SELECT cols FROM a UNION ALL SELECT cols FROM b", with the columns named.
std::string UnionAll(const std::vector<Column> &cols, const char *a, const char *b)
{
    const std::string list = JoinNames(cols);
    return "SELECT " + list + " FROM " + a + " UNION ALL SELECT " + list + " FROM " + b;
}

// ---------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------

std::vector<Table> BuildTables()
{
    std::vector<Table> t;

    // ===== Data access and shared services =================================

    // CONFIG: every setting of every program of the suite, one row per key.
    t.push_back({"CONFIG",
                 {AI("CONFIGID"),
                  NN(T("PROGNAME", 50)),
                  NN(T("SECTIONSTR", 200)),
                  NN(T("KEYNAME", 200)),
                  T("VALUESTR", 200)},
                 {"CONFIGID"},
                 {{"IX_CONFIG_KEY", {"PROGNAME", "SECTIONSTR", "KEYNAME"}, true}}});

    // SAYACLAR: named counters (record keys, bill keys, receipt numbers).
    t.push_back({"SAYACLAR",
                 {Why(NN(T("TABLENAME", 50)), "longest names: \"AdisyonFisNo \" or \"ADISYONNO\" + department code"),
                  Why(NN(Def(I("SIRANO"), "1")), "never null: an increment of null would never move")},
                 {"TABLENAME"},
                 {}});

    // USER: users and user groups (a group is a row with YGRUBU set).
    t.push_back({"USER",
                 {AI("USERID"),
                  NN(T("KODU", kUserCode)),
                  T("ADI", 30),
                  T("GOREVI", 15),
                  T("DEPT", 15),
                  Why(T("SIFRESI", kPasswordHash), "widened from 15 to hold a salted password hash"),
                  SI("YETKISI"),
                  T("DIL", 15),
                  T("GRUBU", kUserCode),
                  T("SKODU", 10),
                  I("SUBEID"),
                  FL("YGRUBU"),
                  SI("ONBURO"),
                  SI("STOK"),
                  SI("SANTRAL"),
                  SI("POS"),
                  SI("QAPLEN"),
                  SI("MUHASEBE"),
                  SI("PERSONEL"),
                  SI("BVX"),
                  SI("RAPORLAR"),
                  SI("SATINALMA"),
                  SI("BORVEL"),
                  SI("QUADRIMO"),
                  SI("BVXGIRISIZNI"),
                  I("DEPOID")},
                 {"USERID"},
                 {{"IX_USER_KODU", {"KODU"}, true}}});

    // USERD: rights of a user or group on one window caption (and its " Menu" row).
    t.push_back({"USERD",
                 {AI("USERDID"),
                  I("USERID"),
                  T("FGRUBU", 15),
                  NN(T("KODU", kUserCode)),
                  NN(T("FORM", 50)),
                  FL("LISTE"),
                  FL("EKLE"),
                  FL("YENILE"),
                  FL("SIL"),
                  FL("SEC"),
                  FL("COGALT"),
                  FL("YAZDIR"),
                  FL("DETAY"),
                  FL("RAPOR")},
                 {"USERDID"},
                 {{"IX_USERD_KODU_FORM", {"KODU", "FORM"}, true},
                  {"IX_USERD_FORM", {"FORM"}}}});

    // LOG: audit rows of inserts, changes, deletes and traced statements.
    t.push_back({"LOG",
                 {AI("LOGID"),
                  D("TARIH"),
                  Why(T("SAAT", 11), "time as text in the workstation's format"),
                  T("USER", 15),
                  T("ISLEM", 25),
                  T("TABLE", 15),
                  T("KAYITNO", 25),
                  T("DEGISIKLIK", 100),
                  M("ICERIK1")},
                 {"LOGID"},
                 {{"IX_LOG_TARIH", {"TARIH", "SAAT"}},
                  {"IX_LOG_KAYITNO", {"KAYITNO"}}}});

    // ERISIM: last access of each user (sign-in window shown / signed in).
    t.push_back({"ERISIM",
                 {AI("ERISIMID"),
                  I("USERID"),
                  I("SUBEID"),
                  D("TARIH"),
                  Why(TM("SAAT"), "written with the time literal"),
                  T("STATU", 1)},
                 {"ERISIMID"},
                 {{"IX_ERISIM_USERID", {"USERID"}, true}}});

    // SUBELER: branches and the connection string of each branch database.
    t.push_back({"SUBELER",
                 {Why(AI("SUBEID"), "no source of branch ids is given; the engine numbers them"),
                  Why(T("SUBEKODU", 10), "a branch code fits USER.SKODU's list of 10"),
                  T("SUBEADI", 50),
                  Why(T("HOTELCONNSTR", 250), "a connection string, as TDCONNSTR.CONNSTR")},
                 {"SUBEID"},
                 {{"IX_SUBELER_SUBEKODU", {"SUBEKODU"}, true}}});

    // OTEL: the firm's facts (one row).
    t.push_back({"OTEL",
                 {NN(T("OTEL", 50)),
                  I("ODASAYI"),
                  I("KISISAYI"),
                  Why(T("UNVAN", 250), "creation gives 250, the later column step 100: the wider"),
                  Why(T("ADRES", 250), "creation gives 250, the later column step 100: the wider"),
                  T("VD", 30),
                  T("VDNO", 15),
                  Why(T("YETKILI", 30), "creation gives 20, the later column step 30: the wider"),
                  T("TEL", 20),
                  Why(T("FAX", 50), "creation gives 50, the later column step 20: the wider"),
                  T("CEP", 20),
                  Why(T("OTELADI", 50), "creation gives 50, the later column step 20: the wider")},
                 {"OTEL"},
                 {}});

    // PTARIH: the business date (one row).
    t.push_back({"PTARIH", {D("TARIH")}, {}, {}});

    // LANG: translations of message texts; columns in this order (inserted positionally).
    t.push_back({"LANG",
                 {T("LANG", 15),
                  Why(T("SENTENCE", 255), "no width given; the longest text compared with ="),
                  Why(T("TRANSLATION", 255), "as SENTENCE")},
                 {},
                 // Two workstations may insert the same sentence: not unique.
                 {{"IX_LANG_SENTENCE", {"LANG", "SENTENCE"}}}});

    // LANGCAPT: caption translations of window components.
    t.push_back({"LANGCAPT",
                 {AI("LANGID"),
                  T("FORMNAME", 255),
                  T("COMPNAME", 50),
                  Why(T("CAPTION", 255), "the translation table declares 255, the caption store 50: the wider"),
                  T("LANG1", 50),
                  T("LANG2", 50),
                  T("LANG3", 50),
                  T("LANG4", 50),
                  T("LANG5", 50)},
                 {"LANGID"},
                 {{"IX_LANGCAPT_FORMNAME", {"FORMNAME", "COMPNAME"}},
                  {"IX_LANGCAPT_CAPTION", {"CAPTION"}}}});

    // DOVIZ: currencies.
    t.push_back({"DOVIZ",
                 {Why(NN(T("KODU", kCurrency)), "widened from 5 to agree with URUN.DOVIZ and ADISYON.DTURU"),
                  T("ADI", 25),
                  T("TCMBKODU", 5)},
                 {"KODU"},
                 {}});

    // DOVIZISL: daily exchange rates, four rate kinds per currency and day.
    t.push_back({"DOVIZISL",
                 {AI("DOVIZISLID"),
                  D("TARIH"),
                  T("KODU", kCurrency),
                  F("KUR1"),
                  F("KUR2"),
                  F("KUR3"),
                  F("KUR4")},
                 {"DOVIZISLID"},
                 // One rate row per currency and day: a second transfer or copy
                 // of the day, also from another workstation, adds nothing.
                 {{"UX_DOVIZISL_TARIH_KODU", {"TARIH", "KODU"}, true}}});

    // MESAJ: internal messages between users.
    t.push_back({"MESAJ",
                 {AI("ID"),
                  Why(DT("TARIH"), "moment of sending"),
                  T("GONDEREN", kSessionUser),
                  T("ALAN", kUserCode),
                  M("MESAJ"),
                  Def(FL("OKUNDU"), "0")},
                 {"ID"},
                 {{"IX_MESAJ_ALAN", {"ALAN", "OKUNDU"}}}});

    // REHBER: the phone book.
    t.push_back({"REHBER",
                 {AI("COUNTER"),
                  T("ADISOYADI", 50),
                  T("DYERI", 15),
                  T("BABAADI", 15),
                  Why(D("DTARIHI"), "birth date: a calendar date"),
                  T("CINSIYETI", 1),
                  T("YAZISMA", 2),
                  T("NOT", 1500),
                  T("FIRMA", 100),
                  T("ISADRES", 55),
                  T("ISADRES2", 40),
                  T("ISADRES3", 20),
                  T("ISPKODU", 7),
                  T("VD", 25),
                  T("VDNO", 15),
                  T("EMAIL", 50),
                  T("ISTEL", 20),
                  T("ISTEL2", 14),
                  T("ISTEL3", 14),
                  T("ISFAXNO", 14),
                  T("CEPTEL", 14),
                  T("EVADRES", 40),
                  T("EVADRES2", 40),
                  T("EVADRES3", 20),
                  T("EVPKODU", 7),
                  T("EVTEL", 14),
                  T("EVFAX", 14),
                  T("GRUBU", 10),
                  T("GOREVI", 15),
                  T("ARACTEL", 14),
                  T("NOTLAR", 255),
                  T("WEB", 100),
                  T("OzelKod1", 15),
                  T("OzelKod2", 15)},
                 {"COUNTER"},
                 {{"IX_REHBER_ADISOYADI", {"ADISOYADI"}}}});

    // MANUAL: manual pages with text and a picture.
    t.push_back({"MANUAL",
                 {AI("KONUID"),
                  T("KONUNO", 15),
                  T("KONU", 255),
                  Why(I("SAYFANO"), "a page number"),
                  M("METIN"),
                  B("RESIM")},
                 {"KONUID"},
                 {{"IX_MANUAL_KONUNO", {"KONUNO"}}}});

    // ===== Generic data windows and runtime designer ========================

    // FORMLAR: one configuration row per window, with its script.
    t.push_back({"FORMLAR",
                 {NN(T("FORMADI", 50)),
                  T("CAPTION", 50),
                  Why(SI("WSTATE"), "1 normal, 2 maximised"),
                  I("MAXKAYIT"),
                  T("LBASLIK", 50),
                  T("KBASLIK", 50),
                  T("DBASLIK", 50),
                  I("WIDTH"),
                  I("HEIGHT"),
                  Why(FL("LGIRIS"), "1 or 0: the list grid edits in place"),
                  Why(FL("DGIRIS"), "1 or 0: the detail grid edits in place"),
                  T("TARIHALANI", 15),
                  T("TABALAN", 15),
                  I("TABGENISLIK"),
                  T("TABSQL", 100),
                  T("ETIKETLER", 255),
                  T("TABS", 150),
                  T("ETABLENAME", 50),
                  T("EFILTER", 150),
                  T("ECOLUMNS", 100),
                  T("EORDER", 15),
                  M("FSCRIPT"),
                  T("ZORUNLUALAN", 100),
                  Why(Def(I("TASARIMAKTIF"), "1"), "null counts as 1"),
                  I("KAYITSAYFASIAKTIF"),
                  T("DETAYTABLO", 30),
                  T("DETAYKEY", 30),
                  T("MASTERKEY", 30),
                  M("SCRIPTEVENTS"),
                  T("CLASSNAME", 50),
                  M("RDBDDIZAYN"),
                  M("DBDDIZAYN"),
                  SI("ETIKETPASIF"),
                  I("KAYITAKTIF")},
                 {"FORMADI"},
                 {}});

    // FORMDETAY: designed components of a window (position, binding, parent).
    t.push_back({"FORMDETAY",
                 {Why(AI("FORMDETAYID"), "the designer's save inserts rows without a key"),
                  NN(T("FORMADI", 50)),
                  T("SAHIBI", 50),
                  T("TABLOADI", 50),
                  T("ALANADI", 50),
                  T("ALANTIPI", 25),
                  I("ALANUZUNLUK"),
                  T("ALANETIKETI", 100),
                  I("ETIKETUZAKLIGI"),
                  I("UST"),
                  I("SOL"),
                  I("YUKSEKLIK"),
                  I("GENISLIK"),
                  FL("GORUNUR"),
                  I("SIRALAMA"),
                  T("LTABLOSQL", 255),
                  T("LLISTEALANI", 50),
                  T("LKEYALANI", 50),
                  T("SECIMLISTESI", 255),
                  T("OBJEADI", 100),
                  T("CLASSNAME", 100),
                  T("PARENT", 100),
                  T("LVERIKAYNAGI", 50),
                  T("CAPTION", 50)},
                 {"FORMDETAYID"},
                 {{"IX_FORMDETAY_OBJE", {"FORMADI", "OBJEADI"}, true}}});

    // TDMENU: user menu items of windows and their command scripts.
    t.push_back({"TDMENU",
                 {AI("MENUID"),
                  T("FORMADI", 50),
                  T("CAPTION", 200),
                  I("USTMENU"),
                  T("TUR", 15),
                  T("KOMUT", 200)},
                 {"MENUID"},
                 {{"IX_TDMENU_FORMADI", {"FORMADI", "USTMENU"}}}});

    // TDCONNSTR: stored connection strings (created with the configuration tables).
    t.push_back({"TDCONNSTR",
                 {AI("TDCONNSTRID"),
                  T("DEFAULTSTR", 250),
                  T("CONNSTR", 250),
                  T("ADI", 50),
                  T("DBNAME", 50)},
                 {"TDCONNSTRID"},
                 {}});

    // ===== Point-of-sale: departments, tables, waiters, products ============

    // DEPART: departments (salons, sales points) with their depots and rules.
    t.push_back({"DEPART",
                 {Why(NN(T("KODU", kDeptCode)), "windows declare 5; widened to agree with ADISYON.DEPKODU (15)"),
                  T("ADI", 15),
                  T("TUR", 1),
                  FL("YI"),
                  T("DEPOY", 15),
                  T("DEPOI", 15),
                  SI("KDV"),
                  T("MUHKODU", 40),
                  T("MUHKODUYIYECEK", 40),
                  T("MUHKODUICECEK", 40),
                  T("GRUBU", 20),
                  FL("AI"),
                  FL("IND"),
                  SI("Y1S"), SI("Y1D"), SI("Y2S"), SI("Y2D"),
                  SI("I1S"), SI("I1D"), SI("I2S"), SI("I2D"),
                  SI("D1S"), SI("D1D"), SI("D2S"), SI("D2D"),
                  F("AskTableNo"),
                  F("AskCover"),
                  F("AskCheckId"),
                  F("AskCardNo"),
                  Why(I("ISLEMTURU"), "kind of department, compared with < 3")},
                 {"KODU"},
                 {}});

    // MASALAR: tables of each department with their state and map position.
    t.push_back({"MASALAR",
                 {AI("MASAID"),
                  NN(T("DEPART", kDeptCode)),
                  NN(T("MASANO", kTableNo)),
                  SI("KISIS"),
                  Def(I("XPOS"), "0"),
                  Def(I("YPOS"), "0"),
                  Why(Def(SI("STATU"), "0"), "0 free ... 6 partly paid")},
                 {"MASAID"},
                 {{"IX_MASALAR_DEPART_MASANO", {"DEPART", "MASANO"}, true},
                  // the table map: a department's tables in the order of their
                  // numbers, read without a sort
                  {"IX_MASALAR_DEPART_SIRA", {"DEPART", "MASANO"}, false, nullptr, true, 1}}});

    // GARSON: waiters with their password and departments.
    t.push_back({"GARSON",
                 {NN(T("GKODU", kWaiterCode)),
                  T("GADI", 25),
                  Why(T("GSIFRE", kPasswordHash), "widened from 50 to hold a salted password hash"),
                  Why(T("DEPKODU", 100), "list of department codes matched with LIKE")},
                 {"GKODU"},
                 {}});

    // URUNGRUP: menu groups of the product buttons.
    t.push_back({"URUNGRUP",
                 {NN(T("KODU", 15)),
                  Why(T("ADI", 50), "no width given; a group name")},
                 {"KODU"},
                 {}});

    // GELIRGRUP: revenue groups (discount rules and folio postings).
    t.push_back({"GELIRGRUP",
                 {Why(NN(T("KODU", kRevenueGroup)), "declared 5; widened to agree with URUN.GGRUP (15)"),
                  T("ADI", 50)},
                 {"KODU"},
                 {}});

    // URUN: products with prices, stock counter, print group and revenue group.
    t.push_back({"URUN",
                 {Why(NN(T("KODU", kProductCode)), "declared 18; widened to agree with ADSSATIR.URUNKODU (30)"),
                  T("ADI", 45),
                  T("ADI2", 20),
                  T("ADI3", 20),
                  Why(T("ADI4", 20), "summary-menu switch kept as the text \"1\""),
                  Why(T("ADI5", 20), "active switch kept as the text \"1\""),
                  T("GRUP", 15),
                  F("FIYAT"),
                  T("DOVIZ", kCurrency),
                  Why(SI("HYERI"), "print group 1 to 4"),
                  Why(T("TURU", 1), "1 food, 2 drink, other values the rest"),
                  T("GGRUP", kRevenueGroup),
                  T("KDV", 15),
                  F("KALAN"),
                  F("MALIYET"),
                  Why(FL("HLISTE"), "quick-list product, compared with =1"),
                  Why(T("BARKOD", 25), "as ADSSATIR.BARKOD"),
                  Why(FL("AI"), "free for all-inclusive guests, compared with =1")},
                 {"KODU"},
                 {{"IX_URUN_GRUP", {"GRUP"}},
                  {"IX_URUN_BARKOD", {"BARKOD"}},
                  {"IX_URUN_ADI", {"ADI"}},
                  // a product's kind by its code without reading its row (the
                  // Z report's stock posting looks it up for every line)
                  {"IX_URUN_KODU_TURU", {"KODU", "TURU"}},
                  // the product list's pages in its order (name, then code);
                  // the server builds it NULL first, as the list reads
                  {"IX_URUN_ADI_KODU", {"ADI", "KODU"}, false, nullptr, true}}});

    // OZELLIK: extra options of a product and their price difference.
    t.push_back({"OZELLIK",
                 {AI("OZELLIKID"),
                  T("KODU", kProductCode),
                  T("ADI", 30),
                  F("FIYATI")},
                 {"OZELLIKID"},
                 {{"IX_OZELLIK_KODU", {"KODU"}}}});

    // UFIYAT: price of a product in a department.
    t.push_back({"UFIYAT",
                 {AI("UFIYATID"),
                  Why(NN(T("DEPART", kDeptCode)), "declared 5; a department code"),
                  Why(NN(T("URUN", kProductCode)), "declared 18; a product code"),
                  F("FIYAT"),
                  Why(T("DOVIZK", kCurrency), "declared 5; a currency code")},
                 {"UFIYATID"},
                 {{"IX_UFIYAT_DEPART_URUN", {"DEPART", "URUN"}, true}}});

    // ===== Point-of-sale: bills =============================================

    // ADISYON: open bills and the day's closed bills ("Z" + table number).
    t.push_back({"ADISYON",
                 BillColumns(),
                 {"FISCOUNTER"},
                 {{"IX_ADISYON_DEPKODU_MASANO", {"DEPKODU", "MASANO"}},
                  // One open bill per table of a department. Closed bills ("Z" +
                  // table), delivery bills (several may wait on "PAKET01") and
                  // bills without a table number may repeat.
                  {"UX_ADISYON_OPEN_TABLE", {"DEPKODU", "MASANO"}, true,
                   "SUBSTR(MASANO,1,1)<>'Z' AND SUBSTR(MASANO,1,5)<>'PAKET' AND MASANO<>''"},
                  {"IX_ADISYON_MUSTERIID", {"MUSTERIID"}},
                  {"IX_ADISYON_SIPDAGITIMID", {"SIPDAGITIMID"}},
                  {"IX_ADISYON_DIRTY", {"DIRTY"}}}});

    // ADSSATIR: lines of the bills in ADISYON.
    t.push_back({"ADSSATIR",
                 BillLineColumns(true),
                 {"COUNTER"},
                 {{"IX_ADSSATIR_FISCOUNTER", {"FISCOUNTER"}},
                  {"IX_ADSSATIR_URUNKODU", {"URUNKODU"}},
                  {"IX_ADSSATIR_SIP", {"SIP", "FISCOUNTER"}},
                  // a product's lines on one bill (the line a press merges into)
                  {"IX_ADSSATIR_FIS_URUN", {"FISCOUNTER", "URUNKODU"}}}});

    // ADSIADE: copies of return lines (negative quantities).
    t.push_back({"ADSIADE",
                 BillLineColumns(false),
                 {"COUNTER"},
                 {{"IX_ADSIADE_FISCOUNTER", {"FISCOUNTER"}}}});

    // FISARSIV: archived bills, moved here by the Z report.
    t.push_back({"FISARSIV",
                 BillColumns(),
                 // No unique key: a counter repair may hand out keys that the
                 // archive already holds, and the day close must not fail on it.
                 {},
                 {{"IX_FISARSIV_FISCOUNTER", {"FISCOUNTER"}},
                  {"IX_FISARSIV_TARIH", {"TARIH"}},
                  {"IX_FISARSIV_MUSTERIID", {"MUSTERIID"}},
                  {"IX_FISARSIV_SIPDAGITIMID", {"SIPDAGITIMID"}}}});

    // FSSTRARV: archived bill lines, moved here by the Z report.
    t.push_back({"FSSTRARV",
                 BillLineColumns(true),
                 {"COUNTER"},
                 {{"IX_FSSTRARV_FISCOUNTER", {"FISCOUNTER"}}}});

    // MASAREZ: table reservations of the bill data module.
    t.push_back({"MASAREZ",
                 {AI("RESID"),
                  D("TARIH"),
                  TM("SAAT"),
                  T("DEP", 25),
                  T("ODA", kRoomNo),
                  T("ADI", 50),
                  SI("KISI"),
                  T("ACIKLAMA", 50),
                  T("MASANO", kTableNo)},
                 {"RESID"},
                 {{"IX_MASAREZ_TARIH", {"TARIH", "SAAT"}}}});

    // INDTANIM: discount rules by date, hour, department, guest profile and revenue group.
    t.push_back({"INDTANIM",
                 {Why(NN(I("INDID")), "numbered from the counter table by the data set"),
                  T("INDADI", 50),
                  T("ACIKLAMA", 100),
                  Why(D("BASTARIH"), "first day of validity, compared with a date literal"),
                  Why(D("SONTARIH"), "last day of validity, compared with a date literal"),
                  Why(TM("SAAT1"), "daily window start, compared as a time of day"),
                  Why(TM("SAAT2"), "daily window end, compared as a time of day"),
                  F("INDORAN"),
                  I("ONCELIGI"),
                  T("URUNGRUBU", 255),
                  T("DEPART", 255),
                  T("MISGRUBU", 255),
                  T("REZGRUBU", 255),
                  T("ACENTA", 255),
                  T("KAYNAK", 255),
                  I("GELISS"),
                  I("MINGELISS"),
                  Why(FL("POSIND"), "check box: may be chosen by hand at the till")},
                 {"INDID"},
                 {}});

    // SIPDAGITIM: delivery runs of couriers.
    t.push_back({"SIPDAGITIM",
                 {AI("SIPDAGITIMID"),
                  Why(T("GKODU", kWaiterCode), "declared 15; the courier is a waiter code"),
                  D("TARIH"),
                  TM("BASSAAT"),
                  Why(F("BASKM"), "kilometres, no type given"),
                  TM("BITISSAAT"),
                  Why(F("BITISKM"), "kilometres, no type given"),
                  F("TOPLAM"),
                  T("ACIKLAMA", 50),
                  Why(T("ARACNO", 15), "no width given; a vehicle plate")},
                 {"SIPDAGITIMID"},
                 {{"IX_SIPDAGITIM_GKODU", {"GKODU"}},
                  {"IX_SIPDAGITIM_ARACNO", {"ARACNO"}},
                  // A courier has one run out at a time (no return time yet).
                  {"UX_SIPDAGITIM_OPEN_COURIER", {"GKODU"}, true, "BITISSAAT IS NULL AND GKODU<>''"}}});

    // CALLS: incoming calls from caller identification.
    t.push_back({"CALLS",
                 {AI("CALLID"),
                  T("TEL", 25),
                  D("TARIH"),
                  TM("SAAT"),
                  T("YETKILI", 15),
                  T("ACIKLAMA", 100),
                  I("REHBERID"),
                  I("FISCOUNTER")},
                 {"CALLID"},
                 {{"IX_CALLS_TEL", {"TEL"}}}});

    // ===== Point-of-sale: customers, prepaid cards, accounts ================

    // MUSTERI: customer accounts and prepaid cards.
    t.push_back({"MUSTERI",
                 {Why(NN(I("MUSTERIID")), "drawn from the counter MUSTERI, also by the data set's key rule"),
                  T("KODU", 25),
                  T("UNVAN", 50),
                  T("ADRES1", 50),
                  T("ADRES2", 50),
                  T("VD", 25),
                  T("VDNO", 25),
                  T("TEL", 25),
                  T("FAX", 25),
                  T("DIGERTEL", 50),
                  T("EMAIL", 25),
                  T("NOTE", 100),
                  SI("INDORAN"),
                  T("TUR", kBillType),
                  F("HLIMITI"),
                  T("GRUBU", 50),
                  DT("BAS"),
                  DT("BITIS"),
                  Def(FL("IPTAL"), "0"),
                  T("KARTNO", kCardNo),
                  T("OSEKLI", 10),
                  F("ODEME"),
                  T("EK1", 100),
                  T("EK2", 100),
                  I("EKN1"),
                  I("EKN2"),
                  F("BAKIYE")},
                 {"MUSTERIID"},
                 // KODU repeats with a warning only; KARTNO is unique among
                 // active cards (a returned card frees its number).
                 {{"IX_MUSTERI_KODU", {"KODU"}},
                  {"IX_MUSTERI_KARTNO", {"KARTNO"}},
                  {"IX_MUSTERI_KARTNO_AKTIF", {"KARTNO"}, true, "IPTAL=0 AND KARTNO<>''"},
                  {"IX_MUSTERI_TEL", {"TEL"}},
                  {"IX_MUSTERI_UNVAN", {"UNVAN"}}}});

    // MUSTISL: movements of customer accounts and cards; also the till's expenses.
    t.push_back({"MUSTISL",
                 {AI("COUNTER"),
                  I("MUSTERIID"),
                  T("KODU", 25),
                  D("TARIH"),
                  TM("SAAT"),
                  Why(T("DEPT", 50), "widened from 15: expense entries put a typed description here"),
                  Why(I("ACOUNTER"), "bill key (FISCOUNTER); the old schema had float"),
                  Why(T("ENO", kDocNo), "widened from 25: receives ADISYONNO"),
                  F("BORC"),
                  F("ALACAK"),
                  F("DBORC"),
                  F("DALACAK"),
                  Why(T("YETKILI", kSessionUser), "widened from 15: the signed-in name may be a waiter's name"),
                  T("OSEKLI", 15)},
                 {"COUNTER"},
                 {{"IX_MUSTISL_MUSTERIID", {"MUSTERIID"}},
                  {"IX_MUSTISL_TARIH", {"TARIH"}},
                  {"IX_MUSTISL_ACOUNTER", {"ACOUNTER"}},
                  {"IX_MUSTISL_KODU", {"KODU"}}}});

    // CARIISL: account movements of the bill data module's account data set.
    t.push_back({"CARIISL",
                 {AI("COUNTER"),
                  T("KODU", 30),
                  D("TARIHI"),
                  T("ENO", 30),
                  T("ACIKLAMA", 50),
                  T("TUR", 15),
                  F("BORC"),
                  F("ALACAK"),
                  Def(F("DBORC"), "0"),
                  Def(F("DALACAK"), "0"),
                  Why(D("VADE"), "due date"),
                  T("KHESAP", 30)},
                 {"COUNTER"},
                 {{"IX_CARIISL_KODU", {"KODU"}}}});

    // CARI: current-account cards imported into the phone book.
    t.push_back({"CARI",
                 {Why(T("UNVANI", 50), "widths of the phone-book columns it fills"),
                  T("ADRES1", 55),
                  T("ADRES2", 40),
                  T("EMAIL", 50),
                  T("GSM", 14),
                  T("FAX", 14),
                  T("TEL1", 20),
                  T("TEL2", 14),
                  T("GRUBU", 10),
                  T("STATUSU", 20)},
                 {},
                 {}});

    // ADSAKTARIM: the bill transfer files read in, by the digest of their
    // contents, so that the same file never makes its bills twice.
    t.push_back({"ADSAKTARIM",
                 {AI("ADSAKTARIMID"),
                  NN(T("OZET", 64)),
                  T("DOSYA", 255),
                  DT("TARIH")},
                 {"ADSAKTARIMID"},
                 {{"UX_ADSAKTARIM_OZET", {"OZET"}, true}}});

    // PLAN: payment and collection plan.
    t.push_back({"PLAN",
                 {AI("PLANID"),
                  Why(D("VADE"), "due date, set to today's calendar date"),
                  T("KKODU", 25),
                  F("BORC"),
                  F("ALACAK"),
                  F("DBORC"),
                  F("DALACAK"),
                  T("ACIKLAMA", 100),
                  T("ACIKLAMA2", 100),
                  T("ACIKLAMA3", 100),
                  Why(D("TARIH"), "a date like every TARIH"),
                  T("EK1", 50),
                  T("EK2", 50),
                  T("EK3", 50),
                  T("GRUP", 20),
                  T("ENO", 15)},
                 {"PLANID"},
                 {{"IX_PLAN_VADE", {"VADE"}}}});

    // ===== Restaurant reservations ==========================================

    // RESTTANIM: à-la-carte restaurants with capacity and weekday menus.
    t.push_back({"RESTTANIM",
                 {Why(AI("RESTID"), "restaurant key; no source of ids is given"),
                  T("RESTADI", 50),
                  I("TKISI"),
                  I("TMASA"),
                  I("AKTIF"),
                  I("KAPALIGUN"),
                  I("SIRA"),
                  I("CCKKABUL"),
                  T("MENU1", 200),
                  T("MENU2", 200),
                  T("MENU3", 200),
                  T("MENU4", 200),
                  T("MENU5", 200),
                  T("MENU6", 200),
                  T("MENU7", 200)},
                 {"RESTID"},
                 {}});

    // RESTMASA: tables of each restaurant.
    t.push_back({"RESTMASA",
                 {NN(I("SALONID")),
                  Why(NN(T("MASANO", 50)), "no width given; joined with RESTREZERV.MASA (50)"),
                  I("KISIS"),
                  I("XPOS"),
                  I("YPOS")},
                 {"SALONID", "MASANO"},
                 {}});

    // RESTREZERV: restaurant reservations.
    t.push_back({"RESTREZERV",
                 {Why(AI("RESTREZID"), "reservation key; no source of ids is given"),
                  Why(D("TARIH"), "day of the reservation, date only"),
                  T("MASA", 50),
                  TM("SAAT"),
                  TM("SAATBITIS"),
                  I("KNO"),
                  T("ADISOYADI", 50),
                  I("KISI"),
                  I("CCK"),
                  T("NOTU", 255),
                  Why(DT("ITARIHI"), "moment of entry"),
                  T("YETKILI", 50),
                  I("RESTID"),
                  T("ACENTA", 50),
                  I("CARIID"),
                  T("DURUM", 15),
                  T("TEL", 30)},
                 {"RESTREZID"},
                 {{"IX_RESTREZERV_TARIH", {"TARIH", "RESTID"}},
                  {"IX_RESTREZERV_KNO", {"KNO"}}}});

    // ===== Day close and stock ==============================================

    // URUNFIS: stock slips written by the Z report.
    t.push_back({"URUNFIS",
                 {Why(NN(I("COUNTER")), "slip number from the counter URUNFIS, written explicitly"),
                  D("TARIH"),
                  Why(T("ISLEMTURU", kBillType), "the bill type of the slip"),
                  TM("SAAT"),
                  Why(T("CDEPART", 15), "a depot code (DEPART.DEPOY / DEPOI)"),
                  F("TOPLAM"),
                  Why(T("YETKILI", kSessionUser), "the signed-in name"),
                  T("SDEPART", kDeptCode)},
                 {},
                 {{"IX_URUNFIS_TARIH_COUNTER", {"TARIH", "COUNTER"}, true}}});

    // URUNISL: stock slip lines written by the Z report.
    t.push_back({"URUNISL",
                 {T("KODU", kProductCode),
                  D("TARIH"),
                  TM("SAAT"),
                  T("CDEPART", 15),
                  T("ISLEMTURU", kBillType),
                  F("ADET"),
                  F("FIYAT"),
                  Why(I("FISCOUNTER"), "the slip number of URUNFIS"),
                  T("SDEPART", kDeptCode),
                  Why(T("PKODU", 15), "the bill's MODANO")},
                 {},
                 {{"IX_URUNISL_FISCOUNTER", {"FISCOUNTER"}},
                  {"IX_URUNISL_KODU", {"KODU"}}}});

    // STOK: stock items of the stock program (raw-material cost of the X report).
    t.push_back({"STOK",
                 {NN(T("KODU", 30)),
                  T("ADI", 50),
                  Why(F("SONALISF"), "last purchase price")},
                 {"KODU"},
                 {}});

    // RECETE: recipes: stock items used per product.
    t.push_back({"RECETE",
                 {T("URUNKODU", kProductCode),
                  T("STOKKODU", 30),
                  Why(F("ORAN"), "quantity of the stock item per product unit")},
                 {},
                 {{"IX_RECETE_URUNKODU", {"URUNKODU"}}}});

    // SAYIM2: stock counts of the stock program (read by user reports).
    t.push_back({"SAYIM2",
                 {D("TARIH"),
                  I("SUBEID")},
                 {},
                 {{"IX_SAYIM2_TARIH", {"SUBEID", "TARIH"}}}});

    // ===== Hotel program's tables used in hotel integration =================

    // CIN: in-house stays of the hotel program (read; card slots written).
    t.push_back({"CIN",
                 {NN(I("KNO")),
                  T("ODANO", kRoomNo),
                  T("MADI1", 50),
                  T("MADI2", 50),
                  T("MADI3", 50),
                  T("MADI4", 50),
                  T("MADI5", 50),
                  Why(T("KONAKLAMA", 10), "stay type: SOLD, COMP, FCOMP, H/USE ..."),
                  D("CITARIHI"),
                  D("COUTTARIHI"),
                  Why(T("COSAATI", 20), "check-out as text; characters 12-16 are the time"),
                  Why(F("FOLYOIND"), "discount percent copied into ADISYON.INDORAN"),
                  F("HLIMITI"),
                  Why(T("EK2", 50), "reservation source code"),
                  Why(T("ACENTA", 50), "agency code"),
                  Why(T("GRUP", 50), "reservation group"),
                  Why(T("CCTYPE", 20), "guest group"),
                  Why(I("RGUEST"), "number of visits"),
                  Why(T("PAN", 10), "board code (AI = all-inclusive)"),
                  Why(T("AUTHCODE", 20), "LOCKED when the folio is locked"),
                  Why(T("MUYRUK1", 30), "nationality"),
                  T("MKARTNO1", kCardNo),
                  T("MKARTNO2", kCardNo),
                  T("MKARTNO3", kCardNo),
                  T("MKARTNO4", kCardNo),
                  T("MKARTNO5", kCardNo),
                  I("KISI"),
                  Why(I("EK"), "extra persons added to KISI"),
                  I("COCUK"),
                  I("COCUK2"),
                  T("EK1", 50),
                  Why(T("ODANOTU", 255), "room note shown by the room window")},
                 {"KNO"},
                 {{"IX_CIN_ODANO", {"ODANO"}}}});

    // FOLYOISL: folio movements of the hotel program (bills are appended here).
    t.push_back({"FOLYOISL",
                 {AI("COUNTER"),
                  T("GELIRGRUBU", kRevenueGroup),
                  Why(I("FOLYONO"), "the stay key CIN.KNO"),
                  T("DEPT", kDeptCode),
                  F("BORC"),
                  Why(F("ALACAK"), "payments and corrections of the hotel program"),
                  F("DOVIZTUTAR"),
                  T("DOVIZKODU", kCurrency),
                  F("INDTUTAR"),
                  Why(T("IADE", 1), "E for a return"),
                  D("TARIH"),
                  Why(I("ADISYON"), "bill key FISCOUNTER"),
                  Why(T("KISINO", 1), "person 1 to 5 or A"),
                  TM("SAAT"),
                  F("YIYECEK"),
                  F("ICECEK"),
                  T("YETKILI", 15),
                  T("ENO", kDocNo)},
                 {"COUNTER"},
                 {{"IX_FOLYOISL_FOLYONO", {"FOLYONO"}},
                  {"IX_FOLYOISL_ADISYON", {"ADISYON", "TARIH"}}}});

    // PERSONEL: staff accounts of the hotel program.
    t.push_back({"PERSONEL",
                 {Why(NN(T("KODU", kStaffCode)), "put into ADISYON.MODANO (15)"),
                  T("ADISOYADI", 50),
                  T("KARTNO", kCardNo),
                  Why(T("KARTTURU", kBillType), "PERSONEL, ODENMEZ, ZAYII or IKRAM; becomes the bill type"),
                  F("KREDILIMITI"),
                  F("INDORAN")},
                 {"KODU"},
                 {{"IX_PERSONEL_KARTNO", {"KARTNO"}}}});

    // PERSISL: staff account movements of the hotel program (non-sale bills appended).
    t.push_back({"PERSISL",
                 {T("DEPT", kDeptCode),
                  D("TARIH"),
                  T("KODU", kStaffCode),
                  F("BORC"),
                  Why(F("ALACAK"), "payments and corrections of the hotel program"),
                  Why(I("ACOUNTER"), "bill key FISCOUNTER"),
                  F("YIYECEK"),
                  F("ICECEK"),
                  T("ENO", kDocNo),
                  Why(T("YETKILI", 15), "the bill's waiter code")},
                 {},
                 {{"IX_PERSISL_KODU", {"KODU"}}}});

    // MISAFIR: guest profiles and members of the hotel program.
    t.push_back({"MISAFIR",
                 {AI("MID"),
                  T("ADI", 50),
                  T("KARTNO", kCardNo),
                  F("INDORAN"),
                  Why(T("GRUBU", 20), "member group, matched like CIN.CCTYPE"),
                  I("GELISSAYISI")},
                 {"MID"},
                 {{"IX_MISAFIR_KARTNO", {"KARTNO"}}}});

    // REZKISI: persons of a stay (counted for the person number).
    t.push_back({"REZKISI",
                 {I("KNO")},
                 {},
                 {{"IX_REZKISI_KNO", {"KNO"}}}});

    // ACENTA: agencies (pick list of discount rules).
    t.push_back({"ACENTA", {Why(NN(T("KODU", 50)), "as CIN.ACENTA")}, {"KODU"}, {}});

    // REZKAYNAK: reservation sources (pick list of discount rules).
    t.push_back({"REZKAYNAK", {Why(NN(T("KODU", 50)), "as CIN.EK2")}, {"KODU"}, {}});

    // MISGRUP: guest groups (pick list of discount rules).
    t.push_back({"MISGRUP", {Why(NN(T("KODU", 20)), "as CIN.CCTYPE")}, {"KODU"}, {}});

    // REZGRUP: reservation groups (pick list of discount rules).
    t.push_back({"REZGRUP", {Why(NN(T("KODU", 50)), "as CIN.GRUP")}, {"KODU"}, {}});

    // GIRISHATA: wrong password entries in a row, per workstation and what was
    // asked (a user's or waiter's code, a password setting); a right entry
    // removes the row (core/session/PasswordAttempts).
    t.push_back({"GIRISHATA",
                 {Why(NN(T("ISTASYON", 50)), "the workstation's name"),
                  Why(NN(T("KONU", 250)), "what was asked: \"USER:code\", \"GARSON:code\", \"CONFIG:section/key\""),
                  Why(NN(Def(I("HATA"), "0")), "failures in a row"),
                  Why(F("SONHATA"), "the last failure, milliseconds since 1970 on the program clock")},
                 {"ISTASYON", "KONU"},
                 {}});

    return t;
}

// ---------------------------------------------------------------------------
// The views
// ---------------------------------------------------------------------------

std::vector<View> BuildViews()
{
    // Texts built from the column lists live as long as the process.
    static const std::string tumads = UnionAll(BillColumns(), "ADISYON", "FISARSIV");
    static const std::string tumadsstr = UnionAll(BillLineColumns(true), "ADSSATIR", "FSSTRARV");

    return {
        // LOGLISTESI: the change log with readable column names.
        {"LOGLISTESI",
         "SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG]",
         nullptr},

        // MVKASA: till movements (money in and out of customer cards, and expenses).
        {"MVKASA",
         "SELECT TARIH,ISNULL(OSEKLI,'')+' '+ISNULL(ENO,'')+' '+ISNULL(DEPT,'') AS OS,KODU AS CARI,ALACAK AS TOPLAM "
         "FROM MUSTISL WHERE ALACAK<>0",
         "SELECT TARIH,NZ(OSEKLI,'') & ' ' & NZ(ENO,'') & ' ' & NZ(DEPT,'') AS OS,KODU AS CARI,ALACAK AS TOPLAM "
         "FROM MUSTISL WHERE ALACAK<>0"},

        // TUMADS: the day's bills together with the archive.
        {"TUMADS", tumads.c_str(), nullptr},

        // TUMADSSTR: the day's bill lines together with the archive.
        {"TUMADSSTR", tumadsstr.c_str(), nullptr},

        // QBVX_HESAP, QBVX_UCHESAP: account lookups of the accounting program;
        // empty here, with the columns the lookups read.
        {"QBVX_HESAP",
         "SELECT 0 AS HESAPID,'' AS KODU,'' AS KODU2,'' AS ACIKLAMA,'' AS DOVTURU FROM PTARIH WHERE 1=0",
         nullptr},
        {"QBVX_UCHESAP",
         "SELECT 0 AS HESAPID,'' AS KODU,'' AS KODU2,'' AS ACIKLAMA,'' AS DOVTURU FROM PTARIH WHERE 1=0",
         nullptr},

        // QBVX_SAYIM2: stock counts for user reports.
        {"QBVX_SAYIM2", "SELECT TARIH,SUBEID FROM SAYIM2", nullptr},
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface
// ---------------------------------------------------------------------------

const std::vector<Table> &Tables()
{
    static const std::vector<Table> tables = BuildTables();
    return tables;
}

const std::vector<View> &Views()
{
    static const std::vector<View> views = BuildViews();
    return views;
}

const Table *FindTable(const QString &name)
{
    static const QHash<QString, const Table *> byName = [] {
        QHash<QString, const Table *> h;
        for (const Table &t : Tables())
            h.insert(QString::fromLatin1(t.name).toUpper(), &t);
        return h;
    }();
    return byName.value(name.trimmed().toUpper(), nullptr);
}

const Column *FindColumn(const Table &table, const QString &column)
{
    const QString wanted = column.trimmed();
    for (const Column &c : table.columns) {
        if (wanted.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

std::vector<OrderKey> OrderKeys(const Table &table)
{
    std::vector<OrderKey> keys;
    for (const Index &ix : table.indexes) {
        if (!ix.order)
            continue;
        for (const QString &name : ix.columns.mid(ix.orderFrom)) {
            const Column *c = FindColumn(table, name);
            if (!c || (c->type != ColType::Text && c->type != ColType::Memo))
                continue;
            const QString column = QLatin1String(c->name);
            if (std::none_of(keys.begin(), keys.end(), [&](const OrderKey &k) { return k.column == column; }))
                keys.push_back({column, column + QStringLiteral("_SIRA")});
        }
    }
    return keys;
}

QString OrderKeyOf(const Table &table, const QString &column)
{
    for (const OrderKey &k : OrderKeys(table))
        if (k.column.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return k.key;
    return QString();
}

bool IsOrderKey(const Table &table, const QString &column)
{
    const std::vector<OrderKey> keys = OrderKeys(table);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const OrderKey &k) { return k.key.compare(column.trimmed(), Qt::CaseInsensitive) == 0; });
}

}  // namespace schema
