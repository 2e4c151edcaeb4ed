#!/usr/bin/env bash
# A 20 MB text goes through the real clipboard both ways and comes back converted and whole.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli

desktop_start
"$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
pid=$!
desktop_track "$pid"
wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"

line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
yes "$line" | head -c 20000000 >"$DESKTOP_TMP/in"
"$CLI" glyph "$DESKTOP_TMP/in" >"$DESKTOP_TMP/expected" || fail "the filter failed"
want=$(sha256sum <"$DESKTOP_TMP/expected" | cut -d' ' -f1)
[[ $want != $(sha256sum <"$DESKTOP_TMP/in" | cut -d' ' -f1) ]] || fail "nothing to convert"

clip_put "$DESKTOP_TMP/in"
sum_is() { [[ $(xclip -selection clipboard -o | sha256sum | cut -d' ' -f1) == "$1" ]]; }
wait_for 20 sum_is "$(sha256sum <"$DESKTOP_TMP/in" | cut -d' ' -f1)" || fail "xclip did not take over"
click $((371 + 58)) $((315 + 24)) # Vado Duvole (1)
wait_for 60 sum_is "$want" || fail "the clipboard does not hold the converted text"
[[ $(xclip -selection clipboard -o | wc -c) == $(wc -c <"$DESKTOP_TMP/expected") ]] || fail "size differs"
kill -0 "$pid" || fail "the program died"
echo PASS
