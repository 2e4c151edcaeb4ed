#!/usr/bin/env bash
# The styles through every door of the real program: an item of the menu's "Stiller" converts
# the clipboard with the counters and one undo; `vadoduvo STYLE|CHAIN` converts without a
# running program and through the running one, and refuses an unknown name with status 2 and the
# valid ones, the clipboard untouched; D-Bus Hack takes a chain, Styles() lists every style, and
# an unknown name gets InvalidArgs that names the valid ones.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
command -v gdbus >/dev/null || skip "gdbus is not installed"
export XDG_CONFIG_HOME=$DESKTOP_TMP/config
desktop_start

NAME=io.github.korvel.vadoduvo
OBJECT=/io/github/korvel/vadoduvo
call() { timeout 30 gdbus call --session --dest $NAME --object-path $OBJECT --method "$NAME.$1" "${@:2}"; }
err=$DESKTOP_TMP/err
run() { # run EXPECTED_STATUS ARGUMENT...: vadoduvo with its standard error in $err
    local expected=$1 status=0
    shift
    timeout 60 "$VADODUVO" "$@" 2>"$err" || status=$?
    [[ $status == "$expected" ]] || fail "vadoduvo $*: status $status, expected $expected: $(cat "$err")"
}
# What vadoduvo said, without the diagnostics that the tests switch on.
said() { grep -v '^vadoduvo\.[a-z]*:' "$err"; }
put() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}
# menus_open N: N menus of ours are open (a menu and its submenu).
menus_open() {
    local id count=0
    for id in $(xdotool search --onlyvisible --classname vadoduvo 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            xwininfo -id "$id" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)' &&
            count=$((count + 1))
    done
    ((count >= $1))
}
# The first item of "Stiller", by its access key and the keyboard.
first_style() {
    menu_then s
    wait_for 5 menus_open 2 || fail "Stiller did not open"
    xdotool key Return
}
# The filter knows the same styles, in the menu's order.
styles=$("$CLI" --list | cut -f1)
first=$(head -n1 <<<"$styles")
valid=$(paste -sd, <<<"$styles" | sed 's/,/, /g')
text='Vado Duvo: Şişli çarşı 😀 “the quick” fox'
chain=digit,glyph
chained=$(printf '%s' "$text" | "$CLI" $chain)
chain_stats=$(printf '%s' "$text" | "$CLI" $chain --stats 2>&1 >/dev/null)

note "without a running program: a chain converts and stays on the clipboard"
put "$text"
run 0 $chain --stats
[[ $(said) == "$chain_stats" ]] || fail "--stats printed '$(said)', not '$chain_stats'"
wait_for 10 clip_is "$chained" || fail "the chain left '$(timeout 10 xclip -selection clipboard -o)'"
note "an unknown name: status 2, one line with the valid ones, the clipboard as it was"
put "$text"
run 2 no-such-style
[[ $(said | wc -l) == 1 && $(said) == *"$valid"* ]] || fail "the error said: $(cat "$err")"
clip_is "$text" || fail "an unknown style changed the clipboard"

program_start "$VADODUVO"

note "the first item of Stiller converts as a label does, counters and undo"
expected=$(printf '%s' "$text" | "$CLI" "$first")
before=$(counters)
converts "$text" "$expected" first_style
settle "$before" || fail "the counters did not change"
run 0 undo
wait_for 10 clip_is "$text" || fail "undo did not put the original back"

note "through the running program: a chain, and an unknown name"
put "$text"
run 0 $chain --stats
[[ $(said) == "$chain_stats" ]] || fail "--stats printed '$(said)', not '$chain_stats'"
wait_for 10 clip_is "$chained" || fail "the chain left '$(timeout 10 xclip -selection clipboard -o)'"
run 0 undo
wait_for 10 clip_is "$text" || fail "one undo did not undo the whole chain"
run 2 no-such-style
[[ $(said | wc -l) == 1 && $(said) == *"$valid"* ]] || fail "the error said: $(cat "$err")"
clip_is "$text" || fail "an unknown style changed the clipboard"

note "D-Bus: Hack with a chain, Styles(), an unknown name"
reply=$(call Hack $chain) || fail "Hack $chain: $reply"
counts=$(sed -n 's/^total \(.*\)/\1/p; s/^replaced \(.*\)/\1/p; s/^kept \(.*\)/\1/p' <<<"$chain_stats" | paste -sd' ')
read -r total replaced kept <<<"$counts"
[[ $reply == "(uint64 $total, uint64 $replaced, uint64 $kept)" ]] || fail "Hack $chain answered $reply"
wait_for 10 clip_is "$chained" || fail "Hack $chain left '$(timeout 10 xclip -selection clipboard -o)'"
[[ $(call Undo) == "(true,)" ]] || fail "Undo after a chain answered otherwise"
wait_for 10 clip_is "$text" || fail "Undo did not undo the whole chain"
introspected=$(timeout 30 gdbus introspect --session --dest $NAME --object-path $OBJECT) ||
    fail "introspection failed: $introspected"
[[ $introspected == *"Styles(out a(sss) styles);"* ]] || fail "introspection lacks Styles: $introspected"
listed=$(call Styles) || fail "Styles: $listed"
while IFS=$'\t' read -r name caption sample; do
    [[ $listed == *"('$name', '$caption', '$sample')"* ]] || fail "Styles() lacks $name: $listed"
done < <("$CLI" --list)
reply=$(call Hack no-such-style 2>&1) && fail "Hack no-such-style succeeded: $reply"
[[ $reply == *org.freedesktop.DBus.Error.InvalidArgs*"$valid"* ]] || fail "the refusal said: $reply"
clip_is "$text" || fail "a refused Hack changed the clipboard"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
