// Starts the browser game: checks for WebGL2, mounts the lasting storage for the preferences, then loads
// groundwork.js. Also registers the offline worker and keeps the status line.
"use strict";
(function () {
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  // The status line: loading progress, or a note that stays a while (storage refused).
  let note = "";
  const say = (text) => { status.textContent = text || note; };

  // No WebGL2: one line instead of a blank canvas, and nothing else is loaded.
  if (!document.createElement("canvas").getContext("webgl2")) {
    say("Groundwork needs WebGL2, which this browser does not offer.");
    return;
  }
  if (!self.crossOriginIsolated) {
    say("Groundwork needs a cross-origin isolated page (serve it with make serve-web).");
    return;
  }

  // The preferences file sits in this folder of the game's file system (HOME is /home/web_user).
  const dataDir = "/home/web_user/.local/share/groundwork";
  // A few of the game's flags may come from the page's address (?fresh&scene=...): a link from anywhere
  // can carry them, so the servers the game talks to can be changed there only to this machine's
  // (testing a local studio site); any other is ignored with a line on the console.
  const args = ["--content", "/content"];
  const plain = new Set(["fresh", "autoplay"]);
  const valued = new Set(["scene", "studio-url", "json-address"]);
  const loopback = /^http:\/\/(127\.0\.0\.1|localhost)(:\d+)?(\/|$)/;
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (plain.has(key)) args.push("--" + key);
    else if (valued.has(key) && (key === "scene" || loopback.test(value))) args.push("--" + key, value);
    else console.log("page: ignored the address's " + key + " (not a flag the page passes on)");
  }

  let storageKept = true;
  let syncing = false, again = false;
  // Copies the data folder to IndexedDB; called after every save and when the page is hidden.
  function flush() {
    if (!storageKept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("error: cannot keep the preferences in the browser's storage: " + err);
      if (again) { again = false; flush(); }
    });
  }

  var Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => say(text && !/^Running/.test(text) ? text.replace(/\(.*\)/, "").trim() : ""),
    gwFlushStorage: flush,
    // The first frame's time and a frame count, for the figures and the browser test.
    preMainLoop: () => { if (!self.gwFirstFrame) self.gwFirstFrame = performance.now(); self.gwFrames = (self.gwFrames || 0) + 1; },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdirTree(dataDir);
      try {
        FS.mount(Module.IDBFS, {}, dataDir);
      } catch (e) {
        storageKept = false;
      }
      if (!storageKept) return;
      Module.addRunDependency("gw-storage");
      FS.syncfs(true, (err) => {
        if (err) {
          // Private mode, quota, storage switched off: play on with progress in memory, and say so once.
          storageKept = false;
          console.error("error: the browser refused its storage (" + err + "); progress is kept only until the page closes");
          note = "This browser keeps no storage for the page: progress lasts until the page closes.";
          say(note);
          setTimeout(() => { note = ""; say(""); }, 8000);
        }
        Module.removeRunDependency("gw-storage");
      });
    }],
    onRuntimeInitialized: () => say(""),
    onAbort: (what) => say("The game stopped: " + what),
  };
  self.Module = Module;

  // Copies what was saved when the page goes out of sight (the game saves pending values first).
  document.addEventListener("visibilitychange", () => { if (document.hidden) flush(); });
  addEventListener("pagehide", flush);

  // Sound may start only after a touch or a key: wake the audio at the first one.
  const wake = () => {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  };
  for (const kind of ["pointerdown", "touchend", "keydown"]) addEventListener(kind, wake, { capture: true });
  canvas.addEventListener("pointerdown", () => canvas.focus());

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch((e) => console.log("no offline copy: " + e));

  const script = document.createElement("script");
  script.src = "groundwork.js";
  script.onerror = () => say("Cannot load groundwork.js.");
  document.body.appendChild(script);
})();
