// The message, SMS, help and update windows: a message written by one user in
// the window and read by another (the unread list, "&Okudum", "Okundu
// Olanları Göster"), the sign-in's hook opening the list; the bulk SMS against
// a local HTTP server (rows without a number skipped, last to first, the
// password asked when the setting is empty, a cancelled password sending
// nothing); the help window's files, Escape and "&Close"; the update from the
// FTP site with its window and set-up button, and without internet.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are saved as pictures there.
#include "tests/common/ModalDriver.h"
#include "core/base/Clock.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "tests/common/FtpPeer.h"
#include "core/net/FtpUpdater.h"
#include "ui/forms/MainFrame.h"
#include "core/rules/PhoneBook.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TDDSet.h"
#include "ui/admin/TFManual.h"
#include "ui/admin/TFRehber.h"
#include "ui/admin/MessageWindows.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFSimple.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "core/session/UserLogin.h"
#include "ui_TFHelp.h"
#include "ui_TFMesaj.h"
#include "ui_TFSendSMS.h"
#include "ui_TFStdFtp.h"

#include <QApplication>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Saves a grab of the window only when ZIVO_SCREENSHOTS is set. Otherwise it returns before
// showing anything, so ordinary runs neither show nor write. The window is shown and events are
// processed five times so layout and painting settle before the grab. A failed save is silent;
// only a written file is logged.
void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The picture name is joined onto the folder, so each name passed in is relative to that
    // folder.
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
}

// Inserts a user whose name is the code plus " Adı", so "VELI" gets "VELI Adı". The tests later
// compare grid cells and the name combo against that text. A failing QVERIFY2 here marks the test
// failed but returns only from this helper, so the caller keeps running.
void AddUser(const QString &code)
{
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES (?,?,1,0)"), &err, 0,
                               nullptr, {code, code + QStringLiteral(" Adı")}),
             qPrintable(err));
}

// Answers the credit request with `credit`, every send with `sendReply`;
// keeps the bodies.
class HttpStub : public QObject
{
public:
    // The reply to the credit request. bulkSms expects the credit field to read 250 with this
    // default.
    QByteArray credit = "250\nRIVUVEZ\n";
    // bulkSms switches this to "02" so every send is refused.
    QByteArray sendReply = "OK";
    // Each complete request body, in arrival order. bulkSms relies on the credit request coming
    // first and the sends after it.
    QList<QByteArray> bodies;

    // Each accepted connection gets its own buffer, captured by its readyRead handler, because one
    // request may arrive over several reads. Returns whether listening succeeded.
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Several connections can queue before the signal is handled, so all pending ones are
            // taken in one pass.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // A shared pointer lets the copied lambda keep and grow one buffer across calls.
                auto buf = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
                    buf->append(s->readAll());
                    // Until the blank line ending the headers arrives, the partial data stays in
                    // the buffer and nothing is answered.
                    const int end = buf->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    int length = 0;
                    // Splitting on '\n' leaves a trailing '\r' on each header line, which
                    // trimmed() drops. The name is matched case-insensitively, and mid(15) skips
                    // the 15 characters of "content-length:". Without that header the body length
                    // stays 0.
                    for (const QByteArray &line : buf->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toInt();
                    // Waits for the whole body. The headers end at `end`, plus 4 bytes for the
                    // blank line, plus the body. For example, end 100 and length 20 need 124 bytes
                    // before answering.
                    if (buf->size() < end + 4 + length)
                        return;
                    const QByteArray body = buf->mid(end + 4, length);
                    bodies << body;
                    // Only a body carrying <Action>4</Action> counts as the credit query; every
                    // other request gets sendReply.
                    const QByteArray reply = body.contains("<Action>4</Action>") ? credit : sendReply;
                    // Content-Length is the reply's byte count. The connection is closed after
                    // writing, and Qt flushes the pending bytes before it disconnects.
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(reply.size()) +
                             "\r\nConnection: close\r\n\r\n" + reply);
                    s->disconnectFromHost();
                });
                // Each socket deletes itself once the connection ends, so repeated requests do not
                // pile up sockets.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Listens on loopback only, on a port the system picks; url() reads that port back.
        return m_server.listen(QHostAddress::LocalHost);
    }
    // Meaningful only after start() succeeded; before that the port is 0.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

}  // namespace

