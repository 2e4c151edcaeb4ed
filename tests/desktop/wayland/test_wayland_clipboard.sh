#!/usr/bin/env bash
# The clipboard on sway, shared with Wayland programs while the program's window (on XWayland)
# does not have the focus: what a Wayland program copied is converted by the commands, by D-Bus
# and while hidden, and Wayland and X11 programs paste the result; undo gives the original back
# byte for byte; a text of 20 MB; an owner that never answers; the result outlives the program,
# and the windowless path. First, with the window focused, the path on which sway itself hands
# the clipboard to XWayland.
#
# CASES (environment) names the cases to run, in order; all of them by default.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
STUCK=$BUILD/../tests/desktop/wayland/stuck-owner
source "$(dirname "$0")/../requestor/keeper.sh"
need_executable "$VADODUVO" "$CLI" "$STUCK"
command -v gdbus >/dev/null || skip "gdbus is not installed"
sway_start

NAME=io.github.korvel.vadoduvo
OBJECT=/io/github/korvel/vadoduvo
call() { timeout 60 gdbus call --session --dest $NAME --object-path $OBJECT --method "$NAME.$1" "${@:2}"; }
err=$DESKTOP_TMP/err
# run COMMAND...: runs vadoduvo with the arguments, which must end with status 0.
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
glyph_of() { printf '%s' "$1" | "$CLI" glyph; }
# The counts that Hack answers, from the CLI's --stats.
counts_of() {
    printf '%s' "$1" | "$CLI" glyph --stats 2>&1 >/dev/null |
        awk '{n[NR] = $2} END {printf "(uint64 %s, uint64 %s, uint64 %s)", n[1], n[2], n[3]}'
}

text='Vado Duvo: Şişli çarşı 😀 the quick brown fox'

# started: the program runs with its window shown, which sway focuses as it maps; the focus
# then goes to an empty workspace. A case copies its text only after that, so sway cannot have
# handed it to XWayland.
started() {
    none_of_ours || fail "processes of ours before the program started: $(ours)"
    swaymsg -q workspace program
    program_start "$VADODUVO"
    wait_for 10 name_owned || fail "the program does not own $NAME"
    focus_away
}
# unfocused: no window has the focus; the program's window has not taken it.
unfocused() { focused_is null || fail "the focus went to window $(sway_focused)"; }
quit() { exits_with_zero_after run quit; }
one_of_ours() { [[ $(ours | wc -l) == 1 ]]; }
# ended_by_copy: another program copies, and every process of ours ends (a keeper among them).
ended_by_copy() {
    wl_put_text "copied elsewhere"
    wait_for 10 none_of_ours || fail "processes of ours after another program copied: $(ours)"
}

case_focused() {
    note "the window focused: a label converts a Wayland program's text"
    started
    focus_window "$w"
    wl_put_text "$text"
    click $(label 1)
    wait_for 10 wl_is "$(glyph_of "$text")" ||
        fail "after a click: Wayland pastes '$(timeout 10 wl-paste -n)'"
    clip_is "$(glyph_of "$text")" || fail "after a click: X11 pastes '$(timeout 10 xclip -o -sel c)'"
    focus_away
    quit
    ended_by_copy
}

case_unfocused() {
    note "the window not focused: the command and D-Bus, shown and hidden"
    started
    for hidden in no yes; do
        if [[ $hidden == yes ]]; then
            run hide
            wait_for 10 window_gone "Korvel Vado Duvo" || fail "hide left the window shown"
        fi
        wl_put_text "$text"
        run glyph
        wl_is "$(glyph_of "$text")" ||
            fail "vadoduvo glyph (hidden: $hidden): Wayland pastes '$(timeout 10 wl-paste -n)'"
        x_paste "$DESKTOP_TMP/x" || fail "an X11 program could not paste (hidden: $hidden)"
        [[ $(cat "$DESKTOP_TMP/x") == "$(glyph_of "$text")" ]] ||
            fail "vadoduvo glyph (hidden: $hidden): X11 pastes '$(cat "$DESKTOP_TMP/x")'"

        wl_put_text "$text"
        reply=$(call Hack glyph) || fail "Hack glyph (hidden: $hidden): $reply"
        [[ $reply == "$(counts_of "$text")" ]] ||
            fail "Hack glyph (hidden: $hidden) answered $reply, expected $(counts_of "$text")"
        wl_is "$(glyph_of "$text")" ||
            fail "Hack glyph (hidden: $hidden): Wayland pastes '$(timeout 10 wl-paste -n)'"
        unfocused
    done
    quit
    ended_by_copy
}

