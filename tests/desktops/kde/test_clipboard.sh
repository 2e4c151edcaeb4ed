#!/usr/bin/env bash
# The clipboard on KDE Plasma (Wayland), with klipper running as Plasma starts it ("prevent empty
# clipboard" is its default): commands in a row, and undo, each leave their own result on the
# clipboard, with the window hidden and with it shown beside a focused window of another
# program; what klipper keeps as its newest item is that result too.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
need_executable "$VADODUVO" "$CLI"
command -v xmessage >/dev/null || skip "xmessage is not installed"
kde_start

err=$DESKTOP_TMP/err
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
of() { printf '%s' "$2" | "$CLI" "$1"; }

# step COMMAND EXPECTED: the command ends with status 0, and the clipboard holds EXPECTED once
# klipper has taken it into its history; klipper would have put an older item back by then.
step() {
    run "$1"
    wait_for 10 klipper_is "$2" ||
        fail "after vadoduvo $1 ($case): klipper's newest item is '$(klipper_text)', expected '$2'"
    wl_is "$2" || fail "after vadoduvo $1 ($case): Wayland pastes '$(wl_text)', expected '$2'"
}

# rounds N: copies a new text, then glyph, upper, undo (which gives the glyphs back), lower.
rounds() {
    local i text glyph
    for ((i = 1; i <= $1; i++)); do
        text="Vado Duvo $i: Şişli çarşı 😀 the quick brown fox"
        glyph=$(of glyph "$text")
        wl_put_text "$text"
        wait_for 10 klipper_is "$text" || fail "klipper did not see the copy: '$(klipper_text)'"
        step glyph "$glyph"
        step upper "$(of upper "$glyph")"
        step undo "$glyph"
        step lower "$(of lower "$glyph")"
    done
}

program_start "$VADODUVO"
started=$SECONDS

case="window hidden"
run hide
wait_for 10 window_gone "Korvel Vado Duvo" || fail "hide left the window shown"
rounds 5

case="window shown, another window focused"
run show
wait_for 10 window_visible "Korvel Vado Duvo" || fail "show did not show the window"
xmessage -title other other >/dev/null 2>&1 &
desktop_track $!
wait_for 10 window_visible other || fail "xmessage did not show"
other=$(window_id other)
xdotool windowactivate "$other" 2>/dev/null
wait_for 10 active_is "$other" || fail "the other window did not get the focus"
rounds 3
note "the rounds took $((SECONDS - started)) s"

exits_with_zero_after run quit
