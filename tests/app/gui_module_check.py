"""The window module of the built program (qir8-gui.so beside it): the batch modes never load Qt,
the process holds one copy of every area (the module carries only the Qt side), and a module that is
missing or cannot be loaded is named on standard error with exit code 1.

usage: gui_module_check.py CASE QIR8 EXAMPLE.qr8
CASE: batch_no_qt, one_copy or missing_module
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_cli_check import expect  # noqa: E402

MODULE = 'qir8-gui.so'

def environment(home, gui=False, loads=False):
    env = dict(os.environ)
    for name in ('DISPLAY', 'WAYLAND_DISPLAY', 'QIR8_ACCESSIBLE_IDS', 'LD_DEBUG', 'LD_PRELOAD'):
        env.pop(name, None)
    env['HOME'] = home
    env['XDG_CONFIG_HOME'] = os.path.join(home, 'config')
    runtime = os.path.join(home, 'runtime')
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env['XDG_RUNTIME_DIR'] = runtime
    env['TMPDIR'] = home
    env['QT_QPA_PLATFORM'] = 'offscreen' if gui else 'none-such'
    if gui:
        env['QIR8_QUIT_WHEN_SHOWN'] = '1'
    if loads:
        # The dynamic loader names every object it maps on standard error.
        env['LD_DEBUG'] = 'files'
    return env

def run(qir8, args, cwd, gui=False, loads=False):
    p = subprocess.run([qir8] + args, cwd=cwd, env=environment(cwd, gui, loads),
                       capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')

def loaded_objects(err):
    """The objects the dynamic loader mapped, from LD_DEBUG=files output."""
    return [m.group(1) for m in re.finditer(r'^\s*\d+:\s+file=(\S+)\s+\[\d+\];\s+(?:needed|dynamically)',
                                            err, re.M)]

def batch_no_qt(qir8, cwd):
    for args, code in ((['example.qr8', '/I'], 0), (['example.qr8', '/CAD5:1'], 0), (['?'], 0),
                       (['/?'], 0), (['noextension'], 0)):
        got, out, err = run(qir8, args, cwd, loads=True)
        expect(got == code, '%s exits %d (got %d): %s' % (args, code, got, err[-2000:]))
        objects = loaded_objects(err)
        expect(any('libstdc++' in o for o in objects), '%s: the loader lists what it maps: %s'
               % (args, err[:2000]))
        qt = [o for o in objects if 'libQt6' in o or MODULE in o or 'libxcb' in o or 'libGL' in o]
        expect(not qt, '%s loads no Qt and no window module: %s' % (args, qt))
        # Nor the workbook writer and its compression and crypto libraries.
        book = [o for o in objects if 'libxlsxwriter' in o or 'libcrypto' in o or 'libminizip' in o]
        expect(not book, '%s loads no workbook writer: %s' % (args, book))
    expect(os.path.isfile(os.path.join(cwd, 'example.txt')), '/I wrote the report')
    expect(os.path.isfile(os.path.join(cwd, 'example-entities.txt')), '/CAD5:1 wrote the list')
    # The refused name says why on standard error (no window to show it in).
    got, out, err = run(qir8, ['noextension'], cwd)
    expect('extension .qr8 missing' in err, 'a name without extension is refused: %r' % err)
    # The same check sees the window load its module and Qt.
    got, out, err = run(qir8, ['example.qr8'], cwd, gui=True, loads=True)
    expect(got == 0 and 'qir8: window shown' in out, 'the window shows (%d): %s' % (got, err[-2000:]))
    objects = loaded_objects(err)
    module = os.path.join(os.path.dirname(os.path.realpath(qir8)), MODULE)
    expect(any(os.path.realpath(o) == module for o in objects), 'the window loads %s: %s'
           % (module, objects))
    expect(any('libQt6Widgets' in o for o in objects), 'the window loads Qt Widgets: %s' % objects)

def symbols(path):
    """(file names, dynamic symbols defined) of an ELF object by readelf: file names are the
    sources of its translation units; defined dynamic symbols as {name: binding}."""
    readelf = shutil.which('readelf')
    expect(readelf is not None, 'readelf (binutils) is installed')
    out = subprocess.run([readelf, '-sW', path], capture_output=True, check=True).stdout.decode()
    files, dynamic, section = set(), {}, ''
    for line in out.splitlines():
        if line.startswith('Symbol table'):
            section = '.dynsym' if "'.dynsym'" in line else '.symtab'
            continue
        f = line.split()
        if len(f) < 8 or not f[0].endswith(':'):
            continue
        kind, bind, ndx, name = f[3], f[4], f[6], f[7]
        if kind == 'FILE' and section == '.symtab':
            files.add(name)
        elif section == '.dynsym' and ndx != 'UND':
            dynamic[name.split('@')[0]] = bind
    return files, dynamic

def undefined_dynamic(path):
    out = subprocess.run(['readelf', '--dyn-syms', '-W', path], capture_output=True,
                         check=True).stdout.decode()
    return {f[7].split('@')[0] for f in (l.split() for l in out.splitlines())
            if len(f) >= 8 and f[0].endswith(':') and f[6] == 'UND'}

def one_copy(qir8, cwd):
    module = os.path.join(os.path.dirname(os.path.realpath(qir8)), MODULE)
    expect(os.path.isfile(module), 'the module %s lies beside the program' % module)
    exe_files, exe_dyn = symbols(qir8)
    mod_files, mod_dyn = symbols(module)
    # A source compiled in a unity batch is named by its batch, which names its target.
    def carries(files, name, target):
        return name in files or any(f.startswith('unity_%s_' % target) for f in files)
    for name, target in (('batch.cpp', 'qir8_app_batch'), ('program_state.cpp', 'qir8_foundation'),
                         ('gear_set.cpp', 'qir8_kernel'), ('engine.cpp', 'qir8_dbf_core')):
        expect(carries(exe_files, name, target), 'the program carries %s' % name)
    for name, target in (('gui_wiring.cpp', 'qir8_app_gui'), ('main_window_qt.cpp', 'qir8_shell_qt'),
                         ('gui_module_entry.cpp', 'qir8_gui')):
        expect(carries(mod_files, name, target), 'the module carries %s' % name)
    # No translation unit in both: a second copy of a source's file-static variables is impossible.
    # The toolchain's start files and the sanitizers' per-object stubs are no state of ours.
    own = {'', 'crtstuff.c', 'crti.S', 'crtn.S'}
    both = sorted(f for f in (exe_files & mod_files) - own
                  if not f.startswith(('asan_', 'ubsan_', 'sanitizer_')))
    expect(not both, 'sources compiled into program and module alike: %s' % both[:20])
    # No object defined strongly in both (weak inline and template copies resolve to the program's
    # first, unique ones to one); the linker's own markers aside.
    linker = {'_edata', '_end', '__bss_start', '_init', '_fini'}
    strong = sorted(n for n, b in mod_dyn.items()
                    if b == 'GLOBAL' and exe_dyn.get(n) == 'GLOBAL' and n not in linker
                    and not n.startswith('__asan') and not n.startswith('__odr_asan')
                    and not n.startswith('__ubsan') and not n.startswith('__sanitizer'))
    expect(not strong, 'symbols defined in program and module alike: %s' % strong[:20])
    # What the module takes from our areas, the program exports.
    ours = sorted(n for n in undefined_dynamic(module) if n.startswith('_ZN4qir8') and n not in exe_dyn)
    expect(not ours, 'the module needs what the program does not export: %s' % ours[:20])
    expect(any(n.startswith('_ZN4qir8') for n in undefined_dynamic(module)),
           'the module uses the areas of the program')

def missing_module(qir8, cwd):
    alone = os.path.join(cwd, 'bin')
    os.mkdir(alone)
    program = os.path.join(alone, 'qir8')
    try:
        os.link(os.path.realpath(qir8), program)
    except OSError:
        shutil.copy2(os.path.realpath(qir8), program)
    for damaged in (False, True):
        beside = os.path.join(alone, MODULE)
        if damaged:
            with open(beside, 'wb') as f:
                f.write(b'not a shared object\n')
        code, out, err = run(program, ['new.qr8'], cwd, gui=True)
        expect(code == 1, 'exit 1 without a loadable module (damaged=%s, got %d): %s'
               % (damaged, code, err))
        where = beside if damaged else os.path.normpath(os.path.join(alone, '..', 'lib', 'qir8', MODULE))
        line = [l for l in err.splitlines() if 'window module' in l]
        expect(line and where in line[0], 'stderr names %s: %s' % (where, err))
        reason = 'invalid ELF header' if damaged else 'No such file or directory'
        expect(reason in line[0] or 'file too short' in line[0], 'with the loader\'s reason: %s' % err)
        expect(not os.path.exists(os.path.join(cwd, 'new.qr8')), 'no project opened or written')
        expect(not [f for f in os.listdir(cwd) if f.startswith('qir8-')], 'temporary folder removed')

def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    case, qir8, example = sys.argv[1:4]
    cwd = tempfile.mkdtemp(prefix='qir8_module_')
    try:
        shutil.copy(example, os.path.join(cwd, 'example.qr8'))
        {'batch_no_qt': batch_no_qt, 'one_copy': one_copy, 'missing_module': missing_module}[case](
            qir8, cwd)
    finally:
        shutil.rmtree(cwd, ignore_errors=True)
    return 0

if __name__ == '__main__':
    sys.exit(main())
