/*
 * Implements the program's Prompter with modal Qt dialogs. Every message box goes through Ask: it
 * is parented to the active modal widget or else the active window, and SetTexts renames its
 * standard buttons to Turkish before it runs. question and questionYesNoCancel map the button
 * returned to the Prompter's answers. Text input uses QInputDialog with the same Turkish button
 * texts. Password input runs TFSifreGir and then reads PasswordEntered and EnteredPassword.
 */
#include "ui/forms/WidgetPrompter.h"

#include "ui/forms/StdWindow.h"
#include "ui/forms/TFSifreGir.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget *BoxParent()
{
    // An open modal dialog comes first, so a box raised from inside it stacks above it rather than
    // behind; with neither, the parent is null.
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

const QString kYes = QStringLiteral("&Evet");
const QString kNo = QStringLiteral("&Hayır");
const QString kOk = QStringLiteral("&Tamam");
const QString kCancel = QStringLiteral("&Vazgeç");

void SetTexts(QMessageBox &box)
{
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {
        {QMessageBox::Yes, kYes}, {QMessageBox::No, kNo}, {QMessageBox::Ok, kOk}, {QMessageBox::Cancel, kCancel}};
    // Only buttons present in the box are renamed, since button() returns null for the others; the
    // & marks each text's accelerator key.
    for (const auto &[which, text] : texts)
        if (QAbstractButton *b = box.button(which))
            b->setText(text);
}

int Ask(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton def)
{
    QMessageBox box(icon, title, text, buttons, BoxParent());
    // Enter chooses the default, and questions default to No or Cancel, so Enter alone never
    // answers yes.
    box.setDefaultButton(def);
    SetTexts(box);
    return box.exec();
}

}  // namespace

void WidgetPrompter::message(Kind kind, const QString &title, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    // Any other kind shows without an icon.
    default:
        break;
    }
    Ask(icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompter::beep()
{
    QApplication::beep();
}

bool WidgetPrompter::question(const QString &title, const QString &text)
{
    return Ask(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

Prompter::Answer WidgetPrompter::questionYesNoCancel(const QString &title, const QString &text)
{
    switch (Ask(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any result other than Yes or No, including closing the box, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

bool WidgetPrompter::inputText(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog d(BoxParent());
    d.setWindowTitle(caption);
    d.setLabelText(prompt);
    d.setTextValue(value);
    d.setOkButtonText(kOk);
    d.setCancelButtonText(kCancel);
    // On cancel the caller's value is left as it was.
    if (d.exec() != QDialog::Accepted)
        return false;
    value = d.textValue();
    return true;
}

bool WidgetPrompter::inputPassword(const QString &caption, QString &value)
{
    TFSifreGir d(BoxParent());
    d.setWindowTitle(caption);
    d.ESifre->clear();
    // Success needs both the dialog's OK result and the PasswordEntered flag; otherwise value is
    // emptied.
    const bool ok = d.exec() == mrOk && PasswordEntered;
    value = ok ? EnteredPassword : QString();
    // The shared password is cleared once copied, so it does not outlive the call.
    EnteredPassword.clear();
    return ok;
}
