/*
 * Reads window rights from USERD, decides the list, update and select checks, and keeps the
 * caption list Users.Cfg. ReadFormRights tries an exact caption query first and falls back to a
 * case-folded scan of the subject's rows. Check builds on it and uses the user level when no row
 * exists. RightsAllow puts the RightsActive switch and the session's subject in front of these
 * checks. CaptureFormName runs on every check and appends unseen captions to Users.Cfg while
 * capture mode is on. The session state comes from FSDM and CoreValues.
 */
#include "core/session/Rights.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "core/base/TurkishCase.h"

#include <QFile>
#include <QSaveFile>
#include <memory>

namespace {

// The column order fixes the indices used by FormRights::Column: KODU is 0, FORM is 1, and LISTE
// through DETAY are 2 to 10.
const QString kRightsColumns = QStringLiteral("SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD");

// Both the Users.Cfg duplicate test and the USERD fallback scan compare captions through this one
// key.
QString CaptionKey(const QString &caption)
{
    return turkish::FoldKey(caption);
}

// Reads the data set's current row, so the caller must have it positioned on the matching record.
FormRights RowRights(const TDDSet &ds)
{
    FormRights r;
    r.found = true;
    r.liste = ds.AsBoolean(QStringLiteral("LISTE"));
    r.ekle = ds.AsBoolean(QStringLiteral("EKLE"));
    r.yenile = ds.AsBoolean(QStringLiteral("YENILE"));
    r.sil = ds.AsBoolean(QStringLiteral("SIL"));
    r.sec = ds.AsBoolean(QStringLiteral("SEC"));
    r.cogalt = ds.AsBoolean(QStringLiteral("COGALT"));
    r.yazdir = ds.AsBoolean(QStringLiteral("YAZDIR"));
    r.rapor = ds.AsBoolean(QStringLiteral("RAPOR"));
    r.detay = ds.AsBoolean(QStringLiteral("DETAY"));
    return r;
}

QString Subject()
{
    // Without an FSDM the subject is empty, which makes a list check refuse even where a row
    // exists.
    return FSDM ? FSDM->RightsCode : QString();
}

enum class Flag { Liste, Yenile, Sec };

// Returns the row's flag when a row exists. Without a row the user level decides: level 1 or 2 may
// list but not update or select, and level 3 or more may do all three. Example: UserLevel 2 gives
// CanList true and CanUpdate false.
bool Check(Flag flag, const QString &subject, const QString &caption)
{
    // The caption is registered before the lookup, so a capture run records every window that is
    // checked, whatever the answer.
    CaptureFormName(caption);
    const FormRights r = ReadFormRights(subject, caption);
    bool allowed;
    if (r.found) {
        switch (flag) {
        case Flag::Liste:
            // An empty subject is refused listing even when a USERD row was found for it.
            if (subject.isEmpty())
                return false;
            allowed = r.liste;
            break;
        case Flag::Yenile:
            allowed = r.yenile;
            break;
        // Only Flag::Sec reaches the default branch.
        default:
            allowed = r.sec;
        }
    } else {
        allowed = CoreValues.UserLevel > (flag == Flag::Liste ? 0 : 2);
    }
    // Only list and update checks leave a status line; select checks are silent.
    if (flag == Flag::Liste)
        SetStatusText(subject + QStringLiteral(" İçin ") + caption + QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"), 0);
    else if (flag == Flag::Yenile)
        SetStatusText(subject + QStringLiteral(" İçin ") + caption + QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"), 0);
    return allowed;
}

}  // namespace

bool FormRights::Column(int index) const
{
    // Indices 0 and 1 are KODU and FORM, so they fall to the default and answer false like any
    // other index outside 2 to 10.
    switch (index) {
    case 2: return liste;
    case 3: return ekle;
    case 4: return yenile;
    case 5: return sil;
    case 6: return sec;
    case 7: return cogalt;
    case 8: return yazdir;
    case 9: return rapor;
    case 10: return detay;
    default: return false;
    }
}

bool SameCaption(const QString &a, const QString &b)
{
    return CaptionKey(a) == CaptionKey(b);
}

FormRights ReadFormRights(const QString &subject, const QString &caption)
{
    // With no data module there is nothing to query, and the result counts as no row.
    if (!FSDM)
        return {};
    // The exact caption first (the index serves it); then the subject's rows,
    // compared without regard to letter case.
    TDDSet *raw = nullptr;
    const bool exact = OpenNewQuery(raw, kRightsColumns + QStringLiteral(" WHERE KODU = ") + SQLQuote(subject) +
                                             QStringLiteral(" AND FORM = ") + SQLQuote(caption));
    std::unique_ptr<TDDSet> ds(raw);
    // A true result from OpenNewQuery means the exact query returned a row, which the data set is
    // left on.
    if (exact)
        return RowRights(*ds);
    // A false result with an active data set means the query ran but found nothing. Only an
    // inactive or absent set means failure.
    if (!ds || !ds->Active())
        return {};  // the query failed and was reported
    // raw is cleared so that the second call starts from a null pointer; the first data set is
    // freed by the reset below.
    raw = nullptr;
    const bool any = OpenNewQuery(raw, kRightsColumns + QStringLiteral(" WHERE KODU = ") + SQLQuote(subject));
    ds.reset(raw);
    if (!any)
        return {};
    const QString key = CaptionKey(caption);
    // The first row whose folded caption equals the key wins, so among rows differing only in
    // letter case the query's row order decides.
    for (ds->First(); !ds->Eof(); ds->Next())
        if (CaptionKey(ds->AsString(QStringLiteral("FORM"))) == key)
            return RowRights(*ds);
    return {};
}

FormRights ReadMenuRights(const QString &subject, const QString &caption)
{
    // Example: caption "Cari" looks up "Cari Menu", and the fallback scan also finds a row written
    // "Cari MENU".
    return ReadFormRights(subject, caption + QStringLiteral(" Menu"));
}

bool CanList(const QString &subject, const QString &caption)
{
    return Check(Flag::Liste, subject, caption);
}

bool CanUpdate(const QString &subject, const QString &caption)
{
    return Check(Flag::Yenile, subject, caption);
}

bool CanSelect(const QString &subject, const QString &caption)
{
    return Check(Flag::Sec, subject, caption);
}

bool RightsAllow(RightsNeed need, const QString &caption)
{
    // With rights off every request is allowed, and no caption is captured.
    if (!CoreValues.RightsActive)
        return true;
    const QString subject = Subject();
    switch (need) {
    case RightsNeed::List:
        return CanList(subject, caption);
    case RightsNeed::Update:
        return CanUpdate(subject, caption);
    default:
        // Update is checked first; the select check, which captures the caption again, runs only
        // when update is refused.
        return CanUpdate(subject, caption) || CanSelect(subject, caption);
    }
}

QString FormRefusalText(const QString &caption, bool turkishLetters)
{
    // A configured NoRightsMessage replaces the built text in both spellings.
    if (!CoreValues.NoRightsMessage.isEmpty())
        return CoreValues.NoRightsMessage;
    if (turkishLetters)
        return Subject() + QStringLiteral(" Kodlu Grup veya Kullanıcının ") + caption + QStringLiteral(" Formunu Açma Yetkisi Yok");
    return Subject() + QStringLiteral(" Kodlu Grup veya Kullanicinin ") + caption + QStringLiteral(" Formunu Acma Yetkisi Yok");
}

QString NoRightsText()
{
    return CoreValues.NoRightsMessage.isEmpty() ? QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !") : CoreValues.NoRightsMessage;
}

// ---- Users.Cfg ---------------------------------------------------------------

QStringList ReadUsersCfg()
{
    QFile f(progfolder::ResolvePath(QStringLiteral("Users.Cfg")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Bytes are decoded as legacy text, then CRLF and lone CR are both turned into LF before
    // splitting.
    QString text = textcodec::DecodeLegacyText(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one trailing empty line, left by a final newline, is dropped; blank lines inside the
    // file remain.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void AddToUsersCfg(const QString &caption)
{
    QStringList lines = ReadUsersCfg();
    for (const QString &l : lines)
        if (SameCaption(l, caption))
            return;
    lines << caption;
    // QSaveFile writes to a temporary file and replaces Users.Cfg only on commit. If opening fails
    // the caption is silently not saved.
    QSaveFile f(progfolder::ResolvePath(QStringLiteral("Users.Cfg")));
    if (!f.open(QIODevice::WriteOnly))
        return;
    // The file is always written back as UTF-8 with a final newline, whatever encoding it was read
    // in.
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.commit();
}

void CaptureFormName(const QString &caption)
{
    if (CoreValues.FormNameCaptureMode)
        AddToUsersCfg(caption);
}

// ---- Session and user rows ---------------------------------------------------

void UpdateUserBranchCondition()
{
    // Example: branch id "5" gives " (SUBEID=05 OR SUBEID IS NULL OR SUBEID=0) ". Rows of the
    // branch, rows without a branch and rows of branch 0 pass.
    CoreValues.UserBranchCondition = CoreValues.UserBranchId.isEmpty()
                              ? QStringLiteral(" 1=1 ")
                              : QStringLiteral(" (SUBEID=0") + CoreValues.UserBranchId + QStringLiteral(" OR SUBEID IS NULL OR SUBEID=0) ");
}

void UserBeforeDelete(const QString &userCode)
{
    if (!AskYesNo(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
        throw SqlError(Translate(QStringLiteral("İşlem iptal Edildi")));
    // Runs on FSDM->q2 and raises on failure, which also stops the user row's delete.
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM USERD WHERE KODU=") + SQLQuote(userCode));
}

void tUserNewRecord(TDDSet &tUser)
{
    // Runs from the new-record event, so a new user starts at kNewUserLevel until edited.
    tUser.SetValue(QStringLiteral("YETKISI"), kNewUserLevel);
}

void tUserBeforeDelete(TDDSet &tUser)
{
    // The user's code is read from the row being deleted, before it goes.
    UserBeforeDelete(tUser.AsString(QStringLiteral("KODU")));
}
