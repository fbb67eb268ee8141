// The same scripts played by the desktop's simulator and by the browser build's (the same
// program as WebAssembly, run by Node): each must end in the same state, every body to the last
// bit (the physics hash) and every other value too. Where a script does not, it is played again,
// cut shorter and shorter, to name the first frame where the two builds part and what differs
// there. tests/web/run passes the simulators, the content and the e2e scripts:
//
//   node tests/web/determinism.mjs DESKTOP_SIM WEB_SIM_JS CONTENT_DIR SCRIPT...
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { promisify } from "node:util";

const [desktopSim, webSim, content, ...scripts] = process.argv.slice(2).map((a) => resolve(a));
assert.ok(scripts.length > 0, "usage: determinism.mjs DESKTOP_SIM WEB_SIM_JS CONTENT_DIR SCRIPT...");
const scratch = mkdtempSync(join(tmpdir(), "roadhauler-determinism-"));
const run = promisify(execFile);

// The state a build ends a script in; a failed expectation (status 1) is part of that state.
async function play(build, file) {
  const args = ["--script", file, "--prefs", ":memory:", "--content", content];
  const [program, all] = build === "desktop" ? [desktopSim, args] : [process.execPath, [webSim, ...args]];
  const started = performance.now();
  let stdout;
  try {
    ({ stdout } = await run(program, all, { maxBuffer: 1 << 30 }));
  } catch (e) {
    if (e.code !== 1) throw new Error(`the ${build} simulator failed on ${basename(file)}: ${e.stderr || e.message}`);
    stdout = e.stdout;
  }
  return { state: JSON.parse(stdout), seconds: (performance.now() - started) / 1000 };
}

// Where two states differ, as "path: desktop's value / browser's value", objects by their path.
function differences(a, b, objects = a.objects, at = "", out = []) {
  if (typeof a !== "object" || a === null || typeof b !== "object" || b === null) {
    if (a !== b) out.push(`${at}: ${JSON.stringify(a)} / ${JSON.stringify(b)}`);
    return out;
  }
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
    const named = at === "/objects" && objects?.[key]?.path ? `/objects[${objects[key].path}]` : `${at}/${key}`;
    differences(a[key], b[key], objects, named, out);
  }
  return out;
}

// The script's steps one frame at a time, its expectations left out: a prefix of them is a
// shorter run of the same drive.
function frameSteps(script) {
  const dt = Math.fround(script.dt ?? 1 / 60);
  return (script.steps ?? []).flatMap((step) => {
    if ("expect" in step) return [];
    const frames = "frames" in step ? step.frames : "seconds" in step ? Math.round(step.seconds / dt) : null;
    return frames === null ? [step] : Array.from({ length: frames }, () => ({ frames: 1 }));
  });
}

async function bothOn(script, steps, name) {
  const file = join(scratch, name);
  writeFileSync(file, JSON.stringify({ ...script, steps }));
  const [desktop, web] = await Promise.all([play("desktop", file), play("web", file)]);
  return { found: differences(desktop.state, web.state), frame: desktop.state.frame };
}

// The first few differences, a line each.
const listed = (found) =>
  found.slice(0, 8).map((d) => `\n    ${d}`).join("") + (found.length > 8 ? `\n    and ${found.length - 8} more` : "");

// The first step after which the builds' states differ, by halving; it is the first frame they
// part at as long as a difference, once there, stays.
async function firstParting(file) {
  const script = JSON.parse(readFileSync(file, "utf8"));
  const steps = frameSteps(script);
  const name = basename(file);
  let parting = await bothOn(script, steps, `${name}-whole`);
  if (parting.found.length === 0) return "only where its expectations are checked";
  const opening = await bothOn(script, [], `${name}-0`);
  if (opening.found.length > 0) return `as the scene opens:${listed(opening.found)}`;
  let same = 0, differ = steps.length;
  while (differ - same > 1) {
    const middle = (same + differ) >> 1;
    const run = await bothOn(script, steps.slice(0, middle), `${name}-${middle}`);
    if (run.found.length > 0) [differ, parting] = [middle, run];
    else same = middle;
  }
  return `at frame ${parting.frame}, after step ${differ} of ${steps.length} ` +
         `(${JSON.stringify(steps[differ - 1])}):${listed(parting.found)}`;
}

async function check(file) {
  const [desktop, web] = await Promise.all([play("desktop", file), play("web", file)]);
  const found = differences(desktop.state, web.state);
  return { name: basename(file, ".json"), desktop, web, parted: found.length > 0 ? await firstParting(file) : null };
}

// Half as many scripts at once as there are cores, each played by both builds side by side.
async function checkAll() {
  const results = [], queue = [...scripts];
  const worker = async () => {
    for (let file; (file = queue.shift()); ) results.push(await check(file));
  };
  await Promise.all(Array.from({ length: Math.max(1, availableParallelism() >> 1) }, worker));
  return results.sort((a, b) => a.name.localeCompare(b.name));
}

try {
  const started = performance.now();
  const results = await checkAll();
  const parted = results.filter((r) => r.parted);
  for (const r of parted) console.log(`determinism: ${r.name} parts ${r.parted}`);
  const sum = (build) => results.reduce((s, r) => s + r[build].seconds, 0);
  const drive = results.find((r) => r.name === "driving_determinism");
  if (drive)
    console.log(`determinism: the determinism drive's physics hash: desktop ${drive.desktop.state.physics.hash}, ` +
                `browser build ${drive.web.state.physics.hash} (${drive.desktop.seconds.toFixed(2)} s and ` +
                `${drive.web.seconds.toFixed(2)} s)`);
  console.log(`determinism: ${results.length - parted.length} of ${results.length} scripts end alike in both builds; ` +
              `played in ${sum("desktop").toFixed(1)} s on the desktop and ${sum("web").toFixed(1)} s in WebAssembly, ` +
              `${((performance.now() - started) / 1000).toFixed(1)} s in all`);
  if (parted.length > 0) {
    console.error(`determinism: FAILED: ${parted.map((r) => r.name).join(", ")} end differently in the browser build`);
    process.exitCode = 1;
  } else {
    console.log("determinism: passed");
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