// QtTest runs these private slots in declaration order. Each test builds its own workspace and
// starts it before using the database or prompter.
class TstMessageWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageWrittenAndRead();
    void signInHookOpensList_data();
    void signInHookOpensList();
    void bulkSms();
    void smsPasswordCancelled();
    void help();
    void updateWindow();
    void updateWithoutInternet();
    void phoneBook();
    void manual();
    void messageDialog();
};

// ALI writes to VELI in a scoped window. That window is destroyed, and a new window built as VELI
// must list the message as unread.
void TstMessageWindows::messageWrittenAndRead()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("ALI"));
    AddUser(QStringLiteral("VELI"));
    FSDM->UserCode = QStringLiteral("ALI");
    {
        TFMesaj w;
        // Puts the window into writing mode: the save button becomes "&Gönder" and the read
        // checkbox is hidden.
        w.AEkleExecute();
        QCOMPARE(w.ui()->BtnKaydet->text(), QStringLiteral("&Gönder"));
        QVERIFY(w.ui()->dbchkOKUNDU->isHidden());
        // Surrounding spaces and the <, & and ' characters test storage. The text read back is
        // trimmed but otherwise identical, so nothing is escaped or padded on the way.
        w.ui()->MemoMesaj->setPlainText(QStringLiteral("  Akşam 7'de <toplantı> & yemek  "));
        p->clear();
        // Sending with no receiver only shows NoReceiverText and leaves the window in writing
        // mode.
        w.BtnKaydetClick();   // no receiver
        QCOMPARE(p->lastMessage(), usermessages::NoReceiverText());
        QVERIFY(w.Writing());
        // Choosing a code in the code combo fills the name combo with the matching user's name.
        w.ui()->dblkcbbALANKODU->setCurrentIndex(w.ui()->dblkcbbALANKODU->findText(QStringLiteral("VELI")));
        QCOMPARE(w.ui()->dblkcbbALANADI->currentText(), QStringLiteral("VELI Adı"));
        Picture(&w, "mesaj-yeni.png");
        w.BtnKaydetClick();
        // After a successful send the window leaves writing mode and lists the current user's
        // unread messages. ALI's list is empty because the message went to VELI.
        QVERIFY(!w.Writing());
        QCOMPARE(w.ui()->Grid->rowCount(), 0);   // ALI has none
    }
    // The user code is switched before the second window is built. The new window lists that
    // user's messages as soon as it is constructed.
    FSDM->UserCode = QStringLiteral("VELI");
    TFMesaj w;
    QCOMPARE(w.ui()->Grid->rowCount(), 1);
    // Column 1 holds the sender's name.
    QCOMPARE(w.ui()->Grid->item(0, 1)->text(), QStringLiteral("ALI Adı"));
    Picture(&w, "mesaj-listesi.png");
    w.OpenCurrent();
    QCOMPARE(w.ui()->MemoMesaj->toPlainText(), QStringLiteral("Akşam 7'de <toplantı> & yemek"));
    QCOMPARE(w.ui()->BtnKaydet->text(), QStringLiteral("&Okudum"));
    // "&Okudum" marks the message read, so it leaves the unread list. Checking CBHEPSI brings read
    // messages back. The database count confirms nothing stays unread.
    w.BtnKaydetClick();
    QCOMPARE(w.ui()->Grid->rowCount(), 0);
    w.ui()->CBHEPSI->setChecked(true);
    QCOMPARE(w.ui()->Grid->rowCount(), 1);
    QCOMPARE(usermessages::UnreadCount(*FSDM->DB, QStringLiteral("VELI")), 0);
}

