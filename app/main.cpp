// The program: the shared data module, then the point-of-sale windows.
#include "Messages.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "TFSDM.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

namespace {

// Message boxes and inputs of the business classes, shown as Qt dialogs.
class WidgetPrompter : public Prompter
{
public:
    void message(Kind kind, const QString &title, const QString &text) override
    {
        switch (kind) {
        case Kind::Warning:
            QMessageBox::warning(nullptr, title, text);
            break;
        case Kind::Error:
            QMessageBox::critical(nullptr, title, text);
            break;
        case Kind::Information:
            QMessageBox::information(nullptr, title, text);
            break;
        default:
            QMessageBox::about(nullptr, title, text);
        }
    }
    bool question(const QString &title, const QString &text) override
    {
        return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    Answer questionYesNoCancel(const QString &title, const QString &text) override
    {
        switch (QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }
    bool inputText(const QString &caption, const QString &prompt, QString &value) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = v;
        return ok;
    }
    bool inputPassword(const QString &caption, QString &value) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(nullptr, QStringLiteral("Şifre Giriş"), caption, QLineEdit::Password,
                                                QString(), &ok);
        if (ok)
            value = v;
        return ok;
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZIVO"));
    progfolder::TakeProgramArguments(QCoreApplication::arguments());

    WidgetPrompter prompter;
    SetPrompter(&prompter);
    CursorHook = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };

    TFSDM fsdm;
    if (!fsdm.DataModuleCreate())
        return 1;

    QMainWindow w;
    w.setWindowTitle(ApplicationTitle());
    auto *label = new QLabel(QStringLiteral("Veritabanı: ") + CurrentDatabaseName() + QStringLiteral("\nİş günü: ") +
                             ProgramDate().toString(QStringLiteral("dd.MM.yyyy")));
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
