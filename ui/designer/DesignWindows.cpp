/*
 * Holds the design-time helpers for a session. Free functions list a window's named data sets
 * (TDDSet children) and their fields, map a column type to a field class and to the control class
 * placed for it, add a column to a data set's table, and open a typed read-only statement as a new
 * data source. TFObjectInspector reads and writes a fixed set of properties of one control and its
 * event lines, which the designer keeps as "control,event,routine" text lines; each accepted write
 * reports the control to the tool window as changed, then refills both tables. TFFieldList shows
 * each data source with its fields, filters them by a search text and starts drags carrying
 * "source\nfield"; DropCurrent and DropDesignField then place the bound control, with an optional
 * label at its left. Two small dialogs take a statement to preview and a new field's name and
 * type.
 */
#include "ui/designer/DesignWindows.h"

#include "ui/designer/DesignSession.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "ui/designer/QtBridge.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "core/base/TurkishCase.h"
#include "core/sql/TypedSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shown as the first entry of the inspector's combo lists; SetValue compares the chosen value with
// these two texts, and on a match opens the matching dialog instead of storing the text as a name.
const QString kNewSource = QStringLiteral("<Yeni Veri Kaynağı>");
const QString kNewField = QStringLiteral("<Yeni Alan>");

// One type offered for a new field: the combo entry, the field class, the column declaration put
// into ALTER TABLE, and the column type and size recorded in the new TFieldDef.
struct NewFieldType {
    const char *entry;
    const char *fieldClass;
    const char *column;
    schema::ColType type;
    int size;
};

// The order here is the order of the type combo in TfrmNewField; AddDesignField finds a row by the
// exact entry text.
const NewFieldType kNewFieldTypes[] = {
    {"String", "TStringField", "NVARCHAR (100)", schema::ColType::Text, 100},
    {"Integer", "TIntegerField", "INTEGER", schema::ColType::Int, 0},
    {"Float", "TFloatField", "FLOAT", schema::ColType::Float, 0},
    {"DateTime", "TDateTimeField", "DATETIME", schema::ColType::DateTime, 0},
    {"Blob", "TBlobField", "NTEXT (255)", schema::ColType::Memo, 100},
};

// Several column types share one field class. A value outside the listed cases returns an empty
// name.
QString FieldClassOf(schema::ColType t)
{
    switch (t) {
    case schema::ColType::Text:
        return QStringLiteral("TStringField");
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
        return QStringLiteral("TIntegerField");
    case schema::ColType::Flag:
        return QStringLiteral("TBooleanField");
    case schema::ColType::Float:
        return QStringLiteral("TFloatField");
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime:
        return QStringLiteral("TDateTimeField");
    case schema::ColType::Memo:
    case schema::ColType::Blob:
        return QStringLiteral("TBlobField");
    }
    return QString();
}

// The caption comes from the data set's dynamic property "label:<field>"; when it is unset, the
// field name itself is returned. AddDesignField sets this property for each field it adds.
QString LabelOf(TDDSet *ds, const QString &field)
{
    const QVariant v = ds->property(("label:" + field).toUtf8().constData());
    return v.isValid() ? v.toString() : field;
}

}  // namespace

// ---- Rules --------------------------------------------------------------------------------------

QList<TDDSet *> DesignDataSources(QObject *form)
{
    // findChildren searches at any depth. Unnamed data sets are skipped because a binding refers
    // to its data set by name. A null form gives an empty list.
    QList<TDDSet *> out;
    if (!form)
        return out;
    for (TDDSet *ds : form->findChildren<TDDSet *>())
        if (!ds->objectName().isEmpty())
            out << ds;
    return out;
}

