// The browser's progress store and network in Chromium: two tabs of the game keep each other's
// progress; a stored value that cannot be read (a NUL in it included) is kept aside whole, and
// once; a network check with no reply leaves the page drawing; an endless body is cut at its
// limit, and the tab's memory stays bounded; a picture of 4096 x 4096 pixels reaches the promotion
// shrunk while the page goes on drawing, and one the browser cannot decode is turned away with
// why. A screenshot of the shrunk picture goes to $ROADHAULER_WEB_SHOTS (default: shots/ beside
// the site).
// tests/web/run builds the site and runs it:
//
//   node tests/web/store_and_network_test.mjs SITE_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { deflateSync } from "node:zlib";
import { chromium } from "playwright-core";

const site = resolve(process.argv[2] ?? "build-web/site");
const shots = resolve(process.env.ROADHAULER_WEB_SHOTS ?? join(site, "..", "shots"));
mkdirSync(shots, { recursive: true });
const storeKey = "roadhauler/prefs.sqlite";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Bytes of the endless picture sent, and whether the game hung up on it.
const endless = { sent: 0, closed: false };
function sendForever(response) {
  response.writeHead(200, { "content-type": "image/png" });
  const chunk = Buffer.alloc(64 * 1024, 7);
  const more = () => {
    for (let room = true; room && !response.destroyed; endless.sent += chunk.length) room = response.write(chunk);
  };
  response.on("drain", more);
  response.on("close", () => { endless.closed = true; });
  more();
}

