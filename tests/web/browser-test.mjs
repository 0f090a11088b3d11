// Plays the browser build in headless Chromium with real input events: through the consent screen to the
// main menu and into level 1, walks, and checks the pictures on the way. Prints the time to the first
// frame and level 1's frames per second. Usage: browser-test.mjs PAGE-URL STUDIO-URL SHOTS-DIR
import { createRequire } from "node:module";
import { inflateSync } from "node:zlib";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const require = createRequire(join(process.env.GW_NODE_MODULES, "x.js"));
const puppeteer = require("puppeteer-core");
const [pageUrl, studio, shots] = process.argv.slice(2);
const W = 960, H = 540;

// Screenshots are PNG: 8-bit RGB or RGBA, no interlace, as Chromium writes them.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString("ascii", at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") { width = data.readUInt32BE(0); height = data.readUInt32BE(4); channels = data[9] === 6 ? 4 : 3; }
    if (type === "IDAT") idat.push(data);
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, at: (x, y) => { const i = (y * width + x) * channels; return [px[i], px[i + 1], px[i + 2]]; } };
}

// What a picture must show, as points: [x, y, test, what it is].
const yellow = ([r, g, b]) => r > 200 && g > 140 && b < 100;
const dark = ([r, g, b]) => r < 60 && g < 60 && b < 70;
const grey = ([r, g, b]) => r > 110 && Math.abs(r - g) < 25 && Math.abs(g - b) < 30;
const pictures = {
  // The page has no Quit button (a tab is closed, not quit): Continue stands in the middle alone.
  consent: [[480, 405, yellow, "the Continue button, in the middle"], [180, 300, dark, "the consent panel"],
            [480, 156, yellow, "the title's rule"], [300, 405, dark, "the panel where Quit would be"]],
  menu: [[480, 276, yellow, "the PLAY button"], [400, 300, yellow, "the PLAY button"],
         [860, 20, ([r, g, b]) => !(b > 60 && b < 140 && b > r + 15), "the sky where no Exit button is"]],
  select: [[160, 165, yellow, "level 1's card"], [337, 160, ([r, g, b]) => r > 40 && r < 90 && b > r, "level 2's locked card"]],
  level: [[600, 260, grey, "the site's ground"], [895, 47, ([r, g, b]) => r > 200 && g > 200, "the pause button's bars"],
          [908, 47, ([r, g, b]) => b > 60 && b < 140 && b > r, "the pause button"]],
  paused: [[350, 230, yellow, "the Resume button"], [480, 140, dark, "the pause panel"]],
};
const failures = [];
const check = (name, pic) => pictures[name].filter(([x, y, ok]) => !ok(pic.at(x, y)));

