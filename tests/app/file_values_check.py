"""Values of a copy of the example project as a careful user puts them in with a text editor, run
through the text batch. Every value the file holds is checked on load against its range, a value
the calculation forms is formed again, and messages name the line as an editor counts it.

usage: file_values_check.py CASE QIR8 EXAMPLE.qr8

  sweep       each planet-bearing line and each load-spectrum line set in turn to 1e308, -1e308,
              1e-320 and 0: the set calculates as the example does (a value the calculation forms
              again), calculates where 0 means "not given", or the line, its field and its range
              are named; never a silent change (prints the count of each outcome)
  sweep_sets  the same lines and values in every other project file under data/ and tests/, each
              as it is, with each planet-bearing row empty (designation and table row cleared) and
              chosen (the example's bearing where the file holds none): a sample of them drawn from
              a seed (QIR8_SWEEP_SEED, else a fixed one; printed), the count of each outcome
  ranges      a bearing bore of 1e308, a bearing width of 0, C0 = 1e400 and C0 = 1e-320, a spectrum
              torque of 1e400 are named with their line, field and range
  data        e = 0 for Si (tooth contacts not known) and a helix angle of -15 (the sign is the hand)
              calculate
  formed      x of H and fsh (with "Input fsh ?" off) are formed again: the report is the example's
  drive       of n in, T in and P in the n/T/P choice types two and forms the third on load: a stale
              third value changes nothing, a formed one outside its range is named as formed; a
              locked controlled shaft stands still; KAH and KAF of the load spectrum are formed
  bearing_load the planet bearings' spectrum load and life do not follow the nominal torque (only
              the tooth forces scale, the centrifugal force does not), down to the torque's floor
  line_ends   after the example's bare LF (inside a modification description) messages name the line
              an editor shows; a number line ending in a bare LF is read
  control     a NUL byte in a comment line does not reach the report

The file is split into lines as an editor does (CR LF, CR or LF each end a line) and written back
with the same line ends, so that a line number here is the line number an editor shows.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

# The fields of a bearing row after its title "Lager k", in file order, and their kinds.
BEARING_FIELDS = (
    'TypeCode:code TableRow:int Designation:text C0 C X Y P P0 L10 Frm FaPerm D d B DimA r nRef nLimit '
    'nExtra d1 D1 DimB DimC DimT DimE DimF DimG Alpha e Y1 Y2 Y0 Mass Price Remark:text S S0 FrMin Nu40 '
    'Nu1 Nu Theta Kappa A23 ReliabilityIndex:code Lnm ClearanceCode:code LifeMethod:code '
    'CleanlinessClass:code EC AIso Cu EpAdditive:bool Arrangement:code BearingsPerPlanet:code').split()
# Fields whose range holds 1e-320 and 0 as ordinary values (a temperature, a torque, a smallest
# load, a price): such a value calculates.
IN_RANGE_NEAR_ZERO = ('FrMin of', 'Theta of', 'Price of', 'T of item')
DATE = re.compile(r'\t\d{4}-\d\d-\d\d\t\d+:\d\d$')


def read_lines(path):
    with open(path, 'rb') as f:
        parts = re.split(rb'(\r\n|\r|\n)', f.read())
    # Contents at even places, the line ends at odd places.
    return parts


def write(parts, path, changes=None, ends=None):
    parts = list(parts)
    for line, value in (changes or {}).items():
        parts[2 * (line - 1)] = value.encode('cp850') if isinstance(value, str) else value
    for line, end in (ends or {}).items():
        parts[2 * (line - 1) + 1] = end
    with open(path, 'wb') as f:
        f.write(b''.join(parts))
    return path


def line_of(parts, text, after=1):
    """Editor line number of the first line holding text, at or after line after."""
    for k in range(after - 1, len(parts) // 2 + 1):
        if parts[2 * k] == text.encode('cp850'):
            return k + 1
    raise AssertionError('no line ' + text)


def run(qir8, project, cwd):
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = cwd
    env['XDG_CONFIG_HOME'] = os.path.join(cwd, 'config')
    p = subprocess.run([qir8, project, '/I'], cwd=cwd, env=env, capture_output=True, timeout=120)
    report = os.path.join(cwd, os.path.splitext(os.path.basename(project))[0] + '.txt')
    raw = b''
    if os.path.exists(report):
        with open(report, 'rb') as f:
            raw = f.read()
        os.remove(report)
    text = '\n'.join(DATE.sub('', m) for m in raw.decode('utf-8', 'replace').splitlines())
    return p.returncode, p.stderr.decode('utf-8', 'replace'), text, raw


class Case:
    def __init__(self, qir8, example, folder):
        self.qir8, self.folder, self.example_path = qir8, folder, example
        self.parts = read_lines(example)
        code, err, self.example, _ = self.run()
        assert code == 0 and 'Fatal' not in self.example, 'the example does not calculate: ' + err

    def run(self, changes=None, ends=None):
        path = write(self.parts, os.path.join(self.folder, 'probe.qr8'), changes, ends)
        return run(self.qir8, path, self.folder)


class Project(Case):
    """Another project, run as the example's case runs."""

    def __init__(self, c, parts):
        self.qir8, self.folder, self.example_path, self.parts = c.qir8, c.folder, None, parts


