#!/usr/bin/env bash
# The real viewer on a private X server: full screen in the file's mode, taps of the keys, the
# spin rate with and without shadows, the message boxes (windows with their text), exit codes,
# the frame-rate line, and the start of config when there is no settings file.
# Usage: viewer_e2e.sh <build folder> [xvfb|dummy]. Exit 77 (skipped) when a tool or the program
# is missing. "dummy" runs on the X.Org dummy driver with its own xorg.conf, whose modes are all
# 60 Hz like a laptop panel's; Xvfb reports no refresh rate at all.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SERVER=${2:-xvfb}
HERE=$(cd "$(dirname "$0")" && pwd)
SKIP=77

program_in() { # the runnable file $2 of folder $1, or its copy inside a build folder of that name
    if [ -f "$1/$2" ] && [ -x "$1/$2" ]; then echo "$1/$2"
    elif [ -f "$1/$2/$2" ] && [ -x "$1/$2/$2" ]; then echo "$1/$2/$2"
    fi
}

for tool in xdotool xdpyinfo xwininfo import convert compare python3 timeout; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $SKIP; }
done
VIEWER=$(program_in "$BUILD" viewer)
CONFIG=$(program_in "$BUILD" config)
[ -n "$VIEWER" ] || { echo "skipped: no viewer in $BUILD"; exit $SKIP; }
[ -f "$BUILD/Korvana.pgn" ] || { echo "skipped: no Korvana.pgn in $BUILD"; exit $SKIP; }

WORK=$(mktemp -d)
XVFB_PID=""
VIEWER_PID=""
cleanup() {
    [ -n "$VIEWER_PID" ] && kill -9 "$VIEWER_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP # so that a stopped test still cleans up

# --- the display -------------------------------------------------------------------------------
dummy_conf() { # 60 Hz modelines only; the driver adds a few sizes of its own, none of ours
    cat <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "panel"
    HorizSync 28.0-80.0
    VertRefresh 48.0-75.0
    Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "panel"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768" "800x600" "640x480"
        Virtual 1024 768
    EndSubSection
EndSection
EOF
}

source "$HERE/xserver.sh"
start_xvfb() {
    if [ "$SERVER" = dummy ]; then
        dummy_conf >"$WORK/xorg.conf"
        start_x_server "$WORK" dummy "$WORK/xorg.conf"
    else
        start_x_server "$WORK"
    fi
}
if [ "$SERVER" = dummy ]; then
    command -v Xorg >/dev/null || { echo "skipped: Xorg is not installed"; exit $SKIP; }
    [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
        { echo "skipped: the X.Org dummy driver is not installed"; exit $SKIP; }
    command -v xrandr >/dev/null || { echo "skipped: xrandr is not installed"; exit $SKIP; }
else
    command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit $SKIP; }
fi
start_xvfb || {
    echo "skipped: no $SERVER X server could be started"
    cat "$WORK/xvfb.log"
    exit $SKIP
}
unset WAYLAND_DISPLAY
if [ "$SERVER" = dummy ]; then
    echo "dummy X server on $DISPLAY; its modes:"
    xrandr | grep -E '^ +[0-9]+x[0-9]+ '
fi

# --- the runnable folder -----------------------------------------------------------------------
MODELS=(Tournament_w_Pawn Tournament_w_Knight Tournament_w_Rook Tournament_w_Bishop
        Tournament_w_King Tournament_w_Queen Tournament_b_Pawn Tournament_b_Knight
        Tournament_b_Rook Tournament_b_Bishop Tournament_b_King Tournament_b_Queen
        Tournament_TournamentBoard Tournament_Table Tournament_Clock Tournament_Clock_Plunger
        Tournament_Clock_Secondhand Tournament_Clock_Minutehand)
DATA="$BUILD/data"
for m in "${MODELS[@]}"; do
    if [ ! -f "$DATA/$m.ms3d" ]; then
        echo "note: $BUILD/data lacks the models; using plain stand-in boxes"
        DATA="$WORK/standin-data"
        python3 "$HERE/standin-models.py" "$DATA" || exit 1
        break
    fi
done

new_folder() { # a scratch copy of the runnable folder; prints its path
    local dir
    dir=$(mktemp -d "$WORK/run.XXXXXX")
    cp "$VIEWER" "$dir/viewer"
    [ -n "$CONFIG" ] && cp "$CONFIG" "$dir/config"
    cp -r "$DATA" "$dir/data"
    cp "$BUILD/Korvana.pgn" "$dir/Korvana.pgn"
    echo "$dir"
}

settings() { # the 13 bytes of Quelm.cfg: sound, resolution, depth and refresh index (0..127)
    printf "\\$(printf %03o "$1")\\$(printf %03o "$2")\\000\\000\\000\\$(printf %03o "$3")\\000\\000\\000\\$(printf %03o "$4")\\000\\000\\000"
}

# --- driving the viewer ------------------------------------------------------------------------
RUN=""       # folder of the current case
RC=""        # exit code of the last viewer run
SAW_WINDOW=0 # 1 once the viewer's window was seen in this run

start_viewer() {
    RUN=$1
    SAW_WINDOW=0
    (cd "$RUN" && exec ./viewer) >"$RUN/stdout.txt" 2>"$RUN/stderr.txt" &
    VIEWER_PID=$!
}

# The viewer's window once it is mapped: keys reach it from then on. Its title names the game
# playing and ends in the program's name.
viewer_window() { xdotool search --onlyvisible --name '3D Chess$' 2>/dev/null | head -1; }

# The message boxes on the screen, one "id caption" per line. SDL names its boxes in UTF-8,
# which xdotool's name search does not see, so the window tree is read instead.
boxes() {
    xwininfo -root -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(Error\|SHUTDOWN ERROR\|WAIT FOR CONFIG ERROR\)".*/\1 \2/p'
}

# A box waits for OK: each one is photographed once, noted in $RUN/boxes.txt with its caption and
# geometry, and answered with Return so the run goes on.
answer_boxes() {
    local id caption
    while read -r id caption; do
        [ -n "$id" ] || continue
        if ! grep -q "^$id " "$RUN/boxes.txt" 2>/dev/null; then
            sleep 0.3 # let it draw its text
            echo "$id $(xwininfo -id "$id" | awk '/-geometry/ { print $2 }') $caption" \
                >>"$RUN/boxes.txt"
            import -window root "$RUN/box-$id.png" 2>/dev/null
        fi
        xdotool windowfocus "$id" key Return 2>/dev/null
    done <<<"$(boxes)"
}

poll() { # one look at the running viewer
    [ -n "$(viewer_window)" ] && SAW_WINDOW=1
    answer_boxes
}

wait_exit() { # seconds; sets RC, or kills the viewer and fails
    local deadline=$((SECONDS + $1))
    while kill -0 "$VIEWER_PID" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ]; then
            kill -9 "$VIEWER_PID" 2>/dev/null
            wait "$VIEWER_PID" 2>/dev/null
            VIEWER_PID=""
            echo "viewer did not end within $1 s"
            return 1
        fi
        poll
        sleep 0.1
    done
    wait "$VIEWER_PID"
    RC=$?
    VIEWER_PID=""
    return 0
}

