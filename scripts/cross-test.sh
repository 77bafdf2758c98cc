#!/usr/bin/env bash
# Builds libformatname, its tool and its tests for another CPU and runs the
# whole CTest suite there under qemu-user:
#
#   bash scripts/cross-test.sh armhf          32-bit ARM, 32-bit time_t
#   bash scripts/cross-test.sh armhf-time64   32-bit ARM, 64-bit time_t
#   bash scripts/cross-test.sh s390x          64-bit big-endian
#
# On a fresh Debian 12 machine it installs what it needs: the cross
# compiler and qemu-user from Debian's packages. The target's own libraries
# (C library, GLib, GoogleTest, Google Benchmark) are not installed on the
# host: a private apt setup downloads the target's packages from the
# machine's own apt sources and unpacks them into a sysroot, so the host's
# packages stay as they are. The sysroot is kept under build-cross/ (or
# FORMATNAME_CROSS_CACHE) and made again only when its package list or the
# apt sources change.
#
# Tests start built programs themselves (the tool, from shell tests and
# forked children), so the suite runs in a user and mount namespace of its
# own, where binfmt_misc hands the target's programs to qemu: nothing is
# registered on the host.
#
# Build tree: build-cross/TARGET/. JOBS overrides the parallelism.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

target=${1:-}
case $target in
    armhf | armhf-time64)
        arch=armhf triplet=arm-linux-gnueabihf qemu=qemu-arm-static
        # ELF, 32-bit, little-endian, machine 40 (ARM)
        magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
        mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
        ;;
    s390x)
        arch=s390x triplet=s390x-linux-gnu qemu=qemu-s390x-static
        # ELF, 64-bit, big-endian, machine 22 (S390)
        magic='\x7fELF\x02\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x16'
        mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff'
        ;;
    *)
        echo "usage: bash scripts/cross-test.sh armhf|armhf-time64|s390x" >&2
        exit 2
        ;;
esac

jobs=${JOBS:-$(nproc)}
started=$SECONDS

ensure_packages cmake make pkg-config binutils util-linux mount iproute2 \
    "g++-$triplet" qemu-user-static

# ---- The target's sysroot -------------------------------------------------
# Everything the build links against, and the loader and C library the
# programs run with, from the same Debian packages.
# libc-bin brings the target's own C.UTF-8 locale: qemu would otherwise
# find the host's, whose byte order may not be the target's.
target_packages=(libc6-dev libc-bin libstdc++-12-dev libglib2.0-dev libjson-c-dev libgtest-dev libgmock-dev libbenchmark-dev)
cache=${FORMATNAME_CROSS_CACHE:-$PWD/build-cross/cache}
sysroot=$cache/sysroot-$arch
aptdir=$cache/apt-$arch

# The sources as the machine's apt reads them, with the package list: a
# change of either makes the sysroot anew.
sources_key() {
    {
        echo "${target_packages[*]}"
        cat /etc/apt/sources.list 2>/dev/null || true
        cat /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    } | sha256sum | cut -d' ' -f1
}

make_sysroot() {
    local key=$1 deb link to
    echo "== $arch sysroot: downloading the target's packages"
    rm -rf "$aptdir" "$sysroot.new"
    mkdir -p "$aptdir/state/lists/partial" "$aptdir/cache/archives/partial" \
        "$aptdir/etc/preferences.d" "$sysroot.new"
    : >"$aptdir/state/status"
    # The machine's own sources and keys, but this architecture only, an
    # empty package database and private lists and archives: the host's
    # dpkg never hears of these packages.
    cat >"$aptdir/apt.conf" <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Dir::State "$aptdir/state";
Dir::State::status "$aptdir/state/status";
Dir::Cache "$aptdir/cache";
Dir::Etc::Preferences "$aptdir/etc/preferences";
Dir::Etc::PreferencesParts "$aptdir/etc/preferences.d";
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
    APT_CONFIG=$aptdir/apt.conf apt-get update -qq
    APT_CONFIG=$aptdir/apt.conf apt-get install -qq -y --download-only "${target_packages[@]}" >/dev/null
    echo "== $arch sysroot: unpacking $(ls "$aptdir"/cache/archives/*.deb | wc -l) packages"
    for deb in "$aptdir"/cache/archives/*.deb; do
        dpkg-deb -x "$deb" "$sysroot.new"
    done
    # Links to absolute paths would lead out of the sysroot: make them
    # relative to it.
    while IFS= read -r -d '' link; do
        to=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot.new$to")" "$link"
    done < <(find "$sysroot.new" -type l -lname '/*' -print0)
    rm -rf "$sysroot" "$aptdir/cache/archives"
    mv "$sysroot.new" "$sysroot"
    echo "$key" >"$sysroot/.formatname-sysroot"
}

key=$(sources_key)
if [[ -f $sysroot/.formatname-sysroot && $(cat "$sysroot/.formatname-sysroot") == "$key" ]]; then
    echo "== $arch sysroot: $sysroot (kept)"
else
    make_sysroot "$key"
fi

# ---- Build ----------------------------------------------------------------
dir=build-cross/$target
echo "== $dir: configure"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$target.cmake" \
    -DFORMATNAME_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== $dir: build"
cmake --build "$dir" -j "$jobs"

# ---- Test under qemu-user -------------------------------------------------
# Inside: a binfmt_misc of the namespace's own, where the target's ELF files
# go to qemu with the sysroot as their root (QEMU_LD_PREFIX), inherited by
# every child. The F flag opens the launcher now, so it is found from any
# mount.
inside() {
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    printf '%b' ":formatname-$arch:M::$magic:$mask:$launcher:FP" >/proc/sys/fs/binfmt_misc/register
    export QEMU_LD_PREFIX=$sysroot
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
}

# The namespace maps the whole range of user and group ids one to one, so
# that tests which give up root still can. unshare maps only one id by
# itself; the map is written from out here once the namespace exists.
run_in_namespace() {
    local ready pid
    ready=$(mktemp -u)
    mkfifo "$ready"
    unshare --user --mount --propagation private -- \
        bash -c 'read -r _ <"$1"; rm -f "$1"; shift; exec "$@"' bash "$ready" "$@" &
    pid=$!
    while [[ $(readlink "/proc/$pid/ns/user" 2>/dev/null) == "$(readlink /proc/self/ns/user)" ]]; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo '0 0 4294967295' >"/proc/$pid/uid_map"
    echo '0 0 4294967295' >"/proc/$pid/gid_map"
    echo go >"$ready"
    wait "$pid"
}

# The kernel starts a target program as LAUNCHER PATH ARGV0 ARGS... (the P
# flag keeps argv[0]). The launcher names the sysroot itself, since tests
# start the tool with a cleared environment.
launcher=$PWD/$dir/qemu-launcher
cat >"$launcher" <<EOF
#!/bin/sh
path=\$1
argv0=\$2
shift 2
exec $(command -v "$qemu") -L '$sysroot' -0 "\$argv0" "\$path" "\$@"
EOF
chmod +x "$launcher"

if [[ $(id -u) != 0 ]]; then
    echo "error: running the tests needs root (user namespace with all ids, binfmt_misc)" >&2
    exit 1
fi
export -f inside
export dir arch magic mask launcher sysroot jobs
echo "== $dir: test under $qemu"
set +e
run_in_namespace bash -c 'set -euo pipefail; inside' 2>&1 | tee "$dir/ctest.log"
status=${PIPESTATUS[0]}
set -e
echo "== $target: ctest exit $status in $((SECONDS - started))s"
exit "$status"
