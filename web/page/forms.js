// SPDX-License-Identifier: MIT
// The forms' table made into the page's elements: every control at its place
// in pixels at 96 dpi, in its colours and font, in the form's tab order.
(function () {
    "use strict";

    function element(tag, className, text) {
        const e = document.createElement(tag);
        if (className)
            e.className = className;
        if (text)
            e.textContent = text;
        return e;
    }

    // A font's size in CSS pixels, from the forms' points at 96 dots an inch.
    const pixels = (points) => Math.round(points * 96 / 72) + "px";

    function place(e, c) {
        Object.assign(e.style, {left: c.x + "px", top: c.y + "px", width: c.width + "px", height: c.height + "px"});
        if (c.background)
            e.style.backgroundColor = c.background;
        if (c.text_colour)
            e.style.color = c.text_colour;
        if (c.points) {
            e.style.fontSize = pixels(c.points);
            e.style.setProperty("--points", c.points); // the touch layout scales a font of its own
        }
        if (c.bold)
            e.style.fontWeight = "bold";
    }

    function makeControl(c) {
        let e;
        switch (c.kind) {
        case "label":
            e = element("div", "label", c.text);
            break;
        case "group_box":
            e = element("div", "group");
            e.setAttribute("role", "group");
            e.append(element("span", null, c.text));
            e.setAttribute("aria-label", c.text);
            break;
        case "edit":
            e = element("input", "edit");
            e.type = "text";
            e.readOnly = c.read_only;
            e.value = c.text || "";
            e.spellcheck = false;
            e.autocomplete = "off";
            break;
        case "drop_down_list":
            e = zovryn.selector.make(c);
            break;
        case "push_button":
            e = element("button", "push", c.text);
            e.type = "button";
            if (c.on_click)
                e.addEventListener("click", () => zovryn.handlers.run(c.on_click));
            break;
        case "panel":
            e = element("div", "panel");
            break;
        case "image":
            e = element("img", "image");
            e.src = "icons/zovryn.svg";
            e.alt = "";
            e.draggable = false;
            break;
        case "text_pane":
            e = element("textarea", "pane" + (c.vertical_scroll ? " scroll" : ""));
            e.readOnly = c.read_only;
            e.value = c.text || "";
            e.spellcheck = false;
            break;
        default:
            throw new Error(`${c.name}: a ${c.kind} is not drawn here`);
        }
        e.id = c.name;
        place(e, c);
        if (c.accessible_name)
            e.setAttribute("aria-label", c.accessible_name);
        // Out of the tab order a control that takes the focus keeps taking it
        // from a click; a label or a frame never takes it.
        if (c.tab >= 0)
            e.tabIndex = 0;
        else if (e.tabIndex >= 0)
            e.tabIndex = -1;
        e.dataset.tab = c.tab;
        e.dataset.kind = c.kind;
        zovryn.controls[c.name] = e;
        return e;
    }

    zovryn.dom = {element, pixels};

    // A form's client area with all its controls.
    zovryn.dom.buildClient = function (form) {
        const client = element("div", "client");
        client.style.height = form.height + "px";
        client.style.background = form.background;
        client.style.setProperty("--face", form.background);
        for (const c of form.controls) {
            const control = makeControl(c);
            client.append(control);
            if (control.list) // a selector's list of items, drawn over what follows it
                client.append(control.list);
        }
        return client;
    };

    // A window's shown controls in its tab order.
    zovryn.dom.tabStops = function (win) {
        return [...win.querySelectorAll("[data-tab]")]
            .filter((e) => Number(e.dataset.tab) >= 0 && e.offsetParent !== null)
            .sort((a, b) => a.dataset.tab - b.dataset.tab);
    };
})();
