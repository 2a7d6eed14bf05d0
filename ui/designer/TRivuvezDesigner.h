// The runtime designer of a window: its stored design and its scripts.
//
// Every base dialog and grid data window carries one named "MornaDesigner";
// the shared data module carries one named "RivuvezScripter" that only runs
// menu-command scripts. At show the window's designer
//   1. creates its scripters (the form's, and a plain one for command scripts),
//   2. takes the shared connection and the content root of the window,
//   3. gets the script library (ScriptLibrary.h),
//   4. loads the design: the FORMDETAY rows of the window move, size, show or
//      hide and re-parent its components and add new ones of the designable
//      classes; then FORMLAR.FSCRIPT is compiled and FORMLAR.SCRIPTEVENTS bound
//      (ScriptEvents.h).
// The window then runs its routines ("onFormBeforeShow", ...) through
// RunFormRoutine. A script error is shown and never stops the window's own
// work; a script that runs away is stopped by its statement budget or by Esc.
//
//     auto *d = new TRivuvezDesigner(form);   // named "MornaDesigner"
//     d->CreateScripter();
//     d->SetConnection(FSDM->DB);
//     d->SetRoot(panel);
//     RegisterScriptLibrary(*d->Scripter());
//     d->LoadDesign();
#pragma once

#include "script/PascalScripter.h"
#include "core/sql/TRivuvezDB.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;
class TDDSet;
class TFDebugForm;
class TFObjectInspector;
class TFToolForm;
namespace pascal {
class TPascalScripter;
}

class TRivuvezDesigner : public QObject
{
    Q_OBJECT
public:
    explicit TRivuvezDesigner(QObject *owner, const QString &name = QStringLiteral("MornaDesigner"));
    ~TRivuvezDesigner() override;

    // The form's scripter (null before CreateScripter or without a form) and
    // the command scripter.
    pascal::TPascalScripter *Scripter() const { return m_scripter; }
    pascal::TPascalScripter *CommandScripter() const { return m_command; }
    TRivuvezDB *Connection() const { return m_connection; }
    void SetConnection(TRivuvezDB *db) { m_connection = db; }
    // The parent of new controls (the content panel of a dialog); the owner
    // when not set.
    QObject *Root() const;
    void SetRoot(QObject *root) { m_root = root; }

    // Creates the scripters; does nothing when the form scripter exists.
    void CreateScripter();
    // Loads the stored design and the scripts of the owner.
    void LoadDesign();
    // Runs a command script in the command scripter (in a scripter of its own,
    // with the script library, when the command scripter is busy running the
    // command that asked for it); false (after showing the error) when it fails.
    bool RunScript(const QString &text);
    // Runs the form routine of that name when the script declares one; its
    // errors are shown. True when a routine ran.
    bool RunFormRoutine(const QString &routine);

    // ---- Design session (DesignSession.h) ----
    // Starts a session over the owner window: the overlay, the tool window,
    // the object inspector and the script window; with `show` false the
    // windows are made but not shown and the overlay stays off (the menu
    // designer uses the script window alone). Nothing when one is running.
    void StartDesign(bool show);
    // Ends the session (the tool window asks nothing then).
    void CloseDesigner();
    bool IsDesigning() const;
    TFToolForm *ToolForm() const;
    TFDebugForm *DebugForm() const;
    TFObjectInspector *InspectorWindow() const;
    // Names of the controls that cannot be moved or resized.
    QStringList &LockedControls() { return m_locked; }
    // The event lines of the form ("component,event,routine"), as loaded and
    // as edited in the inspector; the save stores them.
    QString EventLines() const { return m_events; }
    void SetEventLines(const QString &lines) { m_events = lines; }
    // Compiles the form's script again and binds the event lines.
    bool Rebind();
    // Called by the tool window when it goes.
    void SessionEnded(TFToolForm *tool);

    // The window's stored design as this workstation last read or wrote it:
    // one digest per FORMDETAY row (by upper-case component name) and the
    // script columns of its FORMLAR row. A save compares the rows it writes
    // with what is stored now, so a change another workstation made in the
    // meantime is refused instead of overwritten.
    struct StoredDesign {
        bool read = false;
        QHash<QString, QString> rows;
        QString script;
        QString events;
        bool formRow = false;   // the window has its FORMLAR row
    };
    StoredDesign &Stored() { return m_stored; }
    // Reads the stored design of the window on the connection (inside a
    // transaction with `lock`: the rows stay locked until it ends); false with
    // the error when it cannot be read.
    static bool ReadStoredDesign(TRivuvezDB &db, const QString &formName, bool lock, StoredDesign &out,
                                 QString *error);

    // Statements a run may take before it is stopped (a loop that never ends).
    static constexpr qint64 kStatementBudget = 50000000;

    // What the designer shows (script errors, rows that failed to load); the
    // error box when not set.
    static std::function<void(const QString &text)> ShowScriptError;

private:
    void prepare(pascal::TPascalScripter &s, bool form);
    void loadRows();
    void loadScript();
    void bindEvents();
    void bindNew(QObject *component, const QString &className, TDDSet &row);
    void report(const QString &text) const;

    QPointer<QObject> m_root;
    QPointer<TRivuvezDB> m_connection;
    pascal::TPascalScripter *m_scripter = nullptr;
    pascal::TPascalScripter *m_command = nullptr;
    QPointer<QObject> m_tool;        // TFToolForm
    QPointer<QObject> m_debug;       // TFDebugForm
    QPointer<QObject> m_inspector;   // TFObjectInspector
    QStringList m_locked;
    QString m_events;
    StoredDesign m_stored;
    bool m_sessionShown = false;
};

// ---- Designable classes ------------------------------------------------------------------

// The classes a stored design may create, by their old names: every class of
// the designer's palette and of its field drop ("TcxDBTextEdit", "TBitBtn",
// "TBevel", ...). The object is made with `parent` and carries its class
// name in the property "designClass".
QStringList DesignableClassNames();
// A compile error of a window's stored script: "Error at line %d: %s" with the
// window and the routine being read ("(FDeneme penceresinin betiği, P yordamı)").
QString ScriptCompileErrorText(const QString &form, const pascal::TPascalScripter::Error &e);
bool IsDesignableClass(const QString &className);
QObject *CreateDesignable(const QString &className, QWidget *parent);
// Classes whose controls bind to a data field.
bool HasDataBinding(const QString &className);
// The field classes of a design's bound fields ("TStringField", ...).
QStringList FieldClassNames();

// Gives a component a fresh name among the components of its owner: its
// class name without the first letter and the smallest free number from 1 to
// 32768 ("ADODataSet2" when ADODataSet1 is taken). False, with nothing
// changed, when all are taken, the component is missing, or its owner does
// not know it by its present name.
bool SetUniqueComponentName(QObject *component);
