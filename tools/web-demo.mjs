// The page's part of `make demo`: the page into OUT_WEB, the built-in material rendered through
// it in headless chromium into OUT_DEMO/web-*.wav (the defaults, Manual and each preset, each the
// page's own offline render), and a screenshot of the page, OUT_DEMO/web-page.png.
// Usage: node tools/web-demo.mjs PAGE_FOLDER OUT_WEB OUT_DEMO
import { cpSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, startBrowser } from '../tests/web/browser.mjs';

const [pageFolder, outWeb, outDemo] = process.argv.slice(2);
mkdirSync(outDemo, { recursive: true });
cpSync(pageFolder, outWeb, { recursive: true });

const { origin, newPage, stop } = await startBrowser(outWeb, 18732);
try {
  const page = await newPage({ viewport: { width: 1000, height: 860 } });
  await openPage(page, origin);
  const presets = await page.evaluate(() => self.kalmoro.presets());
  const settings = [['defaults', null], ['manual', 'manual'],
    ...presets.map((p, k) => [p.title.replace(/^\d+\s+/, '').toLowerCase(), k])];
  for (const [name, which] of settings) {
    await openPage(page, origin);
    await page.selectOption('#preset', '0'); // SWEEP: the defaults
    if (which === 'manual') {
      await page.mouse.click(...await page.evaluate(() => {
        const box = document.getElementById('panel').getBoundingClientRect();
        return [box.x + (115 * box.width) / 900, box.y + (413 * box.height) / 560]; // the Mode key
      }));
    } else if (which !== null && which > 0) {
      await page.selectOption('#preset', String(which));
    }
    const wav = Buffer.from(await page.evaluate(() => self.kalmoro.render()), 'base64');
    writeFileSync(join(outDemo, `web-${name}.wav`), wav);
  }
  await openPage(page, origin);
  await page.screenshot({ path: join(outDemo, 'web-page.png') });
} finally {
  await stop();
}
console.log(`web demo: the page in ${outWeb}, its renders and a screenshot in ${outDemo}`);
