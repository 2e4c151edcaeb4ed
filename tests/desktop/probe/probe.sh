# Helpers of the probe's tests: start probes and talk to them over their standard input.
# Source after lib.sh. $PROBE is the probe executable.

declare -A PROBE_FD PROBE_TAG

# probe_start NAME ARGS...: starts a probe titled NAME and waits until its window shows.
probe_start() {
    local name=$1
    shift
    local dir=$DESKTOP_TMP/probe-${name// /_}
    mkdir -p "$dir"
    mkfifo "$dir/in"
    "$PROBE" --title "$name" "$@" <"$dir/in" >"$dir/out" 2>"$dir/err" &
    desktop_track $!
    local fd
    exec {fd}>"$dir/in"
    PROBE_FD[$name]=$fd
    PROBE_TAG[$name]=0
    wait_for 10 grep -qx ready "$dir/out" || fail "probe $name did not start: $(cat "$dir/err")"
    wait_for 10 window_visible "$name" || fail "probe $name shows no window"
}

probe_out() { echo "$DESKTOP_TMP/probe-${1// /_}/out"; }

# probe_cmd NAME COMMAND...: runs a command in the probe and waits until it is done.
probe_cmd() {
    local name=$1
    shift
    local tag=$((PROBE_TAG[$name] + 1))
    PROBE_TAG[$name]=$tag
    echo "$tag $*" >&"${PROBE_FD[$name]}"
    wait_for 20 grep -qx "ok $tag" "$(probe_out "$name")" || fail "probe $name did not do: $*"
}

# probe_send NAME COMMAND...: starts a command that opens a nested loop (a menu, a message
# box); its result shows in the output once the user has answered.
probe_send() {
    local name=$1
    shift
    local tag=$((PROBE_TAG[$name] + 1))
    PROBE_TAG[$name]=$tag
    echo "$tag $*" >&"${PROBE_FD[$name]}"
}

# probe_batch NAME COMMAND...: runs several commands, one to an argument, written at once so
# that the probe takes them all before its event loop runs again; waits until all are done.
probe_batch() {
    local name=$1 lines= tag
    shift
    for command; do
        tag=$((PROBE_TAG[$name] + 1))
        PROBE_TAG[$name]=$tag
        lines+="$tag $command"$'\n'
    done
    printf '%s' "$lines" >&"${PROBE_FD[$name]}"
    wait_for 20 grep -qx "ok $tag" "$(probe_out "$name")" || fail "probe $name did not do: $*"
}

# probe_said NAME REGEX: the probe printed a line matching REGEX (whole line).
probe_said() { grep -qxE "$2" "$(probe_out "$1")"; }

# probe_lines NAME REGEX: every printed line matching REGEX.
probe_lines() { grep -xE "$2" "$(probe_out "$1")"; }
