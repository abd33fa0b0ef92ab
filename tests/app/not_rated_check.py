"""Sets whose teeth or planet bearing carry nothing to rate, run through the text batch on copies.

usage: not_rated_check.py CASE QIR8 REPRO_SETS_FOLDER

  no_tooth     the example with one tooth more on Pe (ex-pin03-zpe19): the formed ring shift leaves
               the ring a tooth thickness sn of -0.84 mm; the ring is named with its value as an
               Error, the mesh Pe-H is not rated (its Error says why) and no safety of it is warned
  idle_planet  drive 4-3-2-1 of helical100 (helical100-idle-planet): the inner planet carries no
               load; its bearing page prints no load, safety or life but "not rated" with the
               reason (the example's bearings, loaded, are rated: app.cli.bearing_rows_spectrum)
"""
import os
import shutil
import sys
import tempfile

from file_values_check import expect, messages, report_numbers, run


def copy(folder, repro, name):
    path = os.path.join(folder, name)
    shutil.copyfile(os.path.join(repro, name), path)
    return path


def no_tooth(qir8, repro, folder):
    failures = 0
    code, err, text, _ = run(qir8, copy(folder, repro, 'ex-pin03-zpe19.qr8'), folder)
    listed = messages(err, text)
    sn = [m for m in listed if m.startswith('Error  : sn <= 0 (H) = -0.84')]
    not_rated = [m for m in listed if m == 'Error  : strength and life not rated: no tooth (2) (Pe-H)']
    warned = [m for m in listed if ('SH<1' in m or 'SF<1' in m) and ('PeH' in m or '-H=' in m or 'Pe-H' in m)]
    failures += expect(code == 0 and sn and not_rated and not warned,
                       'a ring of no tooth thickness is named, its mesh not rated', code, err, text)
    # Its thickness row still prints what was formed, with the Error beside it.
    failures += expect(report_numbers(text, 'sn nom')[3] < 0, 'the ring\'s sn nom is printed as formed', code, err, text)
    return failures


def idle_planet(qir8, repro, folder):
    code, err, text, _ = run(qir8, copy(folder, repro, 'helical100-idle-planet.qr8'), folder)
    pi = text[text.find('BEARING SPECS planet Pi'):]
    pi = pi[:pi.find('\n\n')]
    failures = expect(code == 0 and 'not rated: planet Pi carries no load in this drive' in pi and
                      not report_numbers(pi, 'S0') and not report_numbers(pi, 'L10h'),
                      'the idle planet\'s bearing is not rated', code, err, text)
    return failures


def main():
    case, qir8, repro = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    with tempfile.TemporaryDirectory() as folder:
        failures = {'no_tooth': no_tooth, 'idle_planet': idle_planet}[case](qir8, repro, folder)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
