#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# scripts/cross-test.sh on the machines people have: each case below runs
# it for TARGET where a user's machine would, and checks the way the run
# took to start the target's programs, its exit status and, for a set-up
# step that cannot work, that it ends within seconds with its message.
#
#   here            this machine, with the namespace forced off
#   chroot          a chroot: no user namespace there (the kernel refuses
#                   one to a process whose root is not its mount
#                   namespace's), no binfmt_misc entry for the target
#   chroot-binfmt   the same chroot under a binfmt_misc entry registered
#                   as Debian's qemu-user-static registers it, as on a
#                   host that runs a CI container
#   chroot-noproc   the chroot without /proc
#   chroot-noqemu   the chroot where the emulator is not a program
#
# The chroot is made of this machine's own files: its /usr, /etc and /var
# read-only (so the same compilers and packages, nothing to install), a
# private /tmp and /run, /dev, /sys and /proc, and this tree at its own
# path, read-write. The runs there reuse the tree's sysroot, and configure
# and build in a tree of their own, build-cross/chroot-TARGET/, as a
# user's first run does; the run here reuses build-cross/TARGET/.
# The binfmt_misc entry is registered in a binfmt_misc of a user
# namespace's own, so the machine's own entries stay as they are (Linux
# 6.7 or later; without it that case is skipped and says so).
#
# Usage: bash scripts/cross-ways-test.sh [TARGET]   (armhf-time64 by default)
# As root. JOBS goes to the runs.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/userns.sh

target=${1:-armhf-time64}
case $target in
    armhf | armhf-time64) arch=armhf entry=qemu-arm qemu=qemu-arm-static ;;
    s390x) arch=s390x entry=qemu-s390x qemu=qemu-s390x-static ;;
    *)
        echo "usage: bash scripts/cross-ways-test.sh [armhf|armhf-time64|s390x]" >&2
        exit 2
        ;;
esac
if [[ $(id -u) != 0 ]]; then
    echo "error: the chroot cases need root" >&2
    exit 1
fi
qemu_path=$(command -v "$qemu") || {
    echo "error: no $qemu: apt-get install qemu-user-static (or run scripts/cross-test.sh $target first)" >&2
    exit 1
}
tree=$PWD
started=$SECONDS
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Inside a private mount namespace: the chroot under ROOT, then COMMAND in
# this tree there, with a plain environment, FORMATNAME_CROSS_RUN and JOBS
# as given.
chroot_run() {
    local variant=$1 root=$2 d l
    shift 2
    mount -t tmpfs formatname-chroot "$root" || return 1
    mkdir -p "$root"/{usr,etc,var,dev,sys,proc,tmp,run,root}
    for l in bin sbin lib lib32 lib64 libx32; do
        [[ -L /$l ]] && ln -s "$(readlink "/$l")" "$root/$l"
    done
    for d in usr etc var; do
        mount --rbind "/$d" "$root/$d" && mount -o remount,bind,ro "$root/$d" || return 1
    done
    mount --rbind /dev "$root/dev" && mount --rbind /sys "$root/sys" || return 1
    if [[ $variant != noproc ]]; then
        mount --rbind /proc "$root/proc" || return 1
    fi
    mount -t tmpfs -o mode=1777 formatname-tmp "$root/tmp" && mount -t tmpfs formatname-run "$root/run" || return 1
    mkdir -p "$root$tree" && mount --bind "$tree" "$root$tree" || return 1
    if [[ $variant == noqemu ]]; then
        mount --bind /dev/null "$root$qemu_path" || return 1
    fi
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        ${FORMATNAME_CROSS_RUN:+"FORMATNAME_CROSS_RUN=$FORMATNAME_CROSS_RUN"} ${JOBS:+"JOBS=$JOBS"} \
        FORMATNAME_CROSS_BUILD="build-cross/chroot-$target" \
        bash -c 'cd "$1" && shift && exec "$@"' bash "$tree" "$@"
}
# The same under the target's binfmt_misc entry as Debian writes it, in a
# user namespace whose binfmt_misc is its own.
chroot_binfmt_run() {
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
        cat "/usr/lib/binfmt.d/$entry.conf" >/proc/sys/fs/binfmt_misc/register || return 1
    chroot_run binfmt "$@"
}
export -f chroot_run chroot_binfmt_run
export tree qemu_path entry target

