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
OWNER=$BUILD/../tests/desktop/owners/clip-owner
[[ -x $TARGET && -x $OWNER ]] || fail "no paste-target or clip-owner in the build beside $VADODUVO"
command -v gdbus >/dev/null || skip "gdbus is not installed"
export HOME=$DESKTOP_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
desktop_start

NAME=io.github.korvel.vadoduvo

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

# What cannot be done, as a table: how the desktop differs, the status, the one line, and what
# the clipboard holds afterwards (the user's copy, or the result). Nothing is pasted.
no_text="the selection holds no text; nothing changed"
gone="the window to paste into has gone; the result stays on the clipboard"
bad_cases=(
    "an empty selection|empty_selection|1|$no_text|$copied"
    "an owner of the selection that never answers|silent_selection|1|$no_text|$copied"
    "the window closes before the paste|closing_window|1|$gone|$(glyph beta)"
)
empty_selection() {
    printf '' | xclip -selection primary -i
    wait_for 10 primary_is ""
}
silent_selection() {
    CLIP_OWNER_SELECTION=PRIMARY "$OWNER" silent >"$DESKTOP_TMP/silent.out" 2>&1 &
    SETUP_PID=$!
    desktop_track $SETUP_PID
    wait_for 10 grep -qx ready "$DESKTOP_TMP/silent.out" || fail "clip-owner silent did not start"
}
closing_window() {
    "$TARGET" closing beta >"$DESKTOP_TMP/closing.out" 2>&1 &
    SETUP_PID=$!
    desktop_track $SETUP_PID
    wait_for 20 grep -qx ready "$DESKTOP_TMP/closing.out" || fail "the closing window did not start"
}
bad() {
    local row what setup status line after
    for row in "${bad_cases[@]}"; do
        IFS='|' read -r what setup status line after <<<"$row"
        note "  $what"
        editor_start "$line" "$plain"
        put "$copied"
        SETUP_PID=
        $setup
        run "$status" glyph --from selection --paste
        said "$line"
        wait_for 10 clip_is "$after" ||
            fail "$what: the clipboard holds $(xclip -selection clipboard -o), expected $after"
        editor_has line "$line" || [[ -z $(grep '^line ' "$EDITOR_OUT") ]] ||
            fail "$what: the editor changed: $(grep '^line ' "$EDITOR_OUT" | tail -n1)"
        [[ -n $SETUP_PID ]] && kill "$SETUP_PID" 2>/dev/null
        editor_stop
    done
}

# forms: a copy of text, HTML and a PNG is on the clipboard before the conversion in place, and
# every one of its targets is there afterwards, byte for byte (without the program running,
# served by the keeper once the command has ended).
meta='^(TARGETS|TIMESTAMP|MULTIPLE|SAVE_TARGETS)$'
targets() { timeout 10 xclip -selection clipboard -o -t TARGETS | grep -Ev "$meta" | sort; }
save_targets() { # save_targets DIR: each target's bytes in DIR/TARGET
    local target
    mkdir -p "$1"
    targets >"$1/.targets"
    while read -r target; do
        timeout 10 xclip -selection clipboard -o -t "$target" >"$1/${target//\//_}" ||
            fail "the target $target could not be read"
    done <"$1/.targets"
}
forms() {
    note "a copy of text, HTML and a PNG comes back byte for byte"
    printf '<p>what the <b>user</b> copied</p>' >"$DESKTOP_TMP/copied.html"
    convert -size 7x5 xc:'#336699' png:"$DESKTOP_TMP/copied.png"
    editor_start "$line" "$plain"
    clip_release
    "$TARGET" owner "$copied" "$DESKTOP_TMP/copied.html" "$DESKTOP_TMP/copied.png" \
        >"$DESKTOP_TMP/owner.out" 2>&1 &
    desktop_track $!
    wait_for 20 grep -qx ready "$DESKTOP_TMP/owner.out" || fail "the owner did not start"
    wait_for 10 clip_has_target image/png || fail "the owner offers no PNG"
    rm -rf "$DESKTOP_TMP/before" "$DESKTOP_TMP/after"
    save_targets "$DESKTOP_TMP/before"
    grep -qx text/html "$DESKTOP_TMP/before/.targets" || fail "the owner offers no HTML"
    select_word "$line_x" "$line_y"
    wait_for 10 primary_is beta || fail "the double click did not select 'beta'"
    run 0 glyph --from selection --paste
    wait_for 10 editor_has line "alfa $(glyph beta) gama" || fail "the editor did not get the result"
    wait_for 10 clip_is "$copied" || fail "the clipboard did not come back"
    save_targets "$DESKTOP_TMP/after"
    diff -r "$DESKTOP_TMP/before" "$DESKTOP_TMP/after" >&2 || fail "the clipboard came back otherwise"
    note "  $(tr "\n" " " <"$DESKTOP_TMP/before/.targets")"
    editor_stop
}

note "without the program running"
in_place
bad
forms

# picked: the picker opened on the selected word; Down and Shift+Enter choose its second row
# (glyph), whose result goes in place of the word, and the clipboard comes back.
pickers() { xdotool search --onlyvisible --name '^Önizleme$' 2>/dev/null; }
picked() {
    note "the picker on the selection: Shift+Enter pastes the chosen style in place"
    editor_start "$line" "$plain"
    put "$copied"
    select_word "$line_x" "$line_y"
    wait_for 10 primary_is beta || fail "the double click did not select 'beta'"
    run 0 pick --from selection
    wait_for 10 pickers || fail "the picker did not show: $(cat "$err")"
    xdotool key Down shift+Return
    wait_for 10 editor_has line "alfa $(glyph beta) gama" ||
        fail "the editor holds $(grep '^line ' "$EDITOR_OUT" | tail -n1)"
    wait_for 10 clip_is "$copied" || fail "the clipboard did not come back"
    editor_stop
}

note "with the program running"
program_start "$VADODUVO"
wait_for 10 name_owned || fail "the program does not own $NAME"
in_place --undo
bad
forms
picked
note "passed"
