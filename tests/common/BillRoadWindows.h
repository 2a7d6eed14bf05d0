// Drivers of the point-of-sale windows for the end-to-end road of a bill: each
// one answers a modal window the way a waiter or a cashier does (keys,
// buttons, the touch of a list entry) and closes it when the road cannot go
// on, so a broken step fails the test instead of leaving a window open.
// Also a network receipt printer on 127.0.0.1, and the touch of a product
// button on the main window.
#pragma once

#include "tests/common/ModalDriver.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

namespace billroad {

// A network printer: collects the bytes of every job it is sent.
class TcpPrinter : public QObject
{
public:
    QTcpServer server;
    QByteArray data;
    int jobs = 0;

    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++jobs;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { data += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(server.serverPort()); }
};

// The key of a keypad with this caption among `keys`, else null.
template <class List>
QToolButton *KeyOf(const List &keys, const QString &caption)
{
    for (QToolButton *k : keys)
        if (k && k->text() == caption)
            return k;
    return nullptr;
}

// Presses keypad keys one character after the other ("4321" presses 4, 3, 2, 1).
// False when a key is missing.
template <class List>
bool PressKeys(const List &keys, const QString &digits)
{
    for (QChar c : digits) {
        QToolButton *k = KeyOf(keys, QString(c));
        if (!k)
            return false;
        QTest::mouseClick(k, Qt::LeftButton);
    }
    return true;
}

// The row of a list entry whose user data (Qt::UserRole) is `key`, else -1.
inline int RowOfKey(QListWidget *list, const QString &key)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == key)
            return i;
    return -1;
}

// A touch on a list entry (a table of the map).
inline bool Touch(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return false;
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return true;
}

// Touches a product group's button on the main window, then the product's
// button `times` times. False when either button is not on the screen.
inline bool TouchProduct(TFMain &main, const QString &groupName, const QString &productName, int times = 1)
{
    auto cellOf = [](TButtonGrid *grid, const QString &caption) -> QWidget * {
        for (int r = grid->FirstRecord(); r < grid->FirstRecord() + grid->VisibleRecords(); ++r)
            if (grid->CellCaption(r) == caption)
                return grid->CellOf(r);
        return nullptr;
    };
    QWidget *group = cellOf(main.DBCUGrup, groupName);
    if (!group)
        return false;
    QTest::mouseClick(group, Qt::LeftButton);
    for (int i = 0; i < times; ++i) {
        QWidget *product = cellOf(main.DCMenu, productName);
        if (!product)
            return false;
        QTest::mouseClick(product, Qt::LeftButton);
    }
    return true;
}

// Answers the next modal window of class T with `act`; `act` returns an empty
// text when it did its part, else what went wrong. Records the class name of
// the window answered (or what went wrong) in `*log`. A window still open
// after `act` is closed, so the road never hangs on it.
template <class T>
void Answer(QString *log, std::function<QString(T &)> act, QWidget *except)
{
    testenv::OnNextModal(
        [log, act](QWidget *modal) {
            auto *w = qobject_cast<T *>(modal);
            QPointer<QDialog> dialog = qobject_cast<QDialog *>(modal);
            QString problem;
            if (!w)
                problem = QStringLiteral("beklenmeyen pencere: ") + QLatin1String(modal->metaObject()->className());
            else
                problem = act(*w);
            if (!problem.isEmpty()) {
                *log += problem;
                if (dialog && dialog->isVisible())
                    dialog->QDialog::done(QDialog::Rejected);
                return;
            }
            *log += QLatin1String(T::staticMetaObject.className());
        },
        except, 10000);
}

}  // namespace billroad
