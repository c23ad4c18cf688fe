#!/usr/bin/env bash
# Installs the Debian packages a step needs, when any is missing:
#   install-deps.sh run       building and running the programs (make run, make release)
#   install-deps.sh test      the tests, the sanitizer and fuzz builds, the benchmarks
#   install-deps.sh package   the Debian package and its checks (make deb)
# Without an argument: all three.
set -euo pipefail
run=(
  build-essential cmake pkg-config
  libncurses-dev libpng-dev libsixel-dev libpugixml-dev libarchive-dev zlib1g-dev
)
test=(
  git libvterm-dev libsixel-bin python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  nodejs
  tmux sqlite3 libsqlite3-dev time strace
  man-db groff-base mandoc bash-completion dpkg-dev file
)
package=(debhelper dpkg-dev lintian devscripts)
case ${1:-all} in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  all) packages=("${run[@]}" "${test[@]}" "${package[@]}") ;;
  *) echo "usage: install-deps.sh [run|test|package]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# sudo only where it is needed and there.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
case ${1:-all} in run | package) exit 0 ;; esac
# The FIT protocol's JavaScript SDK (pinned in tests/import/package-lock.json), which the
# import tests decode the sample recordings with beside our decoder. Without the registry
# the comparison is skipped, and says so.
cd "$(dirname "$0")/.."
if [ ! -d tests/import/node_modules/@garmin/fitsdk ]; then
  command -v npm >/dev/null || $sudo apt-get install -y -qq --no-install-recommends npm || true
  npm ci --prefix tests/import --no-audit --no-fund --silent ||
    echo "install-deps: the FIT SDK could not be installed; its comparison test will be skipped" >&2
fi
