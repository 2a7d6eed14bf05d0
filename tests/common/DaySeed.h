// A seeded business day for the X and Z report tests: two departments, waiters,
// products (food, drink, other and one without a kind), recipes, seven closed
// bills of every type with their lines, a return and account payments. Sale
// bills were paid partly in US dollars (3,25) and euros (12,40); a TL cash
// payment and a SOLD bill's dollars stay out of the currency analysis.
#pragma once

#include "core/session/BusinessDate.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestSql.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QtTest>

namespace dayseed {

// Every bill row is dated this day, SeedMasterData sets the program date to it, and all account
// payments but one fall on it.
inline const QDate kBusinessDate(2024, 3, 15);

using testsql::Exec;

// Every amount in this file reaches the SQL text through FloatToSQL.
inline QString Number(double v)
{
    return FloatToSQL(v);
}

// One ADISYON row; SeedDay fills it by position, so reordering fields silently shifts the values
// of every bill.
struct Bill {
    int key;
    QString dept, table, type;
    int persons;
    bool receipt;
    // total is after discount and service, and AddBill derives STOPLAM as total + discount -
    // service: bill 101 gives 180 + 20 - 0 = 200, bill 102 gives 1234.56 + 0 - 34.56 = 1200.
    double discountRate, discount, service, total;
    // Written to ONAKIT, OKK, OTICKET, OTICKET4 and OACIK; OTICKET2 and OTICKET3 are always 0. For
    // bill 102 the parts 234.56 + 500 + 300 + 200 make its total 1234.56.
    double cash, card, ticket1, ticket4, account;
    QString currency;        // DTURU
    double currencyTotal;    // DOVIZTOPLAM: the amount taken in that currency
                             // (DTOPLAM, the other goods, is total - food - drink)
    QString cardKind, ticketKind;
    // YTOPLAM and ITOPLAM; for bill 102, DTOPLAM is 1234.56 - 750 - 200 = 284.56.
    double food, drink;
    QString waiter, customerCode, customerName;
};

// Builds one INSERT and returns Exec's result; every bill gets the time 12:30, MODANO 'T9999' and
// DIRTY 1, and text fields go through SQLQuote.
inline bool AddBill(const Bill &b)
{
    return Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TUR,KISI,FISLI,GARSONKODU,"
                               "INDORAN,INDTOPLAM,SERVISTUTAR,TOPLAM,STOPLAM,ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,OTICKET4,"
                               "OACIK,DTURU,DOVIZTOPLAM,DTOPLAM,KKTURU,TICKETTURU,YTOPLAM,ITOPLAM,MODANO,MUSTERIKODU,MUSTERIADI,DIRTY) "
                               "VALUES (") +
                QString::number(b.key) + QLatin1Char(',') + SQLQuote(b.dept) + QLatin1Char(',') + SQLQuote(b.table) +
                QLatin1Char(',') + SQLDate(kBusinessDate) + QLatin1Char(',') + SQLTime(QTime(12, 30, 0)) + QLatin1Char(',') +
                SQLQuote(b.type) + QLatin1Char(',') + QString::number(b.persons) + QLatin1Char(',') +
                QString::number(b.receipt ? 1 : 0) + QLatin1Char(',') + SQLQuote(b.waiter) + QLatin1Char(',') +
                Number(b.discountRate) + QLatin1Char(',') + Number(b.discount) + QLatin1Char(',') + Number(b.service) +
                QLatin1Char(',') + Number(b.total) + QLatin1Char(',') + Number(b.total + b.discount - b.service) +
                QLatin1Char(',') + Number(b.cash) + QLatin1Char(',') + Number(b.card) + QLatin1Char(',') + Number(b.ticket1) +
                QStringLiteral(",0,0,") + Number(b.ticket4) + QLatin1Char(',') + Number(b.account) + QLatin1Char(',') +
                SQLQuote(b.currency) + QLatin1Char(',') + Number(b.currencyTotal) + QLatin1Char(',') +
                Number(b.total - b.food - b.drink) + QLatin1Char(',') + SQLQuote(b.cardKind) +
                QLatin1Char(',') + SQLQuote(b.ticketKind) + QLatin1Char(',') + Number(b.food) + QLatin1Char(',') +
                Number(b.drink) + QStringLiteral(",'T9999',") + SQLQuote(b.customerCode) + QLatin1Char(',') +
                SQLQuote(b.customerName) + QStringLiteral(",1)"));
}

// TUTAR is quantity * price, e.g. 10 x 75 = 750 for K1 on bill 102; `table` lets the same line go
// to another line table.
inline bool AddLine(int bill, const QString &product, double quantity, double price, const QString &table = QStringLiteral("ADSSATIR"))
{
    return Exec(QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU,BARKOD) VALUES (") +
                QString::number(bill) + QLatin1Char(',') + SQLQuote(product) + QStringLiteral(",'',") + Number(quantity) +
                QLatin1Char(',') + Number(price) + QLatin1Char(',') + Number(quantity * price) + QStringLiteral(",1,'01','B')"));
}

