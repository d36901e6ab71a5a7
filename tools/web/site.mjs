// Finishes the web build's site: the page, its service worker and its web app manifest, each told
// this build's files by version (a hash of each file's bytes) and size. A file whose bytes change
// gets a new version, and so does the build: browsers that kept the old files take the new ones.
//   node tools/web/site.mjs SITE_DIR [TEMPLATE_DIR]    (templates: engine/platform/web)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The files the page loads or names, kept by the service worker.
export const siteFiles = [
  'flockup.wasm',
  'flockup.js',
  'flockup.data',
  'flockup.data.js',
  'icon.svg',
  'icon-192.png',
  'icon-512.png',
  'apple-touch-icon.png',
  'manifest.webmanifest',
];

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);

function manifest(versionOf) {
  return {
    name: 'Flockup',
    short_name: 'Flockup',
    description: 'Call birds, stack them, fly the course.',
    id: './',
    start_url: './',
    scope: './',
    display: 'fullscreen',
    display_override: ['fullscreen', 'standalone'],
    orientation: 'landscape',
    theme_color: '#7fc8f0',
    background_color: '#7fc8f0',
    icons: [
      { src: versionOf('icon-192.png'), sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: versionOf('icon-512.png'), sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: versionOf('icon.svg'), sizes: 'any', type: 'image/svg+xml' },
    ],
  };
}

// Writes the page, the worker and the manifest into `site`; the build's {version, files}.
export function stamp(site, templates) {
  const files = {};
  const add = (name) => {
    const bytes = fs.readFileSync(path.join(site, name));
    files[name] = { v: hash(bytes), bytes: bytes.length };
  };
  const versionOf = (name) => `${name}?v=${files[name].v}`;
  for (const name of siteFiles) {
    if (name === 'manifest.webmanifest') {
      fs.writeFileSync(path.join(site, name), JSON.stringify(manifest(versionOf), null, 2) + '\n');
    }
    if (!fs.existsSync(path.join(site, name))) throw new Error(`site: ${name} is missing from ${site}`);
    add(name);
  }
  const build = { version: hash(JSON.stringify(files)), files };
  const fill = (template) => {
    const text = fs.readFileSync(path.join(templates, template), 'utf8');
    if (!text.includes('/*@BUILD@*/ null')) throw new Error(`site: ${template} has no place for the build's files`);
    return text.replace('/*@BUILD@*/ null', JSON.stringify(build));
  };
  let page = fill('index.html');
  // What the page names by link is asked for by version too.
  for (const name of Object.keys(files)) {
    page = page.split(`href="${name}"`).join(`href="${versionOf(name)}"`);
  }
  fs.writeFileSync(path.join(site, 'index.html'), page);
  fs.writeFileSync(path.join(site, 'sw.js'), fill('sw.js'));
  return build;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const site = process.argv[2];
  const templates = process.argv[3] || path.join(path.dirname(fileURLToPath(import.meta.url)), '../../engine/platform/web');
  if (!site) {
    console.error('usage: node tools/web/site.mjs SITE_DIR [TEMPLATE_DIR]');
    process.exit(2);
  }
  const build = stamp(site, templates);
  console.log(`site: build ${build.version} in ${site}`);
}
