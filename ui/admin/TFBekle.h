// "Please wait": a borderless window with a picture and a message (LMsg,
// "Günlük Detay Listesi Oluşturuluyor...." until the opener sets its own),
// shown without waiting while the opener works.
//
//     PleaseWait wait(QStringLiteral("Adisyon Yazdırılıyor; Lütfen Bekleyiniz..."));
//     ... the work ...
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
namespace Ui {
class TFBekle;
}

class TFBekle : public QDialog
{
    Q_OBJECT
public:
    explicit TFBekle(QWidget *parent = nullptr);
    ~TFBekle() override;

    QLabel *Image1 = nullptr;
    QLabel *LMsg = nullptr;
    QLabel *Lmsg2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFBekle> m_ui;
};

// The translation of a shown form into the session language (installed by
// the translation windows; unset, the form stays as it is).
extern std::function<void(QWidget *form)> TranslateFormHook;

// Shows the window with `message` now (painted before the work starts) and
// closes it when it goes out of scope.
class PleaseWait
{
public:
    explicit PleaseWait(const QString &message, QWidget *parent = nullptr);
    ~PleaseWait();
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;
    TFBekle *Window() const { return m_window.get(); }

private:
    std::unique_ptr<TFBekle> m_window;
};
