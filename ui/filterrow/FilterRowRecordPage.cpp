/*
 * Generates a record page from the list's fields when the form brings none of its own, and tidies
 * the record and detail tabs. GenerateRecordPage checks that Panel3 holds only its known controls,
 * lets LearnFields open the list for a while, then either drops the record tab for too few fields
 * or puts BuildRecordPage's widget into the scroll box. BuildRecordPage picks an editor for each
 * field, asks RecordPageLayout for positions and stretches them to the editors' height; each
 * editor carries its field name in the "dataField" property. RemoveUnusedPages and
 * AddOwnRecordPage handle the cases of an empty page and one of the descendant's own.
 */
#include "ui/filterrow/FilterRowRecordPage.h"

#include "ui/filterrow/FilterRowComponents.h"
#include "ui/filterrow/FilterRowSettings.h"
#include "core/base/Prompter.h"
#include "grid/RecordPageLayout.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace {

// A label of the generated record page: a click renames it (not kept).
class RecordLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base press runs first; the text changes only when the prompt is confirmed with a
        // different caption.
        QLabel::mousePressEvent(event);
        QString caption = text();
        if (CurrentPrompter()->inputText(QStringLiteral("Label Adı"), QStringLiteral("Adını Giriniz"), caption) &&
            caption != text())
            setText(caption);
    }
};

// A list of the lookup's names, each with its key.
QComboBox *LookupEditor(const GridColumn &c, TDDSet &list, QWidget *page)
{
    auto *combo = new QComboBox(page);
    // The item data of this combo holds the lookup key, the item text its name.
    combo->setProperty("dataKeys", true);
    TDDSet *raw = nullptr;
    // Column 0 of the query is the key and column 1 the name shown, sorted by name; a query that
    // fails to open leaves the combo empty.
    OpenNewQuery(raw,
                 QStringLiteral("SELECT ") + c.lookup->lookupKeyFields + QLatin1Char(',') + c.lookup->resultField +
                     QStringLiteral(" FROM ") + c.lookup->table + QStringLiteral(" ORDER BY ") + c.lookup->resultField,
                 list.Connection());
    // The query is owned here and deleted when the function returns, after the items are copied.
    std::unique_ptr<TDDSet> items(raw);
    if (items && items->Active())
        for (items->First(); !items->Eof(); items->Next())
            combo->addItem(items->Value(1).toString(), items->Value(0).toString());
    return combo;
}

}  // namespace