case_undo() {
    note "undo gives the original back byte for byte"
    started
    printf 'Şişli çarşı İzmir ğüöç ĞÜÖÇ 😀 Vado\r\nDuvo\r\n' >"$DESKTOP_TMP/original"
    wl_put "$DESKTOP_TMP/original"
    run glyph
    wl_get "$DESKTOP_TMP/converted" || fail "wl-paste after glyph"
    "$CLI" glyph "$DESKTOP_TMP/original" | cmp -s - "$DESKTOP_TMP/converted" ||
        fail "glyph: Wayland pastes '$(cat "$DESKTOP_TMP/converted")'"
    run undo
    wl_get "$DESKTOP_TMP/undone" || fail "wl-paste after undo"
    cmp "$DESKTOP_TMP/undone" "$DESKTOP_TMP/original" || fail "undo did not give the original back"
    unfocused
    quit
    ended_by_copy
}

case_large() {
    note "a text of 20 MB"
    local line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
    yes "$line" | head -n 250000 >"$DESKTOP_TMP/big"
    started
    wl_put "$DESKTOP_TMP/big"
    run glyph
    wl_get "$DESKTOP_TMP/big.out" || fail "wl-paste of the result"
    [[ $(sha256sum <"$DESKTOP_TMP/big.out") == $("$CLI" glyph "$DESKTOP_TMP/big" | sha256sum) ]] ||
        fail "Wayland pastes $(wc -c <"$DESKTOP_TMP/big.out") other bytes"
    unfocused
    quit
    ended_by_copy
}

# stuck_owner_takes WHILE: stuck-owner owns the selection; sets STUCK_WHILE, STUCK_PID and
# STUCK_LOG.
stuck_owner_takes() {
    STUCK_WHILE=$1
    STUCK_LOG=$DESKTOP_TMP/stuck.$1
    "$STUCK" >"$STUCK_LOG" 2>&1 &
    STUCK_PID=$!
    desktop_track $STUCK_PID
    wait_for 10 grep -qx ready "$STUCK_LOG" || fail "stuck-owner: $(cat "$STUCK_LOG")"
}
# comes_back COMMAND: a conversion of what the stuck owner offers ends within the time-out with
# status 0, or 1 and a word why; the owner was asked, and still owns the selection.
comes_back() {
    local status=0 started=$SECONDS said="vadoduvo $1 ($STUCK_WHILE)"
    timeout 60 "$VADODUVO" "$1" 2>"$err" || status=$?
    case $status in
    0) ;;
    1) [[ -s $err ]] || fail "$said failed and said nothing" ;;
    124) fail "$said did not come back within 60 s" ;;
    *) fail "$said: status $status: $(cat "$err")" ;;
    esac
    grep -q '^asked ' "$STUCK_LOG" || fail "$said did not ask the owner for the text"
    ! grep -qx taken "$STUCK_LOG" && kill -0 $STUCK_PID ||
        fail "after $said the owner lost the selection to '$(timeout 10 wl-paste -n)'" \
            "($(wl_types | tr '\n' ' ')); it said: $(cat "$err")"
    note "$said came back after about $((SECONDS - started)) s with status $status"
}
case_stuck() {
    note "an owner that never answers"
    started
    stuck_owner_takes running
    comes_back glyph
    wl_put_text "$text"
    reply=$(call Hack glyph) || fail "Hack glyph after the stuck owner: $reply"
    wl_is "$(glyph_of "$text")" || fail "after the stuck owner: Wayland pastes '$(timeout 10 wl-paste -n)'"
    unfocused
    quit
    ended_by_copy
    stuck_owner_takes windowless
    comes_back glyph
    ended_by_copy
}

case_after_exit() {
    note "the result outlives the program, until another program copies"
    started
    wl_put_text "$text"
    run glyph
    quit
    wl_is "$(glyph_of "$text")" || fail "after quit: Wayland pastes '$(timeout 10 wl-paste -n)'"
    one_of_ours || fail "no keeper after quit: $(ours)"
    ended_by_copy
    wl_is "copied elsewhere" || fail "after another copy: Wayland pastes '$(timeout 10 wl-paste -n)'"
}

case_windowless() {
    note "the windowless path: a command converts, and the result outlives it"
    none_of_ours || fail "processes of ours before: $(ours)"
    wl_put_text "$text"
    run glyph --stats
    [[ $(grep -v '^vadoduvo\.' "$err") == $(printf '%s' "$text" | "$CLI" glyph --stats 2>&1 >/dev/null) ]] ||
        fail "vadoduvo glyph --stats: $(cat "$err")"
    wl_is "$(glyph_of "$text")" || fail "after it ended: Wayland pastes '$(timeout 10 wl-paste -n)'"
    window_gone "Korvel Vado Duvo" || fail "a window showed"
    ended_by_copy
}

for c in ${CASES:-focused unfocused undo after_exit windowless large stuck}; do
    "case_$c"
done
note "passed"
