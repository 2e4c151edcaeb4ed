# The program's icon in the system tray of Plasma's panel, for the tray tests of this folder:
# its place on the screen, real clicks on it, and the calls that plasmashell makes to the
# program on the bus. Sourced after lib.sh and ../sni.sh; needs VADODUVO's log, kde-keys as
# KEYS and the program's item registered.

input() { timeout 20 "$KEYS" "$@" || fail "kde-keys $*: status $?"; }
bus() { timeout 2 busctl --address="$DBUS_SESSION_BUS_ADDRESS" "$@"; }

log_count() { grep -c "$1" "$DESKTOP_TMP/vadoduvo.log"; }
asked() { log_count 'menu opens'; }
activations() { log_count 'activated:'; }
middle_clicks() { log_count 'activated: 4 '; } # Qt's MiddleClick

# panel_place: "EDGE HEIGHT X Y WIDTH HEIGHT" of the first panel and of the system tray applet
# in it, relative to the panel, as plasmashell's scripting tells.
panel_place() {
    dbus-send --session --print-reply=literal --dest=org.kde.plasmashell /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript string:'
        var p = panels()[0], w = p.widgets("org.kde.plasma.systemtray")[0];
        print(p.location + " " + p.height + " " + w.geometry.x + " " + w.geometry.y + " " +
              w.geometry.width + " " + w.geometry.height)'
}

# locate_icon TEXT: copies TEXT, then sets cx, cy to the icon's middle on the screen and ph to
# the panel's height. The tray shows klipper's applet once the clipboard holds something,
# which moves the icons: they are found after that. The icon is the tray's cell that a middle
# click reaches the program from (it means nothing to the program; Plasma sends it as a
# secondary activation); Escape closes what another cell opened.
locate_icon() {
    local empty edge tx ty tw th x before
    wait_for 30 panel_place || fail "plasmashell has no panel with a system tray: $(kde_logs)"
    empty=$(panel_place)
    wl_put_text "$1"
    wait_for 10 klipper_is "$1" || fail "klipper did not see the copy: '$(klipper_text)'"
    tray_grown() { [[ $(panel_place) != "$empty" ]]; }
    wait_for 10 tray_grown || fail "the tray did not make room for klipper's applet: $(panel_place)"
    read -r edge ph tx ty tw th <<<"$(panel_place)"
    [[ $edge == bottom && -n $th ]] || fail "plasmashell's panel: '$(panel_place)'"
    # The panel is along the bottom edge of the 1024x768 output, the full width.
    tx=${tx%.*} tw=${tw%.*} th=${th%.*}
    cy=$((768 - ph + ${ty%.*} + th / 2))
    cx=
    for ((x = tx + 7; x < tx + tw; x += 14)); do
        before=$(middle_clicks)
        input "at:$x,$cy" click:middle
        if wait_for 1 more_than middle_clicks "$before"; then
            cx=$x
            break
        fi
        input escape
    done
    [[ -n $cx ]] || fail "no cell of the tray at $tx,$((768 - ph + ${ty%.*})) ${tw}x$th reaches the program"
    note "the icon is at $cx,$cy"
}

# watch_calls: records the calls on the program's exported menu and item, and all answers, as
# the bus sees them; the item's bus name in item_service.
watch_calls() {
    item_service=$(sni_items | head -n1)
    item_service=${item_service%%/*}
    dbus-monitor --session --profile "interface='com.canonical.dbusmenu'" \
        "interface='org.kde.StatusNotifierItem'" "type='method_return'" "type='error'" \
        >"$DESKTOP_TMP/calls" 2>/dev/null &
    desktop_track $!
    wait_for 5 test -s "$DESKTOP_TMP/calls" || fail "dbus-monitor did not start"
}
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

# menu_at_icon: a right-click on the icon; plasmashell asks for the program's menu, the program
# answers at once, and opens no menu of its own.
menu_at_icon() {
    local before
    before=$(asked)
    input "at:$cx,$cy" click:right
    wait_for 5 more_than asked "$before" ||
        fail "plasmashell did not ask for the icon's menu: $(cat "$DESKTOP_TMP/calls")"
    wait_for 5 answered AboutToShow ||
        fail "the program did not answer plasmashell at once: $(answered AboutToShow)"
    menu_open && fail "the program opened a menu of its own"
    return 0
}
