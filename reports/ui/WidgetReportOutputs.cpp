/*
 * Supplies the report output hooks that need windows: the text viewer, the printer chooser and the
 * save-file dialog. Each dialog is parented to the active modal widget when there is one, and to
 * the main form otherwise, so it stays above a modal report window. RegisterReportFormClasses
 * makes the three report form classes available by class name.
 */
#include "WidgetReportOutputs.h"

#include "FormLauncher.h"
#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TFPrnSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>

namespace {

QWidget *DialogParent()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return MainForm();
}

}  // namespace

// Always reports success, because the viewer returns no result.
bool TWidgetReportOutputs::ShowReportText(const QString &caption, const QStringList &lines)
{
    ShowTextViewer(caption, lines);
    return true;
}

// Returns false on cancel or an empty choice. chosen is written before the empty check, so on
// false it may hold an empty string.
bool TWidgetReportOutputs::ChoosePrinter(const QStringList &printers, const QString &preselected, QString &chosen)
{
    std::unique_ptr<TFDosCikti> dialog(new TFDosCikti(DialogParent()));
    FDosCikti = dialog.get();
    dialog->SetPrinters(printers, preselected);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    chosen = dialog->PCB->currentText();
    return !chosen.isEmpty();
}

QStringList TWidgetReportOutputs::NameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

// Returns an empty string on cancel, and otherwise the first selected file. Qt adds the default
// suffix when the typed name has none. Name filters are set only when NameFilters yields some.
QString TWidgetReportOutputs::ChooseSaveFile(const QString &defaultExtension, const QString &filter,
                                             const QString &folder)
{
    QFileDialog dialog(DialogParent());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    dialog.setDefaultSuffix(defaultExtension);
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void RegisterReportFormClasses()
{
    RegisterFormClass<TFCikti>();
    RegisterFormClass<TFPrnSetup>();
    RegisterFormClass<TFDosCikti>();
}
