#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libncurses-dev libvterm-dev libpng-dev libsixel-dev libsixel-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libpugixml-dev libarchive-dev zlib1g-dev nodejs
  tmux sqlite3 libsqlite3-dev time strace
  man-db groff-base dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The FIT protocol's JavaScript SDK (pinned in tests/import/package-lock.json), which the
# import tests decode the sample recordings with beside our decoder. Without the registry
# the comparison is skipped, and says so.
cd "$(dirname "$0")/.."
if [ ! -d tests/import/node_modules/@garmin/fitsdk ]; then
  command -v npm >/dev/null || $sudo apt-get install -y -qq --no-install-recommends npm || true
  npm ci --prefix tests/import --no-audit --no-fund --silent ||
    echo "install-deps: the FIT SDK could not be installed; its comparison test will be skipped" >&2
fi
