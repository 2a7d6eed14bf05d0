#include "pos/DepartmentSession.h"

#include "reports/EmptyBills.h"
#include "core/session/Messages.h"
#include "core/session/SettingsCatalogue.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QRect>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <vector>

namespace {

void ReportQueryFailure(const QString &error)
{
    HandleError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + error);
}

// A comma list of quoted group codes from the settings, quoted again one by
// one: whatever the list holds reaches the statement only as quoted values.
QString QuotedList(const QString &list)
{
    QStringList out;
    for (QString item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        if (item.size() >= 2 && ((item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\''))) ||
                                 (item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))))
            item = item.mid(1, item.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        if (!item.isEmpty())
            out << SQLQuote(item);
    }
    return out.join(QLatin1Char(','));
}

QTime ClockTime(const QString &text)
{
    return QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
}

// ---- The table map's rows ----------------------------------------------------

// A table of the map as read, before its caption and place.
struct MapRow {
    QString tableNo, number;
    int seats = 0, status = 0, persons = 0;
    QPoint place;
};

CachedQuery RunMapRead(TRivuvezDB &db, const QString &sql, const QVariantList &binds)
{
    QString err;
    CachedQuery q = db.RunCached(sql, &err, binds);
    if (!q)
        throw SqlError(err);
    return q;
}

// The server: one statement kept prepared. The tables are numbered (SIRA)
// in the order of their numbers, Turkish order: ROW_NUMBER() orders them in
// the collation of the list's index (COLLATE zv_tr NULLS FIRST, as the
// dialect writes ORDER BY on a text), so the server walks the index and sorts
// nothing; ROWS UNBOUNDED PRECEDING spares it comparing each number with the
// one before in that collation, which RANGE (the default frame) does to find
// equal neighbours. Their bills are joined to them unsorted and each row is
// put at its table's number here. Sorting the joined rows on the server would
// compare every table number in the Turkish collation, which costs more than
// the whole read (tst_tablemap compares the map's order with the Turkish
// order and reads the plan).
std::vector<MapRow> ReadMapRowsServer(TRivuvezDB &db, const QString &dept, const QString &numberField, bool places)
{
    const QString place = places ? QStringLiteral(",MASALAR.XPOS,MASALAR.YPOS") : QString();
    CachedQuery q = RunMapRead(
        db,
        QStringLiteral("SELECT T.MASANO,T.KISIS,T.STATU,ADISYON.KISI,ADISYON.") + numberField +
            QStringLiteral(",ADISYON.FISCOUNTER,T.SIRA") + (places ? QStringLiteral(",T.XPOS,T.YPOS") : QString()) +
            QStringLiteral(" FROM (SELECT MASALAR.MASANO,MASALAR.KISIS,MASALAR.STATU") + place +
            QStringLiteral(",ROW_NUMBER() OVER (ORDER BY MASALAR.MASANO COLLATE zv_tr NULLS FIRST ROWS UNBOUNDED "
                           "PRECEDING) AS SIRA FROM MASALAR WHERE MASALAR.DEPART=?) T LEFT JOIN ADISYON ON "
                           "ADISYON.MASANO=T.MASANO AND ADISYON.DEPKODU=?"),
        {dept, dept});
    std::vector<MapRow> rows;
    std::vector<qint64> keys;  // the key of the bill each row shows
    std::vector<bool> read;
    while (q->next()) {
        const qint64 at = q->value(6).toLongLong() - 1;
        if (at < 0)
            continue;
        if (size_t(at) >= rows.size()) {
            rows.resize(size_t(at) + 1);
            keys.resize(size_t(at) + 1);
            read.resize(size_t(at) + 1);
        }
        const qint64 key = q->value(5).toLongLong();
        if (read[size_t(at)] && key >= keys[size_t(at)])
            continue;
        read[size_t(at)] = true;
        keys[size_t(at)] = key;
        MapRow r{q->value(0).toString(), q->value(4).toString(), q->value(1).toInt(),
                 q->value(2).toInt(),   q->value(3).toInt(),   QPoint()};
        if (places)
            r.place = QPoint(q->value(7).toInt(), q->value(8).toInt());
        rows[size_t(at)] = std::move(r);
    }
    return rows;
}