// The sign-in of a user with unread messages, when the setting asks for it:
// the count is asked about, "yes" opens the message list without waiting
// (the sign-in goes on), with the user's unread message; "no" opens nothing.
void TstMessageWindows::signInHookOpensList_data()
{
    // The answer is stored as an int and cast back to Prompter::Answer. "cancel" must behave like
    // "no".
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("yes") << int(Prompter::Answer::Yes) << true;
    QTest::newRow("no") << int(Prompter::Answer::No) << false;
    QTest::newRow("cancel") << int(Prompter::Answer::Cancel) << false;
}

void TstMessageWindows::signInHookOpensList()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    // Installs the hooks. The four checks confirm each hook is set before sign-in relies on one of
    // them.
    InstallMessageWindows();
    QVERIFY(bool(userlogin::OpenMessageList));
    QVERIFY(bool(OpenHelpWindow));
    QVERIFY(bool(TStdFilterRowWindow::OpenPhoneBook));
    QVERIFY(bool(ftpupdater::ShowUpdateWindow));
    AddUser(QStringLiteral("ALI"));
    AddUser(QStringLiteral("VELI"));
    // Turns on the setting that makes sign-in check for messages.
    WriteConfig(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"), QStringLiteral("1"));
    QString e;
    // One message from VELI to ALI and one from ALI to VELI. ALI's list must show only the first.
    QVERIFY(usermessages::Send(*FSDM->DB, QStringLiteral("VELI"), QStringLiteral("ALI"), QStringLiteral("Akşam toplantı"), zclock::Now(), &e));
    QVERIFY(usermessages::Send(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral("VELI"), QStringLiteral("başkasına"), zclock::Now(), &e));

    p->clear();
    // The single scripted answer to sign-in's three-way question.
    p->yesNoCancel = {Prompter::Answer(answer)};
    // Sign-in must be accepted whatever the answer, here with an empty password.
    QCOMPARE(int(userlogin::SignIn(QStringLiteral("ALI"), QString()).result), int(userlogin::Result::Accepted));
    QStringList asked;
    // Collects only the three-way questions. Exactly one is expected: the unread count, "1 ",
    // followed by the message text.
    for (const auto &said : p->said)
        if (said.what == QLatin1String("question3"))
            asked << said.text;
    QCOMPARE(asked, QStringList{QStringLiteral("1 ") + userlogin::UnreadMessagesText()});
    TFMesaj *list = nullptr;
    // The hook returns no window, so the list is found among visible top-level windows.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<TFMesaj *>(top); m && m->isVisible())
            list = m;
    QCOMPARE(list != nullptr, opened);
    // No prompt, for any answer, may contain "hazır değil".
    for (const auto &said : p->said)
        QVERIFY2(!said.text.contains(QStringLiteral("hazır değil")), qPrintable(said.text));
    if (!list)
        return;
    QVERIFY(!list->isModal());
    QCOMPARE(list->ui()->Grid->rowCount(), 1);
    QCOMPARE(list->ui()->Grid->item(0, 1)->text(), QStringLiteral("VELI Adı"));
    QCOMPARE(list->ui()->Grid->item(0, 2)->text(), QStringLiteral("Akşam toplantı"));
    // Read there, it leaves the unread list.
    list->OpenCurrent();
    list->BtnKaydetClick();
    QCOMPARE(usermessages::UnreadCount(*FSDM->DB, QStringLiteral("ALI")), 0);
    // QPointer clears when the window is deleted. Closing must delete the list, and QTRY_VERIFY
    // keeps processing events until the deferred deletion happens.
    QPointer<TFMesaj> gone(list);
    list->close();
    QTRY_VERIFY(gone.isNull());
}

