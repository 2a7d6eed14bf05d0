/*
 * Sets up the main window's central widget as a vertical layout with no margins or spacing.
 * Content sits at index 0 with stretch 1. A tab bar added later goes below it with stretch 0, so
 * the content takes all spare height.
 */
#include "ui/forms/MainFrame.h"

#include "core/session/Messages.h"

#include <QTabBar>
#include <QVBoxLayout>

TMainFrame::TMainFrame(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(ApplicationTitle());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainArea"));
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setCentralWidget(central);
    // An empty widget fills the stretch slot until real content arrives; the next SetContent
    // deletes it.
    SetContent(new QWidget(central));
    resize(1024, 768);
}

void TMainFrame::SetContent(QWidget *content)
{
    if (m_content == content)
        return;
    // Deleting a widget also takes it out of the layout, so the new content can take index 0,
    // above any tab bar.
    delete m_content;
    m_content = content;
    if (content)
        m_layout->insertWidget(0, content, 1);
}

void TMainFrame::PlaceFormTabs(QTabBar *tabs)
{
    tabs->setParent(centralWidget());
    m_layout->addWidget(tabs, 0);
    tabs->show();
}
