#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Tessavo.
set -euo pipefail
PAKIETY=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-liberation2
  libxml2-dev libcurl4-openssl-dev libqrencode-dev libgif-dev libzip-dev libcups2-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev libshp-dev
  python3 python3-dbfread python3-xlrd libreoffice-calc-nogui libreoffice-base-drivers libxml2-utils poppler-utils zbar-tools xvfb xauth
  xdg-utils python3-pil zip unzip
)
brak=()
for p in "${PAKIETY[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || brak+=("$p")
done
if [ ${#brak[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${brak[@]}"
fi
