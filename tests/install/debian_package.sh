#!/usr/bin/env bash
# debian_package.sh DIR: the packages make deb left in DIR: the programs under /usr with
# their library dependencies, the shared C++ runtime, the data, pages, completions and
# copyright in place, every program hardened, and their debug symbols in the -dbgsym package.
set -uo pipefail
dir=$1
programs=(vltrlog vlrpt recapgen vllogg vlgrph vltrgc vltrtp)
deb=$(ls "$dir"/vltr_*.deb 2>/dev/null | head -1)
dbgsym=$(ls "$dir"/vltr-dbgsym_*.deb "$dir"/vltr-dbgsym_*.ddeb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no vltr .deb in $dir"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -n "$dbgsym" ] || fail "no vltr-dbgsym package in $dir"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libncursesw6 libpng16-16 libsixel1 libpugixml1v5; do
  grep -qE "(^|, )${lib//+/\\+}( |,|\$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/libexec/vltr/vltrlog-import ./usr/share/vltr/VLTRLIB.VLL ./usr/share/man/man7/vltr.7.gz ./usr/share/doc/vltr/copyright \
         ./usr/share/doc/vltr/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
for p in "${programs[@]}"; do
  grep -q " ./usr/bin/$p\$" <<<"$contents" || fail "the package lacks /usr/bin/$p"
  grep -q " ./usr/share/man/man1/$p.1.gz\$" <<<"$contents" || fail "the package lacks the page of $p"
  grep -qE " ./usr/share/bash-completion/completions/$p( ->|\$)" <<<"$contents" ||
    fail "the package lacks the completion of $p"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
for exe in "$work"/usr/bin/* "$work"/usr/libexec/vltr/*; do
  p=${exe#"$work"/usr/}
  [ -x "$exe" ] || continue
  # The system's libstdc++, not a copy of it inside the program.
  readelf -d "$exe" | grep -q 'NEEDED.*libstdc++' || fail "$p does not link the shared libstdc++"
  # PIE, stack protector, FORTIFY, RELRO and BIND_NOW must all be "yes". Control flow
  # integrity is left out: it needs every object linked to carry the CET property, and the C
  # library's start files (Scrt1.o, crti.o) on Debian 12 carry none, so no program linked
  # there has it.
  out=$(hardening-check --nocfprotection "$exe" 2>&1) || fail "hardening-check $p:"$'\n'"$out"
done
[ $failures -eq 0 ] && echo "$(basename "$deb"): Depends: $depends; all hardened"
exit $((failures > 0))
