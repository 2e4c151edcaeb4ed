#!/usr/bin/env bash
# The program's own global shortcuts on X11: set through the dialog by typing the keys into its
# fields, they convert the clipboard whichever window has the focus, while the window is hidden,
# with Caps Lock or Num Lock on, and after a restart; keys another client holds are refused; a
# FIFO as the settings file is not waited on; a malformed settings file starts the program with
# none. "Oturumla Başlat" writes and removes
# a valid autostart entry.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
export HOME=$DESKTOP_TMP/home XDG_CONFIG_HOME=$DESKTOP_TMP/home/.config
mkdir -p "$XDG_CONFIG_HOME"
SETTINGS=$XDG_CONFIG_HOME/korvel/vadoduvo.conf
AUTOSTART=$XDG_CONFIG_HOME/autostart/io.github.korvel.vadoduvo.desktop
desktop_start

text='Vado Duvo: Şişli çarşı 😀'
glyph=$(printf '%s' "$text" | "$CLI" glyph)
lower=$(printf '%s' "$text" | "$CLI" lower)

menu_keys() {
    xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key "$@"
}
menu_closed() { ! menu_open; }
# field N: the middle of the Nth key field of the dialog at (dx, dy).
field() { echo $((dx + 256)) $((dy + 12 + 28 * ($1 - 1) + 10)); }
open_dialog() {
    menu_keys a k
    wait_for 10 window_visible "Kısayol Tuşları" || fail "the shortcut dialog did not open"
    local dialog
    dialog=$(window_id "Kısayol Tuşları")
    read -r dx dy _ _ <<<"$(window_geometry "$dialog")"
    # Keys go to the window that has the focus: the dialog, once the window manager gave it.
    wait_for 10 active_is "$dialog" || fail "the dialog did not get the focus"
}
active_is() { [[ $(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}') == $(printf '0x%x' "$1") ]]; }
# presses KEYS... and waits for the clipboard to hold EXPECTED (the text is put first).
key_converts() {
    local expected=$1
    shift
    converts "$text" "$expected" xdotool key "$@"
}

program_start "$VADODUVO"

note "the dialog: Ctrl+Alt+G for Vado Duvole (1), F9 for Text Küçült"
open_dialog
click $(field 1)
xdotool key ctrl+alt+g
click $(field 4)
xdotool key F9
xdotool key Return
wait_for 10 window_gone "Kısayol Tuşları" || fail "Tamam did not close the dialog"
settings_hold() { grep -qx "$1" "$SETTINGS" 2>/dev/null; }
wait_for 10 settings_hold 'glyph=Ctrl+Alt+G' && settings_hold 'lower=F9' ||
    fail "the settings hold: $(cat "$SETTINGS" 2>/dev/null)"

note "the keys convert while another window has the focus"
xmessage -geometry +650+550 "another window" >/dev/null 2>&1 &
desktop_track $!
wait_for 10 window_visible xmessage || fail "xmessage did not show"
xdotool windowactivate --sync "$(window_id xmessage)"
key_converts "$glyph" ctrl+alt+g
key_converts "$lower" F9

note "while the window is hidden"
menu_keys Down Return
wait_for 5 window_unmapped "$w" || fail "Sakla did not hide the window"
key_converts "$glyph" ctrl+alt+g
window_unmapped "$w" || fail "the shortcut showed the window"

note "with Caps Lock and with Num Lock on"
for lock in Caps_Lock Num_Lock; do
    xdotool key $lock
    key_converts "$glyph" ctrl+alt+g
    key_converts "$lower" F9
    xdotool key $lock
done

note "after a restart"
exits_with_zero_after timeout 10 "$VADODUVO" quit
program_start "$VADODUVO"
key_converts "$glyph" ctrl+alt+g

note "keys that another client holds are refused"
GRABBER=$(dirname "$VADODUVO")/../tests/desktop/grabber/key-grabber
[[ -x $GRABBER ]] || fail "no key-grabber in the build beside $VADODUVO"
# It holds the keys until its input ends: a FIFO that this shell keeps open.
mkfifo "$DESKTOP_TMP/grabber.in"
"$GRABBER" ctrl+alt+d <"$DESKTOP_TMP/grabber.in" >"$DESKTOP_TMP/grabber" 2>&1 &
grabber=$!
desktop_track $grabber
exec {grabber_input}>"$DESKTOP_TMP/grabber.in"
wait_for 10 grep -qx grabbed "$DESKTOP_TMP/grabber" || fail "key-grabber did not grab"
# Keys typed into the dialog would reach the grabbing client, not the dialog: the keys come
# from the settings, as a user or a script may have written them.
exits_with_zero_after timeout 10 "$VADODUVO" quit
printf 'digit=Ctrl+Alt+D\n' >>"$SETTINGS"
program_start "$VADODUVO"
open_dialog
xdotool key Return
wait_for 10 grep -q 'Ctrl+Alt+D' "$DESKTOP_TMP/vadoduvo.log" || fail "the program did not ask for the keys"
window_visible "Kısayol Tuşları" || fail "the dialog closed with keys another client holds"
xdotool key Return
wait_for 10 window_gone "Kısayol Tuşları" || fail "the dialog did not close"
wait_for 10 settings_hold 'glyph=Ctrl+Alt+G' || fail "the other keys were lost: $(cat "$SETTINGS")"
grep -q '^digit=' "$SETTINGS" && fail "refused keys were kept: $(cat "$SETTINGS")"
key_converts "$glyph" ctrl+alt+g
# The programs started since hold the FIFO open as well: the grabber is ended, not told.
exec {grabber_input}>&-
kill $grabber
wait $grabber

note "a FIFO as the settings file: the program starts and ends as ever, and leaves it alone"
exits_with_zero_after timeout 10 "$VADODUVO" quit
rm "$SETTINGS"
mkfifo "$SETTINGS"
program_start "$VADODUVO"
exits_with_zero_after timeout 10 "$VADODUVO" quit
[[ -p $SETTINGS ]] || fail "the FIFO was replaced"
rm "$SETTINGS"

note "a malformed settings file: the program starts with no shortcuts"
printf '\x00\xff[Shortcuts\nglyph=Ctrl+Alt+G, F9\n=\n[[\n' >"$SETTINGS"
program_start "$VADODUVO"
# Had the keys been held, the label would convert the glyphs' result instead.
upper=$(printf '%s' "$text" | "$CLI" upper)
press_then_label() {
    xdotool key ctrl+alt+g
    click $(label 3)
}
converts "$text" "$upper" press_then_label

note "Oturumla Başlat writes and removes the autostart entry"
menu_keys a o
wait_for 10 test -f "$AUTOSTART" || fail "no autostart entry"
desktop-file-validate "$AUTOSTART" || fail "the autostart entry is not valid: $(cat "$AUTOSTART")"
exec_line=$(sed -n 's/^Exec=//p' "$AUTOSTART")
[[ $exec_line == "\"$VADODUVO\"" ]] || fail "the entry runs $exec_line, not $VADODUVO"
wait_for 5 menu_closed || fail "the menu stayed open"
menu_keys a o
wait_for 10 test ! -e "$AUTOSTART" || fail "the autostart entry stayed"
echo PASS
