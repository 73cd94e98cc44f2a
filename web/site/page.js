// The page's one script of its own: it hands the site to the service worker
// (sw.js), which keeps every file for offline use. Everything else on the page
// is the program's. A page opened where service workers are unavailable (from
// a file, or over plain http from another machine) works as before, online.
'use strict';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn('Tarvelin: no offline copy:', error);
  });
}
