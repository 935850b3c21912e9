// Drives the program's browser view with headless Chromium: the page loads, a first launch is
// walked through the guide by mouse, a click on the second tab switches tabs (the next picture
// differs), and typing reaches the application's text input path; a request without the
// page's token is refused.
//   node browser_view.js PROGRAM HOME_DIR
// Exits 77 (skipped) when Chromium or puppeteer-core is not installed (scripts/setup does both).
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const path = require('path');

const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(p => fs.existsSync(p));
let puppeteer;
try {
  puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
} catch (e) {
  puppeteer = null;
}
if (!chromium || !puppeteer) {
  console.log('skipped: the browser view test needs Debian\'s chromium and puppeteer-core (run scripts/setup)');
  process.exit(77);
}

const [program, home] = process.argv.slice(2);
fs.rmSync(home, {recursive: true, force: true});
fs.mkdirSync(home, {recursive: true});

function fail(why) {
  console.error('FAILED: ' + why);
  process.exitCode = 1;
}

async function main() {
  const host = spawn(program, ['--demo', '--browser', '--port', '0'],
                     {env: {...process.env, XDG_DATA_HOME: home}, stdio: ['pipe', 'pipe', 'inherit']});
  let output = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no browser view address in:\n' + output)), 60000);
    host.stdout.on('data', chunk => {
      output += chunk;
      const m = output.match(/Browser view on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    host.on('exit', code => reject(new Error('the program ended with ' + code + ':\n' + output)));
  });
  const browser = await puppeteer.launch({executablePath: chromium, headless: true,
                                          args: ['--no-sandbox', '--disable-gpu']});
  try {
    const page = await browser.newPage();
    await page.goto(address);
    // A request without the token the page was served with is refused.
    const bare = await page.evaluate(async () => (await fetch('/version')).status);
    if (bare !== 403) fail('a request without the token was answered ' + bare);
    const shown = async () => page.evaluate(async () => {
      const img = document.getElementById('screen');
      if (!img.complete || !img.naturalWidth) return null;
      const r = await fetch(img.src);
      const bytes = new Uint8Array(await r.arrayBuffer());
      let sum = 0;
      for (let i = 0; i < bytes.length; ++i) sum = (sum * 31 + bytes[i]) >>> 0;
      return {src: img.src, width: img.naturalWidth, height: img.naturalHeight, sum};
    });
    const waitFor = async (test, what) => {
      for (let i = 0; i < 100; ++i) {
        const s = await shown();
        if (s && test(s)) return s;
        await new Promise(r => setTimeout(r, 200));
      }
      throw new Error('timed out waiting for ' + what);
    };
    // The page's own requests carry the token it was served with.
    const dump = async () => page.evaluate(async () => {
      const token = document.querySelector('meta[name="view-token"]').content;
      return (await fetch('/command', {method: 'POST', body: 'dump', headers: {'X-View-Token': token}})).text();
    });
    const waitForDump = async (pattern, what, tries = 150) => {
      for (let i = 0; i < tries; ++i) {
        const d = await dump();
        if (pattern.test(d)) return d;
        await new Promise(r => setTimeout(r, 200));
      }
      throw new Error('timed out waiting for ' + what + ':\n' + (await dump()));
    };
    // A first launch: the splash hands over to the guide; a drag to its second page and a
    // click on its skip button lead to the tab frame, as a person would go.
    await waitForDump(/root: QBLaunchViewController/, 'the guide');
    // Measured once the screen's picture has loaded: before, a slow machine lays the page out
    // without it and every point would miss.
    await waitFor(s => s.width > 0, 'the first screen picture');
    const box = await (await page.$('#screen')).boundingBox();
    const at = (x, y) => [box.x + x * box.width / 320, box.y + y * box.height / 568];
    // A loaded machine can turn a quick drag into a flick that springs back: like a person,
    // drag again, slower.
    for (let attempt = 1; ; ++attempt) {
      await page.mouse.move(...at(280, 300));
      await page.mouse.down();
      for (let x = 260; x >= 20; x -= 20) {
        await page.mouse.move(...at(x, 300));
        if (attempt > 1) await new Promise(r => setTimeout(r, 50 * attempt));
      }
      await page.mouse.up();
      try {
        await waitForDump(/offset=\(320,0\)/, "the guide's second page", attempt < 3 ? 25 : 150);
        break;
      } catch (e) {
        if (attempt >= 3) throw e;
      }
    }
    await page.mouse.click(...at(275, 26));
    await waitForDump(/root: TabBarController/, 'the tab frame');
    await new Promise(r => setTimeout(r, 1000));
    const first = await waitFor(s => true, 'the screen');
    if (first.width !== 640 || first.height !== 1136) fail('the screen is ' + first.width + 'x' + first.height);
    // The second tab of the phone's tab bar, at (96, 546) in points.
    await page.mouse.click(...at(96, 546));
    const second = await waitFor(s => s.src !== first.src, 'the screen after the tab tap');
    if (second.sum === first.sum) fail('the screen did not change after tapping the second tab');
    const afterTap = await dump();
    if (!afterTap.includes('tab 2/5')) fail('the dump does not show the second tab:\n' + afterTap);
    // Typing goes to the focused input through the console's type command.
    await page.keyboard.type('京剧 abc');
    const said = await page.waitForFunction(
        () => document.getElementById('said').textContent.length > 0, {timeout: 20000});
    const text = await page.evaluate(() => document.getElementById('said').textContent);
    if (!/text input/.test(text)) fail('typing was not taken as typing: ' + text);
    void said;
  } finally {
    await browser.close();
    host.kill('SIGTERM');
  }
  if (!process.exitCode) console.log('browser view: page, screen, tab switch and typing checked');
}

main().catch(e => { fail(e.stack || String(e)); process.exit(1); });
