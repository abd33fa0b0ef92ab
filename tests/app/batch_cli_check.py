"""Runs the built program's command-line modes in a private folder without a display and checks
exit codes, standard error and the files written.

usage: batch_cli_check.py CASE QIR8 EXAMPLE.qr8 FIXTURE_DIR REPORT.txt DATA_DIR [IGES_READER]
(REPORT.txt: the example's hand-checked report, which the text batch must reproduce; DATA_DIR: the
reference tables of the build; IGES_READER: OpenCASCADE's reader of the gear-drawing tests, empty
when it is not built)
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile


def run(qir8, args, cwd, home=None, tmpdir=None):
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = home or cwd
    env['XDG_CONFIG_HOME'] = os.path.join(home or cwd, 'config')
    if tmpdir:
        env['TMPDIR'] = tmpdir
    p = subprocess.run([qir8] + args, cwd=cwd, env=env, capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')


def expect(cond, what):
    if not cond:
        print('FAILED:', what)
        sys.exit(1)


def files(cwd):
    return sorted(f for f in os.listdir(cwd) if f != 'config')


def body_lines(text):
    """The report's lines without the two header lines of each part that name the date, the time
    and the temporary report file."""
    out, skip = [], 0
    for line in text.split('\r\n'):
        if line.startswith('QIR8 - Ravigneux Gear Set V'):
            skip = 2
        if skip:
            skip -= 1
            continue
        out.append(line)
    return out


def check_report(path, expected_path):
    with open(path, 'rb') as f:
        data = f.read()
    text = data.decode('utf-8')  # raises on anything that is not UTF-8
    expect('no. of teeth\tz\t' in text, 'report rows in ' + path)
    with open(expected_path, 'rb') as f:
        expected = f.read().decode('utf-8')
    # The checked copy of the printout; the batch's calculation adds the message section the set
    # calculation left (the checked copy of that beside it, where there is one).
    section = os.path.splitext(expected_path)[0] + '_messages.txt'
    if os.path.exists(section):
        with open(section, 'rb') as f:
            expected += f.read().decode('utf-8')
    got, want = body_lines(text), body_lines(expected)
    for i, (a, b) in enumerate(zip(got, want)):
        expect(a == b, 'line %d of the report: %r, the checked copy has %r' % (i + 1, a, b))
    expect(len(got) == len(want), 'report of %d lines, the checked copy has %d' % (len(got), len(want)))


def missing_reader(what):
    """A reader that is not installed: the check fails under CI, else it is left out."""
    expect(os.environ.get('CI') != 'true', what + ' is missing')
    return None


def check_dxf(switch, path, data):
    try:
        import ezdxf
    except ImportError:
        return missing_reader('ezdxf for /usr/bin/python3')
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    expect(not auditor.errors, '%s: audit errors %s' % (switch, [e.message for e in auditor.errors]))
    # ezdxf 0.18 re-owns the SEQEND of each POLYLINE inside a block (fix code 202): that is the
    # reader's own bookkeeping, every other fix is a fault of the file.
    fixes = [str(f.message) for f in auditor.fixes
             if not (int(f.code) == 202 and 'SEQEND' in str(f.message))]
    expect(not fixes, '%s: audit fixes %s' % (switch, fixes))
    names = {b.name.lower() for b in doc.blocks}
    missing = [e.dxf.name for e in doc.modelspace().query('INSERT') if e.dxf.name.lower() not in names]
    expect(not missing, '%s: every INSERT finds its block: %s' % (switch, missing))
    expect(len(doc.modelspace()) > 0, '%s: entities in the model space' % switch)
    text = data.decode('cp1252', 'replace').lower()
    expect('nan' not in text.split() and 'inf' not in text.split(), '%s: no nan or inf' % switch)


def check_iges(switch, path, reader):
    if not reader:
        return missing_reader("OpenCASCADE's IGES reader")
    env = dict(os.environ)
    env['ASAN_OPTIONS'] = 'detect_leaks=0'  # an outside library's allocations are not ours to check
    p = subprocess.run([reader, path], env=env, capture_output=True, timeout=120)
    expect(p.returncode == 0, '%s: the IGES reader says %s' % (switch, p.stdout.decode('utf-8', 'replace')))


def check_closed_solid(switch, path):
    if not os.path.exists('/usr/bin/admesh'):
        return missing_reader('admesh')
    p = subprocess.run(['/usr/bin/admesh', '-e', '-d', '-v', path], capture_output=True, timeout=120)
    report = p.stdout.decode('utf-8', 'replace')

    def value(name):
        m = re.search(re.escape(name) + r'\s*:\s*([-+0-9.eE]+)', report)
        return float(m.group(1)) if m else None
    values = {name: value(name) for name in (
        'Total disconnected facets', 'Degenerate facets', 'Edges fixed', 'Facets removed', 'Facets added',
        'Facets reversed', 'Backwards edges', 'Normals fixed', 'Number of parts', 'Volume')}
    for zero in ('Total disconnected facets', 'Degenerate facets', 'Edges fixed', 'Facets removed',
                 'Facets added', 'Facets reversed', 'Backwards edges', 'Normals fixed'):
        expect(values.get(zero) == 0, '%s: admesh %s = %s\n%s' % (switch, zero, values.get(zero), report))
    expect(values.get('Number of parts') == 1, '%s: one body\n%s' % (switch, report))
    expect(values.get('Volume', 0) > 0, '%s: a volume\n%s' % (switch, report))


def tree_state(root):
    """Every entry below root with its times, size and contents: a file made and removed again
    changes its folder's time."""
    state = {}
    for folder, dirs, names in os.walk(root):
        st = os.stat(folder)
        state[os.path.relpath(folder, root) + '/'] = (st.st_mtime_ns, st.st_mode)
        for name in names:
            path = os.path.join(folder, name)
            st = os.stat(path)
            with open(path, 'rb') as f:
                state[os.path.relpath(path, root)] = (st.st_mtime_ns, st.st_mode, f.read())
    return state


