// The extension's package.json: what it contributes, and that its
// configuration schema is a valid JSON schema which the snippets and the
// initial configuration themselves satisfy.
'use strict';

const assert = require('assert');
const Ajv = require('ajv');
const fs = require('fs');
const path = require('path');
const manifest = require('../package.json');

const debuggerEntry = manifest.contributes.debuggers.find((d) => d.type === 'quarx');

// A snippet body's values are written "^\"...\"" so that VS Code puts the
// string in without quotes (for ${workspaceFolder} and the like).
function snippetValue(value) {
  if (typeof value === 'string' && value.startsWith('^"') && value.endsWith('"'))
    return JSON.parse(value.slice(1).replace(/\\\$/g, '$'));
  if (Array.isArray(value)) return value.map(snippetValue);
  if (value && typeof value === 'object')
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, snippetValue(v)]));
  return value;
}

describe('package.json', () => {
  it('contributes the quarx debugger, its breakpoint languages and the path setting', () => {
    assert.ok(debuggerEntry, 'no debugger of type quarx');
    const languages = manifest.contributes.breakpoints.map((b) => b.language);
    for (const language of ['z80', 'asm', 'c']) assert.ok(languages.includes(language), language);
    assert.strictEqual(manifest.contributes.configuration.properties['quarx.path'].default, 'quarx');
    assert.ok(manifest.activationEvents.includes('onDebugResolve:quarx'));
    assert.strictEqual(manifest.main, './extension.js');
  });

  for (const request of ['launch', 'attach']) {
    it(`gives ${request} a schema that the snippets and initial configurations satisfy`, () => {
      const ajv = new Ajv({ strict: true, allErrors: true, strictTypes: false });
      const schema = { type: 'object', ...debuggerEntry.configurationAttributes[request] };
      const validate = ajv.compile(schema);
      const examples = [
        ...debuggerEntry.configurationSnippets.map((s) => snippetValue(s.body)),
        ...debuggerEntry.initialConfigurations,
      ].filter((c) => c.request === request);
      assert.ok(examples.length > 0, `no ${request} example`);
      for (const example of examples)
        assert.ok(validate(example), `${example.name}: ${ajv.errorsText(validate.errors)}`);
      for (const [name, attribute] of Object.entries(schema.properties))
        assert.ok(attribute.description, `${request}.${name} has no description`);
    });
  }
});

// The launch.json examples of the README's VS Code section: its indented
// blocks that are JSON objects.
function readmeConfigurations() {
  const readme = fs.readFileSync(path.join(__dirname, '../../../README.md'), 'utf8');
  const section = readme.split(/^## /m).find((s) => s.startsWith('VS Code'));
  const blocks = [];
  let block = null;
  for (const line of section.split('\n')) {
    if (line.startsWith('    ')) {
      if (block !== null || line.startsWith('    {')) block = (block || '') + line + '\n';
    } else if (line.trim() !== '' && block !== null) {
      blocks.push(JSON.parse(block));
      block = null;
    }
  }
  if (block !== null) blocks.push(JSON.parse(block));
  return blocks.flatMap((b) => b.configurations || [b]);
}

describe('the README', () => {
  it('gives launch and attach examples that the schema takes', () => {
    const ajv = new Ajv({ strict: true, allErrors: true, strictTypes: false });
    const examples = readmeConfigurations();
    assert.deepStrictEqual(examples.map((e) => e.request).sort(), ['attach', 'launch', 'launch']);
    for (const example of examples) {
      const validate = ajv.compile({ type: 'object', ...debuggerEntry.configurationAttributes[example.request] });
      assert.ok(validate(example), `${example.name}: ${ajv.errorsText(validate.errors)}`);
      assert.strictEqual(example.type, 'quarx');
    }
  });

  it('names the package that make vsix builds, of the program\'s version', () => {
    const readme = fs.readFileSync(path.join(__dirname, '../../../README.md'), 'utf8');
    assert.ok(readme.includes(`build/${manifest.name}-${manifest.version}.vsix`));
    const cmake = fs.readFileSync(path.join(__dirname, '../../../CMakeLists.txt'), 'utf8');
    const version = /project\(quarx VERSION ([0-9.]+)/.exec(cmake)[1];
    assert.ok(manifest.version.startsWith(`${version}.`), `${manifest.version} is not quarx ${version}`);
  });
});

module.exports = { debuggerEntry };
