#!/usr/bin/env python3
"""The process-wide state check: the rules of pos/, reports/ and grid/ use the
bill module and the connection they were handed, not the global bill module
`FDM` nor the process-wide connection.

A use is counted in the code with its comments and strings blanked (as
funcsize.py blanks them):

  FDM         the word FDM, however it is reached (FDM->..., if (!FDM), ...).
  connection  the process-wide connection by any of its spellings:
              - FSDM->DB and FSDM->DBEnt, FSDM's scratch data sets (FSDM->q,
                q2 ... qLang, tUser) and its executors SumDifference and
                NextCounter;
              - dbaccess::Db(), and dbaccess::Query/Exec/First given the
                statement first (not a connection), also when named without
                "dbaccess::" after a "using dbaccess::...;";
              - the executors of TFSDM.h and Counters.h that run on the shared
                connection: RunSQL, RunSQLQuiet, ExecSQLLine, OpenReportQuery,
                OpenReportQuery2, OpenDateQuery, OpenReportQueryQuiet,
                OpenNewQuery without a connection, SQLLookup, SQLLookupFloat,
                FillComboFromSQL, PickCodesFromList, PickBranches, NextCounter,
                and CurrentDatabaseName.
              RunSQLRaising runs on the data set it is given and is not counted
              itself (its FSDM->q argument is).
Not seen by this check: functions of core/ that reach the shared connection
inside (the settings store, the business date), and the calls of a local
wrapper, which count once, inside the wrapper. (A data set is handed its
connection when it is made and has no fallback to the shared one: a data
set made on FSDM->DB counts like any other use.)

    python3 scripts/globalstate.py [ROOT]            exit 1 on a use not allowed
    python3 scripts/globalstate.py --counts [ROOT]   uses per folder
    python3 scripts/globalstate.py --list [ROOT]     every use, file:line
    python3 scripts/globalstate.py --self-test

A file may hold at most the uses ALLOWED gives it below; one more fails the
check with the file's uses listed. When a file needs fewer, lower its count
(the check says so, without failing).
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from funcsize import blank  # noqa: E402

FOLDERS = ('pos', 'reports', 'grid')
SOURCE_EXT = ('.cpp', '.h')
KINDS = ('FDM', 'connection')

# The places still allowed: file -> (FDM uses, connection uses, why). Each
# goes when its rules are handed the bill module or the connection they use.
ALLOWED = {
    # The global bill module itself.
    'pos/TFDM.h': (1, 0, 'declares the global bill module'),
    'pos/TFDM.cpp': (5, 0, 'defines FDM and makes the first bill module it'),
    # Rules whose class or functions are not handed a connection yet.
    'pos/TableActions.cpp': (0, 6, 'table states and lookups on the shared connection'),
    'pos/TerminalLoginLogic.cpp': (0, 1, "the sign-in reads the waiter's level on the shared connection"),
    'pos/BillArchive.cpp': (0, 2, 'the archive list reads bill counts and sums on the shared connection'),
    'pos/CallerId.cpp': (0, 1, "the workstation's one caller-ID hub writes the call log on the shared "
                         'connection'),
    'pos/CustomerCards.cpp': (0, 18, 'card and movement rules, free functions on the shared connection'),
    'pos/DepartmentSession.cpp': (0, 4, 'the one-time column change and the table positions on the shared '
                                  'connection'),
    'pos/OrderEntry.cpp': (0, 1, 'all products active or passive, on the shared connection'),
    'pos/ProductCatalogue.cpp': (0, 4, 'new product codes and department prices on the shared connection'),
    'pos/Reservations.cpp': (0, 4, 'reservation reads and saves on the shared connection'),
    'reports/EmptyBills.cpp': (0, 1, "deletes a department's empty bills on the shared connection"),
    'reports/RawPrinting.cpp': (0, 3, "the workstation's printer names are settings read on the shared connection"),
    'reports/TextTemplate.cpp': (0, 7, "a template's own query runs on the shared report data set, and the heading "
                                 "names the shared connection's database when no data set is given"),
    'grid/DataWindowCore.cpp': (0, 1, "stores the window's required fields on the shared connection"),
    'grid/FormConfig.cpp': (0, 5, "the window's configuration row (FORMLAR) on the shared connection"),
}

FDM_WORD = re.compile(r'(?<![\w.>:])FDM\b')
FSDM_MEMBERS = ('DB', 'DBEnt', 'q', 'q2', 'q3', 'q4', 'q5', 'qL', 'qRapor', 'qRapor2', 'qRaporTarih', 'qCombo',
                'qConfig', 'qLang', 'tUser', 'SumDifference', 'NextCounter')
FSDM_MEMBER = re.compile(r'(?<![\w.>:])FSDM\s*->\s*(?:' + '|'.join(FSDM_MEMBERS) + r')\b')
EXECUTORS = ('RunSQL', 'RunSQLQuiet', 'ExecSQLLine', 'OpenReportQuery', 'OpenReportQuery2', 'OpenDateQuery',
             'OpenReportQueryQuiet', 'OpenNewQuery', 'SQLLookup', 'SQLLookupFloat', 'FillComboFromSQL',
             'PickCodesFromList', 'PickBranches', 'NextCounter', 'CurrentDatabaseName')
EXECUTOR = re.compile(r'(?<![\w.>:])(' + '|'.join(EXECUTORS) + r')\s*\(')
DBACCESS = re.compile(r'(?<![\w.>:])(dbaccess\s*::\s*)?(Db|Query|Exec|First)\s*\(')
USING = re.compile(r'\busing\s+dbaccess\s*::\s*(\w+)\s*;')
# A first argument that is a connection: db, *m_db, connection(), m_fdm->Connection(),
# dbaccess::Require(m_db), Db() ...
CONNECTION_ARG = re.compile(r'^[*&]?\s*(?:\w+\s*(?:->|\.)\s*)*(?:(?:dbaccess\s*::\s*)?Require\s*\(.*\)|'
                            r'\w*(?:db|Db|DB)|\w*[Cc]onnection\s*\(\s*\)|Db\s*\(\s*\))$', re.S)


def arguments(code, at):
    """The top-level arguments of the call whose "(" ends just before `at`."""
    depth, start, out = 0, at, []
    for i in range(at, len(code)):
        c = code[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                out.append(code[start:i].strip())
                return out
            depth -= 1
        elif c == ',' and depth == 0:
            out.append(code[start:i].strip())
            start = i + 1
    return out


def uses_in(code):
    """(offset, kind, spelling) of every use in the blanked code of one file."""
    found = [(m.start(), 'FDM', 'FDM') for m in FDM_WORD.finditer(code)]
    found += [(m.start(), 'connection', re.sub(r'\s+', '', m.group(0))) for m in FSDM_MEMBER.finditer(code)]
    for m in EXECUTOR.finditer(code):
        if m.group(1) == 'OpenNewQuery' and len(arguments(code, m.end())) > 2:
            continue  # given its connection
        found.append((m.start(), 'connection', m.group(1) + '()'))
    named = set(USING.findall(code))
    for m in DBACCESS.finditer(code):
        qualified, name = m.group(1), m.group(2)
        if not qualified and name not in named:
            continue  # a function of its own of that name
        args = arguments(code, m.end())
        if name == 'Db':
            if args in ([], ['']):
                found.append((m.start(), 'connection', 'dbaccess::Db()'))
        elif args and args[0] and not CONNECTION_ARG.match(args[0]):
            found.append((m.start(), 'connection', 'dbaccess::' + name + '(statement)'))
    return sorted(found)


def source_files(root):
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_EXT):
                    yield os.path.join(base, f)


def scan(root):
    """file -> list of (line, kind, spelling)."""
    result = {}
    for path in source_files(root):
        with open(path, encoding='utf-8', errors='replace') as fh:
            code = blank(fh.read())
        found = [(code.count('\n', 0, at) + 1, kind, what) for at, kind, what in uses_in(code)]
        if found:
            result[os.path.relpath(path, root).replace(os.sep, '/')] = found
    return result


def count(uses, kind):
    return sum(1 for u in uses if u[1] == kind)


def check(root, allowed):
    found = scan(root)
    faults = 0
    for rel, uses in found.items():
        allowance = allowed.get(rel, (0, 0, None))
        for k, kind in enumerate(KINDS):
            n = count(uses, kind)
            if n > allowance[k]:
                faults += 1
                print(f'{rel}: {n} {kind} use(s), {allowance[k]} allowed')
                for line, kd, what in uses:
                    if kd == kind:
                        print(f'  {rel}:{line}\t{what}')
    for rel, allowance in sorted(allowed.items()):
        uses = found.get(rel, [])
        for k, kind in enumerate(KINDS):
            if count(uses, kind) < allowance[k]:
                print(f'note: {rel} has {count(uses, kind)} {kind} use(s) now, {allowance[k]} allowed: lower its count')
    if faults:
        print('a rule uses the global bill module FDM or the process-wide connection: hand it the bill module '
              'or the connection instead (scripts/globalstate.py)', file=sys.stderr)
    return 1 if faults else 0


def counts(root):
    found = scan(root)
    print('folder\tFDM\tconnection')
    for folder in FOLDERS:
        uses = [u for rel, us in found.items() if rel.startswith(folder + '/') for u in us]
        print(f'{folder}/\t{count(uses, "FDM")}\t{count(uses, "connection")}')
    return 0


def listing(root):
    for rel, uses in scan(root).items():
        for line, kind, what in uses:
            print(f'{rel}:{line}\t{kind}\t{what}')
    return 0


def self_test():
    sample = r'''
using dbaccess::Query;
void A(TRivuvezDB &db, TFDM *m_fdm)
{
    if (!FDM || FDM->tAdisyon->IsEmpty()) return;   // FDM in a comment
    m_fdm->Post(); TFDM::Make(); x.FDM = 1;
    ShowInfo("FSDM->DB and FDM in a text");
    FSDM->q2->Close(); FSDM->UserCode; FSDM->SumField(ds, f);
    TRivuvezDB &shared = *FSDM->DB;
    Query(QStringLiteral("SELECT 1"), {1});
    Query(db, QStringLiteral("SELECT 1"));
    Query(m_fdm->Connection(), sql);
    dbaccess::Exec(sql);
    dbaccess::Exec(dbaccess::Require(m_db), sql);
    auto d = dbaccess::Db();
    Exec(sql);                          // no "using dbaccess::Exec": its own Exec
    OpenNewQuery(ds, sql); OpenNewQuery(ds, sql, &db);
    RunSQL(s); RunSQLRaising(ds, s); q.RunSQL(s); counters::NextCounter(n); NextCounter(n);
}
'''
    got = [(kind, what) for _, kind, what in uses_in(blank(sample))]
    want = [('FDM', 'FDM'), ('FDM', 'FDM'), ('connection', 'FSDM->q2'), ('connection', 'FSDM->DB'),
            ('connection', 'dbaccess::Query(statement)'), ('connection', 'dbaccess::Exec(statement)'),
            ('connection', 'dbaccess::Db()'), ('connection', 'OpenNewQuery()'), ('connection', 'RunSQL()'),
            ('connection', 'NextCounter()')]
    ok = got == want
    with tempfile.TemporaryDirectory() as d:
        for rel, text in (('pos/a.cpp', sample), ('core/b.cpp', 'void B() { FDM->Post(); RunSQL(s); }\n'),
                          ('grid/c.h', 'inline void C() { RunSQL(s); }\n')):
            os.makedirs(os.path.dirname(os.path.join(d, rel)), exist_ok=True)
            with open(os.path.join(d, rel), 'w') as fh:
                fh.write(text)
        sink = open(os.devnull, 'w')
        streams = sys.stdout, sys.stderr
        sys.stdout = sys.stderr = sink
        try:
            exact = check(d, {'pos/a.cpp': (2, 8, 'r'), 'grid/c.h': (0, 1, 'r')})
            one_more = check(d, {'pos/a.cpp': (2, 7, 'r'), 'grid/c.h': (0, 1, 'r')})
            unlisted = check(d, {'pos/a.cpp': (2, 8, 'r')})
            spare = check(d, {'pos/a.cpp': (3, 9, 'r'), 'grid/c.h': (0, 1, 'r')})
        finally:
            sys.stdout, sys.stderr = streams
            sink.close()
        ok = ok and (exact, one_more, unlisted, spare) == (0, 1, 1, 0)
    if not ok:
        print('globalstate self-test failed:', got, file=sys.stderr)
        return 1
    print('globalstate self-test passed')
    return 0


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    action = None
    for a in argv:
        if a == '--self-test':
            return self_test()
        if a in ('--counts', '--list'):
            action = a
        elif a.startswith('-'):
            print(__doc__, file=sys.stderr)
            return 2
        else:
            root = a
    if action == '--counts':
        return counts(root)
    if action == '--list':
        return listing(root)
    return check(root, ALLOWED)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
