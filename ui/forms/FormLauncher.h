// The form launchers and the tab bar of the main window.
//
// Every window is opened through these. A launcher creates the window into the
// caller's window variable (a QPointer, so it clears itself when the window is
// freed), tells a generic data window how to open, applies the caller's filter,
// checks the rights (while `RightsActive`) and shows the window modally or, for
// a non-modal launch while `TabbedWindows` ("MDI Sistem Std Olarak Aktif"), as a
// window with a tab in the tab bar "PCForms" at the bottom of the main form.
//
//     ShowStdForm(FYTLCevir, omList, false);           // tab, or brought forward
//     if (ShowSelectForm(FDoviz, "KODU<>'TL'") == mrChosen) use(SelectionKey);
//
// A window class is launchable when it is a QDialog with Q_OBJECT whose
// constructor takes a parent widget.
#pragma once

#include "ui/forms/StdWindow.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QTabBar;

// ---- The main form and its tab bar --------------------------------------------

// The application's main form (the frame of the program, or a test's window).
QWidget *MainForm();
void SetMainForm(QWidget *form);

// Creates the tab bar "PCForms" on the main form when it is missing; returns it
// (null when there is no main form).
QTabBar *EnsureFormTabs();
// The tab bar when the main form has one, else null.
QTabBar *FormTabs();
// The tab bar's change: the window named like the tab is restored when
// minimized, else shown and raised; a tab without a window is removed.
void PCFormsChange(int index);
// Adds a tab for a window (named and captioned like it) and makes it current;
// an existing tab of that name is reused.
void AddFormTab(QWidget *form);
// Removes every tab named `name`; afterwards no tab is current.
void RemoveFormTab(const QString &name);
// True when a tab named `name` exists.
bool HasFormTab(const QString &name);
// Makes the tab named `name` current (without showing anything).
void ActivateFormTab(const QString &name);

// An open window of that component name, or null.
QWidget *FindOpenForm(const QString &name);
// Marks a window that closes for good (it frees itself): FindOpenForm no
// longer finds it, so a new launch makes a new window.
void MarkFormClosed(QWidget *form);

// ---- Launchers ------------------------------------------------------------------

using FormFactory = std::function<QDialog *(QWidget *parent)>;
// Fills the caller's window variable (with null when the window is gone).
using FormVariable = std::function<void(QDialog *form)>;

// The component name of a window class: the class name without its first letter.
QString FormNameOfClass(const QMetaObject &cls);

int ShowStdForm(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, int mode, bool modal,
                const QString &filter);
int ShowFormModal(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, int page);
int ShowSelectForm(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, const QString &filter);

template <class T>
FormFactory FactoryOf()
{
    return [](QWidget *parent) -> QDialog * { return new T(parent); };
}

template <class T>
FormVariable VariableOf(QPointer<T> &var)
{
    return [&var](QDialog *form) { var = qobject_cast<T *>(form); };
}

template <class T>
int ShowStdForm(QPointer<T> &var, int mode, bool modal, const QString &filter = QString())
{
    return ShowStdForm(T::staticMetaObject, FactoryOf<T>(), VariableOf(var), mode, modal, filter);
}

template <class T>
int ShowFormModal(QPointer<T> &var, int page = 0)
{
    return ShowFormModal(T::staticMetaObject, FactoryOf<T>(), VariableOf(var), page);
}

template <class T>
int ShowSelectForm(QPointer<T> &var, const QString &filter = QString())
{
    return ShowSelectForm(T::staticMetaObject, FactoryOf<T>(), VariableOf(var), filter);
}

// The user card (TFUser) opens for users of this level and above only.
constexpr int kUserCardLevel = 5;
QString UserCardLevelText();   // "Yetki Seviyeniz 4 ten büyük olmalıdır"

// ---- Window classes by name -------------------------------------------------------

// What the menu entry of a window asks before it opens it (a password, a
// level): it asks, says why not itself, and is true when the window may open.
// The menu entry calls the same check, so a window opened by its class name
// (a script's FCSR, a stored row) asks exactly what its menu entry asks.
using FormEntryCheck = std::function<bool()>;

// Window classes that scripts and stored rows open by class name, with the
// check of their menu entry (none: the launcher's rights only).
void RegisterFormClass(const QMetaObject &cls, const FormFactory &make, const FormEntryCheck &entry = {});
template <class T>
void RegisterFormClass(const FormEntryCheck &entry = {})
{
    RegisterFormClass(T::staticMetaObject, FactoryOf<T>(), entry);
}
bool IsFormClassRegistered(const QString &className);
// The entry check of a registered class; true when it has none.
bool FormEntryAllows(const QString &className);
// ShowStdForm of a registered class, after its entry check; an unknown class
// name or a refused check opens nothing (0).
int ShowStdFormByName(const QString &className, int mode, bool modal, const QString &filter = QString());
// ShowFormModal of a registered class (a window of a library that stands on
// this one), after its entry check; an unknown class name or a refused check
// opens nothing (0).
int ShowFormModalByName(const QString &className, int page = 0);

// ---- Windows that exist only as a FORMLAR row --------------------------------------

// The name of the dynamic window being created (up to its first blank).
extern QString DynamicFormName;
// Creates the plain generic data window (installed by the data windows).
extern FormFactory CreateDynamicForm;
void OpenDynamicForm(const QString &name, int mode, bool labels);

// ---- Components --------------------------------------------------------------------

// True when the component's class has a property of that name (false for null).
bool HasPublishedProperty(const QObject *component, const char *name);
