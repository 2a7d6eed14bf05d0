/*
 * Runs a user report through a query dialog. LoadReport reads the report file into m_report and
 * fills the seven criteria rows, the order combo and the group combo from its field names.
 * RaporlaClick gathers the rows into criteria, builds the statement and passes it to runReport.
 * runReport either executes a data-changing statement after its checks, or opens it read-only into
 * m_q and sends it to the chosen output kind. While the dialog exists, the global
 * ReportQueryWhereCondition and ReportQueryDialogIsOpen point into it, and the destructor resets
 * them. The Tasarım page edits the raw report text and saves it back, then reloads.
 */
#include "ui/reports/TFFilitre.h"

#include "core/base/Clock.h"
#include "reports/Fr3Runners.h"
#include "core/session/Rights.h"
#include "reports/ReportOutputs.h"
#include "reports/Fr3Host.h"
#include "core/net/FtpUpdater.h"
#include "core/session/Messages.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportGlobals.h"
#include "core/sql/SqlError.h"
#include "ui/forms/StdDataWindow.h"
#include "core/session/TDDSet.h"
#include "ui/reports/TFGrafik.h"
#include "ui/reports/TFRaporTas.h"
#include "core/session/TFSDM.h"
#include "ui_TFFilitre.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTabWidget>

namespace {

// Looks up the eight output-kind radio buttons by the names RGCiktiTuru0..7, in order. A missing
// button stays in the list as null, so index k stands for output kind k and callers must check for
// null.
QList<QRadioButton *> KindButtons(QWidget *w)
{
    QList<QRadioButton *> out;
    for (int i = 0; i < 8; ++i)
        out << w->findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru%1").arg(i));
    return out;
}

// Rows per page for printed output, read from the station config with "75" when unset. It is read
// when the dialog is first shown and again after each printed run, to refill ESS.
QString RowsPerPage()
{
    return ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Windows Çıktısında Satır Sayısı"),
                             QStringLiteral("75"));
}

// A caption in the session's language (as it stands in Turkish).
QString Caption(const QString &text)
{
    return CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0 ? text : Translate(text);
}

}  // namespace

// Creates m_q on FSDM->DB, wires the widgets and loads the report before returning. This lets a
// caller inspect Report() before exec, as ShowReportQueryDialog does.
TFFilitre::TFFilitre(const QString &reportName, QWidget *parent)
    : QDialog(parent), ReportName(reportName), m_ui(std::make_unique<Ui::TFFilitre>()), m_q(std::make_unique<TDDSet>(FSDM->DB))
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    PC = m_ui->PC;
    Raporla = m_ui->Raporla;
    Vazgec = m_ui->Vazgec;
    BitBtn1 = m_ui->BitBtn1;
    BDizayn = m_ui->BDizayn;
    OrderByEdit = m_ui->OrderByEdit;
    GruplaE = m_ui->GruplaE;
    ESS = m_ui->ESS;
    EkWhere = m_ui->EkWhere;
    MMTasarim = m_ui->MMTasarim;
    cb1 = m_ui->cb1;
    // The names of the last-value edits are listed by hand because the first two are spelled
    // "Edeger" and the rest "EDeger". Index i then lines up across TableCB, EDeger, EDegerS and
    // RGBaglac.
    const QStringList lastNames = {QStringLiteral("Edeger0s"), QStringLiteral("Edeger1s"), QStringLiteral("EDeger2s"),
                                   QStringLiteral("EDeger3s"), QStringLiteral("EDeger4s"), QStringLiteral("EDeger5s"),
                                   QStringLiteral("EDeger6s")};
    for (int i = 0; i < 7; ++i) {
        TableCB << findChild<QComboBox *>(QStringLiteral("TableCB%1").arg(i));
        TableCB.last()->setMinimumWidth(160);
        EDeger << findChild<QLineEdit *>(QStringLiteral("EDeger%1").arg(i));
        EDegerS << findChild<QLineEdit *>(lastNames.at(i));
        RGBaglac << findChild<QComboBox *>(QStringLiteral("RGBaglac%1").arg(i));
        // Both value edits of each row pass through eventFilter, for Up/Down browsing and for
        // clearing their name labels when the user types.
        EDeger.last()->installEventFilter(this);
        EDegerS.last()->installEventFilter(this);
        connect(findChild<QAbstractButton *>(QStringLiteral("BtnCopy%1").arg(i)), &QAbstractButton::clicked, this,
                [this, i] { BtnCopyClick(i); });
    }
    for (QRadioButton *b : KindButtons(this))
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // toggled also fires for the button that loses its check; only the newly checked
            // button runs RGCiktiTuruClick.
            if (on)
                RGCiktiTuruClick();
        });
    // A click on the extra-conditions group box is caught in eventFilter and opens the SQL
    // designer.
    m_ui->GroupBox7->installEventFilter(this);
    connect(Raporla, &QPushButton::clicked, this, [this] {
        // The same button saves the report text on page 1 and runs the report on any other page.
        // PCChange relabels it to match.
        if (PC->currentIndex() == 1)
            saveDesignPage();
        else
            RaporlaClick();
    });
    connect(Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TFFilitre::BitBtn1Click);
    connect(BDizayn, &QPushButton::clicked, this, &TFFilitre::BDizaynClick);
    connect(m_ui->SpeedButton1, &QAbstractButton::clicked, this, &TFFilitre::SpeedButton1Click);
    connect(m_ui->SpeedButton2, &QAbstractButton::clicked, this, &TFFilitre::SpeedButton2Click);
    connect(PC, &QTabWidget::currentChanged, this, &TFFilitre::PCChange);
    connect(cb1, &QCheckBox::toggled, this, [this](bool on) {
        MMTasarim->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });

    // The WHERE callback captures this, which is why the destructor sets both globals back to
    // nullptr.
    ReportQueryWhereCondition = [this] { return WhereText; };
    ReportQueryDialogIsOpen = [] { return true; };
    LoadReport();
}

