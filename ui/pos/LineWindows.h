// The small windows that change the open bill or move its lines, each opened
// modally by the main window on a button or menu item of its bill panel:
//   - TFIade ("İade"): returns part of the current line;
//   - TFOzellik ("Ek"): the options of the current line's product;
//   - TFUrunAktar ("Toplu Ürün Aktar"): moves the chosen lines to another table;
//   - TFMasaBir ("Masa Birleştir"): merges one table's bill into another's;
//   - TFEKODEME ("Ara Ödeme"): takes a partial payment.
// The rules are lineops (pos/LineOperations.h); the windows show and pass on.
// A refusal leaves the window open; a done operation closes it with OK.
// Under a language other than Turkish the captions are translated on show.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TDDSet;
class TFDM;
namespace lineops {
class TLineOptions;
}
namespace Ui {
class TFIade;
class TFOzellik;
class TFUrunAktar;
class TFMasaBir;
class TFEKODEME;
}

// ---- "İade" ------------------------------------------------------------------------
class TFIade : public TPosForm
{
    Q_OBJECT
public:
    explicit TFIade(QWidget *parent = nullptr);
    ~TFIade() override;

    QLabel *LUrun = nullptr;         // the line: quantity x product
    QLineEdit *EIade = nullptr;      // the quantity to return
    QList<QToolButton *> Keys;       // "0".."9" and ","
    QToolButton *KeySil = nullptr;   // "Sil": empties the quantity
    QPushButton *BtnOk = nullptr;    // "&İade Et"
    QPushButton *BtnVazgec = nullptr;

    void BtnOkClick();

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFIade> m_ui;
};

// ---- "Ek" --------------------------------------------------------------------------------
class TFOzellik : public TPosForm
{
    Q_OBJECT
public:
    explicit TFOzellik(QWidget *parent = nullptr);
    ~TFOzellik() override;

    QLabel *LUrun = nullptr;
    TDBGrid *DBGrid1 = nullptr;            // the options: "Adı", "Fiyat Farkı"
    TDBNavigator *DBNavigator1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;          // the line's note (ACIKLAMA)
    QPushButton *BtnEkle = nullptr;
    QPushButton *BtnCikar = nullptr;
    QPushButton *BtnSifirla = nullptr;
    QPushButton *BtnKapat = nullptr;
    lineops::TLineOptions *Options() const { return m_options; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void showNote();
    std::unique_ptr<Ui::TFOzellik> m_ui;
    lineops::TLineOptions *m_options = nullptr;
};

// ---- "Toplu Ürün Aktar" ---------------------------------------------------------------------
class TFUrunAktar : public TPosForm
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose lines move and whose till session's
    // department is the first choice (null: nothing moves).
    explicit TFUrunAktar(TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFUrunAktar() override;

    QComboBox *DBDepKodu = nullptr;   // target salon ("KODU:ADI")
    QComboBox *DBMasaNo = nullptr;    // its tables
    QComboBox *EAdet = nullptr;       // quantity "1".."9" (typed too)
    QCheckBox *CBHepsi = nullptr;     // "Hepsi"
    QListWidget *LB = nullptr;        // "Aktarılacak Ürünler"
    QPushButton *BitBtn1 = nullptr;   // "Aktar"
    QPushButton *BitBtn2 = nullptr;   // "Vazgeç"

    // The lines chosen in the main window (COUNTER), the current one among them.
    void SetLines(const QList<int> &lineKeys, int currentKey);
    QString ChosenDepartment() const;
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    void fillTables();
    void fillPreview();
    TFDM *m_fdm;
    std::unique_ptr<Ui::TFUrunAktar> m_ui;
    QList<int> m_lines;
    int m_current = 0;
};

// ---- "Masa Birleştir" --------------------------------------------------------------------------
class TFMasaBir : public TPosForm
{
    Q_OBJECT
public:
    explicit TFMasaBir(QWidget *parent = nullptr);
    ~TFMasaBir() override;

    TDDSet *tSource = nullptr;        // the open bills of every salon
    TDDSet *tDest = nullptr;          // the same, for the destination
    TDBGrid *DBGrid2 = nullptr;       // the source
    TDBGrid *DBGrid1 = nullptr;       // the destination
    QPushButton *BitBtn1 = nullptr;   // "Birleştir"
    QPushButton *BitBtn2 = nullptr;   // "Vazgeç"

    // Opens both lists and places them on the department's table.
    bool OpenLists(const QString &department, const QString &table);
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFMasaBir> m_ui;
};

// ---- "Ara Ödeme" --------------------------------------------------------------------------------
class TFEKODEME : public TPosForm
{
    Q_OBJECT
public:
    explicit TFEKODEME(QWidget *parent = nullptr);
    ~TFEKODEME() override;

    QLabel *LOdenen = nullptr;        // "Ödenen"
    QLabel *LKalan = nullptr;         // "Kalan Bakiye"
    QLineEdit *ENAKIT = nullptr;      // "Nakit"
    QLineEdit *EKK = nullptr;         // "Kredi Kartı"
    QLineEdit *ETICKET = nullptr;     // "Ticket"
    QLineEdit *EACIK = nullptr;       // "Kredi"
    QPushButton *BtnOk = nullptr;     // "&Ödeme Al"
    QPushButton *BtnVazgec = nullptr;

    void BtnOkClick();

protected:
    void FormShow() override;

private:
    void showAmounts();
    std::unique_ptr<Ui::TFEKODEME> m_ui;
};
