#!/usr/bin/env bash
# Calls far larger than any command: a Hack whose argument runs to tens of megabytes gets an
# error that does not quote it, one past what the bus carries never reaches the program, and
# after each the program goes on answering (a ping, a real conversion) and ends at once on
# SIGTERM.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CALL=$(dirname "$VADODUVO")/../tests/desktop/caller/bus-call
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
[[ -x $CALL ]] || fail "no bus-call beside $VADODUVO"
desktop_start
[[ -n ${SESSION_BUS_PID:-} ]] || skip "dbus-daemon is not installed"

NAME=io.github.korvel.vadoduvo
OBJECT=/io/github/korvel/vadoduvo
text='Vado Duvo: Şişli çarşı the quick brown fox'
answers() {
    local reply
    reply=$(timeout 30 "$CALL" $NAME $OBJECT org.freedesktop.DBus.Peer Ping) ||
        fail "$1: Ping was not answered: $reply"
    printf '%s' "$text" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$text" || fail "xclip did not take the clipboard over"
    timeout 30 gdbus call --session --dest $NAME --object-path $OBJECT --method $NAME.Hack glyph \
        >/dev/null || fail "$1: Hack glyph failed"
    clip_is "$(printf '%s' "$text" | "$CLI" glyph)" || fail "$1: glyph did not convert"
}

program_start "$VADODUVO"
answers "the start"
# size in bytes | the answer the caller gets
cases=(
    "68000000 org.freedesktop.DBus.Error.InvalidArgs"
    "120000000 org.freedesktop.DBus.Error.InvalidArgs"
    "140000000 org.freedesktop.DBus.Error.Disconnected" # over the bus's 128 MiB a message
)
for case in "${cases[@]}"; do
    read -r size expected <<<"$case"
    note "Hack with $size bytes"
    reply=$(timeout 100 "$CALL" $NAME $OBJECT $NAME Hack "$size") || fail "Hack $size: $reply"
    [[ $reply == "$expected" ]] || fail "Hack $size answered $reply, expected $expected"
    answers "Hack $size"
done
grep -q QSocketNotifier "$DESKTOP_TMP/vadoduvo.log" && fail "the bus connection left its thread"
kill -TERM "$PROGRAM_PID"
wait_for 5 program_ended || fail "the program did not end on SIGTERM"
note "passed"
