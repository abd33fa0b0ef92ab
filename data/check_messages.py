"""Finds every calculation message the program can add (the message calls and the guarded
arithmetic of src/) and checks that the built cause and remedy file describes each one, the way the
program looks an entry up (the first 14 characters of the message), and that no two entries give the
same cause.

Usage: check_messages.py <src folder> <built qir8.err>; prints what is missing, exit code 1 then."""
import os
import re
import sys

# Calls whose first argument is the message text itself (a note), or its severity and then the
# text without its prefix; Fatal's text is a fatal message's.
MESSAGE_CALLS = {'AddCalcMessage', 'add', 'Fatal', 'Report'}
# The prefixes the message list makes: (severity, spelling) -> prefix.
PREFIX_OF = {('Note', s): '' for s in ('Standard', 'Short', 'Spaced')}
PREFIX_OF.update({('Warning', s): 'Warning: ' for s in ('Standard', 'Short', 'Spaced')})
PREFIX_OF.update({('Error', 'Standard'): 'Error  : ', ('Error', 'Short'): 'Error: ',
                  ('Error', 'Spaced'): 'Error : ', ('Fatal', 'Standard'): 'Fatal  : ',
                  ('Fatal', 'Short'): 'Fatal: ', ('Fatal', 'Spaced'): 'Fatal  : '})
SEVERITY = r'(?:\w+::)*MessageSeverity::(\w+)\s*,\s*'

# Guarded arithmetic: a non-empty context becomes context + suffix.
CONTEXT_CALLS = {'SqrtChecked': ' (sqrt)', 'SqrtChecked2': ' (sqrt)', 'DivideChecked': ' (div)',
                 'PowerChecked': ' (pow)', 'GuardedQuotient': ' (div)', 'FailedQuotient': ' (div)'}
# Folders whose helpers by a common name (add, Report, Fatal) add to the calculation's message list.
CALC_AREAS = ('kernel', 'foundation')
# A project file's value notes: "line N: ..." with the severity the reader gives the note.
NOTE_SEVERITY = r'note\.severity\s*=\s*(?:\w+::)*MessageSeverity::(\w+)'
# Texts of message boxes, not of the message list.
BOX_CALLS = {'ShowErrorIfEnabled', 'ShowErrorBox', 'ShowMessage', 'ShowNoticeBox', 'ShowTextBox'}
PREFIXES = ('Error  :', 'Fatal  :', 'Warning:', 'Fatal:', 'Error:', 'Error :')
# One literal, or adjacent literals that the compiler joins ("Error  : FH\xE1" "5").
LITERAL = r'("(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*)'
# Messages whose text goes on with a value from a short list: the key holds that value, so each
# completion needs its entry. Other texts that go on with a value before their 14th character
# (a record number, a block name) are found by their beginning.
COMPLETIONS = {
    'Fatal  : z': ['1 < 2!', '2 < 2!'],
}


def strip_comments(text):
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def unescape(literals):
    """The bytes of C++ literals (UTF-8 source, \\xNN for OEM bytes) read as the OEM code page."""
    raw = ''.join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals)).encode('utf-8')
    raw = re.sub(rb'\\x([0-9A-Fa-f]{2})', lambda m: bytes([int(m.group(1), 16)]), raw)
    raw = raw.replace(b'\\"', b'"').replace(b'\\\\', b'\\')
    return raw.decode('cp850')


def prefixes(severity, code, start):
    """The prefixes a message of this severity gets: each spelling its statement names."""
    if severity is None:
        return ['']
    statement = code[start:code.find(';', start)]
    spellings = set(re.findall(r'PrefixSpelling::(\w+)', statement)) or {'Standard'}
    return sorted({PREFIX_OF[(severity, s)] for s in spellings})


# Producers that type a prefix by hand instead of giving the severity.
typed = []
# Messages given as notes: a value formed by rule, said without a class of its own.
notes = set()


