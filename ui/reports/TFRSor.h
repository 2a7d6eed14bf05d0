// The question of the report runners: "Raporu Ekranda &Göster" (default,
// 11), "&Yazdır" (14), "&Dizayn Et" (13), "&Vazgeç" (12, also Escape and
// closing the window). The window shows the report's name.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class TFRSor;
}

class TFRSor : public QDialog
{
    Q_OBJECT
public:
    explicit TFRSor(QWidget *parent = nullptr);
    ~TFRSor() override;

    QLabel *LRapor = nullptr;
    QPushButton *BitBtn1 = nullptr;     // 11
    QPushButton *SBYazdir = nullptr;    // 14
    QPushButton *BtnDizayn = nullptr;   // 13
    QPushButton *BtnVazgec = nullptr;   // 12

    void SetReportName(const QString &name);

    virtual void BitBtn1Click();
    virtual void SBYazdirClick();
    virtual void BtnDizaynClick();
    virtual void BtnVazgecClick();

    void reject() override;

private:
    std::unique_ptr<Ui::TFRSor> m_ui;
};

// Shows the question modally over the active window; its result.
int AskReportRunWindow(const QString &reportName);