def set_tree(root, readonly):
    for folder, dirs, names in os.walk(root, topdown=False):
        for name in names:
            path = os.path.join(folder, name)
            mode = os.stat(path).st_mode & 0o777
            os.chmod(path, mode & ~0o222 if readonly else mode | 0o200)
        os.chmod(folder, 0o555 if readonly else 0o755)


def write_config(home, dbf_dir, plt_dir):
    """A configuration of the older, shorter kind (it may end after the VELDRAN directory) that
    names the reference-data folders and leaves the temporary directory unconfigured."""
    values = {16: '', 17: dbf_dir, 31: '', 33: '', 34: plt_dir}
    defaults = ['1', '2', '2', '2', '3', '3', '4', '2', '5', '1', 'TXT8', '1', '0', '', '', '1', '1',
                '3', '1', 'J', '3', '1', 'TRUE', '1', '0', '0', '0', '0', '', '1', '', '', '1', '66',
                '1.02', '0.02', '']
    lines = ['QIR8 configuration', '1.0']
    for number, default in zip(range(3, 40), defaults):
        lines += ['entry %d' % number, values.get(number, default)]
    folder = os.path.join(home, 'config', 'veldran', 'qir8')
    os.makedirs(folder)
    with open(os.path.join(folder, 'qir8.cfg'), 'w') as f:
        f.write('\r\n'.join(lines) + '\r\n')


def check_files_in_place(qir8, cwd, data, report):
    """An installation (the program and its reference data) that a run does not write into,
    writable or not; nothing of ours in the start folder beside the project and the outputs; the
    program's own temporary folder under TMPDIR and gone at the end; the same outputs from a
    read-only installation."""
    tmp = os.path.join(cwd, 'tmp')
    start = os.path.join(cwd, 'work')
    os.mkdir(tmp)
    os.mkdir(start)
    shutil.move(os.path.join(cwd, 'example.qr8'), start)
    outputs = None
    for readonly in (False, True):
        inst = os.path.join(cwd, 'ro' if readonly else 'rw')
        home = os.path.join(inst + '-home')
        os.mkdir(home)
        shutil.copytree(data, os.path.join(inst, 'data'),
                        ignore=shutil.ignore_patterns('CMakeFiles', '*.cmake', 'CTestTestfile.cmake'))
        os.mkdir(os.path.join(inst, 'bin'))
        exe = os.path.join(inst, 'bin', os.path.basename(qir8))
        shutil.copy2(qir8, exe)
        write_config(home, os.path.join(inst, 'data'), os.path.join(inst, 'data'))
        set_tree(inst, readonly)
        for folder, dirs, names in os.walk(inst):
            os.utime(folder, ns=(10**18, 10**18))
        before = tree_state(inst)
        what = 'read-only' if readonly else 'writable'
        try:
            got = {}
            for args, name in ((['/I'], 'example.txt'), (['/CAD1:1'], 'example.dxf')):
                code, out, err = run(exe, ['example.qr8'] + args, start, home=home, tmpdir=tmp)
                step = '%s %s' % (what, args[0])
                expect(code == 0, '%s exits 0 (got %d: %s)' % (step, code, err))
                expect(err == '', '%s: nothing on stderr: %s' % (step, err))
                after = tree_state(inst)
                changed = sorted(k for k in set(after) | set(before) if after.get(k) != before.get(k))
                expect(not changed, '%s: the installation is left as it was: %s' % (step, changed))
                expect(os.listdir(tmp) == [],
                       '%s: the temporary folder is gone: %s' % (step, os.listdir(tmp)))
                path = os.path.join(start, name)
                expect(os.path.exists(path), '%s: %s written' % (step, name))
                with open(path, 'rb') as f:
                    got[name] = f.read()
                expect(sorted(os.listdir(start)) == sorted(['example.qr8'] + list(got)),
                       '%s: nothing else in the start folder: %s' % (step, os.listdir(start)))
            check_report(os.path.join(start, 'example.txt'), report)
            if outputs is not None:
                expect(body_lines(got['example.txt'].decode('utf-8')) ==
                       body_lines(outputs['example.txt'].decode('utf-8')),
                       'the same report from a read-only installation')
                expect(got['example.dxf'] == outputs['example.dxf'],
                       'the same drawing from a read-only installation')
            outputs = got
            for name in got:
                os.remove(os.path.join(start, name))
        finally:
            set_tree(inst, False)