// Of three rows, the empty middle number is skipped. Sends go last to first, so body 1 is for
// 05332222222 and body 2 for 05321111111.
void TstMessageWindows::bulkSms()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    HttpStub stub;
    QVERIFY(stub.start());
    // Points the SMS address setting at the local stub.
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Adres"), stub.url());
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şirket"), QStringLiteral("FIRMA"));
    TFSendSMS w({QStringLiteral("05321111111"), QString(), QStringLiteral("05332222222")});
    w.ui()->memMsg->setPlainText(QStringLiteral("İndirim < %20 & ücretsiz çay"));
    p->clear();
    // One "yes" for the confirmation. The password comes from the prompt because no password is
    // configured.
    p->yesNo = {true};
    p->passwords = {QStringLiteral("gizli&1")};
    Picture(&w, "sms.png");
    w.BtnMesajGonderClick();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.SentCount(), 2);
    // The empty number never reaches the server, giving 3 requests, not 4.
    QCOMPARE(stub.bodies.size(), 3);   // credit, then two sends
    // The user name ends with the company setting "FIRMA". The & in the password is escaped as
    // &amp; inside the XML.
    QVERIFY(stub.bodies.at(0).contains("<UserName>RIVUVEZ-FIRMA</UserName><PassWord>gizli&amp;1</PassWord>"));
    QVERIFY(stub.bodies.at(1).contains("<Numbers>05332222222</Numbers>"));
    QVERIFY(stub.bodies.at(2).contains("<Numbers>05321111111</Numbers>"));
    // The message body is XML-escaped (< becomes &lt;, & becomes &amp;) while % is left alone. The
    // comparison is made on UTF-8 bytes.
    QVERIFY(stub.bodies.at(1).contains(QStringLiteral("<Mesgbody>İndirim &lt; %20 &amp; ücretsiz çay</Mesgbody>").toUtf8()));
    QCOMPARE(w.ui()->txtCredit->text(), QStringLiteral("250"));
    // The log holds the message and the numbers, never the password.
    QFile log(progfolder::ResolvePath(QStringLiteral("Actions\\") + w.LogFileName()));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("05321111111")));
    QVERIFY(text.contains(QStringLiteral("05332222222")));
    QVERIFY(!text.contains(QStringLiteral("gizli")));

    // A refused number ("02") is shown and the loop goes on.
    stub.bodies.clear();
    // With every send answered "02", each refused number shows "Yetersiz kredi" and the loop
    // continues. Two numbers give two messages and three requests.
    stub.sendReply = "02";
    TFSendSMS w2({QStringLiteral("1"), QStringLiteral("2")});
    w2.ui()->memMsg->setPlainText(QStringLiteral("x"));
    p->clear();
    p->yesNo = {true};
    p->passwords = {QStringLiteral("p")};
    w2.BtnMesajGonderClick();
    QCOMPARE(stub.bodies.size(), 3);
    QCOMPARE(p->messages().count(QStringLiteral("Yetersiz kredi")), 2);
}

// An empty memo only prompts for a message. An empty password from the prompt acts as a cancel: no
// request is made, not even the credit query, and the password field stays empty.
void TstMessageWindows::smsPasswordCancelled()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    HttpStub stub;
    QVERIFY(stub.start());
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Adres"), stub.url());
    TFSendSMS w({QStringLiteral("05321111111")});
    p->clear();
    w.BtnMesajGonderClick();   // empty memo
    QCOMPARE(p->lastMessage(), QStringLiteral("Lütfen mesajınızı giriniz"));
    w.ui()->memMsg->setPlainText(QStringLiteral("x"));
    p->yesNo = {true};
    p->passwords = {QString()};
    w.BtnMesajGonderClick();
    QVERIFY(stub.bodies.isEmpty());
    QVERIFY(w.ui()->txtPw->text().isEmpty());
}

