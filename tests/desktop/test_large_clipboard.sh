#!/usr/bin/env bash
# A 20 MB text goes through the real clipboard both ways and comes back converted and whole.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli

desktop_start
program_start "$VADODUVO"

line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
yes "$line" | head -c 20000000 >"$DESKTOP_TMP/in"
"$CLI" glyph "$DESKTOP_TMP/in" >"$DESKTOP_TMP/expected" || fail "the filter failed"
want=$(sha256sum <"$DESKTOP_TMP/expected" | cut -d' ' -f1)
[[ $want != $(sha256sum <"$DESKTOP_TMP/in" | cut -d' ' -f1) ]] || fail "nothing to convert"

clip_put "$DESKTOP_TMP/in"
sum_is() { [[ $(timeout 60 xclip -selection clipboard -o | sha256sum | cut -d' ' -f1) == "$1" ]]; }
wait_for 20 sum_is "$(sha256sum <"$DESKTOP_TMP/in" | cut -d' ' -f1)" || fail "xclip did not take over"
click $(label 1)
# xclip serves a large text to one reader at a time: read only once the program has put
# its result on the clipboard.
wait_for 60 clip_held_by_qt || fail "the program did not take the clipboard"
clip_get "$DESKTOP_TMP/out" || fail "the clipboard could not be read"
[[ $(sha256sum <"$DESKTOP_TMP/out" | cut -d' ' -f1) == "$want" ]] ||
    fail "the clipboard holds $(wc -c <"$DESKTOP_TMP/out") bytes that differ from the conversion"
program_ended && fail "the program died"
echo PASS
