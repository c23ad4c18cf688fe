#!/usr/bin/env bash
# install_tree.sh CMAKE BUILD_DIR VERSION MAN_SOURCE_DIR
set -uo pipefail
cmake=$1 build=$2 version=$3 man_src=$4
programs=(vltrlog vlrpt recapgen vllogg vlgrph vltrgc vltrtp)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cmake" --install "$build" --prefix "$work/P" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  exit 1
fi
# Moved after installing: the programs find their data from where they are, not from the
# prefix they were installed to.
mv "$work/P" "$work/Q"
P=$work/Q
unset VLTR_SHARE VLTR_KEYS VLTR_SCREEN_DUMP VLTR_SCREEN VLTR_KEYQUEUE

[ -x "$P/bin/vltrlog" ] || fail "no bin/vltrlog"
for exe in "$P"/bin/*; do
  name=$(basename "$exe")
  if [[ " ${programs[*]} " != *" $name "* ]]; then
    fail "bin/$name is not one of the suite's programs"
    continue
  fi
  out=$("$exe" --version 2>&1) || fail "$name --version exited $?"
  [ "$out" = "$name $version" ] || fail "$name --version says \"$out\", not \"$name $version\""
  out=$("$exe" --help 2>&1) || fail "$name --help exited $?"
  grep -q "$name" <<<"$out" || fail "$name --help does not name the program"
done
for page in "$man_src"/*.[1-9]; do
  name=$(basename "$page")
  [ -f "$P/share/man/man${name##*.}/$name.gz" ] || fail "no manual page $name"
done
for doc in README.md LICENSE; do
  [ -f "$P/share/doc/vltr/$doc" ] || fail "no share/doc/vltr/$doc"
done

cd "$work" || exit 1
if ! "$P/bin/vltrlog" --init --sample "$work/log" >"$work/init.log" 2>&1; then
  cat "$work/init.log"
  fail "vltrlog --init --sample from the install tree"
fi
for f in "$P"/share/vltr/*; do
  cmp -s "$f" "$work/log/$(basename "$f")" || fail "logbook lacks the installed $(basename "$f")"
done
[ -s "$work/log/RIDE.DAT" ] || fail "no sample rides"

# The hub starts a calculator from its own folder: Special menu, Gear Calculator.
if [ -x "$P/bin/vltrgc" ]; then
  cd "$work/log" || exit 1
  VLTR_KEYS="Right Right Right Right A-g" VLTR_SCREEN_DUMP="$work/screens" "$P/bin/vltrlog"
  status=$?
  [ $status -eq 3 ] || fail "vltrlog with a used-up key script exited $status, not 3"
  grep -q "Gear Calculator" "$work/screens" || fail "vltrlog did not start vltrgc"
fi

[ $failures -eq 0 ] && echo "install tree at $P: all good"
exit $((failures > 0))
