#!/usr/bin/env bash
# The program on a scaled desktop (QT_SCALE_FACTOR, or Xft.dpi as desktops set it): the window,
# its frame, labels and gauge, the About dialog, the hit areas and the snap to the screen's
# edges all grow together, checked by pixel positions at 200%; 150% sizes the window too.
source "$(dirname "$0")/lib.sh"

# run_scaled HOW VALUE: starts the desktop and the program at that scale.
run_scaled() {
    desktop_start
    case $1 in
    factor) program_start "$EXE" QT_SCALE_FACTOR="$2" ;;
    dpi)
        echo "Xft.dpi: $2" | xrdb -merge || fail "xrdb did not set Xft.dpi"
        program_start "$EXE"
        ;;
    esac
}
EXE=$1
command -v xrdb >/dev/null || skip "xrdb is not installed"

if [[ -z ${SCALED_CASE:-} ]]; then
    # Each case on a desktop of its own, in a shell of its own.
    while read -r how value geometry; do
        note "$how $value: the window at $geometry"
        SCALED_CASE="$how $value $geometry" bash "$0" "$EXE" || exit 1
    done <<'CASES'
factor 2 230 246 562 274
dpi 192 230 246 562 274
factor 1.5 302 281 422 206
dpi 144 302 281 422 206
CASES
    echo "PASS"
    exit 0
fi

read -r how value geometry <<<"$SCALED_CASE"
run_scaled "$how" "$value"
[[ $(window_geometry "$w") == "$geometry" ]] || fail "geometry $(window_geometry "$w"), expected $geometry"
[[ $value == 2 || $value == 192 ]] || exit 0

# At 200% every layout pixel is two by two on the screen: s N is N layout pixels.
s() { echo $((2 * $1)); }
at() { pixel_at $((wx + $(s "$1") + ${3:-0})) $((wy + $(s "$2") + ${4:-0})); }

note "the frame is 10 pixels wide, the face black inside it"
for spot in "0 0" "4 0 1" "0 68" "280 136 1 1"; do
    read -r x y dx dy <<<"$spot"
    [[ $(at "$x" "$y" "${dx:-0}" "${dy:-0}") == "0,255,255" ]] || fail "frame at $spot: $(at "$x" "$y")"
done
[[ $(at 5 68) == "0,0,0" ]] || fail "face at 5,68: $(at 5 68)"

note "a click where only the scaled label 1 lies runs it; the gauge fills its scaled place"
# Layout point (58, 30): inside label 1 (18 to 31); unscaled, the same screen offset would be
# label 2's.
converts "Vado Duvo" "Vâdø Dµvø" click $((wx + $(s 58))) $((wy + $(s 30)))
xdotool mousemove 5 5
wait_for 5 test "$(at 113 25)" = "0,255,255" || fail "the gauge is not full at 113,25: $(at 113 25)"
[[ $(at 264 40 1 1) == "0,255,255" ]] || fail "the gauge's far corner: $(at 264 40 1 1)"
[[ $(at 266 42) == "0,0,0" ]] || fail "the face beyond the gauge: $(at 266 42)"
# The label's white text lies within its scaled box, and reaches beyond the unscaled one.
white_rows() {
    import -window root -crop "$(s 100)x$(s 13)+$((wx + $(s 8)))+$((wy + $(s 18)))" -depth 8 txt:- |
        awk -F'[(), :]+' 'NR > 1 && $3 + $4 + $5 > 700 { rows[$2] = 1 } END { print length(rows) }'
}
(($(white_rows) > 13)) || fail "the text of label 1 is $(white_rows) rows high, as unscaled"

note "the About dialog doubles"
click $((wx + $(s 58))) $((wy + $(s 88)))
wait_for 10 window_visible "Hakkında" || fail "the About dialog did not open"
read -r _ _ dw dh <<<"$(window_geometry "$(window_id "Hakkında")")"
[[ "$dw $dh" == "$(s 281) $(s 175)" ]] || fail "the About dialog is ${dw}x$dh"
xdotool key Return
wait_for 10 window_gone "Hakkında" || fail "the About dialog did not close"

note "the snap reaches 10 layout pixels: 20 on the screen"
place() { window_geometry "$w" | cut -d' ' -f1,2; }
at_place() { [[ $(place) == "$1 $2" ]]; }
drag_to() {
    local x y i
    read -r x y < <(place)
    xdotool mousemove $((x + $(s 150))) $((y + $(s 125))) mousedown 1
    for i in 1 2 3 4; do
        xdotool mousemove $((x + $(s 150) + ($1 - x) * i / 4)) $((y + $(s 125) + ($2 - y) * i / 4))
    done
    xdotool mouseup 1
}
while read -r to_x to_y want_x want_y; do
    drag_to "$to_x" "$to_y"
    wait_for 5 at_place "$want_x" "$want_y" ||
        fail "dragged to $to_x,$to_y: at $(place), expected $want_x $want_y"
done <<'CASES'
300 200 300 200
18 200 0 200
24 200 24 200
300 476 300 494
CASES
echo "PASS"
