#!/usr/bin/env python3
"""The function-size check: no function of the program over 150 lines or an
approximate cyclomatic complexity over 40.

Every C++ function body of the program's folders (not tests/, bench/,
build*/) is measured: its lines (from the line of its name to its closing
brace) and its complexity, 1 + one for each if, for, while, case, catch,
&&, || and ?: of its body (lambdas count in the function that holds them).
Braces are matched on the text with its strings, character literals and
comments blanked, so a "{" in a message does not end a function.

    python3 scripts/funcsize.py [ROOT] [--max-lines N] [--max-cc N] [--all]
    python3 scripts/funcsize.py --self-test

Prints the functions over either limit, worst first, as
file:line  lines  complexity  name; exit 1 when one of them is not in ALLOWED
below (--all prints the allowed ones too).
"""
import os
import re
import sys
import tempfile

MAX_LINES = 150
MAX_CC = 40

# Functions allowed over the limits, "path::name" -> why. Only table-like or
# generated code belongs here: a long list of rows is no harder to read than
# a short one.
ALLOWED = {
    'core/sql/SchemaCatalogue.cpp::BuildTables': 'the schema as data: one row per table, its columns and keys',
    'ui/pos/MainMenuTable.cpp::MenuItemActions': 'the menu table: one row per menu item, its handler and what it needs',
    'script/PascalLibrary.cpp::TPascalScripter::addStandardLibrary': 'the standard library as a table: one small lambda per function',
    'script/PascalClasses.cpp::StringListClasses': 'the string list class as a table: one small lambda per method',
    'core/sql/SqlRewriteTypes.cpp::MapType': 'a table of type names, one branch per family of names',
    'core/session/SchemaRepair.cpp::ServerType': 'a table of type names, one branch per family of names',
}

SKIP_DIRS = {'tests', 'bench', '.git', 'docs', 'demo', 'templates', 'pch', 'scripts'}
SOURCE_EXT = ('.cpp', '.cc', '.cxx', '.h', '.hpp')

BRANCH = re.compile(r'\b(?:if|for|while|case|catch)\b|&&|\|\||\?')
SCOPE_HEAD = re.compile(r'^(?:template\s*<.*>\s*)?(?:namespace|class|struct|union|enum|extern\s*"C"?)\b', re.S)
ACCESS = re.compile(r'^(?:\s*(?:public|protected|private|signals|Q_SIGNALS|(?:public|protected|private)\s+(?:slots|Q_SLOTS))\s*:(?!:))+')
NAME = re.compile(r'((?:[A-Za-z_~][\w]*\s*::\s*)*(?:operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*$')


def blank(text):
    """The text with comments, strings and character literals replaced by
    blanks (line breaks kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r'[^\n]', ' ', text[i + 2:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # a digit separator (1'000) follows a digit: not a literal
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + ' ' * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def matching(code, at):
    """Index of the brace closing the one at `at`."""
    depth = 0
    for j in range(at, len(code)):
        if code[j] == '{':
            depth += 1
        elif code[j] == '}':
            depth -= 1
            if depth == 0:
                return j
    return len(code) - 1


def function_name(head):
    """The name of the function whose head (text before its body) is given,
    or None when the head is not a function's (a scope, an initializer)."""
    h = head.strip()
    if not h or SCOPE_HEAD.match(h) or h.endswith('=') or h.startswith('#'):
        return None
    # the parameter list: the first "(" at depth 0 whose name is not a macro call in the head
    depth = 0
    for k, c in enumerate(h):
        if c == '(':
            if depth == 0:
                m = NAME.search(h[:k])
                if m and m.group(1).split('::')[-1].strip() not in ('if', 'for', 'while', 'switch', 'return', 'decltype'):
                    return re.sub(r'\s+', '', m.group(1))
            depth += 1
        elif c == ')':
            depth -= 1
        elif c in '<>':
            pass
    return None


