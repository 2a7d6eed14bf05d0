/*
 * Supplies the phone book's built-in pick lists and reads pick-list files from the program folder;
 * when a file cannot be opened, the built-in list is written there and used instead. It also
 * copies current-account cards into REHBER with a single INSERT ... SELECT.
 */
#include "core/rules/PhoneBook.h"

#include "core/base/ProgramFolder.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/base/TextCodec.h"

#include <QFile>

namespace phonebook {

QStringList DefaultGroups()
{
    return {QStringLiteral("VIP"),      QStringLiteral("TOP VIP"),  QStringLiteral("BASIN"),    QStringLiteral("PROTOKOL"),
            QStringLiteral("YURTDISI"), QStringLiteral("YONETICI"), QStringLiteral("BLACK"),    QStringLiteral("SAHIBI"),
            QStringLiteral("ÖĞRENCİ"),  QStringLiteral("ÖĞRETMEN"), QStringLiteral("İŞADAMI"), QStringLiteral("MÜHENDİS"),
            QStringLiteral("AKADEMISYEN")};
}

QStringList DefaultSexes()
{
    return {QStringLiteral("Bay"), QStringLiteral("Bayan")};
}

QStringList LoadPickList(const QString &relative, const QStringList &builtIn)
{
    const QString path = progfolder::ResolvePath(relative);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        // Splitting on line feeds and trimming also removes the carriage return of CRLF lines.
        // Blank lines are dropped, so a readable but empty file gives an empty list, not
        // `builtIn`.
        QStringList lines = textcodec::DecodeLegacyText(f.readAll()).split(QLatin1Char('\n'));
        for (QString &l : lines)
            l = l.trimmed();
        lines.removeAll(QString());
        return lines;
    }
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(builtIn.join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toUtf8());
    return builtIn;
}

int ImportCustomers(TRivuvezDB *db, QString *error)
{
    if (!db) {
        if (error)
            *error = TRivuvezDB::NoConnectionText();
        return -1;
    }
    int rows = 0;
    // Cards whose title is already a name in REHBER are skipped. The subquery leaves out NULL
    // names because in SQL a NULL inside NOT IN makes the test match no rows at all. Columns map
    // by position, e.g. GSM into CEPTEL and STATUSU into ISADRES3.
    if (!db->Execute(
            QStringLiteral("INSERT INTO REHBER ( ADISOYADI, ISADRES, ISADRES2, EMAIL, CEPTEL, ISFAXNO, ISTEL, ISTEL2,GRUBU,ISADRES3 )  "
                           "SELECT CARI.UNVANI, CARI.ADRES1, CARI.ADRES2, CARI.EMAIL, CARI.GSM, CARI.FAX, CARI.TEL1, "
                           "CARI.TEL2,CARI.GRUBU,CARI.STATUSU FROM CARI WHERE  CARI.UNVANI NOT IN (SELECT ADISOYADI FROM REHBER "
                           "WHERE ADISOYADI IS NOT NULL)"),
            error, 0, &rows))
        return -1;
    return rows;
}

}  // namespace phonebook