// The file engine: one statement, the tables in the order of their index,
// each looked up once in the bills' index (department, table); a table comes
// again for each further bill.
std::vector<MapRow> ReadMapRowsFile(TRivuvezDB &db, const QString &dept, const QString &numberField, bool places)
{
    CachedQuery q = RunMapRead(
        db,
        QStringLiteral("SELECT MASALAR.MASANO,MASALAR.KISIS,MASALAR.STATU,ADISYON.KISI,ADISYON.") + numberField +
            QStringLiteral(",ADISYON.FISCOUNTER") + (places ? QStringLiteral(",MASALAR.XPOS,MASALAR.YPOS") : QString()) +
            QStringLiteral(" FROM MASALAR LEFT JOIN ADISYON ON ADISYON.MASANO=MASALAR.MASANO"
                           " AND ADISYON.DEPKODU=? WHERE MASALAR.DEPART=? ORDER BY MASALAR.MASANO"),
        {dept, dept});
    std::vector<MapRow> rows;
    qint64 billKey = 0;  // the key of the bill the last row shows
    while (q->next()) {
        QString tableNo = q->value(0).toString();
        const bool again = !rows.empty() && rows.back().tableNo == tableNo;
        const qint64 key = q->value(5).toLongLong();
        if (again && key >= billKey)
            continue;
        billKey = key;
        MapRow r{std::move(tableNo),  q->value(4).toString(), q->value(1).toInt(),
                 q->value(2).toInt(), q->value(3).toInt(),   QPoint()};
        if (places)
            r.place = QPoint(q->value(6).toInt(), q->value(7).toInt());
        if (again)
            rows.back() = std::move(r);
        else
            rows.push_back(std::move(r));
    }
    return rows;
}

// Every table of the department with its state and, when it has an open
// bill, the bill's persons and number (the waiter's code under the opening
// waiter's rule), in one statement. A table with several open bills shows
// the first one (the lowest key). The stored places are read only when they
// are used. The tile shown at the same place for the same values (`shown`) keeps
// its caption: a refresh mostly finds the tables as they were.
QVector<TableTile> ReadTiles(TRivuvezDB &db, const QString &dept, bool waiterRule, bool places,
                             const QVector<TableTile> &shown)
{
    const QString numberField = waiterRule ? QStringLiteral("GARSONKODU") : QStringLiteral("ADISYONNO");
    std::vector<MapRow> rows = db.IsServer() ? ReadMapRowsServer(db, dept, numberField, places)
                                             : ReadMapRowsFile(db, dept, numberField, places);
    QVector<TableTile> tiles;
    tiles.reserve(qsizetype(rows.size()));
    for (MapRow &r : rows) {
        TableTile t;
        t.tableNo = std::move(r.tableNo);
        t.seats = r.seats;
        t.status = r.status;
        t.billPersons = r.persons;
        if (t.billPersons > 0)
            t.number = r.number.trimmed();
        if (places) {
            t.position = r.place;
            t.stored = t.position.x() != 0 || t.position.y() != 0;
        }
        const TableTile *before = tiles.size() < shown.size() ? &shown.at(tiles.size()) : nullptr;
        if (before && before->tableNo == t.tableNo && before->seats == t.seats && before->status == t.status &&
            before->billPersons == t.billPersons && before->number == t.number) {
            t.caption = before->caption;
            t.icon = before->icon;
        } else {
            t.icon = DepartmentSession::TileIcon(t.status, t.billPersons);
            t.caption = DepartmentSession::TileCaption(t.tableNo, t.seats, t.billPersons, t.number);
        }
        tiles.append(std::move(t));
    }
    return tiles;
}

}  // namespace

TTillSession &DepartmentSession::till() const
{
    return m_fdm->Till();
}

