#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own data folder and a unix
# socket under /tmp, run as the postgres user, trust authentication on the
# socket only (no TCP listener).
# The program and the tests connect as a role that is no superuser
# ($ZIVO_PG_ROLE, default "zivo": LOGIN CREATEDB NOSUPERUSER NOCREATEROLE),
# made or put back to those rights by every start, also on a server that was
# running already; the databases it creates are its own. So what a user's
# statement might reach ends at what that role owns.
# Beside it the two roles SQL that users write runs under ("${ROLE}_okur"
# for typed reads, "${ROLE}_yazar" for scripts' and change statements):
# LOGIN and nothing else; the program grants them what they may reach in
# each database it uses.
#   scripts/pg.sh start   prints the environment for the tests
#   scripts/pg.sh stop
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
PGROOT=${ZIVO_PG_ROOT:-/tmp/zivo-pg}
PGPORT=${ZIVO_PG_PORT:-55432}
DATA=$PGROOT/data
SOCK=$PGROOT
ROLE=${ZIVO_PG_ROLE:-zivo}
case "$ROLE" in
  *[!a-z0-9_]*|"") echo "ZIVO_PG_ROLE: lower-case letters, digits and _ only" >&2; exit 2 ;;
esac

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
  start)
    mkdir -p "$PGROOT"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$PGROOT"
    if [ ! -f "$DATA/PG_VERSION" ]; then
      as_pg "$PGBIN/initdb" -D "$DATA" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
    fi
    if ! as_pg "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; then
      as_pg "$PGBIN/pg_ctl" -D "$DATA" -l "$PGROOT/server.log" -w -t 60 \
        -o "-k $SOCK -p $PGPORT -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null
    fi
    as_pg "$PGBIN/psql" -h "$SOCK" -p "$PGPORT" -U postgres -d postgres -qAtX -v ON_ERROR_STOP=1 >/dev/null <<SQL
SELECT 'CREATE ROLE $ROLE' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$ROLE') \gexec
ALTER ROLE $ROLE LOGIN CREATEDB NOSUPERUSER NOCREATEROLE NOREPLICATION NOBYPASSRLS;
SELECT 'CREATE ROLE ${ROLE}_okur' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '${ROLE}_okur') \gexec
ALTER ROLE ${ROLE}_okur LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
SELECT 'CREATE ROLE ${ROLE}_yazar' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '${ROLE}_yazar') \gexec
ALTER ROLE ${ROLE}_yazar LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
SQL
    echo "export ZIVO_PG_HOST=$SOCK ZIVO_PG_PORT=$PGPORT ZIVO_PG_USER=$ROLE"
    ;;
  stop)
    as_pg "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
