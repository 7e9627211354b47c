# SPDX-License-Identifier: MIT
"""What the browser's random player runs in the page: the observer added
before the page's own scripts, and the one script that reads the page's
whole state after each action."""

# Added before the page's own scripts run: it sees what Web Audio is asked to
# start and counts the clicks the browser delivers, nothing more.
OBSERVER = """
(() => {
    const seen = {starts: [], clicks: 0, ups: 0, context: null};
    // Which file each body and each decoded buffer came from.
    const fromFile = new WeakMap();
    const arrayBuffer = Response.prototype.arrayBuffer;
    Response.prototype.arrayBuffer = function () {
        const url = this.url;
        return arrayBuffer.call(this).then((bytes) => { fromFile.set(bytes, url); return bytes; });
    };
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function (bytes, ...rest) {
        const url = fromFile.get(bytes);
        return decode.call(this, bytes, ...rest).then((buffer) => { fromFile.set(buffer, url); return buffer; });
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        seen.context = this.context;
        const url = fromFile.get(this.buffer) || "";
        seen.starts.push({file: url.slice(url.lastIndexOf("/") + 1), at: this.context.currentTime});
        return start.apply(this, args);
    };
    // A pointer's clicks only: a key's click on a button (detail 0) is no
    // click the driver waits for, and counting it would let a read come
    // before a later tap's click.
    addEventListener("click", (event) => { if (event.detail > 0) seen.clicks += 1; }, true);
    // A finger lifted: pointerup, or pointercancel where the browser took its move for a pan.
    addEventListener("pointerup", () => { seen.ups += 1; }, true);
    addEventListener("pointercancel", () => { seen.ups += 1; }, true);
    Object.defineProperty(window, "zovrynRandomPlayer", {value: seen});
})();
"""

