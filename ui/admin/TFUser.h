// "Kullanici Tanimlari": the user card, a filter-row data window over USER
// (users and groups). The record page edits code, name, duty, level (0-7),
// language, group (chosen by name), branch codes and department; the password
// box never shows what is stored: a password typed there (its letters as
// capitals, as the sign-in types them) is stored as its salted hash, and an
// untouched box leaves the stored password as it is. Printing is refused
// ("Güvenlik Açısından Bu Bilgiler Yazdırılamaz"). "Grup Yetki Tanımları"
// opens the group card of the user's group. A deleted user takes its rights
// with it (asked first), in one transaction.
//
// Opened through ShowFormModal, which refuses users below level 5.
#pragma once

#include "ui/filterrow/TFStdAdo.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDDSet;
namespace Ui {
class TFUser;
}

class TFUser : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFUser(QWidget *parent = nullptr);
    ~TFUser() override;

    QLineEdit *DBEdit1 = nullptr;               // KODU
    QLineEdit *DBEdit4 = nullptr;               // the password box (never bound)
    QComboBox *DBYetki = nullptr, *DBDil = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;     // GRUBU, by the group's name
    QLabel *DBText1 = nullptr;                  // the group's name
    QCheckBox *DBCheckBox1 = nullptr;           // "Grup Kartı"
    QPushButton *SpeedButton1 = nullptr;        // "Grup Yetki Tanımları"
    TDDSet *tgrup = nullptr;                    // the groups

    void ReportClick();
    void SpeedButton1Click();
    // Reads the groups again into the group box.
    void LoadGroups();

protected:
    void FormShow() override;
    void AfterScroll() override;

private:
    void passwordTyped(const QString &text);
    void showGroupName();

    std::unique_ptr<Ui::TFUser> m_page;
};

extern QPointer<TFUser> FUser;

// Opens the user card modally (level 5 and above).
void OpenUserWindow();
// What the way to the user card and its group card asks: a level of at least
// kUserCardLevel, then the system password (asked by the rights window that
// carries the entry "Kullanıcı Tanımları Formu").
bool UserCardEntry();