// The master data of the day.
inline bool SeedMasterData()
{
    // S1 is inserted without TURU, the product without a kind; only K1 and I1 get recipes, and
    // department 02 has an empty DEPOI.
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY1','DI1')"),
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('02','BAR','B',1,'DY2','')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',75,'TL','1')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('I1','AYRAN','ICECEK',10,'TL','2')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('D1','KUNEFE ANTEP USULU','TATLI',25,'TL','3')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ) VALUES ('S1','SALATA','YEMEK',12.5,'TL')"),
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S01','KIYMA DANA',200)"),
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S02','YOGURT',20)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('K1','S01',0.15)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('I1','S02',0.2)"),
    };
    // Stops at the first failing statement, leaving the rows before it in place.
    for (const QString &r : rows)
        if (!Exec(r))
            return false;
    // The program date is set only after every master row went in.
    return SetProgramDate(kBusinessDate);
}

// The day's bills (keys 101..107) with their lines, a return and account payments.
inline bool SeedDay()
{
    // SeedDay seeds the master data itself, so calling SeedMasterData as well would insert those
    // rows twice.
    if (!SeedMasterData())
        return false;
    // Tables all start with Z, which ClosedBills in MoneyChecks takes as closed bills; 101, 102
    // and 105 are SATIS, the others one each of PERSONEL, IKRAM, SOLD and ZAYII.
    const QList<Bill> bills = {
        {101, "01", "Z1", "SATIS", 2, true, 10, 20, 0, 180, 100, 80, 0, 0, 0, "TL", 100, "VISA", "", 135, 45, "01", "T9999",
         "GENEL"},
        {102, "01", "Z2", "SATIS", 3, false, 0, 0, 34.56, 1234.56, 234.56, 0, 500, 300, 200, "USD", 3.25, "", "SODEXO", 750, 200,
         "02", "T9999", "GENEL"},
        {103, "01", "Z3", "PERSONEL", 1, false, 0, 0, 0, 25, 0, 0, 0, 0, 0, "", 0, "", "", 0, 0, "01", "P001",
         "AHMET YILMAZ UZUNAD"},
        {104, "01", "Z4", "IKRAM", 1, false, 0, 0, 0, 12.5, 0, 0, 0, 0, 0, "", 0, "", "", 12.5, 0, "02", "T9999", "GENEL"},
        {105, "02", "Z7", "SATIS", 4, true, 0, 0, 0, 1000, 1000, 0, 0, 0, 0, "EUR", 12.4, "", "", 0, 1000, "01", "T9999", "GENEL"},
        {106, "02", "Z8", "SOLD", 1, false, 0, 0, 0, 60, 60, 0, 0, 0, 0, "USD", 2, "", "", 0, 60, "01", "T9999", "GENEL"},
        {107, "01", "Z5", "ZAYII", 1, false, 0, 0, 0, 75, 0, 0, 0, 0, 0, "", 0, "", "", 75, 0, "01", "T9999", "GENEL"},
    };
    for (const Bill &b : bills)
        if (!AddBill(b))
            return false;
    // Line amounts match each bill's STOPLAM: bill 101 has 2 x 75 + 5 x 10 = 200, bill 102 has 750
    // + 200 + 250 = 1200. The && chain skips the remaining lines after a failure.
    const bool lines = AddLine(101, "K1", 2, 75) && AddLine(101, "I1", 5, 10) && AddLine(102, "K1", 10, 75) &&
                       AddLine(102, "I1", 20, 10) && AddLine(102, "D1", 10, 25) && AddLine(103, "D1", 1, 25) &&
                       AddLine(104, "S1", 1, 12.5) && AddLine(105, "I1", 100, 10) && AddLine(106, "I1", 6, 10) &&
                       AddLine(107, "K1", 1, 75);
    if (!lines)
        return false;
    // A returned line of bill 101 (the returns log keeps the line key).
    if (!Exec(QStringLiteral("INSERT INTO ADSIADE (COUNTER,FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (900,101,'K1',1,75)")))
        return false;
    const QString day = SQLDate(kBusinessDate);
    // C4 carries a BORC, the others an ALACAK; C3's ENO is NULL, and C5 is dated the day before.
    const QStringList payments = {
        QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,BORC,ALACAK) VALUES ('C1',") + day + QStringLiteral(",'KK',0,150)"),
        QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,BORC,ALACAK) VALUES ('C2',") + day + QStringLiteral(",'NAKIT',0,250)"),
        QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,BORC,ALACAK) VALUES ('C3',") + day + QStringLiteral(",NULL,0,40)"),
        QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,BORC,ALACAK) VALUES ('C4',") + day + QStringLiteral(",'CEK',100,0)"),
        QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,BORC,ALACAK) VALUES ('C5',") + SQLDate(kBusinessDate.addDays(-1)) +
            QStringLiteral(",'NAKIT',0,999)"),
    };
    for (const QString &p : payments)
        if (!Exec(p))
            return false;
    return true;
}

// Hands the query straight to SQLLookup.
inline QString Lookup(const QString &sql)
{
    return SQLLookup(sql);
}

using testsql::Count;

}  // namespace dayseed
