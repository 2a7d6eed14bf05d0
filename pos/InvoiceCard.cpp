/*
 * Fills the open bill's invoice fields from a customer row or links a customer, writes those
 * fields back to the MUSTERI card, splits the bill's totals into equal parts and prints each part,
 * and names the print-language designs. Bill edits run inside fdm.ChangeBill, with EditBill and
 * PostBill around the field writes. The card write runs in its own transaction instead. SplitBill
 * chains a confirmation, the count prompt, ReadParts, StoreSplitTotals, a second confirmation and
 * PrintParts, in that order. Every entry point checks BillOpen first, so the later dereferences of
 * tAdisyon are reached only with a non-null, active, non-empty bill.
 */
#include "pos/InvoiceCard.h"

#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <memory>

namespace invoicecard {

namespace {

bool BillOpen(const TFDM &fdm)
{
    // False for a null pointer, an inactive data set or one with no rows; the null test comes
    // first so the other two are never called through a null pointer.
    return fdm.tAdisyon && fdm.tAdisyon->Active() && !fdm.tAdisyon->IsEmpty();
}

void EditBill(TDDSet &b)
{
    // Edit is entered only from browse; a bill already in edit or insert is left in that state,
    // and a refused Edit throws AbortOperation out of the enclosing ChangeBill lambda.
    if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
        throw AbortOperation();
}

void PostBill(TDDSet &b)
{
    // A bill still in browse, with nothing pending, is not posted; a refused Post throws like
    // EditBill.
    if (b.GetState() != TDDSet::dsBrowse && !b.Post())
        throw AbortOperation();
}

// A text of the bill for a card's column of that width (the card's columns
// are narrower than the bill's in places).
QString Fit(const TDDSet &b, const QString &field)
{
    // Leading and trailing spaces are dropped, so a title of only spaces counts as empty in
    // WriteCustomerCard.
    return b.AsString(field).trimmed();
}

}  // namespace

QString CodeFirstText()
{
    return QStringLiteral("Önce Kodunu Giriniz");
}

QString NameFirstText()
{
    return QStringLiteral("Önce Adı/Ünvanı Giriniz");
}

QString SplitQuestion()
{
    return QStringLiteral("Aynı Adisyon İstediğiniz Kadar Adisyona Ayrılacaktır; Emin misiniz ?");
}

QString PartsCaption()
{
    return QStringLiteral("Kaça Bölünecek ?");
}

QString PartsPrompt()
{
    return QStringLiteral("Hesap Sayısı");
}

QString TooFewPartsText()
{
    return QStringLiteral("Bölme İşlemi İçin Hesap Sayısı En Az 2 Olmalıdır");
}

QString PartsNotNumberText()
{
    return QStringLiteral("Hesap Sayısı 2 ile ") + QString::number(kMaxParts) + QStringLiteral(" Arasında Bir Tam Sayı Olmalıdır");
}

QString PrintPartsQuestion(int parts)
{
    return QStringLiteral("Adisyon ") + QString::number(parts) + QStringLiteral(" Bölündü,Herbiri Yazdırılacaktır; Emin misiniz ?");
}

QString PartFailedText(int part, int parts, const QString &error)
{
    // Part 2 of 3 with an empty error gives "Adisyonun 2/3 Bölümü Yazdırılamadı"; a non-empty
    // error is appended after " : ".
    return QStringLiteral("Adisyonun ") + QString::number(part) + QLatin1Char('/') + QString::number(parts) +
           QStringLiteral(" Bölümü Yazdırılamadı") + (error.isEmpty() ? QString() : QStringLiteral(" : ") + error);
}

// ---- The customer card ----------------------------------------------------------------------

bool FillFromCustomer(TFDM &fdm, const TDDSet &customer)
{
    if (!BillOpen(fdm) || !customer.Active() || customer.IsEmpty())
        return false;
    TDDSet &b = *fdm.tAdisyon;
    // The six fields are copied in one change; the customer's KODU goes to MUSTERIKODU, and
    // WriteCustomerCard later reads it back from there.
    return fdm.ChangeBill([&] {
        EditBill(b);
        b.SetValue(QStringLiteral("MUSTERIKODU"), customer.AsString(QStringLiteral("KODU")));
        b.SetValue(QStringLiteral("FUNVANI"), customer.AsString(QStringLiteral("UNVAN")));
        b.SetValue(QStringLiteral("FADRESI1"), customer.AsString(QStringLiteral("ADRES1")));
        b.SetValue(QStringLiteral("FADRESI2"), customer.AsString(QStringLiteral("ADRES2")));
        b.SetValue(QStringLiteral("FVDNO"), customer.AsString(QStringLiteral("VDNO")));
        b.SetValue(QStringLiteral("FVD"), customer.AsString(QStringLiteral("VD")));
        PostBill(b);
    });
}

bool LinkCustomer(TFDM &fdm, int customerId)
{
    if (!BillOpen(fdm) || customerId == 0)
        return false;
    TDDSet &b = *fdm.tAdisyon;
    return fdm.ChangeBill([&] {
        EditBill(b);
        // Only MUSTERIID is written here; no invoice field is set by this function.
        b.SetValue(QStringLiteral("MUSTERIID"), customerId);
        PostBill(b);
    });
}

bool WriteCustomerCard(TFDM &fdm)
{
    if (!BillOpen(fdm))
        return false;
    TDDSet &b = *fdm.tAdisyon;
    const QString code = Fit(b, QStringLiteral("MUSTERIKODU"));
    if (code.isEmpty()) {
        ShowError(CodeFirstText());
        return false;
    }
    if (Fit(b, QStringLiteral("FUNVANI")).isEmpty()) {
        ShowError(NameFirstText());
        return false;
    }
    // What is typed on the card is kept on the bill first.
    if (b.GetState() != TDDSet::dsBrowse && !fdm.ChangeBill([&] { PostBill(b); }))
        return false;
    QString err;
    try {
        TRivuvezDB &db = fdm.Connection();
        // Commit is reached only after the card's Post succeeds; an AbortOperation thrown earlier
        // skips it.
        ScopedTransaction transaction(db);
        TDDSet card(&db);
        card.eTableName = QStringLiteral("MUSTERI");
        // The driver's row-lock clause is appended, and the select runs inside the transaction
        // opened above.
        card.CommandText = QStringLiteral("SELECT * FROM MUSTERI WHERE KODU=?") + db.LockRowsClause();
        card.Parameters = {code};
        // The SqlError thrown here is not caught in this function and reaches the caller.
        if (!card.Open(&err))
            throw SqlError(err);
        // A code with no row gets a new row with KODU and IPTAL 0; an existing row is edited. Both
        // paths then take the same five fields from the bill.
        if (card.IsEmpty()) {
            if (!card.Append())
                throw AbortOperation();
            card.SetValue(QStringLiteral("KODU"), code);
            card.SetValue(QStringLiteral("IPTAL"), 0);
        } else if (!card.Edit()) {
            throw AbortOperation();
        }
        card.SetValue(QStringLiteral("UNVAN"), Fit(b, QStringLiteral("FUNVANI")));
        card.SetValue(QStringLiteral("ADRES1"), Fit(b, QStringLiteral("FADRESI1")));
        card.SetValue(QStringLiteral("ADRES2"), Fit(b, QStringLiteral("FADRESI2")));
        card.SetValue(QStringLiteral("VDNO"), Fit(b, QStringLiteral("FVDNO")));
        card.SetValue(QStringLiteral("VD"), Fit(b, QStringLiteral("FVD")));
        if (!card.Post())
            throw AbortOperation();
        transaction.Commit();
        return true;
    } catch (const AbortOperation &) {
    }
    // Reached only through an AbortOperation from Append, Edit or Post.
    return false;
}

// ---- The split bill ---------------------------------------------------------------------------

std::optional<int> ReadParts(const QString &typed)
{
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    // Numbers below 2 are checked first: "1" (the prompt's preset text), "0" or "-3" get the
    // too-few text. "abc" or "100" get the range text, and " 5 " gives 5.
    if (ok && n < 2) {
        ShowError(TooFewPartsText());
        return std::nullopt;
    }
    if (!ok || n > kMaxParts) {
        ShowError(PartsNotNumberText());
        return std::nullopt;
    }
    return n;
}

bool StoreSplitTotals(TFDM &fdm, int parts)
{
    // A count below 2 is refused before any division.
    if (!BillOpen(fdm) || parts < 2)
        return false;
    TDDSet &b = *fdm.tAdisyon;
    return fdm.ChangeBill([&] {
        // The type totals from the stored lines, under the same lock (a
        // printing of the module's bill that prints nothing).
        if (!TBillPrinting(fdm, BuiltInBillOutputs()).CalcTotalsByProductType())
            throw AbortOperation();
        EditBill(b);
        // Each of the three totals is replaced by its share: a YTOPLAM of 100 with 3 parts stores
        // money::Round(33.333…).
        for (const char *field : {"YTOPLAM", "ITOPLAM", "DTOPLAM"}) {
            const QString f = QLatin1String(field);
            b.SetValue(f, money::Round(b.AsFloat(f) / parts));
        }
        PostBill(b);
    });
}

QString EnsureSplitDesign()
{
    const QString name = QStringLiteral("AdsBol.RPF");
    progfolder::EnsureFolder(QStringLiteral("Tsr\\"));
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\") + name);
    // An existing design is never overwritten; only a missing one is written.
    if (!QFileInfo::exists(path)) {
        // The width is 32 only when the trimmed setting is exactly "32"; any other value,
        // including an empty one, gives 40.
        const int columns =
            SettingText(settings::HazirSablonGenisligi).trimmed() ==
                    QLatin1String("32")
                ? 32
                : 40;
        const QByteArray text = DefaultTemplateText(name, columns);
        QSaveFile out(path);
        // The file is committed only when the whole text was written; an uncommitted QSaveFile
        // leaves no file at the path. The name is returned either way.
        if (!text.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            out.commit();
    }
    return name;
}

SplitPrint PrintParts(TFDM &fdm, int parts)
{
    SplitPrint result;
    if (!BillOpen(fdm))
        return result;
    const QString design = EnsureSplitDesign();
    const QString printer = ReadSetting(settings::AdisyonYazicisi);
    // Each pass prints the same design with the same bill and lines; nothing changes between
    // parts, and a failed part does not stop the loop.
    for (int part = 1; part <= parts; ++part) {
        QString error;
        try {
            const PrintReportResult r = PrintReport(design, fdm.tAdisyon, fdm.tAdsSatir, printer, fdm.KeepBillAtTable());
            if (r.sent) {
                ++result.printed;
                continue;
            }
            error = r.error;
        } catch (const SqlError &e) {
            error = e.message();
            // A SqlError is shown at once and is also listed among the failures.
            ShowMessage(error);
        }
        result.failures << PartFailedText(part, parts, error);
    }
    return result;
}

bool SplitBill(TFDM &fdm)
{
    if (!BillOpen(fdm))
        return false;
    if (!AskYesNo(SplitQuestion()))
        return false;
    // The preset "1" is refused by ReadParts if accepted unchanged.
    QString typed = QStringLiteral("1");
    // A cancelled count splits nothing.
    if (!CurrentPrompter()->inputText(PartsCaption(), PartsPrompt(), typed))
        return false;
    const std::optional<int> parts = ReadParts(typed);
    if (!parts)
        return false;
    // The totals are stored before the print question, so declining the prints still returns true
    // with the bill split.
    if (!StoreSplitTotals(fdm, *parts))
        return false;
    if (!AskYesNo(PrintPartsQuestion(*parts)))
        return true;
    const SplitPrint printed = PrintParts(fdm, *parts);
    if (!printed.failures.isEmpty())
        ShowError(printed.failures.join(QLatin1Char('\n')));
    return true;
}

// ---- The print language ---------------------------------------------------------------------

QStringList LanguageCaptions()
{
    static const QStringList defaults = {QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca"),
                                         QStringLiteral("Fransızca"), QStringLiteral("Rusça")};
    QStringList captions;
    // Keys run "Adisyon Yazdırma Dili 1 Seçenek" to "… 5 Seçenek" in section "Dil", and each falls
    // back to its default caption.
    for (int i = 0; i < defaults.size(); ++i)
        captions << ReadParam(QStringLiteral("Dil"), QStringLiteral("Adisyon Yazdırma Dili ") + QString::number(i + 1) + QStringLiteral(" Seçenek"),
                              defaults.at(i));
    return captions;
}

QString LanguageDesign(int choice)
{
    // Zero or a negative choice gives "ADISYON.RPF"; a choice of 2 gives "ADISYON2.RPF".
    return choice <= 0 ? QStringLiteral("ADISYON.RPF") : QStringLiteral("ADISYON") + QString::number(choice) + QStringLiteral(".RPF");
}

}  // namespace invoicecard
