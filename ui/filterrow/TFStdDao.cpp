/*
 * Builds the older filter-row window from its own variant switches, and registers both filter-row
 * window classes so they can be opened by name.
 */
#include "ui/filterrow/TFStdDao.h"

#include "ui/forms/FormLauncher.h"
#include "ui/filterrow/TFStdAdo.h"
#include "ui_TFStdDao.h"

FilterRowVariant TFStdDao::Rules()
{
    // Starts from the default switches and changes only those that differ for the older window.
    FilterRowVariant v;
    v.kind = filterrow::Variant::Dao;
    v.dateFilterInRow = false;
    v.countFromDatabase = true;
    v.clearingRequeries = false;
    v.postsBeforeQuery = false;
    v.extraFilter = false;
    v.recordShowChangesPage = false;
    v.generatedRecordPage = false;
    v.nameSearchKey = QStringLiteral("Listede Isim Ararken Icinde Benzerleri de de Goster");
    v.nameSearchDefault = QStringLiteral("0");
    return v;
}

TFStdDao::TFStdDao(QWidget *parent) : TStdFilterRowWindow(Rules(), parent), m_ui(std::make_unique<Ui::TFStdDao>())
{
    m_ui->setupUi(this);
    // BindForm takes components by name, so it runs after setupUi.
    BindForm();
}

TFStdDao::~TFStdDao() = default;

void RegisterFilterRowFormClasses()
{
    RegisterFormClass<TFStdAdo>();
    RegisterFormClass<TFStdDao>();
}