// A PNG of `side` x `side` RGB pixels, a gradient down and across: small to send (each row is
// one step added to the last, which compresses to almost nothing), as long to decode as any.
function gradientPng(side) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
    return n >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = 1 + side * 3;
  const raw = Buffer.alloc(row * side);
  for (let y = 0; y < side; y++) {
    raw[y * row] = 1;  // each pixel after the first is the one before it plus (1, 0, 1)
    raw.set([0, y & 0xff, 255], y * row + 1);
    for (let x = 1; x < side; x++) raw.set([1, 0, 1], y * row + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(raw, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}
const largePng = gradientPng(4096);
// The picture is held back until the test lets it go, once the level select has settled.
const large = { asked: 0 };
large.held = new Promise((go) => { large.release = go; });

const server = createServer((request, response) => {
  if (request.url.startsWith("/endless.png")) return sendForever(response);
  if (request.url.startsWith("/broken.png")) {
    // A PNG's signature and header, then no image data: the header reads, the picture does not.
    response.writeHead(200, { "content-type": "image/png", "access-control-allow-origin": "*" });
    return response.end(largePng.subarray(0, 33 + 64));
  }
  if (request.url.startsWith("/large.png")) {
    large.asked++;
    large.held.then(() => {
      response.writeHead(200, { "content-type": "image/png", "access-control-allow-origin": "*" });
      response.end(largePng);
    });
    return;
  }
  const file = join(site, new URL(request.url, "http://x").pathname.replace(/\/$/, "/index.html"));
  if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const address = `http://127.0.0.1:${server.address().port}/`;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const inspect = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._roadhauler_inspect())));
async function waitFor(page, what, test, timeoutMs = 60000) {
  for (const until = Date.now() + timeoutMs; ;) {
    const state = await page.evaluate(() => globalThis.roadhauler?.firstFrameMs) && await inspect(page);
    if (state && test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(state && state.prefs)}`);
    await sleep(100);
  }
}
// A tap in the middle of a screen texture (its rectangle in the game's pixels from the
// bottom-left), once it is shown.
async function tap(page, path) {
  const state = await waitFor(page, path, (s) => s.textures[path]);
  await sleep(300);
  const [x, y, w, h] = state.textures[path].rect;
  const size = page.viewportSize();
  await page.touchscreen.tap(((x + w / 2) * size.width) / state.screen[0],
                             ((state.screen[1] - y - h / 2) * size.height) / state.screen[1]);
}
// From the home through the entry page to PLAY, which opens the level select and its promotion.
async function toLevelSelect(page) {
  await waitFor(page, "the home", (s) => s.scene === "anasayfaa");
  await tap(page, "EntryPage");
  await waitFor(page, "the entry page", (s) => s.scene === "girissayfasieng");
  await tap(page, "Menu/Oyna");
}
const stored = (page, key = storeKey) => page.evaluate((k) => localStorage.getItem(k), key);
const asideKeys = (page) => page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".corrupt-")));

const executablePath = process.env.CHROMIUM || execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
const browser = await chromium.launch({ executablePath, headless: true,
  args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking"] });
try {
  const context = await browser.newContext({ viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true });
  const a = await context.newPage();
  await a.goto(address);
  await waitFor(a, "tab A's home", (s) => s.scene === "anasayfaa");
  const b = await context.newPage();
  await b.goto(address);
  await waitFor(b, "tab B's home", (s) => s.scene === "anasayfaa");

  // Tab A wins level 1, writing its two values one at a time into what is stored, as the game
  // does; tab B, open all along, follows.
  await a.evaluate((key) => {
    for (const [name, value] of [["level2", "unlocked"], ["level1star", "3"]])
      localStorage.setItem(key, JSON.stringify({ ...JSON.parse(localStorage.getItem(key) || "{}"), [name]: value }));
  }, storeKey);
  await waitFor(b, "tab B to see tab A's win", (s) => s.prefs.level2 === "unlocked" && s.prefs.level1star === "3");

  // Tab B's game writes: it enters level 1 (the attempt counter) and keeps tab A's progress.
  await tap(b, "EntryPage");
  await waitFor(b, "tab B's entry page", (s) => s.scene === "girissayfasieng");
  await tap(b, "Menu/Oyna");
  const state = await waitFor(b, "tab B's level select", (s) => s.scene === "main_menu" && s.textures.Level2);
  assert.notEqual(state.textures["Level2"].image, "BotonLevelCandado", "tab B shows tab A's level 2 open");
  await tap(b, "Level1");
  await waitFor(b, "tab B's level 1", (s) => s.scene === "level_1");
  assert.deepEqual(JSON.parse(await stored(b)), { carpmak: 1, dil: "eng", level1star: "3", level2: "unlocked" },
                   "both tabs' progress is stored");
  await waitFor(a, "tab A to see tab B's write", (s) => s.prefs.carpmak === 1 && s.prefs.level2 === "unlocked");
  await b.close();

  // A stored value that is no store, a NUL and bytes past it included, is moved aside whole, and
  // a reload finds a fresh store, not a second copy.
  const corrupt = "SQLite format 3\u0000\u0001\u00ff{\"level2\":\"unlocked\"}";
  await a.evaluate(([key, text]) => localStorage.setItem(key, text), [storeKey, corrupt]);
  for (let round = 0; round < 2; round++) {
    await a.reload();
    const state = await waitFor(a, "a fresh store", (s) => s.scene === "anasayfaa");
    const kept = await asideKeys(a);
    assert.equal(kept.length, 1, `kept aside once: ${kept}`);
    assert.equal(await stored(a, kept[0]), corrupt, "kept whole");
    // A fresh store, but for the first run's language.
    assert.deepEqual(state.prefs, { dil: "eng" });
  }
  await a.close();

  // The network check's page never answers: the first frame comes, the page draws while the
  // check waits, and at the check's time-out (5 s) the offline home follows.
  const probe = "https://en.wikipedia.org/**";
  const silent = await browser.newContext({ viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true });
  await silent.route(probe, () => {});
  const waiting = await silent.newPage();
  await waiting.goto(address);
  const checking = await waitFor(waiting, "the first frame", (s) => s.scene === "internetkontrol");
  const firstFrameMs = await waiting.evaluate(() => roadhauler.firstFrameMs);
  const framesBefore = await waiting.evaluate(() => roadhauler.frames);
  await sleep(2000);
  assert.equal((await inspect(waiting)).scene, "internetkontrol", "still checking");
  const framesWhileWaiting = (await waiting.evaluate(() => roadhauler.frames)) - framesBefore;
  assert.ok(framesWhileWaiting > 20, `the page draws while the check waits: ${framesWhileWaiting} frames in 2 s`);
  assert.ok(checking.texts.length > 0, "the loading text is shown");
  await waitFor(waiting, "the offline home after the time-out", (s) => s.scene === "anasayfaa", 15000);
  await silent.close();

  // The level select's promotion names an endless picture: the game stops it at its limit
  // (8 MB) and goes on.
  // A phone's tab offline but for the promotion, whose reply names the picture `picture()`.
  const promoting = async (picture) => {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true });
    await context.route(probe, (route) => route.abort());
    await context.route("https://promo.roadhauler.example/**", (route) => route.fulfill({
      status: 200, headers: { "access-control-allow-origin": "*" },
      body: `market://details?id=com.example,${address}${picture()}` }));
    return context;
  };
  const online = await promoting(() => "endless.png");
  const fed = await online.newPage();
  await fed.goto(address);
  await toLevelSelect(fed);
  await waitFor(fed, "the level select", (s) => s.scene === "main_menu");
  for (const until = Date.now() + 60000; !endless.closed && Date.now() < until;) await sleep(100);
  assert.ok(endless.closed, `the game stops the endless body (${endless.sent} bytes sent)`);
  const sentAtStop = endless.sent;
  await sleep(1000);
  const heapBytes = await fed.evaluate(() => performance.memory.usedJSHeapSize);
  const wasmBytes = await fed.evaluate(() => wasmMemory.buffer.byteLength);
  // Past the limit the server also counts what the browser's network process read ahead while
  // the page hung up, which grows on a busy machine; the page's own memory is the bound.
  assert.ok(sentAtStop > 8 * 1024 * 1024 && sentAtStop < 512 * 1024 * 1024,
            `stopped past its limit: ${sentAtStop} bytes sent`);
  assert.ok(heapBytes < 128 * 1024 * 1024, `the page's heap stays bounded: ${heapBytes} bytes`);
  assert.ok(wasmBytes < 256 * 1024 * 1024, `the game's memory stays bounded: ${wasmBytes} bytes`);
  const framesNow = await fed.evaluate(() => roadhauler.frames);
  await sleep(500);
  assert.ok((await fed.evaluate(() => roadhauler.frames)) > framesNow, "the game goes on");
  await online.close();

  // A picture of 4096 x 4096 pixels reaches the promotion's place shrunk to it, and the page draws
  // frames while the browser decodes it. Each frame's gap is kept from the page's own animation
  // loop: the longest is the figure, a picture decoded on the main thread shows as one long frame.
  let promoted = "large.png";
  const pictured = await promoting(() => promoted);
  await pictured.addInitScript(() => {
    const gaps = globalThis.frameGaps = { longest: 0, last: 0 };
    const tick = (now) => {
      if (gaps.last) gaps.longest = Math.max(gaps.longest, now - gaps.last);
      gaps.last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const shown = await pictured.newPage();
  const logged = [];
  shown.on("console", (message) => logged.push(message.text()));
  await shown.goto(address);
  await toLevelSelect(shown);
  await waitFor(shown, "the level select", (s) => s.scene === "main_menu");
  for (const until = Date.now() + 60000; !large.asked && Date.now() < until;) await sleep(100);
  await sleep(500);
  await shown.evaluate(() => { frameGaps.longest = 0; });
  large.release();
  await waitFor(shown, "the promotion's picture", (s) =>
    Object.values(s.textures).some((t) => t.image === `${address}large.png`));
  const longestFrameMs = await shown.evaluate(() => frameGaps.longest);
  const decode = await shown.evaluate(() => globalThis.roadhauler.lastPictureDecode);
  const note = logged.find((line) => line.includes("large.png' is shrunk from 4096 x 4096 to "));
  const pictureHeap = await shown.evaluate(() => performance.memory.usedJSHeapSize);
  const pictureWasm = await shown.evaluate(() => wasmMemory.buffer.byteLength);
  console.log(`store and network test: 4096 x 4096 picture ${note?.slice(note.indexOf("shrunk"))}; ` +
              `${decode?.frames} frames in its ${decode?.ms.toFixed(0)} ms of decoding, longest frame ` +
              `${longestFrameMs.toFixed(0)} ms, page heap ${(pictureHeap / 1048576).toFixed(1)} MB, ` +
              `WebAssembly memory ${(pictureWasm / 1048576).toFixed(0)} MB`);
  assert.ok(note, `the picture is shrunk to its place: ${logged.filter((l) => l.includes("large.png")).join(" | ")}`);
  assert.equal(large.asked, 1, "the picture is fetched once");
  assert.ok(decode && decode.frames > 0, `the page draws while the picture decodes: ${JSON.stringify(decode)}`);
  assert.ok(pictureHeap < 128 * 1024 * 1024, `the page's heap stays bounded: ${pictureHeap} bytes`);
  assert.ok(pictureWasm < 256 * 1024 * 1024, `the game's memory stays bounded: ${pictureWasm} bytes`);
  await shown.screenshot({ path: join(shots, "promotion-large-picture.png") });

  promoted = "broken.png";
  await shown.reload();
  await toLevelSelect(shown);
  const refusal = "broken.png' is not shown: the browser cannot decode it: ";
  for (const until = Date.now() + 30000; !logged.some((l) => l.includes(refusal)) && Date.now() < until;) await sleep(100);
  assert.ok(logged.some((l) => l.includes(refusal)),
            `a picture the browser cannot decode says why: ${logged.filter((l) => l.includes("broken.png")).join(" | ")}`);
  await waitFor(shown, "the level select without the broken picture", (s) => s.scene === "main_menu" &&
    !Object.values(s.textures).some((t) => t.image.includes("broken.png")));
  await pictured.close();
  console.log(`store and network test: first frame ${firstFrameMs.toFixed(0)} ms with the check unanswered, ` +
              `${framesWhileWaiting} frames in 2 s of waiting; endless body stopped after ${(sentAtStop / 1048576).toFixed(1)} MB ` +
              `sent, page heap ${(heapBytes / 1048576).toFixed(1)} MB, WebAssembly memory ${(wasmBytes / 1048576).toFixed(0)} MB`);
  console.log("store and network test: passed");
} finally {
  await browser.close();
  server.close();
}
