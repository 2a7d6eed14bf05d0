/*
 * Implements the message list, SMS sending, help, update report and message dialogs, and connects
 * them to the sign-in, the FTP updater, the filter-row windows and the help button. TFMesaj
 * switches between a list page and a record page, and the record page serves both reading and
 * writing depending on m_writing. TFSendSMS fills in its credentials, asks the gateway for credit
 * and originators, then sends to each number through the same routine as its single Send button.
 * TFHelp reads and writes two text files per window. Every window here is parented to the main
 * form.
 */
#include "ui/admin/MessageWindows.h"

#include "core/base/Clock.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TFSDM.h"
#include "ui/admin/TFRehber.h"
#include "ui/forms/TFSimple.h"
#include "core/sql/TRivuvezDB.h"
#include "core/session/UserLogin.h"
#include "ui_TFHelp.h"
#include "ui_TFMesaj.h"
#include "ui_TFMesajForm.h"
#include "ui_TFSendSMS.h"
#include "ui_TFStdFtp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// Windows opened from this file belong to the main form, not to whichever window is active.
QWidget *Owner()
{
    return MainForm();
}

// A missing or unreadable file gives an empty text, so a window without help opens blank.
QString ReadText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The file is truncated first, so it holds only the new text. If it cannot be opened, nothing is
// written and no error is shown.
void WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

}  // namespace

// ---- TFMesaj ----------------------------------------------------------------------------------

TFMesaj::TFMesaj(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFMesaj>())
{
    m_ui->setupUi(this);
    QTableWidget *g = m_ui->Grid;
    g->setColumnCount(3);
    g->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Gönderen"), QStringLiteral("Mesaj")});
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // The receivers: every row of USER, by code and by name.
    QString e;
    // When Run gives nothing or no rows, both combos hold only their blank first item.
    auto q = FSDM->DB->Run(QStringLiteral("SELECT KODU, ADI FROM [USER] ORDER BY KODU"), &e);
    // Both combos start with the same blank item, so an index in one names the same user in the
    // other. The two connects below rely on that.
    m_ui->dblkcbbALANKODU->addItem(QString());
    m_ui->dblkcbbALANADI->addItem(QString());
    while (q && q->next()) {
        m_ui->dblkcbbALANKODU->addItem(q->value(0).toString());
        m_ui->dblkcbbALANADI->addItem(q->value(1).toString());
    }
    // Each combo follows the other's index. QComboBox emits currentIndexChanged only on a real
    // change, so the mirrored call does not loop.
    connect(m_ui->dblkcbbALANKODU, &QComboBox::currentIndexChanged, m_ui->dblkcbbALANADI, &QComboBox::setCurrentIndex);
    connect(m_ui->dblkcbbALANADI, &QComboBox::currentIndexChanged, m_ui->dblkcbbALANKODU, &QComboBox::setCurrentIndex);
    connect(m_ui->CBHEPSI, &QCheckBox::toggled, this, &TFMesaj::Reopen);
    connect(m_ui->BtnEkle, &QPushButton::clicked, this, &TFMesaj::AEkleExecute);
    connect(m_ui->BtnAc, &QPushButton::clicked, this, &TFMesaj::OpenCurrent);
    connect(m_ui->Grid, &QTableWidget::cellDoubleClicked, this, &TFMesaj::OpenCurrent);
    connect(m_ui->BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BtnKaydet, &QPushButton::clicked, this, &TFMesaj::BtnKaydetClick);
    connect(m_ui->BtnVazgec, &QPushButton::clicked, this, &TFMesaj::showList);
    connect(m_ui->chkAll, &QCheckBox::toggled, this, [this](bool all) {
        m_ui->dblkcbbALANKODU->setEnabled(!all);
        m_ui->dblkcbbALANADI->setEnabled(!all);
    });
    // The record page stays disabled until a message is opened or a new one is begun.
    m_ui->Pages->setTabEnabled(1, false);
    Reopen();
}

TFMesaj::~TFMesaj() = default;

void TFMesaj::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_ui->Grid->setFocus();
}

