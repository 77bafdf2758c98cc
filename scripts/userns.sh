# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Shared by cross-test.sh and cross-ways-test.sh: a command in a user and
# mount namespace of its own that maps every user and group id one to one,
# so that tests which give up root still can.
#
# run_in_namespace COMMAND...   status of COMMAND; 1 with a message when the
#                               namespace cannot be made.

# unshare maps only one id by itself: the maps are written from out here
# once the namespace exists, and a FIFO holds the command back until then.
# This side holds the FIFO open for reading and writing until the command
# ends, so that no open of it blocks: when unshare fails, nothing waits for
# a reader that never comes, and the word written before the command's
# side opens it stays there to be read.
run_in_namespace() {
    local ready fd pid deadline own status
    ready=$(mktemp -u)
    mkfifo "$ready"
    exec {fd}<>"$ready"
    unshare --user --mount --propagation private -- \
        bash -c 'read -r _ <"$1"; rm -f "$1"; shift; exec "$@"' bash "$ready" "$@" {fd}>&- &
    pid=$!
    own=$(readlink /proc/self/ns/user)
    deadline=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null && [[ $(readlink "/proc/$pid/ns/user" 2>/dev/null) == "$own" ]]; do
        if ((SECONDS >= deadline)); then
            kill "$pid" 2>/dev/null
            break
        fi
        sleep 0.05
    done
    if ! { echo '0 0 4294967295' >"/proc/$pid/uid_map" && echo '0 0 4294967295' >"/proc/$pid/gid_map"; } 2>/dev/null; then
        kill "$pid" 2>/dev/null
        exec {fd}>&-
        rm -f "$ready"
        wait "$pid" 2>/dev/null
        echo "error: no user namespace with every id mapped (unshare --user, then /proc/PID/uid_map):" \
            "user namespaces are refused here (a chroot, a container, user.max_user_namespaces=0)" >&2
        return 1
    fi
    echo go >&"$fd"
    wait "$pid"
    status=$?
    exec {fd}>&-
    return "$status"
}
