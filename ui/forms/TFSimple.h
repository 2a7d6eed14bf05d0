// The base dialog of the small windows: a title panel on top (Panel2, with the
// window's caption), the content area (Panel3) and a button bar at the bottom
// (Panel1) with "&Kaydet" (BtnPost, result 1) and "&Vazgeç" (BtnVazgec,
// result 2, also Esc). Its layout is forms/TFSimple.ui.
//
// A descendant has its own forms/<class>.ui holding only its content: the
// root widget is named like the window ("FSifreGir") and carries its caption
// and size; the constructor calls SetupContent(ui), which puts the content into
// Panel3 and takes over the name and caption:
//
//     TFSifreGir::TFSifreGir(QWidget *parent) : TFSimple(parent) {
//         SetupContent(m_ui);            // Ui::TFSifreGir m_ui
//         BtnPost->setText("&Tamam");
//     }
//
// On show it prepares the window's stored design and scripts (through the
// script host), runs "onFormBeforeShow", shows the caption in the title panel,
// applies the user's rights (while "Yetkilendirme" of "Sipmle Formlar" is "1")
// and registers the caption in "Users.Cfg". On close it runs
// "onFormBeforeClose" and removes its tab. Enter moves to the next control
// (the default button, when one is set, is pressed instead).
//
// Handlers are virtual; a descendant calls the inherited one (TFSimple::X())
// before or after its own work.
#pragma once

#include "ui/forms/EnterKey.h"

#include <QPointer>

#include "ui/forms/TPanel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QKeyEvent;
class QPushButton;
class QToolButton;

namespace Ui {
class TFSimple;
}

class TFSimple : public QDialog
{
    Q_OBJECT
public:
    explicit TFSimple(QWidget *parent = nullptr);
    ~TFSimple() override;

    // The components of forms/TFSimple.ui.
    TPanel *Panel2 = nullptr;              // title panel
    QToolButton *SBHelp = nullptr;         // help (hidden in the base form)
    QWidget *Panel3 = nullptr;             // content area
    TPanel *Panel1 = nullptr;              // button bar
    QToolButton *btnStartDesign = nullptr; // starts a design session (hidden)
    QWidget *Panel44 = nullptr;            // holds the two buttons
    QPushButton *BtnPost = nullptr;        // "&Kaydet": result 1
    QPushButton *BtnVazgec = nullptr;      // "&Vazgeç": result 2, Esc

    // The button that Enter presses from anywhere in the window (none: Enter
    // moves to the next control). A button marked default in the .ui file is
    // taken by SetupContent.
    void SetDefaultButton(QPushButton *button) { m_default = button; }
    QPushButton *DefaultButton() const { return m_default; }

    // True once the show prepared a scripter for the window.
    bool Scripted() const { return m_scripted; }

    void done(int result) override;
    void reject() override;

protected:
    template <class UiForm>
    void SetupContent(UiForm &ui)
    {
        auto *content = new QWidget(this);
        ui.setupUi(content);
        AdoptContent(content);
    }
    void AdoptContent(QWidget *content);

    // Handlers.
    virtual void FormShow();
    virtual void FormClose();
    // A key pressed anywhere in the window, seen before the focused control;
    // true consumes it.
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void BtnPostClick();
    virtual void BtnVazgecClick();
    virtual void Panel2Click();
    virtual void SBHelpClick();
    virtual void btnStartDesignClick();

    void PrepareDesigner();
    // Runs a form-level script routine; an escaping error is shown (showErrors)
    // or ignored, and never stops the caller.
    void RunScriptEvent(const QString &routine, bool showErrors);
    void ApplyRights(const QString &userCode, const QString &caption);
    void RegisterCaption();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFSimple> m_base;
    QPushButton *m_default = nullptr;
    bool m_scripted = false;
    bool m_closing = false;
    TKeyPreview m_preview{this};
};

// The help window (opened with the window's component name) and the designer's
// design session; installed by the parts that make them.
extern std::function<void(const QString &formName)> OpenHelpWindow;
extern std::function<void(TFSimple *form)> StartDesignSession;

