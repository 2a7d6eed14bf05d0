// Caller identification: where the telephone numbers of incoming calls come
// from, and the one place in the program that hears them.
//
// Two sources:
//   - a modem with caller ID on a serial port: the modem reports a call in
//     lines such as "DATE = 1213", "TIME = 0147", "NMBR = 05321234567" (and
//     "NAME = ..."); a call is complete with its NMBR line;
//   - a UDP listener on a configured port: each datagram is one call, either
//     in the modem's lines or as "line;number" or a bare number.
// A source gives the line, the number and the time of the call.
//
// TCallerIdHub holds the workstation's source (settings "Caller ID"/"Kaynak":
// "Modem" or "UDP", "Port" COMn or a device, "UDP Port") for the whole run of
// the program: every call is written to the call log (CALLS) whether or not
// the call log window is open, and is passed on to whoever listens (the call
// log window, the delivery window).
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;
class QUdpSocket;

namespace callerid {

// One call as a source reports it.
struct Call {
    QString line;      // the line (port name, "LINE = " field or the sender)
    QString number;    // the caller's number, digits and "+" only
    QDateTime when;    // the time of the call
};

// Collects the modem's caller-ID lines; a call is complete with NMBR.
class TModemLineParser
{
public:
    // Feeds received bytes; gives the calls completed by them.
    QList<Call> feed(const QByteArray &bytes);
    QString lineName;   // the line reported for calls
    std::function<QDateTime()> clock = [] { return zclock::Now(); };

private:
    Call takeLine(const QByteArray &text, bool *complete);
    QByteArray m_buffer;
    QString m_date, m_time;
};

// Reads one datagram of the UDP source.
std::optional<Call> ParseDatagram(const QByteArray &datagram, const QString &sender,
                                  const QDateTime &now = zclock::Now());
// Keeps digits and a leading "+" of a reported number.
QString CleanNumber(const QString &text);

class TCallerIdSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts listening; false with `error` when it cannot.
    virtual bool start(QString *error = nullptr) = 0;
    virtual void stop() = 0;
signals:
    void callerId(const callerid::Call &call);
};

class TModemCallerId : public TCallerIdSource
{
    Q_OBJECT
public:
    // portName: "COMn" (mapped as the card readers' ports) or a device path.
    explicit TModemCallerId(const QString &portName, QObject *parent = nullptr);
    ~TModemCallerId() override;
    bool start(QString *error = nullptr) override;
    void stop() override;
    // Sent after opening to switch the modem's caller ID on; empty sends nothing.
    QByteArray initCommand = "AT+VCID=1\r";

private:
    QString m_portName;
    QSerialPort *m_port = nullptr;
    TModemLineParser m_parser;
};

class TUdpCallerId : public TCallerIdSource
{
    Q_OBJECT
public:
    explicit TUdpCallerId(quint16 port, QObject *parent = nullptr);
    bool start(QString *error = nullptr) override;
    void stop() override;
    quint16 boundPort() const;

private:
    quint16 m_port;
    QUdpSocket *m_socket = nullptr;
};

// The workstation's caller-ID source and the call log behind it.
class TCallerIdHub : public QObject
{
    Q_OBJECT
public:
    static TCallerIdHub &instance();
    // The source from the settings (none when "Kaynak" is empty); false with a
    // message when it cannot start.
    bool startFromSettings(QString *error = nullptr);
    // A source of one's own (tests, or a source chosen otherwise).
    void setSource(std::unique_ptr<TCallerIdSource> source);
    TCallerIdSource *source() const { return m_source.get(); }
    // The waiter on duty written with each call.
    std::function<QString()> waiter;
    // A call from the source, or typed by hand: logged, then passed on.
    void receive(const callerid::Call &call);
    callerid::Call lastCall() const { return m_last; }
    // The last call while no order has taken it and it is not older than
    // maxAgeSeconds (the telephone rang before the delivery order window was
    // opened); taking it, or taking any call, leaves nothing waiting.
    std::optional<callerid::Call> takeWaitingCall(int maxAgeSeconds);
    // A call taken into an order as it came in.
    void callTaken() { m_waiting = false; }
signals:
    // After the call has been logged; customer id -1 when unknown.
    void call(const callerid::Call &call, int customerId, const QString &customerName);

private:
    std::unique_ptr<TCallerIdSource> m_source;
    callerid::Call m_last;
    bool m_waiting = false;
};

}  // namespace callerid

Q_DECLARE_METATYPE(callerid::Call)
