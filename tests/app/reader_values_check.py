"""Values of a copy of the example project that its reader judges, run through the text batch: a
line changed as a user does it with a text editor, the exit code, the standard error and the report.

usage: reader_values_check.py CASE QIR8 EXAMPLE.qr8

  dm0      with "Input DM and k" a ball diameter of 0 calculates (no dimension over balls for that
           gear, a warning naming it); a negative one is named with its line
  kspan    teeth spanned k with "Input DM and k": the file takes what any gear takes (-1000 ..
           1000); the calculation names a count whose contact points leave the gear's flanks (an
           external gear: at least 1, inside the tip circle; the ring: between its tip and root
           circles) with the limits it forms
  codes    a code, switch or yes/no line holding a value of no list is named with its line and its
           values, and the value taken is said
  drive    a T in of 0 is the torque P in and n in carry; a set at rest is calculated with a warning,
           its bearings not rated; n, T and P have a floor no drive is below (0 where it means at
           rest); no number of the report passes what a double holds, none is printed as 0 unless it is
  notices  a warning of the load is said as a warning ("warning:"), not as an error
  factors  with "Input K,Y,Z" every load-capacity factor takes 0.01 .. 100 (a dynamic factor of 15.58,
           a ring's stress correction factor of 5.397 as DIN 3990 forms it): the set calculates;
           0 and 1000 are named with their line
"""
import os
import re
import subprocess
import sys
import tempfile

DATE = re.compile(r'\t\d{4}-\d\d-\d\d\t\d+:\d\d$')
# Lines of data/example.qr8.
N_IN, P_IN, MN, DM_SI, K_SI, K_PI, K_H = 8, 10, 31, 71, 88, 132, 220
BETA, QUALITY_STANDARD, KA_SOURCE, SIZES_SOURCE, INPUT_FSH = 30, 288, 290, 291, 294
DOUBLE_HELICAL, LIFE_MODE, T_IN, NPT, LOCKED = 335, 342, 450, 451, 453
SPECTRUM_T1 = 471  # the torque of the load spectrum's first item
METHOD, KV_SIPI, YS2_PEH = 276, 353, 445  # the strength method; Kv of Si-Pi; YS of gear 2 of Pe-H


def read_lines(path):
    with open(path, 'rb') as f:
        return re.split(rb'(\r\n|\r|\n)', f.read())


class Case:
    def __init__(self, qir8, example, folder):
        self.qir8, self.folder, self.parts = qir8, folder, read_lines(example)
        # The carrier form is the third line from the end (the file ends with a line end).
        self.carrier_form = (len(self.parts) - 1) // 2 - 2

    def run(self, changes):
        parts = list(self.parts)
        for line, value in changes.items():
            parts[2 * (line - 1)] = value.encode('cp850')
        path = os.path.join(self.folder, 'probe.qr8')
        with open(path, 'wb') as f:
            f.write(b''.join(parts))
        env = dict(os.environ)
        env.pop('DISPLAY', None)
        env['QT_QPA_PLATFORM'] = 'none-such'
        env['HOME'] = self.folder
        env['XDG_CONFIG_HOME'] = os.path.join(self.folder, 'config')
        p = subprocess.run([self.qir8, path, '/I'], cwd=self.folder, env=env, capture_output=True, timeout=120)
        report = os.path.join(self.folder, 'probe.txt')
        text = ''
        if os.path.exists(report):
            with open(report, 'rb') as f:
                text = '\n'.join(DATE.sub('', m) for m in f.read().decode('utf-8', 'replace').splitlines())
            os.remove(report)
        return p.returncode, p.stderr.decode('utf-8', 'replace'), text


failures = 0


def expect(ok, what, run):
    global failures
    if not ok:
        failures += 1
        code, err, text = run
        print('FAILED: %s\n  exit %d\n  stderr: %s\n  report messages: %s' % (
            what, code, err.strip(), [m for m in text.splitlines() if re.match(r'(Fatal|Error|Warning)', m)]))


def dm0(c):
    r = c.run({SIZES_SOURCE: '0', DM_SI: '0'})
    expect(r[0] == 0 and 'Warning: DM = 0 (Si): no dimension over balls or pins' in r[2] and
           'line %d' % DM_SI not in r[1] + r[2], 'DM of Si = 0 calculates with a warning', r)
    r = c.run({SIZES_SOURCE: '0', DM_SI: '-1'})
    expect(r[0] == 2 and 'line %d: DM of Si = -1 mm outside 0.01 .. 1000 mm (or 0)' % DM_SI in r[1],
           'DM of Si = -1 named', r)