DepartmentSession::DepartmentSession(TFDM *fdm, QObject *parent) : QObject(parent), m_fdm(fdm)
{
    tUGrup = new TDDSet(fdm ? fdm->ModuleConnection() : nullptr, this);
    tUGrup->setObjectName(QStringLiteral("tUGrup"));
    tUGrup->CommandText = QStringLiteral("SELECT  * FROM [URUNGRUP]");
    tUGrup->eNotClrCT = true;
}

DepartmentSession::~DepartmentSession() = default;

void DepartmentSession::LoadStartSettings()
{
    DragPlacement = ReadSetting(settings::MasayiSurukleBirakIleTransferEt);
    OpeningWaiterRule =
        ReadSetting(settings::MasayaSadeceAcanGarsonDevamEdebilsin);
}

bool DepartmentSession::billOpen() const
{
    const TDDSet *b = m_fdm->tAdisyon;
    return b->Active() && (!b->IsEmpty() || b->GetState() == TDDSet::dsInsert);
}

QSize DepartmentSession::IconCell() const
{
    return LargeIcons ? QSize(100, 90) : QSize(72, 56);
}

QPoint DepartmentSession::defaultPlace(int index) const
{
    if (AutoPlace)
        return AutoPlace(index);
    const int columns = MapColumns > 0 ? MapColumns : 1;
    const QSize cell = IconCell();
    const int margin = 8;
    return QPoint(margin + (index % columns) * cell.width(), margin + (index / columns) * cell.height());
}

// ---- Department ---------------------------------------------------------------------

QString DepartmentSession::groupsCommand() const
{
    const QString department = till().DepartmentCode;
    QString command;
    if (ReadSetting(settings::UrunlerSadeceFiyatTanimlanalanDepartmanlaraGoreGelsin)) {
        command = QStringLiteral("SELECT URUNGRUP.KODU as KODU,URUNGRUP.ADI AS ADI FROM URUNGRUP,URUN  WHERE "
                                 "URUNGRUP.KODU=URUN.GRUP AND URUN.KODU IN (SELECT URUN FROM UFIYAT WHERE DEPART=") +
                  SQLQuote(department) + QStringLiteral(") ") + SummaryFilter + ActiveFilter +
                  QStringLiteral(" GROUP BY URUNGRUP.KODU,URUNGRUP.ADI ");
    } else {
        const QString list = QuotedList(
            ReadParam(QStringLiteral("Adisyon"), department + QStringLiteral(" Nolu Departmanda Satılan Urun Gruplari"), QString()));
        command = list.isEmpty() ? QStringLiteral("SELECT KODU,ADI FROM URUNGRUP")
                                 : QStringLiteral("SELECT KODU,ADI FROM URUNGRUP WHERE KODU IN (") + list + QStringLiteral(")");
    }
    if (ReadSetting(settings::HizliListeAktif))
        command = QStringLiteral("SELECT TOP 1 ") + SQLQuote(QStringLiteral("-99")) + QStringLiteral(" AS KODU, ") +
                  SQLQuote(QStringLiteral(" HIZLI LISTE")) + QStringLiteral(" AS ADI FROM URUNGRUP UNION ALL ") + command;
    if (ReadSetting(settings::HepsiSecenegiAktif))
        command = QStringLiteral("SELECT TOP 1 ") + SQLQuote(QStringLiteral("-98")) + QStringLiteral(" AS KODU, ") +
                  SQLQuote(QStringLiteral(" HEPSI")) + QStringLiteral(" AS ADI  FROM URUNGRUP UNION ALL ") + command;
    return command;
}

void DepartmentSession::OpenStandingBill()
{
    const QString waiter = till().WaiterCode;
    m_fdm->OpenOrCreateTableBill(waiter, [waiter](TDDSet &b) {
        b.SetValue(QStringLiteral("KISI"), 1);
        b.SetValue(QStringLiteral("GARSONKODU"), waiter);
    });
}

