// SPDX-License-Identifier: MIT
// The two windows in the page: the battle window as wide as the page, the
// About box a frame that is dragged by its caption, shown and hidden but never
// rebuilt; which is in front, and where each keeps its focus.
(function () {
    "use strict";
    const {element, buildClient} = zovryn.dom;
    const lastFocus = {}; // by window, the name of the control that had the focus last
    let scale = 1;
    let aboutPlaced = false;

    // The battle window's client area reaches as far as its controls do; its
    // scale is only as small as the page's width needs, down to where its text
    // is no longer readable: below that, and on a touch screen, the windows
    // take the touch layout.
    const reach = (form) => Math.max(...form.controls.map((c) => c.x + c.width));
    const bottom = (form) => Math.max(...form.controls.map((c) => c.y + c.height));
    const READABLE = 0.75; // of the form's size: its 8-point text at 6
    const coarse = window.matchMedia("(pointer: coarse)");
    let laidOut = null; // the width and layout last laid out

    function layout() {
        const {battle, about, forms} = zovryn;
        // innerWidth, with any scroll bar: the touch layout's own bar does not tip the choice.
        const touch = coarse.matches || window.innerWidth < reach(forms.index) * READABLE;
        // An open list or menu closes when the windows move under it.
        if (laidOut && (laidOut.width !== window.innerWidth || laidOut.touch !== touch))
            zovryn.closePopups();
        laidOut = {width: window.innerWidth, touch};
        zovryn.touch.apply(touch, battle && about ? [[battle, forms.index], [about, forms.AboutBox]] : []);
        const width = document.documentElement.clientWidth;
        scale = touch ? 1 : Math.min(1, width / reach(forms.index));
        if (battle) {
            battle.style.transform = scale < 1 ? `scale(${scale})` : "";
            battle.style.width = touch ? "" : width / scale + "px";
        }
        if (about) {
            about.style.transform = scale < 1 ? `scale(${scale})` : "";
            placeAbout();
        }
        fitLabels();
    }

    function fitLabels() {
        const {battle, about, forms} = zovryn;
        if (battle)
            zovryn.labels.fit(battle, forms.index);
        if (about)
            zovryn.labels.fit(about, forms.AboutBox);
    }

    function keepInside(frame) {
        const width = frame.offsetWidth * scale, height = frame.offsetHeight * scale;
        const maxLeft = Math.max(0, document.documentElement.clientWidth - width);
        const maxTop = Math.max(0, window.innerHeight - height);
        frame.style.left = Math.min(Math.max(0, parseFloat(frame.style.left) || 0), maxLeft) + "px";
        frame.style.top = Math.min(Math.max(0, parseFloat(frame.style.top) || 0), maxTop) + "px";
    }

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

    function buildBattle(form) {
        const win = element("div", "window front");
        win.id = form.name;
        win.setAttribute("role", "application");
        win.setAttribute("aria-label", form.caption);
        win.append(zovryn.menuBar.build(form.menu));
        const client = buildClient(form);
        client.style.height = bottom(form) + "px";
        win.append(client);
        return win;
    }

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
        const closer = element("button", null, "×");
        closer.type = "button";
        closer.tabIndex = -1;
        closer.setAttribute("aria-label", "Закрити");
        closer.addEventListener("pointerdown", (event) => event.stopPropagation());
        closer.addEventListener("click", hideAbout);
        caption.append(title, closer);
        const client = buildClient(form);
        client.style.width = form.width + "px";
        frame.append(caption, client);
        dragBy(caption, frame);
        return frame;
    }

    function dragBy(handle, frame) {
        let from = null;
        handle.addEventListener("pointerdown", (event) => {
            if (event.button !== 0 || zovryn.touch.on) // a sheet stays where it is
                return;
            from = {x: event.clientX - parseFloat(frame.style.left), y: event.clientY - parseFloat(frame.style.top)};
            handle.setPointerCapture(event.pointerId);
            event.preventDefault();
        });
        handle.addEventListener("pointermove", (event) => {
            if (!from)
                return;
            frame.style.left = event.clientX - from.x + "px";
            frame.style.top = event.clientY - from.y + "px";
            keepInside(frame);
        });
        const stop = () => { from = null; };
        handle.addEventListener("pointerup", stop);
        handle.addEventListener("pointercancel", stop);
        // A finger's press goes to the nearest thing that answers clicks (the
        // browser's touch adjustment), even one under the box: the caption
        // answers them too, so that a press on it starts the drag.
        handle.addEventListener("click", () => {});
    }

    // Centred the first time it shows as a frame; later wherever it was left.
    function placeAbout() {
        const {about} = zovryn;
        if (about.hidden || zovryn.touch.on) // a sheet has its place
            return;
        if (!aboutPlaced) {
            aboutPlaced = true;
            about.style.left = (document.documentElement.clientWidth - about.offsetWidth * scale) / 2 + "px";
            about.style.top = (window.innerHeight - about.offsetHeight * scale) / 2 + "px";
        }
        keepInside(about);
    }

    function showAbout() {
        zovryn.about.hidden = false;
        fitLabels();
        placeAbout();
        focus(zovryn.about);
        updateDefault();
    }

    function hideAbout() {
        zovryn.about.hidden = true;
        focus(zovryn.battle);
    }

    // A pane button shows the pane its form names and hides the others.
    function showPaneOf(button) {
        const form = zovryn.forms.AboutBox;
        const shown = form.controls.find((c) => c.name === button).shows_pane;
        for (const pane of form.panes)
            zovryn.controls[pane].hidden = pane !== shown;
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

    // A control taking the focus is where its window gives it back.
    function focused(target) {
        const win = windowOf(target);
        if (win && (win === zovryn.battle || win === zovryn.about) && target.dataset.tab !== undefined)
            lastFocus[win.id] = target.id;
        if (zovryn.about)
            updateDefault();
    }

    zovryn.windows = {
        layout, coarse, keepInside, bringToFront, inFront, focus, windowOf, focused, buildBattle, buildAbout, dragBy,
        showAbout, hideAbout, showPaneOf, defaultButton, enterPressesDefault,
    };
})();
