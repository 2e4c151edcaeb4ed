#!/usr/bin/env bash
# Global shortcuts on X11: key grabs on the root window. A shortcut runs once per press whichever
# window has the focus, also with the program's window hidden, with Caps Lock or Num Lock on,
# with a key held down, and while a menu of the program is open; keys that another client holds
# are taken without costing the others; a new set or an empty one frees the keys of the old.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1
GRABBER=$(dirname "$PROBE")/../grabber/key-grabber
[[ -x $GRABBER ]] || fail "no key-grabber beside $PROBE"
command -v xset >/dev/null || skip "xset is not installed"

desktop_start
probe_start "Probe A" --at 100 120

declare -A GRABBER_FD

# grabber_start NAME KEYS: another client grabs KEYS; its output goes to $DESKTOP_TMP/NAME.
grabber_start() {
    mkfifo "$DESKTOP_TMP/$1.in"
    "$GRABBER" "$2" <"$DESKTOP_TMP/$1.in" >"$DESKTOP_TMP/$1" 2>&1 &
    desktop_track $!
    local fd
    exec {fd}>"$DESKTOP_TMP/$1.in"
    GRABBER_FD[$1]=$fd
    wait_for 10 grep -qxE 'grabbed|taken' "$DESKTOP_TMP/$1" || fail "key-grabber $2 did not start"
}
grabber_got() { grep -qx "$2" "$DESKTOP_TMP/$1"; }
# grabber_release NAME: the grabber lets go of its keys; returns once the server has freed them.
grabber_release() {
    echo release >&"${GRABBER_FD[$1]}"
    wait_for 10 grabber_got "$1" released || fail "key-grabber $1 did not let go"
}

presses() { grep -cx "shortcut $1" "$(probe_out "Probe A")"; }
presses_reach() { (($(presses "$1") >= $2)); } # ID COUNT

# barrier [KEYS ID]: presses another shortcut (Ctrl+Alt+B, bound in every set as 9) and waits
# for it to run. The keys go through the server and the program in order, so by then every key
# pressed before has done what it does.
barrier() {
    local keys=${1:-ctrl+alt+b} id=${2:-9} before
    before=$(presses "$id")
    xdotool key "$keys"
    wait_for 5 presses_reach "$id" $((before + 1)) || fail "$keys did not run shortcut $id"
}

# pressed_once KEYS ID [BARRIER_KEYS BARRIER_ID]: pressing KEYS runs shortcut ID, only once.
pressed_once() {
    local before
    before=$(presses "$2")
    xdotool key "$1"
    wait_for 5 presses_reach "$2" $((before + 1)) || fail "$1 did not run shortcut $2"
    barrier "${@:3}"
    [[ $(presses "$2") == $((before + 1)) ]] || fail "$1 ran shortcut $2 more than once"
}

note "another client holds Ctrl+Shift+F10: that one is taken, the others bound"
grabber_start holder ctrl+shift+F10
grabber_got holder grabbed || fail "the grabber could not take Ctrl+Shift+F10"
probe_cmd "Probe A" shortcuts 1 Ctrl+Alt+G 2 F9 3 Ctrl+Shift+F10 4 Meta+Shift+F5 5 Ctrl+Shift+! \
    9 Ctrl+Alt+B
probe_said "Probe A" "bindings 1=bound 2=bound 3=taken 4=bound 5=bound 9=bound" ||
    fail "outcomes: $(probe_lines "Probe A" 'bindings.*')"
xdotool key ctrl+shift+F10
wait_for 5 grabber_got holder pressed || fail "the holder's keys did not reach it"
barrier
probe_said "Probe A" "shortcut 3" && fail "a taken shortcut ran"

note "each press runs its shortcut once, whichever window has the focus"
xmessage -name other -geometry +600+500 "Another program" &
desktop_track $!
wait_for 10 window_visible other || fail "xmessage did not show"
other=$(window_id other)
xdotool windowactivate --sync "$other"
active_is() { [[ $(xdotool getactivewindow) == "$1" ]]; }
wait_for 5 active_is "$other" || fail "xmessage is not active"
pressed_once ctrl+alt+g 1
pressed_once F9 2
pressed_once super+shift+F5 4
pressed_once ctrl+shift+exclam 5
pressed_once ctrl+alt+g 1
[[ $(xdotool getactivewindow) == "$other" ]] || fail "a shortcut moved the focus"

note "with the program's window hidden"
probe_cmd "Probe A" hide
wait_for 5 window_gone "Probe A" || fail "the probe's window did not hide"
pressed_once F9 2
pressed_once ctrl+alt+g 1