void DepartmentSession::SetupDepartment()
{
    // 1. The department; without one the terminal login asks for it. A
    //    refused sign-in (the program ends) sets nothing up.
    till().DepartmentCode.remove(QLatin1Char(' '));
    if (till().DepartmentCode.isEmpty() && ShowTerminalLogin && !ShowTerminalLogin())
        return;
    const QString department = till().DepartmentCode;

    // 2. and 3. Working mode.
    till().TableServiceMode = !emptybills::CounterDepartment(department);
    Q_EMIT ModeChanged(till().TableServiceMode);

    // 4. Rate column of payments in currency.
    till().PaymentRateColumn = ReadSetting(settings::OdemeAldaKurTipi);
    if (till().PaymentRateColumn.isEmpty())
        till().PaymentRateColumn = QStringLiteral("KUR3");

    // 5. One-time step: receipt numbers as integers.
    if (!ReadSetting(settings::FisNoIntYapildi)) {
        RunSQL(QStringLiteral("ALTER TABLE ADISYON ALTER COLUMN FISNO INT"));
        RunSQL(QStringLiteral("ALTER TABLE FISARSIV ALTER COLUMN FISNO INT"));
        WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("FISNO int Yapildi"), QStringLiteral("1"));
    }

    // 6. Standard discount and service rates of new bills.
    till().StdDiscount = ReadParam(QStringLiteral("İndirim Oranları"),
                                      department + QStringLiteral(" Kodlu Departman Standart İndirim Oranı"), QStringLiteral("0"));
    till().StdService = ReadParam(QStringLiteral("İndirim Oranları"),
                                     department + QStringLiteral(" Kodlu Departman Standart Servis Oranı"), QStringLiteral("0"));

    // 7. Product groups, then the product buttons.
    tUGrup->Close();
    SummaryFilter = SummaryChecked ? QStringLiteral(" AND URUN.ADI4=") + SQLQuote(QStringLiteral("1")) : QStringLiteral(" ");
    ActiveFilter = ActiveChecked ? QStringLiteral(" AND URUN.ADI5=") + SQLQuote(QStringLiteral("1")) : QStringLiteral(" ");
    tUGrup->CommandText = groupsCommand();
    QString err;
    if (!tUGrup->Open(&err))
        ReportQueryFailure(err);
    if (LoadMenuProducts)
        LoadMenuProducts();

    // 8. Fast sale: the waiter's standing bill.
    if (!billOpen() && !till().TableServiceMode)
        OpenStandingBill();
}

QVector<DepartmentTab> DepartmentSession::LoadDepartmentTabs()
{
    m_tabs.clear();
    TDDSet *d = m_fdm->tDepart;
    d->Close();
    d->eTableName.clear();
    d->eFilter.clear();
    const QString command = ReadSetting(settings::GozukecekDepartmanlar);
    if (m_fdm->OpenDepartments(command)) {
        const int code = d->FindField(QStringLiteral("KODU")), name = d->FindField(QStringLiteral("ADI"));
        for (int r = 0; r < d->RecordCount(); ++r) {
            DepartmentTab t;
            t.code = code >= 0 ? d->Value(r, code).toString() : QString();
            t.name = name >= 0 ? d->Value(r, name).toString() : QString();
            t.caption = t.code + QLatin1Char(':') + t.name;
            m_tabs.append(t);
        }
    }
    return m_tabs;
}

int DepartmentSession::CurrentTab() const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).code == till().DepartmentCode)
            return i;
    return -1;
}

QString DepartmentSession::CaptionCode(const QString &caption)
{
    const int colon = caption.indexOf(QLatin1Char(':'));
    return colon < 0 ? caption : caption.left(colon);
}

void DepartmentSession::DepartSec(const QString &tabCaption)
{
    const int colon = tabCaption.indexOf(QLatin1Char(':'));
    QString code = colon < 0 ? tabCaption : tabCaption.left(colon);
    if (code.isEmpty())
        code = QStringLiteral("01");
    const QString name = colon < 0 ? QString() : tabCaption.mid(colon + 1);
    if (code == till().DepartmentCode && name == till().DepartmentName)
        return;
    till().DepartmentCode = code;
    till().DepartmentName = name;
    Q_EMIT DepartmentChanged(till().DepartmentCode, till().DepartmentName);
}

