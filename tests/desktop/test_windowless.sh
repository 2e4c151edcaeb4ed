#!/usr/bin/env bash
# Commands when the program does not run: a conversion runs without a window or an icon, and its
# result still pastes after it has ended, kept by our keeper process (which ends when another
# program copies) or by a clipboard manager (and then nothing of ours is left). `show` starts
# the program; without a session bus every start is a program of its own, and says nothing of it.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
REQUESTOR=$BUILD/../tests/desktop/requestor/clip-requestor
[[ -x $REQUESTOR ]] || fail "no clip-requestor in the build beside $VADODUVO"
source "$(dirname "$0")/requestor/keeper.sh"
export HOME=$DESKTOP_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
desktop_start --tray

text='Vado Duvo: Şişli çarşı 😀 the quick brown fox'
line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
yes "$line" | head -n 20000 >"$DESKTOP_TMP/big" # 1.6 MB: an incremental transfer each way
err=$DESKTOP_TMP/err

# windowless COMMAND FILE: converts FILE's text with `vadoduvo COMMAND --stats`, which must end
# with status 0, the CLI's counts, no window and no icon; the result must paste afterwards.
windowless() {
    local cmd=$1 file=$2 before
    if [[ -n $CLIP_PID ]]; then
        clip_release
        wait_for 10 owner_is 0x0 || fail "the last xclip did not let the clipboard go"
    fi
    before=$(owner CLIPBOARD)
    clip_put "$file"
    wait_for 10 owner_is_not "$before" || fail "the clipboard's owner is still $before"
    timeout 60 "$VADODUVO" "$cmd" --stats 2>"$err" || fail "vadoduvo $cmd: status $?: $(cat "$err")"
    clip_release
    local expected_stats
    case $cmd in
    glyph | digit) expected_stats=$("$CLI" "$cmd" --stats "$file" 2>&1 >/dev/null) ;;
    *) expected_stats=$(printf 'total 0\nreplaced 0\nkept 0') ;; # no counters have run
    esac
    [[ $(grep -v '^vadoduvo\.' "$err") == "$expected_stats" ]] ||
        fail "vadoduvo $cmd --stats: $(cat "$err"), expected $expected_stats"
    [[ $(clip_sum) == $("$CLI" "$cmd" "$file" | sha256sum | cut -d' ' -f1) ]] ||
        fail "after vadoduvo $cmd ended the clipboard holds another text"
    window_gone "Korvel Vado Duvo" || fail "a window showed"
    tray_icon_gone vadoduvo || fail "an icon showed"
}

printf '%s' "$text" >"$DESKTOP_TMP/short"
note "without a clipboard manager: each conversion, and the keeper holds the result"
for cmd in glyph digit upper lower; do
    windowless $cmd "$DESKTOP_TMP/short"
    keepers=$(ours)
    [[ $(wc -w <<<"$keepers") == 1 ]] || fail "processes of ours after $cmd: ${keepers:-none}"
    owner_is_keeper || fail "the clipboard's owner after $cmd is not the keeper"
done
windowless glyph "$DESKTOP_TMP/big"
keeper=$(ours)
printf 'another program' >"$DESKTOP_TMP/other"
clip_put "$DESKTOP_TMP/other"
wait_for 10 ended "$keeper" || fail "the keeper outlived another program's copy"
none_of_ours || fail "processes of ours after another program copied: $(ours)"

note "too few descriptors for a keeper: the command fails, and the user's text still pastes"
# Below some limit the command cannot start a keeper (or cannot even start); above it, the
# result is kept. Either way the clipboard holds one text or the other, never none.
printf 'the user text' >"$DESKTOP_TMP/user"
user_sum=$(sha256sum <"$DESKTOP_TMP/user" | cut -d' ' -f1)
result_sum=$("$CLI" glyph "$DESKTOP_TMP/user" | sha256sum | cut -d' ' -f1)
refused=0 kept=0
for descriptors in 8 11 14 17; do
    if [[ -n $CLIP_PID ]]; then
        clip_release
        wait_for 10 owner_is 0x0 || fail "the last xclip did not let the clipboard go"
    fi
    clip_put "$DESKTOP_TMP/user"
    status=0
    (ulimit -n $descriptors && exec timeout 60 "$VADODUVO" glyph) 2>"$err" || status=$?
    said="with $descriptors descriptors, status $status: $(grep -v '^vadoduvo\.' "$err")"
    if ((status == 0)); then
        [[ $(clip_sum) == "$result_sum" ]] || fail "$said, and the result does not paste"
        [[ $(ours | wc -l) == 1 ]] || fail "$said, and no keeper: $(ours)"
        ((++kept))
    else
        [[ $(clip_sum) == "$user_sum" ]] || fail "$said, and the user's text does not paste"
        grep -qv '^vadoduvo\.' "$err" || fail "$said, and no word why"
        none_of_ours || fail "$said, and processes of ours are left: $(ours)"
        ((++refused))
    fi
    for keeper in $(ours); do kill "$keeper"; done
    wait_for 10 none_of_ours || fail "a keeper did not end"
