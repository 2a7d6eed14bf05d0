/*
 * Base dialog of the simple forms. It builds a header panel, a content area and the post and
 * cancel buttons from its generated form, and routes button clicks, keys, show and close to
 * virtual hooks that subclasses override. At a program show, FormShow prepares the script host,
 * runs the before-show script, sets the caption, may apply the user's rights and records the
 * caption. done() runs FormClose once before the dialog closes, which removes the form's tab in
 * tabbed mode. An event filter turns a plain Enter into a button click or a move to the next
 * field.
 */
#include "ui/forms/TFSimple.h"
#include "ui/forms/EnterKey.h"

#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/session/Rights.h"
#include "core/base/ScriptHost.h"
#include "core/session/TFSDM.h"
#include "ui_TFSimple.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

std::function<void(const QString &)> OpenHelpWindow;
std::function<void(TFSimple *)> StartDesignSession;

namespace {

// The name of the grid property under which the grid's own edit triggers are saved the first time
// its editing is switched.
const char *const kEditTriggers = "zivoEditTriggers";

// Switches editing of a grid on or off, keeping its own edit triggers.
void SetGridEditing(QAbstractItemView *grid, bool on)
{
    // The triggers are saved only once, so switching editing back on restores the grid's original
    // triggers rather than NoEditTriggers.
    if (!grid->property(kEditTriggers).isValid())
        grid->setProperty(kEditTriggers, int(grid->editTriggers()));
    grid->setEditTriggers(on ? QAbstractItemView::EditTriggers(grid->property(kEditTriggers).toInt())
                             : QAbstractItemView::NoEditTriggers);
}

}  // namespace

TFSimple::TFSimple(QWidget *parent) : QDialog(parent), m_base(std::make_unique<Ui::TFSimple>())
{
    m_base->setupUi(this);
    // The dialog keeps a title bar but drops the default title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Panel2 = m_base->Panel2;
    SBHelp = m_base->SBHelp;
    Panel3 = m_base->Panel3;
    Panel1 = m_base->Panel1;
    btnStartDesign = m_base->btnStartDesign;
    Panel44 = m_base->Panel44;
    BtnPost = m_base->BtnPost;
    BtnVazgec = m_base->BtnVazgec;

    SBHelp->hide();
    btnStartDesign->hide();
    BtnPost->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BtnVazgec->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
    connect(Panel2, &TPanel::clicked, this, [this] { Panel2Click(); });
    connect(SBHelp, &QToolButton::clicked, this, [this] { SBHelpClick(); });
    connect(btnStartDesign, &QToolButton::clicked, this, [this] { btnStartDesignClick(); });
}

TFSimple::~TFSimple()
{
    CurrentScriptHost()->ReleaseForm(this);
}

void TFSimple::AdoptContent(QWidget *content)
{
    // The content's name and title become the dialog's own. Example: content 400x300, layout
    // margins of 9 on every side, Panel2 40 high and Panel1 50 high give a size of 418x408, never
    // smaller than minimumSizeHint.
    const QString name = content->objectName();
    if (!name.isEmpty())
        setObjectName(name);
    if (!content->windowTitle().isEmpty())
        setWindowTitle(content->windowTitle());
    content->setObjectName(QStringLiteral("Panel3Content"));
    content->setWindowTitle(QString());
    const QSize size = content->size();
    m_base->Panel3Layout->addWidget(content);
    const QMargins m = m_base->Panel3Layout->contentsMargins();
    const QSize wanted(size.width() + m.left() + m.right(),
                       Panel2->sizeHint().height() + size.height() + m.top() + m.bottom() + Panel1->sizeHint().height());
    resize(wanted.expandedTo(minimumSizeHint()));
    // If several content buttons are default, the last one found becomes m_default, the button
    // Enter clicks.
    const auto buttons = content->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        if (b->isDefault())
            m_default = b;
}

// ---- Show --------------------------------------------------------------------------

void TFSimple::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_preview.Shown();
    // Only a show from show() or exec() runs FormShow; a show caused by the window system does
    // not.
    if (!event->spontaneous())
        FormShow();
}

void TFSimple::hideEvent(QHideEvent *event)
{
    m_preview.Hidden(event->spontaneous());
    QDialog::hideEvent(event);
}

void TFSimple::FormShow()
{
    PrepareDesigner();
    RunScriptEvent(QStringLiteral("onFormBeforeShow"), true);
    Panel2->setCaption(windowTitle());
    // Rights are applied only when this parameter reads "1"; its default of "0" leaves them off.
    if (FSDM && ReadParam(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), QStringLiteral("0")) ==
                    QLatin1String("1"))
        ApplyRights(FSDM->RightsCode, windowTitle());
    RegisterCaption();
}

