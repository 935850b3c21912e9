// What the browser view's canvas is shown holding: every strip drawn on it, with the animation
// frame it went out in and the program's frame it belongs to (each strip the page draws says
// its frame's number, its place in it and how many strips make it). For the browser test and
// scripts/latency.js:
//   await page.evaluateOnNewDocument(strips.inPage);   // before the page loads
//   window.stripsDrawn                                  // in the page: the strips drawn so far
'use strict';

// Runs in the page before its own script.
function watch() {
  window.stripsDrawn = [];
  // Counts the animation frames: the strips drawn between two went out on one canvas shown.
  let tick = 0;
  const count = () => {
    ++tick;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  const drawImage = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function(image, ...rest) {
    if (this.canvas.id === 'screen') {
      window.stripsDrawn.push({at: performance.now(), tick, frame: image.frame, strip: image.strip,
                               strips: image.strips});
    }
    return drawImage.call(this, image, ...rest);
  };
}

// The first frame drawn at or after `after` (the page's milliseconds): when its first strip
// was drawn and when the last of its strips was (null while some are not); null for none yet.
function firstFrameAfter(draws, after) {
  const first = draws.find(d => d.at >= after);
  if (!first) return null;
  const seen = new Set();
  for (const d of draws) {
    if (d.at < first.at || d.frame !== first.frame) continue;
    seen.add(d.strip);
    if (seen.size === d.strips) return {first: first.at, whole: d.at};
  }
  return {first: first.at, whole: null};
}

// Where the canvas was shown holding strips of two frames at once, or a frame drawn after a
// later one: a sentence each (none when every canvas shown held whole frames, in order).
function faults(draws) {
  const found = [];
  let last = -Infinity;
  const shown = new Map();
  for (const d of draws) {
    if (![d.frame, d.strip, d.strips].every(Number.isInteger)) {
      found.push('a strip drawn without saying its frame: ' + JSON.stringify(d));
      continue;
    }
    if (d.frame < last) found.push('frame ' + d.frame + ' drawn after frame ' + last);
    last = Math.max(last, d.frame);
    if (!shown.has(d.tick)) shown.set(d.tick, new Map());
    const frames = shown.get(d.tick);
    if (!frames.has(d.frame)) frames.set(d.frame, {strips: d.strips, seen: new Set()});
    frames.get(d.frame).seen.add(d.strip);
  }
  for (const [tick, frames] of shown) {
    for (const [frame, {strips, seen}] of frames) {
      if (seen.size !== strips) {
        found.push('animation frame ' + tick + ' showed ' + seen.size + ' of the ' + strips + ' strips of frame ' +
                   frame + ' over what the canvas held before');
      }
    }
  }
  return found;
}

// The script that puts the watch and firstFrameAfter into a page.
const inPage = `(${watch})(); window.firstFrameAfter = ${firstFrameAfter};`;

module.exports = {inPage, firstFrameAfter, faults};
