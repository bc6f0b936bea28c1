# Sourced by the end-to-end scripts.
# start_x_server WORK [xvfb | dummy XORG_CONF]: a private X server on a free display; its pid goes
# to XVFB_PID, its display to DISPLAY and its output to WORK/xvfb.log. The server picks the
# display itself (-displayfd), which takes no lock file: under a parallel test run two servers
# have been seen to write the same number, one of them not reachable there. So a display counts
# as ours only once it answers and every socket listening for it belongs to the server we
# started; otherwise that server is stopped and another one started, five times at most.
# Returns 1 when none gave a display.
start_x_server() {
    local work=$1 kind=${2:-xvfb} conf=${3:-} attempt n
    for attempt in 1 2 3 4 5; do
        : >"$work/display"
        if [ "$kind" = dummy ]; then
            Xorg -noreset -nolisten tcp -config "$conf" -logfile "$work/xorg.log" \
                -displayfd 3 3>"$work/display" >"$work/xvfb.log" 2>&1 &
        else
            Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
                >"$work/xvfb.log" 2>&1 &
        fi
        XVFB_PID=$!
        for _ in $(seq 100); do
            n=""
            [ "$(wc -l <"$work/display")" -ge 1 ] && n=$(tr -dc '0-9' <"$work/display") # whole line
            if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1 && x_server_owns "$n"; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        echo "start_x_server: try $attempt gave no display of its own (display '${n}')" \
            >>"$work/xvfb-tries.log"
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    return 1
}

# Whether every socket listening for display $1 (the abstract one and the one in /tmp/.X11-unix)
# is open in the server in XVFB_PID, and there is at least one.
x_server_owns() {
    local inodes inode mine
    inodes=$(awk -v a="@/tmp/.X11-unix/X$1" -v f="/tmp/.X11-unix/X$1" \
        '$6 == "01" && ($8 == a || $8 == f) { print $7 }' /proc/net/unix)
    [ -n "$inodes" ] || return 1
    mine=$(find "/proc/$XVFB_PID/fd" -maxdepth 1 -lname 'socket:*' -printf '%l\n' 2>/dev/null)
    for inode in $inodes; do
        grep -qx "socket:\[$inode\]" <<<"$mine" || return 1
    done
}
