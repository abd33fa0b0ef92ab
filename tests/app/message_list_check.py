"""The text batch over copies of project files: the report lists every message the calculation gives,
the heaviest first, and a report that holds a "Fatal" message is not told as success.

usage: message_list_check.py CASE QIR8 SOURCE_DIR DATA_DIR

CASE:
  complete      sets that give more than twelve messages (a set laid out by File > New and edited, a
                helical set of a hundred ring teeth): each lists them all, a safety below 1 and both
                meshes' errors among them, heaviest first (Fatal, Error, a safety below 1, the other
                warnings, notes)
  file_notices  the same set with switch lines the reader does not know (each a notice of its line):
                the report lists the notices and everything the set lists without them
  fatal_held    a machining allowance q beyond what the gear allows is named with the largest it
                allows; the report written with a "Fatal" message in it ends with exit code 4 and says
                so on standard error; a light ring by DIN 3990-41 has a positive reduced mass
  fatal_table   a report that holds a "Fatal" (a bearing row's) and met a damaged reference table on
                the way: exit code 4, the table's error on standard error all the same
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SAFETY_BELOW_ONE = ('SH<1', 'SF<1', 'S0<1', 'S<1', 'D F > 1', 'D H > 1', 'D F static', 'D H static')


def run(qir8, project, cwd, switch='/I'):
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = cwd
    env['XDG_CONFIG_HOME'] = os.path.join(cwd, 'config')
    p = subprocess.run([qir8, os.path.basename(project), switch], cwd=cwd, env=env, capture_output=True,
                       timeout=120)
    report = os.path.join(cwd, os.path.splitext(os.path.basename(project))[0] + '.txt')
    messages, written = [], os.path.exists(report)
    if written:
        with open(report, 'rb') as f:
            text = f.read().decode('utf-8', 'replace').replace('\r\n', '\n')
        os.remove(report)
        if 'REMARKS, WARNINGS AND ERROR MESSAGES' in text:
            section = text.split('REMARKS, WARNINGS AND ERROR MESSAGES\n', 1)[1]
            head = False
            for line in section.split('\n'):
                if line.startswith('QIR8 - '):  # a page's head, up to its closing blank line
                    head = True
                    continue
                if head:
                    head = line != ' '
                    continue
                if not line.strip():
                    break
                if line.strip('-=_ '):
                    messages.append(line.split('\t')[0])
    return p.returncode, p.stderr.decode('utf-8', 'replace'), written, messages


def weight(message):
    if message.startswith('Fatal'):
        return 4
    if message.startswith('Error'):
        return 3
    if message.startswith('Warning: '):
        return 2 if message[9:].startswith(SAFETY_BELOW_ONE) else 1
    return 0


failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)
        print('FAILED:', what)
    return cond


def heaviest_first(name, messages):
    for before, after in zip(messages, messages[1:]):
        if not expect(weight(after) <= weight(before), '%s: "%s" after the lighter "%s"' % (name, after, before)):
            return


class Lines(list):
    """A project file's lines with the line end it uses (CR LF, or LF as an editor may leave it)."""
    def __init__(self, data):
        self.end = b'\r\n' if b'\r\n' in data else b'\n'
        super().__init__(data.split(self.end))


def lines_of(path):
    with open(path, 'rb') as f:
        return Lines(f.read())


def write(folder, name, lines, changes):
    out = list(lines)
    for number, value in changes.items():
        out[number - 1] = value
    path = os.path.join(folder, name)
    with open(path, 'wb') as f:
        f.write(lines.end.join(out))
    return path


def fixture(source, path):
    return os.path.join(source, path)


def check_complete(qir8, source, folder, data):
    cases = (
        # (file, what must stand in the list)
        ('new_m225_b18_z81.qr8', ['Warning: SH<1 (']),
        ('helical100.qr8', ['Error  : tooth collision da2 ! (Si-Pi)', 'Error  : tooth collision da2 ! (Pi-Pe)']),
    )
    for name, wanted in cases:
        shutil.copy(fixture(source, 'tests/app/fixtures/' + name), folder)
        code, err, written, messages = run(qir8, os.path.join(folder, name), folder)
        expect(code == 0 and written, '%s: report written, exit 0 (got %d: %s)' % (name, code, err[:300]))
        expect(len(messages) > 12, '%s: more than twelve messages listed: %s' % (name, messages))
        for text in wanted:
            expect(any(m.startswith(text) for m in messages), '%s: "%s" listed: %s' % (name, text, messages))
        expect(len(set(messages)) == len(messages), '%s: each message once: %s' % (name, messages))
        heaviest_first(name, messages)
        print('%s: %d messages' % (name, len(messages)))


