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
  var query = new URLSearchParams(window.location.search);
  var size = (query.get('size') || '').split('x');
  var canvas = document.getElementById('canvas');
  var turnEl = document.getElementById('turn');

  // --- the screen ---------------------------------------------------------------------------
  // A size or a script fixes the game's view in pixels: the canvas is then shown as large as the
  // page allows at its aspect. Otherwise the canvas fills the page and its drawing buffer follows
  // the page's size at the device's pixel density, with at most MAX_BUFFER_PIXELS (a 4:3 tablet's
  // 2048 x 1536 at a density of 2): beyond that the density is lowered to fit, so a large screen
  // costs no more memory and fill than a tablet. The game lays itself out for the shape it starts
  // in and letterboxes itself in later ones; in portrait the page asks for the tablet to be turned
  // and the game waits, paused.
  var MAX_BUFFER_PIXELS = 2048 * 1536;
  var fixed = (size.length === 2 && +size[0] > 0 && +size[1] > 0) || query.has('script');
  if (size.length === 2 && +size[0] > 0 && +size[1] > 0) {
    canvas.width = +size[0];
    canvas.height = +size[1];
  }
  function bufferSize(cssW, cssH) {
    var ratio = Math.min(window.devicePixelRatio || 1,
                         Math.sqrt(MAX_BUFFER_PIXELS / Math.max(1, cssW * cssH)));
    return [Math.max(1, Math.floor(cssW * ratio)), Math.max(1, Math.floor(cssH * ratio))];
  }
  var started = false, turned = null;
  function layout() {
    var cssW = window.innerWidth, cssH = window.innerHeight;
    if (fixed) {
      var scale = Math.min(cssW / canvas.width, cssH / canvas.height);
      canvas.style.width = Math.floor(canvas.width * scale) + 'px';
      canvas.style.height = Math.floor(canvas.height * scale) + 'px';
      return;
    }
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    var buffer = bufferSize(cssW, cssH);
    var portrait = cssH > cssW;
    if (!started) {
      // The game starts in landscape, the way the tablet is about to be held.
      canvas.width = Math.max(buffer[0], buffer[1]);
      canvas.height = Math.min(buffer[0], buffer[1]);
    } else {
      Module._pipit_web_resize(buffer[0], buffer[1]);
    }
    if (portrait !== turned) {
      turned = portrait;
      turnEl.className = portrait ? 'shown' : '';
      page.turned = portrait;
    }
    if (started) Module._pipit_web_turned(portrait ? 1 : 0);
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);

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
  layout(); // the drawing buffer the game starts with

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
        beforeStart(function () {
          if (Module._pipit_web_start() !== 0) {
            loadingEl.className = 'failed';
            statusEl.textContent = 'The game could not start.';
          }
        });
      });
    },
    pipitFirstFrame: function () {
      page.firstFrameAt = performance.now();
      afterFirstFrame();
      started = true;
      layout(); // the window's creation set the canvas's size; the page may have turned since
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

  // --- the pack's later part ------------------------------------------------------------------
  // pipit.data holds what the splash, main and level screens need; the play modes' files are the
  // part "play" beside it (pipit-play.json gives each file's bytes in pipit-play.data). Once the
  // first frame is up the page fetches it and writes its files into /assets; a mode opened before
  // they are here waits behind the loading bar and opens when they arrive. A script plays the
  // same frames everywhere, so with one the part comes before the start. A failed fetch (a
  // network gone) is tried again, less and less often.
  var PART = 'play';
  var scripted = new URLSearchParams(window.location.search).has('script');
  page.part = { name: PART, loaded: 0, bytes: null, arrived: false, tries: 0, waiting: false };
  function showPartProgress() {
    if (!page.part.waiting) return;
    var total = page.part.bytes || 0;
    fillEl.style.width = (total ? 100 * page.part.loaded / total : 0) + '%';
    statusEl.textContent = 'Getting the games ready…';
  }
  function readPart(index) {
    return fetch('pipit-' + PART + '.data').then(function (r) {
      if (!r.ok) throw new Error('pipit-' + PART + '.data: ' + r.status);
      var bytes = new Uint8Array(index.bytes), at = 0, reader = r.body.getReader();
      function next() {
        return reader.read().then(function (chunk) {
          if (chunk.done) return bytes;
          if (at + chunk.value.length > bytes.length) throw new Error('the part is too long');
          bytes.set(chunk.value, at);
          at += chunk.value.length;
          page.part.loaded = at;
          showPartProgress();
          return next();
        });
      }
      return next().then(function (all) {
        if (at !== all.length) throw new Error('the part is short: ' + at + ' of ' + all.length);
        return all;
      });
    });
  }
  // The part's files go into /assets a few at a time, each batch in a task of its own of a few
  // milliseconds, so the game's frames (and a child's taps) go on while 8 MB are copied.
  function writePart(files, bytes) {
    return new Promise(function (resolve, reject) {
      var next = 0;
      function batch() {
        try {
          var until = performance.now() + 8;
          while (next < files.length && performance.now() < until) {
            var f = files[next++];
            FS.writeFile('/assets/' + f[0], bytes.subarray(f[1], f[2]));
          }
        } catch (err) {
          reject(err);
          return;
        }
        if (next < files.length) setTimeout(batch, 0);
        else resolve();
      }
      batch();
    });
  }
  function fetchPart(done) {
    page.part.tries++;
    fetch('pipit-' + PART + '.json').then(function (r) {
      if (!r.ok) throw new Error('pipit-' + PART + '.json: ' + r.status);
      return r.json();
    }).then(function (index) {
      page.part.bytes = index.bytes;
      return readPart(index).then(function (bytes) { return writePart(index.files, bytes); });
    }).then(function () {
      page.part.arrived = true;
      done();
    }, function (err) {
      page.part.loaded = 0;
      console.warn('pipit: the play modes did not arrive (' + err + '); trying again');
      setTimeout(function () { fetchPart(done); }, Math.min(10000, 1000 * page.part.tries));
    });
  }
  // Called with the settings read, just before the game starts.
  function beforeStart(start) {
    if (scripted) {
      fetchPart(start);
      return;
    }
    Module.ccall('pipit_web_part_pending', null, ['string'], [PART]);
    start();
  }
  function afterFirstFrame() {
    if (scripted) {
      keepOffline();
      return;
    }
    fetchPart(function () {
      Module.ccall('pipit_web_part_arrived', null, ['string'], [PART]);
      keepOffline(); // after the part, so the worker finds every file in the browser's cache
    });
  }
  // The game waits for the part (a mode opened early) or has stopped waiting.
  Module.pipitWaiting = function (waiting) {
    page.part.waiting = !!waiting;
    loadingEl.className = waiting ? 'waiting' : '';
    loadingEl.style.display = waiting ? '' : 'none';
    showPartProgress();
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

  // --- touches ------------------------------------------------------------------------------
  // Every pointer on the canvas (finger, pen, mouse) gets the lowest free finger slot, 0-9, while
  // it is down; the game hears each as that finger, in drawing-buffer pixels. The page itself
  // neither scrolls, zooms, selects nor opens a menu under a finger (see also the style sheet).
  // The first touch lets the sound play; the first tap asks for the whole screen and keeps the
  // screen awake, where the browser allows it (the lock is let go while the page is hidden).
  var FINGERS = 10;
  var slots = {}; // pointerId -> finger slot
  var lastAt = {}; // pointerId -> its last event, for a finger the page ends itself
  page.touch = { audio: null, fullscreen: null, wakeLock: null };
  function freeSlot() {
    var used = {};
    Object.keys(slots).forEach(function (id) { used[slots[id]] = true; });
    for (var f = 0; f < FINGERS; f++) if (!used[f]) return f;
    return -1;
  }
  function sendTouch(phase, finger, e) {
    if (!Module._pipit_web_touch) return;
    var r = canvas.getBoundingClientRect();
    var x = (e.clientX - r.left) * canvas.width / Math.max(1, r.width);
    var y = (e.clientY - r.top) * canvas.height / Math.max(1, r.height);
    Module._pipit_web_touch(phase, finger, x, y);
  }
  function unlockAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    page.touch.audio = ctx ? ctx.state : null;
    if (ctx && ctx.state !== 'running')
      ctx.resume().then(function () { page.touch.audio = ctx.state; }, function () {});
  }
  var wakeLock = null, wantAwake = false;
  function keepAwake() {
    if (!wantAwake || wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible')
      return;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      page.touch.wakeLock = 'held';
      lock.addEventListener('release', function () {
        wakeLock = null;
        page.touch.wakeLock = 'released';
      });
    }, function (err) { page.touch.wakeLock = 'refused: ' + err.name; });
  }
  function firstTap(pointerType) {
    if (!wantAwake) {
      wantAwake = true;
      keepAwake();
    }
    // Full screen is for a tablet's fingers; a desktop's mouse keeps its window as it is.
    var root = document.documentElement;
    if (pointerType === 'mouse' || page.touch.fullscreen !== null || document.fullscreenElement ||
        !root.requestFullscreen ||
        (window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches))
      return;
    page.touch.fullscreen = 'asked';
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      page.touch.fullscreen = 'on';
    }, function (err) { page.touch.fullscreen = 'refused: ' + err.name; });
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    var finger = freeSlot();
    if ((e.pointerType !== 'mouse' || e.button === 0) && finger >= 0 &&
        !slots.hasOwnProperty(e.pointerId)) {
      slots[e.pointerId] = finger;
      lastAt[e.pointerId] = { clientX: e.clientX, clientY: e.clientY };
      if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
      sendTouch(0, finger, e); // the game's first touch opens its sound device
    }
    unlockAudio();
  });
  canvas.addEventListener('pointermove', function (e) {
    if (!slots.hasOwnProperty(e.pointerId)) return;
    lastAt[e.pointerId] = { clientX: e.clientX, clientY: e.clientY };
    sendTouch(1, slots[e.pointerId], e);
  });
  function lift(phase) {
    return function (e) {
      if (!slots.hasOwnProperty(e.pointerId)) return;
      var finger = slots[e.pointerId];
      delete slots[e.pointerId];
      sendTouch(phase, finger, e);
      delete lastAt[e.pointerId];
      if (phase === 2) {
        // Browsers let a touch's sound and full screen start only as the finger lifts.
        unlockAudio();
        firstTap(e.pointerType);
      }
    };
  }
  canvas.addEventListener('pointerup', lift(2));
  canvas.addEventListener('pointercancel', lift(3));
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  // A hidden page may never hear its fingers lift: each one down is ended (cancelled) as the page
  // hides, and its slot is free for the next finger; a lift that comes later is not heard.
  function endFingers() {
    Object.keys(slots).forEach(function (id) {
      var finger = slots[id];
      delete slots[id];
      sendTouch(3, finger, lastAt[id] || { clientX: 0, clientY: 0 });
      delete lastAt[id];
    });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      endFingers();
      if (wakeLock) wakeLock.release();
    } else {
      keepAwake();
    }
  });

  // The game's program (pipit.js, which fetches the wasm and the first part of the pack) starts
  // once the page's first picture (the loading bar, or the card asking for a turn) has been
  // shown: its downloads and its long start never hold back that paint. The shell marks both
  // texts for element timing, which reports when each reached the screen; a browser without it
  // starts the program a frame after this script.
  function startProgram() {
    var tag = document.getElementById('program').content.querySelector('script');
    var script = document.createElement('script');
    script.src = tag.getAttribute('src');
    script.async = true;
    document.body.appendChild(script);
  }
  function afterShown(identifier, then) {
    var done = false;
    function once() {
      if (!done) { done = true; then(); }
    }
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (types.indexOf('element') < 0) {
      requestAnimationFrame(function () { setTimeout(once, 0); });
      return;
    }
    var observer = new PerformanceObserver(function (list) {
      if (!list.getEntries().some(function (e) { return e.identifier === identifier; })) return;
      observer.disconnect();
      setTimeout(once, 0);
    });
    observer.observe({ type: 'element', buffered: true });
    setTimeout(once, 1000); // a paint never reported: the game starts all the same
  }
  // A page opened hidden draws no frames: its program starts at once.
  if (document.visibilityState === 'visible')
    afterShown(page.turned ? 'turn' : 'loading', startProgram);
  else
    startProgram();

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
