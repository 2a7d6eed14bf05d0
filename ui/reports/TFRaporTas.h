// "Rapor Tasarim ": the SQL report designer. Line 1 of the memo MM is the
// statement; F2 runs it into the grid (a SELECT read-only; a statement that
// changes data only for users above level 6, in a transaction, audited), F3
// appends a text template made from the grid's columns, F4 saves the memo as
// "Rpr\" + the user code and tries it in the report query dialog, F1/F5 open
// and save report files, "Tasarımı Kaydet"/"Tasarımı Aç" keep named designs
// in "RprX\", "Rivuvez Excel" exports the result, "Yazdır" prints it through
// the text viewer, "Tablo Yapısı " lists a table's fields and "Alanları Seç"
// writes a SELECT through the field chooser. The page "SQL Sihirbazı" builds
// a SELECT from tables and fields of the catalogue (QueryBuilder.h); the
// menu "Sistem" switches the grid to editing (level 7 and up, with the
// system password: every change locks and re-reads its row), changes the
// memo font and the output settings; the grid goes to Excel, HTML and text.
#pragma once

#include "reports/QueryBuilder.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QAction;
class QFont;
class QMenuBar;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class TDDSet;
namespace Ui {
class TFRaporTas;
}

class TFRaporTas : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporTas(QWidget *parent = nullptr);
    ~TFRaporTas() override;

    QPlainTextEdit *MM = nullptr;
    QComboBox *tableCB = nullptr;
    QLineEdit *EBaslik = nullptr;
    QLabel *RCLABEL = nullptr;
    QCheckBox *cb1 = nullptr;
    QCheckBox *CBOto = nullptr;
    QTableView *DBG = nullptr;
    TDDSet *q() const { return m_q.get(); }

    // F2: false when refused or failed (the message has been shown).
    bool N2RaporuYkle1Click();
    // F3.
    bool TasarmHazrla1Click();
    // F4: the report name used; without a template under the statement
    // NoTemplateText() and nothing is shown.
    QString N3RaporuGster1Click();
    static QString NoTemplateText();
    void RaporuYkle1Click();
    void N4RaporTasarmnKaydet1Click();
    void YeniRaporaBala1Click();
    void BitBtn1Click();
    void BtnAlanSecClick();
    bool AKaydetExecute();
    bool AYukleExecute(const QString &path = QString());
    void AYazdirExecute();
    void ARivuvezExcelExecute();
    void XMLOlarakKaydet1Click();
    void OtoKolonGenisExecute();
    void RefreshColumns();

    // "Sistem" menu and the memo's pop-up.
    QMenuBar *STdMenu = nullptr;
    QAction *ListeyiEditEt1 = nullptr;
    // "Liste Değişiklik Yapılabilir": false when refused (the message shown).
    bool ListeyiEditEt1Click();
    // Why the shown list cannot be edited now (empty: it can).
    QString EditRefusal() const;
    bool GridEditable() const;
    void FontDeitir1Click();
    void SetMemoFont(const QFont &font);
    void ktlarEkrandaGster1Click();
    void ktlarDOSModundaYazdr1Click();
    void SeiliSatrlarBirletir1Click();
    void SeiliSatrlarBykHarfeevir1Click();
    // Guided design from the table of tableCB (field chooser, run, template, show).
    void SQLOlutur2Click();
    // Grid exports into the export folder, opened afterwards; the path
    // written, empty when nothing was.
    QString AExceleGonderExecute();
    QString HTMLGonderExecute();
    QString WordeGonderExecute();
    // Navigator of the editable grid.
    bool NavYeni();
    bool NavKaydet();
    void NavVazgec();
    bool NavSil();

    // "SQL Sihirbazı".
    QTableWidget *fqbGrid1 = nullptr;
    QPlainTextEdit *fqbSyntaxMemo1 = nullptr;
    const qb::Query &Builder() const { return m_qb; }
    // A table of the list into the table area (its alias; empty when refused).
    QString AddBuilderTable(const QString &table);
    void RemoveBuilderTable(const QString &alias);
    // A field of a table in the area checked or unchecked (a row of the grid).
    bool SetBuilderField(const QString &alias, const QString &field, bool on);
    bool AddBuilderJoin(const qb::Join &join);
    // "Sql Hazırla": the statement shown (empty when refused; message shown).
    QString Button1Click();
    // "Tasarıma Gönder".
    void BtnTasGonderClick();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildMenus();
    void applyEditing();
    void setResult(std::unique_ptr<TDDSet> q);
    void refreshTableArea();
    void refreshJoins();
    void refreshBuilderGrid();
    void readBuilderGrid();
    void moveBuilderRow(int delta);
    void fillGrid();
    QStringList gridLayout() const;
    void applyLayout(const QStringList &layout);

    std::unique_ptr<Ui::TFRaporTas> m_ui;
    std::unique_ptr<TDDSet> m_q;
    QStandardItemModel *m_model = nullptr;   // the grid without a result
    bool m_closing = false;
    bool m_editing = false;
    QString m_statement;                     // the statement of the shown result
    qb::Query m_qb;
};

// Opens the designer with `text` in its memo, modally.
int ShowReportDesigner(const QString &text, QWidget *parent = nullptr);
