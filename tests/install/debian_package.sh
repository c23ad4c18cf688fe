#!/usr/bin/env bash
# debian_package.sh CPACK BUILD_DIR: cpack makes a .deb of the install tree under /usr whose
# dependencies name the libraries the programs link.
set -uo pipefail
cpack=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$(ls "$work"/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no .deb in $work"; exit 1; }
failures=0
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libpng16-16 libsixel1; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || { echo "FAIL: Depends lacks $lib: $depends"; failures=1; }
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vltrlog ./usr/share/vltr/VLTRLIB.VLL ./usr/share/man/man1/vltrlog.1.gz \
         ./usr/share/man/man7/vltr.7.gz ./usr/share/doc/vltr/LICENSE; do
  grep -q " $f\$" <<<"$contents" || { echo "FAIL: the package lacks $f"; failures=1; }
done
[ $failures -eq 0 ] && echo "$(basename "$deb"): Depends: $depends"
exit $failures