void DepartmentSession::DepartTabChange(const QString &tabCaption)
{
    m_fdm->CloseBillDataSets();
    DepartSec(tabCaption);
    SetupDepartment();
    RefreshTableMap();
    // The work page of the department's mode: a fast-sale department its
    // product page, table service (its bill closed) the table map.
    if (!till().TableServiceMode || CurrentPage != 0)
        ShowWorkPage();
}

void DepartmentSession::ChangeDepartment()
{
    // A refused sign-in (the program ends) changes nothing.
    if (ShowTerminalLogin && !ShowTerminalLogin())
        return;
    TDDSet *g = m_fdm->tGarson;
    g->Close();
    QString err;
    if (g->Open(&err)) {
        // The login leaves the waiter list on the waiter who signed in; read
        // again, the list would stand on its first row and the next bills
        // would go to another waiter. The first row is taken only when no
        // signed-in waiter is found in the list.
        if (!till().SignedInWaiterCode.isEmpty() && !g->IsEmpty())
            g->Locate(QStringLiteral("GKODU"), till().SignedInWaiterCode);
        const QString current = g->IsEmpty() ? QString() : g->AsString(QStringLiteral("GKODU"));
        if (!current.isEmpty())
            till().WaiterCode = current;
    } else {
        ReportQueryFailure(err);
    }
    g->Close();
    LoadDepartmentTabs();
    // The bill of the department left is closed before the new one is set
    // up: a fast-sale department then opens its waiter's standing bill and
    // shows its product page at once (products and barcodes go on that
    // bill); a table-service department shows its table map.
    m_fdm->CloseBillDataSets();
    SetupDepartment();
    Q_EMIT DepartmentLayoutChanged();
    ShowWorkPage();
}

// ---- Pages ---------------------------------------------------------------------------------

int DepartmentSession::ShowWorkPage()
{
    // The table map page refreshes the map when it is shown (MRChange).
    const int page = (!till().TableServiceMode || billOpen()) ? 1 : 0;
    CurrentPage = page;
    Q_EMIT PageRequested(page);
    MRChange(page);
    return page;
}

void DepartmentSession::MRChange(int page)
{
    CurrentPage = page;
    switch (page) {
    case 0:
        RefreshTableMap();
        break;
    case 2:
        RefreshWaiterList();
        break;
    case 3:
        OpenCounterBill();
        break;
    default:
        break;
    }
}

// ---- Table map ---------------------------------------------------------------------------------

int DepartmentSession::TileIcon(int status, int billPersons)
{
    if (billPersons <= 0)
        return status;
    return status == 2 ? 2 : status == 6 ? 6 : 1;
}

QString DepartmentSession::TileCaption(const QString &tableNo, int seats, int billPersons, const QString &number)
{
    // Written into one allocation: the map makes a caption per table.
    const bool bill = billPersons > 0;
    char digits[16];
    const qsizetype n = std::to_chars(digits, digits + sizeof digits, bill ? billPersons : seats).ptr - digits;
    const bool withNumber = bill && !number.isEmpty();
    QString c(tableNo.size() + n + 3 + (withNumber ? number.size() + 1 : 0), Qt::Uninitialized);
    QChar *out = c.data();
    out = std::copy(tableNo.cbegin(), tableNo.cend(), out);
    *out++ = QLatin1Char(':');
    *out++ = QLatin1Char('(');
    for (qsizetype i = 0; i < n; ++i)
        *out++ = QLatin1Char(digits[i]);
    if (withNumber) {
        *out++ = QLatin1Char(' ');
        out = std::copy(number.cbegin(), number.cend(), out);
    }
    *out = QLatin1Char(')');
    return c;
}

