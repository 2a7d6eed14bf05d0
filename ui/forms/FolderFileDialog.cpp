#include "ui/forms/FolderFileDialog.h"

#include "core/session/Messages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QToolButton>
#include <QUrl>

namespace {

// The real path of `path`: the longest part that exists with its links
// followed, and the rest (which does not exist yet) joined to it.
QString RealPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        // A dangling link counts as existing: it must not be followed blindly.
        if (QFileInfo(existing).isSymLink())
            return QString();
        const QFileInfo info(existing);
        rest.prepend(info.fileName());
        const QString parent = info.path();
        if (parent == existing)
            return QString();
        existing = parent;
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return QString();
    for (const QString &part : std::as_const(rest))
        real += QLatin1Char('/') + part;
    return real;
}

}  // namespace

TFolderFileDialog::TFolderFileDialog(QWidget *parent, const QString &caption, const QString &folder)
    : QFileDialog(parent, caption)
{
    QDir().mkpath(folder);
    m_folder = QFileInfo(folder).canonicalFilePath();
    if (m_folder.isEmpty())
        m_folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setDirectory(m_folder);
    setSidebarUrls({QUrl::fromLocalFile(m_folder)});
    setHistory({});
    // The ways up and back, and making folders, are not offered at all.
    for (const char *name : {"backButton", "forwardButton", "toParentButton", "newFolderButton"})
        if (auto *b = findChild<QToolButton *>(QLatin1String(name))) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    if (auto *lookIn = findChild<QComboBox *>(QStringLiteral("lookInCombo")))
        lookIn->setEnabled(false);
    for (const char *name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
        if (auto *a = findChild<QAction *>(QLatin1String(name))) {
            a->setEnabled(false);
            a->setVisible(false);
        }
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString &dir) { KeepInside(dir); });
    // Not every way the dialog changes its folder says so (its history, the
    // look-in list): the model's root is watched too. Queued: the dialog is
    // still setting up the folder it changes to when the model tells; by
    // then the folder shown is the one to check.
    if (auto *model = findChild<QFileSystemModel *>())
        connect(model, &QFileSystemModel::rootPathChanged, this,
                [this] { KeepInside(directory().absolutePath()); }, Qt::QueuedConnection);
}

void TFolderFileDialog::KeepInside(const QString &directory)
{
    if (IsInFolder(directory, m_folder) || RealPath(directory) == m_folder)
        return;
    setDirectory(m_folder);
    // The way back out is not kept either.
    QStringList inside;
    for (const QString &visited : history())
        if (IsInFolder(visited, m_folder) || RealPath(visited) == m_folder)
            inside << visited;
    setHistory(inside);
}

QString TFolderFileDialog::OutsideText(const QString &folder)
{
    return QStringLiteral("Burada yalnızca \"") + folder + QStringLiteral("\" klasöründeki dosyalar seçilebilir.");
}

bool TFolderFileDialog::IsInFolder(const QString &path, const QString &folder)
{
    if (path.trimmed().isEmpty())
        return false;
    const QString real = RealPath(path);
    QString root = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty())
        return false;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return real.startsWith(root) && real.size() > root.size();
}

void TFolderFileDialog::accept()
{
    const QStringList files = selectedFiles();
    for (const QString &f : files) {
        // A folder inside is entered by the dialog itself; anything that
        // leads out is refused here, before the dialog acts on it.
        if (!IsInFolder(f, m_folder) && RealPath(f) != m_folder) {
            ShowError(OutsideText(m_folder));
            return;
        }
    }
    QFileDialog::accept();
}

QString TFolderFileDialog::ChosenFile() const
{
    const QString f = selectedFiles().value(0);
    if (!IsInFolder(f, m_folder) || QFileInfo(f).isDir())
        return QString();
    return QDir::cleanPath(QFileInfo(f).absoluteFilePath());
}

QString ChooseFileInFolder(QWidget *parent, const FolderFileRequest &request)
{
    TFolderFileDialog dialog(parent, request.caption, request.folder);
    if (!request.objectName.isEmpty())
        dialog.setObjectName(request.objectName);
    dialog.setAcceptMode(request.acceptMode);
    dialog.setFileMode(request.fileMode);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.selectFile.isEmpty() && TFolderFileDialog::IsInFolder(request.selectFile, dialog.Folder()))
    {
        dialog.setDirectory(QFileInfo(request.selectFile).absolutePath());
        dialog.selectFile(QFileInfo(request.selectFile).fileName());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString chosen = dialog.ChosenFile();
    if (chosen.isEmpty() && !dialog.selectedFiles().value(0).isEmpty())
        ShowError(TFolderFileDialog::OutsideText(dialog.Folder()));
    return chosen;
}
