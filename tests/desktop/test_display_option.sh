#!/usr/bin/env bash
# The display named on the command line ("-display NAME", or "--display NAME", as Qt reads it)
# is the one the program uses, whatever $DISPLAY says: unset, or naming another live display.
# The window shows there, and after the end the result pastes there, served by the keeper.
source "$(dirname "$0")/lib.sh"
VADODUVO=$1
desktop_start

# A second X server, which $DISPLAY names in the second case.
otherfile=$DESKTOP_TMP/other-display
exec {ofd}>"$otherfile"
Xvfb -displayfd "$ofd" -screen 0 640x480x24 -nolisten tcp >"$DESKTOP_TMP/xvfb-other.log" 2>&1 &
desktop_track $!
exec {ofd}>&-
wait_for 10 test -s "$otherfile" || fail "the second Xvfb did not start"
other=":$(head -n1 "$otherfile")"

for c in "-display unset" "--display $other"; do
    read -r option environment <<<"$c"
    note "$option $DISPLAY with DISPLAY $environment"
    if [[ $environment == unset ]]; then
        env -u DISPLAY "$VADODUVO" "$option" "$DISPLAY" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    else
        env DISPLAY="$environment" "$VADODUVO" "$option" "$DISPLAY" >"$DESKTOP_TMP/vadoduvo.log" 2>&1 &
    fi
    program_started $!
    converts "Vado Duvo" "Vâdø Dµvø" click $(label 1)
    clip_release
    exits_with_zero_after click $(label 6)
    clip_is "Vâdø Dµvø" ||
        fail "after the end the clipboard holds '$(timeout 10 xclip -selection clipboard -o)'"
done
echo PASS
