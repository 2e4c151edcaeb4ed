#!/usr/bin/env bash
# Converting the selected text in place: a word selected with the pointer in an editor is taken
# from the primary selection, converted, and pasted over itself (in a line edit and a plain-text
# edit, by the running program and by a command without one); the clipboard then holds again
# what it held before, every form of it byte for byte. What cannot be done changes nothing, or
# leaves the result on the clipboard, with one line and status 1.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
TARGET=$BUILD/../tests/desktop/paste/paste-target
[[ -x $TARGET ]] || fail "no paste-target in the build beside $VADODUVO"
command -v gdbus >/dev/null || skip "gdbus is not installed"
export HOME=$DESKTOP_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
desktop_start

NAME=io.github.korvel.vadoduvo
name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:$NAME | grep -q 'boolean true'
}
err=$DESKTOP_TMP/err
# run EXPECTED_STATUS ARGS...: vadoduvo with the arguments; its standard error goes to $err.
run() {
    local expected=$1 status=0
    shift
    timeout 60 "$VADODUVO" "$@" 2>"$err" || status=$?
    [[ $status == "$expected" ]] || fail "vadoduvo $*: status $status, expected $expected: $(cat "$err")"
}
said() { [[ $(grep -v '^vadoduvo\.' "$err") == "vadoduvo: $1" ]] || fail "said $(cat "$err"), expected: $1"; }

# editor_start LINE PLAIN: the editor, active; EDITOR_PID, and where the second word of each
# field lies (line_x, line_y, plain_x, plain_y).
editor_start() {
    EDITOR_OUT=$DESKTOP_TMP/editor.$RANDOM
    "$TARGET" editor "$1" "$2" >"$EDITOR_OUT" 2>&1 &
    EDITOR_PID=$!
    desktop_track $EDITOR_PID
    wait_for 20 grep -qx ready "$EDITOR_OUT" || fail "the editor did not start: $(cat "$EDITOR_OUT")"
    read -r _ _ line_x line_y <<<"$(grep '^word line ' "$EDITOR_OUT")"
    read -r _ _ plain_x plain_y <<<"$(grep '^word plain ' "$EDITOR_OUT")"
}
editor_stop() {
    kill "$EDITOR_PID" 2>/dev/null
    wait "$EDITOR_PID" 2>/dev/null
}
# editor_has FIELD TEXT: the field's text is TEXT now.
editor_has() { [[ $(grep "^$1 " "$EDITOR_OUT" | tail -n1) == "$1 $2" ]]; }
# select_word X Y: a double click there selects the word under the pointer, and with it the
# primary selection.
select_word() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }
primary_is() { [[ $(timeout 10 xclip -selection primary -o 2>/dev/null) == "$1" ]]; }
put() { # put TEXT: another program owns TEXT on the clipboard
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}
glyph() { printf '%s' "$1" | "$CLI" glyph; }

line='alfa beta gama'
plain='bir iki üç\ndört beş'
copied='what the user copied'

# in_place: each field of a new editor, the word selected by pointer, converted in place by
# `vadoduvo glyph --from selection --paste`; the clipboard has the user's copy back.
in_place() {
    local field x y before after
    for field in line plain; do
        editor_start "$line" "$plain"
        put "$copied"
        if [[ $field == line ]]; then
            x=$line_x y=$line_y before=$line after="alfa $(glyph beta) gama"
        else
            x=$plain_x y=$plain_y before=$plain after="bir $(glyph iki) üç\ndört beş"
        fi
        select_word "$x" "$y"
        local word=${before#* }
        word=${word%% *}
        wait_for 10 primary_is "$word" || fail "$field: the double click did not select '$word'"
        run 0 glyph --from selection --paste
        wait_for 10 editor_has "$field" "$after" ||
            fail "$field: the editor holds $(grep "^$field " "$EDITOR_OUT" | tail -n1), expected $after"
        wait_for 10 clip_is "$copied" ||
            fail "$field: the clipboard holds $(xclip -selection clipboard -o), not the user's copy"
        if [[ ${1:-} == --undo ]]; then
            # Undo still has the converted text's original.
            run 0 undo
            wait_for 10 clip_is "$word" || fail "$field: undo put back $(xclip -selection clipboard -o)"
        fi
        editor_stop
    done
}

note "without the program running"
in_place

note "with the program running"
program_start "$VADODUVO"
wait_for 10 name_owned || fail "the program does not own $NAME"
in_place --undo
