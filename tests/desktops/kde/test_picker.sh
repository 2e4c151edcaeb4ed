#!/usr/bin/env bash
# The style picker on KDE Plasma (Wayland), the program on XWayland: `vadoduvo pick` shows the
# picker above the focused window, another program's X11 one or Plasma's desktop (a Wayland
# surface, which leaves XWayland without the keyboard), and keys pressed on the real keyboard (through KWin) reach
# it: a row's key converts the clipboard with its style, Escape and a click elsewhere close it
# with the clipboard as it was.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
KEYS=$(dirname "$VADODUVO")/../tests/desktops/kde/kde-keys
[[ -e $KEYS ]] || skip "kde-keys was not built (plasma-wayland-protocols is missing)"
need_executable "$VADODUVO" "$CLI" "$KEYS"
command -v xmessage >/dev/null || skip "xmessage is not installed"
kde_start --keys "$KEYS"

err=$DESKTOP_TMP/err
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
input() { timeout 20 "$KEYS" "$@" || fail "kde-keys $*: status $?"; }
pickers() { xdotool search --onlyvisible --name '^Önizleme$' 2>/dev/null; }
picker_shows() { [[ -n $(pickers) ]]; }
picker_gone() { [[ -z $(pickers) ]]; }
mapfile -t styles < <("$CLI" --list | cut -f1)
text="Vado Duvo: Şişli çarşı 😀"

program_start "$VADODUVO"
xmessage -geometry +600+500 "an X11 window" >/dev/null 2>&1 &
desktop_track $!
wait_for 10 window_visible xmessage || fail "xmessage did not show"
x11_focused() { active_is "$(window_id xmessage)"; }
# No window of XWayland's has the focus.
wayland_focused() { [[ $(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}') == 0x0 ]]; }
declare -A at=([x11]=650,520 [wayland]=100,100) # xmessage; Plasma's desktop
# focus_on KIND: clicks the KIND window and waits until it has the focus.
focus_on() {
    input "at:${at[$1]}" click:left
    wait_for 10 "${1}_focused" || fail "the $1 window did not get the focus"
}

for focused in x11 wayland; do
    focus_on $focused
    note "$focused window focused: a row's key, typed on the keyboard, converts with its style"
    wl_put_text "$text"
    wait_for 10 wl_is "$text" || fail "the copy did not reach the clipboard"
    run pick
    wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
    input 2
    wait_for 10 picker_gone || fail "key 2 did not close the picker"
    expected=$(printf '%s' "$text" | "$CLI" "${styles[1]}")
    wait_for 10 wl_is "$expected" || fail "key 2 left '$(wl_text)', expected '$expected'"

    note "$focused window focused: Escape closes it with the clipboard as it was"
    focus_on $focused
    wl_put_text "$text"
    wait_for 10 wl_is "$text" || fail "the copy did not reach the clipboard"
    run pick
    wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
    input escape
    wait_for 10 picker_gone || fail "Escape did not close the picker"
    wl_is "$text" || fail "Escape changed the clipboard to '$(wl_text)'"
done

note "a click elsewhere closes it with the clipboard as it was"
wl_put_text "$text"
wait_for 10 wl_is "$text" || fail "the copy did not reach the clipboard"
run pick
wait_for 10 picker_shows || fail "the picker did not show: $(cat "$err")"
# Beside the picker, on the side with room.
read -r px py pw _ <<<"$(window_geometry "$(pickers | head -n1)")"
read -r sw _ < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\).*/\1 \2/p')
if ((px + pw + 40 < sw)); then x=$((px + pw + 20)); else x=$((px - 20)); fi
input "at:$x,$((py + 10))" click:left
wait_for 10 picker_gone || fail "a click elsewhere did not close the picker"
wl_is "$text" || fail "a click elsewhere changed the clipboard to '$(wl_text)'"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