bool DepartmentSession::IsCounterSaleTable(const QString &tableNo)
{
    return tableNo.contains(QLatin1String("CASH"), Qt::CaseInsensitive);
}

int DepartmentSession::TileIndex(const QString &tableNo) const
{
    for (int i = 0; i < m_tiles.size(); ++i)
        if (m_tiles.at(i).tableNo == tableNo)
            return i;
    return -1;
}

void DepartmentSession::storePlace(const QString &tableNo, const QPoint &at)
{
    const QString where = QStringLiteral(" WHERE MASANO=") + SQLQuote(tableNo) + QStringLiteral(" AND MASALAR.DEPART=") +
                          SQLQuote(till().DepartmentCode);
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE MASALAR SET XPOS=") + QString::number(at.x()) + where);
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE MASALAR SET YPOS=") + QString::number(at.y()) + where);
}

bool DepartmentSession::RefreshTableMap()
{
    if (!MapVisible)
        return true;
    const int tab = CurrentTab();
    if (tab >= 0)
        DepartSec(m_tabs.at(tab).caption);
    LargeIcons = SettingText(settings::MasaResimleriBuyuk) !=
                 QLatin1String("0");
    const bool storedPlaces =
        ReadSetting(settings::MasalariXYPosGoreYerlestir);

    QVector<TableTile> tiles;
    TRivuvezDB *db = m_fdm->tAdisyon->Connection();
    try {
        if (!db)
            throw SqlError(TRivuvezDB::NoConnectionText());
        tiles = ReadTiles(*db, till().DepartmentCode, OpeningWaiterRule, storedPlaces, m_tiles);
    } catch (const SqlError &e) {
        ReportQueryFailure(e.message());
        return false;
    }

    // Places: a stored place, else the automatic one; with stored places on,
    // an automatic place is stored at once.
    QList<int> toStore;
    for (int i = 0; i < tiles.size(); ++i) {
        TableTile &t = tiles[i];
        if (t.stored)
            continue;
        t.position = defaultPlace(i);
        if (storedPlaces) {
            t.stored = true;
            toStore << i;
        }
    }
    if (!toStore.isEmpty()) {
        try {
            ScopedTransaction transaction(m_fdm->Connection());
            for (int i : toStore)
                storePlace(tiles.at(i).tableNo, tiles.at(i).position);
            transaction.Commit();
        } catch (const SqlError &e) {
            HandleError(e.message());
        }
    }

    // What changed.
    bool sameTables = tiles.size() == m_tiles.size();
    for (int i = 0; sameTables && i < tiles.size(); ++i)
        sameTables = tiles.at(i).tableNo == m_tiles.at(i).tableNo;
    if (!sameTables) {
        m_tiles = std::move(tiles);
        if (SelectedTableIndex >= m_tiles.size())
            SelectedTableIndex = -1;
        Q_EMIT TableMapRebuilt();
        return true;
    }
    QList<int> changed;
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles.at(i) != m_tiles.at(i))
            changed << i;
    m_tiles = std::move(tiles);
    if (!changed.isEmpty())
        Q_EMIT TilesChanged(changed);
    return true;
}

void DepartmentSession::ClearTableMap()
{
    m_tiles.clear();
}

void DepartmentSession::selectTile(int index)
{
    SelectedTableIndex = index;
    SelectedTableNo = index >= 0 && index < m_tiles.size() ? m_tiles.at(index).tableNo : QString();
}

