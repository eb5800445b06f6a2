#!/usr/bin/env node
// Writes Fluent Emoji icons as standalone SVG sprites.
//
//   node tools/emoji/import.mjs <icon>[:<file>] ... [--out DIR] [--size PX]
//
// <icon> is a name from @iconify-json/fluent-emoji (e.g. red-apple); <file> optionally renames the
// output (ewe:sheep writes sheep.svg). PX is the size of the longer side in reference pixels
// (100 px = 1 world unit). Each import adds or replaces its line in DIR/SOURCES.txt.
// Needs `npm install` in tools/emoji once; the written SVGs are committed, so the build never does.

import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const pkgDir = join(here, 'node_modules', '@iconify-json', 'fluent-emoji');

function fail(msg) {
  console.error(`import.mjs: ${msg}`);
  process.exit(1);
}

function parseArgs(argv) {
  const opts = { out: 'assets/sprites/emoji', size: 256, icons: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--out' || a === '--size') {
      if (i + 1 >= argv.length) fail(`${a} needs a value`);
      opts[a.slice(2)] = argv[++i];
    } else if (a === '-h' || a === '--help') {
      console.log('usage: node import.mjs <icon>[:<file>] ... [--out DIR] [--size PX]');
      process.exit(0);
    } else if (a.startsWith('--')) {
      fail(`unknown option ${a}`);
    } else {
      const [icon, file = icon] = a.split(':');
      // Names become file names: keep them to plain lower-case words so nothing escapes --out.
      for (const n of [icon, file]) {
        if (!/^[a-z0-9]+(?:[-_][a-z0-9]+)*$/.test(n)) fail(`bad name "${n}"`);
      }
      opts.icons.push({ icon, file });
    }
  }
  opts.size = Number(opts.size);
  if (!Number.isFinite(opts.size) || opts.size <= 0) fail('--size must be a positive number');
  if (opts.icons.length === 0) fail('no icon names given (see --help)');
  return opts;
}

// Resolves an alias chain to the base icon, merging the alias's own dimensions and flips.
function resolveIcon(set, name) {
  let props = {};
  let flips = { hFlip: false, vFlip: false, rotate: 0 };
  for (let depth = 0; depth < 8; depth++) {
    if (set.icons[name]) {
      const base = set.icons[name];
      const icon = {
        left: set.left ?? 0,
        top: set.top ?? 0,
        width: set.width ?? 16,
        height: set.height ?? 16,
        ...base,
        ...props,
      };
      icon.hFlip = flips.hFlip !== Boolean(base.hFlip);
      icon.vFlip = flips.vFlip !== Boolean(base.vFlip);
      icon.rotate = ((flips.rotate + (base.rotate ?? 0)) % 4 + 4) % 4;
      return icon;
    }
    const alias = set.aliases?.[name];
    if (!alias) return null;
    const { parent, hFlip, vFlip, rotate, ...dims } = alias;
    props = { ...dims, ...props };
    flips = {
      hFlip: flips.hFlip !== Boolean(hFlip),
      vFlip: flips.vFlip !== Boolean(vFlip),
      rotate: flips.rotate + (rotate ?? 0),
    };
    name = parent;
  }
  return null;
}

// Some renderers resolve url(#id) only against definitions they have already seen, so every
// <defs> block is gathered into one at the start of the document.
export function hoistDefs(body) {
  const defs = [];
  const rest = body
    .replace(/<defs\s*\/>/g, '')
    .replace(/<defs(?:\s[^>]*)?>([\s\S]*?)<\/defs>/g, (_, inner) => {
      defs.push(inner);
      return '';
    });
  return { defs: defs.join(''), rest };
}

function num(n) {
  return Number(n.toFixed(4)).toString();
}

export function buildSvg(icon, size) {
  const { defs, rest } = hoistDefs(icon.body);
  const { left, top, width, height } = icon;
  let content = rest;
  const transforms = [];
  if (icon.rotate) {
    // Quarter turns about the view box centre.
    transforms.push(`rotate(${icon.rotate * 90} ${num(left + width / 2)} ${num(top + height / 2)})`);
  }
  if (icon.hFlip || icon.vFlip) {
    const sx = icon.hFlip ? -1 : 1;
    const sy = icon.vFlip ? -1 : 1;
    const tx = icon.hFlip ? 2 * left + width : 0;
    const ty = icon.vFlip ? 2 * top + height : 0;
    transforms.push(`translate(${num(tx)} ${num(ty)}) scale(${sx} ${sy})`);
  }
  if (transforms.length) content = `<g transform="${transforms.join(' ')}">${content}</g>`;
  const turned = icon.rotate % 2 === 1;
  const vw = turned ? height : width;
  const vh = turned ? width : height;
  const scale = size / Math.max(vw, vh);
  const vbLeft = turned ? left + (width - height) / 2 : left;
  const vbTop = turned ? top + (height - width) / 2 : top;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
    `width="${num(vw * scale)}" height="${num(vh * scale)}" ` +
    `viewBox="${num(vbLeft)} ${num(vbTop)} ${num(vw)} ${num(vh)}">` +
    (defs ? `<defs>${defs}</defs>` : '') +
    `${content}</svg>\n`
  );
}

function updateSources(path, entries) {
  const lines = existsSync(path) ? readFileSync(path, 'utf8').split('\n').filter((l) => l.trim()) : [];
  const header = '# file\tsource icon\tpackage\tlicence';
  const byFile = new Map();
  for (const l of lines) {
    if (l.startsWith('#')) continue;
    byFile.set(l.split('\t')[0], l);
  }
  for (const e of entries) byFile.set(e.split('\t')[0], e);
  const body = [...byFile.keys()].sort().map((k) => byFile.get(k));
  writeFileSync(path, [header, ...body].join('\n') + '\n');
}

function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (!existsSync(join(pkgDir, 'icons.json'))) {
    fail(`icon data not found; run "npm install" in ${here}`);
  }
  const set = JSON.parse(readFileSync(join(pkgDir, 'icons.json'), 'utf8'));
  const pkg = JSON.parse(readFileSync(join(pkgDir, 'package.json'), 'utf8'));
  const outDir = resolve(opts.out);
  mkdirSync(outDir, { recursive: true });

  const missing = opts.icons.filter(({ icon }) => !resolveIcon(set, icon)).map(({ icon }) => icon);
  if (missing.length) fail(`unknown icon(s): ${missing.join(', ')}`);

  const entries = [];
  for (const { icon, file } of opts.icons) {
    const svg = buildSvg(resolveIcon(set, icon), opts.size);
    writeFileSync(join(outDir, `${file}.svg`), svg);
    entries.push(`${file}.svg\tfluent-emoji:${icon}\t${pkg.name}@${pkg.version}\t${pkg.license}`);
    console.log(`${file}.svg <- ${icon}`);
  }
  updateSources(join(outDir, 'SOURCES.txt'), entries);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
