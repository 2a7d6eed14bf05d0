// "Rapor Tasarim ": the SQL report designer. Line 1 of the memo MM is the
// statement; F2 runs it into the grid (a SELECT read-only; a statement that
// changes data only for users above level 6, in a transaction, audited), F3
// appends a text template made from the grid's columns, F4 saves the memo as
// "Rpr\" + the user code and tries it in the report query dialog, F1/F5 open
// and save report files, "Tasarımı Kaydet"/"Tasarımı Aç" keep named designs
// in "RprX\", "Rivuvez Excel" exports the result, "Yazdır" prints it through
// the text viewer, "Tablo Yapısı " lists a table's fields and "Alanları Seç"
// writes a SELECT through the field chooser.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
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
    // F4: the report name used.
    QString N3RaporuGster1Click();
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

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fillGrid();
    QStringList gridLayout() const;
    void applyLayout(const QStringList &layout);

    std::unique_ptr<Ui::TFRaporTas> m_ui;
    std::unique_ptr<TDDSet> m_q;
    QStandardItemModel *m_model = nullptr;
    bool m_closing = false;
};

// Opens the designer with `text` in its memo, modally.
int ShowReportDesigner(const QString &text, QWidget *parent = nullptr);
