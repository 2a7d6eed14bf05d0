/*
 * Converts amounts between the TL box and the YTL box. The button, or Enter in either box, reads
 * the focused box, converts its amount and writes the result into the other box. Showing and
 * closing the window both run the scratch-row delete when FSDM exists.
 */
#include "ui/forms/TFYTLCevir.h"

#include "core/base/Amounts.h"
#include "ui/forms/EnterKey.h"
#include "core/session/TFSDM.h"
#include "ui_TFYTLCevir.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cmath>
#include <limits>

QPointer<TFYTLCevir> FYTLCevir;

namespace {

// Left-over scratch rows of older versions of the converter.
const QString kDeleteScratch = QStringLiteral("DELETE FROM DOVIZISL WHERE KODU = 'XXX'");

double RoundCents(double v)
{
    // Rounds to whole cents: 3.14159 becomes 314.159, then 314, then 3.14.
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

TFYTLCevir::TFYTLCevir(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFYTLCevir>())
{
    SetupContent(*m_ui);
    ETL = m_ui->ETL;
    EYTL = m_ui->EYTL;
    Btncevir = m_ui->Btncevir;
    BtnPost->hide();
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    const QRegularExpression number(QStringLiteral("-?[0-9., ]*"));
    ETL->setValidator(new QRegularExpressionValidator(number, ETL));
    EYTL->setValidator(new QRegularExpressionValidator(number, EYTL));
    connect(Btncevir, &QPushButton::clicked, this, [this] { BtncevirClick(); });
}

TFYTLCevir::~TFYTLCevir() = default;

double TFYTLCevir::TLToYTL(double tl)
{
    // The bound keeps llround inside qint64. NaN makes BtncevirClick leave the target box
    // unchanged.
    if (!std::isfinite(tl) || std::fabs(tl) >= 1e15)
        return std::numeric_limits<double>::quiet_NaN();
    // For 1235000, below is 5000 and whole is 1230000, so the result is 1.23 + 0.01 = 1.24. For
    // 1234567, below is 4567 and the result is 1.23.
    const qint64 below = std::llround(tl) % 10000;
    const double whole = std::trunc(tl - double(below));
    return RoundCents(whole / 1000000.0 + (below > 4999 ? 0.01 : 0.0));
}

double TFYTLCevir::YTLToTL(double ytl)
{
    if (!std::isfinite(ytl) || std::fabs(ytl) >= 1e9)
        return std::numeric_limits<double>::quiet_NaN();
    // 1.5 YTL becomes 1500000 TL.
    return RoundCents(ytl * 1000000.0);
}

QString TFYTLCevir::FormatAmount(double value)
{
    // Zero gives empty text, so converting a zero amount clears the target box.
    if (!std::isfinite(value) || RoundCents(value) == 0.0)
        return QString();
    QString s = QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', 2);
    // The 'f' format always has two decimals, so "12,00" becomes "12" and "1.500,50" becomes
    // "1.500,5".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

bool TFYTLCevir::ParseAmount(const QString &text, double &value)
{
    value = 0;
    // Blank text counts as a successful zero.
    return text.trimmed().isEmpty() || amounts::ParseTyped(text, &value);
}

void TFYTLCevir::BtncevirClick()
{
    // Any focus other than ETL converts from EYTL.
    const bool fromTL = focusWidget() == ETL;
    QLineEdit *from = fromTL ? ETL : EYTL;
    QLineEdit *to = fromTL ? EYTL : ETL;
    double v = 0;
    if (ParseAmount(from->text(), v)) {
        const double r = fromTL ? TLToYTL(v) : YTLToTL(v);
        if (std::isfinite(r))
            to->setText(FormatAmount(r));
    }
    // Selected so the next typing replaces the source amount.
    from->selectAll();
}

void TFYTLCevir::FormShow()
{
    TFSimple::FormShow();
    if (FSDM)
        RunSQL(kDeleteScratch);
    ETL->clear();
    EYTL->clear();
    ETL->setFocus();
}

void TFYTLCevir::FormClose()
{
    if (FSDM)
        RunSQL(kDeleteScratch);
    TFSimple::FormClose();
}

bool TFYTLCevir::FormKeyDown(QKeyEvent *event)
{
    const bool enter = IsEnterKey(event);
    if (enter && (focusWidget() == ETL || focusWidget() == EYTL)) {
        BtncevirClick();
        return true;
    }
    return TFSimple::FormKeyDown(event);
}
