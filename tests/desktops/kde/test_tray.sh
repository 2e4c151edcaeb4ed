#!/usr/bin/env bash
# The program's notification-area icon in Plasma's panel (Wayland), driven by real pointer and
# key input through KWin: plasmashell's system tray hosts the icon, and a right-click opens
# plasmashell's own menu at the icon with the window's menu in it (its captions, access keys,
# greying and check marks); its entries run the window menu's handlers. Plasma's D-Bus calls
# to the program return at once while the menu stays open, and the program opens no menu of
# its own. The tray activates the icon once per click: a double-click converts the clipboard,
# a single click does nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../sni.sh"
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
input() { timeout 20 "$KEYS" "$@" || fail "kde-keys $*: status $?"; }
bus() { timeout 2 busctl --address="$DBUS_SESSION_BUS_ADDRESS" "$@"; }
# owner_of NAME: the short name of the process that owns the bus name.
owner_of() { cat "/proc/$(bus status "$1" | sed -n 's/^PID=//p')/comm"; }

log_count() { grep -c "$1" "$DESKTOP_TMP/vadoduvo.log"; }
asked() { log_count 'menu opens'; }
activations() { log_count 'activated:'; }
middle_clicks() { log_count 'activated: 4 '; } # Qt's MiddleClick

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
item=$(sni_items | head -n1)
item_service=${item%%/*}

# The panel is a dock window of plasmashell that KWin manages; the system tray is an applet in
# it whose place plasmashell's scripting tells, relative to the panel.
kwin_script() {
    local id
    printf '%s\n' "$1" >"$DESKTOP_TMP/script.js"
    id=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$DESKTOP_TMP/script.js" string:probe |
        awk '{ print $2 }')
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null 2>&1 ||
        dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" \
            org.kde.kwin.Script.run >/dev/null
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript string:probe >/dev/null
}
panel_place() {
    dbus-send --session --print-reply=literal --dest=org.kde.plasmashell /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript string:'
        var p = panels()[0], w = p.widgets("org.kde.plasma.systemtray")[0];
        print(p.location + " " + p.height + " " + w.geometry.x + " " + w.geometry.y + " " +
              w.geometry.width + " " + w.geometry.height)'
}
# The tray shows klipper's applet once the clipboard holds something, which moves the icons.
empty_tray=$(panel_place)
text="Vado Duvo: Şişli çarşı"
wl_put_text "$text"
wait_for 10 klipper_is "$text" || fail "klipper did not see the copy: '$(klipper_text)'"
tray_grown() { [[ $(panel_place) != "$empty_tray" ]]; }
wait_for 10 tray_grown || fail "the tray did not make room for klipper's applet: $(panel_place)"
read -r edge ph tx ty tw th <<<"$(panel_place)"
[[ $edge == bottom && -n $th ]] || fail "plasmashell's panel: '$(panel_place)'"
# The panel is along the bottom edge of the 1024x768 output, the full width.
tray_x=${tx%.*}
tray_y=$((768 - ph + ${ty%.*}))
note "the system tray is at $tray_x,$tray_y ${tw%.*}x${th%.*}"


# The icon's place in the tray: the tray's cell that a middle click reaches the program from
# (it means nothing to the program; Plasma sends it as a secondary activation). Escape closes
# what another cell opened.
cy=$((tray_y + ${th%.*} / 2))
cx=
for ((x = tray_x + 7; x < tray_x + ${tw%.*}; x += 14)); do
    before=$(middle_clicks)
    input "at:$x,$cy" click:middle
    if wait_for 1 more_than middle_clicks "$before"; then
        cx=$x
        break
    fi
    input escape
done
[[ -n $cx ]] || fail "no cell of the tray reaches the program"
note "the icon is at $cx,$cy"

# The host's calls on the program's exported menu and item, as the bus sees them.
dbus-monitor --session --profile "interface='com.canonical.dbusmenu'" \
    "interface='org.kde.StatusNotifierItem'" "type='method_return'" "type='error'" \
    >"$DESKTOP_TMP/calls" 2>/dev/null &
desktop_track $!
wait_for 5 test -s "$DESKTOP_TMP/calls" || fail "dbus-monitor did not start"
# answered MEMBER: every call of MEMBER to the program had its answer within a second, as the
# bus saw them; fails when there was none.
answered() {
    awk -v member="$1" -v item="$item_service" '
        $1 == "mc" && $8 == member && $5 == item { asked[$4 " " $3] = $2; n++ }
        ($1 == "mr" || $1 == "err") && ($5 " " $6) in asked {
            if ($2 - asked[$5 " " $6] > 1) { print "slow " $2 - asked[$5 " " $6]; bad = 1 }
            delete asked[$5 " " $6]
        }
        END { for (k in asked) { print "unanswered " k; bad = 1 } exit !(n && !bad) }' \
        "$DESKTOP_TMP/calls"
}
asked_on_bus() { awk '$1 == "mc" && $8 == "AboutToShow"' "$DESKTOP_TMP/calls" | wc -l; }
called() { awk -v member="$1" '$1 == "mc" && $8 == member' "$DESKTOP_TMP/calls" | grep -q .; }

# menu_at_icon: a right-click on the icon; plasmashell asks for the program's menu and opens it.
menu_at_icon() {
    local before
    before=$(asked)
    input "at:$cx,$cy" click:right
    wait_for 5 more_than asked "$before" || fail "plasmashell did not ask for the icon's menu: $(cat "$DESKTOP_TMP/calls")"
    wait_for 5 answered AboutToShow || fail "the program did not answer plasmashell at once: $(answered AboutToShow)"
    menu_open && fail "the program opened a menu of its own"
    return 0
}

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
exported_menu | grep -qx 'Sakla \[off\]' || fail "Sakla is not greyed: $(exported_menu)"
exported_menu | grep -qx 'Göster' || fail "Göster is greyed: $(exported_menu)"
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
exported_menu | grep -qx '  D_aima Üstte' || fail "Daima Üstte is still checked: $(exported_menu)"
wait_for 5 answered AboutToShow || fail "the program's answers to plasmashell: $(answered AboutToShow)"

note "a single click does nothing; a double-click converts"
text="Vado Duvo: Kadıköy"
wl_put_text "$text"
wait_for 10 klipper_is "$text" || fail "klipper did not see the copy: '$(klipper_text)'"
apart_from_last_click
before=$(activations)
input "at:$cx,$cy" click:left
click_done
wait_for 5 more_than activations "$before" || fail "plasmashell did not activate the icon"
apart_from_last_click # the double-click time is over
wl_is "$text" || fail "a single click changed the clipboard: '$(wl_text)'"
window_mapped "$w" || fail "a single click hid the window"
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
