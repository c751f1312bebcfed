#!/usr/bin/env node
// The npm package cfb as a third-party reader and writer of compound files.
//   node cfb_tool.js dump FILE        one line per element, sorted: "path/" or "path size sha1"
//   node cfb_tool.js make FILE DIR    a compound file holding DIR's files and folders
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const CFB = require('cfb');

function dump(file) {
  const doc = CFB.read(fs.readFileSync(file), { type: 'buffer' });
  const root = doc.FullPaths[0];
  const lines = [];
  doc.FileIndex.forEach((entry, i) => {
    if (i === 0 || entry.name === '\u0001Sh33tJ5') return;
    const name = doc.FullPaths[i].slice(root.length).replace(/\/$/, '');
    if (entry.type === 1) {
      lines.push(name + '/');
    } else if (entry.type === 2) {
      const data = Buffer.from(entry.content || []);
      const sha1 = crypto.createHash('sha1').update(data).digest('hex');
      lines.push(`${name} ${data.length} ${sha1}`);
    }
  });
  lines.sort();
  for (const line of lines) console.log(line);
}

function make(file, dir) {
  const doc = CFB.utils.cfb_new();
  const walk = (folder, prefix) => {
    for (const name of fs.readdirSync(folder).sort()) {
      const full = path.join(folder, name);
      if (fs.statSync(full).isDirectory()) {
        CFB.utils.cfb_add(doc, prefix + name + '/', null);
        walk(full, prefix + name + '/');
      } else {
        CFB.utils.cfb_add(doc, prefix + name, fs.readFileSync(full));
      }
    }
  };
  walk(dir, '/');
  // cfb keeps a placeholder stream of its own unless told not to.
  CFB.utils.cfb_del(doc, '/\u0001Sh33tJ5');
  fs.writeFileSync(file, CFB.write(doc, { type: 'buffer' }));
}

const [command, file, dir] = process.argv.slice(2);
if (command === 'dump') dump(file);
else if (command === 'make') make(file, dir);
else {
  console.error('usage: cfb_tool.js dump FILE | make FILE DIR');
  process.exit(2);
}
