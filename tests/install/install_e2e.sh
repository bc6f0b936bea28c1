#!/usr/bin/env bash
# The installed programs: `cmake --install` into a scratch prefix (its path with a space), then,
# started from another folder on a virtual X display, the launcher's first start (the installed
# config, the game file copied into the user's folder) and the viewer's options: --window with a
# game file by path, F11, --next-after, --game; and the command lines of both programs.
# Usage: install_e2e.sh <build folder>. Exit 77 (skipped) when a tool is missing.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SKIP=77
for tool in cmake Xvfb xdotool xdpyinfo xprop import convert python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $SKIP; }
done
[ -x "$BUILD/viewer" ] && [ -x "$BUILD/config" ] || { echo "skipped: no programs in $BUILD"; exit $SKIP; }

WORK=$(mktemp -d)
XVFB_PID=""
WM_PID=""
RUN_PID=""
cleanup() {
    [ -n "$RUN_PID" ] && kill -9 "$RUN_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

source "$(dirname "$0")/checks.sh"

# --- the install --------------------------------------------------------------------------------
PREFIX="$WORK/pre fix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; echo "FAILED: cmake --install"; exit 1; }
BIN="$PREFIX/bin"
for f in bin/viewer bin/config bin/chess3d share/chess3d/Korvana.pgn \
    share/chess3d/data/Tournament_TournamentBoard.ms3d share/applications/chess3d.desktop \
    share/icons/hicolor/64x64/apps/chess3d.png share/man/man6/viewer.6.gz share/man/man6/config.6.gz; do
    check "installed: $f" [ -f "$PREFIX/$f" ]
done
for tool in replay snapshot genmodels makeicon; do
    check "the developer tool $tool stays out of the install" [ ! -e "$BIN/$tool" ]
done

# --- the command lines, no display needed -------------------------------------------------------
unset DISPLAY WAYLAND_DISPLAY
ELSEWHERE="$WORK/elsewhere" # the folder every run below starts from
mkdir -p "$ELSEWHERE"
cd "$ELSEWHERE" || exit 1
for program in viewer config; do
    out=$("$BIN/$program" --help 2>&1)
    rc=$?
    check "$program --help: exit 0 (got $rc)" [ "$rc" -eq 0 ]
    check "$program --help prints the usage" grep -q "^Usage: $program " <<<"$out"
    out=$("$BIN/$program" --version 2>&1)
    check "$program --version: '$out'" grep -qE "^$program \(3D Chess\) [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out"
    out=$("$BIN/$program" --no-such-option 2>&1)
    rc=$?
    check "$program with an unknown option: exit 2 (got $rc)" [ "$rc" -eq 2 ]
    check "$program names the unknown option: '$out'" \
        grep -qF "$program: unknown option '--no-such-option'" <<<"$out"
done
out=$("$BIN/viewer" --game none 2>&1)
rc=$?
check "viewer --game none: exit 2 (got $rc)" [ "$rc" -eq 2 ]
check "viewer --game none says why: '$out'" grep -q "needs a game number" <<<"$out"
check "no file was written by the command lines" [ -z "$(ls -A "$ELSEWHERE")" ]
# The launcher's folder: a relative XDG_DATA_HOME counts as none; without an absolute HOME either
# it stops with a message.
XDG_DATA_HOME=relative HOME="$WORK/home two" "$BIN/chess3d" --version >/dev/null
check "a relative XDG_DATA_HOME is ignored for ~/.local/share" \
    [ -f "$WORK/home two/.local/share/chess3d/Korvana.pgn" ]
check "nothing made under the relative name" [ ! -e "$ELSEWHERE/relative" ]
out=$(env -u XDG_DATA_HOME HOME=relative "$BIN/chess3d" --version 2>&1)
rc=$?
check "no absolute folder at all: exit 1 (got $rc)" [ "$rc" -eq 1 ]
check "no absolute folder at all: said so ('$out')" grep -q "names an absolute folder" <<<"$out"

# --- the display --------------------------------------------------------------------------------
source "$(dirname "$0")/../e2e/xserver.sh"
start_x_server "$WORK" || { echo "skipped: no virtual display could be started"; exit $SKIP; }
# Switching to full screen on a desktop is the window manager's part of the work.
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    wait_for_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for _ in $(seq 50); do wait_for_wm && break; sleep 0.1; done
else
    echo "note: openbox is not installed; F11 is not tried"
fi

settings() { # Quelm.cfg: sound, resolution, depth, refresh index (0..127)
    printf "\\$(printf %03o "$1")\\$(printf %03o "$2")\\000\\000\\000\\$(printf %03o "$3")\\000\\000\\000\\$(printf %03o "$4")\\000\\000\\000"
}
# A window by its whole name; the viewer's by the end of its title, which first names the game.
window_named() {
    local pattern="^$1\$"
    [ "$1" = "3D Chess" ] && pattern="3D Chess\$"
    xdotool search --name "$pattern" 2>/dev/null | head -1
}
wait_for() { # seconds, command...: true once the command succeeds
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}
has_window() { [ -n "$(window_named "$1")" ]; }
line_count_at_least() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }
size_of() { xdotool getwindowgeometry "$(window_named '3D Chess')" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(size_of)" = "$1" ]; }
full_screen() { xprop -id "$(window_named '3D Chess')" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
not_full_screen() {
    local state
    state=$(xprop -id "$(window_named '3D Chess')" _NET_WM_STATE 2>/dev/null) &&
        ! grep -q _NET_WM_STATE_FULLSCREEN <<<"$state"
}
start() { # folder, command...: runs it in the folder, output in folder/out.txt
    local dir=$1
    shift
    (cd "$dir" && exec "$@") >"$dir/out.txt" 2>&1 &
    RUN_PID=$!
}
quit_with_escape() { # true once the run has ended with exit code 0
    local rc
    xdotool keydown Escape
    wait_for 15 bash -c "! kill -0 $RUN_PID 2>/dev/null"
    xdotool keyup Escape
    kill -0 "$RUN_PID" 2>/dev/null && { kill -9 "$RUN_PID"; RUN_PID=""; return 1; }
    wait "$RUN_PID"
    rc=$?
    RUN_PID=""
    [ "$rc" -eq 0 ]
}
centre_drawn() { # the board and pieces are in the centre of a screenshot
    import -window root "$1"
    local stats
    stats=$(convert "$1" -crop 512x384+256+192 +repage -format '%[fx:mean] %k' info:)
    echo "centre of $(basename "$1"): mean brightness ${stats% *}, ${stats#* } colours"
    python3 -c "import sys; sys.exit(0 if ${stats% *} > 0.05 and ${stats#* } >= 6 else 1)"
}
tell_run() { echo "--- output of the run in $1:"; cat "$1/out.txt"; }

# 1. The launcher's first start: a fresh user whose data folder has a space and a quote in its
#    path; no settings yet, so the installed config comes first (found beside the viewer).
export HOME="$WORK/home"
export XDG_DATA_HOME="$WORK/data home/it's"
USER_DIR="$XDG_DATA_HOME/chess3d"
mkdir -p "$HOME"
start "$ELSEWHERE" "$BIN/chess3d"
if check "the installed config's dialog appears" wait_for 20 has_window QuelmConfig; then
    xdotool windowfocus "$(window_named QuelmConfig)" key Return
    check "the viewer opens after OK" wait_for 25 has_window '3D Chess'
    check "game 1 of the shipped file is logged in the user's folder" \
        wait_for 10 line_count_at_least "$USER_DIR/lastgameplayed.txt" 1
    check "the log line names Korvana.pgn" grep -q '^GameFile:Korvana.pgn Game 1 of 16 ' \
        "$USER_DIR/lastgameplayed.txt"
    sleep 1.5
    check "the installed models and textures are drawn" centre_drawn "$WORK/first.png"
    check "the full screen has the settings' size" size_is 1024x768
    if [ -n "$WM_PID" ]; then
        check "full screen, as the window manager sees it" wait_for 5 full_screen
        xdotool key F11
        check "F11: a window" wait_for 5 not_full_screen
        xdotool key F11
        check "F11 again: full screen" wait_for 5 full_screen
    fi
    check "Escape ends it with exit code 0" quit_with_escape || tell_run "$ELSEWHERE"
fi
check "the shipped games were copied into the user's folder" \
    cmp -s "$USER_DIR/Korvana.pgn" "$PREFIX/share/chess3d/Korvana.pgn"
check "config wrote its settings there" [ "$(wc -c <"$USER_DIR/Quelm.cfg" 2>/dev/null)" = 13 ]
check "the frame rate went there" grep -q '^FPS: ' "$USER_DIR/fps.txt"
check "nothing was written in the folder it was started from" \
    [ "$(ls -A "$ELSEWHERE")" = out.txt ]
echo '[Event "Mine"]' >>"$USER_DIR/Korvana.pgn"
"$BIN/chess3d" --version >/dev/null
check "a later start keeps the user's own game file" grep -q 'Mine' "$USER_DIR/Korvana.pgn"

# 2. The installed viewer itself, from another folder: --window with a file by path, at a size
#    smaller than the screen; F11 there and back; --next-after 1 brings game 2 without a key.
RUN="$WORK/run window"
mkdir -p "$RUN/games"
settings 1 1 1 7 >"$RUN/Quelm.cfg" # 800 x 600
{
    printf '[Event "Short"]\n[Site "?"]\n[Date "?"]\n[Round "1"]\n[White "A"]\n[Black "B"]\n'
    printf '[Result "0-1"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n'
    printf '[Event "Next"]\n[Site "?"]\n[Date "?"]\n[Round "2"]\n[White "C"]\n[Black "D"]\n'
    printf '[Result "1-0"]\n\n1. e4 e5 1-0\n\n'
} >"$RUN/games/two.pgn"
start "$RUN" "$BIN/viewer" --window --next-after 1 games/two.pgn
if check "the window opens" wait_for 20 has_window '3D Chess'; then
    check "a window of the settings' size, not the screen's (got $(size_of))" wait_for 5 size_is 800x600
    check "the log names the file as given" wait_for 5 line_count_at_least "$RUN/lastgameplayed.txt" 1
    check "first line: game 1 of games/two.pgn" \
        grep -q '^GameFile:games/two.pgn Game 1 of 2 ' "$RUN/lastgameplayed.txt"
    if [ -n "$WM_PID" ]; then
        xdotool key F11
        check "F11: full screen (got $(size_of))" wait_for 5 size_is 1024x768
        import -window root "$WORK/full.png"
        xdotool key F11
        check "F11 again: the window (got $(size_of))" wait_for 5 size_is 800x600
    fi
    check "--next-after 1: game 2 follows without a key" \
        wait_for 30 line_count_at_least "$RUN/lastgameplayed.txt" 2
    check "the second line is game 2" grep -q 'Game 2 of 2 ' <(sed -n 2p "$RUN/lastgameplayed.txt")
    check "Escape ends it with exit code 0" quit_with_escape || tell_run "$RUN"
fi

# 3. --window needs no mode of the display: 1600 x 1200 is none of Xvfb's; --game 5 starts there.
RUN="$WORK/run game"
mkdir -p "$RUN"
settings 1 5 1 7 >"$RUN/Quelm.cfg"
cp "$PREFIX/share/chess3d/Korvana.pgn" "$RUN/"
start "$RUN" "$BIN/viewer" --window --game 5
if check "a window in a size the display has no mode for" wait_for 20 has_window '3D Chess'; then
    check "game 5 is logged" wait_for 5 line_count_at_least "$RUN/lastgameplayed.txt" 1
    check "the first line is game 5" grep -q '^GameFile:Korvana.pgn Game 5 of 16 ' \
        "$RUN/lastgameplayed.txt"
    check "Escape ends it with exit code 0" quit_with_escape || tell_run "$RUN"
fi

# 4. A game file by a path that leads nowhere: said with the path as given. (The message box
#    that follows waits for OK; the run is ended here once the message is out.)
start "$RUN" "$BIN/viewer" --window "no such/games.pgn"
check "the message names the path as given" wait_for 20 \
    grep -qF "Error: Couldn't open the game file no such/games.pgn" "$RUN/out.txt"
for pid in $(ps -o pid= --ppid "$RUN_PID" 2>/dev/null) "$RUN_PID"; do kill -9 "$pid" 2>/dev/null; done
wait "$RUN_PID" 2>/dev/null
RUN_PID=""

finish "the installed programs work"
