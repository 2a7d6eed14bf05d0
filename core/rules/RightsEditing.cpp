/*
 * Holds the texts and the USERD rules of the rights window. A rights row is keyed by a user or
 * group code (KODU) and a form caption (FORM), and each form has a companion caption ending in "
 * Menu". AddAllModules and AddMissingSubjects insert rows together with an audit LOG row inside a
 * ScopedTransaction. SetAllRights sets the nine RightColumns on the current row of a TDDSet, then
 * moves to the next row.
 */
#include "core/rules/RightsEditing.h"

#include "core/session/DbAccess.h"
#include "core/sql/ErrorLog.h"
#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

namespace rightsedit {

QString NoPrintText()
{
    return QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz");
}

QString ChooseGroupFirstText()
{
    return QStringLiteral("Lütfen Önce Bir Yetki Grubu Seçiniz");
}

QString UsersCfgMissingText()
{
    return QStringLiteral("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı Kaydet "
                          "Modunu Aktif hale getiriniz.");
}

QString AddGroupsQuestionText()
{
    return QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?");
}

QString AddUsersQuestionText()
{
    return QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?");
}

QString GrantNoRowsText()
{
    return QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz...");
}

QString RemoveNoRowsText()
{
    return QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz...");
}

QString RightsTitle(const QString &caption)
{
    return caption + QStringLiteral(" Yetkileri");
}

// Matches both a form's caption and its " Menu" caption: "Cari" gives "(FORM=" + quoted "Cari" + "
// OR FORM=" + quoted "Cari Menu" + ")".
QString CaptionFilter(const QString &caption)
{
    return QStringLiteral("(FORM=") + SQLQuote(caption) + QStringLiteral(" OR FORM=") +
           SQLQuote(caption + QStringLiteral(" Menu")) + QLatin1Char(')');
}

const QStringList &RightColumns()
{
    // Same order as the last nine columns of kInsertRights.
    static const QStringList columns = {QStringLiteral("LISTE"),  QStringLiteral("EKLE"),   QStringLiteral("YENILE"),
                                        QStringLiteral("SIL"),    QStringLiteral("SEC"),    QStringLiteral("COGALT"),
                                        QStringLiteral("YAZDIR"), QStringLiteral("DETAY"),  QStringLiteral("RAPOR")};
    return columns;
}

namespace {

const QString kInsertRights = QStringLiteral(
    "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR) VALUES (?,?,?,?,?,?,?,?,?,?,?)");

bool HasRightsRow(TRivuvezDB &db, const QString &subject, const QString &caption)
{
    QString err;
    auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU=? AND FORM=?"), &err, {subject, caption});
    // When the count cannot be read, the row is treated as existing, so no insert is attempted.
    return !q || !q->next() || q->value(0).toLongLong() > 0;
}

// One USERD row and its LOG row, in one transaction; a row that cannot be
// written (or logged) is left out, told in the error log.
bool InsertRightsRow(TRivuvezDB &db, const QVariantList &values)
{
    // An SqlError leaves the block before Commit; the row is then reported in the error log and
    // false is returned.
    try {
        ScopedTransaction t(db);
        QString err;
        if (!db.Execute(kInsertRights, &err, 0, nullptr, values))
            throw SqlError(err);
        QStringList rights;
        // The log text lists the rights from index 2 on, NULL as "-", e.g. "Cari
        // 1,1,0,0,1,1,1,1,1".
        for (qsizetype i = 2; i < values.size(); ++i)
            rights << (values.at(i).isNull() ? QStringLiteral("-") : values.at(i).toString());
        WriteAuditLogInChange(db, QStringLiteral("USERD"), values.at(0).toString(), QStringLiteral("YETKI EKLE"),
                              values.at(1).toString() + QLatin1Char(' ') + rights.join(QLatin1Char(',')));
        t.Commit();
        return true;
    } catch (const SqlError &e) {
        WriteErrorLog(QStringLiteral("USERD: ") + e.message());
        return false;
    }
}

}  // namespace

int AddAllModules(TRivuvezDB *connection, const QString &groupCode, int groupLevel, const QStringList &captions)
{
    // Returns 0 without a connection or group code; otherwise the count covers both plain and menu
    // rows added.
    if (!connection || groupCode.isEmpty())
        return 0;
    TRivuvezDB &db = *connection;
    const bool byLevel = ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"),
                                   QStringLiteral("1"))
                             .trimmed() == QLatin1String("1");
    auto flag = [](bool on) { return QVariant(on ? 1 : 0); };
    // A typed null Int, so that each right is bound as NULL when rights are not set by level.
    const QVariant unset(QMetaType(QMetaType::Int));
    int added = 0;
    for (const QString &caption : captions) {
        if (caption.trimmed().isEmpty() || HasRightsRow(db, groupCode, caption))
            continue;
        QVariantList plain = {groupCode, caption};
        // The first four rights open one per level and the other five are always 1: level 2 gives
        // LISTE 1, EKLE 1, YENILE 0, SIL 0; level 4 or more gives all ones.
        if (byLevel)
            plain << flag(groupLevel > 0) << flag(groupLevel > 1) << flag(groupLevel > 2) << flag(groupLevel > 3)
                  << flag(true) << flag(true) << flag(true) << flag(true) << flag(true);
        else
            for (int i = 0; i < 9; ++i)
                plain << unset;
        // A row that cannot be written is left out; the others go on.
        if (InsertRightsRow(db, plain))
            ++added;
        // The menu row is considered only when the plain row was missing, because an existing
        // plain row skips the whole caption above.
        const QString menuCaption = caption + QStringLiteral(" Menu");
        if (HasRightsRow(db, groupCode, menuCaption))
            continue;
        QVariantList menu = {groupCode, menuCaption};
        for (int i = 0; i < 9; ++i)
            menu << flag(true);
        if (InsertRightsRow(db, menu))
            ++added;
    }
    return added;
}