def messages(err, text):
    # A report's message line carries its cause after a tab: the message alone.
    return [m.split('\t')[0].strip() for m in (err + '\n' + text).splitlines()]


def named(err, text, line):
    """The message naming the line with its field and range, or None."""
    tag = 'line %d: ' % line
    for m in messages(err, text):
        if tag in m and (' outside ' in m or '(valid ' in m or ' out of range' in m):
            return m
    return None


def finite(text):
    return not re.search(r'\b(nan|inf)\b', text, re.IGNORECASE)


SWEPT_VALUES = ('1e308', '-1e308', '1e-320', '0')


def swept_lines(parts):
    """The planet-bearing lines (codes and numbers) and the load-spectrum lines: (line, field)."""
    lines = []
    for row in (1, 2):
        title = line_of(parts, 'Lager %d' % row)
        for k, spec in enumerate(BEARING_FIELDS):
            name, _, kind = spec.partition(':')
            if kind not in ('text', 'bool'):
                lines.append((title + 1 + k, '%s of bearing row %d' % (name, row)))
    spectrum = line_of(parts, 'Load spectrum')
    lines.append((spectrum + 1, 'life-table row'))
    count = int(parts[2 * (spectrum + 1)])
    for item in range(1, count + 1):
        lines.append((spectrum + 2 * item + 1, 'N of item %d' % item))
        lines.append((spectrum + 2 * item + 2, 'T of item %d' % item))
    return lines


def written(code):
    """The report written: exit 0, or 4 where it holds a "Fatal" that did not stop the set (a bearing
    row's: 0 there is no bearing, and the row is not rated)."""
    return code in (0, 4)


def sweep_case(c, line, field, value, counts, base=None):
    """One line set to one value; the outcome counted. base: the run of the unchanged project (the
    example's when None). Returns 1 for a failure (printed), else 0."""
    code, err, text, _ = c.run({line: value})
    if named(err, text, line):
        outcome = 'named'
    elif base is None and code == 0 and text == c.example:
        outcome = 'as the example'
    elif base is not None and (code, err, text) == base:
        outcome = 'as the project'
    elif value == '0' and written(code) and finite(text) and 'line %d:' % line not in err + text:
        outcome = 'calculates, 0 = not given'
    elif (value == '1e-320' and field.startswith(IN_RANGE_NEAR_ZERO) and written(code) and finite(text)
          and 'line %d:' % line not in err + text):
        outcome = 'calculates, within its range'
    elif field == 'life-table row' and code == 3 and re.search(r'row -?\d+ ! \(the table holds rows', text):
        # A row the life table does not hold is named by the table (exit code 3).
        outcome = 'named by the life table'
    elif code == 1 and ('line %d: ' % line) in err:
        outcome = 'refused, line named'
    else:
        outcome = 'silent change'
    counts[outcome] = counts.get(outcome, 0) + 1
    # A value that is not a whole number on a line of a whole number is a damaged file.
    kind = next((s.partition(':')[2] for s in BEARING_FIELDS if field.startswith(s.partition(':')[0] + ' ')), '')
    whole = kind in ('code', 'int') or field == 'life-table row'
    if outcome == 'silent change' or (outcome == 'refused, line named' and not whole):
        shown = [m for m in messages(err, text) if m.startswith(('Fatal', 'Error'))][:2]
        print('FAILED: line %d (%s) = %s: exit %d, %s' % (line, field, value, code, shown))
        return 1
    return 0