def check_damaged_projects(qir8, cwd, example):
    """A project read only in part is a failed load: exit 1, no report or drawing, the line and the
    reason on stderr. Other line ends and a byte-order mark load; a folder or a FIFO named like the
    project is not a file."""
    with open(example, 'rb') as f:
        good = f.read()
    lines = good.split(b'\r\n')
    spectrum = lines.index(b'Load spectrum')

    def replaced(index, text):
        out = list(lines)
        out[index] = text
        return b'\r\n'.join(out)

    def every_number(text):
        out = list(lines)
        for k in range(7, spectrum):
            if re.fullmatch(rb'-?[0-9]+(\.[0-9]+)?', out[k]):
                out[k] = text
        return b'\r\n'.join(out)

    garbage = b'\r\n'.join(lines[:7]) + b'\r\n' + bytes((k * 37 + 11) % 256 for k in range(20000))
    damaged = [
        ('first100', b'\r\n'.join(lines[:100]) + b'\r\n', 101, 'file ends'),
        ('garbage', garbage, 8, 'no number'),
        ('nan', every_number(b'nan'), 8, 'no number'),
        ('items1000', replaced(spectrum + 2, b'1000'), spectrum + 3, 'more than the file holds'),
        ('items2g', replaced(spectrum + 2, b'2147483647'), spectrum + 3, 'more than the file holds'),
    ]
    for name, data, line, reason in damaged:
        with open(os.path.join(cwd, name + '.qr8'), 'wb') as f:
            f.write(data)
        for switch in ('/I', '/CAD1:1'):
            before = files(cwd)
            code, out, err = run(qir8, [name + '.qr8', switch], cwd)
            expect(code == 1, '%s %s exits 1 (got %d: %s)' % (name, switch, code, err))
            expect(('line %d: ' % line) in err and reason in err,
                   '%s: line %d and "%s" on stderr: %s' % (name, line, reason, err))
            expect(files(cwd) == before, '%s %s writes nothing: %s' % (name, switch, files(cwd)))
    # Line ends LF or CR alone, and a UTF-8 byte-order mark: the same project, the same report.
    reports = {}
    for name, data in (('crlf', good), ('lf', good.replace(b'\r\n', b'\n')),
                       ('cr', good.replace(b'\r\n', b'\r')), ('bom', b'\xef\xbb\xbf' + good)):
        with open(os.path.join(cwd, name + '.qr8'), 'wb') as f:
            f.write(data)
        code, out, err = run(qir8, [name + '.qr8', '/I'], cwd)
        expect(code == 0, '%s exits 0 (got %d: %s)' % (name, code, err))
        with open(os.path.join(cwd, name + '.txt'), 'rb') as f:
            reports[name] = body_lines(f.read().decode('utf-8'))[1:]
    for name in ('lf', 'cr', 'bom'):
        expect(reports[name] == reports['crlf'], name + ': the same report as CR LF')
    os.mkdir(os.path.join(cwd, 'folder.qr8'))
    os.mkfifo(os.path.join(cwd, 'fifo.qr8'))
    for name in ('folder.qr8', 'fifo.qr8'):
        code, out, err = run(qir8, [name, '/I'], cwd)
        expect(code == 1, '%s exits 1 (got %d: %s)' % (name, code, err))
        expect('not a file' in err, '%s: "not a file" on stderr: %s' % (name, err))


def check_short_projects(qir8, cwd, example):
    """An older file that ends at one of the sections after the load spectrum loads (exit 0) and
    is named on stderr and in the report, its missing sections at their start values; a file cut
    inside one of them is refused naming its line. Blank lines after the project are no text; any
    other text there is named with its line and ignored."""
    with open(example, 'rb') as f:
        good = f.read()
    # Counted as an editor counts them: a modification description holds a line break of its own.
    lines = good.split(b'\n')

    def written(name, data):
        with open(os.path.join(cwd, name + '.qr8'), 'wb') as f:
            f.write(data)
        code, out, err = run(qir8, [name + '.qr8', '/I'], cwd)
        report = ''
        if os.path.exists(os.path.join(cwd, name + '.txt')):
            with open(os.path.join(cwd, name + '.txt'), 'rb') as f:
                report = f.read().decode('utf-8')
        return code, err, report

    # (cut after this line, the title of the next section, the sections named)
    boundaries = [(480, b'ISO 7200 Header', 'the title block and all after it'),
                  (487, b'CHANGES', 'the list of changes and all after it'),
                  (507, b'documents', 'the document links and all after it'),
                  (525, b'Lager 1', 'bearing row 1 (Pi) and all after it'),
                  (582, b'Lager 2', 'bearing row 2 (Pe) and all after it'),
                  (639, None, 'the carrier tail (form, coupling shaft, height hC)')]
    for n, title, section in boundaries:
        expect(title is None or lines[n].rstrip(b'\r') == title,
               'line %d of the example is %r (got %r)' % (n + 1, title, lines[n]))
        name = 'cut%d' % n
        for variant, data in (('', b'\n'.join(lines[:n]) + b'\n'),
                              ('blank', b'\n'.join(lines[:n]) + b'\n\r\n  \r\n\r\n')):
            code, err, report = written(name + variant, data)
            said = '%s.qr8 ends before %s: its values are start values' % (name + variant, section)
            expect(code == 0, '%s: exit 0 (got %d: %s)' % (name + variant, code, err))
            expect(said in err, '%s: "%s" on stderr: %s' % (name + variant, said, err))
            expect('Warning: project file ' + said in report, '%s: "%s" in the report' % (name + variant, said))
            expect('no help description' not in report,
                   '%s: the notice has its cause and remedy in the report' % (name + variant))
    # Inside a section: refused naming a line (the end, or a count the rest cannot hold).
    for n in (483, 490, 515, 530, 600, 640):
        name = 'inside%d' % n
        code, err, report = written(name, b'\n'.join(lines[:n]) + b'\n')
        expect(code == 1 and re.search(r'%s\.qr8, line \d+: ' % name, err) and not report,
               '%s: exit 1 naming a line, no report (got %d: %s)' % (name, code, err))
    # After the last line: blank lines are quiet; text is named with its line and ignored.
    code, err, report = written('blanks', good + b'\r\n \t\r\n' * 1000)
    expect(code == 0 and err == '', 'blank lines at the end: exit 0, quiet (got %d: %s)' % (code, err))
    code, err, report = written('trailing', good + b'\r\n' * 1000 + b'0\r\nLager 3\r\n')
    # Lines as an editor counts them: a line feed inside a value ends a line too.
    named = 'trailing.qr8, line %d: text after the last line' % (good.count(b'\n') + 1001)
    expect(code == 0 and named in err,
           'text after the project: exit 0, named with its line (got %d: %s)' % (code, err))
    with open(os.path.join(cwd, 'blanks.txt'), 'rb') as f:
        whole = body_lines(f.read().decode('utf-8'))[1:]
    expect(body_lines(report)[1:] == whole, 'text after the project changes nothing of the report')


