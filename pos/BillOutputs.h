// What the bill printing and the payment windows print or show, as one
// interface they are given. (What they call up into the main window, its
// pages and its table map, are the bill module's hooks, TFDM.h.)
//
// The built-in answers below are the ones without windows: the first print
// language, the invoice card accepted, the report engine and the print
// dispatcher for the documents, the report outputs' text viewer. The windows'
// implementation lives in ui/pos (TWindowBillOutputs, InvoiceWindows.h);
// tests hand a fake.
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;

class TBillOutputs
{
public:
    virtual ~TBillOutputs() = default;

    // ---- Questions -------------------------------------------------------------------
    // The print-language window "Dil Seçimi": the chosen language (0 to 4) or
    // -1 when cancelled. Built-in: 0.
    virtual int ChooseLanguage();
    // The invoice card "Fatura Bilgisi": its modal result (1 OK). Built-in: 1.
    virtual int InvoiceCard();

    // ---- Documents -------------------------------------------------------------------
    // A FastReport document (the bill, the invoice) over the bill and its
    // lines, printed without a question; false when nothing was printed.
    virtual bool PrintFR3Document(const QString &design, TDDSet *bill, TDDSet *lines);
    // A FastReport design run over two data sets (the design menu items, the
    // customer statement); false when it did not run.
    virtual bool RunFR3Report(const QString &design, TDDSet *master, TDDSet *detail);
    // A report through the print dispatcher on `printer`, in the bill printing's
    // bill-keeping mode `keepAtTable` (PrintDispatcher.h); true when it was sent.
    virtual bool PrintReport(const QString &design, TDDSet *bill, TDDSet *lines, const QString &printer,
                             bool keepAtTable);
    // A printed text in the text viewer (a print whose output is the screen).
    virtual bool ShowReportText(const QString &caption, const QStringList &lines);
};

// The built-in answers (the class itself: it holds nothing), for a printing
// made without windows.
TBillOutputs &BuiltInBillOutputs();
