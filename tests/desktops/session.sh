# What every test on a real desktop starts with; sourced first by each desktop's lib.sh.
#
# Desktops refuse to run as root, or fare badly. Run as root, the test starts over at once as
# nobody, in a session of its own, so that every process it starts can be found at its end, those
# that the session bus or the desktop started, maybe detached from their parent, included. Then
# ../desktop/lib.sh (its X11 helpers reach XWayland too) and sni.sh are sourced, and
# session_cleanup runs at the exit, after the desktop's own SESSION_CLEANUP function when the lib
# defines one.

if [[ $(id -u) == 0 ]]; then
    if ! command -v setpriv >/dev/null; then
        echo "SKIP: running as root, and setpriv (util-linux) is not there to drop to nobody" >&2
        exit 77
    fi
    as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all)
    script=$(realpath "$0")
    tests=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
    if ! "${as_nobody[@]}" test -r "$script" -a -r "$tests/desktop/lib.sh" \
        -a -r "$tests/desktops/session.sh" -a -r "$tests/desktops/sni.sh" \
        -a -r "$(dirname "$script")/lib.sh"; then
        echo "SKIP: nobody (65534) cannot read $script or the libraries in $tests" >&2
        exit 77
    fi
    if [[ -x ${1:-} ]] && ! "${as_nobody[@]}" test -x "$1"; then
        echo "SKIP: nobody (65534) cannot run $1; its build tree must be readable by all" >&2
        exit 77
    fi
    # XWayland's sockets live there; a system without a display server may lack it, and only
    # root may make it as X servers expect it.
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
    exec "${as_nobody[@]}" setsid --wait bash "$script" "$@"
fi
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
