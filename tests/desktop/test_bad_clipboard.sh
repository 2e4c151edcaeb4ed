#!/usr/bin/env bash
# The real program against clipboards that are hard to read: Latin-1 STRING only, invalid
# UTF-8, NUL bytes, an empty text, a picture only, a 50 MB text, and owners that never answer.
# It keeps running, keeps every character it could read (the result, and the counters of the
# same text served cleanly), and after each case converts a normal text at the next click.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/owners/clip.sh"
VADODUVO=$1
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
OWNER=$(dirname "$VADODUVO")/../tests/desktop/owners/clip-owner
[[ -x $OWNER ]] || fail "no clip-owner beside $VADODUVO"

desktop_start
"$VADODUVO" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
pid=$!
desktop_track "$pid"
wait_for 30 window_visible "Korvel Vado Duvo" || fail "the main window did not show"
label() { echo $((371 + 58)) $((315 + 18 + 16 * ($1 - 1) + 6)); }
alive() { kill -0 "$pid" 2>/dev/null || fail "died: $(tail -n5 "$DESKTOP_TMP/vadoduvo.log")"; }

wx=371 wy=315 # the main window's place, centred on the 1024x768 screen

# clip_holds FILE: the clipboard's text is FILE's bytes.
clip_holds() { timeout 20 xclip -selection clipboard -o -t UTF8_STRING | cmp -s - "$1"; }

# glyph FILE: writes the first hack of FILE to FILE.glyph.
glyph() { "$CLI" glyph "$1" >"$1.glyph" || fail "the filter failed on $1"; }

# A normal text converts at the next click; the counters then show its figures.
ok_text=$DESKTOP_TMP/ok
printf 'Vado Duvo is fine' >"$ok_text"
"$CLI" digit "$ok_text" >"$ok_text.digit"
answers() {
    alive
    serve "$ok_text"
    owner_changes 20 click $(label 2) || fail "no answer to a normal text after $1"
    clip_holds "$ok_text.digit" || fail "a normal text after $1 came back wrong"
    wait_for 10 counters_are "$ok_counters" || fail "the counters after $1 are off"
}
start_counters=$(counters)
serve "$ok_text"
owner_changes 20 click $(label 2) || fail "no answer to a normal text"
settle "$start_counters" || fail "the counters did not change"
ok_counters=$SETTLED

# hack_reads WHAT TARGET FILE RESULT [CLEAN]: the first hack of FILE served as TARGET leaves
# RESULT on the clipboard, as the function `seen` shows it, and when CLEAN is given, the same
# counters as the first hack of the well-formed CLEAN.
seen() { cat; }
hack_reads() {
    local what=$1 target=$2 file=$3 result=$4 clean=${5:-} want=
    if [[ -n $clean ]]; then
        serve "$clean"
        owner_changes 20 click $(label 1) || fail "the clean text of $what did not convert"
        settle "$ok_counters" || fail "the counters did not change for the clean text of $what"
        want=$SETTLED
        answers "the clean text of $what"
    fi
    serve "$file" "$target"
    owner_changes 20 click $(label 1) || fail "no result for $what"
    clip_get "$DESKTOP_TMP/out"
    seen <"$DESKTOP_TMP/out" | cmp -s - "$result" ||
        fail "$what came back as $(od -c "$DESKTOP_TMP/out" | head -n4)"
    [[ -z $want ]] || wait_for 10 counters_are "$want" ||
        fail "the counters of $what differ from those of its clean text"
    answers "$what"
}

note "Latin-1 STRING only: its characters, þ not read as Windows-1254 ş"
printf 'Vado Duvo: çöü ÇÖÜ þÞ ñÑ ©é ok' >"$DESKTOP_TMP/latin1.clean"
iconv -f UTF-8 -t LATIN1 "$DESKTOP_TMP/latin1.clean" >"$DESKTOP_TMP/latin1"
glyph "$DESKTOP_TMP/latin1.clean"
hack_reads "Latin-1" STRING "$DESKTOP_TMP/latin1" "$DESKTOP_TMP/latin1.clean.glyph" \
    "$DESKTOP_TMP/latin1.clean"

