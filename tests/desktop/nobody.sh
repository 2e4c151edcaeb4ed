# Compositors and desktops refuse to run as root, or fare badly. Sourced by a test that runs as
# root, rerun_as_nobody starts the test over as nobody (65534) with its own arguments; it skips
# (77) when nobody cannot read the test and its libraries or run the executable under test (the
# test's first argument). As any other user it does nothing.

# rerun_as_nobody [--session] FILE... -- ARG...: FILE... are the libraries that the test sources,
# ARG... its arguments. --session starts it in a session of its own (setsid), and makes
# /tmp/.X11-unix for the XWayland that it starts, which only root may make as X servers expect it.
rerun_as_nobody() {
    [[ $(id -u) == 0 ]] || return 0
    local session=0 files=() file script
    [[ $1 == --session ]] && session=1 && shift
    while [[ $1 != -- ]]; do
        files+=("$1")
        shift
    done
    shift
    if ! command -v setpriv >/dev/null; then
        echo "SKIP: running as root, and setpriv (util-linux) is not there to drop to nobody" >&2
        exit 77
    fi
    local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all)
    script=$(realpath "$0")
    for file in "$script" "${files[@]}"; do
        "${as_nobody[@]}" test -r "$file" || {
            echo "SKIP: nobody (65534) cannot read $file" >&2
            exit 77
        }
    done
    if [[ -x ${1:-} ]] && ! "${as_nobody[@]}" test -x "$1"; then
        echo "SKIP: nobody (65534) cannot run $1; its build tree must be readable by all" >&2
        exit 77
    fi
    if ((session)); then
        [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
        exec "${as_nobody[@]}" setsid --wait bash "$script" "$@"
    fi
    exec "${as_nobody[@]}" bash "$script" "$@"
}
