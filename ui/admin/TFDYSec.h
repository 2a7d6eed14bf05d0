// "Database Seç": the company database every workstation of this program
// folder opens at start. The file page lists the database files of "DB\";
// the server page lists the databases of the PostgreSQL server named in its
// boxes ("DB &Göster", or Enter in the server box). "&Seç" asks, opens the
// chosen database beside the working one and checks it, and only then writes
// the choice into "Database.Ini", reconnects and checks the signed-in user
// there (the sign-in opens when the user is not found with the same
// password). A database that does not open or answer is refused with the
// reason; the working connection and "Database.Ini" stay as they were and the
// window stays open for another choice. "Yeni Şirket Kur" makes a new company database with the
// whole schema on the engine of the page shown, and may choose it at once.
//
// Opened from "Genel Firmayı Seç" of the main window (after the system
// password) and from start-up when "Database.Ini" names no usable database.
// "&Vazgeç" changes nothing.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace Ui {
class TFDYSec;
}

class TFDYSec : public QDialog
{
    Q_OBJECT
public:
    explicit TFDYSec(QWidget *parent = nullptr);
    ~TFDYSec() override;

    QGroupBox *RGDB = nullptr;
    QRadioButton *RGDBAccess = nullptr, *RGDBServer = nullptr;
    QStackedWidget *PC = nullptr;
    QListWidget *FLB = nullptr;         // the database files
    QLineEdit *ESQLServerName = nullptr, *ESQLServerUser = nullptr, *ESQLServerPsd = nullptr;
    QPushButton *RServer = nullptr;     // "DB &Göster"
    QPushButton *YSKur = nullptr;       // "Yeni Şirket Kur"
    QListWidget *DBGrid1 = nullptr;     // the server's databases
    QPushButton *BtnPost = nullptr;     // "&Seç"
    QPushButton *BtnVazgec = nullptr;   // "&Vazgeç"

    // The engine page: 0 the file engine, 1 the server.
    int Engine() const;
    void SetEngine(int index);
    // True while the server's list is open (listed without an error).
    bool ServerListOpen() const { return m_listed; }

    void FormShow();
    void RGDBClick();
    void RServerClick();
    void BtnPostClick();
    void YSKurClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshFiles(const QString &current = QString());
    void selectServerDatabase(const QString &name);
    bool serverBoxesFilled();
    // Makes the choice and checks the user; true when the window may close.
    bool choose(bool server, const QString &name);

    std::unique_ptr<Ui::TFDYSec> m_ui;
    bool m_listed = false;
};

// Shows the choice modally; true when a company database was chosen.
bool OpenCompanyChoice(QWidget *parent);
