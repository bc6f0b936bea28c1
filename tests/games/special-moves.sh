#!/usr/bin/env bash
# special-moves.sh PGN_EXTRACT GAME_FILE FEATURE...
# Lists which games of GAME_FILE hold each kind of move the viewer must draw right, as
# pgn-extract reads them, and fails when one of the FEATUREs named is held by no game.
# Features: O-O O-O-O promotion promote-{Q,R,B,N}-{push,capture} en-passant
#           capture-{P,N,B,R,Q,K} disambiguated-{file,rank,square}
set -u
pgnx=$1
games=$2
shift 2

if [ ! -x "$pgnx" ]; then
    echo "FAIL: pgn-extract not found ('$pgnx');" \
        "install the Debian package pgn-extract and configure again"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line of moves per game in each notation; the three runs list the same games in order.
for notation in san xolalg elalg; do
    if ! "$pgnx" -s -C -N -V --nochecks --notags --noresults -W"$notation" -w 100000 \
            -o "$work/$notation.pgn" "$games" 2>"$work/err" || [ -s "$work/err" ]; then
        echo "FAIL: pgn-extract does not accept $games:"
        cat "$work/err"
        exit 1
    fi
done

awk -v wanted="$*" '
FNR == 1 { ++notation; game = 0 }
/^[ \t\r]*$/ { next }
{
    ++game
    if (game > games) games = game
    for (i = 1; i <= NF; ++i) {
        t = $i
        if (t ~ /^[0-9]+\.+$/) continue
        f = ""
        if (notation == 1) {
            if (t ~ /^[NBRQ][a-h][1-8]x?[a-h][1-8]/) f = "disambiguated-square"
            else if (t ~ /^[NBRQ][a-h]x?[a-h][1-8]/) f = "disambiguated-file"
            else if (t ~ /^[NBRQ][1-8]x?[a-h][1-8]/) f = "disambiguated-rank"
        } else if (notation == 2) {
            if (t == "O-O" || t == "O-O-O") f = t
            else if (t ~ /^[a-h][1-8]x/) f = "capture-P"
            else if (t ~ /^[NBRQK][a-h][1-8]x/) f = "capture-" substr(t, 1, 1)
            if (t ~ /^[a-h][1-8][-x][a-h][1-8][QRBN]$/) {
                note(game, "promotion")
                f = "promote-" substr(t, 6, 1) "-" (substr(t, 3, 1) == "x" ? "capture" : "push")
            }
        } else if (t ~ /ep$/) {
            f = "en-passant"
        }
        if (f != "") note(game, f)
    }
}
function note(g, feature) {
    if (!((feature, g) in held)) {
        held[feature, g] = 1
        list[feature] = list[feature] " " g
        ++count[feature]
    }
}
END {
    if (games == 0) { print "FAIL: pgn-extract found no games"; exit 1 }
    n = split(wanted, want, " ")
    for (i = 1; i <= n; ++i) {
        f = want[i]
        if (count[f] > 0) printf "%-22s %d game(s):%s\n", f, count[f], list[f]
        else { printf "FAIL: no game holds %s\n", f; bad = 1 }
    }
    exit bad
}
' "$work/san.pgn" "$work/xolalg.pgn" "$work/elalg.pgn"
