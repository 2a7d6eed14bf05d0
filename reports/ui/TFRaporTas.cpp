/*
 * Lets the user write a SQL statement in the memo MM, run it into the grid DBG through the data
 * set m_q and the shared model m_model, then turn the result into templates, report files,
 * printouts and exports. N2RaporuYkle1Click runs only the first memo line. A SELECT is opened
 * read-only and copied into m_model by fillGrid; any other statement needs the system password and
 * leaves m_q closed. The template, print, Excel and XML actions read the open m_q together with
 * DBG's hidden and moved columns, so they refuse or do nothing until a SELECT has run. Named
 * designs pair the memo text with the gridLayout strings, which AYukleExecute reapplies after
 * rerunning the statement.
 */
#include "TFRaporTas.h"

#include "ExcelExport.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ReportOutputs.h"
#include "ReportQuery.h"
#include "SchemaCatalogue.h"
#include "TDDSet.h"
#include "TFAlanSec.h"
#include "TFFilitre.h"
#include "TFSDM.h"
#include "ui_TFRaporTas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Auto-increment, integer, flag and small-integer columns become Integer, all three date and time
// types become Date, and every other type (text, memo or unknown) falls through to Text.
rq::GridColumn::Kind KindOf(schema::ColType t)
{
    switch (t) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::Flag:
    case schema::ColType::SmallInt: return rq::GridColumn::Integer;
    case schema::ColType::Float: return rq::GridColumn::Float;
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime: return rq::GridColumn::Date;
    default: return rq::GridColumn::Text;
    }
}

// Gives the type label for the table-structure listing. Only text columns show their width, so a
// Text column of size 30 prints as "String(30)". Date, time and date-time all print as "Date".
QString TypeText(schema::ColType t, int size)
{
    switch (t) {
    case schema::ColType::Text: return QStringLiteral("String(%1)").arg(size);
    case schema::ColType::SmallInt: return QStringLiteral("SmallInt");
    case schema::ColType::Int: return QStringLiteral("Integer");
    case schema::ColType::Flag: return QStringLiteral("Boolean");
    case schema::ColType::Float: return QStringLiteral("Float");
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime: return QStringLiteral("Date");
    case schema::ColType::AutoInc: return QStringLiteral("AutoNumber");
    case schema::ColType::Memo: return QStringLiteral("Memo");
    default: return QStringLiteral("UnKnown");
    }
}

}  // namespace

