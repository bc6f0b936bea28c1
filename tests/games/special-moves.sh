#!/usr/bin/env bash
# special-moves.sh PGN_EXTRACT GAME_FILE FEATURE...
# Lists which games of GAME_FILE hold each kind of move the viewer must draw right, as
# pgn-extract reads them, and fails when one of the FEATUREs named is held by no game.
# Features: O-O O-O-O promotion promote-{Q,R,B,N}-{push,capture} en-passant
#           capture-{P,N,B,R,Q,K} disambiguated-{file,rank,square} pinned-alternative
# pinned-alternative: a knight, bishop, rook or queen move whose SAN fits a second piece of the
# same kind that attacks the target square but is pinned, so a search must pass over it.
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
# The SAN run carries the position after each move, as a FEN comment.
for notation in san xolalg elalg; do
    fen=""
    [ "$notation" = san ] && fen=--fencomments
    if ! "$pgnx" -s -C -N -V --nochecks --notags --noresults -W"$notation" $fen -w 100000 \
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
    if (notation == 1) { setBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"); white = 1 }
    for (i = 1; i <= NF; ++i) {
        t = $i
        if (t ~ /^[0-9]+\.+$/) continue
        f = ""
        if (notation == 1) {
            if (t == "{") {
                setBoard($(i + 1))
                white = $(i + 2) == "w"
                while (i < NF && $i != "}") ++i
                continue
            }
            if (pinnedAlternative(t)) note(game, "pinned-alternative")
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
# board[row, file]: row 0 is rank 8, file 0 is the a-file; "" for an empty square.
function setBoard(placement,    r, f, i, c, k) {
    r = 0; f = 0
    for (i = 1; i <= length(placement); ++i) {
        c = substr(placement, i, 1)
        if (c == "/") { ++r; f = 0 }
        else if (c ~ /[1-8]/) { for (k = 0; k < c + 0; ++k) board[r, f++] = "" }
        else board[r, f++] = c
    }
}
function sgn(v) { return (v > 0) - (v < 0) }
# True when a piece of kind (N, B, R or Q) on (r, f) attacks (tr, tf) on the current board.
function attacks(kind, r, f, tr, tf,    dr, df, n, k) {
    dr = tr - r; df = tf - f
    if (kind == "N") return dr * dr + df * df == 5
    if (dr == 0 && df == 0) return 0
    if (kind != "B" && (dr == 0 || df == 0)) n = dr * dr + df * df
    else if (kind != "R" && (dr == df || dr == -df)) n = dr * dr
    else return 0
    n = sqrt(n)
    for (k = 1; k < n; ++k) if (board[r + k * sgn(dr), f + k * sgn(df)] != "") return 0
    return 1
}
# The move is legal, so of two or more fitting pieces that attack the target all but one are
# pinned.
function pinnedAlternative(t,    kind, given, tr, tf, letter, r, f, j, c, ok, n) {
    if (!match(t, /^[NBRQ][a-h]?[1-8]?x?[a-h][1-8]/)) return 0
    kind = substr(t, 1, 1)
    tf = index("abcdefgh", substr(t, RLENGTH - 1, 1)) - 1
    tr = 8 - substr(t, RLENGTH, 1)
    given = substr(t, 2, RLENGTH - 3)
    sub(/x$/, "", given)
    letter = white ? kind : tolower(kind)
    n = 0
    for (r = 0; r < 8; ++r) {
        for (f = 0; f < 8; ++f) {
            if (board[r, f] != letter || !attacks(kind, r, f, tr, tf)) continue
            ok = 1
            for (j = 1; j <= length(given); ++j) {
                c = substr(given, j, 1)
                if (c ~ /[a-h]/ && index("abcdefgh", c) - 1 != f) ok = 0
                if (c ~ /[1-8]/ && 8 - c != r) ok = 0
            }
            n += ok
        }
    }
    return n >= 2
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
