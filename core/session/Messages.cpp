/*
 * Routes every message box, question and status text through the current Prompter, with the title
 * kept in g_title. Information, warning, error and yes/no texts may first pass through Translate,
 * which looks sentences up in LANG through the shared qLang data set, stores unseen ones and asks
 * the user for missing translations. Captions are read and written either through TCaptioned or
 * through a Qt property chosen by CaptionProperty. FindComponent locates named objects, so that
 * ApplyCaptionTranslation (LANGCAPT rows) and TranslateMenu (an ini file under "Lng") can set
 * their captions. Audit rows go into LOG through one cached prepared statement, and the variants
 * differ only in whether a failure is returned, shown or thrown.
 */
#include "core/session/Messages.h"
#include "core/session/AuditLog.h"

#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TFSDM.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <memory>

namespace {

// Shared by every box and question below; SetApplicationTitle changes what later boxes show, not
// boxes already open.
QString g_title = QStringLiteral("ZIVO");

// True only when a session language is set and is not "TURKISH". Translate and AskYesNo gate on
// this, so with an empty language or Turkish the text passes unchanged and LANG is never touched.
bool TranslatingLanguage()
{
    return !CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage != QLatin1String("TURKISH");
}

// The longest sentence LANG can keep.
int SentenceWidth()
{
    // Read from the schema catalogue once, on the first call, and kept in a function-local static.
    // A missing table, a missing column or a non-positive width falls back to 255.
    static const int width = [] {
        const schema::Table *t = schema::FindTable(QStringLiteral("LANG"));
        const schema::Column *c = t ? schema::FindColumn(*t, QStringLiteral("SENTENCE")) : nullptr;
        return c && c->width > 0 ? c->width : 255;
    }();
    return width;
}

// The information, warning and error boxes follow TranslateTexts rather than the language;
// Translate itself still returns the text unchanged when no translating language is set.
QString TranslatedWhenOn(const QString &text)
{
    return CoreValues.TranslateTexts ? Translate(text) : text;
}

// The property that shows a component's caption, or null when it has none.
const char *CaptionProperty(const QObject *o)
{
    // The order matters: a dynamic "caption" property wins even on a button or label, class-based
    // properties come next, and a declared "caption" property is tried last.
    if (o->dynamicPropertyNames().contains(QByteArrayLiteral("caption")))
        return "caption";
    for (const char *cls : {"QAbstractButton", "QLabel", "QAction"})
        if (o->inherits(cls))
            return "text";
    for (const char *cls : {"QGroupBox", "QMenu"})
        if (o->inherits(cls))
            return "title";
    if (o->inherits("QDockWidget"))
        return "windowTitle";
    if (o->metaObject()->indexOfProperty("caption") >= 0)
        return "caption";
    return nullptr;
}

}  // namespace

// Empty by default, and MenuItems then walks child objects; once set, it replaces that walk
// entirely.
std::function<QList<QObject *>(QObject *)> MenuItemsHook;

QString ApplicationTitle()
{
    return g_title;
}

void SetApplicationTitle(const QString &title)
{
    g_title = title;
}

// ---- Message boxes -----------------------------------------------------------

void ShowMessage(const QString &text)
{
    // Kept untranslated because Translate reports its own database errors through this box, which
    // would otherwise call back into Translate.
    CurrentPrompter()->message(Prompter::Kind::Plain, g_title, text);
}

void ShowInfo(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Information, g_title, TranslatedWhenOn(text));
}

void ShowWarning(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Warning, g_title, TranslatedWhenOn(text));
}

void ShowError(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, g_title, TranslatedWhenOn(text));
}

bool AskYesNo(const QString &text)
{
    // Gated on the session language, unlike the Show boxes, which follow TranslateTexts.
    return CurrentPrompter()->question(g_title, TranslatingLanguage() ? Translate(text) : text);
}

YesNoCancel AskYesNoCancel3(const QString &text)
{
    // Any answer other than Yes or No, including the box being closed, becomes Cancel.
    switch (CurrentPrompter()->questionYesNoCancel(g_title, text)) {
    case Prompter::Answer::Yes:
        return YesNoCancel::Yes;
    case Prompter::Answer::No:
        return YesNoCancel::No;
    default:
        return YesNoCancel::Cancel;
    }
}