// DBG and dbg2 share one model, so both views always show the same rows. The public pointers alias
// widgets owned by the generated form, which lets ShowReportDesigner and the field chooser reach
// the memo directly.
TFRaporTas::TFRaporTas(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFRaporTas>()), m_q(std::make_unique<TDDSet>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    MM = m_ui->MM;
    tableCB = m_ui->tableCB;
    EBaslik = m_ui->EBaslik;
    RCLABEL = m_ui->RCLABEL;
    cb1 = m_ui->cb1;
    CBOto = m_ui->CBOto;
    DBG = m_ui->DBG;
    // The model is parented to the dialog, so Qt deletes it together with the dialog.
    m_model = new QStandardItemModel(this);
    DBG->setModel(m_model);
    m_ui->dbg2->setModel(m_model);
    // The memo font comes from the station configuration. The size falls back to 9 when the stored
    // text is not a positive integer, e.g. "abc" or "0".
    const QString font = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"),
                                           QStringLiteral("Courier"));
    bool ok = false;
    int size = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                                 QStringLiteral("9")).toInt(&ok);
    QFont f(font, ok && size > 0 ? size : 9);
    f.setStyleHint(QFont::Monospace);
    MM->setFont(f);
    // The combo lists every catalogue table, but index -1 leaves it blank, so BitBtn1Click reports
    // that the table is not found until one is chosen.
    for (const schema::Table &t : schema::Tables())
        tableCB->addItem(QString::fromLatin1(t.name));
    tableCB->setCurrentIndex(-1);

    connect(m_ui->BtnYeni, &QPushButton::clicked, this, &TFRaporTas::YeniRaporaBala1Click);
    connect(m_ui->BtnAc, &QPushButton::clicked, this, &TFRaporTas::RaporuYkle1Click);
    connect(m_ui->BtnCalistir, &QPushButton::clicked, this, &TFRaporTas::N2RaporuYkle1Click);
    connect(m_ui->BtnSablon, &QPushButton::clicked, this, &TFRaporTas::TasarmHazrla1Click);
    connect(m_ui->BtnGoster, &QPushButton::clicked, this, &TFRaporTas::N3RaporuGster1Click);
    connect(m_ui->BtnKaydet, &QPushButton::clicked, this, &TFRaporTas::N4RaporTasarmnKaydet1Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TFRaporTas::BitBtn1Click);
    connect(m_ui->BtnAlanSec, &QPushButton::clicked, this, &TFRaporTas::BtnAlanSecClick);
    connect(m_ui->BtnKapat, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->BtnTasKaydet, &QPushButton::clicked, this, &TFRaporTas::AKaydetExecute);
    // A lambda is needed because clicked carries a bool while AYukleExecute takes a path. Calling
    // it with no argument makes it open the file dialog.
    connect(m_ui->BtnTasAc, &QPushButton::clicked, this, [this] { AYukleExecute(); });
    connect(m_ui->BtnYazdir, &QPushButton::clicked, this, &TFRaporTas::AYazdirExecute);
    connect(m_ui->BtnExcel, &QPushButton::clicked, this, &TFRaporTas::ARivuvezExcelExecute);
    connect(m_ui->BtnXml, &QPushButton::clicked, this, &TFRaporTas::XMLOlarakKaydet1Click);
    connect(m_ui->BtnOtoGenislik, &QPushButton::clicked, this, &TFRaporTas::OtoKolonGenisExecute);
    connect(m_ui->BtnRefresh, &QPushButton::clicked, this, &TFRaporTas::RefreshColumns);
    // cb1 switches the memo between wrapping at the widget width and no wrapping.
    // N2RaporuYkle1Click unchecks it on every run.
    connect(cb1, &QCheckBox::toggled, this,
            [this](bool on) { MM->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
    // With CBOto on, the columns size themselves to their contents and the user can no longer drag
    // them. With it off, widths become manual again.
    connect(CBOto, &QCheckBox::toggled, this, [this](bool on) {
        DBG->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    });
}

TFRaporTas::~TFRaporTas() = default;

// F1 to F5 run the same handlers as the matching buttons and stop there. Every other key goes on
// to QDialog, so Escape and Enter keep their default handling.
void TFRaporTas::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1: RaporuYkle1Click(); return;
    case Qt::Key_F2: N2RaporuYkle1Click(); return;
    case Qt::Key_F3: TasarmHazrla1Click(); return;
    case Qt::Key_F4: N3RaporuGster1Click(); return;
    case Qt::Key_F5: N4RaporTasarmnKaydet1Click(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Ignoring the event keeps the dialog open when the user declines. The data set is closed only
// when the close goes ahead.
void TFRaporTas::closeEvent(QCloseEvent *e)
{
    if (!m_closing &&
        !AskYesNo(QStringLiteral("Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?"))) {
        e->ignore();
        return;
    }
    m_q->Close();
    QDialog::closeEvent(e);
}

// The data set and the grid are reset before any checks run, so a refused or failed statement
// leaves an empty grid and an inactive m_q. Only the first memo line counts; template lines below
// it are never run.
bool TFRaporTas::N2RaporuYkle1Click()
{
    cb1->setChecked(false);
    m_q = std::make_unique<TDDSet>();
    m_model->clear();
    const QString first = MM->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
    // DesignerGuard returns a refusal message for this user level, or an empty string to go on.
    const QString refusal = rq::DesignerGuard(first, UserLevel);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    QString statement = first;
    // Every case-sensitive occurrence of BUGUN is replaced by the text of SQLProgramDate().
    statement.replace(QLatin1String("BUGUN"), SQLProgramDate());
    // Outside SQL Server mode the interval is quoted, so DATEDIFF(d, a, b) becomes DATEDIFF("d",
    // a, b). The match ignores case.
    if (!SqlServerMode)
        statement.replace(QLatin1String("DATEDIFF(d"), QStringLiteral("DATEDIFF(\"d\""), Qt::CaseInsensitive);
    QString error;
    // A non-SELECT statement returns true after it runs without filling the grid, so m_q stays
    // inactive and the data actions stay disabled.
    if (!rq::IsSelectStatement(statement)) {
        if (!AskSystemPassword()) {
            ShowError(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
            return false;
        }
        BusyCursor();
        const bool done = rq::ExecuteChangeStatement(statement, &error);
        // The cursor is restored before any message box, so the dialog never shows a busy cursor.
        NormalCursor();
        if (!done) {
            ShowError(error);
            return false;
        }
        ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        return true;
    }
    // Only the first 100 characters of the statement go to the audit log.
    WriteAuditLog(QStringLiteral("SQL"), QString(), QStringLiteral("SELECT"), statement.left(100));
    BusyCursor();
    const bool opened = rq::OpenReadOnly(m_q.get(), statement, &error);
    NormalCursor();
    if (!opened) {
        ShowError(error);
        return false;
    }
    fillGrid();
    RCLABEL->setText(QStringLiteral(" Listelenen  : ") + QString::number(m_q->RecordCount()));
    // The default title is the table name plus " Listesi". It is set only when the title box is
    // blank, so a typed title is kept.
    if (EBaslik->text().trimmed().isEmpty())
        EBaslik->setText(m_q->TableNameFind() + QStringLiteral(" Listesi"));
    return true;
}

// Rebuilds the model from scratch, with one header per field and one row per record, each value
// converted to text. It walks m_q from First to Eof and then rewinds it to First, so later readers
// start at the first record.
void TFRaporTas::fillGrid()
{
    m_model->clear();
    QStringList headers;
    for (int i = 0; i < m_q->FieldCount(); ++i)
        headers << m_q->FieldName(i);
    m_model->setHorizontalHeaderLabels(headers);
    for (m_q->First(); !m_q->Eof(); m_q->Next()) {
        QList<QStandardItem *> row;
        for (int i = 0; i < m_q->FieldCount(); ++i)
            row << new QStandardItem(m_q->Value(m_q->FieldName(i)).toString());
        m_model->appendRow(row);
    }
    m_q->First();
}

// Does nothing until a statement has been opened.
void TFRaporTas::RefreshColumns()
{
    if (m_q->Active())
        fillGrid();
}

void TFRaporTas::OtoKolonGenisExecute()
{
    // Sizes the columns once. Unlike CBOto, the user can still resize them afterwards.
    DBG->resizeColumnsToContents();
}

// Columns are walked in screen order v and mapped to the logical index i that m_q uses, so the
// template follows the order the user dragged them into. Hidden columns are skipped, and each
// width is the on-screen pixel width.
bool TFRaporTas::TasarmHazrla1Click()
{
    if (!m_q->Active()) {
        ShowError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
        return false;
    }
    // A memo of four or more lines is taken to hold an earlier template already, so the user is
    // asked before more lines are appended.
    if (MM->document()->blockCount() >= 4 && !AskYesNo(QStringLiteral("Önceki Tasarım Silinmemiş ; Emin misiniz ?  ")))
        return false;
    QList<rq::GridColumn> cols;
    for (int v = 0; v < m_model->columnCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        if (DBG->isColumnHidden(i))
            continue;
        rq::GridColumn c;
        c.field = m_q->FieldName(i);
        c.caption = c.field;
        c.pixelWidth = DBG->columnWidth(i);
        c.kind = KindOf(m_q->FieldType(i));
        cols << c;
    }
    for (const QString &line : rq::TemplateForColumns(cols))
        MM->appendPlainText(line);
    return true;
}

// Writes the memo to the report file through QSaveFile, so the file is replaced only when commit
// succeeds. It then opens the report query dialog on that name. The return is the name on success
// and an empty string on any failure, after the message has been shown.
QString TFRaporTas::N3RaporuGster1Click()
{
    // An empty user code becomes "Rapor" before the name is built. Without FSDM the name is built
    // from an empty string.
    if (FSDM && FSDM->UserCode.isEmpty())
        FSDM->UserCode = QStringLiteral("Rapor");
    const QString name = rq::DesignerReportName(FSDM ? FSDM->UserCode : QString());
    const QString path = rq::DesignPathUnder(QStringLiteral("Rpr\\"), name);
    QSaveFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        ShowError(path + QStringLiteral(" yazılamadı."));
        return QString();
    }
    QString text = MM->toPlainText();
    // Qt plain text uses \n, but the file gets \r\n line ends and a final \r\n, so "a\nb" is
    // written as "a\r\nb\r\n".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write((text + QStringLiteral("\r\n")).toUtf8());
    if (!f.commit()) {
        ShowError(path + QStringLiteral(" yazılamadı."));
        return QString();
    }
    ShowReportQueryDialog(name, this);
    return name;
}

// Cancelling the dialog returns silently. The file is read as UTF-8 and CRLF is folded back to \n,
// undoing what the save functions write. Loading switches the memo to Lucida Console at the
// current point size.
void TFRaporTas::RaporuYkle1Click()
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Rapor Dosyaları"), folder,
                                                      QStringLiteral("Rapor Dosyaları (*)"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(path + QStringLiteral(" okunamadı."));
        return;
    }
    MM->setPlainText(QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QFont font(QStringLiteral("Lucida Console"), MM->font().pointSize());
    font.setStyleHint(QFont::Monospace);
    MM->setFont(font);
}

// Writes the same CRLF format as N3RaporuGster1Click, but the user picks the path with RPR as the
// default extension. Thanks to the short-circuit, the first failure among open, write and commit
// stops the chain and shows one message.
void TFRaporTas::N4RaporTasarmnKaydet1Click()
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    const QString path = ReportOutputs()->ChooseSaveFile(QStringLiteral("RPR"), QStringLiteral("Rapor Dosyaları|*.*"), folder);
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    QString text = MM->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!f.open(QIODevice::WriteOnly) || f.write((text + QStringLiteral("\r\n")).toUtf8()) < 0 || !f.commit())
        ShowError(path + QStringLiteral(" yazılamadı."));
}

