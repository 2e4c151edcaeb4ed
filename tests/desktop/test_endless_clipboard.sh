#!/usr/bin/env bash
# Owners that never finish their text: one streams an incremental transfer without end, one
# sends a byte every 4 s. A read stops at its bounds of size and time, and says so: a command
# (to the running program, or without it) ends with status 1 and one line, a label click shows
# an error box. Meanwhile the program answers D-Bus, a signal ends it, and its memory stays
# within the size bound. After each, a normal text converts.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/owners/clip.sh"
VADODUVO=$(realpath "$1")
OWNER=$(dirname "$VADODUVO")/../tests/desktop/owners/clip-owner
[[ -x $OWNER ]] || fail "no clip-owner beside $VADODUVO"
desktop_start
err=$DESKTOP_TMP/err
NAME=io.github.korvel.vadoduvo
ping_answered() {
    timeout 5 dbus-send --session --print-reply --dest=$NAME /io/github/korvel/vadoduvo \
        org.freedesktop.DBus.Peer.Ping >/dev/null
}

# owner_streams MODE: clip-owner MODE owns the clipboard; OWNER_LOG tells when it streams.
owner_starts() {
    clip_release
    [[ -n ${OWNER_PID:-} ]] && kill "$OWNER_PID" 2>/dev/null
    OWNER_LOG=$DESKTOP_TMP/owner.$1
    "$OWNER" "$1" >"$OWNER_LOG" 2>&1 &
    OWNER_PID=$!
    desktop_track $OWNER_PID
    wait_for 10 grep -qx ready "$OWNER_LOG" || fail "clip-owner $1 did not start"
}
streaming() { grep -q '^streaming' "$OWNER_LOG"; }
# A trickling owner sleeps between its bytes: it goes before the next text is served.
owner_stops() {
    kill "$OWNER_PID" 2>/dev/null
    wait "$OWNER_PID" 2>/dev/null
    OWNER_PID=
}

# fails_with_one_line MODE WORDS COMMAND...: the command ends with status 1 and one line of its
# own that holds WORDS.
fails_with_one_line() {
    local mode=$1 words=$2 status=0
    shift 2
    timeout 60 "$@" 2>"$err" || status=$?
    local said
    said=$(grep -v '^vadoduvo\.' "$err")
    [[ $status == 1 ]] || fail "$* with a $mode owner: status $status: $said"
    [[ $(wc -l <<<"$said") == 1 && $said == vadoduvo:*"$words"* ]] ||
        fail "$* with a $mode owner said: $said"
}
# The program's error box: a window titled as the main window, other than it.
titled() { xdotool search --onlyvisible --name '^Korvel Vado Duvo$' 2>/dev/null | grep -v "^$w\$"; }
box_open() { [[ -n $(titled) ]]; }
box_active() { [[ $(xdotool getactivewindow) == $(titled | head -n1) ]]; }
close_box() {
    wait_for 10 box_active || fail "the error box did not get the focus"
    xdotool key Return
    wait_for 10 eval '! box_open' || fail "Return did not close the error box"
}
words_of() { case $1 in endless) echo '256 MB' ;; trickle) echo '10 s' ;; esac; }

note "without the running program"
for mode in endless trickle; do
    owner_starts $mode
    fails_with_one_line $mode "$(words_of $mode)" "$VADODUVO" glyph
done

program_start "$VADODUVO"
converts 'Vado Duvo' 'Vâdø Dµvø' timeout 30 "$VADODUVO" glyph

for mode in endless trickle; do
    note "$mode owner: a command to the running program; D-Bus answers meanwhile"
    owner_starts $mode
    fails_with_one_line $mode "$(words_of $mode)" "$VADODUVO" glyph &
    command=$!
    wait_for 10 streaming || fail "the program did not ask the $mode owner for its text"
    ping_answered || fail "D-Bus went unanswered while a $mode owner was read"
    wait "$command" || exit 1
    # The program shows the failed command's error as well.
    wait_for 10 box_open || fail "no error box for the failed command"
    close_box
    peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
    note "peak memory after the $mode owner: $peak_kb kB"
    ((peak_kb < 1000000)) || fail "the program's memory went to $peak_kb kB"
    owner_stops
    converts 'Vado Duvo' 'Vâdø Dµvø' timeout 30 "$VADODUVO" glyph

    note "$mode owner: a label click shows an error box"
    owner_starts $mode
    click $(label 1)
    wait_for 30 box_open || fail "no error box for a $mode owner"
    close_box
    owner_stops
    converts 'Vado Duvo' 'Vâdø Dµvø' click $(label 1)
done

note "SIGTERM while a read waits ends the program"
owner_starts trickle
timeout 60 "$VADODUVO" glyph 2>"$err" &
command=$!
wait_for 10 streaming || fail "the program did not ask the trickle owner for its text"
exits_with_zero_after kill -TERM "$PROGRAM_PID"
wait "$command" && fail "the command succeeded although the program ended in its read"
echo PASS
