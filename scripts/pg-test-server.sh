#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL server of the tests:
#   pg-test-server.sh start FILE   initdb into a new temporary folder, start the
#                                  server on a Unix socket in that folder (no
#                                  TCP port), write the folder into FILE
#   pg-test-server.sh stop FILE    stop the server named in FILE, remove its
#                                  folder and FILE
# PostgreSQL refuses to run as root; as root the server runs as "nobody".
set -euo pipefail

action="$1"
state_file="$2"

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
    if [ -x "$candidate/initdb" ]; then
        bindir="$candidate"
    fi
done
if [ -z "$bindir" ] && command -v initdb >/dev/null; then
    bindir="$(dirname "$(command -v initdb)")"
fi
if [ -z "$bindir" ]; then
    echo "PostgreSQL (initdb) ist nicht installiert: apt-get install postgresql" >&2
    exit 1
fi

as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ -f "$state_file" ]; then
        "$0" stop "$state_file" || true
    fi
    folder="$(mktemp -d /tmp/kestrovan-pg.XXXXXX)"
    chmod 755 "$folder"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$folder"
    fi
    as_server_user "$bindir/initdb" -D "$folder/data" -U kestrovan --auth=trust \
        --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
        { cat "$folder/initdb.log" >&2; exit 1; }
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-k $folder -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null ||
        { cat "$folder/server.log" >&2; exit 1; }
    echo "$folder" >"$state_file"
    echo "PostgreSQL der Tests läuft in $folder"
    ;;
stop)
    [ -f "$state_file" ] || exit 0
    folder="$(cat "$state_file")"
    if [ -d "$folder/data" ]; then
        as_server_user "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null || true
    fi
    case "$folder" in
    /tmp/kestrovan-pg.*) rm -rf "$folder" ;;
    esac
    rm -f "$state_file"
    ;;
*)
    echo "Aufruf: $0 start|stop DATEI" >&2
    exit 2
    ;;
esac
