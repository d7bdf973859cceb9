// Under node the runner and the tests see the real environment (the settings folder, TMPDIR),
// as they do natively; emscripten otherwise gives them a made-up one.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
