/*
 * Implements the report text viewer, which also serves as the text-file editor. The constructor
 * takes the designer widgets and adds the status bar, the font and file dialogs, the mail action
 * and the pop-up menu, then records itself in FCikti. Showing installs an application-wide event
 * filter, so F1–F9 reach FormKeyDown before the focused control; a hide requested by the program
 * removes it. FormShow reloads the workstation's "Printer" settings on each show the program
 * requests. ShowTextViewer and ShowTextFileEditor create the window, run it modally and free it. A
 * non-empty EditedFile makes F1 save in place and keeps the text editable.
 */
#include "ui/reports/TFCikti.h"

#include "ui/forms/FolderFileDialog.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/RawPrinting.h"
#include "reports/ReportOutputs.h"
#include "ui/reports/TFPrnSetup.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "reports/TextTemplate.h"
#include "ui/reports/WindowsPrinting.h"
#include "ui_TFCikti.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

// Tracks the last constructed viewer; QPointer turns null once that viewer is destroyed.
QPointer<TFCikti> FCikti;

namespace {

// Reads a key of the workstation's "Printer" section, returning def when it is absent.
QString PrinterSetting(const QString &key, const QString &def)
{
    return ReadStationConfig(QStringLiteral("Printer"), key, def);
}

// Writes the lines as UTF-8 text with Windows line ends; false with the error
// shown.
bool WriteTextFile(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    QByteArray data;
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        ShowError(path + QStringLiteral(" : ") + f.errorString());
        return false;
    }
    return true;
}

}  // namespace

