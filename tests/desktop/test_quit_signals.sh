#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP (a session that ends, Ctrl+C, a terminal that closes) end the
# program as "Çıkış" does: with status 0 and the last result still pasteable afterwards, also
# while the About dialog, the help message, the menu or its submenu is open; so does `vadoduvo
# quit`. A signal that was ignored when
# the program started (nohup) stays ignored.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
desktop_start

# start [ENV OPTION]: the program with the three signals at their defaults; a background job of
# a script would otherwise ignore SIGINT.
start() {
    env --default-signal=HUP,INT,TERM "$@" "$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    program_started $!
}

# open STATE: opens nothing, the About dialog, the help message, the menu or its submenu.
open() {
    case $1 in
    nothing) ;;
    about)
        click $(label 5)
        wait_for 10 window_visible "Hakkında" || fail "the About dialog did not open"
        ;;
    help)
        menu_then y
        wait_for 10 window_visible "Yardım" || fail "the help message did not open"
        ;;
    menu)
        xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
        wait_for 5 menu_open || fail "the menu did not open"
        ;;
    submenu)
        open menu
        local before
        before=$(xdotool search --onlyvisible --classname vadoduvo | wc -l)
        xdotool key a
        wait_for 5 eval '(($(xdotool search --onlyvisible --classname vadoduvo | wc -l) > before))' ||
            fail "the submenu did not open"
        ;;
    esac
}

for c in "TERM nothing" "INT nothing" "HUP nothing" "TERM about" "INT help" "HUP menu" \
    "TERM submenu"; do
    read -r signal state <<<"$c"
    note "SIG$signal with $state open"
    start
    converts "Vado Duvo" "Vâdø Dµvø" click $(label 1)
    clip_release
    open "$state"
    exits_with_zero_after kill -s "$signal" "$PROGRAM_PID"
    clip_is "Vâdø Dµvø" ||
        fail "after SIG$signal the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"
done

note "vadoduvo quit with the submenu open"
start
converts "Vado Duvo" "Vâdø Dµvø" click $(label 1)
clip_release
open submenu
exits_with_zero_after timeout 10 "$VADODUVO" quit

note "SIGINT twice in a row (Ctrl+C pressed again while the program ends)"
start
converts "Vado Duvo" "V4d0 Duv0" click $(label 2)
clip_release
# The second comes once the window has gone: while the program hands the clipboard over, or
# after it has ended.
twice() {
    kill -s INT "$PROGRAM_PID"
    wait_for 10 window_gone "Korvel Vado Duvo" || fail "the window stayed after SIGINT"
    kill -s INT "$PROGRAM_PID" 2>/dev/null
}
exits_with_zero_after twice
clip_is "V4d0 Duv0" ||
    fail "after SIGINT twice the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"

note "SIGHUP ignored at the start (nohup): the program goes on"
start --ignore-signal=HUP
kill -s HUP "$PROGRAM_PID"
converts "Vado Duvo" "V4d0 Duv0" click $(label 2)
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "SIGHUP ended the program"
exits_with_zero_after click $(label 6)
echo PASS