// Writes a help text under Help, shows it read-only, then checks how closing handles the notes
// box.
void TstMessageWindows::help()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    progfolder::EnsureFolder(QStringLiteral("Help\\"));
    {
        // HelpFile gives the path the window reads for that window name.
        QFile f(TFHelp::HelpFile(QStringLiteral("FPrgTarih")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Program tarihi değiştirilir.");
    }
    {
        TFHelp w(QStringLiteral("FPrgTarih"));
        QCOMPARE(w.ui()->HelpText->toPlainText(), QStringLiteral("Program tarihi değiştirilir."));
        QVERIFY(w.ui()->HelpText->isReadOnly());
        QVERIFY(w.ui()->KullaniciText->toPlainText().isEmpty());
        Picture(&w, "help.png");
        w.ui()->KullaniciText->insertPlainText(QStringLiteral("kaybolacak"));
        // Escape closes without any question and without saving, so no notes file exists
        // afterwards.
        QTest::keyClick(&w, Qt::Key_Escape);   // discards silently
        QVERIFY(p->said.empty());
    }
    QVERIFY(!QFileInfo::exists(TFHelp::NotesFile(QStringLiteral("FPrgTarih"))));
    TFHelp w(QStringLiteral("FPrgTarih"));
    w.ui()->KullaniciText->insertPlainText(QStringLiteral("benim notum"));
    // The close button asks yes/no. The first answer, "no", keeps the window open; the second,
    // "yes", closes it and writes the notes.
    p->yesNo = {false};
    // open() shows the dialog without blocking, so the test can call the close button and check
    // visibility itself.
    w.open();
    w.BtnKapatClick();   // "no": stays open
    QVERIFY(w.isVisible());
    p->yesNo = {true};
    w.BtnKapatClick();
    QVERIFY(!w.isVisible());
    QFile notes(TFHelp::NotesFile(QStringLiteral("FPrgTarih")));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(notes.readAll()), QStringLiteral("benim notum"));
    // A window name never leaves the help folder.
    QVERIFY(progfolder::IsInside(TFHelp::HelpFile(QStringLiteral("../../etc/passwd")), progfolder::ResolvePath(QStringLiteral("Help\\"))));
}

