// A pseudo-terminal pair whose other end plays a room-card reader in tests:
// the test holds the master, the port under test opens the slave's path.
// Header only; the card-reader, payment-window and end-to-end tests use it.
#pragma once

#include "pos/CardReaders.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace ptypeer {

// A card message as the reader sends it in mode 6: a first character, the
// card number in 10 digits, further characters to 23, the XOR check and CR.
inline QByteArray CardMessage(const QByteArray &digits10, bool goodCheck = true)
{
    QByteArray m = "K" + digits10 + "ABCDEFGHIJKL";   // 23 characters
    char x = 0;
    for (char c : m)
        x = char(x ^ c);
    m += goodCheck ? x : char(x ^ 0x55);
    m += '\r';
    return m;
}

// A pseudo-terminal pair: the test holds the master, the port opens the slave.
class Pty
{
public:
    Pty()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios t;
        tcgetattr(m_slave, &t);
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
        m_name = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        stopPeer();
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    bool ok() const { return !m_name.isEmpty(); }
    QString device() const { return m_name; }
    void write(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
    // What the port wrote, waiting up to `ms` for the first byte.
    QByteArray read(int ms) const
    {
        QByteArray got;
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, got.isEmpty() ? ms : 50) > 0) {
            char buf[256];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }
    // Plays the text-command reader in a mode on its own thread: answers
    // each command line with the reply of that mode.
    void startPeer(int mode, const QByteArray &version = "V2.10", bool wrongLetter = false)
    {
        m_stop = false;
        m_peer = std::thread([this, mode, version, wrongLetter] {
            int current = mode;
            QByteArray line;
            while (!m_stop) {
                pollfd p{m_master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                char c;
                if (::read(m_master, &c, 1) != 1)
                    break;
                if (c != '\r') {
                    line += c;
                    continue;
                }
                const QByteArray cmd = line;
                line.clear();
                auto reply = [&](char letter, const QByteArray &value, int len) {
                    QByteArray r = QByteArray(1, wrongLetter ? 'x' : letter) + value;
                    r = r.leftJustified(len - 2, ' ') + "\r\n";
                    write(r);
                };
                const int len = cardreader::ReplyLength(current);
                if (cmd.startsWith('m')) {
                    if (cmd.size() > 1)
                        current = cmd.mid(1).toInt();
                    QByteArray r = QByteArray(1, wrongLetter ? 'x' : 'm') + QByteArray::number(current);
                    write(r.leftJustified(cardreader::ReplyLength(current) - 2, ' ') + "\r\n");
                } else if (cmd == "v") {
                    reply('v', version, len);
                } else if (cmd == "c") {
                    reply('c', "PRJ7", len);
                } else if (cmd == "a" || cmd == "a1") {
                    reply('a', "1", len);
                } else if (cmd == "?") {
                    write(CardMessage("0001234567"));
                }
            }
        });
    }
    void stopPeer()
    {
        m_stop = true;
        if (m_peer.joinable())
            m_peer.join();
    }

private:
    int m_master = -1, m_slave = -1;
    QString m_name;
    std::thread m_peer;
    std::atomic<bool> m_stop{false};
};

}  // namespace ptypeer