void DepartmentSession::TableClick(int index)
{
    if (index >= m_tiles.size())
        index = -1;
    // 1. Placement mode only chooses the table.
    if (TableMoveMode) {
        if (index >= 0)
            selectTile(index);
        return;
    }
    // 2. The summary menu by time.
    ApplySummaryByTime();
    // 3. Only the opening waiter continues a table: the click is a double-click.
    if (OpeningWaiterRule) {
        TableDoubleClick(index);
        return;
    }
    // 4. No table.
    if (index < 0) {
        m_fdm->CloseBillDataSets();
        return;
    }
    selectTile(index);
    const QString table = SelectedTableNo;
    // 5. Counter sale: its bill without the table window.
    if (IsCounterSaleTable(table)) {
        m_fdm->OpenOrCreateTableBill(table, [](TDDSet &b) {
            b.SetValue(QStringLiteral("KISI"), 1);
            b.SetValue(QStringLiteral("GARSONKODU"), QStringLiteral("0"));
        });
        Q_EMIT PersonTabReset();
        CurrentPage = 1;
        Q_EMIT PageRequested(1);
        MRChange(1);
        return;
    }
    // 6. Its open bill, else the table window.
    if (m_fdm->OpenTableBill(table)) {
        till().WaiterCode = m_fdm->tAdisyon->AsString(QStringLiteral("GARSONKODU"));
        if (CodeEntryStep)
            CodeEntryStep();
    } else {
        m_fdm->CloseBillDataSets();
        if (OpenTableWindow)
            OpenTableWindow(table, QString());
    }
    RefreshTableMap();
}

void DepartmentSession::TableDoubleClick(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    selectTile(index);
    const QString table = SelectedTableNo;
    if (m_fdm->OpenTableBill(table)) {
        till().WaiterCode = m_fdm->tAdisyon->AsString(QStringLiteral("GARSONKODU"));
        m_fdm->CloseBillDataSets();
        if (OpeningWaiterRule && (!CheckWaiterCode || !CheckWaiterCode() || !m_fdm->OpenTableBill(table)))
            return;
        if (!billOpen() && !m_fdm->OpenTableBill(table))
            return;
        CurrentPage = 1;
        Q_EMIT PageRequested(1);
        MRChange(1);
        if (CodeEntryStep)
            CodeEntryStep();
        return;
    }
    m_fdm->CloseBillDataSets();
    if (OpeningWaiterRule) {
        till().WaiterCode.clear();
        if (!CheckWaiterCode || !CheckWaiterCode()) {
            m_fdm->CloseBillDataSets();
            return;
        }
    }
    if (OpenTableWindow)
        OpenTableWindow(table, till().WaiterCode);
    RefreshTableMap();
}

void DepartmentSession::NewTable()
{
    if (billOpen()) {
        if (SendOrders)
            SendOrders();
        m_fdm->CloseBillDataSets();
    }
    if (OpenTableWindow)
        OpenTableWindow(QString(), QString());
    Q_EMIT TableButtonsShown();
}

void DepartmentSession::OpenCounterBill()
{
    m_fdm->OpenOrCreateTableBill(QStringLiteral("9999"), [](TDDSet &b) {
        b.SetValue(QStringLiteral("KISI"), 1);
        b.SetValue(QStringLiteral("YETKILIKODU"), QStringLiteral("01"));
        b.SetValue(QStringLiteral("GARSONKODU"), QStringLiteral("9999"));
    });
    CurrentPage = 1;
    Q_EMIT PageRequested(1);
}

// ---- Waiters --------------------------------------------------------------------------------------

QVector<WaiterItem> DepartmentSession::RefreshWaiterList()
{
    m_waiters.clear();
    TDDSet *g = m_fdm->tGarson;
    g->Close();
    g->eFilter = ReadSetting(settings::GarsonlariSadeceCalistiklariDeparmandaGoster)
                     ? QStringLiteral("DEPKODU=") + SQLQuote(till().DepartmentCode)
                     : QString();
    QString err;
    if (!g->Open(&err)) {
        ReportQueryFailure(err);
    } else {
        const int code = g->FindField(QStringLiteral("GKODU")), name = g->FindField(QStringLiteral("GADI"));
        for (int r = 0; r < g->RecordCount(); ++r) {
            WaiterItem w;
            w.code = g->Value(r, code).toString();
            w.name = g->Value(r, name).toString();
            w.caption = w.code + QStringLiteral(":(") + w.name + QLatin1Char(')');
            m_waiters.append(w);
        }
    }
    Q_EMIT WaitersChanged();
    return m_waiters;
}

