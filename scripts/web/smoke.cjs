// Plays the web build in headless Chromium, served from 127.0.0.1 only by serve.py.
//
//   node smoke.cjs BUILD_DIR            smoke test: menu, team name, garage, a level, a match,
//                                       the pixel budget, a lost GL context, a saved key
//                                       across a reload, then the same offline;
//                                       screenshots in BUILD_DIR
//   node smoke.cjs BUILD_DIR --bench [--rounds N] [--sizes WxH@R,...]
//                                       load time and frame rates, each size in a fresh
//                                       browser, the sizes taken in turn N times (default 2)
//
// puppeteer-core comes from the folder in CARSOCCER_WEB_TOOLS (npm ci of this folder's
// package.json); the browser is Debian's chromium, or CHROMIUM.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const tools = path.resolve(process.env.CARSOCCER_WEB_TOOLS || __dirname);
const puppeteer = require(path.join(tools, 'node_modules', 'puppeteer-core'));

const buildDir = path.resolve(process.argv[2] || 'build-web');
const bench = process.argv.includes('--bench');
const teamName = 'WEB KINGS';
// What the page printed (the game's log among it), for a look after a run.
const consoleLog = path.join(buildDir, bench ? 'bench-console.log' : 'smoke-console.log');

// The build folder served as players serve it (scripts/web/serve.py: compressed files,
// loopback only); resolves to its address and a way to stop it.
function serve(dir) {
    const python = process.env.PYTHON || 'python3';
    const child = spawn(python, [path.join(__dirname, 'serve.py'), '--port', '0', '--quiet', dir],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
        let out = '';
        child.once('error', reject);
        child.once('exit', (code) => reject(new Error('serve.py exited with ' + code)));
        child.stdout.on('data', (data) => {
            out += data;
            const m = out.match(/ at (http:\/\/\S+)/);
            if (!m) return;
            resolve({
                url: m[1],
                close: () => new Promise((done) => {
                    if (child.exitCode !== null || child.signalCode !== null) return done();
                    child.removeAllListeners('exit');
                    child.once('exit', () => done());
                    child.kill();
                }),
            });
        });
    });
}

function fail(message) {
    throw new Error(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `check` (run in the page) returns something truthy, or fails after `seconds`.
async function waitFor(page, what, seconds, check, ...args) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const value = await page.evaluate(check, ...args).catch(() => null);
        if (value) return value;
        if (Date.now() > deadline) fail('timed out after ' + seconds + ' s waiting for ' + what);
        await sleep(100);
    }
}

const pageReady = () => window.Module && Module.carsoccerPage && Module.carsoccerPage.frames() > 0;

// The menu once its loading overlay has gone and its buttons take presses.
async function menuReady(page) {
    await button(page, 'PLAY', 60);
    await waitFor(page, 'the loading overlay to go', 60,
                  () => !Module.carsoccerPage.locateObject('Canvas/LoadingOverlay'));
}

// A fresh install with a network asks for consent as the menu comes up.
async function acceptConsent(page) {
    const shown = await waitFor(page, 'the consent dialog', 3,
                                () => Module.carsoccerPage.locateButton('ACCEPT')).catch(() => null);
    if (shown) await tap(page, 'ACCEPT');
}

async function button(page, label, seconds = 30) {
    return waitFor(page, 'a button reading "' + label + '"', seconds,
                   (l) => Module.carsoccerPage.locateButton(l), label);
}

async function tap(page, label) {
    const place = await button(page, label);
    await page.touchscreen.tap(place.x, place.y);
    console.log('smoke: tapped "' + label + '"');
    // The press lands on the game's next frames; leave it room before the next look.
    await sleep(400);
}

async function launch() {
    const args = [
        '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
        '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
        '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
        // This machine reaches no server but the page's: no background calls home.
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-quic',
        // Containers often give /dev/shm a few megabytes only.
        '--disable-dev-shm-usage',
    ];
    // Chromium's sandbox cannot start as root (CI runs as root); anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'carsoccer-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args,
        userDataDir: profile,
        protocolTimeout: 120000,
        dumpio: !!process.env.SMOKE_DUMPIO,  // the browser's own output, when a run needs a look
    });
    return { browser, profile };
}

// A phone's screen: touch, and `ratio` device pixels a CSS pixel.
const viewport = (width, height, ratio = 1) =>
    ({ width, height, deviceScaleFactor: ratio, hasTouch: true, isMobile: false });

