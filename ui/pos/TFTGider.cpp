/*
 * Sets up the expense list as a TFStdAdo window over MUSTISL, showing only the rows of the expense
 * account, newest date first, with five labelled columns. OpenExpenseList passes the global
 * FTGider pointer to ShowStdForm in list mode.
 */
#include "ui/pos/TFTGider.h"

#include "ui/forms/FormLauncher.h"
#include "core/session/TFSDM.h"

// QPointer goes back to null once the window is destroyed.
QPointer<TFTGider> FTGider;

TFTGider::TFTGider(QWidget *parent) : TFStdAdo(parent)
{
    setObjectName(QStringLiteral("FTGider"));
    setWindowTitle(QStringLiteral("Giderler"));
    resize(1000, 640);
    tDBG->eTableName = QStringLiteral("MUSTISL");
    // The expense account is the one expenses are written to ("GIDER" unless
    // the till's setting names another).
    const QString account =
        FSDM ? ReadParam(QStringLiteral("Kasa"), QStringLiteral("Kasa Gider Hesabı Kodu"), QStringLiteral("GIDER"))
             : QStringLiteral("GIDER");
    // With the default account this gives KODU= followed by GIDER as quoted by SQLQuote. Without
    // FSDM no setting is read, and GIDER is used.
    tDBG->eFilter = QStringLiteral("KODU=") + SQLQuote(account);
    tDBG->eOrder = QStringLiteral("TARIH DESC");
    SetColumns({{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 100, QString(), std::nullopt},
                {QStringLiteral("DEPT"), QStringLiteral("Açıklama"), 300, QString(), std::nullopt},
                {QStringLiteral("ALACAK"), QStringLiteral("Tutar"), 100, QString(), std::nullopt},
                {QStringLiteral("ENO"), QStringLiteral("Ödeme"), 90, QString(), std::nullopt},
                {QStringLiteral("YETKILI"), QStringLiteral("Giren"), 120, QString(), std::nullopt}});
}

void OpenExpenseList()
{
    ShowStdForm(FTGider, omList, true);
}
