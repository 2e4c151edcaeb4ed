#!/usr/bin/env bash
# On sway: Wayland owners that never finish their text, one writing without end, one a byte
# every 4 s. A read stops at its bounds of size and time: a command (to the running program, or
# without it) ends with status 1 and one line that says which. Meanwhile the running program
# answers D-Bus and its memory stays within the size bound; a signal ends it while it reads.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
STUCK=$BUILD/../tests/desktop/wayland/stuck-owner
source "$(dirname "$0")/../requestor/keeper.sh"
need_executable "$VADODUVO" "$STUCK"
sway_start
err=$DESKTOP_TMP/err
NAME=io.github.korvel.vadoduvo
ping_answered() {
    timeout 5 dbus-send --session --print-reply --dest=$NAME /io/github/korvel/vadoduvo \
        org.freedesktop.DBus.Peer.Ping >/dev/null
}

# owner_starts MODE: stuck-owner MODE owns the selection; OWNER_LOG tells when it is asked.
owner_starts() {
    [[ -n ${OWNER_PID:-} ]] && kill "$OWNER_PID" 2>/dev/null
    OWNER_LOG=$DESKTOP_TMP/owner.$1
    "$STUCK" "$1" >"$OWNER_LOG" 2>&1 &
    OWNER_PID=$!
    desktop_track $OWNER_PID
    wait_for 10 grep -qx ready "$OWNER_LOG" || fail "stuck-owner $1: $(cat "$OWNER_LOG")"
}
asked() { grep -q '^asked ' "$OWNER_LOG"; }

# fails_with_one_line MODE COMMAND...: the command ends with status 1 and one line of its own
# that names the bound the MODE owner meets.
fails_with_one_line() {
    local mode=$1 words status=0 said
    shift
    case $mode in endless) words='256 MB' ;; trickle) words='10 s' ;; esac
    timeout 60 "$@" 2>"$err" || status=$?
    said=$(grep -v '^vadoduvo\.' "$err")
    [[ $status == 1 ]] || fail "$* with a $mode owner: status $status: $said"
    [[ $(wc -l <<<"$said") == 1 && $said == vadoduvo:*"$words"* ]] ||
        fail "$* with a $mode owner said: $said"
}

for mode in endless trickle; do
    note "$mode owner, without the running program"
    owner_starts $mode
    fails_with_one_line $mode "$VADODUVO" glyph
done

program_start "$VADODUVO"
wait_for 10 name_owned || fail "the program does not own $NAME"
for mode in endless trickle; do
    note "$mode owner, a command to the running program; D-Bus answers meanwhile"
    owner_starts $mode
    fails_with_one_line $mode "$VADODUVO" glyph &
    command=$!
    wait_for 10 asked || fail "the program did not ask the $mode owner for its text"
    ping_answered || fail "D-Bus went unanswered while a $mode owner was read"
    wait "$command" || exit 1
    peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
    note "peak memory after the $mode owner: $peak_kb kB"
    ((peak_kb < 1000000)) || fail "the program's memory went to $peak_kb kB"
    wl_put_text 'Vado Duvo'
    timeout 30 "$VADODUVO" glyph 2>"$err" || fail "glyph after the $mode owner: $(cat "$err")"
    wl_is 'Vâdø Dµvø' || fail "after the $mode owner: Wayland pastes '$(timeout 10 wl-paste -n)'"
done

note "SIGTERM while a read waits ends the program"
owner_starts trickle
timeout 60 "$VADODUVO" glyph 2>"$err" &
command=$!
wait_for 10 asked || fail "the program did not ask the trickle owner for its text"
exits_with_zero_after kill -TERM "$PROGRAM_PID"
wait "$command" && fail "the command succeeded although the program ended in its read"
echo PASS
