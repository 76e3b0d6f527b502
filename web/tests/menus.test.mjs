// The interface over the table with touch: the game menu, the daily calendar, the
// options, the language and the win dialog, in both viewports.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {drag, layTable, LANDSCAPE, newPhone, node, open, PHONE, shot, startBrowser, state, tap, tapNode, waitFor,
        WIN_TABLE} from './page.mjs';

let b;
before(async () => { b = await startBrowser(); });
after(() => b.close());

const showing = (page, name) =>
    waitFor(page, (s) => s.dialogs.some((d) => d.startsWith(name)), `the dialog ${name}`);
const gone = (page, name) =>
    waitFor(page, (s) => !s.dialogs.some((d) => d.startsWith(name)), `the dialog ${name} to close`);
// Dialogs slide in: the picture is taken once the tap target is reachable and still.
async function still(page, suffix) {
  let last = null;
  for (let i = 0; i < 100; ++i) {
    const now = await node(page, suffix).catch(() => null);
    if (now && last && now.x === last.x && now.y === last.y) return now;
    last = now;
    await page.waitForTimeout(100);
  }
  return node(page, suffix);
}

for (const form of [PHONE, LANDSCAPE]) {
  describe(`the interface, ${form.name}`, () => {
    test('the game menu opens, and from it the daily calendar', async () => {
      const {context, page} = await newPhone(b.browser, form);
      await open(page, b.url);
      await tapNode(page, 'R2/Game');
      await showing(page, 'UIGameTipBox');
      await still(page, 'Grid/Daily');
      await shot(page, 'game-menu');
      await tapNode(page, 'Grid/Daily');
      await showing(page, 'UIDaily');
      await still(page, 'Panel/Close');
      await shot(page, 'daily');
      await tapNode(page, 'Panel/Close');
      await gone(page, 'UIDaily');
      assert.deepEqual(page.errors, []);
      await context.close();
    });

    test('the options open and switch the language', async () => {
      const {context, page} = await newPhone(b.browser, form);
      const before = (await open(page, b.url)).language;
      await tapNode(page, 'Options');
      await showing(page, 'UIOption');
      await still(page, 'Panel/Language');
      await shot(page, 'options');
      await tapNode(page, 'Panel/Language');
      await showing(page, 'UISelectLanguage');
      await still(page, 'Panel/Done');
      // The first language in the list that is not the current one.
      const items = (await page.evaluate(() => window.solitaire.nodes('UILanguageItem'))).filter((n) => n.hit);
      assert.ok(items.length > 1, 'the language list shows several languages');
      let s;
      for (const item of items) {
        await tap(page, item.x, item.y);
        s = await waitFor(page, () => true, 'a frame');
        await page.waitForTimeout(300);
        s = await state(page);
        if (s.language !== before) break;
      }
      assert.notEqual(s.language, before, 'a tap on another language switches to it');
      await shot(page, 'language-list');
      await tapNode(page, 'Panel/Done');
      await gone(page, 'UISelectLanguage');
      await page.waitForTimeout(500);
      await shot(page, 'language');
      assert.deepEqual(page.errors, []);
      await context.close();
    });

    test('the last king dragged up opens the win dialog', async () => {
      const {context, page} = await newPhone(b.browser, form);
      await layTable(context, WIN_TABLE);
      const s = await open(page, b.url);
      const king = s.piles.find((p) => p.type === 'CardAnchor_7').cards[0];
      const site = s.piles.find((p) => p.type === 'CardSite_3');
      await drag(page, king, site);
      await waitFor(page, () => true, 'a frame');
      for (let i = 0; i < 100 && !(await page.evaluate(() => window.solitaire.nodes('UIGameWin').length)); ++i)
        await page.waitForTimeout(100);
      assert.ok((await page.evaluate(() => window.solitaire.nodes('UIGameWin'))).length, 'the win dialog shows');
      await still(page, 'Buttons/NewGame');
      await shot(page, 'win');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  });
}
