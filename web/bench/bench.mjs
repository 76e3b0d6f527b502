// Figures of the browser build, measured on this machine (not a test: nothing fails).
//   transfer   bytes of every file the first visit loads, as served (gzip)
//   load       to the first dealt, interactive frame: median of 5 cold and 5 warm loads
//   frames     main-thread milliseconds per frame during the deal and during a drag
//   idle       main-thread time and frames over 20 s with nothing moving
// Run with scripts/web.sh --bench.
import {drag, layTable, newPhone, pile, settled, startBrowser, state, tapNode, waitFor} from '../tests/page.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const ms = (x) => `${x.toFixed(1)} ms`;

async function timeToTable(page, go) {
  const start = Date.now();
  await go();
  await page.waitForFunction(() => {
    const s = window.solitaire && window.solitaire.state();
    return s && s.shell && s.piles && s.piles.length === 13 && !s.moving &&
           s.piles.filter((p) => p.type.startsWith('CardAnchor')).every((c) => !c.cards.length || c.cards.at(-1).up);
  }, null, {polling: 'raf', timeout: 60000});
  return Date.now() - start;
}

// Bytes the server sent (bodies as served, gzip where it applies), for the transfer figure.
let served = 0, servedFiles = 0;
const b = await startBrowser({log: (line) => {
  const [status, , , bytes] = line.split(' ');
  if (status === '200' || status === '304') served += Number(bytes), servedFiles += 1;
}});
try {
  // Transfer and cold loads: a new profile each time (no cache, no worker).
  const cold = [];
  let transfer = 0, files = 0;
  for (let i = 0; i < 5; ++i) {
    const {context, page} = await newPhone(b.browser);
    served = servedFiles = 0;
    cold.push(await timeToTable(page, () => page.goto(b.url)));
    if (i === 0) {
      // The first visit ends once the worker has cached the game.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForTimeout(1000);
      transfer = served;
      files = servedFiles;
    }
    await context.close();
  }

  // Warm loads: the worker serves everything.
  const {context, page} = await newPhone(b.browser);
  await timeToTable(page, () => page.goto(b.url));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await settled(page);
  const warm = [];
  for (let i = 0; i < 5; ++i) warm.push(await timeToTable(page, () => page.reload()));

  await context.close();

  // The deal: a new game from the game menu, from the tap to the settled table.
  const deal = await newPhone(b.browser);
  await timeToTable(deal.page, () => deal.page.goto(b.url));
  // The bar may still be sliding in: tap until the menu is there.
  for (let i = 0; i < 10 && !(await state(deal.page)).dialogs.some((d) => d.startsWith('UIGameTipBox')); ++i) {
    await tapNode(deal.page, 'R2/Game').catch(() => {});
    await deal.page.waitForTimeout(700);
  }
  await waitFor(deal.page, (t) => t.dialogs.some((d) => d.startsWith('UIGameTipBox')), 'the game menu');
  await deal.page.waitForTimeout(1000);
  const dealStart = await deal.page.evaluate(() => Module.frameCosts.length);
  await tapNode(deal.page, 'Grid/NewGame');
  await deal.page.waitForTimeout(500);
  await timeToTable(deal.page, async () => {});
  const dealing = await deal.page.evaluate((m) => Module.frameCosts.slice(m), dealStart);

  // Idle: 20 s with nothing moving, on the same page a few seconds later.
  const page_ = deal.page, context_ = deal.context;
  await page_.waitForTimeout(3000);
  const cdp = await context_.newCDPSession(page_);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const idleStart = await state(page_);
  const framesBefore = idleStart.frames;
  const before = await metric();
  await page_.waitForTimeout(20000);
  const afterIdle = await metric();
  const idleState = await state(page_);
  const idleFrames = idleState.frames - framesBefore;
  const idleDrawn = idleState.drawn - idleStart.drawn;
  const idleTask = (afterIdle.TaskDuration - before.TaskDuration) * 1000;
  await context_.close();

  // A drag of a run across the table.
  const drag_ = await newPhone(b.browser);
  await layTable(drag_.context);
  const s = await timeToTable(drag_.page, () => drag_.page.goto(b.url)).then(() => state(drag_.page));
  const eight = pile(s, 'CardAnchor_7').cards[1];
  const mark = await drag_.page.evaluate(() => Module.frameCosts.length);
  await drag(drag_.page, {x: eight.x, y: eight.y - s.cardHeight * 0.4}, {x: eight.x + 600, y: eight.y + 900}, 90);
  const dragging = await drag_.page.evaluate((m) => Module.frameCosts.slice(m), mark);
  await drag_.context.close();

  console.log('| figure | value | goal |');
  console.log('|---|---|---|');
  console.log(`| first visit transfer (${files} files, gzip as served) | ${(transfer / 1e6).toFixed(2)} MB | < 6 MB |`);
  console.log(`| load to the dealt table, cold (median of 5) | ${median(cold)} ms | < 1500 ms |`);
  console.log(`| load to the dealt table, warm, service worker (median of 5) | ${median(warm)} ms | < 500 ms |`);
  console.log(`| frame cost during the deal (median / 95th pct, ${dealing.length} frames) | ${ms(median(dealing))} / ${ms(pct(dealing, 0.95))} | < 4 ms |`);
  console.log(`| frame cost during a drag (median / 95th pct, ${dragging.length} frames) | ${ms(median(dragging))} / ${ms(pct(dragging, 0.95))} | < 4 ms |`);
  console.log(`| idle 20 s (automatic hints on): frames run / drawn / main-thread busy | ${idleFrames} / ${idleDrawn} / ${ms(idleTask)} | draws nothing |`);
} finally {
  await b.close();
}
