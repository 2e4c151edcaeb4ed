# A Wayland desktop for the desktop tests: headless sway with XWayland and a private session bus,
# on top of ../lib.sh, whose X11 helpers (windows, clicks, xclip) reach XWayland. Source it, then
# call sway_start. Everything started here ends when the test exits.
#
# sway refuses to run as root. Run as root, the test starts over at once as nobody, so that sway,
# the program and every client run as one unprivileged user, with the session's environment
# exported to all of them (and to lib.sh's helpers, which run the X11 clients themselves).

source "$(dirname "${BASH_SOURCE[0]}")/../nobody.sh"
libs=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
rerun_as_nobody "$libs/nobody.sh" "$libs/lib.sh" "$libs/wayland/lib.sh" -- "$@"

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# need_executable PATH...: skips unless this user may run each of them: a build tree that the
# unprivileged user cannot reach is no fault of the program.
need_executable() {
    local path
    for path; do
        [[ -e $path ]] || fail "$path does not exist"
        [[ -x $path && -r $path ]] || skip "$(id -un) may not run $path"
    done
}

# sway_start: starts sway on a headless output of 1024x768 with no input devices, drawn by the
# software renderer; XWayland as sway starts it by default, at the first X11 client; its own
# runtime directory and home; a private session bus. Exports WAYLAND_DISPLAY, DISPLAY (XWayland)
# and SWAYSOCK, which the config's exec learns from sway itself.
sway_start() {
    local tool
    for tool in sway Xwayland swaymsg wl-copy wl-paste jq xclip xdotool xprop xwininfo xmessage; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM I3SOCK
    export HOME=$DESKTOP_TMP/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$HOME"
    session_env
    session_bus_start

    local sockets=$DESKTOP_TMP/sockets
    cat >"$DESKTOP_TMP/announce" <<'EOF'
#!/bin/sh
printf '%s %s %s\n' "$WAYLAND_DISPLAY" "$DISPLAY" "$SWAYSOCK" >"$1.new" && mv "$1.new" "$1"
EOF
    chmod +x "$DESKTOP_TMP/announce"
    cat >"$DESKTOP_TMP/sway.config" <<EOF
xwayland enable
swaybg_command -
swaynag_command -
output HEADLESS-1 resolution 1024x768
exec $DESKTOP_TMP/announce $sockets
EOF
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway --config "$DESKTOP_TMP/sway.config" >"$DESKTOP_TMP/sway.log" 2>&1 &
    desktop_track $!
    wait_for 20 test -s "$sockets" || fail "sway did not start: $(tail -n 20 "$DESKTOP_TMP/sway.log")"
    read -r WAYLAND_DISPLAY DISPLAY SWAYSOCK <"$sockets"
    [[ -n $DISPLAY ]] || fail "sway runs no XWayland: $(tail -n 20 "$DESKTOP_TMP/sway.log")"
    export WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
    wait_for 10 swaymsg -t get_version || fail "sway does not answer on $SWAYSOCK"
    wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK ||
        fail "XWayland did not start on $DISPLAY: $(tail -n 20 "$DESKTOP_TMP/sway.log")"
    note "sway on $WAYLAND_DISPLAY, XWayland on $DISPLAY, as $(id -un)"
}

# --- The Wayland clipboard, as Wayland programs see it

# wl_put FILE: a Wayland program (wl-copy) serves FILE's bytes as text, until another takes the
# selection or sway ends. wl-copy returns once its selection is set, and serves from a process
# of its own.
wl_put() {
    timeout 60 wl-copy --type 'text/plain;charset=utf-8' <"$1" >/dev/null 2>&1 ||
        fail "wl-copy did not take the selection"
}
wl_put_text() {
    printf '%s' "$1" >"$DESKTOP_TMP/wl_put"
    wl_put "$DESKTOP_TMP/wl_put"
}
# wl_get FILE: writes the selection's text, as a Wayland program pastes it, to FILE.
wl_get() { timeout 60 wl-paste --no-newline --type 'text/plain;charset=utf-8' >"$1"; }
wl_is() { [[ $(timeout 10 wl-paste --no-newline --type 'text/plain;charset=utf-8') == "$1" ]]; }
wl_types() { timeout 10 wl-paste --list-types; }

# --- Focus: sway gives a Wayland selection to X11 programs only while one of them has the focus

# sway_focused: the X11 window id (decimal) of the window that has sway's focus; null when none
# has it, as on an empty workspace.
sway_focused() { swaymsg -t get_tree | jq -r '.. | objects | select(.focused? == true) | .window'; }
focused_is() { [[ $(sway_focused) == "$1" ]]; }

# focus_away: the focus goes to an empty workspace, where no window has it.
focus_away() {
    swaymsg -q workspace away
    wait_for 10 focused_is null || fail "the focus stayed on $(sway_focused)"
}

# focus_window ID: gives the X11 window ID (decimal) the focus, on whatever workspace it is.
focus_window() {
    swaymsg -q "[id=$1] focus"
    wait_for 10 focused_is "$1" || fail "window $1 did not get the focus; $(sway_focused) has it"
}

# x_paste FILE: writes what an X11 program with the focus pastes to FILE. The program is an
# xmessage on a workspace of its own; the focus then goes away again.
X_PASTER=
x_paste() {
    if [[ -z $X_PASTER ]]; then
        xmessage -title paster paster >/dev/null 2>&1 &
        desktop_track $!
        wait_for 10 window_visible paster || fail "xmessage did not show"
        X_PASTER=$(window_id paster)
        swaymsg -q "[id=$X_PASTER] move container to workspace x11"
    fi
    focus_window "$X_PASTER"
    local status=0
    timeout 60 xclip -selection clipboard -o -t UTF8_STRING >"$1" 2>/dev/null || status=$?
    focus_away
    return $status
}
