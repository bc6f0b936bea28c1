#!/usr/bin/env bash
# Tiny files that declare huge textures cost no more than the budget: snapshot draws the scene
# with the generated models and textures, then with every texture replaced by a 1,080-byte RLE8
# BMP declaring 8192 x 8192, then with a board model of 1,000 materials naming one texture.
# Each hostile run must end with exit code 0, a picture, and a peak memory within the texture
# budget of the normal run's (measured in the same run); and under an address-space limit that
# the normal scene passes, the hostile ones must pass too, never abort.
# Usage: memory-limit.sh BUILD_DIR. Exit 77 (skipped) when a tool or the runnable folder is missing.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
SKIP=77
BUDGET_KB=$((64 * 1024)) # TEXTURE_BUDGET_BYTES of render/texture.h
LIMIT=$((1536 * 1024 * 1024)) # bytes of address space

for tool in python3 prlimit; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $SKIP; }
done
[ -x /usr/bin/time ] || { echo "skipped: GNU time is not installed"; exit $SKIP; }
[ -x "$BUILD/snapshot" ] || { echo "skipped: no snapshot in $BUILD"; exit $SKIP; }
[ -f "$BUILD/data/Tournament_Board.bmp" ] || { echo "skipped: no generated data/ in $BUILD"; exit $SKIP; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Two rasterizer threads: the address space a software GL context takes then stays small and
# does not grow with the cores of the machine.
export LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen

folder() { # name: a runnable copy of the build folder
    mkdir -p "$WORK/$1"
    cp "$BUILD/snapshot" "$BUILD/Korvana.pgn" "$WORK/$1/"
    cp -r "$BUILD/data" "$WORK/$1/data"
    echo "$WORK/$1"
}
NORMAL=$(folder normal)
TEXTURES=$(folder textures)
python3 "$HERE/hostile-files.py" bmp "$WORK/big.bmp" || exit 1
[ "$(wc -c <"$WORK/big.bmp")" -eq 1080 ] || { echo "the hostile BMP is not 1,080 bytes"; exit 1; }
for bmp in "$TEXTURES"/data/*.bmp; do cp "$WORK/big.bmp" "$bmp"; done
MATERIALS=$(folder materials)
python3 "$HERE/hostile-files.py" board "$MATERIALS/data/Tournament_TournamentBoard.ms3d" \
    "$MATERIALS/data/Tournament_TournamentBoard.ms3d" Tournament_Board.bmp || exit 1

FAILURES=0
fail() { echo "FAILED: $*"; FAILURES=$((FAILURES + 1)); }

PEAK_KB=0
RC=0
run() { # folder, address-space limit or "unlimited"; sets RC and PEAK_KB
    rm -f "$1/out.png"
    (cd "$1" && /usr/bin/time -f '%M %e' -o time.txt prlimit --as="$2" ./snapshot out.png) \
        >"$1/stdout.txt" 2>"$1/stderr.txt"
    RC=$?
    PEAK_KB=$(cut -d' ' -f1 "$1/time.txt" | tail -1)
    echo "$(basename "$1") (limit $2): exit $RC, peak $PEAK_KB KB, $(cut -d' ' -f2 "$1/time.txt" | tail -1) s"
}

run "$NORMAL" unlimited
[ "$RC" -eq 0 ] && [ -s "$NORMAL/out.png" ] || { echo "the normal scene fails"; cat "$NORMAL/stderr.txt"; exit 1; }
NORMAL_KB=$PEAK_KB
for dir in "$TEXTURES" "$MATERIALS"; do
    run "$dir" unlimited
    [ "$RC" -eq 0 ] && [ -s "$dir/out.png" ] || fail "$(basename "$dir"): no picture (exit $RC)"
    [ "$PEAK_KB" -le $((NORMAL_KB + 2 * BUDGET_KB)) ] ||
        fail "$(basename "$dir"): peak $PEAK_KB KB, over the normal $NORMAL_KB KB and the budget"
done

if grep -qE '^SANITIZE:[A-Z]*=.*address' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    echo "note: AddressSanitizer maps terabytes of shadow memory; limit cases skipped"
    RC=skip
else
    run "$NORMAL" $LIMIT
fi
if [ "$RC" = skip ]; then
    :
elif [ "$RC" -ne 0 ]; then
    echo "note: the normal scene needs more than $LIMIT bytes of address space here; limit cases skipped"
else
    for dir in "$TEXTURES" "$MATERIALS"; do
        run "$dir" $LIMIT
        [ "$RC" -eq 0 ] && [ -s "$dir/out.png" ] ||
            fail "$(basename "$dir") under the limit: exit $RC $(head -c 200 "$dir/stderr.txt")"
    done
fi

[ $FAILURES -eq 0 ] && echo "all memory cases passed"
[ $FAILURES -eq 0 ]
