#!/usr/bin/env bash
# Keys bound to a style in the settings, as the shortcut dialog keeps them under the style's
# name, are grabbed on X11 and convert the clipboard with that style whichever window has the
# focus, beside the keys of a fixed command.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
export HOME=$DESKTOP_TMP/home XDG_CONFIG_HOME=$DESKTOP_TMP/home/.config
mkdir -p "$XDG_CONFIG_HOME/korvel"
text='Vado Duvo: Şişli çarşı 😀 the quick fox'
# The first style that has no row of its own in the dialog and changes the text.
style=
for name in $("$CLI" --list | cut -f1 | grep -vx -e glyph -e digit); do
    styled=$(printf '%s' "$text" | "$CLI" "$name")
    [[ $styled != "$text" ]] && style=$name && break
done
[[ -n $style ]] || skip "the program has no style beyond the two tables"
desktop_start

printf '[Shortcuts]\n%s=Ctrl+Alt+S\nglyph=Ctrl+Alt+G\n' "$style" >"$XDG_CONFIG_HOME/korvel/vadoduvo.conf"
glyph=$(printf '%s' "$text" | "$CLI" glyph)

program_start "$VADODUVO"
xmessage -geometry +650+550 "another window" >/dev/null 2>&1 &
desktop_track $!
wait_for 10 window_visible xmessage || fail "xmessage did not show"
xdotool windowactivate --sync "$(window_id xmessage)"

note "the style's keys convert with $style, the fixed command's with glyph"
converts "$text" "$styled" xdotool key ctrl+alt+s
converts "$text" "$glyph" xdotool key ctrl+alt+g
note "one undo puts the original back"
converts "$text" "$styled" xdotool key ctrl+alt+s
timeout 10 "$VADODUVO" undo || fail "undo failed"
wait_for 10 clip_is "$text" || fail "undo did not put the original back"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
