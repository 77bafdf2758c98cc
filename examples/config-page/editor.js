// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The template editor: asks the camera's formatname tool (through the CGI)
// to explain the template at each change, marks its findings, describes
// the element under the cursor and shows the name it gives now. Positions
// come as UTF-16 units, which is how this page's strings index the text.
// Every request names the browser's languages, first choice first: the
// descriptions, findings and section names come in the first one the
// camera has a catalogue for (English where it has none).
"use strict";
(function () {
  var cgi = "cgi-bin/formatname.cgi";
  var field = document.getElementById("template");
  var marks = document.getElementById("marks");
  var under = document.getElementById("under");
  var findingList = document.getElementById("findings");
  var preview = document.getElementById("preview");
  var palette = document.getElementById("palette");
  var profile = document.getElementById("profile");
  var sent = 0, shown = 0, last = null;
  // The bytes of a stored template that are not UTF-8 cannot live in the
  // field: while the text is as loaded, requests send the bytes instead.
  var stored = null;
  var languages = (navigator.languages && navigator.languages.length ? navigator.languages
                   : [navigator.language || "en"]).join(",");

  function post(request, done) {
    var x = new XMLHttpRequest();
    x.open("POST", cgi);
    x.setRequestHeader("Content-Type", "application/json");
    x.onload = function () {
      var answer;
      try { answer = JSON.parse(x.responseText); } catch (e) { answer = { answer: "error", error: "bad answer" }; }
      done(answer);
    };
    x.onerror = function () { done({ answer: "error", error: "no answer from the camera" }); };
    x.send(JSON.stringify(request) + "\n");
  }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function explain() {
    var id = ++sent;
    document.body.dataset.sent = id;
    // The file system the names go to: what it refuses is found too.
    var request = { op: "explain", id: id, preview: true, profile: profile.value, language: languages };
    if (stored && field.value === stored.text) request.template_hex = stored.hex;
    else request.template = field.value;
    post(request, function (a) {
      if (a.id !== id || id < shown) return; // a later request is on its way or shown
      shown = id;
      document.body.dataset.answered = id; // for tests: which request is shown
      if (a.answer !== "explain") {
        // Nothing of the last answer stays beside the error.
        last = null;
        marks.replaceChildren(document.createTextNode(field.value));
        under.replaceChildren();
        preview.textContent = "";
        findingList.replaceChildren(el("li", "error", a.error));
        return;
      }
      // The texts' language, for the browser's fonts and hyphenation.
      if (a.language) document.documentElement.lang = a.language;
      last = a;
      render();
    });
  }

  // The template with a mark on each finding; a finding of no length (the
  // template's end) marks a blank after the text.
  function render() {
    var text = field.value, parts = [], at = 0;
    last.findings.forEach(function (f) {
      var s = f.span.position_utf16, n = f.span.length_utf16;
      if (s < at) return; // marks do not nest; the list below shows every finding
      parts.push(document.createTextNode(text.slice(at, s)));
      var m = el("mark", f.severity + (n === 0 ? " end" : ""), text.slice(s, s + n));
      m.dataset.kind = f.kind;
      m.title = f.message;
      parts.push(m);
      at = s + n;
    });
    parts.push(document.createTextNode(text.slice(at)));
    marks.replaceChildren.apply(marks, parts);
    marks.scrollLeft = field.scrollLeft;
    findingList.replaceChildren.apply(findingList, last.findings.map(function (f) {
      var shownText = text.slice(f.span.position_utf16, f.span.position_utf16 + f.span.length_utf16);
      var li = el("li", f.severity, (shownText ? shownText + ": " : "") + f.message);
      li.dataset.kind = f.kind;
      // What to write instead, where the message does not say it.
      if (f.advice) li.appendChild(el("span", "advice-text", f.advice));
      return li;
    }));
    preview.textContent = last.preview + (last.preview_complete ? "" : "  (no complete name)");
    describe();
  }

  function describeText(d, e) {
    var t = d.code + ": " + d.meaning;
    if (e && e.argument.length_utf16 > 0)
      t += "; argument " + field.value.substr(e.argument.position_utf16, e.argument.length_utf16);
    if (e && e.flags.length_utf16 > 0)
      t += "; flags " + field.value.substr(e.flags.position_utf16, e.flags.length_utf16);
    if (d.argument) t += " (takes " + d.argument + ")";
    return t;
  }

  // The element holding the character before the cursor (what was just
  // typed), with the findings that cover it. Where a finding's mark covers
  // the cursor, the code it names is described, as marked: after
  // "temp_#TC" the engine reads "#T" and a plain "C", the mark covers "#TC".
  function describe() {
    if (!last) return;
    var caret = field.selectionStart || 0, p = caret > 0 ? caret - 1 : 0, lines = [];
    var covering = last.findings.filter(function (f) {
      var s = f.span.position_utf16, n = f.span.length_utf16;
      return (p >= s && p < s + n) || (n === 0 && caret === s);
    });
    var named = covering.filter(function (f) { return f.description; })[0];
    if (named) lines.push(describeText(named.description, null));
    else last.elements.forEach(function (e) {
      var s = e.span.position_utf16;
      if (p >= s && p < s + e.span.length_utf16) {
        if (e.description) lines.push(describeText(e.description, e));
        else if (e.kind === "text") lines.push("plain text");
        else lines.push(field.value.substr(s, e.span.length_utf16) + ": no code of this name");
        if (e.kept) lines.push("kept as written");
      }
    });
    covering.forEach(function (f) {
      lines.push(f.severity + ": " + f.message + (f.advice ? "; " + f.advice : ""));
      if (f.description && f.description.argument)
        lines.push(f.description.code + " takes " + f.description.argument + ", as in " + f.description.example);
    });
    under.replaceChildren.apply(under, lines.map(function (l) { return el("div", "", l); }));
  }

  function insert(text) {
    var s = field.selectionStart, e = field.selectionEnd, v = field.value;
    field.value = v.slice(0, s) + text + v.slice(e);
    field.focus();
    field.setSelectionRange(s + text.length, s + text.length);
    explain();
  }

  function showPalette(a) {
    if (a.answer !== "list") return;
    var section = null;
    a.codes.forEach(function (c) {
      if (c.section !== section) {
        section = c.section;
        palette.appendChild(el("h2", "", c.section_text || section));
      }
      var b = el("button", c.offered ? "" : "absent", c.code);
      b.type = "button";
      b.title = c.description.meaning + (c.offered ? "" : " (not in this camera's catalogue)");
      b.dataset.insert = c.insert;
      b.addEventListener("mousedown", function (ev) { ev.preventDefault(); });
      b.addEventListener("click", function () { insert(c.insert); });
      palette.appendChild(b);
    });
  }

  field.addEventListener("input", explain);
  profile.addEventListener("change", explain);
  field.addEventListener("scroll", function () { marks.scrollLeft = field.scrollLeft; });
  ["keyup", "click", "select", "focus"].forEach(function (t) { field.addEventListener(t, describe); });

  post({ op: "list", all: true, language: languages }, showPalette);
  // The template the camera holds now.
  var x = new XMLHttpRequest();
  x.open("GET", cgi + "?stored");
  x.onload = function () {
    var a;
    try { a = JSON.parse(x.responseText); } catch (e) { a = null; }
    if (!a || a.answer !== "explain") { explain(); return; }
    field.value = a.text;
    if (a.text_hex) stored = { text: a.text, hex: a.text_hex };
    explain();
  };
  x.onerror = explain;
  x.send();
})();
