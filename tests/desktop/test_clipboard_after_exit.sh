#!/usr/bin/env bash
# The result stays on the clipboard after the program ends. Without a clipboard manager a keeper
# process of ours serves it, detached, until another program takes the clipboard, and then ends,
# also while a reader has stopped in the middle of a large text. With a manager (xfsettingsd)
# the manager keeps it, and no process of ours is left. A short text and a large one each time.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
REQUESTOR=$BUILD/../tests/desktop/requestor/clip-requestor
[[ -x $REQUESTOR ]] || fail "no clip-requestor in the build beside $VADODUVO"
source "$(dirname "$0")/requestor/keeper.sh"

# The manager's settings daemon writes its configuration under HOME: keep it in the test's dir.
export HOME=$DESKTOP_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
desktop_start

short_in='Vado Duvo Şiş çay 😀'
short_out='Vâdø Dµvø $ì$ ¢ây 😀'
line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
# Whole lines, so that no character is cut: 10 MB, and 20 MB, more than one X request holds.
yes "$line" | head -n 125000 >"$DESKTOP_TMP/big"
yes "$line" | head -n 250000 >"$DESKTOP_TMP/huge"
sum_of() { "$CLI" glyph "$1" | sha256sum | cut -d' ' -f1; }
big_sum=$(sum_of "$DESKTOP_TMP/big")
huge_sum=$(sum_of "$DESKTOP_TMP/huge")

# take_clipboard: another program takes the clipboard over.
take_clipboard() {
    printf 'another program' >"$DESKTOP_TMP/other"
    clip_put "$DESKTOP_TMP/other"
}

note "without a clipboard manager: a short text"
printf '%s' "$short_in" >"$DESKTOP_TMP/short"
hack_and_exit "$DESKTOP_TMP/short"
# Read once, at once: the program may end only after the keeper took the clipboard over.
clip_is "$short_out" || fail "after the end the clipboard holds '$(xclip -selection clipboard -o)'"
keepers=$(ours)
[[ $(wc -w <<<"$keepers") == 1 ]] || fail "processes of ours after the end: ${keepers:-none}"
keeper=$keepers
owner_is_keeper || fail "the clipboard's owner is not the keeper's window"
[[ $(readlink "/proc/$keeper/exe") == "$KEEPER" && $(cat "/proc/$keeper/comm") == vadoduvo-keeper ]] ||
    fail "the keeper runs as '$(readlink "/proc/$keeper/exe")' named '$(cat "/proc/$keeper/comm")'"
session=$(sed 's/.*) //' "/proc/$keeper/stat" | cut -d' ' -f4) # after state, parent, group
[[ $session == "$keeper" ]] || fail "the keeper has no session of its own ($session)"
# Its diagnostics, which the tests ask for, keep standard error on the program's log.
for fd in 0 1 2; do
    expected=/dev/null
    [[ $fd == 2 && -n ${VADODUVO_DEBUG:-} ]] && expected=$DESKTOP_TMP/vadoduvo.log
    [[ $(readlink "/proc/$keeper/fd/$fd") == "$expected" ]] ||
        fail "the keeper's descriptor $fd is $(readlink "/proc/$keeper/fd/$fd")"
done
grep -q '^vadoduvo.clipboard: no clipboard manager saved the text; the keeper holds it$' \
    "$DESKTOP_TMP/vadoduvo.log" || fail "the program did not say where the text went"
grep -q '^vadoduvo.keeper: serving [0-9]* bytes as CLIPBOARD$' "$DESKTOP_TMP/vadoduvo.log" ||
    fail "the keeper did not say that it serves the text"
targets=$(timeout 10 xclip -selection clipboard -o -t TARGETS | sort | tr '\n' ' ')
for t in TARGETS TIMESTAMP UTF8_STRING STRING TEXT 'text/plain;charset=utf-8'; do
    [[ " $targets" == *" $t "* ]] || fail "the keeper offers no $t: $targets"
done
[[ $(timeout 10 xclip -selection clipboard -o -t 'text/plain;charset=utf-8') == "$short_out" ]] ||
    fail "text/plain;charset=utf-8 differs"
# STRING is Latin-1; what it cannot hold becomes '?'. TEXT is UTF-8 for a text beyond Latin-1.
latin1=$(timeout 10 xclip -selection clipboard -o -t STRING | iconv -f LATIN1 -t UTF-8)
[[ $latin1 == 'Vâdø Dµvø $ì$ ¢ây ?' ]] || fail "STRING reads '$latin1'"
[[ $(timeout 10 xclip -selection clipboard -o -t TEXT) == "$short_out" ]] || fail "TEXT differs"
[[ $(timeout 10 xclip -selection clipboard -o -t TIMESTAMP) =~ ^[0-9]+$ ]] || fail "no TIMESTAMP"
take_clipboard
wait_for 10 none_of_ours || fail "the keeper still runs after losing the clipboard: $(ours)"

note "without a clipboard manager: 10 MB, and readers that stop in the middle of it"
hack_and_exit "$DESKTOP_TMP/big"
[[ $(clip_sum) == "$big_sum" ]] || fail "after the end the clipboard holds another text"
keeper=$(ours)
note "keeper's memory with 10 MB: $(awk '/VmRSS/ {print $2, $3}' "/proc/$keeper/status")"
timeout 30 "$REQUESTOR" stall-leave >"$DESKTOP_TMP/leave" ||
    fail "a reader that left ended with status $?"
"$REQUESTOR" stall-stay >"$DESKTOP_TMP/stay" &
stay=$!
desktop_track "$stay"
wait_for 10 grep -q stalled "$DESKTOP_TMP/stay" || fail "the stalling reader got no piece"
# Another reader meanwhile gets the whole text.
[[ $(clip_sum) == "$big_sum" ]] || fail "with a reader stalled, another one read another text"
# The stalled transfer must not keep the keeper alive once another program owns the clipboard.
take_clipboard
wait_for 20 none_of_ours || fail "the keeper still runs after losing the clipboard: $(ours)"
kill "$stay"

note "with a clipboard manager (xfsettingsd): a short text and 20 MB, no keeper"
command -v xfsettingsd >/dev/null || skip "xfsettingsd (xfce4-settings) is not installed"
xfsettingsd --sm-client-disable --disable-wm-check >"$DESKTOP_TMP/xfsettingsd.log" 2>&1 &
desktop_track $!
manager_owned() { [[ $(owner CLIPBOARD_MANAGER) != 0x0 ]]; }
wait_for 20 manager_owned || fail "xfsettingsd did not become the clipboard manager"
hack_and_exit "$DESKTOP_TMP/short"
[[ $(owner CLIPBOARD) == $(owner CLIPBOARD_MANAGER) ]] || fail "the manager did not take the text"
clip_is "$short_out" || fail "after the end the clipboard holds '$(xclip -selection clipboard -o)'"
none_of_ours || fail "processes of ours after the end with a manager: $(ours)"
hack_and_exit "$DESKTOP_TMP/huge"
[[ $(owner CLIPBOARD) == $(owner CLIPBOARD_MANAGER) ]] || fail "the manager did not take the text"
[[ $(clip_sum) == "$huge_sum" ]] || fail "after the end the manager holds another text"
none_of_ours || fail "processes of ours after the end with a manager: $(ours)"
echo PASS
