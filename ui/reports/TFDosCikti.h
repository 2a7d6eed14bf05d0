// "Yazici Seçimi": the choice of a raw printer. The printer list PCB holds the
// workstation's printers (RawPrinting.h: CUPS queues and the names that have a
// destination) with the default printer chosen; "Ya&zdir" accepts, "&Vazgeç"
// cancels. Whoever prints reads the chosen printer from the text of PCB. A
// double click on the window opens its language file "Lng\FDosCikt.Lng".
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

class QComboBox;
class QProgressBar;
class QPushButton;
namespace Ui {
class TFDosCikti;
}

class TFDosCikti : public QDialog
{
    Q_OBJECT
public:
    explicit TFDosCikti(QWidget *parent = nullptr);
    ~TFDosCikti() override;

    QComboBox *PCB = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtn1 = nullptr;      // "Ya&zdir": OK
    QPushButton *BtnVazgec = nullptr;    // "&Vazgeç": cancel

    // Fills PCB ("Rendering Subsystem" left out) and chooses `preselected`
    // when it is listed, else the first printer.
    void SetPrinters(const QStringList &printers, const QString &preselected);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::TFDosCikti> m_ui;
};

