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

// The demos of examples/, each built once per run in a scratch folder, the
// way examples/run builds them.
const fs = require('fs');
const os = require('os');
const EXAMPLES = path.resolve(__dirname, '../../../examples');
const built = {};

function buildDemo(name) {
  if (built[name]) return built[name];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `quarx-dap-${name}-`));
  fs.cpSync(path.join(EXAMPLES, name), dir, { recursive: true });
  const converters = process.env.QUARX_BUILD ? path.join(process.env.QUARX_BUILD, 'src/converters/modern') : '';
  cp.execFileSync('make', ['-s', '-C', dir, `QXBIN=${converters}`], { stdio: ['ignore', 'ignore', 'pipe'] });
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  built[name] = dir;
  return dir;
}

// The number of the first line of the file that holds the text.
function lineOf(file, text) {
  const index = fs.readFileSync(file, 'utf8').split('\n').findIndex((l) => l.includes(text));
  if (index < 0) throw new Error(`${text} is not in ${file}`);
  return index + 1;
}

// Launch attributes for the demos, as a user's launch.json gives them.
function demoLaunch(name, extra = {}) {
  const cwd = buildDemo(name);
  const base = name === 'asm'
    ? { program: 'hello.bin', loadAddress: 0x100, commandFiles: ['hello.cmd'] }
    : { program: 'prog.ihx', commandFiles: ['prog.cmd'], startAddress: 0 };
  // QUARX_DAP_BOARD: qxemu's options, separated by blanks, for another
  // board than its own monitor's (a firmware board).
  const board = process.env.QUARX_DAP_BOARD ? { qxemuArgs: process.env.QUARX_DAP_BOARD.split(/\s+/) } : {};
  return { cwd, ...base, ...board, ...extra };
}

// The demos print on qxemu's own console port; a firmware board's console
// is its serial chip, which the program does not drive.
const onOwnBoard = !process.env.QUARX_DAP_BOARD;

module.exports.onOwnBoard = onOwnBoard;
module.exports.buildDemo = buildDemo;
module.exports.lineOf = lineOf;
module.exports.demoLaunch = demoLaunch;
