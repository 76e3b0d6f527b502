// What every browser test needs: the built page served on loopback, Debian's
// Chromium driven by playwright-core, the phone and landscape viewports, the game's
// state read from the page's hook, and a screenshot kept for every step.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

import {startServer} from '../serve.mjs';

export const PHONE = {name: 'portrait', viewport: {width: 390, height: 844}};
export const LANDSCAPE = {name: 'landscape', viewport: {width: 844, height: 390}};
export const SCALE = 3;

const site = process.env.SOLITAIRE_SITE || new URL('../../build-web/site', import.meta.url).pathname;
const shots = process.env.SOLITAIRE_SHOTS || new URL('../../build-web/test-shots', import.meta.url).pathname;
const executablePath = process.env.SOLITAIRE_CHROMIUM || '/usr/bin/chromium';

// One server and one browser per test file.
export async function startBrowser({log} = {}) {
  const server = await startServer({root: site, port: 0, log});
  // Chromium's sandbox cannot start as root (CI); anyone else keeps it.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({executablePath, args});
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    server,
    browser,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

export async function newPhone(browser, form = PHONE) {
  const context = await browser.newContext({
    viewport: form.viewport,
    deviceScaleFactor: SCALE,
    isMobile: true,
    hasTouch: true,
    serviceWorkers: 'allow',
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.form = form;
  return {context, page};
}

export function state(page) {
  return page.evaluate(() => window.solitaire.state());
}

export const allCards = (s) => s.piles.reduce((n, p) => n + p.cards.length, 0);
export const columns = (s) => s.piles.filter((p) => p.type.startsWith('CardAnchor'));

// Waits until the predicate holds on the game's state (polled), else fails with the
// last state seen.
export async function waitFor(page, predicate, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state(page).catch(() => null);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 800)}`);
}

// The table dealt, every card at rest and the shell up: the first interactive frame.
export function settled(page, what = 'a dealt table at rest') {
  const topsUp = (s) => columns(s).every((c) => !c.cards.length || c.cards.at(-1).up);
  return waitFor(page, (s) => s.shell && s.piles && s.piles.length === 13 && allCards(s) === 52 && !s.moving && topsUp(s),
                 what);
}

export async function open(page, url) {
  await page.goto(url);
  return settled(page);
}

// Canvas pixels (what the hook reports) to page coordinates.
export const toPage = (x, y) => ({x: x / SCALE, y: y / SCALE});

export async function tap(page, x, y) {
  const p = toPage(x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// A one-finger drag with touch events, in canvas pixels.
export async function drag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const point = (x, y) => [{...toPage(x, y), id: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point(from.x, from.y)});
  for (let i = 1; i <= steps; ++i) {
    const x = from.x + ((to.x - from.x) * i) / steps, y = from.y + ((to.y - from.y) * i) / steps;
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: point(x, y)});
    await page.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
}

export async function shot(page, name) {
  mkdirSync(shots, {recursive: true});
  await page.screenshot({path: join(shots, `${page.form.name}-${name}.png`)});
}

// Where a button of the interface is, found by the text it shows (canvas pixels):
// the game draws text through the renderer, so the hook lists what was drawn.
export function textAt(page, text) {
  return page.evaluate((t) => window.solitaire.textAt(t), text);
}

// --- a table laid out by the test ---
// The game resumes a saved table on start; a test writes one into the page's storage
// before the page runs, so it knows which moves exist. Suits 0 and 1 are red.
const STORE = '/data/store.sqlite|';
export const RUN_TABLE = {
  CardAnchor_7: [[3, 5, false], [3, 8, true], [0, 7, true]],  // a run: black 8, red 7
  CardAnchor_8: [[1, 9, true]],                               // where the run fits
  CardAnchor_9: [[2, 1, true]],                               // an ace: a tap sends it up
  CardAnchor_10: [[0, 13, true]],
  CardAnchor_11: [[2, 12, true]],
  CardAnchor_12: [[1, 3, true]],
  CardAnchor_13: [[3, 4, true]],
};

// A table one move from the win: every foundation full but one, whose king waits on
// the first column.
export const WIN_TABLE = {CardAnchor_7: [[3, 13, true]]};
for (let suit = 0; suit < 4; ++suit) {
  WIN_TABLE[`CardSite_${suit}`] = [];
  for (let rank = 1; rank <= (suit === 3 ? 12 : 13); ++rank) WIN_TABLE[`CardSite_${suit}`].push([suit, rank, true]);
}

export function savedTable(columnsByType, stockFaceUp = false) {
  const used = new Set();
  for (const cards of Object.values(columnsByType)) for (const [s, r] of cards) used.add(`${s}:${r}`);
  const stock = [];
  for (let s = 0; s < 4; ++s)
    for (let r = 1; r <= 13; ++r) if (!used.has(`${s}:${r}`)) stock.push([s, r, stockFaceUp]);
  const pile = (index, cards) =>
      's' + JSON.stringify({anchorIndex: index, cards: cards.map(([suit, rank, flip]) => ({suit, rank, flip}))});
  const items = {
    SaveHistory_CardDeck: pile(6, stock),
    SaveHistory_CardDraw: pile(5, []),
    SaveHistory_GameType: 's0',
    Stats: 's' + JSON.stringify({score: 0, moves: 0, timeElapse: 0, wands: 0, undo: 0, hints: 0,
                                 reason: 'continue', deadTimes: 0}),
  };
  for (let i = 0; i < 4; ++i) items[`SaveHistory_CardSite_${i}`] = pile(i, columnsByType[`CardSite_${i}`] || []);
  for (let i = 7; i <= 13; ++i) items[`SaveHistory_CardAnchor_${i}`] = pile(i, columnsByType[`CardAnchor_${i}`] || []);
  return items;
}

// Writes the table before the page's first run in this context (not on later reloads).
export async function layTable(context, columnsByType = RUN_TABLE, stockFaceUp = false) {
  const items = {};
  for (const [key, value] of Object.entries(savedTable(columnsByType, stockFaceUp))) items[STORE + key] = value;
  const today = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  items[STORE + 'SaveHistory_DateTime'] = `s${pad(today.getMonth() + 1)}/${pad(today.getDate())}/${today.getFullYear()}`;
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem('table-laid')) return;
    sessionStorage.setItem('table-laid', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, items);
}

export const pile = (s, type) => s.piles.find((p) => p.type === type);
export const topOf = (s, type) => pile(s, type).cards.at(-1);
export const cardsOf = (s, type) => pile(s, type).cards.map((c) => `${c.suit}:${c.rank}:${c.up}`);

export async function node(page, suffix) {
  const found = await page.evaluate((n) => window.solitaire.nodes(n), suffix);
  const reachable = found.filter((n) => n.hit);
  if (!reachable.length) throw new Error(`no tappable '${suffix}' on screen: ${JSON.stringify(found)}`);
  return reachable[0];
}

export async function tapNode(page, suffix) {
  const n = await node(page, suffix);
  await tap(page, n.x, n.y);
  return n;
}
