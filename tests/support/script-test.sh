# Shared steps of the shell tests, sourced by them: failing, skipping, waiting, quitting the program.

fail() {
    echo "FAILED: $1"
    exit 1
}

# Skips the test (ctest's code 77) unless every tool named is installed.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is not installed: skipped"
            exit 77
        fi
    done
}

# The program's per-user folders (settings, recovery copies, caches, the
# scripts' folder) made private to this run, under the folder $1: never the
# user's own, where another run's recovery copies would be offered or taken.
use_private_user_folders() {
    mkdir -p "$1/home" "$1/config" "$1/state" "$1/cache" "$1/data" "$1/runtime" || fail "cannot make the user folders"
    chmod 700 "$1/runtime"
    HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_STATE_HOME=$1/state XDG_CACHE_HOME=$1/cache XDG_DATA_HOME=$1/data \
        XDG_RUNTIME_DIR=$1/runtime
    export HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
}

# Waits up to ten seconds, or the seconds given, for a file to appear.
wait_for() {
    for _ in $(seq $((${2:-10} * 5))); do
        [ -e "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

# Salir, the last item of the "Archivo" menu of window $1, must end process $2 within ten seconds.
# With no window manager the focus may have left with a dialog, so the window takes it first.
quit_with_salir() {
    xdotool windowfocus --sync "$1"
    xdotool key alt+a Up Return
    for _ in $(seq 50); do
        kill -0 "$2" 2>/dev/null || return 0
        sleep 0.2
    done
    kill "$2"
    fail "Salir did not end the program"
}
