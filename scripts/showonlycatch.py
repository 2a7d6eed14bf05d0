#!/usr/bin/env python3
"""Counts the catch blocks of the program by what they do, per folder: all
catch blocks, those of SqlError, and the show-only ones (of them, SqlError).

A catch block is show-only when every statement of its body shows or logs
the message (ShowError, ShowInfo, ShowWarning, ShowMessage, ShowRefusal, a
window's refuse, a file's own box helper Refuse or Tell, HandleError, WriteErrorLog, qC* logging, QMessageBox) or is
a plain return, break or continue, and at least one shows or logs. Those are
what a window now writes as RunReported (ui/forms/RunReported.h). A catch
block that only reports through ReportUnraised or LogReportedError
(core/session/ReportedError.h: an error no caller can take, reported by the
rule itself) is counted apart, as "reported here". A figure, not a check: it
exits 0 whatever it counts.

    python3 scripts/showonlycatch.py [ROOT] [-v]    (-v lists the show-only ones and,
                                                     marked, those reported here)
"""
import os
import re
import sys

SHOW = re.compile(r'^(ShowRefusal|(m_host\.)?refuse|Refuse|Tell|ShowError|ShowInfo|ShowMessage|ShowWarning|HandleError|'
                  r'WriteErrorLog|qC(Warning|Info|Debug|Critical)|QMessageBox::\w+|CurrentPrompter\(\)->message)\s*\(')
HERE = re.compile(r'^(ReportUnraised|LogReportedError)\s*\(')
CONTROL = re.compile(r'^(return\b[^;]*|break|continue)$')
CATCH = re.compile(r'\bcatch\s*\(([^)]*)\)\s*\{')
SKIPPED = ('tests', 'bench')


def blank_comments(text):
    text = re.sub(r'//[^\n]*', '', text)
    return re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)


def body_from(text, brace):
    """The text between the brace at `brace` and its match (strings skipped)."""
    depth, i = 0, brace
    while i < len(text):
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return text[brace + 1:i]
        elif c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == '\\' else 1
        i += 1
    return ''


def statements(body):
    out, depth, current = [], 0, ''
    for c in body:
        current += c
        if c in '({[':
            depth += 1
        elif c in ')}]':
            depth -= 1
        elif c == ';' and depth == 0:
            out.append(current.strip()[:-1].strip())
            current = ''
    if current.strip():
        out.append(current.strip())
    return out


def main(argv):
    root = next((a for a in argv if not a.startswith('-')), '.')
    verbose = '-v' in argv
    totals = {}
    for path, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(('build', '.')))
        rel = os.path.relpath(path, root).replace(os.sep, '/')
        if rel.split('/')[0] in SKIPPED:
            continue
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            file = os.path.join(path, name)
            with open(file, encoding='utf-8', errors='replace') as f:
                text = blank_comments(f.read())
            for m in CATCH.finditer(text):
                body = statements(body_from(text, m.end() - 1))
                shows = [s for s in body if SHOW.match(s)]
                only = bool(shows) and all(SHOW.match(s) or CONTROL.match(s) for s in body)
                here = any(HERE.match(s) for s in body) and all(HERE.match(s) or CONTROL.match(s) for s in body)
                sql = 'SqlError' in m.group(1)
                row = totals.setdefault(rel, [0, 0, 0, 0, 0])
                row[0] += 1
                row[1] += sql
                row[2] += only
                row[3] += only and sql
                row[4] += here
                if verbose and (only or here):
                    line = text[:m.start()].count('\n') + 1
                    print('%s/%s:%d%s' % (rel, name, line, '  (reported here)' if here else ''))
    print('%-14s %6s %9s %10s %14s %14s' % ('folder', 'catch', 'SqlError', 'show-only', 'show-only Sql',
                                             'reported here'))
    total = [0, 0, 0, 0, 0]
    for folder in sorted(totals):
        print('%-14s %6d %9d %10d %14d %14d' % (folder, *totals[folder]))
        total = [a + b for a, b in zip(total, totals[folder])]
    print('%-14s %6d %9d %10d %14d %14d' % ('total', *total))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
