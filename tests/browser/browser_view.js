// Drives the program's browser view with headless Chromium: the page loads, a first launch is
// walked through the guide by mouse, a held drag moves the list before its release and a pull
// shows the refresh header, a click on the second tab switches tabs (the next frame differs),
// an application dialog is answered by a click, typing reaches the application's text input
// path, a picture is picked from the photo library's grid, a full-screen player's Done is
// clicked, a page whose frame stream is cut while the program runs shows frames again without
// loading itself, a reload of the page shows the screen again, clicks on a window too short for
// the page leave it where it is, and after quit the page says the program has ended and comes
// back with the program run again on its port. The page is opened from the address the program
// prints, with its key, which leaves the address bar; a request without the key, and the page
// opened without it, are refused. No canvas shown ever holds part of a frame over the one
// before: on the phone throughout, and on the tablet while side-bar tabs change the whole
// screen, the program pinned to a core kept busy.
//   node browser_view.js PROGRAM HOME_DIR
// Exits 77 (skipped) when Chromium or puppeteer-core is not installed (scripts/setup does both).
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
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

const {execFileSync} = require('child_process');
const strips = require('./strips');

const [program, home] = process.argv.slice(2);
fs.rmSync(home, {recursive: true, force: true});
fs.mkdirSync(home, {recursive: true});

function fail(why) {
  console.error('FAILED: ' + why);
  process.exitCode = 1;
}