wait_window() { # seconds; true once the viewer's window is there
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        poll
        [ $SAW_WINDOW -eq 1 ] && return 0
        kill -0 "$VIEWER_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

wait_lines() { # file, count, seconds: true once the file has at least that many lines
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ]; do
        [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# A plain tap: pressed and released at once, as a quick finger does; the viewer keeps each press
# until its key step has seen it.
tap() { xdotool key "$1"; }

quit_with_escape() { # one tap; sets RC
    tap Escape
    wait_exit "$1"
}

# The box of caption $1 was a window on the X server, and its part of the screen shows more than
# a blank rectangle (its text and button); its picture is left in $RUN for a look.
box_shown() {
    local line geometry
    line=$(grep -m1 " $1\$" "$RUN/boxes.txt" 2>/dev/null) || return 1
    geometry=$(cut -d' ' -f2 <<<"$line")
    echo "box \"$1\": window $(cut -d' ' -f1 <<<"$line"), $geometry"
    convert "$RUN/box-$(cut -d' ' -f1 <<<"$line").png" -crop "$geometry" +repage "$RUN/box.png" || return 1
    # E2E_PICTURES names a folder that keeps the pictures of the boxes for a look.
    [ -n "${E2E_PICTURES:-}" ] && cp "$RUN/box.png" "$E2E_PICTURES/$SERVER-$(basename "$RUN")-box.png"
    [ "$(convert "$RUN/box.png" -format '%k' info:)" -ge 3 ]
}

shot() { import -window root "$1"; }
centre_stats() { convert "$1" -crop 512x384+256+192 +repage -format '%[fx:mean] %k' info:; }
changed_pixels() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# --- the cases ---------------------------------------------------------------------------------
FAILURES=0
check() { # message, condition...
    local what=$1
    shift
    if "$@"; then return 0; fi
    echo "FAILED: $what"
    return 1
}
ended_ok() { [ "$RC" = "0" ]; }
ended_failed() { [ -n "$RC" ] && [ "$RC" != "0" ]; }
no_window_seen() { [ $SAW_WINDOW -eq 0 ]; }
no_fps_file() { [ ! -e "$RUN/fps.txt" ]; }
told() { grep -qF -- "$1" "$RUN/stderr.txt"; }

finish_case() { # name, result
    if [ "$2" -eq 0 ]; then
        echo "ok: $1"
    else
        FAILURES=$((FAILURES + 1))
        echo "--- $1: viewer stderr"
        cat "$RUN/stderr.txt" 2>/dev/null
        [ -n "$VIEWER_PID" ] && kill -9 "$VIEWER_PID" 2>/dev/null && wait "$VIEWER_PID" 2>/dev/null
        VIEWER_PID=""
    fi
}

LAST_SHOT=""
key_changes_picture() { # key, picture before, pixels that must change; leaves LAST_SHOT
    local try change shot_file before=$2
    for try in 1 2 3 4; do
        tap "$1"
        sleep 0.5
        shot_file="$RUN/$1-$try.png"
        shot "$shot_file"
        change=$(changed_pixels "$before" "$shot_file")
        echo "changed pixels after $1 ($try): $change"
        LAST_SHOT=$shot_file
        [ "$change" -gt "$3" ] && return 0
        before=$shot_file
        sleep 1 # let the key delay run out
    done
    return 1
}

case_full_run() {
    local dir stats mean colours base step
    dir=$(new_folder)
    settings 1 2 1 3 >"$dir/Quelm.cfg" # config's defaults: 1024 x 768, 32 bits, 75 Hz
    start_viewer "$dir"
    check "the window opens with the default settings" wait_window 60 || return 1
    check "game 1 is logged" wait_lines "$dir/lastgameplayed.txt" 1 10 || return 1
    sleep 1.5

    shot "$dir/a.png"
    stats=$(centre_stats "$dir/a.png")
    mean=${stats% *}
    colours=${stats#* }
    echo "centre: mean brightness $mean, $colours colours"
    check "the board and pieces are drawn (mean $mean, $colours colours)" \
        python3 -c "import sys; sys.exit(0 if $mean > 0.05 and $colours >= 6 else 1)" || return 1

    tap Return
    check "a tap of Enter loads game 2" wait_lines "$dir/lastgameplayed.txt" 2 3 || return 1
    check "the second log line is game 2" grep -q "Game 2 of" <(sed -n 2p "$dir/lastgameplayed.txt") ||
        return 1

    # What changes on its own in 0.5 s (the moving piece, the clock) is the yardstick.
    sleep 1
    shot "$dir/b.png"
    sleep 0.5
    shot "$dir/c.png"
    base=$(changed_pixels "$dir/b.png" "$dir/c.png")
    step=$((2 * base + 500))
    echo "changed pixels on its own in 0.5 s: $base"
    check "T changes the picture" key_changes_picture t "$dir/c.png" "$step" || return 1
    sleep 2 # T's key delay
    check "S changes the picture" key_changes_picture s "$LAST_SHOT" "$step" || return 1

    check "a tap of Escape ends the viewer" quit_with_escape 15 || return 1
    check "Escape gives exit code 0 (got $RC)" ended_ok || return 1
    check "one frame-rate line" [ "$(grep -c '^FPS: ' "$dir/fps.txt")" -eq 1 ] || return 1
    check "the line is FPS: %f with CR LF" grep -qE $'^FPS: [0-9]+\\.[0-9]{6}\r$' "$dir/fps.txt" ||
        return 1
}

# Degrees a second the view turns: the spin angle grown between two shots from above, 6 s apart
# (less than a turn at 30 degrees a second). A shot grabs the screen as it starts and then takes
# its time to write the file, so the times are taken as each shot starts.
spin_rate() { # file prefix; prints the rate
    local t0 t1 degrees
    t0=$(date +%s%N)
    shot "$1-a.png"
    sleep 6
    t1=$(date +%s%N)
    shot "$1-b.png"
    degrees=$(python3 "$HERE/spin-angle.py" "$1-a.png" "$1-b.png") || return 1
    awk -v d="$degrees" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", d / ((b - a) / 1e9) }'
}

# The spin is counted in timer steps; the frame must not slow the timer, so the view turns as fast
# with shadows as without, though the frames take longer.
case_spin_rate() {
    local dir i on off
    dir=$(new_folder)
    settings 1 2 1 3 >"$dir/Quelm.cfg"
    # A game that is over after one move: from then on only the spin moves the picture.
    printf '[Event "e"]\n[Site "s"]\n[Date "d"]\n[Round "1"]\n[White "w"]\n[Black "b"]\n[Result "1-0"]\n\n1. e4 1-0\n\n' \
        >"$dir/Korvana.pgn"
    start_viewer "$dir"
    check "the window opens" wait_window 60 || return 1
    # Down held until the picture stops changing: tilt 90, straight from above, and the game over.
    xdotool keydown Down
    sleep 3
    for i in $(seq 15); do
        shot "$dir/tilt-a.png"
        sleep 1
        shot "$dir/tilt-b.png"
        [ "$(changed_pixels "$dir/tilt-a.png" "$dir/tilt-b.png")" -lt 2000 ] && break
    done
    xdotool keyup Down
    for i in 1 2 3; do # spin speed 0.3: 30 degrees a second at 1000 timer steps
        tap Right
        sleep 0.1
    done
    sleep 1
    on=$(spin_rate "$dir/shadows") || return 1
    tap s # half-transparent shadows to none
    sleep 1
    off=$(spin_rate "$dir/plain") || return 1
    echo "spin: $on degrees a second with shadows, $off without"
    check "the view turns ($on, $off degrees a second)" \
        python3 -c "import sys; sys.exit(0 if $on > 5 and $off > 5 else 1)" || return 1
    check "the spin is as fast with shadows as without ($on against $off)" \
        python3 -c "import sys; sys.exit(0 if abs($on / $off - 1) <= 0.1 else 1)" || return 1
    check "a tap of Escape ends the viewer" quit_with_escape 15 || return 1
}

case_missing_mode() {
    local dir
    dir=$(new_folder)
    settings 1 5 1 7 >"$dir/Quelm.cfg" # 1600 x 1200: not a mode of this display
    start_viewer "$dir"
    check "the viewer ends" wait_exit 15 || return 1
    check "a refused mode gives a non-zero exit code (got $RC)" ended_failed || return 1
    check "the window message is written" told "SHUTDOWN ERROR: AHH... It blew up creating the window!" ||
        return 1
    check "the window message box is shown" box_shown "SHUTDOWN ERROR" || return 1
    check "no window appeared" no_window_seen || return 1
    check "no frame-rate line" no_fps_file || return 1
}

case_missing_model() {
    local dir
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    rm "$dir/data/Tournament_Clock_Plunger.ms3d"
    start_viewer "$dir"
    check "the viewer ends" wait_exit 15 || return 1
    check "a missing model ends with exit code 0 (got $RC)" ended_ok || return 1
    check "the model message is written" told 'Error: Couldn'"'"'t load the model data\model.ms3d' ||
        return 1
    check "the model message box is shown" box_shown "Error" || return 1
    check "no window appeared" no_window_seen || return 1
    check "no frame-rate line" no_fps_file || return 1
}

case_missing_game_file() {
    local dir
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    rm "$dir/Korvana.pgn"
    start_viewer "$dir"
    check "the viewer ends" wait_exit 20 || return 1
    check "no game file gives a non-zero exit code (got $RC)" ended_failed || return 1
    check "the game-file message is written" told "Error: Couldn't open the game file Korvana.pgn" ||
        return 1
    check "the game-file message box is shown" box_shown "Error" || return 1
    check "no game is logged" [ ! -e "$dir/lastgameplayed.txt" ] || return 1
    check "no resume file is written" [ ! -e "$dir/Korvana.rsm" ] || return 1
    check "no frame-rate line" no_fps_file || return 1
}

standin_config() { # folder, resolution index: a config that takes its time, then writes the file
    cat >"$1/config" <<EOF
#!/bin/sh
sleep 1
printf '%s\n' "\$0" > config-ran
printf '$(settings 0 "$2" 1 7 | od -An -v -to1 | tr -s ' ' | sed 's/ /\\/g')' > Quelm.cfg
EOF
    chmod +x "$1/config"
}

case_config_then_refused_mode() {
    local dir
    dir=$(new_folder)
    standin_config "$dir" 5 # asks for 1600 x 1200 after a second
    start_viewer "$dir"
    sleep 0.5
    check "the viewer waits for config" kill -0 "$VIEWER_PID" || return 1
    check "config has not written yet" [ ! -e "$dir/Quelm.cfg" ] || return 1
    check "the viewer ends" wait_exit 15 || return 1
    check "config ran from the viewer's folder" [ "$(cat "$dir/config-ran" 2>/dev/null)" = "./config" ] ||
        return 1
    # Without the wait the viewer would have found no file and opened 1024 x 768.
    check "the mode config wrote is the one asked for" told "AHH... It blew up creating the window!" ||
        return 1
    check "non-zero exit code (got $RC)" ended_failed || return 1
    check "no window appeared" no_window_seen || return 1
}

case_config_then_run() {
    local dir
    dir=$(new_folder)
    standin_config "$dir" 2
    start_viewer "$dir"
    check "the window opens in the mode config wrote" wait_window 60 || return 1
    check "config ran" [ -e "$dir/config-ran" ] || return 1
    check "Escape ends the viewer" quit_with_escape 15 || return 1
    check "exit code 0 (got $RC)" ended_ok || return 1
    check "one frame-rate line" [ "$(grep -c '^FPS: ' "$dir/fps.txt")" -eq 1 ] || return 1
}

case_real_config() {
    local dir id deadline
    dir=$(new_folder)
    start_viewer "$dir"
    deadline=$((SECONDS + 20))
    id=""
    while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --name '^QuelmConfig$' 2>/dev/null | head -1)
        sleep 0.2
    done
    check "config's dialog appears" [ -n "$id" ] || return 1
    check "no viewer window while config is open" no_window_seen || return 1
    sleep 0.5
    xdotool windowfocus "$id" key Return # OK
    check "the viewer opens after OK" wait_window 60 || return 1
    check "config wrote the 13-byte file" [ "$(wc -c <"$dir/Quelm.cfg")" -eq 13 ] || return 1
    check "Escape ends the viewer" quit_with_escape 15 || return 1
    check "exit code 0 (got $RC)" ended_ok || return 1
}

identical() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = "0" ]; }
not_identical() { ! identical "$1" "$2"; }
clock_region() { convert "$1" -crop 180x130+815+320 +repage "$2"; } # the clock at the start view

