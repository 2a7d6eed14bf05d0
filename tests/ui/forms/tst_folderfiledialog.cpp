// The file dialog that stays inside its folder: nothing in it deletes,
// renames or makes folders, and no way out of the folder is taken.
#include "ui/forms/FolderFileDialog.h"
#include "core/base/Prompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x\n");
}

// The messages of a test, caught.
struct Caught {
    ScriptedPrompter prompter;
    PrompterGuard guard{&prompter};
};

}  // namespace

class TstFolderFileDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isInFolder_data();
    void isInFolder();
    void nothingChangesFiles();
    void typedWayOutRefused_data();
    void typedWayOutRefused();
    void noWayUp();
    void chosenInsideAccepted();

private:
    // <tmp>/root holds "in.txt", "sub/deep.txt", links out; <tmp>/rootx and
    // <tmp>/out.txt lie outside.
    QTemporaryDir m_tmp;
    QString root() const { return m_tmp.filePath(QStringLiteral("root")); }
    void layOut();
};

void TstFolderFileDialog::layOut()
{
    if (QFileInfo::exists(root()))
        return;
    Touch(root() + QStringLiteral("/in.txt"));
    Touch(root() + QStringLiteral("/sub/deep.txt"));
    Touch(m_tmp.filePath(QStringLiteral("out.txt")));
    Touch(m_tmp.filePath(QStringLiteral("rootx/other.txt")));
    QVERIFY(QFile::link(m_tmp.filePath(QStringLiteral("out.txt")), root() + QStringLiteral("/link-out.txt")));
    QVERIFY(QFile::link(m_tmp.filePath(QStringLiteral("rootx")), root() + QStringLiteral("/link-dir")));
    QVERIFY(QFile::link(root() + QStringLiteral("/in.txt"), root() + QStringLiteral("/link-in.txt")));
    QVERIFY(QFile::link(m_tmp.filePath(QStringLiteral("gone.txt")), root() + QStringLiteral("/dangling.txt")));
}

void TstFolderFileDialog::isInFolder_data()
{
    layOut();
    QTest::addColumn<QString>("path");   // relative to the root
    QTest::addColumn<bool>("inside");
    QTest::newRow("file") << "in.txt" << true;
    QTest::newRow("file in a subfolder") << "sub/deep.txt" << true;
    QTest::newRow("new file") << "yeni.txt" << true;
    QTest::newRow("new file in a new folder") << "yeni/dosya.txt" << true;
    QTest::newRow("link to a file inside") << "link-in.txt" << true;
    QTest::newRow("up and back in") << "sub/../in.txt" << true;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("up and out") << "../out.txt" << false;
    QTest::newRow("sibling sharing the name's start") << "../rootx/other.txt" << false;
    QTest::newRow("link to a file outside") << "link-out.txt" << false;
    QTest::newRow("through a link to a folder outside") << "link-dir/other.txt" << false;
    QTest::newRow("new file under a link outside") << "link-dir/yeni.txt" << false;
    QTest::newRow("dangling link") << "dangling.txt" << false;
    QTest::newRow("absolute path outside") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TstFolderFileDialog::isInFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, inside);
    const QString full = path.isEmpty() || path.startsWith(QLatin1Char('/')) ? path : root() + QLatin1Char('/') + path;
    QCOMPARE(TFolderFileDialog::IsInFolder(full, root()), inside);
}

// No delete, rename or new folder: not as buttons, not in the context menu of
// a file, not by the Delete key; the model itself is read-only.
void TstFolderFileDialog::nothingChangesFiles()
{
    layOut();
    TFolderFileDialog d(nullptr, QStringLiteral("Seç"), root());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.testOption(QFileDialog::ReadOnly));
    QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
    auto *model = d.findChild<QFileSystemModel *>();
    QVERIFY(model);
    QVERIFY(model->isReadOnly());
    auto *newFolder = d.findChild<QToolButton *>(QStringLiteral("newFolderButton"));
    QVERIFY(newFolder);
    QVERIFY(!newFolder->isVisible());
    for (const char *name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"}) {
        auto *a = d.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a && !a->isEnabled(), name);
    }

    // The file is chosen in the list; its context menu offers no change.
    auto *list = d.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QVERIFY(list);
    const QString file = root() + QStringLiteral("/in.txt");
    // The folder's listing arrives from the model's own thread.
    QModelIndex index;
    QVERIFY(QTest::qWaitFor([&] {
        index = model->index(file);
        return index.isValid() && list->visualRect(index).isValid() && !list->visualRect(index).isEmpty();
    }, 5000));
    list->setCurrentIndex(index);
    const QPoint at = list->visualRect(index).center();
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (QAction *a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                offered << a->objectName();
        menu->close();
    });
    Q_EMIT list->customContextMenuRequested(at);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(offered, QStringList{QStringLiteral("qt_show_hidden_action")});

    // The Delete key on the chosen file leaves it there.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(&d, Qt::Key_Delete);
    QApplication::processEvents();
    QVERIFY(QFile::exists(file));
}

