#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Starts Debian's vsftpd on 127.0.0.1 with a configuration of its own in
# the test's folder (anonymous uploads into incoming/, passive ports
# 47310-47319, names holding ':' refused, as a Windows share behind the
# server refuses them) and uploads a clip with event names made of
# hostile values: a slash, "..", a colon, a newline. Under the portable
# rules each lands as one folder in incoming/ and nothing leaves it; under
# the rules as they are the server refuses the colon, and the uploader
# says which part it refused. Afterwards the server holds exactly the
# expected files, each the clip byte for byte.
#
# Usage: uploader_test.sh UPLOADER [EMULATOR...]
# Exit status 77 (skipped) without vsftpd or root (vsftpd's anonymous
# sessions start as root).
set -u
uploader=${1:?uploader program}
emulator=("${@:2}")
port=47300 pasv_low=47310 pasv_high=47319

vsftpd=$(command -v vsftpd || echo /usr/sbin/vsftpd)
if [[ ! -x $vsftpd ]]; then
    echo "SKIP: uploader: no vsftpd (Debian's package vsftpd)"
    exit 77
fi
if [[ $(id -u) != 0 ]]; then
    echo "SKIP: uploader: vsftpd's anonymous sessions need root to start"
    exit 77
fi
if ! id ftp >/dev/null 2>&1; then
    echo "SKIP: uploader: no user ftp for vsftpd's anonymous sessions"
    exit 77
fi

scratch=$(mktemp -d)
server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# One server on these ports at a time: a second run of this test (another
# build's) waits for the first.
exec 9>/tmp/formatname-uploader-test.lock
flock -w 200 9 || { echo "FAIL: another uploader test holds the FTP ports"; exit 1; }

root=$scratch/ftp
incoming=$root/incoming
mkdir -p "$root" "$incoming" "$scratch/empty"
chmod 755 "$scratch" "$root" "$scratch/empty"
chown ftp "$incoming"
cat >"$scratch/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
ftp_username=ftp
anon_root=$root
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=NO
anon_umask=022
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$pasv_low
pasv_max_port=$pasv_high
port_enable=NO
deny_file={*:*}
secure_chroot_dir=$scratch/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
syslog_enable=NO
xferlog_enable=YES
log_ftp_protocol=YES
vsftpd_log_file=$scratch/vsftpd.log
EOF
"$vsftpd" "$scratch/vsftpd.conf" >"$scratch/vsftpd.out" 2>&1 &
server=$!
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if ! (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
    echo "FAIL: vsftpd does not listen on 127.0.0.1:$port: $(cat "$scratch/vsftpd.out")"
    exit 1
fi

clip=$scratch/clip.mkv
head -c 20000 /dev/urandom >"$clip"
touch -d @1700000000 "$clip" # Tue 2023-11-14 22:13:20 UTC
url=ftp://127.0.0.1:$port/incoming/
tmpl='#e/%Y%m%d/clip_%H%M%S_#s.mkv'

# name | event name | user string | rules | template | status | name in incoming/ or message
cases=(
    "slash|a/b||portable|$tmpl|0|a_b/20231114/clip_221320_00001.mkv"
    "dot dot|..||portable|$tmpl|0|__/20231114/clip_221320_00001.mkv"
    "colon|c:d||portable|$tmpl|0|c_d/20231114/clip_221320_00001.mkv"
    "newline|x"$'\n'"y||portable|$tmpl|0|x_y/20231114/clip_221320_00001.mkv"
    "colon as it is|c:d||as-is|$tmpl|2|the server refused the folder \"c:d\" of \"c:d/20231114/clip_221320_00001.mkv\": 550"
    "colon in the file name|door|at 10:15|as-is|#e/clip #u.mkv|2|the server refused the file name \"clip at 10:15.mkv\" of \"door/clip at 10:15.mkv\": 550"
    "colon in the file name, portable|door|at 10:15|portable|#e/clip #u.mkv|0|door/clip at 10_15.mkv"
    "the template's own ..|door||portable|../#e.mkv|3|the name \"../door.mkv\" is not sent: it has a \".\" or \"..\" part"
)
want_files=()
for c in "${cases[@]}"; do
    IFS='|' read -r -d '' name event user rules template status expected < <(printf '%s\0' "$c")
    timeout -k 5 60 env -i PATH="$PATH" TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        FORMATNAME_EVENTNAME="$event" FORMATNAME_USER_STRING="$user" \
        ${emulator[@]+"${emulator[@]}"} "$uploader" -r "$rules" -w 5 "$url" "$template" "$clip" \
        >"$scratch/out" 2>"$scratch/err"
    rc=$?
    if [[ $rc != "$status" ]]; then
        fail "$name: status $rc, not $status: $(cat "$scratch/out" "$scratch/err")"
    elif [[ $status == 0 ]]; then
        [[ $(cat "$scratch/out") == "$expected" ]] || fail "$name: uploaded as '$(cat "$scratch/out")', not '$expected'"
        cmp -s "$clip" "$incoming/$expected" || fail "$name: the server does not hold the clip as $expected"
        want_files+=("$expected")
    else
        grep -qF -- "$expected" "$scratch/err" || fail "$name: the uploader says '$(cat "$scratch/err")', not '$expected'"
    fi
done

# Exactly the uploaded files, all inside incoming/.
held=$(cd "$incoming" && find . -type f | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${want_files[@]}" | sort)
[[ $held == "$want" ]] || fail "the server holds $(printf %q "$held"), not $(printf %q "$want")"
outside=$(find "$root" -mindepth 1 ! -path "$incoming" ! -path "$incoming/*")
[[ -z $outside ]] || fail "files outside incoming/: $outside"

if ((failed > 0)); then
    echo "uploader: $failed failures; the server's log:"
    cat "$scratch/vsftpd.log"
    exit 1
fi
echo "uploader: ${#cases[@]} uploads, the server holds ${#want_files[@]} files, each where its name says"
