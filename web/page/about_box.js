// SPDX-License-Identifier: MIT
// The About box: a frame dragged by its caption, shown and hidden but never
// rebuilt, centred the first time it shows and later wherever it was left;
// its panes, and the default button Enter presses.
(function () {
    "use strict";
    const {element, buildClient} = zovryn.dom;
    let placed = false;

    function buildAbout(form) {
        const frame = element("div", "window frame back");
        frame.id = form.name;
        frame.setAttribute("role", "dialog");
        frame.setAttribute("aria-modal", "false");
        frame.setAttribute("aria-labelledby", form.name + "_caption");
        frame.hidden = true;
        const caption = element("div", "caption");
        const title = element("span", null, form.caption);
        title.id = form.name + "_caption";
        const closer = element("button", null, zovryn.words.closeBox);
        closer.type = "button";
        closer.tabIndex = -1;
        closer.setAttribute("aria-label", zovryn.words.closeBoxName);
        closer.addEventListener("pointerdown", (event) => event.stopPropagation());
        closer.addEventListener("click", hideAbout);
        caption.append(title, closer);
        const client = buildClient(form);
        client.style.width = form.width + "px";
        frame.append(caption, client);
        zovryn.windows.dragBy(caption, frame);
        return frame;
    }

    // Centred the first time it shows as a frame; later wherever it was left.
    function placeAbout() {
        const {about} = zovryn, {scale} = zovryn.windows;
        if (about.hidden || zovryn.touch.on) // a sheet has its place
            return;
        if (!placed) {
            placed = true;
            about.style.left = (document.documentElement.clientWidth - about.offsetWidth * scale) / 2 + "px";
            about.style.top = (window.innerHeight - about.offsetHeight * scale) / 2 + "px";
        }
        zovryn.windows.keepInside(about);
    }

    function showAbout() {
        zovryn.about.hidden = false;
        zovryn.windows.fitLabels();
        placeAbout();
        zovryn.stacking.focus(zovryn.about);
        updateDefault();
    }

    function hideAbout() {
        zovryn.about.hidden = true;
        zovryn.stacking.focus(zovryn.battle);
    }

    // A pane button shows the pane its form names and hides the others.
    function showPane(shown) {
        for (const pane of zovryn.forms.AboutBox.panes)
            zovryn.controls[pane].hidden = pane !== shown;
        // The focus stays on the button: the pane is read out where it shows.
        zovryn.announcer.announce(zovryn.controls[shown].value);
    }

    // Enter presses the default button unless the focus is on another button
    // or in a pane; the default border goes with it.
    function defaultButton() {
        const ok = zovryn.forms.AboutBox.controls.find((c) => c.default_button);
        return zovryn.controls[ok.name];
    }

    function enterPressesDefault(target) {
        return !(target instanceof HTMLButtonElement) && !(target instanceof HTMLTextAreaElement);
    }

    function updateDefault() {
        const ok = defaultButton();
        const focused = document.activeElement;
        const other = zovryn.about.contains(focused) && focused instanceof HTMLButtonElement && focused !== ok;
        ok.classList.toggle("default", !other);
    }

    zovryn.aboutBox = {
        build: buildAbout, place: placeAbout, show: showAbout, hide: hideAbout, showPane, defaultButton,
        enterPressesDefault, updateDefault,
    };
})();
