# A GNOME session on Wayland, from Debian's packages, for the tests of this folder: GNOME Shell
# as a headless compositor on a virtual monitor, with XWayland (where the program runs) and the
# AppIndicator extension as the notification area's host; a private home (its settings in
# dconf), runtime directory, session bus, and a system bus of its own, which the shell needs to
# start and on which no login manager answers. Built on ../session.sh (run as nobody, in a
# session of its own; ../../desktop/lib.sh, whose X11 helpers reach XWayland); shell.py gives
# real input to the shell's own chrome and pictures of it. Source it, then call gnome_start.
# Everything started here ends when the test exits.

source "$(dirname "${BASH_SOURCE[0]}")/../session.sh"
GNOME_LIB=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# XWayland's displays, public and private, when the shell ended without taking them away.
SESSION_CLEANUP() {
    local number lock owner
    for number in $(sed -n 's/.*Using public X11 display :\([0-9]*\), (using :\([0-9]*\).*/\1 \2/p' \
        "$DESKTOP_TMP/gnome-shell.log" 2>/dev/null); do
        lock=/tmp/.X$number-lock
        [[ -O $lock ]] || continue
        owner=$(tr -d ' ' <"$lock")
        wait_for 5 lock_owner_gone "$owner" || continue
        rm -f "$lock"
        [[ -O /tmp/.X11-unix/X$number ]] && rm -f "/tmp/.X11-unix/X$number"
    done
}
lock_owner_gone() { ! kill -0 "$1"; }

gnome_logs() { tail -n 25 "$DESKTOP_TMP/gnome-shell.log"; }

overview_is() {
    [[ $(busctl --json=short --address="$DBUS_SESSION_BUS_ADDRESS" get-property org.gnome.Shell \
        /org/gnome/Shell org.gnome.Shell OverviewActive | jq -r .data) == "$1" ]]
}

# shell COMMAND ARGS...: real input into the shell, or a picture of its screen, through the
# test's one shell.py (started by gnome_start); fails with its error.
shell() {
    local answer
    echo "$*" >&"$SHELL_IN"
    read -r -t 30 answer <&"$SHELL_OUT" || fail "shell.py did not answer '$*'"
    [[ $answer == ok ]] || fail "shell.py: '$*': $answer"
}

# gnome_start: starts the shell on a 1024x768 virtual monitor and waits until its XWayland
# answers and the AppIndicator extension hosts StatusNotifierItems. Exports WAYLAND_DISPLAY,
# DISPLAY and XAUTHORITY (XWayland's), and the session's variables.
gnome_start() {
    local tool
    for tool in gnome-shell Xwayland dbus-daemon gsettings xdotool xclip xwininfo xprop jq busctl \
        convert; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    [[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]] ||
        skip "the AppIndicator extension (gnome-shell-extension-appindicator) is not installed"
    /usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null ||
        skip "python3-gi is not installed"
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM
    export HOME=$DESKTOP_TMP/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$HOME"
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
    session_env
    session_bus_start --activating
    local busfile=$DESKTOP_TMP/system-bus
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$busfile" >/dev/null 2>&1 &
    desktop_track $!
    wait_for 10 test -s "$busfile" || fail "the system bus of the test did not start"
    export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$busfile")

    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
    gsettings set org.gnome.shell disable-user-extensions false
    gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
    gsettings set org.gnome.desktop.interface enable-hot-corners false

    gnome-shell --headless --wayland --virtual-monitor 1024x768 \
        >"$DESKTOP_TMP/gnome-shell.log" 2>&1 &
    desktop_track $!
    wait_for 30 grep -q 'Using public X11 display' "$DESKTOP_TMP/gnome-shell.log" ||
        fail "the shell did not start: $(gnome_logs)"
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$DESKTOP_TMP/gnome-shell.log")
    WAYLAND_DISPLAY=$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" \
        "$DESKTOP_TMP/gnome-shell.log")
    export DISPLAY WAYLAND_DISPLAY
    wait_for 10 bash -c 'ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* >/dev/null' ||
        fail "XWayland has no authority file"
    export XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
    wait_for 30 sni_host_registered ||
        fail "the AppIndicator extension hosts no StatusNotifierItems: $(gnome_logs)"
    wait_for 20 xdpyinfo || fail "XWayland does not answer on $DISPLAY: $(gnome_logs)"
    wait_for 10 wm_running || fail "the shell manages no X11 windows: $(gnome_logs)"

    mkfifo "$DESKTOP_TMP/shell.in" "$DESKTOP_TMP/shell.out"
    /usr/bin/python3 "$GNOME_LIB/shell.py" serve "$DESKTOP_TMP/shell.in" "$DESKTOP_TMP/shell.out" \
        2>"$DESKTOP_TMP/shell.py.log" &
    desktop_track $!
    exec {SHELL_IN}>"$DESKTOP_TMP/shell.in" {SHELL_OUT}<"$DESKTOP_TMP/shell.out"
    # The shell starts in the overview, once it has started.
    wait_for 30 grep -q 'GNOME Shell started' "$DESKTOP_TMP/gnome-shell.log" ||
        fail "the shell did not finish starting: $(gnome_logs)"
    wait_for 10 overview_is true || fail "the shell did not start in the overview"
    shell keys Escape
    wait_for 10 overview_is false || fail "Escape did not leave the overview"
    note "GNOME Shell on $WAYLAND_DISPLAY, XWayland on $DISPLAY, as $(id -un)"
}

# top_bar_icon FILE: "X Y" of the middle of the program's icon in the top bar of a screenshot,
# found by its aqua letters (no other part of the bar has that colour); empty if none.
top_bar_icon() {
    convert "$1" -crop 1024x32+0+0 +repage -depth 8 txt:- | awk -F'[,:() ]+' '
        NR > 1 && $3 < 90 && $4 > 170 && $5 > 170 {
            if (!n++) { x0 = x1 = $1; y0 = y1 = $2 }
            if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1
            if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2
        }
        END { if (n > 10) print int((x0 + x1) / 2), int((y0 + y1) / 2) }'
}
