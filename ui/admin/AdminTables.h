// The administration windows over the settings, the change log, the caption
// translations, the firm's facts and the generic master-detail window:
//  - TFConfig ("Konfigürasyon Tablosu"): the settings table CONFIG, and after
//    its rows every setting of the catalogue that has none, with its default
//    (saving one stores it); its close empties the settings cache, so what
//    was edited is read again;
//  - TFLog ("Log Listesi"): the change log (LOGLISTESI), read only, newest
//    first; "Silinen Kayıdı Geri Al" puts a deleted row back, "SQL Rapor
//    Tasarıma Gönder" hands a logged statement to the SQL report designer;
//    it is also the record history of the data windows;
//  - TFDilCeviri ("Dil Çeviri Tablosu"): LANGCAPT, "&Tüm Formlarda Çevir";
//  - TFOtel ("Otel Bilgileri"): the firm's facts in OTEL;
//  - TFGeneric: master and detail tables named by its ".tnm" file.
// The rules are in core/session/AdminData.
#pragma once

#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
namespace Ui {
class TFOtel;
}

class TFConfig : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFConfig(QWidget *parent = nullptr);
    QLabel *LDB = nullptr;

protected:
    void FormShow() override;
    void FormClose() override;
};
extern QPointer<TFConfig> FConfig;

class TFLog : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFLog(QWidget *parent = nullptr);
    QAction *SpeedButton1 = nullptr;          // "Silinen Kayıdı Geri Al"
    QAction *RaporTasarmaGnder1 = nullptr;    // "SQL Rapor Tasarıma Gönder"
    void SpeedButton1Click();
    void RaporTasarmaGnder1Click();
    // The program's own opening of the SQL report designer, given the
    // statement; without one the designer opens here, modally.
    static std::function<void(const QString &sql)> OpenSqlDesigner;

protected:
    void FormShow() override;
};
extern QPointer<TFLog> FLog;

class TFDilCeviri : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDilCeviri(QWidget *parent = nullptr);
    // "&Tüm Formlarda Çevir".
    void TranslateInAllForms();

protected:
    void UpdateActions() override;
};
extern QPointer<TFDilCeviri> FDilCeviri;

class TFOtel : public TFSimple
{
    Q_OBJECT
public:
    explicit TFOtel(QWidget *parent = nullptr);
    ~TFOtel() override;
    QLineEdit *OTELADI = nullptr, *ODASAYI = nullptr, *KISISAYI = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFOtel> m_ui;
};

class TFGeneric : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFGeneric(QWidget *parent = nullptr);

protected:
    void FormShow() override;
};

// Opens the generic window with the caption of the menu item that opened it.
void OpenGenericWindow(const QString &caption);
// The firm facts window, modal (GetFirmName opens it when the firm has no
// name; the program sets AskFirmFactsHook to this).
void OpenFirmFacts();
// What the menu entry "Log Tablosu" asks before the change log opens: the
// operation password "Log Tablosu".
bool AskLogTablePassword();

// Installs the settings editor (OpenConfigEditor) and the change log as the
// record history of the data windows, and registers the classes.
void InstallAdminTables();
