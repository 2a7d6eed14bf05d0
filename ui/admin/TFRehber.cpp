/*
 * A grid window over REHBER, ordered by ADISOYADI. Its actions send SMS or e-mail to the selected
 * people, add current-account cards, edit the group list and print labels or envelopes for the
 * whole list. SelectedValues gathers one field from the selected rows for the SMS and e-mail
 * actions. FormShow loads the group and sex pick lists before the base window opens its data.
 */
#include "ui/admin/TFRehber.h"

#include "ui/filterrow/FilterRowWindow.h"
#include "reports/Fr3Runners.h"
#include "grid/ListDataSet.h"
#include "ui/admin/MessageWindows.h"
#include "core/session/Messages.h"
#include "core/rules/PhoneBook.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TDDSet.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

QPointer<TFRehber> FRehber;

namespace {

GridColumn Col(const char *field, const QString &title, int width)
{
    return {QLatin1String(field), title, width, QString(), std::nullopt};
}

}  // namespace

TFRehber::TFRehber(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FRehber"));
    setWindowTitle(QStringLiteral("Rehber"));
    resize(1000, 600);
    tDBG->eTableName = QStringLiteral("REHBER");
    tDBG->eOrder = QStringLiteral("ADISOYADI");
    SetColumns({Col("ADISOYADI", QStringLiteral("Adı Soyadı"), 180), Col("FIRMA", QStringLiteral("Firma"), 150),
                Col("GRUBU", QStringLiteral("Grubu"), 80), Col("CINSIYETI", QStringLiteral("Cins."), 45),
                Col("CEPTEL", QStringLiteral("Cep Tel"), 110), Col("ISTEL", QStringLiteral("İş Tel"), 110),
                Col("EMAIL", QStringLiteral("E Mail"), 170), Col("GOREVI", QStringLiteral("Görevi"), 100),
                Col("ISADRES", QStringLiteral("İş Adresi"), 200), Col("EVTEL", QStringLiteral("Ev Tel"), 100),
                Col("NOTLAR", QStringLiteral("Notlar 2"), 200)});
    // The action is created into the member through the reference and added to the window itself,
    // so F2, F3 and F4 work while any child of the window has the focus.
    auto act = [this](QAction *&a, const char *name, const QString &text, const QString &key) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        // An empty key leaves the action without a shortcut, as with the three print actions and
        // the group list.
        if (!key.isEmpty())
            a->setShortcut(QKeySequence(key));
        addAction(a);
    };
    act(F2SMSGnder1, "F2SMSGnder1", QStringLiteral("F2 SMS Gönder"), QStringLiteral("F2"));
    act(MCari, "MCari", QStringLiteral("F3 Cari Kartları Ekle"), QStringLiteral("F3"));
    act(F4EMailAt1, "F4EMailAt1", QStringLiteral("F4 EMail At"), QStringLiteral("F4"));
    act(ekEtiketBas1, "ekEtiketBas1", QStringLiteral("Etiket Bas"), QString());
    act(KkZarfBas1, "KkZarfBas1", QStringLiteral("Küçük Zarf Bas"), QString());
    act(BykZarfBas1, "BykZarfBas1", QStringLiteral("Büyük Zarf Bas"), QString());
    act(SpeedButton1, "SpeedButton1", QStringLiteral("Grup Listesi"), QString());
    BMBarSmlStd->addAction(F2SMSGnder1);
    BMBarSmlStd->addAction(MCari);
    BMBarSmlStd->addAction(F4EMailAt1);
    auto *print = new QMenu(QStringLiteral("&1 Adres Yazdır"), this);
    print->addAction(ekEtiketBas1);
    print->addAction(KkZarfBas1);
    print->addAction(BykZarfBas1);
    auto *printButton = new QToolButton(this);
    printButton->setText(print->title());
    printButton->setMenu(print);
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    printButton->setPopupMode(QToolButton::InstantPopup);
    BMBarSmlStd->addWidget(printButton);
    BMBarSmlStd->addAction(SpeedButton1);
    connect(F2SMSGnder1, &QAction::triggered, this, &TFRehber::F2SMSGnder1Click);
    connect(MCari, &QAction::triggered, this, &TFRehber::MCariClick);
    connect(F4EMailAt1, &QAction::triggered, this, &TFRehber::F4EMailAt1Click);
    connect(SpeedButton1, &QAction::triggered, this, &TFRehber::SpeedButton1Click);
    connect(ekEtiketBas1, &QAction::triggered, this, [this] {
        PrintList(QStringLiteral("Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"), QStringLiteral("Etiket"));
    });
    connect(KkZarfBas1, &QAction::triggered, this, [this] {
        PrintList(QStringLiteral("Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"), QStringLiteral("KZarf"));
    });
    connect(BykZarfBas1, &QAction::triggered, this, [this] {
        PrintList(QStringLiteral("Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"), QStringLiteral("BZarf"));
    });
    FRehber = this;
}