// The update reached as the program reaches it (UpdateFilesFromFtp, the
// installed window) against a real FTP server: the file with the listed
// checksum arrives, the one with another value is refused and stays, a name
// leaving the program folder is refused; the window shows both sides, and its
// set-up button fetches the setup package (no list in its folder: taken
// unchecked, and said so) without unpacking it.
void TstMessageWindows::updateWindow()
{
    // The site serves two report files and a checksum list. SAHTE.RPR's listed value belongs to
    // "asıl" while the site serves "değiştirilmiş", so only SATIS.RPR matches.
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    InstallMessageWindows();
    QTemporaryDir site;
    SiteFile(site.path(), QStringLiteral("Rpr/SATIS.RPR"), "yeni");
    SiteFile(site.path(), QStringLiteral("Rpr/SAHTE.RPR"), "değiştirilmiş");
    SiteChecksums(site.path(), QStringLiteral("Rpr"),
                  {{QStringLiteral("SATIS.RPR"), QByteArray("yeni")}, {QStringLiteral("SAHTE.RPR"), QByteArray("asıl")}});
    SiteFile(site.path(), QStringLiteral("kurulum/VersiyonUpgrade.rar"), "paket");
    FtpPeer ftp;
    QVERIFY2(ftp.start({QStringLiteral("serve"), site.path(), QStringLiteral("guncel"), QStringLiteral("Kq5831")}),
             "the FTP peer did not start (python3-pyftpdlib)");
    // Both the update account and the setup account point at the local peer. The setup folder
    // matches the site's "kurulum" folder.
    const QString section = QStringLiteral("ftp params");
    WriteConfig(section, QStringLiteral("host"), ftp.host());
    WriteConfig(section, QStringLiteral("username"), QStringLiteral("guncel"));
    WriteConfig(section, QStringLiteral("setup host"), ftp.host());
    WriteConfig(section, QStringLiteral("setup username"), QStringLiteral("guncel"));
    WriteConfig(section, QStringLiteral("setup password"), QStringLiteral("Kq5831"));
    WriteConfig(section, QStringLiteral("setup folder"), QStringLiteral("kurulum"));
    // A local SAHTE.RPR holding "eski" must survive the refused download.
    const QString sahte = progfolder::EnsureFolder(QStringLiteral("Rpr\\")) + QStringLiteral("SAHTE.RPR");
    {
        QFile f(sahte);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }

    QString arrived, failed, afterSetup;
    QStringList summary;
    bool setupMessage = false;
    // Runs when the update window opens modally. It records both text boxes and the messages so
    // far, then clears the prompter before pressing the set-up button. That way the button's
    // message is checked on its own.
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFStdFtp *>(m);
        QVERIFY(w);
        arrived = w->ui()->mmGeldi->toPlainText();
        failed = w->ui()->mmGelmedi->toPlainText();
        summary = p->messages();
        p->clear();
        w->ui()->btnFtpdenSetupindir->click();
        afterSetup = w->ui()->mmGeldi->toPlainText();
        setupMessage = p->lastMessage().contains(QStringLiteral("VersiyonUpgrade.rar"));
        Picture(w, "ftp-guncelleme.png");
        w->accept();
    }, nullptr, 20000);
    p->clear();
    // A single "yes" for the question asked before updating.
    p->yesNo = {true};
    // Names are separated by ';'. The third, "..\x", points outside the program folder. The call
    // still reports true although two of the three names fail.
    QVERIFY(UpdateFilesFromFtp(QStringLiteral("SATIS.RPR;SAHTE.RPR;..\\x"), QStringLiteral("Rpr")));
    QCOMPARE(arrived, QStringLiteral("Rpr\\SATIS.RPR dosyasi indirildi."));
    // The failure box holds one line per failed name, in list order, each with its reason.
    QCOMPARE(failed.split(QLatin1Char('\n')),
             (QStringList{"Rpr\\SAHTE.RPR alınamadı..Nedeni: sağlama değeri tutmuyor (SHA256SUMS)",
                          "..\\x alınamadı..Nedeni: program klasörü dışına dosya yazılamaz"}));
    // All failures are summed up in one message listing the names.
    QCOMPARE(summary, QStringList{QStringLiteral("Şu dosyalar güncellenemedi:\nRpr\\SAHTE.RPR\n..\\x")});
    QFile kept(sahte);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("eski"));
    QFile in(progfolder::ResolvePath(QStringLiteral("Rpr\\SATIS.RPR")));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray("yeni"));
    // The set-up button: the package downloaded, unchecked and said so.
    QVERIFY(setupMessage);
    QVERIFY2(afterSetup.contains(QStringLiteral("VersiyonUpgrade.rar dosyasi indirildi.")), qPrintable(afterSetup));
    QVERIFY(afterSetup.contains(QStringLiteral("VersiyonUpgrade.rar : sitede sağlama listesi yok, yalnız boyutu denetlendi.")));
    // The set-up package is saved in the program folder itself, with its contents as sent, not
    // unpacked.
    QFile package(progfolder::ResolvePath(QStringLiteral("VersiyonUpgrade.rar")));
    QVERIFY(package.open(QIODevice::ReadOnly));
    QCOMPARE(package.readAll(), QByteArray("paket"));

    // The update account's password default is a setting.
    QCOMPARE(ftpupdater::UpdateAccount().password, QStringLiteral("Kq5831"));
    WriteConfig(QStringLiteral("ftp params"), QStringLiteral("password"), QStringLiteral("yeni"));
    QCOMPARE(ftpupdater::UpdateAccount().password, QStringLiteral("yeni"));
    WriteConfig(section, QStringLiteral("setup password"), QString());
}