async function main() {
  let host = spawn(program, ['--demo', '--browser', '--port', '0'],
                     {env: {...process.env, XDG_DATA_HOME: home}, stdio: ['pipe', 'pipe', 'inherit']});
  let output = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no browser view address in:\n' + output)), 60000);
    host.stdout.on('data', chunk => {
      output += chunk;
      const m = output.match(keyedAddress);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    host.on('exit', code => reject(new Error('the program ended with ' + code + ':\n' + output)));
  });
  const browser = await puppeteer.launch({executablePath: chromium, headless: true,
                                          args: ['--no-sandbox', '--disable-gpu']});
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(strips.inPage);
    await page.goto(address);
    const port = Number(new URL(address).port);
    // The key leaves the address bar and stays where the page's scripts cannot read it.
    if (page.url() !== 'http://127.0.0.1:' + port + '/') fail('the address bar shows ' + page.url());
    if (await page.evaluate(() => document.cookie) !== '') fail('the page\'s scripts can read its cookie');
    // A request without the key is refused.
    const bare = await page.evaluate(async () => (await fetch('/version', {credentials: 'omit'})).status);
    if (bare !== 403) fail('a request without the key was answered ' + bare);
    // A browser without the key (another person's) is refused the page, and told where the
    // address with the key is.
    const stranger = await browser.createBrowserContext();
    try {
      const strangerPage = await stranger.newPage();
      const refused = await strangerPage.goto('http://127.0.0.1:' + port + '/');
      const said = await strangerPage.evaluate(() => document.body.innerText);
      if (refused.status() !== 403 || !/address with the key on the console/.test(said))
        fail('the page without its key was answered ' + refused.status() + ': ' + said);
    } finally {
      await stranger.close();
    }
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
    // The page's own requests carry the key in its cookie.
    // Its lines come folded to the terminal's width: unfolded here.
    const dump = async () => (await page.evaluate(async () => {
      return (await fetch('/command', {method: 'POST', body: 'dump'})).text();
    })).replace(/\n *↪ ?/g, '');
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
    let box = await (await page.$('#screen')).boundingBox();
    // The lines the page says above the screen move it: measured again before later clicks.
    const measure = async () => { box = await (await page.$('#screen')).boundingBox(); };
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
    const homeTab = await waitFor(s => true, 'the screen');
    // The second tab of the phone's tab bar, at (96, 546) in points.
    await page.mouse.click(...at(96, 546));
    const second = await waitFor(s => s.sum !== homeTab.sum, 'the screen after the tab tap');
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
    // Where the dump puts a view: its frame in window points (its parents' frames added,
    // their scroll offsets taken off), and whether it shows (no hidden or faded parent).
    const place = (text, pattern) => {
      const parents = [];
      for (const l of text.split('\n')) {
        const m = l.match(/^( *)\S+(?: "(?:[^"\\]|\\.)*")? \((-?[\d.]+),(-?[\d.]+),(-?[\d.]+),(-?[\d.]+)\)/);
        if (!m) continue;
        const depth = m[1].length / 2;
        parents.length = depth;
        const up = depth > 0 ? parents[depth - 1] : {x: 0, y: 0, dx: 0, dy: 0, shows: true};
        const offset = l.match(/ offset=\((-?[\d.]+),(-?[\d.]+)\)/);
        const node = {x: up.x - up.dx + Number(m[2]), y: up.y - up.dy + Number(m[3]),
                      w: Number(m[4]), h: Number(m[5]),
                      dx: offset ? Number(offset[1]) : 0, dy: offset ? Number(offset[2]) : 0,
                      shows: up.shows && !/ hidden\b| alpha=0(?![.\d])/.test(l)};
        parents.push(node);
        if (pattern.test(l)) return node;
      }
      return null;
    };
    // A click at the middle of a view once the dump shows it.
    const clickOn = async (pattern, what) => {
      for (let i = 0; i < 150; ++i) {
        const p = place(await dump(), pattern);
        if (p && p.shows) {
          await measure();
          await page.mouse.click(...at(p.x + p.w / 2, p.y + p.h / 2));
          return p;
        }
        await new Promise(r => setTimeout(r, 200));
      }
      throw new Error('timed out waiting to click ' + what + ':\n' + (await dump()));
    };
    // A row of the front list brought into view and the list at rest (its offset the same in
    // two dumps running): a drag released on a loaded machine can fling the list far past it,
    // and a table holds no cell for a row out of view. Dragged back towards the top by mouse,
    // slowly, as a person would.
    const scrollToRow = async (pattern, what) => {
      const offsetOf = d => (d.match(/TableView[^\n]* offset=\(-?[\d.]+,(-?[\d.]+)\)/) || [])[1];
      for (let drags = 0; drags < 10; ++drags) {
        let last = null;
        let d = await dump();
        for (let i = 0; i < 150 && (offsetOf(d) === undefined || offsetOf(d) !== last); ++i) {
          last = offsetOf(d);
          await new Promise(r => setTimeout(r, 200));
          d = await dump();
        }
        const p = place(d, pattern);
        if (p && p.shows && p.y + p.h / 2 > 60 && p.y + p.h / 2 < 524) return;
        await measure();
        await page.mouse.move(...at(160, 150));
        await page.mouse.down();
        for (let y = 150; y <= 450; y += 10) {
          await page.mouse.move(...at(160, y));
          await new Promise(r => setTimeout(r, 30));
        }
        await page.mouse.up();
      }
      throw new Error('could not bring ' + what + ' into view:\n' + (await dump()));
    };
    // A click that a transition still under way may swallow is given again, as a person would.
    const clickUntil = async (x, y, pattern, what) => {
      for (let attempt = 1; ; ++attempt) {
        await measure();
        await page.mouse.click(...at(x, y));
        try {
          return await waitForDump(pattern, what, attempt < 4 ? 25 : 150);
        } catch (e) {
          if (attempt >= 4) throw e;
        }
      }
    };
    // The picker used: the sample user signed in, the interaction tab's composer opened, its
    // picture button, the sheet's "相册" and the second thumbnail clicked; the composer shows it.
    host.stdin.write('network wifi\nletters\n');
    await waitForDump(/^[^\n]*SiXinViewController/, 'the letters of the signed-in user');
    host.stdin.write('back\n');
    await waitForDump(/^(?![^\n]*SiXinViewController)/, 'the letters closed');
    await clickUntil(224, 546, /tab 4\/5/, 'the interaction tab');
    await clickOn(/Button "fatieButton"/, 'the new topic button');
    await waitForDump(/QBLunTanPostViewController[\s\S]*titleTextField[^\n]* editing/, 'the composer');
    await clickOn(/Label "promptTextView"/, "the composer's text");
    await clickOn(/Button "addImageButton"/, "the composer's picture button");
    await waitForDump(/ActionSheet buttons=\[拍照\|相册\|取消\]/, 'the picture sheet');
    // A sheet of three buttons sits at the bottom: 相册 is the second, 57 points high, over
    // the cancel button apart below (8 points of margin under each).
    await measure();
    await page.mouse.click(...at(160, 568 - 8 - 57 - 8 - 57 / 2));
    await waitForDump(/ScrollView "pickerGrid"/, "the picker's grid");
    const beforePick = await shown();
    await clickOn(/accessibility="照片 2"/, 'the second thumbnail');
    await waitForDump(/^(?![\s\S]*ImagePickerController)[\s\S]*Button "addImageButton"[^\n]*image="album-2\.png"/,
                      'the composer showing the picked picture');
    await waitFor(s => s.sum !== beforePick.sum, 'the picked picture drawn');
    // A video played full screen from the home list; its Done clicked, the player goes.
    await clickOn(/Button "leftButton"/, "the composer's back button");
    await waitForDump(/stack: QBHuDongViewController\n/, 'the interaction list');
    await clickUntil(32, 546, /tab 1\/5/, 'the home tab');
    const videoRow = /Button[^\n]*accessibility="越剧《红楼梦》黛玉焚稿选段"/;
    await scrollToRow(videoRow, 'the video row');
    await clickOn(videoRow, 'the video row');
    await waitForDump(/QBNewsDetailViewController/, "the video's page");
    await clickOn(/Button "playButton"[^\n]*accessibility="播放"/, 'the play button');
    await waitForDump(/presented: QBVideoPlayerViewController/, 'the full-screen player');
    // The controls hide a while after a touch; a tap on the picture brings them back. Done is
    // clicked once and given time to go: a second click there would reach the page's back.
    const gone = /^(?![^\n]*QBVideoPlayerViewController)/;
    for (let attempt = 1; ; ++attempt) {
      const d = await dump();
      if (gone.test(d)) break;
      if (attempt > 20) throw new Error('the player did not go after its Done was clicked:\n' + d);
      const done = place(d, /Button "movieDone"/);
      await measure();
      if (done && done.shows) {
        await page.mouse.click(...at(done.x + done.w / 2, done.y + done.h / 2));
        try {
          await waitForDump(gone, 'the player gone', 50);
        } catch (e) {
          // Taken by the fading controls: looked at again.
        }
      } else {
        await page.mouse.click(...at(160, 300));
        await new Promise(r => setTimeout(r, 300));
      }
    }
    await waitForDump(/^(?![\s\S]*QBVideoPlayerViewController)[\s\S]*stack: [^\n]*QBNewsDetailViewController/,
                      'the video page after Done');
    // A second page reaches the program through a relay on [::1] at the program's port (the
    // view answers there too): closing the relay's connections cuts that page's frame stream
    // from the server's side while the program runs on. The page takes the same program up
    // again, without loading itself, and is sent the whole screen.
    const relayed = new Set();
    const relay = net.createServer(client => {
      const server = net.connect(port, '127.0.0.1');
      const drop = () => {
        client.destroy();
        server.destroy();
        relayed.delete(client);
        relayed.delete(server);
      };
      for (const s of [client, server]) {
        relayed.add(s);
        s.on('error', drop);
        s.on('close', drop);
      }
      client.pipe(server);
      server.pipe(client);
    });
    await new Promise((resolve, reject) => {
      relay.on('error', reject);
      relay.listen(port, '::1', resolve);
    });
    const cutPage = await browser.newPage();
    try {
      await cutPage.goto(address.replace('127.0.0.1', '[::1]'));
      await cutPage.waitForFunction(() => Number(document.getElementById('screen').dataset.frames || 0) > 0,
                                    {timeout: 60000});
      await cutPage.evaluate(() => { window.notLoadedAgain = true; });
      for (const s of relayed) s.destroy();
      await cutPage.waitForFunction(() => !document.getElementById('gone').hidden, {timeout: 20000});
      const framesCut = await cutPage.evaluate(() => Number(document.getElementById('screen').dataset.frames));
      try {
        await cutPage.waitForFunction(before => document.getElementById('gone').hidden &&
                                          Number(document.getElementById('screen').dataset.frames) > before,
                                      {timeout: 20000}, framesCut);
      } catch (e) {
        fail('the page did not show frames again after its stream was cut');
      }
      if (!(await cutPage.evaluate(() => window.notLoadedAgain === true)))
        fail('the page loaded itself again after its stream was cut');
    } finally {
      await cutPage.close();
      relay.close();
      for (const s of relayed) s.destroy();
    }
    for (const f of strips.faults(await page.evaluate(() => window.stripsDrawn))) fail('phone: ' + f);
    await tabletUnderLoad(browser);
    // A reload opens the page again with its cookie, and it shows the screen.
    await page.reload();
    if (page.url() !== 'http://127.0.0.1:' + port + '/') fail('the reloaded page is at ' + page.url());
    try {
      await page.waitForFunction(() => Number(document.getElementById('screen').dataset.frames || 0) > 0,
                                 {timeout: 60000});
    } catch (e) {
      fail('the reloaded page shows no screen: ' + (await page.evaluate(() => document.body.innerText)));
    }
    await waitForDump(/root: TabBarController/, 'the screen from the reloaded page');
    // The program ends: the page says so.
    host.stdin.write('quit\n');
    await page.waitForFunction(() => !document.getElementById('gone').hidden, {timeout: 20000});
    const notice = await page.evaluate(() => document.getElementById('gone').textContent);
    if (!/program has ended/.test(notice)) fail('the page did not say the program ended: ' + notice);
    // While it ends a program may still answer the page's address and refuse the rest, and
    // then be gone: the page stays on its notice (loaded again meanwhile, the browser would show
    // its own error page, with no script left to come back) and takes up the program that
    // comes back on the port, which is free the moment the program has gone.
    await page.evaluate(() => { window.notLoadedAgain = true; });
    await new Promise(r => (host.exitCode !== null || host.signalCode !== null ? r() : host.on('exit', r)));
    await new Promise((resolve, reject) => {
      let asked = 0;
      const ending = http.createServer((req, res) => {
        res.setHeader('Connection', 'close');
        res.statusCode = req.url === '/' ? 200 : 503;
        res.end(req.url === '/' ? '<!doctype html><title>another page</title>' : 'the application is closing');
        if (++asked === 2) {
          ending.close(resolve);
          ending.closeAllConnections();
        }
      });
      ending.on('error', reject);
      ending.listen(port, '127.0.0.1');
    });
    const kept = await page.evaluate(() => window.notLoadedAgain === true && !document.getElementById('gone').hidden);
    if (!kept) fail('the page did not stay on its notice while the program was ending');
    const framesBefore = await page.evaluate(() => Number(document.getElementById('screen')?.dataset.frames || 0));
    host = spawn(program, ['--demo', '--browser', '--port', String(port)],
                 {env: {...process.env, XDG_DATA_HOME: home}, stdio: ['pipe', 'ignore', 'inherit']});
    // Started again in the same home, the program has the same key: the page left open takes
    // it up as it is.
    try {
      await page.waitForFunction(before => {
        const notice = document.getElementById('gone');
        const canvas = document.getElementById('screen');
        return notice && notice.hidden && canvas && Number(canvas.dataset.frames || 0) > before;
      }, {timeout: 60000}, framesBefore);
    } catch (e) {
      throw new Error('the page left open did not take up the program started again: ' +
                      (await page.evaluate(() => document.getElementById('gone')?.textContent)));
    }
    if (!(await page.evaluate(() => window.notLoadedAgain === true)))
      fail('the page loaded itself again to take up the program started again');
    await waitForDump(/root: \w+/, 'the screen of the program that came back');
  } finally {
    await browser.close();
    host.kill('SIGTERM');
  }
  if (!process.exitCode) console.log('browser view: the key, page, frames, held drag, pull, tab switch, dialog, typing, picker, player Done, the cut stream, a short window, the reload, the end and the return, whole frames on a busy tablet checked');
}

