// SDL's browser audio, compiled from its own sources rather than Emscripten's port, calls two
// helpers of Emscripten's library from its inline scripts; depending on them here links them in.
mergeInto(LibraryManager.library, {
  roadhauler_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  roadhauler_sdl_audio_helpers: function() {},
});
