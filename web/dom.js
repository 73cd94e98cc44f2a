// The page's side of the web layer: the elements the C++ objects stand for,
// and the events that reach them. Linked into the program's JavaScript
// (emscripten's --js-library); the C++ side is web/dom.h.
//
// Every element the program makes has a handle, an index into Dom.elements.
// Texts cross as UTF-16 (the program holds Windows-1252 bytes and converts
// them itself, with the core's one table). The events of an edit field go to
// the C++ object whose address was given when the field was made; what the
// browser would do with a typed character or a deleting key is cancelled and
// left to the program, which carries it out through the calls below.

mergeInto(LibraryManager.library, {
  $Dom: {
    elements: [null],
    // The labels, for fitTexts.
    labels: [],
    // While the program edits a field itself (execCommand), the browser's
    // events for that edit are its own doing, not the user's keys.
    editing: 0,
    // A pointer button went down on this field: the focus comes by a click.
    pointerField: null,
    announce: null,
    dialog: null,
    queue: [],

    add: function(element) {
      Dom.elements.push(element);
      return Dom.elements.length - 1;
    },
    text: function(pointer, length) {
      // A loop rather than a decoder: a long text in pieces, lone surrogates kept.
      var units = HEAPU16.subarray(pointer >> 1, (pointer >> 1) + length);
      var parts = [];
      for (var i = 0; i < units.length; i += 4096) {
        parts.push(String.fromCharCode.apply(null, units.subarray(i, i + 4096)));
      }
      return parts.join('');
    },
    // The character code the desktop's keyboard gives for a key with Ctrl,
    // or -1. Only the letters whose characters a field acts on, or the
    // browser would act on in a field, are taken from the browser: its own
    // shortcuts (find, print, a new tab...) stay its own.
    controlLetter: function(event) {
      var letter = /^[a-zA-Z]$/.test(event.key) ? event.key.toUpperCase()
                 : /^Key[A-Z]$/.test(event.code) ? event.code.charAt(3) : '';
      if ('ACHVXYZ'.indexOf(letter) < 0 || letter === '') return -1;
      return letter.charCodeAt(0) - 64;
    },
    // A touch screen: the window's controls in one column, large enough for
    // a thumb (tarvelin.css), rather than the window scaled to the viewport.
    touch: null,
    // Tab, with or without Shift. WebKitGTK names Shift+Tab's key
    // "Unidentified" (the X key it gets is ISO_Left_Tab): its key code is
    // still 9.
    isTab: function(event) {
      return event.key === 'Tab' || event.keyCode === 9;
    },
    fit: function() {
      // The window at its size in CSS pixels, centred; scaled down as a whole
      // when the viewport cannot hold it, never cut. The viewport is the
      // layout's (a phone's browser may zoom out to show a page wider than
      // its screen: the window's own size is the program's).
      var view = document.documentElement;
      var touch = Dom.touch && Dom.touch.matches;
      for (var i = 1; i < Dom.elements.length; i++) {
        var frame = Dom.elements[i];
        if (!frame || !frame.outerSize) continue;
        if (touch) {
          frame.style.transform = '';
          continue;
        }
        var width = frame.outerSize[0], height = frame.outerSize[1];
        var scale = Math.min(1, view.clientWidth / width, view.clientHeight / height);
        var left = Math.max(0, Math.floor((view.clientWidth - width * scale) / 2));
        var top = Math.max(0, Math.floor((view.clientHeight - height * scale) / 2));
        frame.style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' + scale + ')';
        frame.scale = scale;
      }
    },
    // Every label's text on one line and inside the window, whatever the
    // engine's text measures: WebKitGTK sets 11-pixel Liberation Sans about
    // 4 % wider than Chromium and Firefox (its glyphs' advances rounded), so a
    // text that fits there would wrap in its box or run past the window's
    // edge. Such a text is drawn narrower, as a narrowed font already is, to
    // its designed width; one that fits keeps its look. Measured once shown,
    // and again once the fonts have come.
    fitTexts: function() {
      for (var i = 0; i < Dom.labels.length; i++) {
        var label = Dom.labels[i], fit = label.designedFit, style = label.style;
        var frame = label.closest('.form');
        if (!frame || frame.hidden || !frame.scale) continue;
        style.whiteSpace = 'pre';
        style.width = 'auto';
        style.transform = 'none';
        var range = document.createRange();
        range.selectNodeContents(label);
        var natural = range.getBoundingClientRect().width / frame.scale;
        // A wrapping label must keep its text in its box; one sized to its
        // text, in its parent (the client area or the group box).
        var room = fit.wordWrap ? fit.width : label.parentElement.clientWidth - label.offsetLeft;
        var factor = natural * fit.factor <= room ? fit.factor : fit.width / natural;
        if (fit.wordWrap) {
          style.width = (fit.width / factor) + 'px';
          style.whiteSpace = 'normal';
        }
        style.transform = factor !== 1 ? 'scaleX(' + factor + ')' : '';
      }
    },
    // The order of the controls in the one column of the touch layout: the
    // window read as a person reads it, row by row from the top, left to
    // right within a row (a label before its field), each field followed by
    // its keys. Rows are the controls whose designed extents overlap down
    // the window.
    order: function(frame) {
      var client = frame.querySelector('.client');
      var items = Array.prototype.filter.call(client.children, function(e) { return !!e.designed; });
      items.sort(function(x, y) { return x.designed[1] - y.designed[1]; });
      var rows = [], bottom = -Infinity;
      items.forEach(function(e) {
        var top = e.designed[1], end = e.designed[1] + e.designed[3];
        if (top >= bottom) rows.push([]);
        bottom = top >= bottom ? end : Math.max(bottom, end);
        rows[rows.length - 1].push(e);
      });
      var n = 0;
      rows.forEach(function(row) {
        row.sort(function(x, y) { return x.designed[0] - y.designed[0]; });
        row.forEach(function(e) {
          e.style.order = n++;
          (e.keys || []).forEach(function(key) { key.style.order = n++; });
        });
      });
    },
    // The keys a phone's number keypad may lack, beside an edit field (shown
    // on touch screens only): iOS's decimal keypad has neither "-" nor "+",
    // and its separator is the region's, "," in France, where the program
    // reads ".". A key types its character into its field as a key of the
    // keyboard would, through the same filter, as one edit. It leaves the
    // focus where it is: a field that has it keeps its caret, and a field
    // that has not gets it as by Tab, its text selected, so that the key's
    // character starts a new number.
    addKeys: function(field, owner) {
      field.keys = [['\u2212', '-', 'moins'], ['+', '+', 'plus'], ['.', '.', 'point']].map(function(k) {
        var key = document.createElement('button');
        key.type = 'button';
        key.className = 'key';
        key.textContent = k[0];
        key.tabIndex = -1;
        key.setAttribute('aria-label', k[2]);
        var keep = function(event) { event.preventDefault(); };
        key.addEventListener('pointerdown', keep);
        key.addEventListener('mousedown', keep);
        key.addEventListener('click', function() {
          if (field.readOnly) return;
          if (document.activeElement !== field) field.focus();
          _tarvelin_edit_character(owner, k[1].charCodeAt(0));
        });
        return key;
      });
    },
    showNext: function() {
      if (Dom.dialog.open || Dom.queue.length === 0) return;
      var box = Dom.queue.shift();
      // The live region's text was spoken when it came. Left there, it would
      // be spoken again when the page comes back from under the modal box,
      // though the roots did not change.
      if (Dom.announce) Dom.announce.textContent = '';
      Dom.dialog.querySelector('.caption span').textContent = box.caption;
      Dom.dialog.querySelector('.message').textContent = box.text;
      Dom.dialog.showModal();
      Dom.dialog.querySelector('button').focus();
    },
  },

  dom_form_create__deps: ['$Dom'],
  dom_form_create: function() {
    var frame = document.createElement('div');
    frame.className = 'form';
    frame.hidden = true;
    var caption = document.createElement('div');
    caption.className = 'caption';
    var icon = document.createElement('img');
    icon.alt = '';
    icon.hidden = true;
    caption.appendChild(icon);
    caption.appendChild(document.createElement('span'));
    var client = document.createElement('div');
    client.className = 'client';
    frame.appendChild(caption);
    frame.appendChild(client);
    document.body.appendChild(frame);
    if (!Dom.announce) {
      Dom.announce = document.createElement('div');
      Dom.announce.className = 'announce';
      Dom.announce.setAttribute('aria-live', 'polite');
      document.body.appendChild(Dom.announce);
      window.addEventListener('resize', Dom.fit);
      if (window.matchMedia) {
        Dom.touch = window.matchMedia('(pointer: coarse)');
        Dom.touch.addEventListener('change', Dom.fit);
      }
      window.addEventListener('languagechange', function() { _tarvelin_settings_changed(); });
    }
    return Dom.add(frame);
  },

  // Kind: 0 a label, 1 an edit field, 2 a group box. Owner: the C++ object
  // that gets the field's events.
  dom_control_create__deps: ['$Dom'],
  dom_control_create: function(parent, kind, owner) {
    var container = Dom.elements[parent];
    if (container.classList.contains('form')) container = container.querySelector('.client');
    var element;
    if (kind === 0) {
      element = document.createElement('label');
    } else if (kind === 1) {
      element = document.createElement('input');
      element.type = 'text';
      element.autocomplete = 'off';
      element.spellcheck = false;
      element.setAttribute('autocapitalize', 'off');
      element.setAttribute('inputmode', 'decimal');
      element.addEventListener('keydown', function(event) {
        if (event.isComposing) return;
        var plain = !event.altKey && !event.metaKey;
        if (Dom.isTab(event) && plain && !event.ctrlKey) {
          event.preventDefault();
          _tarvelin_edit_tab(owner, event.shiftKey ? 0 : 1);
          return;
        }
        if (!plain) return;
        var code = -1;
        if (event.key === 'Backspace') code = event.ctrlKey ? 127 : 8;
        else if (event.key === 'Enter') code = event.ctrlKey ? 10 : 13;
        else if (event.key === 'Escape') code = 27;
        else if (event.ctrlKey) code = Dom.controlLetter(event);
        if (code < 0) return;
        event.preventDefault();
        _tarvelin_edit_character(owner, code);
      });
      element.addEventListener('beforeinput', function(event) {
        if (Dom.editing) return;
        // Typed text, and the deleting keys of keyboards that send no key
        // codes (a phone's): the program's key filter sees them first.
        var type = event.inputType;
        if (type === 'insertText' && event.data !== null) {
          event.preventDefault();
          for (var i = 0; i < event.data.length; i++) {
            _tarvelin_edit_character(owner, event.data.charCodeAt(i));
          }
        } else if (type === 'deleteContentBackward') {
          event.preventDefault();
          _tarvelin_edit_character(owner, 8);
        } else if (type === 'deleteWordBackward') {
          event.preventDefault();
          _tarvelin_edit_character(owner, 127);
        } else if ((type === 'insertFromPaste' || type === 'insertFromDrop') &&
                   element.selectionStart === element.selectionEnd &&
                   !event.data && !(event.dataTransfer && event.dataTransfer.getData('text/plain'))) {
          // An empty text pasted where nothing is selected changes nothing;
          // the browser would still report an edit, which the desktop
          // fields do not.
          event.preventDefault();
        }
        // Paste, drop, cut, undo, Delete and the rest act unfiltered.
      });
      element.addEventListener('input', function() { _tarvelin_edit_changed(owner); });
      element.addEventListener('pointerdown', function() { Dom.pointerField = element; });
      Dom.addKeys(element, owner);
      element.addEventListener('focus', function() {
        var byPointer = Dom.pointerField === element;
        Dom.pointerField = null;
        _tarvelin_edit_focused(owner, byPointer ? 1 : 0);
      });
    } else {
      element = document.createElement('fieldset');
      element.appendChild(document.createElement('legend'));
      var frame = document.createElement('div');
      frame.className = 'frame';
      element.appendChild(frame);
    }
    element.style.position = 'absolute';
    container.appendChild(element);
    (element.keys || []).forEach(function(key) { container.appendChild(key); });
    return Dom.add(element);
  },

  dom_destroy__deps: ['$Dom'],
  dom_destroy: function(handle) {
    var element = Dom.elements[handle];
    if (element) {
      [element].concat(element.keys || []).forEach(function(e) {
        if (e.parentNode) e.parentNode.removeChild(e);
      });
    }
    Dom.elements[handle] = null;
  },

  dom_set_id: function(handle, pointer) {
    Dom.elements[handle].id = UTF8ToString(pointer);
  },

  // A window's client area, and the outer size its frame gives it.
  dom_form_size: function(handle, width, height, outerWidth, outerHeight) {
    var element = Dom.elements[handle];
    var client = element.querySelector('.client');
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    element.outerSize = [outerWidth, outerHeight];
  },

  dom_set_bounds: function(handle, left, top, width, height) {
    var element = Dom.elements[handle];
    element.designed = [left, top, width, height];
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
  },

  // The text a control shows: a label's, a group box's caption, a window's
  // caption, an edit field's value (set, as the program does, without an
  // input event; a read-only field's new text is also announced).
  dom_set_text__deps: ['$Dom'],
  dom_set_text: function(handle, pointer, length) {
    var element = Dom.elements[handle];
    var text = Dom.text(pointer, length);
    if (element.tagName === 'INPUT') {
      element.value = text;
      if (element.readOnly && Dom.announce) Dom.announce.textContent = text;
    } else if (element.tagName === 'FIELDSET') {
      element.querySelector('legend').textContent = text;
    } else if (element.classList.contains('form')) {
      element.querySelector('.caption span').textContent = text;
    } else {
      element.textContent = text;
    }
  },

  // An edit field's value into the program's buffer of Capacity units;
  // returns its length, which may exceed Capacity (then nothing is copied).
  dom_get_text: function(handle, pointer, capacity) {
    var value = Dom.elements[handle].value;
    if (value.length > capacity) return value.length;
    var base = pointer >> 1;
    for (var i = 0; i < value.length; i++) HEAPU16[base + i] = value.charCodeAt(i);
    return value.length;
  },

  dom_set_font: function(handle, family, size, color) {
    var style = Dom.elements[handle].style;
    style.fontFamily = '"' + UTF8ToString(family) + '", sans-serif';
    style.fontSize = size + 'px';
    // The touch layout scales each control's designed size (tarvelin.css).
    style.setProperty('--font-px', size);
    style.color = 'var(--' + UTF8ToString(color) + ')';
  },

  dom_set_color: function(handle, color) {
    Dom.elements[handle].style.backgroundColor = 'var(--' + UTF8ToString(color) + ')';
  },

  // A label takes the size of its text: the width of one line, or, wrapped,
  // the height of its lines in its designed width. Its designed height is
  // one line of its font, which the lines keep (the browser's own spacing
  // rounds differently). A narrowed font (Stretch under 100) is drawn
  // narrower by a transform, the label laid out as wide as the narrowed text
  // would be.
  dom_label_fit: function(handle, wordWrap, stretch) {
    var element = Dom.elements[handle];
    var style = element.style;
    var factor = stretch / 100;
    element.designedFit = {width: parseFloat(style.width), factor: factor, wordWrap: wordWrap};
    Dom.labels.push(element);
    style.lineHeight = style.height;
    style.height = 'auto';
    if (wordWrap) {
      style.width = (parseFloat(style.width) / factor) + 'px';
      style.whiteSpace = 'normal';
    } else {
      style.width = 'auto';
      style.whiteSpace = 'pre';
    }
    style.transformOrigin = '0 0';
    if (stretch !== 100) style.transform = 'scaleX(' + factor + ')';
  },

  dom_label_for: function(label, control) {
    Dom.elements[label].htmlFor = Dom.elements[control].id;
  },

  dom_set_read_only: function(handle, readOnly) {
    var element = Dom.elements[handle];
    element.readOnly = !!readOnly;
    if (readOnly) element.removeAttribute('inputmode');
    (element.keys || []).forEach(function(key) { key.hidden = !!readOnly; });
  },

  dom_read_only: function(handle) {
    return Dom.elements[handle].readOnly ? 1 : 0;
  },

  // Tab stops: a field that is none is reached by a click only.
  dom_set_tab_stop: function(handle, tabStop) {
    Dom.elements[handle].tabIndex = tabStop ? 0 : -1;
  },

  dom_set_icon: function(handle, pointer) {
    var icon = Dom.elements[handle].querySelector('.caption img');
    icon.src = UTF8ToString(pointer);
    icon.hidden = false;
  },

  dom_show: function(handle) {
    Dom.order(Dom.elements[handle]);
    Dom.elements[handle].hidden = false;
    Dom.fit();
    Dom.fitTexts();
    if (document.fonts) {
      document.fonts.ready.then(Dom.fitTexts);
      document.fonts.addEventListener('loadingdone', Dom.fitTexts);
    }
  },

  dom_focus: function(handle) {
    Dom.elements[handle].focus();
  },

  dom_select_all: function(handle) {
    var element = Dom.elements[handle];
    element.setSelectionRange(0, element.value.length);
  },

  // The field's own editing commands, as the browser carries them out for
  // the user: each is one step of the field's undo history, and each sends
  // the field's input event. Command: 0 copy, 1 cut, 2 undo, 3 delete (the
  // selection, or the character left of the caret), 4 insert Text.
  dom_edit_command__deps: ['$Dom'],
  dom_edit_command: function(handle, command, pointer, length) {
    var element = Dom.elements[handle];
    if (document.activeElement !== element) element.focus();
    Dom.editing++;
    try {
      if (command === 4) {
        document.execCommand('insertText', false, Dom.text(pointer, length));
      } else {
        document.execCommand(['copy', 'cut', 'undo', 'delete'][command]);
      }
    } finally {
      Dom.editing--;
    }
  },

  // Pages may not read the clipboard on a key of their own: the browser asks
  // the user, and the text comes later, as a paste of its own.
  dom_paste: function(handle) {
    var element = Dom.elements[handle];
    if (!navigator.clipboard || !navigator.clipboard.readText) return;
    navigator.clipboard.readText().then(function(text) {
      if (document.activeElement !== element || element.readOnly) return;
      document.execCommand('insertText', false, text);
    }, function() {});
  },

  dom_frame_left: function(handle) {
    return Math.round(Dom.elements[handle].getBoundingClientRect().left);
  },
  dom_frame_top: function(handle) {
    return Math.round(Dom.elements[handle].getBoundingClientRect().top);
  },

  dom_viewport: function(height) {
    var view = document.documentElement;
    return height ? view.clientHeight : view.clientWidth;
  },

  // The user's decimal separator: the one their language writes numbers
  // with, as a UTF-16 unit; '.' when it is not one unit. (A page's first
  // number format takes tens of milliseconds, the next ones a tenth of one.)
  dom_decimal_separator: function() {
    try {
      var parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
      for (var i = 0; i < parts.length; i++) {
        if (parts[i].type === 'decimal' && parts[i].value.length === 1) {
          return parts[i].value.charCodeAt(0);
        }
      }
    } catch (e) {
    }
    return 46;
  },

  // The error box: modal to the page, which is inert behind it; Return (on
  // its one button) and Escape close it, and the browser gives the focus back
  // to the field that had it. A box asked for while one is open waits for it.
  dom_error_box__deps: ['$Dom'],
  dom_error_box: function(captionPointer, captionLength, textPointer, textLength) {
    if (!Dom.dialog) {
      var dialog = document.createElement('dialog');
      dialog.className = 'error';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-labelledby', 'error-caption');
      dialog.setAttribute('aria-describedby', 'error-message');
      var caption = document.createElement('div');
      caption.className = 'caption';
      var title = document.createElement('span');
      title.id = 'error-caption';
      caption.appendChild(title);
      var body = document.createElement('div');
      body.className = 'body';
      var stop = document.createElement('img');
      stop.className = 'stop';
      stop.src = 'stop.svg';
      stop.alt = '';
      var message = document.createElement('p');
      message.className = 'message';
      message.id = 'error-message';
      body.appendChild(stop);
      body.appendChild(message);
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'OK';
      button.addEventListener('click', function() { dialog.close(); });
      // The box keeps the keyboard on its button while it is up, as a
      // system's message box does. Tab would otherwise leave the page for the
      // browser's own controls, and a press on the box (its frame, its text,
      // the inert page behind it) would take the focus from the button, after
      // which Return no longer closes it. A press on the button itself would
      // leave the page's selection in the button's text, and Chromium then
      // gives the field back its focus but not the keys typed into it. The
      // button's click still comes.
      dialog.addEventListener('keydown', function(event) {
        if (Dom.isTab(event)) event.preventDefault();
      });
      dialog.addEventListener('mousedown', function(event) { event.preventDefault(); });
      dialog.appendChild(caption);
      dialog.appendChild(body);
      dialog.appendChild(button);
      dialog.addEventListener('close', function() { setTimeout(Dom.showNext, 0); });
      document.body.appendChild(dialog);
      Dom.dialog = dialog;
    }
    Dom.queue.push({caption: Dom.text(captionPointer, captionLength),
                    text: Dom.text(textPointer, textLength)});
    Dom.showNext();
  },
});
