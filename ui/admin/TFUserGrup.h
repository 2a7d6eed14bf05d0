// "Grup Tanımları": the group card, a grid data window over the groups of USER
// (YGRUBU set). The record page edits the group's code, name and level and its
// module permissions (each check box stores 1 or 0), and below them the
// group's rights: one USERD row per window caption with its nine rights.
// "Seçili Satıdaki Tüm Yetkileri Kaldır" / "... Ver" remove or grant all
// rights of the current row and move to the next; "Tüm Modülleri Ekle" adds
// the rows of every caption of "Users.Cfg" the group has none for
// (rightsedit::AddAllModules), so pressing it again adds nothing.
#pragma once

#include "ui/forms/TFStdDev.h"

#include <QPointer>
#include <memory>

class QPushButton;
class QTableView;
class TDDSet;
class TGridModel;
namespace Ui {
class TFUserGrup;
}

class TFUserGrup : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUserGrup(QWidget *parent = nullptr);
    ~TFUserGrup() override;

    TDDSet *tUSERD = nullptr;          // the current group's rights
    TGridModel *RDBDColumns = nullptr;
    QTableView *RDBD = nullptr;
    QPushButton *SBTumYetkileriKaldir = nullptr, *SBTumYetkileriVer = nullptr, *SBTumModulleriEkle = nullptr;

    void SBTumYetkileriKaldirClick();
    void SBTumYetkileriVerClick();
    void SBTumModulleriEkleClick();
    // Seeds the current group's rights from "Users.Cfg".
    void AddAllModules();
    // Reads the current group's rights again.
    void ReopenRights();

protected:
    void AfterScroll() override;
    void FormShow() override;

private:
    QString groupCode() const;
    bool groupStored();

    std::unique_ptr<Ui::TFUserGrup> m_page;
};

extern QPointer<TFUserGrup> FUserGrup;
