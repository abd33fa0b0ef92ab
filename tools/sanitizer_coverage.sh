#!/usr/bin/env bash
# Checks tests/sanitized_elsewhere.txt: builds every test program with clang's source-based coverage
# (no sanitizers) in a build folder of its own, runs each CTest entry of the sanitizer run on its own
# with the sanitizer run's settings, and counts per entry the branch counters of the program's own
# code (src/) it runs. Names each listed test that runs a counter none of the tests that stay runs;
# exit status 1 then, or when a listed name is no entry of the sanitizer run.
#   tools/sanitizer_coverage.sh
# QIR8_COVERAGE_ENTRIES=FILE runs only the entries whose numbers (first column of
# build-coverage/profiles/entries.txt) FILE lists (a trial of the tool; the verdict then is not one).
# Some ten minutes of eight cores; not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QIR8_COVERAGE_BUILD_DIR:-$root/build-coverage}
profiles=$build/profiles
# The sanitizer run's entries are those of its build (tools/sanitize.sh makes it): a build without
# the sanitizers registers tests that build leaves out.
sanitized=${QIR8_SANITIZE_BUILD_DIR:-$root/build-asan}
if [ ! -f "$sanitized/CTestTestfile.cmake" ]; then
  echo "no sanitizer build in $sanitized: run tools/sanitize.sh first (or set QIR8_SANITIZE_BUILD_DIR)" >&2
  exit 2
fi

. "$root/tools/packages.sh"
install_missing "${sanitizer_packages[@]}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQIR8_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DQIR8_TESTS_BY_SUITE=ON \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate"
fi
cmake --build "$build" -j "$(nproc)"

# The sanitizer run's settings (tools/sanitize.sh).
export CI=true QT_QPA_PLATFORM=offscreen QIR8_NO_PNG=1 QIR8_WALK_STEPS=4 QIR8_SWEEP_SHARE=4 QIR8_NO_SYNC=1
unset DISPLAY WAYLAND_DISPLAY || true
cd "$build"
rm -rf "$profiles"
mkdir -p "$profiles"
ctest --show-only=json-v1 > "$profiles/tests.json"
(cd "$sanitized" && ctest --show-only=json-v1) > "$profiles/sanitized.json"
python3 - "$profiles/tests.json" "$profiles/sanitized.json" > "$profiles/entries.txt" <<'PY'
import json, re, sys
tests = json.load(open(sys.argv[1]))['tests']
sanitized = set(t['name'] for t in json.load(open(sys.argv[2]))['tests'])
for i, t in enumerate(tests, 1):
    if t['name'] in sanitized and not re.search(r'(_xvfb|UnderX)$', t['name']):
        print(i, t['name'], sep='\t')
PY
# Each entry alone, its processes' profiles merged into a folder of its own (a program's processes
# into one file: %m).
run_entry() {
  local i=$1 dir=$profiles/$1
  mkdir -p "$dir"
  LLVM_PROFILE_FILE="$dir/%4m.profraw" ctest -I "$i,$i" --timeout 1800 > "$dir/ctest.log" 2>&1 || true
}
export -f run_entry
export profiles
cut -f1 "${QIR8_COVERAGE_ENTRIES:-$profiles/entries.txt}" | xargs -P "$(nproc)" -I{} bash -c 'run_entry {}'
python3 "$root/tools/sanitizer_coverage.py" "$build" "$profiles" "$root/tests/sanitized_elsewhere.txt"
