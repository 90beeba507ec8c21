#!/bin/sh
# A private PostgreSQL server for the memory tests: a cluster in a temporary
# folder, reachable only on a Unix socket in that folder, run as an
# unprivileged user when the tests run as root.
#   pgserver.sh start STATEFILE   starts it and writes its folder into STATEFILE
#   pgserver.sh stop STATEFILE    stops it and removes the folder
set -eu
command=$1
state=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  # The tests skip themselves then; scripts/deps installs it.
  echo "pgserver.sh: PostgreSQL is not installed, the server tests are skipped" >&2
  exit 0
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
case "$command" in
  start)
    if [ -f "$state" ]; then "$0" stop "$state" || true; fi
    dir=$(mktemp -d /tmp/korvex-pg.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
    as_owner "$bin/initdb" -D "$dir/data" -U korvex --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses= -c max_connections=40 -c fsync=off" start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    echo "$dir" >"$state"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir=$(cat "$state")
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir" "$state"
    ;;
  *)
    echo "usage: pgserver.sh start|stop STATEFILE" >&2
    exit 2
    ;;
esac
