// SPDX-License-Identifier: MIT
// The owner-drawn selectors: the chosen item's text, a list of items as tall
// and indented as the form says, in the highlight colours when chosen, arrows
// to change the choice. One list at most is open.
(function () {
    "use strict";
    const {element} = zovryn.dom;
    let closeOpen = null; // closes the open list, if one is

    function make(c) {
        const box = element("div", "combo");
        const shown = element("span");
        box.append(shown);
        box.setAttribute("role", "combobox");
        box.setAttribute("aria-haspopup", "listbox");
        box.setAttribute("aria-expanded", "false");
        const list = element("div", "list");
        list.setAttribute("role", "listbox");
        list.id = c.name + "_list";
        list.hidden = true;
        box.setAttribute("aria-controls", list.id);
        if (c.accessible_name) // the list is named as the selector it opens from
            list.setAttribute("aria-label", c.accessible_name);
        Object.assign(list.style, {
            position: "absolute", left: c.x + "px", top: c.y + c.height + "px", width: c.width + "px",
        });
        let chosen = -1, hot = -1;
        let opener = null; // the pointer whose press opened the list, until the next press
        const items = c.items.map((text, i) => {
            const item = element("div", null, text);
            item.setAttribute("role", "option");
            item.id = `${c.name}_item${i}`;
            Object.assign(item.style, {height: c.item_height + "px", lineHeight: c.item_height + "px",
                                       paddingLeft: c.item_indent + "px"});
            item.addEventListener("pointerenter", () => light(i));
            item.addEventListener("click", (event) => {
                if (opener !== null && event.pointerId === opener)
                    return; // the press that opened the list, come up on it after it scrolled into view
                choose(i);
                close();
            });
            list.append(item);
            return item;
        });
        function light(i) {
            hot = i;
            items.forEach((item, n) => item.classList.toggle("hot", n === i));
            box.setAttribute("aria-activedescendant", i >= 0 ? items[i].id : "");
        }
        function choose(i) {
            chosen = i;
            shown.textContent = i >= 0 ? c.items[i] : "";
            items.forEach((item, n) => item.setAttribute("aria-selected", String(n === i)));
            light(i);
        }
        // On the closed list the focus stays on the selector and its option is
        // not shown, so a screen reader hears the zone from the announcer; in
        // the open list the option is the active one, and heard as such.
        function chooseByKey(i, isOpen) {
            const changed = i !== chosen;
            choose(i);
            if (changed && !isOpen)
                zovryn.announcer.announce(c.items[i]);
        }
        function open() {
            zovryn.closePopups();
            list.hidden = false;
            onScreen();
            box.setAttribute("aria-expanded", "true");
            light(chosen);
            closeOpen = close;
        }
        // On a touch screen the list opens above its selector where there is
        // no room below, and otherwise the page scrolls to show it.
        function onScreen() {
            list.style.removeProperty("--list-top");
            if (!document.documentElement.classList.contains("touch"))
                return;
            const below = list.getBoundingClientRect();
            if (below.bottom <= window.innerHeight)
                return;
            if (box.getBoundingClientRect().top >= below.height)
                list.style.setProperty("--list-top", box.offsetTop - list.offsetHeight + "px");
            else
                list.scrollIntoView({block: "nearest"});
        }
        function close() {
            list.hidden = true;
            box.setAttribute("aria-expanded", "false");
            if (closeOpen === close)
                closeOpen = null;
        }
        box.selectorText = () => (chosen >= 0 ? c.items[chosen] : "");
        box.addEventListener("pointerdown", (event) => {
            event.preventDefault();
            opener = event.pointerId;
            box.focus({preventScroll: true}); // pressed where it is
            if (list.hidden)
                open();
            else
                close();
        });
        box.addEventListener("keydown", (event) => {
            const last = c.items.length - 1;
            const step = {ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1}[event.key];
            const isOpen = !list.hidden;
            if ((event.key === "ArrowDown" && event.altKey) || event.key === "F4") {
                isOpen ? close() : open();
            } else if (step !== undefined) {
                const from = isOpen ? hot : chosen;
                const to = from < 0 ? 0 : Math.min(last, Math.max(0, from + step));
                chooseByKey(to, isOpen);
            } else if (event.key === "Home" || event.key === "End") {
                chooseByKey(event.key === "Home" ? 0 : last, isOpen);
            } else if (isOpen && (event.key === "Enter" || event.key === "Escape")) {
                close();
            } else {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
        });
        box.addEventListener("blur", close);
        // A press on the list keeps the focus in the selector, so the list stays for the click.
        list.addEventListener("pointerdown", (event) => {
            event.preventDefault();
            opener = null;
        });
        box.list = list;
        return box;
    }

    zovryn.selector = {
        make,
        get isOpen() { return closeOpen !== null; },
        closeOpen() {
            if (closeOpen)
                closeOpen();
        },
    };
})();