// The address with the key the program prints.
const keyedAddress = /Browser view on (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32})/;

// On a window shorter than the page, a click on the screen after one on a page button leaves
// the page where it is: the hidden input that takes the keys is focused, not brought into view.
async function shortWindow(browser, address) {
  const page = await browser.newPage();
  try {
    await page.setViewport({width: 1366, height: 657});
    await page.goto(address);
    await page.waitForFunction(() => Number(document.getElementById('screen').dataset.frames || 0) > 0,
                               {timeout: 60000});
    await page.click('button[data-cmd="dump"]');
    await page.waitForFunction(() => document.getElementById('dump').textContent.length > 0, {timeout: 20000});
    const box = await (await page.$('#screen')).boundingBox();
    // The status bar's middle: nothing there answers a tap.
    await page.mouse.click(box.x + box.width / 2, box.y + 10 * box.height / 768);
    await page.waitForFunction(() => document.activeElement === document.getElementById('keys'), {timeout: 20000});
    await new Promise(r => setTimeout(r, 500));
    const scrolled = await page.evaluate(() => window.scrollY);
    if (scrolled !== 0) fail('a click on the screen scrolled the page by ' + scrolled + ' px');
  } finally {
    await page.close();
  }
}

async function until(test, what, ms) {
  for (const end = Date.now() + ms; Date.now() < end;) {
    const value = await test();
    if (value) return value;
    await new Promise(r => setTimeout(r, 100));
  }
  throw new Error('timed out waiting for ' + what);
}

