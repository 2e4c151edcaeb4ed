#!/usr/bin/env bash
# The running program reached from outside: a second start shows the first one's window, the
# command line and D-Bus run its commands as its labels do (shown and hidden, inside its dialogs,
# twenty at once), undo puts the original back byte for byte until another program copies,
# wrong commands are refused, commands that come while it ends find it not running, and of
# starts at once one runs on, holding the lock.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
command -v gdbus >/dev/null || skip "gdbus is not installed"
desktop_start --tray

NAME=io.github.korvel.vadoduvo
OBJECT=/io/github/korvel/vadoduvo
call() { timeout 30 gdbus call --session --dest $NAME --object-path $OBJECT --method "$NAME.$1" "${@:2}"; }
name_free() { ! name_owned; }
menu_closed() { ! menu_open; }
# Every window of ours, the tray icon's among them.
our_windows() { xwininfo -root -tree | grep -c '("vadoduvo" '; }
main_windows() { xdotool search --onlyvisible --name '^Korvel Vado Duvo$' | wc -l; }
cli_stats() { printf '%s' "$2" | "$CLI" "$1" --stats 2>&1 >/dev/null; }

text='Vado Duvo: Şişli çarşı 😀 the quick brown fox'

program_start "$VADODUVO"
wait_for 10 name_owned || fail "the program does not own $NAME"
wait_for 10 tray_icon_shown vadoduvo || fail "no tray icon"

note "a second start shows the first one's window and ends"
windows=$(our_windows)
run 0
run 0 show
[[ $(main_windows) == 1 && $(our_windows) == "$windows" ]] ||
    fail "windows after a second start: $(main_windows) main, $(our_windows) in all (was $windows)"
