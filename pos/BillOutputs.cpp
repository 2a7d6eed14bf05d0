/*
 * Gives the built-in TBillOutputs answers: fixed replies to the two questions, and each document
 * call passed on to the report module's free function of the same name. BuiltInBillOutputs hands
 * out one shared instance.
 */
#include "pos/BillOutputs.h"

#include "reports/Fr3Runners.h"
#include "reports/PrintDispatcher.h"
#include "reports/ReportOutputs.h"

int TBillOutputs::ChooseLanguage()
{
    return 0;
}

int TBillOutputs::InvoiceCard()
{
    return 1;
}

bool TBillOutputs::PrintFR3Document(const QString &design, TDDSet *bill, TDDSet *lines)
{
    // The leading :: picks the global function, not this member of the same name, which would call
    // itself.
    return ::PrintFR3Document(design, {bill, lines}, false);
}

bool TBillOutputs::RunFR3Report(const QString &design, TDDSet *master, TDDSet *detail)
{
    return ::RunFR3Report(design, {master, detail}, false);
}

bool TBillOutputs::PrintReport(const QString &design, TDDSet *bill, TDDSet *lines, const QString &printer,
                               bool keepAtTable)
{
    return ::PrintReport(design, bill, lines, printer, keepAtTable).sent;
}

bool TBillOutputs::ShowReportText(const QString &caption, const QStringList &lines)
{
    return ReportOutputs()->ShowReportText(caption, lines);
}

TBillOutputs &BuiltInBillOutputs()
{
    // Created on the first call and shared by every later caller.
    static TBillOutputs builtIn;
    return builtIn;
}
