#!/usr/bin/env bash
# Standard streams the program cannot rely on: started with descriptors 0, 1 and 2 closed, and
# with standard error on a pipe whose reader has gone, while Qt writes diagnostics. Each time
# the program converts, ends with status 0 through "Çıkış", and its result still pastes. The
# keeper mode started by hand with standard error closed still serves its text.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
desktop_start

# converts_and_keeps: the program converts, ends, and the keeper serves the result.
converts_and_keeps() {
    converts "Vado Duvo" "Vâdø Dµvø" click $(label 1)
    clip_release
    exits_with_zero_after click $(label 6)
    clip_is "Vâdø Dµvø" ||
        fail "after the end the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"
}

note "descriptors 0, 1 and 2 closed"
"$VADODUVO" 0<&- 1>&- 2<&- &
program_started $!
converts_and_keeps

note "the keeper alone, started with standard error closed"
# An empty first line: no claim to check, the clipboard is taken at the current time.
keeper_paths
printf '\nkept' | "$KEEPER" "$KEEPER_BUILD" 2<&- >"$DESKTOP_TMP/ready" &
desktop_track $!
wait_for 10 test -s "$DESKTOP_TMP/ready" || fail "the keeper did not take the clipboard"
clip_is kept || fail "the keeper serves '$(timeout 10 xclip -selection clipboard -o)'"

note "standard error on a pipe without a reader, Qt writing to it"
fifo=$DESKTOP_TMP/stderr
mkfifo "$fifo"
exec {reader}<>"$fifo" # lets the writer open it; closed before the program starts
exec {writer}>"$fifo"
exec {reader}<&-
QT_DEBUG_PLUGINS=1 QT_FORCE_STDERR_LOGGING=1 QT_LOGGING_RULES='*.debug=true' \
    "$VADODUVO" 2>&"$writer" >/dev/null &
pid=$!
exec {writer}>&-
program_started "$pid"
converts_and_keeps
echo PASS
