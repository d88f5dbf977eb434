// The adapter against qxemu with the demos of examples/: launch, stops,
// breakpoints by line, stepping, registers, expressions, memory,
// disassembly, the program's output, and the end of the session.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { makeClient, demoLaunch, lineOf, onOwnBoard } = require('./support');

// Only where the program's console output reaches the debugger.
const withConsole = onOwnBoard ? it : it.skip;
// Only where the board takes the host's stop (qxemu's own monitor does).
const withHostStop = onOwnBoard ? it : it.skip;
const withoutHostStop = onOwnBoard ? it.skip : it;

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return e.code !== 'ESRCH';
  }
}

describe('the adapter on qxemu', function () {
  this.timeout(60000);
  let client;
  beforeEach(() => {
    client = makeClient({ timeout: 20000 });
    return client.start();
  });
  afterEach(() => client.stop());

  // Launches with the breakpoints given per file, and waits for the stop.
  async function launchTo(args, reason, location, breakpoints = {}) {
    const started = client.waitForEvent('initialized').then(async () => {
      for (const [file, lines] of Object.entries(breakpoints))
        await client.setBreakpointsRequest({ source: { path: file }, breakpoints: lines.map((line) => ({ line })) });
      return client.configurationDoneRequest();
    });
    await Promise.all([client.initializeRequest().then(() => client.launchRequest(args)), started,
      client.assertStoppedLocation(reason, location)]);
  }

  // The assembler demo launched and stopped on entry: its source's path.
  async function enterAsm() {
    const args = demoLaunch('asm', { stopOnEntry: true });
    const hello = path.join(args.cwd, 'hello.asm');
    await launchTo(args, 'entry', { path: hello, line: lineOf(hello, 'start:') });
    return hello;
  }

  // Resolves once the program's output so far holds the text.
  function untilOutput(text) {
    let seen = '';
    return new Promise((resolve) => {
      const take = (event) => {
        if (event.body.category !== 'stdout') return;
        seen += event.body.output;
        if (seen.includes(text)) {
          client.removeListener('output', take);
          resolve();
        }
      };
      client.on('output', take);
    });
  }

  const frame0 = async () => (await client.stackTraceRequest({ threadId: 1 })).body.stackFrames[0];

  it('stops on entry at the first line, on a thread named after the board', async () => {
    await enterAsm();
    const threads = await client.threadsRequest();
    assert.strictEqual(threads.body.threads.length, 1);
    // Named as the board names itself in its status reply.
    assert.match(threads.body.threads[0].name, onOwnBoard ? /qxemu/i : /\S/);
  });

  it('stops at a breakpoint on an assembler line and reports a line without code unverified', async () => {
    const args = demoLaunch('asm', { stopOnEntry: true });
    const hello = path.join(args.cwd, 'hello.asm');
    const callLine = lineOf(hello, 'call    puts');
    const blank = lineOf(hello, 'org     0100h') - 1;
    const started = client.waitForEvent('initialized').then(async () => {
      const set = await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [{ line: blank }, { line: callLine }] });
      const [moved, good] = set.body.breakpoints;
      assert.strictEqual(good.verified, true);
      assert.strictEqual(good.line, callLine);
      assert.strictEqual(moved.verified, false);
      assert.match(moved.message, /no code/);
      return client.configurationDoneRequest();
    });
    await Promise.all([client.initializeRequest().then(() => client.launchRequest(args)), started,
      client.assertStoppedLocation('entry', { path: hello, line: lineOf(hello, 'start:') })]);
    await Promise.all([client.continueRequest({ threadId: 1 }),
      client.assertStoppedLocation('breakpoint', { path: hello, line: callLine })]);
  });

  it('stops at a breakpoint on a C line, steps over three lines, into a routine (its caller on the stack) and out', async () => {
    const args = demoLaunch('c');
    const main = path.join(args.cwd, 'main.c');
    const first = lineOf(main, 'total = 0;');
    await launchTo(args, 'breakpoint', { path: main, line: first }, { [main]: [first] });
    for (const text of ['print_text("Hello', 'for (i = 1', 'total += square(i)'])
      await Promise.all([client.nextRequest({ threadId: 1 }), client.assertStoppedLocation('step', { path: main, line: lineOf(main, text) })]);
    await Promise.all([client.stepInRequest({ threadId: 1 }),
      client.assertStoppedLocation('step', { path: main, line: lineOf(main, 'static unsigned int square') })]);
    // Its caller, at the line of the call.
    const frames = (await client.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.ok(frames.length >= 2, JSON.stringify(frames));
    assert.strictEqual(frames[1].source.path, main);
    assert.strictEqual(frames[1].line, lineOf(main, 'total += square(i)'));
    await Promise.all([client.stepOutRequest({ threadId: 1 }),
      client.assertStoppedLocation('step', { path: main, line: lineOf(main, 'total += square(i)') })]);
  });

  it('shows the registers, and moves the PC when it is set', async () => {
    const hello = await enterAsm();
    const scopes = await client.scopesRequest({ frameId: (await frame0()).id });
    const registers = scopes.body.scopes.find((s) => s.name === 'Registers');
    const vars = (await client.variablesRequest({ variablesReference: registers.variablesReference })).body.variables;
    const value = (name) => vars.find((v) => v.name === name).value;
    assert.strictEqual(value('PC'), '0100');
    assert.match(value('FL'), /^[SZ?H?VNC.]{8}$/);
    assert.ok(vars.some((v) => v.name === "HL'"));
    const set = await client.setVariableRequest({ variablesReference: registers.variablesReference, name: 'PC', value: '114' });
    assert.strictEqual(set.body.value, '0114');
    const top = await frame0();
    assert.strictEqual(top.line, lineOf(hello, 'ld      a, (count)') + 5);  // the second "ld a, (count)"
  });

  it('evaluates a symbol expression and reads the program data there', async () => {
    const hello = await enterAsm();
    const value = await client.evaluateRequest({ expression: 'hello+1', context: 'watch' });
    assert.strictEqual(value.body.result, '0134');
    const data = await client.send('readMemory', { memoryReference: '0x0133', count: 6 });
    assert.strictEqual(Buffer.from(data.body.data, 'base64').toString(), 'Hello ');
    assert.strictEqual(data.body.address, '0x0133');
  });

  it('disassembles around the PC with symbols and source lines', async () => {
    const hello = await enterAsm();
    const { body } = await client.send('disassemble', { memoryReference: '0x0107', instructionOffset: -1, instructionCount: 4, resolveSymbols: true });
    const [before, again, inc] = body.instructions;
    assert.strictEqual(body.instructions.length, 4);
    assert.strictEqual(before.address, '0x0104');
    assert.strictEqual(again.address, '0x0107');
    assert.strictEqual(again.symbol, 'again');
    assert.match(again.instruction, /^LD\s+A,\s*\(count\)/i);
    assert.strictEqual(again.line, lineOf(hello, 'again:'));
    assert.strictEqual(again.location.path, hello);
    assert.match(inc.instruction, /^INC\s+A/i);
  });

  withConsole('passes the program output on as stdout', async () => {
    const args = demoLaunch('asm');
    await Promise.all([client.configurationSequence(), client.launch(args), client.assertOutput('stdout', 'Hello 1')]);
  });

  // The demo's HALT at done becomes a NOP: with the JR after it, a program
  // that runs until stopped.
  async function loopAtDone() {
    const hello = await enterAsm();
    const written = await client.send('writeMemory', { memoryReference: 'done', data: Buffer.from([0]).toString('base64') });
    assert.strictEqual(written.body.bytesWritten, 1);
    return hello;
  }

  withConsole('pauses a run with the host stop, and names an NMI', async () => {
    const processEvent = client.waitForEvent('process');
    const hello = await loopAtDone();
    // The last line printed, the program is in its loop.
    await Promise.all([client.continueRequest({ threadId: 1 }), untilOutput('Hello 5')]);
    const paused = client.waitForEvent('stopped');
    await client.pauseRequest({ threadId: 1 });
    assert.strictEqual((await paused).body.reason, 'pause');
    const top = await frame0();
    assert.strictEqual(top.source.path, hello);
    assert.ok([lineOf(hello, 'done:'), lineOf(hello, 'jr      done')].includes(top.line), `line ${top.line}`);
    const pid = (await processEvent).body.systemProcessId;
    const stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    // qxemu's NMI, until the run it stops has begun.
    const nmi = setInterval(() => process.kill(pid, 'SIGUSR1'), 100);
    const event = await stopped.finally(() => clearInterval(nmi));
    assert.strictEqual(event.body.reason, 'exception');
    assert.strictEqual(event.body.description, 'NMI');
  });

  withConsole('says the program has exited when qxemu ends under a run', async () => {
    const processEvent = client.waitForEvent('process');
    await loopAtDone();
    const pid = (await processEvent).body.systemProcessId;
    const exited = client.waitForEvent('exited');
    const terminated = client.waitForEvent('terminated');
    await Promise.all([client.continueRequest({ threadId: 1 }), untilOutput('Hello 5')]);
    process.kill(pid, 'SIGKILL');
    assert.strictEqual((await exited).body.exitCode, 128 + 9);
    await terminated;
  });

  it('steps one instruction of a C line when asked to', async () => {
    const args = demoLaunch('c');
    const main = path.join(args.cwd, 'main.c');
    const first = lineOf(main, 'total = 0;');
    await launchTo(args, 'breakpoint', { path: main, line: first }, { [main]: [first] });
    const before = (await frame0()).instructionPointerReference;
    await Promise.all([client.nextRequest({ threadId: 1, granularity: 'instruction' }),
      client.assertStoppedLocation('step', { path: main, line: first })]);
    assert.notStrictEqual((await frame0()).instructionPointerReference, before);
  });

  withoutHostStop('says how to stop a board that does not take the host\'s stop, and pauses once it is stopped', async () => {
    const processEvent = client.waitForEvent('process');
    await loopAtDone();
    const pid = (await processEvent).body.systemProcessId;
    await client.continueRequest({ threadId: 1 });
    await assert.rejects(client.pauseRequest({ threadId: 1 }), /does not take a stop from the host; stop it with its NMI or reset button/);
    await assert.rejects(client.nextRequest({ threadId: 1 }), /next: the target runs on/);
    process.kill(pid, 'SIGUSR1');  // the board's NMI button
    const stopped = client.waitForEvent('stopped');
    await client.pauseRequest({ threadId: 1 });
    assert.strictEqual((await stopped).body.description, 'NMI');
  });

  withHostStop('takes breakpoints sent while the target runs at its next stop', async () => {
    const hello = await loopAtDone();
    await client.continueRequest({ threadId: 1 });
    const set = await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [{ line: lineOf(hello, 'done:') }] });
    assert.strictEqual(set.body.breakpoints[0].verified, true);
    await Promise.all([client.pauseRequest({ threadId: 1 }), client.waitForEvent('stopped')]);
    await Promise.all([client.continueRequest({ threadId: 1 }),
      client.assertStoppedLocation('breakpoint', { path: hello, line: lineOf(hello, 'done:') })]);
  });

  it('stops at function and instruction breakpoints', async () => {
    const hello = await enterAsm();
    const fn = await client.send('setFunctionBreakpoints', { breakpoints: [{ name: 'puts' }, { name: 'nosuch' }] });
    assert.deepStrictEqual(fn.body.breakpoints.map((b) => b.verified), [true, false]);
    assert.match(fn.body.breakpoints[1].message, /No such symbol/);
    let stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    assert.strictEqual((await stopped).body.reason, 'function breakpoint');
    assert.strictEqual((await frame0()).line, lineOf(hello, 'puts:   ld'));
    await client.send('setFunctionBreakpoints', { breakpoints: [] });
    await client.send('setInstructionBreakpoints', { breakpoints: [{ instructionReference: '0x0119' }] });
    stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    assert.strictEqual((await stopped).body.reason, 'instruction breakpoint');
    assert.strictEqual((await frame0()).instructionPointerReference, '0x0119');
  });

  it('runs command lines in the Debug Console, with their messages and the watches', async () => {
    const hello = await enterAsm();
    await Promise.all([client.evaluateRequest({ expression: 'Value count', context: 'repl' }),
      client.assertOutput('console', 'Value is 013D hex')]);
    await client.evaluateRequest({ expression: 'Watch count 1 u', context: 'repl' });
    await assert.rejects(client.evaluateRequest({ expression: 'Frobnicate', context: 'repl' }), /Unknown command/i);
    const scopes = await client.scopesRequest({ frameId: (await frame0()).id });
    const watches = scopes.body.scopes.find((s) => s.name === 'Watches');
    const vars = (await client.variablesRequest({ variablesReference: watches.variablesReference })).body.variables;
    assert.deepStrictEqual(vars.map((v) => [v.name, v.value]), [['count', '0.']]);
    const sources = await client.send('loadedSources', {});
    assert.deepStrictEqual(sources.body.sources.map((s) => s.path), [hello]);
  });

  it('reports the stops of Step and Go typed in the Debug Console, and ends at Quit', async () => {
    const hello = await enterAsm();
    await Promise.all([client.evaluateRequest({ expression: 'Step', context: 'repl' }),
      client.assertStoppedLocation('step', { path: hello, line: lineOf(hello, 'xor     a') })]);
    await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [{ line: lineOf(hello, 'done:') }] });
    await Promise.all([client.evaluateRequest({ expression: 'Go', context: 'repl' }),
      client.assertStoppedLocation('breakpoint', { path: hello, line: lineOf(hello, 'done:') })]);
    await Promise.all([client.evaluateRequest({ expression: 'Quit', context: 'repl' }), client.waitForEvent('terminated')]);
  });

  it('tells of the breakpoints set and taken out in the Debug Console, and of their hits', async () => {
    const hello = await enterAsm();
    const told = [];
    client.on('breakpoint', (event) => told.push(event.body));
    const [made] = await Promise.all([client.waitForEvent('breakpoint'),
      client.evaluateRequest({ expression: 'B again', context: 'repl' })]);
    assert.strictEqual(made.body.reason, 'new');
    const { id } = made.body.breakpoint;
    assert.strictEqual(made.body.breakpoint.verified, true);
    assert.strictEqual(made.body.breakpoint.source.path, hello);
    assert.strictEqual(made.body.breakpoint.line, lineOf(hello, 'again:'));
    const [stopped] = await Promise.all([client.waitForEvent('stopped'), client.continueRequest({ threadId: 1 })]);
    assert.strictEqual(stopped.body.reason, 'breakpoint');
    assert.deepStrictEqual(stopped.body.hitBreakpointIds, [id]);
    assert.strictEqual((await frame0()).line, lineOf(hello, 'again:'));

    // As an editor does with the breakpoint it was told of: adds it to the
    // file's list.  It stays the one breakpoint, with no more events.
    const doneLine = lineOf(hello, 'done:');
    const set = await client.setBreakpointsRequest({ source: { path: hello },
      breakpoints: [{ line: lineOf(hello, 'again:') }, { line: doneLine }] });
    const [again, done] = set.body.breakpoints;
    assert.strictEqual(again.id, id);
    await client.threadsRequest();
    assert.deepStrictEqual(told.map((b) => b.reason), ['new']);

    told.length = 0;
    await client.evaluateRequest({ expression: 'B -', context: 'repl' });
    await client.threadsRequest();
    assert.deepStrictEqual(told.map((b) => [b.reason, b.breakpoint.id]).sort(), [['removed', id], ['removed', done.id]].sort());
  });

  it('tells of the breakpoints the launch\'s command files set', async () => {
    const args = demoLaunch('asm', { stopOnEntry: true });
    fs.writeFileSync(path.join(args.cwd, 'breaks.cmd'), 'B done\n');
    args.commandFiles = [...args.commandFiles, 'breaks.cmd'];
    const hello = path.join(args.cwd, 'hello.asm');
    const made = client.waitForEvent('breakpoint');
    await launchTo(args, 'entry', { path: hello, line: lineOf(hello, 'start:') });
    assert.strictEqual((await made).body.reason, 'new');
    assert.strictEqual((await made).body.breakpoint.line, lineOf(hello, 'done:'));
  });

  it('answers arguments of the wrong type with an error and stays up', async () => {
    const hello = await enterAsm();
    await assert.rejects(client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [{ line: 'x' }] }),
      /setBreakpoints: malformed arguments/);
    await assert.rejects(client.send('readMemory', { memoryReference: 'nosuchsymbol', count: 4 }), /readMemory: bad memory reference/);
    await assert.rejects(client.send('writeMemory', { memoryReference: '0x100', data: '!!' }), /not base64/);
    await assert.rejects(client.setVariableRequest({ variablesReference: 1, name: 'XY', value: '1' }), /no register XY/);
    assert.strictEqual((await client.threadsRequest()).body.threads.length, 1);
  });

  // The demo's pass number, in count.
  async function passNow() {
    const data = await client.send('readMemory', { memoryReference: 'count', count: 1 });
    return Buffer.from(data.body.data, 'base64')[0];
  }

  // Continues to the next stop, which must be at the line with the reason.
  function continueTo(reason, hello, text) {
    return Promise.all([client.continueRequest({ threadId: 1 }),
      client.assertStoppedLocation(reason, { path: hello, line: lineOf(hello, text) })]);
  }

  it('stops at a conditional breakpoint on the pass where its condition holds, and no other', async () => {
    const hello = await enterAsm();
    const set = await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [
      { line: lineOf(hello, 'ld      hl, hello'), condition: '[count] = 3' }, { line: lineOf(hello, 'done:') }] });
    assert.deepStrictEqual(set.body.breakpoints.map((b) => b.verified), [true, true]);
    await continueTo('breakpoint', hello, 'ld      hl, hello');
    assert.strictEqual(await passNow(), 3);
    await continueTo('breakpoint', hello, 'done:');
    assert.strictEqual(await passNow(), 5);
  });

  it('counts the hits of a hit condition in decimal', async () => {
    const hello = await enterAsm();
    await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [{ line: lineOf(hello, 'done:') }] });
    // puts loops at its label once a character, ten times a pass ("Hello "
    // and CR LF, each with its NUL): the 25th hit is in the third pass, the
    // 37th (25 read as hex) in the fourth.
    const fn = await client.send('setFunctionBreakpoints', { breakpoints: [{ name: 'puts', hitCondition: '25' }] });
    assert.strictEqual(fn.body.breakpoints[0].verified, true);
    await continueTo('function breakpoint', hello, 'puts:   ld');
    assert.strictEqual(await passNow(), 3);
    // And on every hit after it.
    await continueTo('function breakpoint', hello, 'puts:   ld');
    assert.strictEqual(await passNow(), 3);
    await client.send('setFunctionBreakpoints', { breakpoints: [] });
    await continueTo('breakpoint', hello, 'done:');
  });

  it('stops on every n-th pass with a hit condition %n', async () => {
    const hello = await enterAsm();
    await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [
      { line: lineOf(hello, 'ld      hl, hello'), hitCondition: '%2' }, { line: lineOf(hello, 'done:') }] });
    for (const pass of [2, 4]) {
      await continueTo('breakpoint', hello, 'ld      hl, hello');
      assert.strictEqual(await passNow(), pass);
    }
    await continueTo('breakpoint', hello, 'done:');
  });

  it('prints a logpoint\'s line with its values on each pass and never stops there', async () => {
    const hello = await enterAsm();
    const lines = [];
    const take = (event) => {
      if (event.body.category === 'console') lines.push(...event.body.output.split('\n').filter((l) => l.startsWith('pass')));
    };
    client.on('output', take);
    await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [
      { line: lineOf(hello, 'ld      hl, hello'), logMessage: 'pass {[count]:u} "of" {{5}}' }, { line: lineOf(hello, 'done:') }] });
    await continueTo('breakpoint', hello, 'done:');
    client.removeListener('output', take);
    assert.deepStrictEqual(lines, [1, 2, 3, 4, 5].map((n) => `pass ${n}. "of" {5}`));
  });

  it('sends a logpoint\'s line while the run goes on', async () => {
    const hello = await loopAtDone();
    const last = new Promise((resolve) => client.on('output', (event) => {
      if (event.body.category === 'console' && event.body.output.includes('last pass')) resolve();
    }));
    await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [
      { line: lineOf(hello, 'ld      hl, newline'), logMessage: 'last pass', condition: '[count] = 5' }] });
    // It logs once; the program then loops at done until the session ends.
    await client.continueRequest({ threadId: 1 });
    await last;
  });

  it('reports a breakpoint whose condition, hit count or log text is wrong unverified, with the reason', async () => {
    const hello = await enterAsm();
    const line = lineOf(hello, 'ld      hl, hello');
    const set = await client.setBreakpointsRequest({ source: { path: hello }, breakpoints: [
      { line, condition: '[count] = = 3' }, { line, hitCondition: '0x10' }, { line, logMessage: 'pass {[count]' },
      { line: lineOf(hello, 'done:') }] });
    const [condition, count, log, done] = set.body.breakpoints;
    assert.strictEqual(condition.verified, false);
    assert.match(condition.message, /^Condition: /);
    assert.strictEqual(count.verified, false);
    assert.match(count.message, /bad hit count '0x10'/);
    assert.strictEqual(log.verified, false);
    assert.match(log.message, /^Log message: /);
    assert.strictEqual(done.verified, true);
    // None of them is in the way.
    await continueTo('breakpoint', hello, 'done:');
    const ins = await client.send('setInstructionBreakpoints', { breakpoints: [{ instructionReference: '0x0100', condition: 'A <' }] });
    assert.strictEqual(ins.body.breakpoints[0].verified, false);
  });

  it('ends qxemu on disconnect', async () => {
    const processEvent = client.waitForEvent('process');
    await enterAsm();
    const pid = (await processEvent).body.systemProcessId;
    assert.ok(alive(pid));
    await client.disconnectRequest({});
    assert.ok(!alive(pid), 'qxemu still runs');
    client.stop = async () => {};  // the adapter has ended with its session
  });
});