# The keys for watching: P stops everything that runs on game time and starts it again, I shows
# the caption, Backspace and Home load the previous game and this game again; the title names
# the players.
case_watch_keys() {
    local dir white black title games line try
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    start_viewer "$dir"
    check "the window opens" wait_window 60 || return 1
    check "game 1 is logged" wait_lines "$dir/lastgameplayed.txt" 1 10 || return 1
    line=$(sed -n 1p "$dir/lastgameplayed.txt")
    white=$(grep -o 'White "[^"]*"' <<<"$line" | cut -d'"' -f2)
    black=$(grep -o 'Black "[^"]*"' <<<"$line" | cut -d'"' -f2)
    for try in $(seq 50); do # set with the first frame
        title=$(xdotool getwindowname "$(viewer_window)" 2>/dev/null)
        [ "${title#"$white - $black"}" != "$title" ] && break
        sleep 0.1
    done
    echo "title: $title"
    check "the title names the players" [ "${title#"$white - $black"}" != "$title" ] || return 1
    sleep 3 # white's first move has landed and the clock faces run

    tap p
    sleep 0.5
    shot "$dir/p1.png"
    sleep 1
    shot "$dir/p2.png"
    check "after P two pictures a second apart are the same" identical "$dir/p1.png" "$dir/p2.png" ||
        return 1
    tap p
    sleep 0.5
    shot "$dir/r1.png"
    sleep 1
    shot "$dir/r2.png"
    clock_region "$dir/r1.png" "$dir/c1.png"
    clock_region "$dir/r2.png" "$dir/c2.png"
    check "after P again the clock faces move" not_identical "$dir/c1.png" "$dir/c2.png" || return 1

    local change
    check "I shows the caption" key_changes_picture i "$dir/r2.png" 2000 || return 1
    convert "$dir/r2.png" -crop 512x200+0+0 +repage "$dir/corner-before.png"
    convert "$LAST_SHOT" -crop 512x200+0+0 +repage "$dir/corner.png"
    change=$(changed_pixels "$dir/corner-before.png" "$dir/corner.png")
    echo "changed pixels in the top-left corner: $change"
    check "the caption is in the top-left corner" [ "$change" -gt 1000 ] || return 1
    # E2E_PICTURES names a folder that keeps the screenshot with the caption for a look.
    [ -n "${E2E_PICTURES:-}" ] && cp "$LAST_SHOT" "$E2E_PICTURES/$SERVER-caption.png"

    games=$(grep -c '^\[Event ' "$dir/Korvana.pgn")
    tap BackSpace
    check "Backspace from game 1 loads the last game" \
        wait_lines "$dir/lastgameplayed.txt" 2 5 || return 1
    check "... game $games of $games" \
        grep -q "Game $games of $games " <(sed -n 2p "$dir/lastgameplayed.txt") || return 1
    sleep 0.5 # Backspace's delay
    tap Home
    check "Home loads the same game again" wait_lines "$dir/lastgameplayed.txt" 3 5 || return 1
    check "... game $games of $games" \
        grep -q "Game $games of $games " <(sed -n 3p "$dir/lastgameplayed.txt") || return 1

    check "Escape ends the viewer" quit_with_escape 15 || return 1
    check "exit code 0 (got $RC)" ended_ok || return 1
}