// Also clears the condition and title texts left by runs, so they do not reach whatever reads them
// after this dialog.
TFFilitre::~TFFilitre()
{
    ReportQueryWhereCondition = nullptr;
    ReportQueryDialogIsOpen = nullptr;
    ReportConditionText.clear();
    ReportTitleText.clear();
}

void TFFilitre::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs only on the first show event, so later show events do not reset ESS, focus or
    // the design button.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFFilitre::closeEvent(QCloseEvent *e)
{
    // Closing clears the condition and title texts that a run may have set.
    ReportConditionText.clear();
    ReportTitleText.clear();
    QDialog::closeEvent(e);
}

void TFFilitre::FormShow()
{
    ESS->setText(RowsPerPage());
    TranslateCaptions();
    (TableCB.at(0)->isEnabled() ? TableCB.at(0) : TableCB.at(1))->setFocus();
    // Applies the design-button visibility for the output kind that LoadReport checked.
    RGCiktiTuruClick();
}

void TFFilitre::TranslateCaptions()
{
    if (CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0)
        return;
    m_ui->RGCiktiTuru->setTitle(Translate(QStringLiteral("Çıktı Şekli")));
    static const char *const kinds[] = {"Ekran I", "Ekran II", "Excele Gönder", "Dosyaya Ekle", "Grafik Çiz", "XML Oluştur"};
    const QList<QRadioButton *> buttons = KindButtons(this);
    // Only the first six kinds get translated captions; buttons 6 and 7 keep their form text. For
    // example, k=2 gives "&3 " followed by the translation of "Excele Gönder".
    for (int k = 0; k < 6; ++k)
        if (buttons.at(k))
            buttons.at(k)->setText(QLatin1Char('&') + QString::number(k + 1) + QLatin1Char(' ') +
                                   Translate(QString::fromUtf8(kinds[k])));
    PC->setTabText(PC->indexOf(m_ui->Tasarim), Translate(QStringLiteral("&Tasarım")));
    PC->setTabText(PC->indexOf(m_ui->Rapor), Translate(QStringLiteral("&Rapor")));
    BDizayn->setText(Translate(QStringLiteral("&Dizayn")));
    BitBtn1->setText(Translate(QStringLiteral("&Menüye Ekle")));
    // On page 1 the button reads "Kayde&t", as set by PCChange, so its caption is replaced only on
    // page 0.
    if (PC->currentIndex() == 0)
        Raporla->setText(Translate(QStringLiteral("&Raporla")));
    m_ui->NRaporAdi->setText(Translate(QStringLiteral("Dosya Adi :")) + QLatin1Char(' ') + m_report.path);
    m_ui->LAlanAdi->setText(Translate(QStringLiteral("Alan Adı")));
    m_ui->LIlkDeger->setText(Translate(QStringLiteral("İlk Değer")));
    m_ui->LSonDeger->setText(Translate(QStringLiteral("Son Değer")));
    m_ui->GroupBox7->setTitle(Translate(QStringLiteral("Ek Koşullar")));
    m_ui->GBSirala->setTitle(Translate(QStringLiteral("Göre &Sırala")));
    m_ui->LGrupla->setText(Translate(QStringLiteral("Göre Grupla")));
    m_ui->LESS->setText(Translate(QStringLiteral("Sayfadaki Satır Sayısı")));
    Vazgec->setText(Translate(QStringLiteral("&Kapat")));
}

