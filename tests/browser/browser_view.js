// Drives the program's browser view with headless Chromium: the page loads, a first launch is
// walked through the guide by mouse, a held drag moves the list before its release and a pull
// shows the refresh header, a click on the second tab switches tabs (the next frame differs),
// an application dialog is answered by a click, typing reaches the application's text input
// path, and after quit the page says the program has ended; a request without the page's
// token is refused.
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
    // The frames drawn so far, and a sum over the canvas's pixels.
    const shown = async () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      if (!canvas.width) return null;
      const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      for (let i = 0; i < bytes.length; i += 7) sum = (sum * 31 + bytes[i]) >>> 0;
      return {frames: Number(canvas.dataset.frames || 0), width: canvas.width, height: canvas.height, sum};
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
    await waitForDump(/text="头条"/, 'the home list');
    await new Promise(r => setTimeout(r, 1000));
    const first = await waitFor(s => true, 'the screen');
    if (first.width !== 640 || first.height !== 1136) fail('the screen is ' + first.width + 'x' + first.height);
    // A held drag moves the list before the mouse is released; a pull shows the refresh header.
    const held = async (fromY, toY, pattern, what) => {
      await page.mouse.move(...at(160, fromY));
      await page.mouse.down();
      for (let y = fromY; Math.abs(y - toY) > 1; y += Math.sign(toY - fromY) * 10) {
        await page.mouse.move(...at(160, y));
        await new Promise(r => setTimeout(r, 30));
      }
      const before = await shown();
      await waitForDump(pattern, what, 50);
      await waitFor(s => s.sum !== before.sum || s.frames > before.frames, what + ' drawn');
      await page.mouse.up();
      await new Promise(r => setTimeout(r, 1500));
    };
    await held(250, 400, /TableView[^\n]*offset=\(0,-[1-9]/, 'the pull showing the refresh header');
    await held(400, 250, /TableView[^\n]*offset=\(0,[1-9]/, 'the list following the mouse');
    const home = await waitFor(s => true, 'the screen');
    // The second tab of the phone's tab bar, at (96, 546) in points.
    await page.mouse.click(...at(96, 546));
    const second = await waitFor(s => s.sum !== home.sum, 'the screen after the tab tap');
    void second;
    const afterTap = await dump();
    if (!afterTap.includes('tab 2/5')) fail('the dump does not show the second tab:\n' + afterTap);
    // On a cellular network the live page asks first; the dialog is answered by a click on its
    // right button (its box is centred, 50 points above the middle).
    host.stdin.write('network cellular\ntap playButton\n');
    await waitForDump(/QZAlertView/, 'the cellular dialog');
    await new Promise(r => setTimeout(r, 500));
    await page.mouse.click(...at(160 - 122.5 + 123 + 61, (568 - 135.5) / 2 - 50 + 84.5 + 25.5));
    const answered = await waitForDump(/^(?![\s\S]*QZAlertView)/, 'the dialog answered');
    if (/MPMoviePlayer|movie/i.test(answered.split('\n')[0])) fail('the cancel button played the movie');
    // Typing goes to the focused input through the console's type command.
    await page.keyboard.type('京剧 abc');
    const said = await page.waitForFunction(
        () => document.getElementById('said').textContent.length > 0, {timeout: 20000});
    const text = await page.evaluate(() => document.getElementById('said').textContent);
    if (!/text input/.test(text)) fail('typing was not taken as typing: ' + text);
    void said;
    // The program ends: the page says so.
    host.stdin.write('quit\n');
    await page.waitForFunction(() => !document.getElementById('gone').hidden, {timeout: 20000});
    const notice = await page.evaluate(() => document.getElementById('gone').textContent);
    if (!/program has ended/.test(notice)) fail('the page did not say the program ended: ' + notice);
  } finally {
    await browser.close();
    host.kill('SIGTERM');
  }
  if (!process.exitCode) console.log('browser view: page, frames, held drag, pull, tab switch, dialog, typing and the end checked');
}

main().catch(e => { fail(e.stack || String(e)); process.exit(1); });
