#!/usr/bin/env bash
# Throwaway PostgreSQL and MariaDB servers on loopback ports of their own,
# for the engine tests. Never the machine's own clusters.
#   eval "$(scripts/test-servers.sh start DIR)"   prints the variables to export;
#                                                  fails when either server did not start,
#                                                  telling why on stderr with its log (and
#                                                  in DIR/ENGINE.failure)
#   scripts/test-servers.sh stop DIR               stops both and removes the folder
#   scripts/test-servers.sh pause DIR [ENGINE]      stops them (or one: postgres, mariadb),
#                                                  keeping their data and ports
#   scripts/test-servers.sh resume DIR [ENGINE]     starts them again as they were
#   scripts/test-servers.sh freeze DIR mariadb      stops the MariaDB server answering: its
#                                                  connections stay open, unanswered
#   scripts/test-servers.sh thaw DIR mariadb        lets it answer again
#   scripts/test-servers.sh sweep DIR              ends every server process still running
#                                                  from DIR or a folder in it, naming each;
#                                                  fails when there was one. It ends nothing
#                                                  else, whatever names DIR
# Everything a server writes, its temporary files included, stays in DIR: two
# sets of servers started at once share nothing.
set -uo pipefail

action=${1:?start or stop}
root=$(realpath -m "${2:?folder for the servers}")
# The servers' own users may not read the folder this was started from (root's
# home, say); their commands start where everyone may.
cd /

