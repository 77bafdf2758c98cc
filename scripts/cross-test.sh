#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Builds libformatname, its tool and its tests for another CPU and runs the
# whole CTest suite there under qemu-user:
#
#   bash scripts/cross-test.sh armhf          32-bit ARM, 32-bit time_t
#   bash scripts/cross-test.sh armhf-time64   32-bit ARM, 64-bit time_t
#   bash scripts/cross-test.sh s390x          64-bit big-endian
#
# Words after the target go to ctest (-R REGEX, -L LABEL, ...).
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
# CTest starts the test programs through qemu itself, but tests also start
# programs of the build (the tool from shell tests, programs they build
# against the installed library). One of three ways runs those, the first
# that works here, or the one FORMATNAME_CROSS_RUN names:
#   namespace  a user and mount namespace of the run's own, where a
#              binfmt_misc of its own hands the target's programs to qemu:
#              nothing is registered on the host. Needs root, Linux 6.7 or
#              later, and a machine that gives user namespaces (a chroot or
#              most containers do not).
#   binfmt     the machine's own binfmt_misc entry for the target (Debian's
#              qemu-user-static registers one when binfmt_misc is mounted);
#              QEMU_LD_PREFIX names the sysroot.
#   emulator   no binfmt_misc: the tests start the build's programs through
#              the build's emulator (FORMATNAME_TESTS_THROUGH_EMULATOR).
# FORMATNAME_CROSS_RUN=binfmt or =emulator keeps the namespace off; the
# way a run takes is the line "== TARGET: target programs run through ...".
# A way that is named and does not work ends the run before the build,
# with what is missing.
#
# Build tree: build-cross/TARGET/, or FORMATNAME_CROSS_BUILD. JOBS overrides
# the parallelism.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
source scripts/userns.sh

die() {
    echo "error: $*" >&2
    exit 1
}

target=${1:-}
case $target in
    armhf | armhf-time64)
        arch=armhf triplet=arm-linux-gnueabihf qemu=qemu-arm-static bits=32 binfmt_entry=qemu-arm
        # ELF, 32-bit, little-endian, machine 40 (ARM)
        magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
        mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
        ;;
    s390x)
        arch=s390x triplet=s390x-linux-gnu qemu=qemu-s390x-static bits=64 binfmt_entry=qemu-s390x
        # ELF, 64-bit, big-endian, machine 22 (S390)
        magic='\x7fELF\x02\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x16'
        mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff'
        ;;
    *)
        echo "usage: bash scripts/cross-test.sh armhf|armhf-time64|s390x [CTEST_ARGS...]" >&2
        exit 2
        ;;
esac
shift
ctest_args=("$@")

way=${FORMATNAME_CROSS_RUN:-auto}
case $way in
    auto | namespace | binfmt | emulator) ;;
    *) die "FORMATNAME_CROSS_RUN is '$way': auto, namespace, binfmt or emulator" ;;
esac

jobs=${JOBS:-$(nproc)}
started=$SECONDS
dir=${FORMATNAME_CROSS_BUILD:-build-cross/$target}

# What a chroot or a container may lack, before anything takes long.
[[ -r /proc/self/status ]] || die "/proc is not mounted (a chroot?): mount -t proc proc /proc"
[[ -c /dev/null ]] || die "/dev/null is no device (a chroot?): mount --rbind /dev DIR/dev from outside"

ensure_packages cmake make pkg-config binutils util-linux mount iproute2 gettext \
    "g++-$triplet" qemu-user-static ||
    die "could not install the build's packages (above): apt-get install g++-$triplet qemu-user-static" \
        "cmake make pkg-config binutils util-linux mount iproute2"
qemu_path=$(command -v "$qemu") || die "no $qemu on PATH: apt-get install qemu-user-static"

# Whether a namespace of the run's own can have a binfmt_misc: a quick
# look, so that a named namespace that cannot be ends the run at once.
# Prints why not.
namespace_refused() {
    local out
    if [[ $(id -u) != 0 ]]; then
        echo "it needs root (the namespace maps every user and group id)"
    elif ! out=$(timeout 10 unshare --user --map-root-user true 2>&1); then
        echo "user namespaces are refused here (${out:-unshare timed out}): a chroot, a container" \
            "or user.max_user_namespaces=0"
    elif ! out=$(timeout 10 unshare --user --map-root-user --mount --propagation private -- \
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>&1); then
        echo "Linux $(uname -r) gives a user namespace no binfmt_misc of its own (${out:-mount timed out}):" \
            "that needs Linux 6.7 or later"
    fi
}
namespace_why=
if [[ $way == auto || $way == namespace ]]; then
    namespace_why=$(namespace_refused)
    if [[ $way == namespace && -n $namespace_why ]]; then
        die "no namespace of the run's own: $namespace_why; FORMATNAME_CROSS_RUN=binfmt or =emulator runs without"
    fi
fi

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
    APT_CONFIG=$aptdir/apt.conf apt-get update -qq ||
        die "apt-get update for $arch failed (above): the machine's apt sources must reach a Debian archive"
    APT_CONFIG=$aptdir/apt.conf apt-get install -qq -y --download-only "${target_packages[@]}" >/dev/null ||
        die "downloading the $arch packages failed (above): ${target_packages[*]}"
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

