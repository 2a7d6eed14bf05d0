// The frame of the program's main window: the content (the point-of-sale
// screen) above, the tab bar of open windows ("PCForms") at the bottom.
// The tab bar is created on demand by EnsureFormTabs (FormLauncher.h).
#pragma once

#include <QMainWindow>

class QTabBar;
class QVBoxLayout;

class TMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainFrame(QWidget *parent = nullptr);

    // The main content; the frame owns it (an earlier content is freed).
    void SetContent(QWidget *content);
    QWidget *Content() const { return m_content; }

    // Puts the tab bar under the content (called by EnsureFormTabs); a main
    // window may place it elsewhere along its bottom.
    virtual void PlaceFormTabs(QTabBar *tabs);

private:
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};
