// The browser build played in Chromium at a phone's viewport with touch: the network check and
// the offline home, the entry page, bad content reported while the game goes on, PLAY, level 1
// picked by a tap, the throttle held by one finger while another turns the wheel, the zone
// reached, the panel's words, and after a reload level 2 found open. A screenshot at each step
// goes to $ROADHAULER_WEB_SHOTS (default: shots/ beside the site); the figures of the run (first
// frame, frame times) are printed at the end. tests/web/run builds the site and runs it:
//
//   node tests/web/browser_test.mjs SITE_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const site = resolve(process.argv[2] ?? "build-web/site");
const shots = resolve(process.env.ROADHAULER_WEB_SHOTS ?? join(site, "..", "shots"));
mkdirSync(shots, { recursive: true });

// A phone held sideways: 915 x 412 CSS pixels at 2.625 device pixels each.
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
function serve() {
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname.replace(/\/$/, "/index.html");
    const file = join(site, name);
    if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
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
}

// Where the page's main thread spends a stretch of frames, by the DevTools protocol's sampling
// profiler: in WebGL calls (which wait while the GPU process, SwiftShader here, draws), in the
// game's WebAssembly, in the script around it. Shares of the busy samples, idle ones left out.
async function profileMainThread(page, cdp, ms) {
  const webgl = new Set(await page.evaluate(() => Object.getOwnPropertyNames(WebGL2RenderingContext.prototype)
    .concat(Object.getOwnPropertyNames(WebGLRenderingContext.prototype))));
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.start");
  await sleep(ms);
  const { profile } = await cdp.send("Profiler.stop");
  await cdp.send("Profiler.disable");
  const kindOf = new Map(profile.nodes.map(({ id, callFrame: { url, functionName } }) => [id,
    functionName === "(idle)" ? null : url === "" && webgl.has(functionName) ? "webgl" :
    url.endsWith(".wasm") ? "wasm" : "script"]));
  const counts = { webgl: 0, wasm: 0, script: 0 };
  for (const id of profile.samples) if (kindOf.get(id)) counts[kindOf.get(id)]++;
  const busy = counts.webgl + counts.wasm + counts.script || 1;
  return Object.fromEntries(Object.entries(counts).map(([k, n]) => [k, (100 * n) / busy]));
}

const rectOf = (state, path) => {
  const t = state.textures[path];
  assert.ok(t, `${path} is not shown in ${state.scene}`);
  return t.rect;
};

