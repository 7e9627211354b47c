// SPDX-License-Identifier: MIT
// The page's message boxes, captioned as the program's are, and the error box:
// an error's text as the engine's rule makes it a sentence.
(function () {
    "use strict";
    const {element} = zovryn.dom;

    // A modal box with an OK button; `then` runs when it is closed, or else the
    // focus goes back where it was.
    function show(text, then) {
        const frame = element("div", "window frame front message");
        frame.id = "message";
        frame.setAttribute("role", "alertdialog");
        frame.setAttribute("aria-labelledby", "message_caption");
        frame.setAttribute("aria-describedby", "message_text");
        frame.style.zIndex = 20;
        const caption = element("div", "caption");
        // By the engine's rule, for its program file, made with the site.
        const title = element("span", null, zovryn.texts.caption);
        title.id = "message_caption";
        caption.append(title);
        const client = element("div", "content");
        const body = element("div", "body");
        const icon = element("div", "icon", zovryn.words.errorIcon);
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
        zovryn.windows.dragBy(caption, frame);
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

    zovryn.messageBox = {
        get shown() { return document.getElementById("message") !== null; },
        show,
        // The error box: the error's sentence by the engine's rule. Only a
        // failure to load the engine itself is worded without it.
        showError(text, then) {
            show(zovryn.engine.loaded ? zovryn.engine.errorSentence(text) : text, then);
        },
    };
})();
