// Writes tests/data/chessjs-sample.pgn: random legal games played by chess.js, in the plain PGN
// form the viewer reads (seven tags, a blank line, numbered moves, the result last on its line).
//
// chess.js is not part of the build; install it in a scratch folder and run from there:
//   mkdir -p /tmp/chessjs && cd /tmp/chessjs && npm install chess.js
//   node /work/main/tools/gen-sample-games.mjs [--seed N] [--games N] [--out FILE]
// The committed sample comes from chess.js 1.4.0 with the default seed and game count.
//
// The move choice is random but weighted, so that the rare moves the viewer has to get right
// (promotions, both castlings, en passant, disambiguated and pinned-piece moves) all turn up.
// A move whose SAN the viewer's piece search cannot place correctly (the other piece that could
// reach the square is pinned and the search finds it first, or a move naming both file and rank)
// is never chosen; how often that happened is printed with the statistics.

import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const MAX_PLIES = 200;
const DEFAULT_SEED = 20240611;
const DEFAULT_GAMES = 200;

// mulberry32: small, fast and the same on every machine, which is all a fixed sample needs.
export function makeRandom(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// ---- The viewer's SAN search, as the game file's reader applies it --------------------------
// Boards here are 64 FEN letters (white upper case), index row * 8 + file, row 0 = rank 8.

export function placementToSquares(placement) {
    const squares = [];
    for (const c of placement) {
        if (c === '/') continue;
        if (c >= '1' && c <= '8') for (let i = 0; i < Number(c); ++i) squares.push(' ');
        else squares.push(c);
    }
    return squares;
}

export function squaresToPlacement(squares) {
    let out = '';
    for (let row = 0; row < 8; ++row) {
        let empty = 0;
        for (let file = 0; file < 8; ++file) {
            const c = squares[row * 8 + file];
            if (c === ' ') {
                ++empty;
                continue;
            }
            if (empty > 0) out += String(empty);
            empty = 0;
            out += c;
        }
        if (empty > 0) out += String(empty);
        if (row < 7) out += '/';
    }
    return out;
}

const NOT_GIVEN = 4343;
const onBoard = (r, f) => r >= 0 && r < 8 && f >= 0 && f < 8;
const own = (white, kind) => (white ? kind.toUpperCase() : kind.toLowerCase());

function raySearch(squares, dirs, tr, tf, letter, df, dr) {
    const fits = (r, f) => squares[r * 8 + f] === letter && (df === NOT_GIVEN || f === df) &&
                           (dr === NOT_GIVEN || r === dr);
    let last = null;
    for (let i = 0; i < dirs.length; ++i) {
        const [sr, sf] = dirs[i];
        if (!onBoard(tr + sr, tf + sf)) continue;
        let r = tr + sr;
        let f = tf + sf;
        while (squares[r * 8 + f] === ' ' && onBoard(r + sr, f + sf)) {
            r += sr;
            f += sf;
        }
        if (i === dirs.length - 1 || fits(r, f)) return [r, f];
        last = [r, f];
    }
    return last;
}

const ROOK_DIRS = [[1, 0], [-1, 0], [0, 1], [0, -1]];
const BISHOP_DIRS = [[1, 1], [1, -1], [-1, 1], [-1, -1]];
const KNIGHT_STEPS = [[-1, -2], [-2, -1], [-1, 2], [-2, 1], [1, -2], [2, -1], [1, 2], [2, 1]];
const KING_STEPS = [[0, -1], [0, 1], [-1, 1], [-1, 0], [-1, -1], [1, 1], [1, 0], [1, -1]];

// Plays one SAN move on a copy of squares the way the viewer resolves and commits it.
export function viewerPlay(squaresIn, san, white) {
    const squares = squaresIn.slice();
    const pending = new Array(64).fill(null);
    let t = san.replace(/ep/g, '').replace(/[+x#]/g, '');
    if (['1-0', '0-1', '1/2-1/2', '1/2'].includes(t)) return squares;
    let df = NOT_GIVEN;
    let dr = NOT_GIVEN;
    let promo = null;
    if (/[A-Z]$/.test(t) && /^[a-h]/.test(t)) {
        promo = t[t.length - 1];
        t = t.slice(0, -1);
        if (t.endsWith('=')) t = t.slice(0, -1);
    }
    if (t.length === 4) {
        if (t[1] >= 'a' && t[1] <= 'h') {
            df = t.charCodeAt(1) - 97;
            t = t[0] + t.slice(2);
        } else if (t[1] >= '1' && t[1] <= '8') {
            dr = 56 - t.charCodeAt(1);
            t = t[0] + t.slice(2);
        }
    }
    if (t.length === 5 && t[3] === '=') {
        promo = t[4];
        t = t.slice(0, 3);
    }
    const back = white ? 7 : 0;
    const behind = white ? 1 : -1;
    const pawnOrPromo = () => (promo ? own(white, promo) : own(white, 'p'));
    if (t === 'O-O-O' || t === 'O-O') {
        const king = t === 'O-O' ? 6 : 2;
        const rook = t === 'O-O' ? 5 : 3;
        squares[back * 8 + (t === 'O-O' ? 7 : 0)] = ' ';
        squares[back * 8 + 4] = ' ';
        pending[back * 8 + king] = own(white, 'k');
        pending[back * 8 + rook] = own(white, 'r');
    } else if (t.length === 2) {
        const tf = t.charCodeAt(0) - 97;
        const tr = 56 - t.charCodeAt(1);
        if (!onBoard(tr, tf)) return null;
        for (let r = tr + behind; r >= 0 && r <= 7; r += behind) {
            if (squares[r * 8 + tf] === own(white, 'p')) {
                squares[r * 8 + tf] = ' ';
                break;
            }
        }
        pending[tr * 8 + tf] = pawnOrPromo();
    } else if (t.length !== 3) {
        return null;
    } else if (t[0] >= 'a' && t[0] <= 'h') {
        const of = t.charCodeAt(0) - 97;
        const tf = t.charCodeAt(1) - 97;
        const tr = 56 - t.charCodeAt(2);
        const or = tr + behind;
        if (!onBoard(tr, tf) || !onBoard(or, of)) return null;
        if (squares[tr * 8 + tf] === ' ') squares[or * 8 + tf] = ' ';
        pending[tr * 8 + tf] = pawnOrPromo();
        squares[or * 8 + of] = ' ';
    } else if ('RNBQK'.includes(t[0])) {
        const tf = t.charCodeAt(1) - 97;
        const tr = 56 - t.charCodeAt(2);
        if (!onBoard(tr, tf)) return null;
        const letter = own(white, t[0]);
        let origin = [0, 0];
        if (t[0] === 'R') origin = raySearch(squares, ROOK_DIRS, tr, tf, letter, df, dr);
        else if (t[0] === 'B') origin = raySearch(squares, BISHOP_DIRS, tr, tf, letter, df, dr);
        else if (t[0] === 'Q')
            origin = raySearch(squares, [...ROOK_DIRS, ...BISHOP_DIRS], tr, tf, letter, df, dr);
        else if (t[0] === 'N') {
            for (const [sr, sf] of KNIGHT_STEPS) {
                const r = tr + sr;
                const f = tf + sf;
                if (onBoard(r, f) && squares[r * 8 + f] === letter &&
                    (df === NOT_GIVEN || f === df) && (dr === NOT_GIVEN || r === dr))
                    origin = [r, f];
            }
        } else {
            for (const [sr, sf] of KING_STEPS) {
                const r = tr + sr;
                const f = tf + sf;
                if (onBoard(r, f) && squares[r * 8 + f] === letter) {
                    origin = [r, f];
                    break;
                }
            }
        }
        pending[tr * 8 + tf] = letter;
        squares[origin[0] * 8 + origin[1]] = ' ';
    } else {
        return null;
    }
    for (let i = 0; i < 64; ++i) if (pending[i] !== null) squares[i] = pending[i];
    return squares;
}

// True when the viewer, starting from the position before the move, reaches the true position.
export function viewerAgrees(move) {
    const before = placementToSquares(move.before.split(' ')[0]);
    const after = viewerPlay(before, move.san, move.color === 'w');
    return after !== null && squaresToPlacement(after) === move.after.split(' ')[0];
}

// ---- Random games ----------------------------------------------------------------------------

const DISAMBIGUATED = /^[NBRQK]([a-h]?[1-8]?)x?[a-h][1-8]/;

function disambiguation(san) {
    const m = DISAMBIGUATED.exec(san);
    return m ? m[1] : '';
}

// Another piece of the same kind attacks the target but cannot legally go there, so SAN names
// no origin although two pieces "could" reach the square.
function pinnedAlternative(chess, move) {
    if (!'nbrq'.includes(move.piece) || disambiguation(move.san) !== '') return false;
    for (const sq of chess.attackers(move.to, move.color)) {
        if (sq === move.from) continue;
        const p = chess.get(sq);
        if (p && p.type === move.piece) return true;
    }
    return false;
}

function weight(chess, move, stats) {
    if (!viewerAgrees(move)) {
        if (disambiguation(move.san).length === 2) ++stats.avoidedDoubleDisambiguation;
        else ++stats.avoidedPinnedSearch;
        return 0;
    }
    let w = 1;
    if (move.san.endsWith('#')) w *= 50;
    if (move.promotion) w *= 40;
    if (move.isEnPassant()) w *= 40;
    if (move.isKingsideCastle() || move.isQueensideCastle()) w *= 25;
    if (disambiguation(move.san) !== '') w *= 12;
    if (pinnedAlternative(chess, move)) w *= 12;
    if (move.piece === 'p') w *= 2;
    if (move.captured) w *= 1.5;
    return w;
}

function count(stats, chess, move) {
    const d = disambiguation(move.san);
    if (move.promotion) {
        const key = `promote ${move.promotion.toUpperCase()} ${move.captured ? 'capture' : 'push'}`;
        stats.features[key] = (stats.features[key] || 0) + 1;
    }
    const add = (key) => (stats.features[key] = (stats.features[key] || 0) + 1);
    if (move.isEnPassant()) add('en passant');
    if (move.isKingsideCastle()) add('O-O');
    if (move.isQueensideCastle()) add('O-O-O');
    if (d.length === 1 && d >= 'a') add('disambiguated by file');
    if (d.length === 1 && d < 'a') add('disambiguated by rank');
    if (pinnedAlternative(chess, move)) add('pinned alternative');
    if (move.san.endsWith('#')) add('checkmate');
}

function playGame(Chess, random, stats) {
    const chess = new Chess();
    const sans = [];
    while (sans.length < MAX_PLIES && !chess.isGameOver()) {
        const moves = chess.moves({ verbose: true });
        const weights = moves.map((m) => weight(chess, m, stats));
        const total = weights.reduce((a, b) => a + b, 0);
        if (total === 0) break; // every legal move is one the viewer would misplace
        let pick = random() * total;
        let i = 0;
        while (i < moves.length - 1 && (pick -= weights[i]) >= 0) ++i;
        while (weights[i] === 0) --i; // rounding at the end of the range
        count(stats, chess, moves[i]);
        chess.move(moves[i].san);
        sans.push(moves[i].san);
    }
    let result = '1/2-1/2';
    if (chess.isCheckmate()) result = chess.turn() === 'w' ? '0-1' : '1-0';
    return { sans, result };
}

function formatGame(n, game) {
    const tags = [
        ['Event', 'Random legal games'],
        ['Site', 'chess.js'],
        ['Date', '????.??.??'],
        ['Round', String(n)],
        ['White', 'Random'],
        ['Black', 'Random'],
        ['Result', game.result],
    ];
    const words = [];
    game.sans.forEach((san, i) => {
        if (i % 2 === 0) words.push(`${i / 2 + 1}.`);
        words.push(san);
    });
    words.push(game.result);
    const lines = [];
    let line = '';
    for (const w of words) {
        if (line !== '' && line.length + 1 + w.length > 79) {
            lines.push(line);
            line = w;
        } else {
            line = line === '' ? w : `${line} ${w}`;
        }
    }
    lines.push(line);
    return tags.map(([k, v]) => `[${k} "${v}"]`).join('\n') + '\n\n' + lines.join('\n') + '\n';
}

function main() {
    const args = process.argv.slice(2);
    const opt = (name, fallback) => {
        const i = args.indexOf(name);
        return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
    };
    const here = path.dirname(fileURLToPath(import.meta.url));
    const seed = Number(opt('--seed', DEFAULT_SEED));
    const games = Number(opt('--games', DEFAULT_GAMES));
    const out = opt('--out', path.join(here, '..', 'tests', 'data', 'chessjs-sample.pgn'));

    const { Chess } = createRequire(path.join(process.cwd(), 'noop.js'))('chess.js');
    const random = makeRandom(seed);
    const stats = { features: {}, avoidedPinnedSearch: 0, avoidedDoubleDisambiguation: 0 };
    const results = {};
    const texts = [];
    for (let n = 1; n <= games; ++n) {
        const game = playGame(Chess, random, stats);
        results[game.result] = (results[game.result] || 0) + 1;
        texts.push(formatGame(n, game));
    }
    writeFileSync(out, texts.join('\n'));
    console.error(`wrote ${games} games to ${out} (seed ${seed})`);
    console.error('results:', JSON.stringify(results));
    for (const [k, v] of Object.entries(stats.features).sort()) console.error(`  ${k}: ${v}`);
    console.error(`  moves left out because the viewer's search would misplace them: ` +
                  `${stats.avoidedPinnedSearch} pinned-piece, ` +
                  `${stats.avoidedDoubleDisambiguation} file-and-rank`);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main();
