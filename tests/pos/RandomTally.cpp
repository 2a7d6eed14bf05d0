/*
 * Counts what each kind of operation did in a randomized run, writes those counts as tab-separated
 * TALLY lines, and reads such lines back into the same counts so that several processes' counts
 * add up. Add and ReadTallyLine change the same fields for each step kind. The totals tried, done,
 * refused and nothing are never written; reading rebuilds them from the per-word lines. Table and
 * Verdict then go through the kinds of the mix in its order.
 */
#include "tests/pos/RandomTally.h"

namespace randomtally {

namespace {

const QString kTally = QStringLiteral("TALLY");

const char *KindWord(Step::Kind k)
{
    switch (k) {
    case Step::Done:
        return "done";
    case Step::Refused:
        return "refused";
    case Step::Nothing:
        break;
    }
    return "nothing";
}

QString Listed(const QMap<QString, int> &m)
{
    QStringList parts;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral("; "));
}

}  // namespace

QString Reason(const QString &text)
{
    // A run of digits with dot or comma groups becomes one "#": "paid 1,234.50 for 3" becomes
    // "paid # for #".
    static const QRegularExpression number(QStringLiteral("\\d+([.,]\\d+)*"));
    QString r = text.simplified();
    r.replace(number, QStringLiteral("#"));
    return r.size() > 160 ? r.left(160) : r;
}

bool Expected(const Kind &kind, const QString &reason, const QStringList &common)
{
    // The kind's own patterns are tried before the common ones, and the first match ends the
    // search; with both lists empty nothing is expected.
    for (const QStringList *patterns : {&kind.refusals, &common})
        for (const QString &p : *patterns)
            if (QRegularExpression(p).match(reason).hasMatch())
                return true;
    return false;
}

void Add(Counts &counts, const QString &kind, const Step &step, const QString &reason)
{
    // operator[] creates a zero Count the first time a kind is seen.
    Count &c = counts[kind];
    switch (step.kind) {
    case Step::Done:
        ++c.tried;
        ++c.done;
        ++c.words[step.word];
        break;
    case Step::Refused:
        ++c.tried;
        ++c.refused;
        ++c.reasons[reason];
        break;
    case Step::Nothing:
        // A step with nothing to do is not counted in tried, so it never moves a kind toward the
        // Verdict threshold.
        ++c.nothing;
        ++c.idle[step.word];
        break;
    }
}

QStringList TallyLines(const Counts &counts)
{
    QStringList lines;
    auto put = [&](const QString &kind, Step::Kind k, const QMap<QString, int> &m) {
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            lines << QStringList{kTally, kind, QLatin1String(KindWord(k)), QString::number(it.value()), it.key()}.join(QLatin1Char('\t'));
    };
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        put(it.key(), Step::Done, it->words);
        put(it.key(), Step::Refused, it->reasons);
        put(it.key(), Step::Nothing, it->idle);
    }
    return lines;
}

bool ReadTallyLine(const QString &line, Counts &counts)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() != 5 || f.at(0) != kTally)
        return false;
    bool ok = false;
    const int n = f.at(3).toInt(&ok);
    if (!ok || n < 0)
        return false;
    Count &c = counts[f.at(1)];
    // A line adds n to the totals as well as to the map, which rebuilds the totals that TallyLines
    // leaves out.
    if (f.at(2) == QLatin1String(KindWord(Step::Done))) {
        c.tried += n;
        c.done += n;
        c.words[f.at(4)] += n;
    } else if (f.at(2) == QLatin1String(KindWord(Step::Refused))) {
        c.tried += n;
        c.refused += n;
        c.reasons[f.at(4)] += n;
    } else {
        c.nothing += n;
        c.idle[f.at(4)] += n;
    }
    return true;
}

QStringList Table(const Counts &counts, const QList<Kind> &mix)
{
    QStringList lines;
    for (const Kind &k : mix) {
        // value() gives an all-zero Count for a kind that was never seen, so every kind of the mix
        // still gets a line.
        const Count c = counts.value(k.name);
        lines << QStringLiteral("%1: tried %2, done %3, refused %4, nothing to do %5")
                     .arg(k.name, -11)
                     .arg(c.tried)
                     .arg(c.done)
                     .arg(c.refused)
                     .arg(c.nothing);
        if (!c.words.isEmpty())
            lines << QStringLiteral("    done: ") + Listed(c.words);
        if (!c.reasons.isEmpty())
            lines << QStringLiteral("    refused: ") + Listed(c.reasons);
        if (!c.idle.isEmpty())
            lines << QStringLiteral("    nothing: ") + Listed(c.idle);
    }
    return lines;
}

QStringList Verdict(const Counts &counts, const QList<Kind> &mix, int judgeAt)
{
    QStringList faults;
    for (const Kind &k : mix) {
        const Count c = counts.value(k.name);
        // With judgeAt 20, a kind with 25 tries and 0 done is a fault, while one with 19 tries is
        // not judged.
        if (c.done == 0 && c.tried >= judgeAt)
            faults << QStringLiteral("%1 never did anything in %2 tries (refused: %3)").arg(k.name).arg(c.tried).arg(Listed(c.reasons));
    }
    return faults;
}

}  // namespace randomtally
