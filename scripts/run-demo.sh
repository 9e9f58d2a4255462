#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo workspace
# when it is absent and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --program

build_dir="build/release"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVAN_BUILD_TESTS=OFF -DKESTROVAN_BUILD_BENCH=OFF
cmake --build "$build_dir"

demo="${KESTROVAN_DEMO_HOME:-$PWD/demo-workspace}"
if [ ! -d "$demo/Konfigurationen" ]; then
    "$build_dir/src/kestrovan-cli" init "$demo" --demo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Kein Bildschirm gefunden (DISPLAY ist leer). Ohne Bildschirm startet das Programm z. B. mit:" >&2
    echo "  xvfb-run $build_dir/src/kestrovan --home \"$demo\"" >&2
    exit 1
fi
exec "$build_dir/src/kestrovan" --home "$demo"
