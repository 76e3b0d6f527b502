// The page side of the web backend: the canvas, its 2D context, textures and text
// lines kept as canvases, and the page's input turned into the engine's events.
// Everything here runs on the page's main thread, called from the module's frame.
mergeInto(LibraryManager.library, {
  $WebCanvas__postset: 'WebCanvas.init();',
  $WebCanvas: {
    canvas: null,
    ctx: null,
    textures: [null],  // id -> {image, tinted: Map}
    freeIds: [],
    fonts: [null],     // id -> CSS font string
    events: [],        // queued engine events, oldest first
    touchId: null,     // the finger that drives the pointer; other fingers are ignored
    clipDepth: 0,
    wake: null,        // the frame loop's wake-up, set by web_loop_start
    ratio: 1,
    frameCosts: [],    // milliseconds of the latest frames, oldest first
    init: function() {
      Module['frameCosts'] = WebCanvas.frameCosts;
      if (typeof document === 'undefined') return;
      WebCanvas.canvas = Module['canvas'] || document.getElementById('canvas');
    },
    queue: function(event) {
      WebCanvas.events.push(event);
      if (WebCanvas.wake) WebCanvas.wake();
    },
    backingSize: function() {
      var c = WebCanvas.canvas;
      WebCanvas.ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(c.clientWidth * WebCanvas.ratio));
      var h = Math.max(1, Math.round(c.clientHeight * WebCanvas.ratio));
      return [w, h];
    },
    fitCanvas: function() {
      var size = WebCanvas.backingSize();
      var c = WebCanvas.canvas;
      if (c.width === size[0] && c.height === size[1]) return false;
      c.width = size[0];
      c.height = size[1];
      return true;
    },
    point: function(e) {
      var rect = WebCanvas.canvas.getBoundingClientRect();
      return [(e.clientX - rect.left) * WebCanvas.ratio, (e.clientY - rect.top) * WebCanvas.ratio];
    },
    // Mouse is pointer 0; the first finger is pointer 1 and the only one that counts.
    pointerFor: function(e, starting) {
      if (e.pointerType === 'mouse') return 0;
      if (starting && WebCanvas.touchId === null && e.isPrimary) WebCanvas.touchId = e.pointerId;
      return e.pointerId === WebCanvas.touchId ? 1 : -1;
    },
    keyFor: function(e) {
      switch (e.key) {
        case 'Escape': return 1;
        case 'BrowserBack': return 2;
        case 'z': case 'Z': return 3;
        case 'h': case 'H': return 4;
        case 'n': case 'N': return 5;
        case 'F2': return 6;
        case 'Enter': return 7;
        case ' ': return 8;
      }
      return 0;
    },
    listen: function() {
      var c = WebCanvas.canvas, q = WebCanvas.queue;
      var pointer = function(type, starting) {
        return function(e) {
          if (e.pointerType === 'mouse' && e.button > 0 && type !== 2) return;
          var id = WebCanvas.pointerFor(e, starting);
          if (id < 0) return;
          e.preventDefault();
          if (starting && c.setPointerCapture) { try { c.setPointerCapture(e.pointerId); } catch (err) {} }
          var p = WebCanvas.point(e);
          q({type: type, pointer: id, x: p[0], y: p[1]});
          if (type === 1 && id === 1) WebCanvas.touchId = null;
          if (starting && Module['onUserGesture']) Module['onUserGesture']();
        };
      };
      c.addEventListener('pointerdown', pointer(0, true));
      c.addEventListener('pointermove', pointer(2, false));
      c.addEventListener('pointerup', pointer(1, false));
      c.addEventListener('pointercancel', pointer(1, false));
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', function(e) {
        var key = WebCanvas.keyFor(e);
        if (!key) return;
        e.preventDefault();
        q({type: 3, key: key, ctrl: e.ctrlKey || e.metaKey, shift: e.shiftKey, alt: e.altKey});
        if (Module['onUserGesture']) Module['onUserGesture']();
      });
      var resized = function() {
        if (!WebCanvas.fitCanvas()) return;
        q({type: 4, x: WebCanvas.canvas.width, y: WebCanvas.canvas.height});
      };
      window.addEventListener('resize', resized);
      window.addEventListener('orientationchange', resized);
      if (window.ResizeObserver) new ResizeObserver(resized).observe(c);
      // A hidden page gets no animation frames: the pause is handled at once, so the
      // game saves before the browser may discard the page.
      var visibility = function() {
        q({type: document.visibilityState === 'hidden' ? 5 : 6});
        if (document.visibilityState === 'hidden' && WebCanvas.runNow) WebCanvas.runNow();
      };
      document.addEventListener('visibilitychange', visibility);
      window.addEventListener('pagehide', function() {
        q({type: 5});
        if (WebCanvas.runNow) WebCanvas.runNow();
      });
    },
    colour: function(r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },
    newCanvas: function(w, h) {
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },
    addTexture: function(image) {
      var entry = {image: image, tinted: new Map()};
      if (WebCanvas.freeIds.length) {
        var id = WebCanvas.freeIds.pop();
        WebCanvas.textures[id] = entry;
        return id;
      }
      WebCanvas.textures.push(entry);
      return WebCanvas.textures.length - 1;
    },
    // Canvas 2D cannot multiply by a colour: a tinted copy is made once per colour.
    tinted: function(entry, r, g, b) {
      if (r >= 0.999 && g >= 0.999 && b >= 0.999) return entry.image;
      var key = (Math.round(r * 255) << 16) | (Math.round(g * 255) << 8) | Math.round(b * 255);
      var found = entry.tinted.get(key);
      if (found) return found;
      var src = entry.image, c = WebCanvas.newCanvas(src.width, src.height), x = c.getContext('2d');
      x.drawImage(src, 0, 0);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = WebCanvas.colour(r, g, b, 1);
      x.fillRect(0, 0, c.width, c.height);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(src, 0, 0);
      if (entry.tinted.size > 16) entry.tinted.clear();
      entry.tinted.set(key, c);
      return c;
    },
  },

  web_canvas_open__deps: ['$WebCanvas'],
  web_canvas_open: function(sizeOut) {
    WebCanvas.init();
    if (!WebCanvas.canvas) return 0;
    WebCanvas.ctx = WebCanvas.canvas.getContext('2d', {alpha: false});
    if (!WebCanvas.ctx) return 0;
    WebCanvas.fitCanvas();
    WebCanvas.listen();
    HEAP32[sizeOut >> 2] = WebCanvas.canvas.width;
    HEAP32[(sizeOut >> 2) + 1] = WebCanvas.canvas.height;
    return 1;
  },

  // Writes the oldest queued event as {type, pointer, key, mods} ints then {x, y}
  // floats; returns 0 when there is none.
  web_canvas_poll__deps: ['$WebCanvas'],
  web_canvas_poll: function(ints, floats) {
    var e = WebCanvas.events.shift();
    if (!e) return 0;
    HEAP32[ints >> 2] = e.type;
    HEAP32[(ints >> 2) + 1] = e.pointer || 0;
    HEAP32[(ints >> 2) + 2] = e.key || 0;
    HEAP32[(ints >> 2) + 3] = (e.ctrl ? 1 : 0) | (e.shift ? 2 : 0) | (e.alt ? 4 : 0);
    HEAPF32[floats >> 2] = e.x || 0;
    HEAPF32[(floats >> 2) + 1] = e.y || 0;
    return 1;
  },

  web_canvas_create_texture__deps: ['$WebCanvas'],
  web_canvas_create_texture: function(w, h, rgba) {
    var c = WebCanvas.newCanvas(w, h);
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice(), w, h);
    c.getContext('2d').putImageData(pixels, 0, 0);
    return WebCanvas.addTexture(c);
  },

  web_canvas_destroy_texture__deps: ['$WebCanvas'],
  web_canvas_destroy_texture: function(id) {
    if (!WebCanvas.textures[id]) return;
    WebCanvas.textures[id] = null;
    WebCanvas.freeIds.push(id);
  },

  // Fonts by CSS family: the page registered the shipped faces before the module ran.
  web_canvas_font__deps: ['$WebCanvas'],
  web_canvas_font: function(family, bold, pixelSize) {
    WebCanvas.fonts.push((bold ? 'bold ' : '') + pixelSize + 'px ' + UTF8ToString(family));
    return WebCanvas.fonts.length - 1;
  },

  web_canvas_measure__deps: ['$WebCanvas'],
  web_canvas_measure: function(font, text, length, out) {
    var x = WebCanvas.ctx;
    x.font = WebCanvas.fonts[font];
    var m = x.measureText(UTF8ToString(text, length));
    HEAPF32[out >> 2] = Math.ceil(m.width);
    HEAPF32[(out >> 2) + 1] = Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
  },

  web_canvas_text__deps: ['$WebCanvas'],
  web_canvas_text: function(font, text, length, out) {
    var x = WebCanvas.ctx, s = UTF8ToString(text, length);
    x.font = WebCanvas.fonts[font];
    var m = x.measureText(s);
    var w = Math.max(1, Math.ceil(m.width)), h = Math.max(1, Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent));
    var c = WebCanvas.newCanvas(w, h), t = c.getContext('2d');
    t.font = x.font;
    t.fillStyle = '#fff';
    t.textBaseline = 'alphabetic';
    t.fillText(s, 0, Math.round(m.fontBoundingBoxAscent));
    HEAPF32[out >> 2] = w;
    HEAPF32[(out >> 2) + 1] = h;
    return WebCanvas.addTexture(c);
  },

  web_canvas_begin__deps: ['$WebCanvas'],
  web_canvas_begin: function(r, g, b) {
    var x = WebCanvas.ctx;
    while (WebCanvas.clipDepth > 0) { x.restore(); WebCanvas.clipDepth--; }
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.fillStyle = WebCanvas.colour(r, g, b, 1);
    x.fillRect(0, 0, WebCanvas.canvas.width, WebCanvas.canvas.height);
  },

  web_canvas_begin_partial__deps: ['$WebCanvas'],
  web_canvas_begin_partial: function(r, g, b, rects, count) {
    var x = WebCanvas.ctx;
    while (WebCanvas.clipDepth > 0) { x.restore(); WebCanvas.clipDepth--; }
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.fillStyle = WebCanvas.colour(r, g, b, 1);
    for (var i = 0; i < count; ++i) {
      var at = (rects >> 2) + i * 4;
      x.fillRect(HEAPF32[at], HEAPF32[at + 1], HEAPF32[at + 2], HEAPF32[at + 3]);
    }
  },

  // The source rectangle (sx, sy, sw, sh) mapped onto the parallelogram spanned by
  // the quad's top-left (x0, y0), top-right (x1, y1) and bottom-left (x3, y3) corners.
  web_canvas_draw__deps: ['$WebCanvas'],
  web_canvas_draw: function(id, sx, sy, sw, sh, x0, y0, x1, y1, x3, y3, r, g, b, a) {
    var entry = WebCanvas.textures[id];
    if (!entry) return;
    var x = WebCanvas.ctx;
    x.globalAlpha = a;
    x.setTransform((x1 - x0) / sw, (y1 - y0) / sw, (x3 - x0) / sh, (y3 - y0) / sh, x0, y0);
    x.drawImage(WebCanvas.tinted(entry, r, g, b), sx, sy, sw, sh, 0, 0, sw, sh);
  },

  web_canvas_fill__deps: ['$WebCanvas'],
  web_canvas_fill: function(x0, y0, x1, y1, x2, y2, x3, y3, r, g, b, a) {
    var x = WebCanvas.ctx;
    x.globalAlpha = 1;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.fillStyle = WebCanvas.colour(r, g, b, a);
    x.beginPath();
    x.moveTo(x0, y0);
    x.lineTo(x1, y1);
    x.lineTo(x2, y2);
    x.lineTo(x3, y3);
    x.closePath();
    x.fill();
  },

  web_canvas_push_clip__deps: ['$WebCanvas'],
  web_canvas_push_clip: function(cx, cy, cw, ch) {
    var x = WebCanvas.ctx;
    x.save();
    WebCanvas.clipDepth++;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.beginPath();
    x.rect(cx, cy, cw, ch);
    x.clip();
  },

  web_canvas_pop_clip__deps: ['$WebCanvas'],
  web_canvas_pop_clip: function() {
    if (WebCanvas.clipDepth <= 0) return;
    WebCanvas.ctx.restore();
    WebCanvas.clipDepth--;
  },

  // The frame loop: `frame` returns the seconds it may sleep (0 = draw again on the
  // next animation frame, < 0 = stop). Sleeping requests no animation frames at all;
  // an event or the timeout wakes the loop.
  web_loop_start__deps: ['$WebCanvas'],
  web_loop_start: function(frame) {
    var scheduled = false, timer = null, stopped = false;
    var run = function() {
      scheduled = false;
      if (timer !== null) { clearTimeout(timer); timer = null; }
      if (stopped) return;
      var started = performance.now();
      var wait = getWasmTableEntry(frame)();
      // The page's own frame timing: main-thread milliseconds of each frame.
      var costs = WebCanvas.frameCosts;
      costs.push(performance.now() - started);
      if (costs.length > 1000) costs.splice(0, costs.length - 1000);
      if (wait < 0) { stopped = true; return; }
      if (wait === 0) { schedule(); return; }
      timer = setTimeout(function() { timer = null; schedule(); }, Math.min(wait, 1e6) * 1000);
    };
    var schedule = function() {
      if (scheduled || stopped) return;
      scheduled = true;
      requestAnimationFrame(run);
    };
    WebCanvas.wake = schedule;
    WebCanvas.runNow = function() { if (!stopped) run(); };
    schedule();
  },
});
