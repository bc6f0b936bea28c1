#!/usr/bin/env bash
# First run in a fresh folder: the viewer finds no "Quelm.cfg" and starts the real config; Enter
# in the dialog takes its defaults, the file appears holding them and the viewer opens 1024x768
# full screen in that mode; Escape ends it with exit code 0.
# Usage: config-e2e.sh BUILD_DIR. Exit 77 (skipped) when the runnable folder is not complete.
set -euo pipefail

build=$(cd "${1:?usage: config-e2e.sh BUILD_DIR}" && pwd)
EXPECTED=01020000000100000003000000 # sound on, 1024x768, 32 bits, 75 Hz

skip() {
    echo "SKIP: $*"
    exit 77
}
# To standard error, so that it also shows from inside $(...).
fail() {
    {
        echo "FAIL: $*"
        for log in "$work"/viewer.log "$work"/xvfb.log; do
            [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
        done
        echo "--- windows:"
        xdotool search --name . getwindowname %@ 2>/dev/null | sort -u | head -n 20 || true
    } >&2
    exit 1
}

viewer="$build/viewer"
config="$build/config"
[ -f "$viewer" ] && [ -x "$viewer" ] || skip "no viewer in $build"
[ -f "$config" ] && [ -x "$config" ] || skip "no config in $build"
[ -d "$build/data" ] || skip "no data/ in $build"
[ -f "$build/Korvana.pgn" ] || skip "no Korvana.pgn in $build"
for tool in Xvfb xdpyinfo xdotool xwininfo timeout; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
XVFB_PID=""
viewer_pid=""
cleanup() {
    set +e # a process that has already ended must not stop the clean-up
    [ -z "$viewer_pid" ] || kill "$viewer_pid" 2>/dev/null
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP # the clean-up also runs when the test is timed out

cp "$viewer" "$work/viewer"
cp "$config" "$work/config"
cp -r "$build/data" "$work/data"
cp "$build/Korvana.pgn" "$work/Korvana.pgn"
[ ! -e "$work/Quelm.cfg" ] || fail "the scratch folder already has a settings file"

source "$(dirname "$0")/xserver.sh"
start_x_server "$work" || fail "Xvfb gave no display of its own"
unset QT_QPA_PLATFORM SDL_VIDEODRIVER WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Prints the id of the shown window with this exact name once there is one; fails when the
# viewer ends first or after the given number of seconds.
wait_for_window() {
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended before showing \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\" within $2 s"
}

(cd "$work" && exec ./viewer) >"$work/viewer.log" 2>&1 &
viewer_pid=$!

dialog=$(wait_for_window QuelmConfig 20)
[ ! -e "$work/Quelm.cfg" ] || fail "the settings file exists before OK"
if xdotool search --name '^3D Chess$' >/dev/null 2>&1; then
    fail "the viewer opened its window while config was still open"
fi

timeout 10 xdotool windowfocus --sync "$dialog" || fail "the dialog did not take the focus"
xdotool key Return

for _ in $(seq 100); do
    [ -f "$work/Quelm.cfg" ] && [ "$(stat -c %s "$work/Quelm.cfg")" -eq 13 ] && break
    sleep 0.1
done
[ -f "$work/Quelm.cfg" ] || fail "Enter in config wrote no settings file"
got=$(od -An -tx1 -v "$work/Quelm.cfg" | tr -d ' \n')
[ "$got" = "$EXPECTED" ] || fail "the settings file holds $got, not $EXPECTED"

window=$(wait_for_window "3D Chess" 30)
size=""
for _ in $(seq 100); do
    size=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x "," y " " w "x" h}')
    [ "$size" = "0,0 1024x768" ] && break
    sleep 0.1
done
[ "$size" = "0,0 1024x768" ] || fail "the viewer's window is at $size, not 0,0 1024x768"
kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended on its own"

timeout 10 xdotool windowfocus --sync "$window" || fail "the viewer did not take the focus"
# Held down: the viewer looks at the keys once per frame, and a frame can take a while here.
xdotool keydown Escape
for _ in $(seq 200); do
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.1
done
xdotool keyup Escape 2>/dev/null || true
kill -0 "$viewer_pid" 2>/dev/null && fail "Escape did not end the viewer"
status=0
wait "$viewer_pid" || status=$?
viewer_pid=""
[ "$status" -eq 0 ] || fail "the viewer ended with exit code $status"
got=$(od -An -tx1 -v "$work/Quelm.cfg" | tr -d ' \n')
[ "$got" = "$EXPECTED" ] || fail "the viewer changed the settings file to $got"
echo "PASS: config wrote $EXPECTED and the viewer ran 1024x768 full screen"
