/*
 * Handles a hotel's restaurant reservations: the menu of each weekday, persons booked against a
 * restaurant's capacity, the statements behind the table rack and the reservation list, and the
 * loading, checking, saving and deleting of one reservation. All database work goes through
 * FirstRow, FirstValue and Exec, which throw SqlError when a statement fails. A refusal comes back
 * as a text instead, which is empty when the action may go ahead. Save runs its checks and its
 * write inside one transaction opened at its start.
 */
#include "pos/Reservations.h"

#include "core/session/DbAccess.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace reservations {

namespace {

using dbaccess::Db;

// The first row of a statement, or an empty list; throws on failure.
QVariantList FirstRow(const QString &statement, const QVariantList &binds = {})
{
    QString err;
    std::unique_ptr<QSqlQuery> q = Db().Run(statement, &err, binds);
    if (!q)
        throw SqlError(err, statement);
    // Only the first row is read, and its columns are copied in select order, so callers index
    // them by position.
    QVariantList row;
    if (q->next())
        for (int i = 0; i < q->record().count(); ++i)
            row << q->value(i);
    return row;
}

QVariant FirstValue(const QString &statement, const QVariantList &binds = {})
{
    const QVariantList row = FirstRow(statement, binds);
    // No row gives an invalid QVariant, which toInt() turns into 0 and toString() into empty text,
    // the defaults the callers rely on.
    return row.isEmpty() ? QVariant() : row.first();
}

void Exec(const QString &statement, const QVariantList &binds, int *rows = nullptr)
{
    QString err;
    // When rows is given, it receives the number of rows the statement touched, which SaveMenu,
    // Save and Delete use to detect a missing row.
    if (!Db().Execute(statement, &err, 0, rows, binds))
        throw SqlError(err, statement);
}

QVariant OrNull(int v)
{
    // Zero is written as a typed NULL, so an unset stay or customer leaves the column empty; Load
    // reads it back as 0.
    return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

QVariant OrNull(const QTime &t)
{
    // An invalid time is written as a typed NULL instead of a value.
    return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
}

int MaxPerRestaurant()
{
    bool ok = false;
    // A setting that is empty or not a whole number allows one reservation per guest and
    // restaurant.
    const int n = SettingText(settings::HerAlakartRestoranIcinMaxRezervasyonSayisi)
                      .trimmed()
                      .toInt(&ok);
    return ok ? n : 1;
}

// The stay's limits for the reservation `r` (its own row left out).
QString CheckStay(const Reservation &r, const QDate &checkOut)
{
    // The reservation day must come before check-out: a check-out on the 12th allows the 11th but
    // refuses the 12th. An invalid check-out date skips this test.
    if (checkOut.isValid() && r.Day >= checkOut)
        return LeavingText(checkOut);
    // RESTREZID<>r.Id leaves the reservation itself out, so an edited reservation is not counted
    // against itself.
    if (FirstValue(QStringLiteral("SELECT COUNT(*) FROM RESTREZERV WHERE RESTREZID<>? AND TARIH=? AND KNO=?"),
                   {r.Id, r.Day, r.Stay})
            .toInt() > 0)
        return OtherTodayText();
    // This counts every day, not only r.Day: with the limit at 1, any other reservation of this
    // guest at this restaurant refuses.
    if (FirstValue(QStringLiteral("SELECT COUNT(*) AS SAYI FROM RESTREZERV WHERE RESTREZID<>? AND RESTID=? AND KNO=?"),
                   {r.Id, r.Restaurant, r.Stay})
            .toInt() >= MaxPerRestaurant())
        return MaxText();
    return QString();
}

QVariantList Values(const Reservation &r)
{
    // The order must match kColumns, because Save binds these values both to the INSERT
    // placeholders and to the UPDATE list built from that string.
    return {r.Day,
            r.Table,
            OrNull(r.Arrival),
            OrNull(r.End),
            OrNull(r.Stay),
            r.Name,
            r.Adults,
            r.Children,
            r.Note,
            r.Entered.isValid() ? QVariant(r.Entered) : QVariant(QMetaType(QMetaType::QDateTime)),
            r.User,
            r.Restaurant,
            r.Agency,
            OrNull(r.Customer),
            r.State,
            r.Phone};
}

// Sixteen columns, in the order of Values and of Load's indexes 1 to 16; index 0 is RESTREZID.
const char kColumns[] = "TARIH,MASA,SAAT,SAATBITIS,KNO,ADISOYADI,KISI,CCK,NOTU,ITARIHI,YETKILI,RESTID,ACENTA,CARIID,DURUM,TEL";

}  // namespace

// Sunday gives 7 % 7 + 1 = 1, Monday gives 2, and Saturday gives 7.
int MenuNumber(const QDate &day)
{
    // Qt numbers Monday 1 ... Sunday 7; the menus start on Sunday.
    return day.dayOfWeek() % 7 + 1;
}

QString MenuColumn(const QDate &day)
{
    // The weekday selects one of the columns MENU1 to MENU7 of RESTTANIM, and that name is written
    // into the statement text.
    return QStringLiteral("MENU") + QString::number(MenuNumber(day));
}

QString MenuOf(int restaurant, const QDate &day)
{
    return FirstValue(QStringLiteral("SELECT ") + MenuColumn(day) + QStringLiteral(" FROM RESTTANIM WHERE RESTID=?"),
                      {restaurant})
        .toString();
}

void SaveMenu(int restaurant, const QDate &day, const QString &menu)
{
    int rows = 0;
    // The menu is cut to 200 characters. If no row is updated, there is no restaurant with that
    // id, and this is raised as an SqlError.
    Exec(QStringLiteral("UPDATE RESTTANIM SET ") + MenuColumn(day) + QStringLiteral("=? WHERE RESTID=?"),
         {menu.left(200), restaurant}, &rows);
    if (rows == 0)
        throw SqlError(QStringLiteral("Restoran bulunamadı."));
}

int BookedPersons(int restaurant, const QDate &day, int exceptReservation)
{
    // The reservation exceptReservation is left out so an edited reservation's persons are not
    // counted twice. With no rows the sum is NULL, and toInt() turns it into 0.
    return FirstValue(QStringLiteral("SELECT SUM(KISI)+SUM(CCK) AS TOPLAM FROM RESTREZERV WHERE TARIH=? AND RESTID=? "
                                     "AND RESTREZID<>?"),
                      {day, restaurant, exceptReservation})
        .toInt();
}

int Capacity(int restaurant)
{
    return FirstValue(QStringLiteral(" SELECT TKISI FROM RESTTANIM WHERE RESTID=?"), {restaurant}).toInt();
}

QString LoadText(int restaurant, const QDate &day)
{
    // Booked persons over capacity, for example "36 / 40".
    return QString::number(BookedPersons(restaurant, day)) + QStringLiteral(" / ") + QString::number(Capacity(restaurant));
}

QString RackStatement(int restaurant, const QDate &day)
{
    // The statement is returned as text for the caller to run, so the day (formatted by SQLDate)
    // and the restaurant are written into it.
    const QString inner = QStringLiteral("SELECT * FROM RESTREZERV WHERE TARIH=") + SQLDate(day) +
                          QStringLiteral(" AND RESTID=") + QString::number(restaurant);
    // The left join keeps every table of the salon; TBL's columns are NULL for a table with no
    // reservation that day.
    const QString head = QStringLiteral("SELECT RESTMASA.SALONID, RESTMASA.MASANO, RESTMASA.KISIS, TBL.SAAT, TBL.KNO, "
                                        "TBL.ADISOYADI, TBL.KISI, TBL.CCK,TBL.RESTREZID AS RESID  FROM RESTMASA LEFT JOIN ");
    const QString tail = QStringLiteral(" AS TBL ON RESTMASA.MASANO = TBL.MASA WHERE RESTMASA.SALONID=") +
                         QString::number(restaurant) + QStringLiteral(" ORDER BY RESTMASA.MASANO");
    // The server engine takes the inner select in parentheses; any other engine takes the
    // "[select]." form.
    if (CoreValues.SqlServerMode)
        return head + QStringLiteral("(") + inner + QStringLiteral(")") + tail;
    return head + QStringLiteral("[") + inner + QStringLiteral("].") + tail;
}

QString RackText(const QString &name, int adults, int children, bool reserved)
{
    // A free table gets no text; a reserved one gets its name followed by adults+children, such as
    // " (2+1) ", with a trailing space.
    if (!reserved)
        return QString();
    return name + QStringLiteral(" (") + QString::number(adults) + QStringLiteral("+") + QString::number(children) +
           QStringLiteral(") ");
}

QString ListStatement(int restaurant, const QDate &day)
{
    return QStringLiteral("SELECT * FROM RESTREZERV WHERE TARIH=") + SQLDate(day) + QStringLiteral(" AND RESTID=") +
           QString::number(restaurant);
}

ListSort SortAfterTitleClick(const ListSort &current, const QString &column)
{
    // Only plain identifiers are accepted, because the column name is later written into ORDER BY
    // text.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString c = column.trimmed().toUpper();
    // RESTADI comes from the joined RESTTANIM, while ListStatement sorts on a RESTREZERV column,
    // so clicking it, or a title that is not an identifier, keeps the current sort.
    if (c == QLatin1String("RESTADI") || !plain.match(c).hasMatch())
        return current;
    ListSort next;
    next.column = c;
    // A second click on an ascending column makes it descending; any other click sorts ascending.
    // ITARIHI starts descending when nothing is sorted yet. Example: KISI asc, click KISI gives
    // desc, click again gives asc.
    next.descending = (current.column == c && !current.descending) ||
                      (c == QLatin1String("ITARIHI") && current.column.isEmpty());
    return next;
}

QString ListStatement(int restaurant, const QDate &day, const ListSort &sort)
{
    QString text = QStringLiteral("SELECT RESTREZERV.*, RESTTANIM.RESTADI FROM RESTREZERV LEFT JOIN RESTTANIM ON "
                                  "RESTTANIM.RESTID = RESTREZERV.RESTID WHERE RESTREZERV.TARIH=") +
                   SQLDate(day) + QStringLiteral(" AND RESTREZERV.RESTID=") + QString::number(restaurant);
    // A column that fails this check leaves the list unordered. RESTREZID as the second key fixes
    // the order of rows with equal values.
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    if (!sort.column.isEmpty() && plain.match(sort.column).hasMatch())
        text += QStringLiteral(" ORDER BY RESTREZERV.") + sort.column +
                (sort.descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", RESTREZERV.RESTREZID");
    return text;
}

QStringList States()
{
    return {QStringLiteral("OPSIYONLU"), QStringLiteral("KESIN"), QStringLiteral("IPTAL"), QStringLiteral("OZEL")};
}

QString NoTablesText()
{
    return QStringLiteral("Önce Masa Tanımlarını Yapınız");
}

QString NoMenuText()
{
    return QStringLiteral("Menu Girilmemiş ; Rezervasyon Yapamazsınız !");
}

QString FullText()
{
    return QStringLiteral("Restoran Kapasitesi Dolmuştur; Daha Fazla Rezervasyon Alamazsınız !");
}

QString OtherTodayText()
{
    return QStringLiteral("Misafirin Bugüne Ait Başka Rezervasyonu Var ");
}

QString MaxText()
{
    return QStringLiteral("Misafir Bu Restoran İçin Max Rezervasyon Sayısını Doldurmuş");
}

QString LeavingText(const QDate &checkOut)
{
    return QStringLiteral("Misafir ") + checkOut.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" Tarihinde Ayrılıyor.");
}

