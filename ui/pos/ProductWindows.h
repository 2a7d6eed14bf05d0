// The product catalogue's windows:
//   - TFUrunGiris ("Ürün Giriş"): product groups, the products of the chosen
//     group and the options of the chosen product in three linked grids, each
//     with its navigator; a new product takes the next code of its group
//     (catalogue::NewProductCode) and the first revenue group;
//   - TFUrunFiyat ("Ürün Fiyat Listesi"): the department price list, a
//     filter-row window over UFIYAT whose "&Ürünleri Ekle" gives every product
//     without a price in the current department its list price.
// The main window opens both after their operation passwords.
#pragma once

#include "ui/pos/PosWidgets.h"
#include "ui/filterrow/TFStdAdo.h"

#include <QHash>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class TFDM;
namespace Ui {
class TFUrunGiris;
}

class TFUrunGiris : public TPosForm
{
    Q_OBJECT
public:
    explicit TFUrunGiris(QWidget *parent = nullptr);
    ~TFUrunGiris() override;

    TDDSet *tMaster = nullptr;      // URUNGRUP
    TDDSet *tDetail = nullptr;      // URUN of the group
    TDDSet *tOzellik = nullptr;     // OZELLIK of the product
    TDDSet *TGELIRGRUP = nullptr;   // revenue groups
    TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr, *DBNavigator2 = nullptr, *DBNavigator3 = nullptr;
    QLabel *Panel1 = nullptr;       // "Ürün Grup ve Kartları"
    QPushButton *BitBtn1 = nullptr; // "Kapat"

    // The new product's values (GRUP, KODU, GGRUP).
    void tDetailNewRecord(TDDSet &ds);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void openProducts();
    void openOptions();
    void readRevenueNames();

    std::unique_ptr<Ui::TFUrunGiris> m_ui;
    QHash<QString, QString> m_revenueNames;
};

class TFUrunFiyat : public TFStdAdo
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose till session's department "&Ürünleri Ekle"
    // fills (null: none).
    explicit TFUrunFiyat(TFDM *fdm = nullptr, QWidget *parent = nullptr);

    QPushButton *BitBtn2 = nullptr;   // "&Ürünleri Ekle"
    // "&Ürünleri Ekle": the question, the rows added, the list again.
    void UrunleriEkleClick();

private:
    TFDM *m_fdm;
};

extern QPointer<TFUrunGiris> FUrunGiris;
extern QPointer<TFUrunFiyat> FUrunFiyat;

// "Ürün Kart ve Grupları": the operation password, the window, then the
// product lookups of the bill module again. True when the window was shown.
bool OpenProductEditor();
// "Departmasal Ürün Fiyat Listesi": the operation password, then the list
// over `fdm`.
bool OpenDepartmentPrices(TFDM *fdm);