# Something else than a regular file as the game file: refused at once, as a missing one is.
special_game_file() { # how: fifo | devzero
    local dir
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    rm "$dir/Korvana.pgn"
    case $1 in
    fifo) mkfifo "$dir/Korvana.pgn" ;;
    devzero) ln -s /dev/zero "$dir/Korvana.pgn" ;;
    esac
    start_viewer "$dir"
    check "the viewer ends" wait_exit 20 || return 1
    check "a non-zero exit code (got $RC)" ended_failed || return 1
    check "the game-file message is shown" told "Error: Couldn't open the game file Korvana.pgn" ||
        return 1
}
case_fifo_game_file() { special_game_file fifo; }
case_game_file_linked_to_dev_zero() { special_game_file devzero; }

# A FIFO as the settings file, a model or a texture: never waited for.
case_fifo_settings_model_texture() {
    local dir
    dir=$(new_folder)
    mkfifo "$dir/Quelm.cfg" # there but unreadable: the defaults, config not started
    rm "$dir/data/Tournament_Table.bmp" 2>/dev/null
    mkfifo "$dir/data/Tournament_Table.bmp" # no texture: the table in its colours
    start_viewer "$dir"
    check "the window opens in the default mode" wait_window 60 || return 1
    check "config was not started" [ ! -e "$dir/config-ran" ] || return 1
    check "Escape ends the viewer" quit_with_escape 15 || return 1
    check "exit code 0 (got $RC)" ended_ok || return 1
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    rm "$dir/data/Tournament_Clock.ms3d"
    mkfifo "$dir/data/Tournament_Clock.ms3d"
    start_viewer "$dir"
    check "the viewer ends" wait_exit 15 || return 1
    check "the model message is shown" told 'Error: Couldn'"'"'t load the model data\model.ms3d' ||
        return 1
}