QString CheckStart(int restaurant, const QDate &day)
{
    // A day without a menu is refused before capacity is read. Capacity 40 with 40 booked refuses
    // even one person; with 39 booked, Save checks the real count.
    if (MenuOf(restaurant, day).trimmed().isEmpty())
        return NoMenuText();
    if (Capacity(restaurant) <= BookedPersons(restaurant, day))
        return FullText();
    return QString();
}

Reservation NewReservation(int restaurant, const QDate &day, const QString &table, const QString &user,
                           const QDateTime &now)
{
    Reservation r;
    r.Restaurant = restaurant;
    r.Day = day;
    r.Table = table;
    r.User = user;
    r.Entered = now;
    // The default arrival comes from a setting in hour:minute form such as "19:30". Text that does
    // not parse leaves Arrival invalid, and Values then stores it as NULL.
    r.Arrival = QTime::fromString(
        SettingText(settings::StandartRezervasyonSaati).trimmed(),
        QStringLiteral("H:mm"));
    return r;
}

bool Load(int id, Reservation &r)
{
    // Index 0 is the id and indexes 1 to 16 follow kColumns. When there is no row, r is left
    // untouched and false is returned.
    const QVariantList v = FirstRow(QStringLiteral("SELECT RESTREZID,") + QLatin1String(kColumns) +
                                        QStringLiteral(" FROM RESTREZERV WHERE RESTREZID=?"),
                                    {id});
    if (v.isEmpty())
        return false;
    // r is reset first, so no field of a previously loaded reservation survives.
    r = Reservation();
    r.Id = v.at(0).toInt();
    r.Day = v.at(1).toDate();
    r.Table = v.at(2).toString();
    r.Arrival = v.at(3).toTime();
    r.End = v.at(4).toTime();
    r.Stay = v.at(5).toInt();
    r.Name = v.at(6).toString();
    r.Adults = v.at(7).toInt();
    r.Children = v.at(8).toInt();
    r.Note = v.at(9).toString();
    r.Entered = v.at(10).toDateTime();
    r.User = v.at(11).toString();
    r.Restaurant = v.at(12).toInt();
    r.Agency = v.at(13).toString();
    r.Customer = v.at(14).toInt();
    r.State = v.at(15).toString();
    r.Phone = v.at(16).toString();
    // A time kept in a date-time value on the file engine.
    if (!r.Arrival.isValid())
        r.Arrival = v.at(3).toDateTime().time();
    // Each time falls back only when the direct conversion fails, so a value already read as a
    // time is kept.
    if (!r.End.isValid())
        r.End = v.at(4).toDateTime().time();
    return true;
}

