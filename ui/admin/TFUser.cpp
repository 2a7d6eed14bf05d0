/*
 * Builds the user card on the filter-row data window. The constructor lays the generated record
 * page into Panel3, points the list at USER ordered by KODU, and wires a password box that is not
 * bound to any field. Text typed there is upper-cased, written into SIFRESI, and hashed by a
 * BeforePost hook that runs after any hook already installed. A second data set, tgrup, reads the
 * group rows (YGRUBU not zero) into the group box; each item's data is the group code and its
 * tooltip is the group name that DBText1 shows. The group button opens the group card and reloads
 * the groups afterwards.
 */
#include "ui/admin/TFUser.h"

#include "ui/admin/AdminLog.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/session/Rights.h"
#include "core/rules/RightsEditing.h"
#include "ui/forms/RunReported.h"
#include "core/session/TFSDM.h"
#include "ui/admin/TFUserGrup.h"
#include "core/sql/Transaction.h"
#include "core/session/UserLogin.h"
#include "ui_TFUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>

// Set at the end of the constructor; as a QPointer it reads null once the window is destroyed.
QPointer<TFUser> FUser;

TFUser::TFUser(QWidget *parent) : TFStdAdo(parent), m_page(std::make_unique<Ui::TFUser>())
{
    setObjectName(QStringLiteral("FUser"));
    setWindowTitle(QStringLiteral("Kullanici Tanimlari"));
    resize(900, 640);
    tDBG->eTableName = QStringLiteral("USER");
    tDBG->eOrder = QStringLiteral("KODU");
    // The list never shows the stored password.
    SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                {QStringLiteral("GOREVI"), QStringLiteral("Görevi"), 110, QString(), std::nullopt},
                {QStringLiteral("DEPT"), QStringLiteral("Departman"), 110, QString(), std::nullopt},
                {QStringLiteral("YETKISI"), QStringLiteral("Yetki"), 60, QString(), std::nullopt},
                {QStringLiteral("DIL"), QStringLiteral("Dil"), 90, QString(), std::nullopt},
                {QStringLiteral("GRUBU"), QStringLiteral("Grubu"), 100, QString(), std::nullopt},
                {QStringLiteral("SKODU"), QStringLiteral("Şubesi"), 80, QString(), std::nullopt},
                {QStringLiteral("YGRUBU"), QStringLiteral("Grup"), 50, QString(), std::nullopt}});

    auto *page = new QWidget(Panel3);
    // The filled page is added to Panel3's layout only when Panel3 has one.
    m_page->setupUi(page);
    if (Panel3->layout())
        Panel3->layout()->addWidget(page);
    if (SCB)
        SCB->hide();
    DBEdit1 = m_page->DBEdit1;
    DBEdit4 = m_page->DBEdit4;
    DBYetki = m_page->DBYetki;
    DBDil = m_page->DBDil;
    DBLookupComboBox1 = m_page->DBLookupComboBox1;
    DBText1 = m_page->DBText1;
    DBCheckBox1 = m_page->DBCheckBox1;
    SpeedButton1 = m_page->SpeedButton1;
    // Without a context menu, the box offers no copy or paste menu.
    DBEdit4->setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited fires only for the user's own edits, not for setText or clear(), so upper-casing
    // or clearing the box never writes SIFRESI.
    connect(DBEdit4, &QLineEdit::textEdited, this, [this](const QString &t) { passwordTyped(t); });
    // Saved or given up: the box is empty again (it never shows what is stored).
    connect(tDBG, &TDDSet::stateChanged, this, [this](TDDSet::State state) {
        if (state == TDDSet::dsBrowse)
            DBEdit4->clear();
    });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { showGroupName(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    // A second data set on the shared connection, parented to this window and read only by
    // LoadGroups.
    tgrup = new TDDSet(FSDM->DB, this);
    tgrup->eNotClrCT = true;
    tgrup->CommandText = QStringLiteral("SELECT  * FROM [USER] WHERE ( (YGRUBU<>0) ) ORDER BY KODU ");

    // A new row is a user; a typed password is stored as its hash; a deleted
    // user takes its rights along, in one transaction.
    tDBG->OnNewRecord = [](TDDSet &ds) { ds.SetValue(QStringLiteral("YGRUBU"), 0); };
    // A BeforePost already installed runs first; the password hash runs after it, so a value it
    // leaves in SIFRESI is still hashed.
    auto scriptBeforePost = tDBG->BeforePost;
    tDBG->BeforePost = [scriptBeforePost](TDDSet &ds) {
        if (scriptBeforePost)
            scriptBeforePost(ds);
        userlogin::HashPasswordBeforePost(ds);
    };
    // Delete is chained the same way: the earlier hook runs, then tUserBeforeDelete.
    auto scriptBeforeDelete = tDBG->BeforeDelete;
    tDBG->BeforeDelete = [scriptBeforeDelete](TDDSet &ds) {
        if (scriptBeforeDelete)
            scriptBeforeDelete(ds);
        tUserBeforeDelete(ds);
    };
    // Each write of the list runs inside a ScopedTransaction on FSDM->DB and is committed only
    // after write() returns; a write that throws never reaches Commit.
    tDBG->WriteScope = [](TDDSet::WriteKind, const std::function<void()> &write) {
        ScopedTransaction t(*FSDM->DB);
        write();
        t.Commit();
    };

    // Printing is refused: the card holds the users' access.
    for (QPushButton *b : {PrintRec, Report}) {
        if (!b)
            continue;
        // This drops every connection from the button to this window, so the handler the base
        // window wired no longer runs and only ReportClick is left.
        b->disconnect(this);
        connect(b, &QPushButton::clicked, this, [this] { ReportClick(); });
    }
    if (KYaz)
        KYaz->hide();
    // The group box is filled once here; FormShow fills it again at each show.
    LoadGroups();
    FUser = this;
}

TFUser::~TFUser() = default;

void TFUser::LoadGroups()
{
    // The chosen code is remembered so that a refill keeps it selected while that group still
    // exists; otherwise findData gives -1 and the box has no selection.
    const QString keep = DBLookupComboBox1->currentData().toString();
    // Signals stay blocked while the box is cleared and filled, so showGroupName runs once at the
    // end and not for every item.
    DBLookupComboBox1->blockSignals(true);
    DBLookupComboBox1->clear();
    // With no FSDM or a failed open, the box stays empty and DBText1 is cleared.
    if (FSDM && tgrup->Open()) {
        for (int r = 0; r < tgrup->RecordCount(); ++r) {
            tgrup->SetRecNo(r);
            const QString code = tgrup->AsString(QStringLiteral("KODU"));
            DBLookupComboBox1->addItem(code, code);
            DBLookupComboBox1->setItemData(DBLookupComboBox1->count() - 1, tgrup->AsString(QStringLiteral("ADI")),
                                           Qt::ToolTipRole);
        }
        // Closed after reading, so the next LoadGroups opens it again and sees groups stored
        // since.
        tgrup->Close();
    }
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(keep));
    DBLookupComboBox1->blockSignals(false);
    showGroupName();
}

