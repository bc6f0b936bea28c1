# Reads pgn-extract output written with -Welalg -F --plycount (moves on one line) and prints, per
# game, what the replay must report:
#   N|White - Black|plies|placement|white pieces taken|black pieces taken
# The taken lists are sorted letters, white in lower case and black in upper case as the board
# keeps them. A pawn taken en passant leaves the board when the capture is resolved and is never
# listed, so it is left out here too.

function tagValue(line) {
    sub(/^\[[A-Za-z0-9_]+ "/, "", line)
    sub(/"\]$/, "", line)
    return line
}

function repeatChar(c, n,    s) {
    s = ""
    while (n-- > 0) s = s c
    return s
}

function finishGame(movesLine,    fen, start, rest, n, i, tok, ply, side, count, c, kinds, k,
                    taken, promoted, promotedTotal, epBy, initial) {
    start = index(movesLine, "{ \"")
    if (start == 0) {
        print "reference: no final position for game " (games + 1) > "/dev/stderr"
        failed = 1
        return
    }
    rest = substr(movesLine, start + 3)
    fen = substr(rest, 1, index(rest, "\"") - 1)
    sub(/ .*/, "", fen)
    movesLine = substr(movesLine, 1, start - 1)

    n = split(movesLine, tok, " ")
    ply = 0
    for (i = 1; i <= n; ++i) {
        if (tok[i] ~ /^[0-9]+\.+$/ || tok[i] ~ /^(1-0|0-1|1\/2-1\/2|\*)$/) continue
        side = (ply % 2 == 0) ? "w" : "b"
        ++ply
        if (tok[i] ~ /^[a-h][1-8][a-h][1-8][QRBN]$/) {
            ++promoted[side, substr(tok[i], 5, 1)]
            ++promotedTotal[side]
        }
        if (tok[i] ~ /ep$/) ++epBy[side]
    }

    for (i = 1; i <= length(fen); ++i) ++count[substr(fen, i, 1)]
    initial["Q"] = 1; initial["R"] = 2; initial["B"] = 2; initial["N"] = 2
    kinds = "BNPQR"
    taken["w"] = ""; taken["b"] = ""
    for (i = 1; i <= 5; ++i) {
        k = substr(kinds, i, 1)
        if (k == "P") {
            taken["w"] = taken["w"] repeatChar("p", 8 - promotedTotal["w"] - count["P"] - epBy["b"])
            taken["b"] = taken["b"] repeatChar("P", 8 - promotedTotal["b"] - count["p"] - epBy["w"])
        } else {
            taken["w"] = taken["w"] repeatChar(tolower(k), initial[k] + promoted["w", k] - count[k])
            taken["b"] = taken["b"] repeatChar(k, initial[k] + promoted["b", k] - count[tolower(k)])
        }
    }
    ++games
    print games "|" white " - " black "|" plies "|" fen "|" taken["w"] "|" taken["b"]
}

/^\[/ {
    if ($0 ~ /^\[White "/) white = tagValue($0)
    else if ($0 ~ /^\[Black "/) black = tagValue($0)
    else if ($0 ~ /^\[PlyCount "/) plies = tagValue($0)
    next
}
/^[ \t\r]*$/ { next }
{ finishGame($0); white = black = plies = "" }
END { exit failed }