free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$(( (RANDOM % 20000) + 30000 ))
        if ! (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

as_user() { # runs as the server's own user when we are root
    local user=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

# Debian puts the server in /usr/sbin, which a normal user's PATH leaves out.
mariadb_server() {
    local found
    found=$(command -v mariadbd) || found=
    for candidate in "$found" /usr/sbin/mariadbd /usr/local/sbin/mariadbd; do
        [ -n "$candidate" ] && [ -x "$candidate" ] && { echo "$candidate"; return 0; }
    done
    return 1
}

# Says on stderr that a server did not start, with the end of its log: the
# caller may remove the folder, log and all, before anyone reads it.
tell_failure() {
    local what=$1 log=$2
    echo "$what:" >&2
    tail -n 20 "$log" >&2 2>/dev/null
}

postgres_bin() {
    ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1
}

# Starts PostgreSQL on its folder's data and the port; false when it did not start.
launch_postgres() {
    local bin=$1 dir=$2 port=$3
    as_user postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 -o \
        "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start \
        >/dev/null 2>&1
}

start_postgres() {
    local bin dir port
    bin=$(postgres_bin)
    [ -n "$bin" ] || { echo 'PostgreSQL is not installed' >&2; return 1; }
    dir=$root/postgres
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    as_user postgres "$bin/initdb" -D "$dir/data" -U pexalo -A trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { tell_failure 'initdb failed' "$dir/initdb.log"; return 1; }
    # A port taken between the check and the start, or a busy machine: try again.
    local started=no
    for _ in 1 2 3; do
        port=$(free_port)
        if launch_postgres "$bin" "$dir" "$port"; then
            started=yes
            break
        fi
    done
    [ $started = yes ] || { tell_failure 'PostgreSQL did not start' "$dir/log"; return 1; }
    echo "$port" >"$dir/port"
    as_user postgres "$bin/createdb" -h 127.0.0.1 -p "$port" -U pexalo pexalo \
        || { echo 'createdb failed' >&2; return 1; }
    echo "export PEXALO_TEST_PG_PORT=$port"
}

# The MariaDB server runs alone in a process group of its own, whose id its
# folder keeps: every signal goes to the whole group, so that no process of it
# is ever left stopped or behind.
mariadb_alive() { # true while a process of the group has not ended (setsid made it a session)
    ps -o stat= --sid "$1" 2>/dev/null | grep -qv '^Z'
}

# True while the process has not ended. Just started in the background, the
# server may not have made its session yet on a busy machine: it is looked
# for by its own id, not by its session's.
process_alive() {
    ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'
}

# Stops the MariaDB server, waiting for it to end.
stop_mariadb() {
    local dir=$1 group
    [ -f "$dir/group" ] || return 0
    group=$(cat "$dir/group")
    kill -TERM -- "-$group" 2>/dev/null
    # A frozen server must run again to hear that it is to end.
    kill -CONT -- "-$group" 2>/dev/null
    for _ in $(seq 1 100); do mariadb_alive "$group" || break; sleep 0.1; done
    kill -KILL -- "-$group" 2>/dev/null
    rm -f "$dir/group"
}

# Starts MariaDB on its folder's data and the port, ready when it answers on
# its socket (up to 60 s); false, and stopped, when it could not start.
launch_mariadb() {
    local dir=$1 port=$2 admin server user=()
    admin=$(id -un)
    # As root the server takes its own user itself: no wrapper process stands
    # between it and the signals that pause, freeze and stop it.
    [ "$(id -u)" -eq 0 ] && user=(--user=mysql)
    setsid "$(mariadb_server)" --no-defaults "${user[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" \
        --socket="$dir/sock" --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/pid" \
        --innodb-flush-log-at-trx-commit=0 --log-error="$dir/server.log" >/dev/null 2>&1 &
    server=$!
    # Started in the background, setsid is no group leader: it makes the
    # server's group without a process of its own, so the server's id is the group's.
    echo "$server" >"$dir/group"
    for _ in $(seq 1 600); do
        mariadb-admin --no-defaults --socket="$dir/sock" -u "$admin" ping >/dev/null 2>&1 && return 0
        process_alive "$server" || break
        sleep 0.1
    done
    stop_mariadb "$dir"
    wait "$server" 2>/dev/null
    return 1
}

start_mariadb() {
    local dir port admin
    mariadb_server >/dev/null || { echo 'MariaDB is not installed' >&2; return 1; }
    dir=$root/mariadb
    mkdir -p "$dir/tmp"
    [ "$(id -u)" -eq 0 ] && chown -R mysql: "$dir"
    # The set-up account is the system user running this script, let in through
    # the socket: root's own account lets in the system's root alone.
    admin=$(id -un)
    # Its temporary tables in the folder's own temporary folder: the machine's
    # is shared with every other MariaDB being installed or running.
    as_user mysql env TMPDIR="$dir/tmp" mariadb-install-db --no-defaults --datadir="$dir/data" \
        --tmpdir="$dir/tmp" --auth-root-authentication-method=socket \
        --auth-root-socket-user="$admin" --skip-test-db >"$dir/install.log" 2>&1 \
        || { tell_failure 'mariadb-install-db failed' "$dir/install.log"; return 1; }
    # A port taken between the check and the start, or a busy machine: try again.
    local started=no
    for _ in 1 2 3; do
        port=$(free_port)
        if launch_mariadb "$dir" "$port"; then
            started=yes
            break
        fi
    done
    [ $started = yes ] || { tell_failure 'MariaDB did not start' "$dir/server.log"; return 1; }
    echo "$port" >"$dir/port"
    # The grant option lets a test make a login with fewer rights.
    mariadb --no-defaults --socket="$dir/sock" -u "$admin" -e \
        "CREATE USER 'pexalo'@'127.0.0.1';
         GRANT ALL ON *.* TO 'pexalo'@'127.0.0.1' WITH GRANT OPTION; FLUSH PRIVILEGES;" \
        >"$dir/setup.log" 2>&1 \
        || { tell_failure 'MariaDB user setup failed' "$dir/setup.log"; return 1; }
    echo "export PEXALO_TEST_MARIADB_PORT=$port"
}

# Stops an engine's server and keeps its data and port (pause), or starts it
# again on them (resume). A server that is not there is an error.
pause_engine() {
    local engine=$1
    case $engine in
    postgres)
        as_user postgres "$(postgres_bin)/pg_ctl" -D "$root/postgres/data" -m fast -w stop >/dev/null 2>&1 ;;
    mariadb)
        [ -f "$root/mariadb/group" ] || return 1
        stop_mariadb "$root/mariadb" ;;
    *) return 2 ;;
    esac
}