async function openPage(browser, url, width, height, ratio = 1) {
    const page = await browser.newPage();
    await page.setViewport(viewport(width, height, ratio));
    page.errors = [];
    page.glWarnings = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    page.on('console', (m) => {
        // The game logs a few diagnostics at error level by design; any other error fails.
        if (m.type() === 'error' && !/^error: (Slected level : |Add Call Made|Called)/.test(m.text()))
            page.errors.push(m.text());
        if (m.type() === 'error' && m.text().startsWith('error: ')) page.gameErrors = true;
        // Chromium reports GL calls on objects a lost context took with it this way.
        if (m.text().startsWith('WebGL:')) page.glWarnings.push(m.text());
        fs.appendFileSync(consoleLog, m.text() + '\n');
        if (m.text().startsWith('carsoccer: cannot open a window') || m.text().startsWith('Aborted('))
            page.fatal = m.text();
    });
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await waitFor(page, 'the first frame', 120, pageReady).catch((e) => {
        throw page.fatal ? new Error(page.fatal) : e;
    });
    page.loadMs = Date.now() - started;
    return page;
}

// Frames per second over `seconds` of wall time, as the page counts them, and the
// milliseconds of each frame spent in the game's own code.
async function frameRate(page, seconds) {
    const sample = () => page.evaluate(() => [Module.carsoccerPage.frames(), performance.now(),
                                              Module.carsoccerPage.frameWorkMs()]);
    const before = await sample();
    await sleep(seconds * 1000);
    const after = await sample();
    const frames = after[0] - before[0];
    return { fps: (frames * 1000) / (after[1] - before[1]),
             workMs: frames ? (after[2] - before[2]) / frames : 0 };
}

async function startLevel(page) {
    // The team name through the page's text box, as on a phone: a touch on the field opens it.
    const field = await waitFor(page, 'the team-name field', 30,
                                () => Module.carsoccerPage.locateObject('Canvas/MainMenu/TeamName'));
    await page.touchscreen.tap(field.x, field.y);
    await waitFor(page, 'the text box over the team-name field', 10,
                  () => getComputedStyle(document.getElementById('text-entry')).display !== 'none');
    await page.evaluate(() => { document.getElementById('text-entry').value = ''; });
    await page.keyboard.type(teamName);
    await page.keyboard.press('Enter');
    await waitFor(page, 'the text box to close', 10,
                  () => getComputedStyle(document.getElementById('text-entry')).display === 'none');
    console.log('smoke: typed the team name');
    await tap(page, 'PLAY');
    await tap(page, 'SELECT');  // the garage shows its SELECT button
    await tap(page, 'CAREER');
    await tap(page, 'LEVELS');
    await tap(page, '2');  // a versus level: computer cars on the navigation mesh
    await tap(page, 'CLUB ROOM');
    await waitFor(page, 'a gameplay scene', 60, () => Module.carsoccerPage.sceneIndex() > 0);
    console.log('smoke: a level started');
}


// The drawing buffer the page should have at a CSS size and device ratio: the device's ratio,
// at most 2 and at most 1.6 MP in all, never under one pixel a CSS pixel (PixelBudget.cpp).
function budgeted(w, h, device) {
    let r = Math.min(device, 2);
    if (w * h * r * r > 1.6e6) r = Math.sqrt(1.6e6 / (w * h));
    r = Math.max(r, Math.min(device, 1));
    return [Math.round(w * r), Math.round(h * r)];
}

// The canvas follows the window and its device ratio within the pixel budget, and the
// interface lays out in CSS pixels whatever the ratio.
async function checkCanvasSizes(page) {
    for (const [w, h, r] of [[390, 844, 3], [390, 844, 1], [360, 640, 2], [1280, 720, 1]]) {
        await page.setViewport(viewport(w, h, r));
        const [bw, bh] = budgeted(w, h, r);
        await waitFor(page, 'the canvas at ' + w + 'x' + h + ' ratio ' + r + ' to be ' + bw + 'x' +
                      bh, 30, (w, h, bw, bh) => {
            const c = document.getElementById('canvas');
            const play = Module.carsoccerPage.locateButton('PLAY');
            return c.width === bw && c.height === bh && play && Math.abs(play.x - w / 2) < 2;
        }, w, h, bw, bh);
    }
    console.log('smoke: the canvas followed four sizes and ratios within the pixel budget');
}