def sweep_share():
    """QIR8_SWEEP_SHARE=n: the sweeps take one case in n (the sanitizer run, 4), else every case."""
    text = os.environ.get('QIR8_SWEEP_SHARE', '')
    return int(text) if text.isdigit() and 1 <= int(text) <= 1000 else 1


def share_text(share):
    return '' if share == 1 else ' (one case in %d)' % share


def sweep(c):
    lines = swept_lines(c.parts)
    counts = {}
    failures = 0
    share = sweep_share()
    # A share takes each line with one value in n, shifted from line to line: every line is met.
    for k, (line, field) in enumerate(lines):
        for j, value in enumerate(SWEPT_VALUES):
            if (k + j) % share == 0:
                failures += sweep_case(c, line, field, value, counts)
    print('%d lines x 4 values%s: %s' % (len(lines), share_text(share),
                                           ', '.join('%s %d' % kv for kv in sorted(counts.items()))))
    return failures


def project_files(example):
    """Every project file under the example's folder and under tests/, the example aside and the
    sets kept for the check of the looks alone (tests/reports/fixtures/look_sets) too."""
    out = []
    for root in (os.path.dirname(example), os.path.dirname(os.path.dirname(os.path.abspath(__file__)))):
        for folder, _, names in os.walk(root):
            if os.path.basename(folder) == 'look_sets':
                continue
            out += [os.path.join(folder, n) for n in names if n.endswith('.qr8')]
    return sorted(set(p for p in out if os.path.abspath(p) != os.path.abspath(example)))


def bearing_row(parts, row):
    """The places (indices into parts) of the contents of bearing row row's lines, title aside."""
    title = line_of(parts, 'Lager %d' % row)
    return [2 * (title + k) for k in range(len(BEARING_FIELDS))]


def sweep_sets(c):
    """Each other project file as it is and with each bearing row empty and chosen: ten of the
    sweep's (line, value) cases each, drawn from the seed, six of them on the row changed."""
    seed = int(os.environ.get('QIR8_SWEEP_SEED') or 20261214)
    rng = random.Random(seed)
    print('values drawn with QIR8_SWEEP_SEED=%d' % seed)
    example = c.parts
    designation = BEARING_FIELDS.index('Designation:text')
    table_row = BEARING_FIELDS.index('TableRow:int')
    counts = {}
    failures = 0
    files = project_files(c.example_path)
    assert files, 'no project file beside the example'
    share = sweep_share()
    taken = 0
    for path in files:
        parts = read_lines(path)
        variants = [('as it is', None, list(parts))]
        for row in (1, 2):
            places = bearing_row(parts, row)
            held = bool(parts[places[designation]].strip())
            if not held:
                chosen = list(parts)
                for a, b in zip(places, bearing_row(example, row)):
                    chosen[a] = example[b]
                variants.append(('bearing row %d chosen' % row, row, chosen))
            empty = list(variants[-1][2] if not held else parts)
            empty[places[designation]], empty[places[table_row]] = b'', b'0'
            variants.append(('bearing row %d empty' % row, row, empty))
        for v, (name, row, variant) in enumerate(variants):
            probe = Project(c, variant)
            code, err, text, _ = probe.run()
            base = (code, err, text)
            lines = swept_lines(variant)
            on_row = [lf for lf in lines if row and lf[1].endswith('of bearing row %d' % row)]
            picked = rng.sample(on_row, 6) + rng.sample(lines, 4) if on_row else rng.sample(lines, 10)
            for k, (line, field) in enumerate(picked):
                # Drawn before the share is taken: the cases taken are those of the whole sweep.
                value = rng.choice(SWEPT_VALUES)
                if (k + v) % share != 0:
                    continue
                taken += 1
                before = failures
                failures += sweep_case(probe, line, field, value, counts, base)
                if failures > before:
                    print('  in %s, %s' % (os.path.basename(path), name))
    print('%d project files%s, %s' % (len(files), '' if share == 1 else ', %d cases%s' % (taken, share_text(share)),
                                      ', '.join('%s %d' % kv for kv in sorted(counts.items()))))
    if failures:
        print('values drawn with QIR8_SWEEP_SEED=%d' % seed)
    return failures


