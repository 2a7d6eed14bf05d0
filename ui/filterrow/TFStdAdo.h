// The filter-row data window: the list page with a filter edit above every
// column, the record page (a descendant's own, or one made from the fields)
// and the detail page, its settings in "Tnm\" + window name + ".tnm"
// (FilterRowWindow.h). Its layout is forms/TFStdAdo.ui.
#pragma once

#include "ui/filterrow/FilterRowWindow.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TFStdAdo;
}

class TFStdAdo : public TStdFilterRowWindow
{
    Q_OBJECT
public:
    explicit TFStdAdo(QWidget *parent = nullptr);
    ~TFStdAdo() override;

    Kind StdKind() const override { return Kind::Ado; }

    // The variant switches of this window.
    static FilterRowVariant Rules();

private:
    std::unique_ptr<Ui::TFStdAdo> m_ui;
};

