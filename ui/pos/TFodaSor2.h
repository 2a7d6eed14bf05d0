// The guest and staff searches of hotel integration.
//
// TFodaSor2 ("Oda - Hesap Sor"), opened by the room-charge payment's
// "İsim/Oda/Personel Ara": in-house guests by name ("Misafir", ordered by
// name; "Oda No", ordered by room) or staff members ("Personel/Üye"); "Seç ve
// Çeke Aktar" hands the room (and the guest's person number) or the staff
// card to the open payment window and runs its account search.
//
// TFOdaSor ("Oda Sor"), opened from the main window ("İsimden Oda Bul" and
// the search button): in-house guests by name, ordered by room; "S&eç ve
// Kapat" hands the room to the payment window when it is open.
//
// The search text is always a bound value (RoomCharge.h).
#pragma once

#include "ui/pos/PosWidgets.h"

#include <QPointer>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QToolButton;
class QWidget;
namespace Ui {
class TFodaSor2;
class TFOdaSor;
}

class TFodaSor2 : public TPosForm
{
    Q_OBJECT
public:
    explicit TFodaSor2(QWidget *parent = nullptr);
    ~TFodaSor2() override;

    QTabBar *TabSet1 = nullptr;        // "Misafir", "Oda No", "Personel/Üye"
    QLineEdit *EBul = nullptr;
    QPushButton *BAra = nullptr, *BHarfler = nullptr, *BSil = nullptr, *BSec = nullptr, *BVazgec = nullptr;
    QWidget *PKlavye = nullptr;        // the on-screen keyboard
    QList<QToolButton *> Keys;
    QTableWidget *DBGrid1 = nullptr;

    void Search();
    void BSecClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFodaSor2> m_ui;
};

class TFOdaSor : public TPosForm
{
    Q_OBJECT
public:
    explicit TFOdaSor(QWidget *parent = nullptr);
    ~TFOdaSor() override;

    QLineEdit *EAra = nullptr;
    QPushButton *BBul = nullptr, *BSil = nullptr, *BSec = nullptr, *BKapat = nullptr;
    QList<QToolButton *> Keys;
    QTableWidget *DBGrid1 = nullptr;

    void Search();
    void BSecClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFOdaSor> m_ui;
};

// Modal; their result: 1 when a row was handed on.
int ShowAccountSearch(QWidget *parent = nullptr);
int ShowRoomSearch(QWidget *parent = nullptr);