def expect(ok, what, code, err, text):
    if ok:
        return 0
    shown = [m for m in messages(err, text) if m.startswith(('Fatal', 'Error', 'qir8'))][:3]
    print('FAILED: %s: exit %d, %s' % (what, code, shown))
    return 1


def ranges(c):
    failures = 0
    row1 = line_of(c.parts, 'Lager 1')
    spectrum = line_of(c.parts, 'Load spectrum')
    bore, width, c0 = row1 + 1 + BEARING_FIELDS.index('d'), row1 + 1 + BEARING_FIELDS.index('B'), row1 + 4
    for line, value, field, rng in ((bore, '1e308', 'bearing bore d of bearing row 1', '0.5 .. 5000 mm'),
                                    (width, '0', 'bearing width B of bearing row 1', '0.1 .. 5000 mm'),
                                    (c0, '1e400', 'static load rating C0 of bearing row 1', '1 .. 100000000 N'),
                                    (c0, '1e-320', 'static load rating C0 of bearing row 1 = 1E-320 N', '1 .. 100000000 N')):
        code, err, text, _ = c.run({line: value})
        # A bearing row's value concerns that row only: the set and the other row are rated; the
        # report holds the row's Fatal (exit 4).
        m = named('', text, line) or ''
        failures += expect(code == 4 and m.startswith('Fatal') and field in m and rng in m and
                           'not rated' in text and finite(text),
                           'line %d = %s named as %s outside %s' % (line, value, field, rng), code, err, text)
    torque = spectrum + 4
    code, err, text, _ = c.run({torque: '1e400'})
    failures += expect(code == 2 and 'line %d: torque T of load spectrum item 1 = ' % torque in err and
                       '= 1E400 Nm outside -1000000000 .. -1E-06 Nm, 1E-06 .. 1000000000 Nm (or 0)' in err, 'line %d: spectrum torque 1e400 named' % torque,
                       code, err, text)
    # C0 = 0 is "not rated": that row is not rated, as before (its Fatal in the report: exit 4), and no
    # range is named.
    code, err, text, _ = c.run({c0: '0'})
    failures += expect(code == 4 and not named(err, text, c0) and 'not rated' in text,
                       'C0 = 0 leaves its row not rated', code, err, text)
    return failures


def data(c):
    failures = 0
    si_e = 56 + 33  # tooth contacts per rotation of Si, line 89
    assert c.parts[2 * (si_e - 1)] == b'3.0000000', c.parts[2 * (si_e - 1)]
    code, err, text, _ = c.run({si_e: '0'})
    failures += expect(code == 0 and 'line %d:' % si_e not in err + text and finite(text),
                       'e = 0 of Si calculates', code, err, text)
    beta, hand = 30, 341
    # The hand is its code's: -15 is 15 with the hand the file names (with none, the sign's left
    # hand), and the report says that the sign was dropped.
    for code_text, kept in (('1', '1'), ('3', '3'), ('0', '2')):
        same = c.run({beta: '15', hand: kept})
        assert same[0] == 0 and 'Fatal' not in same[2], same[1]
        code, err, text, _ = c.run({beta: '-15', hand: code_text})
        said = 'Warning: line %d: beta = -15 deg read as 15 deg' % beta
        head = text.split('REMARKS, WARNINGS AND ERROR MESSAGES')[0]
        failures += expect(code == 0 and said in text and head == same[2].split('REMARKS, WARNINGS')[0],
                           'beta = -15 with hand code %s reads as 15 with hand %s, said' % (code_text, kept),
                           code, err, text)
    code, err, text, _ = c.run({beta: '-46'})
    failures += expect(code == 2 and 'line %d: beta = -46 deg outside 0 .. 45 deg' % beta in err,
                       'beta = -46 named', code, err, text)
    return failures