void TFMesaj::Reopen()
{
    QString e;
    // The rows are kept so that a grid row number indexes m_rows directly. CBHEPSI is passed on to
    // choose which messages are listed.
    m_rows = usermessages::List(*FSDM->DB, FSDM->UserCode, m_ui->CBHEPSI->isChecked(), &e);
    if (!e.isEmpty())
        ShowError(e);
    QTableWidget *g = m_ui->Grid;
    g->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const usermessages::Message &m = m_rows.at(r);
        g->setItem(r, 0, new QTableWidgetItem(m.when.toString(QStringLiteral("dd.MM.yyyy hh:mm"))));
        // The sender's name when known, otherwise the sender's code.
        g->setItem(r, 1, new QTableWidgetItem(m.fromName.isEmpty() ? m.from : m.fromName));
        // Only the first line of each message goes into the grid; the full text shows on the
        // record page.
        g->setItem(r, 2, new QTableWidgetItem(m.text.section(QLatin1Char('\n'), 0, 0)));
    }
    g->resizeColumnsToContents();
    if (!m_rows.isEmpty())
        g->selectRow(0);
}

void TFMesaj::showList()
{
    // Returning to the list clears the draft flag and the current id, so a later Kaydet writes
    // nothing.
    m_writing = false;
    m_currentId = 0;
    m_ui->Pages->setTabEnabled(0, true);
    m_ui->Pages->setCurrentIndex(0);
    m_ui->Pages->setTabEnabled(1, false);
}