def report_rows(path, key):
    """The values of the report rows whose symbol column is key."""
    with open(path, 'rb') as f:
        text = f.read().decode('utf-8')
    return [line.split('\t')[3:] for line in text.split('\r\n')
            if len(line.split('\t')) > 3 and line.split('\t')[1] == key]


def sha256(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def check_life_table(qir8, cwd, data):
    """A life table the load spectrum cannot use, and a project whose life row the table does not
    hold: the report is written and names the table with its row as an "Error" (the planet bearings
    then go without the spectrum's mean torque), standard error names it too, and the run ends with
    exit 3; a table the engine refuses gives the engine's reason on stderr. Neither the project nor
    the table changes."""
    def life_table(damage):
        with open(os.path.join(data, 'qirlife.dbf'), 'rb') as f:
            table = bytearray(f.read())
        damage(table)
        with open(os.path.join(cwd, 'qirlife.dbf'), 'wb') as f:
            f.write(table)

    for name in os.listdir(data):
        if name.endswith(('.dbf', '.hdf', '.err')):
            shutil.copy(os.path.join(data, name), cwd)
    with open(os.path.join(cwd, 'example.qr8'), 'rb') as f:
        project = f.read().decode('latin-1').split('\r\n')
    life_row = int(project[project.index('Load spectrum') + 1])
    with open(os.path.join(data, 'qirlife.dbf'), 'rb') as f:
        good = f.read()
    header_len = good[8] | good[9] << 8
    record_len = good[10] | good[11] << 8
    rows = good[4] | good[5] << 8
    fields = []  # (slot offset, length) of each field descriptor
    for slot in range(32, header_len - 1, 32):
        if good[slot] == 0x0D:
            break
        fields.append((slot, good[slot + 16]))

    def set_field(table, row, field, text):
        start = header_len + (row - 1) * record_len + 1 + sum(n for _, n in fields[:field - 1])
        width = fields[field - 1][1]
        table[start:start + width] = text.rjust(width).encode('ascii')

    def header_length(extra):
        def damage(table):
            table[8] = (header_len + extra) & 0xFF
            table[9] = (header_len + extra) >> 8
        return damage

    def row_count(n):
        def damage(table):
            table[4:8] = n.to_bytes(4, 'little')
        return damage

    def zero_length_field(table):
        # Field 2 (N0F) of no length, its bytes given to the last field: the record length holds.
        table[fields[-1][0] + 16] += fields[1][1]
        table[fields[1][0] + 16] = 0

    def short_field(table):
        table[fields[-1][0] + 16] -= 1

    def all_deleted(table):
        for row in range(rows):
            table[header_len + row * record_len] = ord('*')

    def cut_in_row_2(table):
        del table[header_len + record_len + record_len // 2:]

    def renamed_n0f(table):
        table[fields[1][0]:fields[1][0] + 11] = b'N0_F'.ljust(11, b'\0')

    row = 'Error  : QIRLIFE.DBF row %d !'
    unreadable = 'Error  : QIRLIFE.DBF row %d ! (unreadable)' % life_row
    nothing = lambda t: None
    # (what, damage, life row or None, message in the report, the engine's reason on stderr)
    cases = [
        ('row %d with N0F = 0' % life_row, lambda t: set_field(t, life_row, 2, '0'), None,
         row % life_row, ''),
        ('header length one byte too large', header_length(1), None, unreadable,
         'does not end where the records begin'),
        ('header length one record too large', header_length(record_len), None, unreadable,
         'need %d bytes' % (header_len + record_len + rows * record_len)),
        ('header length 32 bytes too large', header_length(32), None, unreadable, 'need'),
        ('a field of length 0', zero_length_field, None, unreadable, 'has the length 0'),
        ('field lengths short of the record', short_field, None, unreadable, 'field lengths add up to'),
        ('row count 0', row_count(0), None, unreadable, 'more whole records than the header counts'),
        ('row count 1', row_count(1), None, unreadable, 'more whole records than the header counts'),
        ('cut inside row 2', cut_in_row_2, None, unreadable, 'need'),
        ('every row deleted', all_deleted, None, row % life_row + ' (the row is deleted)', ''),
        ('N0F renamed', renamed_n0f, None, row % life_row + ' (no column N0F', ''),
    ] + [('life row %d' % n, nothing, n, row % n, '') for n in (0, -3, rows + 1, 99999)]
    for what, damage, life, message, engine_error in cases:
        life_table(damage)
        lines = list(project)
        if life is not None:
            lines[project.index('Load spectrum') + 1] = str(life)
        with open(os.path.join(cwd, 'life.qr8'), 'wb') as f:
            f.write('\r\n'.join(lines).encode('latin-1'))
        report = os.path.join(cwd, 'life.txt')
        if os.path.exists(report):
            os.remove(report)
        inputs = {name: sha256(os.path.join(cwd, name)) for name in ('life.qr8', 'qirlife.dbf')}
        code, out, err = run(qir8, ['life.qr8', '/I'], cwd)
        expect(code == 3, '%s: exit 3 (got %d: %s)' % (what, code, err))
        expect(os.path.exists(report), '%s: the report is written' % what)
        with open(report, 'rb') as f:
            text = f.read().decode('utf-8')
        expect(message in text, '%s: "%s" in the report' % (what, message))
        expect('qir8: reference table: ' + message in err, '%s: "%s" on stderr: %s' % (what, message, err))
        if engine_error:
            expect('Error # 210' in err and engine_error in err,
                   '%s: the engine names the fault on stderr: %s' % (what, err))
        expect(report_rows(report, 'FlPm') == report_rows(report, 'FlPN'),
               '%s: no spectrum of another row reaches the bearings' % what)
        expect(inputs == {name: sha256(os.path.join(cwd, name)) for name in inputs},
               '%s: the project and the table are unchanged' % what)
    # The same tables whole: the spectrum reaches the bearings and nothing is said of the table.
    life_table(lambda t: None)
    code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
    expect(code == 0 and err == '', 'the whole table: exit 0 (got %d: %s)' % (code, err))
    report = os.path.join(cwd, 'example.txt')
    with open(report, 'rb') as f:
        text = f.read().decode('utf-8')
    expect('QIRLIFE' not in text and 'DBF #' not in text, 'the whole table: no message of it')
    expect(report_rows(report, 'FlPm') != report_rows(report, 'FlPN'),
           'the whole table: the spectrum lowers the bearing load')


def check_spectrum_empty_step(qir8, cwd, example):
    """A load-spectrum item without load changes (N = 0) in a project file is no load step: the
    set calculates as without it (the planet bearings' static safety from the largest torque of the
    real steps, the life, every other row), and the report names the item in a warning."""
    with open(example, 'rb') as f:
        lines = f.read().decode('cp850').split('\r\n')
    at = lines.index('Load spectrum')
    count = int(lines[at + 2])
    # Item 1 without load changes, at a torque above every real step.
    lines[at + 2] = str(count + 1)
    lines[at + 3:at + 3] = ['0.0000000', '900.0000000']
    with open(os.path.join(cwd, 'empty_step.qr8'), 'wb') as f:
        f.write('\r\n'.join(lines).encode('cp850'))
    code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
    expect(code == 0, 'the example exits 0 (got %d: %s)' % (code, err))
    code, out, err = run(qir8, ['empty_step.qr8', '/I'], cwd)
    expect(code == 0, 'the set with an empty step exits 0 (got %d: %s)' % (code, err))
    with open(os.path.join(cwd, 'empty_step.txt'), 'rb') as f:
        text = f.read().decode('utf-8')
    warning = 'Warning: load spectrum: no load changes (N = 0) in item 1, left out'
    expect(warning in text, 'the report names the item: ' + warning)
    rows = 0
    for key in ('S0', 'S', 'L10h', 'KAF', 'KAH', 'FlPm', 'Neq', 'SF', 'SH'):
        got, want = report_rows(os.path.join(cwd, 'empty_step.txt'), key), \
            report_rows(os.path.join(cwd, 'example.txt'), key)
        expect(got == want, '%s rows as without the empty step: %r, not %r' % (key, got, want))
        rows += len(want)
    expect(rows > 0, 'the compared rows are in the report')


def main():
    case, qir8, example, fixtures, report, data = sys.argv[1:7]
    iges_reader = sys.argv[7] if len(sys.argv) > 7 else ''
    cwd = tempfile.mkdtemp(prefix='qir8_cli_')
    try:
        shutil.copy(example, os.path.join(cwd, 'example.qr8'))
        before = files(cwd)
        # The batch reads the project and never writes it: its bytes and its time stay.
        project_state = (sha256(os.path.join(cwd, 'example.qr8')),
                         os.stat(os.path.join(cwd, 'example.qr8')).st_mtime_ns)
        if case == 'text_batch':
            for switches in (['/I'], ['-i'], ['/I', '/NOGUI']):
                target = os.path.join(cwd, 'example.txt')
                if os.path.exists(target):
                    os.remove(target)
                code, out, err = run(qir8, ['example.qr8'] + switches, cwd)
                expect(code == 0, '%s exits 0 (got %d: %s)' % (switches, code, err))
                check_report(target, report)
                with open(target, 'rb') as f:
                    second = f.read().decode('utf-8').split('\r\n')[1]
                expect(second == 'example.txt', 'the header names the report file: %r' % second)
            expect(not [f for f in os.listdir(cwd) if f.startswith('qir8-')], 'temporary folder removed')
            expect(project_state == (sha256(os.path.join(cwd, 'example.qr8')),
                                     os.stat(os.path.join(cwd, 'example.qr8')).st_mtime_ns),
                   'the batch leaves the project as it was')
        elif case == 'files_in_place':
            check_files_in_place(qir8, cwd, data, report)
        elif case == 'missing_project':
            code, out, err = run(qir8, ['missing.qr8', '/I'], cwd)
            expect(code == 1, 'exit 1 (got %d)' % code)
            expect('missing.qr8' in err, 'reason on stderr: ' + err)
            expect(files(cwd) == before, 'no file written: %s' % files(cwd))
        elif case == 'damaged_project':
            check_damaged_projects(qir8, cwd, example)
        elif case == 'short_project':
            check_short_projects(qir8, cwd, example)
        elif case == 'report_blocked':
            os.mkdir(os.path.join(cwd, 'example.txt'))
            code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
            expect(code == 2, 'exit 2 (got %d)' % code)
            expect('not written: a folder stands under the name example.txt' in err,
                   'the reason on stderr: ' + err)
        elif case == 'fatal_project':
            shutil.copy(os.path.join(fixtures, 'zero_teeth.qr8'), cwd)
            code, out, err = run(qir8, ['zero_teeth.qr8', '/I'], cwd)
            expect(code == 2, 'exit 2 (got %d)' % code)
            expect('Fatal  : ' in err, 'the fatal message on stderr: ' + err)
            expect(not os.path.exists(os.path.join(cwd, 'zero_teeth.txt')), 'no report')
        elif case == 'table_error':
            # The working folder holds the reference tables, the life table damaged: the report is
            # written, the table engine's error goes to stderr and the exit code tells of it.
            for name in os.listdir(data):
                if name.endswith(('.dbf', '.hdf', '.err')):
                    shutil.copy(os.path.join(data, name), cwd)
            with open(os.path.join(cwd, 'qirlife.dbf'), 'r+b') as f:
                f.seek(10)
                f.write(b'\0\0')  # record length 0
            code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
            expect(code == 3, 'exit 3 (got %d: %s)' % (code, err))
            expect('Error # 210' in err and 'qirlife.dbf' in err, 'the engine error on stderr: ' + err)
            expect(os.path.exists(os.path.join(cwd, 'example.txt')), 'the report is written')
        elif case == 'life_table':
            check_life_table(qir8, cwd, data)
        elif case == 'spectrum_empty_step':
            check_spectrum_empty_step(qir8, cwd, example)
        elif case == 'cad_dxf':
            code, out, err = run(qir8, ['example.qr8', '/cad1:1'], cwd)
            expect(code == 0, 'exit 0 (got %d: %s)' % (code, err))
            path = os.path.join(cwd, 'example.dxf')
            expect(os.path.exists(path), 'example.dxf written')
            try:
                import ezdxf
            except ImportError:
                if os.environ.get('CI') == 'true':
                    expect(False, 'ezdxf for /usr/bin/python3 is missing')
                sys.exit(77)
            doc = ezdxf.readfile(path)
            auditor = doc.audit()
            expect(not auditor.has_errors, 'DXF audit errors: %s' % [str(e.message) for e in auditor.errors])
            # ezdxf 0.18 re-owns the SEQEND of each POLYLINE inside a block (fix code 202): that
            # is the reader's own bookkeeping, every other fix is a fault of the file.
            fixes = [str(f.message) for f in auditor.fixes
                     if not (int(f.code) == 202 and 'SEQEND' in str(f.message))]
            expect(not fixes, 'DXF audit fixes: %s' % fixes)
            names = {b.name.lower() for b in doc.blocks}
            missing = [e.dxf.name for e in doc.modelspace().query('INSERT') if e.dxf.name.lower() not in names]
            expect(not missing, 'every INSERT finds its block: %s' % missing)
            expect(len(doc.modelspace()) > 0, 'entities in the model space')
        elif case == 'cad_set':
            # The front view on every file device but STL and the small sun's drawings in mesh
            # Si-Pi (24 tooth contact, 25 tooth gap, 26 production drawing, 28 gear wheel, as a
            # closed solid on device 6): each file named after the project and read by an
            # independent reader; index 27 loads the mesh and writes nothing.
            written = {'/CAD1:1': 'example.dxf', '/CAD2:1': 'example.igs', '/CAD5:1': 'example-entities.txt',
                       '/CAD1:24': 'example.dxf', '/CAD1:25': 'example.dxf',
                       '/CAD1:26': 'example.dxf', '/CAD1:28': 'example.dxf', '/CAD2:26': 'example.igs',
                       '/CAD6:28': 'example.stl', '/CAD5:26': 'example-entities.txt'}
            for switch, name in written.items():
                for f in files(cwd):
                    if f != 'example.qr8':
                        os.remove(os.path.join(cwd, f))
                code, out, err = run(qir8, ['example.qr8', switch], cwd)
                expect(code == 0, '%s exits 0 (got %d: %s)' % (switch, code, err))
                expect(files(cwd) == sorted(before + [name]), '%s writes %s: %s' % (switch, name, files(cwd)))
                path = os.path.join(cwd, name)
                with open(path, 'rb') as f:
                    data = f.read()
                expect(len(data) > 1000, '%s: %s is not empty' % (switch, name))
                if name.endswith('.dxf'):
                    check_dxf(switch, path, data)
                elif name.endswith('.igs'):
                    check_iges(switch, path, iges_reader)
                elif switch == '/CAD6:28':
                    check_closed_solid(switch, path)
                elif name.endswith('-entities.txt'):
                    # Only the file is named apart from the report: the drawing names the project.
                    text = data.decode('utf-8', 'replace')
                    expect('-entities.qr8' not in text and '-entities' not in text.replace(name, ''),
                           '%s: the list names the project example.qr8, not its own file' % switch)
                    if switch == '/CAD5:26':
                        expect('example.qr8' in text, '%s: the sheet names example.qr8' % switch)
            for f in files(cwd):
                if f != 'example.qr8':
                    os.remove(os.path.join(cwd, f))
            code, out, err = run(qir8, ['example.qr8', '/CAD1:27'], cwd)
            expect(code == 0, '/CAD1:27 exits 0 (got %d)' % code)
            expect(files(cwd) == before, '/CAD1:27: nothing written: %s' % files(cwd))
            # Index 27 is drawing 4 of the small sun: the mesh is recalculated and nothing drawn, as
            # the README says; it is no index that names nothing.
            expect('index 27 recalculates the mesh Si-Pi and draws nothing' in err
                   and 'names no drawing' not in err, '/CAD1:27: what it did, on stderr: %s' % err)
            # A drawing that has no solid is refused as STL: no file of open shells, a reason on
            # standard error and exit 2.
            for switch in ('/CAD6:1', '/CAD6:24', '/CAD6:25', '/CAD6:26'):
                code, out, err = run(qir8, ['example.qr8', switch], cwd)
                expect(code == 2, '%s exits 2 (got %d: %s)' % (switch, code, err))
                expect(files(cwd) == before, '%s: nothing written: %s' % (switch, files(cwd)))
                expect('no solid' in err, '%s: the reason on stderr: %s' % (switch, err))
        elif case == 'cad_no_drawing':
            for switch, index in (('/CAD1:2', 2), ('/CAD1:0', 0), ('/CAD5:3', 3), ('/CAD6:5', 5),
                                  ('/CAD2:0', 0)):
                code, out, err = run(qir8, ['example.qr8', switch], cwd)
                expect(code == 0, '%s exits 0 (got %d)' % (switch, code))
                expect(files(cwd) == before, '%s: nothing written: %s' % (switch, files(cwd)))
                expect('index %d' % index in err, '%s: a notice on stderr: %s' % (switch, err))
        elif case == 'report_and_entities':
            # The report and the drawing's text entity list are files of two kinds: neither
            # replaces the other, in either order.
            code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
            expect(code == 0, '/I exits 0 (got %d: %s)' % (code, err))
            code, out, err = run(qir8, ['example.qr8', '/CAD5:1'], cwd)
            expect(code == 0, '/CAD5:1 exits 0 (got %d: %s)' % (code, err))
            check_report(os.path.join(cwd, 'example.txt'), report)
            with open(os.path.join(cwd, 'example-entities.txt'), 'rb') as f:
                entities = f.read().decode('utf-8').split('\r\n')
            expect('EOF' in entities, 'the entity list is whole')
            code, out, err = run(qir8, ['example.qr8', '/I'], cwd)
            with open(os.path.join(cwd, 'example-entities.txt'), 'rb') as f:
                expect(f.read().decode('utf-8').split('\r\n') == entities, 'entity list kept')
        elif case == 'template':
            # What the program ships, the template and the example, calculates cleanly: no Error or
            # Fatal, no shaft of its own replaced and no carrier part it cannot make. The template's
            # former tooth counts break the assembly condition ((|zH| + zSe) / q not whole), which
            # the report must say.
            for name, clean in (('null.qr8', True), ('example.qr8', True), ('unassemblable.qr8', False)):
                folder = os.path.dirname(example) if clean else fixtures
                shutil.copy(os.path.join(folder, name), cwd)
                code, out, err = run(qir8, [name, '/I'], cwd)
                expect(code == 0, '%s exits 0 (got %d: %s)' % (name, code, err))
                with open(os.path.join(cwd, name[:-4] + '.txt'), 'rb') as f:
                    text = f.read().decode('utf-8')
                if clean:
                    bad = [l.split('\t')[0] for l in text.split('\r\n')
                           if 'Error' in l or 'Fatal' in l or l.startswith('Warning: dsh')
                           or re.match(r'Warning: (hub|arms|lobes|bores) C-', l)]
                    expect(not bad, '%s reports %s' % (name, bad))
                else:
                    expect('Error  : assembly !' in text, 'the old template breaks the assembly')
        elif case == 'nogui_anywhere':
            for args in (['example.qr8', '/NOGUI', '/I'], ['example.qr8', '/nogui', '/I', '/NOGUI']):
                target = os.path.join(cwd, 'example.txt')
                if os.path.exists(target):
                    os.remove(target)
                code, out, err = run(qir8, args, cwd)
                expect(code == 0, '%s exits 0 (got %d: %s)' % (args, code, err))
                check_report(target, report)
        elif case == 'helical_stl':
            # The gear wheel of a helical set as STL is a straight-toothed prism: the question the
            # window asks, with the answer the batch takes, stands on standard error; a spur set
            # asks nothing.
            sets = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'fixtures', 'sets')
            shutil.copy(os.path.join(sets, 'helical_undercut.qr8'), cwd)
            code, out, err = run(qir8, ['helical_undercut.qr8', '/CAD6:28'], cwd)
            expect(code == 0, '/CAD6:28 exits 0 (got %d: %s)' % (code, err))
            expect(os.path.getsize(os.path.join(cwd, 'helical_undercut.stl')) > 1000, 'the solid is written')
            expect('helix angle beta = 22 deg. Continue ? -> yes' in err, 'the notice on stderr: %r' % err)
            code, out, err = run(qir8, ['example.qr8', '/CAD6:28'], cwd)
            expect(code == 0 and 'helix angle' not in err, 'the spur example asks nothing: %r' % err)
        elif case == 'unformed_stl':
            # A member whose teeth cannot be formed has no solid: a machining allowance of 10 mm on
            # the small sun (its tip circle far beyond the point of its teeth) refuses /CAD6:28, the
            # reason names the member on standard error, no file is written and the run fails; the
            # same set's front view is still drawn.
            sets = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'reports', 'fixtures', 'repro_sets')
            with open(os.path.join(sets, 'ah22-din.qr8'), 'rb') as f:
                lines = f.read().decode('cp850').split('\r\n')
            q_of_si = 69  # line 70: q of Si (line 114 is q of Pi, one member's block further)
            expect(float(lines[q_of_si]) == 0 and float(lines[q_of_si + 44]) == 0, 'q lines of Si and Pi')
            lines[q_of_si] = '10.0000000'
            with open(os.path.join(cwd, 'sun_allowance.qr8'), 'wb') as f:
                f.write('\r\n'.join(lines).encode('cp850'))
            code, out, err = run(qir8, ['sun_allowance.qr8', '/CAD6:28'], cwd)
            expect(code == 2, '/CAD6:28 exits 2 (got %d: %s)' % (code, err))
            expect(not os.path.exists(os.path.join(cwd, 'sun_allowance.stl')), 'no solid written')
            expect('top land < 0 (Si): ' in err and 'not written' in err, 'the reason on stderr: %r' % err)
            code, out, err = run(qir8, ['sun_allowance.qr8', '/CAD1:1'], cwd)
            expect(os.path.exists(os.path.join(cwd, 'sun_allowance.dxf')), 'the front view is drawn: %r' % err)
        elif case == 'cad_bare':
            # No device, or a device that writes no file named after the project.
            for switch in ('/CAD', '/CAD0:1', '-cad3:1', '/CAD4:1', '/CADx:1'):
                code, out, err = run(qir8, ['example.qr8', switch], cwd)
                expect(code == 2, '%s exits 2 (got %d)' % (switch, code))
                expect('Command Line Mode' in err and out == '', '%s: usage on stderr' % switch)
                expect(files(cwd) == before, '%s: nothing written' % switch)
        elif case == 'usage':
            for arg in ('?', '/?'):
                code, out, err = run(qir8, [arg], cwd)
                expect(code == 0, '%s exits 0 (got %d)' % (arg, code))
                lines = out.split('\n')
                expect(lines[0] == 'QIR8 Command Line Mode', 'line 1: ' + out)
                expect(lines[2] == os.path.basename(qir8) + ' Filename [/I] [/CADi:j] [/NOGUI]',
                       'line 3 names the program: ' + lines[2])
                expect(lines[6] == '/CADi:j  -> CAD File', 'line 7: ' + out)
                expect(lines[10].startswith('/NOGUI ') and 'NOGOUI' not in out, 'line 11: ' + out)
                expect(err == '', 'nothing on stderr: ' + err)
                expect(files(cwd) == before, 'nothing written')
            # The README says what the usage text says: every switch and device.
            readme = os.path.join(os.path.dirname(os.path.dirname(example)), 'README.md')
            with open(readme, encoding='utf-8') as f:
                text = f.read()
            for in_usage, in_readme in (('/I ', '/I'), ('/CADi:j', '/CADi:j'), ('/NOGUI', '/NOGUI'),
                                        ('1=DXF', '1 DXF'), ('2=IGS', '2 IGES'),
                                        ('5=TXT (Filename-entities.txt)', '5 text entity list (project-entities.txt)'),
                                        ('6=STL', '6 STL'), ('any position', 'any position'),
                                        ('1 = front view', '1 the front view')):
                expect(in_usage in out, 'usage text names %r' % in_usage)
                expect(in_readme in text, 'README names %r' % in_readme)
        else:
            expect(False, 'unknown case ' + case)
    finally:
        shutil.rmtree(cwd, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
