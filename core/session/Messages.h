// Standard message boxes, translation of shown texts and captions, the status
// bar, the action logs and the audit rows, and a few small file and shell
// helpers. Every box carries the application's title and goes through the
// current Prompter.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class QObject;
class TDDSet;
class TRivuvezDB;

QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// Information, warning and error boxes translate their text when
// `TranslateTexts` is on; AskYesNo when the session language is set and is not
// "TURKISH"; the plain box and the Yes/No/Cancel question never.
void ShowMessage(const QString &text);       // plain box, never translated
void ShowInfo(const QString &text);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
bool AskYesNo(const QString &text);
enum class YesNoCancel { Yes, No, Cancel };
YesNoCancel AskYesNoCancel3(const QString &text);
bool AskYesNoCancel(const QString &text);   // true on Yes

// The text in the session language, from the table LANG. A sentence met for
// the first time is stored untranslated; met again still untranslated, the user
// is asked for its translation, which is stored. Database errors are shown in a
// plain box and never stop the caller.
QString Translate(const QString &text);

// ---- Captions of components ------------------------------------------------

// Components that keep their caption in their own way (tab pages, grid columns,
// data set fields) implement this; the caption helpers below try it first.
class TCaptioned
{
public:
    virtual ~TCaptioned() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString &caption) = 0;
};

// The caption of a component: TCaptioned, else a property "caption" set on the
// object, else "text" of buttons, labels and actions, "title" of menus and group
// boxes, "windowTitle" of dock windows. Edits and other controls without a
// caption have none: `has` is false and setting does nothing (false).
QString ComponentCaption(const QObject *component, bool *has = nullptr);
bool SetComponentCaption(QObject *component, const QString &caption);

// The component of that name inside a window (any depth, letter case ignored);
// nullptr when none.
QObject *FindComponent(QObject *window, const QString &name);

// Captions from LANGCAPT for a window: the column "LANG" + n, or CAPTION when n
// is "0", for every row of the window's (upper-cased) component name.
void ApplyCaptionTranslation(QObject *window, const QString &languageNumber);

// The items of a menu or of a menu item, in order. By default the named child
// objects that have a caption; the widget layer may install one that follows
// the actions of menus built elsewhere.
extern std::function<QList<QObject *>(QObject *menuOrItem)> MenuItemsHook;
QList<QObject *> MenuItems(QObject *menuOrItem);

// Menu captions from "Lng\" + ProgramName + window name + menu name + ".Ln2"
// (section: the session language; keys "Menu ", "..Menu ", "...Menu ",
// "....Menu " + item name for the four levels). A missing caption is written
// with the current one, so the file lists every caption ready to translate.
void TranslateMenu(QObject *window, const QString &menuName);

// ---- Status bar and logs ---------------------------------------------------

// A panel of the main window's status bar; nothing when there is none.
void SetStatusText(const QString &text, int panel);

// One entry of an action log under "Actions\": section "Liste", key date and
// time + " (" + a random number from 10 to 98 + ")"; a key already used gets
// " (2)", " (3)" ... after it, so no entry replaces another. Errors are ignored.
void WriteActionLog(const QString &fileName, const QString &text);
// The key of an action-log entry at that moment with that number.
QString ActionLogKey(const QDateTime &when, int number);

// One LOG row written outside a data set: the change loses its quotes and is
// cut to 100 characters, the operation to 25; the user is the first 5
// characters of UserCode + "(" + the first 8 of ComputerName + ")". The values
// are bound, and the row goes into the transaction open on the main
// connection, if any, so it stays or goes with the change it tells of.
// False with the database's message.
bool WriteAuditRow(const QString &table, const QString &recordNo, const QString &operation, const QString &change,
                   QString *error);
// The same row on `db`, in the transaction open there.
bool WriteAuditRow(TRivuvezDB &db, const QString &table, const QString &recordNo, const QString &operation,
                   const QString &change, QString *error);
// The user of such a row: the first 5 characters of UserCode + "(" + the
// first 8 of ComputerName + ")".
QString AuditRowUser();
// The same row; an error in a plain box (false).
bool WriteAuditLog(const QString &table, const QString &recordNo, const QString &operation, const QString &change);
// The same row inside an operation's transaction: a row that cannot be
// written fails the operation (SqlError), so no change is kept without it.
void WriteAuditLogInChange(const QString &table, const QString &recordNo, const QString &operation,
                           const QString &change);
// The same on `db`, for a rule that was handed its connection.
void WriteAuditLogInChange(TRivuvezDB &db, const QString &table, const QString &recordNo, const QString &operation,
                           const QString &change);

// The audit user of the main connection after a sign-in or a change of the
// signed-in user (UserCode): UserCode + " (" + HostName + ")" when
// "Log"/"Database LogTut Aktif" (default "1") is "1", else empty, which
// switches the data sets' audit rows off. Empty while nobody is signed in.
void SetAuditUser();

// The OnNewRecord event of the internal message data set (MESAJ): the sender is
// the signed-in user, the moment now, not read yet.
void tMesajNewRecord(TDDSet &tMesaj);

// ---- Files and programs ------------------------------------------------------

// Opens a text file of the program folder for editing (the old text editor
// call). The window layer sets OpenInNotepadHook to its own editor, so no
// desktop program (and no way out of the till screen) is started; without
// the hook the desktop's default program opens it, and when the desktop has
// no opener an information box says so (OpenerMissingText; false).
bool OpenInNotepad(const QString &fileName);
QString OpenerMissingText(const QString &path);
extern std::function<bool(const QString &path)> OpenInNotepadHook;
// "Hesap Makinesi": starts the first calculator of CalculatorPrograms() found
// on the PATH; when none is installed an information box says so (false).
QStringList CalculatorPrograms();
bool RunCalculator();
// Copies a file byte for byte (the source may be open elsewhere); an error is
// shown in an information box and gives false.
bool CopyFileByStream(const QString &source, const QString &destination);

// Hooks of the order entry that have no behaviour.
void EmptyHook();
void EmptyDataSetHook(TDDSet *dataSet);
