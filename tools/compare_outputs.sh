#!/usr/bin/env bash
# Compares two output folders of qir8_all_outputs (e.g. before and after a change that must not
# change any output): lists every file that is missing on one side or differs, and for a differing
# text file its first differing lines (with diff's line numbers). Exit 0 when both folders hold the
# same files byte for byte, 1 when they differ, 2 on wrong use.
#   tools/compare_outputs.sh BEFORE AFTER [LINES]     LINES: differing lines shown per file (5)
set -uo pipefail

if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR [LINES]" >&2
  exit 2
fi
a=${1%/}
b=${2%/}
lines=${3:-5}

# One pass of diff over both trees: "Only in DIR: NAME" and "Files X and Y differ".
report=$(LC_ALL=C diff -rq "$a" "$b" 2>&1)
missing=0
differing=0
while IFS= read -r line; do
  case "$line" in
    "Only in "*)
      dir=${line#Only in }
      name=${dir#*: }
      dir=${dir%%: *}
      echo "ONLY IN ${dir}: ${name}"
      missing=$((missing + 1))
      ;;
    "Files "*" differ")
      pair=${line#Files }
      pair=${pair% differ}
      left=${pair%% and "$b"/*}
      rel=${left#"$a"/}
      differing=$((differing + 1))
      if grep -Iq . "$a/$rel" 2>/dev/null && grep -Iq . "$b/$rel" 2>/dev/null; then
        echo "DIFFERS: $rel (first differing lines)"
        diff -a "$a/$rel" "$b/$rel" | grep -a '^[<>0-9]' | head -n "$((3 * lines))" | sed 's/^/    /'
      else
        echo "DIFFERS: $rel (binary: $(cmp "$a/$rel" "$b/$rel" 2>&1 | head -n 1))"
      fi
      ;;
    "") ;;
    *)
      echo "$line"
      missing=$((missing + 1))
      ;;
  esac
done <<< "$report"

total=$(cd "$a" && find . -type f | wc -l)
echo "compare_outputs: $total files in $a, $differing differing, $missing missing on one side"
[ $differing -eq 0 ] && [ $missing -eq 0 ]