def check_file_notices(qir8, source, folder, data):
    name = 'helical100.qr8'
    lines = lines_of(fixture(source, 'tests/app/fixtures/' + name))
    plain = write(folder, 'plain.qr8', lines, {})
    code, err, written, without = run(qir8, plain, folder)
    expect(code == 0 and written, 'plain: exit 0 (got %d: %s)' % (code, err[:300]))
    # Switch lines of the main block that hold FALSE: an unknown word there is read as FALSE too, so
    # the set calculates as before, and each line is named.
    switches = [n for n in range(276, 467) if lines[n - 1] == b'FALSE'][:8]
    expect(len(switches) >= 4, 'the set has switch lines: %s' % switches)
    noted = write(folder, 'noted.qr8', lines, {n: b'MAYBE' for n in switches})
    code, err, written, messages = run(qir8, noted, folder)
    expect(code == 0 and written, 'with notices: exit 0 (got %d: %s)' % (code, err[:300]))
    notices = [m for m in messages if any(('line %d:' % n) in m for n in switches)]
    expect(len(notices) == len(switches), 'each switch line named: %s' % notices)
    missing = [m for m in without if m not in messages]
    expect(not missing, 'the notices crowd out nothing: %s missing of %s' % (missing, messages))
    expect(len(messages) == len(without) + len(switches), '%d messages listed, %d + %d expected' %
           (len(messages), len(without), len(switches)))
    heaviest_first('with notices', messages)
    print('%d messages without notices, %d with %d notices' % (len(without), len(messages), len(switches)))


def check_fatal_held(qir8, source, folder, data):
    # Line 114: q of Pi (the member block starts at line 56, 44 lines a member, q its 15th line).
    lines = lines_of(fixture(source, 'tests/support/fixtures/sets/helical_undercut.qr8'))
    path = write(folder, 'stock.qr8', lines, {114: b'10'})
    code, err, written, messages = run(qir8, path, folder)
    expect(written, 'q of Pi 10 mm: the report is written: %s' % err[:300])
    named = [m for m in messages if m.startswith('Error  : q > q max (1): 10 > ')]
    expect(named, 'q of Pi 10 mm: named with the largest q the gear allows: %s' % messages)
    fatal = [m for m in messages if m.startswith('Fatal')]
    expect(fatal, 'q of Pi 10 mm: the report holds a Fatal: %s' % messages)
    expect(code == 4, 'a report that holds a Fatal: exit 4 (got %d: %s)' % (code, err[:300]))
    expect('was written, but' in err and all(m in err for m in fatal),
           'the Fatal messages on standard error: %s' % err[:500])
    heaviest_first('q of Pi 10 mm', messages)
    if named:
        # The largest q named leaves a top land: taken, the gear calculates without the message.
        largest = named[0].split(' > ')[2].split(' ')[0]
        path = write(folder, 'stock.qr8', lines, {114: largest.encode()})
        code, err, written, messages = run(qir8, path, folder)
        expect(code == 0 and not [m for m in messages if 'q > q max' in m or m.startswith('Fatal')],
               'q of Pi %s mm: no message of q, exit 0 (got %d): %s' % (largest, code, messages))
    # The ring of ah22_si28 (line 216: its density) by DIN 3990-41 (line 276: the method): the rim of
    # a ring adds to the mass of the mesh, however light it is.
    lines = lines_of(fixture(source, 'tests/setdrawings/fixtures/ah22_si28.qr8'))
    for density in (b'7.85', b'1.41'):
        path = write(folder, 'light.qr8', lines, {216: density, 276: b'2'})
        code, err, written, messages = run(qir8, path, folder)
        expect(written and not [m for m in messages if 'm red' in m],
               'ring of %s kg/dm3: no message of the reduced mass (exit %d): %s' % (density.decode(), code, messages))


def check_fatal_table(qir8, source, folder, data):
    for name in os.listdir(data):
        if name.endswith(('.dbf', '.hdf', '.err')):
            shutil.copy(os.path.join(data, name), folder)
    lines = lines_of(fixture(source, 'data/example.qr8'))
    bearing = lines.index(b'Lager 1')
    # The viscosity of bearing row 1 below zero: that row's Fatal, the report written.
    path = write(folder, 'badoil.qr8', lines, {bearing + 41: b'-1'})
    code, err, written, messages = run(qir8, path, folder)
    expect(written and code == 4, 'a bearing row\'s Fatal: exit 4 (got %d: %s)' % (code, err[:300]))
    with open(os.path.join(folder, 'qirlife.dbf'), 'r+b') as f:
        f.seek(10)
        f.write(b'\0\0')  # record length 0
    code, err, written, messages = run(qir8, path, folder)
    expect(written and code == 4, 'a Fatal and a damaged table: exit 4 (got %d: %s)' % (code, err[:300]))
    expect('Error # 210' in err and 'qirlife.dbf' in err, 'the table\'s error on stderr: ' + err[:500])
    expect('was written, but' in err, 'the Fatal named on stderr: ' + err[:500])


def main():
    case, qir8, source, data = sys.argv[1:5]
    qir8 = os.path.abspath(qir8)
    with tempfile.TemporaryDirectory() as folder:
        {'complete': check_complete, 'file_notices': check_file_notices, 'fatal_held': check_fatal_held,
         'fatal_table': check_fatal_table}[case](qir8, source, folder, data)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
