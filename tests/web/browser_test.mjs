// The browser build played in Chromium at a phone's viewport with touch: the network check and
// the offline home, the entry page in the browser's language, a name typed through the page's
// keyboard path, bad content reported while the game goes on, PLAY, level 1 picked by a tap, the
// throttle held by one finger while another turns the wheel, the zone reached, the panel's words,
// after a reload level 2 found open, the files compressed, the manifest and the service worker,
// level 1 played again with the network cut off, a new build's worker taking over, and first
// runs in English and in Turkish. No console error and no WebGL warning may come. A screenshot at
// each step goes to $ROADHAULER_WEB_SHOTS (default: shots/ beside the site); the figures of the
// run (first frame, frame times) are printed at the end. tests/web/run builds the site and runs
// it:
//
//   node tests/web/browser_test.mjs SITE_FOLDER
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = resolve(process.argv[2] ?? "build-web/site");
const shots = resolve(process.env.ROADHAULER_WEB_SHOTS ?? join(site, "..", "shots"));
mkdirSync(shots, { recursive: true });

// A phone held sideways: 915 x 412 CSS pixels at 2.625 device pixels each.
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
                locale: "en-US" };

// The site served as scripts/run --web serves it: each file with its type, the large ones
// precompressed.
function serve() {
  const isolated = process.env.ROADHAULER_WEB_PROFILE ? ["--isolated"] : [];
  const server = spawn(join(root, "scripts", "web-serve"), [site, "--port", "0", ...isolated],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    server.on("exit", (code) => fail(new Error(`scripts/web-serve stopped (${code})`)));
    let said = "";
    server.stdout.on("data", (part) => {
      said += part;
      const port = /serving on (\d+)\n/.exec(said);
      if (port) done({ server, port: Number(port[1]) });
    });
  });
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A picture of the page for docs/; not in an unpaced run (bench/web_figures), where Chromium's
// capture of the page times out behind frames drawn without a pause.
async function shoot(page, name) {
  if (!process.env.ROADHAULER_WEB_UNPACED) await page.screenshot({ path: join(shots, name) });
}

// The game's own account of what it shows (the scene, the screen textures' drawn rectangles in
// device pixels from the bottom-left, the texts, the store).
const inspect = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._roadhauler_inspect())));