# A stop signal while the start-up scan reads a game file of a terabyte (a sparse file: no disk
# used, minutes to read): the viewer ends at once, through its teardown, with exit code 0.
stop_during_scan() { # signal
    local dir
    dir=$(new_folder)
    settings 1 2 1 7 >"$dir/Quelm.cfg"
    rm "$dir/Korvana.pgn"
    truncate -s 1T "$dir/Korvana.pgn" || { echo "note: no sparse files here"; return 0; }
    start_viewer "$dir"
    check "the window opens" wait_window 60 || return 1
    sleep 0.5 # well inside the scan
    kill -"$1" "$VIEWER_PID"
    check "SIG$1 ends the viewer during the scan" wait_exit 10 || return 1
    check "exit code 0 (got $RC)" ended_ok || return 1
}
case_sigterm_during_the_scan() { stop_during_scan TERM; }
case_sigint_during_the_scan() { stop_during_scan INT; }

run_case() { # E2E_ONLY, when set, names the one case to run
    local result
    [ -n "${E2E_ONLY:-}" ] && [ "$1" != "$E2E_ONLY" ] && return 0
    "$1"
    result=$?
    finish_case "$1" $result
}

run_case case_full_run
run_case case_watch_keys
run_case case_spin_rate
run_case case_missing_mode
run_case case_missing_model
run_case case_missing_game_file
run_case case_config_then_refused_mode
run_case case_config_then_run
if [ -n "$CONFIG" ]; then run_case case_real_config; else echo "note: no config program built"; fi
run_case case_fifo_game_file
run_case case_game_file_linked_to_dev_zero
run_case case_fifo_settings_model_texture
run_case case_sigterm_during_the_scan
run_case case_sigint_during_the_scan

[ $FAILURES -eq 0 ] && echo "all viewer end-to-end cases passed"
[ $FAILURES -eq 0 ]