const profile = mkdtempSync(join(tmpdir(), "gw-chromium-"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=no-user-gesture-required", `--window-size=${W},${H}`],
});
const log = [];
let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: W, height: H });
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => { log.push("page error: " + e.message); failures.push("the page threw: " + e.message); });
  const shot = async (name) => {
    const png = Buffer.from(await page.screenshot({ type: "png" }));
    writeFileSync(join(shots, name + ".png"), png);
    return decodePng(png);
  };
  // Waits until the picture shows `name` (up to `seconds`), saving the last one taken.
  const waitFor = async (name, seconds) => {
    const end = Date.now() + seconds * 1000;
    let missing;
    for (;;) {
      missing = check(name, await shot(name));
      if (!missing.length) return true;
      if (Date.now() > end || failures.length) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    failures.push(`no ${name} picture after ${seconds} s: ` + missing.map(([x, y, , what]) => `${what} at ${x},${y}`).join(", "));
    return false;
  };
  const query = `?studio-url=${encodeURIComponent(studio)}&json-address=${encodeURIComponent(studio + "/ad-sequence.json")}`;
  await page.goto(pageUrl + query, { waitUntil: "load" });

  if (await waitFor("consent", 60)) {
    const firstFrame = await page.evaluate(() => self.gwFirstFrame || 0);
    console.log(`web: first frame ${Math.round(firstFrame)} ms after the page started loading`);
    await page.mouse.click(480, 405); // Continue
  }
  if (!failures.length && await waitFor("menu", 60)) await page.mouse.click(480, 276); // PLAY
  if (!failures.length && await waitFor("select", 20)) await page.mouse.click(180, 180); // Level 1
  if (!failures.length && await waitFor("level", 60)) {
    // Frames per second of level 1, counted by the page over five seconds.
    const [fps, drawn] = await page.evaluate(() => new Promise((done) => {
      const from = self.gwFrames;
      setTimeout(() => done([(self.gwFrames - from) / 5, document.getElementById("canvas").width]), 5000);
    }));
    console.log(`web: level 1 at ${fps.toFixed(1)} frames/s (${W}x${H} page, drawn ${drawn} wide; headless Chromium, SwiftShader)`);
    const before = await shot("level");
    await page.keyboard.down("w");
    await new Promise((r) => setTimeout(r, 1500));
    await page.keyboard.up("w");
    await new Promise((r) => setTimeout(r, 300));
    const after = await shot("walked");
    // The camera follows the character: walking moves the whole site in the picture.
    let changed = 0, total = 0;
    for (let y = 120; y < 300; y += 4) for (let x = 300; x < 900; x += 4) {
      total++;
      const a = before.at(x, y), b = after.at(x, y);
      if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 30) changed++;
    }
    console.log(`web: walking changed ${Math.round((100 * changed) / total)}% of the site's picture`);
    if (changed < total * 0.05) failures.push("walking with W did not move the picture");
  }
  if (!failures.length) {
    // Two fingers: one drags the joystick forward and holds it, the other taps the pause button.
    const touch = await page.target().createCDPSession();
    const send = (type, points) => touch.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const stick = { x: 127, y: 412, id: 1 }, walk = { x: 127, y: 340, id: 1 }, pause = { x: 908, y: 47, id: 2 };
    const before = await shot("touch-before");
    await send("touchStart", [stick]);
    await send("touchMove", [walk]);
    await new Promise((r) => setTimeout(r, 1000));
    await send("touchStart", [walk, pause]);
    await new Promise((r) => setTimeout(r, 150));
    await send("touchEnd", [walk]); // the second finger lifts: a tap on pause
    await new Promise((r) => setTimeout(r, 600));
    await send("touchEnd", []);
    await new Promise((r) => setTimeout(r, 500));
    const after = await shot("touch-paused");
    // The pause panel is up, and the site beside it moved: the first finger walked.
    const missing = check("paused", after);
    if (missing.length) failures.push("two fingers: no pause panel: " + missing.map(([x, y, , w]) => `${w} at ${x},${y}`).join(", "));
    let changed = 0, total = 0;
    for (let y = 100; y < 440; y += 4) for (let x = 0; x < 230; x += 4) {
      total++;
      const a = before.at(x, y), b = after.at(x, y);
      if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 30) changed++;
    }
    if (changed < total * 0.05) failures.push("two fingers: the joystick finger did not walk");
    if (!failures.length) console.log("web: two fingers at once walked with the joystick and pressed pause");
  }
  if (!failures.length) {
    // The consent given was kept in the browser's storage: after a reload the consent screen moves on
    // by itself to the main menu.
    await page.reload({ waitUntil: "load" });
    if (await waitFor("menu", 90)) console.log("web: after a reload the kept consent led to the main menu by itself");
  }
  // Bad input: a browser without WebGL2, and one that refuses the page its storage.
  const status = async (patch) => {
    const other = await browser.newPage();
    await other.setViewport({ width: W, height: H });
    await other.evaluateOnNewDocument(patch);
    const lines = [];
    other.on("console", (m) => lines.push(m.text()));
    await other.goto(pageUrl + query, { waitUntil: "load" });
    let text = "";
    for (let i = 0; i < 40; i++) {
      text = await other.$eval("#status", (e) => e.textContent);
      if (/WebGL2|storage/.test(text)) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    return { other, text, lines };
  };
  {
    const { other, text } = await status(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : get.call(this, kind, ...rest);
      };
    });
    if (text !== "Groundwork needs WebGL2, which this browser does not offer.")
      failures.push(`without WebGL2 the page said "${text}"`);
    const loaded = await other.evaluate(() => !!document.querySelector('script[src="groundwork.js"]'));
    if (loaded) failures.push("without WebGL2 the page still loaded the game");
    await other.close();
  }
  {
    const { other, text, lines } = await status(() => {
      Object.defineProperty(window, "indexedDB", { get() { throw new Error("storage refused"); } });
    });
    if (!/progress lasts until the page closes/.test(text)) failures.push(`with storage refused the page said "${text}"`);
    if (lines.filter((l) => /refused its storage/.test(l)).length !== 1)
      failures.push("with storage refused the console did not say so exactly once");
    await other.close();
    if (!failures.length) console.log("web: no WebGL2 and refused storage each said so in one line");
  }
  {
    // A feed the browser blocks (another origin that sends no CORS header: the page's own server under
    // another name) ends in the very line a refused connection gives natively.
    const blocked = new URL(pageUrl);
    blocked.hostname = "localhost";
    const other = await browser.newPage();
    const lines = [];
    other.on("console", (m) => lines.push(m.text()));
    await other.goto(pageUrl + `?studio-url=${encodeURIComponent(blocked.origin)}`, { waitUntil: "load" });
    const want = `Tovik icon ERROR: cannot connect to localhost:${blocked.port}`;
    for (let i = 0; i < 120 && !lines.some((l) => l.includes(want)); i++) await new Promise((r) => setTimeout(r, 250));
    if (!lines.some((l) => l.includes(want))) failures.push(`a blocked feed did not log "${want}"`);
    else console.log(`web: a feed blocked by the browser logged "${want}"`);
    await other.close();
  }
} catch (e) {
  failures.push("test error: " + e.message);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
writeFileSync(join(shots, "console.log"), log.join("\n") + "\n");
if (failures.length) {
  console.log("FAILED:\n  " + failures.join("\n  "));
  console.log("page console (last 30 lines):\n  " + log.slice(-30).join("\n  "));
  status = 1;
} else {
  console.log("web: consent, main menu, level selection and level 1 shown; walked (pictures in " + shots + ")");
}
process.exit(status);
