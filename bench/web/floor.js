// The floor for the page's benchmarks: the least a page can do to show a
// typed key's effect in a second field. Loaded as the real page loads its
// program (a deferred script); focuses its field with the text selected, as
// the program does at load, and copies the field into the second one on each
// input.
'use strict';
(function() {
  var field = document.getElementById('aEdit');
  var copy = document.getElementById('sEdit');
  field.addEventListener('input', function() { copy.value = field.value; });
  field.focus();
  field.select();
})();
