/*
 * Shows the till movement view in the filter-row data window, with a bold balance label placed
 * before the last item of the bottom row. The balance is the sum of TOPLAM over every fetched row.
 * It is recomputed after the show, after a filter, after a plain Enter and on a mouse release over
 * the label, which the window watches through its own event filter.
 */
#include "ui/pos/TFMVKasa.h"

#include "ui/forms/EnterKey.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

QPointer<TFMVKasa> FMVKasa;

TFMVKasa::TFMVKasa(QWidget *parent) : TFStdDao(parent)
{
    setObjectName(QStringLiteral("FMVKasa"));
    setWindowTitle(QStringLiteral("Kasa Hareketleri"));
    resize(1000, 640);
    tMVKasa = new TListDataSet(FSDM->DB, this);
    tMVKasa->setObjectName(QStringLiteral("tMVKasa"));
    tMVKasa->eTableName = QStringLiteral("MVKASA");
    tMVKasa->eOrder = QStringLiteral("TARIH");
    tMVKasa->eAllowedUpdateKinds = 0;
    Core().State().readOnly = true;
    SetListDataSet(tMVKasa);
    SetColumns({{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 110, QString(), std::nullopt},
                {QStringLiteral("OS"), QStringLiteral("Açıklama"), 360, QString(), std::nullopt},
                {QStringLiteral("CARI"), QStringLiteral("Cari"), 120, QString(), std::nullopt},
                {QStringLiteral("TOPLAM"), QStringLiteral("Toplam"), 110, QString(), std::nullopt}});
    PBakiye = new QLabel(this);
    PBakiye->setObjectName(QStringLiteral("PBakiye"));
    PBakiye->setStyleSheet(QStringLiteral("font-weight: bold;"));
    if (QWidget *bottom = findChild<QWidget *>(QStringLiteral("GBALt")))
        if (auto *row = qobject_cast<QBoxLayout *>(bottom->layout()))
            row->insertWidget(row->count() - 1, PBakiye);
    // The window filters the label's events so that a click on it recomputes the balance.
    PBakiye->installEventFilter(this);
}

QString TFMVKasa::BalanceText() const
{
    double sum = 0;
    const int f = tMVKasa->FindField(QStringLiteral("TOPLAM"));
    // With an inactive set or no TOPLAM column the sum stays 0, giving 0,00.
    if (tMVKasa->Active() && f >= 0) {
        // Every row is fetched first, so the sum covers the whole filtered set rather than only
        // the rows loaded so far.
        tMVKasa->FetchAll();
        for (int i = 0; i < tMVKasa->RecordCount(); ++i)
            sum += tMVKasa->Value(i, f).toDouble();
    }
    // Turkish locale with two decimals: a sum of 1234.5 reads "1.234,50".
    return QStringLiteral("Kasa Bakiye : ") + QLocale(QLocale::Turkish, QLocale::Turkey).toString(sum, 'f', 2);
}

void TFMVKasa::ShowBalance()
{
    PBakiye->setText(BalanceText());
}

void TFMVKasa::FormShow()
{
    TFStdDao::FormShow();
    ShowBalance();
}

void TFMVKasa::FiltreUygula()
{
    TFStdDao::FiltreUygula();
    ShowBalance();
}

bool TFMVKasa::FormKeyDown(QKeyEvent *event)
{
    const bool handled = TFStdDao::FormKeyDown(event);
    // The balance is recomputed on each plain Enter, whether or not the base form handled it.
    if (IsPlainEnter(event))
        ShowBalance();
    return handled;
}

bool TFMVKasa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PBakiye && event->type() == QEvent::MouseButtonRelease)
        ShowBalance();
    // The release is never consumed; the label and the base filter still get it.
    return TFStdDao::eventFilter(watched, event);
}

void OpenTillList()
{
    ShowFormModal(FMVKasa, 0);
}
