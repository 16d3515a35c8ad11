// The web page in a real browser. Chromium, driven by puppeteer-core, opens the built site,
// fills the two fields and runs them; the console program is the reference: #transcript must
// hold exactly what `euclid --extended A B` writes to standard output, and the table of steps
// must show the same steps, with pairs that satisfy Bezout's identity. The answers, the lcm,
// the inverse and the back-substitution are checked by arithmetic with JavaScript's BigInt.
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

// ---- Arithmetic: the oracle for the page's numbers --------------------------------------

const abs = (value) => (value < 0n ? -value : value);

function gcd(a, b) {
  [a, b] = [abs(a), abs(b)];
  while (b !== 0n) {
    [a, b] = [b, a % b];
  }
  return a;
}

/** The inverse of a modulo m > 0 in [0, m), or null; by the extended algorithm, as by hand. */
function inverseModulo(a, m) {
  let [r0, r1, x0, x1] = [((a % m) + m) % m, m, 1n, 0n];
  while (r1 !== 0n) {
    const q = r0 / r1;
    [r0, r1, x0, x1] = [r1, r0 - q * r1, x1, x0 - q * x1];
  }
  return r0 === 1n ? ((x0 % m) + m) % m : m === 1n ? 0n : null;
}

/**
 * The value of a sum as the page writes it by hand: integers (with U+2212 for minus), + and
 * U+2212 between terms, × between factors, parentheses.
 */
function evaluate(text) {
  const tokens = text.replace(/\s+/g, "").match(/\d+|[+\u2212×()]/g);
  assert.equal(tokens.join(""), text.replace(/\s+/g, ""), `only arithmetic in '${text}'`);
  let at = 0;
  const sum = () => {
    let value = product();
    while (tokens[at] === "+" || tokens[at] === "\u2212") {
      value = tokens[at++] === "+" ? value + product() : value - product();
    }
    return value;
  };
  const product = () => {
    let value = factor();
    while (tokens[at] === "×") {
      ++at;
      value *= factor();
    }
    return value;
  };
  const factor = () => {
    const token = tokens[at++];
    if (token === "\u2212") {
      return -factor();
    }
    if (token === "(") {
      const value = sum();
      assert.equal(tokens[at++], ")", `a closing parenthesis in '${text}'`);
      return value;
    }
    assert.match(token ?? "", /^\d+$/, `a number in '${text}'`);
    return BigInt(token);
  };
  const value = sum();
  assert.equal(at, tokens.length, `the whole of '${text}'`);
  return value;
}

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
const ANSWER_LINE = /^The answer is (-?\d+)$/m;
const BEZOUT_LINE = /^Bezout's identity: (-?\d+) = (-?\d+) \* (-?\d+) \+ (-?\d+) \* (-?\d+)$/m;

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

/**
 * #answer is the transcript's answer; #lcm and #inverse are the lcm of |A| and |B| and the
 * inverse of A modulo |B|, or sentences where those are beyond the range or do not exist.
 */
function checkAnswers(result, a, b, transcript) {
  const [first, second] = [BigInt(a), BigInt(b)];
  const answer = ANSWER_LINE.exec(transcript);
  if (answer === null) {
    assert.match(result.answer, /stops at the step/);
  } else {
    assert.equal(result.answer, answer[1]);
  }
  const g = gcd(first, second);
  const lcm = g === 0n ? 0n : abs(first * second) / g;
  if (lcm < TOP) {
    assert.equal(result.lcm, lcm.toString());
  } else {
    assert.match(result.lcm, /^Beyond the range \u22122\^1023 \.\. 2\^1023 \u2212 1/);
  }
  if (second === 0n) {
    assert.match(result.inverse, /^None: B is 0/);
  } else {
    const inverse = inverseModulo(first, abs(second));
    if (inverse === null) {
      assert.match(result.inverse, new RegExp(`^None: .*common divisor ${g}\\b`));
    } else {
      assert.equal(result.inverse, inverse.toString());
      assert.equal((((first * inverse) % abs(second)) + abs(second)) % abs(second),
                   abs(second) === 1n ? 0n : 1n);
    }
  }
}

