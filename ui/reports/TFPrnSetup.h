// "Ekran ve Yazici Ayarlari": the workstation's output settings, all in the
// workstation section "Printer":
//
//   "Ekran Ayarlari"          the viewer's screen font ("Ekran Çıktı Font Adı",
//                             "Ekran Çıktı Font Büyüklüğü")
//   "Windows Yazici Çiktisi"  the page print ("Windows Çıktısında Satır Sayısı",
//                             "Windows Çıktısındaki Font Adı",
//                             "Windows Çıktısındaki Font Büyüklüğü")
//   "Dos Yazici Çiktisi"      the raw printer ("DOS Çıktı Satır Sayısı",
//                             "DOS Çıktı Dar Yazı Modu", "DOS Çıktı Koyu Yazı Komutu")
//
// and "Standart Çikti Türü", the output kind of list printouts (0 to 3) for
// the rest of the program's run (the workstation's start-up setting is not
// changed). Saving stores every value that is not empty (the two printer
// codes also when empty), and an open viewer takes the new values at once.
#pragma once

#include <QPointer>

#include "ui/forms/TFSimple.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
namespace Ui {
class TFPrnSetup;
}

class TFPrnSetup : public TFSimple
{
    Q_OBJECT
public:
    explicit TFPrnSetup(QWidget *parent = nullptr);
    ~TFPrnSetup() override;

    QLineEdit *EkranFontName = nullptr;
    QComboBox *EkranFontSize = nullptr;
    QToolButton *SpeedButton1 = nullptr;   // screen font
    QComboBox *WinSatS = nullptr;
    QLineEdit *WinFontName = nullptr;
    QLineEdit *WinFontSize = nullptr;
    QToolButton *SpeedButton2 = nullptr;   // page printer font
    QComboBox *DosSatS = nullptr;
    QLineEdit *DosDar = nullptr;
    QLineEdit *DosKoyu = nullptr;
    QGroupBox *RGCikti = nullptr;          // "Ekran I", "Ekran II", "Excel", "Dosya"

    // The radio group's selected item (-1: none).
    int ItemIndex() const;
    void SetItemIndex(int index);

    virtual void SpeedButton1Click();
    virtual void SpeedButton2Click();

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    // The open viewer's font dialog chooses a font for the two controls.
    void ChooseFont(QLineEdit *name, const QString &size, const std::function<void(const QString &)> &setSize);

    std::unique_ptr<Ui::TFPrnSetup> m_ui;
    QButtonGroup *m_kinds = nullptr;
};

// The window's global instance (filled by the launchers, cleared when freed).
extern QPointer<TFPrnSetup> FPrnSetup;
