// SPDX-License-Identifier: MIT
// Labels fitted to their text as this browser draws it: a form's box is the
// width its text had where the form was drawn, and an engine whose text comes
// out wider would clip it or run it under the field beside it. A label grows
// only where its text needs it, into the free space on its row: one that
// stands just before its field keeps its right edge there and grows to the
// left, any other grows to the right.
(function () {
    "use strict";
    const BY_ITS_FIELD = 16; // at most this far before a control on its row, a label is that control's
    const FRAME = 6; // inside a group box's frame, which a label stays clear of
    const fitted = new WeakSet();

    // The text's width in the form's pixels, as this browser draws it in the
    // label's font: measured on a canvas, so that nothing is laid out before
    // the window's first frame.
    let canvas = null; // made when first needed: a drawing context costs milliseconds
    function textWidth(label, form, c) {
        canvas = canvas || document.createElement("canvas").getContext("2d");
        const points = c.points || form.font.points;
        canvas.font = `${c.bold ? "bold " : ""}${zovryn.dom.pixels(points)} "${form.font.face}"`;
        return canvas.measureText(label.textContent.replace(/\s+/g, " ").trim()).width; // white space as nowrap draws it
    }

    const rowOverlaps = (a, b) => a.y < b.y + b.height && b.y < a.y + a.height;

    // Where on its row a label can reach: [left, right] in the client area's
    // pixels, inside its group box's frame.
    function room(form, c) {
        const container = form.controls[c.parent];
        const inset = container && container.kind === "group_box" ? FRAME : 0;
        let left = container ? container.x + inset : 0;
        let right = container ? container.x + container.width - inset
            : Math.max(...form.controls.map((o) => o.x + o.width));
        for (const o of form.controls) {
            if (o === c || o.parent !== c.parent || !rowOverlaps(o, c))
                continue;
            if (o.x >= c.x + c.width)
                right = Math.min(right, o.x);
            else if (o.x + o.width <= c.x)
                left = Math.max(left, o.x + o.width);
        }
        return [left, right];
    }

    function fitOne(label, form, c) {
        const need = Math.ceil(textWidth(label, form, c) - 0.01);
        if (need <= c.width)
            return; // the form's geometry wherever the text fits
        const [left, right] = room(form, c);
        const ownsField = form.controls.some((o) => o !== c && o.parent === c.parent && rowOverlaps(o, c)
            && o.kind !== "label" && o.x >= c.x + c.width && o.x - (c.x + c.width) <= BY_ITS_FIELD);
        const end = c.x + c.width;
        if (ownsField) {
            const x = Math.max(left, end - need);
            Object.assign(label.style, {left: x + "px", width: end - x + "px"});
        } else {
            label.style.width = Math.min(need, right - c.x) + "px";
        }
    }

    // Once a window is drawn at the form's places: its labels measured and fitted.
    function fit(win, form) {
        if (fitted.has(win) || win.hidden || zovryn.touch.on)
            return;
        fitted.add(win);
        for (const c of form.controls) {
            const label = zovryn.controls[c.name];
            if (c.kind === "label" && label.textContent)
                fitOne(label, form, c);
        }
    }

    zovryn.labels = {fit};
})();