bool AskYesNoCancel(const QString &text)
{
    // No and Cancel both give false, so a caller cannot tell them apart here.
    return AskYesNoCancel3(text) == YesNoCancel::Yes;
}

// ---- Translation ---------------------------------------------------------------

QString Translate(const QString &text)
{
    // Without a translating language or an open main connection, the text is returned as given.
    if (!TranslatingLanguage() || !FSDM || !FSDM->DB)
        return text;
    // An empty text needs no translation; a text longer than the table's column
    // cannot be kept there and is shown as it stands.
    if (text.isEmpty() || text.size() > SentenceWidth())
        return text;
    // The language and the text are quoted into the command through SQLQuote, because the shared
    // data set runs a plain command with its parameters cleared.
    const QString lang = CoreValues.SessionLanguage;
    const QString where = QStringLiteral(" WHERE LANG=") + SQLQuote(lang) + QStringLiteral(" AND SENTENCE=") + SQLQuote(text);
    TRivuvezDB *db = FSDM->DB;
    TDDSet *ds = FSDM->qLang;
    // qLang is shared by every call, so it is closed and its command and parameters are replaced
    // before each lookup.
    ds->Close();
    ds->CommandText = QStringLiteral("SELECT * FROM LANG") + where;
    ds->Parameters.clear();
    ds->CommandTimeout = 0;
    QString err;
    // A failed open is shown in a plain box and the original text is returned.
    if (!ds->Open(&err)) {
        ShowMessage(err);
        return text;
    }
    // On first sighting the row is stored with the text itself as its TRANSLATION, so the next
    // call finds stored == text and asks the user. Example: "Kaydet" in ENGLISH first inserts
    // (ENGLISH, Kaydet, Kaydet) and returns "Kaydet"; the second call prompts.
    if (ds->IsEmpty()) {
        ds->Close();
        if (!db->Execute(QStringLiteral("INSERT INTO LANG VALUES (") + SQLQuote(lang) + QLatin1Char(',') + SQLQuote(text) +
                             QLatin1Char(',') + SQLQuote(text) + QLatin1Char(')'),
                         &err))
            ShowMessage(err);
        return text;
    }
    const QString stored = ds->AsString(QStringLiteral("TRANSLATION"));
    ds->Close();
    // An empty translation counts as none: the text is never shown blank.
    if (!stored.isEmpty() && stored != text)
        return stored;
    // The prompt starts from the original text. Cancelling, clearing it or leaving it unchanged
    // keeps the row as it is and returns the original, so the user is asked again the next time.
    QString value = text;
    if (!CurrentPrompter()->inputText(QStringLiteral("Please Enter ") + lang + QStringLiteral(" Translation :"), text, value) ||
        value.isEmpty() || value == text)
        return text;
    // Even when the UPDATE fails, the typed value is returned for this showing.
    if (!db->Execute(QStringLiteral("UPDATE LANG SET TRANSLATION=") + SQLQuote(value) + where, &err))
        ShowMessage(err);
    return value;
}

// ---- Captions ------------------------------------------------------------------

QString ComponentCaption(const QObject *component, bool *has)
{
    // `has` is reset first, so the caller sees false on every early return.
    if (has)
        *has = false;
    if (!component)
        return QString();
    // TCaptioned is tried before any property, so components that keep their caption in their own
    // way are never read through a Qt property.
    if (const auto *c = dynamic_cast<const TCaptioned *>(component)) {
        if (has)
            *has = true;
        return c->Caption();
    }
    const char *prop = CaptionProperty(component);
    if (!prop)
        return QString();
    if (has)
        *has = true;
    // A property that does not convert to text gives an empty string, while `has` stays true.
    return component->property(prop).toString();
}

// Follows the same lookup order as ComponentCaption, so a caption read there is written back to
// the same place.
bool SetComponentCaption(QObject *component, const QString &caption)
{
    if (!component)
        return false;
    if (auto *c = dynamic_cast<TCaptioned *>(component)) {
        c->SetCaption(caption);
        return true;
    }
    const char *prop = CaptionProperty(component);
    if (!prop)
        return false;
    // True is returned whatever setProperty reports.
    component->setProperty(prop, caption);
    return true;
}

