// SPDX-License-Identifier: MIT
// Which window is in front, and where each keeps its focus: a window brought
// in front gives the focus back to the control that had it last.
(function () {
    "use strict";
    const lastFocus = {}; // by window, the name of the control that had the focus last

    function bringToFront(win) {
        for (const w of [zovryn.battle, zovryn.about])
            if (w) {
                w.classList.toggle("front", w === win);
                w.classList.toggle("back", w !== win);
            }
    }

    const inFront = (win) => win.classList.contains("front");

    // In front, with the focus where it was last, or at its form's first tab stop.
    function focus(win) {
        bringToFront(win);
        const last = zovryn.controls[lastFocus[win.id]];
        const first = zovryn.controls[zovryn.forms[win.id].first_tab_stop];
        const target = last && last.offsetParent !== null ? last : first;
        if (target) // the page is not scrolled under a press that brought the window in front
            target.focus({preventScroll: true});
    }

    function windowOf(node) {
        return node && node.closest ? node.closest(".window") : null;
    }

    // A control taking the focus is where its window gives it back.
    function focused(target) {
        const win = windowOf(target);
        if (win && (win === zovryn.battle || win === zovryn.about) && target.dataset.tab !== undefined)
            lastFocus[win.id] = target.id;
        if (zovryn.about)
            zovryn.aboutBox.updateDefault();
    }

    zovryn.stacking = {bringToFront, inFront, focus, windowOf, focused};
})();