// The title EBaslik is left as it is; only the memo, the data set and the grid are cleared.
void TFRaporTas::YeniRaporaBala1Click()
{
    if (!AskYesNo(QStringLiteral("Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?")))
        return;
    MM->clear();
    m_q->Close();
    m_model->clear();
}

// Replaces the memo with the table listing: name, two blank lines, a header, dashes, then one line
// per column. Names are padded to 15 characters but never cut, so "KOD" becomes "KOD" plus 12
// spaces, then " :  Integer", and longer names push the type to the right.
void TFRaporTas::BitBtn1Click()
{
    const schema::Table *t = schema::FindTable(tableCB->currentText().trimmed());
    if (!t) {
        ShowError(QStringLiteral("Tablo bulunamadı: ") + tableCB->currentText());
        return;
    }
    if (!AskYesNo(QStringLiteral("Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?")))
        return;
    QStringList lines{QString::fromLatin1(t->name), QString(), QString(), QStringLiteral("Field Name          Field Type "),
                      QStringLiteral("---------------     ------------")};
    for (const schema::Column &c : t->columns)
        lines << QString::fromLatin1(c.name).leftJustified(15, QLatin1Char(' ')) + QStringLiteral(" :  ") +
                     TypeText(c.type, c.width);
    MM->setPlainText(lines.join(QLatin1Char('\n')));
}

