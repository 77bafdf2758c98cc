// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Drives the template editor in Debian's chromium as a person does: types
// into the field, clicks the palette, moves the cursor, and checks the
// marks, the description under the cursor and the preview the camera's
// tool gives, then the page with the browser in German and in Japanese.
// Run by tests/config_page_test.sh, which starts the web server; exits 77
// when no browser can start.
import { rmSync, writeFileSync } from "node:fs";
import puppeteer from "puppeteer-core";

const url = process.env.FORMATNAME_PAGE_URL;
const shots = process.env.FORMATNAME_SCREENSHOTS;
const stored = process.env.FORMATNAME_STORED;

let browser;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM,
    headless: true,
    // Root in a container has no user namespace for the sandbox.
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--font-render-hinting=none"],
  });
} catch (e) {
  console.log(`SKIP: chromium does not start here: ${e.message.split("\n")[0]}`);
  process.exit(77);
}

let failures = 0;
let passed = 0;
function check(name, condition, detail) {
  if (condition) {
    passed++;
  } else {
    failures++;
    console.log(`FAIL: ${name}${detail === undefined ? "" : `\n  ${detail}`}`);
  }
}

const page = await browser.newPage();
await page.setViewport({ width: 900, height: 760 });
page.on("pageerror", (e) => check("no script error", false, e.message));

// The page has shown the answer to the last request it sent.
async function settled() {
  await page.waitForFunction(
    () => document.body.dataset.sent && document.body.dataset.answered === document.body.dataset.sent,
    { timeout: 20000 },
  );
}

async function open() {
  await page.goto(url, { waitUntil: "networkidle0" });
  await page.waitForSelector("#palette button");
  await settled();
}

async function clear() {
  await page.click("#template");
  await page.keyboard.down("Control");
  await page.keyboard.press("A");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await settled();
}

async function type(text) {
  await page.type("#template", text);
  await settled();
}

// What a person sees: the marks with their severity and finding, the text
// under the cursor, the findings and the preview.
function state() {
  return page.evaluate(() => ({
    value: document.getElementById("template").value,
    marks: [...document.querySelectorAll("#marks mark")].map((m) => ({
      severity: m.classList.contains("error") ? "error" : "advice",
      kind: m.dataset.kind,
      text: m.textContent,
    })),
    under: document.getElementById("under").textContent,
    findings: [...document.querySelectorAll("#findings li")].map((l) => l.dataset.kind),
    preview: document.getElementById("preview").textContent,
  }));
}

const errors = (s) => s.marks.filter((m) => m.severity === "error");
const show = (s) => JSON.stringify({ ...s, value: s.value.slice(0, 60), preview: s.preview.slice(0, 60) });

await open();
let s = await state();
check("an empty field is a finding", s.findings.includes("empty"), show(s));
check("the palette has sections", (await page.$$eval("#palette h2", (h) => h.length)) >= 10);

// Non-ASCII text, then an unfinished "#TC".
await type("café_#TC");
s = await state();
check("unfinished #TC is marked as an error over its three characters",
  errors(s).length === 1 && errors(s)[0].kind === "unfinished" && errors(s)[0].text === "#TC", show(s));
check("the end is marked as advice", s.marks.some((m) => m.kind === "not-distinct" && m.severity === "advice"), show(s));
check("under the cursor: #TC and the number it takes", s.under.includes("#TC") && s.under.includes("temperature sensor"), show(s));
check("the preview is the camera's", s.preview === "café_C", show(s));

await type("1_#s");
s = await state();
check("a finished #TC1_#s has no mark", s.marks.length === 0, show(s));
check("under the cursor: the sequence number", s.under.startsWith("#s: sequence number"), show(s));
check("the preview names a file", /^café_[-0-9.]+ _00001$/.test(s.preview), show(s));

// A character of two UTF-16 units before a finding.
await clear();
await type("😀_#F_#s");
s = await state();
check("after an astral character the mark is on #F", errors(s).length === 1 && errors(s)[0].text === "#F", show(s));

// A U+FFFD the user types is a character, not a byte that is not UTF-8.
await clear();
await type("x\ufffd_#s");
s = await state();
check("a typed U+FFFD has no mark", s.marks.length === 0 && s.preview === "x\ufffd_00001", show(s));

// A template that starts with '-' is a template, not an option.
await clear();
await type("-#e_#s");
s = await state();
check("a leading '-' is no option", s.marks.length === 0 && s.preview === "-door_00001", show(s));

// The palette inserts at the cursor.
await clear();
await type("rec_");
await page.click('#palette button[data-insert="#TC1"]');
await settled();
s = await state();
check("a click inserts the code with its number", s.value === "rec_#TC1", show(s));
check("the inserted code is described", s.under.includes("#TC") && s.under.includes("argument 1"), show(s));

// Long templates, then typing at their end: one that fits the recorder's
// 4096 bytes has its preview; one that does not is marked where it stops
// fitting, with the preview cut there; one longer than any destination is
// refused, and nothing of the last answer stays. Folders of 200
// characters: no part is over 255 bytes.
const folders = (n) => ("a".repeat(199) + "/").repeat(Math.ceil(n / 200)).slice(0, n);
async function long(n) {
  await clear();
  await page.$eval("#template", (f, t) => { f.value = t; }, folders(n));
  await page.focus("#template");
  await page.keyboard.press("End");
  await type("#s");
  return state();
}
s = await long(4000);
check("a long template gets its preview", s.preview.length === 4005 && s.preview.endsWith("/00001"),
  `preview of ${s.preview.length} characters`);
