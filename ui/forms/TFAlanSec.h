// The field choosers: two lists, "Alan Seçenekleri" (SrcList, the fields
// still available) and "Seçilenler" (DstList, the chosen ones in output
// order), both with several rows selectable. ">" and a double click on the
// left move the selected fields right, "<" and a double click on the right
// move them back, ">>" and "<<" move all; the moved rows keep their data and
// are appended in list order, and the list they left selects the row at the
// first selected index (the last row when it is past the end). ">"/">>" are
// enabled while fields are available, "<"/"<<" while some are chosen. "^"
// and "v" move the first selected chosen field one place.
//
// TFAlanSec ("Alan Seçimi") writes a SELECT for the SQL report designer: at
// show it reads the fields of the table named by TableName (opened with the
// filter 1=0 on the designer's data set q, which is closed again) into
// SrcList and the order box cbSiralama; "&Aktar" puts "SELECT <chosen,
// comma-separated> FROM <table> WHERE 1=1 " (+ " ORDER BY <order>" when one
// is written) in place of the first line of the designer's memo MM. With
// "Tüm Alanları Seç (*)" ticked the columns are "*". Nothing chosen and the
// box not ticked is refused with a message (the statement would not run).
//
// TFKolonD ("Kolon Dizayn") is the plain column chooser of the filter-row
// windows: without the order box and the tick box, no work at show; its
// caller fills both lists (SetLists) and reads Chosen() after "&Aktar" (1).
#pragma once

#include "ui/forms/TFSimple.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class TDDSet;
namespace Ui {
class TFAlanSec;
}

class TFAlanSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFAlanSec(QWidget *parent = nullptr);
    ~TFAlanSec() override;

    // The designer's side: its data set (none: one of the dialog's own on the
    // shared connection), the table it names and its SQL memo (none: the
    // statement is kept in Statement()).
    TDDSet *q = nullptr;
    QString TableName;
    QPlainTextEdit *MM = nullptr;
    QString Statement() const { return m_statement; }

    QLabel *SrcLabel = nullptr, *DstLabel = nullptr, *Label1 = nullptr, *Label2 = nullptr;
    QListWidget *SrcList = nullptr, *DstList = nullptr;
    QToolButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QToolButton *UpBtn = nullptr, *DownBtn = nullptr;
    QComboBox *cbSiralama = nullptr;
    QCheckBox *Hepsi = nullptr;
    QPushButton *OkBtn = nullptr;   // "&Aktar"

    // The lists filled by a caller (a row's data is the field name).
    void SetLists(const QStringList &available, const QStringList &chosen);
    QStringList Chosen() const;
    QStringList Available() const;

    void FormShow() override;
    virtual void OKBtnClick();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void SrcListDblClick() { IncludeBtnClick(); }
    void DstListDblClick() { ExcludeBtnClick(); }
    // ">"/">>" and "<"/"<<" enabled by what the lists hold.
    void SetButtons();

protected:
    void BtnPostClick() override { OKBtnClick(); }

private:
    std::unique_ptr<Ui::TFAlanSec> m_ui;
    QString m_statement;
};

class TFKolonD : public TFAlanSec
{
    Q_OBJECT
public:
    explicit TFKolonD(QWidget *parent = nullptr);
    void FormShow() override;
    void OKBtnClick() override;
};
