#!/usr/bin/env bash
# The program started early in a Plasma login (Wayland), as its session entry may: kded5's
# StatusNotifierItem watcher is there, plasmashell's tray is not yet. The icon appears in the
# tray once plasmashell comes, and a right-click there opens plasmashell's menu at the icon with
# the window's menu in it, whose entries run the window menu's handlers; the program opens no
# menu of its own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
KEYS=$(dirname "$VADODUVO")/../tests/desktops/kde/kde-keys
[[ -e $KEYS ]] || skip "kde-keys was not built (plasma-wayland-protocols is missing)"
need_executable "$VADODUVO" "$CLI" "$KEYS"
for tool in busctl jq dbus-monitor; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# Once kded5 holds the watcher, before plasmashell: the program, up to its icon.
start_early() {
    wait_for 20 on_bus org.kde.StatusNotifierWatcher || fail "kded5 holds no watcher: $(kde_logs)"
    # (kded5's watcher says a host is registered even now; only plasmashell's name tells)
    [[ -z $(bus list --no-legend | grep '^org\.kde\.StatusNotifierHost-') ]] ||
        fail "a host is on the bus before plasmashell"
    program_start "$VADODUVO"
    wait_for 20 grep -q 'icon 0 added' "$DESKTOP_TMP/vadoduvo.log" || fail "the program made no icon"
}
kde_start --keys "$KEYS" --before-shell start_early
host_on_bus() { bus list --no-legend | grep -q '^org\.kde\.StatusNotifierHost-'; }
wait_for 30 host_on_bus || fail "plasmashell registered no host: $(kde_logs)"
wait_for 20 sni_item_registered || fail "the program's icon is not registered"

text="Vado Duvo: Kadıköy"
locate_icon "$text"
watch_calls

note "a right-click shows the window's menu, and its 1 converts"
menu_at_icon
[[ $(exported_menu) == "$PROGRAM_MENU" ]] || fail "the menu plasmashell shows: $(exported_menu)"
input 1
wait_for 10 wl_is "$(printf '%s' "$text" | "$CLI" glyph)" ||
    fail "Vado Duvo [1] did not convert: '$(wl_text)'"
echo PASS
