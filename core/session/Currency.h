// The currency list and the account lookups of the shared data module.
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;

// The base currency row: `BaseCurrencyCode` with the name "TURK LIRASI", added
// when missing (two workstations adding it at once leave one row).
bool EnsureBaseCurrencyRow();

// The codes a new, empty currency list starts with.
QStringList DefaultCurrencyCodes();   // "TL", "USD", "EURO", "GBP"

// After the currency list was opened: when its command text has no WHERE and it
// is empty, the default codes are inserted (code only), all or none. True when
// rows were inserted; the caller reopens its data set. A failure raises SqlError.
bool tDovizAfterOpen(const QString &commandText, bool dataSetEmpty);
// The same as the AfterOpen event of the currency data set, which is reopened
// after the insert; a failure raises SqlError to whoever opened it.
void tDovizAfterOpen(TDDSet &tDoviz);

// The OnNewRecord events of the rate data sets: a new rate row is dated with
// the business date.
void tDovizDNewRecord(TDDSet &tDovizD);
void tKurGirNewRecord(TDDSet &tKurGir);

// The account view the lookups read: QBVX_UCHESAP (end accounts only) when
// Fis/"Fis Girisinde Sadece Uc Hesaplar Gorunsun" is "1", else QBVX_HESAP.
QString AccountLookupView();
// The lookup statements: code first ("KODAD", ordered by code) or description
// first ("ADKOD", ordered by description).
QString AccountLookupSelect(bool codeFirst);
// Before the account lookups open: both data sets get their statement.
void tHESAPKodBeforeOpen(TDDSet *tHESAPKod, TDDSet *tHESAPAD);
// When a lookup's list drops down: its data set is opened when closed.
bool OpenLookupWhenClosed(TDDSet *dataSet);
