// Web Audio for the sounds (WebAudio.cpp). The browser lets a page sound only after
// the player touched it, so the context starts (or resumes) on the first gesture;
// sounds asked for before that are skipped, as a muted device would.
mergeInto(LibraryManager.library, {
  $WebSound: {
    context: null,
    buffers: [null],  // clip id -> AudioBuffer (null while decoding or when broken)
    voices: [null],   // source id -> {node, gain}
    muted: false,
    start: function() {
      if (WebSound.context) {
        if (WebSound.context.state === 'suspended') WebSound.context.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      if (Context) WebSound.context = new Context();
    },
  },

  web_audio_init__deps: ['$WebSound'],
  web_audio_init: function() {
    var previous = Module['onUserGesture'];
    Module['onUserGesture'] = function() {
      WebSound.start();
      if (previous) previous();
    };
  },

  // Decodes the file's bytes in the background; the clip plays once decoded.
  web_audio_load__deps: ['$WebSound'],
  web_audio_load: function(bytes, length) {
    var id = WebSound.buffers.length;
    WebSound.buffers.push(null);
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    var decode = function() {
      var Context = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Context) return;
      new Context(1, 1, 44100).decodeAudioData(data, function(buffer) { WebSound.buffers[id] = buffer; },
                                               function() { err('audio: cannot decode clip ' + id); });
    };
    decode();
    return id;
  },

  web_audio_play__deps: ['$WebSound'],
  web_audio_play: function(voice, clip, volume) {
    var ctx = WebSound.context, buffer = WebSound.buffers[clip];
    if (!ctx || ctx.state !== 'running' || !buffer || WebSound.muted) return;
    var old = WebSound.voices[voice];
    if (old) { try { old.stop(); } catch (e) {} }
    var node = ctx.createBufferSource(), gain = ctx.createGain();
    node.buffer = buffer;
    gain.gain.value = volume;
    node.connect(gain);
    gain.connect(ctx.destination);
    node.start();
    WebSound.voices[voice] = node;
  },

  web_audio_stop__deps: ['$WebSound'],
  web_audio_stop: function(voice) {
    var node = WebSound.voices[voice];
    if (node) { try { node.stop(); } catch (e) {} }
    WebSound.voices[voice] = null;
  },

  web_audio_mute__deps: ['$WebSound'],
  web_audio_mute: function(muted) {
    WebSound.muted = !!muted;
    if (muted) {
      for (var i = 1; i < WebSound.voices.length; ++i) {
        var node = WebSound.voices[i];
        if (node) { try { node.stop(); } catch (e) {} }
        WebSound.voices[i] = null;
      }
    }
  },
});
