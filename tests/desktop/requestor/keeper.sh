# Helpers on top of lib.sh for the tests of the clipboard after the program's end. Needs
# $VADODUVO (the launcher, a full path) and $REQUESTOR (the clip-requestor executable).

keeper_paths

# ours: the processes that run our executables (the launcher, the desktop program, the keeper),
# one pid a line.
ours() {
    local p exe
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null)
        [[ $exe == "$VADODUVO" || $exe == "$PROGRAM_DIR"/* ]] && echo "${p#/proc/}"
    done
}
none_of_ours() { [[ -z $(ours) ]]; }
owner() { timeout 10 "$REQUESTOR" owner "$1"; } # owner SELECTION: its owner's window, 0x0 for none
owner_is() { [[ $(owner CLIPBOARD) == "$1" ]]; }
owner_is_not() { [[ $(owner CLIPBOARD) != "$1" && $(owner CLIPBOARD) != 0x0 ]]; }
owner_is_keeper() { [[ $(xprop -id "$(owner CLIPBOARD)" WM_NAME) == *'"Vado Duvo clipboard"'* ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
clip_sum() { timeout 60 xclip -selection clipboard -o -t "${1:-UTF8_STRING}" | sha256sum | cut -d' ' -f1; }

# offer FILE: xclip serves FILE, once the last xclip has let the clipboard go (the server may
# give its window's id to the next); waits for the new owner, since clip_put waits only for
# UTF8_STRING, which a keeper or a manager offers as well.
offer() {
    if [[ -n $CLIP_PID ]]; then
        clip_release
        wait_for 10 owner_is 0x0 || fail "the last xclip did not let the clipboard go"
    fi
    local before
    before=$(owner CLIPBOARD)
    clip_put "$1"
    wait_for 10 owner_is_not "$before" || fail "the clipboard's owner is still $before"
}

# hack_and_exit FILE: the program converts FILE's text on the clipboard with "Vado Duvole (1)"
# and is ended with "Çıkış"; it must end with status 0.
hack_and_exit() {
    # The program starts only once xclip owns the text: xclip serves a large text to one reader
    # at a time, and the program reads the clipboard by itself, so that clip_put's own look could
    # hang behind it.
    offer "$1"
    "$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    local pid=$!
    desktop_track "$pid"
    wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"
    click $((371 + 58)) $((315 + 24))
    wait_for 60 clip_held_by_qt || fail "the program did not take the clipboard"
    clip_release
    click $((371 + 58)) $((315 + 104))
    wait_for 30 ended "$pid" || fail "the program did not end"
    wait "$pid"
    local status=$?
    [[ $status == 0 ]] || fail "exit status $status: $(cat "$DESKTOP_TMP/vadoduvo.log")"
}