# ---- Which way runs the target's programs --------------------------------
# Each way is tried on the target's own getconf, from the sysroot, which
# must answer with the target's word size. Nothing here waits for long.
probe=$sysroot/usr/bin/getconf
[[ -x $probe ]] || die "no $probe in the sysroot: remove $sysroot to make it anew"
# The namespace's entry names qemu itself, with the F flag so that it is
# found from any mount and the P flag for argv[0]; the sysroot comes from
# QEMU_LD_PREFIX, as with the machine's own entry. qemu is static: nothing
# of the host's loader (LD_TRACE_LOADED_OBJECTS, LD_LIBRARY_PATH) stands
# between a test and the target's program.
entry=":formatname-$arch:M::$magic:$mask:$qemu_path:FP"

try_way() {
    case $1 in
        namespace)
            timeout 20 unshare --user --map-root-user --mount --propagation private -- bash -c '
                mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
                printf "%b" "$1" >/proc/sys/fs/binfmt_misc/register &&
                QEMU_LD_PREFIX=$2 exec "$3" LONG_BIT' bash "$entry" "$sysroot" "$probe" 2>&1
            ;;
        # Through bash: execvp would hand a program the kernel refuses to sh.
        binfmt) QEMU_LD_PREFIX=$sysroot timeout 20 bash -c 'exec "$0" LONG_BIT' "$probe" 2>&1 ;;
        emulator) timeout 20 "$qemu_path" -L "$sysroot" "$probe" LONG_BIT 2>&1 ;;
    esac
}
# Leaves in $why what a way that does not work answered.
works() {
    local out
    if out=$(try_way "$1"); then
        [[ $out == "$bits" ]] && return 0
        why="getconf LONG_BIT answered '$out', not $bits"
    else
        why=$(grep -m1 . <<<"${out:-no answer}" | sed 's/^.*: line 1: //')
    fi
    return 1
}

why=
skipped=()
binfmt_help="Debian's qemu-user-static registers $binfmt_entry when binfmt_misc is mounted:"
binfmt_help+=" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&"
binfmt_help+=" cat /usr/lib/binfmt.d/$binfmt_entry.conf >/proc/sys/fs/binfmt_misc/register"
binfmt_help+=" (systemd-binfmt does both at boot)"
case $way in
    namespace | binfmt | emulator)
        if ! works "$way"; then
            case $way in
                namespace) die "a namespace of the run's own does not run $arch programs ($why)" ;;
                binfmt) die "the kernel does not run $arch programs itself ($why). $binfmt_help;" \
                    "FORMATNAME_CROSS_RUN=emulator runs without" ;;
                emulator) die "$qemu_path does not run the target's $probe ($why):" \
                    "apt-get install --reinstall qemu-user-static" ;;
            esac
        fi
        ;;
    auto)
        if [[ -z $namespace_why ]] && works namespace; then
            way=namespace
        else
            skipped+=("no namespace: ${namespace_why:-$why}")
            if works binfmt; then
                way=binfmt
            else
                skipped+=("no binfmt_misc entry runs them: $why")
                works emulator || die "$qemu_path does not run the target's $probe ($why):" \
                    "apt-get install --reinstall qemu-user-static"
                way=emulator
            fi
        fi
        ;;
esac
case $way in
    namespace) how="a namespace of the run's own, whose binfmt_misc hands them to $qemu" ;;
    binfmt) how="the machine's binfmt_misc entry, QEMU_LD_PREFIX=$sysroot" ;;
    emulator) how="the emulator, $qemu -L $sysroot, which the tests start them with" ;;
esac
echo "== $target: target programs run through $how"
for line in "${skipped[@]}"; do
    echo "   ($line)"
done

# ---- Build ----------------------------------------------------------------
through_emulator=OFF
[[ $way == emulator ]] && through_emulator=ON
echo "== $dir: configure"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$target.cmake" \
    -DFORMATNAME_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFORMATNAME_TESTS_THROUGH_EMULATOR="$through_emulator"
echo "== $dir: build"
cmake --build "$dir" -j "$jobs"

# ---- Test under qemu-user -------------------------------------------------
inside() {
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    printf '%b' "$entry" >/proc/sys/fs/binfmt_misc/register
    run_ctest
}
run_ctest() {
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 "${ctest_args[@]}"
}

echo "== $dir: test under $qemu ($way)"
set +e
case $way in
    namespace)
        export QEMU_LD_PREFIX=$sysroot
        export -f inside run_ctest
        export dir entry jobs
        # The array cannot be exported: it goes in as words.
        run_in_namespace bash -c 'set -euo pipefail; ctest_args=("$@"); inside' bash "${ctest_args[@]}" 2>&1 |
            tee "$dir/ctest.log"
        status=${PIPESTATUS[0]}
        ;;
    binfmt)
        QEMU_LD_PREFIX=$sysroot run_ctest 2>&1 | tee "$dir/ctest.log"
        status=${PIPESTATUS[0]}
        ;;
    emulator)
        run_ctest 2>&1 | tee "$dir/ctest.log"
        status=${PIPESTATUS[0]}
        ;;
esac
set -e
echo "== $target: ctest exit $status in $((SECONDS - started))s ($way)"
exit "$status"