def kspan(c):
    # The example's ring (-69 teeth, x -1.5) allows 10 to 12 spaces; its file holds the -9 of an
    # earlier proposal, typed -11 here.
    for line, value, limit in ((K_SI, '30', '1 .. 6'), (K_SI, '-30', '1 .. 6'), (K_SI, '7', '1 .. 6'),
                               (K_PI, '5', '1 .. 4'), (K_H, '5', '-11 .. -8'), (K_H, '-12', '-11 .. -8'),
                               (K_H, '-7', '-11 .. -8')):
        changes = {SIZES_SOURCE: '0', K_H: '-11'}
        changes[line] = value
        r = c.run(changes)
        member = {K_SI: 'Si', K_PI: 'Pi', K_H: 'H'}[line]
        expect(r[0] == 0 and ('line %d' % line) not in r[1] and
               ('Error  : k of %s = %s outside %s !' % (member, value, limit)) in r[2],
               'k = %s on line %d named by the calculation with its limits %s' % (value, line, limit), r)
    r = c.run({SIZES_SOURCE: '0', K_SI: '1001'})
    expect(r[0] == 2 and 'line %d: k of Si = 1001 outside -1000 .. 1000 (or 0)' % K_SI in r[1],
           'k = 1001, beyond any gear, named with its line', r)
    for line, value in ((K_SI, '6'), (K_SI, '1'), (K_SI, '0'), (K_H, '-11'), (K_H, '-8')):
        changes = {SIZES_SOURCE: '0', K_H: '-11'}
        changes[line] = value
        r = c.run(changes)
        expect(r[0] == 0 and 'line %d' % line not in r[1] + r[2] and 'Error  : k of' not in r[2],
               'k = %s on line %d calculates' % (value, line), r)


def codes(c):
    cases = (
        (QUALITY_STANDARD, '-1', 'quality standard code: code -1 out of range (valid 0 .. 1), 1 taken'),
        (KA_SOURCE, '2', 'KAH, KAF source code: code 2 out of range (valid 0 .. 1), 0 taken'),
        (SIZES_SOURCE, '-1', 'DM and k source code: code -1 out of range (valid 0 .. 1), 0 taken'),
        (LIFE_MODE, '2', 'life mode code: code 2 out of range (valid 0 .. 1), 0 taken'),
        (INPUT_FSH, '2', 'Input fsh switch: "2" out of range (valid TRUE or FALSE), FALSE taken'),
        (LOCKED, '5', 'locked switch: "5" out of range (valid TRUE or FALSE), FALSE taken'),
        (DOUBLE_HELICAL, 'X', 'double helical: "X" out of range (valid J, Y or N), N taken'),
        (c.carrier_form, '4', 'carrier form code: code 4 out of range (valid 0 .. 3), 1 taken'),
    )
    for line, value, message in cases:
        r = c.run({line: value})
        expect(r[0] == 0 and ('Error  : line %d: %s' % (line, message)) in r[2] and ('line %d: ' % line) in r[1],
               'line %d = %s named' % (line, value), r)
    for line, value in ((INPUT_FSH, 'true'), (LOCKED, 'FALSE'), (DOUBLE_HELICAL, 'J'), (c.carrier_form, '3'),
                        (c.carrier_form, '0')):
        r = c.run({line: value})
        expect(r[0] == 0 and 'line %d' % line not in r[1] + r[2], 'line %d = %s taken' % (line, value), r)


def numbers(text):
    return [float(x) for x in re.findall(r'(?<![\w.])-?\d+(?:\.\d+)?(?:E[+-]?\d+)?(?![\w.])', text, re.IGNORECASE)]


def report_row(text, symbol):
    """The values of the report row whose symbol column is symbol, as printed."""
    for line in text.splitlines():
        cells = line.split('\t')
        if len(cells) > 3 and cells[1] == symbol:
            return [v.strip() for v in cells[3:] if v.strip()]
    return []


