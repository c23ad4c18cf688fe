#!/usr/bin/env bash
# complete.sh SCRIPT: what the completion offers in a logbook, word by word.
set -uo pipefail
script=$1
source "$script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch RIDE.DAT bike.dat ROUTE.FRM RIDEQUIK.RPT RideDate.Rpt notes.txt
mkdir folder
failures=0
# offers "COMMAND WORD..." EXPECTED: the words offered for the last word, sorted, one line.
offers() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local fn
  fn=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
  "$fn"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' offers '$got', not '$expected'"
    failures=$((failures + 1))
  fi
}
offers "vltrlog --ex" "--export"
offers "vltrlog --export " "RIDE bike"
offers "vltrlog --export R" "RIDE"
offers "vltrlog --init f" "folder"
offers "vltrlog --import n" "notes.txt"
offers "vltrlog --import --q" "--quiet"
offers "vltrlog /" "/B"
offers "vlrpt R" "RIDEQUIK RideDate"
offers "vllogg 1" "1 10 11 12 13 14 15 16 17"
for p in recapgen vlgrph vltrgc vltrtp; do offers "$p --v" "--version"; done
[ $failures -eq 0 ] && echo "completion: all good"
exit $((failures > 0))
