// The older filter-row data window: the window of TFStdAdo with the rules of
// its generation (FilterRowVariant): a date panel in the title line instead
// of a date in the filter row, the record count from the database, no extra
// filter, its own save, cancel and print rules. It has no list of its own: a
// descendant shows its data set in the list grid with SetListDataSet (until
// then the window's empty tDBG stands in). Its layout is forms/TFStdDao.ui.
#pragma once

#include "ui/filterrow/FilterRowWindow.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TFStdDao;
}

class TFStdDao : public TStdFilterRowWindow
{
    Q_OBJECT
public:
    explicit TFStdDao(QWidget *parent = nullptr);
    ~TFStdDao() override;

    Kind StdKind() const override { return Kind::Dao; }

    static FilterRowVariant Rules();

private:
    std::unique_ptr<Ui::TFStdDao> m_ui;
};

// The filter-row window classes that scripts and stored rows open by name.
void RegisterFilterRowFormClasses();
