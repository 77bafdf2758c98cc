# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Shared by try.sh and test.sh: installs the Debian packages that are
# missing, and nothing when all are there.
#
# ensure_packages PACKAGE...

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
    if [[ $(id -u) == 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "error: '$*' needs root and there is no sudo" >&2
        return 1
    fi
}

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        if [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) != installed ]]; then
            missing+=("$p")
        fi
    done
    [[ ${#missing[@]} == 0 ]] && return 0
    echo "== installing ${missing[*]}"
    # The package lists of a fresh machine are empty or stale: refresh them
    # once, before the first install. Another install running at the same
    # time holds dpkg's lock: wait for it rather than fail.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
