// Under node the wasm and the packed assets are found beside spindle.js, wherever it is run from.
if (typeof process === 'object' && typeof window === 'undefined' && typeof __dirname === 'string') {
  var Module = typeof Module !== 'undefined' ? Module : {};
  Module.locateFile = function (name) { return require('path').join(__dirname, name); };
}
