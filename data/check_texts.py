"""Checks the built help and message files: OEM code page with CR LF line ends, an entry for every
help number the program asks for (numbers below 4000 in veldran.hlp, the others in qir8.hlp), and
cause and remedy lines that cannot be mistaken for a message. Whether every message has its entry is
checked by check_messages.py against the program's sources."""
import sys

src, out = sys.argv[1], sys.argv[2]
failures = []


def lines_of(path):
    data = open(path, 'rb').read()
    if b'\n' in data.replace(b'\r\n', b''):
        failures.append(f"{path}: a line does not end with CR LF")
    return data.decode('cp850').split('\r\n')


def number_of(line):
    try:
        return int(line[:4])
    except ValueError:
        return -1


def help_text(lines, n):
    """The text of entry n: the line after its number line; a text on the last line is missing."""
    for i, line in enumerate(lines[:-1]):
        if number_of(line) == n:
            return lines[i + 1] if i + 2 < len(lines) else None
    return None


helpfiles = {'veldran': lines_of(f"{out}/veldran.hlp"), 'qir8': lines_of(f"{out}/qir8.hlp")}
for line in open(f"{src}/help_numbers.txt", encoding='utf-8'):
    if line.startswith('#') or not line.strip():
        continue
    n = int(line)
    lines = helpfiles['veldran' if n < 4000 else 'qir8']
    text = help_text(lines, n)
    if not text or number_of(text) >= 0:
        failures.append(f"help number {n} has no text")

# The help box leaves out a line of 255 characters or more (the size of a text line of the help
# files): such a line would vanish from its entry without a word.
for name, lines in helpfiles.items():
    for i, line in enumerate(lines):
        if len(line) >= 255:
            failures.append(f"{name}.hlp line {i + 1}: {len(line)} characters, the help shows at most 254")

err = lines_of(f"{out}/qir8.err")
keys = {}
for i in range(0, len(err) - 3, 3):
    keys.setdefault(err[i][:14], i)
# Message and description lines alternate: no description may look like a message key.
for i in range(0, len(err) - 3, 3):
    for k in (1, 2):
        if err[i + k][:14] in keys and keys[err[i + k][:14]] != i:
            failures.append(f"qir8.err line {i + k + 1} reads as a message")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