void DepartmentSession::WaiterClick(const QString &waiterCode)
{
    if (!billOpen() || waiterCode.isEmpty())
        return;
    till().WaiterCode = waiterCode;
    TDDSet *b = m_fdm->tAdisyon;
    try {
        if (b->GetState() == TDDSet::dsBrowse && !b->Edit())
            return;
        b->SetValue(QStringLiteral("GARSONKODU"), waiterCode);
        b->Post();
    } catch (const SqlError &e) {
        b->Cancel();
        ShowError(e.message());
        return;
    } catch (const AbortOperation &) {
        b->Cancel();
        return;
    }
    CurrentPage = 1;
    Q_EMIT PageRequested(1);
}

// ---- Placement -------------------------------------------------------------------------------------

void DepartmentSession::EnterPlacementMode()
{
    TableMoveMode = true;
    Q_EMIT PlacementModeChanged(true);
}

void DepartmentSession::LeavePlacementMode()
{
    TableMoveMode = false;
    Q_EMIT PlacementModeChanged(false);
}

bool DepartmentSession::BeginDrag(int index, bool leftButton)
{
    if (!TableMoveMode || !DragPlacement || !leftButton || index < 0 || index >= m_tiles.size())
        return false;
    SelectedTableNo = m_tiles.at(index).tableNo;
    return true;
}

bool DepartmentSession::CanDropAt(const QPoint &at) const
{
    const QSize cell = IconCell();
    for (const TableTile &t : m_tiles)
        if (QRect(t.position, cell).contains(at))
            return false;
    return true;
}

QString DepartmentSession::MoveQuestionText(const QString &tableNo)
{
    return tableNo + QStringLiteral(" Nolu Masa Buraya Taşınacak ; Emin misiniz ?");
}

bool DepartmentSession::DropTable(const QPoint &at)
{
    if (!TableMoveMode || SelectedTableNo.isEmpty() || !CanDropAt(at))
        return false;
    if (!AskYesNo(MoveQuestionText(SelectedTableNo)))
        return false;
    {
        ScopedTransaction transaction(m_fdm->Connection());
        storePlace(SelectedTableNo, at);
        transaction.Commit();
    }
    RefreshTableMap();
    return true;
}

// ---- Summary menu ------------------------------------------------------------------------------------

std::optional<bool> DepartmentSession::SummaryByTime(const QTime &now, const QTime &start1, const QTime &end1,
                                                     const QTime &start2, const QTime &end2)
{
    if (start1.isValid() && now > start1)
        return end1.isValid() ? std::optional<bool>(now < end1) : std::nullopt;
    if (start2.isValid() && now > start2)
        return end2.isValid() ? std::optional<bool>(now < end2) : std::nullopt;
    return std::nullopt;
}

void DepartmentSession::ApplySummaryByTime()
{
    if (!ReadSetting(settings::OzetMenuSaatAraligindaOtomatikGelsin))
        return;
    const QTime s1 = ClockTime(SettingText(settings::OzetMenuBas1));
    const QTime e1 = ClockTime(SettingText(settings::OzetMenuSon1));
    const QTime s2 = ClockTime(SettingText(settings::OzetMenuBas2));
    const QTime e2 = ClockTime(SettingText(settings::OzetMenuSon2));
    const std::optional<bool> on = SummaryByTime(m_fdm->Now().time(), s1, e1, s2, e2);
    if (on)
        SetSummaryChecked(*on);
}

void DepartmentSession::SetSummaryChecked(bool on)
{
    if (SummaryChecked == on)
        return;
    SummaryChecked = on;
    Q_EMIT SummaryCheckedChanged(on);
    if (LoadMenuProducts)
        LoadMenuProducts();
}

void DepartmentSession::SetActiveChecked(bool on)
{
    if (ActiveChecked == on)
        return;
    ActiveChecked = on;
    if (LoadMenuProducts)
        LoadMenuProducts();
}
