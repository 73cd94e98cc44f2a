#!/usr/bin/env python3
"""Turns a Qt Designer layout (resources/tarvelin.ui) into the C++ loader the
Windows and web front ends compile: a header with the same shape as the one
uic makes for Qt (namespace Ui, one class named after the form, the controls as
members, setupUi(form)), written against the calls both layers' classes give
(win32/, web/). With --names, each control is also given its name (SetName),
which the web page uses as the element's id.

The layout file stays the only source of the controls' places, texts, fonts,
colours, tab order and event bindings. A property this script does not know
stops it with an error, so nothing in the layout is silently dropped.

    python3 tools/gen_layout.py [--names] resources/tarvelin.ui OUT/ui_tarvelin.h
"""

import sys
import xml.etree.ElementTree as ET

CONTROL_CLASSES = {"TLabel", "TEdit", "TGroupBox"}
COLOURS = {"clBtnFace", "clWindow", "clWindowText", "clInfoBk", "clActiveCaption"}
BORDER_ICONS = {"biSystemMenu", "biMinimize", "biMaximize"}


class LayoutError(Exception):
    pass


def cstring(text):
    """A C++ string literal holding text's Windows-1252 bytes. Octal escapes
    take at most three digits, so no following character can join them."""
    out = []
    for byte in text.encode("cp1252"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def value_of(prop):
    """The Python value of a <property>: str, int, bool, tuple or set."""
    child = list(prop)[0]
    tag = child.tag
    if tag in ("string", "cstring", "enum"):
        return child.text or ""
    if tag == "number":
        return int(child.text)
    if tag == "bool":
        return child.text == "true"
    if tag == "rect":
        return tuple(int(child.find(k).text) for k in ("x", "y", "width", "height"))
    if tag == "size":
        return tuple(int(child.find(k).text) for k in ("width", "height"))
    if tag == "set":
        return set((child.text or "").split("|"))
    if tag == "iconset":
        return "icon"
    raise LayoutError("property %s: unknown value type <%s>" % (prop.get("name"), tag))


def properties(widget):
    return {p.get("name"): value_of(p) for p in widget.findall("property")}


def font_lines(var, props, charset):
    name = props.pop("FontName", None)
    height = props.pop("FontHeight", None)
    colour = props.pop("FontColor", None)
    if name is None and height is None and colour is None:
        return []
    if name is None or height is None or colour is None:
        raise LayoutError("%s: a font needs FontName, FontHeight and FontColor" % var)
    if colour not in COLOURS:
        raise LayoutError("%s: unknown colour %s" % (var, colour))
    return ["%s->SetFont(%s, %d, %s, %s);" % (var, cstring(name), height, colour, charset)]


def colour_lines(var, props):
    colour = props.pop("Color", None)
    if colour is None:
        return []
    if colour not in COLOURS:
        raise LayoutError("%s: unknown colour %s" % (var, colour))
    return ["%s->SetColor(%s);" % (var, colour)]


def form_lines(var, props):
    lines = []
    x, y, width, height = props.pop("geometry")
    for limit in ("minimumSize", "maximumSize"):
        if props.pop(limit, (width, height)) != (width, height):
            raise LayoutError("the window's %s differs from its size: it is of fixed size" % limit)
    lines.append("%s->SetClientSize(%d, %d);" % (var, width, height))
    icons = props.pop("BorderIcons", None)
    if icons is not None:
        names = [n for n in icons.split(",") if n]
        unknown = set(names) - BORDER_ICONS
        if unknown:
            raise LayoutError("unknown border icons %s" % sorted(unknown))
        lines.append("%s->SetBorderIcons(%s);" % (var, " | ".join(names) or "0"))
    if "windowTitle" in props:
        lines.append("%s->SetCaption(%s);" % (var, cstring(props.pop("windowTitle"))))
    if props.pop("windowIcon", None) is not None:
        lines.append("%s->SetIcon();" % var)
    lines += colour_lines(var, props)
    # The window's font: the designed default charset.
    lines += font_lines(var, props, "DEFAULT_CHARSET")
    return lines


def control_lines(cls, var, props, buddies):
    lines = []
    if "geometry" in props:
        lines.append("%s->SetBounds(%d, %d, %d, %d);" % ((var,) + props.pop("geometry")))
    # Labels fill their background in any case (they are not transparent).
    props.pop("autoFillBackground", None)
    if cls == "TLabel":
        if "text" in props:
            lines.append("%s->SetCaption(%s);" % (var, cstring(props.pop("text"))))
        if props.pop("wordWrap", False):
            lines.append("%s->SetWordWrap(true);" % var)
        alignment = props.pop("alignment", None)
        if alignment is not None:
            if "Qt::AlignHCenter" in alignment:
                lines.append("%s->SetAlignment(taCenter);" % var)
            elif alignment - {"Qt::AlignLeft", "Qt::AlignTop", "Qt::AlignLeading"}:
                raise LayoutError("%s: alignment %s" % (var, sorted(alignment)))
        if "buddy" in props:
            buddies.append((var, props.pop("buddy")))
    elif cls == "TEdit":
        if "text" in props:
            lines.append("%s->SetText(%s);" % (var, cstring(props.pop("text"))))
        if props.pop("readOnly", False):
            lines.append("%s->SetReadOnly(true);" % var)
    elif cls == "TGroupBox":
        if "title" in props:
            lines.append("%s->SetCaption(%s);" % (var, cstring(props.pop("title"))))
    policy = props.pop("focusPolicy", None)
    if policy is not None:
        if policy in ("Qt::ClickFocus", "Qt::NoFocus"):
            lines.append("%s->SetTabStop(false);" % var)
        elif policy not in ("Qt::StrongFocus", "Qt::TabFocus"):
            raise LayoutError("%s: focus policy %s" % (var, policy))
    lines += colour_lines(var, props)
    # A control's own font was designed with the ANSI charset.
    lines += font_lines(var, props, "ANSI_CHARSET")
    return lines


def generate(ui_path, names=False):
    root = ET.parse(ui_path).getroot()
    class_name = root.findtext("class")
    form = root.find("widget")
    form_var = form.get("name")
    members = []  # (class, name) in creation order
    body = []
    buddies = []

    props = properties(form)
    body += form_lines(form_var, props)
    if props:
        raise LayoutError("the window: unknown properties %s" % sorted(props))

    def add_children(parent_widget, parent_var):
        for widget in parent_widget.findall("widget"):
            cls, var = widget.get("class"), widget.get("name")
            if cls not in CONTROL_CLASSES:
                raise LayoutError("%s: unknown class %s" % (var, cls))
            members.append((cls, var))
            body.append("%s = new %s(%s);" % (var, cls, parent_var))
            if names:
                body.append('%s->SetName("%s");' % (var, var))
            p = properties(widget)
            body.extend(control_lines(cls, var, p, buddies))
            if p:
                raise LayoutError("%s: unknown properties %s" % (var, sorted(p)))
            add_children(widget, var)

    add_children(form, form_var)
    names = {name for _, name in members}
    for label, buddy in buddies:
        if buddy not in names:
            raise LayoutError("%s: buddy %s is not a control" % (label, buddy))
        body.append("%s->SetFocusControl(%s);" % (label, buddy))

    order = [t.text for t in root.findall("tabstops/tabstop")]
    for name in order:
        if name not in names:
            raise LayoutError("tab stop %s is not a control" % name)
    if order:
        body.append("%s->SetTabOrder({%s});" % (form_var, ", ".join(order)))

    # The events are bound last, after every text is set: no handler runs
    # while the layout loads.
    events = {"OnChange": "TObject*", "OnKeyPress": "TObject*,char&"}
    for c in root.findall("connections/connection"):
        sender, signal = c.findtext("sender"), c.findtext("signal")
        receiver, slot = c.findtext("receiver"), c.findtext("slot")
        event, args = signal.split("(", 1)
        if event not in events or receiver != form_var or sender not in names:
            raise LayoutError("binding %s.%s -> %s.%s" % (sender, signal, receiver, slot))
        handler = slot.split("(", 1)[0]
        body.append("%s->%s = std::bind_front(&::%s::%s, %s);"
                    % (sender, event, class_name, handler, form_var))

    out = []
    out.append("// Generated by tools/gen_layout.py from %s; do not edit."
               % ui_path.replace("\\", "/").split("/")[-1])
    out.append("#pragma once")
    out.append("")
    out.append("#include <functional>")
    out.append("")
    out.append('#include "controls.h"')
    out.append('#include "form/%s.h"' % class_name[1:].lower())
    out.append('#include "forms.h"')
    out.append("")
    out.append("namespace Ui {")
    out.append("")
    out.append("class %s {" % class_name)
    out.append(" public:")
    for cls, var in members:
        out.append("  %s* %s;" % (cls, var))
    out.append("")
    out.append("  void setupUi(::%s* %s) {" % (class_name, form_var))
    for line in body:
        out.append("    " + line)
    out.append("  }")
    out.append("};")
    out.append("")
    out.append("}  // namespace Ui")
    return "\n".join(out) + "\n"


def main(argv):
    names = "--names" in argv[1:]
    argv = [a for a in argv if a != "--names"]
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        text = generate(argv[1], names)
    except (LayoutError, ET.ParseError, UnicodeEncodeError) as e:
        sys.stderr.write("%s: %s\n" % (argv[1], e))
        return 1
    with open(argv[2], "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
