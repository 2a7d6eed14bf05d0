// Open bills moved to another installation through a pair of files: the file
// itself holds the bills (ADISYON, every column), the file named the same with
// "Str" appended holds their lines (ADSSATIR). Both are XML rowsets as ADO
// persisted them: a schema of the row's attributes with their data types, then
// one z:row element per record, a NULL value left out.
//
// Reading a pair is all or nothing for the files: both are read and checked
// whole (well-formed, every value of its declared type, every line belonging to
// a bill of the file) before anything is written; a malformed or truncated
// file is refused with its name. The bills then get new keys from the bill
// counter and their lines follow them, in one transaction that also records
// the digest of the pair, so the same pair read again (here or at another
// workstation at the same moment) makes no second bill.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TRivuvezDB;

namespace billfiles {

// The setting "Adisyon Aktarim"/"Dosya Adı" (default "c:\adisyon").
QString LastFileName();
void RememberFileName(const QString &path);
// The lines file of a bills file: the name + "Str".
QString LinesFileName(const QString &path);

// One table's rows as held in a rowset file (values typed by the catalogue).
struct Rowset {
    QString table;
    QStringList columns;
    QList<QVariantMap> rows;
};
bool WriteRowset(const QString &path, const Rowset &rowset, QString *error);
// Reads a rowset file of `table`; false with the reason (the file's name in
// it) when the file is missing, not well-formed, truncated or holds a value
// that its type does not allow.
bool ReadRowset(const QString &path, const QString &table, Rowset *rowset, QString *error);

struct ExportResult {
    bool ok = false;
    QString error;
    QList<int> billKeys;    // the bills written
    int lines = 0;
    QList<QVariantMap> billRows, lineRows;  // what was written, as read
};
// The three below work on `db`; without a connection they do nothing and
// give TRivuvezDB::NoConnectionText().
//
// "Adisyon Dosyasını Gönder": every bill in ADISYON and every line of those
// bills, written to `path` and its lines file.
ExportResult ExportBills(TRivuvezDB *db, const QString &path);
// After the export, on the user's yes: the exported bills and their lines are
// deleted and the tables are freed, in one transaction. Bills opened after the
// export are not touched. The bills are locked and read again first: when one
// of them or its lines changed since the export (a line added, a payment taken
// on another workstation), nothing is deleted, as the file lacks the change.
bool DeleteExportedBills(TRivuvezDB *db, const ExportResult &exported, QString *error);
QString ChangedSinceExportText();

struct ImportResult {
    bool ok = false;
    bool alreadyRead = false;   // this pair was read before; nothing was written
    QString error;
    QList<int> newBillKeys;
    int lines = 0;
    int skipped = 0;            // rows left out after the question
};
// "Adisyon Dosyasını Al". `onRowError` is asked when a bill or line cannot be
// written (the error text given): true stops the import, and then nothing of
// it stays; false skips that row (a skipped bill takes its lines with it).
ImportResult ImportBills(TRivuvezDB *db, const QString &path, const std::function<bool(const QString &error)> &onRowError);

// The texts of the windows' questions and messages.
QString DeleteQuestionText();     // "Aktarım Başarıyla Tamamlandı; Veriler Silinsin mi"
QString DeletedText();            // "Veriler Başarıyla Aktarıldı ve Sistemden Silindi"
QString CancelQuestionSuffix();   // " Islem Iptal Edilsin mi ?"
QString SkippedText();            // "Kopyalama Yapilamadi; Kayit Atlandi"
QString PostQuestionText();       // "Aktarım Başarıyla Tamamlandı; Şimdi Krediler Hesaba İşlenecek "
QString PostedText();             // "Krediler Hesaba İşlendi"
QString DoneText();               // "İşlem Tamamlandı"
QString AlreadyReadText(const QString &path);

}  // namespace billfiles
