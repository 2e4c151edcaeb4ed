#!/usr/bin/env bash
# The context menu on the real screen: it begins with a separator line of its own, below the
# menu's frame and above "Sakla"; the keys skip it, so the first Down is "Sakla", and the
# items work from the keyboard.
source "$(dirname "$0")/lib.sh"

desktop_start
program_start "$1"

# brightness X Y: the mean of the pixel's three channels in a screenshot taken before.
brightness() {
    convert "$DESKTOP_TMP/menu.png" -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk '{print int(($1 + $2 + $3) / 3)}'
}

note "the first line of the menu is a separator, apart from the frame"
xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
wait_for 5 menu_open || fail "the menu did not open"
m=$(xdotool search --onlyvisible --classname vadoduvo | grep -v "^$w\$" | head -n1)
read -r mx my mw _ <<<"$(window_geometry "$m")"
wait_for 5 bash -c "xwininfo -id $m | grep -q IsViewable" || fail "the menu is not mapped"
# Down the right part of the menu, where no caption lies: the frame, the menu's face, then
# the separator's line, then the face of "Sakla". Painting may lag the map a little.
column() {
    screenshot "$DESKTOP_TMP/menu.png"
    local x=$((mx + mw - 15)) y
    COLUMN=()
    for ((y = my; y < my + 16; y++)); do COLUMN+=("$(brightness "$x" "$y")"); done
}
line_apart_from_frame() {
    column
    local face=${COLUMN[1]} i
    ((face > 200)) || return 1
    for ((i = 2; i < ${#COLUMN[@]} - 2; i++)); do
        if ((COLUMN[i] < face - 30)); then
            # at least two rows of face above the line, and face below it
            ((i >= 3 && COLUMN[i - 1] >= face - 5 && COLUMN[i + 2] >= face - 5)) && return 0
            return 1
        fi
    done
    return 1
}
wait_for 5 line_apart_from_frame || fail "no separator line above Sakla: ${COLUMN[*]}"

note "Down, Down, Return: past Göster (greyed) to Vado Duvo [1]"
xdotool key Escape
wait_for 5 bash -c '! xdotool search --onlyvisible --classname vadoduvo | grep -qv "^'"$w"'$"' ||
    fail "Escape did not close the menu"
menu_keys() {
    xdotool mousemove $((wx + 150)) $((wy + 125)) click 3
    wait_for 5 menu_open || fail "the menu did not open"
    xdotool key "$@"
}
converts "Vado Duvo" "Vâdø Dµvø" menu_keys Down Down Return

note "Down, Return: Sakla hides the window"
menu_keys Down Return
wait_for 5 window_unmapped "$w" || fail "the first Down was not Sakla"
echo PASS
