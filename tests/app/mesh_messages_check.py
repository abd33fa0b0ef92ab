"""Changes one line of a copy of the example project at a time and runs the text batch on it: what the
pair calculation of a mesh says, and every typed value the calculation replaces, must stand in the
report's message list after the set calculation.

usage: mesh_messages_check.py QIR8 EXAMPLE.qr8

Each case gives the lines changed (1-based; the member block starts at line 56 (Si), 44 lines a
member, Di is its 30th line, the chamfer its 44th; dB of Si..Se are lines 456..460, dshPi line 461),
the values put there, and the messages expected. A mesh's message ends with the mesh's name, stands once, and before every message of the
set of its weight that names no mesh (the typed values replaced, the bearings', the set checks' of a member); the list stands
heaviest first (Fatal, Error, a safety below 1, the other warnings, notes).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MESHES = ('Si-Pi', 'Pi-Pe', 'Pe-H', 'Se-Pe')
MESH_SUFFIX = re.compile(r' \((%s)\)$' % '|'.join(re.escape(m) for m in MESHES))

# The load spectrum's load changes N (lines 470, 472 ... 478) set to 0: the set without its spectrum,
# whose pair calculations rate each mesh once. Line 291: the measuring sizes as typed, not formed.
NO_SPECTRUM = {n: '0' for n in (470, 472, 474, 476, 478)}
TYPED_SIZES = {291: '0'}

# A typed value the set calculation puts another value over: the member, the field, both values
# ("typed -> used").
REPLACED = [
    ('Di of Pi beyond its root circle (27.04 mm): the bore', {129: '28'},
     ['Warning: Di of Pi 28 -> 19 mm !']),
    ('Di of Si beyond its root circle, no bore: none', {85: '60'},
     ['Warning: Di of Si 60 -> 0 mm !']),
    ('the ring\'s rim inside its root circle (-132.28 mm): none, then the outer diameter dB', {217: '-130'},
     ['Warning: Di of H -130 -> -148 mm !']),
    ('the ring\'s rim outside its outer diameter dB: dB', {217: '-170'},
     ['Warning: Di of H -170 -> -148 mm !']),
    ('a chamfer of Pi wider than 0.4 b: none', {143: '20'},
     ['Warning: chamfer of Pi 20 -> 0 mm !']),
    ('the shaft of Pi beyond its root circle: the bore', {461: '40'},
     ['Warning: dshPi 40 -> 19 mm !']),
    # Line 276 the strength method (1 DIN 3990, 3 Input K,Y,Z), 310 and 311 the offset s and the
    # pinion shaft dsh of Si-Pi. DIN 3990 bends the pinion with its root (27.04 mm) at the most.
    ('the pinion shaft of Si-Pi beyond the pinion\'s root by DIN 3990: the root', {276: '1', 310: '30', 311: '1000'},
     ['Warning: dsh of Si-Pi 1000 -> 27 mm !', 'Warning: SH<1 (SH-Si=0.88) !', 'Warning: SH<1 (SH-Pi-SiPi=0.83) !']),
]

# What a mesh's pair calculation says, as the set's list names it (Pi is gear 1 of Si-Pi and Pi-Pe).
PAIR = [
    ('a rim beyond the root circle, without the spectrum', {**NO_SPECTRUM, 129: '28'},
     ['Error  : di > df ! (1) (Si-Pi)', 'Warning: di > df ! (1) (Si-Pi)', 'Error  : di angepa\u00dft ! (Si-Pi)']),
    ('a bore of Si above 0.6 df', {456: '35'}, ['Warning: d bore > 0.6 df (2) (Si-Pi)']),
    ('a bore of Pi leaving a thin rim', {457: '25'},
     ['Error  : YB: sR/ht <= 0.5 ! (Si-Pi)', 'Error  : YB: sR/ht <= 0.5 ! (Pi-Pe)']),
    ('a thin bore section for the torque', {457: '27'},
     ['Error  : tau(df-dbore)>Sig.FE*0.7 (Si-Pi)', 'Error  : tau(df-dbore)>Sig.FE*0.7 (Pi-Pe)']),
    ('a root roughness outside the ISO method\'s range (an Error)', {75: '50'}, ['Error  : YRrelT: Rz > 40 ! (Si-Pi)']),
    ('a Poisson ratio of 0', {83: '0'}, ['Error  : mue <= 0 ! (Si-Pi)']),
    ('a number of teeth spanned far off', {**TYPED_SIZES, 88: '1'}, ['Warning: no. of teeth measured 2 ! (Si-Pi)']),
    ('no pinion shaft of Si-Pi by ISO 6336, an offset s: the root', {310: '30'},
     ['dsh 0 -> 27 mm (root diameter df1) (Si-Pi)']),
    ('the factors entered (Input K,Y,Z) on rims thinned by the planet bearings', {276: '3'},
     ['Warning: K,Y,Z without YB (1) = 1.258 ! (Si-Pi)', 'Warning: K,Y,Z without YB (1) = 1.258 ! (Pi-Pe)',
      'Warning: K,Y,Z without YB (2) = 1.248 ! (Pi-Pe)', 'Warning: K,Y,Z without ZD = 1.035 ! (Pi-Pe)',
      'Warning: K,Y,Z without YB (1) = 1.248 ! (Pe-H)']),
]


# A set with many messages of its own (tests/app/fixtures/unassemblable.qr8): they all stand, and so
# do the meshes' (an error of the ring's tip among them), heaviest first.
FULL_LIST = [
    'Error  : assembly !', 'Warning: hub C-i (dshSi) > root circle H !', 'Warning: hub C-m (dshSi) > planet circle !',
    'Warning: hub C-e (dshSe) > root circle H !', 'Warning: b < b min. (Si)', 'Warning: b < b min. (Pi)',
    'Warning: b < b min. (Se)', 'Warning: eps.beta < 1 ! (Si-Pi)', 'Warning: spec.sliding > 2 ! (Si-Pi)',
    'Warning: Ft/b*KA < 100 ! (Si-Pi)', 'Warning: eps.beta < 1 ! (Pi-Pe)', 'Warning: spec.sliding > 2 ! (Pi-Pe)',
]


def weight(message):
    if message.startswith('Fatal'):
        return 4
    if message.startswith('Error'):
        return 3
    if message.startswith('Warning: '):
        return 2 if message[9:].startswith(('SH<1', 'SF<1', 'S0<1', 'S<1', 'D F > 1', 'D H > 1', 'D F static', 'D H static')) else 1
    return 0


def out_of_order(messages):
    """The first message that stands after a lighter one, or None."""
    for before, after in zip(messages, messages[1:]):
        if weight(after) > weight(before):
            return after
    return None


def run(qir8, project, cwd):
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = cwd
    env['XDG_CONFIG_HOME'] = os.path.join(cwd, 'config')
    p = subprocess.run([qir8, project, '/I'], cwd=cwd, env=env, capture_output=True, timeout=120)
    report = os.path.join(cwd, os.path.splitext(os.path.basename(project))[0] + '.txt')
    messages = []
    if os.path.exists(report):
        with open(report, 'rb') as f:
            text = f.read().decode('utf-8', 'replace').replace('\r\n', '\n')
        os.remove(report)
        if 'REMARKS, WARNINGS AND ERROR MESSAGES' in text:
            section = text.split('REMARKS, WARNINGS AND ERROR MESSAGES\n', 1)[1]
            # A message line carries its cause and remedy after tabs; the section ends at a blank line.
            for line in section.split('\n'):
                if not line.strip():
                    break
                messages.append(line.split('\t')[0])
    return p.returncode, p.stderr.decode('utf-8', 'replace'), messages


def variant(lines, values, folder):
    changed = list(lines)
    for line, value in values.items():
        changed[line - 1] = value
    path = os.path.join(folder, 'probe.qr8')
    with open(path, 'wb') as f:
        f.write(('\r\n'.join(changed) + '\r\n').encode('cp850'))
    return path


def check(name, code, err, messages, expected):
    problems = []
    if code != 0:
        problems.append('exit %d: %s' % (code, err.strip()[:200]))
    for text in expected:
        if text not in messages:
            problems.append('%r not in the list' % text)
    twice = sorted({m for m in messages if messages.count(m) > 1})
    if twice:
        problems.append('more than once: %s' % twice)
    for i, m in enumerate(messages):
        if m in expected and MESH_SUFFIX.search(m):
            before = [u for u in messages[:i] if not MESH_SUFFIX.search(u) and weight(u) == weight(m)]
            if before:
                problems.append('%r after the set\'s %r' % (m, before[0]))
    if out_of_order(messages):
        problems.append('%r after a lighter message' % out_of_order(messages))
    for p in problems:
        print('FAILED: %s: %s\n  list: %s' % (name, p, messages))
    return not problems


def main():
    qir8, example = sys.argv[1:3]
    with open(example, 'rb') as f:
        lines = f.read().decode('cp850').replace('\r\n', '\n').rstrip('\n').split('\n')
    passed = {'typed values replaced': 0, 'pair messages': 0}
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for kind, cases in (('typed values replaced', REPLACED), ('pair messages', PAIR)):
            for name, values, expected in cases:
                code, err, messages = run(qir8, variant(lines, values, folder), folder)
                if check(name, code, err, messages, expected):
                    passed[kind] += len(expected)
                else:
                    failed += 1
        full = os.path.join(folder, 'unassemblable.qr8')
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures', 'unassemblable.qr8'), full)
        code, err, messages = run(qir8, full, folder)
        missing = [m for m in FULL_LIST if m not in messages]
        ring = [m for m in messages if m.startswith('Error') and m.endswith('(Pe-H)')]
        if code != 0 or missing or not ring or len(messages) <= len(FULL_LIST) or out_of_order(messages):
            failed += 1
            print('FAILED: a set of many messages: exit %d, missing %s, the ring\'s error %s, %s' %
                  (code, missing, ring, messages))
    print('in the list: %d typed values replaced (%d places), %d pair messages (%d cases); %d cases failed' %
          (passed['typed values replaced'], len(REPLACED), passed['pair messages'], len(PAIR), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