// The window itself is never compared, only its descendants. Example: a child "btnOk" and a
// grandchild "BTNOK" both match "BTNOK", and the child is returned.
QObject *FindComponent(QObject *window, const QString &name)
{
    if (!window || name.isEmpty())
        return nullptr;
    // Breadth first: a component of the window itself wins over a deeper one.
    QList<QObject *> level = window->children();
    // Each pass compares one whole level and gathers the children of that level for the next pass.
    while (!level.isEmpty()) {
        QList<QObject *> next;
        for (QObject *o : level) {
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return o;
            next += o->children();
        }
        level = next;
    }
    return nullptr;
}

void ApplyCaptionTranslation(QObject *window, const QString &languageNumber)
{
    if (!window || !FSDM)
        return;
    // Example: "0" reads CAPTION and "2" reads LANG2.
    const QString column = languageNumber == QLatin1String("0") ? QStringLiteral("CAPTION")
                                                                : QStringLiteral("LANG") + languageNumber;
    TDDSet *ds = nullptr;
    // OpenNewQuery allocates the data set, and the unique_ptr takes it at once, so every return
    // below frees it. The window's object name is upper-cased to match FORMNAME.
    const bool any = OpenNewQuery(ds, QStringLiteral("SELECT * FROM LANGCAPT WHERE FORMNAME=") +
                                          SQLQuote(window->objectName().toUpper()));
    std::unique_ptr<TDDSet> owner(ds);
    if (!any)
        return;
    // A language number with no column of its own applies nothing.
    const int field = ds->FindField(column);
    if (field < 0)
        return;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QVariant v = ds->Value(field);
        // Null and empty cells are skipped, so an untranslated cell leaves the component's current
        // caption.
        const QString text = v.isNull() ? QString() : v.toString();
        if (text.isEmpty())
            continue;
        // A row naming no component of this window is ignored.
        if (QObject *c = FindComponent(window, ds->AsString(QStringLiteral("COMPNAME"))))
            SetComponentCaption(c, text);
    }
}

