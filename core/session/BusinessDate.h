// The business date and exchange rates.
//
// Bills, payments and reports are dated with the business date, which after
// midnight is still the previous day until the day close moves it on. It is kept
// in the one-row table PTARIH (or is simply today when the database settings
// say so). Exchange rates come from the daily rate table DOVIZISL.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// The business date. An empty PTARIH is repaired to today (with the messages
// that say so); a PTARIH that cannot be read is an error: it is shown and
// raised as SqlError, and nothing is reset.
QDate ProgramDate();
// The same read without messages or repair: false with `error` set when the
// table cannot be read; true with an invalid date when it holds no date.
bool ReadProgramDate(QDate *date, QString *error);

// Moves the business date: PTARIH is changed in one transaction (no reader ever
// finds it empty), then the copies in "Date.Ini", "Database.Ini" and "Hotel.ini"
// are written and the main connection is reopened at its next use. False when
// the database refused; the error has been shown.
bool SetProgramDate(const QDate &date);

// The day number the INI copies hold: days since 30 December 1899.
QString DayNumberText(const QDate &date);

QDate FirstDayOfMonth(const QDate &date);
QDate LastDayOfMonth(const QDate &date);
QDate FirstDayOfYear(const QDate &date);
QDate LastDayOfYear(const QDate &date);

// The column of DOVIZISL a rate is read from: empty means "KUR3"; a name that
// does not begin with "KUR" means the setting Sistem/"Standart Kur Tipi".
QString RateColumn(const QString &column);

// An exchange rate is a finite number above 0 and below kMaxRate. The
// largest rate a real installation holds is the old lira's (about 1.7
// million lira to the euro, still the default of the settings rates); ten
// million lies above every real one and keeps an amount of up to 100,000
// converted at it inside money's limit (money::kMaxAmount).
constexpr double kMaxRate = 1e7;
bool ValidRate(double rate);
// The refusal of a rate that is not one, naming what was typed.
QString InvalidRateText(const QString &typed);

// The fixed rates of the settings (RatesFromSettings): section "Döviz", keys
// ending in " Kuru" ("USD Kuru", "EUR Kuru", ...), read with dots, commas and
// blanks removed ("1.700.000" is 1,700,000).
bool IsSettingsRateKey(const QString &section, const QString &key);
// A settings rate text as a rate; nothing when it is not a valid one.
std::optional<double> ReadSettingsRate(const QString &text);
// The refusal of a settings value that may not be stored (empty: it may).
QString SettingRefusal(const QString &section, const QString &key, const QString &value);

// The rate of a currency in a rate column on a date. A missing, null or zero
// rate, a stored one that is not a valid rate (negative, not finite, past the
// ceiling) and a failed query give 1, so that a missing rate never zeroes an
// amount; an empty currency gives 1.
double GetRate(const QString &currency, const QString &column, const QDate &date);
// As GetRate, and tells whether a rate was there: `found` is false when the
// rate is missing, null, not a valid rate or could not be read (the result is
// then 1).
double FindRate(const QString &currency, const QString &column, const QDate &date, bool *found);

// An amount in words for printed bills: "YALNIZ:" + lira in words + "TL" + "-" +
// kuruş in words + "KR" + " tur. " (the fixed parts translated). The kuruş are
// rounded half to even, 100 kuruş carried into the lira (SplitLiraKurus).
QString MoneyInWords(double amount);

// The firm name of report headings and Excel books: empty in this system
// (report headings use the report settings instead), so the Excel books'
// firm line stays empty. When the firm's facts (OTEL) hold no name, it opens
// the firm facts window through AskFirmFactsHook, once a run.
QString GetFirmName();
// The firm facts window TFOtel; set by the program when a person works at the
// screen (never during a picture run), unset in tests unless a test sets it.
extern std::function<void()> AskFirmFactsHook;
// Lets the next GetFirmName ask again (tests).
void ResetFirmNameQuestion();
