// File dialogs that stay inside one folder.
//
// Every file the till asks for belongs to one folder of the program (old X
// reports in "ZRAP", report files in "RPR", saved texts in "Text" ...). The
// dialog shown for it is Qt's own (not the desktop's), with its file model
// read-only: no delete, rename or new folder, neither from the buttons, the
// context menu nor the Delete key. It cannot leave its folder: the sidebar
// holds only that folder, there is no history, parent or look-in list, a
// folder entered outside it (Backspace, a link to a folder elsewhere) turns
// back to it, and a typed name that leads out ("../x", an absolute path, a
// link to a file elsewhere) is refused with a message. The chosen file is
// checked again after the dialog closes.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class TFolderFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // `folder` is created when missing.
    TFolderFileDialog(QWidget *parent, const QString &caption, const QString &folder);

    // The folder as a real path (links followed), without a final "/".
    QString Folder() const { return m_folder; }

    // The first chosen file when it lies inside the folder, else empty.
    QString ChosenFile() const;

    void accept() override;

    // True when `path` (an existing file or one still to be made) lies inside
    // `folder` once ".." and every symbolic link on the way are followed.
    static bool IsInFolder(const QString &path, const QString &folder);

    // The message of a file outside the folder.
    static QString OutsideText(const QString &folder);

private:
    void KeepInside(const QString &directory);

    QString m_folder;
};

// What a caller asks of the dialog.
struct FolderFileRequest {
    QString caption;
    QString folder;              // the folder the file belongs to
    QStringList nameFilters;     // Qt filters ("Text (*.txt)"); none: every file
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;  // AnyFile: may not exist yet
    QString defaultSuffix;
    QString selectFile;          // the name offered (inside the folder)
    QString objectName;          // the dialog's object name (tests find it by this)
};

// Shows the dialog modally; the chosen file (absolute, inside the folder) or
// empty when cancelled or refused.
QString ChooseFileInFolder(QWidget *parent, const FolderFileRequest &request);