QList<QObject *> MenuItems(QObject *menuOrItem)
{
    if (!menuOrItem)
        return {};
    if (MenuItemsHook)
        return MenuItemsHook(menuOrItem);
    QList<QObject *> items;
    // Only direct children are listed; deeper items are reached through TranslateMenu's recursion.
    for (QObject *c : menuOrItem->children()) {
        bool has = false;
        ComponentCaption(c, &has);
        // Named by the program, not by Qt for its own parts ("qt_...").
        if (has && !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
            items << c;
    }
    return items;
}

void TranslateMenu(QObject *window, const QString &menuName)
{
    // Unlike Translate, any non-empty session language takes part here, Turkish included.
    if (!window || CoreValues.SessionLanguage.isEmpty())
        return;
    QObject *menu = FindComponent(window, menuName);
    if (!menu)
        return;
    // The file name is made of component names; it stays inside "Lng".
    QString base = CoreValues.ProgramName + window->objectName() + menuName + QStringLiteral(".Ln2");
    base.remove(QLatin1Char('/'));
    base.remove(QLatin1Char('\\'));
    progfolder::EnsureFolder(QStringLiteral("Lng\\"));
    IniFile ini(progfolder::ResolvePath(QStringLiteral("Lng\\") + base));
    // A file that fails to load stops everything, so nothing is applied or written.
    if (!ini.load())
        return;
    const QString section = CoreValues.SessionLanguage;
    // There is one prefix per level, 0 to 3; the check `level < 3` below keeps the index inside
    // this array, so deeper items are neither read nor recorded.
    static const char *const prefixes[] = {"Menu ", "..Menu ", "...Menu ", "....Menu "};
    bool changed = false;
    std::function<void(QObject *, int)> walk = [&](QObject *parent, int level) {
        for (QObject *item : MenuItems(parent)) {
            const QString key = QLatin1String(prefixes[level]) + item->objectName();
            bool found = false;
            const QString value = ini.value(section, key, QString(), &found);
            // Otherwise the condition reduces to: the key is missing, or the current caption is
            // not empty. A key present with an empty value, on an item whose caption is also
            // empty, is left alone.
            if (!value.isEmpty()) {
                SetComponentCaption(item, value);
            } else {
                const QString current = ComponentCaption(item);
                if (!found || current != value) {
                    ini.setValue(section, key, current);
                    changed = true;
                }
            }
            if (level < 3)
                walk(item, level + 1);
        }
    };
    walk(menu, 0);
    // Saved only when a key was added or filled in.
    if (changed)
        ini.save();
}

// ---- Status bar and logs ---------------------------------------------------------

void SetStatusText(const QString &text, int panel)
{
    CurrentPrompter()->statusText(panel, text);
}

// Example: number 42 gives the date and time in the dialect's formats followed by " (42)".
QString ActionLogKey(const QDateTime &when, int number)
{
    return when.toString(dialect::ShortDateFormat() + QLatin1Char(' ') + dialect::TimeFormat()) + QStringLiteral(" (") +
           QString::number(number) + QLatin1Char(')');
}

void WriteActionLog(const QString &fileName, const QString &text)
{
    QString name = fileName;
    // Forward slashes become dots, then backslashes become separators and only the last part is
    // kept: "a/b.txt" becomes "a.b.txt" and "x\y.txt" becomes "y.txt".
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    // Without its folder part the name stays inside "Actions".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    // An empty name, ".", or ".." writes nothing.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    progfolder::EnsureFolder(QStringLiteral("Actions\\"));
    // bounded(10, 99) draws a number from 10 to 98.
    const QString key = ActionLogKey(zclock::Now(), QRandomGenerator::global()->bounded(10, 99));
    // Two entries in one second may draw the same number: the second one then
    // gets a key of its own instead of replacing the first.
    IniFile::AppendEntry(progfolder::ResolvePath(QStringLiteral("Actions\\") + name), QStringLiteral("Liste"), key, text);
}

// Example: UserCode "ADMINISTRATOR" and ComputerName "KASA-PC-01" give "ADMIN(KASA-PC-)", exactly
// 15 characters. Without a session module the user part is empty: "(KASA-PC-)".
QString AuditRowUser()
{
    const QString user = FSDM ? FSDM->UserCode : QString();
    return (user.left(5) + QLatin1Char('(') + CoreValues.ComputerName.left(8) + QLatin1Char(')')).left(15);
}

bool WriteAuditRow(TRivuvezDB &db, const QString &table, const QString &recordNo, const QString &operation,
                   const QString &change, QString *error)
{
    // Every value is cut to its LOG column (TABLE 15, USER 15, ISLEM 25,
    // KAYITNO 25, DEGISIKLIK 100), so a long one is kept shortened on both
    // engines rather than refused by the server.
    QString c = change;
    // Single and double quotes are removed from the change text before it is cut.
    c.remove(QLatin1Char('\''));
    c.remove(QLatin1Char('"'));
    // Prepared once per connection; the date and the time from one reading
    // of the clock.
    static const QString kInsert =
        QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES (?,?,?,?,?,?,?)");
    const audit::LocalNow now = audit::LocalNow::Read();
    // The values follow the order of the column list in kInsert; the change is cut to
    // audit::kChangeWidth.
    const QVariantList values{now.date,
                              now.time.toString(dialect::TimeFormat()),
                              table.left(15),
                              AuditRowUser(),
                              operation.left(25),
                              recordNo.left(25),
                              c.left(audit::kChangeWidth)};
    // RunCached fills `error` on failure; only the result's truth value is kept.
    return bool(db.RunCached(kInsert, error, values));
}

bool WriteAuditRow(const QString &table, const QString &recordNo, const QString &operation, const QString &change,
                   QString *error)
{
    // With no main connection, a fixed message is set and nothing is attempted.
    if (!FSDM || !FSDM->DB) {
        if (error)
            *error = QStringLiteral("Veritabanı bağlantısı yok.");
        return false;
    }
    return WriteAuditRow(*FSDM->DB, table, recordNo, operation, change, error);
}

bool WriteAuditLog(const QString &table, const QString &recordNo, const QString &operation, const QString &change)
{
    QString err;
    if (WriteAuditRow(table, recordNo, operation, change, &err))
        return true;
    // Shown in the plain box, which never translates.
    ShowMessage(err);
    return false;
}

void WriteAuditLogInChange(TRivuvezDB &db, const QString &table, const QString &recordNo, const QString &operation,
                           const QString &change)
{
    QString err;
    if (WriteAuditRow(db, table, recordNo, operation, change, &err))
        return;
    // A lost connection is told as such, so the user knows nothing was saved
    // and the reconnect rule applies.
    const QString text = err.startsWith(TRivuvezDB::ConnectionLostPrefix()) ? err : QStringLiteral("Log Kaydedilemedi; ") + err;
    // Thrown rather than returned, so the enclosing operation cannot go on to keep its change
    // without this row.
    throw db.FailureError(text);
}

void WriteAuditLogInChange(const QString &table, const QString &recordNo, const QString &operation,
                           const QString &change)
{
    // With no connection there is no `db` to build the error from, so a SqlError is thrown
    // directly.
    if (!FSDM || !FSDM->DB)
        throw SqlError(QStringLiteral("Log Kaydedilemedi; Veritabanı bağlantısı yok."));
    WriteAuditLogInChange(*FSDM->DB, table, recordNo, operation, change);
}

void SetAuditUser()
{
    if (!FSDM || !FSDM->DB)
        return;
    // Example: UserCode "U01" and HostName "KASA1" give "U01 (KASA1)". A missing setting counts as
    // "1"; surrounding spaces are trimmed before comparing.
    FSDM->DB->eUserCode =
        !FSDM->UserCode.isEmpty() &&
                ReadParam(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("1")).trimmed() ==
                    QLatin1String("1")
            ? FSDM->UserCode + QStringLiteral(" (") + CoreValues.HostName + QStringLiteral(")")
            : QString();
}

void tMesajNewRecord(TDDSet &tMesaj)
{
    // The sender is empty when no session module exists.
    tMesaj.SetValue(QStringLiteral("GONDEREN"), FSDM ? FSDM->UserCode : QString());
    tMesaj.SetValue(QStringLiteral("TARIH"), zclock::Now());
    tMesaj.SetValue(QStringLiteral("OKUNDU"), false);
}

// ---- Files and programs -------------------------------------------------------------

std::function<bool(const QString &path)> OpenInNotepadHook;

bool OpenInNotepad(const QString &fileName)
{
    // The path is resolved before the hook is called, so the hook also gets the program-folder
    // path.
    const QString path = progfolder::ResolvePath(fileName);
    if (OpenInNotepadHook)
        return OpenInNotepadHook(path);
    // Without the program's editor the desktop's opener is asked; one that is
    // not installed is said, never passed over in silence.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // False both when no opener is found and when it fails to start.
    if (opener.isEmpty() || !QProcess::startDetached(opener, {path})) {
        ShowInfo(OpenerMissingText(path));
        return false;
    }
    return true;
}

QString OpenerMissingText(const QString &path)
{
    return path + QStringLiteral(" açılamadı: masaüstünün açıcı programı (xdg-open) kurulu değil.");
}

QStringList CalculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

bool RunCalculator()
{
    // The desktop's calculator, the first one installed, started on its own
    // without arguments; none installed is said rather than nothing happening.
    for (const QString &name : CalculatorPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return true;
    }
    ShowInfo(QStringLiteral("Hesap makinesi bulunamadı. Kurulu olması gereken programlardan biri: ") +
             CalculatorPrograms().join(QStringLiteral(", ")));
    return false;
}

bool CopyFileByStream(const QString &source, const QString &destination)
{
    QFile in(progfolder::ResolvePath(source));
    QFile out(progfolder::ResolvePath(destination));
    // Shows the failing file's name and its error text, then gives false.
    auto fail = [&](const QFile &f) {
        ShowInfo(QStringLiteral("Dosya kopyalanamadı: ") + f.fileName() + QStringLiteral(" : ") + f.errorString());
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    // Truncate: an existing destination is replaced.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out);
    // Copied in 64 KiB chunks through a stack buffer, so the file never has to fit in memory.
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A negative count is a read error.
        if (n < 0)
            return fail(in);
        if (n == 0)
            break;
        // A short write counts as a failure.
        if (out.write(buffer, n) != n)
            return fail(out);
    }
    // Flushed before returning true; both files are closed by the QFile destructors.
    if (!out.flush())
        return fail(out);
    return true;
}

// Does nothing; for hook slots that need a callable.
void EmptyHook() {}

void EmptyDataSetHook(TDDSet *) {}
