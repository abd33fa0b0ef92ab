"""Values the program itself proposed or saved, run through the text batch: the set opens and
calculates (exit 0), and a value whose range depends on other values of the set is judged by the
calculation, which names it with the limits it forms now.

usage: own_values_check.py CASE QIR8 EXAMPLE.qr8 SAVED_SETS_FOLDER

  saved_ring     a helical ring set saved through the window's forms (its k of H, -16, the proposal
                 of the time) opens; the calculation names the count with the ring's limits; with
                 the proposal on, the ring's count is -15, whose anvils touch between its tip and root
                 circles, and nothing is named
  cut_teeth      the example with "Input DM and k" and Si cut from 30 to 18 teeth, as the program
                 saves it (its k 5 kept, the new tip diameter): opens, the calculation names k
  stale_tip      the example's Si changed to 60 teeth outside the window, its stored tip diameter of
                 30 teeth left, k the proposal for 60 teeth: opens without a word about k
  tip_reduction  the example's module made smaller outside the window, a tip reduction left beyond
                 it: opens, the calculation names it
"""
import os
import re
import subprocess
import sys
import tempfile

# Lines of data/example.qr8 and of the saved helical ring set (the same layout).
MN, Z_SI, DA_SI, K_SI, K_H, KMN_SE, SIZES_SOURCE = 31, 57, 66, 88, 220, 273, 291


def read_lines(path):
    with open(path, 'rb') as f:
        return re.split(rb'(\r\n|\r|\n)', f.read())


def run(qir8, source, changes, folder):
    parts = read_lines(source)
    for line, value in changes.items():
        parts[2 * (line - 1)] = value.encode('cp850')
    path = os.path.join(folder, 'probe.qr8')
    with open(path, 'wb') as f:
        f.write(b''.join(parts))
    env = dict(os.environ)
    env.pop('DISPLAY', None)
    env['QT_QPA_PLATFORM'] = 'none-such'
    env['HOME'] = folder
    env['XDG_CONFIG_HOME'] = os.path.join(folder, 'config')
    p = subprocess.run([qir8, path, '/I'], cwd=folder, env=env, capture_output=True, timeout=120)
    report = os.path.join(folder, 'probe.txt')
    text = ''
    if os.path.exists(report):
        with open(report, 'rb') as f:
            text = f.read().decode('utf-8', 'replace')
        os.remove(report)
    return p.returncode, p.stderr.decode('utf-8', 'replace'), text


def messages(text):
    return [m.split('\t')[0] for m in text.splitlines() if re.match(r'(Fatal|Error|Warning)', m)]


def row(text, label):
    for line in text.splitlines():
        if line.startswith(label + '\t'):
            return [v.strip() for v in line.split('\t')[3:]]
    return []


failures = 0


def expect(ok, what, r):
    global failures
    if not ok:
        failures += 1
        code, err, text = r
        print('FAILED: %s\n  exit %d\n  stderr: %s\n  report messages: %s' % (what, code, err.strip(), messages(text)))


def span_messages(text):
    return [m for m in messages(text) if ' k of ' in m or 'kmn >' in m]


def saved_ring(qir8, example, saved, folder):
    ring = os.path.join(saved, 'helical100.qr8')
    r = run(qir8, ring, {}, folder)
    expect(r[0] == 0 and 'line %d' % K_H not in r[1] and
           span_messages(r[2]) == ['Error  : k of H = -16 outside -15 .. -13 !'],
           'the saved ring set opens and its k of H is named with the ring\'s limits', r)
    r = run(qir8, ring, {SIZES_SOURCE: '1'}, folder)
    k = row(r[2], 'no. of teeth measured\tk\t')
    w = row(r[2], 'span measurement, theor.\tW\tmm')
    expect(r[0] == 0 and k[3:4] == ['-14'] and w[3:4] == ['-169.10'] and span_messages(r[2]) == [],
           'the ring\'s proposal is the count of its formula, on its flanks: k -14, W -169.10 mm (got k %s, W %s)'
           % (k, w), r)


def cut_teeth(qir8, example, saved, folder):
    # What File > Save writes after the calculation: Si's tip diameter for 18 teeth.
    r = run(qir8, example, {SIZES_SOURCE: '0', K_H: '-11', Z_SI: '18'}, folder)
    tip = row(r[2], 'tip diameter\tda max\tmm')
    expect(r[0] == 0 and tip, 'the example with Si of 18 teeth calculates', r)
    if not tip:
        return
    r = run(qir8, example, {SIZES_SOURCE: '0', K_H: '-11', Z_SI: '18', DA_SI: tip[0]}, folder)
    expect(r[0] == 0 and 'line %d' % K_SI not in r[1] and
           span_messages(r[2]) == ['Error  : k of Si = 5 outside 1 .. 4 !'] and 'Warning: k measure (Si)' in messages(r[2]),
           'Si cut to 18 teeth with its k 5 opens and the calculation names k', r)


def stale_tip(qir8, example, saved, folder):
    r = run(qir8, example, {Z_SI: '60'}, folder)
    k = row(r[2], 'no. of teeth measured\tk\t')
    expect(r[0] == 0 and k[:1] == ['8'], 'Si of 60 teeth is proposed 8 teeth (got %s)' % k, r)
    r = run(qir8, example, {SIZES_SOURCE: '0', K_H: '-11', Z_SI: '60', K_SI: '8'}, folder)
    expect(r[0] == 0 and 'line %d' % K_SI not in r[1] and span_messages(r[2]) == [],
           'Si of 60 teeth with the tip of 30 left in the file takes its proposal k 8', r)


def tip_reduction(qir8, example, saved, folder):
    r = run(qir8, example, {MN: '1.5', KMN_SE: '1.6'}, folder)
    expect(r[0] == 0 and 'line %d' % KMN_SE not in r[1] and span_messages(r[2]) == ['Warning: kmn > mn !  (Se)'],
           'a tip reduction beyond the module made smaller opens and is named', r)
    r = run(qir8, example, {MN: '1.5', KMN_SE: '1.5'}, folder)
    expect(r[0] == 0 and span_messages(r[2]) == [], 'a tip reduction of one module is taken without a word', r)


def main():
    case, qir8, example, saved = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as folder:
        {'saved_ring': saved_ring, 'cut_teeth': cut_teeth, 'stale_tip': stale_tip,
         'tip_reduction': tip_reduction}[case](qir8, example, saved, folder)
    print('%s: %d failures' % (case, failures))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