def drive(c):
    # A T in of 0 is the torque P in and n in carry (10 kW at 1000 1/min: 95.49 Nm), whichever of n
    # and P the choice derives: nothing is named and the report is that of the torque typed.
    typed = c.run({N_IN: '1000', P_IN: '10', T_IN: '95.4929658551372'})
    expect(typed[0] == 0 and report_row(typed[2], 'P') == ['10.00'], 'T in 95.49 at 1000 1/min gives 10 kW', typed)
    for npt in ('3', '1'):
        r = c.run({N_IN: '1000', P_IN: '10', T_IN: '0', NPT: npt})
        expect(r[0] == 0 and 'line %d' % T_IN not in r[1] + r[2] and r[2] == typed[2],
               'T in = 0 with n/T/P code %s is the torque of 10 kW at 1000 1/min' % npt, r)
    # A set at rest (T in 0, and no power or no speed to form one from) is calculated: a warning, and
    # its bearing pages say they are not rated, with no load, safety or life.
    for changes in ({T_IN: '0', P_IN: '0'}, {T_IN: '0', N_IN: '0'}, {NPT: '2', N_IN: '0', P_IN: '0'}):
        r = c.run(changes)
        expect(r[0] == 0 and 'Warning: T in = 0: no load, strength and life not rated' in r[2] and
               r[2].count('not rated: the set carries no load (T in = 0)') == 2 and 'Fatal' not in r[2] and
               not report_row(r[2], 'L10h') and not report_row(r[2], 'S0') and finite(r[2]),
               'a set at rest %s is calculated with a warning' % changes, r)
    # A power at no speed has no torque.
    r = c.run({NPT: '1', T_IN: '0', N_IN: '0', P_IN: '10'})
    expect(r[0] == 2 and 'n in = 0: T in cannot follow from P in' in r[1], 'a power at standstill named', r)
    # Floors no drive is below: 0.0001 1/min, 1E-6 Nm, 1E-14 kW.
    r = c.run({N_IN: '1e-300'})
    expect(r[0] == 2 and 'line %d: n in = 1E-300 1/min outside -1000000 .. -0.0001 1/min, 0.0001 .. 1000000 1/min (or 0)'
           % N_IN in r[1], 'n in = 1e-300 named with its floor', r)
    r = c.run({T_IN: '5e-7'})
    expect(r[0] == 2 and 'line %d: T in = 5E-07 Nm outside -1000000000 .. -1E-06 Nm, 1E-06 .. 1000000000 Nm (or 0)'
           % T_IN in r[1], 'T in = 5e-7 named with its floor', r)
    r = c.run({NPT: '1', P_IN: '1e-320'})
    expect(r[0] == 2 and 'line %d: P in = 1E-320 kW outside' % P_IN in r[1], 'P in = 1e-320 named', r)
    # A load spectrum's torque has the drive's floor.
    r = c.run({SPECTRUM_T1: '0.0005'})
    expect(r[0] == 0 and 'line %d' % SPECTRUM_T1 not in r[1] + r[2], 'a spectrum torque of 0.0005 Nm taken', r)
    r = c.run({SPECTRUM_T1: '5e-7'})
    expect(r[0] == 2 and ('line %d: torque T of load spectrum item 1 = 5E-07 Nm outside -1000000000 .. -1E-06 Nm, '
                          '1E-06 .. 1000000000 Nm (or 0)' % SPECTRUM_T1) in r[1], 'a spectrum torque of 5e-7 Nm named', r)
    # A slow positioning stage, a micro drive on a module 0.5 set and the floors calculate; every number
    # printed is one a double holds, and a power or speed the columns would print as 0 with its exponent.
    for changes, row, shown in (({N_IN: '0.005'}, 'n in', '5E-3'),
                                ({MN: '0.5', T_IN: '0.0005'}, 'P', '1.57E-4'),
                                ({N_IN: '0.0001', T_IN: '0.000001'}, 'P', '1.047E-14'),
                                ({N_IN: '0'}, 'P', '0.00'),
                                ({N_IN: '-0.0001', T_IN: '0.000001'}, 'n in', '-1E-4'),
                                ({NPT: '1', P_IN: '0.0000001', T_IN: '0.000001'}, 'P', '1E-7')):
        r = c.run(changes)
        expect(r[0] == 0 and 'line ' not in r[1] and finite(r[2]) and report_row(r[2], row) == [shown],
               'drive %s calculates within what a double holds, %s printed as %s (%s)' % (
                   changes, row, shown, report_row(r[2], row)), r)


def finite(text):
    """No number beyond what a double holds, no nan or inf."""
    return not [x for x in numbers(text) if abs(x) > 1.7e308] and not re.search(r'\b(nan|inf)\b', text, re.IGNORECASE)


def notices(c):
    r = c.run({BETA: '-10'})
    expect(r[0] == 0 and 'warning: ' in r[1] and 'error: ' not in r[1] and
           'Warning: line %d: beta = -10 deg read as 10 deg' % BETA in r[2], 'a negative helix angle is a warning', r)
    r = c.run({KA_SOURCE: '2'})
    expect(r[0] == 0 and 'error: ' in r[1], 'a code out of its list is an error', r)


def factors(c):
    for line, value in ((KV_SIPI, '15.58'), (YS2_PEH, '5.397'), (KV_SIPI, '0.01'), (KV_SIPI, '100')):
        r = c.run({METHOD: '3', line: value})
        expect(r[0] in (0, 4) and 'line %d' % line not in r[1] + r[2] and 'Fatal' not in r[2],
               'a factor of %s on line %d calculates' % (value, line), r)
    for line, value, field in ((KV_SIPI, '0', 'Kv of Si-Pi'), (YS2_PEH, '1000', 'YS of gear 2 of Pe-H')):
        r = c.run({METHOD: '3', line: value})
        expect(r[0] == 2 and 'line %d: %s = %s outside 0.01 .. 100' % (line, field, value) in r[1],
               '%s = %s named with its line' % (field, value), r)


def main():
    case, qir8, example = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        c = Case(qir8, example, folder)
        {'dm0': dm0, 'kspan': kspan, 'codes': codes, 'drive': drive, 'notices': notices,
         'factors': factors}[case](c)
    print('%s: %d failures' % (case, failures))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
