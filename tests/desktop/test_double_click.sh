#!/usr/bin/env bash
# A double-click on a command label runs the command once, as one click does: the counters
# show the figures of one run, not of a second run over the first one's result (whose result
# reads the same). A double-click on ">" hides the window once.
source "$(dirname "$0")/lib.sh"

desktop_start
program_start "$1"

for n in 1 2; do
    result=$([[ $n == 1 ]] && echo "Vâdø Dµvø" || echo "V4d0 Duv0")
    note "label $n: one click, then a double-click, give the same counters"
    before=$(counters)
    converts "Vado Duvo" "$result" click $(label $n)
    settle "$before" || fail "the counters did not change after one click"
    once=$SETTLED
    # Other figures in between, from the other hack label: two clicks on one place within the
    # double-click time are a double-click, whatever the test means by them.
    converts "xy" "xy" click $(label $((3 - n)))
    settle "$once" || fail "the counters did not change for another text"
    converts "Vado Duvo" "$result" click $(label $n) 1 2
    # The case command runs after every event of the double-click: its result on the
    # clipboard means that the counters show all that the double-click did.
    converts "abc" "ABC" click $(label 3)
    wait_for 5 counters_are "$once" || fail "a double-click on label $n ran its command twice"
done

note "a double-click on > hides the window, and it stays hidden"
click $((wx + 271)) $((wy + 124)) 1 2
wait_for 5 window_unmapped "$w" || fail "> did not hide the window"
kill -0 "$PROGRAM_PID" || fail "the program ended"
window_unmapped "$w" || fail "the window came back"
echo PASS
