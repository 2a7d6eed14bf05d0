/*
 * Shows a frameless wait window. Through PleaseWait, the window stays on screen for the lifetime
 * of a scope: the constructor shows and paints it at once, and the destructor closes it.
 */
#include "ui/admin/TFBekle.h"

#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "ui_TFBekle.h"

#include <QApplication>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>

std::function<void(QWidget *form)> TranslateFormHook;

TFBekle::TFBekle(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFBekle>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    Image1 = m_ui->Image1;
    LMsg = m_ui->LMsg;
    Lmsg2 = m_ui->Lmsg2;
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // Without a frame of the system the window draws its own edge.
    setStyleSheet(QStringLiteral("QDialog#FBekle { border: 2px solid palette(dark); }"));
}

TFBekle::~TFBekle() = default;

void TFBekle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In another session language the form goes to the translation hook.
    if (!event->spontaneous() && CoreValues.SessionLanguage != QLatin1String("TURKISH") && TranslateFormHook)
        TranslateFormHook(this);
}

PleaseWait::PleaseWait(const QString &message, QWidget *parent) : m_window(std::make_unique<TFBekle>(parent))
{
    if (!message.isEmpty())
        m_window->LMsg->setText(message);
    m_window->show();
    m_window->repaint();
    // Pending paint and layout events run, excluding user input, so the message is visible before
    // the caller's blocking work begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PleaseWait::~PleaseWait()
{
    m_window->close();
}