/**
 * The back-substitution: one line per step from the last but one back to the first, each with
 * g = s × p + t × q for that step's dividend p and divisor q, the last with A, B and the
 * transcript's Bezout pair; and every equation its text writes is true.
 */
function checkBackSubstitution(lines, rows, a, b, transcript) {
  const bezout = BEZOUT_LINE.exec(transcript);
  if (bezout === null || rows.length < 2) {
    assert.deepEqual(lines, []);
    return;
  }
  const g = BigInt(bezout[1]);
  assert.equal(lines.length, rows.length - 1);
  lines.forEach((line, index) => {
    const step = rows[rows.length - 2 - index];
    const [s, p, t, q] = [line.s, line.p, line.t, line.q].map(BigInt);
    assert.deepEqual([line.p, line.q], [step[0], step[2]], `line ${index + 1}: its step`);
    assert.equal(s * p + t * q, g, `line ${index + 1}: g = s*p + t*q`);
    const sides = line.equations.flatMap((equation) => equation.split("=")).map((side) =>
        side.trim()).filter((side) => side !== "");
    // The first line: g = its step rearranged; each later one: = the substitution = the sum.
    assert.equal(sides.length, 2, `line ${index + 1} writes two sides`);
    for (const side of sides) {
      assert.equal(evaluate(side), g, `line ${index + 1}: ${side.slice(0, 80)}`);
    }
  });
  const last = lines[lines.length - 1];
  assert.deepEqual([last.s, last.p, last.t, last.q].map(BigInt),
                   [bezout[2], a, bezout[4], b].map(BigInt), "the last line: A, B, their pair");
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

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

/**
 * A page at `url` that records every console error, page exception and failed request, and
 * refuses any request outside the site (`allowed` and data: URLs, in which euclid.js embeds
 * its module): the page must need nothing from elsewhere. It has shown its first run.
 */
async function openPage(url, allowed = origin, viewport = DESKTOP) {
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
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.state !== "loading");
  assert.equal(await page.$eval("body", (body) => body.dataset.state), "ready");
  await page.waitForFunction(() => Number(document.body.dataset.runs) >= 1);
  page.problems = problems;
  return page;
}

/** Waits for the run that `act` starts; returns what the page then shows. */
async function afterRun(page, act) {
  const runs = await page.$eval("body", (body) => Number(body.dataset.runs));
  await act();
  await page.waitForFunction((before) => Number(document.body.dataset.runs) > before, {}, runs);
  return shown(page);
}

/**
 * Fills the fields and runs them, by a click on #run or by Enter in the second field after
 * typing; returns what the page then shows.
 */
function runPage(page, a, b, how = "click") {
  return afterRun(page, async () => {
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
  });
}

function shown(page) {
  return page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const picture = byId("picture");
    const field = (element) => ({
      value: element.value,
      invalid: element.getAttribute("aria-invalid"),
      describedBy: element.getAttribute("aria-describedby"),
    });
    return {
      transcript: byId("transcript").textContent,
      error: byId("error").textContent,
      fields: [field(byId("first")), field(byId("second"))],
      answer: byId("answer").textContent,
      lcm: byId("lcm").textContent,
      inverse: byId("inverse").textContent,
      backSubstitution: [...byId("back-substitution").children].map((line) => ({
        ...line.dataset,
        equations: [...line.querySelectorAll(".equation")].map((part) => part.textContent),
      })).map(({ line, ...values }) => values),
      rows: [...document.querySelectorAll("#steps tbody tr")].map(
          (row) => [...row.cells].map((cell) => cell.textContent)),
      current: [...document.querySelectorAll('#steps [aria-current="step"]')].map(
          (row) => row.rowIndex - 1),
      position: byId("position").textContent,
      search: window.location.search,
      share: byId("share").href,
      href: window.location.href,
      picture: {
        kind: picture.dataset.kind,
        squares: [...picture.querySelectorAll("rect")].map(
            (square) => Number(square.getAttribute("width"))),
        points: picture.querySelector(".curve")?.getAttribute("points").split(" ").length ?? 0,
        marked: [...picture.querySelectorAll(".current, .marker")].map(
            (element) => element.dataset.step),
        caption: byId("picture-caption").textContent,
        markup: picture.innerHTML,
      },
    };
  });
}

