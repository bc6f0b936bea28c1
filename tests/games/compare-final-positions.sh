#!/usr/bin/env bash
# compare-final-positions.sh REPLAY PGN_EXTRACT GAME_FILE
# Replays every game of GAME_FILE with the viewer's own reader and resolver and checks, game by
# game, the half-move count, the final position and the taken pieces against pgn-extract, which
# plays the same moves by the full rules of chess.
set -u
replay=$1
pgnx=$2
games=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -x "$pgnx" ]; then
    echo "FAIL: pgn-extract not found ('$pgnx');" \
        "install the Debian package pgn-extract and configure again"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$pgnx" -s -C -N -V --nochecks -Welalg -F --plycount -w 100000 -o "$work/ref.pgn" "$games" \
        2>"$work/ref.err" || [ -s "$work/ref.err" ]; then
    echo "FAIL: pgn-extract does not accept $games:"
    cat "$work/ref.err"
    exit 1
fi
awk -f "$here/reference.awk" "$work/ref.pgn" >"$work/ref.txt" || exit 1

if ! "$replay" "$games" >"$work/replay.out" 2>"$work/replay.err"; then
    echo "FAIL: replay $games exited with an error:"
    cat "$work/replay.err"
    exit 1
fi

# game N of M: P plies, final BOARD, taken white: W, taken black: B  ->  N|M|P|BOARD|W|B
awk '
function sorted(s,    n, i, j, c, a, out) {
    if (s == "-") return ""
    n = length(s)
    for (i = 1; i <= n; ++i) a[i] = substr(s, i, 1)
    for (i = 2; i <= n; ++i) {
        c = a[i]
        for (j = i - 1; j >= 1 && a[j] > c; --j) a[j + 1] = a[j]
        a[j + 1] = c
    }
    out = ""
    for (i = 1; i <= n; ++i) out = out a[i]
    return out
}
/^game [0-9]+ of [0-9]+: [0-9]+ plies, final [^ ,]+, taken white: [^ ,]+, taken black: [^ ,]+$/ {
    sub(/:$/, "", $4); sub(/,$/, "", $8); sub(/,$/, "", $11)
    print $2 "|" $4 "|" $5 "|" $8 "|" sorted($11) "|" sorted($14)
    next
}
{ print "unreadable|" $0 }
' "$work/replay.out" >"$work/replay.txt"

awk -F'|' -v file="$games" '
function differs(label, reference, got) {
    if (reference != got)
        what = what sprintf("\n    %-20s pgn-extract \"%s\"\n    %-20s replay      \"%s\"",
                            label ":", reference, "", got)
}
FNR == NR {
    names[$1] = $2; plies[$1] = $3; board[$1] = $4; tw[$1] = $5; tb[$1] = $6
    ++expected
    next
}
$1 == "unreadable" { print "FAIL: replay printed an unexpected line: " $2; ++bad; next }
{
    ++seen
    if ($2 != expected && !countReported) {
        countReported = 1
        print "FAIL: replay counts " $2 " games in " file ", pgn-extract " expected
        ++bad
    }
    n = $1
    if (!(n in names)) {
        print "FAIL: replay reports game " n ", which pgn-extract does not have"
        ++bad
        next
    }
    what = ""
    differs("half-moves", plies[n], $3)
    differs("final position", board[n], $4)
    differs("white pieces taken", tw[n], $5)
    differs("black pieces taken", tb[n], $6)
    if (what != "") { print "FAIL: game " n " (" names[n] "):" what; ++bad }
}
END {
    if (expected == 0) { print "FAIL: pgn-extract found no games in " file; exit 1 }
    if (seen != expected) {
        print "FAIL: replay reported " seen " games, pgn-extract " expected
        ++bad
    }
    if (bad > 0) exit 1
    print "ok: all " expected " games of " file " end as pgn-extract plays them"
}
' "$work/ref.txt" "$work/replay.txt"
