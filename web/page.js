// The page's script: reads the two fields, hands them to euclid's own library (euclid.js, the
// C++ compiled to WebAssembly), and shows what it gives back: the transcript, the table of
// steps and the picture. Every number on the page comes from the library; the script only
// lays them out, so the page cannot disagree with the console program.
"use strict";

(() => {
  const byId = (id) => document.getElementById(id);
  const form = byId("integers");
  const first = byId("first");
  const second = byId("second");
  const error = byId("error");
  const transcript = byId("transcript");
  const table = byId("steps");
  const stepsBody = table.tBodies[0];
  const picture = byId("picture");
  const caption = byId("picture-caption");
  const SVG = "http://www.w3.org/2000/svg";

  // What euclid_page_run returns (web/entry.cpp).
  const COMPLETE = 0;
  const STOPPED = 1;
  const REJECTED = 2;

  // The state of the page, for whoever watches it: "loading", "ready" or "failed" in
  // data-state, and in data-runs the number of runs shown or refused so far.
  let runs = 0;
  document.body.dataset.state = "loading";
  document.body.dataset.runs = "0";

  // The module compiles in the background. A run asked for before it is ready waits for it;
  // the promise never rejects, so nothing can reach the console unhandled.
  const engine = loadEngine();

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    const a = asArgument(first.value);
    const b = asArgument(second.value);
    engine.then((run) => {
      if (run !== null) {
        showRun(run, a, b);
      }
    });
  });

  // A field as the text of a command-line argument, which can hold neither a NUL (it would end
  // the text in the module) nor half of a surrogate pair (which has no UTF-8): both become
  // U+FFFD, so that the message quotes what was typed as nearly as text allows.
  function asArgument(value) {
    const whole = typeof value.toWellFormed === "function" ? value.toWellFormed() : value;
    return whole.replaceAll("\0", "\uFFFD");
  }

  // The picture depends on its width (squares or a plot: no square thinner than a pixel), so
  // it is drawn again for the last run when the window's size changes.
  let lastDrawing = null;
  let redrawPending = false;
  window.addEventListener("resize", () => {
    if (lastDrawing === null || redrawPending) {
      return;
    }
    redrawPending = true;
    requestAnimationFrame(() => {
      redrawPending = false;
      draw(lastDrawing.steps, lastDrawing.complete, picture.getBoundingClientRect().width);
    });
  });

  function loadEngine() {
    let factory;
    try {
      factory = createEuclidModule({ print: () => {}, printErr: () => {} });
    } catch (failure) {
      return Promise.resolve(refuseToRun(failure));
    }
    return Promise.resolve(factory).then(
      (module) => {
        document.body.dataset.state = "ready";
        return bind(module);
      },
      (failure) => refuseToRun(failure));
  }

  function refuseToRun(failure) {
    document.body.dataset.state = "failed";
    error.textContent = `The page cannot compute in this browser: ${describe(failure)}`;
    return null;
  }

  function describe(failure) {
    return failure instanceof Error ? failure.message : String(failure);
  }

  // A JavaScript function over the module's C entry: two strings in, the results out.
  function bind(module) {
    const text = (pointer) => module.UTF8ToString(pointer);
    // A copy of `string` as UTF-8 in the module's memory, to be freed.
    const toHeap = (string, copies) => {
      const size = module.lengthBytesUTF8(string);
      const pointer = module._malloc(size + 1);
      if (pointer === 0) {
        throw new Error("a field is too long for the memory this page can have");
      }
      copies.push(pointer);
      module.stringToUTF8(string, pointer, size + 1);
      return [pointer, size];
    };
    return (a, b) => {
      const copies = [];
      try {
        const status = module._euclid_page_run(...toHeap(a, copies), ...toHeap(b, copies));
        return {
          status,
          transcript: text(module._euclid_page_transcript()),
          steps: text(module._euclid_page_steps()),
          errors: text(module._euclid_page_errors()),
        };
      } finally {
        copies.forEach((pointer) => module._free(pointer));
      }
    };
  }

  function showRun(run, a, b) {
    try {
      // Read before anything changes, so that it costs no layout of its own.
      const width = picture.getBoundingClientRect().width;
      const result = run(a, b);
      if (result.status === REJECTED) {
        // A field is not an integer: the message, and nothing else changes.
        error.textContent = result.errors;
      } else {
        const steps = readSteps(result.steps);
        transcript.textContent = result.transcript;
        fillTable(steps);
        lastDrawing = { steps, complete: result.status === COMPLETE };
        draw(lastDrawing.steps, lastDrawing.complete, width);
        error.textContent = result.status === STOPPED ? result.errors : "";
      }
    } catch (failure) {
      error.textContent = `The page met an internal error: ${describe(failure)}`;
    }
    document.body.dataset.runs = String(++runs);
  }

  // One step a line: dividend, quotient, divisor and remainder, then the remainder's pair
  // (x, y) unless the remainder is zero; values are separated by blanks.
  function readSteps(text) {
    return text.split("\n").filter((line) => line !== "").map((line) => {
      const [dividend, quotient, divisor, remainder, x, y] = line.split(" ");
      return { dividend, quotient, divisor, remainder, pair: x === undefined ? null : [x, y] };
    });
  }

  // Built apart and put in place at once, so that a thousand rows cost one layout. The roles
  // are those the elements have in a table laid out as one (style.css says why it is not).
  function fillTable(steps) {
    const rows = document.createDocumentFragment();
    for (const step of steps) {
      const row = document.createElement("tr");
      row.setAttribute("role", "row");
      const cells = [step.dividend, step.quotient, step.divisor, step.remainder,
                     step.pair === null ? "" : `(${step.pair[0]}, ${step.pair[1]})`];
      for (const value of cells) {
        const cell = document.createElement("td");
        cell.setAttribute("role", "cell");
        cell.textContent = value;
        row.append(cell);
      }
      rows.append(row);
    }
    // Past a screenful of rows, those out of view are laid out only when scrolled to.
    table.classList.toggle("long", steps.length > 50);
    stepsBody.replaceChildren(rows);
  }

  // ---- The picture ------------------------------------------------------------------------

  const magnitude = (value) => (value < 0n ? -value : value);
  const bitsOf = (value) => (value === 0n ? 0 : magnitude(value).toString(2).length);

  function svg(name, attributes, parent) {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, String(value));
    }
    parent.append(element);
    return element;
  }

  // `width`: the picture's width in CSS pixels.
  function draw(steps, complete, width) {
    const values = steps.map((step) => ({
      dividend: BigInt(step.dividend),
      quotient: BigInt(step.quotient),
      divisor: BigInt(step.divisor),
      remainder: BigInt(step.remainder),
    }));
    const drawing = document.createDocumentFragment();
    const reason = whyNoSquares(values, complete, width);
    if (reason === null) {
      drawSquares(values, drawing);
      picture.dataset.kind = "squares";
      caption.textContent = "Euclid's picture: the A × B rectangle filled with the largest " +
                            "squares that fit, the quotient's number of squares the size of " +
                            "the divisor at each step, one colour per step.";
    } else {
      plotRemainders(values, complete, drawing);
      picture.dataset.kind = "plot";
      caption.textContent = `The size of each remainder in bits against the step number (${
          reason}).`;
    }
    picture.replaceChildren(drawing);
  }

  // The rectangle tiles as the steps say when every quotient counts squares (A and B of one
  // sign, neither zero) and the run has ended in the answer, whose squares are the smallest;
  // null then, unless those would be thinner than a pixel.
  function whyNoSquares(values, complete, width) {
    if (values.length === 0 || values[0].dividend === 0n) {
      return "with A or B zero there are no squares to draw";
    }
    if (values.some((step) => step.quotient < 0n)) {
      return "A and B of different signs give negative quotients, which count no squares";
    }
    if (!complete) {
      return "the run stopped before its end";
    }
    const [a, b] = [magnitude(values[0].dividend), magnitude(values[0].divisor)];
    const longer = a > b ? a : b;
    const smallest = magnitude(values[values.length - 1].divisor);
    if (Number(smallest * 1000000n / longer) / 1000000 * width < 1) {
      return "the smallest squares would be thinner than a pixel";
    }
    return null;
  }

  // In a viewBox whose longer side is 1000 units: exact integer positions, scaled once each.
  function drawSquares(values, drawing) {
    const a = magnitude(values[0].dividend);
    const b = magnitude(values[0].divisor);
    const longer = a > b ? a : b;
    const unit = (value) => Number(value * 1000000n / longer) / 1000;
    picture.setAttribute("viewBox", `0 0 ${unit(a)} ${unit(b)}`);
    // A box as wide as the picture's, or a square for a picture taller than wide.
    picture.style.aspectRatio = String(Math.max(unit(a) / unit(b), 1));
    // The part still to fill starts at (x, y); the steps lay their squares along its two
    // sides in turn, the first along A.
    let x = 0n;
    let y = 0n;
    values.forEach((step, index) => {
      const group = svg("g", { fill: colour(index) }, drawing);
      svg("title", {}, group).textContent =
          `step ${index + 1}: ${step.dividend} = ${step.quotient} × ${step.divisor} + ${
              step.remainder}`;
      const side = magnitude(step.divisor);
      for (let square = 0n; square < step.quotient; ++square) {
        svg("rect", { class: "square", x: unit(x), y: unit(y), width: unit(side),
                      height: unit(side) }, group);
        if (index % 2 === 0) {
          x += side;
        } else {
          y += side;
        }
      }
    });
  }

  // The golden angle apart, so that neighbouring steps never share a hue.
  function colour(index) {
    return `hsl(${(index * 137.508) % 360} 65% 58%)`;
  }

  function plotRemainders(values, complete, drawing) {
    picture.setAttribute("viewBox", "0 0 1000 1000");
    picture.style.aspectRatio = "";
    if (values.length === 0) {
      svg("text", { x: 500, y: 500, "text-anchor": "middle" }, drawing).textContent =
          complete ? "No division step: B is 0." : "Not even the first step can be taken.";
      return;
    }
    const left = 110;
    const right = 960;
    const top = 40;
    const bottom = 880;
    const bits = values.map((step) => bitsOf(step.remainder));
    const most = Math.max(1, ...bits);
    const count = values.length;
    const at = (step, size) => [
      count === 1 ? (left + right) / 2 : left + (right - left) * (step - 1) / (count - 1),
      bottom - (bottom - top) * size / most,
    ];
    svg("polyline", { class: "axis", points: `${left},${top} ${left},${bottom} ${right},${bottom}` },
        drawing);
    const label = (x, y, anchor, content) => {
      svg("text", { x, y, "text-anchor": anchor }, drawing).textContent = content;
    };
    label(left - 12, top + 10, "end", String(most));
    label(left - 12, bottom, "end", "0");
    label(left, bottom + 40, "middle", "1");
    label(right, bottom + 40, "middle", String(count));
    label((left + right) / 2, bottom + 80, "middle", "step");
    label(left - 12, (top + bottom) / 2, "end", "bits");
    const points = bits.map((size, index) => at(index + 1, size).join(",")).join(" ");
    svg("polyline", { class: "curve", points }, drawing);
    if (count <= 100) {
      bits.forEach((size, index) => {
        const [cx, cy] = at(index + 1, size);
        svg("circle", { class: "point", cx, cy, r: 7 }, drawing);
      });
    }
  }
})();
