// The rules of the users, groups and rights editors, without the windows:
// seeding a group's rights from "Users.Cfg", granting and removing all rights
// of a USERD row, adding the groups or users that have no row for a window,
// and the editors' texts.
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;
class TRivuvezDB;

namespace rightsedit {

// Texts of the editors.
QString NoPrintText();             // "Güvenlik Açısından Bu Bilgiler Yazdırılamaz"
QString ChooseGroupFirstText();    // "Lütfen Önce Bir Yetki Grubu Seçiniz"
QString UsersCfgMissingText();     // "Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, ..."
QString AddGroupsQuestionText();   // "Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"
QString AddUsersQuestionText();    // "Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"
QString GrantNoRowsText();         // "Önce Grup ve Kullanıcıları Ekleyiniz..."
QString RemoveNoRowsText();        // "Önce Grup ve Kullaıcıları Ekleyiniz..." (spelled so)
// The title of a rights window: caption + " Yetkileri".
QString RightsTitle(const QString &caption);
// The filter of the rights of one window: the caption's rows and its " Menu" rows.
QString CaptionFilter(const QString &caption);

// The nine right columns of USERD, in the grid's order.
const QStringList &RightColumns();

// "Tüm Modülleri Ekle": for every caption of `captions` that has no USERD row
// of `groupCode` (exact code and caption), a row with rights by the group's
// level when "Yetkilendirme" / "Hakların Sil haric hepsi TRUE gelsin" is "1"
// (LISTE from level 1, EKLE from 2, YENILE from 3, SIL from 4, the other five
// always; otherwise unset), and a row of caption + " Menu" with all rights
// (unless there is one already). A caption whose plain row exists gets
// nothing. A failed row is left out and the rest go on. Returns the number of
// rows added; running it again adds nothing. Nothing without a connection.
// Every row is written with its LOG row ("YETKI EKLE": the caption and the
// nine rights) in one transaction.
int AddAllModules(TRivuvezDB *connection, const QString &groupCode, int groupLevel, const QStringList &captions);

// "Grupları Ekle" / "Kullanıcıları Ekle": every group (or user) without a row
// for `caption` gets one with all rights, on the shared connection, with one
// LOG row ("GRUP YETKI EKLE" / "KULLANICI YETKI EKLE": the caption and the
// number of rows) in the same transaction; a failure raises SqlError and adds none.
void AddMissingSubjects(const QString &caption, bool groups);

// Sets the nine rights of the current row of `rights` to `value`, posts it and
// moves to the next row. False (nothing changed) when there is no row. (A
// data set over USERD writes the change's LOG row itself: TDDSet.)
bool SetAllRights(TDDSet &rights, bool value);

}  // namespace rightsedit