void TFSimple::PrepareDesigner()
{
    // The flag is reset on every show, so script events run only when this show prepared the form.
    // Without FSDM, or with design turned off ("0"), nothing is scripted.
    m_scripted = false;
    if (!FSDM ||
        ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) == QLatin1String("0"))
        return;
    m_scripted = CurrentScriptHost()->PrepareForm(this, Panel3);
}

void TFSimple::RunScriptEvent(const QString &routine, bool showErrors)
{
    if (!m_scripted)
        return;
    // Script errors are shown only when showErrors is set, and any other exception is swallowed,
    // so a failing script does not stop the show or the close.
    try {
        CurrentScriptHost()->RunFormEvent(this, routine);
    } catch (const SqlError &e) {
        if (showErrors)
            ShowInfo(e.message());
    } catch (const std::exception &e) {
        if (showErrors)
            ShowInfo(QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

void TFSimple::ApplyRights(const QString &userCode, const QString &caption)
{
    if (!CoreValues.RightsActive)
        return;
    SetStatusText(QStringLiteral("User : ") + userCode + QStringLiteral("    Form : ") + caption + QStringLiteral("  ve  ") +
                      caption + QStringLiteral(" Menu "),
                  0);
    const FormRights r = ReadFormRights(userCode, caption);
    // Example: with no rights row found and UserLevel 0, posting is disabled. The loop then
    // disables every bound control and takes the edit triggers off every grid.
    BtnPost->setEnabled(r.found ? r.ekle : CoreValues.UserLevel >= 1);
    const bool on = BtnPost->isEnabled();
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w == BtnPost || w == BtnVazgec)
            continue;
        if (IsDataGrid(w))
            SetGridEditing(static_cast<QAbstractItemView *>(w), on);
        else if (IsDataBound(w))
            w->setEnabled(on);
    }
    BtnVazgec->setEnabled(true);
}

void TFSimple::RegisterCaption()
{
    if (FSDM && ReadParam(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0")) !=
                    QLatin1String("0"))
        AddToUsersCfg(windowTitle());
}

// ---- Close ---------------------------------------------------------------------------

void TFSimple::done(int result)
{
    // m_closing keeps FormClose from running again if it leads back into done. A hidden dialog
    // skips FormClose.
    if (!m_closing && isVisible()) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    QDialog::done(result);
}

void TFSimple::reject()
{
    // Esc and the window's close are the cancel button.
    if (BtnVazgec->isVisible() && BtnVazgec->isEnabled())
        BtnVazgecClick();
    else
        done(mrCancel);
}

void TFSimple::FormClose()
{
    RunScriptEvent(QStringLiteral("onFormBeforeClose"), false);
    if (!CoreValues.TabbedWindows)
        return;
    if (FormTabs()) {
        const bool hadTab = HasFormTab(objectName());
        RemoveFormTab(objectName());
        // Only a non-modal form that had a tab is set to delete itself on close.
        if (hadTab && !isModal()) {
            setAttribute(Qt::WA_DeleteOnClose);
            MarkFormClosed(this);
        }
    }
}

// ---- Buttons and keys ------------------------------------------------------------------

void TFSimple::BtnPostClick()
{
    done(mrOk);
}

void TFSimple::BtnVazgecClick()
{
    done(mrCancel);
}

void TFSimple::Panel2Click() {}

void TFSimple::SBHelpClick()
{
    if (OpenHelpWindow)
        OpenHelpWindow(objectName());
}

void TFSimple::btnStartDesignClick()
{
    if (StartDesignSession)
        StartDesignSession(this);
}

bool TFSimple::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && IsFirstKeyDelivery(this, watched))
        return FormKeyDown(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFSimple::FormKeyDown(QKeyEvent *event)
{
    // Any other key, or an Enter the focused widget handles itself, is passed on unhandled.
    if (!IsPlainEnter(event))
        return false;
    QWidget *focused = focusWidget();
    if (KeepsOwnEnter(focused))
        return false;
    // The default button comes first, then a focused push button; otherwise focus moves to the
    // next child as with Tab. In all three cases Enter is consumed.
    if (m_default && m_default->isVisible() && m_default->isEnabled()) {
        m_default->click();
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(focused)) {
        button->click();
        return true;
    }
    focusNextPrevChild(true);
    return true;
}
