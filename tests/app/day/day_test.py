#!/usr/bin/env python3
"""CTest's entry to the window runs: checks the tools, then runs one case of day_flow.py under a
private X server and accessibility bus.

    day_test.py SCREEN CASE QIR8 DATA_DIR EXAMPLE_QR8 SHOT_DIR

A missing tool fails the test where CI=true and skips it (exit 77) elsewhere."""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"               # the distribution's, which has python3-gi
TOOLS = {"Xvfb": "xvfb", "dbus-daemon": "dbus", "dbus-send": "dbus", "xdotool": "xdotool",
         "import": "imagemagick"}


def missing():
    out = sorted({pkg for exe, pkg in TOOLS.items() if not shutil.which(exe)})
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        out.append("at-spi2-core")
    probe = subprocess.run([PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                           capture_output=True)
    if probe.returncode != 0:
        out.append("python3-gi gir1.2-atspi-2.0")
    # A run in a font set of its own (FONTCONFIG_FILE) names the folder of its fonts.
    fonts = os.environ.get("QIR8_FONT_DIR")
    if fonts and not os.path.isdir(fonts):
        out.append("fonts-noto-cjk")
    return out


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    screen, rest = sys.argv[1], sys.argv[2:]
    lack = missing()
    if lack:
        msg = "missing: apt-get install %s" % " ".join(lack)
        if os.environ.get("CI") == "true":
            print(msg)
            return 1
        print(msg + ": skipped")
        return 77
    # The run's own limit, below CTest's TIMEOUT of the case, so that it ends the program and
    # its X server itself and says where it stood.
    timeout = os.environ.get("QIR8_DAY_TIMEOUT", "240")
    return subprocess.call([PYTHON, os.path.join(HERE, "run-under-xvfb"), "--screen", screen,
                            "--timeout", timeout, "--", PYTHON,
                            os.path.join(HERE, "day_flow.py")] + rest)


if __name__ == "__main__":
    sys.exit(main())
