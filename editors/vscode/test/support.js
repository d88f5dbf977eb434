// What the adapter's tests share: where the programs are (ctest passes them
// in the environment), a DebugClient on `quarx --dap`, and a raw client for
// bytes that no well-behaved client would send.
'use strict';

const cp = require('child_process');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const QUARX = process.env.QUARX || path.resolve(__dirname, '../../../build/src/quarx');

function makeClient(options = {}) {
  const client = new DebugClient(QUARX, '--dap', 'quarx', { cwd: options.cwd }, !!process.env.QUARX_DAP_STDERR);
  client.defaultTimeout = options.timeout || 10000;
  return client;
}

function frame(body) {
  const bytes = Buffer.from(body, 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`), bytes]);
}

function request(seq, command, args) {
  return frame(JSON.stringify({ seq, type: 'request', command, arguments: args }));
}

// Spawns the adapter, writes `input`, closes its standard input, and gives
// every message it wrote and its exit code.
function runRaw(input) {
  return new Promise((resolve, reject) => {
    const child = cp.spawn(QUARX, ['--dap']);
    const chunks = [];
    child.stdout.on('data', (data) => chunks.push(data));
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, messages: parseFrames(Buffer.concat(chunks)) }));
    child.stdin.end(input);
  });
}

function parseFrames(bytes) {
  const messages = [];
  let at = 0;
  while (at < bytes.length) {
    const headerEnd = bytes.indexOf('\r\n\r\n', at);
    if (headerEnd < 0) throw new Error(`a header without its end: ${bytes.subarray(at).toString()}`);
    const match = /^Content-Length: (\d+)$/.exec(bytes.subarray(at, headerEnd).toString());
    if (!match) throw new Error(`bad header: ${bytes.subarray(at, headerEnd).toString()}`);
    const start = headerEnd + 4;
    const end = start + Number(match[1]);
    if (end > bytes.length) throw new Error('a message cut short');
    messages.push(JSON.parse(bytes.subarray(start, end).toString('utf8')));
    at = end;
  }
  return messages;
}

module.exports = { QUARX, makeClient, frame, request, runRaw };
