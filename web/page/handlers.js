// SPDX-License-Identifier: MIT
// The handlers the forms name, bound by those names. The site's build checks
// HANDLERS against the forms (web/check_rooms.js), so a missing or extra one fails it.
(function () {
    "use strict";
    const {aboutBox} = zovryn;
    let game = null; // the engine's duel, once started

    const HANDLERS = {
        index: {
            N2Click: () => exit(),
            OkClick: () => game.OkClick(),
            new_gameClick: () => game.new_gameClick(),
            N4Click: () => aboutBox.show(),
        },
        AboutBox: {
            OKButtonClick: () => aboutBox.hide(),
            Button1Click: () => aboutBox.showPaneOf("Button1"),
            Button2Click: () => aboutBox.showPaneOf("Button2"),
            Button3Click: () => aboutBox.showPaneOf("Button3"),
            Button5Click: () => aboutBox.showPaneOf("Button5"),
        },
    };
    const bound = Object.assign({}, ...Object.values(HANDLERS));

    // The game ends as far as a page can: sounds stop, the windows go, and the
    // browser closes the window where it allows a page to.
    function exit() {
        zovryn.closePopups();
        zovryn.lifecycle.end();
        zovryn.about.hidden = true;
        window.close();
        if (window.closed)
            return;
        zovryn.battle.remove();
        zovryn.about.remove();
        showEnded(...zovryn.words.ended);
    }

    // What the page shows once the game is over or never started: a new run
    // is a new load of the page.
    function showEnded(words, button) {
        const {element} = zovryn.dom;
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

    zovryn.handlers = {
        start(duel) { game = duel; },

        // An error the engine raised is shown in the error box, and the game goes on.
        run(name) {
            const body = bound[name];
            if (!body)
                throw new Error(`no handler ${name}`);
            if (!zovryn.lifecycle.running)
                return;
            const error = body();
            if (error)
                zovryn.messageBox.showError(error);
        },

        // Start-up failed: the message, then the notice, and no window.
        failed(text) {
            zovryn.lifecycle.end();
            zovryn.messageBox.showError(text, () => showEnded(...zovryn.words.notStarted));
        },
    };
})();
