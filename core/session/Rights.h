// Rights of users and user groups on windows.
//
// USERD holds one row per subject (a user code or a group code, the session's
// `RightsCode`) and window caption, with nine flags; a second row for the
// caption followed by " Menu" holds the rights of the window's menu. Without a
// row the user's level decides. Rights are applied only while `RightsActive`
// ("Güvenlik Sistemi Devrede" of section "Yetkilendirme").
//
// Window captions are matched against USERD.FORM without regard to letter case
// (an exact match wins), as the file database did: the menu rows are written as
// " Menu" by the editors and looked up as " MENU" by the data windows.
//
// Also here: the caption list "Users.Cfg" that the rights editors offer, the
// refusal texts, and the user table's rules about rights. No widgets: the
// launchers and the windows call these.
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;

// One USERD row.
struct FormRights {
    bool found = false;   // a row exists (all flags false otherwise)
    bool liste = false;   // may open the window as a list
    bool ekle = false;    // may add records
    bool yenile = false;  // may change records, may open the window on a record
    bool sil = false;     // may delete
    bool sec = false;     // may open the window to choose a record
    bool cogalt = false;  // may copy records
    bool yazdir = false;  // may print
    bool rapor = false;   // may run the window's reports
    bool detay = false;   // may open the detail page

    // A flag by its column number in "SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,
    // SEC,COGALT,YAZDIR,RAPOR,DETAY": 2 is LISTE ... 10 is DETAY; others false.
    bool Column(int index) const;
};

// The row of `subject` for `caption` (letter case of FORM ignored). A failing
// query has been reported by the query routine and counts as no row.
FormRights ReadFormRights(const QString &subject, const QString &caption);
// The row of the window's menu: caption + " Menu", in any letter case.
FormRights ReadMenuRights(const QString &subject, const QString &caption);

// The shared checks. They register the caption in "Users.Cfg" (while the
// capture mode is on) and do not look at `RightsActive`: callers check it.
// Without a row: CanList needs a level above 0, CanUpdate and CanSelect above 2.
bool CanList(const QString &subject, const QString &caption);
bool CanUpdate(const QString &subject, const QString &caption);
bool CanSelect(const QString &subject, const QString &caption);

// What a launcher needs before it opens a window.
enum class RightsNeed { List, Update, UpdateOrSelect };
// True while rights are off; otherwise the check for the session's RightsCode.
bool RightsAllow(RightsNeed need, const QString &caption);

// "<RightsCode> Kodlu Grup veya Kullanıcının <caption> Formunu Açma Yetkisi Yok",
// spelled without Turkish letters when `turkishLetters` is false (the modal and
// selection launchers); `NoRightsMessage` replaces it when set.
QString FormRefusalText(const QString &caption, bool turkishLetters);
// The refusal of an operation: `NoRightsMessage`, else
// "Bu İşlemi Yapmak İçin Yetkiniz Yok !".
QString NoRightsText();

// Captures a window caption into "Users.Cfg" while `FormNameCaptureMode`.
void CaptureFormName(const QString &caption);
// Adds a caption to "Users.Cfg" (created when missing) unless it is there in
// any letter case.
void AddToUsersCfg(const QString &caption);
// The captions of "Users.Cfg" (empty when the file is missing).
QStringList ReadUsersCfg();

// Two captions as the rights compare them: letter case ignored, Turkish dotted
// and dotless I counted as one letter.
bool SameCaption(const QString &a, const QString &b);

// Sets the session's branch condition UserBranchCondition (TFSDM.h) for the
// report query dialog: " (SUBEID=0<id> OR SUBEID IS NULL OR SUBEID=0) " with a
// branch, else " 1=1 ".
void UpdateUserBranchCondition();

// The user table's rules about rights: a new user's level, and the removal of
// a user's rights before the user row is deleted (asked first; "no" raises
// SqlError with "İşlem iptal Edildi" so the delete does not happen).
constexpr int kNewUserLevel = 7;
void UserBeforeDelete(const QString &userCode);

// The events of the shared user data set TFSDM::tUser: a new user gets the
// level kNewUserLevel (YETKISI); a user's rights go before the user row (the
// data set's write scope makes both one transaction).
void tUserNewRecord(TDDSet &tUser);
void tUserBeforeDelete(TDDSet &tUser);