TFCikti::TFCikti(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFCikti>())
{
    m_ui->setupUi(this);
    // The designer widgets are copied to public members, so handlers and callers reach them by the
    // names the class declares.
    M = m_ui->M;
    ToolBar1 = m_ui->ToolBar1;
    ToolButton6 = m_ui->ToolButton6;
    ToolButton9 = m_ui->ToolButton9;
    ToolButton1 = m_ui->ToolButton1;
    ToolButton7 = m_ui->ToolButton7;
    ToolButton4 = m_ui->ToolButton4;
    ToolButton11 = m_ui->ToolButton11;
    ToolButton10 = m_ui->ToolButton10;
    ToolButton2 = m_ui->ToolButton2;
    WinCikti = m_ui->WinCikti;
    ESS = m_ui->ESS;
    EFB = m_ui->EFB;

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Inserted first in the bottom row with stretch 1, so the status bar fills the spare width.
    m_ui->BottomLayout->insertWidget(0, StatusBar, 1);

    FD = new QFontDialog(this);
    FD->setObjectName(QStringLiteral("FD"));
    // Points F3 at the program's "Text" folder until an opener calls SetOpenFolder.
    SetOpenFolder(progfolder::EnsureFolder(QStringLiteral("Text\\")));

    SendMail1 = new QAction(QStringLiteral("EMail"), this);
    SendMail1->setObjectName(QStringLiteral("SendMail1"));
    // Both this action and the F7 tool button lead here; the F7 key calls ToolButton11Click
    // instead.
    connect(SendMail1, &QAction::triggered, this, [this] { SendMail1Execute(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FontuDeitir1 = PopupMenu1->addAction(QStringLiteral("Fontu Degistir"));
    FontuDeitir1->setObjectName(QStringLiteral("FontuDeitir1"));
    RaporA1 = PopupMenu1->addAction(QStringLiteral("Rapor Aç"));
    RaporA1->setObjectName(QStringLiteral("RaporA1"));
    Kapat1 = PopupMenu1->addAction(QStringLiteral("Kapat"));
    Kapat1->setObjectName(QStringLiteral("Kapat1"));
    connect(FontuDeitir1, &QAction::triggered, this, [this] { FontuDeitir1Click(); });
    connect(RaporA1, &QAction::triggered, this, [this] { RaporA1Click(); });
    connect(Kapat1, &QAction::triggered, this, [this] { Kapat1Click(); });
    // The editor's own context menu is replaced by PopupMenu1, placed from viewport coordinates.
    M->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(M->viewport()->mapToGlobal(pos)); });

    connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
    connect(ToolButton9, &QToolButton::clicked, this, [this] { ToolButton9Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton7, &QToolButton::clicked, this, [this] { ToolButton7Click(); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    connect(ToolButton11, &QToolButton::clicked, SendMail1, &QAction::trigger);
    connect(ToolButton10, &QToolButton::clicked, this, [this] { ToolButton10Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });

    FCikti = this;
}

TFCikti::~TFCikti()
{
    // The filter is installed on the application, so it has to be removed if the window is
    // destroyed while still shown.
    if (m_preview)
        qApp->removeEventFilter(this);
}

void TFCikti::SetOpenFolder(const QString &folder)
{
    // The old dialog is deleted and built anew, so the folder it is confined to changes.
    delete OD;
    OD = new TFolderFileDialog(this, QString(), folder);
    OD->setObjectName(QStringLiteral("OD"));
    OD->setFileMode(QFileDialog::ExistingFile);
    OD->setAcceptMode(QFileDialog::AcceptOpen);
    OD->setNameFilters({QStringLiteral("Text (*.txt *.TXT *.Txt)"), QStringLiteral("Tüm Dosyalar (*)")});
}

void TFCikti::SetLines(const QStringList &lines)
{
    M->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFCikti::Lines() const
{
    // An empty text gives one empty line, not an empty list.
    return M->toPlainText().split(QLatin1Char('\n'));
}

QFont TFCikti::ScreenFont(const QString &name, const QString &size)
{
    bool ok = false;
    int points = size.trimmed().toInt(&ok);
    // A blank, non-numeric, zero or negative size becomes 9 points; " 12" gives 12.
    if (!ok || points <= 0)
        points = 9;
    QFont f(name);
    f.setPointSize(points);
    // A family the system does not have falls back to a fixed-pitch one.
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

// ---- Show and keys ---------------------------------------------------------------

void TFCikti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_preview keeps the filter from being installed twice across repeated shows.
    if (!m_preview) {
        // Key preview: the window sees every key of its controls first.
        qApp->installEventFilter(this);
        m_preview = true;
    }
    // Only a show the program requests reloads the settings; a spontaneous one, such as a restore
    // from minimized, does not.
    if (!event->spontaneous())
        FormShow();
}

void TFCikti::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, such as minimizing, keeps the filter installed.
    if (m_preview && !event->spontaneous()) {
        qApp->removeEventFilter(this);
        m_preview = false;
    }
    QDialog::hideEvent(event);
}

void TFCikti::FormShow()
{
    ESS->setText(PrinterSetting(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
    EFB->setText(PrinterSetting(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9")));
    M->setFont(ScreenFont(PrinterSetting(QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier")),
                          PrinterSetting(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9"))));
    // Read-only only while the core settings lock screen output and no file is being edited, so
    // the file editor always stays editable.
    M->setReadOnly(CoreValues.ScreenOutputLocked && EditedFile.isEmpty());
    M->setFocus();
}

bool TFCikti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress) {
            // Only the first delivery (to the focused control, or to the window
            // when nothing has the focus), not the propagation to its parents.
            QWidget *target = focusWidget() ? focusWidget() : this;
            // The window check keeps keys typed in another window, such as a dialog opened from
            // here, away from the F-key handling.
            if (w == target && w->window() == this)
                return FormKeyDown(static_cast<QKeyEvent *>(event));
        } else if (event->type() == QEvent::MouseButtonDblClick && w == ToolBar1) {
            ToolBar1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFCikti::FormKeyDown(QKeyEvent *event)
{
    // Any key held with Ctrl passes through, leaving Ctrl shortcuts to the controls.
    if (event->modifiers() & Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F1:
        ToolButton6Click();
        return true;
    case Qt::Key_F2:
        ToolButton9Click();
        return true;
    case Qt::Key_F3:
        ToolButton1Click();
        return true;
    case Qt::Key_F4:
        ToolButton7Click();
        return true;
    case Qt::Key_F5:
        ToolButton4Click();
        return true;
    case Qt::Key_F6:
        // F6 has no tool button; the key alone calls the hint handler.
        ToolButton5Click();
        return true;
    case Qt::Key_F7:
        // The F7 key opens an empty mail, unlike the F7 button, which mails the text through
        // SendMail1.
        ToolButton11Click();
        return true;
    case Qt::Key_F8:
        ToolButton10Click();
        return true;
    case Qt::Key_F9:
        ToolButton2Click();
        return true;
    default:
        // Other keys reach the focused control unchanged.
        return false;
    }
}

// ---- Tool buttons ---------------------------------------------------------------------

void TFCikti::ToolButton6Click()
{
    // When a file is being edited, Yes saves it in place; No and Cancel both return without
    // writing.
    if (!EditedFile.isEmpty()) {
        if (AskYesNoCancel3(EditedFile + QLatin1Char(' ') + Translate(QStringLiteral("Kaydedilsin mi ?"))) ==
            YesNoCancel::Yes)
            WriteTextFile(EditedFile, Lines());
        return;
    }
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Text\\"));
    const QString file = ReportOutputs()->ChooseSaveFile(QStringLiteral("TXT"), QStringLiteral("Text|*.txt"), folder);
    // An empty result writes nothing.
    if (file.isEmpty())
        return;
    if (AskYesNoCancel3(file + QLatin1Char(' ') + Translate(QStringLiteral("Kaydedilsin mi ?"))) != YesNoCancel::Yes)
        return;
    WriteTextFile(file, Lines());
}

void TFCikti::ToolButton9Click()
{
    FD->setCurrentFont(M->font());
    if (FD->exec() != QDialog::Accepted)
        return;
    const QFont f = FD->selectedFont();
    M->setFont(f);
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"), f.family());
    // A font sized in pixels reports pointSize -1, so at least 1 is stored.
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                       QString::number(qMax(1, f.pointSize())));
}

void TFCikti::ToolButton1Click()
{
    if (OD->exec() != QDialog::Accepted)
        return;
    const QString file = OD->ChosenFile();
    // An empty choice is treated as a file outside the dialog's folder and is refused with a
    // message.
    if (file.isEmpty()) {
        ShowError(TFolderFileDialog::OutsideText(OD->Folder()));
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(file + QStringLiteral(" : ") + f.errorString());
        return;
    }
    QString text = textcodec::DecodeLegacyText(f.readAll());
    // Line ends are normalized: CR LF and a lone CR become LF. One trailing newline is dropped, so
    // it does not add an empty last line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    M->setPlainText(text);
}

void TFCikti::ToolButton7Click()
{
    QPrinter &printer = SharedPrinter();
    printer.setDocName(windowTitle());
    // Cancelling the printer setup prints nothing.
    if (!ShowPrinterSetup(printer, this))
        return;
    TWinPrintSettings s = TWinPrintSettings::Read();
    // The window's two fields override the stored lines per page and font size for this print
    // only.
    s.linesPerPage = ESS->text();
    s.fontSize = EFB->text();
    const QStringList lines = Lines();
    // The orientation is chosen from the lines and settings, starting from the one the setup
    // dialog left.
    printer.setPageOrientation(ChooseOrientation(lines, printer.pageLayout().orientation(), s));
    // With printRichEdit, the editor prints itself as shown, without using the lines per page or
    // the font size.
    if (s.printRichEdit) {
        printer.setDocName(QStringLiteral("Ekrandan Yazıcıya"));
        M->print(&printer);
        return;
    }
    PrintTextOnWindowsPrinter(printer, lines, s);
}

void TFCikti::ToolButton4Click()
{
    QString chosen;
    if (!ChooseRawPrinter(QString(), chosen))
        return;
    QString header1, header2;
    // The header pair of the last report expansion is passed to the raw print.
    LastPageHeader(&header1, &header2);
    const QStringList lines = Lines();
    // The wait cursor covers the raw print and is restored after it returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    PrintTextDos(lines, header1, header2, chosen);
    QGuiApplication::restoreOverrideCursor();
}

void TFCikti::ToolButton5Click()
{
    ShowInfo(QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
}

void TFCikti::ToolButton11Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:")));
}

void TFCikti::SendMail1Execute()
{
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(windowTitle()) + "&body=" +
                             QUrl::toPercentEncoding(Lines().join(QStringLiteral("\r\n")));
    QDesktopServices::openUrl(QUrl::fromEncoded("mailto:?" + query));
}

void TFCikti::ToolButton10Click()
{
    ShowFormModal(FPrnSetup);
}

void TFCikti::ToolButton2Click()
{
    // Closes with result 2, which exec() returns to the opener.
    done(2);
}

void TFCikti::FontuDeitir1Click()
{
    ToolButton9Click();
}

void TFCikti::RaporA1Click()
{
    ToolButton1Click();
}

void TFCikti::Kapat1Click()
{
    done(2);
}

void TFCikti::ToolBar1DblClick()
{
    const int lines = M->blockCount();
    bool ok = false;
    const int pageLines = PrinterSetting(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")).trimmed().toInt(&ok);
    // Without paging on the raw printer (fewer than 4 lines a page) it is one page.
    const int pages = ok && pageLines >= 4 ? lines / (pageLines - 2) : 1;
    ShowMessage(Translate(QStringLiteral("Satir Sayisi:")) + QString::number(lines) + QStringLiteral("  ") +
                Translate(QStringLiteral("Yaklaşık Sayfa Sayısı:")) + QString::number(pages));
}

// ---- Opening -------------------------------------------------------------------------

void ShowTextViewer(const QString &caption, const QStringList &lines, const QString &openFolder)
{
    // The viewer stands over the modal window that is open, else over the main window.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = MainForm();
    // unique_ptr frees the viewer once exec() returns, and FCikti then turns null.
    std::unique_ptr<TFCikti> viewer(new TFCikti(parent));
    viewer->setWindowTitle(caption);
    viewer->SetLines(lines);
    if (!openFolder.isEmpty())
        viewer->SetOpenFolder(openFolder);
    viewer->setWindowModality(Qt::ApplicationModal);
    viewer->exec();
}

bool ShowTextFileEditor(const QString &path)
{
    if (!TFolderFileDialog::IsInFolder(path, progfolder::ProgramFolder())) {
        ShowError(TFolderFileDialog::OutsideText(progfolder::ProgramFolder()));
        return false;
    }
    QStringList lines;
    QFile f(path);
    // A missing file opens empty, and F1 then creates it.
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            ShowError(path + QStringLiteral(" : ") + f.errorString());
            return false;
        }
        QString text = textcodec::DecodeLegacyText(f.readAll());
        // The line ends are handled as in F3 opening, so the lines match what F1 writes back with
        // CR LF.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        lines = text.split(QLatin1Char('\n'));
    }
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = MainForm();
    std::unique_ptr<TFCikti> editor(new TFCikti(parent));
    editor->setWindowTitle(QFileInfo(path).fileName());
    // EditedFile is set before exec, so FormShow keeps the text editable and F1 saves to this
    // path.
    editor->EditedFile = path;
    editor->SetLines(lines);
    editor->setWindowModality(Qt::ApplicationModal);
    editor->exec();
    // True once the editor has run, whether or not the user saved.
    return true;
}