bool TFFilitre::LoadReport()
{
    // The busy cursor covers only the file read, and is restored before any error message.
    BusyCursor();
    QString error;
    const bool ok = rq::LoadReportFile(ReportName, m_report, &error);
    NormalCursor();
    if (!ok) {
        // On failure nothing below runs, so the combos and edits keep what they held before.
        ShowError(error);
        return false;
    }
    // Each combo gets an empty first item so that a row, the order or the group can be left unset.
    // Combo indexes are therefore one above the fieldNames indexes.
    for (QComboBox *cb : TableCB) {
        cb->clear();
        cb->addItem(QString());
        cb->addItems(m_report.fieldNames);
    }
    for (QComboBox *cb : {OrderByEdit, GruplaE}) {
        cb->clear();
        cb->addItem(QString());
        cb->addItems(m_report.fieldNames);
    }
    // The branch: the first free row takes the main connection's branch.
    if (m_report.statement.contains(QLatin1String("SUBEID"), Qt::CaseInsensitive) && FSDM && FSDM->DB &&
        !FSDM->DB->eSUBEID.isEmpty()) {
        // held stops a second row from being locked when a disabled row already shows SUBEID.
        bool held = false;
        for (QComboBox *cb : TableCB)
            held = held || (!cb->isEnabled() && cb->currentText() == QLatin1String("SUBEID"));
        // Locks the first enabled row: column SUBEID, both values set to the connection's eSUBEID,
        // and all three widgets disabled so the branch range cannot be edited.
        for (int i = 0; i < 7 && !held; ++i) {
            if (!TableCB.at(i)->isEnabled())
                continue;
            TableCB.at(i)->setEditText(QStringLiteral("SUBEID"));
            EDeger.at(i)->setText(FSDM->DB->eSUBEID);
            EDegerS.at(i)->setText(FSDM->DB->eSUBEID);
            TableCB.at(i)->setEnabled(false);
            EDeger.at(i)->setEnabled(false);
            EDegerS.at(i)->setEnabled(false);
            held = true;
        }
    }
    // A stock-count report starts at the branch's last count.
    if (m_report.statement.contains(QLatin1String("QBVX_SAYIM2"), Qt::CaseInsensitive)) {
        if (TableCB.at(1)->itemText(0) != QLatin1String("TARIH"))
            TableCB.at(1)->setEditText(QStringLiteral("TARIH"));
        bool numeric = false;
        // A non-numeric UserBranchId falls back to branch 0, so only an integer is put into the
        // SQL text.
        const qlonglong branch = CoreValues.UserBranchId.trimmed().toLongLong(&numeric);
        TDDSet last(FSDM->DB);
        last.CommandText = QStringLiteral("SELECT MAX(TARIH) AS MAXTAR FROM SAYIM2 WHERE SUBEID=") +
                           QString::number(numeric ? branch : 0);
        QString ignored;
        // A false Open, an empty result or a SqlError all leave row 1's values as they were.
        try {
            if (last.Open(&ignored) && !last.IsEmpty()) {
                const QDate d = last.AsDate(QStringLiteral("MAXTAR"));
                if (d.isValid()) {
                    // The first and last values get the same day, so the range covers only that
                    // last count's day.
                    EDeger.at(1)->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
                    EDegerS.at(1)->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
                }
            }
        } catch (const SqlError &) {
            // No count to start from: the row stays empty.
        }
    }
    // The design page shows the report lines joined with '\n'; saveDesignPage turns them back into
    // CRLF lines.
    MMTasarim->setPlainText(m_report.lines.join(QLatin1Char('\n')));
    m_ui->NRaporAdi->setText(Caption(QStringLiteral("Dosya Adi :")) + QLatin1Char(' ') + m_report.path);
    m_ui->LBaslik->setText(m_report.heading);
    // Every load, including a reload after saving or updating, returns to the Rapor page.
    PC->setCurrentIndex(0);
    Raporla->setText(Caption(QStringLiteral("&Raporla")));
    SetOutputKind(m_report.outputKind);
    // The design button appears only for output kind 7, which runReport sends to the FR3 design.
    BDizayn->setVisible(m_report.outputKind == 7);
    return true;
}

