// The page's localStorage for the store (WebKeyValueStore.cpp). Every call returns at
// once: localStorage is synchronous, and the browser keeps what a call wrote even if
// the page is killed right after it returned.
mergeInto(LibraryManager.library, {
  $WebStorage: {
    area: function() {
      try {
        return window.localStorage || null;
      } catch (e) {
        return null;  // storage switched off for this page
      }
    },
    pack: function(parts) {
      var out = '';
      for (var i = 0; i < parts.length; ++i) out += lengthBytesUTF8(parts[i]) + ':' + parts[i];
      return out;
    },
    give: function(text) {
      var size = lengthBytesUTF8(text) + 1, ptr = _malloc(size);
      stringToUTF8(text, ptr, size);
      return ptr;
    },
  },

  web_storage_available__deps: ['$WebStorage'],
  web_storage_available: function() {
    var area = WebStorage.area();
    if (!area) return 0;
    try {
      area.setItem('\u0001probe', '1');
      area.removeItem('\u0001probe');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // Every item whose key starts with `prefix`, as length-prefixed key, value pairs
  // (keys without the prefix); the caller frees the text.
  web_storage_dump__deps: ['$WebStorage', 'malloc'],
  web_storage_dump: function(prefixPtr) {
    var area = WebStorage.area(), prefix = UTF8ToString(prefixPtr), parts = [];
    if (area) {
      for (var i = 0; i < area.length; ++i) {
        var key = area.key(i);
        if (key !== null && key.startsWith(prefix)) parts.push(key.substring(prefix.length), area.getItem(key));
      }
    }
    return WebStorage.give(WebStorage.pack(parts));
  },

  web_storage_get__deps: ['$WebStorage', 'malloc'],
  web_storage_get: function(keyPtr) {
    var area = WebStorage.area(), value = area ? area.getItem(UTF8ToString(keyPtr)) : null;
    return value === null ? 0 : WebStorage.give(value);
  },

  // 0 when the browser refused (storage full or switched off).
  web_storage_set__deps: ['$WebStorage'],
  web_storage_set: function(keyPtr, valuePtr, valueLength) {
    var area = WebStorage.area();
    if (!area) return 0;
    try {
      area.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr, valueLength));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  web_storage_remove__deps: ['$WebStorage'],
  web_storage_remove: function(keyPtr) {
    var area = WebStorage.area();
    if (area) area.removeItem(UTF8ToString(keyPtr));
  },
});
