#!/usr/bin/env bash
# The manual page renders without a warning: groff with every warning on, and mandoc's lint
# at warning level, each where it is installed. Exit code 77 (skipped) without either.
#
# Usage: man_page_lint.sh path/to/synthor.1
set -uo pipefail
page=$1
[ -f "$page" ] || { echo "FAILED: no manual page at $page"; exit 1; }

checked=()
failed=0
if command -v groff >/dev/null; then
  output=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$output" ]; then
    echo "FAILED: groff -ww warns:"
    echo "$output"
    failed=1
  fi
  checked+=(groff)
fi
if command -v mandoc >/dev/null; then
  if ! output=$(mandoc -T lint -W warning "$page" 2>&1) || [ -n "$output" ]; then
    echo "FAILED: mandoc -T lint warns:"
    echo "$output"
    failed=1
  fi
  checked+=(mandoc)
fi
if [ ${#checked[@]} -eq 0 ]; then
  echo "skipped: neither groff nor mandoc is installed (apt-get install groff-base mandoc)"
  exit 77
fi
[ "$failed" -eq 0 ] || exit 1
echo "${checked[*]}: $(basename "$page") renders without warnings"