function assertQuiet(page) {
  assert.deepEqual(page.problems, [], "no console error, page exception or failed request");
}

function checkRun(result, a, b) {
  const expected = console_(a, b);
  assert.equal(result.transcript, expected.stdout);
  assert.equal(result.error, withoutProgramName(expected.stderr));
  checkSteps(result.rows, a, b, expected.stdout);
  checkAnswers(result, a, b, expected.stdout);
  checkBackSubstitution(result.backSubstitution, result.rows, a, b, expected.stdout);
}

// ---- The tests ------------------------------------------------------------------------------

test("each run shows the console's transcript byte for byte, its steps and its answers",
     async (t) => {
  const page = await openPage(`${origin}/`);
  const runs = [
    ["12", "8"], ["5", "12"], ["-12", "8"], ["12", "-8"], ["-12", "-8"], ["0", "5"], ["7", "0"],
    ["0", "0"], ["252", "105"], ["1071", "462"], ["-1180", "482"], ["17", "-1"], ["5", "10"],
    // Leading zeros and a negative zero, as arguments allow them.
    ["007", "-0"],
    // 308 digits at both ends of the range; an lcm beyond it, and inverses modulo 2^1023.
    [(-TOP).toString(), (TOP - 1n).toString()],
    ["3", (-TOP).toString()],
    [(TOP - 1n).toString(), "12"],
    [F1427, F1426],
    // The one step that cannot be taken, -2^1023 / -1: the run stops there, as the console's.
    ["-1", (-TOP).toString()],
    [(-TOP).toString(), "-1"],
  ];
  for (const [a, b] of runs) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      const started = performance.now();
      const result = await runPage(page, a, b);
      t.diagnostic(`${a.length}- and ${b.length}-digit run shown in ${
          Math.round(performance.now() - started)} ms`);
      checkRun(result, a, b);
    });
  }
  assertQuiet(page);
  await page.close();
});

test("the worst case of 298 digits gives 1425 rows and a plot of as many points", async () => {
  assert.equal(F1427.length, 298);
  const page = await openPage(`${origin}/`);
  const result = await runPage(page, F1427, F1426);
  assert.equal(result.rows.length, 1425);
  assert.equal(result.backSubstitution.length, 1424);
  assert.equal(result.picture.kind, "plot");
  assert.equal(result.picture.points, 1425);
  assert.deepEqual(result.picture.squares, []);
  assertQuiet(page);
  await page.close();
});

test("the page opens on a run, and #example runs a new pair each time", async () => {
  const page = await openPage(`${origin}/`);
  let result = await shown(page);
  assert.notEqual(result.fields[0].value, "");
  checkRun(result, result.fields[0].value, result.fields[1].value);
  const pairs = new Set([result.fields.map((field) => field.value).join(" ")]);
  for (let click = 0; click < 4; ++click) {
    result = await afterRun(page, () => page.click("#example"));
    const [a, b] = result.fields.map((field) => field.value);
    assert.ok(!pairs.has(`${a} ${b}`), `a new pair: ${a} ${b}`);
    pairs.add(`${a} ${b}`);
    checkRun(result, a, b);
    assert.equal(result.search, `?${new URLSearchParams({ a, b })}`);
  }
  assertQuiet(page);
  await page.close();
});

