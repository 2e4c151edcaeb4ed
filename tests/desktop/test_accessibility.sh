#!/usr/bin/env bash
# The program as a screen reader and a keyboard user meet it: the accessibility bus (AT-SPI)
# shows every drawn control of the main window and the dialogs with its role, name and
# actions; "press" runs a command as a click does; the counters' new values are read and
# announced after a command; Tab, Enter, Space and the menu key work the main window. The style
# picker is a window of list items, one for each style, that the arrows select and a press on
# one of which converts as a click does.
source "$(dirname "$0")/lib.sh"

PY=/usr/bin/python3 # Debian's, where python3-pyatspi lives
READER=$(dirname "$0")/atspi.py
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[[ -x $LAUNCHER ]] || skip "at-spi2-core is not installed"
$PY -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

desktop_start
# The accessibility bus of this session only; Qt finds it through the session bus, and joins it
# without a screen reader running.
$LAUNCHER --launch-immediately >"$DESKTOP_TMP/atspi.log" 2>&1 &
desktop_track $!
a11y_bus() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress; }
wait_for 10 a11y_bus || fail "the accessibility bus did not start: $(cat "$DESKTOP_TMP/atspi.log")"
program_start "$1" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

reader() { $PY "$READER" "$@"; }
on_bus() { [[ -n $(reader tree "$1") ]]; }

