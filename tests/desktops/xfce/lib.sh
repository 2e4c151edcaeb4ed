# An Xfce session on X11, from Debian's packages, for the tests of this folder: Xvfb, the
# settings store xfconfd (started by the bus), xfsettingsd, the window manager xfwm4 and one
# xfce4-panel at the bottom holding only the notification-area plugin, which is both a
# StatusNotifierItem host (with the watcher inside the panel) and an XEmbed tray. A private
# home, runtime directory and session bus. Built on ../session.sh (run as nobody, in a session of
# its own; ../../desktop/lib.sh). Source it, then call xfce_start. Everything started here ends
# when the test exits.

source "$(dirname "${BASH_SOURCE[0]}")/../session.sh"

xfce_logs() {
    local log
    for log in "$DESKTOP_TMP"/xfce-*.log; do
        echo "-- $(basename "$log"):"
        tail -n 15 "$log"
    done
}

on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# The panel's configuration, read by xfconfd from the private XDG_CONFIG_HOME: one panel along
# the bottom edge, 32 pixels high, with the notification area as its only plugin.
xfce_panel_config() {
    local dir=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$dir"
    cat >"$dir/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=512;y=752"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="length" type="uint" value="100"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
}

# xfce_start: starts the session on a 1024x768 screen and waits until the window manager runs
# and the panel hosts StatusNotifierItems.
xfce_start() {
    local tool
    for tool in Xvfb xfwm4 xfce4-panel xfsettingsd dbus-daemon xdotool xclip xwininfo xprop \
        xdpyinfo import busctl jq; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM
    export HOME=$DESKTOP_TMP/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$HOME"
    export XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_DESKTOP=xfce
    xfce_panel_config

    xvfb_start xfce-xvfb
    wait_for 10 xdpyinfo || fail "display $DISPLAY does not answer"
    session_env
    session_bus_start --activating

    xfsettingsd --no-daemon --disable-wm-check >"$DESKTOP_TMP/xfce-xfsettingsd.log" 2>&1 &
    desktop_track $!
    xfwm4 --compositor=off >"$DESKTOP_TMP/xfce-xfwm4.log" 2>&1 &
    desktop_track $!
    wait_for 20 wm_running || fail "xfwm4 did not start: $(xfce_logs)"
    xfce4-panel >"$DESKTOP_TMP/xfce-panel.log" 2>&1 &
    desktop_track $!
    wait_for 30 sni_host_registered ||
        fail "the panel hosts no StatusNotifierItems: $(xfce_logs)"
    note "Xfce on $DISPLAY as $(id -un)"
}

# The panel's notification-area plugin: "X Y WIDTH HEIGHT" of its window in the panel.
systray_geometry() {
    xwininfo -root -tree | awk '
        /"wrapper-2.0": \("wrapper-2.0" "Wrapper-2.0"\)/ &&
            match($0, /[0-9]+x[0-9]+[-+][0-9]+[-+][0-9]+ +[-+][0-9]+[-+][0-9]+/) {
            split(substr($0, RSTART, RLENGTH), f, /[ x+]+/)
            if (f[6] >= 700 && f[1] < 200) { print f[5], f[6], f[1], f[2]; exit }
        }'
}

# The icon shows when the plugin's window, which holds only it, has more than the panel's colour.
systray_icon_painted() {
    local x y iw ih
    read -r x y iw ih <<<"$(systray_geometry)"
    [[ -n $ih ]] && (($(import -window root -crop "${iw}x${ih}+$x+$y" -format %k info:) > 4))
}

# A menu of the panel's is open: a window of the plugin that no window manager frames, larger
# than an icon.
host_menu_geometry() {
    local id
    for id in $(xdotool search --onlyvisible --classname wrapper-2.0 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        read -r mx my mw mh <<<"$(window_geometry "$id")"
        ((mh > 60)) && { echo "$mx $my $mw $mh"; return 0; }
    done
    return 1
}
host_menu_open() { [[ -n $(host_menu_geometry) ]]; }
host_menu_closed() { ! host_menu_open; }