test("?a=A&b=B opens on that run, and every run puts its pair in the address and #share",
     async () => {
  const page = await openPage(`${origin}/?a=252&b=-105`);
  let result = await shown(page);
  assert.deepEqual(result.fields.map((field) => field.value), ["252", "-105"]);
  checkRun(result, "252", "-105");
  assert.equal(result.search, "?a=252&b=-105");
  assert.equal(result.share, result.href);
  result = await runPage(page, " -12 ", "8");
  assert.equal(result.search, "?a=-12&b=8");
  assert.equal(result.share, `${origin}/?a=-12&b=8`);
  assert.equal(result.href, result.share);
  // The link opens the same run.
  const again = await openPage(result.share);
  assert.equal((await shown(again)).transcript, result.transcript);
  assertQuiet(page);
  assertQuiet(again);
  await Promise.all([page.close(), again.close()]);
});

test("#prev, #next and the arrow keys step through the table and the picture", async () => {
  const page = await openPage(`${origin}/`);
  const state = () => shown(page).then(({ position, current, picture }) =>
      ({ position, current, marked: picture.marked }));
  await runPage(page, "1071", "462");
  assert.deepEqual(await state(), { position: "step 1 of 3", current: [0], marked: ["0"] });
  assert.equal(await page.$eval("#prev", (button) => button.disabled), true);
  await page.click("#next");
  assert.deepEqual(await state(), { position: "step 2 of 3", current: [1], marked: ["1"] });
  await page.focus("#steps");
  await page.keyboard.press("ArrowDown");
  assert.deepEqual(await state(), { position: "step 3 of 3", current: [2], marked: ["2"] });
  assert.equal(await page.$eval("#next", (button) => button.disabled), true);
  await page.keyboard.press("ArrowDown");
  assert.equal((await state()).position, "step 3 of 3");
  await page.$eval("#picture", (picture) => picture.focus());
  await page.keyboard.press("ArrowLeft");
  assert.equal((await state()).position, "step 2 of 3");
  await page.click("#prev");
  assert.deepEqual(await state(), { position: "step 1 of 3", current: [0], marked: ["0"] });
  // A plot marks the current step's point.
  await runPage(page, "-1180", "482");
  await page.click("#next");
  const plot = await state();
  assert.equal(plot.position, `step 2 of ${(await shown(page)).rows.length}`);
  assert.deepEqual(plot.current, [1]);
  assert.deepEqual(plot.marked, ["1"]);
  // A run without steps has none to show.
  await runPage(page, "5", "0");
  assert.deepEqual(await state(), { position: "step 0 of 0", current: [], marked: [] });
  assertQuiet(page);
  await page.close();
});

