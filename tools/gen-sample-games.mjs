// Writes tests/data/chessjs-sample.pgn: random legal games played by chess.js, in the plain PGN
// form the viewer reads (seven tags, a blank line, numbered moves, the result last on its line).
//
// chess.js is not part of the build; install it in a scratch folder and run from there:
//   mkdir -p /tmp/chessjs && cd /tmp/chessjs && npm install chess.js
//   node /work/main/tools/gen-sample-games.mjs [--seed N] [--games N] [--out FILE]
// The committed sample comes from chess.js 1.4.0 with the default seed and game count.
//
// The move choice is random but weighted, so that the rare moves the viewer has to get right
// all turn up: promotions, both castlings, en passant, disambiguated moves, moves where another
// piece of the same kind that could reach the square is pinned, and moves that name both file
// and rank of the origin (Qh4e1). The last need three pieces of one kind, so every few games
// one side is steered into promoting to one kind, and the other side spares those pieces.

import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const MAX_PLIES = 200;
const DEFAULT_SEED = 20240611;
const DEFAULT_GAMES = 200;
const PROMOTION_GAME_EVERY = 4; // every fourth game one side gathers pieces of one kind
const PROMOTION_KINDS = ['q', 'n', 'b']; // the kinds that can need both file and rank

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

const DISAMBIGUATED = /^[NBRQK]([a-h]?[1-8]?)x?[a-h][1-8]/;

export function disambiguation(san) {
    const m = DISAMBIGUATED.exec(san);
    return m ? m[1] : '';
}

// Another piece of the same kind attacks the target and fits what the SAN names of the origin,
// but cannot legally go there: it is pinned, and a search that takes the first fitting piece
// would move it.
export function pinnedAlternative(chess, move) {
    if (!'nbrq'.includes(move.piece)) return false;
    const d = disambiguation(move.san);
    const fitsGiven = (sq) => [...d].every((c) => sq.includes(c));
    for (const sq of chess.attackers(move.to, move.color)) {
        if (sq === move.from || !fitsGiven(sq)) continue;
        const p = chess.get(sq);
        if (p && p.type === move.piece) return true;
    }
    return false;
}

function pieceCount(chess, color, kind) {
    let n = 0;
    for (const row of chess.board())
        for (const p of row) if (p && p.color === color && p.type === kind) ++n;
    return n;
}

// plan: null for an ordinary game, else { color, kind } of the side that gathers pieces.
function weight(chess, move, plan, gathered) {
    const d = disambiguation(move.san);
    let w = 1;
    if (move.san.endsWith('#')) w *= 50;
    if (move.promotion) w *= 40;
    if (move.isEnPassant()) w *= 40;
    if (move.isKingsideCastle() || move.isQueensideCastle()) w *= 25;
    if (d !== '') w *= 12;
    if (d.length === 2) w *= 60;
    if (pinnedAlternative(chess, move)) w *= 40;
    if (move.piece === 'p') w *= 2;
    if (move.captured) w *= 1.5;
    if (plan === null) return w;
    if (move.color === plan.color) {
        if (move.piece === 'p') w *= 8;
        if (move.promotion) w *= move.promotion === plan.kind ? 50 : 0.01;
        if (gathered >= 3 && move.piece === plan.kind) w *= 6;
        // An early mate would end the game before the pieces are gathered.
        if (move.san.endsWith('#')) w *= 0.0002;
    } else {
        if (move.captured === plan.kind || move.captured === 'p') w *= 0.02;
    }
    return w;
}

function add(stats, key) {
    stats[key] = (stats[key] || 0) + 1;
}

function count(stats, chess, move) {
    const d = disambiguation(move.san);
    if (move.promotion)
        add(stats, `promote ${move.promotion.toUpperCase()} ${move.captured ? 'capture' : 'push'}`);
    if (move.isEnPassant()) add(stats, 'en passant');
    if (move.isKingsideCastle()) add(stats, 'O-O');
    if (move.isQueensideCastle()) add(stats, 'O-O-O');
    if (d.length === 1 && d >= 'a') add(stats, 'disambiguated by file');
    if (d.length === 1 && d < 'a') add(stats, 'disambiguated by rank');
    if (d.length === 2) add(stats, 'disambiguated by file and rank');
    if (pinnedAlternative(chess, move)) add(stats, 'pinned alternative');
    if (move.san.endsWith('#')) add(stats, 'checkmate');
}

function planFor(n) {
    if (n % PROMOTION_GAME_EVERY !== 0) return null;
    const k = n / PROMOTION_GAME_EVERY;
    return { color: k % 2 === 0 ? 'w' : 'b', kind: PROMOTION_KINDS[k % PROMOTION_KINDS.length] };
}

function playGame(Chess, random, stats, plan) {
    const chess = new Chess();
    const sans = [];
    while (sans.length < MAX_PLIES && !chess.isGameOver()) {
        const moves = chess.moves({ verbose: true });
        const gathered = plan ? pieceCount(chess, plan.color, plan.kind) : 0;
        const weights = moves.map((m) => weight(chess, m, plan, gathered));
        const total = weights.reduce((a, b) => a + b, 0);
        let pick = random() * total;
        let i = 0;
        while (i < moves.length - 1 && (pick -= weights[i]) >= 0) ++i;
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
    const stats = {};
    const results = {};
    const texts = [];
    for (let n = 1; n <= games; ++n) {
        const game = playGame(Chess, random, stats, planFor(n));
        results[game.result] = (results[game.result] || 0) + 1;
        texts.push(formatGame(n, game));
    }
    writeFileSync(out, texts.join('\n'));
    console.error(`wrote ${games} games to ${out} (seed ${seed})`);
    console.error('results:', JSON.stringify(results));
    for (const [k, v] of Object.entries(stats).sort()) console.error(`  ${k}: ${v}`);
    for (const k of ['pinned alternative', 'disambiguated by file and rank'])
        if (!(k in stats)) console.error(`  ${k}: 0 (none in this sample)`);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main();