# run WHERE COMMAND...: the command in the place a case names.
run() {
    local where=$1 root status
    shift
    case $where in
        here)
            "$@"
            return
            ;;
        chroot-binfmt)
            root=$(mktemp -d)
            run_in_namespace bash -c 'chroot_binfmt_run "$@"' bash "$root" "$@"
            ;;
        chroot*)
            root=$(mktemp -d)
            unshare --mount --propagation private -- bash -c 'chroot_run "$@"' bash "${where#chroot-}" "$root" "$@"
            ;;
    esac
    status=$?
    rmdir "$root"
    return "$status"
}

# Whether a user namespace's binfmt_misc of its own can take the entry.
binfmt_of_our_own() {
    timeout 10 unshare --user --map-root-user --mount --propagation private -- \
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null
}

# Each case: a name, what runs (cross: cross-test.sh TARGET; userns: the
# namespace it starts its tests in, on its own), where it runs,
# FORMATNAME_CROSS_RUN, whether the run passes (pass) or ends before the
# build (fail), and the texts its output holds, split by '^': the way taken
# and why not the others, or what is missing.
cases=(
    "namespace forced off|cross|here|emulator|pass|target programs run through the emulator"
    "chroot, any way|cross|chroot||pass|target programs run through the emulator^(no namespace: user namespaces are refused here^(no binfmt_misc entry runs them: "
    "chroot under Debian's entry|cross|chroot-binfmt||pass|target programs run through the machine's binfmt_misc entry"
    "chroot, namespace named|cross|chroot|namespace|fail|error: no namespace of the run's own: user namespaces are refused here"
    "chroot, the namespace started anyway|userns|chroot||fail|error: no user namespace with every id mapped"
    "chroot, no binfmt_misc entry named|cross|chroot|binfmt|fail|error: the kernel does not run $arch programs itself"
    "chroot without /proc|cross|chroot-noproc||fail|error: /proc is not mounted (a chroot?): mount -t proc proc /proc"
    "chroot, the emulator no program|cross|chroot-noqemu||fail|error: $qemu_path does not run the target's^apt-get install --reinstall qemu-user-static"
    "a way that is none|cross|here|qemu|fail|error: FORMATNAME_CROSS_RUN is 'qemu': auto, namespace, binfmt or emulator"
)
# A set-up step that fails ends the run within this many seconds.
fail_within=30

# What is wrong with a case's run, or nothing.
problem() {
    local expect=$1 status=$2 took=$3 log=$4 text
    shift 4
    if [[ $expect == pass && $status != 0 ]]; then
        echo "exit $status, not 0"
    elif [[ $expect == fail && ($status == 0 || $status == 124) ]]; then
        echo "exit $status: the run did not end with an error"
    elif [[ $expect == fail ]] && ((took > fail_within)); then
        echo "it took ${took}s to fail, more than ${fail_within}s"
    elif [[ $expect == fail ]] && grep -q '^== build-cross/.*: build$' "$log"; then
        echo "it failed only after starting the build"
    else
        for text in "$@"; do
            grep -qF -- "$text" "$log" || { echo "no line holds: $text"; return; }
        done
    fi
}

passed=0 failed=0 skipped=0
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r name what where way expect texts <<<"$c"
    IFS='^' read -r -a texts <<<"$texts"
    n=$((n + 1))
    if [[ $where == chroot-binfmt ]] && ! binfmt_of_our_own; then
        echo "SKIP: $name: Linux $(uname -r) gives a user namespace no binfmt_misc of its own"
        skipped=$((skipped + 1))
        continue
    fi
    log=$scratch/$n.log
    limit=3600
    [[ $expect == fail ]] && limit=$((fail_within * 2))
    t0=$SECONDS
    if [[ $what == userns ]]; then
        command=(bash -c 'source scripts/userns.sh && run_in_namespace true')
    else
        command=(bash scripts/cross-test.sh "$target")
    fi
    FORMATNAME_CROSS_RUN=$way run "$where" timeout "$limit" "${command[@]}" >"$log" 2>&1
    status=$?
    took=$((SECONDS - t0))
    wrong=$(problem "$expect" "$status" "$took" "$log" "${texts[@]}")
    if [[ -z $wrong ]]; then
        echo "ok: $name (${took}s)"
        passed=$((passed + 1))
    else
        echo "FAIL: $name: $wrong; the run's last lines:"
        tail -n 15 "$log" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
done
echo "cross ways ($target): $passed passed, $failed failed, $skipped skipped in $((SECONDS - started))s"
((failed == 0))
