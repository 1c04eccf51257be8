// The calls the web host makes into its page (page.html keeps the state they share in
// Module.korvant: the queue of input events, the audio queue and the storage's state).
mergeInto(LibraryManager.library, {
  korvant_next_event: function (values, key, keySize) {
    var event = Module.korvant.events.shift();
    if (!event) return 0;
    var base = values >> 3;
    HEAPF64[base] = event.x || 0;
    HEAPF64[base + 1] = event.y || 0;
    HEAPF64[base + 2] = event.button || 0;
    HEAPF64[base + 3] = event.modifiers || 0;
    HEAPF64[base + 4] = event.time;
    stringToUTF8(event.key || '', key, keySize);
    return event.kind;
  },

  korvant_wait: function (ms, frame) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.korvant.sleep(ms, frame, wakeUp);
    });
  },

  korvant_frame_free: function () {
    return Module.korvant.drawnThisFrame ? 0 : 1;
  },

  korvant_present: function (rgba, width, height, top, rows, convertMs) {
    Module.korvant.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                           width, height, top, rows, convertMs);
  },

  korvant_audio_write: function (frames, count) {
    Module.korvant.sound.write(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count));
  },

  korvant_audio_unplayed: function () {
    return Module.korvant.sound.unplayed();
  },

  korvant_set_unsaved: function (unsaved) {
    Module.korvant.unsaved = unsaved !== 0;
  },

  korvant_store_files: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.korvant.store(function (stored) { wakeUp(stored ? 1 : 0); });
    });
  },
});
