// SPDX-License-Identifier: MIT
// The battle window's menu bar, as a desktop's: entered by F10 or Alt alone,
// walked by arrows, left by Escape or a press elsewhere, the focus then given
// back to where it was.
(function () {
    "use strict";
    const {element} = zovryn.dom;
    const menu = {bar: null, tops: [], active: false, open: -1, hot: -1, before: null};

    function build(items) {
        const bar = element("div", "menubar");
        bar.id = "MainMenu";
        bar.setAttribute("role", "menubar");
        items.forEach((m, index) => {
            if (m.parent >= 0)
                return;
            const top = element("div", null, m.text);
            top.id = m.name;
            top.setAttribute("role", "menuitem");
            top.setAttribute("aria-haspopup", "menu");
            top.setAttribute("aria-expanded", "false");
            top.tabIndex = -1;
            const popup = element("div", "menu");
            popup.id = m.name + "_menu";
            popup.setAttribute("role", "menu");
            popup.setAttribute("aria-labelledby", m.name);
            popup.hidden = true;
            top.setAttribute("aria-controls", popup.id);
            const entries = [];
            for (const sub of items.filter((s) => s.parent === index)) {
                const item = element("div");
                item.id = sub.name;
                item.setAttribute("role", "menuitem");
                item.tabIndex = -1;
                item.append(element("span", null, sub.text));
                if (sub.shortcut) {
                    item.append(element("span", null, sub.shortcut.text));
                    item.setAttribute("aria-keyshortcuts", sub.shortcut.text.replace("Ctrl", "Control"));
                }
                item.addEventListener("pointerenter", () => lightItem(entries.indexOf(item)));
                item.addEventListener("click", () => { leave(); zovryn.handlers.run(sub.on_click); });
                item.addEventListener("pointerdown", (event) => event.preventDefault());
                popup.append(item);
                entries.push(item);
            }
            const n = menu.tops.length;
            top.addEventListener("pointerdown", (event) => {
                event.preventDefault();
                if (menu.open === n)
                    leave();
                else
                    openMenu(n, -1);
            });
            top.addEventListener("pointerenter", () => {
                if (menu.open >= 0 && menu.open !== n)
                    openMenu(n, -1);
            });
            popup.style.left = "0px";
            menu.tops.push({top, popup, entries});
            bar.append(top, popup);
        });
        menu.bar = bar;
        return bar;
    }

    function activate() {
        if (menu.active)
            return;
        zovryn.closePopups();
        menu.before = document.activeElement;
        menu.active = true;
    }

    function enter() {
        activate();
        lightTop(0);
        menu.tops[0].top.focus();
    }

    function lightTop(n) {
        menu.hot = n;
        menu.tops.forEach((t, i) => t.top.classList.toggle("hot", i === n));
    }

    function openMenu(n, item) {
        activate();
        menu.tops.forEach((t, i) => {
            t.popup.hidden = i !== n;
            t.top.setAttribute("aria-expanded", String(i === n));
        });
        const {top, popup} = menu.tops[n];
        popup.style.left = top.offsetLeft + "px";
        menu.open = n;
        lightTop(n);
        lightItem(item);
        (item >= 0 ? menu.tops[n].entries[item] : top).focus();
    }

    function lightItem(i) {
        if (menu.open < 0)
            return;
        const entries = menu.tops[menu.open].entries;
        entries.forEach((e, n) => e.classList.toggle("hot", n === i));
        if (i >= 0)
            entries[i].focus();
    }

    function leave() {
        if (!menu.active)
            return;
        menu.active = false;
        menu.open = -1;
        for (const t of menu.tops) {
            t.popup.hidden = true;
            t.top.setAttribute("aria-expanded", "false");
            t.top.classList.remove("hot");
            t.entries.forEach((e) => e.classList.remove("hot"));
        }
        const back = menu.before;
        menu.before = null;
        // Given back where it was, the page not scrolled under the finger that left the menu.
        if (back && document.contains(back) && back !== document.body)
            back.focus({preventScroll: true});
        else
            zovryn.stacking.focus(zovryn.battle);
    }

    // A key while the menu is active; false when the menu does not take it.
    function key(event) {
        const n = menu.tops.length;
        const open = menu.open;
        const hotItem = open >= 0 ? menu.tops[open].entries.findIndex((e) => e.classList.contains("hot")) : -1;
        switch (zovryn.keyName(event)) {
        case "ArrowLeft":
        case "ArrowRight": {
            const to = (menu.hot + (event.key === "ArrowLeft" ? n - 1 : 1)) % n;
            open >= 0 ? openMenu(to, 0) : lightTop(to);
            if (open < 0)
                menu.tops[to].top.focus();
            break;
        }
        case "ArrowDown":
        case "ArrowUp": {
            if (open < 0) {
                openMenu(menu.hot, 0);
                break;
            }
            const count = menu.tops[open].entries.length;
            const to = hotItem < 0 ? 0 : (hotItem + (event.key === "ArrowUp" ? count - 1 : 1)) % count;
            lightItem(to);
            break;
        }
        case "Enter":
        case " ":
            if (open < 0)
                openMenu(menu.hot, 0);
            else if (hotItem >= 0)
                menu.tops[open].entries[hotItem].click();
            break;
        case "Escape":
            if (open >= 0) {
                menu.tops[open].popup.hidden = true;
                menu.tops[open].top.setAttribute("aria-expanded", "false");
                menu.open = -1;
                menu.tops[menu.hot].top.focus();
            } else {
                leave();
            }
            break;
        case "Tab":
            break;
        default:
            return false;
        }
        return true;
    }

    zovryn.menuBar = {
        build,
        get active() { return menu.active; },
        contains: (node) => menu.bar !== null && menu.bar.contains(node),
        toggle() {
            menu.active ? leave() : enter();
        },
        leave,
        key,
    };

    // Whatever pops up over the windows closes before anything else opens.
    zovryn.closePopups = function () {
        zovryn.selector.closeOpen();
        leave();
    };
})();
