// The page's fetch() for web requests (WebRequestWeb.cpp). Finished transfers wait in
// a list until the frame loop collects them, so callbacks run inside the frame.
mergeInto(LibraryManager.library, {
  $WebFetch: {
    done: [],           // {id, status, body (Uint8Array), error}
    controllers: {},    // id -> AbortController
  },

  web_fetch_start__deps: ['$WebFetch'],
  web_fetch_start: function(id, urlPtr, timeoutMs) {
    var url = UTF8ToString(urlPtr), controller = new AbortController();
    WebFetch.controllers[id] = controller;
    var timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    var finish = function(status, body, error) {
      clearTimeout(timer);
      if (!WebFetch.controllers[id]) return;  // cancelled
      delete WebFetch.controllers[id];
      WebFetch.done.push({id: id, status: status, body: body, error: error});
      if (typeof WebCanvas !== 'undefined' && WebCanvas.wake) WebCanvas.wake();
    };
    fetch(url, {signal: controller.signal, redirect: 'follow', credentials: 'omit'})
        .then(function(response) {
          return response.arrayBuffer().then(function(buffer) {
            finish(response.status, new Uint8Array(buffer), response.ok ? '' : 'HTTP ' + response.status);
          });
        })
        .catch(function(e) {
          finish(0, new Uint8Array(0), controller.signal.aborted ? 'timed out' : String(e && e.message || e));
        });
  },

  web_fetch_cancel__deps: ['$WebFetch'],
  web_fetch_cancel: function(id) {
    var controller = WebFetch.controllers[id];
    delete WebFetch.controllers[id];
    if (controller) controller.abort();
  },

  // The next finished transfer: its id (0 when none), status, body and error are
  // written to `out` as [id, status, body pointer, body length, error pointer]; the
  // caller frees both pointers.
  web_fetch_take__deps: ['$WebFetch', 'malloc'],
  web_fetch_take: function(out) {
    var d = WebFetch.done.shift();
    if (!d) return 0;
    var body = _malloc(Math.max(1, d.body.length));
    HEAPU8.set(d.body, body);
    var size = lengthBytesUTF8(d.error) + 1, error = _malloc(size);
    stringToUTF8(d.error, error, size);
    HEAP32[out >> 2] = d.id;
    HEAP32[(out >> 2) + 1] = d.status;
    HEAP32[(out >> 2) + 2] = body;
    HEAP32[(out >> 2) + 3] = d.body.length;
    HEAP32[(out >> 2) + 4] = error;
    return 1;
  },
});