int TFFilitre::OutputKind() const
{
    // const_cast is needed only because KindButtons takes a non-const widget for its lookups. When
    // no button is checked, the result is kind 0.
    const QList<QRadioButton *> b = KindButtons(const_cast<TFFilitre *>(this));
    for (int i = 0; i < b.size(); ++i)
        if (b.at(i) && b.at(i)->isChecked())
            return i;
    return 0;
}

void TFFilitre::SetOutputKind(int kind)
{
    const QList<QRadioButton *> b = KindButtons(this);
    // An out-of-range kind, or a kind whose button is missing, leaves the current check unchanged.
    if (kind >= 0 && kind < b.size() && b.at(kind))
        b.at(kind)->setChecked(true);
}

void TFFilitre::RGCiktiTuruClick()
{
    // Only users above level 5 have the design button follow kind changes. For other users it
    // keeps the visibility LoadReport set.
    if (CoreValues.UserLevel > 5)
        BDizayn->setVisible(OutputKind() == 7);
}

bool TFFilitre::RaporlaClick()
{
    // Each of the seven rows becomes one criteria row, with RGBaglac index 1 passed as true and
    // any other index as false.
    rq::Criteria c;
    for (int i = 0; i < 7; ++i)
        c.rows << rq::CriteriaRow{TableCB.at(i)->currentText(), EDeger.at(i)->text(), EDegerS.at(i)->text(),
                                  RGBaglac.at(i)->currentIndex() == 1};
    c.extra = EkWhere->text();
    c.order = OrderByEdit->currentText();
    c.group = GruplaE->currentText();
    // The previous run's WHERE, condition and title texts are cleared before the build, so a
    // failed build leaves them empty for anything reading the globals.
    WhereText.clear();
    ReportConditionText.clear();
    ReportTitleText.clear();
    const rq::BuiltStatement b = rq::BuildCriteria(m_report, c);
    if (!b.error.isEmpty()) {
        ShowError(b.error);
        return false;
    }
    WhereText = b.whereText;
    ReportConditionText = b.conditionText;
    if (!b.templateLines.isEmpty()) {
        // Template lines are written with CRLF endings to a file named like the report under Tsr\.
        // QSaveFile replaces the file only on commit. An empty path or a failed open skips the
        // write without stopping the run.
        const QString tsr = rq::DesignPathUnder(QStringLiteral("Tsr\\"), QFileInfo(m_report.path).fileName());
        QSaveFile f(tsr);
        if (!tsr.isEmpty() && f.open(QIODevice::WriteOnly)) {
            f.write((b.templateLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            f.commit();
        }
    }
    return runReport(b);
}

bool TFFilitre::runReport(const rq::BuiltStatement &b)
{
    if (ReadConfig(QStringLiteral("Rapor Tasarım"), QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"),
                   QStringLiteral("0")) == QLatin1String("1"))
        ShowMessage(b.statement);
    // A statement that is not a SELECT goes through DesignerGuard for the user level, then the
    // system password, then runs on m_q's connection. It never reaches an output kind.
    if (!rq::IsSelectStatement(b.statement)) {
        const QString refusal = rq::DesignerGuard(b.statement, CoreValues.UserLevel);
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            return false;
        }
        // A statement that changes data asks the system password here as in
        // the designer, whichever way the dialog was opened.
        if (!AskSystemPassword()) {
            ShowError(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
            return false;
        }
        QString error;
        if (!rq::ExecuteChangeStatement(m_q->Connection(), b.statement, &error)) {
            ShowError(error);
            return false;
        }
        ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        return true;
    }
    BusyCursor();
    QString error;
    const bool opened = rq::OpenReadOnly(m_q.get(), b.statement, &error);
    NormalCursor();
    if (!opened) {
        ShowError(error);
        return false;
    }
    // The chosen kind is stored in CoreValues.ListOutputKind before dispatch.
    const int kind = OutputKind();
    CoreValues.ListOutputKind = kind;
    bool done = true;
    // Kinds 4, 6 and 7 go to the chart, FR2 and FR3; every other kind takes the print path in
    // default.
    switch (kind) {
    case 4:
        // The chart window's result does not change done.
        ShowChartWindow(m_q.get(), this);
        break;
    case 6:
        ReportTitleText = m_ui->LBaslik->text();
        done = RunFR2DetailReport(m_report.Fr2DesignName(), m_q.get());
        break;
    case 7:
        ReportTitleText = m_ui->LBaslik->text();
        done = RunFR3DetailReport(m_report.DesignName(), m_q.get());
        break;
    default: {
        // ESS is saved to the station config before printing and read back afterwards.
        WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Windows Çıktısında Satır Sayısı"), ESS->text());
        const QString name = QFileInfo(m_report.path).fileName();
        // Without sbl the whole data set prints once and done follows .sent. With sbl, PrintReport
        // runs once per row on the template printer, and done stays true.
        if (!m_report.sbl) {
            done = PrintReport(name, m_q.get(), m_q.get(), QString()).sent;
        } else {
            const QString printer = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Şablon Standart Printer"),
                                                      QString());
            for (m_q->First(); !m_q->Eof(); m_q->Next())
                PrintReport(name, m_q.get(), m_q.get(), printer);
        }
        ESS->setText(RowsPerPage());
        break;
    }
    }
    // m_q is closed after every output kind, so the next run opens it again.
    m_q->Close();
    return done;
}

void TFFilitre::BtnCopyClick(int row)
{
    // Copies the first value into the last value, making a one-value range.
    EDegerS.at(row)->setText(EDeger.at(row)->text());
    EDegerS.at(row)->setFocus();
}

bool TFFilitre::eventFilter(QObject *o, QEvent *e)
{
    // A mouse release on the group box is consumed and opens the designer.
    if (o == m_ui->GroupBox7 && e->type() == QEvent::MouseButtonRelease) {
        GroupBox7Click();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        for (int i = 0; i < 7; ++i) {
            // Finds which row received the key and whether it was the row's last-value edit.
            const bool last = o == EDegerS.at(i);
            if (o != EDeger.at(i) && !last)
                continue;
            // Up and Down are consumed here and never reach the line edit.
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                BrowseValue(i, last, k->key() == Qt::Key_Up);
                return true;
            }
            // Other keys, except Left and Right, clear the name label of the edited value, since
            // the typed text no longer matches it. For i=2 on the last edit, the code tries
            // "EDeger2sadi" and then "Edeger2sadi", because the label names differ in spelling.
            if (k->key() != Qt::Key_Left && k->key() != Qt::Key_Right) {
                const QString label = QStringLiteral("EDeger%1%2adi").arg(i).arg(last ? QStringLiteral("s") : QString());
                if (auto *l = findChild<QLabel *>(label, Qt::FindChildrenRecursively))
                    l->clear();
                if (auto *l = findChild<QLabel *>(QStringLiteral("Edeger%1sadi").arg(i)); l && last)
                    l->clear();
            }
        }
    }
    // Other events, and keys on other widgets, go to the normal handling.
    return QDialog::eventFilter(o, e);
}