namespace filterrow {

QWidget *BuildRecordPage(TDDSet &list, const QList<GridColumn> &design, const QHash<QString, int> &fieldTags)
{
    TDDSet *ds = &list;
    QHash<QString, GridColumn> lookups;
    for (const GridColumn &c : design)
        if (c.lookup)
            lookups.insert(c.lookup->keyFields.toUpper(), c);
    QList<recordpage::Field> fields;
    for (const QString &f : ds->FieldNames()) {
        recordpage::Field rf;
        rf.name = f;
        rf.tag = fieldTags.value(f.toUpper(), 0);
        // A lookup key takes a combo even when the field is a flag.
        if (lookups.contains(f.toUpper()))
            rf.kind = recordpage::EditorKind::Lookup;
        else if (ds->FieldType(ds->FindField(f)) == schema::ColType::Flag)
            rf.kind = recordpage::EditorKind::CheckBox;
        fields << rf;
    }
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SCBPage"));
    // Rows 25 units apart in the old design; here as far apart as the
    // editors are high.
    const int rowHeight = qMax(25, QLineEdit().sizeHint().height() + 6);
    const double scale = rowHeight / 25.0;
    int bottom = 0;
    for (const recordpage::Placement &p : recordpage::Layout(fields)) {
        auto *label = new RecordLabel(p.field + QLatin1Char(' '), page);
        for (const GridColumn &c : design)
            if (c.field.compare(p.field, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
                label->setText(c.title + QLatin1Char(' '));
        label->setObjectName(QStringLiteral("L") + p.field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
        // Editors and labels are 4 pixels lower than a row, leaving a gap between rows.
        label->setGeometry(p.labelLeft, int(p.labelTop * scale), p.labelWidth, rowHeight - 4);
        QWidget *editor = nullptr;
        if (p.kind == recordpage::EditorKind::CheckBox)
            editor = new QCheckBox(page);
        else if (p.kind == recordpage::EditorKind::Lookup)
            editor = LookupEditor(lookups.value(p.field.toUpper()), list, page);
        else
            editor = new QLineEdit(page);
        editor->setObjectName(QStringLiteral("E") + p.field);
        editor->setProperty("dataField", p.field);
        editor->setGeometry(p.editorLeft, int(p.editorTop * scale), p.editorWidth, rowHeight - 4);
        bottom = qMax(bottom, editor->geometry().bottom());
    }
    // The page is at least 800 by 600 and grows to 20 pixels below its lowest editor.
    page->resize(800, qMax(600, bottom + 20));
    return page;
}

void FocusFirstIn(QWidget *panel)
{
    if (!panel)
        return;
    // The walk stops on leaving the panel's descendants or on coming back to the panel, so the
    // focus never moves outside it.
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (!panel->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(panel) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool GenerateRecordPage(const FilterRowComponents &form, TDDSet &list, const QList<GridColumn> &design,
                        const QHash<QString, int> &fieldTags, int tabIndex)
{
    QWidget *panel = form.Panel3;
    if (!panel || !form.SCB)
        return false;
    // Any other direct child is a page of the descendant's own, which is left untouched.
    for (QWidget *w : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != form.RDBD && w != form.PAltToplam && w != form.SCB)
            return false;   // a page of the descendant's own
    QTabWidget *pages = form.PC;
    QWidget *tab = form.TSR;
    // Remembered so the list opened to learn its fields is closed again on both return paths.
    const bool wasClosed = !list.Active();
    FilterRowSettings::LearnFields(&list);
    if (list.FieldCount() < recordpage::kMinimumFields) {
        if (pages && tab && pages->indexOf(tab) >= 0)
            pages->removeTab(pages->indexOf(tab));
        if (wasClosed)
            list.Close();
        return false;
    }
    // The scroll area owns the new page and deletes any page set before.
    form.SCB->setWidget(BuildRecordPage(list, design, fieldTags));
    form.SCB->show();
    if (wasClosed)
        list.Close();
    // The tab is inserted only when missing, so an existing record tab keeps its place.
    if (pages && tab && pages->indexOf(tab) < 0)
        pages->insertTab(tabIndex, tab, QStringLiteral("Kayit"));
    return true;
}

void RemoveUnusedPages(const FilterRowComponents &form, bool hasDetail)
{
    QTabWidget *pages = form.PC;
    if (!pages)
        return;
    if (form.TSD && pages->indexOf(form.TSD) >= 0 && !hasDetail)
        pages->removeTab(pages->indexOf(form.TSD));
    if (!form.TSR || pages->indexOf(form.TSR) < 0 || !form.Panel3)
        return;
    const QScrollArea *scroll = form.SCB;
    for (QWidget *w : form.Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == form.RDBD || w == form.PAltToplam)
            continue;
        // A generated page lives in the scroll box.
        if (w == scroll && !(scroll->widget() && !scroll->widget()->findChildren<QWidget *>().isEmpty()))
            continue;
        return;   // the page holds something
    }
    // Reaching here means the panel holds only the rows' grid, the totals and an empty scroll box.
    pages->removeTab(pages->indexOf(form.TSR));
}

void AddOwnRecordPage(QWidget *recordPage, QWidget *page)
{
    if (!recordPage || !recordPage->layout())
        return;
    auto *scroll = new QScrollArea(recordPage);
    scroll->setObjectName(page->objectName().isEmpty() ? QStringLiteral("RecordPageScroll")
                                                       : page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll area stretches the page to the record page's width and scrolls only where
    // the page is larger.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    recordPage->layout()->addWidget(scroll);
}

}  // namespace filterrow
