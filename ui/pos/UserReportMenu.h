// The user reports of the main window: the menu "Kullanıcı Tanımlı Raporlar"
// built from the report menu file (one "caption=file" line per item; a
// missing file is made empty), its first item "Rapor Menüsü Oluştur" (the
// menu editor, after which the menu is built again), and what an item runs:
// a caption holding "FORM" opens that generic window (when the user's rights
// allow it), any other runs its report file. "Raporla" chooses a report file
// of the folder "RPR" and runs it.
//
// Reports run through RunUserReportHook (TFMain.h); without it an item says
// the report runner is not connected.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

class UserReportMenu : public QObject
{
    Q_OBJECT
public:
    // `menu` is filled; dialogs stand over `window`.
    UserReportMenu(QMenu *menu, QWidget *window, QObject *parent = nullptr);

    // The menu from the report menu file.
    void Rebuild();
    // "Rapor Menüsü Oluştur": the menu editor; accepted, the menu anew.
    void EditMenu();
    void RunReport(QAction *item);
    void OpenForm(QAction *item);
    // "Raporla".
    void ChooseAndRun();

    // The file-name part of a path written with "\" or "/".
    static QString FileNamePart(const QString &path);
    // A report file run through the hook, else the runner is said to be missing.
    static void RunReportFile(const QString &file);

private:
    QMenu *m_menu;
    QWidget *m_window;
};
