#!/usr/bin/env bash
# The program's notification-area icon in Plasma's panel (Wayland), driven by real pointer and
# key input through KWin: plasmashell's system tray hosts the icon, and a right-click opens
# plasmashell's own menu at the icon with the window's menu in it (its captions, access keys,
# greying and check marks); its entries run the window menu's handlers. Plasma's D-Bus calls
# to the program return at once while the menu stays open, and the program opens no menu of
# its own. The tray activates the icon once per click: a double-click converts the clipboard,
# a single click does nothing.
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
kde_start --keys "$KEYS"
started=$SECONDS

err=$DESKTOP_TMP/err
run() { timeout 60 "$VADODUVO" "$@" 2>"$err" || fail "vadoduvo $*: status $?: $(cat "$err")"; }
of() { printf '%s' "$2" | "$CLI" "$1"; }
# owner_of NAME: the short name of the process that owns the bus name.
owner_of() { cat "/proc/$(bus status "$1" | sed -n 's/^PID=//p')/comm"; }

note "Plasma's watcher and host, and the program's item"
wait_for 30 sni_host_registered || fail "no StatusNotifierItem host registered: $(kde_logs)"
watcher=$(owner_of org.kde.StatusNotifierWatcher)
[[ $watcher == kded5 ]] || fail "the watcher runs in '$watcher', not in kded5"
hosts=$(bus list --no-legend | awk '$1 ~ /^org\.kde\.StatusNotifierHost-/ { print $3 }')
[[ $hosts == plasmashell ]] || fail "the hosts on the bus: '$hosts'"
program_start "$VADODUVO"
wait_for 20 sni_item_registered || fail "the program's icon did not register with the watcher"
grep -q 'watcher runs in "kded5" (one activation per click)' "$DESKTOP_TMP/vadoduvo.log" ||
    fail "the program did not take kded5's watcher for a host of one activation per click"

text="Vado Duvo: Şişli çarşı"
locate_icon "$text"
watch_calls

note "a right-click shows the window's menu; the program answers at once, and 1 converts"
menu_at_icon
[[ $(exported_menu) == "$PROGRAM_MENU" ]] || fail "the menu plasmashell shows: $(exported_menu)"
# While the host's menu is open, the program answers on the bus at once.
bus introspect "$item_service" /StatusNotifierItem >/dev/null ||
    fail "the program does not answer while plasmashell's menu is open"
input 1
wait_for 10 wl_is "$(of glyph "$text")" || fail "Vado Duvo [1] did not convert: '$(wl_text)'"
called ContextMenu && fail "plasmashell called ContextMenu though the program exports its menu"

note "a host that calls ContextMenu gets its answer at once, and no menu of the program's"
took=${EPOCHREALTIME/./}
bus call "$item_service" /StatusNotifierItem org.kde.StatusNotifierItem ContextMenu \
    ii "$cx" "$cy" || fail "ContextMenu did not return"
note "ContextMenu returned in $(((${EPOCHREALTIME/./} - took) / 1000)) ms"
sleep 0.3 # a menu of the program's own would be mapped by now; nothing to poll for its absence
menu_open && fail "ContextMenu opened a menu of the program's own"

note "greying follows the window: hidden, Sakla is greyed and Göster is the first entry"
run hide
wait_for 10 window_unmapped "$w" || fail "hide left the window shown"
menu_at_icon
wait_for 5 menu_has 'Sakla \[off\]' || fail "Sakla is not greyed: $(exported_menu)"
wait_for 5 menu_has 'Göster' || fail "Göster is greyed: $(exported_menu)"
input down return
wait_for 5 window_mapped "$w" || fail "Göster did not show the window"

note "the check mark follows the window: Ayarlar, Daima Üstte turns staying on top off"
is_above "$w" || fail "the window does not stay on top"
menu_at_icon
before=$(asked_on_bus)
input a
# plasmashell asks again for the submenu as it opens it
wait_for 5 more_than asked_on_bus "$before" || fail "plasmashell did not open Ayarlar"
input a
wait_for 5 is_not_above "$w" || fail "Daima Üstte did not turn staying on top off"
wait_for 5 menu_has '  D_aima Üstte' || fail "Daima Üstte is still checked: $(exported_menu)"
wait_for 5 answered AboutToShow || fail "the program's answers to plasmashell: $(answered AboutToShow)"

note "a single click does nothing; a double-click converts"
text="Vado Duvo: Kadıköy"
wl_put_text "$text"
wait_for 10 klipper_is "$text" || fail "klipper did not see the copy: '$(klipper_text)'"
# Twice, so that two clicks further apart than the double-click time make no double-click.
for click in first second; do
    apart_from_last_click
    before=$(activations)
    input "at:$cx,$cy" click:left
    click_done
    wait_for 5 more_than activations "$before" || fail "plasmashell did not activate the icon"
    apart_from_last_click # the double-click time is over
    wl_is "$text" || fail "a single click ($click) changed the clipboard: '$(wl_text)'"
    window_mapped "$w" || fail "a single click ($click) hid the window"
done
before=$(activations)
input "at:$cx,$cy" click:left click:left
click_done
wait_for 10 wl_is "$(of glyph "$text")" || fail "a double-click did not convert: '$(wl_text)'"
wait_for 5 more_than activations $((before + 1)) ||
    fail "one double-click, $(($(activations) - before)) activations"
window_mapped "$w" || fail "the window went away"
wait_for 5 answered Activate || fail "the program's answers to Activate: $(answered Activate)"

note "the menu opens at the icon: a click just above the icon, on its last entry, Çıkış, ends the program"
menu_at_icon
exits_with_zero_after input "at:$((cx + 20)),$((768 - ph - 12))" click:left
wait_for 10 sni_item_gone || fail "the icon stays: $(sni_items)"
note "the tray's checks took $((SECONDS - started)) s"
echo PASS
