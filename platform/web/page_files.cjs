// Writes the files around the web page once the game is linked:
//
//   node page_files.cjs BUILD_DIR SOURCE_DIR
//
// - the home-screen icons (icon-192.png, icon-512.png), drawn here: a ball and a car on felt;
// - manifest.webmanifest, copied from SOURCE_DIR;
// - sw.js, the service worker, its version the hash of every file it keeps for offline play,
//   so a new build replaces the old copies and an unchanged one keeps them;
// - a gzip -9 copy (NAME.gz) of each file a server would otherwise send raw, for servers that
//   send precompressed files (scripts/web/serve.py).
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [buildDir, sourceDir] = process.argv.slice(2);
if (!buildDir || !sourceDir) {
    console.error('usage: node page_files.cjs BUILD_DIR SOURCE_DIR');
    process.exit(2);
}

// ---- PNG -------------------------------------------------------------------------------

const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
});

function crc32(bytes) {
    let c = -1;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

// An RGBA image (size x size, rows top-down) as PNG bytes.
function png(size, rgba) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter method, no interlace
    const rows = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; ++y)
        rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
    ]);
}

// ---- the icon ----------------------------------------------------------------------------
// Drawn in a unit square (x right, y down), full bleed so a phone may round or cut its
// corners: everything that matters sits inside the central circle a mask keeps.

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const clamp01 = (v) => Math.min(1, Math.max(0, v));

// A regular pentagon's corners around (cx, cy), radius r, turned by `turn` radians.
function pentagon(cx, cy, r, turn) {
    const corners = [];
    for (let i = 0; i < 5; ++i) {
        const a = turn + (i * 2 * Math.PI) / 5 - Math.PI / 2;
        corners.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    }
    return corners;
}

function inside(poly, x, y) {
    let odd = false;
    for (let i = 0, j = poly.length - 1; i < poly.length; j = i++) {
        const [xi, yi] = poly[i], [xj, yj] = poly[j];
        if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) odd = !odd;
    }
    return odd;
}

// Whether (x, y) is inside a rounded rectangle.
function inRoundedBox(x, y, x0, y0, x1, y1, r) {
    const qx = Math.max(x0 + r - x, 0, x - (x1 - r)), qy = Math.max(y0 + r - y, 0, y - (y1 - r));
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
}

const ball = { x: 0.56, y: 0.42, r: 0.2 };
const patches = [pentagon(ball.x, ball.y, 0.075, 0)];
for (let i = 0; i < 5; ++i) {
    const a = (i * 2 * Math.PI) / 5 - Math.PI / 2 + Math.PI / 5;
    patches.push(pentagon(ball.x + 0.175 * Math.cos(a), ball.y + 0.175 * Math.sin(a), 0.07,
                          a + Math.PI / 2));
}

function iconColour(x, y) {
    // Felt: a deep green with mown stripes and the centre circle's line.
    let c = mix([18, 92, 48], [10, 58, 30], clamp01(Math.hypot(x - 0.5, y - 0.5) * 1.5));
    if (Math.floor(x * 6) % 2 === 0) c = c.map((v) => v * 1.08);
    const line = Math.abs(Math.hypot(x - 0.5, y - 0.52) - 0.33);
    if (line < 0.012) c = mix(c, [232, 240, 232], 0.55);
    // The car's shadow, body, cabin, windows and wheels, in front of the ball to its left.
    if (inRoundedBox(x, y, 0.2, 0.73, 0.64, 0.77, 0.02)) c = mix(c, [0, 0, 0], 0.35);
    for (const wx of [0.3, 0.54])
        if (Math.hypot(x - wx, y - 0.71) < 0.052) return Math.hypot(x - wx, y - 0.71) < 0.022
                                                             ? [190, 190, 196] : [24, 24, 28];
    if (inRoundedBox(x, y, 0.36, 0.54, 0.56, 0.64, 0.035)) {
        if (inRoundedBox(x, y, 0.385, 0.565, 0.535, 0.625, 0.015)) return [150, 205, 240];
        return [214, 40, 40];
    }
    if (inRoundedBox(x, y, 0.2, 0.6, 0.66, 0.72, 0.04)) {
        if (y < 0.625 && x > 0.62) return [255, 236, 140];  // a headlight
        return mix([236, 56, 48], [170, 24, 28], clamp01((y - 0.6) / 0.12));
    }
    // The ball: white leather with black patches, lit from the top left.
    const dx = x - ball.x, dy = y - ball.y, d = Math.hypot(dx, dy);
    if (d < ball.r) {
        const lit = clamp01(1 - 0.55 * Math.hypot(dx / ball.r + 0.45, dy / ball.r + 0.45) * 0.8);
        const base = patches.some((p) => inside(p, x, y)) ? [30, 30, 36] : [250, 250, 246];
        return base.map((v) => v * (0.45 + 0.55 * lit));
    }
    if (Math.hypot(x - ball.x - 0.03, y - ball.y - 0.03) < ball.r + 0.01) c = c.map((v) => v * 0.7);
    return c;
}

