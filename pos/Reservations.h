// Table reservations of the à-la-carte restaurants (RESTTANIM, RESTMASA,
// RESTREZERV): the day's rack and list, the weekday menu, the booked persons
// against the capacity, the checks of a hotel guest's stay (CIN) and the
// save of one reservation.
//
// The capacity and the stay's limits are checked again when a reservation is
// saved, inside the save's transaction with the restaurant row locked, so two
// workstations booking the last seats at once cannot both get them: the
// second one is refused. The check counts the reservation's own persons
// (adults and children): 39 of 40 booked takes one more person, not two.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace reservations {

// The weekday's menu column: MENU1 Sunday ... MENU7 Saturday, whatever the
// library numbers the week from.
int MenuNumber(const QDate &day);
QString MenuColumn(const QDate &day);
// The menu of the restaurant for the day (empty when none).
QString MenuOf(int restaurant, const QDate &day);
// Stores the day's menu of the restaurant ("Menuyu Kaydet").
void SaveMenu(int restaurant, const QDate &day, const QString &menu);

// The day's persons (adults and children) booked at the restaurant and its
// capacity; the text "booked / capacity" of the window's label.
int BookedPersons(int restaurant, const QDate &day, int exceptReservation = 0);
int Capacity(int restaurant);
QString LoadText(int restaurant, const QDate &day);

// The rack of the restaurant's tables with the day's reservation (SALONID,
// MASANO, KISIS, SAAT, KNO, ADISOYADI, KISI, CCK, RESID), as each engine's
// statement text writes it.
QString RackStatement(int restaurant, const QDate &day);
// The rack line of a table: "name (adults+children) ", empty without one.
QString RackText(const QString &name, int adults, int children, bool reserved);
// The day's reservations of the restaurant.
QString ListStatement(int restaurant, const QDate &day);

// The order of the window's list, changed by a click on a column title.
struct ListSort {
    QString column;            // empty: the list has no sort
    bool descending = false;
};
// A click on the title of `column`: descending when the list is sorted
// ascending by that column now, or when the column is ITARIHI and the list
// has no sort; otherwise ascending. The restaurant's name RESTADI does not
// sort (the sort stays as it is), nor does a name that is no plain column.
ListSort SortAfterTitleClick(const ListSort &current, const QString &column);
// The day's reservations of the restaurant with the restaurant's name
// (RESTADI), in the sort's order (the stored order without one).
QString ListStatement(int restaurant, const QDate &day, const ListSort &sort);

struct Reservation {
    int Id = 0;   // RESTREZID; 0 for a new one
    QDate Day;
    QString Table;
    QTime Arrival, End;
    int Stay = 0;   // CIN.KNO
    QString Name;
    int Adults = 0, Children = 0;
    QString Note;
    QDateTime Entered;
    QString User;
    int Restaurant = 0;
    QString Agency;
    int Customer = 0;   // MUSTERI.MUSTERIID
    QString State;      // "OPSIYONLU", "KESIN", "IPTAL", "OZEL"
    QString Phone;
};

// The states of the status box.
QStringList States();

// The refusals (the texts the user sees).
QString NoTablesText();    // "Önce Masa Tanımlarını Yapınız"
QString NoMenuText();      // "Menu Girilmemiş ; Rezervasyon Yapamazsınız !"
QString FullText();        // "Restoran Kapasitesi Dolmuştur; ..."
QString OtherTodayText();  // "Misafirin Bugüne Ait Başka Rezervasyonu Var "
QString MaxText();         // "Misafir Bu Restoran İçin Max Rezervasyon Sayısını Doldurmuş"
QString LeavingText(const QDate &checkOut);

// Before a new reservation is started on a free table: refuses (the text) an
// empty menu of the day and a full restaurant; empty when it may start.
QString CheckStart(int restaurant, const QDate &day);
// A new reservation of the table: the day, the table, the standard arrival
// time ("Standart Rezervasyon Saati"), the user and the moment of entry.
Reservation NewReservation(int restaurant, const QDate &day, const QString &table, const QString &user,
                           const QDateTime &now);
// The stored reservation; false when it is gone.
bool Load(int id, Reservation &r);

// The guest's stay chosen: refuses (the text) a stay leaving on or before the
// day, another reservation of the stay that day and a stay that holds the
// restaurant's maximum ("Her Alakart Restoran İçin Max Rezervasyon Sayısı");
// otherwise takes the room and name, the adults (KISI+EK) and the children
// (COCUK+COCUK2) of the stay. A stay not in CIN changes nothing.
QString ChooseStay(Reservation &r, int stay);

// Saves the reservation in one transaction: the restaurant row locked, the
// capacity (with this reservation's persons) and the stay's limits checked
// against what is stored, then the row inserted or updated. Returns the
// refusal text (empty when saved; a new one gets its Id). A reservation
// deleted meanwhile is refused. Throws SqlError on a database failure.
QString Save(Reservation &r);
// Deletes the reservation; false when it was gone.
bool Delete(int id);

}  // namespace reservations
