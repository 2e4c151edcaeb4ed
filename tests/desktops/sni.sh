# The StatusNotifierItem side of a desktop session, for the tests of the desktops that host
# notification-area icons that way: the watcher, the items registered with it, and the menu an
# item exports, read as a host reads it. Sourced by a desktop's lib.sh.

sni_host_registered() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered |
        grep -q 'boolean true'
}

# The notification-area items registered with the watcher, one a line.
sni_items() {
    busctl --json=short --address="$DBUS_SESSION_BUS_ADDRESS" get-property \
        org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems | jq -r '.data[]'
}

# more_than COUNTER N: the counter (a function that prints a number) is past N now.
more_than() { (($($1) > $2)); }

sni_item_registered() { [[ -n $(sni_items) ]]; }
sni_item_gone() { [[ -z $(sni_items) ]]; }

# exported_menu: the menu that the program's item exports, as a host reads it: one line per
# entry, "label [off] [x]", a separator as "-", submenu entries indented by two spaces.
exported_menu() {
    local item service path menu
    item=$(sni_items | head -n1)
    [[ -n $item ]] || return 1
    # "service/path" (Xfce, Plasma) or "service@/path" (GNOME Shell's extension)
    if [[ $item == *@/* ]]; then
        service=${item%%@*}
        path=${item#*@}
    else
        service=${item%%/*}
        path=/${item#*/}
    fi
    menu=$(busctl --json=short --address="$DBUS_SESSION_BUS_ADDRESS" get-property "$service" \
        "$path" org.kde.StatusNotifierItem Menu | jq -r .data)
    # Written at once: a reader that stops at its first match (grep -q) must not cut the
    # writer off mid-way.
    local lines
    lines=$(busctl --json=short --address="$DBUS_SESSION_BUS_ADDRESS" call "$service" "$menu" \
        com.canonical.dbusmenu GetLayout iias 0 -- -1 0 | jq -r '
        def items($depth): .[] | .data as [$id, $p, $children] |
            ([range($depth)] | map("  ") | join("")) +
            (if $p.type.data == "separator" then "-" else $p.label.data end) +
            (if $p.enabled.data == false then " [off]" else "" end) +
            (if $p["toggle-state"].data == 1 then " [x]" else "" end),
            ($children | items($depth + 1));
        .data[1][2] | items(0)' | styles_in_place)
    printf '%s\n' "$lines"
}

# menu_has PATTERN: a line of the exported menu matches PATTERN (grep -x); the export follows a
# change a moment later, so callers poll it.
menu_has() { exported_menu | grep -qx -- "$1"; }

# styles_in_place: the menu with the entries of "_Stiller" as one line "  (the styles)" when
# they are the styles that the filter beside $VADODUVO lists, in its order (plain text as
# "_Düz Metin", each other caption with its sample after a tab, lines between groups aside);
# as they are otherwise, for the failure to show.
styles_in_place() {
    local expected line inside=0 items=()
    expected=$("$(dirname "$VADODUVO")/cli/vadoduvo-cli" --list |
        awk -F'\t' '$1 == "plain" { print "  _Düz Metin"; next } { print "  " $2 "\t" $3 }')
    while IFS= read -r line; do
        if ((inside)) && [[ $line == "  "* ]]; then
            [[ $line == "  -" ]] || items+=("$line")
            continue
        fi
        if ((inside)); then
            if [[ $(printf '%s\n' "${items[@]}") == "$expected" ]]; then
                echo "  (the styles)"
            else
                printf '%s\n' "${items[@]}"
            fi
            inside=0
        fi
        echo "$line"
        [[ $line == _Stiller ]] && inside=1
    done
}

# The program's menu as exported when it starts: the window's menu, '_' marking access keys.
PROGRAM_MENU=$(
    cat <<'MENU'
-
Sakla
Göster [off]
-
Vado Duvo [_1]
Vado Duvo [_2]
_Geri Al [off]
_Stiller
  (the styles)
Ö_nizleme...
-
_Ayarlar
  D_aima Üstte [x]
  _Kısayol Tuşları...
  _Oturumla Başlat
-
_Yardım
_Hakkında
-
_Çıkış
MENU
)
