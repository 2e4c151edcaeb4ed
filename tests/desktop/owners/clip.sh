# Clipboard helpers on top of lib.sh that ask the clipboard for its owner only: a text request
# to an owner that is busy with a large transfer, or that never answers, may never be
# answered, and xclip -o would wait for ever. $OWNER is the clip-owner executable.

# owner_changes SECONDS ACTION...: runs ACTION and waits until a window takes the clipboard;
# sets CHANGED_AT to that moment (nanoseconds since the epoch).
owner_changes() {
    local seconds=$1 fd line=
    shift
    exec {fd}< <(exec "$OWNER" watch $((seconds * 1000)))
    if ! read -r -u "$fd" line || [[ $line != ready ]]; then
        exec {fd}<&-
        fail "the clipboard watcher did not start"
    fi
    "$@"
    read -r -u "$fd" line
    exec {fd}<&-
    [[ $line == changed\ * ]] || return 1
    CHANGED_AT=${line#changed }
}

# serve FILE [TARGET]: like clip_put, but done once the new xclip owns the clipboard, not
# already when the clipboard offers the target (the program's own text offers it too).
serve() {
    clip_release
    owner_changes 30 serve_start "$@" || fail "xclip did not take the clipboard over"
}
serve_start() {
    xclip -quiet -selection clipboard -t "${2:-UTF8_STRING}" -i "$1" >/dev/null 2>&1 &
    CLIP_PID=$!
    desktop_track "$CLIP_PID"
}
