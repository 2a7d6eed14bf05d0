/*
 * Builds a read-only snapshot of the settings held in the shared data module's settings cache and
 * shows it in a dialog. CachedEntries turns each cache entry into an Entry. It splits the cache
 * key on newlines into source, section and key. It restores the written case of CONFIG names from
 * one query of the CONFIG table, masks secret values, and sorts the result. The dialog's
 * constructor builds a label, a four-column table and a close button, then calls Fill once. The
 * list therefore shows the cache as it was when the window opened, and calling Fill again reads
 * the cache anew.
 */
#include "ui/filterrow/ActiveParameters.h"

#include "core/session/SecretSettings.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace activeparams {

namespace {

// The names of this program's CONFIG rows by their cache name.
QHash<QString, QPair<QString, QString>> ConfigNames()
{
    QHash<QString, QPair<QString, QString>> out;
    // With no data module or database the map is empty, and every CONFIG entry then shows the
    // lower-case names split from its cache key.
    if (!FSDM || !FSDM->DB)
        return out;
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT SECTIONSTR,KEYNAME FROM CONFIG WHERE PROGNAME=?");
    q.Parameters = {CoreValues.ProgramName};
    if (!q.Open())
        return out;   // the names stay as the cache keeps them
    for (; !q.Eof(); q.Next()) {
        const QString section = q.AsString(QStringLiteral("SECTIONSTR"));
        const QString key = q.AsString(QStringLiteral("KEYNAME"));
        // The map key is made like a CONFIG cache key: lower-cased section, a newline, lower-cased
        // key. For example, "Sistem"/"Tarih" is stored under "sistem\ntarih". This lets
        // CachedEntries look it up with the cache key unchanged.
        out.insert(section.toLower() + QLatin1Char('\n') + key.toLower(), {section, key});
    }
    q.Close();
    return out;
}

}  // namespace

QList<Entry> CachedEntries()
{
    QList<Entry> out;
    if (!FSDM)
        return out;
    const auto names = ConfigNames();
    // Every cache entry yields exactly one row, whether or not its name is found in CONFIG.
    for (auto it = FSDM->ConfigCache.constBegin(); it != FSDM->ConfigCache.constEnd(); ++it) {
        Entry e;
        QStringList parts = it.key().split(QLatin1Char('\n'));
        if (it.key().startsWith(QLatin1String("ini:")) && parts.size() == 3) {
            e.source = parts.at(0).mid(4);
            e.section = parts.at(1);
            e.key = parts.at(2);
        } else {
            e.source = QStringLiteral("CONFIG");
            const auto found = names.constFind(it.key());
            if (found != names.constEnd()) {
                e.section = found->first;
                e.key = found->second;
            } else {
                // For a name not in CONFIG, the first part is the section and the rest is joined
                // back with newlines as the key. A cache key without a newline gives an empty key.
                // Both names stay in their lower-case cached form.
                e.section = parts.value(0);
                e.key = parts.mid(1).join(QLatin1Char('\n'));
            }
        }
        // The secret check sees the section, key and raw value; only the shown text is replaced,
        // and the cache itself is untouched.
        e.value = secretsettings::IsSecret(e.section, e.key, it.value()) ? QStringLiteral("****") : it.value();
        out.append(e);
    }
    // When sources differ, "CONFIG" sorts before every other source, and the others use
    // case-sensitive QString order: CONFIG, then "a.ini", then "b.ini". Within one source, rows
    // sort by section and then by key, both case-insensitively.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        if (a.source != b.source)
            return a.source == QLatin1String("CONFIG") || (b.source != QLatin1String("CONFIG") && a.source < b.source);
        const int s = a.section.compare(b.section, Qt::CaseInsensitive);
        return s != 0 ? s < 0 : a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
    return out;
}

}  // namespace activeparams

TFAktifParametreler::TFAktifParametreler(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAktifParametreler"));
    setWindowTitle(QStringLiteral("Aktif Parametreler"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    LBilgi = new QLabel(this);
    LBilgi->setObjectName(QStringLiteral("LBilgi"));
    LBilgi->setWordWrap(true);
    layout->addWidget(LBilgi);
    Liste = new QTableWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setColumnCount(4);
    Liste->setHorizontalHeaderLabels({QStringLiteral("Kaynak"), QStringLiteral("Bölüm"), QStringLiteral("Anahtar"),
                                      QStringLiteral("Değer")});
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste->verticalHeader()->hide();
    Liste->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Liste);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    buttons->addWidget(BtnKapat);
    layout->addLayout(buttons);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
    // Filled once here; the dialog has no refresh control, so a later cache change needs a new
    // window or another Fill call.
    Fill();
}

void TFAktifParametreler::Fill()
{
    const QList<activeparams::Entry> entries = activeparams::CachedEntries();
    // The row count is set before the items. setItem replaces any item already in a cell, and the
    // table owns each new item.
    Liste->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const activeparams::Entry &e = entries.at(r);
        const QString cells[] = {e.source, e.section, e.key, e.value};
        for (int c = 0; c < 4; ++c)
            Liste->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    Liste->resizeColumnsToContents();
    // The label depends only on the ConfigCacheActive flag. With the cache off it explains that
    // settings are read from the database each time, even if the list is not empty.
    if (!CoreValues.ConfigCacheActive)
        LBilgi->setText(QStringLiteral("Parametreler hafızada tutulmuyor (Sistem / \"Parametreleri Hafızada Tut\" = 0): "
                                       "her ayar okunduğu anda veritabanından alınıyor."));
    else
        LBilgi->setText(QString::number(entries.size()) +
                        QStringLiteral(" parametre hafızada; başka bir bilgisayarda değiştirilen değerler hafıza "
                                       "temizlenene kadar burada eski halleriyle kullanılır."));
}