void TFRehber::FormShow()
{
    // The pick lists are loaded before the base FormShow runs, with the defaults passed in.
    m_groups = phonebook::LoadPickList(QStringLiteral("TelGrup.txt"), phonebook::DefaultGroups());
    m_sexes = phonebook::LoadPickList(QStringLiteral("Cins.txt"), phonebook::DefaultSexes());
    TFStdDev::FormShow();
}

QStringList TFRehber::SelectedValues(const QString &field)
{
    QStringList out;
    TDDSet *l = List();
    if (!l || !l->Active() || l->IsEmpty())
        return out;
    QList<int> rows = Grid()->SelectedRows();
    // Rows are sorted and then walked backwards. For example, selected rows 5, 2 and 9 give the
    // values of rows 9, 5 and 2, and the list is left on row 2.
    std::sort(rows.begin(), rows.end());
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        l->SetRecNo(rows.at(i));
        out << l->Value(field).toString();
    }
    return out;
}

void TFRehber::F2SMSGnder1Click()
{
    const QStringList numbers = SelectedValues(QStringLiteral("CEPTEL"));
    // The count covers all selected rows, including those with no mobile number.
    if (!AskYesNo(QString::number(numbers.size()) +
                  QStringLiteral(" Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? ")))
        return;
    // The window sends from the last of its list to the first: hand it the
    // rows in their order.
    QStringList inOrder(numbers.rbegin(), numbers.rend());
    TFSendSMS w(inOrder, this);
    w.exec();
}

void TFRehber::MCariClick()
{
    if (!AskYesNo(QStringLiteral("Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?")))
        return;
    QString e;
    // A negative count is a failure; the list is reopened either way.
    if (phonebook::ImportCustomers(List() ? List()->Connection() : nullptr, &e) < 0)
        ShowError(e);
    ReopenList();
}

void TFRehber::F4EMailAt1Click()
{
    QString to;
    // Addresses are trimmed, empty ones are skipped and each is followed by ';', so "a@x " and ""
    // give "mailto:a@x;".
    for (const QString &m : SelectedValues(QStringLiteral("EMAIL")))
        if (!m.trimmed().isEmpty())
            to += m.trimmed() + QLatin1Char(';');
    // With no address at all, no mail program is opened.
    if (!to.isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + to));
}

void TFRehber::SpeedButton1Click()
{
    OpenInNotepad(QStringLiteral("TelGrup.txt"));
    // The group list is read again right after the file is handed to the editor.
    m_groups = phonebook::LoadPickList(QStringLiteral("TelGrup.txt"), phonebook::DefaultGroups());
}

void TFRehber::PrintList(const QString &question, const QString &report)
{
    if (!AskYesNo(question))
        return;
    TDDSet *l = List();
    if (!l || !l->Active())
        return;
    // Every person of the list gets a label or an envelope, not only the
    // rows the grid has shown so far.
    if (auto *lazy = qobject_cast<TListDataSet *>(l))
        lazy->FetchAll();
    // The report file is the given name plus ".FR3", for example "Etiket.FR3", run over the whole
    // list.
    RunFR3Report(report + QStringLiteral(".FR3"), {l}, false);
}
