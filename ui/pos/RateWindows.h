// The exchange-rate windows of the main window's menu:
//  - TFDoviz ("Döviz Listesi"): the currency list, a grid data window over DOVIZ;
//  - TFKurGir ("Gunluk Kur Girisi"): the rates of one day, edited in the grid,
//    "F2 : Kurları Bugüne Kopyala" and "F3 : Kurları Merkez Bankasından Al";
//  - TFKurOku ("TC Merkez Bankası Kur Oku"): the central bank's page read
//    without blocking the window (the fetch has a time-out), its rates cut
//    into 28 edits that may be corrected, the page shown, and the rates of
//    the chosen day stored ("Kurları Programa Aktar").
#pragma once

#include "pos/ExchangeRates.h"
#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"

#include <QHash>
#include <QPointer>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class TDDSet;
namespace Ui {
class TFKurGir;
class TFKurOku;
}

class TFDoviz : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDoviz(QWidget *parent = nullptr);
};
extern QPointer<TFDoviz> FDoviz;

class TFKurOku : public TFSimple
{
    Q_OBJECT
public:
    explicit TFKurOku(QWidget *parent = nullptr);
    ~TFKurOku() override;

    QDateEdit *dtp1 = nullptr;
    QLabel *LMesaj = nullptr;
    QTextBrowser *Web = nullptr;
    QPushButton *BtnKuroku = nullptr, *BtnKurAktar = nullptr;
    // The edits by currency code and column (0 to 3).
    QLineEdit *RateEdit(const QString &code, int column) const;
    // The page's base address (the setting, unless a test sets another).
    QString BaseAddress;
    // Whether the show fetches today's page (tests switch it off).
    bool FetchOnShow = true;
    bool Fetching() const { return m_fetcher->Busy(); }

    void BtnKurokuClick();
    void BtnKurAktarClick();
    // Puts a page's text into the edits and the page view.
    void ShowPage(const QString &text);

Q_SIGNALS:
    void pageLoaded(bool ok);

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFKurOku> m_ui;
    rates::RatePageFetcher *m_fetcher = nullptr;
    QHash<QString, QList<QLineEdit *>> m_edits;
};

class TFKurGir : public TFSimple
{
    Q_OBJECT
public:
    explicit TFKurGir(QWidget *parent = nullptr);
    ~TFKurGir() override;

    QDateEdit *DTP = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDDSet *tKurGir = nullptr;
    QPushButton *BtnKopyala = nullptr, *BtnMerkez = nullptr;

    void LoadDay();
    void KopyalaClick();
    void MerkezClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFKurGir> m_ui;
};

// The openers of the main window's menu.
void OpenCurrencyList();   // "Döviz Tanımları"
void OpenDailyRates();     // "Günlük Kur Girişi"
