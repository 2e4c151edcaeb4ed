#!/usr/bin/env bash
# The style picker on GNOME Shell (Wayland), the program on XWayland: `vadoduvo pick` shows the
# picker while the shell's own desktop has the focus, and keys pressed on the shell's seat reach
# it: a row's key converts the clipboard with its style, Escape closes it with the clipboard as
# it was.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli

gnome_start
program_start "$VADODUVO"

err=$DESKTOP_TMP/err
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
pickers() { xdotool search --onlyvisible --name '^Önizleme$' 2>/dev/null; }
picker_shows() { [[ -n $(pickers) ]]; }
picker_gone() { [[ -z $(pickers) ]]; }
put_text() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}
mapfile -t styles < <("$CLI" --list | cut -f1)
text="Vado Duvo: Şişli çarşı 😀"

note "the shell's desktop focused: a row's key converts with its style"
shell click 900 700
put_text "$text"
run pick
wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
shell keys 2
wait_for 10 picker_gone || fail "key 2 did not close the picker"
expected=$(printf '%s' "$text" | "$CLI" "${styles[1]}")
wait_for 10 clip_is "$expected" || fail "key 2 left '$(xclip -selection clipboard -o)'"

note "Escape closes it with the clipboard as it was"
shell click 900 700
put_text "$text"
run pick
wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
shell keys Escape
wait_for 10 picker_gone || fail "Escape did not close the picker"
clip_is "$text" || fail "Escape changed the clipboard"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
