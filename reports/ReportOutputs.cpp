#include "ReportOutputs.h"

#include "Messages.h"

namespace {
TReportOutputs g_builtIn;
TReportOutputs *g_outputs = nullptr;
}  // namespace

void TReportOutputs::NotAvailable(const QString &what, const QString &name)
{
    ShowInfo(what + QStringLiteral(" henüz kullanılamıyor: ") + name);
}

bool TReportOutputs::ShowReportText(const QString &caption, const QStringList &)
{
    NotAvailable(QStringLiteral("Metin görüntüleyici"), caption);
    return false;
}

bool TReportOutputs::ShowReportAsFastReport(const QString &reportName, TDDSet *)
{
    NotAvailable(QStringLiteral("Şablondan FastReport önizlemesi"), reportName);
    return false;
}

bool TReportOutputs::ExportToExcelBook(TDDSet *, const QString &reportName)
{
    NotAvailable(QStringLiteral("Excel çıktısı"), reportName);
    return false;
}

bool TReportOutputs::RunFR3DetailReport(const QString &designName, TDDSet *)
{
    NotAvailable(QStringLiteral("FR3 tasarım motoru"), designName);
    return false;
}

bool TReportOutputs::SaveDataSetXml(TDDSet *, const QString &fileName)
{
    NotAvailable(QStringLiteral("XML çıktısı"), fileName);
    return false;
}

bool TReportOutputs::ChoosePrinter(const QStringList &, const QString &preselected, QString &)
{
    NotAvailable(QStringLiteral("Yazıcı seçim penceresi"), preselected);
    return false;
}

QString TReportOutputs::ChooseSaveFile(const QString &, const QString &filter, const QString &)
{
    NotAvailable(QStringLiteral("Kaydetme penceresi"), filter);
    return QString();
}

bool TReportOutputs::OpenTemplateForEditing(const QString &path)
{
    return OpenInNotepad(path);
}

TReportOutputs *ReportOutputs()
{
    return g_outputs ? g_outputs : &g_builtIn;
}

void SetReportOutputs(TReportOutputs *outputs)
{
    g_outputs = outputs;
}
