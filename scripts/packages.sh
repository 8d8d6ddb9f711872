#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
# Usage: scripts/packages.sh run|test
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-odbc libqt6sql6-sqlite libxcb1-dev
    unixodbc unixodbc-dev odbcinst libsqliteodbc libsqlite3-dev libicu-dev
    libxlsxwriter-dev libzip-dev libpugixml-dev libsodium-dev
    fonts-dejavu-core qt6-translations-l10n
    libreoffice-writer-nogui libreoffice-calc-nogui cups-client xdg-utils odbc-mdbtools
)
# locales: the definitions the tests make a decimal-comma locale from;
# fonts-droid-fallback: Chinese and Japanese words in the report tests.
test_packages=(
    odbc-postgresql odbc-mariadb postgresql mariadb-server
    xvfb xauth poppler-utils libbenchmark-dev libsqlite3-dev chromium
    python3-openpyxl python3-docx sqlite3 locales fonts-droid-fallback
)

wanted=("${build_packages[@]}")
if [ "${1:-run}" = test ]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this as root: su -c '$0 ${1:-run}' (or sudo $0 ${1:-run})" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# The server packages must not start their system services here.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
apt-get install -y -qq --no-install-recommends "${missing[@]}"
