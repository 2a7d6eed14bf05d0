/*
 * Builds the user report menu from the lines of the report menu file, one action per
 * "caption=file" line below a "Rapor Menüsü Oluştur" entry that edits the file. Rebuild must run
 * again after each edit, and EditMenu does so once its window is accepted. An entry whose caption
 * contains "FORM" opens a generic window after a rights check; any other entry passes its file
 * name to RunUserReportHook. Without that hook, reports only show a not-ready message.
 */
#include "ui/pos/UserReportMenu.h"

#include "ui/pos/TFMain.h"

#include "ui/admin/AdminTables.h"
#include "ui/pos/ArchiveWindows.h"
#include "ui/forms/FolderFileDialog.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/Rights.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"

#include <QAction>
#include <QFile>
#include <QMenu>

namespace {

// Built once and shared by both not-ready messages.
const QString &ReportRunnerName()
{
    static const QString name = QStringLiteral("Rapor çalıştırıcı");
    return name;
}

// The lines of the report menu file; a missing file is made empty.
QStringList ReadMenuFile(const QString &path)
{
    QStringList lines;
    QFile f(path);
    // A file that cannot be read is created empty, and the menu gets no report entries.
    if (!f.open(QIODevice::ReadOnly)) {
        QFile empty(path);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
        return lines;
    }
    QString text = textcodec::DecodeLegacyText(f.readAll());
    // Windows line ends are normalised, and the empty piece after a final line break is dropped,
    // so it makes no blank action.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}   // namespace

UserReportMenu::UserReportMenu(QMenu *menu, QWidget *window, QObject *parent)
    : QObject(parent), m_menu(menu), m_window(window)
{
}

QString UserReportMenu::FileNamePart(const QString &path)
{
    // Cuts after the last backslash, slash or colon. "C:\RPR\a.RPR" gives "a.RPR", and a name with
    // none of these is returned whole.
    int cut = -1;
    for (QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = qMax(cut, int(path.lastIndexOf(c)));
    return path.mid(cut + 1);
}

void UserReportMenu::RunReportFile(const QString &file)
{
    if (RunUserReportHook)
        RunUserReportHook(file);
    else
        ShowInfo(TFMain::NotReadyText(ReportRunnerName()));
}

void UserReportMenu::Rebuild()
{
    const QStringList lines = ReadMenuFile(CoreValues.ReportMenuFile);
    // Every action is removed, but only those the menu owns are deleted, later, so actions owned
    // elsewhere stay alive.
    for (QAction *a : m_menu->actions()) {
        m_menu->removeAction(a);
        if (a->parent() == m_menu)
            a->deleteLater();
    }
    QAction *make = m_menu->addAction(QStringLiteral("Rapor Menüsü Oluştur"));
    make->setObjectName(QStringLiteral("tasarla"));
    connect(make, &QAction::triggered, this, &UserReportMenu::EditMenu);
    m_menu->addSeparator();
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        // "Satış=S.RPR" gives caption "Satış" and file "S.RPR". A line without '=' gets an empty
        // caption, and the whole line becomes the file.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString caption = eq >= 0 ? line.left(eq) : QString();
        const QString hint = line.mid(eq + 1);
        auto *item = new QAction(caption, m_menu);
        item->setObjectName(QStringLiteral("KTML") + QString::number(n));
        item->setToolTip(hint);
        item->setStatusTip(hint);
        item->setData(hint);
        // The check ignores case: "Formlar" also opens a window.
        if (caption.toUpper().contains(QLatin1String("FORM")))
            connect(item, &QAction::triggered, this, [this, item] { OpenForm(item); });
        else
            connect(item, &QAction::triggered, this, [this, item] { RunReport(item); });
        m_menu->addAction(item);
    }
}

void UserReportMenu::EditMenu()
{
    {
        TFRaporM w(m_window);
        if (w.exec() != QDialog::Accepted)
            return;
    }
    Rebuild();
}

void UserReportMenu::RunReport(QAction *item)
{
    if (item)
        RunReportFile(FileNamePart(item->data().toString()));
}

void UserReportMenu::OpenForm(QAction *item)
{
    if (!item)
        return;
    const QString caption = item->data().toString();
    // With rights active, the right is checked against the entry's file part, while the window is
    // opened by its caption.
    if (CoreValues.RightsActive && !CanList(FSDM ? FSDM->RightsCode : QString(), caption)) {
        ShowMessage((FSDM ? FSDM->UserCode : QString()) + QStringLiteral(": ") + caption +
                    Translate(QStringLiteral("Kodlu Kullanıcının Formu Açma Yetkisi Yok ")));
        return;
    }
    OpenGenericWindow(item->text());
}

void UserReportMenu::ChooseAndRun()
{
    // Without the hook, no file dialog is shown at all.
    if (!RunUserReportHook) {
        ShowInfo(TFMain::NotReadyText(ReportRunnerName()));
        return;
    }
    FolderFileRequest request;
    request.caption = QStringLiteral("Raporla");
    request.folder = progfolder::EnsureFolder(QStringLiteral("RPR\\"));
    request.nameFilters = {QStringLiteral("RAPORLAR (*)")};
    const QString file = ChooseFileInFolder(m_window, request);
    // A cancelled dialog returns an empty name, and nothing runs.
    if (!file.isEmpty())
        RunUserReportHook(FileNamePart(file));
}
