// "Sorgu": the report query dialog of a user report (ReportQuery.h has the
// rules). Seven criteria rows over the template's slots, an order, a group,
// extra conditions and an output kind on the page "Rapor"; the report file
// itself on "&Tasarım"; buttons to add the report to the report menu, open
// its ".FR3" design, fetch a newer version from the update site ("Güncelle")
// and open the SQL designer on it (a click on "Ek Koşullar").
//
// The report runs read-only; values typed into the rows reach SQL quoted.
#pragma once

#include "reports/ReportQuery.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDDSet;
namespace Ui {
class TFFilitre;
}

class TFFilitre : public QDialog
{
    Q_OBJECT
public:
    explicit TFFilitre(const QString &reportName, QWidget *parent = nullptr);
    ~TFFilitre() override;

    QString ReportName;
    // The dialog's WHERE text (read by the text engine while it is open).
    QString WhereText;

    QTabWidget *PC = nullptr;
    QPushButton *Raporla = nullptr;
    QPushButton *Vazgec = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BDizayn = nullptr;
    QComboBox *OrderByEdit = nullptr;
    QComboBox *GruplaE = nullptr;
    QLineEdit *ESS = nullptr;
    QLineEdit *EkWhere = nullptr;
    QPlainTextEdit *MMTasarim = nullptr;
    QCheckBox *cb1 = nullptr;
    QList<QComboBox *> TableCB;
    QList<QLineEdit *> EDeger;      // first values
    QList<QLineEdit *> EDegerS;     // last values
    QList<QComboBox *> RGBaglac;

    void FormShow();
    // The captions in the session's language (nothing in Turkish).
    void TranslateCaptions();
    bool LoadReport();
    // "&Raporla" on the first page: the criteria, then the run. False when
    // refused or failed (the message has been shown).
    bool RaporlaClick();
    void RGCiktiTuruClick();
    int OutputKind() const;
    void SetOutputKind(int kind);
    void BtnCopyClick(int row);
    // Up/Down in a value edit (row 0..6, last = the last value edit).
    void BrowseValue(int row, bool last, bool up);
    void BitBtn1Click();
    void BDizaynClick();
    // "Yetkiler": the report's rows of the rights window, after the system password.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void GroupBox7Click();
    void PCChange(int page);

    const rq::ReportFile &Report() const { return m_report; }
    TDDSet *Query() const { return m_q.get(); }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool runReport(const rq::BuiltStatement &b);
    void saveDesignPage();

    std::unique_ptr<Ui::TFFilitre> m_ui;
    rq::ReportFile m_report;
    std::unique_ptr<TDDSet> m_q;
    bool m_shown = false;
};

// Opens the dialog on a user report, modally.
int ShowReportQueryDialog(const QString &reportName, QWidget *parent = nullptr);