describe('the adapter starting and ending a session', function () {
  this.timeout(60000);
  const { runRaw, request } = require('./support');
  const cp = require('child_process');

  it('ends the board when its input closes, as at a disconnect', async () => {
    const args = demoLaunch('asm', { stopOnEntry: true });
    const { code, messages } = await runRaw(Buffer.concat([request(1, 'initialize', {}), request(2, 'launch', args)]));
    assert.strictEqual(code, 0);
    const launched = messages.find((m) => m.command === 'launch');
    assert.strictEqual(launched.success, true, launched.message);
    const pid = messages.find((m) => m.event === 'process').body.systemProcessId;
    assert.ok(!alive(pid), 'qxemu still runs');
  });

  // Each start that cannot work says why, with the attribute or the link's own words.
  const failures = [
    ['launch', () => demoLaunch('asm', { qxemuArgs: ['--no-such-option'] }), /^launch: qxemu ended \(exit status \d+\) before its link was ready: .*--no-such-option/],
    ['launch', () => demoLaunch('asm', { program: 'missing.bin' }), /^launch: attribute 'program': cannot read missing\.bin: No such file or directory/],
    ['launch', () => demoLaunch('asm', { loadAddress: undefined }), /^launch: attribute 'program': hello\.bin is neither Intel HEX nor S-records; give 'loadAddress'/],
    ['launch', () => demoLaunch('asm', { commandFiles: ['hello.cmd', 'nothere.cmd'] }), /^launch: attribute 'commandFiles': cannot read nothere\.cmd/],
    ['launch', () => demoLaunch('asm', { loadAddress: 0xfff0 }), /^launch: attribute 'program': hello\.bin \(62 bytes\) does not fit below FFFF from FFF0/],
    ['launch', () => {
      const args = demoLaunch('c');
      require('fs').copyFileSync(path.join(args.cwd, 'prog.ihx'), path.join(args.cwd, 'prog copy.ihx'));
      return { ...args, program: 'prog copy.ihx' };
    }, /^launch: attribute 'program': "prog copy\.ihx" has a blank in its name, which Load cannot take/],
    ['launch', () => demoLaunch('asm', { startAddress: 'nosuchlabel' }), /^launch: attribute 'startAddress': /],
    ['launch', () => demoLaunch('asm', { cwd: '/nonexistent-folder' }), /^launch: attribute 'cwd': no such folder: \/nonexistent-folder/],
    ['attach', () => ({ device: '/dev/null' }), /^attach: Can't init comm port: \/dev\/null: not a serial device/],
    ['attach', () => ({ device: '/nonexistent/ttyUSB9' }), /^attach: Can't init comm port: \/nonexistent\/ttyUSB9: No such file or directory/],
  ];
  for (const [kind, args, expected] of failures) {
    it(`answers a ${kind} that cannot start: ${expected.source.slice(0, 60)}`, async () => {
      const client = makeClient({ timeout: 30000 });
      await client.start();
      try {
        await client.initializeRequest();
        await assert.rejects(client.send(kind, args()), (e) => expected.test(e.message) || assert.fail(e.message));
      } finally {
        await client.stop();
      }
    });
  }

  it('answers an attach to a board that does not answer with the link\'s error', async () => {
    const dir = require('fs').mkdtempSync(require('path').join(require('os').tmpdir(), 'quarx-dap-silent-'));
    const link = path.join(dir, 'link');
    const board = cp.spawn(process.env.QXEMU || 'qxemu', [link], { stdio: 'ignore' });
    const client = makeClient({ timeout: 50000 });
    try {
      while (!require('fs').existsSync(link)) await new Promise((r) => setTimeout(r, 10));
      process.kill(board.pid, 'SIGSTOP');  // there, but silent
      await client.start();
      await client.initializeRequest();
      await assert.rejects(client.attachRequest({ device: link }), new RegExp(`^Error: attach: No response from target on ${link}`));
    } finally {
      await client.stop();
      board.kill('SIGKILL');
      require('fs').rmSync(dir, { recursive: true, force: true });
    }
  });
});
