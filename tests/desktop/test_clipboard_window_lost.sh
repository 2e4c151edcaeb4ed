#!/usr/bin/env bash
# The window that serves the program's clipboard text goes away under it: its client is killed
# (xkill) or another client destroys the window. The next conversion and undo make the window
# anew and change the clipboard; and when the window cannot be made anew (no descriptor left for
# a new connection), the command fails with status 1 and one line instead of reporting success.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
REQUESTOR=$BUILD/../tests/desktop/requestor/clip-requestor
[[ -x $REQUESTOR ]] || fail "no clip-requestor in the build beside $VADODUVO"
command -v xkill >/dev/null || skip "xkill is not installed"
command -v prlimit >/dev/null || skip "prlimit is not installed"
desktop_start
program_start "$VADODUVO"

text='Vado Duvo: Şişli çarşı 😀'
glyphed=$(printf '%s' "$text" | "$CLI" glyph)
err=$DESKTOP_TMP/err
serving_window() { xdotool search --name '^Vado Duvo clipboard$' 2>/dev/null | head -n1; }
run() { timeout 30 "$VADODUVO" "$@" 2>"$err"; }

# converts_and_undoes HOW: glyph and undo change the clipboard after the window went HOW.
converts_and_undoes() {
    printf '%s' "$text" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    run glyph || fail "glyph after $1: status $?: $(cat "$err")"
    clip_is "$glyphed" || fail "after $1 glyph left '$(timeout 10 xclip -sel c -o)' on the clipboard"
    clip_release
    run undo || fail "undo after $1: status $?: $(cat "$err")"
    clip_is "$text" || fail "after $1 undo left '$(timeout 10 xclip -sel c -o)' on the clipboard"
}

converts_and_undoes "the start"
for how in xkill destroy; do
    note "the serving window goes: $how"
    window=$(serving_window)
    [[ -n $window ]] || fail "no window serves the clipboard"
    case $how in
    xkill) xkill -id "$window" >/dev/null || fail "xkill failed" ;;
    destroy) "$REQUESTOR" destroy "$window" || fail "the window could not be destroyed" ;;
    esac
    gone() { ! xwininfo -id "$window" >/dev/null 2>&1; }
    wait_for 10 gone || fail "window $window is still there after $how"
    converts_and_undoes "$how"
    [[ -n $(serving_window) ]] || fail "no new window after $how"
done

note "the window cannot be made anew: glyph fails with status 1 and one line"
printf '%s' "$text" >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
xkill -id "$(serving_window)" >/dev/null || fail "xkill failed"
# No new descriptor at all: the limit is the highest number plus one that may be opened.
prlimit --pid "$PROGRAM_PID" --nofile=3:1024 || fail "prlimit failed"
status=0
run glyph || status=$?
[[ $status == 1 ]] || fail "glyph without a serving window ended with status $status: $(cat "$err")"
[[ $(wc -l <"$err") == 1 && $(cat "$err") == vadoduvo:* ]] || fail "glyph said: $(cat "$err")"
clip_is "$text" || fail "the clipboard holds '$(timeout 10 xclip -sel c -o)'"
prlimit --pid "$PROGRAM_PID" --nofile=1024:1024
converts_and_undoes "descriptors given back"
exits_with_zero_after run quit
echo PASS
