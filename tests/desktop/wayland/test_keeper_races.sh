#!/usr/bin/env bash
# On sway: a copy made while the program hands its result over at its end stays on the
# clipboard: the keeper offers only while the program's own source is still the selection. For
# the running program ended by `vadoduvo quit` and for a conversion without it, a short text and
# a large one, another Wayland program copies at once or a little later. The newer copy is what
# pastes afterwards, and no process of ours is left. The outcome of each race is noted; REPEATS
# (environment) runs each case more often.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
source "$(dirname "$0")/../requestor/keeper.sh"
need_executable "$VADODUVO"
sway_start

line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
printf 'Vado Duvo 12' >"$DESKTOP_TMP/short"
yes "$line" | head -c 20000000 >"$DESKTOP_TMP/large"
err=$DESKTOP_TMP/err
declare -A outcomes

# wl-copy sets the selection from a process of its own, after it has returned.
starts_with() { [[ $(timeout 10 wl-paste -n 2>/dev/null | head -c 8) == "$(head -c 8 "$1")" ]]; }
put() {
    wl_put "$DESKTOP_TMP/$1"
    wait_for 10 starts_with "$DESKTOP_TMP/$1" || fail "wl-copy did not set $1"
}
copy_new() {
    wl_put_text 'NEW COPY'
}
# The program offers TEXT among others; the text to convert came from wl-copy, and has been read.
ours_is_selection() { ! starts_with "$DESKTOP_TMP/$1" && wl_types | grep -qx TEXT; }

# newer_copy_stays CASE LOG: nothing of ours is left and NEW COPY pastes; counts the outcome.
newer_copy_stays() {
    wait_for 15 none_of_ours || fail "$1: processes of ours are left: $(ours); $(cat "$2")"
    wait_for 10 wl_is 'NEW COPY' ||
        fail "$1: the clipboard holds '$(timeout 10 wl-paste -n | head -c 40)'"
    local outcome=lost-to-the-copy
    grep -q 'nothing to keep' "$2" && outcome=gave-up
    outcomes[$1 $outcome]=$((${outcomes[$1 $outcome]:-0} + 1))
}

# running SIZE DELAY: the running program converts, `vadoduvo quit` ends it, and a Wayland
# program copies DELAY seconds after quit was sent.
running() {
    local name="running $1 +$2s"
    none_of_ours || fail "processes of ours before $name: $(ours)"
    put "$1"
    program_start "$VADODUVO"
    timeout 60 "$VADODUVO" glyph 2>"$err" || fail "$name: glyph failed: $(cat "$err")"
    timeout 30 "$VADODUVO" quit 2>"$err" &
    local quit=$!
    sleep "$2"
    copy_new
    wait "$quit" || fail "$name: quit failed: $(cat "$err")"
    wait_for 30 program_ended || fail "$name: the program did not end"
    wait "$PROGRAM_PID" || fail "$name: the program ended with status $?"
    newer_copy_stays "$name" "$DESKTOP_TMP/vadoduvo.log"
}

# windowless SIZE DELAY: a conversion without the program; a Wayland program copies DELAY
# seconds after the command's result became the selection.
windowless() {
    local name="windowless $1 +$2s"
    none_of_ours || fail "processes of ours before $name: $(ours)"
    put "$1"
    timeout 60 "$VADODUVO" glyph 2>"$err" &
    local command=$!
    wait_for 30 ours_is_selection "$1" || fail "$name: the command did not set the selection"
    sleep "$2"
    copy_new
    wait "$command" || fail "$name: status $?: $(cat "$err")"
    newer_copy_stays "$name" "$err"
}

for ((run = 0; run < ${REPEATS:-1}; run++)); do
    for size in large short; do
        for delay in 0 0.2; do
            running $size $delay
            windowless $size $delay
        done
    done
done
for key in "${!outcomes[@]}"; do
    echo "-- $key: ${outcomes[$key]}"
done | sort >&2
echo PASS