# tree_is WINDOW: the window's controls, one "role|name|actions|text|value|states" a line in
# reading order (line breaks as \n), match the lines on standard input, in order; a line of
# the table is a pattern as [[ == ]] takes it.
tree_is() {
    local -a expected got
    local i
    mapfile -t expected
    wait_for 10 on_bus "$1" || fail "the window '$1' is not on the accessibility bus"
    mapfile -t got < <(reader tree "$1")
    local same=$((${#expected[@]} == ${#got[@]}))
    for ((i = 0; same && i < ${#expected[@]}; i++)); do
        # shellcheck disable=SC2053 # the table's lines are patterns
        [[ ${got[i]} == ${expected[i]} ]] || same=0
    done
    ((same)) || fail "the controls of '$1':"$'\n'"$(printf '%s\n' "${got[@]}")"$'\n'"expected:"$'\n'"$(printf '%s\n' "${expected[@]}")"
}
# has_state WINDOW NAME STATE: the control NAME of the window is in STATE (focused, disabled).
has_state() { reader tree "$1" | awk -F'|' -v name="$2" -v state="$3" '
    $2 == name && index("," $6 ",", "," state ",") { found = 1 } END { exit !found }'; }
nothing_focused() { reader tree "$1" | awk -F'|' '$6 ~ /focused/ { bad = 1 } END { exit bad }'; }

note "the windows of the program"
[[ $(reader windows) == "frame|Korvel Vado Duvo" ]] || fail "windows: $(reader windows)"

note "the main window: the six commands and > as buttons, the counters and the gauge"
tree_is "Korvel Vado Duvo" <<'EOF'
progress bar|İlerleme|Increase,Decrease||0|
label|Tolplam Harf||||
label|Hacklenen Harf||||
label|Kalan Harfler||||
push button|Sakla|Press|||
push button|Vado Duvole (1)|Press|||
push button|Vado Duvole (2)|Press|||
push button|Text Büyüt|Press|||
push button|Text Küçült|Press|||
push button|Hakkında|Press|||
push button|Çıkış|Press|||
EOF

note "press on Vado Duvole (1) converts; the new counts are read and announced"
reader listen >"$DESKTOP_TMP/events" 2>&1 &
desktop_track $!
wait_for 10 grep -qx ready "$DESKTOP_TMP/events" || fail "the event listener did not start"
converts "Vado Duvo Şiş" "Vâdø Dµvø \$ì\$" reader press "Korvel Vado Duvo" "Vado Duvole (1)"
tree_is "Korvel Vado Duvo" <<'EOF'
progress bar|İlerleme|Increase,Decrease||100|
label|Tolplam Harf||13||
label|Hacklenen Harf||7||
label|Kalan Harfler||6||
push button|Sakla|Press|||
push button|Vado Duvole (1)|Press|||
push button|Vado Duvole (2)|Press|||
push button|Text Büyüt|Press|||
push button|Text Küçült|Press|||
push button|Hakkında|Press|||
push button|Çıkış|Press|||
EOF
for heard in 'object:text-changed:insert|label|Tolplam Harf||13||' \
    'object:text-changed:insert|label|Kalan Harfler||6||' \
    'object:property-change:accessible-value|progress bar|İlerleme|Increase,Decrease||100|'; do
    wait_for 10 grep -qxF "$heard" "$DESKTOP_TMP/events" ||
        fail "not announced: $heard"$'\n'"heard:"$'\n'"$(cat "$DESKTOP_TMP/events")"
done

note "the keyboard: no mark when the window becomes active; Tab marks the first command"
commands_look() { import -window root -crop 110x100+$((wx + 4))+$((wy + 14)) rgb:- | md5sum; }
xdotool mousemove 5 5
before=$(commands_look)
xdotool windowactivate --sync "$w" || fail "the main window could not be activated"
active_is() { [[ $(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}') == $(printf '0x%x' "$1") ]]; }
wait_for 10 active_is "$w" || fail "the main window did not become active"
nothing_focused "Korvel Vado Duvo" || fail "a control has the focus before any key"
[[ $(commands_look) == "$before" ]] || fail "the commands look different once the window is active"
xdotool key Tab
wait_for 10 has_state "Korvel Vado Duvo" "Vado Duvole (1)" focused ||
    fail "Tab did not focus Vado Duvole (1): $(reader tree "Korvel Vado Duvo")"
wait_for 10 grep -qxF 'object:state-changed:focused|push button|Vado Duvole (1)|Press|||focused' \
    "$DESKTOP_TMP/events" || fail "the focus was not announced: $(cat "$DESKTOP_TMP/events")"
marked() { [[ $(commands_look) != "$before" ]]; }
wait_for 10 marked || fail "no focus mark shows"

note "Shift+Tab goes round to >, Tab back; Enter and Space run the focused command"
xdotool key shift+Tab
wait_for 10 has_state "Korvel Vado Duvo" "Sakla" focused || fail "Shift+Tab did not reach >"
xdotool key Tab Tab
wait_for 10 has_state "Korvel Vado Duvo" "Vado Duvole (2)" focused || fail "Tab did not reach the second"
converts "Vado Duvo" "V4d0 Duv0" xdotool key Return
xdotool key Tab
wait_for 10 has_state "Korvel Vado Duvo" "Text Büyüt" focused || fail "Tab did not reach Text Büyüt"
converts "vado duvo" "VADO DUVO" xdotool key space

note "the menu key and Shift+F10 open the menu at the focused control"
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname vadoduvo 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$id" && return 0
    done
    return 1
}
for key in Menu shift+F10; do
    xdotool key "$key"
    wait_for 5 menu_open || fail "$key did not open the menu"
    read -r mx my _ _ <<<"$(window_geometry "$(menu_window)")"
    # Text Büyüt is the third command: 8 pixels in, 50 down, 13 high.
    [[ "$mx $my" == "$((wx + 8)) $((wy + 63))" ]] ||
        fail "$key opened the menu at $mx $my, not under Text Büyüt at $((wx + 8)) $((wy + 63))"
    xdotool key Escape
    wait_for 5 eval '! menu_open' || fail "Escape did not close the menu"
done

note "the About dialog: its lines and its button; press on Tamam closes it"
reader press "Korvel Vado Duvo" "Hakkında"
wait_for 10 window_visible "Hakkında" || fail "press on Hakkında did not open the About dialog"
tree_is "Hakkında" <<'EOF'
label|Hafıza Toplam Alanı||[0-9]*,*[0-9] KB||
label|Hafızadaki Kullanılan Alan||[0-9]* %||
label|Programmer : Korvel DARNUP||Programmer : Korvel DARNUP||
label|Platform : win95,98,NT||Platform : win95,98,NT||
label|Program adı : Korvel Vado Duvo||Program adı : Korvel Vado Duvo||
label|Programın Değeri : Bedava||Programın Değeri : Bedava||
push button|Tamam|Press|||focused
EOF
reader press "Hakkında" "Tamam"
wait_for 10 window_gone "Hakkında" || fail "press on Tamam did not close the About dialog"

note "the help message: its text and its button"
menu_then y
wait_for 10 window_visible "Yardım" || fail "the help message did not open"
tree_is "Yardım" <<'EOF'
image|||||
label|Programın Kullanımı Cok Basit *\nKopyalıyorsunuz *\nTuslarından *\nTus Kombinasyonuyla *Yapıştırabiliyorsunuz|SetFocus|||
panel|||||*
push button|OK|Press,SetFocus|||*
EOF
reader press "Yardım" "OK"
wait_for 10 window_gone "Yardım" || fail "press on OK did not close the help message"

note "the shortcut dialog: the key fields as editable fields with their keys"
menu_then a
xdotool key k
wait_for 10 window_visible "Kısayol Tuşları" || fail "the shortcut dialog did not open"
d=$(window_id "Kısayol Tuşları")
wait_for 10 active_is "$d" || fail "the dialog did not get the focus"
xdotool key ctrl+alt+g
tree_is "Kısayol Tuşları" <<'EOF'
label|Vado Duvole (1)||Vado Duvole (1)||
text|Vado Duvole (1)||Ctrl+Alt+G||focused
push button|Sil|Press||||Vado Duvole (1)
label|Vado Duvole (2)||Vado Duvole (2)||
text|Vado Duvole (2)||Yok||
push button|Sil|Press||||Vado Duvole (2)
label|Text Büyüt||Text Büyüt||
text|Text Büyüt||Yok||
push button|Sil|Press||||Text Büyüt
label|Text Küçült||Text Küçült||
text|Text Küçült||Yok||
push button|Sil|Press||||Text Küçült
label|Geri Al||Geri Al||
text|Geri Al||Yok||
push button|Sil|Press||||Geri Al
label|Önizleme||Önizleme||
text|Önizleme||Yok||
push button|Sil|Press||||Önizleme
push button|Düz Metin ▾|Press|||
text|Düz Metin||Yok||
push button|Sil|Press||||Düz Metin
label|||||
push button|Tamam|Press|||
push button|İptal|Press|||
EOF
xdotool key Tab
wait_for 10 has_state "Kısayol Tuşları" "Sil" focused || fail "Tab did not reach the first Sil"
reader press "Kısayol Tuşları" "İptal"
wait_for 10 window_gone "Kısayol Tuşları" || fail "press on İptal did not close the dialog"

note "the picker: a window with its header, each style a list item, the first one selected"
CLI=$(dirname "$(realpath "$1")")/cli/vadoduvo-cli
input="Vado Duvo"
pick_on_bus() {
    "$1" pick >/dev/null 2>&1 || fail "pick did not open the picker"
    wait_for 10 on_bus "Önizleme" || fail "the picker is not on the accessibility bus"
}
printf '%s' "$input" >"$DESKTOP_TMP/in"
clip_put "$DESKTOP_TMP/in"
wait_for 10 clip_is "$input" || fail "xclip did not take the clipboard over"
pick_on_bus "$1"
reader windows | grep -qx "frame|Önizleme" || fail "the picker is not among the windows: $(reader windows)"
# Each row: its key, its caption and the input in its style as the command line converts it,
# and whether a screen reader reads that as the input, in words.
keys=(1 2 3 4 5 6 7 8 9 {a..z})
{
    header="Pano · ${#input} karakter · Tab: Seçili metin"
    echo "label|$header||$header||"
    echo "list|Stiller||||focused"
    i=0
    while IFS=$'\t' read -r name caption _; do
        styled=$(printf '%s' "$input" | "$CLI" "$name")
        states=
        ((i == 0)) && states="focused,selected"
        echo "list item|${keys[i]:+${keys[i]} }$caption: $styled|Press|||$states|ekran okuyucu oku*"
        i=$((i + 1))
    done < <("$CLI" --list)
} >"$DESKTOP_TMP/picker-tree"
tree_is "Önizleme" <"$DESKTOP_TMP/picker-tree"
plain="list item|1 Düz Metin: $input|Press|||focused,selected|ekran okuyucu okur"
grep -qxF "$plain" <<<"$(reader tree "Önizleme")" || fail "the plain row is not read as readable"

note "the arrows move the selection, and the screen reader hears the row that has it"
heard_before=$(wc -l <"$DESKTOP_TMP/events")
heard_since() { grep -qxF "$1" <(tail -n +$((heard_before + 1)) "$DESKTOP_TMP/events"); }
second=$(sed -n 4p "$DESKTOP_TMP/picker-tree" | cut -d'|' -f2)
xdotool key Down
wait_for 10 has_state "Önizleme" "$second" selected || fail "Down did not select the second row"
has_state "Önizleme" "$second" focused || fail "the second row does not have the focus"
first=$(sed -n 3p "$DESKTOP_TMP/picker-tree" | cut -d'|' -f2)
for heard in "object:state-changed:focused|list item|$second|Press|||focused,selected|ekran okuyucu okuyamaz" \
    "object:state-changed:selected|list item|$second|Press|||focused,selected|ekran okuyucu okuyamaz" \
    "object:state-changed:selected|list item|$first|Press||||ekran okuyucu okur"; do
    wait_for 10 heard_since "$heard" ||
        fail "not announced: $heard"$'\n'"heard:"$'\n'"$(cat "$DESKTOP_TMP/events")"
done
xdotool key Escape
wait_for 10 window_gone "Önizleme" || fail "Escape did not close the picker"

note "press on a row converts the clipboard with its style, as a click does"
third=$(sed -n 5p "$DESKTOP_TMP/picker-tree" | cut -d'|' -f2)
third_style=$("$CLI" --list | sed -n 3p | cut -f1)
pick_and_press() { pick_on_bus "$1" && reader press "Önizleme" "$2"; }
converts "$input" "$(printf '%s' "$input" | "$CLI" "$third_style")" pick_and_press "$1" "$third"
wait_for 10 window_gone "Önizleme" || fail "the picker stayed open after the press"

note "press on Çıkış ends the program with status 0"
exits_with_zero_after reader press "Korvel Vado Duvo" "Çıkış"
echo "PASS"
