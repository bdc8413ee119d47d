#!/usr/bin/env bash
# What `make install` needs and puts in place. A build folder configured as `make` does, with
# GoogleTest and Google Benchmark hidden, still has the program to build and no test to
# build; the install of the build folder given puts the program, its manual page and the
# examples under the prefix, and the installed page renders.
#
# Usage: install_check.sh source-folder build-folder
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d /tmp/synthor-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

hidden="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"
if ! make -s -C "$source" configure BUILD="$work/build" CMAKE_FLAGS="$hidden" >"$work/configure.log" 2>&1
then
  cat "$work/configure.log"
  fail "the build folder could not be configured without GoogleTest"
else
  targets=$(cmake --build "$work/build" --target help)
  grep -qx '\.\.\. synthor' <<<"$targets" || fail "no program target without GoogleTest"
  ! grep -q 'synthor_tests' <<<"$targets" || fail "a test target without GoogleTest"
  # What building the program would run: nothing of GoogleTest.
  if cmake --build "$work/build" --target synthor -- -n 2>&1 | grep -qi 'gtest'; then
    fail "building the program uses GoogleTest"
  fi
fi

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
for file in bin/synthor share/man/man1/synthor.1 share/synthor/examples/shop/shop.def \
  share/synthor/examples/shop/shop_fixed.def share/synthor/examples/shop/schema.def \
  share/synthor/examples/shop/cities.tbl share/synthor/examples/example.def; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/synthor" ] && version=$(cd "$work" && "$prefix/bin/synthor" --version) &&
  [ "$version" = "SYNTHOR 1.01" ] || fail "the installed program does not tell its version"
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/synthor.1" 2>"$work/man.err") ||
    fail "man -l could not show the installed page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man -l warns"; }
  grep -q 'EXIT STATUS' <<<"$page" || fail "the installed page has no EXIT STATUS"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed under a prefix: the program, synthor(1) and the examples"