TDDSet *DesignDataSource(QObject *form, const QString &name)
{
    // An empty name never matches, so a control with no binding gets null. Otherwise the first
    // data set whose name matches, ignoring case, is returned.
    if (name.isEmpty())
        return nullptr;
    for (TDDSet *ds : DesignDataSources(form))
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// Declared (persistent) fields come first. Only when none are declared does the open result's
// column list stand in. Names AddDesignField put on an open set are then appended unless already
// present, ignoring case. A null data set gives an empty list.
QStringList DesignFieldNames(TDDSet *ds)
{
    QStringList names;
    if (!ds)
        return names;
    for (const TFieldDef &d : std::as_const(ds->PersistentFields))
        names << d.name;
    // Example: a set with no declared fields, open with columns ID and AD, and designAddedFields
    // holding YAS, gives ID, AD, YAS.
    if (names.isEmpty())
        names = ds->FieldNames();
    // Fields the designer added to an open data set without declared fields.
    for (const QString &f : ds->property("designAddedFields").toStringList())
        if (!names.contains(f, Qt::CaseInsensitive))
            names << f;
    return names;
}

// A declared field with a type wins. Otherwise a column of the open result with the same name
// gives its type. In every other case the result is Text with *known left false, so callers can
// tell this fallback from a real Text column.
schema::ColType DesignFieldType(TDDSet *ds, const QString &field, bool *known)
{
    if (known)
        *known = false;
    if (!ds)
        return schema::ColType::Text;
    for (const TFieldDef &d : std::as_const(ds->PersistentFields))
        if (d.name.compare(field, Qt::CaseInsensitive) == 0 && d.type) {
            if (known)
                *known = true;
            return *d.type;
        }
    // The field name is escaped, so its characters are taken literally, and it is matched as a
    // whole name, ignoring case.
    const int at = int(ds->FieldNames().indexOf(QRegularExpression(
        QLatin1Char('^') + QRegularExpression::escape(field) + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption)));
    // Result column types count only while the set is open; a closed set falls through to unknown
    // Text.
    if (at >= 0 && ds->Active()) {
        if (known)
            *known = true;
        return ds->FieldType(at);
    }
    return schema::ColType::Text;
}

// All three outputs are cleared first, so an unknown source or field leaves them empty or zero.
// The class is set only for a known type. The size comes from the last declared field of that name
// and stays 0 for an undeclared one.
void DesignFieldInfo(QObject *form, const QString &source, const QString &field, QString *fieldClass, int *size,
                     QString *label)
{
    *fieldClass = QString();
    *size = 0;
    *label = QString();
    TDDSet *ds = DesignDataSource(form, source);
    if (!ds || field.isEmpty() || !DesignFieldNames(ds).contains(field, Qt::CaseInsensitive))
        return;
    bool known = false;
    const schema::ColType t = DesignFieldType(ds, field, &known);
    if (known)
        *fieldClass = FieldClassOf(t);
    for (const TFieldDef &d : std::as_const(ds->PersistentFields))
        if (d.name.compare(field, Qt::CaseInsensitive) == 0)
            *size = d.size;
    *label = LabelOf(ds, field);
}

QString DesignDataSetSql(QObject *form, QObject *designer, const QString &name)
{
    TDDSet *ds = DesignDataSource(form, name);
    // The designer's own children are searched only when the form has no data set of that name.
    // The result is empty when neither has one.
    if (!ds && designer)
        ds = DesignDataSource(designer, name);
    return ds ? ds->CommandText : QString();
}

// Takes the text after the first "FROM " (any case), trimmed, up to the first whitespace or
// semicolon. Example: "select * from MUSTERI where ID=1" gives "MUSTERI", and "SELECT A FROM T;"
// gives "T". Without "FROM " the result is empty.
QString TableOfCommand(const QString &commandText)
{
    const int at = int(commandText.indexOf(QStringLiteral("FROM "), 0, Qt::CaseInsensitive));
    if (at < 0)
        return QString();
    const QString rest = commandText.mid(at + 5).trimmed();
    const int end = int(rest.indexOf(QRegularExpression(QStringLiteral("[\\s;]"))));
    return end < 0 ? rest : rest.left(end);
}

// Rule: an ASCII letter or underscore first, then ASCII letters, digits or underscores, 1 to 30
// characters in all. "AD_SOYAD" passes; "2AD", a name with a Turkish letter and a 31-character
// name fail. AddDesignField checks both the field and the table name this way before building its
// ALTER TABLE text from them.
bool IsIdentifierName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,29}$"));
    return re.match(name).hasMatch();
}

QStringList NewFieldTypes()
{
    QStringList out;
    for (const NewFieldType &t : kNewFieldTypes)
        out << QLatin1String(t.entry);
    return out;
}