note "with Caps Lock on, Num Lock on, and both"
locks() { xset q | grep -q "Caps Lock: *$1 .*Num Lock: *$2 "; }
xdotool key Caps_Lock
wait_for 5 locks on off || fail "Caps Lock did not come on: $(xset q | grep Caps)"
pressed_once ctrl+alt+g 1
pressed_once F9 2
xdotool key Num_Lock
wait_for 5 locks on on || fail "Num Lock did not come on: $(xset q | grep Caps)"
pressed_once ctrl+alt+g 1
xdotool key Caps_Lock
wait_for 5 locks off on || fail "Caps Lock did not go off"
pressed_once F9 2
pressed_once super+shift+F5 4
xdotool key Num_Lock
wait_for 5 locks off off || fail "Num Lock did not go off"

note "the keyboard mapping changes: the keys are grabbed where they are now"
command -v xmodmap >/dev/null || skip "xmodmap is not installed"
keycode_of() { xmodmap -pke | awk -v sym="$1" '$4 == sym {print $2; exit}'; }
g=$(keycode_of g)
h=$(keycode_of h)
[[ -n $g && -n $h ]] || fail "no keys for g and h: $(xmodmap -pke | head)"
grabs_on() { grep -c "Ctrl+Alt+G grabbed as key $1 " "$DESKTOP_TMP/probe-Probe_A/err"; }
regrabbed() { (($(grabs_on "$1") > $2)); } # KEYCODE GRABS_BEFORE
grabs=$(grabs_on "$h")
xmodmap -e "keycode $g = h H" -e "keycode $h = g G"
wait_for 10 regrabbed "$h" "$grabs" || fail "Ctrl+Alt+G was not grabbed again on key $h"
pressed_once ctrl+alt+g 1
before=$(presses 1)
xdotool key ctrl+alt+h
barrier
[[ $(presses 1) == "$before" ]] || fail "the key that gave g before still runs shortcut 1"
grabs=$(grabs_on "$g")
xmodmap -e "keycode $g = g G" -e "keycode $h = h H"
wait_for 10 regrabbed "$g" "$grabs" || fail "Ctrl+Alt+G was not grabbed again on key $g"
pressed_once ctrl+alt+g 1

note "a key held down runs its shortcut once, however often the server repeats it"
xset r on
before=$(presses 2)
repeats() { (($(grep -c 'F9 repeats while held' "$DESKTOP_TMP/probe-Probe_A/err") >= $1)); }
xdotool keydown F9
wait_for 10 repeats 3 || { xdotool keyup F9; fail "the server did not repeat the held key"; }
xdotool keyup F9
barrier
[[ $(presses 2) == $((before + 1)) ]] || fail "a held F9 ran $(($(presses 2) - before)) times"

note "while a menu of the program holds the keyboard"
# Qt's menus close when Alt or Meta is pressed, so the keys here go without them.
menu_at() { # the menu's window is the mapped one there; old ones may linger unmapped
    local id
    for id in $(xwininfo -root -tree | awk '/ \+500\+300$/ {print $1}'); do
        window_mapped "$id" && return 0
    done
    return 1
}
probe_send "Probe A" menu 500 300
wait_for 5 menu_at || fail "the menu did not open"
pressed_once F9 2 ctrl+shift+exclam 5
pressed_once ctrl+shift+exclam 5 F9 2
menu_at && ! probe_said "Probe A" "menu [0-9]+" || fail "the shortcuts closed the menu"
xdotool key Escape
wait_for 5 probe_said "Probe A" "menu 0" || fail "the menu did not close"

note "a new set frees the keys of the old one"
probe_cmd "Probe A" shortcuts 6 Ctrl+Alt+H 9 Ctrl+Alt+B
probe_said "Probe A" "bindings 6=bound 9=bound" ||
    fail "outcomes: $(probe_lines "Probe A" 'bindings.*')"
for keys in ctrl+alt+g F9 super+shift+F5 ctrl+shift+exclam; do
    grabber_start "freed-$keys" "$keys"
    grabber_got "freed-$keys" grabbed || fail "$keys is still held after a new set"
    xdotool key "$keys"
    wait_for 5 grabber_got "freed-$keys" pressed || fail "$keys did not reach the other client"
    grabber_release "freed-$keys"
done
pressed_once ctrl+alt+h 6
grabber_start busy ctrl+alt+h
grabber_got busy taken || fail "Ctrl+Alt+H was not held"

note "the other client lets go: the same keys bind now"
grabber_release holder
probe_cmd "Probe A" shortcuts 3 Ctrl+Shift+F10 9 Ctrl+Alt+B
probe_said "Probe A" "bindings 3=bound 9=bound" ||
    fail "outcomes: $(probe_lines "Probe A" 'bindings.*')"
pressed_once ctrl+shift+F10 3

note "an empty set frees every key"
probe_cmd "Probe A" shortcuts
probe_said "Probe A" "bindings" || fail "outcomes: $(probe_lines "Probe A" 'bindings.*')"
for keys in ctrl+shift+F10 ctrl+alt+b; do
    grabber_start "empty-$keys" "$keys"
    grabber_got "empty-$keys" grabbed || fail "$keys is still held after an empty set"
done