check("a long template has no mark", s.marks.length === 0, show(s));
s = await long(4093);
check("a template too long for the destination is marked where it stops fitting",
  errors(s).length === 1 && errors(s)[0].kind === "does-not-fit" && errors(s)[0].text === "#s", show(s));
check("its preview is cut as the expansion cuts it", s.preview === folders(4093) + "  (no complete name)", show(s));
s = await long(300000);
check("a template longer than any destination is refused",
  s.findings.length === 1 && s.marks.length === 0 && s.preview === "", show(s));

// The profile the page chooses: an SD card refuses the colons of %T, and
// the finding says what to write instead.
await clear();
await type("/rec/%T_#s.jpg");
s = await state();
check("posix: %T is clean", s.marks.length === 0, show(s));
await page.select("#profile", "portable");
await settled();
s = await state();
check("portable: %T is marked", errors(s).length === 1 && errors(s)[0].kind === "refused-character", show(s));
check("portable: the advice names what to write",
  (await page.$eval("#findings", (l) => l.textContent)).includes("write %H%M%S"), show(s));
await page.screenshot({ path: `${shots}/config-page-portable.png` });
await page.select("#profile", "posix");
await settled();

// The palette offers what the camera offers, the sequence numbers with it.
check("the palette shows #s as offered",
  await page.$eval('#palette button[data-insert="#s"]', (b) => !b.classList.contains("absent")));

// The camera holds a template with a byte that is not UTF-8: it is marked,
// described, and carried as bytes to the tool.
writeFileSync(stored, Buffer.from("caf\xe9_#s", "latin1"));
await open();
s = await state();
check("the stored template is shown with U+FFFD", s.value === "caf\ufffd_#s", show(s));
check("the byte is marked as advice",
  s.marks.length === 1 && s.marks[0].kind === "not-utf8" && s.marks[0].text === "\ufffd", show(s));
await page.focus("#template");
await page.$eval("#template", (f) => f.setSelectionRange(4, 4));
await page.keyboard.press("ArrowRight");
await page.keyboard.press("ArrowLeft");
s = await state();
check("under the cursor: not UTF-8", s.under.includes("not UTF-8"), show(s));
check("the preview keeps the byte's place", s.preview === "caf\ufffd_00001", show(s));

// The screenshot for the documentation: a template with an error, the
// cursor on it.
await page.evaluate(() => { document.getElementById("template").value = ""; });
await clear();
await type("/rec/#e/%Y-%m-%d/café_%H%M%S_#TC_#s.jpg");
await page.$eval("#template", (f) => f.setSelectionRange(32, 32));
await page.keyboard.press("ArrowLeft");
await page.keyboard.press("ArrowRight");
s = await state();
check("the screenshot's template has its mark", errors(s).length === 1 && errors(s)[0].text === "#TC_", show(s));
check("the screenshot's cursor is on it", s.under.includes("#TC") && s.under.includes("gives nothing"), show(s));
await page.screenshot({ path: `${shots}/config-page.png` });

// The page in the browser's languages: German (Swiss German falls back to
// it), then Japanese. Descriptions, findings and section names come in the
// first language the camera has, what to write instead too. The camera
// holds no template now.
rmSync(stored, { force: true });
for (const l of [
  { languages: ["de-CH", "de", "en"], lang: "de", section: "Laufnummer", under: "Temperatursensor",
    finding: "die Vorlage endet mitten in diesem Code", sequence: "#s: Laufnummer",
    advice: "%Y-%m-%d (oder %y%m%d) statt %D schreiben" },
  { languages: ["ja-JP", "ja", "en-US"], lang: "ja", section: "連番", under: "温度センサー",
    finding: "テンプレートがこのコードの途中で終わっている", sequence: "#s: 連番",
    advice: "%D の代わりに %Y-%m-%d (または %y%m%d) を書いてください" },
]) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 900, height: 760 });
  tab.on("pageerror", (e) => check(`${l.lang}: no script error`, false, e.message));
  await tab.evaluateOnNewDocument((languages) => {
    Object.defineProperty(navigator, "languages", { get: () => languages });
  }, l.languages);
  await tab.goto(url, { waitUntil: "networkidle0" });
  await tab.waitForSelector("#palette button");
  const headings = await tab.$$eval("#palette h2", (h) => h.map((e) => e.textContent));
  check(`${l.lang}: the palette's sections`, headings.includes(l.section), headings.join(", "));
  await tab.type("#template", "/rec/%D_#TC");
  await tab.waitForFunction(
    () => document.body.dataset.sent && document.body.dataset.answered === document.body.dataset.sent,
    { timeout: 20000 });
  const seen = await tab.evaluate(() => ({
    lang: document.documentElement.lang,
    under: document.getElementById("under").textContent,
    findings: [...document.querySelectorAll("#findings li")].map((e) => e.textContent),
    advice: [...document.querySelectorAll("#findings .advice-text")].map((e) => e.textContent),
    title: document.querySelector('#palette button[data-insert="#s"]').title,
  }));
  check(`${l.lang}: the page says its texts' language`, seen.lang === l.lang, JSON.stringify(seen));
  check(`${l.lang}: under the cursor`, seen.under.includes("#TC") && seen.under.includes(l.under), JSON.stringify(seen));
  check(`${l.lang}: the finding`, seen.findings.some((f) => f.endsWith(l.finding)), JSON.stringify(seen));
  check(`${l.lang}: what to write instead`, seen.advice.includes(l.advice), JSON.stringify(seen.advice));
  check(`${l.lang}: a code's description in the palette`, `#s: ${seen.title}`.startsWith(l.sequence), seen.title);
  await tab.screenshot({ path: `${shots}/config-page-${l.lang}.png` });
  await tab.close();
}

await browser.close();
console.log(`config page: ${passed} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
