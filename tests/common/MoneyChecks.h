// The money rules of the front office, checked against what is stored. Every
// test that changes bills calls them after its steps (on both engines); the
// randomized front-office test calls them after every step.
//
//   - every closed bill's payment parts add up to its total (in cents);
//   - the X report's cash, card and ticket totals are the parts the day's
//     bills hold: a bill that is no sale carries none of them;
//   - an open bill's payment parts never exceed its total;
//   - every line sits on a bill (open lines on an open or closed bill of
//     ADISYON, archived lines on an archived bill);
//   - a bill that was closed is never changed afterwards (its total, payment
//     parts and lines), though the day close may archive it; a print of it
//     draws a new receipt number;
//   - a bill that carried a payment part is never deleted while its payment
//     stays behind (it is still there, or archived);
//   - stock moves with the stored lines: for every product with a stock
//     figure the stock's change equals minus the change of its sold quantity
//     over open and archived lines;
//   - a card or customer with limit control on never ends past its limit;
//   - a folio or staff account with limit control on never ends past its
//     limit;
//   - a returned card holds no money;
//   - receipt numbers are unique among the day's bills of a department.
//
// The rules that compare with an earlier moment need a snapshot taken then.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtTest>

class TRivuvezDB;

namespace moneychecks {

struct ClosedBill {
    qint64 total = 0;
    qint64 paid = 0;
    qint64 receipt = 0;
    int lines = 0;
    qint64 linesCents = 0;   // sum of quantity x price of its lines
};

struct Snapshot {
    bool taken = false;
    QMap<QString, double> stock;            // URUN.KALAN by product
    QMap<QString, double> sold;             // stored quantity by product, open and archived lines
    QMap<int, ClosedBill> closed;           // closed bills of ADISYON and FISARSIV
    QMap<int, qint64> paidOpen;             // open bills that carry a payment part: the parts
    QStringList readErrors;                 // what could not be read: the checks against it report it
};

Snapshot Take(TRivuvezDB &db);

// The rules that do not hold now, one sentence each (empty: all hold). With a
// snapshot, also the rules that compare with it; a snapshot that could not be
// read whole is a violation too (what it missed would pass unseen).
QStringList Violations(TRivuvezDB &db, const Snapshot *before = nullptr);

// The parts of a bill's payment, as stored.
QStringList PaymentColumns();

}  // namespace moneychecks

// Fails the running test with every rule that does not hold.
#define ZIVO_MONEY_CHECKS(db, snapshot)                                               \
    do {                                                                              \
        const QStringList v_ = moneychecks::Violations((db), (snapshot));             \
        QVERIFY2(v_.isEmpty(), qPrintable(QStringLiteral("money checks: ") + v_.join(QStringLiteral("; ")))); \
    } while (0)
