// The floor of the start-up benchmark (bench_startup): the least a Qt program
// does to show a sign-in window over this program's database. It starts
// Qt Widgets, opens the SQLite file through Qt SQL, reads one waiter row and
// shows one dialog (a caption, a password box and OK / Cancel). It leaves
// out everything else the program does before its sign-in window: the
// settings and the schema check, the main window and its menus, the sign-in
// window's own keys and lists.
//
// When the dialog has been drawn for the first time it prints the same line
// as the program under ZIVO_BENCH_EXIT_AT_LOGIN=1 and ends at once.
//
//     startup_floor DATABASE_FILE
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <link.h>

namespace {

int CountSharedObjects()
{
    int n = 0;
    dl_iterate_phdr([](dl_phdr_info *, size_t, void *data) { return ++*static_cast<int *>(data), 0; }, &n);
    return n;
}

class ExitAtPaint : public QObject
{
public:
    explicit ExitAtPaint(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Paint) {
            std::printf("login shown, %d shared objects\n", CountSharedObjects());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QWidget *m_dialog;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_floor DATABASE_FILE\n");
        return 2;
    }
    QString waiter;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT GKODU, GADI FROM GARSON ORDER BY GKODU LIMIT 1")) || !q.next()) {
            std::fprintf(stderr, "no waiter row\n");
            return 1;
        }
        waiter = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Giriş"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(waiter));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.installEventFilter(new ExitAtPaint(&dialog));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