void TFUser::showGroupName()
{
    const int i = DBLookupComboBox1->currentIndex();
    // With no selection (-1) the name is empty; otherwise it is the item's tooltip, which
    // LoadGroups set to the group's ADI.
    DBText1->setText(i < 0 ? QString() : DBLookupComboBox1->itemData(i, Qt::ToolTipRole).toString());
}

void TFUser::FormShow()
{
    TFStdAdo::FormShow();
    // Groups are read again at each show, since the group card may have changed them in between.
    LoadGroups();
    RebindRecordControls();
    DBEdit4->clear();
}

void TFUser::AfterScroll()
{
    TFStdAdo::AfterScroll();
    // A new current row clears the box, so text typed for one user is not left showing for the
    // next.
    DBEdit4->clear();
    showGroupName();
}

void TFUser::passwordTyped(const QString &typed)
{
    // Letters become capitals, as the sign-in's password box types them.
    const QString text = QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(typed);
    if (text != typed) {
        // setText puts the cursor at the end; the old position is restored so typing in the middle
        // continues where it was.
        const int pos = DBEdit4->cursorPosition();
        DBEdit4->setText(text);
        DBEdit4->setCursorPosition(pos);
    }
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    RunReported(lcAdmin, [&] {
        // A browsing list is put into edit first; an empty list or a refused Edit leaves SIFRESI
        // untouched.
        if (ds->GetState() == TDDSet::dsBrowse) {
            if (ds->IsEmpty() || !ds->Edit())
                return;
        }
        // The upper-cased text is what goes to SIFRESI; BeforePost turns it into the hash at save.
        ds->SetValue(QStringLiteral("SIFRESI"), text);
    });
}

void TFUser::ReportClick()
{
    ShowInfo(rightsedit::NoPrintText());
}

void TFUser::SpeedButton1Click()
{
    // The branch box takes the focus first, so that a pending choice is written.
    if (QLineEdit *branch = m_page->DBEdit6)
        branch->setFocus();
    // The group comes from the current row's GRUBU; an inactive or empty list gives an empty
    // group.
    const QString group = List() && List()->Active() && !List()->IsEmpty() ? List()->AsString(QStringLiteral("GRUBU"))
                                                                          : QString();
    if (group.trimmed().isEmpty()) {
        ShowInfo(rightsedit::ChooseGroupFirstText());
        return;
    }
    // The group card opens on the row whose KODU is the quoted group; once the call returns, the
    // groups are reloaded so that changes made there show in the box.
    ShowStdForm(FUserGrup, omRecord, true, QStringLiteral("KODU=") + SQLQuote(group));
    LoadGroups();
}

bool UserCardEntry()
{
    // Below kUserCardLevel an error is shown and the system password is not asked.
    if (CoreValues.UserLevel < kUserCardLevel) {
        ShowError(UserCardLevelText());
        return false;
    }
    return AskSystemPassword();
}

void OpenUserWindow()
{
    RunReported(lcAdmin, [] { ShowFormModal(FUser); });
}
