// The restaurant reservation windows (rules in pos/Reservations):
//  - TFRestRezerv ("Restoran Rezervasyon"): the calendar, the restaurants,
//    the rack of the chosen restaurant's tables with the day's reservations,
//    the day's list (sorted by a click on a column title), the weekday menu
//    and the booked persons / capacity; its main menu "Tanımlar" (the
//    restaurants and tables) and "Raporlar" (the three reservation reports),
//    the pop-up menu of the rack and the list (new, change, delete), the
//    ticket "RestRez.Rpf" and the list design "RestRezList.FR3";
//  - TFYeniRez ("Kayıt"): one reservation, saved with the capacity and the
//    guest's limits checked against the database;
//  - TFRestMasa ("Restoran - Masa Tanım"): restaurants and their tables;
//  - TFRestRNot ("Notlar"): the note file "RezNot.Txt".
#pragma once

#include "pos/Reservations.h"
#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"

#include <QPointer>
#include <memory>

class QAction;
class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPoint;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class TFDM;
namespace Ui {
class TFRestRezerv;
class TFYeniRez;
class TFRestRNot;
}

class TFYeniRez : public TFSimple
{
    Q_OBJECT
public:
    // Edits a copy of `r`; Edited() gives it back as saved. The guest box
    // follows the integration mode of `fdm`'s settings (null: the start ones).
    TFYeniRez(const reservations::Reservation &r, TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFYeniRez() override;
    const reservations::Reservation &Edited() const { return m_r; }

    QDateEdit *TARIH = nullptr;
    QTimeEdit *SAAT = nullptr, *SAATBITIS = nullptr;
    QLineEdit *MASA = nullptr, *ADISOYADI = nullptr, *NOTU = nullptr, *ACENTA = nullptr, *TEL = nullptr;
    QComboBox *DBLC1 = nullptr, *KISI = nullptr, *CCK = nullptr, *MUNVANI = nullptr, *Durumu = nullptr;
    QLabel *RESTADI = nullptr;

protected:
    void BtnPostClick() override;

private:
    void stayChosen(int index);
    void memberChosen(int index);
    void readBack();

    std::unique_ptr<Ui::TFYeniRez> m_ui;
    reservations::Reservation m_r;
};

class TFRestRNot : public TFSimple
{
    Q_OBJECT
public:
    explicit TFRestRNot(QWidget *parent = nullptr);
    ~TFRestRNot() override;
    QPlainTextEdit *Memo1 = nullptr;
    static QString FilePath();

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFRestRNot> m_ui;
};

class TFRestMasa : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFRestMasa(QWidget *parent = nullptr);
    // The detail page's "&Ekle" (a table of the chosen restaurant) and "&Sil".
    QAction *ADEkle = nullptr, *ADSil = nullptr;

protected:
    void FormShow() override;
};
extern QPointer<TFRestMasa> FRestMasa;

class TFRestRezerv : public TFSimple
{
    Q_OBJECT
public:
    // `fdm`: the bill module handed to the reservation window it opens.
    explicit TFRestRezerv(TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFRestRezerv() override;

    QCalendarWidget *MC = nullptr;
    QComboBox *TREST = nullptr;
    QLabel *LMasaKisi = nullptr;
    QPlainTextEdit *DBMenu = nullptr;
    QTabWidget *PC = nullptr;
    QTableWidget *DBCMasa = nullptr, *DBGrid2 = nullptr;
    // The main menu: "Tanımlar" / "Restoran ve Masalar"; "Raporlar" / the
    // user reports "RestRezList.RPR", "GnlkRestTop.RPR", "RestVerAnalizi.RPR".
    QMenuBar *MainMenu1 = nullptr;
    QAction *RestoranveMasalar1 = nullptr, *RestoranRezervasyonListesi1 = nullptr,
            *GunlukRestoranToplamlari1 = nullptr, *RestoranVerimlilikAnalizi1 = nullptr;
    // The pop-up menu of the rack and the list.
    QMenu *PopupMenu1 = nullptr;
    QAction *YeniRezervasyon1 = nullptr, *RezervasyonuDegistir1 = nullptr, *RezervasyonuSil1 = nullptr;

    int Restaurant() const;
    QDate Day() const;
    // The rack's reservation keys by table (0: free), in rack order.
    QList<QPair<QString, int>> Rack() const { return m_rack; }
    void Refresh();
    // A table of the rack opened: a new reservation or the table's one.
    void OpenTable(const QString &table, int reservation);
    void DeleteReservation(int reservation);
    void SaveMenu();
    // "Fiş": the ticket "RestRez.Rpf" of the current reservation.
    void PrintRecClick();
    // "Liste": the day's list through the design "RestRezList.FR3".
    void BitBtn1Click();
    // A click on the list's column title (the field of that column).
    void DBGrid2TitleClick(const QString &field);
    reservations::ListSort ListOrder() const { return m_sort; }
    // The fields of the list's columns, left to right.
    static QStringList ListFields();
    // The reservation dialog (tests replace it): returns true when saved.
    std::function<bool(reservations::Reservation &)> EditReservation;

protected:
    void FormShow() override;

private:
    void loadRestaurants();
    void buildMenus();
    void translateCaptions();
    void openTables();
    void showPopup(QTableWidget *grid, const QPoint &pos);
    int currentReservation() const;
    QString currentTable() const;

    std::unique_ptr<Ui::TFRestRezerv> m_ui;
    TFDM *m_fdm;
    QList<QPair<QString, int>> m_rack;
    reservations::ListSort m_sort;
};

// The window from the main window's menu, over its bill module.
void OpenRestaurantReservations(TFDM *fdm);