void AddMissingSubjects(const QString &caption, bool groups)
{
    // Codes with YGRUBU other than 0 are groups; 0 or NULL are users. Each such code without a row
    // for this caption gets all nine rights set to 1.
    const QString who = groups ? QStringLiteral("YGRUBU<>0 AND ") : QStringLiteral("(YGRUBU=0 OR YGRUBU IS NULL ) AND ");
    const QString statement =
        QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR)  SELECT KODU,") +
        SQLQuote(caption) + QStringLiteral(",1,1,1,1,1,1,1,1,1 FROM [USER] WHERE ") + who +
        QStringLiteral(" KODU NOT IN (SELECT KODU FROM USERD WHERE FORM=") + SQLQuote(caption) + QStringLiteral(")");
    // The rows and their LOG row together, or neither.
    TRivuvezDB &db = dbaccess::Db();
    ScopedTransaction t(db);
    const int rows = dbaccess::Exec(db, statement);
    // A LOG row is written only when rows were added.
    if (rows > 0)
        WriteAuditLogInChange(db, QStringLiteral("USERD"), caption,
                              groups ? QStringLiteral("GRUP YETKI EKLE") : QStringLiteral("KULLANICI YETKI EKLE"),
                              caption + QStringLiteral(": ") + QString::number(rows) + QStringLiteral(" satır, tüm yetkiler"));
    t.Commit();
}

bool SetAllRights(TDDSet &rights, bool value)
{
    // Returns false for an inactive or empty set, or when Edit or Post fails. In browse state the
    // row is put into edit first; a row already in edit or insert is changed directly.
    if (!rights.Active() || rights.IsEmpty())
        return false;
    if (rights.GetState() == TDDSet::dsBrowse && !rights.Edit())
        return false;
    for (const QString &c : RightColumns())
        rights.SetValue(c, value ? 1 : 0);
    if (!rights.Post())
        return false;
    // Moving to the next row after the post lets repeated calls work down the set.
    rights.Next();
    return true;
}

}  // namespace rightsedit