void TFMesaj::AEkleExecute()
{
    m_writing = true;
    m_currentId = 0;
    // A new message is stamped with the current time, and the sender shown is the signed-in user's
    // full name or, without one, the user code.
    m_ui->TARIH->setText(zclock::Now().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    m_ui->GONDERENADI->setText(FSDM->UserFullName.isEmpty() ? FSDM->UserCode : FSDM->UserFullName);
    // Index 0 is the blank receiver, so nobody is chosen until the user picks one.
    m_ui->dblkcbbALANKODU->setCurrentIndex(0);
    m_ui->dblkcbbALANKODU->setEnabled(true);
    m_ui->dblkcbbALANADI->setEnabled(true);
    m_ui->MemoMesaj->clear();
    m_ui->MemoMesaj->setReadOnly(false);
    m_ui->chkAll->setChecked(false);
    m_ui->chkAll->setVisible(true);
    m_ui->dbchkOKUNDU->setVisible(false);
    m_ui->BtnKaydet->setText(QStringLiteral("&Gönder"));
    m_ui->Pages->setTabEnabled(1, true);
    m_ui->Pages->setCurrentIndex(1);
    // Only one page is enabled at a time, so the list cannot be reached until the draft is sent or
    // cancelled.
    m_ui->Pages->setTabEnabled(0, false);
    m_ui->dblkcbbALANKODU->setFocus();
}

void TFMesaj::OpenCurrent()
{
    const int r = m_ui->Grid->currentRow();
    // Nothing happens without a current row or with a row beyond m_rows.
    if (r < 0 || r >= m_rows.size())
        return;
    const usermessages::Message &m = m_rows.at(r);
    m_writing = false;
    m_currentId = m.id;
    m_ui->TARIH->setText(m.when.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    m_ui->GONDERENADI->setText(m.fromName.isEmpty() ? m.from : m.fromName);
    // findText gives -1 for a receiver no longer in USER; qMax turns that into the blank item 0.
    m_ui->dblkcbbALANKODU->setCurrentIndex(qMax(0, m_ui->dblkcbbALANKODU->findText(m.to)));
    m_ui->dblkcbbALANKODU->setEnabled(false);
    m_ui->dblkcbbALANADI->setEnabled(false);
    m_ui->MemoMesaj->setPlainText(m.text);
    m_ui->MemoMesaj->setReadOnly(true);
    m_ui->chkAll->setVisible(false);
    m_ui->dbchkOKUNDU->setVisible(true);
    m_ui->dbchkOKUNDU->setChecked(m.read);
    m_ui->dbchkOKUNDU->setEnabled(false);
    // In reading mode the same button marks the message read instead of sending it.
    m_ui->BtnKaydet->setText(QStringLiteral("&Okudum"));
    m_ui->Pages->setTabEnabled(1, true);
    m_ui->Pages->setCurrentIndex(1);
    m_ui->Pages->setTabEnabled(0, false);
}

void TFMesaj::BtnKaydetClick()
{
    QString e;
    if (!m_writing) {
        // Reading: an opened message is marked read; with id 0 nothing is written.
        if (m_currentId != 0 && !usermessages::MarkRead(*FSDM->DB, m_currentId, &e)) {
            ShowError(e);
            return;
        }
    } else if (m_ui->chkAll->isChecked()) {
        if (usermessages::SendToAll(*FSDM->DB, FSDM->UserCode, m_ui->MemoMesaj->toPlainText(), zclock::Now(), &e) < 0) {
            ShowError(e);
            return;
        }
    } else {
        const QString to = m_ui->dblkcbbALANKODU->currentText();
        if (!usermessages::Send(*FSDM->DB, FSDM->UserCode, to, m_ui->MemoMesaj->toPlainText(), zclock::Now(), &e)) {
            // A missing receiver is shown as a warning rather than as an error.
            if (e == usermessages::NoReceiverText())
                ShowWarning(e);
            else
                ShowError(e);
            return;
        }
    }
    // Each success returns to the list and reloads it, so the new state shows. A failure leaves
    // the record page as it was.
    showList();
    Reopen();
}

// ---- TFSendSMS --------------------------------------------------------------------------------

TFSendSMS::TFSendSMS(const QStringList &numbers, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFSendSMS>()), m_numbers(numbers)
{
    m_ui->setupUi(this);
    // The gateway takes its settings, while the form fields start empty and are filled only by
    // BtnMesajGonderClick or by hand.
    m_gateway.useSettings();
    m_ui->memMsg->clear();
    m_ui->txtCredit->clear();
    m_ui->cmbOriginator->clear();
    m_ui->txtUser->clear();
    m_ui->txtPw->clear();
    m_ui->txtCompany->clear();
    m_ui->txtGSMNu->clear();
    connect(m_ui->BtnMesajGonder, &QPushButton::clicked, this, &TFSendSMS::BtnMesajGonderClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnGetCreditOriginator, &QPushButton::clicked, this, &TFSendSMS::btnGetCreditOriginatorClick);
    connect(m_ui->btnSend, &QPushButton::clicked, this, [this] {
        // A send made by hand gets the same kind of log name as a list send. It is made once and
        // kept for later sends.
        if (m_logName.isEmpty())
            m_logName = QStringLiteral("SMS") +
                        QString::number(qint64(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(zclock::Now()) /
                                               86400LL)) + QStringLiteral(".Txt");
        QString failure;
        // Failures that already showed their own notice leave failure empty, so nothing more is
        // shown.
        if (!btnSendClick(&failure) && !failure.isEmpty())
            ShowError(failure);
    });
}

TFSendSMS::~TFSendSMS() = default;

bool TFSendSMS::btnGetCreditOriginatorClick()
{
    // All three credentials are needed before the gateway is asked.
    if (m_ui->txtUser->text().isEmpty() || m_ui->txtPw->text().isEmpty() || m_ui->txtCompany->text().isEmpty()) {
        ShowMessage(QStringLiteral("Bağlantı parametreleri eksik.Lütfen bilgilerinizi kontrol ediniz"));
        return false;
    }
    const sms::Credentials c{m_ui->txtUser->text(), m_ui->txtCompany->text(), m_ui->txtPw->text()};
    // Three outcomes are told apart: no answer, a code message from the service shown as
    // information, or data parsed into the credit and the originators.
    const sms::Answer a = m_gateway.request(sms::CreditRequest(c));
    if (!a.ok) {
        ShowError(QStringLiteral("Sunucudan bilgi alınamıyor. (393)") + QLatin1Char('\n') + a.error);
        return false;
    }
    if (!a.codeMessage.isEmpty()) {
        ShowInfo(a.codeMessage);
        return false;
    }
    const sms::CreditInfo info = sms::ParseCredit(a.data);
    m_ui->txtCredit->setText(info.credit);
    // The originator list is replaced and its first entry chosen, so btnSendClick finds a current
    // originator.
    m_ui->cmbOriginator->clear();
    m_ui->cmbOriginator->addItems(info.originators);
    if (m_ui->cmbOriginator->count() > 0)
        m_ui->cmbOriginator->setCurrentIndex(0);
    return true;
}

bool TFSendSMS::btnSendClick(QString *failure)
{
    if (m_ui->txtUser->text().isEmpty() || m_ui->txtPw->text().isEmpty() || m_ui->txtCompany->text().isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen kullanıcı bilgilerinizi tam olarak giriniz"));
        return false;
    }
    // Credit and originator are filled only by a successful btnGetCreditOriginatorClick, so this
    // check forces that call to come first.
    if (m_ui->txtCredit->text().isEmpty() || m_ui->cmbOriginator->currentText().isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen \"Bilgileri İste\" butonuna basarak") + QLatin1Char('\n') +
                 QStringLiteral("Kredi ve Originator bilgilerinizi ayarlayınız"));
        return false;
    }
    const QString message = m_ui->memMsg->toPlainText();
    if (message.isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen mesajınızı giriniz"));
        return false;
    }
    // The number is trimmed before it is sent and logged.
    const QString number = m_ui->txtGSMNu->text().trimmed();
    if (number.isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen telefon numarasını giriniz"));
        return false;
    }
    const sms::Credentials c{m_ui->txtUser->text(), m_ui->txtCompany->text(), m_ui->txtPw->text()};
    const sms::Answer a = m_gateway.request(sms::SendRequest(c, message, number));
    if (!a.ok) {
        // Only a missing answer fills failure, and that is what stops the loop in
        // BtnMesajGonderClick.
        if (failure)
            *failure = QStringLiteral("SMS gönderilemedi: ") + number + QLatin1Char('\n') + a.error;
        return false;
    }
    // The number is logged whenever the request was answered, even if a code message follows.
    if (!m_logName.isEmpty())
        WriteActionLog(m_logName, number);
    // A code message counts as not sent and leaves failure empty, so the list loop goes on to the
    // next number.
    if (!a.codeMessage.isEmpty()) {
        ShowInfo(a.codeMessage);
        return false;
    }
    // m_sent counts only numbers accepted without a code message.
    ++m_sent;
    return true;
}

