#!/usr/bin/env bash
# A command never hangs: with the running program stopped (SIGSTOP), each command gives up
# within its bound and names the program's process; with the session bus's daemon stopped, it
# says that the bus does not answer. Status 1 both times, and the program goes on once resumed.
# Started while the bus is stopped, the program starts without it and ends on SIGTERM.
source "$(dirname "$0")/lib.sh"
VADODUVO=$(realpath "$1")
CLI=$(dirname "$VADODUVO")/cli/vadoduvo-cli
desktop_start
[[ -n ${SESSION_BUS_PID:-} ]] || skip "dbus-daemon is not installed"
# A stopped process takes no SIGTERM: whatever ends the test resumes them first.
trap 'kill -CONT "${PROGRAM_PID:-}" "$SESSION_BUS_PID" 2>/dev/null; desktop_cleanup' EXIT

text='Vado Duvo: Şişli çarşı the quick brown fox'
put() {
    printf '%s' "$1" >"$DESKTOP_TMP/in"
    clip_put "$DESKTOP_TMP/in"
    wait_for 10 clip_is "$1" || fail "xclip did not take the clipboard over"
}
run() { # run EXPECTED_STATUS COMMAND...
    local expected=$1 status=0
    shift
    timeout 60 "$VADODUVO" "$@" 2>"$DESKTOP_TMP/err" || status=$?
    [[ $status == "$expected" ]] || fail "vadoduvo $*: status $status: $(cat "$DESKTOP_TMP/err")"
}
works() {
    put "$text"
    run 0 glyph
    clip_is "$(printf '%s' "$text" | "$CLI" glyph)" || fail "glyph after $1 did not convert"
}

# each_says MESSAGE COMMAND...: runs vadoduvo with each command at once ("" for none) under
# a timeout well past the command's bound, as the hang detector; each must end with status 1
# and MESSAGE as its one line (the program's diagnostics are off, as users have them).
each_says() {
    local message=$1 i limit status
    shift
    local commands=("$@") pids=()
    for i in "${!commands[@]}"; do
        limit=13 # 3 s for the bus and for show, hide, quit and undo
        [[ ${commands[i]} == glyph ]] && limit=25 # 15 s for a conversion
        # shellcheck disable=SC2086 # "" stands for no command
        timeout -k 5 $limit env -u VADODUVO_DEBUG "$VADODUVO" ${commands[i]} 2>"$DESKTOP_TMP/err.$i" &
        pids+=($!)
    done
    for i in "${!commands[@]}"; do
        status=0
        wait "${pids[i]}" || status=$?
        [[ $status != 124 && $status != 137 ]] || fail "vadoduvo ${commands[i]} did not return"
        [[ $status == 1 && $(cat "$DESKTOP_TMP/err.$i") == "$message" ]] ||
            fail "vadoduvo ${commands[i]}: status $status: $(cat "$DESKTOP_TMP/err.$i")"
    done
}

program_start "$VADODUVO"
works "the start"

# The program holds the lock, so that each command asks the bus.
note "the session bus stopped"
kill -STOP "$SESSION_BUS_PID"
each_says "vadoduvo: the session bus does not answer" "" show hide undo glyph
kill -CONT "$SESSION_BUS_PID"
works "the bus's stop"

note "the running program stopped"
put "$text"
kill -STOP "$PROGRAM_PID"
silent="vadoduvo: the running program (process $PROGRAM_PID) does not answer"
each_says "$silent" "" show hide undo glyph
# A start that finds the lock free starts the program, which finds the name taken: it asks the
# instance itself, as long as the launcher would have.
rm "$XDG_RUNTIME_DIR/io.github.korvel.vadoduvo.lock" || fail "the program holds no lock"
each_says "$silent" ""
kill -CONT "$PROGRAM_PID"
# The calls that were not answered are carried out now; this answer comes after theirs.
run 0 show
works "a stop"

note "quit, unanswered, still ends the program once it goes on"
kill -STOP "$PROGRAM_PID"
each_says "$silent" quit
kill -CONT "$PROGRAM_PID"
wait_for 10 program_ended || fail "the program did not end"
status=0
wait "$PROGRAM_PID" || status=$?
[[ $status == 0 ]] || fail "the program ended with status $status"

note "a start with the session bus stopped"
# The bus is given its time to let the program in; then it starts as without one, and ends at
# once on SIGTERM.
kill -STOP "$SESSION_BUS_PID"
program_start "$VADODUVO"
kill -TERM "$PROGRAM_PID"
wait_for 5 program_ended || fail "the program did not end on SIGTERM"
kill -CONT "$SESSION_BUS_PID"
note "passed"
