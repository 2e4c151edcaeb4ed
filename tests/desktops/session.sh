# What every test on a real desktop starts with; sourced first by each desktop's lib.sh.
#
# Desktops refuse to run as root, or fare badly. Run as root, the test starts over at once as
# nobody, in a session of its own, so that every process it starts can be found at its end, those
# that the session bus or the desktop started, maybe detached from their parent, included. Then
# ../desktop/lib.sh (its X11 helpers reach XWayland too) and sni.sh are sourced, and
# session_cleanup runs at the exit, after the desktop's own SESSION_CLEANUP function when the lib
# defines one.

tests=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
source "$tests/desktop/nobody.sh"
rerun_as_nobody --session "$tests/desktop/nobody.sh" "$tests/desktop/lib.sh" \
    "$tests/desktops/session.sh" "$tests/desktops/sni.sh" \
    "$(dirname "$(realpath "$0")")/lib.sh" -- "$@"
if [[ $(ps -o sid= -p $$) -ne $$ ]]; then
    exec setsid --wait bash "$(realpath "$0")" "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/../desktop/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sni.sh"

session_cleanup() {
    local i pid
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${DESKTOP_PIDS[i]}" 2>/dev/null
    done
    for pid in $(ps -o pid= -s $$); do
        [[ $pid != "$$" && $pid != "$BASHPID" ]] && kill "$pid" 2>/dev/null
    done
    [[ $(type -t SESSION_CLEANUP) == function ]] && SESSION_CLEANUP
    desktop_cleanup
}
trap session_cleanup EXIT
