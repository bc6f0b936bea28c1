#!/usr/bin/env bash
# The real config on a virtual X display, with the disk full: strace makes every flush of a file
# fail with ENOSPC. OK must leave Quelm.cfg as it was and no other file behind, show a warning
# box over the dialog, and keep the dialog open.
# Usage: config-save-e2e.sh BUILD_DIR. Exit 77 (skipped) when a tool or the program is missing.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SKIP=77
for tool in Xvfb xdpyinfo xdotool strace; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $SKIP; }
done
[ -x "$BUILD/config" ] || { echo "skipped: no config in $BUILD"; exit $SKIP; }

WORK=$(mktemp -d)
XVFB_PID=""
CONFIG_PID=""
cleanup() {
    [ -n "$CONFIG_PID" ] && kill -9 "$CONFIG_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

source "$(dirname "$0")/xserver.sh"
start_x_server "$WORK" || { echo "skipped: no virtual display"; exit $SKIP; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

cp "$BUILD/config" "$WORK/config"
OLD='\001\004\000\000\000\000\000\000\000\002\000\000\000' # sound, 1280x1024, 16 bits, 72 Hz
printf "$OLD" >"$WORK/Quelm.cfg"
(cd "$WORK" && exec strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=ENOSPC ./config) \
    >"$WORK/config.log" 2>&1 &
CONFIG_PID=$!

windows() { xdotool search --onlyvisible --name '^QuelmConfig$' 2>/dev/null; }
FAILURES=0
fail() { echo "FAILED: $*"; FAILURES=$((FAILURES + 1)); }

id=""
for _ in $(seq 100); do
    id=$(windows | head -n 1)
    [ -n "$id" ] && break
    sleep 0.2
done
[ -n "$id" ] || { echo "FAILED: config's dialog did not appear"; cat "$WORK/config.log"; exit 1; }
sleep 0.5
xdotool windowfocus "$id" key Return # OK
boxes=0
for _ in $(seq 50); do
    boxes=$(windows | wc -l)
    [ "$boxes" -ge 2 ] && break
    sleep 0.2
done
[ "$boxes" -ge 2 ] || fail "no warning box over the dialog"
kill -0 "$CONFIG_PID" 2>/dev/null || fail "config ended after the failed save"
[ "$(od -An -v -to1 "$WORK/Quelm.cfg" | tr -d ' \n')" = "$(printf "$OLD" | od -An -v -to1 | tr -d ' \n')" ] ||
    fail "Quelm.cfg changed: $(od -An -tx1 "$WORK/Quelm.cfg")"
leftovers=$(cd "$WORK" && ls Quelm.cfg.* 2>/dev/null)
[ -z "$leftovers" ] || fail "files left behind: $leftovers"

[ $FAILURES -eq 0 ] && echo "the failed save kept the file and the dialog"
[ $FAILURES -eq 0 ]