resume_engine() {
    local engine=$1
    [ -f "$root/$engine/port" ] || return 1
    case $engine in
    postgres) launch_postgres "$(postgres_bin)" "$root/postgres" "$(cat "$root/postgres/port")" ;;
    mariadb) launch_mariadb "$root/mariadb" "$(cat "$root/mariadb/port")" ;;
    *) return 2 ;;
    esac
}

# Holds the MariaDB server where it stands (SIGSTOP), or lets it go on
# (SIGCONT): the system still accepts and acknowledges its traffic.
signal_mariadb() {
    local signal=$1 engine=$2
    [ "$engine" = mariadb ] && [ -f "$root/mariadb/group" ] || return 1
    kill "-$signal" -- "-$(cat "$root/mariadb/group")"
}

# The processes of the servers started in the folder or below it that are
# still running: a server's own executable (postgres, mariadbd) whose command
# names a path there, and the server processes it started (PostgreSQL's
# helpers, whose commands name none). Any other process is not the run's,
# though its command names the folder: the caller's shell, a log being read.
leftovers() {
    # The folder reaches awk through its environment, not its command line, to
    # leave awk out of the processes found. The executable's name comes from a
    # listing of its own, where it is the rest of the line whatever it holds.
    folder="$root/" awk '
        FNR == NR {
            pid = $1
            sub(/^ *[0-9]+ /, "")
            server[pid] = $0 == "postgres" || $0 == "mariadbd"
            next
        }
        $3 ~ /^Z/ || !server[$1] { next }
        { line[$1] = $1 " " $3 " " substr($0, index($0, $4)); parent[$1] = $2 }
        index($0, ENVIRON["folder"]) { named[$1] = 1 }
        END { for (pid in line) if (named[pid] || named[parent[pid]]) print line[pid] }' \
        <(ps -eo pid=,comm=) <(ps -eo pid=,ppid=,stat=,args=)
}

sweep() {
    local left
    left=$(leftovers)
    [ -n "$left" ] || return 0
    echo "Test server processes were left running; ending them:" >&2
    echo "$left" >&2
    for pid in $(echo "$left" | awk '{ print $1 }'); do
        kill -KILL "$pid" 2>/dev/null
        # A stopped process ends once it runs again.
        kill -CONT "$pid" 2>/dev/null
    done
    return 1
}

stop_all() {
    local bin
    bin=$(postgres_bin)
    if [ -f "$root/postgres/data/postmaster.pid" ]; then
        as_user postgres "$bin/pg_ctl" -D "$root/postgres/data" -m immediate -w stop >/dev/null 2>&1 \
            || kill -9 "$(head -1 "$root/postgres/data/postmaster.pid")" 2>/dev/null
    fi
    stop_mariadb "$root/mariadb"
    rm -rf "$root"
}

case $action in
start)
    mkdir -p "$root"
    chmod 755 "$root"
    # Both are tried, so that the other engine's tests can still run; the
    # status says whether both started. Why one did not is kept as well in
    # the folder's ENGINE.failure (postgres, mariadb), for a caller that
    # tells the engines apart.
    status=0
    for engine in postgres mariadb; do
        "start_$engine" 2>"$root/$engine.failure" || status=1
        cat "$root/$engine.failure" >&2
    done
    exit $status
    ;;
stop) stop_all ;;
pause | resume)
    status=0
    for engine in ${3:-postgres mariadb}; do
        "${action}_engine" "$engine" || status=1
    done
    exit $status
    ;;
sweep) sweep ;;
freeze) signal_mariadb STOP "${3:-}" ;;
thaw) signal_mariadb CONT "${3:-}" ;;
*) echo "usage: $0 start|stop|pause|resume|freeze|thaw|sweep DIR [ENGINE]" >&2; exit 2 ;;
esac