note "NUL bytes: kept, with the characters around them"
printf '\0Vado\0Duvo \0\0Şiş\0çay' >"$DESKTOP_TMP/nul"
printf ' Vado Duvo   Şiş çay' >"$DESKTOP_TMP/nul.clean" # the same figures
glyph "$DESKTOP_TMP/nul"
hack_reads "NUL bytes" UTF8_STRING "$DESKTOP_TMP/nul" "$DESKTOP_TMP/nul.glyph" \
    "$DESKTOP_TMP/nul.clean"

note "invalid UTF-8: every valid character survives, the bad bytes may become U+FFFD"
printf 'Vado \xff Duvo \xc3( Şiş \xe2\x82 çay \x80\xbf end \xc0' >"$DESKTOP_TMP/invalid"
printf 'Vado  Duvo ( Şiş  çay  end ' >"$DESKTOP_TMP/invalid.valid"
glyph "$DESKTOP_TMP/invalid.valid"
# Without the replacement characters and any invalid bytes passed on as they are.
seen() { LC_ALL=C sed 's/\xef\xbf\xbd//g' | iconv -c -f UTF-8 -t UTF-8; }
hack_reads "invalid UTF-8" UTF8_STRING "$DESKTOP_TMP/invalid" "$DESKTOP_TMP/invalid.valid.glyph"
seen() { cat; }

note "an empty text: the counters go to zero, the clipboard stays empty"
: >"$DESKTOP_TMP/empty"
serve "$DESKTOP_TMP/empty"
click $(label 1)
settle "$ok_counters" || fail "the counters did not change for an empty text"
zero_counters=$SETTLED
clip_has_target UTF8_STRING && clip_holds "$DESKTOP_TMP/empty" || fail "the empty text was changed"
answers "an empty text"

note "a picture only: the command runs on the empty text and leaves the picture alone"
printf '\x89PNG\r\n\x1a\n' >"$DESKTOP_TMP/picture.png"
serve "$DESKTOP_TMP/picture.png" image/png
click $(label 1)
wait_for 10 counters_are "$zero_counters" || fail "the counters are not zero after a picture"
clip_has_target image/png || fail "the picture left the clipboard"
answers "a picture"

note "a 50 MB text: whole and converted"
line='Şişli çarşı: The quick brown fox jumps over the lazy dog 😀 İzmir ığdır'
yes "$line" | head -c 50000000 >"$DESKTOP_TMP/big"
glyph "$DESKTOP_TMP/big"
serve "$DESKTOP_TMP/big"
owner_changes 90 click $(label 1) || fail "no result for a 50 MB text"
clip_holds "$DESKTOP_TMP/big.glyph" || fail "the 50 MB result differs"
rm -f "$DESKTOP_TMP/big" "$DESKTOP_TMP/big.glyph"
answers "a 50 MB text"

# Each unanswered request costs the toolkit's time-out, so there must be one only.
note "owners that never answer: one unanswered request, then the command runs on the empty text"
for mode in silent targets-only; do
    clip_release
    "$OWNER" "$mode" >"$DESKTOP_TMP/owner.out" 2>&1 &
    owner=$!
    desktop_track "$owner"
    wait_for 10 grep -qx ready "$DESKTOP_TMP/owner.out" || fail "clip-owner $mode did not start"
    started=$SECONDS
    click $(label 1)
    wait_for 30 counters_are "$zero_counters" || fail "the command never ended with a $mode owner"
    note "$mode owner: done after about $((SECONDS - started)) s"
    unanswered=$(grep -c '^unanswered ' "$DESKTOP_TMP/owner.out")
    ((unanswered == 1)) ||
        fail "$unanswered requests went to the $mode owner: $(cat "$DESKTOP_TMP/owner.out")"
    kill "$owner" # or the harness's next look at the clipboard would wait for it for ever
    wait "$owner"
    answers "a $mode owner"
done

note "Çıkış ends the program with status 0"
click $(label 6)
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 10 ended || fail "the program did not end"
wait "$pid"
status=$?
[[ $status == 0 ]] || fail "exit status $status"
echo PASS
