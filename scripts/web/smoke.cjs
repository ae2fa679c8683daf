// Plays the web build in headless Chromium, served from 127.0.0.1 only.
//
//   node smoke.cjs BUILD_DIR            smoke test: menu, team name, garage, a level, a match,
//                                       a saved key across a reload; screenshots in BUILD_DIR
//   node smoke.cjs BUILD_DIR --bench    load time and frame rates at 1280x720 and 640x360
//
// puppeteer-core comes from the folder in CARSOCCER_WEB_TOOLS (npm ci of this folder's
// package.json); the browser is Debian's chromium, or CHROMIUM.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const tools = process.env.CARSOCCER_WEB_TOOLS || __dirname;
const puppeteer = require(path.join(tools, 'node_modules', 'puppeteer-core'));

const buildDir = path.resolve(process.argv[2] || 'build-web');
const bench = process.argv.includes('--bench');
const teamName = 'WEB KINGS';
// What the page printed (the game's log among it), for a look after a run.
const consoleLog = path.join(buildDir, bench ? 'bench-console.log' : 'smoke-console.log');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};

// A static server for the build folder, on the loopback interface only.
function serve(dir) {
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
        const file = path.join(dir, name === '/' ? 'index.html' : name);
        if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            res.writeHead(404);
            res.end();
            return;
        }
        res.writeHead(200, {
            'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-store',
        });
        fs.createReadStream(file).pipe(res);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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
    });
    return { browser, profile };
}

async function openPage(browser, url, width, height) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, hasTouch: true, isMobile: false });
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    page.on('console', (m) => {
        if (m.type() === 'error') page.errors.push(m.text());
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

async function smoke(url) {
    const { browser, profile } = await launch();
    try {
        let page = await openPage(browser, url, 1280, 720);
        console.log('smoke: first menu frame ' + page.loadMs + ' ms after navigation');
        if ((await page.evaluate(() => Module.carsoccerPage.sceneIndex())) !== 0)
            fail('the page did not open on the main menu');
        await menuReady(page);
        await acceptConsent(page);
        await sleep(500);
        await page.screenshot({ path: path.join(buildDir, 'smoke-menu.png') });

        // The canvas follows the window: a phone held upright, then back to landscape.
        for (const [w, h] of [[360, 640], [1280, 720]]) {
            await page.setViewport({ width: w, height: h, hasTouch: true, isMobile: false });
            await waitFor(page, 'the canvas at ' + w + 'x' + h, 30, (w, h) => {
                const c = document.getElementById('canvas');
                const r = devicePixelRatio;
                const play = Module.carsoccerPage.locateButton('PLAY');
                return c.width === Math.round(w * r) && c.height === Math.round(h * r) && play &&
                       Math.abs(play.x - w / 2) < 2;
            }, w, h);
        }
        console.log('smoke: the canvas followed two resizes');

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

        // The page copies saved keys to IndexedDB about once a second; a reload must find them.
        await sleep(1500);
        await page.reload({ waitUntil: 'load', timeout: 120000 });
        await waitFor(page, 'the first frame after the reload', 120, pageReady);
        const after = await page.evaluate(() => Module.carsoccerPage.savedString('team_name'));
        if (after !== teamName) fail('after a reload team_name reads "' + after + '"');
        console.log('smoke: team_name survived a reload');
        if (page.errors.length) fail('the page reported errors:\n' + page.errors.join('\n'));
        // The game says so at start-up when it goes without sound or a window.
        const startup = fs.readFileSync(consoleLog, 'utf8').split('\n')
                            .filter((l) => l.startsWith('carsoccer:') || l.includes('font'));
        if (startup.length) fail('the game started short of something:\n' + startup.join('\n'));
        await page.close();
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

async function benchmark(url) {
    const rows = [];
    for (const [w, h] of [[1280, 720], [640, 360]]) {
        const { browser, profile } = await launch();
        try {
            const page = await openPage(browser, url, w, h);
            await menuReady(page);
            await acceptConsent(page);
            const menu = await frameRate(page, 10);
            await startLevel(page);
            await sleep(5000);  // past the loading panel and the count-down
            const match = await frameRate(page, 10);
            const firstFrame = await page.evaluate(() => Module.carsoccerPage.firstFrameMs);
            rows.push({ size: w + 'x' + h, firstFrame, menu, match });
            console.log('bench: ' + w + 'x' + h + ': first menu frame at ' +
                        firstFrame.toFixed(0) + ' ms; menu ' + menu.fps.toFixed(1) + ' fps (' +
                        menu.workMs.toFixed(2) + ' ms in wasm); match ' + match.fps.toFixed(1) +
                        ' fps (' + match.workMs.toFixed(2) + ' ms in wasm)');
        } finally {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        }
    }
    return rows;
}

(async () => {
    if (!fs.existsSync(path.join(buildDir, 'index.html'))) fail('no index.html in ' + buildDir);
    fs.writeFileSync(consoleLog, '');
    const server = await serve(buildDir);
    const url = 'http://127.0.0.1:' + server.address().port + '/';
    try {
        if (bench)
            await benchmark(url);
        else
            await smoke(url);
    } finally {
        server.close();
    }
    if (!bench) console.log('smoke: 1 passed, 0 failed');
})().catch((e) => {
    console.error('smoke: ' + (e && e.stack ? e.stack : e));
    console.log('smoke: 0 passed, 1 failed');
    process.exit(1);
});
