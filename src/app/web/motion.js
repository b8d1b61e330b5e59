// The page's prefers-reduced-motion, read once at start: the game's reduced-motion setting follows
// it until the player chooses on the pause screen.
mergeInto(LibraryManager.library, {
  spindle_prefers_reduced_motion: function () {
    var query = typeof matchMedia == 'function' && matchMedia('(prefers-reduced-motion: reduce)');
    return query && query.matches ? 1 : 0;
  },
});
