// The web page in a real browser. Chromium, driven by puppeteer-core, opens the built site,
// fills the two fields and runs them; the console program is the reference: #transcript must
// hold exactly what `euclid --extended A B` writes to standard output, and the table of steps
// must show the same steps, with pairs that satisfy Bezout's identity.
//
// Environment: EUCLID_SITE (the built site folder), EUCLID_REFERENCE (a native euclid),
// CHROMIUM (the browser; `chromium` on PATH otherwise), EUCLID_ARTIFACTS (where the screenshot
// goes; the site's parent folder otherwise). Install the driver first: npm ci --prefix tests/web.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

const site = path.resolve(required("EUCLID_SITE", "the built site (cmake --build --preset web)"));
const reference = path.resolve(
    required("EUCLID_REFERENCE", "a native euclid (cmake --build --preset program)"));
const chromium = process.env.CHROMIUM || "chromium";
const artifacts = path.resolve(process.env.EUCLID_ARTIFACTS || path.dirname(site));

const { default: puppeteer } = await import("puppeteer-core").catch(() => {
  throw new Error("puppeteer-core is not installed: run npm ci --prefix tests/web");
});

function required(name, what) {
  const value = process.env[name];
  if (!value || !fs.existsSync(value)) {
    throw new Error(`${name} must name ${what}: '${value ?? ""}' does not exist`);
  }
  return value;
}

// ---- Integers ---------------------------------------------------------------------------

function fibonacci(n) {
  let [a, b] = [0n, 1n];
  for (let i = 0; i < n; ++i) {
    [a, b] = [b, a + b];
  }
  return a;
}

const TOP = 2n ** 1023n;
// The worst case of 298 digits: consecutive Fibonacci numbers take the most steps.
const F1427 = fibonacci(1427).toString();
const F1426 = fibonacci(1426).toString();

// ---- The reference and the checks --------------------------------------------------------

/** What the console program does with the two integers as arguments. */
function console_(a, b) {
  const run = spawnSync(reference, ["--extended", a, b], { encoding: "utf8" });
  assert.equal(run.error, undefined, `${reference} did not run`);
  return { stdout: run.stdout, stderr: run.stderr, status: run.status };
}

/** A line of standard error as the page shows it: without "euclid: ". */
function withoutProgramName(text) {
  return text.replace(/^euclid: /, "").replace(/\n$/, "");
}

const STEP_LINE = /^(-?\d+)\t = (-?\d+) \* (-?\d+) \+ (-?\d+)\.\.\.$/;

/**
 * The table agrees with the transcript's step lines, value for value and in number, and the
 * pair of every remainder but the last zero expresses it in the two integers.
 */
function checkSteps(rows, a, b, transcript) {
  const lines = transcript.split("\n").map((line) => STEP_LINE.exec(line)).filter(Boolean);
  assert.equal(rows.length, lines.length, "one row per step line");
  const [first, second] = [BigInt(a), BigInt(b)];
  rows.forEach((row, index) => {
    assert.deepEqual(row.slice(0, 4), lines[index].slice(1, 5), `row ${index + 1}`);
    const remainder = BigInt(row[3]);
    const pair = /^\((-?\d+), (-?\d+)\)$/.exec(row[4]);
    if (pair === null) {
      assert.ok(remainder === 0n && index === rows.length - 1,
                `only the last row, whose remainder is 0, may leave its pair out (row ${
                    index + 1}: '${row[4]}')`);
      return;
    }
    const [x, y] = [BigInt(pair[1]), BigInt(pair[2])];
    assert.equal(x * first + y * second, remainder, `row ${index + 1}: remainder = x*A + y*B`);
  });
}

// ---- The browser --------------------------------------------------------------------------

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

let server;
let origin;
let browser;
let profile;

before(async () => {
  server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.replace(/\/$/, "/index.html");
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": CONTENT_TYPES[path.extname(file)] ||
                                              "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;

  profile = fs.mkdtempSync(path.join(os.tmpdir(), "euclid-web-"));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // This network is closed: without these, Chromium's own connections are refused and it
    // may not start. As root it needs --no-sandbox, which a user does not.
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

/**
 * A page at `url` that records every console error, page exception and failed request, and
 * refuses any request outside the site (`allowed` and data: URLs, in which euclid.js embeds
 * its module): the page must need nothing from elsewhere.
 */
async function openPage(url, allowed) {
  const page = await browser.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warn") {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (failure) => problems.push(`page exception: ${failure.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url().startsWith(allowed) || request.url().startsWith("data:")) {
      request.continue();
    } else {
      problems.push(`request outside the site: ${request.url().slice(0, 100)}`);
      request.abort();
    }
  });
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.state !== "loading");
  assert.equal(await page.$eval("body", (body) => body.dataset.state), "ready");
  page.problems = problems;
  return page;
}

/**
 * Fills the fields and runs them, by a click on #run or by Enter in the second field after
 * typing; returns what the page then shows.
 */
async function runPage(page, a, b, how = "click") {
  const runs = await page.$eval("body", (body) => Number(body.dataset.runs));
  if (how === "enter") {
    for (const [id, value] of [["#first", a], ["#second", b]]) {
      await page.$eval(id, (field) => { field.value = ""; });
      await page.type(id, value);
    }
    await page.keyboard.press("Enter");
  } else {
    await page.$eval("#first", (field, value) => { field.value = value; }, a);
    await page.$eval("#second", (field, value) => { field.value = value; }, b);
    await page.click("#run");
  }
  await page.waitForFunction((before) => Number(document.body.dataset.runs) > before, {}, runs);
  return shown(page);
}