void TFFilitre::BrowseValue(int row, bool last, bool up)
{
    QLineEdit *edit = last ? EDegerS.at(row) : EDeger.at(row);
    // The label names follow the spellings that eventFilter also clears.
    QLabel *label = findChild<QLabel *>(last ? QStringLiteral("Edeger%1sadi").arg(row) : QStringLiteral("EDeger%1adi").arg(row));
    const QString column = TableCB.at(row)->currentText().trimmed();
    if (column.isEmpty())
        return;
    // Date columns step one day with no query: Up gives the previous day and Down the next. An
    // empty or unparsable value starts at today.
    if (m_report.IsDate(column)) {
        QDate d = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = zclock::Today();
        else
            d = d.addDays(up ? -1 : 1);
        edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
        if (label)
            label->setText(d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                           QLocale(QLocale::Turkish).dayName(d.dayOfWeek(), QLocale::LongFormat));
        return;
    }
    // Only a plain identifier is placed into the SQL text below, so any other column text stops
    // browsing.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(column).hasMatch())
        return;
    QString statement = m_report.statement;
    // The report's own ORDER BY is cut off because the statement becomes a derived table and the
    // outer query orders by the column.
    const int order = statement.indexOf(QLatin1String(" ORDER BY"), 0, Qt::CaseInsensitive);
    if (order >= 0)
        statement = statement.left(order);
    statement = rq::ExpandReportMacros(statement);
    if (!rq::CheckReportTables(statement, nullptr))
        return;
    // For numeric columns, a comma in the typed text becomes a dot and the value goes in as a
    // number: "12,5" becomes 12.5. Other columns, and empty numeric text, go in through SQLQuote.
    const QString value = m_report.IsNumeric(column) && !edit->text().trimmed().isEmpty()
                              ? QString::number(edit->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 'g', 15)
                              : SQLQuote(edit->text());
    // For column KOD, Up and value 'B', this gives SELECT TOP 1 KOD AS XYZALANI, * FROM (...) AS
    // TBL1 WHERE KOD < 'B' ORDER BY KOD DESC, which is the nearest smaller value. Down gives the
    // nearest greater value.
    const QString sql = QStringLiteral("SELECT TOP 1 ") + column + QStringLiteral(" AS XYZALANI, * FROM (") + statement +
                        QStringLiteral(") AS TBL1 WHERE ") + column + (up ? QStringLiteral(" < ") : QStringLiteral(" > ")) +
                        value + QStringLiteral(" ORDER BY ") + column + (up ? QStringLiteral(" DESC") : QString());
    TDDSet ds(FSDM->DB);
    QString error;
    // When the query fails or finds no neighbour, the edit is left unchanged.
    if (!rq::OpenReadOnly(&ds, sql, &error) || ds.IsEmpty())
        return;
    ds.First();
    edit->setText(ds.Value(QStringLiteral("XYZALANI")).toString());
    if (label) {
        // The label takes the first of column+"ADI", column+"NAME" or "ADI" found among the
        // result's fields, compared without case.
        for (const QString &f : {column + QStringLiteral("ADI"), column + QStringLiteral("NAME"), QStringLiteral("ADI")}) {
            bool has = false;
            for (int i = 0; i < ds.FieldCount(); ++i)
                has = has || ds.FieldName(i).compare(f, Qt::CaseInsensitive) == 0;
            if (has) {
                label->setText(ds.Value(f).toString());
                break;
            }
        }
    }
}

