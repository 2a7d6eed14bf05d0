/*
 * Holds the rules behind a data window's actions, working on the list data set m_list and the
 * DataWindowState m_state. ReadConfiguration fills the settings that the titles, tabs, required
 * fields and filters read later. ApplyFilter joins the grid, date and tab conditions and the
 * branch filter, and reopens the list only when its filter texts have changed. The record actions
 * (Add, Edit, Save, Cancel, MoveTo, Delete, Clone) check the list's state and the read-only flag,
 * post through the data set, and return an AfterAction or throw SqlError. A TListDataSet list is
 * widened or fetched further before copies, deletes and moves to the end.
 */
#include "grid/DataWindowCore.h"

#include "grid/ListDataSet.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "grid/RecordOps.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

namespace {

// Strips blanks and every square bracket, so "[STOK]" becomes "STOK" for the schema lookup.
QString Bare(QString table)
{
    table = table.trimmed();
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return table;
}

// Skips empty parts, so {"", "A=1", "B=2"} gives "A=1 AND B=2", and all empty parts give an empty
// text.
QString JoinAnd(const QStringList &parts)
{
    QString out;
    for (const QString &p : parts) {
        if (p.isEmpty())
            continue;
        out = out.isEmpty() ? p : out + QStringLiteral(" AND ") + p;
    }
    return out;
}

QString FirstFieldText(const TDDSet *ds)
{
    // Empty text for a null, closed or empty data set, or one with no fields. Otherwise the
    // current record's first field as text.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->FieldCount() == 0)
        return QString();
    return ds->AsString(ds->FieldName(0));
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------

void DataWindowCore::ReadConfiguration(const FormDefaults &defaults)
{
    // The one-time steps of the configuration tables, on the list's connection.
    TRivuvezDB *db = m_list ? m_list->Connection() : nullptr;
    // Creates the configuration tables, then runs the FORMLAR upgrade, before the window's row is
    // read.
    formconfig::CreateConfigTables(db);
    formconfig::UpgradeFormlarTable(db);
    m_state.settings = formconfig::ReadFormValues(defaults);
    FormSettings &s = m_state.settings;
    // No configuration row: the date column is left as read.
    if (!s.found)
        return;
    const QString dateBar = defaults.dateBarCaption.trimmed();
    // Only a window with no date column takes the date bar caption, and only when the list has a
    // column by that name. The value is stored first and cached after, so a failed store leaves no
    // date column.
    if (s.dateField.isEmpty() && !dateBar.isEmpty() && HasListColumn(dateBar)) {
        formconfig::StoreValue(db, defaults.name, QStringLiteral("TARIHALANI"), dateBar);
        s.dateField = dateBar;
    }
}

// ---- Titles ------------------------------------------------------------------------------------

QString DataWindowCore::ExpandedDetailTitle() const
{
    // Without a list, the detail title stays as stored, without expansion.
    if (!m_list)
        return m_state.settings.detailTitle;
    return recordops::ExpandTitle(m_state.settings.detailTitle, *m_list);
}

QString DataWindowCore::PageTitle(int page) const
{
    switch (page) {
    case 0:
        return m_state.settings.listTitle;
    case 1:
        return m_state.settings.recordTitle;
    default:
        return ExpandedDetailTitle();
    }
}

std::optional<QString> DataWindowCore::ModeTitle() const
{
    const FormSettings &s = m_state.settings;
    switch (m_state.mode) {
    case 0:
        // Record mode needs a record title. Once it has one, a non-empty expanded detail title
        // takes its place.
        if (s.listTitle.isEmpty())
            return std::nullopt;
        return s.listTitle;
    case 1: {
        if (s.recordTitle.isEmpty())
            return std::nullopt;
        const QString detail = ExpandedDetailTitle();
        return detail.isEmpty() ? s.recordTitle : detail;
    }
    default:
        // Any other mode gives the expanded detail title, which may be empty; std::nullopt is
        // never returned here.
        return ExpandedDetailTitle();
    }
}

// ---- The list query ----------------------------------------------------------------------------

bool DataWindowCore::HasListColumn(const QString &column) const
{
    if (!m_list)
        return false;
    // A list that reads only the window's columns has the others in its table.
    auto *lazy = qobject_cast<TListDataSet *>(m_list);
    // An open list's fields decide, except for a narrow TListDataSet, which reads only some
    // columns; then the table's catalogue columns decide.
    if (m_list->Active() && !(lazy && lazy->Narrow()))
        return m_list->FindField(column) >= 0;
    const schema::Table *t = schema::FindTable(Bare(m_list->eTableName));
    return t && schema::FindColumn(*t, column);
}

void DataWindowCore::SetGridFilter(const gridfilter::Group &root)
{
    m_state.gridFilter = gridfilter::GridFilterToSQL(root);
}

void DataWindowCore::ChooseTab(const QString &caption)
{
    m_state.tabFilter = recordops::TabCondition(caption, m_state.settings.tabField);
}

QStringList DataWindowCore::Tabs() const
{
    const FormSettings &s = m_state.settings;
    return recordops::TabCaptions(m_list ? m_list->Connection() : nullptr, s.tabField, s.tabSql, s.tabs);
}

bool DataWindowCore::SetOrder(const QString &order)
{
    if (!m_list || order.trimmed().isEmpty())
        return false;
    // Leaves edit state and closes the list; the new order takes effect when ApplyFilter or
    // another Open reopens it.
    m_list->CheckBrowseMode();
    m_list->Close();
    m_list->eOrder = order;
    return true;
}

bool DataWindowCore::listEditing() const
{
    return m_list && (m_list->GetState() == TDDSet::dsEdit || m_list->GetState() == TDDSet::dsInsert);
}

void DataWindowCore::SavePendingEdit()
{
    // Only list mode with a changed record being edited or inserted posts here.
    if (!m_list || m_state.mode != 0 || !listEditing() || !m_list->Modified())
        return;
    try {
        m_list->Post();
    } catch (const SqlError &e) {
        // The message gets the Turkish prefix, and the statement and intent of the original error
        // are kept.
        throw SqlError(QStringLiteral("Kayıt yapılamadı : ") + e.message(), e.statement(), e.intent());
    }
}

bool DataWindowCore::ApplyFilter(const FilterInputs &in)
{
    if (!m_list)
        return false;
    BusyCursor();
    // Its destructor restores the normal cursor on every exit, including a throw.
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    TDDSet &ds = *m_list;
    SavePendingEdit();
    const FormSettings &s = m_state.settings;
    // The date condition is rebuilt only when the date bar is shown, both dates are valid and a
    // date column is set. Otherwise the earlier dateFilter stays in the conditions. Example:
    // column TARIH gives "(TARIH BETWEEN d1 AND d2)".
    if (!s.dateField.isEmpty() && in.dateBarShown && in.first && in.last && in.first->isValid() &&
        in.last->isValid())
        m_state.dateFilter = QStringLiteral("(") + s.dateField + QStringLiteral(" BETWEEN ") + SQLDate(*in.first) +
                             QStringLiteral(" AND ") + SQLDate(*in.last) + QStringLiteral(")");
    const QString where = JoinAnd({m_state.gridFilter, m_state.dateFilter, m_state.tabFilter});
    // The row limit is used only with no conditions. With maxRecords 500 and nothing filtered,
    // eTop is "500"; any condition clears eTop.
    if (where.trimmed().isEmpty())
        ds.eTop = s.maxRecords > 0 ? QString::number(s.maxRecords) : QString();
    else
        ds.eTop.clear();

    recordops::BranchInputs branch;
    branch.hasColumn = [this](const QString &c) { return HasListColumn(c); };
    branch.branchRequired = ds.eSubeZorunlu;
    branch.boxShown = in.branchBoxShown;
    branch.boxCodes = in.branchBoxCodes;
    branch.userCodes = in.userBranchCodes;
    const QString sube = recordops::BranchFilter(branch);

    // Closing only on a change keeps an open list, with its position, when the filters are the
    // same.
    if (where != ds.eFilterUser || sube != ds.eFilterSube) {
        ds.eFilterUser = where;
        ds.eFilterSube = sube;
        ds.Close();
    }
    if (ds.Active())
        return true;
    // Unless eNotClrCT is set, CommandText is emptied before opening.
    if (!ds.eNotClrCT)
        ds.CommandText.clear();
    QString err;
    // A failed open throws ListOpenError carrying the open's error text and the CommandText it
    // used.
    if (!ds.Open(&err))
        throw ListOpenError(err, ds.CommandText, QStringLiteral("opening the list"));
    return true;
}

// ---- Rights --------------------------------------------------------------------------------------

void DataWindowCore::ApplyRights(const QString &subject)
{
    m_state.rights = gridrights::ForCaption(subject, m_state.caption);
}

gridrights::ActionStates DataWindowCore::ActionStates() const
{
    gridrights::ListStatus l;
    if (m_list) {
        l.active = m_list->Active();
        l.empty = m_list->IsEmpty();
        l.editing = listEditing();
        l.browsing = l.active && !l.editing;
        l.allowedKinds = m_list->eAllowedUpdateKinds;
        const int row = m_list->RecNo();
        auto *lazy = qobject_cast<TListDataSet *>(m_list);
        l.atFirst = row <= 0;
        // Being at the last row counts only when all rows are in. A TListDataSet that has not
        // fetched everything has more rows past row RecordCount()-1.
        l.atLast = row >= m_list->RecordCount() - 1 && !(lazy && !lazy->AllFetched());
    }
    return gridrights::Update(m_state.rights, l);
}

// ---- Record actions ----------------------------------------------------------------------------------

void DataWindowCore::postPending()
{
    if (!listEditing())
        return;
    const QString missing = RequiredMessage();
    // Missing required fields stop the post with the message the user reads.
    if (!missing.isEmpty())
        throw SqlError(missing);
    m_list->Post();
}

bool DataWindowCore::Add(bool onRecordPage)
{
    if (!m_list)
        return false;
    if (onRecordPage && listEditing()) {
        if (!AskYesNo(QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")))
            return false;
        postPending();
        // A post that leaves the record in edit state cancels the add.
        if (listEditing())
            return false;
    }
    m_state.navigating = false;
    if (!m_list->Active()) {
        QString err;
        // A closed list is opened before inserting; a failed open throws its error text.
        if (!m_list->Open(&err))
            throw SqlError(err);
    }
    // A read-only window gives a notice and no insert, after the list has been opened.
    if (m_state.readOnly) {
        ShowInfo(QStringLiteral("Sadece Okuma Modu Aktif"));
        return false;
    }
    return m_list->Insert();
}

bool DataWindowCore::Edit()
{
    m_state.navigating = false;
    if (!m_list || !m_list->Active() || m_list->IsEmpty())
        throw SqlError(QStringLiteral("Kayıt Yok!"));
    if (m_state.readOnly)
        return false;
    // A record already being edited or inserted counts as success without calling Edit again.
    if (listEditing())
        return true;
    return m_list->Edit();
}

bool DataWindowCore::View()
{
    if (!m_list || !m_list->Active() || m_list->IsEmpty())
        throw SqlError(QStringLiteral("Kayıt Yok!"));
    return !m_state.readOnly;
}

AfterAction DataWindowCore::Select()
{
    if (!m_state.selecting)
        return AfterAction::RecordPage;
    m_state.selectionKey = FirstFieldText(m_list);
    m_state.selecting = false;
    m_state.chosen = true;
    return AfterAction::Chosen;
}

bool DataWindowCore::Clone()
{
    if (!m_list || !m_list->Active() || m_list->IsEmpty())
        return false;
    // The copy takes every column of the record.
    if (auto *lazy = qobject_cast<TListDataSet *>(m_list))
        lazy->Widen();
    return recordops::InsertCopy(*m_list, recordops::TakeCopy(*m_list));
}

int DataWindowCore::Delete(QList<int> rows)
{
    if (!m_list || !m_list->Active() || m_list->IsEmpty() || m_state.readOnly)
        return 0;
    // With one row or none chosen, only the current record is deleted, and the question counts 1.
    if (rows.size() <= 1)
        rows = {m_list->RecNo()};
    const QString question = QString::number(rows.size()) + QLatin1Char(' ') +
                             Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    if (AskYesNoCancel3(question) != YesNoCancel::Yes)
        return 0;
    // The rows are deleted (and their audit rows written) with every column.
    if (auto *lazy = qobject_cast<TListDataSet *>(m_list)) {
        const qsizetype asked = rows.size();
        lazy->Widen(&rows);
        // Widen may drop rows that no longer match what was read. A shorter list stops the delete
        // with the lost-update text, and nothing is deleted.
        if (rows.size() != asked)
            throw SqlError(TDDSet::LostUpdateText());
    }
    // All or none: each row locked and read again first (RecordOps.h).
    return recordops::DeleteRowsChecked(*m_list, rows);
}

AfterAction DataWindowCore::Save(bool visible)
{
    if (!m_list)
        return AfterAction::Stay;
    if (visible) {
        const QString missing = RequiredMessage();
        if (!missing.isEmpty())
            throw SqlError(missing);
    }
    // A post that returns false keeps the window where it is.
    if (m_list->Active() && listEditing() && !m_list->Post())
        return AfterAction::Stay;
    // During MoveTo, the saved record's key is kept and the page stays, so the move can go on.
    if (m_state.navigating) {
        m_state.selectionKey = FirstFieldText(m_list);
        return AfterAction::Stay;
    }
    if (m_state.mode == 1) {
        m_state.selectionKey = FirstFieldText(m_list);
        // Record mode closes after a save; a modal window closes with OK.
        return m_state.modal ? AfterAction::CloseOk : AfterAction::Close;
    }
    return AfterAction::ListPage;
}

AfterAction DataWindowCore::Cancel()
{
    // Only a changed record is confirmed; "no" leaves it being edited.
    if (m_list && listEditing() && m_list->Modified()) {
        if (!CurrentPrompter()->question(QStringLiteral("Kaydetmeden Çıkıyorsunuz !"),
                                         QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")))
            return AfterAction::Stay;
    }
    if (m_list)
        m_list->Cancel();
    if (m_state.mode != 1)
        return AfterAction::ListPage;
    m_state.selectionKey.clear();
    return AfterAction::Cancelled;
}

void DataWindowCore::MoveTo(Move move, bool visible)
{
    if (!m_list || !m_list->Active())
        return;
    if (listEditing()) {
        // The flag makes Save return Stay and is reset on every exit. The catch resets it before
        // rethrowing Save's refusal.
        m_state.navigating = true;
        try {
            Save(visible);
        } catch (...) {
            m_state.navigating = false;
            throw;
        }
        m_state.navigating = false;
        // A record still being edited after the save blocks the move.
        if (listEditing())
            return;
    }
    auto *lazy = qobject_cast<TListDataSet *>(m_list);
    switch (move) {
    case Move::Prior:
        m_list->Prior();
        break;
    case Move::Next:
        // At the last fetched row, asks FetchTo for one row more (51 with 50 loaded), so Next has
        // a row to move to when the query has more.
        if (lazy && m_list->RecNo() >= m_list->RecordCount() - 1)
            lazy->FetchTo(m_list->RecordCount() + 1);
        m_list->Next();
        break;
    case Move::First:
        m_list->First();
        break;
    case Move::Last:
        // Fetches every row first, so Last reaches the query's true last row, not the last one
        // loaded.
        if (lazy)
            lazy->FetchAll();
        m_list->Last();
        break;
    }
}

// ---- Required fields and labels ----------------------------------------------------------------------

QStringList DataWindowCore::RequiredFields() const
{
    return formconfig::RequiredFieldNames(m_state.settings.requiredFields);
}

QString DataWindowCore::RequiredMessage() const
{
    if (!m_list || !m_list->Active() || m_list->IsEmpty())
        return QString();
    return recordops::RequiredFieldsMessage(*m_list, RequiredFields());
}

void DataWindowCore::StoreRequiredFields(const QStringList &names)
{
    const QString text = formconfig::RequiredFieldsText(names);
    // The required field names are written through RunSQL to FORMLAR. They are cached in settings
    // only after the statement has run without throwing.
    RunSQL(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN=") + SQLQuote(text) + QStringLiteral(" WHERE FORMADI=") +
           SQLQuote(m_state.formName));
    m_state.settings.requiredFields = text;
}

void DataWindowCore::StoreLabelCaption(const QString &label, const QString &caption)
{
    // A caption refused by LabelCaptionProblem throws its text and changes nothing.
    const QString problem = formconfig::LabelCaptionProblem(caption);
    if (!problem.isEmpty())
        throw SqlError(problem);
    // Updates the label entry in a copy of the labels text. The cache takes it only after
    // StoreValue has stored it.
    const QString labels = formconfig::SetLabelEntry(m_state.settings.labels, label, caption);
    formconfig::StoreValue(m_list ? m_list->Connection() : nullptr, m_state.formName, QStringLiteral("ETIKETLER"), labels);
    m_state.settings.labels = labels;
}
