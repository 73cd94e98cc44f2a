// Run in every page the web benchmarks open, before the page's own scripts
// (Playwright's addInitScript). It takes the times inside the page, on the
// page's clock (performance.now(), milliseconds since the navigation
// started), so that the driver's own latency is not in them:
// - focus: when #aEdit first gets the focus; settled: when the script that
//   gave it the focus has returned (a microtask queued then runs at its end),
//   from which on a key can be handled;
// - keys: each keydown, from a capturing listener on the window, which runs
//   before any of the page's own listeners: the time it runs, and the event's
//   own time stamp, when the browser made the key event;
// - sets: each time a value is set into #sEdit from script, from a
//   wrapper around the value setter (a value set from script sends no event);
// - wasm: when the page first asks for a WebAssembly module to be compiled
//   and instantiated, and when that is done (before the page's own code
//   sees the module).
(function() {
  var marks = { focus: null, settled: null, keys: [], sets: [], wasmAsked: null, wasmReady: null,
               // Whether a service worker serves this page (not a first visit).
               workerAtStart: !!(navigator.serviceWorker && navigator.serviceWorker.controller) };
  var focused;
  marks.focused = new Promise(function(resolve) { focused = resolve; });
  Object.defineProperty(window, '__marks', { value: marks });
  var value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
  Object.defineProperty(HTMLInputElement.prototype, 'value', {
    configurable: true,
    enumerable: value.enumerable,
    get: value.get,
    set: function(text) {
      value.set.call(this, text);
      if (this.id === 'sEdit') marks.sets.push({ time: performance.now(), value: value.get.call(this) });
    },
  });
  ['instantiateStreaming', 'instantiate'].forEach(function(name) {
    var original = WebAssembly[name];
    if (!original) return;
    WebAssembly[name] = function() {
      if (marks.wasmAsked === null) marks.wasmAsked = performance.now();
      return original.apply(this, arguments).then(function(result) {
        if (marks.wasmReady === null) marks.wasmReady = performance.now();
        return result;
      });
    };
  });
  window.addEventListener('keydown', function(event) {
    marks.keys.push({ time: performance.now(), stamp: event.timeStamp, key: event.key });
  }, true);
  window.addEventListener('focusin', function(event) {
    if (marks.focus === null && event.target.id === 'aEdit') {
      marks.focus = performance.now();
      queueMicrotask(function() {
        marks.settled = performance.now();
        focused();
      });
    }
  }, true);
})();