// A screenshot's share of pixels that are neither dark nor one flat colour: a drawn frame
// scores high, a lost context's black canvas 0. Decoded by the page's own browser.
async function drawnShare(page) {
    const png = await page.screenshot({ encoding: 'base64' });
    return page.evaluate(async (data) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        let drawn = 0, n = 0;
        for (let i = 0; i < px.length; i += 4 * 37, ++n)
            if (px[i] + px[i + 1] + px[i + 2] > 90) ++drawn;
        return drawn / n;
    }, png);
}

// In a match, the GL context goes (as a phone takes it under memory pressure) and comes back:
// the page stops and says so, the game pauses, rebuilds its GL resources and plays on.
async function loseGraphics(page) {
    const before = await drawnShare(page);
    await page.evaluate(() => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        window.smokeLoseContext = gl.getExtension('WEBGL_lose_context');
        window.smokeLoseContext.loseContext();
    });
    await waitFor(page, 'the page to say the graphics were lost', 10,
                  () => /lost/.test(document.getElementById('status').textContent));
    const stoppedAt = await page.evaluate(() => Module.carsoccerPage.frames());
    await sleep(1000);
    const stoppedTo = await page.evaluate(() => Module.carsoccerPage.frames());
    if (stoppedTo !== stoppedAt) fail('the game drew ' + (stoppedTo - stoppedAt) +
                                      ' frames without a GL context');
    page.glWarnings.length = 0;
    await page.evaluate(() => window.smokeLoseContext.restoreContext());
    await waitFor(page, 'frames once the context is back', 30,
                  (n) => Module.carsoccerPage.frames() > n + 5, stoppedTo);
    // The loss paused the match: the pause panel shows over the match drawn again.
    await button(page, 'RESUME', 10);
    await sleep(500);
    const after = await drawnShare(page);
    await page.screenshot({ path: path.join(buildDir, 'smoke-restored.png') });
    if (await page.evaluate(() => document.getElementById('status').textContent))
        fail('the page still says the graphics are lost');
    if (page.glWarnings.length)
        fail('GL calls went to objects of the lost context:\n' + page.glWarnings.slice(0, 5).join('\n'));
    if (after < 0.2)
        fail('only ' + (after * 100).toFixed(0) + '% of the picture was drawn after the context ' +
             'came back (' + (before * 100).toFixed(0) + '% before)');
    await tap(page, 'RESUME');
    await waitFor(page, 'the match to go on', 10,
                  () => !Module.carsoccerPage.locateObject('Canvas/PausePanel'));
    console.log('smoke: the GL context was lost and given back; the match drew on (' +
                (after * 100).toFixed(0) + '% of the picture drawn, ' + (before * 100).toFixed(0) +
                '% before)');
}

// The page can go on a home screen: Chromium finds its manifest and icons installable, the
// service worker controls it and keeps every file, and the big ones came compressed.
async function checkInstallable(page) {
    await waitFor(page, 'the service worker to control the page and keep its files', 60,
                  async () => {
        if (!navigator.serviceWorker.controller) return false;
        const names = (await caches.keys()).filter((n) => n.startsWith('carsoccer-'));
        if (names.length !== 1) return false;
        return (await (await caches.open(names[0])).keys()).length >= 8;
    });
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    if (manifest.errors && manifest.errors.length)
        fail('the manifest has errors: ' + JSON.stringify(manifest.errors));
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length)
        fail('the page is not installable: ' + JSON.stringify(installabilityErrors));
    await session.detach();
    const title = await page.title();
    if (title !== 'Car Soccer') fail('the page is titled "' + title + '"');
    const wasm = await page.evaluate(() => {
        const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/index.wasm'));
        return e && { encoded: e.encodedBodySize, decoded: e.decodedBodySize };
    });
    if (!wasm || !(wasm.encoded > 0 && wasm.encoded < wasm.decoded * 0.6))
        fail('index.wasm did not come compressed: ' + JSON.stringify(wasm));
    console.log('smoke: installable, the service worker keeps the page, the wasm came ' +
                'compressed (' + (wasm.encoded / 1e6).toFixed(2) + ' of ' +
                (wasm.decoded / 1e6).toFixed(2) + ' MB)');
}

// Closes the interstitial that shows after a level, if one comes within a few seconds.
async function closeInterstitial(page) {
    const close = await waitFor(page, 'an interstitial', 5,
                                () => Module.carsoccerPage.locateButton('CLOSE')).catch(() => null);
    if (close) await tap(page, 'CLOSE');
}

