// The switches of the main window that bill printing and kitchen orders read,
// kept by the bill module they work on (TFDM::BillSwitches).
#pragma once

#include <QString>

struct TBillSwitches {
    bool BillKeepAtTableMode = false;        // Adisyon / "Adisyonu Yazdirip Masaya Birak" ("0")
    bool MergeSameProducts = true;           // Adisyon / "Aynı Ürünleri Tek Satırda Birlestir" ("1")
    bool ReceiptNumberPerDepartment = true;  // "Fis No" / "Departmana Göre FisNo Ver" ("1")
    bool OrderTimeAsOpening = true;          // Siparis / "Acılıs Yerine Siparis Saati Kullan" ("1")
    bool AutoCloseZeroBill = false;          // Adisyon / "Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın" ("0")
    QString OpenBillsPrinter = QStringLiteral("RADISYON");
                                             // Adisyon / "Açık Adisyonları Toplu Halde Yazacak Yazıcı"
    bool Loaded = false;
};

// The switches as the settings have them (Loaded set).
TBillSwitches ReadBillSwitches();
