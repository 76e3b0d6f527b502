// The page's life around the game: turning the phone, reloading, and playing offline.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {layTable, LANDSCAPE, newPhone, open, PHONE, pile, settled, shot, startBrowser, state, tap, topOf,
        waitFor} from './page.mjs';

let b;
before(async () => { b = await startBrowser(); });
after(() => b.close());

const layoutOf = (s) => s.piles.map((p) => `${p.type}@${Math.round(p.x)},${Math.round(p.y)}`);

test('turning the phone lays the table out for landscape and back', async () => {
  const {context, page} = await newPhone(b.browser, PHONE);
  const portrait = await open(page, b.url);
  const cards = JSON.stringify(portrait.piles.map((p) => p.cards.map((c) => [c.suit, c.rank, c.up])));
  await page.setViewportSize(LANDSCAPE.viewport);
  page.form = LANDSCAPE;
  const landscape = await waitFor(page, (s) => s.width > s.height && !s.moving, 'the landscape canvas');
  await settled(page);
  await page.waitForTimeout(500);
  const turned = await state(page);
  await shot(page, 'rotated');
  assert.equal(turned.width, LANDSCAPE.viewport.width * 3);
  // The stock moves from the top row to the right-hand side: a landscape layout, not
  // the portrait one squeezed.
  assert.ok(pile(turned, 'CardDeck').x > turned.width * 0.7, 'the stock sits on the right');
  assert.notDeepEqual(layoutOf(turned), layoutOf(portrait));
  assert.ok((await page.evaluate(() => window.solitaire.nodes('UIBottom_L').length)) > 0, 'the landscape bar');
  assert.equal(JSON.stringify(turned.piles.map((p) => p.cards.map((c) => [c.suit, c.rank, c.up]))), cards,
               'the same game after the turn');
  assert.ok(landscape);
  await page.setViewportSize(PHONE.viewport);
  page.form = PHONE;
  const back = await waitFor(page, (s) => s.height > s.width && !s.moving, 'the portrait canvas');
  assert.ok(pile(back, 'CardDeck').y < back.height * 0.3, 'the stock back on the top row');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a reload finds the same game: cards, score, moves and time', async () => {
  const {context, page} = await newPhone(b.browser, PHONE);
  await layTable(context);
  let s = await open(page, b.url);
  const ace = topOf(s, 'CardAnchor_9');
  await tap(page, ace.x, ace.y);
  s = await waitFor(page, (t) => pile(t, 'CardAnchor_9').cards.length === 0 && !t.moving, 'the ace to go up');
  await page.waitForTimeout(2200);  // the clock shows a second or two
  const played = await state(page);
  assert.ok(played.score > 0 && played.moves > 0, 'the move counted');
  await page.reload();
  const resumed = await settled(page);
  await shot(page, 'reloaded');
  const cards = (t) => t.piles.map((p) => `${p.type}:${p.cards.map((c) => `${c.suit}.${c.rank}.${c.up}`).join(' ')}`);
  assert.deepEqual(cards(resumed), cards(played));
  assert.equal(resumed.score, played.score);
  assert.equal(resumed.moves, played.moves);
  // The clock ran on until the page went away, a moment after the state was read.
  const seconds = (t) => t.split(':').reduce((m, part) => m * 60 + Number(part), 0);
  const drift = seconds(resumed.time) - seconds(played.time);
  assert.ok(drift >= 0 && drift <= 1, `the clock resumes where it stopped (${played.time} -> ${resumed.time})`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('after one visit the game loads and plays offline', async () => {
  const {context, page} = await newPhone(b.browser, PHONE);
  await open(page, b.url);
  // Installable: the manifest's icons exist.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (i) => (await fetch(i.src)).status));
  });
  assert.ok(icons.length && icons.every((status) => status === 200), `icons: ${icons}`);
  // The service worker has the whole game once it controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await settled(page);
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is served by the worker');
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await context.setOffline(true);
  await page.reload();
  let s = await settled(page, 'the game loaded offline');
  const stock = pile(s, 'CardDeck');
  await tap(page, stock.x, stock.y);
  s = await waitFor(page, (t) => pile(t, 'CardDraw').cards.length > 0 && !t.moving, 'a card drawn offline');
  await shot(page, 'offline');
  assert.ok(requests.every((url) => url.startsWith(b.url)), `only the page's own files: ${requests.join(' ')}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