function shown(page) {
  return page.evaluate(() => {
    const picture = document.getElementById("picture");
    return {
      transcript: document.getElementById("transcript").textContent,
      error: document.getElementById("error").textContent,
      // Every row of the table is a step: the headings are its caption.
      rows: [...document.querySelectorAll("#steps tr")].map(
          (row) => [...row.cells].map((cell) => cell.textContent)),
      picture: {
        kind: picture.dataset.kind,
        squares: [...picture.querySelectorAll("rect")].map(
            (square) => Number(square.getAttribute("width"))),
        points: picture.querySelector(".curve")?.getAttribute("points").split(" ").length ?? 0,
        markup: picture.innerHTML,
      },
    };
  });
}

function assertQuiet(page) {
  assert.deepEqual(page.problems, [], "no console error, page exception or failed request");
}

// ---- The tests ------------------------------------------------------------------------------

test("each run shows the console's transcript byte for byte and its steps", async (t) => {
  const page = await openPage(`${origin}/`, origin);
  const runs = [
    ["12", "8"], ["5", "12"], ["-12", "8"], ["12", "-8"], ["-12", "-8"], ["0", "5"], ["7", "0"],
    ["0", "0"], ["252", "105"],
    // Leading zeros and a negative zero, as arguments allow them.
    ["007", "-0"],
    // 308 digits at both ends of the range.
    [(-TOP).toString(), (TOP - 1n).toString()],
    [F1427, F1426],
    // The one step that cannot be taken, -2^1023 / -1: the run stops there, as the console's.
    ["-1", (-TOP).toString()],
  ];
  for (const [a, b] of runs) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      const expected = console_(a, b);
      const started = performance.now();
      const result = await runPage(page, a, b);
      t.diagnostic(`${a.length}- and ${b.length}-digit run shown in ${
          Math.round(performance.now() - started)} ms`);
      assert.equal(result.transcript, expected.stdout);
      assert.equal(result.error, withoutProgramName(expected.stderr));
      checkSteps(result.rows, a, b, expected.stdout);
    });
  }
  assertQuiet(page);
  await page.close();
});

test("the worst case of 298 digits gives 1425 rows and a plot of as many points", async () => {
  assert.equal(F1427.length, 298);
  const page = await openPage(`${origin}/`, origin);
  const result = await runPage(page, F1427, F1426);
  assert.equal(result.rows.length, 1425);
  assert.equal(result.picture.kind, "plot");
  assert.equal(result.picture.points, 1425);
  assert.deepEqual(result.picture.squares, []);
  assertQuiet(page);
  await page.close();
});

test("Euclid's picture of 12 and 8: one square per unit of quotient", async () => {
  const page = await openPage(`${origin}/`, origin);
  const result = await runPage(page, "12", "8");
  assert.equal(result.picture.kind, "squares");
  // 12 = 1 * 8 + 4, 8 = 2 * 4 + 0: one square of side 8, then two of side 4.
  assert.equal(result.picture.squares.length, 3);
  const [big, ...small] = result.picture.squares;
  assert.deepEqual(small.map((side) => side * 2), [big, big]);
  // The same steps with a negative quotient cannot tile the rectangle: a plot instead.
  assert.equal((await runPage(page, "-12", "8")).picture.kind, "plot");
  assertQuiet(page);
  await page.close();
});

test("the picture is drawn again for the window: squares only where none is under a pixel",
     async () => {
  const page = await openPage(`${origin}/`, origin);
  const kindBecomes = (kind) => page.waitForFunction(
      (expected) => document.getElementById("picture").dataset.kind === expected, {}, kind);
  // 500 squares of side 1 along A: wide enough in a wide window, too thin in a narrow one.
  await page.setViewport({ width: 1920, height: 900 });
  assert.equal((await runPage(page, "500", "1")).picture.kind, "squares");
  await page.setViewport({ width: 375, height: 800 });
  await kindBecomes("plot");
  await page.setViewport({ width: 1920, height: 900 });
  await kindBecomes("squares");
  assertQuiet(page);
  await page.close();
});

test("a field that is not an integer, or beyond the range, gets a message and changes nothing",
     async (t) => {
  const page = await openPage(`${origin}/`, origin);
  await runPage(page, "252", "105");
  const before = await shown(page);
  // The message names the field and says what the console says of the same argument.
  const message = (field, a, b) => {
    const expected = console_(a, b);
    assert.notEqual(expected.status, 0);
    return `${field}: ${withoutProgramName(expected.stderr.split("\n")[0])}`;
  };
  const notAnInteger = message("A", "12abc", "8");
  const tooLarge = message("B", "12", TOP.toString());
  const rejected = [
    ["12abc", "8", notAnInteger],
    ["12", TOP.toString(), tooLarge],
    ["12abc", TOP.toString(), `${notAnInteger}\n${tooLarge}`],
  ];
  for (const [a, b, expected] of rejected) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      const result = await runPage(page, a, b);
      assert.equal(result.error, expected);
      assert.deepEqual({ ...result, error: "" }, { ...before, error: "" });
    });
  }
  assert.match(notAnInteger, /^A: '12abc' is not an integer$/);
  assert.match(tooLarge, /^B: integer too large/);
  // The next good run clears the message.
  assert.equal((await runPage(page, "12", "8")).error, "");
  assertQuiet(page);
  await page.close();
});

test("Enter in a field runs, and the page works opened from file://", async () => {
  const folder = pathToFileURL(site).href;
  const page = await openPage(`${folder}/index.html`, folder);
  const result = await runPage(page, "1071", "462", "enter");
  // Taken before the checks, so that it shows a failure too.
  await page.screenshot({ path: path.join(artifacts, "screenshot.png") });
  assert.equal(result.transcript, console_("1071", "462").stdout);
  assert.equal(result.picture.kind, "squares");
  assertQuiet(page);
  await page.close();
});
