#!/usr/bin/env bash
# A command that runs out of memory: with the address space limited, an 80 MB clipboard
# cannot be read whole. The error is shown in a message box with the application's title, the
# clipboard keeps the text, and after the box the program converts a small text and ends with
# status 0.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1

# The program maps about 110 MB at start. An owner that announces no size (xclip) sends
# 80 MB of text into room that grows by halves: within 250 MB the read itself fails, and the
# rest of the transfer must still be taken, or the owner would wait for it for ever. (With
# room for the whole text, the conversion's own room of twice the text fails instead; the
# headless tier covers a failure at each step.)
LIMITS_KB=(250000)
SIZE=80000000

desktop_start
yes 'The quick brown fox jumps over the lazy dog' | head -c "$SIZE" >"$DESKTOP_TMP/in"
want=$(sha256sum <"$DESKTOP_TMP/in" | cut -d' ' -f1)
for limit_kb in "${LIMITS_KB[@]}"; do
    clip_put "$DESKTOP_TMP/in"

    (
        ulimit -v "$limit_kb"
        exec "$VADODUVO"
    ) >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    PROGRAM_PID=$!
    desktop_track "$PROGRAM_PID"
    wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"
    w=$(window_id "Korvel Vado Duvo")
    read -r wx wy _ _ <<<"$(window_geometry "$w")"

    # The message box carries the application's title, as the main window does.
    titled() { xdotool search --onlyvisible --name '^Korvel Vado Duvo$' 2>/dev/null | grep -v "^$w\$"; }
    box_open() { [[ -n $(titled) ]]; }
    alive() { kill -0 "$PROGRAM_PID" 2>/dev/null || fail "died: $(tail -n5 "$DESKTOP_TMP/vadoduvo.log")"; }

    note "the hack of 80 MB within $limit_kb kB: an error message, and the program lives"
    click $(label 1)
    wait_for 60 box_open || { alive; fail "no error message appeared"; }
    alive
    box=$(titled | head -n1)
    read -r _ _ bw bh <<<"$(window_geometry "$box")"
    ((bw < 600 && bh < 400)) || fail "the error window is ${bw}x$bh, not a message box"
    xdotool key Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Korvel Vado Duvo\$' | grep -qv '^$w\$'" ||
        fail "Return did not close the message box"
    alive

    note "the clipboard still holds the text, served by its owner"
    clip_held_by_qt && fail "the program took the clipboard"
    clip_get "$DESKTOP_TMP/out" || fail "the clipboard could not be read"
    [[ $(sha256sum <"$DESKTOP_TMP/out" | cut -d' ' -f1) == "$want" ]] ||
        fail "the clipboard holds $(wc -c <"$DESKTOP_TMP/out") other bytes"
    rm -f "$DESKTOP_TMP/out"

    note "a small text converts afterwards, and the exit is clean"
    converts "Vado Duvo" "Vâdø Dµvø" click $(label 1)
    exits_with_zero_after click $(label 6)
done
echo PASS