// No internet connection: said, nothing asked of the site, the file in use
// stays; the window still shows why.
void TstMessageWindows::updateWithoutInternet()
{
    // The internet check is replaced to record the host and report no connection. It is reset
    // right after the call, before any check can return early, so later tests get the default.
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    InstallMessageWindows();
    WriteConfig(QStringLiteral("ftp params"), QStringLiteral("host"), QStringLiteral("guncelleme.example.com"));
    QStringList asked;
    ftpupdater::InternetCheck = [&asked](const QString &host) {
        asked << host;
        return false;
    };
    QString failed;
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFStdFtp *>(m);
        QVERIFY(w);
        failed = w->ui()->mmGelmedi->toPlainText();
        w->accept();
    }, nullptr, 20000);
    p->clear();
    p->yesNo = {true};
    const bool reached = UpdateFilesFromFtp(QStringLiteral("SATIS.RPR"), QStringLiteral("Rpr"));
    ftpupdater::InternetCheck = nullptr;
    QVERIFY(!reached);
    QCOMPARE(asked, QStringList{QStringLiteral("guncelleme.example.com")});
    // Two messages, in this order: no internet, then no connection to the site.
    QCOMPARE(p->messages(), (QStringList{QStringLiteral("Internet bağlantısı yok."), QStringLiteral("ftp sitesine bağlanılamadı.")}));
    QCOMPARE(failed, QStringLiteral("Internet bağlantısı yok."));
    // Nothing is written locally when the site is never reached.
    QVERIFY(!QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rpr\\SATIS.RPR"))));
}

// The phone book is tested against a shown main frame with rights switched off.
void TstMessageWindows::phoneBook()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    TMainFrame frame;
    SetMainForm(&frame);
    frame.show();
    CoreValues.RightsActive = false;
    QString e;
    // A nameless row in the phone book does not stop the import.
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO REHBER (CEPTEL) VALUES (?)"), &e, 0, nullptr, {QStringLiteral("0500")}),
             qPrintable(e));
    // "O'Brien Ltd" is already in the phone book under 0501.
    QVERIFY(FSDM->DB->Execute(QStringLiteral("INSERT INTO REHBER (ADISOYADI,CEPTEL) VALUES (?,?)"), &e, 0, nullptr,
                              {QStringLiteral("O'Brien Ltd"), QStringLiteral("0501")}));
    // Three customers: O'Brien Ltd (a name already present, with another number), Çağ Gıda, and
    // Ünal with an empty GSM.
    for (const auto &[name, gsm] : {std::pair{"O'Brien Ltd", "0599"}, std::pair{"Çağ Gıda", "0532"}, std::pair{"Ünal", ""}})
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO CARI (UNVANI,GSM,EMAIL) VALUES (?,?,?)"), &e, 0, nullptr,
                                   {QString::fromUtf8(name), QString::fromUtf8(gsm), QStringLiteral("a@b.c")}),
                 qPrintable(e));
    // Only the two new names are imported, Çağ Gıda and Ünal, even though Ünal has no number. A
    // second import finds every name present and adds 0.
    QCOMPARE(phonebook::ImportCustomers(FSDM->DB, &e), 2);
    QCOMPARE(phonebook::ImportCustomers(FSDM->DB, &e), 0);
    // The apostrophe is doubled inside the SQL literal; the count of 1 shows O'Brien Ltd was not
    // added twice.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM REHBER WHERE ADISOYADI='O''Brien Ltd'")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CEPTEL FROM REHBER WHERE ADISOYADI='Çağ Gıda'")), QStringLiteral("0532"));

    // The pick lists: written from the built-in lists when missing.
    QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("TelGrup.txt"))));
    bool seen = false;
    // Reads the FRehber global. If it is null the callback returns without setting `seen`, so the
    // check after ShowStdForm fails.
    testenv::OnNextModal([&](QWidget *) {
        TFRehber *w = FRehber;
        if (!w)
            return;
        seen = w->Groups() == phonebook::DefaultGroups() && w->Sexes() == phonebook::DefaultSexes();
        w->Grid()->View()->selectAll();
        const QStringList numbers = w->SelectedValues(QStringLiteral("CEPTEL"));
        // All four rows are selected: the nameless one, O'Brien Ltd, Çağ Gıda, and Ünal's empty
        // number.
        seen = seen && numbers.size() == 4 && numbers.contains(QStringLiteral("0532")) && numbers.contains(QString());
        Picture(w, "rehber.png");
        w->close();
    });
    ShowStdForm(FRehber, omList, true);
    QVERIFY(seen);
    QVERIFY(QFileInfo::exists(ws.path(QStringLiteral("TelGrup.txt"))));
    // Reading the file back with an empty fallback must give the default groups, so the written
    // file holds exactly them.
    QCOMPARE(phonebook::LoadPickList(QStringLiteral("TelGrup.txt"), {}), phonebook::DefaultGroups());
    // Clears the main form before the frame is destroyed at the end of scope.
    SetMainForm(nullptr);
    Q_UNUSED(p);
}

