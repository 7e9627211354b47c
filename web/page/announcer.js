// SPDX-License-Identifier: MIT
// What a screen reader hears while the focus stays put: a polite live region
// that shows nothing. Each announcement comes as a new paragraph, so one that
// says what the last said is heard again; one paragraph, as a reader may
// drop all but the last of several added at once.
(function () {
    "use strict";
    const {element} = zovryn.dom;
    const region = element("div", "unseen");
    region.id = "announcer";
    region.setAttribute("role", "status");
    region.setAttribute("aria-live", "polite");

    zovryn.announcer = {
        region, // in the page before its first announcement, or that one goes unheard
        announce(text) {
            region.replaceChildren(element("p", null, text.replace(/\n/g, " ")));
        },
    };
})();