done
((refused > 0 && kept > 0)) || fail "$refused limits refused and $kept kept the result"

note "an installation without its keeper: one line, status 1, and the user's text still pastes"
# The launcher and the desktop program as an installation lays them out, the keeper left out.
mkdir -p "$DESKTOP_TMP/nokeeper/bin" "$DESKTOP_TMP/nokeeper/libexec/vadoduvo"
cp "$VADODUVO" "$DESKTOP_TMP/nokeeper/bin/vadoduvo"
cp "$PROGRAM_DIR/vadoduvo-gui" "$DESKTOP_TMP/nokeeper/libexec/vadoduvo/"
clip_release
wait_for 10 owner_is 0x0 || fail "the last xclip did not let the clipboard go"
clip_put "$DESKTOP_TMP/user"
status=0
timeout 60 "$DESKTOP_TMP/nokeeper/bin/vadoduvo" glyph 2>"$err" || status=$?
missing="$DESKTOP_TMP/nokeeper/libexec/vadoduvo/vadoduvo-keeper: No such file or directory"
[[ $status == 1 && $(grep -cv '^vadoduvo\.' "$err") == 1 && $(cat "$err") == *"$missing"* ]] ||
    fail "without the keeper: status $status, said '$(cat "$err")'"
[[ $(clip_sum) == "$user_sum" ]] || fail "without the keeper, the user's text does not paste"

note "a keeper without memory for its text ends with status 1, not an abort"
status=0
head -c 300000000 /dev/zero | (echo 1 && cat) |
    (ulimit -v 400000 && exec "$KEEPER" "$KEEPER_BUILD") 2>"$err" || status=$?
[[ $status == 1 ]] || fail "the keeper ended with status $status: $(cat "$err")"
grep -q 'out of memory' "$err" || fail "the keeper said: $(cat "$err")"

note "nothing to undo, nothing to hide or quit"
timeout 10 "$VADODUVO" undo 2>"$err" && fail "undo without the program succeeded"
[[ $(cat "$err") == "vadoduvo: nothing to undo" ]] || fail "undo said: $(cat "$err")"
for cmd in hide quit; do
    timeout 10 "$VADODUVO" $cmd 2>"$err" && fail "$cmd without the program succeeded"
    [[ $(cat "$err") == "vadoduvo: not running" ]] || fail "$cmd said: $(cat "$err")"
done

note "show starts the program"
"$VADODUVO" show >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
program_started $!
wait_for 10 tray_icon_shown vadoduvo || fail "no tray icon"
exits_with_zero_after timeout 10 "$VADODUVO" quit

note "with a clipboard manager (xfsettingsd): nothing of ours is left"
command -v xfsettingsd >/dev/null || skip "xfsettingsd (xfce4-settings) is not installed"
xfsettingsd --sm-client-disable --disable-wm-check >"$DESKTOP_TMP/xfsettingsd.log" 2>&1 &
desktop_track $!
manager_owned() { [[ $(owner CLIPBOARD_MANAGER) != 0x0 ]]; }
wait_for 20 manager_owned || fail "xfsettingsd did not become the clipboard manager"
for file in "$DESKTOP_TMP/short" "$DESKTOP_TMP/big"; do
    windowless digit "$file"
    [[ $(owner CLIPBOARD) == $(owner CLIPBOARD_MANAGER) ]] || fail "the manager did not take the text"
    none_of_ours || fail "processes of ours with a manager: $(ours)"
done

note "without a session bus: a program of its own each time, and not a word about it"
unset VADODUVO_DEBUG
export DBUS_SESSION_BUS_ADDRESS="unix:path=$DESKTOP_TMP/no-bus"
"$VADODUVO" >"$DESKTOP_TMP/first.log" 2>&1 &
first=$!
desktop_track $first
wait_for 30 window_visible "Korvel Vado Duvo" || fail "the program did not start without a bus"
"$VADODUVO" >"$DESKTOP_TMP/second.log" 2>&1 &
second=$!
desktop_track $second
two_windows() { [[ $(xdotool search --onlyvisible --name '^Korvel Vado Duvo$' | wc -l) == 2 ]]; }
wait_for 30 two_windows || fail "a second program did not start without a bus"
kill -TERM $first $second
wait $first || fail "the first program ended with status $?"
wait $second || fail "the second program ended with status $?"
[[ ! -s $DESKTOP_TMP/first.log && ! -s $DESKTOP_TMP/second.log ]] ||
    fail "the programs said: $(cat "$DESKTOP_TMP/first.log" "$DESKTOP_TMP/second.log")"
note "passed"