void TFSendSMS::BtnMesajGonderClick()
{
    if (m_ui->memMsg->toPlainText().isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen mesajınızı giriniz"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Mesaj Seçili Tüm Kişilere Gönderilecektir")))
        return;
    // The password comes from the settings; when it is empty the user is asked for it. Cancelling
    // or giving an empty answer ends the send before any request.
    const sms::Credentials settings = sms::CredentialsFromSettings();
    QString password = settings.password;
    if (password.isEmpty()) {
        Prompter *p = CurrentPrompter();
        if (!p || !p->inputPassword(QStringLiteral("Şifre"), password) || password.isEmpty())
            return;
    }
    m_ui->txtUser->setText(settings.user);
    m_ui->txtCompany->setText(settings.company);
    m_ui->txtPw->setText(password);
    // Credit and originators are fetched with these credentials first; if that fails, no number is
    // tried.
    if (!btnGetCreditOriginatorClick())
        return;
    // "SMS" + the thousandths of days since 30.12.1899, as the old log names were.
    const qint64 ms = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(zclock::Now());
    // Dividing by 86400 turns milliseconds into thousandths of a day. For example, a whole day of
    // 86,400,000 ms gives 1000, so sends within the same 86.4 seconds share one log name.
    m_logName = QStringLiteral("SMS") + QString::number(ms / 86400LL) + QStringLiteral(".Txt");
    // The message text is logged once here, and each number is then logged by btnSendClick.
    WriteActionLog(m_logName, m_ui->memMsg->toPlainText());
    // From the last selected row to the first; a refused number goes on to
    // the next, a failed request ends the loop.
    for (int i = int(m_numbers.size()) - 1; i >= 0; --i) {
        // Blank entries in the number list are skipped.
        const QString n = m_numbers.at(i).trimmed();
        if (n.isEmpty())
            continue;
        m_ui->txtGSMNu->setText(n);
        QString failure;
        if (!btnSendClick(&failure) && !failure.isEmpty()) {
            ShowError(failure);
            break;
        }
    }
    // The log opens and the dialog closes as accepted even when the loop stopped early.
    OpenInNotepad(QStringLiteral("Actions\\") + m_logName);
    accept();
}