async function waitFor(page, what, test, timeoutMs = 60000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const state = await inspect(page);
    if (test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; the game shows ${JSON.stringify({ scene: state.scene, texts: state.texts })}`);
    await sleep(100);
  }
}

async function firstFrame(page) {
  await page.waitForFunction(() => globalThis.roadhauler && roadhauler.firstFrameMs, null, { timeout: 60000 });
  return page.evaluate(() => roadhauler.firstFrameMs);
}

// Fingers through the DevTools protocol, which plays several at once as a phone's screen does.
class Fingers {
  constructor(cdp, state) {
    this.cdp = cdp;
    this.down = new Map();
    this.scale = { x: phone.viewport.width / state.screen[0], y: phone.viewport.height / state.screen[1], h: state.screen[1] };
  }
  // A point in the game's pixels (from the bottom-left) as a page point.
  point(x, y) { return { x: x * this.scale.x, y: (this.scale.h - y) * this.scale.y }; }
  async send(type, fingers = this.down) {
    const touchPoints = [...fingers].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async press(id, x, y) { this.down.set(id, this.point(x, y)); await this.send("touchStart"); }
  async move(id, x, y) { this.down.set(id, this.point(x, y)); await this.send("touchMove"); }
  // Chromium ends the fingers that a touchEnd lists, and only those.
  async lift(id) {
    const finger = this.down.get(id);
    this.down.delete(id);
    await this.send("touchEnd", new Map([[id, finger]]));
  }
  async tap(rect) {
    const [x, y, w, h] = rect;
    await this.press(9, x + w / 2, y + h / 2);
    await sleep(120);
    await this.lift(9);
  }
  // A GUI control's rectangle is measured from the top-left.
  async tapGui([x, y, w, h]) { await this.tap([x, this.scale.h - y - h, w, h]); }
}

// For bench/web_figures: the page's main-thread time in each frame of the game, taken in the
// page itself. Every WebGL call is wrapped to sum the time inside it (where the page waits on
// the GPU process, SwiftShader here), and each animation-frame callback (the game's frame) is
// timed whole; what is left is the game's own: its WebAssembly and the script around it. The
// wrappers' own cost outside their timed span is measured on an empty function and taken off.
// Precise timers need a cross-origin isolated page (scripts/web-serve --isolated): elsewhere
// the browser rounds performance.now() to 0.1 ms.
function timeFrames() {
  const now = performance.now.bind(performance);
  const times = { glMs: 0, glCalls: 0, frames: null };
  const wrap = (call) => function (...args) {
    const start = now();
    try {
      return call.apply(this, args);
    } finally {
      times.glMs += now() - start;
      ++times.glCalls;
    }
  };
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype])
    for (const name of Object.getOwnPropertyNames(proto)) {
      const { value } = Object.getOwnPropertyDescriptor(proto, name);
      if (name !== "constructor" && typeof value === "function") proto[name] = wrap(value);
    }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const glMs = times.glMs, glCalls = times.glCalls, start = now();
    try {
      callback(time);
    } finally {
      times.frames?.push([now() - start, times.glMs - glMs, times.glCalls - glCalls]);
    }
  });
  // The wrapper's cost per call beyond what it counts as inside the call.
  times.wrapperMs = () => {
    const [glMs, glCalls] = [times.glMs, times.glCalls];
    const empty = wrap(() => {});
    const n = 200000;
    times.glMs = 0;
    const start = now();
    for (let i = 0; i < n; ++i) empty();
    const outside = (now() - start - times.glMs) / n;
    [times.glMs, times.glCalls] = [glMs, glCalls];
    return outside;
  };
  globalThis.roadhaulerFrameTimes = times;
}

// The medians over the frames timed since the count was started: the whole callback, inside
// WebGL calls, the rest less the wrappers' cost, and the calls.
async function frameTimes(page) {
  assert.ok(await page.evaluate(() => crossOriginIsolated), "the page is isolated, for precise timers");
  return page.evaluate(() => {
    const times = roadhaulerFrameTimes;
    const frames = times.frames;
    times.frames = null;
    const wrapperMs = times.wrapperMs();
    const median = (values) => {
      const sorted = values.slice().sort((a, b) => a - b);
      return sorted[Math.floor(sorted.length / 2)];
    };
    return { frames: frames.length, wrapperMs, frameMs: median(frames.map(([all]) => all)),
             webglMs: median(frames.map(([, gl]) => gl)), calls: median(frames.map(([, , calls]) => calls)),
             outsideMs: median(frames.map(([all, gl, calls]) => all - gl - calls * wrapperMs)) };
  });
}

const rectOf = (state, path) => {
  const t = state.textures[path];
  assert.ok(t, `${path} is not shown in ${state.scene}`);
  return t.rect;
};

// From the home that the network check leads to, by a tap, to the entry page; then, by PLAY, to
// the level select.
async function homeToEntry(page, fingers, when, entry = "girissayfasieng") {
  const home = await waitFor(page, `the home ${when}`, (s) => s.scene === "anasayfaa" && s.textures.EntryPage);
  await sleep(300);
  await fingers.tap(rectOf(home, "EntryPage"));
  return waitFor(page, `the entry page ${when}`, (s) => s.scene === entry);
}
async function entryToLevels(page, fingers, entryState, when) {
  await sleep(300);
  await fingers.tap(rectOf(entryState, "Menu/Oyna"));
  return waitFor(page, `the level select${when && " " + when}`, (s) => s.scene === "main_menu");
}

const { server, port } = await serve();
const address = `http://127.0.0.1:${port}/`;
// WebGL 2 through ANGLE on SwiftShader: there is no GPU here.
const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];
// For bench/web_figures: frames unpaced, as the desktop's figure is, so that the frame time is the
// game's and the renderer's, not the display's.
if (process.env.ROADHAULER_WEB_UNPACED) args.push("--disable-gpu-vsync", "--disable-frame-rate-limit");
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
const figures = {};
try {
  const context = await browser.newContext({ ...phone, acceptDownloads: true });
  // Nothing beyond the site answers, so the run plays offline whatever network the machine has.
  await context.route((url) => !url.href.startsWith(address), (route) => route.abort("internetdisconnected"));
  if (process.env.ROADHAULER_WEB_PROFILE) await context.addInitScript(timeFrames);
  const page = await context.newPage();
  const problems = [];
  const webglWarnings = [];
  // The errors the game is meant to report here: the unreadable store, and the bad content below.
  const expectedErrors = ["could not be read; kept as"];
  const contentErrors = [];
  const watch = (watched) => {
    watched.on("pageerror", (e) => problems.push(String(e)));
    watched.on("console", (m) => {
      if (m.text().includes("WebGL:")) webglWarnings.push(m.text());
      if (m.type() !== "error") return;
      // The game's requests beyond the site (the network check, the promotion), kept offline.
      if (!m.location().url.startsWith(address)) return;
      if (expectedErrors.some((e) => m.text().includes(e))) contentErrors.push(m.text());
      else problems.push(m.text());
    });
  };
  watch(page);
  // How each of the site's files came, as the page first loaded it.
  const encodings = new Map();
  page.on("response", async (r) => {
    const file = new URL(r.url()).pathname;
    if (!encodings.has(file)) encodings.set(file, (await r.allHeaders())["content-encoding"]);
  });

  // The first visit, nothing cached. Storage that cannot be read is kept aside under another key
  // and a fresh store is started.
  const storeKey = "roadhauler/prefs.sqlite";
  await page.goto(address);
  figures.firstFrameMs = await firstFrame(page);
  const [received, total] = await page.evaluate(() => roadhauler.downloaded);
  assert.ok(total > 1e6 && received === total, `the loading bar counted ${received} of ${total} bytes`);
  await page.evaluate((key) => localStorage.setItem(key, '{"level2": "unlocked", '), storeKey);
  await page.reload();
  await firstFrame(page);
  let state = await inspect(page);
  assert.deepEqual(state.prefs, { dil: "eng" }, "a fresh store, the language of an English browser in it");
  const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".corrupt-")));
  assert.equal(kept.length, 1, "the unreadable store is kept aside");
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), kept[0]), '{"level2": "unlocked", ');
  await page.evaluate(() => localStorage.clear());

  // The network check, the home it leads to without an answer, and the entry page from there
  // in the browser's language.
  await page.reload();
  await firstFrame(page);
  state = await waitFor(page, "the offline home", (s) => s.scene === "anasayfaa" && s.textures.EntryPage);
  assert.equal(state.platform, "android");
  assert.deepEqual(state.screen, [Math.floor(915 * 2.625), Math.floor(412 * 2.625)]);
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp, state);
  await sleep(300);
  await fingers.tap(rectOf(state, "EntryPage"));
  state = await waitFor(page, "the entry page", (s) => s.scene === "girissayfasieng");
  await sleep(300);
  await shoot(page, "web-entry.png");
  assert.ok(state.texts.includes("PLAY") && state.texts.includes("YOUR NAME"), `in English: ${state.texts}`);

  // A name typed on a phone's keyboard, which types into the page's own input: a tap on the
  // field gives that input the focus, and the keyboard types, composes, adds an emoji and saves
  // by its Enter. The device has no keyboard of its own: no key of the name is pressed.
  await fingers.tap(rectOf(state, "Menu/Arka"));
  const fieldOf = (s) => s.gui.find((c) => c.kind === "textField");
  state = await waitFor(page, "the name entry", (s) => s.scene === "yaziyaz" && fieldOf(s));
  await fingers.tapGui(fieldOf(state).rect);
  await page.waitForFunction(() => document.activeElement?.id === "keyboard", null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => {
    const input = document.activeElement;
    return input.value.slice(input.selectionStart, input.selectionEnd);
  }), "Baba Yorgun", "the placeholder comes selected, to be typed over");
  await page.keyboard.insertText("Ali");
  await cdp.send("Input.imeSetComposition", { text: "ş", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.insertText", { text: "ş" });
  await page.keyboard.insertText("🚚");
  const typed = "Aliş🚚";
  await waitFor(page, "the typed name in the field", (s) => fieldOf(s)?.text === typed, 10000);
  await page.keyboard.press("Enter");
  state = await waitFor(page, "the entry page greeting the name",
                        (s) => s.scene === "girissayfasieng" && s.texts.includes(`Hello, ${typed}!`));
  assert.equal(state.prefs.yazi, typed);
  assert.notEqual(await page.evaluate(() => document.activeElement?.id), "keyboard", "the keyboard closed");

  // Bad content met in play is reported and the game goes on: with a level select that does not
  // parse, PLAY leaves the entry page on screen. A reload brings the packed content back.
  await page.evaluate(() => FS.writeFile("/content/scenes/main_menu.json", "{"));
  expectedErrors.push("main_menu.json");
  await fingers.tap(rectOf(state, "Menu/Oyna"));
  const framesThen = await page.evaluate(() => roadhauler.frames);
  await sleep(1000);
  state = await inspect(page);
  assert.equal(state.scene, "girissayfasieng", "the entry page stays");
  assert.ok(await page.evaluate(() => roadhauler.frames) > framesThen + 5, "frames go on after bad content");
  assert.ok(contentErrors.some((e) => e.includes("main_menu.json")), `the bad scene is reported: ${contentErrors}`);
  await page.reload();
  await firstFrame(page);
  state = await homeToEntry(page, fingers, "after bad content");

  // PLAY, then level 1 on the level select.
  state = await entryToLevels(page, fingers, state, "");
  assert.equal(state.textures["Level2"].image, "BotonLevelCandado", "level 2 starts locked");
  await sleep(300);
  await shoot(page, "web-level-select.png");
  await fingers.tap(rectOf(state, "Level1"));
  state = await waitFor(page, "level 1", (s) => s.scene === "level_1" && s.textures["GUIGameControls/Gas"]);

  // One finger holds the throttle; another turns the wheel (its box is the lower-left half of the
  // screen's height) a little each way and lets go, and the truck drives on towards the bay.
  const [gx, gy, gw, gh] = rectOf(state, "GUIGameControls/Gas");
  await fingers.press(1, gx + gw / 2, gy + gh / 2);
  const side = state.screen[1] * 0.5, cx = 8 + side / 2, cy = 8 + side / 2, r = side * 0.4;
  await fingers.press(2, cx, cy + r);
  for (const a of [0.15, 0.3, 0.15, 0, -0.15, -0.3, -0.15, 0]) {
    await fingers.move(2, cx + r * Math.sin(a), cy + r * Math.cos(a));
    await sleep(60);
  }
  await fingers.lift(2);
  await sleep(1500);
  await shoot(page, "web-level1-driving.png");
  // The frame time while driving, measured by the page over a stretch of frames.
  const before = await page.evaluate(() => {
    if (globalThis.roadhaulerFrameTimes) roadhaulerFrameTimes.frames = [];
    return { frames: roadhauler.frames, workMs: roadhauler.workMs, at: performance.now() };
  });
  // As the bay nears, the lesson says to brake: the throttle goes, a touch of the brake slows the
  // truck, and it rolls on until it stands inside the lines; held on the brake there, it wins once
  // the bar has filled. Where it comes to rest short of the lines, a push on the throttle.
  await waitFor(page, "the bay near", (s) => s.texts.includes("Brake with the left pedal"), 90000);
  await fingers.lift(1);
  const [bx, by, bw, bh] = rectOf(state, "GUIGameControls/Brake");
  await fingers.press(3, bx + bw / 2, by + bh / 2);
  await sleep(700);
  await fingers.lift(3);
  const standHint = "Stand inside the lines until the bar fills";
  for (let tries = 0; !(await inspect(page)).texts.includes(standHint); ++tries) {
    if (tries >= 60) throw new Error("the truck never stood inside the lines");
    if (tries % 8 === 7) {
      await fingers.press(1, gx + gw / 2, gy + gh / 2);
      await sleep(250);
      await fingers.lift(1);
    }
    await sleep(200);
  }
  await fingers.press(3, bx + bw / 2, by + bh / 2);
  state = await waitFor(page, "the zone reached", (s) => s.texts.includes("Excellent!"), 30000);
  const after = await page.evaluate(() => ({ frames: roadhauler.frames, workMs: roadhauler.workMs, at: performance.now() }));
  if (process.env.ROADHAULER_WEB_PROFILE) figures.mainThread = await frameTimes(page);
  await fingers.lift(3);
  figures.frameWorkMs = (after.workMs - before.workMs) / (after.frames - before.frames);
  figures.frameIntervalMs = (after.at - before.at) / (after.frames - before.frames);
  assert.equal(state.prefs.level2, "unlocked");
  assert.ok(["1", "2", "3"].includes(state.prefs.level1star), `stars kept: ${state.prefs.level1star}`);
  await sleep(500);
  await shoot(page, "web-panel.png");
  // The level's screen capture (key S) comes to the player as a download of a PNG.
  const download = page.waitForEvent("download", { timeout: 20000 });
  await page.keyboard.press("s");
  const saved = await download;
  assert.equal(saved.suggestedFilename(), "SavedScreen.png");
  const png = readFileSync(await saved.path());
  assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47], "a PNG file");
  assert.ok(png.length > 20000, `the drawn screen, not a blank one (${png.length} bytes)`);

  // Straight after the win, a reload: the progress is in the browser's storage.
  await page.reload();
  await firstFrame(page);
  state = await homeToEntry(page, fingers, "again");
  assert.equal(state.prefs.level2, "unlocked");
  state = await entryToLevels(page, fingers, state, "again");
  assert.notEqual(state.textures["Level2"].image, "BotonLevelCandado", "level 2 is open after the reload");

  // The large files came compressed, as the server keeps them.
  for (const file of ["/roadhauler-web.wasm", "/roadhauler-web.data", "/roadhauler-web.js"])
    assert.ok(["br", "gzip"].includes(encodings.get(file)), `${file} came as ${encodings.get(file)}`);

  // Installable: the manifest, and its icons at their sizes.
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
  assert.deepEqual([manifest.display, manifest.orientation], ["fullscreen", "landscape"]);
  assert.ok(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color);
  for (const size of [192, 512]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
    assert.ok(icon, `an icon of ${size} px`);
    const png = await page.evaluate(async (src) => [...new Uint8Array(await (await fetch(src)).arrayBuffer()).slice(16, 24)], icon.src);
    assert.deepEqual([png.slice(0, 4), png.slice(4)].map((b) => (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]), [size, size]);
  }
  // Offline: the service worker that keeps the game controls the page; with the network cut off a
  // reload still plays level 1.
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "a service worker controls the page");
  await context.setOffline(true);
  await page.reload();
  await firstFrame(page);
  state = await entryToLevels(page, fingers, await homeToEntry(page, fingers, "offline"), "offline");
  await fingers.tap(rectOf(state, "Level1"));
  await waitFor(page, "level 1 offline", (s) => s.scene === "level_1" && s.textures["GUIGameControls/Gas"]);
  await context.setOffline(false);
  // A new build served: the browser installs its worker, which keeps the new files and drops the
  // old ones.
  const workerFile = join(site, "service-worker.js");
  const worker = readFileSync(workerFile, "utf8");
  writeFileSync(workerFile, worker.replace(/roadhauler-[0-9a-f]{16}/, "roadhauler-0123456789abcdef"));
  try {
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => (await caches.keys()).join() === "roadhauler-0123456789abcdef", null, { timeout: 30000 });
  } finally {
    writeFileSync(workerFile, worker);
  }

  // A first run speaks the browser's language on every screen that has two.
  for (const [locale, entry, entryWord, languages, languageWord] of [
    ["en-GB", "girissayfasieng", "PLAY", "dilseceng", "LANGUAGE"],
    ["tr-TR", "girissayfasitr", "OYNA", "dilsectr", "DİL"]]) {
    const first = await browser.newContext({ ...phone, locale });
    await first.route((url) => !url.href.startsWith(address), (route) => route.abort("internetdisconnected"));
    const firstPage = await first.newPage();
    watch(firstPage);
    await firstPage.goto(address);
    await firstFrame(firstPage);
    const firstFingers = new Fingers(await first.newCDPSession(firstPage), await inspect(firstPage));
    let seen = await homeToEntry(firstPage, firstFingers, `in ${locale}`, entry);
    assert.equal(seen.prefs.dil, locale === "tr-TR" ? "tr" : "eng");
    assert.ok(seen.texts.includes(entryWord), `${locale}: ${seen.texts}`);
    await sleep(300);
    await firstFingers.tap(rectOf(seen, "Menu/Ayar"));
    seen = await waitFor(firstPage, `the language page in ${locale}`, (s) => s.scene === languages);
    assert.ok(seen.texts.includes(languageWord), `${locale}: ${seen.texts}`);
    await first.close();
  }
  // The network check asks, by a plain GET, a page that answers any site's page; with an answer
  // the check's panel shows. (Chromium's interception answers with the CORS headers itself, so
  // only the address, the method and the panel are checked here.)
  const probe = new URL(JSON.parse(readFileSync(join(root, "content", "build.json"), "utf8")).settings.probeUrl);
  const checked = await browser.newContext(phone);
  await checked.route((url) => !url.href.startsWith(address) && url.origin !== probe.origin,
                      (route) => route.abort("internetdisconnected"));
  const asked = [];
  await checked.route((url) => url.origin === probe.origin && url.pathname === probe.pathname, (route) => {
    asked.push(route.request().method());
    route.fulfill({ status: 200, contentType: "application/json", body: '{"batchcomplete":""}',
                    headers: { "access-control-allow-origin": "*" } });
  });
  const checkedPage = await checked.newPage();
  watch(checkedPage);
  await checkedPage.goto(address);
  await firstFrame(checkedPage);
  const online = await waitFor(checkedPage, "the check answered", (s) => s.scene === "internetkontrol" && s.textures["Panel"]);
  assert.deepEqual(asked, ["GET"], `${probe} asked once, by a GET`);
  assert.ok(!online.texts.includes("Loading..."), `the loading text is hidden: ${online.texts}`);
  await checked.close();
  assert.deepEqual(webglWarnings, [], "WebGL warned of nothing");
  assert.deepEqual(problems, [], "the page reported no errors");
  console.log(`browser test: first frame ${figures.firstFrameMs.toFixed(0)} ms after the page was first opened; ` +
              `frame work ${figures.frameWorkMs.toFixed(2)} ms, one frame every ${figures.frameIntervalMs.toFixed(1)} ms`);
  if (figures.mainThread) {
    const { frames, frameMs, webglMs, outsideMs, calls, wrapperMs } = figures.mainThread;
    console.log(`browser test: main thread per frame while driving, medians of ${frames} frames: ` +
                `${frameMs.toFixed(3)} ms in the frame callback, ${webglMs.toFixed(3)} ms in ${calls} WebGL calls, ` +
                `${outsideMs.toFixed(3)} ms outside them (less ${(wrapperMs * 1e6).toFixed(0)} ns a call for timing)`);
  }
  console.log("browser test: passed");
} finally {
  await browser.close();
  server.kill();
}
