// A tiny SMTP server for tests: listens on 127.0.0.1 in a thread of its own
// (the mail is sent from the test's thread, which blocks meanwhile), speaks
// EHLO, AUTH PLAIN and AUTH LOGIN, MAIL, RCPT, DATA, RSET, NOOP and QUIT, and
// records every message it accepts.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testenv {

class SmtpTestServer : public QThread
{
public:
    struct Message {
        QString user, password, from;
        QStringList recipients;
        QByteArray data;   // headers and body as received (dot-unstuffed)
    };

    // Starts run() on the server thread, then blocks until run() releases m_ready. By then the
    // server is listening and m_port is stored, so port() is usable as soon as the constructor
    // returns.
    SmtpTestServer() { start(); m_ready.acquire(); }
    ~SmtpTestServer() override
    {
        // Ends the exec() loop of run(). wait() then joins the thread, so the QTcpServer, which is
        // local to run(), is destroyed on its own thread before the object goes away.
        quit();
        wait();
    }

    quint16 port() const { return m_port; }

    // Returns a copy taken under the mutex, because the server thread appends to m_messages while
    // the test thread reads.
    QList<Message> messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

protected:
    // Everything created here lives in the server thread, so the socket signals are delivered
    // through this thread's exec() loop and not the caller's.
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port; the real one is read back on the next line.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        // One newConnection signal may stand for several waiting sockets, so the loop drains them
        // all.
        QObject::connect(&server, &QTcpServer::newConnection, [&server, this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                serve(s);
        });
        // Released only after m_port is set and the connection handler is attached, which is what
        // the constructor waits for.
        m_ready.release();
        exec();
    }

private:
    // Per-connection state, allocated in serve() and deleted when its socket disconnects.
    struct Session {
        QByteArray buffer;
        bool inData = false;
        int authStep = 0;   // 1: LOGIN user, 2: LOGIN password, 3: PLAIN credentials
        Message message;
    };

    void serve(QTcpSocket *s)
    {
        auto *session = new Session;
        QObject::connect(s, &QTcpSocket::disconnected, s, [s, session] {
            delete session;
            s->deleteLater();
        });
        // readyRead may bring part of a line or several lines at once. Each complete CRLF-ended
        // line is handled in order, and any tail stays in the buffer. For example, "NOOP\r\nQU"
        // handles NOOP and keeps "QU".
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, session] {
            session->buffer += s->readAll();
            qsizetype at;
            while ((at = session->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = session->buffer.left(at);
                session->buffer.remove(0, at + 2);
                handle(s, *session, line);
            }
        });
        // The greeting is written once the handlers are connected, so the client's first reply is
        // already caught.
        s->write("220 zivo-test ESMTP\r\n");
    }

    static QByteArray Decode(const QByteArray &b64) { return QByteArray::fromBase64(b64.trimmed()); }

    // Checked in order: message text first, then a pending AUTH step, then commands. A line such
    // as "QUIT" sent after DATA is therefore stored as text.
    void handle(QTcpSocket *s, Session &ss, const QByteArray &line)
    {
        if (ss.inData) {
            if (line == ".") {
                ss.inData = false;
                {
                    QMutexLocker lock(&m_mutex);
                    m_messages << ss.message;
                }
                // Clears the sender, recipients and text but keeps the credentials, so a second
                // message in the same session records the same login.
                ss.message = Message{ss.message.user, ss.message.password, {}, {}, {}};
                s->write("250 OK\r\n");
            } else {
                // Removes one leading dot from a dot-stuffed line ("..x" becomes ".x") and puts
                // back the CRLF that the line split removed.
                ss.message.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            return;
        }
        if (ss.authStep == 1) {
            ss.message.user = QString::fromUtf8(Decode(line));
            ss.authStep = 2;
            s->write("334 UGFzc3dvcmQ6\r\n");
            return;
        }
        if (ss.authStep == 2 || ss.authStep == 3) {
            if (ss.authStep == 2) {
                ss.message.password = QString::fromUtf8(Decode(line));
            } else {
                // The PLAIN payload is split on NUL: the second part is the user and the third is
                // the password. value() yields empty parts for a short payload, and any
                // credentials are accepted.
                const QList<QByteArray> parts = Decode(line).split('\0');
                ss.message.user = QString::fromUtf8(parts.value(1));
                ss.message.password = QString::fromUtf8(parts.value(2));
            }
            ss.authStep = 0;
            s->write("235 Authentication successful\r\n");
            return;
        }
        // Only the comparison uses upper case, so commands match in any case while arguments are
        // taken from the original line.
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("EHLO")) {
            s->write("250-zivo-test\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        } else if (upper.startsWith("HELO")) {
            s->write("250 zivo-test\r\n");
        } else if (upper.startsWith("AUTH LOGIN")) {
            // mid(10) skips the ten characters of "AUTH LOGIN". Text left over is the user given
            // inline, so the exchange jumps straight to the password step.
            const QByteArray rest = line.mid(10).trimmed();
            if (rest.isEmpty()) {
                ss.authStep = 1;
                s->write("334 VXNlcm5hbWU6\r\n");
            } else {
                ss.message.user = QString::fromUtf8(Decode(rest));
                ss.authStep = 2;
                s->write("334 UGFzc3dvcmQ6\r\n");
            }
        } else if (upper.startsWith("AUTH PLAIN")) {
            const QByteArray rest = line.mid(10).trimmed();
            if (rest.isEmpty()) {
                ss.authStep = 3;
                s->write("334 \r\n");
            } else {
                ss.authStep = 3;
                // Inline PLAIN credentials are fed back through handle() with authStep 3, so both
                // forms decode in the same branch.
                handle(s, ss, rest);
            }
        } else if (upper.startsWith("MAIL FROM:")) {
            // Drops the ten characters "MAIL FROM:" and keeps the address exactly as sent, angle
            // brackets included.
            ss.message.from = QString::fromUtf8(line.mid(10).trimmed());
            s->write("250 OK\r\n");
        } else if (upper.startsWith("RCPT TO:")) {
            // Each RCPT appends, so repeated recipients are all kept in order.
            ss.message.recipients << QString::fromUtf8(line.mid(8).trimmed());
            s->write("250 OK\r\n");
        } else if (upper == "DATA") {
            ss.inData = true;
            s->write("354 End data with <CR><LF>.<CR><LF>\r\n");
        } else if (upper == "QUIT") {
            s->write("221 Bye\r\n");
            // Disconnecting fires the disconnected handler from serve(), which frees the Session
            // and schedules the socket's deletion.
            s->disconnectFromHost();
        } else if (upper == "RSET" || upper == "NOOP") {
            s->write("250 OK\r\n");
        } else {
            s->write("502 Command not implemented\r\n");
        }
    }

    QSemaphore m_ready;
    quint16 m_port = 0;
    // Mutable so that the const messages() can lock it.
    mutable QMutex m_mutex;
    QList<Message> m_messages;
};

}  // namespace testenv
