// Starts `velkan --lsp` for xBase files; the server does the rest.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('velkan').get('path') || 'velkan';
  client = new LanguageClient(
    'velkan',
    'VELKAN',
    { command, args: ['--lsp'] },
    { documentSelector: [{ scheme: 'file', language: 'xbase' }] }
  );
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
