// What the main window shows of the department session: the department label
// (code ":" name) and tabs, the mode buttons of table service and fast sale
// (a bill button the workstation switched off stays hidden), the waiter list,
// the summary switch of the product menu, the work page and the person tab
// the session asks for. The view is handed these widgets and the session
// (null without the bill data module: only the label is shown then).
#pragma once

#include <QObject>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QTabBar;
class QTabWidget;
class DepartmentSession;
class TFDM;

struct SessionWidgets {
    QTabBar *departments = nullptr;
    QLabel *departmentLabel = nullptr;
    QTabWidget *pages = nullptr;
    QCheckBox *summary = nullptr;
    QTabBar *persons = nullptr;
    QListWidget *waiters = nullptr;
    QAbstractButton *order = nullptr, *bill = nullptr, *invoice = nullptr, *cancel = nullptr;
};

class SessionView : public QObject
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose till session the label shows (null: none).
    SessionView(DepartmentSession *session, TFDM *fdm, const SessionWidgets &widgets, QObject *parent = nullptr);

    void UpdateDepartmentLabel();
    // The tab bar shows the session's department tabs, the current
    // department's tab selected (no department change is run by it).
    void FillDepartmentTabs();
    // True while the tabs are being filled (their signals mean no touch).
    bool FillingTabs() const { return m_filling; }
    // The workstation's switches of the bill buttons, shown.
    void SetStationButtons(bool order, bool bill, bool invoice);
    void ShowStationButtons();
    // The mode buttons: "Sipariş", "&Adisyon" and "&Fatura" in table service
    // (unless the workstation switched them off), "Vazgeç" in fast sale.
    void ApplyModeButtons(bool tableService);

private:
    void connectSession();
    void drawWaiters();

    DepartmentSession *m_session;
    TFDM *m_fdm;
    SessionWidgets m_w;
    bool m_filling = false;
    bool m_stationOrder = true, m_stationBill = true, m_stationInvoice = true;
};
