#!/usr/bin/env bash
# The program's own global shortcuts on KDE Plasma (Wayland), whose portal answers a bind with
# success and binds nothing: KWin's kglobalaccel holds all five keys of the settings file, and
# real key presses, which KWin takes from a fake keyboard, convert the clipboard and undo with
# the window hidden and with another program's window focused.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
KEYS=$(dirname "$VADODUVO")/../tests/desktops/kde/kde-keys
[[ -e $KEYS ]] || skip "kde-keys was not built (plasma-wayland-protocols is missing)"
need_executable "$VADODUVO" "$CLI" "$KEYS"
for tool in xmessage gdbus; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
kde_start --keys "$KEYS"

err=$DESKTOP_TMP/err
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
of() { printf '%s' "$2" | "$CLI" "$1"; }
press() { timeout 20 "$KEYS" "$@" || fail "kde-keys $*: status $?"; }

mkdir -p "$XDG_CONFIG_HOME/korvel"
cat >"$XDG_CONFIG_HOME/korvel/vadoduvo.conf" <<'EOF'
[Shortcuts]
glyph=Ctrl+Alt+G
digit=Ctrl+Alt+N
upper=Ctrl+Alt+B
lower=Ctrl+Alt+K
undo=Ctrl+Alt+Z
EOF

# Qt's codes of the keys, as kglobalaccel keeps them: Ctrl and Alt with a letter.
CTRL_ALT=$((0x04000000 | 0x08000000))
# held NAME: the keys that kglobalaccel holds for the program's shortcut NAME, as "([CODE],)".
held() {
    timeout 10 gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
        --method org.kde.KGlobalAccel.shortcut "['io.github.korvel.vadoduvo', '$1', '', '']"
}
held_as() { [[ $(held "$1") == "([$2],)" ]]; }

program_start "$VADODUVO"
started=$SECONDS
# The actions are named as the commands.
for pair in glyph:G digit:N upper:B lower:K undo:Z; do
    id=${pair%:*} letter=${pair#*:}
    code=$((CTRL_ALT | $(printf '%d' "'$letter")))
    wait_for 10 held_as $id $code ||
        fail "kglobalaccel does not hold Ctrl+Alt+$letter ($code) for shortcut $id: $(held $id)"
done

# keys_convert CASE: Ctrl+Alt+G converts a copied text, Ctrl+Alt+B turns it to upper case,
# Ctrl+Alt+Z undoes that.
keys_convert() {
    local text="Vado Duvo: Şişli çarşı 😀 $1" glyph
    glyph=$(of glyph "$text")
    wl_put_text "$text"
    wait_for 10 klipper_is "$text" || fail "klipper did not see the copy: '$(klipper_text)'"
    press ctrl+alt+g
    wait_for 10 wl_is "$glyph" || fail "Ctrl+Alt+G ($1): Wayland pastes '$(wl_text)'"
    press ctrl+alt+b
    wait_for 10 wl_is "$(of upper "$glyph")" || fail "Ctrl+Alt+B ($1): Wayland pastes '$(wl_text)'"
    press ctrl+alt+z
    wait_for 10 wl_is "$glyph" || fail "Ctrl+Alt+Z ($1): Wayland pastes '$(wl_text)'"
}

run hide
wait_for 10 window_gone "Korvel Vado Duvo" || fail "hide left the window shown"
keys_convert "window hidden"

run show
wait_for 10 window_visible "Korvel Vado Duvo" || fail "show did not show the window"
xmessage -title other other >/dev/null 2>&1 &
desktop_track $!
wait_for 10 window_visible other || fail "xmessage did not show"
other=$(window_id other)
xdotool windowactivate "$other" 2>/dev/null
wait_for 10 active_is "$other" || fail "the other window did not get the focus"
keys_convert "another window focused"
note "the keys took $((SECONDS - started)) s"

exits_with_zero_after run quit
