"""Each life-table row is consistent: the static end of each life line lies at YNT = (NnF/N0F)^(1/pF)
for the tooth root and ZNT^2 = (NnH/N0H)^(1/pH) for the flank, with the life factors of ISO 6336-2/-3
that the row's SOURCE column names."""
import csv
import re
import sys

failures = []
with open(sys.argv[1], encoding='utf-8') as f:
    rows = list(csv.reader(f))
for row in rows[1:]:
    name, n0f, nnf, pf, n0h, nnh, ph, source = row
    y, z = map(float, re.findall(r'static ([0-9.]+)', source))
    root = (float(nnf) / float(n0f)) ** (1 / float(pf))
    flank = (float(nnh) / float(n0h)) ** (1 / float(ph))
    if abs(root - y) > 1e-3 * y:
        failures.append(f"{name}: T0/Tn root {root:.4f} <> YNT {y}")
    if abs(flank - z * z) > 1e-3 * z * z:
        failures.append(f"{name}: T0/Tn flank {flank:.4f} <> ZNT^2 {z * z}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
