/*
 * Mirrors the department session onto the main window's widgets. When a session is given, the
 * constructor connects its signals to slots and lambdas that update the tab bar, page widget,
 * summary box, person tabs, waiter list and bill buttons. Changes made for the session run under a
 * QSignalBlocker, so the widgets' own change signals do not go back into the window's handlers.
 * The workstation's button switches are stored by SetStationButtons and read by ShowStationButtons
 * and ApplyModeButtons; until they are set, all three count as on.
 */
#include "ui/pos/SessionView.h"

#include "pos/DepartmentSession.h"
#include "pos/TFDM.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

SessionView::SessionView(DepartmentSession *session, TFDM *fdm, const SessionWidgets &widgets, QObject *parent)
    : QObject(parent), m_session(session), m_fdm(fdm), m_w(widgets)
{
    // Without a session no signal is connected, so only calls from outside update the widgets.
    if (m_session)
        connectSession();
}

void SessionView::connectSession()
{
    // The label is redrawn first, then the tabs, which are rebuilt only when their captions
    // differ.
    connect(m_session, &DepartmentSession::DepartmentChanged, this, [this] {
        UpdateDepartmentLabel();
        FillDepartmentTabs();
    });
    connect(m_session, &DepartmentSession::PageRequested, this, [this](int page) {
        // The session refreshes what the page shows itself.
        {
            // The blocker keeps the page widget's currentChanged from reaching the window's page
            // handler, since the session has already done that work.
            const QSignalBlocker block(m_w.pages);
            m_w.pages->setCurrentIndex(page);
        }
        // The map counts as visible only on page 0; for example, a request for page 1 sets
        // MapVisible to false.
        m_session->MapVisible = page == 0;
    });
    connect(m_session, &DepartmentSession::SummaryCheckedChanged, this, [this](bool on) {
        // With signals blocked, the programmatic setChecked raises none of the box's signals.
        const QSignalBlocker block(m_w.summary);
        m_w.summary->setChecked(on);
    });
    // The main window forwards the tab change to the person box, so index 0 also puts tab 0's text
    // there.
    connect(m_session, &DepartmentSession::PersonTabReset, this, [this] { m_w.persons->setCurrentIndex(0); });
    connect(m_session, &DepartmentSession::TableButtonsShown, this, &SessionView::ShowStationButtons);
    connect(m_session, &DepartmentSession::WaitersChanged, this, &SessionView::drawWaiters);
}

void SessionView::drawWaiters()
{
    // The list is rebuilt on each change. Each item keeps the waiter's code under Qt::UserRole, so
    // a reader of the item gets the code rather than the caption.
    m_w.waiters->clear();
    for (const WaiterItem &w : m_session->Waiters()) {
        auto *item = new QListWidgetItem(m_w.waiters->style()->standardIcon(QStyle::SP_DirHomeIcon), w.caption);
        item->setData(Qt::UserRole, w.code);
        m_w.waiters->addItem(item);
    }
}

void SessionView::UpdateDepartmentLabel()
{
    // Without a bill module, a default-built TTillSession is read, and its empty fields leave only
    // the colon on the label.
    const TTillSession none;
    const TTillSession &till = m_fdm ? m_fdm->Till() : none;
    m_w.departmentLabel->setText(till.DepartmentCode + QLatin1Char(':') + till.DepartmentName);
}

void SessionView::FillDepartmentTabs()
{
    if (!m_session)
        return;
    // m_filling stays true for the whole fill so tab handlers can check FillingTabs(); the blocker
    // also silences the bar's own signals.
    m_filling = true;
    {
        QTabBar *bar = m_w.departments;
        const QSignalBlocker block(bar);
        const QVector<DepartmentTab> &tabs = m_session->Tabs();
        // The tabs are kept when the count and each caption match, so only the selection moves.
        // For example, a bar showing "A","B" and a session with "A","B" keeps its tabs; any
        // difference removes every tab and adds the session's tabs in order.
        bool same = bar->count() == tabs.size();
        for (int i = 0; same && i < tabs.size(); ++i)
            same = bar->tabText(i) == tabs.at(i).caption;
        if (!same) {
            while (bar->count() > 0)
                bar->removeTab(0);
            for (const DepartmentTab &t : tabs)
                bar->addTab(t.caption);
        }
        bar->setCurrentIndex(m_session->CurrentTab());
    }
    m_filling = false;
}

void SessionView::SetStationButtons(bool order, bool bill, bool invoice)
{
    // These values are only stored; nothing is shown until ShowStationButtons or ApplyModeButtons
    // runs.
    m_stationOrder = order;
    m_stationBill = bill;
    m_stationInvoice = invoice;
}

void SessionView::ShowStationButtons()
{
    m_w.order->setVisible(m_stationOrder);
    m_w.bill->setVisible(m_stationBill);
    m_w.invoice->setVisible(m_stationInvoice);
}

void SessionView::ApplyModeButtons(bool tableService)
{
    // A button the workstation switched off stays hidden.
    m_w.order->setVisible(tableService && m_stationOrder);
    // Visibility is mode AND switch. In table service with the bill switch off, bill is hidden;
    // fast sale hides all three and shows cancel.
    m_w.bill->setVisible(tableService && m_stationBill);
    m_w.invoice->setVisible(tableService && m_stationInvoice);
    m_w.cancel->setVisible(!tableService);
    UpdateDepartmentLabel();
}
