// What the workstations of the randomized front office did, counted by kind
// of operation: how often each was tried, how often it did something, and
// why it was refused (the reason: what the step last told the user). A kind
// of the mix that was tried often enough and never did anything fails the
// run, and so does a refusal whose reason its kind does not expect: a kind
// that always fails is a fault, not bad luck.
//
// A workstation prints its counts as TALLY lines at its end; the parent adds
// up every workstation's lines, prints the table and judges it.
#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace randomtally {

// What one step did.
struct Step {
    enum Kind { Done, Refused, Nothing };
    Kind kind = Nothing;
    QString word;   // what the operation said it did, or why it did nothing
};
inline Step Done(const QString &word) { return {Step::Done, word}; }
// A refusal; its reason is what the step last told the user, else this word.
inline Step Refusal(const QString &word) { return {Step::Refused, word}; }
// Nothing to work on (no bill on the table, no line, no card) or the user
// said no to the question: neither a success nor a refusal.
inline Step NothingToDo(const QString &word) { return {Step::Nothing, word}; }

// A kind of operation of the mix.
struct Kind {
    QString name;
    int weight = 0;
    enum Where { Both, Restaurant, Hotel } where = Both;
    // The reasons it may be refused for (searched in the reason as it is
    // counted: digits made "#").
    QStringList refusals;
};

// A reason as it is counted: one line, every number "#", at most 160 characters.
QString Reason(const QString &text);
// True when a refusal of `kind` for `reason` (as counted) is one it expects,
// or one every operation may meet (`common`).
bool Expected(const Kind &kind, const QString &reason, const QStringList &common);

// One kind's counts.
struct Count {
    int tried = 0, done = 0, refused = 0, nothing = 0;
    QMap<QString, int> words;     // what it did, by word
    QMap<QString, int> reasons;   // why it was refused, by reason
    QMap<QString, int> idle;      // why it did nothing, by word
};
using Counts = QMap<QString, Count>;

void Add(Counts &counts, const QString &kind, const Step &step, const QString &reason);
// The TALLY lines of `counts`, and a line read back into `counts` (false
// when it is no TALLY line).
QStringList TallyLines(const Counts &counts);
bool ReadTallyLine(const QString &line, Counts &counts);
// The table of the counts, one kind a line with its words and reasons.
QStringList Table(const Counts &counts, const QList<Kind> &mix);
// The faults of the counts: a kind of the mix tried at least `judgeAt` times
// that never did anything.
QStringList Verdict(const Counts &counts, const QList<Kind> &mix, int judgeAt);

}  // namespace randomtally