void TFFilitre::BitBtn1Click()
{
    // After a yes, the report's heading and file name are passed to AppendToReportMenu; an error
    // from it is shown.
    if (!AskYesNo(QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?")))
        return;
    QString error;
    if (!rq::AppendToReportMenu(m_report.heading, ReportName, &error)) {
        ShowError(error);
        return;
    }
    ShowInfo(QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
}

// "&Dizayn": the report's own design ("FR3\" + name up to ".RPR" + ".FR3")
// in the designer, its first data set the report's rows; a missing design
// is made empty first.
void TFFilitre::BDizaynClick()
{
    const QString design = m_report.DesignName();
    // When this parameter is "1", the design name must also pass CanList for the user's rights
    // code.
    if (ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                  QStringLiteral("0")) == QLatin1String("1") &&
        !(FSDM && CanList(FSDM->RightsCode, design))) {
        ShowError(design + QStringLiteral(" raporunu almaya yetkili degilsiniz."));
        return;
    }
    const QString path = rq::DesignPathUnder(QStringLiteral("FR3\\"), design);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Geçersiz rapor adı: ") + design);
        return;
    }
    // Cleared closes m_q and clears the condition and title texts on every return after this
    // point, error returns included.
    struct Cleared {
        TDDSet *q;
        ~Cleared()
        {
            q->Close();
            ReportConditionText.clear();
            ReportTitleText.clear();
        }
    } cleared{m_q.get()};
    // The design opens on the report's statement built from empty criteria.
    const rq::BuiltStatement b = rq::BuildCriteria(m_report, rq::Criteria());
    if (!b.error.isEmpty()) {
        ShowError(b.error);
        return;
    }
    QString error;
    if (!rq::OpenReadOnly(m_q.get(), b.statement, &error)) {
        ShowError(error);
        return;
    }
    TFFastReport3 host;
    // The report's rows are data set 1 of the host.
    host.SetDataSet(1, m_q.get());
    host.FileName = path;
    host.DesignFolder = QFileInfo(path).absolutePath();
    const bool missing = !QFileInfo::exists(path);
    // A missing design gets its folder created and an empty design saved, so LoadDesign has a file
    // to read.
    if (missing) {
        QDir().mkpath(host.DesignFolder);
        host.fr.Clear();
        if (!host.SaveDesign(&error)) {
            ShowError(error);
            return;
        }
    }
    if (!host.LoadDesign(path, &error)) {
        ShowError(error);
        return;
    }
    if (missing)
        ShowInfo(QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
    QStringList messages;
    // Each message from setting up the detail queries is shown on its own.
    host.SetUpDetailQueries(m_q->Connection(), true, &messages);
    for (const QString &m : std::as_const(messages))
        ShowInfo(m);
    ReportTitleText = m_ui->LBaslik->text();
    ReportOutputs()->DesignReport(host);
}

void TFFilitre::SpeedButton2Click()
{
    if (!AskYesNo(QStringLiteral("Dosya Morna Bilişim sitesinden güncellenecek. Emin misiniz?")))
        return;
    // The program's updater, with one list: the report, and its design when
    // this program has it.
    QString list = QStringLiteral("RPR\\") + QFileInfo(m_report.path).fileName();
    const QString design = rq::DesignPathUnder(QStringLiteral("FR3\\"), m_report.DesignName());
    if (!design.isEmpty() && QFileInfo(design).isFile())
        list += QStringLiteral(";FR3\\") + QFileInfo(design).fileName();
    ftpupdater::FtpdenDosyaGuncelle(list, QStringLiteral("RPR"));
    // Reloads so the dialog shows whatever the updater fetched.
    LoadReport();
}

void TFFilitre::SpeedButton1Click()
{
    if (!AskSystemPassword())
        return;
    // The rights window of the administration (installed by the program)
    // lists the report's rows; new rows take the report file name.
    if (!TStdDataWindow::OpenRightsWindow) {
        ShowInfo(QStringLiteral("Rapor yetkileri Yetki Tanımları penceresinden verilir."));
        return;
    }
    // The rows are filtered by FORM equal to the quoted report name.
    TStdDataWindow::OpenRightsWindow(ReportName, QStringLiteral("FORM=") + SQLQuote(ReportName));
}

void TFFilitre::GroupBox7Click()
{
    ShowReportDesigner(m_report.lines.join(QLatin1Char('\n')), this);
}

void TFFilitre::PCChange(int page)
{
    // Page 1 is the design page: it shows the report path as the title, the save caption and the
    // wrap checkbox, and is maximized.
    if (page == 1) {
        setWindowTitle(m_report.path);
        Raporla->setText(QStringLiteral("Kayde&t"));
        cb1->setVisible(true);
        showMaximized();
    } else {
        setWindowTitle(QStringLiteral("Sorgu"));
        Raporla->setText(Caption(QStringLiteral("&Raporla")));
        cb1->setVisible(false);
        showNormal();
    }
}

void TFFilitre::saveDesignPage()
{
    if (!AskYesNo(QStringLiteral("Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz")))
        return;
    cb1->setChecked(false);
    QSaveFile f(m_report.path);
    if (m_report.path.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        ShowError(m_report.path + QStringLiteral(" yazılamadı."));
        return;
    }
    QString text = MMTasarim->toPlainText();
    // Editor lines end in '\n'; the file gets CRLF endings and a final CRLF, in UTF-8.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write((text + QStringLiteral("\r\n")).toUtf8());
    // When commit fails, QSaveFile leaves the old file in place.
    if (!f.commit()) {
        ShowError(m_report.path + QStringLiteral(" yazılamadı."));
        return;
    }
    ShowInfo(QStringLiteral("Yaptığınız Değişiklikler Kaydedildi."));
    // Reloads so the criteria and captions follow the saved text.
    LoadReport();
}

int ShowReportQueryDialog(const QString &reportName, QWidget *parent)
{
    TFFilitre w(reportName, parent);
    // An empty path after loading means the dialog is not shown and Rejected is returned.
    if (w.Report().path.isEmpty())
        return QDialog::Rejected;
    return w.exec();
}
