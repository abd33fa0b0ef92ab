#!/usr/bin/env python3
"""The branch counters of the program's own code (src/) each CTest entry runs, from the profiles
tools/sanitizer_coverage.sh collects; checks tests/sanitized_elsewhere.txt against them.

usage: sanitizer_coverage.py BUILD PROFILES LIST"""
import collections
import glob
import os
import subprocess
import sys


def own_symbols(build):
    """The functions defined in the objects of src/: names as the profile gives them."""
    names = set()
    for obj in glob.glob(os.path.join(build, 'src', '**', '*.o'), recursive=True):
        out = subprocess.run(['nm', '--defined-only', obj], capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[1] in 'TtWw':
                names.add(parts[2])
    return names


def counters(folder, own):
    """(function, counter) pairs of our own code an entry's processes ran at least once."""
    raws = glob.glob(os.path.join(folder, '*.profraw'))
    if not raws:
        return set()
    text = os.path.join(folder, 'merged.proftext')
    # A run under a file size limit or ended by a signal leaves a cut profile: the others count.
    subprocess.run(['llvm-profdata-14', 'merge', '-failure-mode=all', '-text', '-o', text] + raws,
                   check=True, capture_output=True)
    ran = set()
    lines = open(text, errors='replace').read().split('\n')
    k = 0
    while k < len(lines):
        if lines[k] and not lines[k].startswith('#') and k + 1 < len(lines) and \
                lines[k + 1].startswith('# Func Hash'):
            name, count = lines[k], int(lines[k + 4])
            values = lines[k + 6:k + 6 + count]
            # A function of internal linkage is named after its source file.
            mine = '/src/' in name.split(':', 1)[0] if ':' in name else name in own
            if mine:
                ran.update((name, n) for n, v in enumerate(values) if v.strip() and int(v) > 0)
            k += 6 + count
        else:
            k += 1
    return ran


def main():
    build, profiles, listing = sys.argv[1:4]
    entries = {}
    for line in open(os.path.join(profiles, 'entries.txt')):
        index, name = line.rstrip('\n').split('\t', 1)
        entries[name] = index
    listed = [l.strip() for l in open(listing) if l.strip() and not l.startswith('#')]
    unknown = [n for n in listed if n not in entries]
    own = own_symbols(build)
    ran = {n: counters(os.path.join(profiles, i), own) for n, i in entries.items()}
    staying = collections.Counter()
    for n, c in ran.items():
        if n not in listed:
            staying.update(c)
    every = collections.Counter()
    for c in ran.values():
        every.update(c)
    print('%d entries, %d counters of src/ run, %d of them by the tests that stay' %
          (len(ran), len(every), len(staying)))
    status = 0
    for n in unknown:
        print('listed but not an entry of the sanitizer run: %s' % n)
        status = 1
    for n in listed:
        alone = sorted(f for f in ran.get(n, ()) if f not in staying)
        if alone:
            status = 1
            functions = sorted(set(f[0] for f in alone))
            print('%s runs %d counters no staying test runs, in %s' %
                  (n, len(alone), ', '.join(functions[:5])))
    print('the list holds' if status == 0 else 'the list does not hold')
    return status


if __name__ == '__main__':
    sys.exit(main())