def formed(c):
    failures = 0
    # The ring's shift is formed again from the centre distances, to a rounding of the example's:
    # the results are the example's, and so are the errors of its messages (those its meshes report).
    head, _, messages = c.example.partition('REMARKS, WARNINGS AND ERROR MESSAGES')
    head = head.rstrip('\n')
    errors = set(re.findall(r'^(?:Fatal|Error).*$', messages, re.M))
    for line, value, what in ((56 + 3 * 44 + 2, '-3.5', 'x of H'), (56 + 3 * 44 + 2, '1e308', 'x of H'),
                              (305, '1500', 'fsh of Si-Pi'), (306, '1500', 'fma of Si-Pi')):
        code, err, text, _ = c.run({line: value})
        same = text == c.example if line != 190 else (
            text.startswith(head) and set(re.findall(r'^(?:Fatal|Error).*$', text[len(head):], re.M)) <= errors)
        failures += expect(code == 0 and same and 'line %d:' % line not in err + text,
                           '%s = %s formed again (line %d)' % (what, value, line), code, err, text)
    # Typed ("Input fsh ?" on, line 294) it is checked as typed.
    code, err, text, _ = c.run({305: "1500", 294: "TRUE"})
    failures += expect(code == 2 and 'line 305: fsh of Si-Pi = 1500 um outside 0 .. 1000 um' in err,
                       'a typed fsh of 1500 named', code, err, text)
    return failures


# Lines of the example: n in, n controlled, P in; T in, the n/T/P choice (3: P from n and T),
# locked; the application-factor mode (0: typed), KAH, KAF.
N_IN, N_CONTROL, P_IN, T_IN, NPT, LOCKED = 8, 9, 10, 450, 451, 453
KA_MODE, KAH, KAF = 290, 333, 334


def report_numbers(text, symbol):
    """The numbers of the report rows whose symbol is symbol, in report order."""
    out = []
    for line in text.splitlines():
        cells = line.split('\t')
        if len(cells) > 3 and cells[1] == symbol:
            out += [float(v) for v in cells[3:] if v.strip()]
    return out


def drive(c):
    failures = 0
    assert [c.parts[2 * (k - 1)] for k in (N_IN, P_IN, T_IN, NPT, LOCKED, KA_MODE)] == \
        [b'3000.0000000', b'109.9557429', b'350.0000000', b'3', b'FALSE', b'0'], 'the example moved'
    # Per mode a stale value of the derived line: the report is that of the derived line as the
    # file holds it consistent, and it prints the n and P the set is rated for.
    for mode, line, stale, typed, p in (('3', P_IN, '-5000', {}, 109.96), ('3', P_IN, '1e308', {}, 109.96),
                                        ('2', T_IN, '1', {P_IN: '110'}, 110), ('1', N_IN, '1', {}, 109.96)):
        want = c.run({**typed, NPT: mode})
        code, err, text, _ = c.run({**typed, NPT: mode, line: stale})
        failures += expect(code == 0 and want[0] == 0 and text == want[2] and 'line %d' % line not in err + text and
                           report_numbers(text, 'P')[:1] == [p] and report_numbers(text, 'n in') == [3000],
                           'n/T/P choice %s: line %d = %s is formed again' % (mode, line, stale), code, err, text)
    # T from n and P: P = -150 kW rates the set at -477 Nm and says so (the example: 350 Nm).
    code, err, text, _ = c.run({NPT: '2', P_IN: '-150'})
    failures += expect(code == 0 and report_numbers(text, 'P')[:1] == [-150] and
                       report_numbers(text, 'FlPN')[0] > 1.3 * report_numbers(c.example, 'FlPN')[0],
                       'T from n and P: P = -150 kW is the torque rated', code, err, text)
    # A formed value outside its range is named as formed from the typed two.
    code, err, text, _ = c.run({NPT: '2', N_IN: '1', P_IN: '1000000'})
    failures += expect(code == 2 and 'line %d: T in = ' % T_IN in err and
                       'Nm, formed from n in and P in, outside -1000000000 .. -1E-06 Nm, 1E-06 .. 1000000000 Nm' in err,
                       'a formed T in outside its range named', code, err, text)
    # Without an input speed no torque follows from the power.
    code, err, text, _ = c.run({NPT: '2', N_IN: '0'})
    failures += expect(code == 2 and 'n in = 0' in err, 'T from n = 0 and P refused', code, err, text)
    # A choice out of its list takes T from n and P, and says so.
    code, err, text, _ = c.run({NPT: '7'})
    failures += expect(code == 0 and 'line %d: n/T/P choice code: code 7 out of range (valid 1 .. 3), 2 taken' % NPT
                       in text, 'n/T/P choice 7 named', code, err, text)
    # A locked controlled shaft stands still, whatever speed the file holds for it; unlocked the
    # speed is typed and checked.
    locked = c.run({LOCKED: 'TRUE'})
    for speed in ('500', '1e308'):
        code, err, text, _ = c.run({LOCKED: 'TRUE', N_CONTROL: speed})
        failures += expect(code == 0 and locked[0] == 0 and text == locked[2] and 'line %d' % N_CONTROL not in text,
                           'locked: n controlled = %s is 0' % speed, code, err, text)
    code, err, text, _ = c.run({N_CONTROL: '1e308'})
    failures += expect(code == 2 and 'line %d: n controlled = ' % N_CONTROL in err, 'n controlled 1e308 named unlocked',
                       code, err, text)
    # KAH and KAF of the load spectrum: the file's values are formed again; typed they are checked.
    spectrum = c.run({KA_MODE: '1'})
    code, err, text, _ = c.run({KA_MODE: '1', KAH: '50', KAF: '0'})
    failures += expect(code == 0 and spectrum[0] == 0 and text == spectrum[2], 'KAH, KAF of the spectrum formed again',
                       code, err, text)
    code, err, text, _ = c.run({KAH: '50'})
    failures += expect(code == 2 and 'line %d: KAH = 50 outside' % KAH in err, 'a typed KAH of 50 named', code, err, text)
    return failures


