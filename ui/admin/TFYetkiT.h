// "Yetki Tanımlama": the rights of one window (RightsFormCaption) for all
// users and groups, the USERD rows of its caption and of its " Menu" row. Two
// twins: TFYetkiT on the filter-row window (opened by "Yetki Tanımları" of the
// filter-row windows) and TFYetkiTDev on the grid data window (opened by "Form
// Yetki Tanımları" of the grid windows and by the report query dialog).
//
// Items: "Grupları Ekle" / "Kullanıcıları Ekle" (hidden at start) give every
// group / user without a row for the caption one with all rights;
// "Kullanıcıya Tüm Yetkileri Ver" / "Kullanıcıdan Tüm Yetkileri Al" grant or
// remove all rights of the current row and move to the next; "Kullanıcı
// Tanımları Formu" (TFYetkiT only) opens the user card. A new row gets the
// caption. What is changed here rules from the next launch of the window.
#pragma once

#include "ui/filterrow/TFStdAdo.h"
#include "ui/forms/TFStdDev.h"

#include <QPoint>
#include <QPointer>
#include <utility>

class QAction;
class QLabel;
class TDDSet;
class TStdDataWindow;

// The caption of the window whose rights are edited; the opener sets it just
// before opening a rights window.
extern QString RightsFormCaption;

// The items and rules both twins share.
class RightsWindowItems : public QObject
{
    Q_OBJECT
public:
    RightsWindowItems(TStdDataWindow *window, TDDSet *list, bool userCardItem);

    QLabel *LForm = nullptr;   // the caption being edited
    QAction *KullanclarEkle1 = nullptr, *GruplarEkle1 = nullptr, *HepsiniVer1 = nullptr, *mYetkileriAl1 = nullptr,
            *KullancTanmlarFormu1 = nullptr;
    QList<QAction *> Items() const;

    void FormShow();
    void GruplarEkle1Click();
    void KullanclarEkle1Click();
    void HepsiniVer1Click();
    void mYetkileriAl1Click();
    void KullancTanmlarFormu1Click();

private:
    void addMissing(bool groups);
    void setAll(bool value);

    TStdDataWindow *m_window;
    TDDSet *m_list;
    bool m_userCard;
};

class TFYetkiT : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFYetkiT(QWidget *parent = nullptr);
    RightsWindowItems *Items = nullptr;

    // A click on a right of the list: that right is turned over on the
    // clicked row and every selected row (a row that cannot be saved is
    // left as it was). False when the click was on no right.
    bool DBGMouseUp(const QPoint &viewportPos);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::pair<quint64, QPoint> m_lastRelease{0, QPoint(-1, -1)};
};

class TFYetkiTDev : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFYetkiTDev(QWidget *parent = nullptr);
    RightsWindowItems *Items = nullptr;

protected:
    void FormShow() override;
};

extern QPointer<TFYetkiT> FYetkiT;
extern QPointer<TFYetkiTDev> FYetkiTDev;

// Opens the rights of `caption` modally in list mode with `filter` (the
// opener has asked the system password): on the filter-row twin when
// `filterRow`, else on the grid twin.
void OpenFormRights(const QString &caption, const QString &filter, bool filterRow);
