#!/usr/bin/env bash
# Builds the libFuzzer programs (DBF engine, HP-GL viewer) with clang (address and undefined-behaviour
# sanitizers) and runs each from its corpus in tests/fuzz/corpus/<name>/ for a while.
#   tools/fuzz.sh [seconds]   seconds of a core per fuzzer, default 30
# New inputs go to a scratch folder, never into the corpus; an input that fails is written to
# <build>/artifacts/ and ends the script with a non-zero code: add it to the corpus once mended,
# so that every build replays it. Installs clang and its runtimes first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QIR8_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-30}

. "$root/tools/packages.sh"

install_missing "${sanitizer_packages[@]}"
# Configured every time, so that a build folder of an earlier area list takes the current one.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQIR8_FUZZ=ON -DQIR8_AREAS="foundation;platform;dbf;graphics" -DQIR8_BUILD_GUI=OFF \
  -DQIR8_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizer_flags" >/dev/null

targets=()
for src in "$root"/tests/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

mkdir -p "$build/artifacts" "$build/logs"
# The fuzzers run side by side, all at once, each one's output shown when it ends. With more
# fuzzers than cores each runs longer by as much as it shares its core, so that each still gets
# its seconds of a core (three on two cores: 45 s each, where two and then one took 60 s).
jobs=${#targets[@]}
cores=$(nproc)
if [ "$jobs" -gt "$cores" ]; then
  seconds=$(( (seconds * jobs + cores - 1) / cores ))
fi
fuzz_one() {
  local t=$1 corpus="$root/tests/fuzz/corpus/${1%_fuzz}" scratch
  scratch=$(mktemp -d)
  echo "== $t: $seconds s from $corpus"
  local got=0
  UBSAN_OPTIONS=print_stacktrace=1 "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
    "$scratch" "$corpus" || got=$?
  rm -rf "$scratch"
  return $got
}
status=0
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ]; do
  batch=("${pending[@]:0:$jobs}")
  pending=("${pending[@]:$jobs}")
  pids=()
  for t in "${batch[@]}"; do
    fuzz_one "$t" >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    t=${batch[$k]}
    if wait "${pids[$k]}"; then
      cat "$build/logs/$t.log"
    else
      cat "$build/logs/$t.log"
      echo "== $t failed; the input is in $build/artifacts/" >&2
      status=1
    fi
  done
done
exit $status
