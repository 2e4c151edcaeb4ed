#!/usr/bin/env bash
# A clipboard manager (the owner of CLIPBOARD_MANAGER) that takes the clipboard over with nothing
# in it does not take the program's last result away: the keeper takes the clipboard back. A
# manager that takes it with a text of its own (an entry of its history) keeps it, and the
# keeper ends. With clip-manager, a manager of ours: one that claims at once, and one that stops
# for a while in the middle of saving a 20 MB result, so that the program hands the text to its
# keeper meanwhile and the manager, when it goes on, is left with nothing.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
BUILD=$(dirname "$VADODUVO")
CLI=$BUILD/cli/vadoduvo-cli
REQUESTOR=$BUILD/../tests/desktop/requestor/clip-requestor
MANAGER=$BUILD/../tests/desktop/manager/clip-manager
[[ -x $REQUESTOR && -x $MANAGER ]] || fail "no clip-requestor or clip-manager beside $VADODUVO"
source "$(dirname "$0")/requestor/keeper.sh"
desktop_start

# manager ARGUMENTS...: starts clip-manager, its output in $DESKTOP_TMP/manager, and waits until
# it is ready; sets MANAGER_PID.
manager() {
    "$MANAGER" "$@" >"$DESKTOP_TMP/manager" 2>&1 &
    MANAGER_PID=$!
    desktop_track "$MANAGER_PID"
    wait_for 10 grep -qx ready "$DESKTOP_TMP/manager" || fail "clip-manager $*: $(cat "$DESKTOP_TMP/manager")"
}
manager_said() { grep -qx "$1" "$DESKTOP_TMP/manager"; }
manager_end() {
    kill "$MANAGER_PID"
    wait "$MANAGER_PID" 2>/dev/null
}

note "the keeper serves; a manager takes the clipboard with nothing, then with a text"
printf 'Vado Duvo' >"$DESKTOP_TMP/short"
hack_and_exit "$DESKTOP_TMP/short"
owner_is_keeper || fail "no keeper after the end"
keeper=$(ours)
manager claim
wait_for 10 manager_said cleared || fail "the keeper did not take the clipboard back"
owner_is_keeper || fail "the clipboard's owner is not the keeper's window"
clip_is "Vâdø Dµvø" || fail "the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"
[[ $(ours) == "$keeper" ]] || fail "processes of ours: $(ours), the keeper was $keeper"
manager_end
manager claim "from the manager's history"
wait_for 10 none_of_ours || fail "the keeper still runs after the manager took a text: $(ours)"
clip_is "from the manager's history" ||
    fail "the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"
manager_end

note "a manager that stops for 4 s while it saves 20 MB"
line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
yes "$line" | head -n 250000 >"$DESKTOP_TMP/huge" # more than one X request holds
huge_sum=$("$CLI" glyph "$DESKTOP_TMP/huge" | sha256sum | cut -d' ' -f1)
manager pause 4000
hack_and_exit "$DESKTOP_TMP/huge"
wait_for 20 manager_said lost || fail "the manager did not lose the text: $(cat "$DESKTOP_TMP/manager")"
wait_for 10 manager_said cleared || fail "the keeper did not take the clipboard back"
owner_is_keeper || fail "the clipboard's owner is not the keeper's window"
[[ $(clip_sum) == "$huge_sum" ]] || fail "after the end the clipboard holds another text"
echo PASS
