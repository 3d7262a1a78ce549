#!/usr/bin/env python3
"""Lists classes that two files of one test program define outside an anonymous namespace.

Every tests/ file under a top directory goes into one test program. Two classes of one name in
that program are one class to the linker, which keeps one copy of their inline members and
silently runs the wrong one in the other file. A class a test defines under the name of one of the
program's own is the same fault. Exits non-zero when it finds any.

Usage: tools/test_name_clashes.py [checkout]
"""
import collections
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
PROGRAMS = ['platform', 'foundation', 'marketdata', 'controls', 'feed', 'formula', 'shell', 'views',
            'charts', 'techchart', 'trading', 'tools/testserver', 'tools/indexstore']
SKIP = ('/build', '/.git', '/fuzz')
TOKENS = re.compile(r'namespace\s*(\w*)\s*\{|(class|struct|union|enum\s+class|enum)\s+(\w+)\s*(final\s*)?'
                    r'(:[^;{]*)?\{|\{|\}|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def definitions(path):
    """(qualified name, inside an anonymous namespace) of each namespace-level class in `path`."""
    with open(path, errors='replace') as f:
        text = f.read()
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    found, scopes = [], []
    for m in TOKENS.finditer(text):
        token = m.group(0)
        if token[0] in '"\'':
            continue
        if token.startswith('namespace'):
            scopes.append(('namespace', m.group(1) or ''))
        elif m.group(3):
            if all(kind == 'namespace' for kind, _ in scopes):
                anonymous = any(name == '' for _, name in scopes)
                found.append(('::'.join(name for _, name in scopes) + '::' + m.group(3), anonymous))
            scopes.append(('class', m.group(3)))
        elif token == '{':
            scopes.append(('block', ''))
        elif scopes:
            scopes.pop()
    return found


def sources(test_files):
    for folder, _, names in os.walk(ROOT):
        if any(s in folder for s in SKIP) or (('/tests/' in folder + '/') != test_files):
            continue
        for name in names:
            if name.endswith(('.cpp', '.h')):
                yield os.path.join(folder, name)


def main():
    program_classes = collections.defaultdict(set)
    for path in sources(test_files=False):
        for name, anonymous in definitions(path):
            if not anonymous:
                program_classes[name].add(os.path.relpath(path, ROOT))
    clashes = 0
    for program in PROGRAMS:
        seen = collections.defaultdict(set)
        for path in sources(test_files=True):
            if not os.path.relpath(path, ROOT).startswith(program + '/'):
                continue
            for name, anonymous in definitions(path):
                if not anonymous:
                    seen[name].add(os.path.relpath(path, ROOT))
        for name, files in sorted(seen.items()):
            if len(files) > 1 or name in program_classes:
                clashes += 1
                print(f'{name}: {", ".join(sorted(files | program_classes.get(name, set())))}')
    return 1 if clashes else 0


if __name__ == '__main__':
    sys.exit(main())
