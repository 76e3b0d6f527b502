// Figures of the browser build, measured on this machine (not a test: nothing fails).
//   transfer   bytes of every file the first visit loads, as served (gzip)
//   load       to the first dealt, interactive frame: median of 5 cold and 5 warm loads
//   frames     main-thread milliseconds per frame during the deal and during a drag
//   idle       main-thread time and frames over 20 s with nothing moving
// Run with scripts/web.sh --bench.
import {drag, layTable, newPhone, pile, settled, startBrowser, state} from '../tests/page.mjs';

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

const b = await startBrowser();
try {
  // Transfer and cold loads: a new profile each time (no cache, no worker).
  const cold = [];
  let transfer = 0, files = 0;
  for (let i = 0; i < 5; ++i) {
    const {context, page} = await newPhone(b.browser);
    const sizes = [];
    if (i === 0) page.on('requestfinished', (r) => sizes.push(r.sizes().then((s) => s.responseBodySize + s.responseHeadersSize)));
    cold.push(await timeToTable(page, () => page.goto(b.url)));
    if (i === 0) {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForTimeout(1000);
      const all = await Promise.all(sizes);
      files = all.length;
      transfer = all.reduce((a, x) => a + x, 0);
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

  // The deal: a fresh page's frames after its longest one (the main scene's loading)
  // up to the settled table.
  const deal = await newPhone(b.browser);
  await timeToTable(deal.page, () => deal.page.goto(b.url));
  const dealing = await deal.page.evaluate(() => {
    const costs = Module.frameCosts;
    return costs.slice(costs.indexOf(Math.max(...costs)) + 1);
  });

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
  console.log(`| idle 20 s: frames run / drawn / main-thread busy | ${idleFrames} / ${idleDrawn} / ${ms(idleTask)} | draws nothing |`);
} finally {
  await b.close();
}
