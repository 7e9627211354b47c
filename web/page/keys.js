// SPDX-License-Identifier: MIT
// The keyboard, in the program's own terms: the menu's shortcuts first from
// anywhere, then F10 and Alt alone for the menu bar, then Tab through the
// window's tab order and Enter for the About box's default button.
(function () {
    "use strict";
    const {menuBar, stacking, aboutBox, selector} = zovryn;
    let altAlone = false;
    let spaceOn = null; // the button Space went down on, pressed when it comes up there

    // A shortcut of the table names its key as the DOM's KeyboardEvent.code does.
    function matches(shortcut, event) {
        return !event.altKey && !event.metaKey && !event.shiftKey && event.ctrlKey === shortcut.ctrl
            && event.code === shortcut.code;
    }

    function taken(event) {
        event.preventDefault();
        event.stopPropagation();
    }

    function down(event) {
        if (zovryn.messageBox.shown)
            return;
        altAlone = event.key === "Alt" && !event.repeat;
        for (const m of zovryn.forms.index.menu) {
            if (m.shortcut && matches(m.shortcut, event)) {
                taken(event);
                zovryn.closePopups();
                zovryn.handlers.run(m.on_click);
                return;
            }
        }
        if (event.key === "F10" && !event.ctrlKey && !event.altKey) {
            event.preventDefault();
            toggleMenu();
            return;
        }
        if (menuBar.active) {
            if (menuBar.key(event) !== false)
                taken(event);
            return;
        }
        const win = stacking.windowOf(document.activeElement) || zovryn.battle;
        if (zovryn.keyName(event) === "Tab" && !event.ctrlKey && !event.altKey) {
            selector.closeOpen();
            const stops = zovryn.dom.tabStops(win);
            const at = stops.indexOf(document.activeElement);
            const next = at < 0 ? 0 : (at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length;
            event.preventDefault();
            if (stops.length)
                stops[next].focus();
            return;
        }
        // Space presses the focused button when it comes up, as the browser's
        // own would, but not lost when a finger's tap on the button has just
        // ended its pressed look between the key's down and up.
        if (event.key === " " && document.activeElement instanceof HTMLButtonElement
            && document.activeElement.classList.contains("push")) {
            event.preventDefault();
            if (!event.repeat) {
                spaceOn = document.activeElement;
                spaceOn.classList.add("pressed");
            }
            return;
        }
        if (event.key === "Enter" && win === zovryn.about && aboutBox.enterPressesDefault(document.activeElement)) {
            event.preventDefault();
            aboutBox.defaultButton().click();
        }
    }

    // The menu bar is the battle window's: the About box in front has none.
    function toggleMenu() {
        if (menuBar.active || stacking.inFront(zovryn.battle))
            menuBar.toggle();
    }

    function up(event) {
        if (event.key === " " && spaceOn) {
            const button = spaceOn;
            spaceOn = null;
            button.classList.remove("pressed");
            if (button === document.activeElement) {
                event.preventDefault();
                button.click();
            }
        }
        if (event.key === "Alt" && altAlone && !zovryn.messageBox.shown) {
            event.preventDefault();
            toggleMenu();
        }
        altAlone = false;
    }

    zovryn.keys = {down, up};
})();
