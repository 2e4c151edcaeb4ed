#!/usr/bin/env bash
# A copy made while the program hands its result over at its end stays on the clipboard: the
# keeper never takes the clipboard from a newer owner. Without a clipboard manager, for the
# running program ended by `vadoduvo quit` and for a conversion without it, a short text and a
# large one (whose hand-over takes a while), another program copies at once or a little later.
# Whichever comes first, the newer copy is what pastes afterwards, and no process of ours is
# left. The outcome of each race (the keeper gave up, or it took the clipboard and lost it to
# the copy) is noted; REPEATS (environment) runs each case more often.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
REQUESTOR=$BUILD/../tests/desktop/requestor/clip-requestor
[[ -x $REQUESTOR ]] || fail "no clip-requestor in the build beside $VADODUVO"
source "$(dirname "$0")/requestor/keeper.sh"
export HOME=$DESKTOP_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
desktop_start

line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
printf 'Vado Duvo 12' >"$DESKTOP_TMP/short"
yes "$line" | head -c 20000000 >"$DESKTOP_TMP/large"
printf 'NEW COPY' >"$DESKTOP_TMP/new"
err=$DESKTOP_TMP/err
declare -A outcomes

# copy_after DELAY: another program copies NEW COPY, DELAY seconds from now. xclip -i (without
# -quiet) returns once it owns the clipboard, and serves it from a process of its own until it
# loses it.
copy_after() {
    sleep "$1"
    CLIP_PID=
    xclip -selection clipboard -i "$DESKTOP_TMP/new" >/dev/null 2>&1
}

# newer_copy_stays CASE LOG: nothing of ours is left and NEW COPY pastes; counts the outcome.
newer_copy_stays() {
    wait_for 15 none_of_ours || fail "$1: processes of ours are left: $(ours); $(cat "$2")"
    clip_is 'NEW COPY' ||
        fail "$1: the clipboard holds '$(timeout 10 xclip -selection clipboard -o | head -c 40)'"
    local outcome=lost-to-the-copy
    grep -q 'nothing to keep' "$2" && outcome=gave-up
    grep -q 'the clipboard manager saved' "$2" && fail "$1: a clipboard manager answered"
    outcomes[$1 $outcome]=$((${outcomes[$1 $outcome]:-0} + 1))
}

# running SIZE DELAY: the running program converts, `vadoduvo quit` ends it, and another
# program copies DELAY seconds after quit was sent.
running() {
    local file=$DESKTOP_TMP/$1 name="running $1 +$2s"
    none_of_ours || fail "processes of ours before $name: $(ours)"
    offer "$file"
    program_start "$VADODUVO"
    timeout 60 "$VADODUVO" glyph 2>"$err" || fail "$name: glyph failed: $(cat "$err")"
    clip_release
    timeout 30 "$VADODUVO" quit 2>"$err" &
    local quit=$!
    copy_after "$2"
    wait "$quit" || fail "$name: quit failed: $(cat "$err")"
    wait_for 30 program_ended || fail "$name: the program did not end"
    wait "$PROGRAM_PID" || fail "$name: the program ended with status $?"
    newer_copy_stays "$name" "$DESKTOP_TMP/vadoduvo.log"
}

# windowless SIZE DELAY: a conversion without the program; another program copies DELAY
# seconds after the command's process took the clipboard over from xclip.
windowless() {
    local file=$DESKTOP_TMP/$1 name="windowless $1 +$2s" xclip_window
    none_of_ours || fail "processes of ours before $name: $(ours)"
    offer "$file"
    xclip_window=$(owner CLIPBOARD)
    timeout 60 "$VADODUVO" glyph 2>"$err" &
    local command=$!
    wait_for 30 owner_is_not "$xclip_window" || fail "$name: the command did not take the clipboard"
    clip_release
    copy_after "$2"
    wait "$command" || fail "$name: status $?: $(cat "$err")"
    newer_copy_stays "$name" "$err"
}

for ((run = 0; run < ${REPEATS:-1}; run++)); do
    for size in large short; do
        for delay in 0 0.2; do
            running $size $delay
            windowless $size $delay
        done
    done
done
for key in "${!outcomes[@]}"; do
    echo "-- $key: ${outcomes[$key]}"
done | sort >&2
echo PASS
