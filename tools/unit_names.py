#!/usr/bin/env python3
"""Finds file-local names that two files of one compile unit both define.

The build compiles most files a few to a unit (cmake/kestrix.cmake, kx_units). A file-local name
(in an anonymous namespace, or a static function or variable) that two files of a unit define is
one scope there: defined alike it fails the compile, but two functions of one name with different
parameters become overloads, and a call in one file may then pick the other file's. Each such name
is listed with its files; a file that shares one goes in KX_COMPILED_ALONE, or the name is renamed.

Usage: tools/unit_names.py BUILD_DIR      (exit 1 when a name is shared)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^#include "([^"]+)"')
# A function defined at file scope: a return type, the name, its parameters and a body or an
# initialiser starting on the line. Members (Class::Name) are left out: they are not file-local.
FUNCTION = re.compile(r'^(?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s+)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(')
STATIC_FUNCTION = re.compile(r'^static\s+(?:inline\s+|constexpr\s+)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(')


def local_functions(path):
    """Names of the functions the file defines in its anonymous namespaces or as static."""
    names = set()
    depth = 0  # braces open at the anonymous namespace's level and inside it
    in_anonymous = False
    anonymous_depth = 0
    try:
        text = open(path, encoding='utf-8', errors='replace').read()
    except OSError:
        return names
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    for line in text.splitlines():
        code = re.sub(r'//.*', '', line)
        code = re.sub(r'"(\\.|[^"\\])*"', '""', code)
        code = re.sub(r"'(\\.|[^'\\])*'", "''", code)
        stripped = code.strip()
        at_file_scope = depth == (anonymous_depth if in_anonymous else 0)
        if re.match(r'^namespace\s*\{', stripped) and depth == 0:
            in_anonymous = True
            anonymous_depth = 1
        elif at_file_scope and not code.startswith((' ', '\t')):
            m = STATIC_FUNCTION.match(code)
            if not m and in_anonymous:
                m = FUNCTION.match(code)
            if m and '::' not in code.split('(')[0].split()[-1] and m.group(1) not in ('operator', 'if', 'for', 'while', 'switch', 'return'):
                names.add(m.group(1))
        depth += code.count('{') - code.count('}')
        if in_anonymous and depth < anonymous_depth:
            in_anonymous = False
    return names


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    shared = 0
    units = os.path.join(build, 'units')
    for target in sorted(os.listdir(units)) if os.path.isdir(units) else []:
        for unit in sorted(os.listdir(os.path.join(units, target))):
            files = []
            for line in open(os.path.join(units, target, unit), encoding='utf-8'):
                m = INCLUDE.match(line)
                if m:
                    files.append(m.group(1))
            seen = {}
            for f in files:
                for name in local_functions(os.path.join(top, f)):
                    seen.setdefault(name, []).append(f)
            for name, where in sorted(seen.items()):
                if len(where) > 1:
                    shared += 1
                    print(f'{target}/{unit}: {name} in {" ".join(where)}')
    return 1 if shared else 0


if __name__ == '__main__':
    sys.exit(main())
