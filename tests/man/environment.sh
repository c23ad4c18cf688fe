#!/usr/bin/env bash
# environment.sh SOURCE_DIR PAGE: every VLTR_ variable named in the programs' sources, and
# NO_COLOR, is described in PAGE (a name that is only a prefix, like VLTR_LPT, counts when
# a variable beginning with it is described).
set -uo pipefail
src=$1
page=$2
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
names=$(find "$src" \( -path "$src/tests" -o -path "$src/bench" -o -name '.git' -o -name 'build*' \) -prune \
          -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 grep -ohE '"VLTR_[A-Z0-9_]+"' | tr -d '"' | sort -u)
if [ -z "$names" ]; then
  echo "no VLTR_ variables found under $src"
  exit 1
fi
missing=0
for v in $names NO_COLOR; do
  if ! grep -q "$v" <<<"$text"; then
    echo "$page does not describe $v"
    missing=1
  fi
done
exit $missing