test("#copy and #copy-answer put the transcript and the answer on the clipboard", async () => {
  await browser.defaultBrowserContext().overridePermissions(
      origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await openPage(`${origin}/`);
  const result = await runPage(page, "252", "105");
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
  await page.click("#copy");
  await page.waitForFunction(() => document.getElementById("copied").textContent !== "");
  assert.equal(await clipboard(), result.transcript);
  await page.click("#copy-answer");
  await page.waitForFunction(() => /answer/.test(document.getElementById("copied").textContent));
  assert.equal(await clipboard(), "21");
  assertQuiet(page);
  await page.close();
});

test("the table has a heading for each column and one row per step", async () => {
  const page = await openPage(`${origin}/`);
  const headings = await page.$$eval("#steps thead th", (cells) =>
      cells.map((cell) => [cell.getAttribute("scope"), cell.textContent]));
  assert.deepEqual(headings, [["col", "dividend"], ["col", "quotient"], ["col", "divisor"],
                              ["col", "remainder"], ["col", "(x, y)"]]);
  const result = await runPage(page, "252", "105");
  assert.equal(result.rows.length, 3);
  assert.equal(await page.$$eval("#steps tr", (rows) => rows.length), 4);
  assertQuiet(page);
  await page.close();
});

test("Euclid's picture: the steps' squares in their rows' colours, with their sides",
     async () => {
  const page = await openPage(`${origin}/`);
  const result = await runPage(page, "12", "8");
  assert.equal(result.picture.kind, "squares");
  // 12 = 1 * 8 + 4, 8 = 2 * 4 + 0: one square of side 8, then two of side 4.
  assert.equal(result.picture.squares.length, 3);
  const [big, ...small] = result.picture.squares;
  assert.deepEqual(small.map((side) => side * 2), [big, big]);
  // Each step's squares have the colour of its row's swatch; sides are written where they fit.
  await runPage(page, "1071", "462");
  const colours = await page.evaluate(() =>
      [...document.querySelectorAll("#picture .step")].map((group) => ({
        fill: getComputedStyle(group.querySelector("rect")).fill,
        swatch: getComputedStyle(document.querySelector(`#steps tbody tr:nth-child(${
            Number(group.dataset.step) + 1}) .swatch`)).backgroundColor,
        sides: [...group.querySelectorAll("text")].map((text) => text.textContent),
      })));
  assert.equal(colours.length, 3);
  for (const { fill, swatch } of colours) {
    assert.equal(fill, swatch);
  }
  assert.equal(new Set(colours.map(({ fill }) => fill)).size, 3, "a colour per step");
  assert.deepEqual(colours.map(({ sides }) => sides.slice(0, 1)), [["462"], ["147"], []]);
  // Of different signs, the quotients count no squares: a plot with every step's value.
  const mixed = await runPage(page, "-12", "8");
  assert.equal(mixed.picture.kind, "plot");
  assert.match(mixed.picture.caption, /differ in sign/);
  const labels = await page.$$eval("#picture .point text", (texts) =>
      texts.map((text) => text.textContent));
  assert.deepEqual(labels, mixed.rows.map((row) => row[3].replace("-", "\u2212")));
  assertQuiet(page);
  await page.close();
});

test("the caption says what the picture shows, for every kind of pair", async (t) => {
  const page = await openPage(`${origin}/`);
  const cases = [
    ["12", "8", "squares", /^Euclid's picture/],
    ["5", "12", "squares", /first step's quotient is 0/],
    ["-12", "-8", "squares", /both negative/],
    ["-12", "8", "plot", /differ in sign/],
    ["500000", "1", "plot", /thinner than a pixel/],
    ["0", "5", "none", /^A is 0/],
    ["7", "0", "none", /^B is 0/],
    ["0", "0", "none", /^B is 0/],
    [(-TOP).toString(), "-1", "none", /stops at the step .*before any step/],
    ["-1", (-TOP).toString(), "plot", /stops at the step/],
    [(TOP - 1n).toString(), (-TOP).toString(), "plot", /differ in sign.*stops at the step/],
  ];
  for (const [a, b, kind, caption] of cases) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      const { picture } = await runPage(page, a, b);
      assert.equal(picture.kind, kind);
      assert.match(picture.caption, caption);
    });
  }
  assertQuiet(page);
  await page.close();
});

