// The page's one script of its own, loaded early and on its own (async):
// - it makes the browser's first number format, for the user's language, while
//   the program's files are still on their way: the program reads the user's
//   decimal separator as it starts, and a browser's first number format takes
//   tens of milliseconds, the next ones a tenth of one;
// - once the page has loaded, it hands the site to the service worker
//   (sw.js), which keeps every file for offline use. (Registered earlier, its
//   first install would fetch the whole site again beside the page's own
//   loading.) A page opened where service workers are unavailable (from a
//   file, or over plain http from another machine) works as before, online.
// Everything else on the page is the program's.
'use strict';

try {
  new Intl.NumberFormat(navigator.language).formatToParts(1.5);
} catch (error) {
  // The program finds out for itself.
}

if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('Tarvelin: no offline copy:', error);
    });
  });
}
