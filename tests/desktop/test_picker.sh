#!/usr/bin/env bash
# The style picker "Önizleme" of the real program: `vadoduvo pick` starts the program without
# its window and shows the picker near the pointer, inside the screen; a row's key, the arrows
# with Enter, and a click convert the clipboard with that row's style (the counters, one undo);
# Escape and a click elsewhere close it with the clipboard as it was; a second `pick` raises
# the open picker and says so; a clipboard without text opens nothing, says so in one line and
# ends with status 1, and so does one while a dialog of the program is open. The menu item, keys of the picker's own and Pick on D-Bus open it too.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
export XDG_CONFIG_HOME=$DESKTOP_TMP/config
mkdir -p "$XDG_CONFIG_HOME/korvel"
desktop_start

err=$DESKTOP_TMP/err
run() { # run EXPECTED_STATUS ARGUMENT...: vadoduvo with its standard error in $err
    local expected=$1 status=0
    shift
    timeout 60 "$VADODUVO" "$@" 2>"$err" || status=$?
    [[ $status == "$expected" ]] || fail "vadoduvo $*: status $status, expected $expected: $(cat "$err")"
}
said() { grep -v '^vadoduvo\.[a-z]*:' "$err"; }
put() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}
pickers() { xdotool search --onlyvisible --name '^Önizleme$' 2>/dev/null; }
picker_shows() { [[ -n $(pickers) ]]; }
picker_gone() { [[ -z $(pickers) ]]; }
# pick_at X Y: the pointer there, `vadoduvo pick`, and the picker's place in px, py, pw, ph.
pick_at() {
    xdotool mousemove "$1" "$2"
    run 0 pick
    wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
    read -r px py pw ph <<<"$(window_geometry "$(pickers | head -n1)")"
}
# row N: the middle of the Nth row of the picker (1 for the first).
row() { echo $((px + 100)) $((py + 24 + 16 * ($1 - 1) + 8)); }
styled() { printf '%s' "$text" | "$CLI" "$1"; }

mapfile -t styles < <("$CLI" --list | cut -f1)
text=$'Vado Duvo: Şişli çarşı 😀\nikinci satır'

note "no text on the clipboard, no program running: one line, status 1, nothing opens"
printf '\x89PNG\r\n' >"$DESKTOP_TMP/picture"
clip_put "$DESKTOP_TMP/picture" image/png
run 1 pick
[[ $(said) == "vadoduvo: the clipboard holds no text" ]] || fail "pick said: $(cat "$err")"
picker_gone || fail "a picker showed without text"
clip_has_target image/png || fail "the picture left the clipboard"

note "no program running: pick starts it with the picker near the pointer and no main window"
put "$text"
xdotool mousemove 300 100
"$VADODUVO" pick >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
PROGRAM_PID=$!
desktop_track $PROGRAM_PID
wait_for 30 picker_shows || fail "the picker did not show"
read -r px py pw ph <<<"$(window_geometry "$(pickers)")"
((px >= 300 && px <= 340 && py >= 100 && py <= 140)) || fail "the picker is at $px,$py, the pointer at 300,100"
window_gone "Korvel Vado Duvo" || fail "the main window showed"

note "a row's key converts with its style"
xdotool key 2
wait_for 10 picker_gone || fail "the picker stayed open after its key"
wait_for 10 clip_is "$(styled "${styles[1]}")" || fail "key 2 left '$(xclip -selection clipboard -o)'"
run 0 undo
wait_for 10 clip_is "$text" || fail "undo did not put the original back"

note "the arrows and Enter; the picker stays inside the screen at its corner"
read -r sw sh < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\).*/\1 \2/p')
pick_at $((sw - 5)) $((sh - 5))
((px + pw <= sw && py + ph <= sh && px >= 0 && py >= 0)) || fail "the picker ($px,$py ${pw}x$ph) leaves the ${sw}x$sh screen"
xdotool key Down Down Return
wait_for 10 picker_gone || fail "Enter did not close the picker"
wait_for 10 clip_is "$(styled "${styles[2]}")" || fail "Down Down Enter left '$(xclip -selection clipboard -o)'"

