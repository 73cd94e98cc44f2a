// The page's one script of its own, loaded early and on its own (async):
// - it begins compiling the program's WebAssembly as soon as it runs, which is
//   before the program's own script (deferred, it waits for the stylesheet);
//   the program takes the module from here (web/start.js). A server that
//   sends the file under another type than application/wasm gets it compiled
//   once it is all in. Where the program has started first, it compiles its
//   module itself;
// - once the page has loaded, it hands the site to the service worker
//   (sw.js), which keeps every file for offline use. (Registered earlier, its first install
// would fetch the whole site again beside the page's own loading.) A page
// opened where service workers are unavailable (from a file, or over plain
// http from another machine) works as before, online.
// Everything else on the page is the program's.
'use strict';

if (typeof Module === 'undefined' && typeof WebAssembly === 'object') {
  window.tarvelinWasm = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('tarvelin.wasm'))
    : Promise.reject(new Error('no streaming compile')))
    .catch(() => fetch('tarvelin.wasm').then((response) => response.arrayBuffer()).then(WebAssembly.compile));
}

if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('Tarvelin: no offline copy:', error);
    });
  });
}
