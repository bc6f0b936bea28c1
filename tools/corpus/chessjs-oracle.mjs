// chessjs-oracle.mjs FILE...: plays every game of each PGN file with chess.js and prints, for each
// standard game with at least one move, one line "FILE|plies|placement" (placement as FEN writes
// it), in file order. Games chess.js refuses are printed as "FILE|refused|message".
//
// chess.js is not part of the build; install it in a scratch folder and name that folder:
//   mkdir -p /tmp/chessjs && (cd /tmp/chessjs && npm install chess.js@1.4.0)
//   CHESSJS_DIR=/tmp/chessjs node tools/corpus/chessjs-oracle.mjs FILE... > results.txt
// The committed results of the corpus sample (tests/data/corpus-sample/chessjs-results.txt) come
// from chess.js 1.4.0, run from the top of the source tree on the files of
// tools/corpus/sample-files.txt; tools/corpus/regenerate-sample does exactly that.

import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const require = createRequire(path.join(process.env.CHESSJS_DIR || process.cwd(), 'noop.js'));
const { Chess } = require('chess.js');

// Names of the standard game in a Variant tag (the viewer reads the same ones).
const STANDARD = new Set(['', 'standard', 'chess', 'normal', 'from position']);

// Splits a file into games: a tag line outside a brace comment, after move text, starts the next.
// chess.js reads one game at a time.
export function splitGames(text) {
    const games = [];
    let current = [];
    let sawMoves = false;
    let sawTags = false;
    let blankBefore = false;
    let inComment = false;
    for (const line of text.replace(/^\uFEFF/, '').split(/\r\n|\r|\n/)) {
        const tagLine = !inComment && /^\s*\[[A-Za-z0-9_]+\s+"/.test(line);
        // After move text, or after a blank line that closed tags of a game without moves.
        if (tagLine && (sawMoves || (sawTags && blankBefore))) {
            games.push(current.join('\n'));
            current = [];
            sawMoves = false;
            sawTags = false;
        }
        if (tagLine) sawTags = true;
        blankBefore = !inComment && line.trim() === '';
        current.push(line);
        if (!tagLine && !inComment && line.trim() !== '' && !line.startsWith('%')) sawMoves = true;
        for (const c of line) {
            if (!inComment && c === ';') break;
            if (!inComment && c === '{') inComment = true;
            else if (inComment && c === '}') inComment = false;
        }
        if (inComment) sawMoves = true;
    }
    if (current.some((l) => l.trim() !== '')) games.push(current.join('\n'));
    return games;
}

function variantOf(game) {
    const m = game.match(/^\s*\[Variant\s+"((?:[^"\\]|\\.)*)"\]/m);
    return m ? m[1].toLowerCase() : '';
}

// Two things chess.js 1.4 refuses that pgn-extract and the viewer read, worked round here without
// touching a move: two brace comments in a row (its grammar takes one), so the comments (which
// never nest and never hold a '}') are taken out first; and a FEN full-move number of 0, which
// the others read as 1.
function forChessJs(game) {
    return game
        .replace(/\{[^}]*\}/g, ' ')
        .replace(/^(\s*\[FEN\s+"[^"]*\s)0("\])/m, '$11$2');
}

for (const file of process.argv.slice(2)) {
    const name = file;
    for (const game of splitGames(readFileSync(file, 'latin1'))) {
        if (!STANDARD.has(variantOf(game))) continue;
        const chess = new Chess();
        try {
            chess.loadPgn(forChessJs(game));
        } catch (e) {
            console.log(`${name}|refused|${String(e.message).split('\n')[0]}`);
            continue;
        }
        const plies = chess.history().length;
        if (plies === 0) continue;
        console.log(`${name}|${plies}|${chess.fen().split(' ')[0]}`);
    }
}
