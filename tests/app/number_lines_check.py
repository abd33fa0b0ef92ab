"""Sets number lines of a copy of the example project to -1 and to 0, one at a time, and runs the text
batch on each copy. A value the calculation cannot take must be named with its line (on standard
error and in the messages); a value that means something (0 = default, a signed shift) calculates.

usage: number_lines_check.py table QIR8 EXAMPLE.qr8      prints line, field, what -1 and 0 gave
       number_lines_check.py check QIR8 EXAMPLE.qr8      checks the representative cases below

The layout of the project file is written out here from its description, not taken from the
program: the member block starts at line 56 (Si), 44 lines a member; G at 276; bearing rows follow
the documentation sections.
"""
import os
import re
import subprocess
import sys
import tempfile

MEMBERS = ['Si', 'Pi', 'Pe', 'H', 'Se']
# Lines 56 + 44 (member - 1) + (n - 1) of group F.
F = {1: 'hfP0/mn', 2: 'z', 3: 'x', 4: 'tool profile code', 5: 'haP0/mn', 6: 'raP0/mn', 7: 'prP0/mn',
     8: 'alpha prP0', 9: 'rfP0/mn', 10: 'b', 12: 'quality', 15: 'q', 16: 'DM', 17: 'hFfP0/mn',
     18: 'alpha KP0', 19: 'RzZ', 20: 'RzY', 21: 'Asne', 22: 'Asni', 25: 'sigma FE', 26: 'sigma Hlim',
     27: 'E', 28: 'Poisson ratio', 29: 'density', 30: 'Di', 31: 'HB', 33: 'k', 34: 'tooth contacts',
     35: 'load reversions Np', 40: 'Aq', 42: 'k mn', 43: 'tg / rg', 44: 'chamfer'}
G = {1: 'calculation method code', 2: 'nu50', 3: 'planet pairs q', 23: 'z0', 24: 'x0', 26: 'nu40',
     27: 'nu100', 28: 'lubricant density', 29: 'oil temperature'}


def field_of(line):
    if 8 <= line <= 10:
        return ['n in', 'n controlled', 'P in'][line - 8]
    if 29 <= line <= 31:
        return ['alpha', 'beta', 'mn'][line - 29]
    if 32 <= line <= 55:
        mesh, n = divmod(line - 32, 6)
        return ['a', 'centre-distance tolerance code', 'Aae', 'Aai', 'b eff', 'face width offset'][n] + \
            ' mesh %d' % (mesh + 1)
    if 56 <= line <= 275:
        member, n = divmod(line - 56, 44)
        return F.get(n + 1, 'F%d' % (n + 1)) + ' of ' + MEMBERS[member]
    if 276 <= line <= 304:
        return G.get(line - 275, 'G%d' % (line - 275))
    if 305 <= line <= 332:
        mesh, n = divmod(line - 305, 7)
        return ['fsh', 'fma', 'contact pattern', 'bearing arrangement', 'l', 's', 'dsh'][n] + \
            ' mesh %d' % (mesh + 1)
    if line in (333, 334):
        return ['KAH', 'KAF'][line - 333]
    if 343 <= line <= 352:
        member, n = divmod(line - 343, 2)
        return ['ZNT', 'YNT'][n] + ' of ' + MEMBERS[member]
    if line == 450:
        return 'T in'
    if line == 455:
        return 'Kgamma'
    if 456 <= line <= 460:
        return 'dB of ' + MEMBERS[line - 456]
    if 461 <= line <= 466:
        return ['dshPi', 'dshPe', 'dshSi', 'dshSe', 'dC', 'lC'][line - 461]
    return 'line %d' % line


def bearing_lines(lines):
    """Line numbers (1-based) of the first bearing row's C0, C, Nu40 and Cu."""
    start = lines.index('Lager 1') + 1  # 0-based index of the title; fields follow
    # after the title: type, table row, designation, C0, C, ...; Nu40 is field 40, Cu field 53
    return {'C0 bearing 1': start + 4, 'C bearing 1': start + 5, 'nu40 bearing 1': start + 40,
            'Cu bearing 1': start + 53}


