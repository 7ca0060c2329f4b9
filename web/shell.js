// The page around the game: the command line from the page's address, the store's storage
// (IndexedDB), the log and the exit code for whoever watches the page, the browser's back as
// the back key, sound on the first touch, and the service worker that keeps the game offline.
'use strict';
(function () {
  const page = (window.hearthwood = {
    state: 'loading', exitCode: null, log: [], logClock: [], frames: 0, clock: 0, inputClock: null, inputs: 0,
    // Resolves with the game's clock after the first displayed frame that brings it to
    // `seconds` (at once if it is there, or once the run has ended).
    whenClock: (seconds) => new Promise((resolve) => {
      if (page.clock >= seconds || page.state === 'exited') resolve(page.clock);
      else clockWaiters.push({ seconds, resolve });
    }),
  });
  let clockWaiters = [];
  function wakeClockWaiters() {
    const due = clockWaiters.filter((w) => page.clock >= w.seconds || page.state === 'exited');
    clockWaiters = clockWaiters.filter((w) => !due.includes(w));
    for (const w of due) w.resolve(page.clock);
  }
  // The game's clock this moment (a line logged mid-frame gets the step it was logged in).
  function gameClock() {
    try {
      return Module.ccall('hw_game_clock', 'number', [], []);
    } catch (e) {
      return page.clock;
    }
  }
  const params = new URLSearchParams(window.location.search);
  const dataDir = params.get('data-dir') || '/data';

  // ?scene=7&seed=3&offline&script=tests/scripts/bedroom.script → the same options as desktop.
  function commandLine() {
    const args = [];
    for (const [key, value] of params) args.push(value === '' ? '--' + key : '--' + key + '=' + value);
    if (!params.has('data-dir')) args.push('--data-dir=' + dataDir);
    return args;
  }

  function logLine(error, text) {
    page.log.push(text);
    page.logClock.push(page.state === 'running' ? gameClock() : page.clock);
    if (error) console.error(text);
    else console.log(text);
  }

  // A script named in the address is fetched beside the page and put at the same path in the
  // program's file system before it starts, with every script it includes (`include FILE`,
  // relative to the including script's folder), as deep as the reader allows.
  const kMaxIncludeDepth = 8;
  async function fetchScript(path, depth, seen) {
    if (seen.has(path) || depth > kMaxIncludeDepth) return;  // the reader reports a cycle
    seen.add(path);
    const response = await fetch(path, { cache: 'no-store' });
    if (!response.ok) throw new Error('cannot fetch the script ' + path + ': ' + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.slice(0, slash));
    FS.writeFile(path, bytes);
    const folder = slash >= 0 ? path.slice(0, slash + 1) : '';
    const included = [];
    for (const line of new TextDecoder().decode(bytes).split('\n')) {
      const m = /^\s*include\s+(?:"([^"]*)"|(\S+))/.exec(line);
      if (m) included.push(normalise(folder + (m[1] !== undefined ? m[1] : m[2])));
    }
    // A missing include is left to the reader, which names the line.
    await Promise.all(included.map((p) => fetchScript(p, depth + 1, seen).catch(() => {})));
  }

  // "a/b/../c" → "a/c", so that each file is fetched and written once.
  function normalise(path) {
    const out = [];
    for (const part of path.split('/')) {
      if (part === '..' && out.length && out[out.length - 1] !== '..') out.pop();
      else if (part !== '.' && part !== '') out.push(part);
    }
    return out.join('/');
  }

  function start() {
    page.state = 'running';
    try {
      Module.callMain(commandLine());
    } catch (e) {
      // exit() inside main ends up here as ExitStatus; anything else is a crash.
      if (e && e.name === 'ExitStatus') Module.hwExit(e.status);
      else {
        logLine(true, 'hearthwood crashed: ' + e);
        Module.hwExit(1);
      }
    }
  }

  // Browsers start sound only after a gesture: the first touch, click or key resumes it. What
  // played before is heard from then on (the mixer waits with the context). A hidden page is
  // silent: no frame runs while it is hidden, so the game's own pause comes only on return,
  // and the context is suspended meanwhile.
  let gestured = false;
  let audioContext;
  const soundContext = () => audioContext;
  // SDL keeps its AudioContext in Module.SDL2.audioContext: one made before a gesture (some
  // browsers start it running) or while hidden is held suspended from the start.
  const sdl2 = {};
  Object.defineProperty(sdl2, 'audioContext', {
    get: () => audioContext,
    set: (ctx) => {
      audioContext = ctx;
      if (ctx && (!gestured || document.visibilityState !== 'visible')) ctx.suspend();
    },
  });
  const resumeSound = () => {
    gestured = true;
    const ctx = soundContext();
    if (ctx && ctx.state === 'suspended' && document.visibilityState === 'visible') ctx.resume();
  };
  // A touch gives the page its activation only as it ends (it might have been a scroll), so
  // the ends are listened to as well as the starts.
  for (const kind of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'click', 'keydown'])
    window.addEventListener(kind, resumeSound, { capture: true, passive: true });
  // The clock when a touch's start or end, or a key, last reached the page: the game takes it
  // in the step after that (the next frame reads its events before stepping).
  const inputArrived = () => {
    page.inputClock = page.clock;
    page.inputs += 1;
  };
  for (const kind of ['touchstart', 'touchend', 'touchcancel', 'keydown', 'keyup'])
    window.addEventListener(kind, inputArrived, { capture: true, passive: true });
  document.addEventListener('visibilitychange', () => {
    const ctx = soundContext();
    if (!ctx) return;
    if (document.visibilityState === 'hidden') ctx.suspend();
    else if (gestured) ctx.resume();
  });

  // The store's folder lives in IndexedDB; the game starts once it has been read, or without it
  // when it cannot be (storage turned off, a private window). Then nothing is synced in this
  // visit (engine/device/file_store_web.cpp), so that the progress kept there is not replaced by
  // this visit's nearly empty store. It is read as soon as the program's script has run (its
  // file system exists then), while the program compiles, rather than after.
  function readStorage() {
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('hw-storage');
    let watchdog = null;
    const read = (err) => {
      if (watchdog === undefined) return;  // answered already, or given up on
      clearTimeout(watchdog);
      watchdog = undefined;
      if (err) {
        Module.hwStorageUnread = true;
        const why = err.name && err.message ? err.name + ': ' + err.message : String(err.message || err);
        logLine(true, 'store: cannot read the browser\'s storage (' + why + '); this visit\'s changes will not be kept');
      }
      removeRunDependency('hw-storage');
    };
    // IDBFS loses some of IndexedDB's failures and never answers: the game starts anyway.
    watchdog = setTimeout(() => read(new Error('no answer in 10 s')), 10000);
    FS.syncfs(true, read);
  }

  const canvas = document.getElementById('canvas');

  window.Module = {
    canvas,
    thisProgram: 'hearthwood',
    SDL2: sdl2,
    print: (text) => logLine(false, text),
    printErr: (text) => logLine(true, text),
    hwLog: logLine,
    hwFrame: () => { page.frames += 1; },
    hwClock: (seconds) => {
      page.clock = seconds;
      wakeClockWaiters();
    },
    hwExit: (code) => {
      if (page.state === 'exited') return;
      page.state = 'exited';
      page.exitCode = code;
      console.log('hearthwood exit ' + code);
      wakeClockWaiters();
    },
    onAbort: (what) => {
      logLine(true, 'hearthwood aborted: ' + what);
      Module.hwExit(1);
    },
    onRuntimeInitialized: () => {
      const script = params.get('script');
      (script ? fetchScript(script, 0, new Set()) : Promise.resolve()).then(start, (e) => {
        logLine(true, String(e.message || e));
        Module.hwExit(2);
      });
    },
  };

  // The browser's back is the game's back key: a history step of our own is kept, and each
  // back puts it back, so the next back is the game's too.
  window.history.pushState({ hearthwood: true }, '');
  window.addEventListener('popstate', () => {
    window.history.pushState({ hearthwood: true }, '');
    inputArrived();
    if (page.state === 'running') Module.ccall('hw_page_back', null, [], []);
  });

  // Nothing on the page scrolls or zooms under a finger, and a long press opens no menu.
  document.addEventListener('contextmenu', (e) => e.preventDefault());

  // The program: its script starts fetching the wasm and the content package as it runs.
  const program = document.createElement('script');
  program.src = 'hearthwood.js';
  program.async = true;
  program.addEventListener('load', readStorage);
  document.body.appendChild(program);

  if ('serviceWorker' in navigator && window.isSecureContext)
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(
      (e) => console.warn('service worker not registered: ' + e)));
})();
