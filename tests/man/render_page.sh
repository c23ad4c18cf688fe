#!/usr/bin/env bash
# render_page.sh PAGE VERSION: PAGE renders at 80 columns without a warning of man or of
# mandoc, its title line names VERSION and a date both read, and it has the sections of its
# kind (a program's page, or the overview).
set -uo pipefail
page=$1 version=$2
th=$(grep -m1 '^\.TH ' "$page")
if ! grep -qE '^\.TH [A-Z0-9]+ [1-9] "[0-9]{4}-[0-9]{2}-[0-9]{2}" "vltr '"${version//./\\.}"'" ' <<<"$th"; then
  echo "$page: the title line is not .TH NAME SECTION \"YYYY-MM-DD\" \"vltr $version\" ...: $th"
  exit 1
fi
if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W warning "$page" 2>&1)
  if [ -n "$lint" ]; then
    echo "$lint"
    exit 1
  fi
fi
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
  echo "$page: man exited $status"
  echo "$warnings"
  exit 1
fi
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
case $page in
  *.1) sections=(NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO") ;;
  *) sections=(NAME DESCRIPTION ENVIRONMENT FILES EXAMPLES "SEE ALSO") ;;
esac
missing=0
for s in "${sections[@]}"; do
  if ! grep -qx "$s" <<<"$text"; then
    echo "$page: no section $s"
    missing=1
  fi
done
for v in NO_COLOR VLTR_KEYS VLTR_SCREEN_DUMP VLTR_TODAY VLTR_SOUND; do
  if ! grep -q "$v" <<<"$text"; then
    echo "$page: ENVIRONMENT does not name $v"
    missing=1
  fi
done
exit $missing
