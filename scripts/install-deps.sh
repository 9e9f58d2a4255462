#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (clang and its fuzzer runtime for the fuzz targets), when they are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n
    fonts-liberation2
    libcurl4-openssl-dev
    libgtest-dev libbenchmark-dev
    python3-pyftpdlib python3-openssl openssl poppler-utils libxml2-utils
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installiere: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
