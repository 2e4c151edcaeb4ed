#!/usr/bin/env bash
# A Wayland desktop that lets no program hold keys (sway: no portal with global shortcuts, no
# KDE shortcut daemon), with keys in the settings: the program says why once on standard error,
# its only line there.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
need_executable "$VADODUVO"
sway_start

mkdir -p "$XDG_CONFIG_HOME/korvel"
printf '[Shortcuts]\nglyph=Ctrl+Alt+G\nundo=Ctrl+Alt+Z\n' >"$XDG_CONFIG_HOME/korvel/vadoduvo.conf"
# Without diagnostics, as a user runs it.
program_start "$VADODUVO" VADODUVO_DEBUG=0
said='vadoduvo: this desktop lets no program hold keys of its own; bind the commands to keys in its keyboard settings'
wait_for 10 grep -qxF "$said" "$DESKTOP_TMP/vadoduvo.log" ||
    fail "the program did not say why no key is held: $(cat "$DESKTOP_TMP/vadoduvo.log")"

timeout 10 "$VADODUVO" quit || fail "vadoduvo quit: status $?"
wait_for 10 program_ended || fail "the program did not end"
[[ $(cat "$DESKTOP_TMP/vadoduvo.log") == "$said" ]] ||
    fail "standard error: $(cat "$DESKTOP_TMP/vadoduvo.log")"
echo PASS