// The chooser receives the memo pointer itself, and the modal exec blocks until it closes.
void TFRaporTas::BtnAlanSecClick()
{
    TFAlanSec w(this);
    w.TableName = tableCB->currentText().trimmed();
    w.MM = MM;
    w.exec();
}

// Builds one "header,width,visible" entry per column in screen order, e.g. "ADI,120,1", or
// "KOD,64,0" for a hidden column. AKaydetExecute stores these strings and applyLayout reads them
// back.
QStringList TFRaporTas::gridLayout() const
{
    QStringList out;
    for (int v = 0; v < m_model->columnCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        out << m_model->horizontalHeaderItem(i)->text() + QLatin1Char(',') + QString::number(DBG->columnWidth(i)) +
                   QLatin1Char(',') + (DBG->isColumnHidden(i) ? QLatin1Char('0') : QLatin1Char('1'));
    }
    return out;
}

// Entry n moves every column whose header matches, ignoring case, to screen position n. A width
// that is missing or not positive becomes 64, and the column is hidden only when the third part is
// exactly "0". Entries naming no column are skipped, and unnamed columns end up wherever the moves
// push them.
void TFRaporTas::applyLayout(const QStringList &layout)
{
    for (int n = 0; n < layout.size(); ++n) {
        const QStringList parts = layout.at(n).split(QLatin1Char(','));
        for (int i = 0; i < m_model->columnCount(); ++i) {
            if (m_model->horizontalHeaderItem(i)->text().compare(parts.value(0), Qt::CaseInsensitive) != 0)
                continue;
            DBG->horizontalHeader()->moveSection(DBG->horizontalHeader()->visualIndex(i), n);
            DBG->setColumnWidth(i, parts.value(1).toInt() > 0 ? parts.value(1).toInt() : 64);
            DBG->setColumnHidden(i, parts.value(2) == QLatin1String("0"));
        }
    }
}