test("the picture is drawn again for the window: squares only where none is under a pixel",
     async () => {
  const page = await openPage(`${origin}/`);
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

test("spaces around an integer are trimmed; a bad field clears the results and is marked",
     async (t) => {
  const page = await openPage(`${origin}/`);
  for (const [a, b] of [[" 252", "105 "], ["\t252\u00a0", "  105\n"]]) {
    const result = await runPage(page, a, b);
    checkRun(result, "252", "105");
    assert.deepEqual(result.fields.map((field) => field.invalid), [null, null]);
  }
  // The message names the field and says what the console says of the same argument.
  const message = (field, a, b) => {
    const expected = console_(a, b);
    assert.notEqual(expected.status, 0);
    return `${field}: ${withoutProgramName(expected.stderr.split("\n")[0])}`;
  };
  const notAnInteger = message("A", "12abc", "8");
  const tooLarge = message("B", "12", TOP.toString());
  const rejected = [
    ["12abc", "8", notAnInteger, [true, false]],
    ["2 52", "8", message("A", "2 52", "8"), [true, false]],
    ["12", ` ${TOP} `, tooLarge, [false, true]],
    ["12abc", TOP.toString(), `${notAnInteger}\n${tooLarge}`, [true, true]],
  ];
  for (const [a, b, expected, invalid] of rejected) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      await runPage(page, "252", "105");
      const result = await runPage(page, a, b);
      assert.equal(result.error, expected);
      assert.deepEqual(result.fields.map((field) => [field.invalid, field.describedBy]),
                       invalid.map((bad) => (bad ? ["true", "error"] : [null, null])));
      assert.deepEqual(
          [result.transcript, result.answer, result.lcm, result.inverse, result.rows,
           result.backSubstitution, result.picture.markup, result.picture.caption,
           result.position], ["", "", "", "", [], [], "", "", ""]);
    });
  }
  assert.match(notAnInteger, /^A: '12abc' is not an integer$/);
  assert.match(tooLarge, /^B: integer too large/);
  // The next good run clears the message and the marks.
  const good = await runPage(page, "12", "8");
  assert.equal(good.error, "");
  assert.deepEqual(good.fields.map((field) => field.invalid), [null, null]);
  assertQuiet(page);
  await page.close();
});

test("a field holds every integer of the range with spaces, and no more than it needs",
     async () => {
  const page = await openPage(`${origin}/`);
  const lowest = ` ${(-TOP).toString()}  `;
  const result = await runPage(page, lowest, "  -1 ", "enter");
  assert.equal(result.fields[0].value, lowest);
  checkRun(result, (-TOP).toString(), "-1");
  // A paste of a megabyte is cut at the field's length.
  await page.$eval("#first", (field) => { field.value = ""; });
  await page.focus("#first");
  await page.keyboard.sendCharacter("7".repeat(1000000));
  const [length, maxLength] = await page.$eval("#first", (field) =>
      [field.value.length, field.maxLength]);
  assert.ok(maxLength >= lowest.length && maxLength <= 1000, `maxlength ${maxLength}`);
  assert.equal(length, maxLength);
  assertQuiet(page);
  await page.close();
});

/**
 * Where the page at `width` is too wide: elements reaching beyond the window, boxes that
 * scroll sideways, headings broken inside a word, table rows taller than the screen, numbers
 * broken inside a group of three digits, picture text under 12 pixels.
 */