# One read of everything the model checks, after the clicks an action gives.
STATE = r"""
async (clicks, ups, framed, width, FIELDS, PANES) => {
    // A finger's input comes in after the protocol has answered: until the
    // browser has delivered what the action gives, with a limit.
    const seen = window.zovrynRandomPlayer;
    const limit = performance.now() + 10000;
    // A rotation is in once the page has laid itself out at the new width, by
    // its own mark: innerWidth has it before the resize event comes. A page
    // whose windows are gone lays nothing out.
    const laid = () => !document.getElementById("index")
        || (typeof zovryn !== "undefined" && (zovryn.windows.laidOut || {}).width === width);
    while ((seen.clicks < clicks || seen.ups < ups || innerWidth !== width || !laid()) && performance.now() < limit)
        await new Promise((done) => setTimeout(done, 1));
    // A touch is hit-tested against the last frame drawn: what the action
    // moved is drawn before the next finger comes down.
    if (framed)
        await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    // A key's scroll of the page is smooth, and a touch's target is where it
    // ends: the page is read once it has stood still for two frames.
    for (let last = null, still = 0; framed && still < 2 && performance.now() < limit;) {
        await new Promise((done) => requestAnimationFrame(done));
        const at = scrollX + "," + scrollY;
        still = at === last ? still + 1 : 0;
        last = at;
    }
    const $ = (id) => document.getElementById(id);
    const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
    const visible = (e) => !!e && !e.hidden && e.getClientRects().length > 0;
    // The clock of what is heard, which the rule "a cue still sounding goes on" is about.
    // Not asked of Firefox, as the page does not ask it (its tab can lock up).
    const stamp = seen.context && seen.context.getOutputTimestamp && !/\bFirefox\//.test(navigator.userAgent)
        && seen.context.getOutputTimestamp();
    const heard = stamp && stamp.contextTime > 0 ? Math.min(stamp.contextTime, seen.context.currentTime)
        : seen.context ? seen.context.currentTime : 0;
    const state = {clicks: seen.clicks, ups: seen.ups, cues: seen.starts.splice(0), time: heard, geometry: {}};
    const ended = $("ended");
    if (ended || !$("index")) {
        state.ended = {notice: !!ended, focus: document.activeElement === (ended && ended.querySelector("button")),
                       windows: !!$("index") || !!$("AboutBox")};
        return state;
    }
    state.fields = Object.fromEntries(FIELDS.map((n) => [n, $(n).value]));
    // A field scrolled along its text does not show its beginning.
    state.scrolled = FIELDS.filter((n) => $(n).scrollLeft > 0);
    for (const s of ["udar", "zahist"]) {
        const chosen = $(s).querySelector("span").textContent;
        state[s] = [...$(s + "_list").children].findIndex((e) => e.textContent === chosen && chosen !== "");
    }
    const about = $("AboutBox");
    state.about = !about.hidden;
    // The window in front, drawn so (its caption lit), the other drawn behind.
    const windows = [$("index"), about];
    const drawnFront = windows.filter((w) => w.classList.contains("front") && !w.classList.contains("back"));
    const drawnBack = windows.filter((w) => w.classList.contains("back") && !w.classList.contains("front"));
    state.front = drawnFront.length === 1 && drawnBack.length === 1 ? drawnFront[0].id
        : "drawn as " + windows.map((w) => w.id + ": " + w.className).join(", ");
    const focused = document.activeElement;
    state.focus = focused && focused !== document.body ? focused.id : "";
    state.panes = state.about ? PANES.filter((p) => visible($(p))) : null;
    const open = ["udar", "zahist"].find((s) => visible($(s + "_list")));
    state.list = open || null;
    state.lit = open ? [...$(open + "_list").children].findIndex((e) => e.classList.contains("hot")) : null;
    state.default = [...document.querySelectorAll(".window button.default")].filter(visible).map((e) => e.id).sort();
    const tops = [...document.querySelectorAll("#MainMenu > [role=menuitem]")];
    const hot = tops.find((t) => t.classList.contains("hot"));
    const shownMenu = tops.find((t) => t.getAttribute("aria-expanded") === "true");
    state.menu = hot || shownMenu ? {hot: hot ? hot.id : null, open: shownMenu ? shownMenu.id : null} : null;
    const g = state.geometry;
    g.battle = rect($("index"));
    g.viewport = [innerWidth, innerHeight];
    g.touch = document.documentElement.classList.contains("touch");
    // Where each shown control of both windows is, as laid out now.
    // A text box's own area, inside its border and scroll bar: a press on an
    // engine's scroll bar is no click on the page.
    const area = (e) => {
        if (!(e instanceof HTMLTextAreaElement))
            return rect(e);
        const [x, y, w] = rect(e), scale = w / e.offsetWidth || 1;
        return [x + e.clientLeft * scale, y + e.clientTop * scale, e.clientWidth * scale, e.clientHeight * scale];
    };
    const shown = [...document.querySelectorAll(".window [data-kind]")].filter((e) => visible(e) && !e.closest("[hidden]"));
    g.rects = Object.fromEntries(shown.map((e) => [e.id, area(e)]));
    // A text box that scrolls has its bar at its right edge, and WebKitGTK's
    // overlay bar takes presses there without laying out any width: a strip
    // of 24 px no press is aimed at.
    g.bars = shown.filter((e) => e instanceof HTMLTextAreaElement && e.scrollHeight > e.clientHeight).map((e) => {
        const [x, y, w, h] = rect(e), scale = w / e.offsetWidth || 1, strip = (24 + e.clientLeft) * scale;
        return [x + w - strip, y, strip, h];
    });
    g.tops = Object.fromEntries(tops.map((t) => [t.id, rect(t)]));
    if (open) {
        g["list_" + open] = rect($(open + "_list"));
        g["items_" + open] = [...$(open + "_list").children].map(rect);
    }
    if (shownMenu) {
        const popup = $(shownMenu.id + "_menu");
        g["menu_" + shownMenu.id] = rect(popup);
        g["entries_" + shownMenu.id] = [...popup.children].map(rect);
    }
    if (state.about) {
        const frame = rect(about);
        const caption = rect(about.querySelector(".caption")), closer = rect(about.querySelector(".caption > button"));
        state.about_at = [frame[0], frame[1]];
        g.about_size = [frame[2], frame[3]];
        g.caption = [caption[0] - frame[0], caption[1] - frame[1], closer[0] - caption[0], caption[3]];
        g.close = [closer[0] - frame[0], closer[1] - frame[1], closer[2], closer[3]];
    } else {
        state.about_at = null;
    }
    return state;
}
"""
