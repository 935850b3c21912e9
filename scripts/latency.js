// The browser view's latency as a person feels it: headless Chromium clicks between two tabs
// of the release program on the sample server, and each click is timed from the mouse going
// down to the first frame drawn after it (the screen quiet before each click). Prints the
// median and 95th percentile per device.
//   node scripts/latency.js PROGRAM [CLICKS]
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const puppeteer = require(path.join(__dirname, '..', 'tests', 'browser', 'node_modules', 'puppeteer-core'));
const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(p => fs.existsSync(p));
const [program, clicksArg] = process.argv.slice(2);
const clicks = Number(clicksArg || 50);

// Two tabs to click between, in points, and the screen's size in points.
const devices = {
  phone: {size: [320, 568], tabs: [[32, 546], [96, 546]]},
  tablet: {size: [1024, 768], tabs: [[54, 130], [54, 207]]},
};

const sleep = ms => new Promise(r => setTimeout(r, ms));

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
}

async function measure(browser, device) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'latency-'));
  const host = spawn(program, ['--demo', '--browser', '--port', '0', '--device', device],
                     {env: {...process.env, XDG_DATA_HOME: home}, stdio: ['pipe', 'pipe', 'inherit']});
  try {
    let output = '';
    host.stdout.on('data', chunk => { output += chunk; });
    while (!/Browser view on (http:\/\/127\.0\.0\.1:\d+\/)/.test(output)) await sleep(50);
    const address = output.match(/Browser view on (http:\/\/127\.0\.0\.1:\d+\/)/)[1];
    // Past the splash and the first-run guide at the terminal.
    host.stdin.write('wait 4.5\npage 1\ntap startButton\nwait 4\n');
    while (!/root: TabBarController/.test(output)) await sleep(100);
    const page = await browser.newPage();
    await page.setViewport({width: 1200, height: 900});
    await page.goto(address);
    await page.evaluate(() => {
      window.drawnAt = [];
      const canvas = document.getElementById('screen');
      new MutationObserver(() => window.drawnAt.push(performance.now()))
          .observe(canvas, {attributes: true, attributeFilter: ['data-frames']});
      canvas.addEventListener('mousedown', e => { window.downAt = e.timeStamp; }, true);
    });
    await page.waitForFunction(() => document.getElementById('screen').width > 0, {timeout: 30000});
    const box = await (await page.$('#screen')).boundingBox();
    const [w, h] = devices[device].size;
    const times = [];
    for (let i = 0; i < clicks; ++i) {
      // Quiet first: no frame for 300 ms (at most 3 s).
      for (let waited = 0; waited < 3000; waited += 100) {
        const last = await page.evaluate(() => window.drawnAt.length ? performance.now() - window.drawnAt.at(-1) : 1e9);
        if (last > 300) break;
        await sleep(100);
      }
      const [x, y] = devices[device].tabs[i % 2 ? 0 : 1];
      const before = await page.evaluate(() => window.drawnAt.length);
      await page.mouse.click(box.x + x * box.width / w, box.y + y * box.height / h);
      const ms = await page.evaluate(async count => {
        for (let waited = 0; waited < 5000 && window.drawnAt.length <= count; waited += 2) {
          await new Promise(r => setTimeout(r, 2));
        }
        return window.drawnAt.length > count ? window.drawnAt[count] - window.downAt : null;
      }, before);
      if (ms === null) throw new Error(device + ': click ' + (i + 1) + ' showed no new frame');
      times.push(ms);
    }
    times.sort((a, b) => a - b);
    return {median: percentile(times, 50), p95: percentile(times, 95)};
  } finally {
    host.kill('SIGTERM');
  }
}

async function main() {
  const browser = await puppeteer.launch({executablePath: chromium, headless: true,
                                          args: ['--no-sandbox', '--disable-gpu']});
  try {
    for (const device of ['phone', 'tablet']) {
      const r = await measure(browser, device);
      console.log(`${device}: ${clicks} clicks, click to new frame: median ${r.median.toFixed(1)} ms, ` +
                  `95th percentile ${r.p95.toFixed(1)} ms`);
    }
  } finally {
    await browser.close();
  }
}

main().catch(e => { console.error(e.stack || String(e)); process.exit(1); });