kill -0 "$PROGRAM_PID" || fail "the first program ended"
# Shown already but behind another window that has the focus: it comes to the front, active.
xmessage -geometry +600+500 "another window" >/dev/null 2>&1 &
other=$!
desktop_track $other
wait_for 10 window_visible xmessage || fail "xmessage did not show"
xdotool windowactivate --sync "$(window_id xmessage)"
active_is() { [[ $(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}') == $(printf '0x%x' "$1") ]]; }
active_is "$(window_id xmessage)" || fail "xmessage did not take the focus"
run 0
wait_for 10 active_is "$w" || fail "a second start did not make the window active"
kill $other
run 0 hide
wait_for 10 window_gone "Korvel Vado Duvo" || fail "hide left the window shown"
run 0
wait_for 10 window_visible "Korvel Vado Duvo" || fail "a second start did not show the hidden window"
[[ $(our_windows) == "$windows" ]] || fail "a second start while hidden made windows"

note "a start that finds no lock still ends at the instance"
# As when the runtime directory is cleared under a running program: the start that takes the
# lock anew learns from the bus that the instance runs, and shows its window.
rm "$XDG_RUNTIME_DIR/$NAME.lock" || fail "the program holds no lock in $XDG_RUNTIME_DIR"
run 0 hide
wait_for 10 window_gone "Korvel Vado Duvo" || fail "hide left the window shown"
run 0
wait_for 10 window_visible "Korvel Vado Duvo" || fail "a start without the lock did not show the window"
[[ $(main_windows) == 1 && $(our_windows) == "$windows" ]] ||
    fail "windows after a start without the lock: $(main_windows) main, $(our_windows) in all"
kill -0 "$PROGRAM_PID" || fail "the first program ended"

note "each command, by the command line and by D-Bus, as the label does"
# The counters after a label click on the text, to compare the commands' counters with.
put "$text"
before=$(counters)
click $(label 1)
settle "$before" || fail "the counters did not change"
glyph_counters=$SETTLED
put "$text"
click $(label 2)
settle "$glyph_counters" || fail "the counters did not change"
digit_counters=$SETTLED
for hidden in no yes; do
    [[ $hidden == yes ]] && { run 0 hide; wait_for 10 window_gone "Korvel Vado Duvo" || fail "not hidden"; }
    for cmd in glyph digit upper lower; do
        expected=$(printf '%s' "$text" | "$CLI" $cmd)
        put "$text"
        run 0 $cmd --stats
        clip_is "$expected" || fail "vadoduvo $cmd (hidden: $hidden): '$(xclip -selection clipboard -o)'"
        # A case change leaves the counters as the last hack left them.
        case $cmd in glyph | digit) last=$cmd ;; esac
        [[ $(cat "$err") == "$(cli_stats $last "$text")" ]] ||
            fail "vadoduvo $cmd --stats: $(cat "$err"), expected $(cli_stats $last "$text")"

        put "$text"
        reply=$(call Hack $cmd) || fail "Hack $cmd: $reply"
        clip_is "$expected" || fail "Hack $cmd (hidden: $hidden): '$(xclip -selection clipboard -o)'"
        read -r total replaced kept < <(cli_stats $last "$text" | awk '{print $2}' | tr '\n' ' ')
        [[ $reply == "(uint64 $total, uint64 $replaced, uint64 $kept)" ]] ||
            fail "Hack $cmd answered $reply, expected $total $replaced $kept"
        if [[ $hidden == yes ]]; then
            window_gone "Korvel Vado Duvo" || fail "$cmd showed the hidden window"
        else
            expected_counters=${last}_counters
            [[ $(counters) == "${!expected_counters}" ]] ||
                fail "the counters after $cmd differ from those after the label"
        fi
    done
done
run 0 show
wait_for 10 window_visible "Korvel Vado Duvo" || fail "show did not show the window"
[[ $(call Show) == "()" ]] || fail "Show answered otherwise"

note "undo puts the original back byte for byte, once"
printf 'Şişli çarşı İzmir ğüöç 😀 Vado\r\nDuvo\r\n' >"$DESKTOP_TMP/original"
clip_put "$DESKTOP_TMP/original"
wait_for 10 clip_has_target UTF8_STRING || fail "xclip did not take the clipboard over"
run 0 glyph
clip_get "$DESKTOP_TMP/converted"
cmp -s "$DESKTOP_TMP/converted" "$DESKTOP_TMP/original" && fail "glyph changed nothing"
run 0 undo
clip_get "$DESKTOP_TMP/undone"
cmp "$DESKTOP_TMP/undone" "$DESKTOP_TMP/original" || fail "undo did not restore the original"
run 1 undo
[[ $(cat "$err") == "vadoduvo: nothing to undo" ]] || fail "a second undo said: $(cat "$err")"
[[ $(call Undo) == "(false,)" ]] || fail "Undo with nothing to undo answered otherwise"
clip_get "$DESKTOP_TMP/undone"
cmp "$DESKTOP_TMP/undone" "$DESKTOP_TMP/original" || fail "a second undo changed the clipboard"
# Through D-Bus, and after each of the four conversions.
for cmd in digit upper lower; do
    put "abc Şİ"
    call Hack $cmd >/dev/null || fail "Hack $cmd"
    [[ $(call Undo) == "(true,)" ]] || fail "Undo after $cmd answered otherwise"
    clip_is "abc Şİ" || fail "Undo after $cmd left '$(xclip -selection clipboard -o)'"
done

note "another program copies: nothing to undo, and the menu item greys"
put "$text"
run 0 glyph
# The item's access key runs it only while it is enabled.
menu_then g
wait_for 10 clip_is "$text" || fail "the menu's Geri Al did not undo"
wait_for 5 menu_closed || fail "the menu stayed open after Geri Al"
run 0 glyph
put "copied elsewhere"
run 1 undo
clip_is "copied elsewhere" || fail "undo after another copy changed the clipboard"
# A greyed item's key leaves the menu open; once Escape has closed it, the key has been handled.
menu_then g
xdotool key Escape
wait_for 5 menu_closed || fail "the menu did not close"
clip_is "copied elsewhere" || fail "the greyed Geri Al ran"

note "wrong commands"
# Not of a style's form: the launcher refuses it alone (test_styles has the unknown styles).
run 2 Bogus
[[ $(wc -l <"$err") == 1 && $(cat "$err") == "vadoduvo: unknown command 'Bogus'; usage: "* ]] ||
    fail "an unknown command said: $(cat "$err")"
run 2 --bogus
run 2 undo --stats
reply=$(call Hack x 2>&1) && fail "Hack x succeeded: $reply"
[[ $reply == *org.freedesktop.DBus.Error.InvalidArgs*glyph*digit*upper*lower* ]] ||
    fail "Hack x answered: $reply"

note "commands run while the About box or the help message is open"
click $(label 5)
wait_for 10 window_visible "Hakkında" || fail "the About box did not open"
put "$text"
run 0 glyph
clip_is "$(printf '%s' "$text" | "$CLI" glyph)" || fail "glyph did not run inside the About box"
xdotool key Return
wait_for 10 window_gone "Hakkında" || fail "the About box did not close"
menu_then y
wait_for 10 window_visible "Yardım" || fail "the help message did not open"
put "$text"
reply=$(call Hack digit) || fail "Hack inside the help message: $reply"
clip_is "$(printf '%s' "$text" | "$CLI" digit)" || fail "digit did not run inside the help message"
xdotool key Return
wait_for 10 window_gone "Yardım" || fail "the help message did not close"

note "twenty at once"
put "$text"
windows=$(our_windows) # the dialogs' windows are kept for their next opening
pids=()
for i in $(seq 20); do
    "$VADODUVO" glyph 2>"$DESKTOP_TMP/err.$i" &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[i]}" || fail "run $((i + 1)) of twenty: status $?: $(cat "$DESKTOP_TMP/err.$((i + 1))")"
done
clip_is "$(printf '%s' "$text" | "$CLI" glyph)" || fail "after twenty: '$(xclip -selection clipboard -o)'"
[[ $(main_windows) == 1 && $(our_windows) == "$windows" ]] || fail "windows after twenty"

note "quit, with commands arriving while it ends"
# Four hides at a time until the program has gone: each hides the window or finds none running.
late_hides() {
    local n=0 i pids
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        pids=()
        for i in 0 1 2 3; do
            timeout 60 "$VADODUVO" hide 2>"$DESKTOP_TMP/late.$i" &
            pids+=($!)
        done
        for i in 0 1 2 3; do
            wait "${pids[i]}"
            echo "$? $(cat "$DESKTOP_TMP/late.$i")"
        done
    done >"$DESKTOP_TMP/late"
}
late_hides &
hides=$!
exits_with_zero_after run 0 quit
wait $hides
bad=$(grep -vxE '0 |1 vadoduvo: not running' "$DESKTOP_TMP/late") && fail "a hide during the end: $bad"
wait_for 10 name_free || fail "the name outlived the program"
run 1 quit
[[ $(cat "$err") == "vadoduvo: not running" ]] || fail "quit without the program said: $(cat "$err")"
run 1 hide
run 1 undo
[[ $(cat "$err") == "vadoduvo: nothing to undo" ]] || fail "undo without the program said: $(cat "$err")"

note "starts at once leave one program, which holds the lock"
owner_pid() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:$NAME | awk '/uint32/ {print $2}'
}
lock=$XDG_RUNTIME_DIR/$NAME.lock
lock_held() { ! flock -n "$lock" true; }
# starts | held: the lock is held, as by a start that took it and then lost the name, until the
# name is taken
for case in "4 free" "1 held"; do
    read -r starts held <<<"$case"
    [[ $held == held ]] && { exec {holder}>"$lock"; flock "$holder"; }
    pids=()
    for ((i = 0; i < starts; i++)); do
        "$VADODUVO" >>"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
        pids+=($!)
        desktop_track $!
    done
    wait_for 30 name_owned || fail "$case: no start took the name"
    [[ $held == held ]] && exec {holder}>&-
    PROGRAM_PID=$(owner_pid)
    [[ " ${pids[*]} " == *" $PROGRAM_PID "* ]] || fail "$case: the name's owner is $PROGRAM_PID"
    for pid in "${pids[@]}"; do
        [[ $pid == "$PROGRAM_PID" ]] && continue
        status=0
        timeout 30 tail --pid="$pid" -f /dev/null
        wait "$pid" || status=$?
        [[ $status == 0 ]] || fail "$case: a start that lost the race ended with status $status"
    done
    wait_for 5 lock_held || fail "$case: the program that runs does not hold the lock"
    exits_with_zero_after run 0 quit
done
note "passed"