// The tablet's side-bar tabs, in points of its 1024 by 768 screen: each changes the whole
// screen, sent as several strips.
const sideBarTabs = [[54, 207], [54, 130]];

// Side-bar tabs clicked on the tablet while the program shares one core with a busy loop: the
// strips of each whole-screen frame come and are decoded slowly, and no canvas shown may hold
// the new screen's top over the old screen's bottom.
async function tabletUnderLoad(browser) {
  const tabletHome = home + '-tablet';
  fs.rmSync(tabletHome, {recursive: true, force: true});
  fs.mkdirSync(tabletHome, {recursive: true});
  const host = spawn(program, ['--demo', '--browser', '--port', '0', '--device', 'tablet'],
                     {env: {...process.env, XDG_DATA_HOME: tabletHome}, stdio: ['pipe', 'pipe', 'inherit']});
  let output = '';
  host.stdout.on('data', chunk => { output += chunk; });
  let busy = null;
  const page = await browser.newPage();
  try {
    const address = await until(() => (output.match(keyedAddress) || [])[1], 'the tablet view', 60000);
    // Past the splash and the first-run guide at the terminal.
    host.stdin.write('wait 4.5\npage 1\ntap startButton\nwait 4\n');
    await until(() => /root: TabBarController/.test(output), "the tablet's tab frame", 120000);
    await shortWindow(browser, address);
    await page.setViewport({width: 1200, height: 900});
    await page.evaluateOnNewDocument(strips.inPage);
    await page.goto(address);
    await page.waitForFunction(() => document.getElementById('screen').width > 0, {timeout: 60000});
    // The last core this test may use, the program's threads and a busy loop on it (bounded).
    const allowed = fs.readFileSync('/proc/self/status', 'utf8').match(/Cpus_allowed_list:\s*(\S+)/)[1];
    const core = allowed.split(',').pop().split('-').pop();
    execFileSync('taskset', ['-a', '-cp', core, String(host.pid)], {stdio: 'ignore'});
    busy = spawn('taskset', ['-c', core, process.execPath, '-e', 'for (const end = Date.now() + 120000; Date.now() < end;);'],
                 {stdio: 'ignore'});
    const box = await (await page.$('#screen')).boundingBox();
    for (let i = 0; i < 6; ++i) {
      const [x, y] = sideBarTabs[i % 2];
      const clickedAt = await page.evaluate(() => performance.now());
      await page.mouse.click(box.x + x * box.width / 1024, box.y + y * box.height / 768);
      // A frame of several strips drawn after the click, all of them.
      await until(() => page.evaluate(after => {
        const frames = new Map();
        for (const d of window.stripsDrawn) {
          if (d.at < after || !(d.strips > 1)) continue;
          frames.set(d.frame, (frames.get(d.frame) || 0) + 1);
          if (frames.get(d.frame) === d.strips) return d.strips;
        }
        return 0;
      }, clickedAt), 'the whole screen after side-bar click ' + (i + 1), 60000);
      await new Promise(r => setTimeout(r, 500));
    }
    for (const f of strips.faults(await page.evaluate(() => window.stripsDrawn))) fail('tablet: ' + f);
  } finally {
    await page.close();
    if (busy) busy.kill('SIGKILL');
    host.kill('SIGTERM');
    await new Promise(r => (host.exitCode !== null || host.signalCode !== null ? r() : host.on('exit', r)));
  }
}

main().catch(e => { fail(e.stack || String(e)); process.exit(1); });
