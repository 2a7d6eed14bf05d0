// The small windows of messages, help, SMS and updates:
//  - TFMesaj ("Mesaj Listesi"): messages between users (core/rules/UserMessages);
//    the sign-in opens it when unread messages wait;
//  - TFSendSMS: a message to a list of mobile numbers through the SMS gateway
//    (core/net/SmsGateway);
//  - TFHelp ("Help"): the help text and user notes of one window, files under
//    "Help\";
//  - TFStdFtp ("ftp bağlantısı"): what arrived and what did not in an update
//    from the FTP site (core/net/FtpUpdater), and the setup package download.
#pragma once

#include "core/net/FtpUpdater.h"
#include "core/net/SmsGateway.h"
#include "core/rules/UserMessages.h"

#include "ui/forms/TFSimple.h"

class QLabel;

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TFMesaj;
class TFSendSMS;
class TFHelp;
class TFStdFtp;
class TFMesajForm;
}

class TFMesaj : public QDialog
{
    Q_OBJECT
public:
    explicit TFMesaj(QWidget *parent = nullptr);
    ~TFMesaj() override;
    Ui::TFMesaj *ui() const { return m_ui.get(); }

    void Reopen();           // the list again, by the check box
    void AEkleExecute();     // a new message
    void OpenCurrent();      // the current message on the record page
    void BtnKaydetClick();   // "&Gönder" / "&Okudum"
    bool Writing() const { return m_writing; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showList();
    std::unique_ptr<Ui::TFMesaj> m_ui;
    QList<usermessages::Message> m_rows;
    qlonglong m_currentId = 0;
    bool m_writing = false;
};

class TFSendSMS : public QDialog
{
    Q_OBJECT
public:
    // `numbers`: the mobile numbers of the selected rows, in sending order.
    explicit TFSendSMS(const QStringList &numbers, QWidget *parent = nullptr);
    ~TFSendSMS() override;
    Ui::TFSendSMS *ui() const { return m_ui.get(); }
    sms::Gateway &gateway() { return m_gateway; }

    void BtnMesajGonderClick();           // "&Mesajı Gönder"
    bool btnGetCreditOriginatorClick();   // "Bilgileri İste"
    // "Gönder" to txtGSMNu; a request that got no answer sets `failure`.
    bool btnSendClick(QString *failure = nullptr);
    QString LogFileName() const { return m_logName; }
    int SentCount() const { return m_sent; }

private:
    std::unique_ptr<Ui::TFSendSMS> m_ui;
    sms::Gateway m_gateway;
    QStringList m_numbers;
    QString m_logName;
    int m_sent = 0;
};

class TFHelp : public QDialog
{
    Q_OBJECT
public:
    // `windowName`: the component name of the window whose help is shown.
    explicit TFHelp(const QString &windowName, QWidget *parent = nullptr);
    ~TFHelp() override;
    Ui::TFHelp *ui() const { return m_ui.get(); }

    void Kaydet();          // "Kaydet" (Ctrl+S): asks, writes both texts
    void MakeWritable();    // "Yazılabilir Yap"
    void BtnKapatClick();   // "&Close": asks when the notes were changed

    // The help text and the user notes files of a window.
    static QString HelpFile(const QString &windowName);
    static QString NotesFile(const QString &windowName);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<Ui::TFHelp> m_ui;
    QString m_name;
};

class TFStdFtp : public QDialog
{
    Q_OBJECT
public:
    explicit TFStdFtp(QWidget *parent = nullptr);
    ~TFStdFtp() override;
    Ui::TFStdFtp *ui() const { return m_ui.get(); }

    void Show(const ftpupdater::Report &report);
    void btnFtpdenSetupindirClick();

private:
    std::unique_ptr<Ui::TFStdFtp> m_ui;
};

// The system's own message dialog ("Rivuvez Dialog"): a centred, word-wrapped
// text, "&Tamam" with the first focus, "&Vazgeç" when asked for.
class TFMesajForm : public TFSimple
{
    Q_OBJECT
public:
    explicit TFMesajForm(QWidget *parent = nullptr);
    ~TFMesajForm() override;
    QLabel *Label1 = nullptr;

    // Sets the text, whether "&Vazgeç" shows, the font size (10 when 0) and
    // the colour (the palette's when invalid).
    void SetMessage(const QString &text, bool cancelVisible, int fontSize = 0, const QColor &color = QColor());

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFMesajForm> m_ui;
};

// Shows TFMesajForm modally; the modal result (1 for "&Tamam").
int ShowMesajForm(const QString &text, bool cancelVisible, int fontSize = 0, const QColor &color = QColor());

// Opens the windows above from the places that call them by hook: the
// message list of the sign-in, the help button of the dialogs, the update
// window of the FTP updater.
void InstallMessageWindows();

// The update of files from the FTP site (ftpupdater::FtpdenDosyaGuncelle),
// the window showing the result; false only when the site could not be
// reached.
bool UpdateFilesFromFtp(const QString &list, const QString &defaultFolder);
