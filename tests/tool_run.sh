# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Shared by the shell tests of the tool: sourced after they set $tool (the
# tool or its emulator's wrapper), $scratch (a scratch folder), $passed and
# $failed.

# env -i with PATH, and with QEMU_LD_PREFIX where a cross build's tool is
# handed to qemu by the kernel: without it qemu finds no target libraries.
clean_env() {
    env -i ${QEMU_LD_PREFIX:+"QEMU_LD_PREFIX=$QEMU_LD_PREFIX"} PATH="$PATH" "$@"
}

# Runs the tool in a clean environment (no context variables of the caller
# leak in), UTC and the C locale, with standard input from $scratch/in when
# it exists (and then removed), else from /dev/null; leading NAME=VALUE
# words are added to the environment. Leaves $out, $err and $rc.
run() {
    local -a vars=(PATH="$PATH" TZ=UTC LC_ALL=C)
    local v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS LD_LIBRARY_PATH QEMU_LD_PREFIX; do
        [[ -n ${!v:-} ]] && vars+=("$v=${!v}")
    done
    while [[ $# -gt 0 && $1 =~ ^[A-Z_][A-Z0-9_]*= ]]; do
        vars+=("$1")
        shift
    done
    local input=/dev/null
    [[ -e $scratch/in ]] && input=$scratch/in
    env -i "${vars[@]}" "$tool" "$@" <"$input" >"$scratch/out" 2>"$scratch/stderr"
    rc=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/stderr")
    rm -f "$scratch/in"
}

ok() { passed=$((passed + 1)); }
bad() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n  %s\n  status %s\n  stdout: %.2000q\n  stderr: %q\n' "$1" "$2" "$rc" "$out" "$err"
}