// ---- TFHelp -----------------------------------------------------------------------------------

TFHelp::TFHelp(const QString &windowName, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFHelp>()), m_name(windowName)
{
    m_ui->setupUi(this);
    m_ui->LDosya->setText(windowName);
    // The folder is created before reading, so saving later has somewhere to write.
    progfolder::EnsureFolder(QStringLiteral("Help\\"));
    m_ui->HelpText->setPlainText(ReadText(HelpFile(m_name)));
    m_ui->HelpText->setReadOnly(true);
    m_ui->KullaniciText->setPlainText(ReadText(NotesFile(m_name)));
    // The notes start unmodified, so closing asks only after the user has changed them.
    m_ui->KullaniciText->document()->setModified(false);
    m_ui->PageControl1->setCurrentIndex(0);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *save = new QAction(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("Kaydet"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    auto *writable = new QAction(QStringLiteral("Yazılabilir Yap"), this);
    writable->setObjectName(QStringLiteral("Yazlabilir1"));
    addAction(save);
    addAction(writable);
    connect(save, &QAction::triggered, this, &TFHelp::Kaydet);
    connect(writable, &QAction::triggered, this, &TFHelp::MakeWritable);
    connect(m_ui->BtnKapat, &QPushButton::clicked, this, &TFHelp::BtnKapatClick);
}

TFHelp::~TFHelp() = default;

QString TFHelp::HelpFile(const QString &windowName)
{
    // A window name is a component name; anything else stays out of the folder.
    QString n = windowName;
    // For example, FMain.Form-1 becomes FMainForm1.
    n.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return progfolder::ResolvePath(QStringLiteral("Help\\") + n);
}

QString TFHelp::NotesFile(const QString &windowName)
{
    // The notes file is the help path with Ek appended, so the two files sit side by side.
    return HelpFile(windowName) + QStringLiteral("Ek");
}

void TFHelp::MakeWritable()
{
    // The help text is read-only until this is called, while the notes are always editable.
    m_ui->HelpText->setReadOnly(false);
}

void TFHelp::Kaydet()
{
    if (!AskYesNo(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    // Both files are written whether changed or not. Only the notes' modified flag is cleared,
    // because only that flag is checked on close.
    WriteText(HelpFile(m_name), m_ui->HelpText->toPlainText());
    WriteText(NotesFile(m_name), m_ui->KullaniciText->toPlainText());
    m_ui->KullaniciText->document()->setModified(false);
}

void TFHelp::BtnKapatClick()
{
    // Closing saves only the notes, never the help text. Answering no keeps the dialog open.
    if (m_ui->KullaniciText->document()->isModified()) {
        if (!AskYesNo(QStringLiteral("Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
            return;
        WriteText(NotesFile(m_name), m_ui->KullaniciText->toPlainText());
    }
    accept();
}

void TFHelp::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();   // without saving
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- TFStdFtp ---------------------------------------------------------------------------------

TFStdFtp::TFStdFtp(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFStdFtp>())
{
    m_ui->setupUi(this);
    connect(m_ui->btnFtpdenSetupindir, &QPushButton::clicked, this, &TFStdFtp::btnFtpdenSetupindirClick);
    connect(m_ui->BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
}

TFStdFtp::~TFStdFtp() = default;

void TFStdFtp::Show(const ftpupdater::Report &report)
{
    // Arrived files go to one list, with the unchecked ones noted as checked by size only; failed
    // files go to the other list.
    for (const QString &l : report.arrived)
        m_ui->mmGeldi->appendPlainText(l);
    for (const QString &l : report.unchecked)
        m_ui->mmGeldi->appendPlainText(l + QStringLiteral(" : sitede sağlama listesi yok, yalnız boyutu denetlendi."));
    for (const QString &l : report.failed)
        m_ui->mmGelmedi->appendPlainText(l);
    m_ui->pnlStatus->setText(report.status);
}

void TFStdFtp::btnFtpdenSetupindirClick()
{
    // The download's report is appended below what the lists already show.
    const ftpupdater::Report r = ftpupdater::DownloadSetupPackage(ftpupdater::SetupAccount(), ftpupdater::SetupFolder(),
                                                                 QStringLiteral("VersiyonUpgrade"), QString());
    Show(r);
    // When some files failed, no message box appears; the failed list in the window serves as the
    // notice.
    if (r.noInternet)
        ShowInfo(ftpupdater::NoInternetText());
    else if (r.failedFiles.isEmpty())
        // Downloaded only: the package is unpacked by the person who checks it.
        ShowInfo(QStringLiteral("Setup paketi program klasörüne indirildi: VersiyonUpgrade.rar") + QLatin1Char('\n') +
                 QStringLiteral("Paket program tarafından açılmaz; kontrol ettikten sonra elle kurunuz."));
}

// ---- TFMesajForm -----------------------------------------------------------------------------

TFMesajForm::TFMesajForm(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFMesajForm>())
{
    SetupContent(*m_ui);
    Label1 = m_ui->Label1;
    setObjectName(QStringLiteral("FMesajForm"));
    setWindowTitle(QStringLiteral("Rivuvez Dialog"));
    setSizeGripEnabled(true);
    SBHelp->hide();
    BtnPost->setText(QStringLiteral("&Tamam"));
    // The form starts with empty text and Vazgeç visible; callers then change these with
    // SetMessage.
    SetMessage(QString(), true);
}

TFMesajForm::~TFMesajForm() = default;

void TFMesajForm::SetMessage(const QString &text, bool cancelVisible, int fontSize, const QColor &color)
{
    Label1->setText(text);
    QFont f = Label1->font();
    // A size of 0 or less falls back to 10 points.
    f.setPointSize(fontSize > 0 ? fontSize : 10);
    Label1->setFont(f);
    QPalette p = Label1->palette();
    // An invalid colour takes the form's own text colour, so no earlier colour stays on the label.
    p.setColor(QPalette::WindowText, color.isValid() ? color : palette().color(QPalette::WindowText));
    Label1->setPalette(p);
    BtnVazgec->setVisible(cancelVisible);
}

void TFMesajForm::FormShow()
{
    TFSimple::FormShow();
    // Focus moves to Tamam after the base show, so pressing Enter confirms.
    BtnPost->setFocus();
}

int ShowMesajForm(const QString &text, bool cancelVisible, int fontSize, const QColor &color)
{
    TFMesajForm w(Owner());
    w.SetMessage(text, cancelVisible, fontSize, color);
    // The form lives on the stack and is gone once exec returns.
    return w.exec();
}

// ---- Installation -----------------------------------------------------------------------------

bool UpdateFilesFromFtp(const QString &list, const QString &defaultFolder)
{
    // This passes straight to the updater; the result window comes from the ShowUpdateWindow hook
    // installed below.
    return ftpupdater::FtpdenDosyaGuncelle(list, defaultFolder);
}

void InstallMessageWindows()
{
    // The sign-in's offer of unread messages: the list, without waiting.
    userlogin::OpenMessageList = [](const QString &) {
        // The list is non-modal and deletes itself on close, so the sign-in continues while it
        // stays open.
        auto *w = new TFMesaj(Owner());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setModal(false);
        w->show();
    };
    // What an update brought, with the setup package button.
    ftpupdater::ShowUpdateWindow = [](const ftpupdater::Report &report) {
        // Unlike the message list, the update report is modal and blocks until it is closed.
        TFStdFtp w(Owner());
        w.Show(report);
        w.exec();
    };
    TStdFilterRowWindow::OpenPhoneBook = [] { ShowStdForm(FRehber, omList, true); };
    OpenHelpWindow = [](const QString &formName) {
        // Each help request builds a new dialog, which reads the files again.
        TFHelp w(formName, Owner());
        w.exec();
    };
}
