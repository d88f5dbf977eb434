// The adapter as a protocol server, before any target: its answer to
// initialize, bad input that it survives, and launch attributes it refuses
// by name.
'use strict';

const assert = require('assert');
const Ajv = require('ajv');
const { makeClient, frame, request, runRaw } = require('./support');
const { debuggerEntry } = require('./manifest.test');

describe('the adapter before a target', function () {
  let client;
  beforeEach(() => {
    client = makeClient();
    return client.start();
  });
  afterEach(() => client.stop());

  it('answers initialize with its capabilities, and a second initialize with an error', async () => {
    const response = await client.initializeRequest();
    assert.strictEqual(response.success, true);
    for (const capability of ['supportsConfigurationDoneRequest', 'supportsFunctionBreakpoints',
      'supportsInstructionBreakpoints', 'supportsSetVariable', 'supportsEvaluateForHovers',
      'supportsReadMemoryRequest', 'supportsWriteMemoryRequest', 'supportsDisassembleRequest',
      'supportsLoadedSourcesRequest', 'supportsSteppingGranularity', 'supportsTerminateRequest'])
      assert.strictEqual(response.body[capability], true, capability);
    await assert.rejects(client.initializeRequest(), /initialize: the session is already initialized/);
  });

  it('refuses launch before initialize', async () => {
    await assert.rejects(client.launchRequest({}), /launch: send initialize first/);
  });

  // For each attribute the schema offers, a value its schema refuses: the
  // adapter and the schema know the same attributes.
  const ajv = new Ajv({ strictTypes: false });
  const wrongValue = (attribute) =>
    [17, 'x', true, [7], 70000, { a: 1 }].find((value) => !ajv.validate(attribute, value));
  for (const request of ['launch', 'attach']) {
    const { properties, required = [] } = debuggerEntry.configurationAttributes[request];
    const good = request === 'attach' ? { device: '/dev/null' } : {};
    for (const [name, attribute] of Object.entries(properties)) {
      it(`answers ${request} with a wrong '${name}' by naming it`, async () => {
        await client.initializeRequest();
        const args = { ...good, program: 'prog.ihx', [name]: wrongValue(attribute) };
        await assert.rejects(client.send(request, args), new RegExp(`^Error: ${request}: attribute '${name}' `));
      });
    }
    for (const name of required) {
      it(`answers ${request} without '${name}' by naming it`, async () => {
        await client.initializeRequest();
        await assert.rejects(client.send(request, {}), new RegExp(`${request}: attribute '${name}' is required`));
      });
    }
  }
});

describe('the adapter on malformed input', () => {
  it('answers every bad message and goes on to the good ones', async () => {
    const { code, messages } = await runRaw(Buffer.concat([
      frame('{"seq":1,"type":"request","command":'),
      Buffer.from('Content-Type: text\r\nno colon here\r\n\r\n'),
      request(2, 'nosuchrequest', {}),
      frame('[]'),
      request(3, 'initialize', { adapterID: 'quarx' }),
    ]));
    assert.strictEqual(code, 0);
    const summary = messages.map((m) => (m.type === 'event' ? `event ${m.event}` : `${m.request_seq} ${m.success} ${m.message || ''}`));
    assert.deepStrictEqual(summary, [
      '0 false Malformed request: the message is not valid JSON',
      'event output',
      "2 false Unknown request 'nosuchrequest'",
      '0 false Malformed request: the message is not a JSON object',
      '3 true ',
    ]);
    assert.match(messages[1].body.output, /bad header line "no colon here"/);
    messages.forEach((m, i) => assert.strictEqual(m.seq, i + 1));
  });

  it('ends quietly when its input closes inside a message', async () => {
    const { code, messages } = await runRaw(Buffer.from('Content-Length: 50\r\n\r\n{"seq":1'));
    assert.strictEqual(code, 0);
    assert.strictEqual(messages.length, 1);
    assert.match(messages[0].body.output, /the input ended 8 bytes into a message of 50/);
  });
});
