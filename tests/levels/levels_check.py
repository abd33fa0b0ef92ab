#!/usr/bin/python3
"""The levels of src/: every include and link of an area runs down, never up.

The levels are data, src/levels.txt (bottom to top, the rule in its header); this script reads them,
lists every `#include "<area>/..."` of src/<area> (.h/.cpp; src/<area>/qt as a level of its own just
above its area) and every library an area's CMake files link, and fails on any that runs up a level.
It also checks that README.md's Layout names the areas in the same order.

    levels_check.py <source dir>            check (exit 1 and one line per fault)
    levels_check.py <source dir> --matrix   print the include matrix and the links, then check
    levels_check.py <source dir> --self-test  check that an upward include and link are caught
"""

import os
import re
import shutil
import sys
import tempfile

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([a-z_0-9]+)/(qt/)?[^"]*"', re.M)
CMAKE_CALL_RE = re.compile(r'\b(target_link_libraries|qir8_add_library)\s*\(([^()]*)\)', re.S)
TARGET_RE = re.compile(r'^qir8(?:_([a-z0-9]+)(?:_([a-z0-9_]+))?)?$')


def read_levels(src):
    """The areas of src/levels.txt, bottom first."""
    areas = []
    with open(os.path.join(src, 'levels.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                areas.append(line)
    return areas


class Levels:
    def __init__(self, areas):
        self.areas = areas
        self.rank = {a: i for i, a in enumerate(areas)}
        self.top = areas[-1]

    def units(self):
        """Every level in order: an area, then its qt/ folder (the top area has none of its own)."""
        out = []
        for a in self.areas:
            out.append(a)
            if a != self.top:
                out.append(a + '/qt')
        return out

    def allowed(self, user, used):
        """May unit `user` (an area or <area>/qt) use unit `used`?"""
        ua, uqt = user.split('/')[0], user.endswith('/qt')
        da, dqt = used.split('/')[0], used.endswith('/qt')
        if ua == self.top:
            return True
        if da not in self.rank or ua not in self.rank:
            return False
        if da == self.top:
            return False
        if not uqt:
            return not dqt and self.rank[da] <= self.rank[ua]
        if dqt:
            return self.rank[da] < self.rank[ua] or da == ua
        return self.rank[da] <= self.rank[ua]


def unit_of_path(rel, areas):
    """src-relative path -> unit (area or <area>/qt), or None outside the areas."""
    parts = rel.split(os.sep)
    if len(parts) < 2 or parts[0] not in areas:
        return None
    # dbf's units live in sub-folders (src/dbf/core ...): all of them are the area dbf; its qt/ is dbf/qt.
    if 'qt' in parts[1:-1]:
        return parts[0] + '/qt'
    return parts[0]


def scan_includes(src, levels):
    """{(user, used): [(file, line), ...]} for every include of an area's header."""
    found = {}
    for root, _dirs, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            user = unit_of_path(rel, levels.rank)
            if user is None:
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for m in INCLUDE_RE.finditer(text):
                area, qt = m.group(1), m.group(2)
                if area not in levels.rank and not os.path.isdir(os.path.join(src, area)):
                    continue  # a system or third-party header
                used = area + ('/qt' if qt else '')
                line = text.count('\n', 0, m.start()) + 1
                found.setdefault((user, used), []).append(('src/' + rel, line))
    return found


def target_unit(name, levels):
    """qir8_<area>[_qt|_<unit>|_batch|_gui] -> unit, or None for a target not of ours."""
    m = TARGET_RE.match(name)
    if not m:
        return None
    area, rest = m.group(1), m.group(2)
    if area is None:
        return levels.top  # the executable
    if area not in levels.rank:
        return None
    if rest == 'qt':
        return area + '/qt'
    return area


def scan_links(src, levels):
    """[(user, used, file)] for every library of ours that an area's CMake files link."""
    links = []
    for root, _dirs, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        path = os.path.join(root, 'CMakeLists.txt')
        rel = os.path.relpath(path, src)
        with open(path, encoding='utf-8') as f:
            text = re.sub(r'#[^\n]*', '', f.read())
        for m in CMAKE_CALL_RE.finditer(text):
            words = m.group(2).split()
            if m.group(1) == 'qir8_add_library':
                if 'NAME' not in words:
                    continue
                target = words[words.index('NAME') + 1]
                deps = []
                take = False
                for w in words:
                    if w in ('DEPS', 'PUBLIC_DEPS'):
                        take = True
                    elif w in ('NAME', 'DIR', 'SOURCES', 'EXCLUDE', 'GLOB'):
                        take = False
                    elif take:
                        deps.append(w)
            else:
                target, deps = words[0], words[1:]
            user = target_unit(target, levels)
            if user is None:
                continue
            for d in deps:
                used = target_unit(d, levels)
                if used is not None and used != user:
                    links.append((user, used, 'src/' + rel))
    return links


def readme_order(root):
    """The areas in the order README.md's Layout names them (its `src/<area>/` line)."""
    path = os.path.join(root, 'README.md')
    if not os.path.exists(path):
        return None
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'^- `src/<area>/`:(.*?)composes the `qir8` executable', text, re.S | re.M)
    if not m:
        return None
    names = re.findall(r'`([a-z]+)`', m.group(1))
    return names + ['app']


def check(root, show_matrix=False, out=sys.stdout):
    src = os.path.join(root, 'src')
    levels = Levels(read_levels(src))
    includes = scan_includes(src, levels)
    links = scan_links(src, levels)
    faults = []
    for (user, used), where in sorted(includes.items()):
        if not levels.allowed(user, used):
            for f, line in where:
                faults.append(f'{f}:{line}: {user} includes {used}, which is not below it')
    for user, used, f in sorted(set(links)):
        if not levels.allowed(user, used):
            faults.append(f'{f}: {user} links {used}, which is not below it')
    for name in sorted(os.listdir(src)):
        if os.path.isfile(os.path.join(src, name, 'CMakeLists.txt')) and name not in levels.rank:
            faults.append(f'src/{name}: an area that src/levels.txt does not list (the build leaves it out)')
    order = readme_order(root)
    if order is not None and order != levels.areas:
        faults.append('README.md: the Layout lists the areas as ' + ' '.join(order) +
                      '; src/levels.txt has ' + ' '.join(levels.areas))
    if show_matrix:
        print_matrix(levels, includes, links, out)
    for f in faults:
        print(f, file=out)
    return faults


def print_matrix(levels, includes, links, out):
    present = set(u for pair in includes for u in pair) | set(u for l in links for u in l[:2])
    units = [u for u in levels.units() if u in present]
    width = max(len(u) for u in units) + 1
    print('Includes: row includes column (count of #include lines); levels bottom to top,', file=out)
    print('"!" marks a count that runs up a level.', file=out)
    cols = [str(i + 1) for i in range(len(units))]
    cw = 5
    print(' ' * (width + 3) + ''.join(c.rjust(cw) for c in cols), file=out)
    for i, u in enumerate(units):
        row = str(i + 1).rjust(2) + ' ' + u.ljust(width)
        for v in units:
            n = len(includes.get((u, v), []))
            cell = '.' if n == 0 else str(n) + ('!' if not levels.allowed(u, v) else '')
            row += cell.rjust(cw)
        print(row.rstrip(), file=out)
    print('', file=out)
    print('Links (target_link_libraries and qir8_add_library DEPS of src/**/CMakeLists.txt):', file=out)
    by_user = {}
    for user, used, _f in set(links):
        by_user.setdefault(user, set()).add(used)
    for u in units:
        if u in by_user:
            names = [v + ('!' if not levels.allowed(u, v) else '') for v in units if v in by_user[u]]
            print(f'  {u.ljust(width)}-> ' + ' '.join(names), file=out)
    print('', file=out)


def self_test():
    """An upward include, a qt/ include from a headless area and an upward link are each caught."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'src')
        os.makedirs(os.path.join(src, 'low', 'qt'))
        os.makedirs(os.path.join(src, 'high'))
        with open(os.path.join(src, 'levels.txt'), 'w') as f:
            f.write('# test\nlow\nhigh\napp\n')
        files = {
            'low/a.cpp': '#include "low/b.h"\n',
            'low/qt/w.cpp': '#include "low/a.h"\n#include "low/qt/w.h"\n',
            'high/c.cpp': '#include "low/a.h"\n#include "high/c.h"\n',
            'low/CMakeLists.txt': 'qir8_add_library(NAME qir8_low GLOB DEPS Threads::Threads)\n',
            'high/CMakeLists.txt': 'qir8_add_library(NAME qir8_high GLOB DEPS qir8_low)\n',
        }
        for rel, text in files.items():
            with open(os.path.join(src, rel), 'w') as f:
                f.write(text)
        null = open(os.devnull, 'w')
        if check(tmp, out=null):
            print('self-test: a tree whose uses all run down was faulted')
            return 1
        cases = [
            ('low/up.cpp', '#include "high/c.h"\n', 'low includes high'),
            ('high/w.h', '#include "low/qt/w.h"\n', 'high includes low/qt'),
            ('low/qt/x.cpp', '  #  include "high/c.h"\n', 'low/qt includes high'),
            ('low/qt/CMakeLists.txt', 'target_link_libraries(qir8_low_qt PUBLIC\n  qir8_high)\n',
             'low/qt links high'),
            ('extra/CMakeLists.txt', 'qir8_add_library(NAME qir8_extra GLOB DEPS qir8_low)\n',
             'src/extra: an area that src/levels.txt does not list'),
        ]
        for rel, text, expected in cases:
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
            faults = check(tmp, out=null)
            os.remove(path)
            if not any(expected in fault for fault in faults):
                print(f'self-test: "{expected}" was not caught: {faults}')
                return 1
    print('self-test: every upward use was caught')
    return 0


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    if '--self-test' in argv:
        return self_test()
    faults = check(argv[1], show_matrix='--matrix' in argv)
    if faults:
        print(f'{len(faults)} uses run up a level (the levels: src/levels.txt)')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
