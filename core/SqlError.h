// The error raised by the executors that raise (RunSQL2..RunSQL5), by the data
// sets and by the refusals of the business rules. Its message is the text the
// user sees.
#pragma once

#include <QString>
#include <stdexcept>

class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
