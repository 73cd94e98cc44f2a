// Linked before the program's own JavaScript (emscripten's --pre-js): where
// page.js has begun compiling the program's WebAssembly, the program is
// instantiated from that module rather than fetching and compiling it again.
// page.js runs as soon as it arrives, while this script, deferred, waits for
// the page's stylesheet: the compile is done by the time the program starts.
if (typeof window !== 'undefined' && window.tarvelinWasm) {
  Module['instantiateWasm'] = function(imports, receive) {
    window.tarvelinWasm.then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) {
        receive(instance, module);
      });
    }).catch(function(reason) {
      err('Tarvelin: the program could not start: ' + reason);
      abort(reason);
    });
    return {};
  };
}
