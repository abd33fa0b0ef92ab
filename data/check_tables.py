"""Reads every built table with dbfread and compares it with its CSV source: field names, types,
widths, decimals and every value; checks the fatigue load limits of the bearing tables. Fails when
dbfread is missing and CI=true."""
import csv
import glob
import os
import sys

try:
    from dbfread import DBF
except ImportError:
    print("dbfread is not installed")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

src, out = sys.argv[1], sys.argv[2]
failures = []
for path in sorted(glob.glob(f"{src}/*.csv")):
    stem = os.path.splitext(os.path.basename(path))[0]
    with open(path, encoding='utf-8') as f:
        rows = list(csv.reader(f))
    specs = [c.split(':') for c in rows[0]]
    table = DBF(f"{out}/{stem}.dbf", encoding='cp850', char_decode_errors='strict')
    fields = [(fd.name, fd.type, fd.length, fd.decimal_count) for fd in table.fields]
    want = [(n.upper(), t, int(w), int(d) if t in 'NF' else 0) for n, t, w, d in specs]
    if fields != want:
        failures.append(f"{stem}: fields {fields} <> {want}")
        continue
    records = list(table)
    if len(records) != len(rows) - 1:
        failures.append(f"{stem}: {len(records)} records <> {len(rows) - 1} rows")
    for i, (record, row) in enumerate(zip(records, rows[1:]), 2):
        for (name, kind, width, dec), text in zip(want, row):
            value = record[name]
            if kind == 'C':
                ok = (value or '') == text
            elif kind == 'L':
                ok = value == (text.upper() in ('T', 'Y'))
            else:
                # The engine leaves a numeric field blank for 0; the program reads a blank as 0.
                number = 0.0 if value is None else float(value)
                ok = abs(number - float(text)) <= 0.5 * 10 ** -dec
            if not ok:
                failures.append(f"{stem}.csv line {i}: {name} {value!r} <> {text!r}")
# Bearing tables: the fatigue load limit follows ISO 281's rule of thumb from the static rating,
# Cu = C0/22 for ball bearings and C0/8.2 for roller bearings, and every row is marked approximate.
BALL = {'rikula', 'pekula', 'schrkula', 'schrku2'}
ROLLER = {'nadelhul', 'nalaoi', 'zyrola', 'kerola', 'perola', 'nadelk'}
for stem in sorted(BALL | ROLLER):
    path = f"{out}/{stem}.dbf"
    if not os.path.exists(path):
        failures.append(f"{stem}.dbf is missing")
        continue
    divisor = 22 if stem in BALL else 8.2
    for i, record in enumerate(DBF(path, encoding='cp850'), 1):
        c0, cu = float(record['C0'] or 0), float(record['CU'] or 0)
        if c0 <= 0 or abs(cu - c0 / divisor) > 1:
            failures.append(f"{stem} record {i}: Cu {cu} <> C0/{divisor} = {c0 / divisor:.0f}")
        if record['REMARK'] != 'approx.':
            failures.append(f"{stem} record {i}: remark {record['REMARK']!r}")
for f in failures[:40]:
    print(f)
sys.exit(1 if failures else 0)