note "a click on a row"
put "$text"
pick_at 200 100
click $(row 5)
wait_for 10 picker_gone || fail "the click did not close the picker"
wait_for 10 clip_is "$(styled "${styles[4]}")" || fail "a click on row 5 left '$(xclip -selection clipboard -o)'"

note "Escape, and a click elsewhere: closed, the clipboard as it was"
for close in "xdotool key Escape" "click $((sw - 20)) $((sh - 20))"; do
    put "$text"
    pick_at 100 100
    $close
    wait_for 10 picker_gone || fail "'$close' did not close the picker"
    clip_is "$text" || fail "'$close' changed the clipboard"
done

note "a second pick while one is open raises it and says so"
pick_at 100 100
run 0 pick
[[ $(said) == *"open already"* ]] || fail "a second pick said: $(cat "$err")"
[[ $(pickers | wc -l) == 1 ]] || fail "a second picker showed"
xdotool key Escape
wait_for 10 picker_gone || fail "Escape did not close the picker"

note "D-Bus: Pick, introspected, opens the picker; a source it does not know is refused"
NAME=io.github.korvel.vadoduvo
call() { timeout 30 gdbus call --session --dest $NAME --object-path /io/github/korvel/vadoduvo --method "$NAME.$1" "${@:2}"; }
introspected=$(timeout 30 gdbus introspect --session --dest $NAME --object-path /io/github/korvel/vadoduvo)
[[ $introspected == *"Pick(in  s source,"*"out s outcome);"* ]] || fail "introspection lacks Pick: $introspected"
put "$text"
[[ $(call Pick clipboard) == "('opened',)" ]] || fail "Pick did not open the picker"
wait_for 10 picker_shows || fail "Pick showed no picker"
[[ $(call Pick clipboard) == "('raised',)" ]] || fail "a second Pick did not raise the picker"
xdotool key Escape
wait_for 10 picker_gone || fail "Escape did not close the picker"
reply=$(call Pick primary 2>&1) && fail "Pick primary succeeded: $reply"
[[ $reply == *org.freedesktop.DBus.Error.InvalidArgs* ]] || fail "Pick primary: $reply"

note "a dialog of the program is open: one line, status 1, no picker"
run 0 show
wait_for 10 window_visible "Korvel Vado Duvo" || fail "show did not show the window"
w=$(window_id "Korvel Vado Duvo")
read -r wx wy _ _ <<<"$(window_geometry "$w")"
menu_then h
wait_for 10 window_visible "Hakkında" || fail "the About dialog did not open"
run 1 pick
[[ $(said) == "vadoduvo: a dialog of the program is open; close it, then pick" ]] ||
    fail "pick with a dialog open said: $(cat "$err")"
picker_gone || fail "a picker showed over the dialog"
xdotool key Return
wait_for 10 window_gone "Hakkında" || fail "the About dialog did not close"

note "the running program, a clipboard without text: one line, status 1"
clip_put "$DESKTOP_TMP/picture" image/png
run 1 pick
[[ $(said) == "vadoduvo: the clipboard holds no text" ]] || fail "pick said: $(cat "$err")"
picker_gone || fail "a picker showed without text"

note "the menu item Önizleme..."
put "$text"
before=$(counters)
menu_then n
wait_for 10 picker_shows || fail "the menu item did not open the picker"
xdotool key 3
wait_for 10 clip_is "$(styled "${styles[2]}")" || fail "key 3 left '$(xclip -selection clipboard -o)'"
settle "$before" || fail "the counters did not change"

note "keys of the picker's own"
exits_with_zero_after timeout 10 "$VADODUVO" quit
printf '[Shortcuts]\npick=Ctrl+Alt+P\n' >"$XDG_CONFIG_HOME/korvel/vadoduvo.conf"
program_start "$VADODUVO"
put "$text"
xdotool key ctrl+alt+p
wait_for 10 picker_shows || fail "Ctrl+Alt+P did not open the picker"
xdotool key 4
wait_for 10 clip_is "$(styled "${styles[3]}")" || fail "key 4 left '$(xclip -selection clipboard -o)'"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