def bearing_load(c):
    """The example's spectrum (450 .. 150 Nm) against nominal torques from 350 Nm down to 1E-6 Nm at
    3000 1/min (P formed from n and T): the spectrum's mean bearing load FlPm, the lives L10h and
    the static safeties S0 are the spectrum's and the centrifugal force's, not the nominal torque's."""
    failures = 0
    rows = ('FlPm', 'L10h', 'S0')
    first = None
    for torque in ('350', '175', '35', '3.5', '1', '0.001', '0.000001'):
        code, err, text, _ = c.run({T_IN: torque})
        got = [report_numbers(text, r) for r in rows]
        ok = code == 0 and all(len(v) == 2 for v in got) and finite(text)
        if ok and first is None:
            first = got
        ok = ok and all(abs(a - b) <= 2e-3 * abs(b) for g, f in zip(got, first) for a, b in zip(g, f))
        failures += expect(ok, 'T in = %s Nm: FlPm, L10h, S0 %s, at 350 Nm %s' % (torque, got, first), code, err, text)
    return failures


def line_ends(c):
    failures = 0
    bare = [k // 2 + 1 for k in range(1, len(c.parts), 2) if c.parts[k] == b'\n']
    assert bare, 'the example holds no bare LF'
    row1 = line_of(c.parts, 'Lager 1')
    frmin = row1 + 1 + BEARING_FIELDS.index('FrMin')
    assert frmin > bare[0]
    code, err, text, _ = c.run({frmin: '-5'})
    m = named(err, text, frmin) or ''
    failures += expect('Fr min of bearing row 1 = -5 N' in m, 'Fr min named on line %d as an editor counts' % frmin,
                       code, err, text)
    # A number line ending in a bare LF (beta, line 30) is read, and the lines after it keep their
    # numbers: 14.5 for beta is taken, -1 for mn (line 31) is named on line 31.
    code, err, text, _ = c.run({30: '14.5', 31: '-1'}, ends={30: b'\n'})
    failures += expect(code == 2 and 'line 31: mn = -1 mm outside' in err and 'no number' not in err,
                       'bare LF after line 30 read, line 31 named', code, err, text)
    code, err, text, _ = c.run(ends={30: b'\n'})
    failures += expect(code == 0 and text == c.example, 'bare LF after line 30: the example', code, err, text)
    return failures


def control(c):
    code, err, text, raw = c.run({5: b'Ravi\x00gneaux\x07 example\tset'})
    return expect(code == 0 and b'\x00' not in raw and b'\x07' not in raw and
                  'Ravigneaux example set' in text, 'control bytes of a comment kept out of the report',
                  code, err, text)


def main():
    case, qir8, example = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    with tempfile.TemporaryDirectory() as folder:
        c = Case(qir8, example, folder)
        failures = {'sweep': sweep, 'sweep_sets': sweep_sets, 'ranges': ranges, 'data': data, 'formed': formed, 'line_ends': line_ends,
                    'control': control, 'drive': drive, 'bearing_load': bearing_load}[case](c)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