async function smoke(server) {
    const { browser, profile } = await launch();
    let page = null;
    try {
        page = await openPage(browser, server.url, 1280, 720);
        console.log('smoke: first menu frame ' + page.loadMs + ' ms after navigation');
        if ((await page.evaluate(() => Module.carsoccerPage.sceneIndex())) !== 0)
            fail('the page did not open on the main menu');
        await menuReady(page);
        await acceptConsent(page);
        await sleep(500);
        await page.screenshot({ path: path.join(buildDir, 'smoke-menu.png') });
        await checkCanvasSizes(page);

        // Another tab in front hides this one: the game stops until it shows again.
        const other = await browser.newPage();
        await other.bringToFront();
        await waitFor(page, 'the page to be hidden', 10, () => document.hidden);
        await sleep(300);
        const hiddenFrom = await page.evaluate(() => Module.carsoccerPage.frames());
        await sleep(1500);
        const hiddenTo = await page.evaluate(() => Module.carsoccerPage.frames());
        if (hiddenTo !== hiddenFrom) fail('the game drew ' + (hiddenTo - hiddenFrom) +
                                          ' frames while its tab was hidden');
        await other.close();
        await page.bringToFront();
        await waitFor(page, 'frames after the tab shows again', 30,
                      (n) => !document.hidden && Module.carsoccerPage.frames() > n + 3, hiddenTo);
        console.log('smoke: no frames while the tab was hidden');

        await startLevel(page);
        const saved = await page.evaluate(() => Module.carsoccerPage.savedString('team_name'));
        if (saved !== teamName) fail('team_name reads "' + saved + '", not "' + teamName + '"');
        // Drive with the on-screen move stick by touch once the match is under way, and keep a
        // picture of it.
        await sleep(6000);
        // A goal hides the sticks for its ready/go banner: try again when that cuts in.
        const knobPath = 'Canvas/Joystick-Move-Region/MoveStick/Knob';
        let drove = false;
        for (let attempt = 0; attempt < 4 && !drove; ++attempt) {
            const stick = await waitFor(page, 'the move stick', 30,
                                        (p) => Module.carsoccerPage.locateObject(p), knobPath);
            await page.touchscreen.touchStart(stick.x, stick.y);
            await page.touchscreen.touchMove(stick.x + 10, stick.y - 40);
            await page.touchscreen.touchMove(stick.x + 20, stick.y - 90);
            await sleep(1500);
            const held = await page.evaluate((p) => Module.carsoccerPage.locateObject(p), knobPath);
            if (held && stick.y - held.y > 10) {
                await page.screenshot({ path: path.join(buildDir, 'smoke-match.png') });
                drove = true;
            }
            await page.touchscreen.touchEnd();
        }
        if (!drove) fail('the move stick did not follow the touch');
        console.log('smoke: drove with the touch stick; match screenshot taken');

        await loseGraphics(page);
        await checkInstallable(page);

        // The page copies saved keys to IndexedDB about once a second; a reload must find them.
        await sleep(1500);
        await page.reload({ waitUntil: 'load', timeout: 120000 });
        await waitFor(page, 'the first frame after the reload', 120, pageReady);
        const after = await page.evaluate(() => Module.carsoccerPage.savedString('team_name'));
        if (after !== teamName) fail('after a reload team_name reads "' + after + '"');
        console.log('smoke: team_name survived a reload');

        // Without the server the service worker serves the page: the game starts and plays.
        await server.close();
        await page.reload({ waitUntil: 'load', timeout: 120000 });
        await waitFor(page, 'the first frame offline', 120, pageReady);
        await menuReady(page);
        const offline = await page.evaluate(() => Module.carsoccerPage.savedString('team_name'));
        if (offline !== teamName) fail('offline team_name reads "' + offline + '"');
        await closeInterstitial(page);  // the return from a level asks for one
        await startLevel(page);
        await sleep(3000);
        await page.screenshot({ path: path.join(buildDir, 'smoke-offline.png') });
        console.log('smoke: with the server gone the page loaded and a level started');

        if (page.errors.length) fail('the page reported errors:\n' + page.errors.join('\n'));
        // The game's error lines reach console.error, its other lines console.log only.
        const logged = fs.readFileSync(consoleLog, 'utf8');
        if (!page.gameErrors || !logged.includes('\nlog: '))
            fail('the game\'s log lines did not reach console.log and its errors console.error');
        // The game says so at start-up when it goes without sound or a window.
        const startup = fs.readFileSync(consoleLog, 'utf8').split('\n')
                            .filter((l) => l.startsWith('carsoccer:') || l.includes('font'));
        if (startup.length) fail('the game started short of something:\n' + startup.join('\n'));
        await page.close();
    } catch (e) {
        // What the page showed when the test gave up.
        if (page) await page.screenshot({ path: path.join(buildDir, 'smoke-failed.png') }).catch(() => {});
        throw e;
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

function option(name, fallback) {
    const i = process.argv.indexOf(name);
    return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const stats = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return { min: v[0], median: v[Math.floor((v.length - 1) / 2)], max: v[v.length - 1] };
};
const range = (values, digits = 1) => {
    const s = stats(values);
    return s.min.toFixed(digits) + ' / ' + s.median.toFixed(digits) + ' / ' + s.max.toFixed(digits);
};

// Each size in a fresh browser, the sizes in turn, `rounds` times: sizes run side by side
// share whatever else the machine is doing.
async function benchmark(url) {
    const rounds = Math.max(1, Number(option('--rounds', '2')));
    const sizes = option('--sizes', '1280x720@1,640x360@1,390x844@1,390x844@3').split(',')
                      .map((s) => {
                          const m = s.match(/^(\d+)x(\d+)(?:@([\d.]+))?$/);
                          if (!m) fail('a size reads WxH or WxH@RATIO, not ' + s);
                          return { w: +m[1], h: +m[2], r: m[3] ? +m[3] : 1, name: s, runs: [] };
                      });
    for (let round = 0; round < rounds; ++round)
        for (const size of sizes) {
            const { browser, profile } = await launch();
            try {
                const page = await openPage(browser, url, size.w, size.h, size.r);
                await menuReady(page);
                await acceptConsent(page);
                const menu = await frameRate(page, 10);
                await startLevel(page);
                await sleep(5000);  // past the loading panel and the count-down
                const match = await frameRate(page, 10);
                const firstFrame = await page.evaluate(() => Module.carsoccerPage.firstFrameMs);
                const buffer = await page.evaluate(() => {
                    const c = document.getElementById('canvas');
                    return c.width + 'x' + c.height;
                });
                size.runs.push({ firstFrame, menu, match, buffer });
                console.log('bench: ' + size.name + ' (buffer ' + buffer + '): first menu frame at ' +
                            firstFrame.toFixed(0) + ' ms; menu ' + menu.fps.toFixed(1) + ' fps (' +
                            menu.workMs.toFixed(2) + ' ms in wasm); match ' + match.fps.toFixed(1) +
                            ' fps (' + match.workMs.toFixed(2) + ' ms in wasm)');
            } finally {
                await browser.close();
                fs.rmSync(profile, { recursive: true, force: true });
            }
        }
    console.log('bench: min / median / max over ' + rounds + ' rounds');
    for (const s of sizes) {
        const runs = s.runs;
        console.log('bench: ' + s.name + ' buffer ' + runs[0].buffer + ': first frame ' +
                    range(runs.map((r) => r.firstFrame / 1000), 2) + ' s; menu ' +
                    range(runs.map((r) => r.menu.fps)) + ' fps; match ' +
                    range(runs.map((r) => r.match.fps)) + ' fps; wasm ' +
                    range(runs.map((r) => r.menu.workMs), 2) + ' / ' +
                    range(runs.map((r) => r.match.workMs), 2) + ' ms');
    }
    // Each ratio against ratio 1 at the same CSS size, round by round.
    for (const s of sizes) {
        const base = sizes.find((b) => b.w === s.w && b.h === s.h && b.r === 1);
        if (!base || base === s) continue;
        const slow = s.runs.map((r, i) => base.runs[i].match.fps / r.match.fps);
        console.log('bench: ' + s.name + ' match frame rate, ratio 1 over it: ' + range(slow, 2) + 'x');
    }
}

(async () => {
    if (!fs.existsSync(path.join(buildDir, 'index.html'))) fail('no index.html in ' + buildDir);
    fs.writeFileSync(consoleLog, '');
    const server = await serve(buildDir);
    try {
        if (bench)
            await benchmark(server.url);
        else
            await smoke(server);
    } finally {
        await server.close();
    }
    if (!bench) console.log('smoke: 1 passed, 0 failed');
})().catch((e) => {
    console.error('smoke: ' + (e && e.stack ? e.stack : e));
    console.log('smoke: 0 passed, 1 failed');
    process.exit(1);
});
