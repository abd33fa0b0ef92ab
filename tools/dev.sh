#!/usr/bin/env bash
# Set-up, build and run in one command on a fresh Debian 12 machine.
#   tools/dev.sh example   builds qir8 and its data only and runs its main job on data/example.qr8
#   tools/dev.sh test      builds everything and runs every test
# Installs missing Debian packages first (as root, or through sudo). Idempotent: a second run only
# rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QIR8_BUILD_DIR:-$root/build}

packages=(cmake ninja-build lld libocct-data-exchange-dev libtbb-dev g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
  libxlsxwriter-dev python3 python3-dbfread python3-dbf python3-ezdxf python3-numpy python3-matplotlib python3-html5lib
  admesh poppler-utils libdbd-xbase-perl locales xvfb fonts-noto-cjk fonts-liberation2 python3-openpyxl
  libreoffice-calc-nogui dbus at-spi2-core gir1.2-atspi-2.0 python3-gi xdotool imagemagick)

. "$root/tools/packages.sh"

# Builds the targets named (all targets without a name).
configure_and_build() {
  local werror=OFF
  # CI builds without debug information: a third less compile time, the same code and warnings.
  # CI runs a GoogleTest program's suites in few processes (cmake/Qir8.cmake, QIR8_TESTS_BY_SUITE):
  # a program's start is most of a short test's time; elsewhere CTest lists and runs test by test.
  # CI runs no benchmark and does not build them (their 25 programs took 83 s of its build on two
  # cores); every other build of this script builds them.
  local flags=()
  if [ "${CI:-}" = "true" ]; then
    werror=ON
    flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
      -DQIR8_TESTS_BY_SUITE=ON -DQIR8_BUILD_BENCHMARKS=OFF)
  fi
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR8_WERROR=$werror "${flags[@]}"
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  local t0=$SECONDS
  cmake --build "$build" -j "$(nproc)" "${targets[@]}"
  echo "== build: $(( SECONDS - t0 )) s"
}

case "${1:-}" in
  example)
    install_missing "${packages[@]}"
    # Only the program and its reference data: no test or benchmark program.
    configure_and_build qir8 qir8_data
    cd "$build"
    "$build/src/app/qir8" "$root/data/example.qr8" /I
    echo "Report written to $build/example.txt"
    ;;
  test)
    install_missing "${packages[@]}"
    configure_and_build
    cd "$build"
    # Many tests mostly wait (the windows under Xvfb, the accessibility bus, started programs, a
    # lock held by a second process): twice as many tests as cores run at once, so that a waiting
    # test does not hold a core. QIR8_TEST_JOBS sets another number.
    # The tests write and delete thousands of files (saves, reports, drawings): they are not forced
    # to the disk (QIR8_NO_SYNC, src/platform/file_io.h), which beside other work on the machine cost a
    # good part of the run waiting for the disk; saves are still replaced atomically.
    export QIR8_NO_SYNC=${QIR8_NO_SYNC:-1}
    exec ctest --output-on-failure -j "${QIR8_TEST_JOBS:-$(( $(nproc) * 2 ))}" --timeout 600
    ;;
  *)
    echo "usage: tools/dev.sh example|test" >&2
    exit 2
    ;;
esac
