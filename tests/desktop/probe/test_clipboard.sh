#!/usr/bin/env bash
# The clipboard through the Qt backend: a 20 MB text both ways through the X incremental
# transfer, byte for byte (UTF-8, CR LF kept), a clipboard that holds no text, and the news
# that another program took the clipboard over, once, and only when it held ours.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/probe.sh"
PROBE=$1

desktop_start
probe_start "Probe"

big=$DESKTOP_TMP/big.txt
{
    printf 'Vado Duvo [1]: Çıkış, Göster, Daima Üstte\r\nğüşiöç ĞÜŞİÖÇ €\r\n'
    head -c 17000000 /dev/zero | tr '\0' 'a' | fold -w 75 | awk '{print NR ": " $0 " Ç€\r"}'
} >"$big"
size=$(stat -c %s "$big")
((size > 20000000)) || fail "the sample is only $size bytes"

note "read a $size-byte text that another program serves"
clip_put "$big"
probe_cmd "Probe" get "$DESKTOP_TMP/read.txt"
probe_said "Probe" "clipboard $size" || fail "read $(probe_lines "Probe" 'clipboard .*')"
cmp -s "$big" "$DESKTOP_TMP/read.txt" || fail "the text read differs from the one served"
clip_release

note "serve a $size-byte text to another program"
tac "$big" >"$DESKTOP_TMP/put.txt"
probe_cmd "Probe" put "$DESKTOP_TMP/put.txt"
wait_for 10 clip_has_target UTF8_STRING || fail "the probe offers no text"
clip_get "$DESKTOP_TMP/got.txt" || fail "xclip could not read the clipboard"
cmp -s "$DESKTOP_TMP/put.txt" "$DESKTOP_TMP/got.txt" ||
    fail "xclip got $(stat -c %s "$DESKTOP_TMP/got.txt") bytes that differ from the $size served"

probe_said "Probe" "clipboard taken" && fail "the probe heard of a loss while it held the clipboard"

note "a clipboard without text reads as none"
printf '\x89PNG\r\n\x1a\n' >"$DESKTOP_TMP/picture.png"
clip_put "$DESKTOP_TMP/picture.png" image/png
wait_for 10 probe_said "Probe" "clipboard taken" || fail "the probe did not hear that it lost the clipboard"
probe_cmd "Probe" get "$DESKTOP_TMP/none.txt"
probe_said "Probe" "clipboard none" || fail "read $(probe_lines "Probe" 'clipboard .*' | tail -n1)"
[[ $(probe_lines "Probe" "clipboard taken" | wc -l) == 1 ]] ||
    fail "the loss was told $(probe_lines "Probe" "clipboard taken" | wc -l) times"
echo PASS
