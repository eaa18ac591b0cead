// The page around the game: the tab's claim on the save, the loading bar, the browser's
// Back and the page's hide and show, the sound's first touch, and the service worker.
"use strict";

(function () {
  const page = {
    // Milliseconds since the navigation: when the game drew its first picture, and when
    // the downloads were in.
    firstPictureMs: null,
    downloadedMs: null,
    // "loading", "playing", "elsewhere" (another tab has the game), "left", "failed".
    state: "loading",
    version: null,
  };
  window.glimmerPage = page;

  // What the page tells of the game, for a script or a test driving it: the state dump (the
  // headless runner's `dump`), where a widget or a board cell is on the page (CSS pixels),
  // and the frame times.
  const ask = (text) => JSON.parse(Module.UTF8ToString(text));
  page.dump = () => (page.state === "playing" ? ask(Module._glimmer_state()) : null);
  page.widgetPoint = (name) => {
    const n = Module.lengthBytesUTF8(name) + 1;
    const ptr = Module._malloc(n);
    Module.stringToUTF8(name, ptr, n);
    try {
      return ask(Module._glimmer_widget_point(ptr));
    } finally {
      Module._free(ptr);
    }
  };
  page.cellPoint = (x, y) => ask(Module._glimmer_cell_point(x, y));
  page.frameStats = () => ask(Module._glimmer_frame_stats());
  page.resetFrameStats = () => Module._glimmer_frame_stats_reset();

  const $ = (id) => document.getElementById(id);
  function show(id) {
    for (const cover of ["loading", "elsewhere", "left", "failed"]) $(cover).hidden = cover !== id;
  }
  function fail(why) {
    page.state = "failed";
    $("why").textContent = why;
    show("failed");
  }
  $("retry").addEventListener("click", () => location.reload());
  $("again").addEventListener("click", () => location.reload());

  // [1] One tab plays at a time: the one holding the lock. Another tab says so and waits
  // for the lock, touching no saved file meanwhile; it starts when the first tab closes.
  const kLock = "glimmer-game";
  function claimTab(start) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
        if (lock) {
          start();
          return new Promise(() => {});  // held for as long as the page lives
        }
        page.state = "elsewhere";
        show("elsewhere");
        navigator.locks.request(kLock, () => {
          show("loading");
          start();
          return new Promise(() => {});
        });
        return undefined;
      });
      return;
    }
    // A browser without the lock service (or a page not served securely): the tabs of the
    // game ask each other on a channel before one starts.
    if (!window.BroadcastChannel) {
      start();
      return;
    }
    const channel = new BroadcastChannel(kLock);
    let playing = false, answered = false;
    channel.onmessage = (e) => {
      if (e.data === "who plays?" && playing) channel.postMessage("I play");
      if (e.data === "I play") answered = true;
    };
    channel.postMessage("who plays?");
    setTimeout(() => {
      if (answered) {
        page.state = "elsewhere";
        show("elsewhere");
        return;
      }
      playing = true;
      start();
    }, 300);
  }

  // [3] The downloads, with the loading bar: the sizes are the files' own (build.json), which
  // the bytes read count whatever the server compressed.
  async function fetchWithProgress(name, progress) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      progress(buffer.byteLength);
      return buffer;
    }
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      progress(value.length);
    }
    const all = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      all.set(p, at);
      at += p.length;
    }
    return all.buffer;
  }

  // [2] The player's folder lives in IndexedDB, one record a file: read whole before the
  // game starts, and written back by the game after every save. A write asks for all of
  // it at once, in one transaction, so that a page being closed still sends it whole.
  const kDatabase = "glimmer", kFiles = "files";
  function openStore() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error("this browser keeps no data for pages"));
        return;
      }
      const request = indexedDB.open(kDatabase, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(kFiles);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error || new Error("IndexedDB cannot be opened"));
      request.onblocked = () => reject(new Error("IndexedDB is held by another page"));
    });
  }
  function readAll(db) {
    return new Promise((resolve, reject) => {
      const files = new Map();
      const tx = db.transaction(kFiles, "readonly");
      const cursor = tx.objectStore(kFiles).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        files.set(String(c.key), new Uint8Array(c.value));
        c.continue();
      };
      tx.oncomplete = () => resolve(files);
      tx.onerror = () => reject(tx.error);
    });
  }
  const store = { db: null, kept: new Map(), problem: "" };
  page.store = store;
  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  // Writes the folder's changed and removed files; tells the game when it is done.
  function writeBack(folderPtr) {
    const folder = Module.UTF8ToString(folderPtr);
    const done = (error) => {
      const text = error ? String((error && error.message) || error) : "";
      const n = Module.lengthBytesUTF8(text) + 1;
      const ptr = Module._malloc(n);
      Module.stringToUTF8(text, ptr, n);
      Module._glimmer_written(ptr);
      Module._free(ptr);
    };
    if (!store.db) {
      setTimeout(() => done(store.problem || "no IndexedDB"), 0);
      return;
    }
    const now = new Map();
    for (const name of Module.FS.readdir(folder)) {
      const path = folder + "/" + name;
      if (Module.FS.isFile(Module.FS.stat(path).mode)) now.set(name, Module.FS.readFile(path));
    }
    let tx;
    try {
      tx = store.db.transaction(kFiles, "readwrite", { durability: "strict" });
    } catch (e) {
      setTimeout(() => done(e), 0);
      return;
    }
    const files = tx.objectStore(kFiles);
    for (const [name, bytes] of now) {
      if (!sameBytes(store.kept.get(name), bytes)) files.put(bytes.slice().buffer, name);
    }
    for (const name of store.kept.keys()) if (!now.has(name)) files.delete(name);
    store.kept = now;
    tx.oncomplete = () => done("");
    tx.onerror = () => done(tx.error);
    tx.onabort = () => done(tx.error || "the write was abandoned");
    if (tx.commit) tx.commit();
  }

  async function load() {
    page.state = "loading";
    const status = $("status"), fill = $("fill"), bar = $("bar");
    let build;
    try {
      build = await (await fetch("build.json", { cache: "no-cache" })).json();
    } catch (e) {
      fail("The game's files could not be loaded. Check the connection and try again.");
      return;
    }
    page.version = build.version;
    const sizes = build.files;
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    let got = 0;
    const progress = (n) => {
      got += n;
      const share = Math.min(100, Math.floor((got * 100) / total));
      fill.style.width = share + "%";
      bar.setAttribute("aria-valuenow", share);
      status.textContent = "Loading… " + (got / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB";
    };
    let files;
    try {
      files = await Promise.all(["glimmer.js", "glimmer.wasm", "glimmer.data"].map((f) => fetchWithProgress(f, progress)));
    } catch (e) {
      fail("The game's files could not be loaded (" + e.message + "). Check the connection and try again.");
      return;
    }
    page.downloadedMs = performance.now();
    status.textContent = "Starting…";
    keepForOffline(build.version, files);
    try {
      store.db = await openStore();
      store.kept = await readAll(store.db);
    } catch (e) {
      // The game still runs; it only cannot keep the player's progress.
      store.problem = String((e && e.message) || e);
      console.warn("glimmer: the saved game cannot be kept in this browser: " + store.problem);
    }

    const canvas = $("canvas");
    window.Module = {
      canvas: canvas,
      wasmBinary: files[1],
      getPreloadedPackage: (name, size) => files[2],
      locateFile: (path) => path,
      // The player's folder, as IndexedDB kept it, in place before the game starts.
      preRun: [() => {
        Module.FS.mkdir("/save");
        for (const [name, bytes] of store.kept) Module.FS.writeFile("/save/" + name, bytes);
      }],
      glimmerWriteBack: writeBack,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onFirstPicture: () => {
        page.firstPictureMs = performance.now();
        page.state = "playing";
        show(null);
        canvas.focus();
      },
      onGameLeft: () => {
        page.state = "left";
        show("left");
      },
      onGameFailed: (why) => fail("The game could not start: " + why),
      onAbort: (what) => fail("The game stopped because of an error (" + what + "). Your last save is kept."),
    };
    const script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([files[0]], { type: "text/javascript" }));
    script.onerror = () => fail("The game's program could not be started.");
    document.body.appendChild(script);
  }

  // [4] The browser's Back is the game's Back key: the page keeps one step of history to
  // come back to, and puts it back every time.
  function playing() {
    return page.state === "playing" && window.Module && Module._glimmer_back;
  }
  history.replaceState({ glimmer: "base" }, "");
  history.pushState({ glimmer: "game" }, "");
  window.addEventListener("popstate", () => {
    // Without a game in play (another tab has it, or it was left) Back leaves the page.
    if (!playing()) {
      history.back();
      return;
    }
    history.pushState({ glimmer: "game" }, "");
    Module._glimmer_back();
  });

  // [5] A page hidden or closed is the app going to the background (the game saves); a page
  // seen again comes back.
  document.addEventListener("visibilitychange", () => {
    if (playing()) Module._glimmer_page_hidden(document.visibilityState === "hidden" ? 1 : 0);
  });
  window.addEventListener("pagehide", () => {
    if (playing()) Module._glimmer_page_hidden(1);
  });
  window.addEventListener("pageshow", (e) => {
    if (e.persisted && playing() && document.visibilityState === "visible") Module._glimmer_page_hidden(0);
  });

  // [6] Browsers let a page play sound only after a touch or a key: the sound the game
  // opened starts then.
  function wakeSound() {
    const sdl = window.Module && Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state !== "running" && context.resume) context.resume();
    if (context && context.state === "running") {
      for (const type of ["pointerdown", "touchend", "keydown"]) window.removeEventListener(type, wakeSound, true);
    }
  }
  for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, wakeSound, true);

  // [7] The service worker keeps the game for playing offline. The page hands it the game's
  // three large files it has just downloaded (in the version's cache, where the worker
  // looks first), so that a first visit downloads each of them once.
  async function keepForOffline(version, files) {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    // Made now, before the game starts with the same bytes.
    const kinds = ["text/javascript", "application/wasm", "application/octet-stream"];
    const responses = ["glimmer.js", "glimmer.wasm", "glimmer.data"].map((name, i) =>
      [name, new Response(files[i].slice(0), { headers: { "Content-Type": kinds[i] } })]);
    try {
      const cache = await caches.open("glimmer-" + version);
      await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
    } catch (e) {
      // The worker fetches them itself.
    }
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("glimmer: no offline play: " + e));
  }

  claimTab(load);
})();