QString ChooseStay(Reservation &r, int stay)
{
    const QVariantList s =
        FirstRow(QStringLiteral("SELECT COUTTARIHI,ODANO,MADI1,KISI,EK,COCUK,COCUK2 FROM CIN WHERE KNO=?"), {stay});
    // An unknown stay number is not a refusal: empty text is returned and r is left as it was.
    if (s.isEmpty())
        return QString();
    // The work is done on a copy, so a refused stay changes nothing in r.
    Reservation next = r;
    next.Stay = stay;
    const QString refusal = CheckStay(next, s.at(0).toDate());
    if (!refusal.isEmpty())
        return refusal;
    // The name is the room number followed by the guest name, cut to 50 characters. KISI 2 and EK
    // 1 give 3 adults; COCUK 1 and COCUK2 0 give 1 child.
    next.Name = (s.at(1).toString() + QStringLiteral(" ") + s.at(2).toString()).left(50);
    next.Adults = s.at(3).toInt() + s.at(4).toInt();
    next.Children = s.at(5).toInt() + s.at(6).toInt();
    r = next;
    return QString();
}

QString Save(Reservation &r)
{
    // Every refusal below returns before t.Commit(); only the insert and update paths commit.
    ScopedTransaction t(Db());
    // The restaurant row is the lock every save of its reservations takes
    // (the file engine's write transaction holds the whole database).
    const QVariantList rest =
        FirstRow(QStringLiteral("SELECT TKISI FROM RESTTANIM WHERE RESTID=?") + Db().LockRowsClause(), {r.Restaurant});
    if (rest.isEmpty())
        return QStringLiteral("Restoran bulunamadı.");
    const int persons = r.Adults + r.Children;
    if (persons <= 0)
        return QStringLiteral("Kişi sayısını giriniz.");
    const int capacity = rest.first().toInt();
    // Other bookings of the day plus this one must fit: with capacity 40 and 36 booked elsewhere,
    // 4 persons are accepted and 5 are refused.
    if (BookedPersons(r.Restaurant, r.Day, r.Id) + persons > capacity)
        return FullText();
    // The stay is checked again inside the transaction; a stay number with no CIN row passes.
    if (r.Stay) {
        const QVariantList s = FirstRow(QStringLiteral("SELECT COUTTARIHI FROM CIN WHERE KNO=?"), {r.Stay});
        if (!s.isEmpty()) {
            const QString refusal = CheckStay(r, s.first().toDate());
            if (!refusal.isEmpty())
                return refusal;
        }
    }
    if (r.Table.trimmed().isEmpty())
        return QStringLiteral("Masa numarasını giriniz.");
    // Only one reservation is allowed per table, restaurant and day; this row's own id is left
    // out.
    if (FirstValue(QStringLiteral("SELECT COUNT(*) FROM RESTREZERV WHERE RESTREZID<>? AND TARIH=? AND RESTID=? AND MASA=?"),
                   {r.Id, r.Day, r.Restaurant, r.Table})
            .toInt() > 0)
        return QStringLiteral("Bu masanın bu güne ait başka rezervasyonu var.");
    // Id 0 marks a new reservation. RETURNING gives the generated id, which is copied into r only
    // after the commit.
    if (r.Id == 0) {
        const QVariant id =
            FirstValue(QStringLiteral("INSERT INTO RESTREZERV (") + QLatin1String(kColumns) +
                           QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING RESTREZID"),
                       Values(r));
        // A missing id is thrown as an error, not returned as a refusal.
        if (!id.isValid())
            throw SqlError(QStringLiteral("Rezervasyon kaydedilemedi."));
        t.Commit();
        r.Id = id.toInt();
        return QString();
    }
    QString sets;
    // This builds "TARIH=?,...,TEL=?" from kColumns, so the values from Values, followed by the
    // id, line up with the placeholders.
    for (const QString &c : QString::fromLatin1(kColumns).split(QLatin1Char(',')))
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + c + QStringLiteral("=?");
    QVariantList binds = Values(r);
    binds << r.Id;
    int rows = 0;
    Exec(QStringLiteral("UPDATE RESTREZERV SET ") + sets + QStringLiteral(" WHERE RESTREZID=?"), binds, &rows);
    // No updated row means the reservation was deleted after it was loaded; this returns before
    // commit.
    if (rows == 0)
        return QStringLiteral("Rezervasyon başka bir yerde silinmiş.");
    t.Commit();
    return QString();
}

bool Delete(int id)
{
    int rows = 0;
    // Returns false when no row had that id.
    Exec(QStringLiteral("DELETE FROM RESTREZERV WHERE RESTREZID=?"), {id}, &rows);
    return rows > 0;
}

}  // namespace reservations