// Stores a picture on the single manual row, reads it back from the database, and then clears it.
void TstMessageWindows::manual()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TMainFrame frame;
    SetMainForm(&frame);
    frame.show();
    CoreValues.RightsActive = false;
    QString e;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO MANUAL (KONUNO,KONU,SAYFANO,METIN) VALUES (?,?,?,?)"), &e, 0, nullptr,
                               {QStringLiteral("1.2"), QStringLiteral("Adisyon açma"), 3, QStringLiteral("Masaya dokunun.")}),
             qPrintable(e));
    bool seen = false;
    testenv::OnNextModal([&](QWidget *) {
        TFManual *w = FManual;
        if (!w)
            return;
        // An 8 by 6 image. The stored bytes must decode back to that size.
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        seen = w->PutPicture(img);
        QByteArray stored;
        auto q = FSDM->DB->Run(QStringLiteral("SELECT RESIM FROM MANUAL"));
        if (q && q->next())
            stored = q->value(0).toByteArray();
        seen = seen && QImage::fromData(stored).size() == QSize(8, 6);
        Picture(w, "manual.png");
        // Putting an empty image must succeed and set RESIM to NULL, which the count after the
        // window closes confirms.
        seen = seen && w->PutPicture(QImage());
        w->close();
    });
    ShowStdForm(FManual, omList, true);
    QVERIFY(seen);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MANUAL WHERE RESIM IS NULL")), QStringLiteral("1"));
    SetMainForm(nullptr);
}

// ShowMesajForm blocks in its own event loop. A zero-delay timer therefore runs inside that loop,
// inspects the visible TFMesajForm, and presses its post button, which makes the call return 1.
void TstMessageWindows::messageDialog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString longText = QStringLiteral("Bu adisyon kapatılmadan önce mutfağa gönderilmemiş satırlar var; "
                                            "yine de devam etmek istiyor musunuz? Çığ gibi uzun bir metin.");
    int shownSize = 0;
    // `cancelShown` starts true and `wrapped` false, so if the timer never finds the dialog the
    // checks below fail.
    bool cancelShown = true, wrapped = false;
    QTimer::singleShot(0, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TFMesajForm *>(top); m && m->isVisible()) {
                shownSize = m->Label1->font().pointSize();
                cancelShown = m->BtnVazgec->isVisible();
                wrapped = m->Label1->wordWrap() && m->Label1->text() == longText;
                Picture(m, "mesaj-dialog.png");
                m->BtnPost->click();
            }
    });
    // Passing false hides the cancel button. The long text is shown word-wrapped in a 10-point
    // font.
    QCOMPARE(ShowMesajForm(longText, false), 1);
    QCOMPARE(shownSize, 10);
    QVERIFY(!cancelShown);
    QVERIFY(wrapped);
}

QTEST_MAIN(TstMessageWindows)
#include "tst_messagewindows.moc"
