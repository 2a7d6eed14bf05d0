/*
 * A grid window over the MANUAL table, ordered by KONUNO. Its toolbar stores or clears a PNG
 * picture in the RESIM field of the current row and shows that picture beside the buttons.
 * PutPicture writes and posts the field, and ShowPicture reads it back whenever the current row
 * changes.
 */
#include "ui/admin/TFManual.h"

#include "core/session/Messages.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TDDSet.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QToolBar>

QPointer<TFManual> FManual;

namespace {

GridColumn Col(const char *field, const QString &title, int width)
{
    // Only the field, title and width are set; the other two members stay empty.
    return {QLatin1String(field), title, width, QString(), std::nullopt};
}

}  // namespace

TFManual::TFManual(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FManual"));
    setWindowTitle(QStringLiteral("Manual"));
    resize(900, 560);
    tDBG->eTableName = QStringLiteral("MANUAL");
    tDBG->eOrder = QStringLiteral("KONUNO");
    SetColumns({Col("KONUNO", QStringLiteral("Index"), 80), Col("KONU", QStringLiteral("Konu"), 260),
                Col("SAYFANO", QStringLiteral("Sayfa"), 60), Col("METIN", QStringLiteral("Metin"), 400)});
    SatirSil = new QAction(QStringLiteral("Hafızadan Al"), this);
    SatirSil->setObjectName(QStringLiteral("SatirSil"));
    ResimSil = new QAction(QStringLiteral("Resmi Sil"), this);
    ResimSil->setObjectName(QStringLiteral("ResimSil"));
    BMBarSmlStd->addAction(SatirSil);
    BMBarSmlStd->addAction(ResimSil);
    DBImage1 = new QLabel(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(96, 64);
    DBImage1->setScaledContents(true);
    BMBarSmlStd->addWidget(DBImage1);
    connect(SatirSil, &QAction::triggered, this, [this] {
        PutPicture(QApplication::clipboard()->image());
    });
    connect(ResimSil, &QAction::triggered, this, [this] { PutPicture(QImage()); });
    // The picture follows the current row only when the grid and its selection model already exist
    // at this point.
    if (Grid() && Grid()->View()->selectionModel())
        connect(Grid()->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFManual::ShowPicture);
    FManual = this;
}

bool TFManual::PutPicture(const QImage &image)
{
    TDDSet *l = List();
    if (!l || !l->Active() || l->IsEmpty())
        return false;
    QByteArray png;
    if (!image.isNull()) {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        // A null image leaves png empty and stores a null value, which clears the field.
        image.save(&b, "PNG");
    }
    if (!l->Edit())
        return false;
    l->SetValue(QStringLiteral("RESIM"), image.isNull() ? QVariant() : QVariant(png));
    const bool ok = l->Post();
    // The label is refreshed from what the row now holds, whether or not Post succeeded.
    ShowPicture();
    return ok;
}

void TFManual::ShowPicture()
{
    TDDSet *l = List();
    QPixmap p;
    if (l && l->Active() && !l->IsEmpty())
        p.loadFromData(l->Value(QStringLiteral("RESIM")).toByteArray());
    DBImage1->setPixmap(p);
}