# (line, value, expected): 'fatal' a value the calculation cannot take: exit 2, its line named on
# standard error; 'replaced' a code out of its list: the load takes the start value, says so on
# standard error and the report's messages name the line (exit 0); 'calculates' where -1 or 0 means
# something: exit 0, no line named; 'fatal item' a load spectrum item's value the calculation cannot
# take: exit 2, the item named; 'damaged' a number line with control bytes (digits before them or
# not): the file is not loaded, exit 1, the line named on standard error.
CASES = [
    (8, '1e400', 'fatal'),                       # n in beyond its range
    (10, '0', 'calculates'),                     # P in: 0 = from T in
    (59, '4', 'calculates'),                     # the free tool profile of Si
    (61, '-1', 'fatal'),                         # raP0/mn of Si
    (64, '-1', 'fatal'),                         # rfP0/mn of Si
    (65, '-1', 'calculates'), (65, '0', 'calculates'),  # b of Si: <= 0 = default width
    (67, '-1', 'replaced'), (67, '0', 'replaced'),      # quality of Si
    (70, '-1', 'fatal'),                         # q of Si
    (74, '-1', 'fatal'), (75, '-1', 'fatal'),    # RzZ, RzY of Si
    (84, '-1', 'fatal'), (84, '0', 'fatal'),     # density of Si
    (86, '-1', 'fatal'), (86, '0', 'calculates'),  # HB of Si: 0 = not given
    (90, '-1', 'fatal'),                         # Np of Si
    (276, '99', 'replaced'), (276, '0', 'replaced'),  # calculation method code
    (277, '-1', 'fatal'), (277, '0', 'fatal'),   # nu50
    (278, '-1', 'fatal'),                        # planet pairs q
    (298, '-1', 'fatal'), (298, '0', 'calculates'),  # z0: 0 = the default cutter
    (333, '0.82', 'calculates'),                 # KAH from a load spectrum
    (456, '-1', 'fatal'),                        # dB of Si
    (470, '-1', 'fatal item'),                   # N of the load spectrum's first item
    (470, '0', 'calculates'),                    # N = 0: no load step, left out with a warning
    (65, '4' + '\x00' * 9, 'damaged'),           # b of Si: "4" and nine NUL bytes
    (67, '\x078', 'damaged'),                    # quality of Si: a BEL before the digit
    (8, '1500.0000000\x1a', 'damaged'),          # n in: a Ctrl-Z after the number
    (470, '1000000\x00', 'damaged'),             # N of the load spectrum's first item
]


def run(qir8, project, cwd):
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = cwd
    env['XDG_CONFIG_HOME'] = os.path.join(cwd, 'config')
    p = subprocess.run([qir8, project, '/I'], cwd=cwd, env=env, capture_output=True, timeout=120)
    report = os.path.join(cwd, os.path.splitext(os.path.basename(project))[0] + '.txt')
    text = ''
    if os.path.exists(report):
        with open(report, 'rb') as f:
            text = f.read().decode('utf-8', 'replace')
        os.remove(report)
    return p.returncode, p.stderr.decode('utf-8', 'replace'), text


def variant(lines, line, value, folder):
    changed = list(lines)
    changed[line - 1] = value
    path = os.path.join(folder, 'probe.qr8')
    with open(path, 'wb') as f:
        f.write(('\r\n'.join(changed) + '\r\n').encode('cp850'))
    return path


def outcome(code, err, text, line):
    # A report's message line carries its cause after a tab: the message alone is shown.
    err = '\n'.join(m.split('\t')[0] for m in err.splitlines())
    text = '\n'.join(m.split('\t')[0] for m in text.splitlines())
    named = [m for m in (err + '\n' + text).splitlines() if 'line %d:' % line in m]
    if named:
        return 'exit %d, %s' % (code, named[0].strip()[:110])
    msgs = [m for m in text.splitlines() if m.startswith(('Fatal', 'Error'))]
    fatal = [m for m in err.splitlines() if 'Fatal' in m]
    return 'exit %d%s' % (code, (', ' + (fatal or msgs)[0].strip()[:90]) if (fatal or msgs) else '')


def main():
    mode, qir8, example = sys.argv[1:4]
    with open(example, 'rb') as f:
        lines = f.read().decode('cp850').replace('\r\n', '\n').rstrip('\n').split('\n')
    with tempfile.TemporaryDirectory() as folder:
        if mode == 'table':
            numbers = [n for n in range(8, 467) if re.fullmatch(r'-?\d+(\.\d+)?', lines[n - 1])]
            extra = bearing_lines(lines)
            print('line\tfield\texample\t-1\t0')
            for n in numbers + sorted(extra.values()):
                name = next((k for k, v in extra.items() if v == n), None) or field_of(n)
                got = []
                for value in ('-1', '0'):
                    code, err, text = run(qir8, variant(lines, n, value, folder), folder)
                    got.append(outcome(code, err, text, n))
                print('%d\t%s\t%s\t%s\t%s' % (n, name, lines[n - 1], got[0], got[1]))
            return 0
        failures = 0
        for line, value, expected in CASES:
            code, err, text = run(qir8, variant(lines, line, value, folder), folder)
            tag = 'line %d:' % line
            if expected == 'fatal':
                ok = code == 2 and ('Fatal  : ' + tag) in err
            elif expected == 'fatal item':
                ok = code == 2 and 'Fatal' in err and 'load spectrum item 1' in err
            elif expected == 'replaced':
                ok = code == 0 and ('Error  : ' + tag) in text and ('probe.qr8, ' + tag) in err
            elif expected == 'damaged':
                ok = code == 1 and ('probe.qr8, ' + tag + ' no number') in err and not text
            else:
                ok = code == 0 and tag not in err and tag not in text
            if not ok:
                failures += 1
                print('FAILED: line %d (%s) = %s: expected %s, got %s' %
                      (line, field_of(line), value, expected, outcome(code, err, text, line)))
        return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
