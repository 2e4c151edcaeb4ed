# A KDE Plasma session on Wayland, from Debian's packages, for the tests of this folder: KWin
# (kwin_wayland on a virtual output, with XWayland and the shortcut daemon kglobalaccel inside),
# kactivitymanagerd, kded5, plasmashell (software rendering) with its clipboard applet klipper,
# and xdg-desktop-portal with its KDE backend; a private home, runtime directory and session bus.
# Built on ../session.sh (run as nobody, in a session of its own; ../../desktop/lib.sh, whose
# X11 helpers reach XWayland). Source it, then call kde_start. Everything started here ends when
# the test exits.

source "$(dirname "${BASH_SOURCE[0]}")/../session.sh"

# libexec NAME: the path of a helper program that Debian keeps out of PATH; empty if none.
libexec() {
    local path
    for path in /usr/libexec/"$1" /usr/lib/*/libexec/"$1"; do
        [[ -x $path ]] && echo "$path" && return
    done
}

need_executable() {
    local path
    for path; do
        [[ -e $path ]] || fail "$path does not exist"
        [[ -x $path && -r $path ]] || skip "$(id -un) may not run $path"
    done
}

on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# kde_logs: the last lines of each part's log, for a failure.
kde_logs() {
    local log
    for log in "$DESKTOP_TMP"/kde-*.log; do
        echo "-- $(basename "$log"):"
        tail -n 15 "$log"
    done
}

# kde_start [--keys PRESSER] [--before-shell COMMAND]: starts the session on a virtual output of
# 1024x768 and waits until each part answers on the bus. Exports WAYLAND_DISPLAY, DISPLAY
# (XWayland) and the session's variables. KWin lets a program press keys only when a desktop
# entry of its executable asks for the fake-input protocol: with --keys, PRESSER (kde-keys) gets
# one, before KWin reads them. With --before-shell, COMMAND runs once kded5 is up and before
# plasmashell starts, as a program started early in a login may.
kde_start() {
    local presser= before_shell=
    while (($#)); do
        case $1 in
        --keys) presser=$(realpath "$2") ;;
        --before-shell) before_shell=$2 ;;
        esac
        shift 2
    done
    local tool
    for tool in kwin_wayland Xwayland plasmashell kded5 dbus-daemon dbus-send wl-copy wl-paste \
        xclip xdotool xprop xwininfo; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    local part
    for part in kactivitymanagerd xdg-desktop-portal-kde xdg-desktop-portal; do
        [[ -n $(libexec $part) ]] || skip "$part is not installed"
    done
    [[ -d /usr/share/plasma/shells/org.kde.plasma.desktop ]] || skip "plasma-desktop is not installed"
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null ||
        skip "/tmp/.X11-unix is missing, for XWayland's sockets"

    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
    export HOME=$DESKTOP_TMP/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME/applications"
    if [[ -n $presser ]]; then
        cat >"$XDG_DATA_HOME/applications/vadoduvo-test-keys.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Key presser of the tests
Exec=$presser
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
EOF
    fi
    session_env
    session_bus_start --activating
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE
    export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    # No graphics processor here: KWin paints with QPainter, Plasma with Qt Quick's software
    # renderer.
    export KWIN_COMPOSE=Q QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1

    # The installed binary has a file capability (a scheduling privilege) that a container may
    # refuse to grant, and then it cannot even start; a copy has none.
    cp /usr/bin/kwin_wayland "$DESKTOP_TMP/kwin_wayland"
    # KWin runs this once XWayland is up, with the session's variables; it ends with KWin.
    local announced=$DESKTOP_TMP/kwin.env
    cat >"$DESKTOP_TMP/announce" <<'EOF'
#!/bin/sh
printf '%s %s\n' "$WAYLAND_DISPLAY" "$DISPLAY" >"$1.new" && mv "$1.new" "$1"
exec sleep infinity
EOF
    chmod +x "$DESKTOP_TMP/announce"
    "$DESKTOP_TMP/kwin_wayland" --virtual --xwayland --no-lockscreen --width 1024 --height 768 \
        --socket "vadoduvo-kde-$$" --exit-with-session "$DESKTOP_TMP/announce $announced" \
        >"$DESKTOP_TMP/kde-kwin.log" 2>&1 &
    desktop_track $!
    wait_for 30 test -s "$announced" || fail "KWin did not start: $(kde_logs)"
    read -r WAYLAND_DISPLAY DISPLAY <"$announced"
    export WAYLAND_DISPLAY DISPLAY
    [[ -n $DISPLAY ]] || fail "KWin runs no XWayland: $(kde_logs)"
    wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "XWayland does not answer: $(kde_logs)"
    wait_for 20 on_bus org.kde.kglobalaccel || fail "KWin's kglobalaccel is not on the bus: $(kde_logs)"

    # Plasma's own programs are native Wayland clients.
    QT_QPA_PLATFORM=wayland "$(libexec kactivitymanagerd)" >"$DESKTOP_TMP/kde-kamd.log" 2>&1 &
    desktop_track $!
    wait_for 20 on_bus org.kde.ActivityManager || fail "kactivitymanagerd did not start: $(kde_logs)"
    QT_QPA_PLATFORM=wayland kded5 >"$DESKTOP_TMP/kde-kded.log" 2>&1 &
    desktop_track $!
    if [[ -n $before_shell ]]; then
        wait_for 20 on_bus org.kde.kded5 || fail "kded5 did not start: $(kde_logs)"
        $before_shell
    fi
    QT_QPA_PLATFORM=wayland plasmashell --no-respawn >"$DESKTOP_TMP/kde-plasmashell.log" 2>&1 &
    desktop_track $!
    wait_for 60 on_bus org.kde.klipper || fail "plasmashell's klipper is not on the bus: $(kde_logs)"
    QT_QPA_PLATFORM=wayland "$(libexec xdg-desktop-portal-kde)" >"$DESKTOP_TMP/kde-portal-kde.log" 2>&1 &
    desktop_track $!
    wait_for 20 on_bus org.freedesktop.impl.portal.desktop.kde ||
        fail "xdg-desktop-portal-kde did not start: $(kde_logs)"
    "$(libexec xdg-desktop-portal)" >"$DESKTOP_TMP/kde-portal.log" 2>&1 &
    desktop_track $!
    wait_for 20 on_bus org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not start: $(kde_logs)"
    note "Plasma: KWin on $WAYLAND_DISPLAY, XWayland on $DISPLAY, as $(id -un), up in ${SECONDS}s"
}

# --- The clipboard as a Wayland program sees it, and as klipper keeps it

wl_put_text() {
    printf '%s' "$1" | timeout 60 wl-copy --type 'text/plain;charset=utf-8' >/dev/null 2>&1 ||
        fail "wl-copy did not take the selection"
}
wl_text() { timeout 10 wl-paste --no-newline --type 'text/plain;charset=utf-8' 2>/dev/null; }
wl_is() { [[ $(wl_text) == "$1" ]]; }
klipper_text() {
    dbus-send --session --print-reply=literal --dest=org.kde.klipper /klipper \
        org.kde.klipper.klipper.getClipboardContents 2>/dev/null | sed '1s/^ *//'
}
klipper_is() { [[ $(klipper_text) == "$1" ]]; }

# active_is ID: the X11 window ID (decimal) is the active one, as KWin tells XWayland.
active_is() { [[ $(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}') == $(printf '0x%x' "$1") ]]; }
