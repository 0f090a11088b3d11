// JavaScript the game's program links in: SDL 2.26 (built from Debian's source) calls two helpers of
// emscripten's runtime that emscripten 3.1.6 leaves out unless something asks for them; this does.
mergeInto(LibraryManager.library, {
  gw_runtime_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  gw_runtime_helpers: function () {},
});
