#!/usr/bin/env bash
# The program's notification-area icon in GNOME Shell's top bar, hosted by the AppIndicator
# extension, driven by real pointer and key input into the shell: a right-click opens the
# shell's menu with the window's menu in it (its entries, greying and check marks as they are
# when it opens), whose entries run the window menu's handlers. The extension activates the
# icon once per double-click and never for a single click: a double-click converts the
# clipboard, a single click leaves it (the shell opens the menu then, as it does for any icon).
source "$(dirname "$0")/lib.sh"
VADODUVO=$1

gnome_start
program_start "$VADODUVO"
wait_for 20 sni_item_registered || fail "the program's icon did not register with the shell"

icon_found() {
    shell screenshot "$DESKTOP_TMP/bar.png"
    read -r ix iy <<<"$(top_bar_icon "$DESKTOP_TMP/bar.png")"
    [[ -n $iy ]]
}
wait_for 20 icon_found || fail "no icon in the top bar"
note "the icon is at $ix,$iy"

log_count() { grep -c "$1" "$DESKTOP_TMP/vadoduvo.log"; }
asked() { log_count 'menu opens'; }
activations() { log_count 'activated:'; }

# below_icon: a checksum of the screen under the top bar around the icon, where its menu opens.
below_icon() {
    shell screenshot "$DESKTOP_TMP/below.png"
    convert "$DESKTOP_TMP/below.png" -crop "400x420+$((ix - 250))+32" rgb:- | md5sum
}
# drawn_apart_from BEFORE: the place of the menu differs from BEFORE and holds still, so that
# the menu has opened, and keys reach it.
drawn_apart_from() {
    local first second
    first=$(below_icon)
    second=$(below_icon)
    [[ $first != "$1" && $first == "$second" ]]
}

# menu_at_icon: a right-click on the icon; the shell opens its menu, which asks for ours.
menu_at_icon() {
    local before closed
    before=$(asked)
    closed=$(below_icon)
    shell click "$ix" "$iy" 3
    wait_for 5 more_than asked "$before" && wait_for 5 drawn_apart_from "$closed" || {
        shell screenshot "$DESKTOP_TMP/failed.png"
        cp "$DESKTOP_TMP/failed.png" "${TMPDIR:-/tmp}/vadoduvo-gnome-failed.png" 2>/dev/null
        fail "the shell did not open the icon's menu"
    }
    menu_open && fail "the program opened a menu of its own"
    return 0
}

# menu_row LABEL [open]: the middle of the entry's row in the shell's open menu (with its
# submenus open, given open, but for Stiller's), from the entries the program exports and the shell's rows: 36
# pixels an entry and 13 a separator (Adwaita, GNOME 43), the first entry's middle at y=62; a
# separator that begins the menu is not drawn.
menu_row() {
    exported_menu | awk -v want="$1" -v open="${2:-}" '
        NR == 1 && $0 == "-" { next }
        !/^ / { parent = $0 }
        /^ / && (!open || parent == "_Stiller") { next }
        $0 == "-" { y += 13; next }
        { label = $0; sub(/^ +/, "", label); sub(/ \[(off|x)\]$/, "", label); sub(/ \[off\]$/, "", label) }
        label == want { print 62 + y; found = 1; exit }
        { y += 36 }
        END { if (!found) exit 1 }'
}

# choose LABEL [open]: clicks the entry in the shell's open menu.
choose() {
    local y
    y=$(menu_row "$@") || fail "the menu has no entry $1: $(exported_menu)"
    shell click "$ix" "$y"
}

below_icon_is() { [[ $(below_icon) == "$1" ]]; }

put_text() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}

note "a right-click shows the window's menu; its Vado Duvo [1] converts"
put_text "Vado Duvo"
menu_at_icon
[[ $(exported_menu) == "$PROGRAM_MENU" ]] || fail "the menu the shell shows: $(exported_menu)"
choose "Vado Duvo [_1]"
wait_for 10 clip_is "Vâdø Dµvø" || fail "Vado Duvo [1] did not convert: '$(xclip -selection clipboard -o)'"

note "greying follows the window: Sakla hides it, then Göster shows it again"
menu_at_icon
choose Sakla
wait_for 5 window_unmapped "$w" || fail "Sakla did not hide the window"
menu_at_icon
wait_for 5 menu_has 'Sakla \[off\]' || fail "Sakla is not greyed: $(exported_menu)"
choose Göster
wait_for 5 window_mapped "$w" || fail "Göster did not show the window"

note "the check mark follows the window: Ayarlar, Daima Üstte turns staying on top off"
is_above "$w" || fail "the window does not stay on top"
menu_at_icon
closed=$(below_icon)
choose _Ayarlar
wait_for 5 drawn_apart_from "$closed" || fail "the submenu did not open"
choose "D_aima Üstte" open
wait_for 5 is_not_above "$w" || fail "Daima Üstte did not turn staying on top off"
wait_for 5 menu_has '  D_aima Üstte' || fail "Daima Üstte is still checked: $(exported_menu)"

note "a single click reaches the program as nothing; a double-click converts"
put_text "Vado Duvo"
before=$(activations)
asked_before=$(asked)
closed=$(below_icon)
shell click "$ix" "$iy" 1
# The shell waits out the double-click time, then opens the menu.
wait_for 5 more_than asked "$asked_before" && wait_for 5 drawn_apart_from "$closed" ||
    fail "the shell did not handle the single click"
shell keys Escape
[[ $(activations) == "$before" ]] || fail "a single click activated the icon"
clip_is "Vado Duvo" || fail "a single click changed the clipboard: '$(xclip -selection clipboard -o)'"
wait_for 5 below_icon_is "$closed" || fail "the menu did not close"
shell click "$ix" "$iy" 1 2
wait_for 10 clip_is "Vâdø Dµvø" ||
    fail "a double-click did not convert: '$(xclip -selection clipboard -o)'"
[[ $(activations) == $((before + 1)) ]] || fail "one double-click, $(($(activations) - before)) activations"
window_mapped "$w" || fail "the window went away"

note "Çıkış in the shell's menu ends the program with status 0 and takes the icon away"
menu_at_icon
exits_with_zero_after choose _Çıkış
wait_for 10 sni_item_gone || fail "the icon stays: $(sni_items)"
echo PASS
