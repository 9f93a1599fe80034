// The page around the game: arguments from the address, the loading bar, the browser's storage
// over /data, the back button, and the log lines on the console. Loaded before the game's script.
(function () {
  'use strict';
  var statusEl = document.getElementById('status');
  var fillEl = document.getElementById('fill');
  var loadingEl = document.getElementById('loading');

  // Only these address parameters become options; the program checks their values.
  var allowed = { script: '--script', seed: '--seed', size: '--size', renderer: '--renderer',
                  trace: '--trace' };
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (Object.prototype.hasOwnProperty.call(allowed, key)) args.push(allowed[key], value);
  });
  var size = (new URLSearchParams(window.location.search).get('size') || '').split('x');
  var canvas = document.getElementById('canvas');
  // A long press is a finger held on the game, not a menu.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  if (size.length === 2 && +size[0] > 0 && +size[1] > 0) {
    canvas.width = +size[0];
    canvas.height = +size[1];
  }

  // The game's view keeps its size in pixels; the canvas is shown as large as the page allows at
  // the same aspect, so a touch maps to the same point of the view on both axes.
  var viewW = canvas.width, viewH = canvas.height;
  function fit() {
    var scale = Math.min(window.innerWidth / viewW, window.innerHeight / viewH);
    canvas.style.width = Math.floor(viewW * scale) + 'px';
    canvas.style.height = Math.floor(viewH * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  var packSize = 0;
  function megabytes(n) { return (n / 1048576).toFixed(1) + ' MB'; }

  var persisting = false, persistAgain = false;
  function persist() {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) console.error('pipit: saving the settings in the browser failed: ' + err);
      else page.persistedDone++;
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  var page = window.pipitPage = {
    startedAt: performance.now(),
    firstFrameAt: null,
    shots: {},
    dumps: {},    // scene dumps of a script, by file name
    sections: {}, // frame statistics of the frames before each screenshot, by its name
    scriptDone: false,
    loaded: 0,       // bytes of the pack downloaded so far
    packBytes: null, // and its size, as the loading bar shows them
    scriptError: null,
    persisted: 0,        // writes of the storage asked for
    persistedDone: 0,    // and finished
    storedAtStart: null, // the settings file as the storage gave it back, before the game ran
    // A screenshot the game wrote, as base64 PNG (for whoever drives the page).
    shotBase64: function (name) {
      var bytes = FS.readFile(page.shots[name]);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    stats: function () { return JSON.parse(Module.UTF8ToString(Module._pipit_web_stats())); },
  };

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (/^\[error\]/.test(text)) console.error(text); else console.log(text);
    },
    // The packager asks whether the page holds the pack already (it does not) and names its
    // size: the loading bar's whole, since a compressed answer's length is not the pack's.
    getPreloadedPackage: function (name, size) {
      packSize = size;
      return null;
    },
    setStatus: function (text) {
      // The packager reports "Downloading data... (LOADED/TOTAL)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        var loaded = +m[1], total = packSize || +m[2];
        page.loaded = loaded;
        page.packBytes = total;
        fillEl.style.width = (total ? 100 * loaded / total : 0) + '%';
        statusEl.textContent = 'Loading ' + megabytes(loaded) + ' of ' + megabytes(total);
      } else if (text) {
        statusEl.textContent = text.replace(/\.\.\.$/, '…');
      }
    },
    preRun: [function () {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
    }],
    // Called by the program once it has read its arguments: load the stored settings, then play.
    pipitReady: function () {
      statusEl.textContent = 'Starting…';
      FS.syncfs(true, function (err) {
        if (err) console.warn('pipit: the stored settings could not be read: ' + err);
        var stored = FS.analyzePath('/data/settings.txt');
        page.storedAtStart = {
          exists: stored.exists,
          text: stored.exists ? FS.readFile('/data/settings.txt', { encoding: 'utf8' }) : '',
        };
        if (Module._pipit_web_start() !== 0) {
          loadingEl.className = 'failed';
          statusEl.textContent = 'The game could not start.';
        }
      });
    },
    pipitFirstFrame: function () {
      page.firstFrameAt = performance.now();
      keepOffline();
      fit(); // the window's creation set the canvas's size on the page
      loadingEl.style.display = 'none';
    },
    pipitPersist: function () { page.persisted++; persist(); },
    // Each screenshot of a script also closes a section of the frame statistics.
    pipitShot: function (name, path) {
      page.shots[name] = path;
      page.sections[name] = page.stats();
      Module._pipit_web_stats_reset();
    },
    pipitDump: function (name, path) { page.dumps[name] = path; },
    pipitScriptDone: function (error) { page.scriptDone = true; page.scriptError = error || null; },
    pipitEnded: function () { statusEl.textContent = 'Goodbye!'; loadingEl.style.display = ''; },
    onAbort: function (what) {
      loadingEl.className = 'failed';
      loadingEl.style.display = '';
      statusEl.textContent = 'The game stopped: ' + what;
    },
  };

  // Offline play: once the game shows, the service worker (sw.js) keeps this build in the
  // browser for the next launch, with or without a network. Browsers offer workers only on a
  // secure origin (https, or this machine's own address); elsewhere the page plays online only.
  page.offline = null; // the worker's cache once it holds the build, or the reason it cannot
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      page.offline = { error: 'no service worker on this origin' };
      return;
    }
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      return caches.keys();
    }).then(function (names) {
      page.offline = { caches: names };
    }, function (err) {
      page.offline = { error: String(err) };
      console.warn('pipit: the game cannot be kept for offline play: ' + err);
    });
  }

  // The browser's back button is the game's back key: a history entry of our own is kept on top,
  // so going back stays on the page and tells the game instead.
  history.pushState({ pipit: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ pipit: true }, '');
    if (Module._pipit_web_back) Module._pipit_web_back();
  });
  // A hidden page is the game in the background: music and effects pause until it is shown.
  // The last change of the settings reaches the storage even when the page closes right after.
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (Module._pipit_web_visibility) Module._pipit_web_visibility(hidden ? 1 : 0);
    if (hidden && window.FS) persist();
  });
})();
