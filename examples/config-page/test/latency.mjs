// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What one keystroke costs the page: an explain request with its preview,
// 200 times each, through the CGI (a web request, a shell and a tool
// process), through one --serve process kept running, and as one tool
// process started per request. Prints the median and the 95th percentile.
// Run by tests/config_page_test.sh --latency, which starts the web server;
// a measurement, not a test.
import { spawn, spawnSync } from "node:child_process";
import { createInterface } from "node:readline";

const url = process.env.FORMATNAME_PAGE_URL;
const tool = process.env.FORMATNAME_TOOL;
const count = 200;
const template = "/rec/#e/%Y-%m-%d/café_%H%M%S_#TC1_#s.jpg";
const env = { ...process.env, FORMATNAME_EVENTNAME: "door", TZ: "UTC" };

function summary(name, times) {
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.ceil(q * times.length) - 1)];
  console.log(`${name.padEnd(36)} median ${at(0.5).toFixed(2)} ms   95th percentile ${at(0.95).toFixed(2)} ms`);
}

async function cgi() {
  const times = [];
  for (let i = 0; i < count; i++) {
    const body = JSON.stringify({ op: "explain", id: i, template: template.slice(0, 20 + (i % 20)), preview: true });
    const t = performance.now();
    const answer = await (await fetch(`${url}cgi-bin/formatname.cgi`, { method: "POST", body: body + "\n" })).json();
    times.push(performance.now() - t);
    if (answer.answer !== "explain") throw new Error(JSON.stringify(answer));
  }
  return times;
}

async function serve() {
  const child = spawn(tool, ["--serve"], { env, stdio: ["pipe", "pipe", "inherit"] });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const times = [];
  for (let i = 0; i < count; i++) {
    const t = performance.now();
    child.stdin.write(JSON.stringify({ op: "explain", id: i, template: template.slice(0, 20 + (i % 20)) }) + "\n");
    const { value } = await lines.next();
    times.push(performance.now() - t);
    if (JSON.parse(value).id !== i) throw new Error(value);
  }
  child.stdin.end();
  return times;
}

// Process starts are timed by bash, which forks and runs them as a web
// server's CGI does, with less cost of its own than node's spawn.
function timedRuns(command) {
  const script = `for ((i = 0; i < ${count}; i++)); do s=$EPOCHREALTIME; ${command} >/dev/null; ` +
    `e=$EPOCHREALTIME; echo "$s $e"; done`;
  const r = spawnSync("bash", ["-c", script], { env, encoding: "utf8" });
  if (r.status !== 0) throw new Error(r.stderr);
  return r.stdout.trim().split("\n").map((l) => {
    const [start, end] = l.split(" ").map(Number);
    return (end - start) * 1000;
  });
}

summary("through the CGI", await cgi());
summary("through one --serve process", await serve());
summary("one tool process per request", timedRuns(`"$FORMATNAME_TOOL" --explain --json -- '${template}'`));
summary("one /bin/true process", timedRuns("/bin/true"));
