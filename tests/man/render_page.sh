#!/usr/bin/env bash
# render_page.sh PAGE: PAGE renders at 80 columns without a warning and has the sections
# of its kind (a program's page, or the overview).
set -uo pipefail
page=$1
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
  echo "$page: man exited $status"
  echo "$warnings"
  exit 1
fi
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
case $page in
  *.1) sections=(NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO") ;;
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
