// The browser view's latency as a person feels it: headless Chromium clicks between two tabs
// of the release program on the sample server, and each click is timed from the mouse going
// down to the first strip drawn after it and to the whole of that strip's frame drawn (all its
// strips; the screen quiet before each click). Prints the median and 95th percentile of each
// per device, and the program's CPU time (user and system, its threads together) in a second
// of quiet and in the second after each of a few more clicks.
//   node scripts/latency.js PROGRAM [CLICKS]
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const puppeteer = require(path.join(__dirname, '..', 'tests', 'browser', 'node_modules', 'puppeteer-core'));
const strips = require(path.join(__dirname, '..', 'tests', 'browser', 'strips'));
const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(p => fs.existsSync(p));
const [program, clicksArg] = process.argv.slice(2);
const clicks = Number(clicksArg || 50);

// Two tabs to click between, in points, and the screen's size in points.
const devices = {
  phone: {size: [320, 568], tabs: [[32, 546], [96, 546]]},
  tablet: {size: [1024, 768], tabs: [[54, 130], [54, 207]]},
};

const sleep = ms => new Promise(r => setTimeout(r, ms));

// The CPU a process has spent so far, in milliseconds (its threads together).
const ticksPerSecond = Number(require('child_process').execSync('getconf CLK_TCK').toString()) || 100;
function cpuMs(pid) {
  // The name in parentheses may hold spaces: the fields counted after its end.
  const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 1000 / ticksPerSecond;
}
const cpuClicks = 10;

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
    // The address with the key, as the program prints it.
    const keyed = /Browser view on (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32})/;
    while (!keyed.test(output)) await sleep(50);
    const address = output.match(keyed)[1];
    // Past the splash and the first-run guide at the terminal.
    host.stdin.write('wait 4.5\npage 1\ntap startButton\nwait 4\n');
    while (!/root: TabBarController/.test(output)) await sleep(100);
    const page = await browser.newPage();
    await page.setViewport({width: 1200, height: 900});
    await page.evaluateOnNewDocument(strips.inPage);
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
    // Quiet: no frame for quietMs (at most 3 s).
    const quiet = async quietMs => {
      for (let waited = 0; waited < 3000; waited += 100) {
        const last = await page.evaluate(() => window.drawnAt.length ? performance.now() - window.drawnAt.at(-1) : 1e9);
        if (last > quietMs) break;
        await sleep(100);
      }
    };
    const click = async i => {
      const [x, y] = devices[device].tabs[i % 2 ? 0 : 1];
      await page.mouse.click(box.x + x * box.width / w, box.y + y * box.height / h);
      const ms = await page.evaluate(async () => {
        let drawn = null;
        for (let waited = 0; waited < 5000; waited += 2) {
          drawn = window.firstFrameAfter(window.stripsDrawn, window.downAt);
          if (drawn && drawn.whole !== null) break;
          await new Promise(r => setTimeout(r, 2));
        }
        return drawn && drawn.whole !== null ? {first: drawn.first - window.downAt, whole: drawn.whole - window.downAt}
                                             : null;
      });
      if (ms === null) throw new Error(device + ': click ' + (i + 1) + ' showed no whole new frame');
      return ms;
    };
    const first = [], whole = [];
    for (let i = 0; i < clicks; ++i) {
      await quiet(300);
      const ms = await click(i);
      first.push(ms.first);
      whole.push(ms.whole);
    }
    first.sort((a, b) => a - b);
    whole.sort((a, b) => a - b);
    // The program's CPU: a second of quiet (well after the last frame), then the second after
    // each click, the wait for its frame included.
    await quiet(1500);
    let at = cpuMs(host.pid);
    await sleep(1000);
    const idle = cpuMs(host.pid) - at;
    const afterClick = [];
    for (let i = 0; i < cpuClicks; ++i) {
      await quiet(1500);
      at = cpuMs(host.pid);
      const started = Date.now();
      // Going on from the tab the last timed click left, whatever their count.
      await click(clicks + i);
      await sleep(Math.max(0, 1000 - (Date.now() - started)));
      afterClick.push(cpuMs(host.pid) - at);
    }
    afterClick.sort((a, b) => a - b);
    const figures = sorted => ({median: percentile(sorted, 50), p95: percentile(sorted, 95)});
    return {first: figures(first), whole: figures(whole), idle, afterClick: percentile(afterClick, 50)};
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
      for (const [what, f] of [['first strip drawn', r.first], ['whole frame drawn', r.whole]]) {
        console.log(`${device}: ${clicks} clicks, click to ${what}: median ${f.median.toFixed(1)} ms, ` +
                    `95th percentile ${f.p95.toFixed(1)} ms`);
      }
      console.log(`${device}: the program's CPU: ${r.idle.toFixed(0)} ms in a second of quiet, ` +
                  `median ${r.afterClick.toFixed(0)} ms in the second after a click (${cpuClicks} clicks)`);
    }
  } finally {
    await browser.close();
  }
}

main().catch(e => { console.error(e.stack || String(e)); process.exit(1); });
