// SPDX-License-Identifier: MIT
// The two windows in the page and their layout: the battle window as wide as
// the page, or the touch layout; a frame (the About box, a message box) dragged
// by its caption and kept inside the page.
(function () {
    "use strict";
    const {element, buildClient} = zovryn.dom;
    let scale = 1;

    // The battle window's client area reaches as far as its controls do; its
    // scale is only as small as the page's width needs, down to where its text
    // is no longer readable: below that, and on a touch screen, the windows
    // take the touch layout.
    const reach = (form) => Math.max(...form.controls.map((c) => c.x + c.width));
    const bottom = (form) => Math.max(...form.controls.map((c) => c.y + c.height));
    const READABLE = 0.75; // of the form's size: its 8-point text at 6
    const coarse = window.matchMedia("(pointer: coarse)");
    // The width and layout last laid out: also the mark a reader waits on,
    // since innerWidth changes before the resize event comes.
    let laidOut = null;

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
            zovryn.aboutBox.place();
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

    zovryn.windows = {
        layout, coarse, fitLabels, keepInside, buildBattle, dragBy,
        get scale() { return scale; },
        get laidOut() { return laidOut; },
    };
})();
