#!/usr/bin/env bash
# Builds every test program with clang and the address and undefined-behaviour sanitizers in a
# build folder of its own and runs the whole suite with CTest.
#   tools/sanitize.sh
# Run after tools/dev.sh (as .ci/run does), which installs the packages of the ordinary build.
# Leaks inside system libraries (fontconfig and the like) are suppressed by
# tools/lsan_suppressions.txt; anything of ours that leaks, overruns or is undefined fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QIR8_SANITIZE_BUILD_DIR:-$root/build-asan}

. "$root/tools/packages.sh"

install_missing "${sanitizer_packages[@]}"
if [ ! -f "$build/build.ninja" ]; then
  # -O1 keeps the instrumented build and its run short; line tables are enough for the reports'
  # file and line; NDEBUG as in the ordinary build. A program's GoogleTest suites run in few
  # processes (cmake/Qir8.cmake, QIR8_TESTS_BY_SUITE): a sanitized program's start is most of a short
  # test's time.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQIR8_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DQIR8_TESTS_BY_SUITE=ON \
    -DCMAKE_CXX_FLAGS="$sanitizer_flags -fno-omit-frame-pointer"
fi
t0=$SECONDS
cmake --build "$build" -j "$(nproc)"
echo "== sanitizer build: $(( SECONDS - t0 )) s"

# Freed memory is held back, poisoned, for 64 MB of later frees rather than the default 256 MB: a
# use of it after that is the only use after free the smaller quarantine misses. A whole set's
# calculation and report in a batch run allocate under 1 MB in all (ASan's exit statistics), so
# 64 MB still spans dozens of calculations. With 256 MB every test program that frees a lot mapped
# and faulted in fresh pages for hundreds of MB: some 10 % of the sanitized tests' processor time
# on a quiet machine (the mesh report and spectrum verdict tests alone on a core: 10.7 s with 256 MB,
# 6.5 s with 64), and on a busy machine page faults slow every process alike.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0:quarantine_size_mb=64
export LSAN_OPTIONS=suppressions=$root/tools/lsan_suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The drawings are read and checked as in the ordinary run but not rendered to PNG again: the
# artefacts to look at come from the ordinary run, and rendering is most of those tests' time.
export QIR8_NO_PNG=1
# The window's long walks are the ordinary run's (tests/sanitized_elsewhere.txt,
# tests/app/CMakeLists.txt): the short walks run here every path of the program only the long walk
# of the first seed took. Run here by hand, that walk takes 4 steps a set, not 12. The corpus replays
# of the fuzzers are not built here: tools/fuzz.sh runs every corpus input through the fuzzers,
# sanitized alike.
export QIR8_WALK_STEPS=${QIR8_WALK_STEPS:-4}
# The long sweeps over the sets and values drawn at random take one draw in four here
# (support/test_support.h, SweepShare): every set, kind of edit and path still runs under the
# sanitizers; the ordinary run takes every draw and checks each result.
export QIR8_SWEEP_SHARE=${QIR8_SWEEP_SHARE:-4}
# The tests write and delete thousands of files (saves, reports, drawings): they are not forced
# to the disk (QIR8_NO_SYNC, src/platform/file_io.h), which beside other work on the machine cost a
# good part of the run waiting for the disk; saves are still replaced atomically.
export QIR8_NO_SYNC=${QIR8_NO_SYNC:-1}
cd "$build"
# The screenshot runs under Xvfb repeat GUI tests that run offscreen here too; as real X clients they
# go through the X keyboard and connection libraries, whose reads of server replies the strict
# string checks reject (a heap overflow reported inside libxkbcommon-x11's strndup). They run in the
# ordinary suite only.
# The tests listed in tests/sanitized_elsewhere.txt run only there too: the program's code they run is
# run here by the other tests (the list says how that is measured and what stays whatever it runs).
elsewhere=$(sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[][\\.*^$+?(){}|]/\\&/g' \
  "$root/tests/sanitized_elsewhere.txt" | paste -sd '|')
# Twice as many tests as cores at once, as in tools/dev.sh: many of them mostly wait.
exec ctest --output-on-failure -j "${QIR8_TEST_JOBS:-$(( $(nproc) * 2 ))}" --timeout 1200 \
  -E "(_xvfb|UnderX)\$|^($elsewhere)\$"
