# SPDX-License-Identifier: MIT
"""The C++ front ends' table (form_table.h): the controls' struct made from
the properties' declarations, the forms as data, and each form's handlers."""

from .properties import ALWAYS, CPP, PROPERTIES


def cpp_string(text, wide=True):
    if text is None:
        return "nullptr"
    out = []
    for ch in text:
        if ch == "\n":
            out.append("\\r\\n")  # edit controls break lines at CR LF
        elif ch in '"\\':
            out.append("\\" + ch)
        else:
            out.append(ch)
    return ('L"' if wide else '"') + "".join(out) + '"'


def narrow(text):
    return cpp_string(text, wide=False)


def cpp_colour(c):
    if c is None:
        return "no_colour"
    r, g, b = c.rgb
    if c.role is not None:
        return f"role_colour(Role::{c.role}, {r}, {g}, {b})"
    return f"rgb_colour({r}, {g}, {b})"


def fields(pairs):
    return "{" + ", ".join(f".{k} = {v}" for k, v in pairs) + "}"


def emit_control_struct():
    """form::Control, its fields the declared properties in their order: the
    table's designated initialisers follow the same order."""
    out = ["// Made by forms/compile_forms from the properties' declarations; do not edit.",
           "#pragma once", "", '#include "form_types.h"', "", "#include <cstddef>", "", "namespace form {", "",
           "struct Control {"]
    for p in PROPERTIES:
        cpp_type, default = CPP[p.type]
        default = p.cpp_default or default
        init = f"{p.name}{{}}" if default is None else f"{p.name} = {default}"
        space = "" if cpp_type.endswith("*") else " "
        line = f"    {cpp_type}{space}{init};"
        out.append(line + (f" // {p.doc}" if p.doc else ""))
        if p.type == "items":
            out.append(f"    std::size_t {p.name[:-1]}_count = 0;")
    out += ["};", "", "} // namespace form"]
    return "\n".join(out) + "\n"


def cpp_fields(control, ident, front_end):
    """The control's fields that differ from their declared defaults, each as its type asks."""
    pairs = []
    for p in PROPERTIES:
        value = getattr(control, p.name)
        default = [] if p.type == "items" else p.default
        if default is not ALWAYS and value == default:
            continue
        if p.type == "kind":
            pairs.append((p.name, f"Kind::{value}"))
        elif p.type == "text":
            pairs.append((p.name, cpp_string(value.for_front_end(front_end))))
        elif p.type == "name":
            pairs.append((p.name, narrow(value)))
        elif p.type == "string":
            pairs.append((p.name, cpp_string(value)))
        elif p.type == "bool":
            pairs.append((p.name, str(value).lower()))
        elif p.type == "int":
            pairs.append((p.name, value))
        elif p.type == "colour":
            pairs.append((p.name, cpp_colour(value)))
        elif p.type == "items":
            pairs += [(p.name, f"{ident}_{p.name}"), (p.name[:-1] + "_count", len(value))]
        else:
            raise TypeError(f"{control.name}.{p.name}: no C++ form for the type {p.type}")
    return pairs


def emit_win32(forms, front_end="win32"):
    out = ["// Made by forms/compile_forms from the Designer forms; do not edit.",
           '#include "form_table.h"', "", "#include <iterator>", "", "namespace form {", ""]
    for f in forms:
        ident = f.name
        for c in f.controls:
            if c.items:
                out.append(f"static const wchar_t *const {ident}_{c.name}_items[] = {{"
                           + ", ".join(cpp_string(t) for t in c.items) + "};")
        out.append(f"static const Control {ident}_controls[] = {{")
        for c in f.controls:
            out.append("    " + fields(cpp_fields(c, f"{ident}_{c.name}", front_end)) + ",")
        out.append("};")
        if f.menu:
            out.append(f"static const MenuItem {ident}_menu[] = {{")
            for m in f.menu:
                pairs = [("name", narrow(m.name)), ("parent", m.parent), ("text", cpp_string(m.text))]
                if m.shortcut:
                    pairs.append(("shortcut", fields([("key", narrow(m.shortcut.key)),
                                                      ("ctrl", str(m.shortcut.ctrl).lower()),
                                                      ("text", cpp_string(m.shortcut.text))])))
                if m.on_click:
                    pairs.append(("on_click", narrow(m.on_click)))
                out.append("    " + fields(pairs) + ",")
            out.append("};")
        pairs = [("name", narrow(ident)), ("class_name", cpp_string(f.class_name)), ("caption", cpp_string(f.caption)),
                 ("width", f.width), ("height", f.height), ("font_family", cpp_string(f.font_family)),
                 ("points", f.points), ("background", cpp_colour(f.background)),
                 ("controls", f"{ident}_controls"), ("control_count", f"std::size({ident}_controls)")]
        if f.menu:
            pairs += [("menu", f"{ident}_menu"), ("menu_count", f"std::size({ident}_menu)")]
        out.append(f"const Form {ident} = " + fields(pairs) + ";")
        out.append("")
    out.append("} // namespace form")
    return "\n".join(out) + "\n"


def emit_handlers(forms):
    """The handlers each form's window binds to code, for the C++ windows: a
    window checks against these at compile time that the engine's commands
    and its own members have every one."""
    out = ["// Made by forms/compile_forms from the Designer forms; do not edit.",
           "// The handlers each form names that run code, the engine's or the",
           "// window's own, in the order it first names them: a pane button's,",
           "// which shows its pane, is not one.",
           "#pragma once", "", "#include <array>", "#include <string_view>", "",
           "namespace form::handlers {", ""]
    for f in forms:
        out.append(f"inline constexpr std::array<std::string_view, {len(f.commands)}> {f.name} = {{"
                   + ", ".join(narrow(h) for h in f.commands) + "};")
    out += ["", "} // namespace form::handlers"]
    return "\n".join(out) + "\n"