// Checks run in order: design right, connection and data set present, type entry known, field name
// valid and not already a field, table name found. Only then does the ALTER TABLE run, and only
// after it succeeds is the field recorded on the data set. On any failure the data set is left as
// it was, *error gets the reason and the result is false.
bool AddDesignField(TRivuvezDB *db, TDDSet *ds, const QString &name, const QString &typeEntry, QString *error)
{
    // Writes the reason only when a pointer was given and always returns false, so each check is
    // one return statement.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!HasDesignRight())
        return fail(QStringLiteral("Yeni alan eklemek için tasarım yetkiniz yok."));
    if (!db || !ds)
        return fail(QStringLiteral("Alan eklenecek veri kaynağı yok."));
    const NewFieldType *type = nullptr;
    for (const NewFieldType &t : kNewFieldTypes)
        if (typeEntry == QLatin1String(t.entry))
            type = &t;
    if (!type)
        return fail(QStringLiteral("Alan tipini seçiniz."));
    const QString field = name.trimmed();
    if (!IsIdentifierName(field))
        return fail(QStringLiteral("'%1' geçerli bir alan adı değil: harf, rakam ve _ kullanılabilir, rakamla başlayamaz.")
                        .arg(field));
    if (DesignFieldNames(ds).contains(field, Qt::CaseInsensitive))
        return fail(QStringLiteral("'%1' adlı alan zaten var.").arg(field));
    // A data set without a command text names its table in eTableName; otherwise the table is read
    // from the statement's FROM clause.
    const QString table = ds->CommandText.isEmpty() ? ds->eTableName : TableOfCommand(ds->CommandText);
    if (!IsIdentifierName(table))
        return fail(QStringLiteral("Veri kaynağının tablosu bulunamadı; alan eklenmedi."));
    QString sqlError;
    // The field goes in square brackets and the column declaration comes from the chosen row.
    // Example: field YAS of type "Integer" on table MUSTERI gives "ALTER TABLE MUSTERI ADD [YAS]
    // INTEGER".
    if (!db->Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD [") + field + QStringLiteral("] ") +
                         QLatin1String(type->column),
                     &sqlError))
        return fail(QStringLiteral("Alan tabloya eklenemedi:\n") + sqlError);
    TFieldDef d;
    d.name = field;
    d.type = type->type;
    d.size = type->size;
    // An open set without declared fields must not get a declared field: DesignFieldNames would
    // then list only that one field and hide the result's columns. That case goes to
    // designAddedFields instead. Sets with declared fields, and closed sets, take the new field
    // into the declared list.
    if (!ds->PersistentFields.isEmpty() || !ds->Active()) {
        ds->PersistentFields << d;
    } else {
        // The open result keeps its columns until it is opened again.
        QStringList added = ds->property("designAddedFields").toStringList();
        added << field;
        ds->setProperty("designAddedFields", added);
    }
    // The label is the field name itself, so LabelOf and the caption of a dropped field show it.
    ds->setProperty(("label:" + field).toUtf8().constData(), field);
    return true;
}

// The new data set is a child of the form, marked with the designClass TADODataSet, and opened
// read-only. If the open fails, the set is deleted and null is returned with the error. A unique
// component name is given only after the open succeeds.
TDDSet *NewDesignDataSource(QObject *form, TRivuvezDB *db, const QString &sql, QString *error)
{
    auto *ds = new TDDSet(db, form);
    ds->setProperty("designClass", QStringLiteral("TADODataSet"));
    ds->CommandText = sql;
    // The statement was typed in the designer: it only reads.
    if (!typedsql::OpenForReading(ds, error)) {
        delete ds;
        return nullptr;
    }
    SetUniqueComponentName(ds);
    return ds;
}

// Gives the control class placed for a dropped field of this column type. DropDesignField uses it
// only when the type is known and no class was asked for. A value outside the listed cases gives
// an empty name.
QString FieldControlClass(schema::ColType type)
{
    switch (type) {
    case schema::ColType::Text:
        return QStringLiteral("TcxDBTextEdit");
    case schema::ColType::SmallInt:
    case schema::ColType::Int:
    case schema::ColType::AutoInc:
        return QStringLiteral("TcxDBSpinEdit");
    case schema::ColType::Flag:
        return QStringLiteral("TcxDBCheckBox");
    case schema::ColType::Float:
        return QStringLiteral("TcxDBCurrencyEdit");
    case schema::ColType::Date:
    case schema::ColType::Time:
    case schema::ColType::DateTime:
        return QStringLiteral("TcxDBDateEdit");
    case schema::ColType::Memo:
    case schema::ColType::Blob:
        return QStringLiteral("TcxDBMemo");
    }
    return QString();
}

// The class is the one asked for; failing that, the one for the field's known type; otherwise
// nothing is placed and null is returned. With `caption`, a label is placed first and the control
// after it at `pos`. The binding (data set name and field) is set only for classes HasDataBinding
// accepts. The control is returned, never the label.
QWidget *DropDesignField(TFToolForm *tool, QWidget *target, const QPoint &pos, const QString &source,
                         const QString &field, bool caption, const QString &className)
{
    TDDSet *ds = DesignDataSource(tool->Form(), source);
    if (!ds || !target)
        return nullptr;
    bool known = false;
    const schema::ColType type = DesignFieldType(ds, field, &known);
    const QString cls = !className.isEmpty() ? className : known ? FieldControlClass(type) : QString();
    if (cls.isEmpty())
        return nullptr;
    if (caption) {
        QWidget *label = tool->PlaceControl(QStringLiteral("TcxLabel"), target, pos);
        if (auto *l = qobject_cast<QLabel *>(label)) {
            l->setText(LabelOf(ds, field));
            l->adjustSize();
            // The label is sized to its text and moved so its right edge ends at pos.x, on the
            // same top. Example: pos (200, 40) and a text 60 wide put the label at (140, 40).
            l->move(pos.x() - l->width(), pos.y());
        }
    }
    QWidget *c = tool->PlaceControl(cls, target, pos);
    if (c && HasDataBinding(cls)) {
        c->setProperty("dataSource", ds->objectName());
        c->setProperty("dataField", field);
    }
    return c;
}

