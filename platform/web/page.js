// The page around the game: the canvas and the status line, saved keys kept in IndexedDB,
// the frame loop paused while the tab is hidden or the GL context is lost, the screen kept
// awake while playing, a text box that brings up a phone's keyboard for the team name, and
// the service worker that lets the game start offline.
Module.canvas = document.getElementById('canvas');
Module.arguments = ['--data-dir', '/data'];
// A match file dropped on the page is kept in /data and played after a reload (#replay).
var kDroppedMatch = '/data/dropped.replay';
if (location.hash === '#replay') Module.arguments.push('--replay', kDroppedMatch);

(function () {
    var statusLine = document.getElementById('status');
    Module.setStatus = function (text) {
        if (statusLine) statusLine.textContent = text ? text.replace(/\(.*\)/, '') : '';
    };
    Module.print = function (text) { console.log(text); };
    Module.printErr = function (text) { console.error(text); };

    // --- saved keys: /data on IndexedDB ------------------------------------------------
    // SQLite writes its database and WAL files in memory; they are copied to IndexedDB about
    // once a second and whenever the page may go away (a phone kills background tabs).
    var saving = false, saveAgain = false;
    function persist() {
        if (typeof FS === 'undefined' || !FS.syncfs) return;
        if (saving) { saveAgain = true; return; }
        saving = true;
        FS.syncfs(false, function (err) {
            saving = false;
            if (err) console.error('carsoccer: saving to IndexedDB failed: ' + err);
            if (saveAgain) { saveAgain = false; persist(); }
        });
    }
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        addRunDependency('carsoccer-saved-keys');
        FS.syncfs(true, function (err) {
            if (err) console.error('carsoccer: reading IndexedDB failed: ' + err);
            removeRunDependency('carsoccer-saved-keys');
        });
        setInterval(persist, 1000);
    });
    window.addEventListener('pagehide', persist);

    // --- turning a phone -------------------------------------------------------------
    // SDL follows the window's resize events; some phones send theirs before the new layout
    // is in place, so once the turn has settled the page sends one more.
    function resizeAfterTurn() {
        setTimeout(function () { window.dispatchEvent(new Event('resize')); }, 250);
    }
    window.addEventListener('orientationchange', resizeAfterTurn);
    if (screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener('change', resizeAfterTurn);

    // --- the screen stays awake while the game shows -----------------------------------
    // Browsers grant the lock only to a visible page, so it is asked for again on every
    // press and every return to the tab; the game can let the screen sleep.
    var wakeLock = null, wantAwake = true;
    function keepAwake() {
        if (!wantAwake || wakeLock || document.hidden || !navigator.wakeLock) return;
        navigator.wakeLock.request('screen').then(function (lock) {
            wakeLock = lock;
            lock.addEventListener('release', function () { wakeLock = null; });
        }, function () { /* not allowed yet: the next press tries again */ });
    }

    // --- hidden tab or lost graphics: no frames, no sound ----------------------------
    function audioContext() {
        return Module.SDL2 && Module.SDL2.audioContext;
    }
    var graphicsLost = false;
    // Frames and sound run only while the tab shows and the GL context is there.
    function playOrStop() {
        var ctx = audioContext();
        if (document.hidden || graphicsLost) {
            if (Module.pauseMainLoop) Module.pauseMainLoop();
            if (ctx && ctx.state === 'running') ctx.suspend();
        } else {
            if (Module.resumeMainLoop) Module.resumeMainLoop();
            if (ctx && ctx.state === 'suspended') ctx.resume();
        }
    }
    document.addEventListener('visibilitychange', function () {
        playOrStop();
        if (document.hidden) persist();
        else keepAwake();
    });

    // Phones take a page's GL context away under memory pressure. Accepting the loss (its
    // default is to give up for good) lets the browser give it back; until then the game is
    // paused and the page says why. Given back, the game makes its GL resources again and
    // plays on; a context still gone after half a minute reloads the page, saved keys first.
    var reloadTimer = null;
    Module.canvas.addEventListener('webglcontextlost', function (event) {
        event.preventDefault();
        if (graphicsLost) return;
        graphicsLost = true;
        playOrStop();
        if (Module.calledRun) Module.ccall('carsoccer_graphics_lost', null, [], []);
        Module.setStatus('The graphics were lost. Waiting for them to come back…');
        persist();
        reloadTimer = setTimeout(function () {
            Module.carsoccerPage.save(function () { location.reload(); });
        }, 30000);
    }, false);
    Module.canvas.addEventListener('webglcontextrestored', function () {
        if (!graphicsLost) return;
        clearTimeout(reloadTimer);
        graphicsLost = false;
        if (Module.calledRun) Module.ccall('carsoccer_graphics_restored', null, [], []);
        Module.setStatus('');
        playOrStop();
    }, false);

    // --- offline play ------------------------------------------------------------------
    // The service worker keeps the page's files once it has loaded; browsers offer it only
    // to secure pages (https, or this machine).
    if ('serviceWorker' in navigator && window.isSecureContext) {
        window.addEventListener('load', function () {
            navigator.serviceWorker.register('sw.js').catch(function (err) {
                console.warn('carsoccer: no offline play (' + err + ')');
            });
        });
    }

    // --- text entry for touch screens --------------------------------------------------
    var lastPointer = 'mouse';
    var entry = document.getElementById('text-entry');
    var entryShown = false;
    function pressed(event) {
        lastPointer = event.pointerType || (event.touches ? 'touch' : 'mouse');
        keepAwake();
        var ctx = audioContext();
        if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    }
    document.addEventListener('pointerdown', pressed, true);
    document.addEventListener('touchstart', pressed, true);
    document.addEventListener('keydown', keepAwake, true);
    // iOS opens the keyboard only for a focus inside a press: the lift of the finger that
    // opened the box is one.
    document.addEventListener('touchend', function () {
        if (entryShown && document.activeElement !== entry) entry.focus();
    }, true);

    function hideEntry() {
        if (!entryShown) return;
        entryShown = false;
        entry.style.display = 'none';
        entry.blur();
    }
    if (entry) {
        // Keys typed into the box are the box's: SDL's window-wide handlers must not see them.
        ['keydown', 'keyup', 'keypress'].forEach(function (type) {
            entry.addEventListener(type, function (event) {
                event.stopPropagation();
                if (type === 'keydown' && (event.key === 'Enter' || event.key === 'Escape'))
                    entry.blur();
            });
        });
        entry.addEventListener('input', function () {
            Module.ccall('carsoccer_text_entry_changed', null, ['string'], [entry.value]);
        });
        entry.addEventListener('blur', function () {
            if (!entryShown) return;
            hideEntry();
            Module.ccall('carsoccer_text_entry_done', null, [], []);
        });
    }

    function placeOf(text) {
        if (!text) return null;
        var v = text.split(' ').map(Number);
        return { x: v[0], y: v[1], width: v[2], height: v[3] };
    }

    var frames = 0, frameWorkMs = 0;
    Module.carsoccerPage = {
        // Frames drawn so far, the milliseconds the game's code took in them all, and when
        // the first one was drawn (ms since the page started loading).
        frames: function () { return frames; },
        frameWorkMs: function () { return frameWorkMs; },
        firstFrameMs: null,
        frameDrawn: function (workMs) {
            frameWorkMs += workMs;
            if (frames++ === 0) {
                this.firstFrameMs = performance.now();
                Module.setStatus('');
            }
        },
        beginTextEntry: function (text, limit, x, y, w, h) {
            if (!entry || lastPointer !== 'touch') return;
            entry.value = text;
            entry.maxLength = limit > 0 ? limit : 524288;
            entry.style.left = (x - w / 2) + 'px';
            entry.style.top = (y - h / 2) + 'px';
            entry.style.width = w + 'px';
            entry.style.height = h + 'px';
            entry.style.fontSize = Math.max(16, h * 0.5) + 'px';  // 16 px stops iOS zooming
            entry.style.display = 'block';
            entryShown = true;
            entry.focus();
        },
        endTextEntry: hideEntry,
        keepScreenAwake: function (awake) {
            wantAwake = awake;
            if (awake) keepAwake();
            else if (wakeLock) wakeLock.release();
        },
        // Where a button reading `label`, or the object at a path, shows on the page
        // ({x, y, width, height}, centre in CSS pixels), or null.
        locateButton: function (label) {
            return placeOf(Module.ccall('carsoccer_locate_button', 'string', ['string'], [label]));
        },
        locateObject: function (path) {
            return placeOf(Module.ccall('carsoccer_locate_object', 'string', ['string'], [path]));
        },
        savedString: function (key) {
            return Module.ccall('carsoccer_saved_string', 'string', ['string'], [key]);
        },
        sceneIndex: function () {
            return Module.ccall('carsoccer_scene_index', 'number', [], []);
        },
        // Offers the last match's recording as a download; false when none was played yet.
        downloadLastMatch: function () {
            var file = '/tmp/last-match.replay';
            if (!Module.ccall('carsoccer_save_last_match', 'number', ['string'], [file]))
                return false;
            var blob = new Blob([FS.readFile(file)], { type: 'application/octet-stream' });
            var link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = 'carsoccer-match.replay';
            link.click();
            setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
            return true;
        },
        // Writes what IndexedDB should hold now; done calls back when it is stored.
        save: function (done) {
            FS.syncfs(false, function (err) { if (done) done(err ? String(err) : null); });
        },
    };

    // --- match recordings ---------------------------------------------------------------
    // The link in the corner downloads the last match; a file dropped on the page plays.
    var download = document.getElementById('download-match');
    if (download) download.addEventListener('click', function (event) {
        event.preventDefault();
        if (!Module.carsoccerPage.downloadLastMatch()) Module.setStatus('No match played yet');
        setTimeout(function () { Module.setStatus(''); }, 2000);
    });
    document.addEventListener('dragover', function (event) { event.preventDefault(); });
    document.addEventListener('drop', function (event) {
        event.preventDefault();
        var file = event.dataTransfer && event.dataTransfer.files[0];
        if (!file) return;
        file.arrayBuffer().then(function (bytes) {
            FS.writeFile(kDroppedMatch, new Uint8Array(bytes));
            FS.syncfs(false, function () {
                location.hash = 'replay';
                location.reload();
            });
        });
    });
})();
