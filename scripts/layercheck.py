#!/usr/bin/env python3
"""The layer check: every folder of the program is one library on one floor.

A file may include a header of its own folder or of a folder on a lower
floor; never one of a higher floor, nor of another folder on its own floor
(libraries on one floor do not know each other), nor anything under tests/
(only tests/ and bench/, which drive the program from outside, include the
test helpers). Every include of a header of the program or of the tests
names it from the root ("core/sql/SqlDriver.h"), the one include folder of
the build; an include found only beside the including file or by its bare
name is a fault. Headers not found (Qt, the system, the generated
ui_<class>.h) are not the program's.

    python3 scripts/layercheck.py [ROOT]      exit 1 with file:line per fault
    python3 scripts/layercheck.py --self-test

Run by scripts/test.sh before the tests and by ctest (test "layercheck").
"""
import os
import re
import sys
import tempfile

# THE table of floors: folder -> floor. A file belongs to the longest folder
# of the table that holds it. A new folder of sources gets a row here.
FLOORS = {
    'core/base': 0,      # clock, Turkish case, INI files, program folder, amounts (Qt Core)
    'core/sql': 1,       # connection, dialects, driver per engine, transactions
    'script': 1,         # the Pascal scripter (on core/base for its clock)
    'core/session': 2,   # the shared data module, data set, settings, user, schema
    'core/net': 3,       # FTP, SMTP, SMS clients
    'core/rules': 3,     # back-office rules without windows
    'grid': 4,           # the widget-free core of the data windows
    'reports': 5,        # report engine, designs, printing (no widgets)
    'pos': 6,            # the bill module and the point-of-sale rules (no widgets)
    'ui/forms': 6,       # the window shell, base windows, small dialogs
    'ui/reports': 7,     # the report windows
    'ui/designer': 7,    # the runtime designer
    'ui/filterrow': 8,   # the filter-row data windows
    'ui/admin': 9,       # users, rights, company database windows
    'ui/pos': 10,        # the point-of-sale windows
    'app': 11,           # the program
    'tests': 12,         # the tests
    'bench': 12,         # the benchmarks
}
# Folders whose files may include the test helpers.
TEST_SIDE = ('tests', 'bench')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(rel):
    """The table's folder that holds the file (POSIX path from the root), or None."""
    best = None
    for folder in FLOORS:
        if rel == folder or rel.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def is_build_dir(path, name):
    return (name.startswith('.') or name.startswith('build')
            or os.path.exists(os.path.join(path, 'CMakeCache.txt')))


def sources(root):
    for path, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not is_build_dir(os.path.join(path, d), d))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(path, name), root).replace(os.sep, '/')


def check(root):
    files = list(sources(root))
    by_name = {}
    for rel in files:
        by_name.setdefault(os.path.basename(rel), []).append(rel)
    known = set(files)
    faults = []
    for rel in files:
        own = folder_of(rel)
        if own is None:
            top = rel.split('/')[0]
            if top in ('pch',):  # precompiled Qt headers only
                continue
            faults.append(f'{rel}:1: the folder has no floor in scripts/layercheck.py')
            continue
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                if name in known:
                    target = name
                else:
                    found = by_name.get(os.path.basename(name), [])
                    # The same name in several folders: the including file's own first.
                    found = sorted(found, key=lambda t: folder_of(t) != own)
                    if not found:
                        continue
                    target = found[0]
                    faults.append(f'{rel}:{number}: includes "{name}" without its folder: "{target}"')
                where = folder_of(target)
                if where is None:
                    continue
                fault = None
                if where.split('/')[0] == 'tests' and own.split('/')[0] not in TEST_SIDE:
                    fault = 'a test helper, outside tests/'
                elif where != own:
                    if FLOORS[where] > FLOORS[own]:
                        fault = f'a higher floor ({where} {FLOORS[where]} over {own} {FLOORS[own]})'
                    elif FLOORS[where] == FLOORS[own] and own not in TEST_SIDE:
                        fault = f'a folder on the same floor ({where} and {own} on {FLOORS[own]})'
                if fault:
                    faults.append(f'{rel}:{number}: includes "{name}" ({target}) from {fault}')
    return faults


def self_test():
    cases = {
        # file: its text
        'core/base/Clock.h': '#pragma once\n',
        'core/base/Clock.cpp': '#include "core/base/Clock.h"\n#include <QDate>\n#include "ui_TFMain.h"\n',
        'core/sql/Db.h': '#include "core/base/Clock.h"\n',
        'core/base/Bad.cpp': '// #include "core/sql/Db.h" is a comment\n  #  include "core/sql/Db.h"\n',
        'core/net/Net.h': '#pragma once\n',
        'core/rules/Rules.cpp': '#include "core/net/Net.h"\n',
        'ui/pos/Win.h': '#include "core/sql/Db.h"\n#include "tests/pos/Fixture.h"\n',
        'ui/reports/shots/Shot.cpp': '#include "ui/reports/Rep.h"\n#include "ui/pos/Win.h"\n',
        'ui/reports/Rep.h': '#pragma once\n',
        'ui/reports/Short.cpp': '#include "Rep.h"\n#include "../reports/Rep.h"\n',
        'tests/pos/Fixture.h': '#include "ui/pos/Win.h"\n',
        'tests/pos/ui/tst_a.cpp': '#include "tests/pos/Fixture.h"\n',
        'bench/bench_a.cpp': '#include "tests/pos/Fixture.h"\n#include "ui/pos/Win.h"\n',
        'misc/Stray.cpp': '#include "core/base/Clock.h"\n',
    }
    expected = [
        'core/base/Bad.cpp:2: includes "core/sql/Db.h" (core/sql/Db.h) from a higher floor (core/sql 1 over core/base 0)',
        'core/rules/Rules.cpp:1: includes "core/net/Net.h" (core/net/Net.h) from a folder on the same floor (core/net and core/rules on 3)',
        'misc/Stray.cpp:1: the folder has no floor in scripts/layercheck.py',
        'ui/pos/Win.h:2: includes "tests/pos/Fixture.h" (tests/pos/Fixture.h) from a test helper, outside tests/',
        'ui/reports/shots/Shot.cpp:2: includes "ui/pos/Win.h" (ui/pos/Win.h) from a higher floor (ui/pos 10 over ui/reports 7)',
        'ui/reports/Short.cpp:1: includes "Rep.h" without its folder: "ui/reports/Rep.h"',
        'ui/reports/Short.cpp:2: includes "../reports/Rep.h" without its folder: "ui/reports/Rep.h"',
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in cases.items():
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w') as f:
                f.write(text)
        # A build folder is not read.
        os.makedirs(os.path.join(root, 'build/core'))
        open(os.path.join(root, 'build/CMakeCache.txt'), 'w').close()
        with open(os.path.join(root, 'build/core/moc_x.cpp'), 'w') as f:
            f.write('#include "Rep.h"\n')
        got = check(root)
    if sorted(got) != sorted(expected):
        print('layercheck self-test failed', file=sys.stderr)
        for line in sorted(set(got) - set(expected)):
            print('  unexpected: ' + line, file=sys.stderr)
        for line in sorted(set(expected) - set(got)):
            print('  missing:    ' + line, file=sys.stderr)
        return 1
    print(f'layercheck self-test: {len(expected)} faults found as expected')
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f'layercheck: {len(faults)} include(s) against the floors', file=sys.stderr)
        return 1
    print('layercheck: every include stands on its own floor or lower')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