// ---- New data source and new field ---------------------------------------------------------------

TfrmNewDataSource::TfrmNewDataSource(TRivuvezDB *db, QWidget *parent) : QDialog(parent), m_db(db)
{
    // The memo holds the statement and the grid shows its preview. "Çalıştır" runs the preview;
    // the accept button only closes the dialog. SetValue then builds the data source from the memo
    // text, not from the previewed set.
    setObjectName(QStringLiteral("TfrmNewDataSource"));
    setWindowTitle(kNewSource);
    setWindowFlag(Qt::Tool);
    auto *v = new QVBoxLayout(this);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    v->addWidget(cxMemo1);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    v->addWidget(grid);
    auto *buttons = new QDialogButtonBox(this);
    auto *run = buttons->addButton(QStringLiteral("Çalıştır"), QDialogButtonBox::ActionRole);
    run->setObjectName(QStringLiteral("cxButton1"));
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    v->addWidget(buttons);
    connect(run, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmNewDataSource::~TfrmNewDataSource() = default;

void TfrmNewDataSource::cxButton1Click()
{
    // Each run replaces the previous preview set. Without a given connection, FSDM's database is
    // used when FSDM exists.
    delete m_data;
    m_data = new TDDSet(m_db ? m_db.data() : (FSDM ? FSDM->DB : nullptr), this);
    m_data->CommandText = cxMemo1->toPlainText();
    QString error;
    auto *model = new QStandardItemModel(this);
    // On failure the error is shown and the grid gets an empty model, so no old rows stay on
    // screen.
    if (!typedsql::OpenForReading(m_data, &error)) {
        ShowError(error);
    } else {
        model->setHorizontalHeaderLabels(m_data->FieldNames());
        int rows = 0;
        // The preview stops at the end of the result or after 200 rows, whichever comes first;
        // each value is shown as its string.
        for (m_data->First(); !m_data->Eof() && rows < 200; m_data->Next(), ++rows) {
            QList<QStandardItem *> row;
            for (const QString &f : m_data->FieldNames())
                row << new QStandardItem(m_data->AsString(f));
            model->appendRow(row);
        }
    }
    QAbstractItemModel *old = grid->model();
    grid->setModel(model);
    // Only models this dialog created are released; a model the view held from elsewhere is left
    // alone.
    if (old && old->parent() == this)
        old->deleteLater();
}

// The name field is free text and the type combo lists NewFieldTypes in table order. The caller
// passes both to AddDesignField after accept, which does all the checking.
TfrmNewField::TfrmNewField(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmNewField"));
    setWindowTitle(kNewField);
    setWindowFlag(Qt::Tool);
    auto *form = new QFormLayout(this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtFieldType = new QComboBox(this);
    txtFieldType->setObjectName(QStringLiteral("txtFieldType"));
    txtFieldType->addItems(NewFieldTypes());
    form->addRow(QStringLiteral("Alan Adı :"), txtName);
    form->addRow(QStringLiteral("Alan Tipi :"), txtFieldType);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ---- Object inspector ------------------------------------------------------------------------------

namespace {

// Every control gets these nine events. Line edits, combo boxes, check boxes and plain text edits,
// subclasses included, also get OnChange.
QStringList EventsOf(QWidget *c)
{
    QStringList e = {QStringLiteral("OnClick"), QStringLiteral("OnDblClick"), QStringLiteral("OnEnter"),
                     QStringLiteral("OnExit"), QStringLiteral("OnKeyPress"), QStringLiteral("OnKeyDown"),
                     QStringLiteral("OnKeyUp"), QStringLiteral("OnMouseDown"), QStringLiteral("OnMouseUp")};
    if (qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QCheckBox *>(c) ||
        qobject_cast<QPlainTextEdit *>(c))
        e << QStringLiteral("OnChange");
    return e;
}

}  // namespace

// Both tables have a name column and a value column. An edit to column 1 is applied through
// SetValue or SetEventRoutine, except while m_filling is set: refill sets it so its own setItem
// calls are not written back to the control.
TFObjectInspector::TFObjectInspector(TRivuvezDesigner *designer, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_designer(designer)
{
    setObjectName(QStringLiteral("TFObjectInspector"));
    setWindowTitle(QStringLiteral("Object Inspector"));
    auto *v = new QVBoxLayout(this);
    tbc1 = new QTabWidget(this);
    tbc1->setObjectName(QStringLiteral("tbc1"));
    m_properties = new QTableWidget(0, 2, tbc1);
    m_properties->setObjectName(QStringLiteral("Inspector"));
    m_events = new QTableWidget(0, 2, tbc1);
    m_events->setObjectName(QStringLiteral("InspectorEvents"));
    for (QTableWidget *t : {m_properties, m_events}) {
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->hide();
        t->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    }
    tbc1->addTab(m_properties, QStringLiteral("Propertys"));
    tbc1->addTab(m_events, QStringLiteral("Events"));
    v->addWidget(tbc1);
    resize(280, 420);
    connect(m_properties, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_filling || col != 1)
            return;
        SetValue(m_properties->item(row, 0)->text(), m_properties->item(row, 1)->text());
    });
    connect(m_events, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_filling || col != 1)
            return;
        SetEventRoutine(m_events->item(row, 0)->text(), m_events->item(row, 1)->text());
    });
}

// Every inspected control has the six name, geometry and visibility properties. Labels and buttons
// add Caption, classes with a data binding add the DataBinding pair, and TcxDBLookupComboBox adds
// the three list properties. With nothing inspected the list is empty.
QStringList TFObjectInspector::PropertyNames() const
{
    if (!m_control)
        return {};
    QStringList p = {QStringLiteral("Name"), QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                     QStringLiteral("Height"), QStringLiteral("Visible")};
    const QString cls = ScriptClassName(m_control);
    if (qobject_cast<QLabel *>(m_control) || qobject_cast<QAbstractButton *>(m_control))
        p << QStringLiteral("Caption");
    if (HasDataBinding(cls))
        p << QStringLiteral("DataBinding.DataSource") << QStringLiteral("DataBinding.DataField");
    if (cls == QLatin1String("TcxDBLookupComboBox"))
        p << QStringLiteral("Properties.ListSource") << QStringLiteral("Properties.ListFieldNames")
          << QStringLiteral("Properties.KeyFieldNames");
    return p;
}

// Left and Top are in the parent's coordinates. Visible reports whether the control itself was
// hidden, so a control inside a hidden container still reads "True". The binding and list values
// are the control's dynamic properties.
QString TFObjectInspector::Value(const QString &property) const
{
    QWidget *c = m_control;
    if (!c)
        return QString();
    if (property == QLatin1String("Name"))
        return c->objectName();
    if (property == QLatin1String("Left"))
        return QString::number(c->x());
    if (property == QLatin1String("Top"))
        return QString::number(c->y());
    if (property == QLatin1String("Width"))
        return QString::number(c->width());
    if (property == QLatin1String("Height"))
        return QString::number(c->height());
    if (property == QLatin1String("Visible"))
        return c->isHidden() ? QStringLiteral("False") : QStringLiteral("True");
    if (property == QLatin1String("Caption")) {
        if (auto *l = qobject_cast<QLabel *>(c))
            return l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            return b->text();
    }
    if (property == QLatin1String("DataBinding.DataSource"))
        return c->property("dataSource").toString();
    if (property == QLatin1String("DataBinding.DataField"))
        return c->property("dataField").toString();
    if (property == QLatin1String("Properties.ListSource"))
        return c->property("listSource").toString();
    if (property == QLatin1String("Properties.ListFieldNames"))
        return c->property("listField").toString();
    if (property == QLatin1String("Properties.KeyFieldNames"))
        return c->property("keyField").toString();
    return QString();
}

// The short names "DataSource" and "DataField" are accepted too. Data source lists start with
// kNewSource and then the form's sources. Field lists start with kNewField and then the fields of
// the bound source, and stay empty when the control is unbound. List field choices come from the
// list source, looked up on the form and then on the designer, with no "new" entry.
QStringList TFObjectInspector::ValuesList(const QString &property) const
{
    if (!m_control || !m_designer)
        return {};
    QObject *form = m_designer->parent();
    QStringList out;
    if (property == QLatin1String("DataBinding.DataSource") || property == QLatin1String("DataSource") ||
        property == QLatin1String("Properties.ListSource")) {
        out << kNewSource;
        for (TDDSet *ds : DesignDataSources(form))
            out << ds->objectName();
    } else if (property == QLatin1String("DataBinding.DataField") || property == QLatin1String("DataField")) {
        if (TDDSet *ds = DesignDataSource(form, m_control->property("dataSource").toString()))
            out << kNewField << DesignFieldNames(ds);
    } else if (property == QLatin1String("Properties.ListFieldNames") ||
               property == QLatin1String("Properties.KeyFieldNames")) {
        const QString name = m_control->property("listSource").toString();
        TDDSet *ds = DesignDataSource(form, name);
        if (!ds)
            ds = DesignDataSource(m_designer, name);
        out << DesignFieldNames(ds);
    }
    return out;
}

// Returns whether the value was applied. Geometry edits keep the other coordinate, and sizes below
// 0 become 0. Visible takes "True" in any case, or "1"; anything else hides the control. On
// success the control is reported as changed. The overlay is repainted and the tables refilled in
// every case that reaches the end, so a refused value shows the control's actual value again.
bool TFObjectInspector::SetValue(const QString &property, const QString &value)
{
    QWidget *c = m_control;
    if (!c || !m_designer)
        return false;
    QObject *form = m_designer->parent();
    auto *tool = m_designer->ToolForm();
    bool ok = true;
    const QRect g = c->geometry();
    if (property == QLatin1String("Name")) {
        const QString name = value.trimmed();
        // The control may keep its own name; only a different component already carrying the name
        // refuses it.
        if (!IsIdentifierName(name) || (FindComponent(form, name) && FindComponent(form, name) != c)) {
            ShowError(QStringLiteral("'%1' bu pencerede bileşen adı olamaz.").arg(name));
            ok = false;
        } else if (!c->property("designClass").isValid() || c->property("designOwn").toBool()) {
            ShowError(QStringLiteral("Pencerenin kendi bileşenlerinin adı değiştirilemez."));
            ok = false;
        } else {
            const QString oldName = c->objectName();
            // The new name is set before the rename is reported, and the old name is passed along
            // so its row can be deleted at the next save.
            c->setObjectName(name);
            // The row of the old name goes at the next save.
            if (tool)
                tool->FormDesignerRenameControl(c, oldName);
        }
    } else if (property == QLatin1String("Left")) {
        c->move(value.toInt(), g.y());
    } else if (property == QLatin1String("Top")) {
        c->move(g.x(), value.toInt());
    } else if (property == QLatin1String("Width")) {
        c->resize(std::max(0, value.toInt()), g.height());
    } else if (property == QLatin1String("Height")) {
        c->resize(g.width(), std::max(0, value.toInt()));
    } else if (property == QLatin1String("Visible")) {
        c->setVisible(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1"));
    } else if (property == QLatin1String("Caption")) {
        if (auto *l = qobject_cast<QLabel *>(c))
            l->setText(value);
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            b->setText(value);
    } else if (property.endsWith(QLatin1String("DataSource")) || property.endsWith(QLatin1String("ListSource"))) {
        // "Properties.ListSource" writes listSource; the DataSource properties write dataSource.
        const char *key = property.endsWith(QLatin1String("ListSource")) ? "listSource" : "dataSource";
        if (value == kNewSource) {
            TfrmNewDataSource d(m_designer->Connection(), this);
            if (d.exec() != QDialog::Accepted)
                return false;
            QString error;
            TDDSet *ds = NewDesignDataSource(form, m_designer->Connection(), d.cxMemo1->toPlainText(), &error);
            if (!ds) {
                ShowError(error);
                return false;
            }
            c->setProperty(key, ds->objectName());
        } else if (value.isEmpty() || DesignDataSource(form, value)) {
            c->setProperty(key, value);
        } else {
            ok = false;
        }
    } else if (property.endsWith(QLatin1String("DataField"))) {
        if (value == kNewField) {
            TDDSet *ds = DesignDataSource(form, c->property("dataSource").toString());
            // A new field needs a bound data source to add the column to; an unbound control
            // refuses.
            if (!ds)
                return false;
            TfrmNewField d(this);
            if (d.exec() != QDialog::Accepted) {
                // Refilled so the combo goes back from the kNewField entry to the stored value.
                refill();
                return false;
            }
            QString error;
            if (!AddDesignField(m_designer->Connection(), ds, d.txtName->text(), d.txtFieldType->currentText(), &error)) {
                ShowError(error);
                refill();
                return false;
            }
            // Trimmed the same way AddDesignField trims, so the binding names the column that was
            // added.
            c->setProperty("dataField", d.txtName->text().trimmed());
        } else {
            c->setProperty("dataField", value);
        }
    } else if (property == QLatin1String("Properties.ListFieldNames")) {
        c->setProperty("listField", value);
    } else if (property == QLatin1String("Properties.KeyFieldNames")) {
        c->setProperty("keyField", value);
    } else {
        ok = false;
    }
    if (ok && tool)
        tool->FormDesignerMoveSizeControl(c);
    if (tool && tool->Overlay())
        tool->Overlay()->update();
    refill();
    return ok;
}

QStringList TFObjectInspector::EventNames() const
{
    return m_control ? EventsOf(m_control) : QStringList();
}

// Each line has the form "control,event,routine"; the first two parts are compared ignoring case.
// The routine is everything after the second comma, trimmed. The first matching line wins.
// Example: "btnKaydet,OnClick,KaydetClick" gives "KaydetClick" for btnKaydet's OnClick.
QString TFObjectInspector::EventRoutine(const QString &event) const
{
    if (!m_control || !m_designer)
        return QString();
    const QStringList lines = m_designer->EventLines().split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() >= 3 && parts.at(0).trimmed().compare(m_control->objectName(), Qt::CaseInsensitive) == 0 &&
            parts.at(1).trimmed().compare(event, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char(','), 2).trimmed();
    }
    return QString();
}

// The lines are rebuilt: blank lines and any line for this control and event are dropped, and the
// new line is appended unless the routine is empty, so an empty routine clears the event. Lines
// are joined with CRLF. The designer is then asked to Rebind, and the control is reported as
// changed so the next save stores it.
void TFObjectInspector::SetEventRoutine(const QString &event, const QString &routine)
{
    if (!m_control || !m_designer)
        return;
    QStringList kept;
    for (const QString &line : m_designer->EventLines().split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const QStringList parts = line.split(QLatin1Char(','));
        if (line.trimmed().isEmpty())
            continue;
        if (parts.size() >= 3 && parts.at(0).trimmed().compare(m_control->objectName(), Qt::CaseInsensitive) == 0 &&
            parts.at(1).trimmed().compare(event, Qt::CaseInsensitive) == 0)
            continue;
        kept << line;
    }
    if (!routine.trimmed().isEmpty())
        kept << m_control->objectName() + QLatin1Char(',') + event + QLatin1Char(',') + routine.trimmed();
    m_designer->SetEventLines(kept.join(QStringLiteral("\r\n")));
    m_designer->Rebind();
    if (m_designer->ToolForm())
        m_designer->ToolForm()->FormDesignerMoveSizeControl(m_control);
    refill();
}

void TFObjectInspector::Inspect(QWidget *control)
{
    m_control = control;
    refill();
}

// Both tables are rebuilt from scratch while m_filling blocks write-back.
void TFObjectInspector::refill()
{
    m_filling = true;
    m_properties->setRowCount(0);
    m_events->setRowCount(0);
    const QStringList props = PropertyNames();
    m_properties->setRowCount(int(props.size()));
    for (int i = 0; i < props.size(); ++i) {
        auto *name = new QTableWidgetItem(props.at(i));
        name->setFlags(Qt::ItemIsEnabled);
        m_properties->setItem(i, 0, name);
        m_properties->setItem(i, 1, new QTableWidgetItem(Value(props.at(i))));
        const QString &p = props.at(i);
        // Rows whose property names a source or fields get a combo whose first entry is empty, so
        // a binding can be cleared.
        if (p.endsWith(QLatin1String("DataSource")) || p.endsWith(QLatin1String("DataField")) ||
            p.endsWith(QLatin1String("ListSource")) || p.endsWith(QLatin1String("FieldNames"))) {
            auto *box = new QComboBox(m_properties);
            // Example: "DataBinding.DataSource" gives the name "cmbDataBindingDataSource".
            box->setObjectName(QStringLiteral("cmb") + QString(p).remove(QLatin1Char('.')));
            box->addItem(QString());
            box->addItems(ValuesList(p));
            box->setCurrentText(Value(p));
            connect(box, &QComboBox::activated, this, [this, box, p](int) {
                const QString v = box->currentText();
                // The choice is applied through a queued call because SetValue ends in refill.
                // Refill replaces this row's cell widget and so destroys the very combo whose
                // signal is still running.
                QMetaObject::invokeMethod(this, [this, p, v] { SetValue(p, v); }, Qt::QueuedConnection);
            });
            m_properties->setCellWidget(i, 1, box);
        }
    }
    const QStringList events = EventNames();
    m_events->setRowCount(int(events.size()));
    for (int i = 0; i < events.size(); ++i) {
        auto *name = new QTableWidgetItem(events.at(i));
        name->setFlags(Qt::ItemIsEnabled);
        m_events->setItem(i, 0, name);
        m_events->setItem(i, 1, new QTableWidgetItem(EventRoutine(events.at(i))));
    }
    m_filling = false;
}

// ---- Field list -------------------------------------------------------------------------------

TFFieldList::TFFieldList(TFToolForm *tool) : QWidget(tool, Qt::Tool | Qt::WindowStaysOnTopHint), m_tool(tool)
{
    setObjectName(QStringLiteral("TFFieldList"));
    setWindowTitle(QStringLiteral("Alan Listesi"));
    auto *v = new QVBoxLayout(this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("Ara"));
    v->addWidget(txtSearch);
    NBar = new QTreeWidget(this);
    NBar->setObjectName(QStringLiteral("NBar"));
    NBar->setHeaderHidden(true);
    NBar->setDragEnabled(true);
    NBar->viewport()->installEventFilter(this);
    v->addWidget(NBar);
    chkBaslik = new QCheckBox(QStringLiteral("Başlıkları Oluştur"), this);
    chkBaslik->setObjectName(QStringLiteral("chkBaslik"));
    v->addWidget(chkBaslik);
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString &t) { Search(t); });
    resize(220, 360);
    Refill();
}

