// The error raised by the executors that raise (RunSQLRaising), by the data
// sets and by the refusals of the business rules. Its message is the text the
// user sees. An error of a failed statement also carries the statement and
// what the program was doing (dberror::Intent) for the error log; a refusal
// carries neither.
#pragma once

#include <QString>
#include <stdexcept>

class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message, const QString &statement = QString(), const QString &intent = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_intent(intent)
    {
    }
    const QString &message() const { return m_message; }
    const QString &statement() const { return m_statement; }
    const QString &intent() const { return m_intent; }

private:
    QString m_message;
    QString m_statement;
    QString m_intent;
};

// A refusal of a business rule: what another workstation did, or what the
// rule does not allow, told to the user by its text alone (no statement
// failed). A caller that goes on differently after a refusal catches it by
// this type.
class RefusalError : public SqlError
{
public:
    explicit RefusalError(const QString &message) : SqlError(message) {}
};