const server = await serve();
const address = `http://127.0.0.1:${server.address().port}/`;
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
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  // The errors the game is meant to report here: the unreadable store, and the bad content below.
  const expectedErrors = ["could not be read; kept as"];
  const contentErrors = [];
  page.on("console", (m) => {
    if (m.type() !== "error") return;
    // The game's requests beyond the site (the network check, the promotion), kept offline.
    if (!m.location().url.startsWith(address)) return;
    if (expectedErrors.some((e) => m.text().includes(e))) contentErrors.push(m.text());
    else problems.push(m.text());
  });

  // The first visit, nothing cached. Storage that cannot be read is kept aside under another key
  // and a fresh store is started.
  const storeKey = "roadhauler/prefs.sqlite";
  await page.goto(address);
  figures.firstFrameMs = await firstFrame(page);
  await page.evaluate((key) => localStorage.setItem(key, '{"level2": "unlocked", '), storeKey);
  await page.reload();
  await firstFrame(page);
  let state = await inspect(page);
  assert.deepEqual(state.prefs, {}, "a fresh store");
  const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".corrupt-")));
  assert.equal(kept.length, 1, "the unreadable store is kept aside");
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), kept[0]), '{"level2": "unlocked", ');
  await page.evaluate(() => localStorage.clear());

  // The network check, the home it leads to without an answer, and the entry page from there
  // (Turkish while no language is stored).
  await page.reload();
  await firstFrame(page);
  state = await waitFor(page, "the offline home", (s) => s.scene === "anasayfaa" && s.textures.EntryPage);
  assert.equal(state.platform, "android");
  assert.deepEqual(state.screen, [Math.floor(915 * 2.625), Math.floor(412 * 2.625)]);
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp, state);
  await sleep(300);
  await fingers.tap(rectOf(state, "EntryPage"));
  state = await waitFor(page, "the entry page", (s) => s.scene === "girissayfasitr");
  await sleep(300);
  await shoot(page, "web-entry.png");

  // Bad content met in play is reported and the game goes on: with a level select that does not
  // parse, PLAY leaves the entry page on screen. A reload brings the packed content back.
  await page.evaluate(() => FS.writeFile("/content/scenes/main_menu.json", "{"));
  expectedErrors.push("main_menu.json");
  await fingers.tap(rectOf(state, "Menu/Oyna"));
  const framesThen = await page.evaluate(() => roadhauler.frames);
  await sleep(1000);
  state = await inspect(page);
  assert.equal(state.scene, "girissayfasitr", "the entry page stays");
  assert.ok(await page.evaluate(() => roadhauler.frames) > framesThen + 5, "frames go on after bad content");
  assert.ok(contentErrors.some((e) => e.includes("main_menu.json")), `the bad scene is reported: ${contentErrors}`);
  await page.reload();
  await firstFrame(page);
  state = await waitFor(page, "the offline home after bad content", (s) => s.scene === "anasayfaa" && s.textures.EntryPage);
  await fingers.tap(rectOf(state, "EntryPage"));
  state = await waitFor(page, "the entry page after bad content", (s) => s.scene === "girissayfasitr");

  // PLAY, then level 1 on the level select.
  await fingers.tap(rectOf(state, "Menu/Oyna"));
  state = await waitFor(page, "the level select", (s) => s.scene === "main_menu");
  assert.equal(state.textures["Level2"].image, "BotonLevelCandado", "level 2 starts locked");
  await sleep(300);
  await shoot(page, "web-level-select.png");
  await fingers.tap(rectOf(state, "Level1"));
  state = await waitFor(page, "level 1", (s) => s.scene === "level_1" && s.textures["GUIGameControls/Gas"]);

  // One finger holds the throttle; another turns the wheel (its box is the lower-left half of the
  // screen's height) a little each way and lets go, and the truck drives on into the zone.
  const [gx, gy, gw, gh] = rectOf(state, "GUIGameControls/Gas");
  await fingers.press(1, gx + gw / 2, gy + gh / 2);
  const side = state.screen[1] * 0.5, cx = 8 + side / 2, cy = 8 + side / 2, r = side * 0.4;
  await fingers.press(2, cx, cy + r);
  for (const a of [0.15, 0.3, 0.15, 0, -0.15, -0.3, -0.15, 0]) {
    await fingers.move(2, cx + r * Math.sin(a), cy + r * Math.cos(a));
    await sleep(60);
  }
  await fingers.lift(2);
  if (process.env.ROADHAULER_WEB_PROFILE) figures.mainThread = await profileMainThread(page, cdp, 1500);
  else await sleep(1500);
  await shoot(page, "web-level1-driving.png");
  // The frame time while driving, measured by the page over a stretch of frames.
  const before = await page.evaluate(() => ({ frames: roadhauler.frames, workMs: roadhauler.workMs, at: performance.now() }));
  state = await waitFor(page, "the zone reached", (s) => s.texts.includes("Excellent!"), 90000);
  const after = await page.evaluate(() => ({ frames: roadhauler.frames, workMs: roadhauler.workMs, at: performance.now() }));
  await fingers.lift(1);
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
  state = await waitFor(page, "the offline home again", (s) => s.scene === "anasayfaa" && s.textures.EntryPage);
  assert.equal(state.prefs.level2, "unlocked");
  await sleep(300);
  await fingers.tap(rectOf(state, "EntryPage"));
  state = await waitFor(page, "the entry page again", (s) => s.scene === "girissayfasitr");
  await sleep(300);
  await fingers.tap(rectOf(state, "Menu/Oyna"));
  state = await waitFor(page, "the level select again", (s) => s.scene === "main_menu");
  assert.notEqual(state.textures["Level2"].image, "BotonLevelCandado", "level 2 is open after the reload");
  assert.deepEqual(problems, [], "the page reported no errors");
  console.log(`browser test: first frame ${figures.firstFrameMs.toFixed(0)} ms after the page was first opened; ` +
              `frame work ${figures.frameWorkMs.toFixed(2)} ms, one frame every ${figures.frameIntervalMs.toFixed(1)} ms`);
  if (figures.mainThread) {
    const { webgl, wasm, script } = figures.mainThread;
    console.log(`browser test: main thread while driving: WebGL calls ${webgl.toFixed(1)} %, ` +
                `WebAssembly ${wasm.toFixed(1)} %, script ${script.toFixed(1)} %`);
  }
  console.log("browser test: passed");
} finally {
  await browser.close();
  server.close();
}