// One group per data source, with its fields as draggable children. The groups cannot be selected.
// The current search is applied again, so a filter survives the refill.
void TFFieldList::Refill()
{
    NBar->clear();
    for (TDDSet *ds : DesignDataSources(m_tool->Form())) {
        const QStringList fields = DesignFieldNames(ds);
        auto *group = new QTreeWidgetItem(NBar, {ds->objectName()});
        group->setFlags(Qt::ItemIsEnabled);
        for (const QString &f : fields) {
            auto *item = new QTreeWidgetItem(group, {f});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        group->setExpanded(true);
    }
    Search(txtSearch->text());
}

// Only field items are hidden; groups stay. An empty text shows every field.
void TFFieldList::Search(const QString &text)
{
    // Capitals both ways: Turkish ones, and plain ones for the field names
    // written without Turkish letters ("aktif" finds "AKTIF").
    const QString wanted = turkish::Upper(text);
    const QString plain = text.toUpper();
    for (int g = 0; g < NBar->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = NBar->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            const QString caption = group->child(i)->text(0);
            const bool hit = turkish::Upper(caption).contains(wanted) || caption.toUpper().contains(plain);
            group->child(i)->setHidden(!text.isEmpty() && !hit);
        }
    }
}

// The modifiers stored at a press let DropCurrent know Ctrl was held when the drag began. Only a
// field item, one with a parent group, starts a drag. Its data is "source\nfield". exec blocks
// until the drop ends, and true is returned so the tree does not also handle the move.
bool TFFieldList::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == NBar->viewport() && e->type() == QEvent::MouseButtonPress)
        m_pressed = static_cast<QMouseEvent *>(e)->modifiers();
    if (watched == NBar->viewport() && e->type() == QEvent::MouseMove &&
        (static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton)) {
        QTreeWidgetItem *item = NBar->currentItem();
        if (item && item->parent()) {
            auto *drag = new QDrag(this);
            auto *mime = new QMimeData;
            mime->setData(QStringLiteral("application/x-zivo-field"),
                          (item->parent()->text(0) + QLatin1Char('\n') + item->text(0)).toUtf8());
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Places the current field at rootPos, given in the design root's coordinates. Modifiers passed
// empty are replaced by the ones stored at the last press. With Ctrl, AskFieldControl picks the
// class and caption, starting from TcxDBTextEdit, and a cancel places nothing. Without Ctrl the
// class stays empty, so DropDesignField picks one from the field's type.
QWidget *TFFieldList::DropCurrent(const QPoint &rootPos, Qt::KeyboardModifiers pressed)
{
    QTreeWidgetItem *item = NBar->currentItem();
    if (!item || !item->parent() || !m_tool->DesignRoot())
        return nullptr;
    if (pressed == Qt::KeyboardModifiers())
        pressed = m_pressed;
    QWidget *target = m_tool->Overlay() ? m_tool->Overlay()->ControlAt(rootPos) : nullptr;
    // The drop lands in the nearest control that is a QFrame (subclasses included) or exactly a
    // QWidget. Failing that it lands in the design root, and the point is mapped into that
    // container.
    while (target && !(qobject_cast<QFrame *>(target) || QLatin1String(target->metaObject()->className()) == QLatin1String("QWidget")))
        target = target->parentWidget();
    if (!target)
        target = m_tool->DesignRoot();
    const QPoint pos = target == m_tool->DesignRoot() ? rootPos : target->mapFrom(m_tool->DesignRoot(), rootPos);
    bool caption = chkBaslik->isChecked();
    QString cls;
    if (pressed & Qt::ControlModifier) {
        cls = QStringLiteral("TcxDBTextEdit");
        if (!AskFieldControl(this, cls, caption))
            return nullptr;
    }
    return DropDesignField(m_tool, target, pos, item->parent()->text(0), item->text(0), caption, cls);
}

// className and caption are in-out: their values preselect the dialog and are overwritten only on
// OK. On cancel they stay unchanged and the result is false. A class not in the list leaves the
// first entry selected.
bool AskFieldControl(QWidget *parent, QString &className, bool &caption)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFFieldProperty"));
    d.setWindowTitle(QStringLiteral("Kontrol Özellikleri"));
    auto *form = new QFormLayout(&d);
    auto *type = new QComboBox(&d);
    type->setObjectName(QStringLiteral("txtTipi"));
    type->addItems({QStringLiteral("TcxDBLabel"), QStringLiteral("TcxDBTextEdit"), QStringLiteral("TcxDBMemo"),
                    QStringLiteral("TcxDBCheckBox"), QStringLiteral("TcxDBRadioGroup"), QStringLiteral("TcxDBMaskEdit"),
                    QStringLiteral("TcxDBComboBox"), QStringLiteral("TcxDBCurrencyEdit"),
                    QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TcxDBDateEdit")});
    type->setCurrentText(className);
    auto *check = new QCheckBox(QStringLiteral("Başlık Oluştur"), &d);
    check->setObjectName(QStringLiteral("chkBaslik"));
    check->setChecked(caption);
    form->addRow(QStringLiteral("Obje Tipi"), type);
    form->addRow(check);
    auto *buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return false;
    className = type->currentText();
    caption = check->isChecked();
    return true;
}
