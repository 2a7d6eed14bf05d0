// The bill outputs of a test: each answer or print is the function the test
// set, otherwise the built-in one (BillOutputs.h). Hand it to a TBillPrinting
// (or to the main window, TFMain::UseBillOutputs).
#pragma once

#include "pos/BillOutputs.h"

#include <functional>

// Each override calls the test's function when it is set, otherwise the TBillOutputs
// implementation of the same name.
class FakeBillOutputs : public TBillOutputs
{
public:
    std::function<int()> chooseLanguage;
    std::function<int()> invoiceCard;
    // The only hook whose function returns the result itself; the void hooks below always report
    // true once set.
    std::function<bool(const QString &design, TDDSet *bill, TDDSet *lines)> printFR3Document;
    std::function<void(const QString &design, TDDSet *master, TDDSet *detail)> runFR3Report;
    std::function<void(const QString &design, TDDSet *bill, TDDSet *lines, const QString &printer)> printReport;
    std::function<void(const QString &caption, const QStringList &lines)> showReportText;

    int ChooseLanguage() override { return chooseLanguage ? chooseLanguage() : TBillOutputs::ChooseLanguage(); }
    int InvoiceCard() override { return invoiceCard ? invoiceCard() : TBillOutputs::InvoiceCard(); }
    bool PrintFR3Document(const QString &design, TDDSet *bill, TDDSet *lines) override
    {
        return printFR3Document ? printFR3Document(design, bill, lines)
                                : TBillOutputs::PrintFR3Document(design, bill, lines);
    }
    // With runFR3Report set, the base never runs and the call cannot fail.
    bool RunFR3Report(const QString &design, TDDSet *master, TDDSet *detail) override
    {
        if (!runFR3Report)
            return TBillOutputs::RunFR3Report(design, master, detail);
        runFR3Report(design, master, detail);
        return true;
    }
    // keepAtTable reaches only the base implementation; the test's printReport never sees it.
    bool PrintReport(const QString &design, TDDSet *bill, TDDSet *lines, const QString &printer,
                     bool keepAtTable) override
    {
        if (!printReport)
            return TBillOutputs::PrintReport(design, bill, lines, printer, keepAtTable);
        printReport(design, bill, lines, printer);
        return true;
    }
    bool ShowReportText(const QString &caption, const QStringList &lines) override
    {
        if (!showReportText)
            return TBillOutputs::ShowReportText(caption, lines);
        showReportText(caption, lines);
        return true;
    }
};
