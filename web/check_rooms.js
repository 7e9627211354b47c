// SPDX-License-Identifier: MIT
// The site's build checks the page's rooms as parsed, never as text:
//
//   node check_rooms.js FORMS.json COMMANDS PAGE_FOLDER ROOM...   (in the order joined)
//
// COMMANDS: the engine's commands, by handler name, separated by commas.
//
// - every room in the folder is joined, and every room joined is there;
// - what a room uses of `zovryn` some room adds, and what it uses while the
//   page's script runs (outside its functions) a room before it has added;
// - what a room adds, another uses;
// - handlers.js binds exactly the handlers each form names to code that the
//   engine's commands do not have (a pane button's shows its pane).
// It prints nothing when all holds, else each fault on a line, and fails.
"use strict";
const fs = require("fs");
const path = require("path");
const acorn = require("acorn");
const walk = require("acorn-walk");

const [formsFile, commandList, folder, ...rooms] = process.argv.slice(2);
const commands = commandList.split(",").filter(Boolean);
const faults = [];

const FUNCTIONS = new Set(["FunctionDeclaration", "FunctionExpression", "ArrowFunctionExpression"]);

// What a room adds to `zovryn` and what it uses of it, each with whether it
// happens as the script runs: inside no function but the room's own wrapper.
function readRoom(room) {
    const source = fs.readFileSync(path.join(folder, room), "utf-8");
    const tree = acorn.parse(source, {ecmaVersion: 2022, sourceType: "script", locations: true});
    const adds = [], uses = [];
    const atLoad = (ancestors) => {
        const functions = ancestors.filter((node) => FUNCTIONS.has(node.type));
        // A room is wrapped in one function called at once; page.js is not.
        const wrapped = tree.body.some((s) => s.type === "ExpressionStatement" && s.expression.type === "CallExpression");
        return functions.length <= (wrapped ? 1 : 0);
    };
    walk.ancestor(tree, {
        VariableDeclarator(node, ancestors) {
            if (node.id.type === "Identifier" && node.id.name === "zovryn" && node.init.type === "ObjectExpression")
                for (const p of node.init.properties)
                    adds.push({name: p.key.name, line: p.loc.start.line, load: true});
            if (node.id.type === "ObjectPattern" && node.init && node.init.type === "Identifier"
                && node.init.name === "zovryn")
                for (const p of node.id.properties)
                    uses.push({name: p.key.name, line: p.loc.start.line, load: atLoad(ancestors)});
        },
        MemberExpression(node, ancestors) {
            if (node.object.type !== "Identifier" || node.object.name !== "zovryn" || node.computed)
                return;
            const parent = ancestors[ancestors.length - 2];
            const assigned = parent.type === "AssignmentExpression" && parent.left === node;
            (assigned ? adds : uses).push({name: node.property.name, line: node.loc.start.line,
                load: atLoad(ancestors)});
        },
    });
    return {room, tree, adds, uses};
}

const present = fs.readdirSync(folder).filter((f) => f.endsWith(".js")).sort();
for (const room of present)
    if (!rooms.includes(room))
        faults.push(`web/page/${room}: not joined into the page (the site's ROOMS)`);
for (const room of rooms)
    if (!present.includes(room))
        faults.push(`web/page/${room}: joined, but there is no such room`);

const read = rooms.filter((r) => present.includes(r)).map(readRoom);
const addedBy = new Map(); // name -> [room's place, room, line]
read.forEach(({room, adds}, place) => {
    for (const a of adds)
        if (!addedBy.has(a.name))
            addedBy.set(a.name, [place, room, a.line]);
});
read.forEach(({room, uses}, place) => {
    for (const u of uses) {
        const by = addedBy.get(u.name);
        if (!by)
            faults.push(`web/page/${room}:${u.line}: uses zovryn.${u.name}, which no room adds`);
        else if (u.load && (by[0] > place || (by[0] === place && by[2] >= u.line)))
            faults.push(`web/page/${room}:${u.line}: uses zovryn.${u.name} as the page's script runs, `
                + `before ${by[1]} adds it`);
    }
});
for (const [name, [, room]] of addedBy) {
    const used = read.some((r) => r.room !== room && r.uses.some((u) => u.name === name));
    if (!used)
        faults.push(`web/page/${room}: adds zovryn.${name}, which no other room uses`);
}

// The page's handlers: the HANDLERS table's keys, form by form.
const handlersRoom = read.find((r) => r.room === "handlers.js");
if (handlersRoom) {
    let table = null;
    walk.simple(handlersRoom.tree, {
        VariableDeclarator(node) {
            if (node.id.type === "Identifier" && node.id.name === "HANDLERS")
                table = node.init;
        },
    });
    if (!table || table.type !== "ObjectExpression")
        faults.push("web/page/handlers.js: no HANDLERS table");
    else {
        const bound = Object.fromEntries(table.properties.map((p) => [p.key.name,
            p.value.type === "ObjectExpression" ? p.value.properties.map((h) => h.key.name) : []]));
        for (const form of JSON.parse(fs.readFileSync(formsFile, "utf-8"))) {
            const ours = bound[form.name] || [];
            const lacking = form.commands.filter((h) => !ours.includes(h) && !commands.includes(h));
            const extra = ours.filter((h) => !form.commands.includes(h));
            const engine = ours.filter((h) => commands.includes(h));
            if (lacking.length)
                faults.push(`${form.name} names handlers neither the engine nor the page has: ${lacking.join(", ")}`);
            if (extra.length)
                faults.push(`web/page/handlers.js: ${form.name} binds handlers its form never names `
                    + `to code: ${extra.join(", ")}`);
            if (engine.length)
                faults.push(`web/page/handlers.js: ${form.name} binds the engine's commands: ${engine.join(", ")}`);
        }
    }
}

if (faults.length) {
    process.stderr.write(faults.join("\n") + "\n");
    process.exit(1);
}
