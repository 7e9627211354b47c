// SPDX-License-Identifier: MIT
// Start-up: the engine and every sound before the window shows, then the
// windows, the input, and what can wait until the first paint.
(function () {
    "use strict";
    const {lifecycle, windows, stacking} = zovryn;

    function watchInput() {
        for (const type of ["pointerdown", "keydown", "touchend"])
            lifecycle.listen(window, type, () => zovryn.audio.resume(), {capture: true, passive: true});
        lifecycle.listen(document, "keydown", zovryn.keys.down, true);
        lifecycle.listen(document, "keyup", zovryn.keys.up, true);
        lifecycle.listen(document, "pointerdown", (event) => {
            const win = stacking.windowOf(event.target);
            // A press on a label or a frame leaves the focus where it is.
            if (win && !event.target.closest("input, textarea, button, [tabindex]"))
                event.preventDefault();
            if (zovryn.menuBar.active && !zovryn.menuBar.contains(event.target))
                zovryn.menuBar.leave();
            if (zovryn.selector.isOpen && !(event.target.closest && event.target.closest(".combo, .list")))
                zovryn.selector.closeOpen();
            // A press in the window behind brings it in front with its focus,
            // as a desktop activates a window; the press may then move the focus.
            if ((win === zovryn.battle || win === zovryn.about) && !stacking.inFront(win))
                stacking.focus(win);
        }, true);
        lifecycle.listen(document, "focusin", (event) => stacking.focused(event.target));
        lifecycle.listen(window, "resize", windows.layout);
        lifecycle.listen(windows.coarse, "change", windows.layout); // a pointer plugged in or taken away
    }

    async function start() {
        const {forms, engine} = zovryn;
        document.title = forms.index.caption;
        windows.layout(); // the touch layout's style, before anything shows
        const opened = zovryn.early.warm.then(() => zovryn.audio.open());
        const {face, points} = forms.index.font;
        const size = zovryn.dom.pixels(points);
        const fonts = Promise.all([`${size} "${face}"`, `bold ${size} "${face}"`]
            .map((font) => document.fonts.load(font)));
        await engine.load();
        // Every sound is fetched and decoded before the window shows.
        zovryn.audio.keep(await engine.loadCues());
        await Promise.all([fonts, opened]);

        // Each window is built in a task of its own, the game started and both
        // laid out in another, and they go in the page together: a tap
        // meanwhile waits for one short task, not for all of them.
        zovryn.battle = windows.buildBattle(forms.index);
        await nextTask();
        zovryn.about = zovryn.aboutBox.build(forms.AboutBox);
        zovryn.controls.Version.textContent = engine.version();
        await nextTask();
        zovryn.handlers.start(engine.newGame());
        windows.layout(); // out of the page, where nothing is measured
        await nextTask();
        // The windows are the page's main content; its heading is the battle
        // window's caption, for assistive technology only.
        const main = zovryn.dom.element("main");
        const heading = zovryn.dom.element("h1", "unseen", forms.index.caption);
        // The About box takes its keys as the battle window does; a screen
        // reader then tells the dialog as the focus enters it.
        const aboutApplication = zovryn.dom.element("div");
        aboutApplication.setAttribute("role", "application");
        aboutApplication.append(zovryn.about);
        main.append(heading, zovryn.battle, aboutApplication, zovryn.announcer.region);
        document.body.append(main);
        performance.mark("zovryn-battle-window"); // nothing of the game is painted before this
        lifecycle.run();
        watchInput();
        windows.layout();
        stacking.focus(zovryn.battle);
        afterFirstPaint(keepOffline);
    }

    // A task's end: what else is waiting runs first. Not a timer, which a
    // tab in the background slows to one a second.
    function nextTask() {
        if (window.scheduler && scheduler.yield)
            return scheduler.yield();
        return new Promise((done) => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => done();
            channel.port2.postMessage(null);
        });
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

    // The worker keeps every file offline, and the sounds in the format chosen.
    function keepOffline() {
        if ("serviceWorker" in navigator && location.protocol !== "file:")
            navigator.serviceWorker.register("sw.js?sounds=" + zovryn.early.format).catch(() => {});
    }

    start().catch((error) => {
        const text = error && error.message ? error.message : String(error);
        // Worded by the engine, here or with the site, which it may never have reached.
        const [before, after] = zovryn.texts.failure;
        zovryn.handlers.failed(error && error.worded ? text : before + text + after);
    });
})();
