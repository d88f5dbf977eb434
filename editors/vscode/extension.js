// Starts the debug adapter for sessions of type `quarx`: the quarx program
// of the `quarx.path` setting, run as `quarx --dap`, talking over its
// standard input and output.
'use strict';

const vscode = require('vscode');

function activate(context) {
  const factory = {
    createDebugAdapterDescriptor(session) {
      const path = vscode.workspace.getConfiguration('quarx', session.workspaceFolder).get('path') || 'quarx';
      return new vscode.DebugAdapterExecutable(path, ['--dap']);
    },
  };
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('quarx', factory));
}

function deactivate() {}

module.exports = { activate, deactivate };
