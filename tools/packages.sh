# Sourced by the tools: install_missing PACKAGE... installs the Debian packages that are not yet
# installed (as root, or through sudo), in one apt-get run; does nothing when all are there.
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the sanitizer builds (tools/fuzz.sh, tools/sanitize.sh) compile with: clang, address and
# undefined-behaviour sanitizers, undefined behaviour ending the program at once.
sanitizer_packages=(cmake ninja-build lld clang libclang-rt-14-dev libgtest-dev libgmock-dev)
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
