// "Yazıcı Ayarları": the printers of a department. For the department chosen
// in DBDepart "&Kaydet" writes, after a question, the bill printer, the
// invoice printer and the order printers of print groups 1 to 4 into the
// settings section "Yazici Ayarlari" (keys: department code +
// " Nolu Departman Adisyon Yazıcısı", " Nolu Departman Fatura Yazıcısı",
// " Nolu Departman 1.GrupYazicisi" ... " Nolu Departman 4.GrupYazicisi"); an
// empty box clears its printer. The boxes start empty (the stored names are
// not shown) and are emptied after saving.
//
// The boxes list the raw printers (CUPS queues and the names of "Yazici
// Hedefleri", RawPrinting.h) in DOS output mode, else the page printers; a
// name or a destination ("host:9100", "lp:KUYRUK", "/dev/usb/lp0") may also
// be typed. The three check boxes write their setting at once when clicked:
// Siparis / "Siparis Cıktıları Verilsin", Printer / "Dos Çıktısı Kullan"
// (and the lists follow the mode), Yazici / "Siparis ve Adisyon Direk Dos
// Ciktisi Ver".
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TDDSet;
namespace Ui {
class TFYazici;
}

class TFYazici : public QDialog
{
    Q_OBJECT
public:
    explicit TFYazici(QWidget *parent = nullptr);
    ~TFYazici() override;

    TDDSet *tDept = nullptr;              // departments (DEPART: KODU, ADI)
    QComboBox *DBDepart = nullptr;        // department lookup over tDept
    QComboBox *CBAdisyonPrn = nullptr;    // "Adisyon Yazicisi"
    QComboBox *CBFaturaPrn = nullptr;     // "Fatura Yazicisi"
    QComboBox *CBYazici1 = nullptr;       // order printers of print groups 1 to 4
    QComboBox *CBYazici2 = nullptr;
    QComboBox *CBYazici3 = nullptr;
    QComboBox *CBYazici4 = nullptr;
    QLabel *LCiktiTuru = nullptr;         // "Dos Çıktı Modu" / "Windows Çıktı Modu"
    QCheckBox *CBSiparis = nullptr;       // "Sipariş Çıkıtıları Gönderilsin"
    QCheckBox *CBDos = nullptr;           // "Dos Çıktısı Kullan"
    QCheckBox *CBDirekCikti = nullptr;    // "Çıktılar Bu Terminalde Direk Yazıcıdan Çıksın"
    QPushButton *BtnPost = nullptr;       // "&Kaydet"
    QPushButton *BtnExit = nullptr;       // "&Çik": cancel

    // The six printer boxes in the order they are saved.
    QList<QComboBox *> PrinterBoxes() const;
    // The department code of the current row of tDept (empty when none).
    QString DepartmentCode() const;

    // The printer lists; the program uses the workstation's, tests their own.
    static std::function<QStringList()> RawPrinterList;
    static std::function<QStringList()> PagePrinterList;

    virtual void FormShow();
    virtual void FormClose();
    virtual void CBSiparisClick();
    virtual void CBDosClick();
    virtual void CBDirekCiktiClick();
    virtual void BtnPostClick();
    // Fills the printer boxes for the output mode in force.
    void FillPrinterBoxes();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillDepartments();

    std::unique_ptr<Ui::TFYazici> m_ui;
    bool m_shown = false;
};

