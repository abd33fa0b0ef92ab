"""Installs the built program into a temporary prefix with cmake --install, moves the installed
tree to a second place (so that nothing can point into the first one), and runs it there without
a display: the layout, the text batch of the example, a damaged table in the installed data that
the batch must name (the data come from the installation, not from the build tree), and the
window's start and end, offscreen, from the installed window module.

usage: install_check.py CMAKE BUILD_DIR EXAMPLE.qr8 REPORT.txt MODULE_DIR
(REPORT.txt: the example's hand-checked report, which the installed batch must reproduce;
MODULE_DIR: the window module's folder below the prefix, lib/qir8)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_cli_check import body_lines, check_report, expect  # noqa: E402


def environment(home, gui=False):
    env = dict(os.environ)
    for name in ('DISPLAY', 'WAYLAND_DISPLAY', 'XDG_CONFIG_HOME', 'QIR8_ACCESSIBLE_IDS'):
        env.pop(name, None)
    env['HOME'] = home
    env['XDG_CONFIG_HOME'] = os.path.join(home, 'config')
    runtime = os.path.join(home, 'runtime')
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env['XDG_RUNTIME_DIR'] = runtime
    env['TMPDIR'] = home
    env['QT_QPA_PLATFORM'] = 'offscreen' if gui else 'none-such'
    return env


def built_data(build):
    """The reference data the build made: build/data's files without the build's own tools and
    scripts."""
    folder = os.path.join(build, 'data')
    out = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.endswith('.cmake') and not os.access(path, os.X_OK):
            out[name] = path
    return out


MODULE = 'qir8-gui.so'


def check_layout(prefix, build, module_dir):
    top = module_dir.split('/')[0]
    expect(sorted(os.listdir(prefix)) == sorted(['bin', top, 'share']), 'bin/, %s/ and share/ only: %s'
           % (top, sorted(os.listdir(prefix))))
    expect(os.listdir(os.path.join(prefix, module_dir)) == [MODULE], '%s holds the window module only: %s'
           % (module_dir, os.listdir(os.path.join(prefix, module_dir))))
    with open(os.path.join(build, 'src', 'app', MODULE), 'rb') as a, \
            open(os.path.join(prefix, module_dir, MODULE), 'rb') as b:
        expect(a.read() == b.read(), 'the window module installed as built')
    expect(os.listdir(os.path.join(prefix, 'bin')) == ['qir8'], 'bin/ holds the program only: %s'
           % os.listdir(os.path.join(prefix, 'bin')))
    expect(os.listdir(os.path.join(prefix, 'share')) == ['qir8'], 'share/ holds qir8/ only')
    share = os.path.join(prefix, 'share', 'qir8')
    data = built_data(build)
    for name in ('qir8.err', 'qir8.hlp', 'veldran.hlp', 'null.qr8', 'start.plt', 'qirlife.dbf'):
        expect(name in data, 'the build made %s' % name)
    expect(sorted(os.listdir(share)) == sorted(data),
           'share/qir8 holds the built data, nothing else: %s' % sorted(os.listdir(share)))
    for name, path in data.items():
        with open(path, 'rb') as a, open(os.path.join(share, name), 'rb') as b:
            expect(a.read() == b.read(), '%s installed as built' % name)


def run_batch(qir8, work):
    report = os.path.join(work, 'example.txt')
    if os.path.exists(report):
        os.remove(report)
    p = subprocess.run([qir8, 'example.qr8', '/I'], cwd=work, env=environment(work),
                       capture_output=True, timeout=120)
    return p.returncode, p.stderr.decode('utf-8', 'replace'), report


def in_event_loop(pid, module):
    """True when the program's main thread waits in poll or ppoll with Qt Widgets and the window
    module (that file) loaded."""
    try:
        with open('/proc/%d/maps' % pid) as f:
            maps = f.read()
        widgets = 'libQt6Widgets' in maps and (' ' + module + '\n') in maps
        with open('/proc/%d/syscall' % pid) as f:
            call = f.read().split()
    except OSError:
        return False
    return widgets and bool(call) and call[0] in ('7', '271')


def check_window_start(qir8, work, module):
    """The window starts offscreen with the template project from the installed module, waits for
    the user, and ends on SIGTERM."""
    env = environment(work, gui=True)
    with open(os.path.join(work, 'gui.log'), 'wb') as log:
        p = subprocess.Popen([qir8], cwd=work, env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            deadline = time.monotonic() + 60
            waiting = 0
            while waiting < 2 and time.monotonic() < deadline and p.poll() is None:
                time.sleep(0.2)
                waiting = waiting + 1 if in_event_loop(p.pid, module) else 0
            running = p.poll() is None
            with open(os.path.join(work, 'gui.log'), 'rb') as f:
                out = f.read().decode('utf-8', 'replace')
            expect(running, 'the window runs (ended with %s): %s' % (p.returncode, out))
            expect(waiting >= 2, 'the window waits for the user within 60 s, Qt Widgets and %s loaded: %s'
                   % (module, out))
            p.send_signal(signal.SIGTERM)
            code = p.wait(timeout=30)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
    expect(code == -signal.SIGTERM, 'SIGTERM ends the window (got %s)' % code)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    cmake, build, example, expected, module_dir = sys.argv[1:6]
    root = tempfile.mkdtemp(prefix='qir8_install_')
    try:
        first = os.path.join(root, 'first')
        p = subprocess.run([cmake, '--install', build, '--prefix', first], capture_output=True,
                           timeout=120)
        expect(p.returncode == 0, 'cmake --install: %s' % p.stderr.decode('utf-8', 'replace'))
        check_layout(first, build, module_dir)
        # The installed tree moved: a path to the first prefix kept in the program would now fail.
        prefix = os.path.join(root, 'moved')
        os.rename(first, prefix)
        qir8 = os.path.join(prefix, 'bin', 'qir8')
        work = os.path.join(root, 'work')
        os.mkdir(work)
        shutil.copy(example, os.path.join(work, 'example.qr8'))

        code, err, report = run_batch(qir8, work)
        expect(code == 0, 'the installed batch exits 0 (got %d: %s)' % (code, err))
        check_report(report, expected)
        expect(sorted(os.listdir(work)) == ['example.qr8', 'example.txt', 'runtime'],
               'only the report written: %s' % sorted(os.listdir(work)))

        # Each file of the installed data moved away in turn: where the example's results depend
        # on it (the life table of the load spectrum; the message file, which marks the folder as
        # the data folder) the report names the life table as an error, standard error too, and
        # the run ends with exit 3; every other file leaves the report as it was. The example
        # itself never changes.
        share = os.path.join(prefix, 'share', 'qir8')
        aside = os.path.join(root, 'aside')
        os.mkdir(aside)
        with open(report, 'rb') as f:
            whole = body_lines(f.read().decode('utf-8'))
        with open(os.path.join(work, 'example.qr8'), 'rb') as f:
            example_bytes = f.read()
        needed = {'qirlife.dbf', 'qir8.err'}
        for name in sorted(os.listdir(share)):
            if name.endswith('.qr8'):
                continue  # the template and the example are no reference tables
            os.rename(os.path.join(share, name), os.path.join(aside, name))
            try:
                code, err, moved_report = run_batch(qir8, work)
            finally:
                os.rename(os.path.join(aside, name), os.path.join(share, name))
            with open(moved_report, 'rb') as f:
                text = f.read().decode('utf-8')
            if name in needed:
                expect(code == 3, '%s moved away: exit 3 (got %d: %s)' % (name, code, err))
                expect('Error  : QIRLIFE.DBF not found' in text, '%s moved away: the report names the '
                       'life table' % name)
                expect('qir8: reference table: Error  : QIRLIFE.DBF not found' in err,
                       '%s moved away: stderr names the life table: %s' % (name, err))
            else:
                expect(code == 0 and err == '', '%s moved away: exit 0 (got %d: %s)' % (name, code, err))
                expect(body_lines(text) == whole, '%s moved away: the same report' % name)
        with open(os.path.join(work, 'example.qr8'), 'rb') as f:
            expect(f.read() == example_bytes, 'the example is unchanged')

        # The life table damaged in the installation only: the batch names that very file, so it
        # reads the installed data and not the build's.
        life = os.path.join(prefix, 'share', 'qir8', 'qirlife.dbf')
        with open(life, 'r+b') as f:
            f.seek(10)
            f.write(b'\0\0')  # record length 0
        code, err, report = run_batch(qir8, work)
        expect(code == 3, 'a damaged installed table gives exit 3 (got %d: %s)' % (code, err))
        expect(life in err, 'the error names the installed table %s: %s' % (life, err))

        check_window_start(qir8, work, os.path.join(prefix, module_dir, MODULE))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
