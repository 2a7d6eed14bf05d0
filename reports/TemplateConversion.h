// Text list templates turned into list designs of the report engine.
//
// A list template ("Tsr\" + name) has a title line, a caption line, a dash
// line and the body line in braces, one "[slot]" per column:
//
//      SATIŞ LİSTESİ
//   Kodu   Ürün Adı            Tutar
//   ------ ------------------- ---------
//  {[KODU ][ADI               ][$TUTAR  ]}
//
// ScanTemplate reads the title (the last line before the body naming a list,
// report or analysis) and the columns of the body line: each slot's caption
// (the words of the caption line over it), field, alignment, number format,
// width in characters and whether it is totalled, by the mark after "[":
//
//   "$"  right, "###,###.##", totalled      "€" (byte 0x80)  the same, not totalled
//   "+"  right, "###,###", totalled         ">"  the same, not totalled
//   "~"  right, decimals by the digit after it (1, 3, 4; else 2), totalled
//   "|"  as "~", not totalled               "^"  left, the group field
//   anything else: left, no format
//
// A slot ".NN" names the field of frDB at position NN. At most 51 columns
// are read; a line with more ends there.
//
// BuildFromTemplate puts the base design "FR3\Sablon.FR3" (written from the
// program's own copy when missing) into the host and adds per named column:
// a heading memo in Header1 (white 8 pt on maroon), the field's memo in
// MasterData1 and, when totalled, its sum in Footer1 and GroupFooter1 (the
// latter only with a group field). Geometry: T = the sum of the named
// columns' widths; a page of T > 139 characters turns to landscape; scale =
// (U − 3 × last column index) / T with U = 718 (portrait) or 1060; each
// column W = width × scale rounded to even, 3 units apart, from the left.
// Without a group field the group bands are removed. Memo1 gets the title,
// Yetkili "Yetkili:" + the user's code, Kosullar the report conditions, and
// Unvan1 "Rivuvez " and the firm's name. ReportConditionText and
// ReportTitleText are cleared afterwards.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDDSet;
class TFFastReport3;

namespace templateconv {

constexpr int kMaxColumns = 51;

struct TemplateColumn {
    QString caption;
    QString fieldName;          // empty: the slot names no field (left out of the report)
    QString alignment;          // "Right" or "Left"
    QString displayFormat;      // "###,###", "###,###.##" ... or empty
    int width = 0;              // characters, brackets included
    bool totalled = false;
};

struct TemplateScan {
    QString title;
    QString groupFieldName;
    QList<TemplateColumn> columns;   // columns 0 ... lastColumnIndex
    bool hasBody = false;            // a body line in braces was found
    int LastColumnIndex() const { return int(columns.size()) - 1; }
};

// The title and the columns of a template's lines; `frDB` resolves ".NN" slots.
TemplateScan ScanTemplate(const QStringList &lines, TDDSet *frDB);
// The columns of one body line under its caption line (a scan's columns are replaced).
void ParseBodyLine(const QString &body, const QString &caption, TDDSet *frDB, TemplateScan *scan);

// The width sum of the named columns and the scale of the conversion.
int TotalWidth(const TemplateScan &scan);
double ColumnScale(const TemplateScan &scan);

// The program's own base design (what "FR3\Sablon.FR3" is written from).
QByteArray BaseDesign();

// The design built into host.fr from a scan (no files but "FR3\Sablon.FR3").
// False with a Turkish message when no column names a field.
bool BuildReportObjects(TFFastReport3 &host, const TemplateScan &scan, QString *error);

// "Tsr\" + host.TemplateName read and converted, frDB being host's data
// set 1. False with the message "<path> Form Dosyasi Bulunamadi" when the
// template is missing, or why it cannot be converted.
bool BuildFromTemplate(TFFastReport3 &host, QString *error);

}  // namespace templateconv

// The print dispatcher's output kind 1: the list design built from the
// template over `header`, saved as "FR3\" + the name's file part up to
// ".RPR" + ".FR3" when no such design exists yet, then previewed through
// ReportOutputs(). False (with the message shown) when it could not be built.
bool ShowReportAsFastReport(const QString &reportName, TDDSet *header);