def functions(code):
    """(name, first line, last line, complexity) of every function body in
    the blanked code."""
    found = []
    i, n = 0, len(code)
    head_start = 0
    while i < n:
        c = code[i]
        if c in ';}':
            head_start = i + 1
            i += 1
            continue
        if c != '{':
            i += 1
            continue
        head = code[head_start:i]
        if head.count('(') > head.count(')'):
            # a brace inside a parameter list ("Options o = {}"): part of the head
            i = matching(code, i) + 1
            continue
        name = function_name(head)
        if name is None:
            # a scope (namespace, class, enum ...) or an initializer: go inside it
            stripped = head.strip()
            if SCOPE_HEAD.match(stripped) or re.search(r'\b(?:class|struct|union|namespace)\b[^;()]*$', stripped):
                head_start = i + 1
                i += 1
                continue
            i = matching(code, i) + 1
            head_start = i
            continue
        end = matching(code, i)
        # a member initializer in braces ("m_x{1}," or "m_x{1} {"): part of the head
        after = code[end + 1:end + 200].lstrip()
        if after[:1] in (',', '{') and re.search(r'\)\s*(?:const\s*)?(?:noexcept\s*)?:', head):
            i = end + 1
            continue
        access = ACCESS.match(head)
        if access:
            head_start += access.end()
            head = head[access.end():]
        lead = len(head) - len(head.lstrip())
        first = code.count('\n', 0, head_start + lead) + 1
        last = code.count('\n', 0, end) + 1
        cc = 1 + len(BRANCH.findall(code[i:end + 1]))
        found.append((name, first, last, cc))
        i = end + 1
        head_start = i
    return found


def source_files(root):
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root)
        top = rel.split(os.sep)[0]
        if rel == '.':
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith('build') and not d.startswith('.'))
        elif top in SKIP_DIRS or top.startswith('build'):
            dirs[:] = []
            continue
        else:
            dirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.join(base, f)


def measure(root, max_lines, max_cc):
    over = []
    for path in source_files(root):
        with open(path, encoding='utf-8', errors='replace') as fh:
            code = blank(fh.read())
        rel = os.path.relpath(path, root).replace(os.sep, '/')
        for name, first, last, cc in functions(code):
            lines = last - first + 1
            if lines > max_lines or cc > max_cc:
                over.append((rel, first, lines, cc, name))
    over.sort(key=lambda o: (-max(o[2] / max_lines, o[3] / max_cc), o[0], o[1]))
    return over


def run(root, max_lines, max_cc, show_all):
    over = measure(root, max_lines, max_cc)
    faults = 0
    for rel, first, lines, cc, name in over:
        reason = ALLOWED.get(rel + '::' + name)
        if reason is None:
            faults += 1
            print(f'{rel}:{first}\t{lines} lines\tcc {cc}\t{name}')
        elif show_all:
            print(f'{rel}:{first}\t{lines} lines\tcc {cc}\t{name}\t(allowed: {reason})')
    if faults:
        print(f'{faults} function(s) over {max_lines} lines or complexity {max_cc}', file=sys.stderr)
    return 1 if faults else 0


def self_test():
    sample = r'''
namespace a {
int Small(int x) { return x ? 1 : 2; }   // "{" in a comment
class K {
public:
    K() : m_v{1}, m_w(2) { if (m_v) m_w = 3; }
    int Inline() const { const char *s = "}}}"; return s[0] == '}' && m_v; }
private:
    int m_v{0};
    int m_w = 0;
};
void K_Long()
{
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 || i == 2)
            ++x;
        switch (i) { case 0: break; case 1: break; }
    }
    auto f = [&](int y) { while (y--) { x += y; } return x; };
    /* } */
    try { f(2); } catch (...) {}
}
int Defaults(int a, QList<int> l = {}, int b = {1})
{
    return a && b;
}
}  // namespace a
'''
    code = blank(sample)
    got = {name: (last - first + 1, cc) for name, first, last, cc in functions(code)}
    want = {'Small': (1, 2), 'K': (1, 2), 'Inline': (1, 2), 'K_Long': (12, 8), 'Defaults': (4, 2)}
    ok = got == want
    with tempfile.TemporaryDirectory() as d:
        os.makedirs(os.path.join(d, 'core'))
        os.makedirs(os.path.join(d, 'tests'))
        with open(os.path.join(d, 'core', 'k.cpp'), 'w') as fh:
            fh.write(sample)
        with open(os.path.join(d, 'tests', 'big.cpp'), 'w') as fh:
            fh.write('void Big()\n{\n' + 'x();\n' * 300 + '}\n')
        over = measure(d, 10, 7)
        ok = ok and [(o[0], o[4]) for o in over] == [('core/k.cpp', 'K_Long')]
    if not ok:
        print('funcsize self-test failed:', got, file=sys.stderr)
        return 1
    print('funcsize self-test passed')
    return 0


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    max_lines, max_cc, show_all = MAX_LINES, MAX_CC, False
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == '--self-test':
            return self_test()
        if a == '--max-lines':
            max_lines = int(args.pop(0))
        elif a == '--max-cc':
            max_cc = int(args.pop(0))
        elif a == '--all':
            show_all = True
        elif a.startswith('-'):
            print(__doc__, file=sys.stderr)
            return 2
        else:
            root = a
    return run(root, max_lines, max_cc, show_all)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
