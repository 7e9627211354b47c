// SPDX-License-Identifier: MIT
// The touch layout: the same elements of both windows, moved out of their
// places at 96 dpi into rows that reflow across a narrow screen, in the forms'
// tab order. What goes with what is read from the forms' table: a label with
// the field it stands before or above, a group's or panel's controls inside
// it, the pane buttons together, the panes they show stacked in one place,
// controls on one row of the form side by side while they fit.
(function () {
    "use strict";
    const {element} = zovryn.dom;
    const CONTAINERS = new Set(["group_box", "panel"]);
    const FIELDS = new Set(["edit", "drop_down_list"]);
    const built = new Map(); // by window: {client, order, rows, touch}
    let on = false;

    const top = (c) => c.y;
    const overlaps = (a0, a1, b0, b1) => a0 < b1 && b0 < a1;

    // The field a label names: an edit box or a selector of the same parent
    // that the label stands just before on its row, or just above. A button
    // says what it is itself.
    function labelled(form) {
        const fieldOf = new Map();
        for (const label of form.controls.filter((c) => c.kind === "label")) {
            let best = null, distance = Infinity;
            for (const f of form.controls) {
                if (!FIELDS.has(f.kind) || f.tab < 0 || f.parent !== label.parent)
                    continue;
                const beside = overlaps(label.y, label.y + label.height, f.y, f.y + f.height)
                    && f.x >= label.x + label.width - 2 ? f.x - (label.x + label.width) : Infinity;
                const gap = f.y - (label.y + label.height);
                const above = gap >= 0 && gap <= 8 && overlaps(label.x, label.x + label.width, f.x, f.x + f.width)
                    ? gap : Infinity;
                const d = Math.min(beside, above);
                if (d < distance) {
                    best = {field: f, beside: beside <= above};
                    distance = d;
                }
            }
            if (best)
                fieldOf.set(label.name, best);
        }
        return fieldOf;
    }

    // The blocks of one parent in reading order: [{key, top, kind, names, inner}].
    function blocks(form, parent, fieldOf) {
        const index = new Map(form.controls.map((c, i) => [c.name, i]));
        const panes = new Set(form.panes);
        const labelOf = new Map([...fieldOf].map(([label, {field, beside}]) => [field.name, {label, beside}]));
        const within = (j, i) => {
            for (let p = form.controls[j].parent; p >= 0; p = form.controls[p].parent)
                if (p === i)
                    return true;
            return false;
        };
        // A container comes where the first of its tab stops does.
        const firstTab = (i) => Math.min(...form.controls.filter((c, j) => c.tab >= 0 && within(j, i))
            .map((c) => c.tab));
        const keyed = [], free = [];
        const buttons = [], stack = [];
        form.controls.forEach((c, i) => {
            if (c.parent !== parent || fieldOf.has(c.name))
                return;
            if (CONTAINERS.has(c.kind)) {
                keyed.push({key: firstTab(i), top: top(c), kind: "box", names: [c.name],
                            inner: blocks(form, i, fieldOf)});
            } else if (c.shows_pane) {
                buttons.push(c);
            } else if (panes.has(c.name)) {
                stack.push(c);
            } else if (c.tab >= 0) {
                const l = labelOf.get(c.name);
                const label = l ? form.controls[index.get(l.label)] : null;
                keyed.push({key: c.tab, top: Math.min(top(c), label ? top(label) : Infinity),
                            kind: l ? (l.beside ? "cell beside" : "cell") : "single",
                            names: label ? [label.name, c.name] : [c.name]});
            } else {
                free.push(c);
            }
        });
        if (buttons.length)
            keyed.push({key: Math.min(...buttons.map((c) => c.tab)), top: Math.min(...buttons.map(top)),
                        kind: "tabs", names: buttons.sort((a, b) => a.tab - b.tab).map((c) => c.name)});
        if (stack.length)
            keyed.push({key: Math.min(...stack.map((c) => c.tab)), top: Math.min(...stack.map(top)),
                        kind: "stack", names: stack.map((c) => c.name)});
        keyed.sort((a, b) => a.key - b.key);
        // A control no field or tab stop claims stays where it stood: before
        // the first block that lies below it on the form.
        const order = [...keyed];
        for (const c of free) {
            let at = order.findIndex((b) => b.kind !== "statics" && b.top > top(c));
            if (at < 0)
                at = order.length;
            const before = order[at - 1];
            if (before && before.kind === "statics")
                before.names.push(c.name);
            else
                order.splice(at, 0, {key: -1, top: top(c), kind: "statics", names: [c.name]});
        }
        // Blocks on one row of the form share a row.
        const rows = [];
        for (const b of order) {
            const last = rows[rows.length - 1];
            if (last && b.kind !== "statics" && last[0].kind !== "statics" && last[0].top === b.top)
                last.push(b);
            else
                rows.push([b]);
        }
        return rows;
    }

    function make(rows, controls) {
        return rows.map((row) => {
            const line = element("div", "t-row");
            for (const b of row) {
                let holder;
                if (b.kind === "box") {
                    holder = controls[b.names[0]];
                    holder.append(...make(b.inner, controls));
                } else if (b.kind === "single" && !controls[b.names[0]].list) {
                    holder = controls[b.names[0]];
                } else {
                    holder = element("div", "t-" + b.kind.replace(" ", " t-"));
                    for (const name of b.names) {
                        holder.append(controls[name]);
                        if (controls[name].list)
                            holder.append(controls[name].list);
                    }
                }
                line.append(holder);
            }
            return line;
        });
    }

    function prepare(win, form) {
        if (built.has(win))
            return built.get(win);
        const client = win.querySelector(".client");
        const rows = blocks(form, -1, labelled(form));
        const entry = {client, order: [...client.children], rows, touch: false};
        built.set(win, entry);
        return entry;
    }

    // Into the touch layout, or back to the forms' own places: the page's
    // style at once (a message box may come before any window), the windows
    // given once they are there; the fields fitted again to their lines at
    // the width they now have.
    function apply(wanted, windows) {
        on = wanted;
        document.documentElement.classList.toggle("touch", on);
        const moving = windows.filter(([win, form]) => prepare(win, form).touch !== on);
        if (moving.length)
            move(moving);
        fit(...document.querySelectorAll("textarea.edit"));
    }

    // A line edit cannot wrap: in the touch layout a textarea stands in for
    // each edit box, with its id, attributes and text, and gives them back.
    const twins = new Map();

    function twin(e) {
        if (!twins.has(e)) {
            const t = element("textarea");
            for (const {name, value} of e.attributes)
                if (name !== "type" && name !== "autocomplete")
                    t.setAttribute(name, value);
            t.rows = 1;
            t.readOnly = e.readOnly;
            twins.set(e, t);
            twins.set(t, e);
        }
        const other = twins.get(e);
        other.value = e.value;
        zovryn.controls[e.id] = other;
    }

    function move(windows) {
        const before = document.activeElement;
        for (const [, form] of windows)
            for (const c of form.controls)
                if (c.kind === "edit" && (zovryn.controls[c.name] instanceof HTMLInputElement) === on)
                    twin(zovryn.controls[c.name]);
        const active = twins.get(before) || before;
        for (const [win, form] of windows) {
            const entry = prepare(win, form);
            entry.touch = on;
            if (on) {
                entry.client.replaceChildren(...make(entry.rows, zovryn.controls));
            } else {
                for (const e of entry.order)
                    if (CONTAINERS.has(e.dataset.kind))
                        e.replaceChildren(...[...e.childNodes].filter((n) => n.nodeName === "SPAN"));
                entry.client.replaceChildren(...entry.order); // the edit boxes themselves, which the form's order holds
            }
        }
        // Moving an element takes the focus from it; it stays where it was,
        // on the edit box or on what stands in for it.
        if (active && active !== document.body && document.activeElement !== active && document.contains(active))
            active.focus({preventScroll: true});
    }

    // Fields as tall as their wrapped lines, in the touch layout: all measured
    // in one layout of the page, then all set.
    function fit(...fields) {
        const edits = fields.filter((f) => f instanceof HTMLTextAreaElement && f.dataset.kind === "edit");
        for (const f of edits)
            f.style.removeProperty("--fit");
        if (!on)
            return;
        const heights = edits.map((f) => f.scrollHeight + f.offsetHeight - f.clientHeight);
        edits.forEach((f, i) => f.style.setProperty("--fit", heights[i] + "px"));
    }

    zovryn.touch = {
        apply,
        fit,
        get on() { return on; },
    };
})();
