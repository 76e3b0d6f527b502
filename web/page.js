// The page around the module: starts the game once its files and fonts are in,
// registers the service worker that keeps the game playable offline, and exposes a
// small read-only hook (window.solitaire) that the browser tests read the table from.
'use strict';

var Module = {
  canvas: document.getElementById('canvas'),
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  setStatus: function() {},
  onAbort: function(what) { showStatus('The game stopped: ' + what); },
  onRuntimeInitialized: function() {
    loadFonts().then(function() {
      showStatus('');
      Module.callMain([]);
      window.solitaire.started = performance.now();
    });
  },
};

function showStatus(text) {
  var status = document.getElementById('status');
  status.textContent = text;
  status.style.display = text ? 'flex' : 'none';
}

// The shipped fonts live in the module's files at their desktop paths; each is
// registered under its file name, which the renderer asks for.
function loadFonts() {
  var dir = '/usr/share/fonts/truetype/dejavu/', faces = [];
  ['DejaVuSans', 'DejaVuSans-Bold'].forEach(function(name) {
    try {
      var bytes = Module.FS.readFile(dir + name + '.ttf');
      var face = new FontFace(name, bytes, name.indexOf('Bold') >= 0 ? {weight: 'bold'} : {});
      document.fonts.add(face);
      faces.push(face.load());
    } catch (e) {
      console.warn('fonts: cannot load ' + name + ': ' + e);
    }
  });
  return Promise.all(faces).catch(function(e) { console.warn('fonts: ' + e); });
}

window.solitaire = {
  started: 0,
  // The table as the game sees it (see web/main.cpp), or null before the game runs.
  state: function() {
    if (!window.solitaire.started || !Module._web_test_state) return null;
    var ptr = Module._web_test_state();
    var text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  },
  // The interface's active nodes whose path ends with `suffix` ("UIBottom/Bar/Game").
  nodes: function(suffix) {
    if (!window.solitaire.started || !Module._web_test_nodes) return [];
    var size = Module.lengthBytesUTF8(suffix) + 1, arg = Module._malloc(size);
    Module.stringToUTF8(suffix, arg, size);
    var ptr = Module._web_test_nodes(arg);
    Module._free(arg);
    var text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  },
};

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', function() {
    navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('offline cache: ' + e); });
  });
}