function layoutProblems(page, height) {
  return page.evaluate((screenHeight) => {
    const problems = [];
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width) {
      problems.push(`the page is ${document.documentElement.scrollWidth} px wide`);
    }
    const name = (element) => `${element.tagName.toLowerCase()}${
        element.id ? `#${element.id}` : ""}${element.className?.baseVal ?? element.className
            ? `.${element.className?.baseVal ?? element.className}` : ""}`;
    for (const element of document.body.querySelectorAll("*")) {
      const box = element.getBoundingClientRect();
      if (box.width > 0 && (box.left < -0.5 || box.right > width + 0.5)) {
        problems.push(`${name(element)} spans ${box.left}..${box.right}`);
      }
      if (element.scrollWidth > element.clientWidth + 1 &&
          ["auto", "scroll"].includes(getComputedStyle(element).overflowX)) {
        problems.push(`${name(element)} scrolls sideways`);
      }
    }
    for (const heading of document.querySelectorAll("#steps th")) {
      const text = heading.firstChild;
      for (const match of text.textContent.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(text, match.index);
        range.setEnd(text, match.index + match[0].length);
        if (range.getClientRects().length !== 1) {
          problems.push(`the heading '${text.textContent}' breaks '${match[0]}'`);
        }
      }
    }
    const rows = [...document.querySelectorAll("#steps tbody tr")];
    for (const row of rows) {
      if (row.getBoundingClientRect().height > screenHeight) {
        problems.push(`row ${row.rowIndex} is ${row.getBoundingClientRect().height} px tall`);
      }
    }
    // The lines of each number of the first row begin at a group of three digits from the
    // right: the count of digits after each line's start is a multiple of three.
    for (const cell of rows[0]?.cells ?? []) {
      const characters = [];
      const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        for (let index = 0; index < node.length; ++index) {
          const range = document.createRange();
          range.setStart(node, index);
          range.setEnd(node, index + 1);
          characters.push({ character: node.data[index], top: range.getBoundingClientRect().top });
        }
      }
      characters.forEach(({ character, top }, index) => {
        if (index > 0 && top > characters[index - 1].top + 1 && /\d/.test(character) &&
            /\d/.test(characters[index - 1].character)) {
          const rest = characters.slice(index).findIndex(({ character: c }) => !/\d/.test(c));
          const after = rest === -1 ? characters.length - index : rest;
          if (after % 3 !== 0) {
            problems.push(`a number in row 1 breaks with ${after} digits after the break`);
          }
        }
      });
    }
    for (const text of document.querySelectorAll("#picture text")) {
      const box = text.getBoundingClientRect();
      if (text.textContent !== "" && box.height < 12) {
        problems.push(`the picture's '${text.textContent}' is ${box.height} px tall`);
      }
    }
    const picture = document.getElementById("picture").getBoundingClientRect();
    const column = document.querySelector("section.picture").getBoundingClientRect();
    if (picture.right > column.right + 0.5) {
      problems.push(`the picture reaches ${picture.right - column.right} px beyond its column`);
    }
    return problems;
  }, height);
}

test("on a phone 390 pixels wide nothing overflows, and long numbers wrap at digit groups",
     async (t) => {
  const page = await openPage(`${origin}/`, origin, PHONE);
  const runs = [["1071", "462"], ["-12", "8"], [F1427, F1426],
                [(-TOP).toString(), (TOP - 1n).toString()], ["12abc", "8"]];
  for (const [a, b] of runs) {
    await t.test(`${a.slice(0, 12)} ${b.slice(0, 12)}`, async () => {
      await runPage(page, a, b);
      assert.deepEqual(await layoutProblems(page, PHONE.height), []);
    });
  }
  // The rows of a long table are grouped as they come into view.
  await runPage(page, F1427, F1426);
  await page.$eval(".table", (box) => { box.scrollTop = box.scrollHeight; });
  await page.waitForFunction(() =>
      document.querySelector("#steps tbody tr:nth-last-child(2) td:nth-child(5) wbr") !== null);
  await runPage(page, "1071", "462");
  await page.screenshot({ path: path.join(artifacts, "screenshot-phone.png"), fullPage: true });
  assertQuiet(page);
  await page.close();
});

test("Enter in a field runs, and the page works opened from file://", async () => {
  const folder = pathToFileURL(site).href;
  const page = await openPage(`${folder}/index.html`, folder);
  const result = await runPage(page, "1071", "462", "enter");
  // Taken before the checks, so that it shows a failure too.
  await page.screenshot({ path: path.join(artifacts, "screenshot.png") });
  checkRun(result, "1071", "462");
  assert.equal(result.picture.kind, "squares");
  assert.equal(result.search, "?a=1071&b=462");
  assert.deepEqual(await layoutProblems(page, DESKTOP.height), []);
  // Each heading stands over its column.
  const offsets = await page.$$eval("#steps thead tr, #steps tbody tr:first-child", (rows) =>
      rows.map((row) => [...row.cells].map((cell) => cell.getBoundingClientRect().left)));
  assert.deepEqual(offsets[0], offsets[1]);
  assertQuiet(page);
  await page.close();
});