function drawIcon(size) {
    const rgba = Buffer.alloc(size * size * 4);
    const n = 4;  // samples a side in each pixel
    for (let py = 0; py < size; ++py)
        for (let px = 0; px < size; ++px) {
            let sum = [0, 0, 0];
            for (let sy = 0; sy < n; ++sy)
                for (let sx = 0; sx < n; ++sx) {
                    const c = iconColour((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
                    sum = sum.map((v, i) => v + c[i]);
                }
            const at = (py * size + px) * 4;
            for (let i = 0; i < 3; ++i) rgba[at + i] = Math.round(Math.min(255, sum[i] / (n * n)));
            rgba[at + 3] = 255;
        }
    return png(size, rgba);
}

// ---- the files ----------------------------------------------------------------------------

// Writes `bytes` to NAME in the build folder unless it already holds them, so an unchanged
// file keeps its time and the service worker's version stays.
function write(name, bytes) {
    const file = path.join(buildDir, name);
    if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
    fs.writeFileSync(file, bytes);
}

// The icons take seconds to draw: drawn again only when this script changes.
for (const size of [192, 512]) {
    const icon = path.join(buildDir, 'icon-' + size + '.png');
    if (!fs.existsSync(icon) || fs.statSync(icon).mtimeMs < fs.statSync(__filename).mtimeMs)
        fs.writeFileSync(icon, drawIcon(size));
}
write('manifest.webmanifest', fs.readFileSync(path.join(sourceDir, 'manifest.webmanifest')));

// What the service worker keeps for offline play; './' is the page as its address names it.
const kept = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
              'icon-192.png', 'icon-512.png'];
const hash = crypto.createHash('sha256');
for (const name of kept) hash.update(name).update(fs.readFileSync(path.join(buildDir, name)));
const version = hash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(sourceDir, 'sw.js'), 'utf8')
                   .replace('@VERSION@', version)
                   .replace('@FILES@', JSON.stringify(['./', ...kept]));
write('sw.js', Buffer.from(worker));

let raw = 0, packed = 0;
for (const name of [...kept, 'sw.js']) {
    if (name.endsWith('.png')) continue;  // already compressed
    const bytes = fs.readFileSync(path.join(buildDir, name));
    const gz = path.join(buildDir, name + '.gz');
    // Rewritten only when the file changed, so repeated builds stay quick.
    if (!fs.existsSync(gz) || fs.statSync(gz).mtimeMs < fs.statSync(path.join(buildDir, name)).mtimeMs)
        fs.writeFileSync(gz, zlib.gzipSync(bytes, { level: 9 }));
    raw += bytes.length;
    packed += fs.statSync(gz).size;
}
console.log('page files: version ' + version + ', ' + (raw / 1e6).toFixed(2) + ' MB, ' +
            (packed / 1e6).toFixed(2) + ' MB compressed');
