// "Table Edit": a raw editor over any table of the database. "Tablo Adı" lists
// the tables (system tables left out); the tabs open the point-of-sale tables
// at once. Choosing a table reopens the data set `t` on it ("SELECT * FROM"
// the table). Password columns are never shown; a typed waiter or user
// password is stored hashed.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QComboBox;
class QTabBar;
class TDDSet;
namespace Ui {
class TFTableEdit;
}

class TFTableEdit : public TPosForm
{
    Q_OBJECT
public:
    explicit TFTableEdit(QWidget *parent = nullptr);
    ~TFTableEdit() override;

    TDDSet *t = nullptr;
    QComboBox *tableCB = nullptr;
    QTabBar *tableTab = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;

    // The tables of the database, system tables left out, sorted.
    static QStringList TableNames();
    // Closes `t` and opens it on the table.
    virtual void OpenTable(const QString &tableName);
    virtual void tableCBCloseUp();
    virtual void tableTabChange(int index);

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFTableEdit> m_ui;
    bool m_passwordDropped = false;   // the waiter being posted was typed over
};

