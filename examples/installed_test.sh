#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Builds the recorder, the overlay and the uploader as a camera project
# outside this tree would: each with its own Makefile, against a staged
# install of this build found with pkg-config (`pkg-config formatname
# gstreamer-1.0`, libcurl), and runs each once against the installed
# library. A program whose other packages are missing is skipped.
#
# Usage: installed_test.sh BUILD_DIR SOURCE_DIR PREFIX LIBDIR CC [EXTRA_FLAGS]
#   EXTRA_FLAGS: what a sanitizer build's consumer needs to load its library.
set -u
build=${1:?build dir}
source=${2:?source dir}
prefix=${3:?prefix}
libdir=${4:?libdir}
cc=${5:?C compiler}
extra=${6:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 built=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

dest=$scratch/root
[[ $libdir == /* ]] || libdir=$prefix/$libdir
lib=$dest$libdir
source "$source/tests/project/install_build.sh"
DESTDIR=$dest install_build "$build" "$scratch" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
# The staged formatname.pc still names the prefix it will have on the
# camera; only it is moved into the stage (a sysroot setting would move
# the machine's GStreamer and libcurl too).
mkdir -p "$scratch/pc"
sed "s|^prefix=.*|prefix=$dest$prefix|" "$lib/pkgconfig/formatname.pc" >"$scratch/pc/formatname.pc"
export PKG_CONFIG_PATH=$scratch/pc${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
export GST_REGISTRY=$scratch/registry.bin TZ=UTC
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
run_installed() { LD_LIBRARY_PATH=$lib timeout -k 5 30 "$@"; }

# build NAME PACKAGES...: builds NAME in its own folder with its Makefile.
build() {
    local name=$1
    shift
    if ! pkg-config --exists "$@" 2>/dev/null; then
        echo "SKIP: examples/$name from the installed package: no $(pkg-config --print-errors --exists "$@" 2>&1 | head -n1)"
        return 1
    fi
    mkdir -p "$scratch/$name"
    if ! make -C "$scratch/$name" -f "$source/examples/$name/Makefile" CC="$cc" CFLAGS="-O2 -Werror $extra" \
        LDFLAGS="$extra" >"$scratch/$name.log" 2>&1; then
        cat "$scratch/$name.log"
        fail "examples/$name does not build from the installed package"
        return 1
    fi
    grep -q -- "-I$dest$prefix/include" "$scratch/$name.log" || fail "examples/$name was not built with the installed header"
    local loaded
    loaded=$(LD_LIBRARY_PATH=$lib ldd "$scratch/$name/$name" | grep libformatname)
    [[ $loaded == *"=> $lib/libformatname.so.1 "* ]] || fail "examples/$name loads '$loaded', not $lib/libformatname.so.1"
    built=$((built + 1))
}

if build recorder formatname gstreamer-1.0 gstreamer-app-1.0; then
    mkdir -p "$scratch/rec"
    out=$(EVENTNAME=door SEQNUM_FILE=$scratch/rec/door.seq run_installed "$scratch/recorder/recorder" \
        -c "$scratch/rec/clip_#s.mkv" -s "$scratch/rec/snapshot_#s.jpg" -n 1 -d 1 -m 300 -W 160 -H 120 2>&1)
    [[ $? == 0 && -s $scratch/rec/clip_00001.mkv ]] || fail "the installed recorder did not record: $out"
fi
if build overlay formatname gstreamer-1.0; then
    out=$(run_installed "$scratch/overlay/overlay" -N 2 -W 160 -H 120 -t 'at %H:%M:%S' 2>&1)
    [[ $? == 0 && $(grep -c $'\tat [0-9][0-9]:' <<<"$out") == 2 ]] || fail "the installed overlay did not draw two frames: $out"
    out=$(run_installed "$scratch/overlay/overlay" -S /dev/null 2>&1)
    [[ $out == *"built against the camera's status cache"* ]] || fail "the installed overlay takes a status file: $out"
fi
if build uploader formatname libcurl; then
    out=$(run_installed "$scratch/uploader/uploader" 2>&1)
    [[ $out == *usage:* ]] || fail "the installed uploader does not start: $out"
fi

if ((failed > 0)); then
    echo "installed examples: $failed failures"
    exit 1
fi
if ((built == 0)); then
    echo "SKIP: no example could be built from the installed package"
    exit 77
fi
echo "installed examples: $built built from the staged install with their Makefiles and run"
