// The page's script: reads the two fields, hands them to euclid's own library (euclid.js, the
// C++ compiled to WebAssembly), and shows what it gives back: the transcript, the answers, the
// back-substitution, the table of steps and the picture. Every number on the page comes from
// the library; the script only lays them out, so the page cannot disagree with the console
// program.
"use strict";

(() => {
  const byId = (id) => document.getElementById(id);
  const form = byId("integers");
  const first = byId("first");
  const second = byId("second");
  const error = byId("error");
  const transcript = byId("transcript");
  const answer = byId("answer");
  const lcm = byId("lcm");
  const inverse = byId("inverse");
  const share = byId("share");
  const copied = byId("copied");
  const copyTranscript = byId("copy");
  const copyAnswer = byId("copy-answer");
  const backSubstitutionNote = byId("back-substitution-note");
  const backSubstitution = byId("back-substitution");
  const table = byId("steps");
  const tableBox = table.parentElement;
  const stepsBody = table.tBodies[0];
  const picture = byId("picture");
  const caption = byId("picture-caption");
  const previous = byId("prev");
  const next = byId("next");
  const position = byId("position");
  const SVG = "http://www.w3.org/2000/svg";
  const MINUS = "\u2212";

  // What euclid_page_run returns (web/entry.cpp).
  const COMPLETE = 0;
  const STOPPED = 1;
  const REJECTED = 2;

  // The state of the page, for whoever watches it: "loading", "ready" or "failed" in
  // data-state, and in data-runs the number of runs shown or refused so far.
  let runs = 0;
  document.body.dataset.state = "loading";
  document.body.dataset.runs = "0";

  // The run on screen, and the step that the stepper shows (an index into its steps).
  let shown = null;
  let current = 0;
  // The plot on screen: where step `index`'s point is, at(index, bits[index]), and whether it
  // has a label of its own.
  let plot = null;

  // The module compiles in the background. A run asked for before it is ready waits for it;
  // the promise never rejects, so nothing can reach the console unhandled.
  const engine = loadEngine();

  // A link carries its run: ?a=A&b=B fills the fields; without it they keep their example.
  const linked = new URLSearchParams(window.location.search);
  if (linked.has("a") || linked.has("b")) {
    // As a field would take them from a paste.
    first.value = (linked.get("a") ?? "").slice(0, first.maxLength);
    second.value = (linked.get("b") ?? "").slice(0, second.maxLength);
  }
  runFields();

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    runFields();
  });

  function runFields() {
    const a = asArgument(first.value);
    const b = asArgument(second.value);
    engine.then((run) => {
      if (run !== null) {
        showRun(run, a, b);
      }
    });
  }

  // A field as the text of a command-line argument. Spaces around the integer, as a paste
  // brings them, are no part of it. The text can hold neither a NUL (it would end the text in
  // the module) nor half of a surrogate pair (which has no UTF-8): both become U+FFFD, so that
  // the message quotes what was typed as nearly as text allows.
  function asArgument(value) {
    const trimmed = value.trim();
    const whole = typeof trimmed.toWellFormed === "function" ? trimmed.toWellFormed() : trimmed;
    return whole.replaceAll("\0", "\uFFFD");
  }

  // ---- Examples -----------------------------------------------------------------------------

  // Pairs that each show something: Euclid's own, the slowest pairs (consecutive Fibonacci
  // numbers, every quotient 1), negative integers, a zero, coprime primes, and large integers
  // whose gcd is known in advance (gcd(2^m - 1, 2^n - 1) = 2^gcd(m, n) - 1).
  const EXAMPLES = [
    ["1071", "462"],
    ["832040", "514229"],
    ["252", "-105"],
    ["-240", "-46"],
    ["1000000007", "998244353"],
    [String(2n ** 120n - 1n), String(2n ** 84n - 1n)],
    ["0", "17"],
    ["1989", "867"],
    [String(3n ** 60n), String(2n ** 90n * 3n ** 7n)],
    ["-1180", "482"],
  ];
  let example = 0;
  byId("example").addEventListener("click", () => {
    // The next pair in turn that differs from the fields.
    do {
      example = (example + 1) % EXAMPLES.length;
    } while (EXAMPLES[example][0] === first.value.trim() &&
             EXAMPLES[example][1] === second.value.trim());
    [first.value, second.value] = EXAMPLES[example];
    runFields();
  });

  // ---- The engine ---------------------------------------------------------------------------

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
          answer: text(module._euclid_page_answer()),
          lcm: text(module._euclid_page_lcm()),
          inverse: text(module._euclid_page_inverse()),
          backSubstitution: text(module._euclid_page_back_substitution()),
          errors: text(module._euclid_page_errors()),
        };
      } finally {
        copies.forEach((pointer) => module._free(pointer));
      }
    };
  }

  // ---- A run --------------------------------------------------------------------------------

  function showRun(run, a, b) {
    try {
      // Read before anything changes, so that it costs no layout of its own.
      const width = picture.getBoundingClientRect().width;
      const result = run(a, b);
      linkTo(a, b);
      copied.textContent = "";
      if (result.status === REJECTED) {
        clearResults();
        error.textContent = result.errors;
        markFields(result.errors);
      } else {
        markFields("");
        const steps = readSteps(result.steps);
        shown = { a, b, steps, complete: result.status === COMPLETE };
        transcript.textContent = result.transcript;
        copyTranscript.disabled = false;
        showAnswers(result, b);
        fillBackSubstitution(result.backSubstitution, steps, result.answer);
        fillTable(steps);
        current = 0;
        draw(width);
        showStep();
        error.textContent = result.status === STOPPED ? result.errors : "";
      }
    } catch (failure) {
      clearResults();
      error.textContent = `The page met an internal error: ${describe(failure)}`;
    }
    document.body.dataset.runs = String(++runs);
  }

  // The address of the page holds the run, so that it can be bookmarked or sent.
  function linkTo(a, b) {
    const address = new URL(window.location.href);
    address.search = new URLSearchParams({ a, b }).toString();
    address.hash = "";
    share.href = address.href;
    try {
      history.replaceState(null, "", address.href);
    } catch {
      // A browser that refuses (some do for file://) keeps its address; #share still links.
    }
  }

  // Each message names its field ("A: ..."); those fields are marked invalid.
  function markFields(errors) {
    for (const [field, name] of [[first, "A"], [second, "B"]]) {
      if (errors.split("\n").some((line) => line.startsWith(`${name}: `))) {
        field.setAttribute("aria-invalid", "true");
        field.setAttribute("aria-describedby", "error");
      } else {
        field.removeAttribute("aria-invalid");
        field.removeAttribute("aria-describedby");
      }
    }
  }

  function clearResults() {
    shown = null;
    transcript.textContent = "";
    for (const output of [answer, lcm, inverse]) {
      output.textContent = "";
      output.classList.remove("sentence");
    }
    copied.textContent = "";
    copyAnswer.disabled = true;
    backSubstitution.replaceChildren();
    backSubstitutionNote.textContent = "";
    stepsBody.replaceChildren();
    picture.replaceChildren();
    picture.style.aspectRatio = "";
    delete picture.dataset.kind;
    copyTranscript.disabled = true;
    caption.textContent = "";
    showStep();
  }

  // One step a line: dividend, quotient, divisor and remainder, then the remainder's pair
  // (x, y) unless the remainder is zero; values are separated by blanks.
  function readSteps(text) {
    return text.split("\n").filter((line) => line !== "").map((line) => {
      const [dividend, quotient, divisor, remainder, x, y] = line.split(" ");
      return { dividend, quotient, divisor, remainder, pair: x === undefined ? null : [x, y] };
    });
  }

  const isZero = (text) => /^-?0+$/.test(text);

  function showAnswers(result, b) {
    // A number from the library (digits and "-" only), or the sentence in its place.
    const say = (output, value, sentence) => {
      if (value === "") {
        output.textContent = sentence;
      } else {
        output.innerHTML = grouped(value);
      }
      output.classList.toggle("sentence", value === "");
    };
    copyAnswer.disabled = result.answer === "";
    say(answer, result.answer, "None: the run stops at the step \u22122^1023 / \u22121, whose " +
                               "quotient 2^1023 is beyond the range.");
    say(lcm, result.lcm, "Beyond the range \u22122^1023 .. 2^1023 \u2212 1 of the integers here.");
    let none;
    if (isZero(b)) {
      none = "None: B is 0, and there is no arithmetic modulo 0.";
    } else {
      const gcd = result.answer.replace(/^-/, "");
      none = `None: A and B have the common divisor ${gcd}, so A \u00d7 x \u2212 1 is never a ` +
             "multiple of |B|.";
    }
    say(inverse, result.inverse, none);
  }

  // ---- Numbers as text ----------------------------------------------------------------------

  // A number's digits in groups of three from the right, with a place to break the line after
  // each group: a long number wraps at its groups, not at any digit. Only digits and "-" reach
  // this, so the markup needs no escaping.
  function grouped(value) {
    const digits = value.startsWith("-") ? value.slice(1) : value;
    if (digits.length <= 6) {
      return value;
    }
    const head = digits.length % 3 || 3;
    let markup = (value.startsWith("-") ? "-" : "") + digits.slice(0, head);
    for (let start = head; start < digits.length; start += 3) {
      markup += `<wbr>${digits.slice(start, start + 3)}`;
    }
    return markup;
  }

  // The same text without the groups. Each group costs an element, and a thousand steps of
  // 300-digit numbers have a million digits: a long list groups its lines as they come into
  // view (groupWhenSeen), and meanwhile they wrap at any digit.
  const ungrouped = (value) => value;

  // Markup of sums as written by hand, with `digits` (grouped or ungrouped) for the numbers.
  function handWriting(digits) {
    // A value with a minus sign for its "-".
    const number = (value) => (value.startsWith("-") ? MINUS + digits(value.slice(1))
                                                      : digits(value));
    // A value inside a sum: a negative one in parentheses.
    const operand = (value) => (value.startsWith("-") ? `(${number(value)})` : digits(value));
    // coefficient × operand as a term of a sum; the first term keeps its sign in front, a
    // later one turns it into the operator, and a coefficient 1 is left out.
    const term = (coefficient, markup, leading) => {
      const negative = coefficient.startsWith("-");
      const size = negative ? coefficient.slice(1) : coefficient;
      const sign = leading ? (negative ? MINUS : "") : (negative ? ` ${MINUS} ` : " + ");
      return `${sign}${size === "1" ? "" : `${digits(size)} \u00d7 `}${markup}`;
    };
    return { number, operand, term };
  }

  const negated = (value) => (value.startsWith("-") || value === "0" ? value.replace(/^-/, "")
                                                                      : `-${value}`);

  // A short form of a value for a label: itself, or its leading digits and its size.
  function abbreviated(value) {
    const negative = value.startsWith("-");
    const digits = negative ? value.slice(1) : value;
    const text = digits.length <= 6 ? digits
                                    : `${digits[0]}.${digits.slice(1, 3)}e${digits.length - 1}`;
    return (negative ? MINUS : "") + text;
  }

  // The first lines of a long list are grouped at once, and the others when they come within
  // a screen of the list's view: `write(index, digits)` gives line `index`'s inner markup.
  const GROUPED_AT_ONCE = 40;

  function fillList(list, count, write, outer) {
    list.observer?.disconnect();
    let markup = "";
    for (let index = 0; index < count; ++index) {
      markup += outer(index, write(index, index < GROUPED_AT_ONCE ? grouped : ungrouped));
    }
    list.classList.toggle("long", count > 50);
    list.innerHTML = markup;
    if (count <= GROUPED_AT_ONCE) {
      return;
    }
    const scroller = list.closest(".scroller");
    list.observer = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (entry.isIntersecting) {
          entry.target.innerHTML = write(Number(entry.target.dataset.line), grouped);
          list.observer.unobserve(entry.target);
        }
      }
    }, { root: scroller, rootMargin: "100% 0px" });
    [...list.children].slice(GROUPED_AT_ONCE).forEach((line) => list.observer.observe(line));
  }

  // ---- Back-substitution --------------------------------------------------------------------

  // One line a step from the last but one back to the first: s p t q with
  // answer = s × p + t × q, p and q that step's dividend and divisor (web/entry.cpp). The first
  // line rearranges its step; each later one puts the step's remainder, q' of the line before,
  // in place, and collects the terms.
  function fillBackSubstitution(text, steps, g) {
    const lines = text.split("\n").filter((line) => line !== "").map((line) => line.split(" "));
    const write = (index, digits) => {
      const { number, operand, term } = handWriting(digits);
      const [s, p, t, q] = lines[index];
      const collected = `${term(s, operand(p), true)}${term(t, operand(q), false)}`;
      const stepNumber = lines.length - index;
      if (index === 0) {
        return `<span class="equation">${number(g)} = ${collected}</span>` +
               `<span class="why">step ${stepNumber} rearranged</span>`;
      }
      // The line before: g = s' × p' + t' × q', where p' is this step's divisor and q' its
      // remainder, dividend − quotient × divisor.
      const [sBefore, pBefore, tBefore] = lines[index - 1];
      const step = steps[stepNumber - 1];
      const remainder = `${operand(p)}${term(negated(step.quotient), operand(q), false)}`;
      const substituted =
          `${term(sBefore, operand(pBefore), true)}${term(tBefore, `(${remainder})`, false)}`;
      return `<span class="equation">= ${substituted}</span>` +
             `<span class="equation">= ${collected}</span>` +
             `<span class="why">step ${stepNumber}: ${number(step.remainder)} = ${
                 remainder}</span>`;
    };
    backSubstitutionNote.textContent =
        lines.length > 0 ? "From the last non-zero remainder back to A and B: each line puts " +
                           "in the step that made the smaller number, and collects the terms."
        : g === "" ? "The run stops before its answer: there is nothing to substitute back."
        : `With ${steps.length === 0 ? "no step" : "one step"} the answer is ${
              steps.length === 0 ? "A" : "B"} itself, ${g.replace("-", MINUS)} = ${
              steps.length === 0 ? "1 \u00d7 A + 0 \u00d7 B" : "0 \u00d7 A + 1 \u00d7 B"}: ` +
          "there is nothing to substitute.";
    const outer = (index, inner) => {
      const [s, p, t, q] = lines[index];
      return `<li data-line="${index}" data-s="${s}" data-p="${p}" data-t="${t}" data-q="${
          q}">${inner}</li>`;
    };
    fillList(backSubstitution, lines.length, write, outer);
  }

  // ---- The table ----------------------------------------------------------------------------

  // The colour of step `index` (0 for the first): one of twelve, named by a class that
  // style.css gives a colour, the same for the row's swatch and the step's squares.
  const colourOf = (index) => `c${index % 12}`;

  // Written as one piece of markup, which the browser parses faster than it builds a thousand
  // rows by calls. The roles are those the elements have in a table laid out as one (style.css
  // says why it is not).
  function fillTable(steps) {
    const write = (index, digits) => {
      const step = steps[index];
      const pair = step.pair === null ? "" : `(${digits(step.pair[0])}, ${digits(step.pair[1])})`;
      return `<td role="cell"><span class="swatch ${colourOf(index)}" aria-hidden="true">` +
             `</span>${digits(step.dividend)}</td><td role="cell">${digits(step.quotient)}</td>` +
             `<td role="cell">${digits(step.divisor)}</td>` +
             `<td role="cell">${digits(step.remainder)}</td><td role="cell">${pair}</td>`;
    };
    const outer = (index, inner) =>
        `<tr role="row" data-line="${index}" data-step="${index}">${inner}</tr>`;
    fillList(stepsBody, steps.length, write, outer);
    tableBox.scrollTop = 0;
  }

  // ---- Stepping -----------------------------------------------------------------------------

  function stepTo(index) {
    if (shown === null || shown.steps.length === 0) {
      return;
    }
    current = Math.min(Math.max(index, 0), shown.steps.length - 1);
    showStep();
    scrollToRow(stepsBody.rows[current]);
  }

  // The current step in the counter, the table and the picture.
  function showStep() {
    const count = shown === null ? 0 : shown.steps.length;
    position.textContent =
        shown === null ? "" : `step ${count === 0 ? 0 : current + 1} of ${count}`;
    previous.disabled = count === 0 || current === 0;
    next.disabled = count === 0 || current === count - 1;
    stepsBody.querySelector('[aria-current="step"]')?.removeAttribute("aria-current");
    if (count === 0) {
      return;
    }
    stepsBody.rows[current].setAttribute("aria-current", "step");
    markStep();
  }

  // Within the table's own box, so that the page itself does not move.
  function scrollToRow(row) {
    const box = tableBox.getBoundingClientRect();
    const place = row.getBoundingClientRect();
    const headings = table.tHead.getBoundingClientRect().height;
    if (place.top < box.top + headings) {
      tableBox.scrollTop -= box.top + headings - place.top;
    } else if (place.bottom > box.bottom) {
      tableBox.scrollTop += place.bottom - box.bottom;
    }
  }

  previous.addEventListener("click", () => stepTo(current - 1));
  next.addEventListener("click", () => stepTo(current + 1));
  const KEYS = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
  for (const target of [tableBox, picture]) {
    target.addEventListener("keydown", (event) => {
      if (event.key in KEYS && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        stepTo(current + KEYS[event.key]);
      } else if (event.key === "Home" || event.key === "End") {
        event.preventDefault();
        stepTo(event.key === "Home" ? 0 : Infinity);
      }
    });
  }
  // A click on a row or on a square (or a point) steps to it.
  for (const target of [stepsBody, picture]) {
    target.addEventListener("click", (event) => {
      const marked = event.target.closest("[data-step]");
      if (marked !== null) {
        stepTo(Number(marked.dataset.step));
      }
    });
  }

  // ---- Copying ------------------------------------------------------------------------------

  async function copy(text, what) {
    try {
      await navigator.clipboard.writeText(text);
      copied.textContent = `Copied ${what}.`;
    } catch {
      copied.textContent = `The browser did not allow copying ${what}: select it and copy.`;
    }
  }

  copyTranscript.addEventListener("click", () => copy(transcript.textContent, "the transcript"));
  copyAnswer.addEventListener("click", () => copy(answer.textContent, "the answer"));

  // ---- The picture --------------------------------------------------------------------------

  const magnitude = (value) => (value < 0n ? -value : value);
  const bitsOf = (value) => (value === 0n ? 0 : magnitude(value).toString(2).length);
  // Text in the picture is this size on screen, whatever the picture's scale.
  const TEXT_PIXELS = 13;

  function svg(name, attributes, parent) {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, String(value));
    }
    parent.append(element);
    return element;
  }

  // The picture depends on its width (squares or a plot: no square thinner than a pixel, and
  // text of one size), so it is drawn again for the run shown when the window's size changes.
  let redrawPending = false;
  window.addEventListener("resize", () => {
    if (shown === null || redrawPending) {
      return;
    }
    redrawPending = true;
    requestAnimationFrame(() => {
      redrawPending = false;
      if (shown !== null) {
        draw(picture.getBoundingClientRect().width);
        markStep();
      }
    });
  });

  // `width`: the picture's width in CSS pixels.
  function draw(width) {
    const { a, b, steps, complete } = shown;
    const values = steps.map((step) => ({
      dividend: BigInt(step.dividend),
      quotient: BigInt(step.quotient),
      divisor: BigInt(step.divisor),
      remainder: BigInt(step.remainder),
    }));
    const [first, second] = [BigInt(a), BigInt(b)];
    const drawing = document.createDocumentFragment();
    const plan = planPicture(first, second, values, complete, width);
    picture.dataset.kind = plan.kind;
    if (plan.kind === "squares") {
      drawSquares(values, width, drawing);
    } else if (plan.kind === "plot") {
      plotRemainders(values, width, drawing);
    } else {
      // A low box for a sentence.
      picture.setAttribute("viewBox", `0 0 ${width} ${width / 4}`);
      picture.style.aspectRatio = "4";
      svg("text", { x: width / 2, y: width / 8, "text-anchor": "middle",
                    "dominant-baseline": "central", "font-size": TEXT_PIXELS }, drawing)
          .textContent = plan.empty;
    }
    caption.textContent = plan.caption;
    picture.replaceChildren(drawing);
  }

  // What the picture shows, and a caption that says why. The rectangle |A| × |B| tiles as the
  // steps say when every quotient counts squares (A and B of one sign, neither zero) and the
  // run has ended in the answer, whose squares are the smallest; a plot of the remainders
  // otherwise, or where those squares would be thinner than a pixel.
  function planPicture(a, b, values, complete, width) {
    const stopped = "the run stops at the step \u22122^1023 / \u22121, whose quotient 2^1023 " +
                    "is beyond the range";
    if (values.length === 0) {
      return complete
          ? { kind: "none", empty: "No division step: B is 0.",
              caption: "B is 0: there is no division step, and no rectangle to fill." }
          : { kind: "none", empty: "Not even the first step can be taken.",
              caption: `Nothing to draw: ${stopped}, before any step is taken.` };
    }
    if (a === 0n) {
      return { kind: "none", empty: "A is 0: the rectangle is empty.",
               caption: "A is 0: the 0 \u00d7 |B| rectangle holds no square, and the one step, " +
                        "0 = 0 \u00d7 B + 0, leaves the answer B." };
    }
    const plot = "The size of each remainder in bits against the step number, each point " +
                 "labelled with the remainder where the labels fit (the current step's always)";
    if ((a < 0n) !== (b < 0n)) {
      return { kind: "plot",
               caption: `${plot}. A and B differ in sign: the first quotient is negative and ` +
                        "counts no squares, and the squares of |A| and |B| would be the steps " +
                        `of another run.${complete ? "" : ` And ${stopped}.`}` };
    }
    if (!complete) {
      return { kind: "plot", caption: `${plot}: ${stopped}.` };
    }
    const longer = magnitude(a) > magnitude(b) ? magnitude(a) : magnitude(b);
    const smallest = magnitude(values[values.length - 1].divisor);
    if (Number(smallest * 1000000n / longer) / 1000000 * width < 1) {
      return { kind: "plot",
               caption: `${plot}: the smallest squares, ${abbreviated(smallest.toString())} ` +
                        "wide, would be thinner than a pixel at this width." };
    }
    let text = "Euclid's picture: the |A| \u00d7 |B| rectangle filled with the largest squares " +
               "that fit, at each step as many squares as its quotient, as wide as its " +
               "divisor, in the colour of its row's swatch; a square's side is written in it " +
               "where it fits.";
    if (a < 0n) {
      text += " A and B are both negative, and the steps of |A| and |B| have the same " +
              "quotients.";
    }
    if (values[0].quotient === 0n) {
      text += " The first step's quotient is 0 (|A| < |B|): it adds no square.";
    }
    return { kind: "squares", caption: text };
  }

  // In a viewBox whose longer side is 1000 units: exact integer positions, scaled once each.
  function drawSquares(values, width, drawing) {
    const a = magnitude(values[0].dividend);
    const b = magnitude(values[0].divisor);
    const longer = a > b ? a : b;
    const unit = (value) => Number(value * 1000000n / longer) / 1000;
    picture.setAttribute("viewBox", `0 0 ${unit(a)} ${unit(b)}`);
    // A box as wide as the picture's, or a square for a picture taller than wide; either way
    // the longer side is the picture's width.
    picture.style.aspectRatio = String(Math.max(unit(a) / unit(b), 1));
    const pixels = width / 1000;
    const fontSize = TEXT_PIXELS / pixels;
    // The part still to fill starts at (x, y); the steps lay their squares along its two
    // sides in turn, the first along A.
    let x = 0n;
    let y = 0n;
    values.forEach((step, index) => {
      const group = svg("g", { class: `step ${colourOf(index)}`, "data-step": index }, drawing);
      svg("title", {}, group).textContent =
          `step ${index + 1}: ${step.dividend} = ${step.quotient} × ${step.divisor} + ${
              step.remainder}`;
      const side = magnitude(step.divisor);
      const label = side.toString();
      // Digits are about 0.6 of the text's size wide; a margin of one digit each side.
      const fits = unit(side) * pixels >= TEXT_PIXELS * 0.6 * (label.length + 2) &&
                   unit(side) * pixels >= TEXT_PIXELS * 2;
      for (let square = 0n; square < step.quotient; ++square) {
        svg("rect", { class: "square", x: unit(x), y: unit(y), width: unit(side),
                      height: unit(side) }, group);
        if (fits) {
          svg("text", { class: "side", x: unit(x) + unit(side) / 2,
                        y: unit(y) + unit(side) / 2, "font-size": fontSize,
                        "text-anchor": "middle", "dominant-baseline": "central" },
              group).textContent = label;
        }
        if (index % 2 === 0) {
          x += side;
        } else {
          y += side;
        }
      }
    });
  }

  // In a viewBox of the picture's own size in pixels, so that its text is of a readable size
  // on every screen.
  function plotRemainders(values, width, drawing) {
    const size = Math.max(Math.round(width), 200);
    picture.setAttribute("viewBox", `0 0 ${size} ${size}`);
    picture.style.aspectRatio = "";
    const left = 52;
    const right = size - 24;
    const top = 36;
    const bottom = size - 52;
    const bits = values.map((step) => bitsOf(step.remainder));
    const most = Math.max(1, ...bits);
    const count = values.length;
    const at = (index, bitCount) => [
      count === 1 ? (left + right) / 2 : left + (right - left) * index / (count - 1),
      bottom - (bottom - top) * bitCount / most,
    ];
    svg("polyline",
        { class: "axis", points: `${left},${top} ${left},${bottom} ${right},${bottom}` }, drawing);
    const label = (x, y, anchor, content, parent = drawing) => {
      svg("text", { x, y, "text-anchor": anchor, "font-size": TEXT_PIXELS }, parent)
          .textContent = content;
    };
    label(left - 8, top + 4, "end", String(most));
    label(left - 8, bottom, "end", "0");
    label(left - 8, top + 22, "end", "bits");
    label(left, bottom + 20, "middle", "1");
    if (count > 1) {
      label(right, bottom + 20, "middle", String(count));
    }
    label((left + right) / 2, bottom + 40, "middle", "step");
    svg("polyline", { class: "curve", points: bits.map((b, i) => at(i, b).join(",")).join(" ") },
        drawing);
    // Every step's point and label where there is room for a label of six characters: all of
    // them, or every k-th; the current step's is drawn by markStep.
    const room = count === 1 ? Infinity : (right - left) / (count - 1);
    const every = Math.max(1, Math.ceil(TEXT_PIXELS * 0.6 * 7 / room));
    values.forEach((step, index) => {
      if (count > 100 && index % every !== 0) {
        return;
      }
      const [cx, cy] = at(index, bits[index]);
      const point = svg("g", { class: `point ${colourOf(index)}`, "data-step": index }, drawing);
      svg("title", {}, point).textContent =
          `step ${index + 1}: remainder ${step.remainder}, ${bits[index]} bits`;
      svg("circle", { cx, cy, r: count > 100 ? 2 : 5 }, point);
      if (index % every === 0) {
        labelPoint(cx, cy, abbreviated(step.remainder.toString()), point);
      }
    });
    const marker = svg("g", { class: "marker" }, drawing);
    svg("circle", { r: 8 }, marker);
    plot = { at, bits, labelled: (index) => index % every === 0 };
  }

  // Above a point and away from the nearer side, so that the axis's labels stay clear.
  function labelPoint(x, y, content, parent) {
    const leftHalf = x < picture.viewBox.baseVal.width / 2;
    svg("text", { x: x + (leftHalf ? 7 : -7), y: y - 9, "text-anchor": leftHalf ? "start" : "end",
                  "font-size": TEXT_PIXELS }, parent).textContent = content;
  }

  // The current step's squares, or its point, stand out.
  function markStep() {
    for (const marked of picture.querySelectorAll(".current")) {
      marked.classList.remove("current");
    }
    if (shown === null || shown.steps.length === 0) {
      return;
    }
    picture.querySelector(`.step[data-step="${current}"]`)?.classList.add("current");
    const marker = picture.querySelector(".marker");
    if (marker !== null) {
      const [x, y] = plot.at(current, plot.bits[current]);
      const circle = marker.querySelector("circle");
      circle.setAttribute("cx", x);
      circle.setAttribute("cy", y);
      marker.querySelector("text")?.remove();
      // The point's own label, where it has one, says the value already.
      if (!plot.labelled(current)) {
        labelPoint(x, y, abbreviated(shown.steps[current].remainder), marker);
      }
      marker.dataset.step = String(current);
    }
  }
})();
