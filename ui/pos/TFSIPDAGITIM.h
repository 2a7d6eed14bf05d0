// "Sipariş Dağıtım": the couriers' delivery runs (SIPDAGITIM) in the
// filter-row data window, newest first. On the list page "Sadece
// Dağıtımdakileri Göster" (runs still out), "Dönüş" (the current run back
// now) and "Si&p Seç" (the open-bill list giving bills to the current run);
// on the record page the run's fields, "Döndüm !", "Hesapla", the run's bills
// with "Siparişi Listeden Çıkar", and with "Gönderilmemiş Sipariş Listesini
// Aç" the delivery bills on no run, one of which "Seçili Paketi Dağıtımcının
// Listesine Aktar" (or a double click) gives to the run. The menu "Raporlar"
// runs the delivery-run reports.
//
// The run's rules are delivery::InstallRunRules (a courier's one open run,
// the vehicle's kilometres, the return kilometres, a deleted run freeing its
// bills); what the buttons change on bills and runs is DeliveryRuns.h, each
// in a transaction over the stored rows, so a bill another workstation gave
// away or took back meanwhile is refused and the lists are read again.
#pragma once

#include "core/base/Clock.h"
#include "ui/filterrow/TFStdAdo.h"

#include <QPointer>
#include <QTime>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGrid;
class TDDSet;
class TFDM;
namespace Ui {
class TFSIPDAGITIM;
}

class TFSIPDAGITIM : public TFStdAdo
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose till session's waiter a new run takes and
    // whose department the open-bill list shows (null: none).
    explicit TFSIPDAGITIM(TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFSIPDAGITIM() override;

    TDDSet *tRunBills = nullptr;          // the run's bills (RDBD)
    TDDSet *tPicker = nullptr;            // delivery bills on no run (dbc1)
    QCheckBox *CBDagitimda = nullptr;     // "Sadece Dağıtımdakileri Göster"
    QPushButton *BtnDonus = nullptr;      // "Dönüş"
    QPushButton *BtnSipSec = nullptr;     // "Si&p Seç"
    QPushButton *BtnDondum = nullptr;     // "Döndüm !"
    QPushButton *BtnHesapla = nullptr;    // "Hesapla"
    QPushButton *BtnCikar = nullptr;      // "Siparişi Listeden Çıkar"
    QCheckBox *CBGonderilmemis = nullptr; // "Gönderilmemiş Sipariş Listesini Aç"
    QPushButton *BtnAktar = nullptr;      // "Seçili Paketi Dağıtımcının Listesine Aktar"
    TDBGrid *RunBills = nullptr;
    TDBGrid *dbc1 = nullptr;
    QMenu *Raporlar = nullptr;

    // The current run's key (0 when none or not saved yet).
    int CurrentRun() const;

    void DagitimdakilerClick();     // "Sadece Dağıtımdakileri Göster"
    void DonusClick(const QTime &now = zclock::TimeOfDay());   // "Dönüş"
    void SipSecClick();             // "Si&p Seç"
    void DondumClick(const QTime &now = zclock::TimeOfDay());  // "Döndüm !"
    void HesaplaClick();            // "Hesapla"
    void CikarClick();              // "Siparişi Listeden Çıkar"
    void GonderilmemisClick();      // "Gönderilmemiş Sipariş Listesini Aç"
    void AktarClick();              // "Seçili Paketi Dağıtımcının Listesine Aktar"
    // Reads the run's bills and (unless `picker` is false) the picker again.
    void ReopenBills(bool picker = true);

    // The open-bill list of "Si&p Seç" over the window's bill module (tests
    // drive it; the window shows it modally).
    static std::function<void(TFDM *fdm, int runKey)> ShowOpenBillList;

protected:
    void FormShow() override;
    void AfterScroll() override;
    void PCChange() override;

private:
    void buildMenu();
    // The departure and return times are shown and typed as "HH:MM".
    void showTimes();
    void writeTime(QLineEdit *editor, bool finished);
    bool savedRun();
    // "Hesapla" on the current run; a refusal or failure is reported.
    void recalculate();
    std::unique_ptr<Ui::TFSIPDAGITIM> m_ui;
    QWidget *m_parts = nullptr;
    QList<QLineEdit *> m_timeEditors;
    bool m_showingTimes = false;
    TFDM *m_fdm;
};

extern QPointer<TFSIPDAGITIM> FSIPDAGITIM;

// Shows the delivery runs modally ("Paket Dağıtımları Yap") over `fdm`.
void OpenDeliveryRuns(TFDM *fdm);
