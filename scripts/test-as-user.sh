#!/usr/bin/env bash
# The README's test run as a normal user meets it: root installs the test
# packages, then a user who is not root runs ./test in a fresh clone of the
# checkout's HEAD (what is committed), in a clean environment (no display, no
# locale, the PATH a login gives, HOME and TMPDIR of its own) with CI=true, so
# that a server that does not start fails the run. Root ignores file modes: a
# test that leans on that passes for root alone, and fails here.
# Run as root. The user is a new one, removed at the end, unless one is given.
# Usage: scripts/test-as-user.sh [--user NAME] [./test's arguments...]
#   CMAKE_BUILD_PARALLEL_LEVEL=N   the clone's build and test jobs, as for ./test
# Everything is made in a new folder under /var/tmp, removed at the end. The
# exit status is ./test's, or 1 when the run left files or processes behind.
set -euo pipefail

repository=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repository" rev-parse HEAD)

given_user=
if [ "${1:-}" = --user ]; then
    given_user=${2:?--user needs a name}
    shift 2
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this as root: it installs packages and runs the tests as another user." >&2
    exit 1
fi
if [ -n "$given_user" ]; then
    uid=$(id -u "$given_user") || exit 1
    if [ "$uid" -eq 0 ]; then
        echo "$given_user is root: the run must be a normal user's" >&2
        exit 1
    fi
fi

# The README's first step, root's: what the tests need.
"$repository/scripts/packages.sh" test

work=$(mktemp -d /var/tmp/pexalo-as-user-XXXXXX)
chmod 755 "$work" # the user passes through it to its folders
user=${given_user:-pexalo-test-$$}
made_user=no
status=1
# The processes running as a user: those that ended and wait to be reaped
# (a zombie) run nothing and are left out.
running_as() {
    { ps -u "$1" -o pid=,stat= || true; } | awk '$2 !~ /^Z/ { print $1 }' | paste -sd ' '
}
finish() {
    local exited=$?
    set +e
    [ "$status" -eq 0 ] && [ "$exited" -ne 0 ] && status=$exited
    if [ $made_user = yes ]; then
        # Every process of a user made here was started by this run; those
        # still running were named when the run ended.
        local left
        left=$(running_as "$user")
        if [ -n "$left" ]; then
            kill -KILL $left 2>/dev/null
            [ "$status" -eq 0 ] && status=1
        fi
        # userdel refuses a user that still has a process, a zombie too.
        for _ in $(seq 1 20); do
            ps -u "$user" >/dev/null || break
            sleep 0.5
        done
        userdel "$user" || status=1
    fi
    rm -rf "$work"
    if [ "$status" -eq 0 ]; then
        echo "PASS: ./test as the normal user $user, from a fresh clone of $commit"
    else
        echo "FAIL (status $status): ./test as the normal user $user" >&2
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

if [ -z "$given_user" ]; then
    useradd --home-dir "$work/home" --create-home --shell /bin/bash --user-group "$user"
    made_user=yes
else
    mkdir "$work/home"
fi
mkdir "$work/tmp"
chmod 700 "$work/home" "$work/tmp"

# A fresh clone of HEAD, whatever branch or none it is on; --no-local copies
# the objects instead of linking them, so the chown reaches only the copies.
clone=$work/pexalo
git clone --quiet --no-local --no-checkout "$repository" "$clone"
git -C "$clone" fetch --quiet "$repository" "$commit"
git -C "$clone" checkout --quiet --detach "$commit"
chown -R "$user:$(id -gn "$user")" "$clone" "$work/home" "$work/tmp"

# The PATH a login gives a normal user on this machine.
login_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs 2>/dev/null)
login_path=${login_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}

echo "Running ./test as $user (uid $(id -u "$user")) in $clone"
status=0
setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- \
    env -i PATH="$login_path" HOME="$work/home" TMPDIR="$work/tmp" USER="$user" \
    LOGNAME="$user" SHELL=/bin/bash CI=true \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    bash -c 'cd "$1" && shift && exec ./test "$@"' test-as-user "$clone" "$@" || status=$?

# Each test program removes its folder when it ends, a moment after for one
# that aborted; the user's modes bind that removal, as root's do not.
for _ in $(seq 1 30); do
    [ -z "$(ls -A "$work/tmp")" ] && break
    sleep 1
done
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "Left behind in the user's TMPDIR ($work/tmp):" >&2
    find "$work/tmp" -maxdepth 2 -printf '%M %p\n' >&2
    status=1
fi
# A user made here owned nothing before the run: whatever it still runs, or
# owns outside its folders, a test or a server left there.
if [ $made_user = yes ]; then
    left=$(running_as "$user")
    if [ -n "$left" ]; then
        echo "Still running as $user after ./test ended:" >&2
        ps -o pid=,ppid=,etime=,args= -p "${left// /,}" >&2
        status=1
    fi
    elsewhere=$(find /tmp /var/tmp /dev/shm -xdev -path "$work" -prune \
        -o -user "$user" -prune -print 2>/dev/null)
    if [ -n "$elsewhere" ]; then
        echo "Left behind by $user outside its folders:" >&2
        echo "$elsewhere" >&2
        status=1
    fi
fi
exit "$status"
