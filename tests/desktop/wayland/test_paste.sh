#!/usr/bin/env bash
# Converting the selected text in place on sway, as an unprivileged user: the primary selection
# read through data-control, the result pasted through the compositor's virtual keyboard into a
# Wayland program (a line edit and a plain-text edit), and the clipboard given back, by the
# running program and by a command without one; an empty selection changes nothing.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
TARGET=$BUILD/../tests/desktop/paste/paste-target
KEYBOARD=$BUILD/../tests/desktop/wayland/seat-keyboard
need_executable "$VADODUVO" "$CLI" "$TARGET" "$KEYBOARD"
sway_start
# The seat's keyboard, which a headless compositor lacks.
"$KEYBOARD" >"$DESKTOP_TMP/keyboard.out" 2>&1 &
desktop_track $!
wait_for 10 grep -qx ready "$DESKTOP_TMP/keyboard.out" || fail "no keyboard: $(cat "$DESKTOP_TMP/keyboard.out")"

NAME=io.github.korvel.vadoduvo
glyph() { printf '%s' "$1" | "$CLI" glyph; }
primary_is() { [[ $(timeout 10 wl-paste --primary --no-newline 2>/dev/null) == "$1" ]]; }

# editor_start FIELD: the editor as a Wayland program, focused, the second word of FIELD
# selected.
editor_start() {
    EDITOR_OUT=$DESKTOP_TMP/editor.$RANDOM
    PASTE_TARGET_SELECTED=$1 QT_QPA_PLATFORM=wayland "$TARGET" editor "$line" "$plain" \
        >"$EDITOR_OUT" 2>&1 &
    EDITOR_PID=$!
    desktop_track $EDITOR_PID
    wait_for 20 grep -qx ready "$EDITOR_OUT" || fail "the editor did not start: $(cat "$EDITOR_OUT")"
}
editor_stop() {
    kill "$EDITOR_PID" 2>/dev/null
    wait "$EDITOR_PID" 2>/dev/null
}
editor_has() { [[ $(grep "^$1 " "$EDITOR_OUT" | tail -n1) == "$1 $2" ]]; }

line='alfa beta gama'
plain='bir iki üç\ndört beş'
copied='what the user copied'

in_place() {
    local field word after
    for field in line plain; do
        if [[ $field == line ]]; then
            word=beta after="alfa $(glyph beta) gama"
        else
            word=iki after="bir $(glyph iki) üç\ndört beş"
        fi
        editor_start $field
        wl_put_text "$copied"
        # What the user selected last: no pointer selects on a compositor without input devices.
        printf '%s' "$word" | timeout 10 wl-copy --primary || fail "wl-copy --primary failed"
        wait_for 10 primary_is "$word" || fail "the primary selection is not '$word'"
        run 0 glyph --from selection --paste
        wait_for 10 editor_has $field "$after" ||
            fail "$field: the editor holds $(grep "^$field " "$EDITOR_OUT" | tail -n1), expected $after"
        wait_for 10 wl_is "$copied" || fail "$field: the clipboard holds $(wl-paste), not the user's copy"
        editor_stop
    done

    note "  an empty selection changes nothing"
    editor_start line
    wl_put_text "$copied"
    printf '' | timeout 10 wl-copy --primary
    run 1 glyph --from selection --paste
    said "the selection holds no text; nothing changed"
    wl_is "$copied" || fail "the clipboard changed: $(wl-paste)"
    [[ -z $(grep '^line ' "$EDITOR_OUT") ]] || fail "the editor changed"
    editor_stop
}

note "without the program running"
in_place

note "with the program running"
swaymsg -q workspace program
program_start "$VADODUVO"
wait_for 10 name_owned || fail "the program does not own $NAME"
swaymsg -q workspace editor
in_place
note "passed"
