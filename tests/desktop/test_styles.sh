#!/usr/bin/env bash
# The styles through every door of the real program: an item of the menu's "Stiller" converts
# the clipboard with the counters and one undo; `vadoduvo STYLE|CHAIN` converts without a
# running program and through the running one, and refuses an unknown name with status 2 and the
# valid ones, the clipboard untouched; D-Bus Hack takes a chain, Styles() lists every style, and
# an unknown name gets InvalidArgs that names the valid ones. A style file of the user's is
# taken up while the program runs; a bad one is said once, and the others stay in use.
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

note "the user's own: a file saved while the program runs is in use at once"
folder=$XDG_CONFIG_HOME/korvel/styles
mkdir -p "$folder"
printf 'name = "runik"\ncaption = "Runik"\n[map]\n"a" = "ᚨ"\n"th" = "þ"\n' >"$folder/.runik.tmp"
mv "$folder/.runik.tmp" "$folder/runik.toml" # as an editor saves
put "the cat"
runik_converts() { call Hack runik >/dev/null 2>&1; }
wait_for 10 runik_converts || fail "the new style was not taken up"
wait_for 10 clip_is "þe cᚨt" || fail "runik left '$(timeout 10 xclip -selection clipboard -o)'"

note "a bad file: its line on standard error and in an error box, once; the others stay in use"
w=$(window_id "Korvel Vado Duvo")
box() { xdotool search --onlyvisible --name '^Korvel Vado Duvo$' 2>/dev/null | grep -v "^$w\$"; }
box_open() { [[ -n $(box) ]]; }
box_closed() { [[ -z $(box) ]]; }
printf 'name = "bad"\ncaption = \n' >"$folder/bad.toml"
wait_for 10 box_open || fail "no error box for the bad file"
xdotool key Return
wait_for 10 box_closed || fail "Return did not close the error box"
said_bad() { grep -c "^vadoduvo: $folder/bad.toml:2: " "$DESKTOP_TMP/vadoduvo.log"; }
[[ $(said_bad) == 1 ]] || fail "the bad file was said $(said_bad) times: $(tail -n5 "$DESKTOP_TMP/vadoduvo.log")"
touch "$folder/runik.toml" # a reload that finds the same fault says nothing new
put "the cat"
wait_for 10 runik_converts || fail "runik is gone after a bad file came"
wait_for 10 clip_is "þe cᚨt" || fail "runik left '$(timeout 10 xclip -selection clipboard -o)'"
box_open && fail "the same fault was shown again"
[[ $(said_bad) == 1 ]] || fail "the bad file was said $(said_bad) times"

exits_with_zero_after timeout 10 "$VADODUVO" quit
echo PASS
