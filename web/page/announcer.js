// SPDX-License-Identifier: MIT
// What a screen reader hears while the focus stays put: a polite live region
// that shows nothing. The announcement is its text, not an element in it: a
// reader gets every new element as the same embedded object, and takes the
// next one for a repeat of the last.
(function () {
    "use strict";
    const {element} = zovryn.dom;
    const region = element("div", "unseen");
    region.id = "announcer";
    region.setAttribute("role", "status");
    region.setAttribute("aria-live", "polite");
    const ZERO_WIDTH = "\u200b";
    let turns = 0; // so that a later announcement is not overwritten by an earlier one's repeat

    zovryn.announcer = {
        region, // in the page before its first announcement, or that one goes unheard
        announce(text) {
            const said = text.replace(/\n/g, " ");
            const turn = ++turns;
            if (region.textContent.replace(ZERO_WIDTH, "") !== said) {
                region.textContent = said;
                return;
            }
            // The same again changes nothing a browser tells, and a screen
            // reader passes over a text it has just said: the region is
            // emptied and, once that is laid out, given the text with a
            // zero-width space at its end, or without the one it had.
            const again = region.textContent.endsWith(ZERO_WIDTH) ? said : said + ZERO_WIDTH;
            region.textContent = "";
            requestAnimationFrame(() => requestAnimationFrame(() => {
                if (turn === turns)
                    region.textContent = again;
            }));
        },
    };
})();