// A typed name that leads out is refused with a message; the dialog stays in
// its folder and open.
void TstFolderFileDialog::typedWayOutRefused_data()
{
    layOut();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mode");
    const int open = int(QFileDialog::ExistingFile), any = int(QFileDialog::AnyFile);
    QTest::newRow("parent's file") << "../out.txt" << open;
    QTest::newRow("parent folder") << ".." << open;
    QTest::newRow("absolute path") << m_tmp.filePath(QStringLiteral("out.txt")) << open;
    QTest::newRow("absolute folder") << "/" << open;
    QTest::newRow("link to a file outside") << "link-out.txt" << open;
    QTest::newRow("link to a folder outside") << "link-dir" << open;
    QTest::newRow("save up and out") << "../yeni.txt" << any;
    QTest::newRow("save under a link outside") << "link-dir/yeni.txt" << any;
    QTest::newRow("save sibling sharing the name's start") << "../rootx/yeni.txt" << any;
}

void TstFolderFileDialog::typedWayOutRefused()
{
    QFETCH(QString, typed);
    QFETCH(int, mode);
    Caught p;
    TFolderFileDialog d(nullptr, QStringLiteral("Seç"), root());
    d.setFileMode(QFileDialog::FileMode(mode));
    if (mode == int(QFileDialog::AnyFile))
        d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(typed);
    d.accept();
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(p.prompter.messages(), QStringList{TFolderFileDialog::OutsideText(d.Folder())});
    QCOMPARE(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), d.Folder());
    QVERIFY(d.ChosenFile().isEmpty() || TFolderFileDialog::IsInFolder(d.ChosenFile(), root()));
    QVERIFY(!QFileInfo::exists(m_tmp.filePath(QStringLiteral("yeni.txt"))));
    QVERIFY(!QFileInfo::exists(m_tmp.filePath(QStringLiteral("rootx/yeni.txt"))));
}

// No button, list or key leads above the folder: the ways up are not there,
// the sidebar holds the folder only, Backspace at the top stays, and a folder
// entered outside (as a link would lead) turns back.
void TstFolderFileDialog::noWayUp()
{
    layOut();
    TFolderFileDialog d(nullptr, QStringLiteral("Seç"), root());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (const char *name : {"backButton", "forwardButton", "toParentButton"}) {
        auto *b = d.findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(b && !b->isVisible() && !b->isEnabled(), name);
    }
    auto *lookIn = d.findChild<QComboBox *>(QStringLiteral("lookInCombo"));
    QVERIFY(lookIn && !lookIn->isEnabled());
    QCOMPARE(d.sidebarUrls(), QList<QUrl>{QUrl::fromLocalFile(d.Folder())});
    for (const QString &visited : d.history())
        QVERIFY2(QFileInfo(visited).canonicalFilePath() == d.Folder(), qPrintable(visited));

    auto *list = d.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QVERIFY(list);
    list->setFocus();
    for (const auto &[key, mods] : {std::pair{Qt::Key_Backspace, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::AltModifier},
                                    std::pair{Qt::Key_Backspace, Qt::NoModifier}}) {
        QTest::keyClick(list, key, mods);
        QTRY_COMPARE(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), d.Folder());
        for (const QString &visited : d.history())
            QVERIFY2(TFolderFileDialog::IsInFolder(visited, d.Folder()) ||
                         QFileInfo(visited).canonicalFilePath() == d.Folder(),
                     qPrintable(visited));
    }

    // A folder entered outside turns back to the folder; one inside is kept.
    Q_EMIT d.directoryEntered(m_tmp.path());
    QTRY_COMPARE(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), d.Folder());
    Q_EMIT d.directoryEntered(root() + QStringLiteral("/link-dir"));
    QTRY_COMPARE(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), d.Folder());
    d.setDirectory(root() + QStringLiteral("/sub"));
    Q_EMIT d.directoryEntered(root() + QStringLiteral("/sub"));
    QApplication::processEvents();
    QCOMPARE(QFileInfo(d.directory().absolutePath()).fileName(), QStringLiteral("sub"));
    // A folder set outside by any way (the dialog's history, its look-in
    // list) turns back too.
    d.setDirectory(m_tmp.path());
    QTRY_COMPARE(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), d.Folder());
}

// A file of the folder (also in a subfolder, also typed) is chosen; the
// helper returns it checked.
void TstFolderFileDialog::chosenInsideAccepted()
{
    layOut();
    Caught p;
    for (const QString &typed : {QStringLiteral("in.txt"), QStringLiteral("sub/deep.txt"),
                                 root() + QStringLiteral("/sub/deep.txt")}) {
        QString chosen;
        QTimer::singleShot(0, [&typed] {
            QTRY_VERIFY(qobject_cast<TFolderFileDialog *>(QApplication::activeModalWidget()));
            auto *d = qobject_cast<TFolderFileDialog *>(QApplication::activeModalWidget());
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            d->accept();
            if (d->isVisible())
                d->reject();
        });
        FolderFileRequest request;
        request.folder = root();
        chosen = ChooseFileInFolder(nullptr, request);
        const QString expected = QFileInfo(typed.startsWith(QLatin1Char('/')) ? typed : root() + QLatin1Char('/') + typed)
                                     .canonicalFilePath();
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), expected);
    }
    QVERIFY(p.prompter.messages().isEmpty());
}

QTEST_MAIN(TstFolderFileDialog)
#include "tst_folderfiledialog.moc"
