// The company database choice without the window: which company databases
// there are (the databases of the PostgreSQL server, or the database files in
// the data folder "DB\"), making the choice (written to "Database.Ini", the
// main connection opened on it with the whole schema, the signed-in user
// checked there), and a new company database made with the whole schema.
#pragma once

#include <QString>
#include <QStringList>

namespace companydb {

// Texts of the choice.
QString NoServerText();          // "Önce Server Adını Yazınız"
QString NoUserText();            // "Önce User Adını Yazınız"
QString NotListedText();         // "Önce Databaseleri Seçiniz"
QString NewCompanyQuestionText();// "Yeni Şirket Kurulacaktır ; Emin misiniz"
QString ChoiceQuestionText(const QString &name);
QString InvalidNameText(const QString &name);
QString ExistsText(const QString &name);
// A choice that could not be opened; `stillWorking` when the program goes on
// with the database it had open.
QString NotOpenedText(const QString &name, const QString &why, bool stillWorking);

// At most this many databases are listed.
constexpr int kMaxListed = 100;

// The server's system databases never offered: the maintenance database
// "postgres", templates, and the old server's names (MASTER, MODEL, MSDB,
// TEMPDB, PUBS), letter case ignored.
bool IsSystemDatabase(const QString &name);

// The databases of the server (server as "host", "host,port" or "host:port",
// or a socket folder), by name, at most kMaxListed, without the system ones.
// False with the server's message in `error` when it cannot be reached.
bool ListServerDatabases(const QString &server, const QString &user, const QString &password, QStringList *names,
                         QString *error);

// The database files of the data folder "DB\" of the program folder (".MDB",
// letter case ignored), by name, without their folder.
QStringList ListDatabaseFiles();

// A choice of the window.
struct Choice {
    bool server = false;
    QString serverName, login, password;   // the server page's boxes
    QString name;                          // the database, or the file name in "DB\"
};

// Makes the choice. The chosen database is first opened on a connection of
// its own, brought up to the catalogue and asked a statement; only then is the
// main connection closed, "Database.Ini" written ("SQL Server 2000"; on the
// server "Server Name", "Login Name", "Database Name", "Numeric Pswd
// Encrypted"; on the file engine the Access section's "Veri Tabanı Dosyası" as
// "DB\" + name), the database arguments of the command line dropped, the
// settings read again and the main connection opened on it; "Güvenlik Sistemi
// Devrede" read again and the session caption refreshed. False with `error`
// (NotOpenedText) when the chosen database does not open or answer: then the
// working connection, the session's database values and "Database.Ini" (byte
// for byte) are as they were.
bool ApplyChoice(const Choice &choice, QString *error);

// A new company database `name` (letters, digits and "_"; on the server an SQL
// name, kept in lower case) on the engine of `server`: a new database of the
// server named in "Database.Ini" (its login and password), or the file
// "DB\" + name + ".MDB"; made with the whole schema. `made` gets the name to
// choose (the server's lower-case name, or the file name). False with the
// reason in `error` (an invalid name, a database that exists, the server's
// refusal); nothing is left half made.
bool CreateCompanyDatabase(const QString &name, bool server, QString *made, QString *error);

}  // namespace companydb
