// The print dispatcher: the one entry through which every text template is
// printed (bills, kitchen orders, invoices, record sheets, lists, user reports).
//
//     PrintReport("ADISYON.RPF", tAdisyon, tAdsSatir, departmentBillPrinter);
//     PrintReport(name.left(8) + ".Lst", list, list, QString());
//
// From the template's extension, a few fixed names, the output kind
// (`ListOutputKind`) and the settings it decides whether to open the template
// for editing or to expand it and send the lines to the text viewer, the raw
// printer, Excel, a text file, an XML file or FastReport. DecidePrintReport is
// that decision alone (no side effects); PrintReport carries it out.
//
// Output kinds: 0 text viewer, 1 FastReport preview built from the template,
// 2 Excel, 3 text file, 4 edit the template, 5 ".LST": the ".FR3" design of the
// same name, other names: XML file, 9 raw printer.
#pragma once

#include <QString>

class TDDSet;

enum class ReportStep {
    Nothing,          // expanded (or not) and sent nowhere
    EditTemplate,     // open "Tsr\" + name in the editor (operation password "Liste Çıktı Tasarımı")
    ShowText,         // the text viewer
    FastReport,       // FastReport preview built from the template
    ExcelExport,      // Excel book of the lines data set
    SaveText,         // the lines to a text file the user chooses
    FR3Design,        // the ".FR3" design named in `designName` over the lines data set
    SaveXml,          // the lines data set as "c:\XMLDosya.XML"
    PrintDos,         // raw printer (PrintTextDos)
    PrintBillDos      // raw printer, long-bill routine
};

// What the decision reads besides the name.
struct PrintReportSettings {
    int listOutputKind = 0;              // ListOutputKind
    bool rpfDirectDos = true;            // Yazici / "Siparis ve Adisyon Direk Dos Ciktisi Ver" = "1"
    QString folioInvoiceOutput = QStringLiteral("0");
                                         // Printer / "Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"
    bool longBillOnEpson = false;        // Adisyon / "Epson TMU Printerda Uzun Adisyon Bas" = "1"

    // ListOutputKind and the settings (the folio setting and the long-bill
    // setting are read only when the name needs them).
    static PrintReportSettings Read(const QString &reportName);
};

struct PrintDecision {
    int kind = 0;            // the effective output kind
    bool expand = false;     // the template is expanded before the step
    ReportStep step = ReportStep::Nothing;
    QString designName;      // FR3Design: the name upper-cased with ".LST" replaced by ".FR3"
};

PrintDecision DecidePrintReport(const QString &reportName, const PrintReportSettings &settings);

// What a PrintReport call did (callers may ignore it).
struct PrintReportResult {
    PrintDecision decision;
    bool expanded = false;
    bool sent = false;       // the step ran to its end (not cancelled, not failed)
    QString error;           // the failure shown to the user, if any
};

// Prints a template. `printerName` is the raw printer ("" asks).
// `billKeepAtTableMode`: the bill printing's bill-keeping mode, for a bill's
// template (lines of a bill printed before print as empty lines).
PrintReportResult PrintReport(const QString &reportName, TDDSet *header, TDDSet *lines,
                              const QString &printerName = QString(), bool billKeepAtTableMode = false);

// The raw printer output of an expanded report: the printer is the named one
// when it is listed (or the last listed name containing it, or an explicit
// destination), else the user chooses; then PrintBillDos for "ADISYON.RPF"
// with the long-bill setting, else PrintTextDos.
bool PrintReportDos(const QString &reportName, const QStringList &lines, const QString &header1,
                    const QString &header2, const QString &printerName, bool longBill);

// The text file output: the save dialog (extension "Txt", filter "Text|*.txt",
// folder "Text\" under the program folder, created when missing).
bool SaveReportText(const QStringList &lines);
