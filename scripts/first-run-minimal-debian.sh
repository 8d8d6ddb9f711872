#!/usr/bin/env bash
# The README's first command on a new machine: makes a minimal Debian 12
# (debootstrap --variant=minbase, no locales, no display), copies the
# checkout's HEAD (what is committed) into it and runs `./run --comprobar-inicio` there as root in
# a clean environment; then leaves a configure cut short in its build folder,
# twice, moves the checkout to another folder, and makes its build folder
# anew with a plain `cmake -S . -B build` (Makefiles), running the command
# again each time. Last, the README's test path: root installs git and the
# test packages, and a normal user runs ./test in a clone of its own
# (scripts/test-as-user.sh). Every step must succeed.
# Run as root (debootstrap, chroot and mounts need it), with the network to
# the Debian mirror. Takes a while: the packages and a build of the program.
# Usage: scripts/first-run-minimal-debian.sh
#   DEBIAN_MIRROR=URL              the mirror (http://deb.debian.org/debian)
#   CMAKE_BUILD_PARALLEL_LEVEL=N   the build's jobs inside, as for ./run
# The root is made in a new folder under /var/tmp, removed at the end.
set -euo pipefail

repository=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
# Every round takes this commit, whatever the checkout does meanwhile.
commit=$(git -C "$repository" rev-parse HEAD)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this as root: it makes a Debian root and mounts into it." >&2
    exit 1
fi
command -v debootstrap >/dev/null || { echo "debootstrap is missing: apt-get install debootstrap" >&2; exit 1; }

# Everything runs in mount and process namespaces of its own: whatever ends
# the script (an error, Ctrl-C, a kill), its mounts and every process started
# in the root end with it, and no mount reaches the rest of the machine.
if [ -z "${PEXALO_FIRST_RUN_UNSHARED:-}" ]; then
    PEXALO_FIRST_RUN_UNSHARED=1 exec unshare --mount --pid --fork --propagation private -- "$0" "$@"
fi

work=$(mktemp -d /var/tmp/pexalo-first-run-XXXXXX)
root=$work/root
mounted=()
finish() {
    local status=$?
    set +e
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
    # Removed only once nothing is mounted below it.
    if grep -qF -e " $work/" -e " $work " /proc/self/mounts; then
        echo "Left in place, something is still mounted below it: $work" >&2
        status=1
    else
        rm -rf --one-file-system "$work"
    fi
    if [ $status -eq 0 ]; then
        echo "PASS: ./run --comprobar-inicio on a minimal Debian 12, from nothing, after a" \
            "configure cut short, after the checkout moved and on a Makefiles folder;" \
            "./test there as a normal user"
    else
        echo "FAIL (status $status)" >&2
    fi
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

mount_in_root() { # mount arguments..., the target last
    mount "$@"
    mounted+=("${!#}")
}

step_started=$SECONDS
step() {
    echo
    echo "== $* (at $((SECONDS - step_started)) s)"
}

# Where the checkout is in the root; a later round moves it.
checkout=/root/pexalo

# The root's commands as a new user types them, in the checkout: as root, a
# clean environment, no display, no locale.
in_root() {
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
        chroot "$root" /bin/bash -c "cd $checkout && $1"
}

timed_run() { # what the round is
    local started=$SECONDS
    if ! in_root './run --comprobar-inicio'; then
        echo "FAILED: ./run --comprobar-inicio, $1" >&2
        exit 1
    fi
    echo "-- ./run --comprobar-inicio, $1: succeeded in $((SECONDS - started)) s"
}

step "Making a minimal Debian 12 in $root"
mkdir -p "$root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 30 "$work/debootstrap.log" >&2
    exit 1
}
echo "-- made in $((SECONDS - step_started)) s"

step "Mounting /proc and a /dev of its own"
mount_in_root -t proc proc "$root/proc"
mount_in_root -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for device in null zero full random urandom tty; do
    touch "$root/dev/$device"
    mount_in_root --bind "/dev/$device" "$root/dev/$device"
done
mkdir -m 1777 "$root/dev/shm"
mkdir "$root/dev/pts"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

step "Copying the checkout's HEAD (${commit:0:7}) to /root/pexalo"
mkdir -p "$root/root/pexalo"
git -C "$repository" archive "$commit" | tar -x -C "$root/root/pexalo"

step "First run"
timed_run "from nothing"
if [ -e "$root/usr/share/i18n/locales/es_AR" ]; then
    echo "FAILED: ./run installed the locale definitions, which only the tests need" >&2
    exit 1
fi

step "A configure that failed on the tests, in the built folder"
# What the earlier ./run left: the tests switched on in the cache, which
# cannot configure without the locale definitions, and build.ninja out of date.
if said=$(in_root 'cmake -S . -B build -DPEXALO_BUILD_TESTS=ON 2>&1'); then
    echo "FAILED: the tests configured without the locale definitions" >&2
    exit 1
fi
grep -F "The tests need the locale definitions" <<<"$said" || {
    echo "FAILED: the configure did not say what the tests miss:" >&2
    echo "$said" | tail -n 20 >&2
    exit 1
}
timed_run "after a configure that failed on the tests"

step "A configure cut short: its cache and no build.ninja"
# A configure killed before it wrote its build files, tests switched on.
in_root 'rm build/build.ninja && sed -i "s/^PEXALO_BUILD_TESTS:BOOL=.*/PEXALO_BUILD_TESTS:BOOL=ON/" build/CMakeCache.txt'
timed_run "after a configure cut short"

step "The checkout moved, its build folder with it"
# The folder's cache and build files name the old place.
mv "$root$checkout" "$root/root/pexalo-moved"
checkout=/root/pexalo-moved
timed_run "after the checkout moved"
if grep -qF "/root/pexalo/" "$root$checkout/build/build.ninja"; then
    echo "FAILED: the build files still name the checkout's old place" >&2
    exit 1
fi

step "A build folder made by a plain cmake -S . -B build (Makefiles)"
in_root 'rm -rf build && cmake -S . -B build >/dev/null'
timed_run "on a Makefiles folder"
if [ -e "$root$checkout/build/build.ninja" ]; then
    echo "FAILED: the Makefiles folder was configured again with Ninja" >&2
    exit 1
fi

step "The tests as a normal user, in a clone of the repository"
# The README's steps: root installs git, clones, and installs the test
# packages; a user who is not root runs ./test. Root's bypass of file modes
# would hide a test that leans on it, so the suite must pass as that user.
in_root 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git \
    >/dev/null'
clone=/root/pexalo-clone
git clone --quiet --no-local --no-checkout "$repository" "$root$clone"
git -C "$root$clone" fetch --quiet "$repository" "$commit"
git -C "$root$clone" checkout --quiet --detach "$commit"
checkout=$clone
started=$SECONDS
if ! in_root 'scripts/test-as-user.sh'; then
    echo "FAILED: ./test as a normal user" >&2
    exit 1
fi
echo "-- ./test as a normal user: succeeded in $((SECONDS - started)) s"
echo "-- everything in $((SECONDS - step_started)) s"