def messages(src):
    """(text, where, complete): complete is False when the program appends to the text."""
    typed.clear()
    found = []
    for area in sorted(os.listdir(src)):
        # Every folder and its Qt code: the message calls and guarded arithmetic of any area add to
        # the list; calls by a common name (add, Report, Fatal) and texts kept in variables are the
        # kernel's and the foundation's.
        calc_area = area in CALC_AREAS
        for root, dirs, files in os.walk(os.path.join(src, area)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(root, name)
                code = strip_comments(open(path, encoding='utf-8').read())
                where = os.path.relpath(path, src)
                for m in re.finditer(r'\b(\w+)\(\s*(\{)?\s*(?:' + SEVERITY + r')?(?:std::string\(\s*)?' + LITERAL
                                     + r'\s*(\}?\s*\)?)\s*(.)', code):
                    call, brace, severity = m.group(1), m.group(2), m.group(3)
                    text, closed, after = unescape(m.group(4)), m.group(5).strip().endswith(')'), m.group(6)
                    complete = after != '+' and not (closed and after == '+')
                    if not calc_area and call not in {'AddCalcMessage', 'ArcCosTolerant'} | set(CONTEXT_CALLS):
                        continue
                    if call == 'Fatal':
                        severity = 'Fatal'
                    if call != 'ArcCosTolerant' and text.startswith(PREFIXES) and \
                            (call in CONTEXT_CALLS or call in MESSAGE_CALLS):
                        typed.append(f"{where}: message {text!r} types its prefix: give its severity")
                    if call in CONTEXT_CALLS:
                        if text and (severity is None or brace):
                            # A bare context is an error: the guard replaced a value.
                            for p in prefixes(severity or 'Error', code, m.start()):
                                found.append((p + text + CONTEXT_CALLS[call], where, True))
                    elif call == 'ArcCosTolerant':
                        # A prefix the context begins with is left out: the text carries the arc's own.
                        text = next((text[len(p):] for p in sorted(set(PREFIX_OF.values()), key=len, reverse=True)
                                     if p and text.startswith(p)), text)
                        found.append(('Error  : ' + text + ' arccos(', where, False))
                    elif call == 'AddCalcMessage' or (calc_area and call in MESSAGE_CALLS):
                        for p in prefixes(severity, code, m.start()):
                            found.append((p + text, where, complete))
                        if severity == 'Note':
                            notes.add(text)
                for severity in sorted(set(re.findall(NOTE_SEVERITY, code))):
                    found.append((PREFIX_OF[(severity, 'Standard')] + 'line ', where, False))
                # Whole messages kept in tables and constants: {severity, text}, not a call's context.
                for m in re.finditer(r'([^\s(])\s*\{\s*' + SEVERITY + LITERAL + r'\s*\}', code):
                    if calc_area:
                        found.append((PREFIX_OF[(m.group(2), 'Standard')] + unescape(m.group(3)), where, True))
                if not calc_area:
                    continue
                # Message texts kept in variables or chosen by a condition.
                for m in re.finditer(r'(\w*)\(?\s*' + LITERAL + r'(\s*\)?\s*.)', code):
                    text = unescape(m.group(2))
                    if text.strip() in (p.strip() for p in PREFIXES):
                        continue
                    if text.startswith(PREFIXES) and m.group(1) not in BOX_CALLS | set(CONTEXT_CALLS) \
                            and m.group(1) != 'ArcCosTolerant':
                        found.append((text, where, not m.group(3).endswith('+')))
    return found


def main():
    src, err_path = sys.argv[1], sys.argv[2]
    data = open(err_path, 'rb').read()
    lines = data.decode('cp850').split('\r\n')
    entries = [lines[i:i + 3] for i in range(0, len(lines) - 2, 3)]
    keys = [e[0][:14] for e in entries]
    failures = []
    found = []
    all_messages = set(messages(src))
    failures += sorted(set(typed))
    for text, where, complete in all_messages:
        if not complete and text in COMPLETIONS:
            found += [(text + tail, where, True) for tail in COMPLETIONS[text]]
        else:
            found.append((text, where, complete))
    for text, where, complete in sorted(found):
        # Every message of the list says what it is: "Warning: ", "Error  : ", "Fatal  : " (or the
        # short spellings the cause and remedy file keys some on).
        if not text.startswith(PREFIXES) and text not in notes:
            failures.append(f"{where}: message {text!r} carries no class (Warning, Error, Fatal)")
        if complete or len(text) >= 14:
            ok = text[:14] in keys
        else:
            ok = any(k.startswith(text) for k in keys)
        if not ok:
            failures.append(f"{where}: message {text!r} has no cause and remedy")
    causes = {}
    for e in entries:
        if len(e) < 3 or not e[1].strip() or not e[2].strip():
            failures.append(f"entry {e[0]!r} lacks its cause or remedy")
            continue
        # A cause that only repeats its message in quotes tells the user nothing.
        if '"' + e[0].split(' (')[0].strip() in e[1] or 'outside its valid range' in e[1]:
            failures.append(f"entry {e[0]!r} names no cause of its own")
        if e[1] in causes:
            failures.append(f"entries {causes[e[1]]!r} and {e[0]!r} give the same cause")
        causes.setdefault(e[1], e[0])
    for f in failures:
        print(f)
    print(f"{len(all_messages)} message texts, {len(entries)} entries, {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
