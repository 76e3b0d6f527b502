// Playing on the table with touch, in the phone's portrait and landscape viewports.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {allCards, cardsOf, columns, drag, layTable, LANDSCAPE, newPhone, open, PHONE, pile, shot,
        startBrowser, state, tap, tapNode, topOf, waitFor} from './page.mjs';

let b;
before(async () => { b = await startBrowser(); });
after(() => b.close());

for (const form of [PHONE, LANDSCAPE]) {
  describe(`the table, ${form.name}`, () => {
    test('loads to the first dealt, interactive frame', async () => {
      const {context, page} = await newPhone(b.browser, form);
      const s = await open(page, b.url);
      await shot(page, 'table');
      assert.equal(allCards(s), 52);
      assert.deepEqual(columns(s).map((c) => c.cards.length), [1, 2, 3, 4, 5, 6, 7]);
      assert.ok(columns(s).every((c) => c.cards.at(-1).up && c.cards.slice(0, -1).every((k) => !k.up)));
      assert.equal(pile(s, 'CardDeck').cards.length, 24);
      assert.equal(form.viewport.width > form.viewport.height, s.width > s.height, 'canvas follows the viewport');
      assert.deepEqual(page.errors, []);
      await context.close();
    });

    test('tap, drag a run, draw and undo move the cards', async () => {
      const {context, page} = await newPhone(b.browser, form);
      await layTable(context);
      let s = await open(page, b.url);
      assert.deepEqual(cardsOf(s, 'CardAnchor_7'), ['3:5:0', '3:8:1', '0:7:1'], 'the laid table was resumed');

      // A tapped ace goes up to a foundation.
      const ace = topOf(s, 'CardAnchor_9');
      await tap(page, ace.x, ace.y);
      s = await waitFor(page, (t) => pile(t, 'CardAnchor_9').cards.length === 0 && !t.moving, 'the ace to go up');
      assert.equal(pile(s, 'CardAnchor_9').cards.length, 0);
      assert.ok(s.piles.some((p) => p.type.startsWith('CardSite') && p.cards.some((c) => c.suit === 2 && c.rank === 1)));
      await shot(page, 'tap-ace');

      // The black 8 and red 7 dragged by the 8's visible edge land on the red 9.
      const eight = pile(s, 'CardAnchor_7').cards[1];
      const nine = topOf(s, 'CardAnchor_8');
      const grab = {x: eight.x, y: eight.y - s.cardHeight * 0.4};
      await drag(page, grab, {x: nine.x, y: nine.y + s.cardHeight * 0.1});
      s = await waitFor(page, (t) => pile(t, 'CardAnchor_8').cards.length > 1 && !t.moving, 'the run to land');
      assert.deepEqual(cardsOf(s, 'CardAnchor_8'), ['1:9:1', '3:8:1', '0:7:1']);
      assert.deepEqual(cardsOf(s, 'CardAnchor_7'), ['3:5:1'], 'the card under the run turned up');
      await shot(page, 'drag-run');

      // A tap on the stock turns its top card onto the waste.
      const stock = pile(s, 'CardDeck');
      const stockCount = stock.cards.length;
      await tap(page, stock.x, stock.y);
      s = await waitFor(page, (t) => pile(t, 'CardDraw').cards.length > 0 && !t.moving, 'a card drawn');
      assert.equal(pile(s, 'CardDeck').cards.length, stockCount - 1);
      assert.equal(pile(s, 'CardDraw').cards.length, 1);
      assert.ok(topOf(s, 'CardDraw').up);
      await shot(page, 'draw');

      // Undo puts the drawn card back.
      const moves = s.moves;
      await tapNode(page, 'R0/Undo');
      s = await waitFor(page, (t) => t.piles && pile(t, 'CardDraw').cards.length === 0 && !t.moving, 'the undo');
      assert.equal(pile(s, 'CardDeck').cards.length, stockCount);
      assert.ok(s.moves >= moves, 'an undo counts as a move');
      await shot(page, 'undo');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  });
}
