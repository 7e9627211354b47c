// SPDX-License-Identifier: MIT
// The browser's front end. It builds the battle window and the About box from
// the forms' table, forwards input to the engine (WebAssembly) and plays the
// cues the engine asks for through Web Audio. No rule of the duel is here.
// It follows the engine's loader and the forms' table in one script.

(function () {
    "use strict";
    const forms = zovrynForms;
    // The program file is zovryn.wasm: its name up to the first dot, as the
    // desktop platforms caption the program's message boxes.
    const PROGRAM = "zovryn";

    let engine = null;
    let game = null;
    let audio = null; // the output
    const early = zovrynEarly; // what the page's head started
    let ended = false;
    let scale = 1;
    const cues = {};
    const controls = {}; // by name, both forms
    const handlers = {};
    let battle = null; // the battle window's element
    let about = null; // the About box's frame
    let aboutPlaced = false;
    const lastFocus = {}; // by window, the control that had the focus last

    // Geometry ------------------------------------------------------------

    // The battle window is as wide as the page; its client area only as tall
    // and its scale only as small as its controls need.
    const reach = (form) => Math.max(...form.controls.map((c) => c.x + c.width));
    const bottom = (form) => Math.max(...form.controls.map((c) => c.y + c.height));
    const battleReach = reach(forms.index);

    function layout() {
        const width = document.documentElement.clientWidth;
        scale = Math.min(1, width / battleReach);
        if (battle) {
            battle.style.transform = scale < 1 ? `scale(${scale})` : "";
            battle.style.width = width / scale + "px";
        }
        if (about) {
            about.style.transform = scale < 1 ? `scale(${scale})` : "";
            keepInside(about);
        }
    }

    function keepInside(frame) {
        const width = frame.offsetWidth * scale, height = frame.offsetHeight * scale;
        const maxLeft = Math.max(0, document.documentElement.clientWidth - width);
        const maxTop = Math.max(0, window.innerHeight - height);
        frame.style.left = Math.min(Math.max(0, parseFloat(frame.style.left) || 0), maxLeft) + "px";
        frame.style.top = Math.min(Math.max(0, parseFloat(frame.style.top) || 0), maxTop) + "px";
    }

    function place(element, c) {
        Object.assign(element.style, {
            left: c.x + "px", top: c.y + "px", width: c.width + "px", height: c.height + "px",
        });
        if (c.background)
            element.style.backgroundColor = c.background;
        if (c.text_colour)
            element.style.color = c.text_colour;
        if (c.points)
            element.style.fontSize = Math.round(c.points * 96 / 72) + "px";
        if (c.bold)
            element.style.fontWeight = "bold";
    }

    // Controls -------------------------------------------------------------

    function element(tag, className, text) {
        const e = document.createElement(tag);
        if (className)
            e.className = className;
        if (text)
            e.textContent = text;
        return e;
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
            e = makeSelector(c);
            break;
        case "push_button":
            e = element("button", "push", c.text);
            e.type = "button";
            if (c.on_click)
                e.addEventListener("click", () => run(c.on_click));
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
        e.tabIndex = c.tab >= 0 ? 0 : -1;
        e.dataset.tab = c.tab;
        controls[c.name] = e;
        return e;
    }

    function buildClient(form) {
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
    }

    function tabStops(win) {
        return [...win.querySelectorAll("[data-tab]")]
            .filter((e) => Number(e.dataset.tab) >= 0 && e.offsetParent !== null)
            .sort((a, b) => a.dataset.tab - b.dataset.tab);
    }

    // The owner-drawn selectors: the chosen item's text, a list of 16 px items
    // in the highlight colours when chosen, arrows to change the choice.
    function makeSelector(c) {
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
        Object.assign(list.style, {
            position: "absolute", left: c.x + "px", top: c.y + c.height + "px", width: c.width + "px",
        });
        let chosen = -1, hot = -1;
        const items = c.items.map((text, i) => {
            const item = element("div", null, text);
            item.setAttribute("role", "option");
            item.id = `${c.name}_item${i}`;
            item.addEventListener("pointerenter", () => light(i));
            item.addEventListener("click", () => { choose(i); close(); });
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
        function open() {
            closePopups();
            list.hidden = false;
            box.setAttribute("aria-expanded", "true");
            light(chosen);
            openSelector = close;
        }
        function close() {
            list.hidden = true;
            box.setAttribute("aria-expanded", "false");
            if (openSelector === close)
                openSelector = null;
        }
        box.selectorText = () => (chosen >= 0 ? c.items[chosen] : "");
        box.addEventListener("pointerdown", (event) => {
            event.preventDefault();
            box.focus();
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
                choose(to);
            } else if (event.key === "Home" || event.key === "End") {
                choose(event.key === "Home" ? 0 : last);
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
        list.addEventListener("pointerdown", (event) => event.preventDefault());
        box.list = list;
        return box;
    }
    let openSelector = null;

    // The menu bar -----------------------------------------------------------

    const menu = {bar: null, tops: [], active: false, open: -1, hot: -1, before: null};

    function buildMenu(items) {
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
                item.addEventListener("click", () => { leaveMenu(); run(sub.on_click); });
                item.addEventListener("pointerdown", (event) => event.preventDefault());
                popup.append(item);
                entries.push(item);
            }
            const n = menu.tops.length;
            top.addEventListener("pointerdown", (event) => {
                event.preventDefault();
                if (menu.open === n)
                    leaveMenu();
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

    function activateMenu() {
        if (menu.active)
            return;
        closePopups();
        menu.before = document.activeElement;
        menu.active = true;
    }

    function enterMenu() {
        activateMenu();
        lightTop(0);
        menu.tops[0].top.focus();
    }

    function lightTop(n) {
        menu.hot = n;
        menu.tops.forEach((t, i) => t.top.classList.toggle("hot", i === n));
    }

    function openMenu(n, item) {
        activateMenu();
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

    function leaveMenu() {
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
        if (back && document.contains(back) && back !== document.body)
            back.focus();
        else if (!ended)
            focusWindow(battle);
    }

    function menuKey(event) {
        const n = menu.tops.length;
        const open = menu.open;
        const hotItem = open >= 0 ? menu.tops[open].entries.findIndex((e) => e.classList.contains("hot")) : -1;
        switch (event.key) {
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
                leaveMenu();
            }
            break;
        case "Tab":
            break;
        default:
            return false;
        }
        return true;
    }

    function closePopups() {
        if (openSelector)
            openSelector();
        if (menu.active)
            leaveMenu();
    }

    // Windows: front and back, focus --------------------------------------------

    function bringToFront(win) {
        for (const w of [battle, about])
            if (w) {
                w.classList.toggle("front", w === win);
                w.classList.toggle("back", w !== win);
            }
    }

    function focusWindow(win) {
        bringToFront(win);
        const last = lastFocus[win.id];
        const target = last && last.offsetParent !== null ? last : tabStops(win)[0];
        if (target)
            target.focus();
    }

    function windowOf(node) {
        return node && node.closest ? node.closest(".window") : null;
    }

    // The About box is a window in the page: shown and hidden, never rebuilt.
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
            if (event.button !== 0)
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
    }

    function showAbout() {
        about.hidden = false;
        if (!aboutPlaced) {
            // Centred the first time; later wherever it was left.
            aboutPlaced = true;
            about.style.left = (document.documentElement.clientWidth - about.offsetWidth * scale) / 2 + "px";
            about.style.top = (window.innerHeight - about.offsetHeight * scale) / 2 + "px";
        }
        keepInside(about);
        focusWindow(about);
        updateDefault();
    }

    function hideAbout() {
        about.hidden = true;
        if (!ended)
            focusWindow(battle);
    }

    // Enter presses "OK" unless the focus is on another button or in a pane;
    // the default border goes with it.
    function defaultButton() {
        return forms.AboutBox.controls.filter((c) => c.default_button).map((c) => controls[c.name])[0];
    }

    function enterPressesDefault(target) {
        return !(target instanceof HTMLButtonElement) && !(target instanceof HTMLTextAreaElement);
    }

    function updateDefault() {
        const ok = defaultButton();
        const focused = document.activeElement;
        const other = about.contains(focused) && focused instanceof HTMLButtonElement && focused !== ok;
        ok.classList.toggle("default", !other);
    }

    // Sound ----------------------------------------------------------------------

    function resumeAudio() {
        if (!ended && audio.state === "suspended")
            audio.resume();
    }

    // The engine, from the module the page's head began compiling.
    function loadEngine() {
        return new Promise((resolve, reject) => {
            early.engine.catch(reject);
            createZovryn({
                instantiateWasm(imports, receive) {
                    early.engine.then((module) => WebAssembly.instantiate(module, imports))
                        .then((instance) => receive(instance), reject);
                    return {};
                },
            }).then(resolve, reject);
        });
    }

    // The sounds the head began decoding; the engine names the files the game opens.
    async function loadCues() {
        const folder = new URL(".", location.href).href;
        const files = Object.entries(engine.cueFiles());
        const loads = await Promise.allSettled(files.map(([, file]) => {
            const url = file.replace(/\\/g, "/");
            return early.sounds.get(url) || early.decode(url);
        }));
        // The first that failed, in the cues' order, is the one named.
        const failed = loads.findIndex((l) => l.status === "rejected");
        if (failed >= 0)
            throw Object.assign(new Error(engine.soundFailure(files[failed][1], folder, loads[failed].reason)),
                {worded: true});
        files.forEach(([name], i) => { cues[name] = {buffer: loads[i].value, source: null, endsAt: 0}; });
    }

    // A cue still sounding goes on; one that has played out starts again.
    function play(name) {
        const cue = cues[name];
        if (ended || !cue)
            return;
        if (cue.source && audio.currentTime < cue.endsAt)
            return;
        const source = audio.createBufferSource();
        source.buffer = cue.buffer;
        source.connect(audio.destination);
        const at = audio.currentTime;
        source.start(at);
        cue.source = source;
        cue.endsAt = at + cue.buffer.duration;
    }

    function stopSounds() {
        for (const cue of Object.values(cues)) {
            if (cue.source)
                cue.source.stop();
            cue.source = null;
        }
        if (audio)
            audio.close();
    }

    // Handlers -------------------------------------------------------------------

    function run(handler) {
        const body = handlers[handler];
        if (!body || ended)
            return;
        const error = body();
        if (error)
            messageBox(/[.!?]$/.test(error) ? error : error + ".");
    }

    handlers.OkClick = () => game.OkClick();
    handlers.new_gameClick = () => game.new_gameClick();
    handlers.N4Click = showAbout;
    handlers.OKButtonClick = hideAbout;
    handlers.N2Click = exit;
    const panes = ["avtor", "game", "help", "thanks"];
    const showPane = (shown) => () => {
        for (const name of panes)
            controls[name].hidden = name !== shown;
    };
    handlers.Button1Click = showPane("avtor");
    handlers.Button2Click = showPane("game");
    handlers.Button3Click = showPane("help");
    handlers.Button5Click = showPane("thanks");

    // The game ends as far as a page can: sounds stop, the windows go, and the
    // browser closes the window where it allows a page to.
    function exit() {
        closePopups();
        ended = true;
        stopSounds();
        if (about)
            about.hidden = true;
        window.close();
        if (window.closed)
            return;
        battle.remove();
        about.remove();
        showEnded("Гру закінчено.", "Почати знову");
    }

    // What the page shows once the game is over or never started: a new run
    // is a new load of the page.
    function showEnded(words, button) {
        const notice = element("div", "ended");
        notice.id = "ended";
        notice.setAttribute("role", "status");
        notice.append(element("p", null, words));
        const again = element("button", "push", button);
        again.type = "button";
        again.addEventListener("click", () => location.reload());
        notice.append(again);
        document.body.append(notice);
        again.focus();
    }

    // A message box of the page, captioned as the program's are.
    function messageBox(text, then) {
        const frame = element("div", "window frame front message");
        frame.id = "message";
        frame.setAttribute("role", "alertdialog");
        frame.setAttribute("aria-labelledby", "message_caption");
        frame.setAttribute("aria-describedby", "message_text");
        frame.style.zIndex = 20;
        const caption = element("div", "caption");
        const title = element("span", null, PROGRAM);
        title.id = "message_caption";
        caption.append(title);
        const client = element("div", "content");
        const body = element("div", "body");
        const icon = element("div", "icon", "×");
        icon.setAttribute("aria-hidden", "true");
        const words = element("div", "text", text);
        words.id = "message_text";
        body.append(icon, words);
        const buttons = element("div", "buttons");
        const ok = element("button", "push default", "OK");
        ok.type = "button";
        ok.id = "message_ok";
        buttons.append(ok);
        client.append(body, buttons);
        frame.append(caption, client);
        document.body.append(frame);
        frame.style.left = Math.max(0, (document.documentElement.clientWidth - frame.offsetWidth) / 2) + "px";
        frame.style.top = Math.max(0, (window.innerHeight - frame.offsetHeight) / 3) + "px";
        dragBy(caption, frame);
        const before = document.activeElement;
        ok.addEventListener("click", () => {
            frame.remove();
            if (then)
                then();
            else if (before && document.contains(before))
                before.focus();
        });
        ok.focus();
    }

    // Keys -----------------------------------------------------------------------

    function shortcutMatches(shortcut, event) {
        if (event.altKey || event.metaKey || event.shiftKey || event.ctrlKey !== shortcut.control)
            return false;
        if (shortcut.key >= 0x70 && shortcut.key <= 0x87)
            return event.key === "F" + (shortcut.key - 0x6f);
        return event.code === "Key" + String.fromCharCode(shortcut.key);
    }

    let altAlone = false;

    function onKeyDown(event) {
        if (ended || document.getElementById("message"))
            return;
        altAlone = event.key === "Alt" && !event.repeat;
        // Every key is offered to the menu's shortcuts first, wherever the focus is.
        for (const m of forms.index.menu) {
            if (m.shortcut && shortcutMatches(m.shortcut, event)) {
                event.preventDefault();
                event.stopPropagation();
                closePopups();
                run(m.on_click);
                return;
            }
        }
        if (event.key === "F10" && !event.ctrlKey && !event.altKey) {
            event.preventDefault();
            menu.active ? leaveMenu() : enterMenu();
            return;
        }
        if (menu.active) {
            if (menuKey(event) !== false) {
                event.preventDefault();
                event.stopPropagation();
            }
            return;
        }
        const win = windowOf(document.activeElement) || battle;
        if (event.key === "Tab" && !event.ctrlKey && !event.altKey) {
            if (openSelector)
                openSelector();
            const stops = tabStops(win);
            const at = stops.indexOf(document.activeElement);
            const next = at < 0 ? 0 : (at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length;
            event.preventDefault();
            if (stops.length)
                stops[next].focus();
            return;
        }
        if (event.key === "Enter" && win === about && enterPressesDefault(document.activeElement)) {
            event.preventDefault();
            defaultButton().click();
        }
    }

    function onKeyUp(event) {
        if (event.key === "Alt" && altAlone && !ended && !document.getElementById("message")) {
            event.preventDefault();
            menu.active ? leaveMenu() : enterMenu();
        }
        altAlone = false;
    }

    // Start-up ---------------------------------------------------------------------

    function buildBattle(form) {
        const win = element("div", "window front");
        win.id = form.name;
        win.setAttribute("role", "application");
        win.setAttribute("aria-label", form.caption);
        win.append(buildMenu(form.menu));
        const client = buildClient(form);
        client.style.height = bottom(form) + "px";
        win.append(client);
        return win;
    }

    const view = {
        selectorText: (name) => controls[name].selectorText(),
        fieldText: (name) => controls[name].value,
        setFieldText: (name, text) => { controls[name].value = text; },
        play,
    };

    function watchInput() {
        for (const type of ["pointerdown", "keydown", "touchend"])
            window.addEventListener(type, resumeAudio, {capture: true, passive: true});
        document.addEventListener("keydown", onKeyDown, true);
        document.addEventListener("keyup", onKeyUp, true);
        document.addEventListener("pointerdown", (event) => {
            if (ended)
                return;
            const win = windowOf(event.target);
            if (menu.active && !menu.bar.contains(event.target))
                leaveMenu();
            if (openSelector && !(event.target.closest && event.target.closest(".combo, .list")))
                openSelector();
            if (win === battle || win === about)
                bringToFront(win);
        }, true);
        document.addEventListener("focusin", (event) => {
            const win = windowOf(event.target);
            if (win && (win === battle || win === about) && event.target.dataset.tab !== undefined)
                lastFocus[win.id] = event.target;
            if (about)
                updateDefault();
        });
        window.addEventListener("resize", layout);
    }

    function failed(text) {
        ended = true;
        if (audio)
            audio.close();
        messageBox(text, () => showEnded("Гру не запущено.", "Спробувати знову"));
    }

    async function start() {
        document.title = forms.index.caption;
        // Opened now, so that its stream is running by the first press: one
        // opened at the press drops out in its first moments.
        audio = new AudioContext();
        const fonts = Promise.all(['11px "Liberation Sans"', 'bold 16px "Liberation Sans"']
            .map((font) => document.fonts.load(font)));
        engine = await loadEngine();
        // Every sound is fetched and decoded before the window shows.
        await loadCues();
        await fonts;

        battle = buildBattle(forms.index);
        about = buildAbout(forms.AboutBox);
        controls.Version.textContent = engine.version();
        game = new engine.Game(view);
        document.body.append(battle, about);
        performance.mark("zovryn-battle-window"); // nothing of the game is painted before this
        watchInput();
        layout();
        focusWindow(battle);
        afterFirstPaint(keepOffline);
    }

    // What can wait until the window has been painted, which it would slow down.
    function afterFirstPaint(then) {
        let done = false;
        const once = () => {
            if (!done) {
                done = true;
                then();
            }
        };
        if ("PerformanceObserver" in window && PerformanceObserver.supportedEntryTypes.includes("paint")) {
            new PerformanceObserver((list, observer) => {
                if (list.getEntriesByName("first-contentful-paint").length) {
                    observer.disconnect();
                    setTimeout(once, 0);
                }
            }).observe({type: "paint", buffered: true});
        }
        setTimeout(once, 1000);
    }

    // The worker fetches every file again to keep it offline.
    function keepOffline() {
        if ("serviceWorker" in navigator && location.protocol !== "file:")
            navigator.serviceWorker.register("sw.js").catch(() => {});
    }

    start().catch((error) => {
        const text = error && error.message ? error.message : String(error);
        if (error && error.worded)
            failed(text);
        else if (engine)
            failed(engine.startupFailure(text));
        else // without the engine there is nobody else to word it
            failed("Гру не вдалося запустити: " + text);
    });
})();
