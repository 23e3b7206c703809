#!/usr/bin/python3
"""The desktop's file chooser for the journeys, as the desktop portal offers it: owns
org.freedesktop.portal.Desktop on the session bus and answers FileChooser.OpenFile with the files
named in the answer file (argument 2), read at each call: {"paths": [...]} chooses them, anything
else is the user closing the chooser. Every call is written as one JSON line to the record file
(argument 1). The answer goes, as the portal sends it, as the Response signal of the call's request
object, addressed to the caller. Told to use portals, GLib asks the portal for the network's state
and for proxies too: the network is there and every address goes direct."""
import json
import sys

from gi.repository import Gio, GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetStatus"><arg type="a{sv}" direction="out"/></method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup"><arg type="s" direction="in"/><arg type="as" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>""").interfaces

record_file = open(sys.argv[1], "a", buffering=1, encoding="utf-8")
answer_file = sys.argv[2]


def request_path(sender, token):
    return f"{PATH}/request/{sender.lstrip(':').replace('.', '_')}/{token}"


def chosen_uris():
    try:
        with open(answer_file, encoding="utf-8") as answer:
            paths = json.load(answer).get("paths")
    except (OSError, ValueError, AttributeError):
        return None
    return [Gio.File.new_for_path(path).get_uri() for path in paths] if paths else None


def respond(bus, sender, handle):
    uris = chosen_uris()
    results = {"uris": GLib.Variant("as", uris or [])}
    bus.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                    GLib.Variant("(ua{sv})", (0 if uris else 1, results)))
    return False


def on_call(bus, sender, path, interface, method, parameters, invocation):
    if method == "Lookup":
        invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
        return
    if method == "GetStatus":
        status = {"available": GLib.Variant("b", True), "metered": GLib.Variant("b", False),
                  "connectivity": GLib.Variant("u", 4)}
        invocation.return_value(GLib.Variant("(a{sv})", (status,)))
        return
    parent_window, title, options = parameters.unpack()
    handle = request_path(sender, options.get("handle_token", "t"))
    record_file.write(json.dumps({"kind": "open", "parent_window": parent_window, "title": title,
                                  "multiple": options.get("multiple", False),
                                  "modal": options.get("modal", True)}, ensure_ascii=False) + "\n")
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    GLib.timeout_add(100, respond, bus, sender, handle)


def on_property(bus, sender, path, interface, name):
    return GLib.Variant("u", 1 if interface.endswith("ProxyResolver") else 3)


def on_bus(bus, name):
    for interface in INTERFACES:
        bus.register_object(PATH, interface, on_call, on_property, None)


def on_name_lost(bus, name):
    sys.exit(f"file chooser portal: {SERVICE} is taken on this bus")


Gio.bus_own_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameOwnerFlags.NONE, on_bus, None,
                 on_name_lost)
GLib.MainLoop().run()