// The title doubles as the design name and is required. A second confirmation appears only when a
// design of that name already exists. Returns false on any refusal or save error.
bool TFRaporTas::AKaydetExecute()
{
    const QString title = EBaslik->text().trimmed();
    if (title.isEmpty()) {
        ShowError(QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz"));
        EBaslik->setFocus();
        return false;
    }
    if (!AskYesNo(title + QStringLiteral(" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?")))
        return false;
    if (QFileInfo::exists(rq::NamedDesignPath(title)) &&
        !AskYesNo(title + QStringLiteral(" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?")))
        return false;
    QString error;
    if (!rq::SaveNamedDesign(title, MM->toPlainText(), gridLayout(), &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

// The path comes from the argument or from a dialog in RprX. The title becomes the file name with
// its extension. The layout is applied only after a successful run, because fillGrid must first
// create the columns it names.
bool TFRaporTas::AYukleExecute(const QString &chosen)
{
    QString path = chosen;
    if (path.isEmpty())
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Tasarımı Aç"),
                                            progfolder::EnsureFolder(QStringLiteral("RprX\\")));
    if (path.isEmpty())
        return false;
    QString statement;
    QStringList layout;
    QString error;
    if (!rq::LoadNamedDesign(path, statement, layout, &error)) {
        ShowError(error);
        return false;
    }
    MM->setPlainText(statement);
    EBaslik->setText(QFileInfo(path).fileName());
    if (!N2RaporuYkle1Click())
        return false;
    applyLayout(layout);
    return true;
}

// Builds a fixed-width text report in field order, not screen order, skipping hidden columns. Each
// header and cell is padded or cut to exactly 15 characters and joined by single spaces. With
// three visible columns, for example, every line and the dash rule are 47 characters wide.
void TFRaporTas::AYazdirExecute()
{
    if (!m_q->Active())
        return;
    QStringList lines{EBaslik->text(), QString()};
    QStringList head;
    for (int i = 0; i < m_q->FieldCount(); ++i)
        if (!DBG->isColumnHidden(i))
            head << m_q->FieldName(i).leftJustified(15, QLatin1Char(' '), true);
    lines << head.join(QLatin1Char(' ')) << QString(head.join(QLatin1Char(' ')).size(), QLatin1Char('-'));
    for (m_q->First(); !m_q->Eof(); m_q->Next()) {
        QStringList row;
        for (int i = 0; i < m_q->FieldCount(); ++i)
            if (!DBG->isColumnHidden(i))
                row << m_q->Value(m_q->FieldName(i)).toString().leftJustified(15, QLatin1Char(' '), true);
        lines << row.join(QLatin1Char(' '));
    }
    ReportOutputs()->ShowReportText(EBaslik->text(), lines);
}

// Passes the visible columns as field indexes in screen order. The window title serves as the
// export name.
void TFRaporTas::ARivuvezExcelExecute()
{
    if (!m_q->Active())
        return;
    QList<int> fields;
    for (int v = 0; v < m_model->columnCount(); ++v) {
        const int i = DBG->horizontalHeader()->logicalIndex(v);
        if (!DBG->isColumnHidden(i))
            fields << i;
    }
    BusyCursor();
    ExportToExcelBook(m_q.get(), windowTitle(), fields);
    NormalCursor();
}

void TFRaporTas::XMLOlarakKaydet1Click()
{
    // Writes to Rapor.XML under the program folder, and only while a statement is open.
    if (m_q->Active())
        ReportOutputs()->SaveDataSetXml(m_q.get(), progfolder::ResolvePath(QStringLiteral("Rapor.XML")));
}

// Runs a local, maximized designer with its memo preset and returns the exec result code. The
// dialog is destroyed when the call returns.
int ShowReportDesigner(const QString &text, QWidget *parent)
{
    TFRaporTas w(parent);
    w.MM->setPlainText(text);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    return w.exec();
}
