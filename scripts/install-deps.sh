#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (clang and its fuzzer runtime for the fuzz targets), when they are missing;
# with "--program" only those of building and running the program.
set -euo pipefail

# What building and running the program needs.
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev qt6-translations-l10n
    fonts-liberation2
    libcurl4-openssl-dev libqrencode-dev libqpdf-dev
)
# What the tests, the benchmarks and the fuzz targets need besides: the FTP
# server, PDF and XML tools, the e-invoice rules (Java), the PDF checker, the
# QR code reader and PostgreSQL (a throw-away server of the database tests). "--program" leaves them out.
if [ "${1:-}" != "--program" ]; then
    packages+=(
        libgtest-dev libbenchmark-dev
        python3-pyftpdlib python3-openssl openssl poppler-utils libxml2-utils
        qpdf zbar-tools default-jre-headless libsaxonhe-java
        clang libclang-rt-14-dev
        postgresql
    )
fi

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
