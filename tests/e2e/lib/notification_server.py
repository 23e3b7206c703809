#!/usr/bin/python3
"""The desktop's notification service for the journeys: owns org.freedesktop.Notifications on the
session bus, answers as a server that reads body markup and plays sounds, and writes every
notification it is asked to show or to close, and every launcher count announced on the bus, as one
JSON line to the file given as the argument. `Click(id)` on app.velk.e2e.NotificationClicks plays the user
clicking a notification: the server invokes its default action and closes it."""
import json
import sys

from gi.repository import Gio, GLib

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACES = Gio.DBusNodeInfo.new_for_xml(f"""
<node>
  <interface name="{SERVICE}">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{{sv}}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="app.velk.e2e.NotificationClicks">
    <method name="Click"><arg type="u" direction="in"/></method>
  </interface>
</node>""").interfaces

CLOSED_BY_USER = 2
record_file = open(sys.argv[1], "a", buffering=1, encoding="utf-8")
shown = set()
last_id = 0


def record(entry):
    record_file.write(json.dumps(entry, ensure_ascii=False) + "\n")


def notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
    global last_id
    if replaces_id in shown:
        notification_id = replaces_id
    else:
        last_id += 1
        notification_id = last_id
    shown.add(notification_id)
    record({"kind": "notify", "id": notification_id, "app_name": app_name,
            "replaces_id": replaces_id, "app_icon": app_icon, "summary": summary, "body": body,
            "actions": actions, "hints": hints, "expire_timeout": timeout})
    return GLib.Variant("(u)", (notification_id,))


def emit(bus, signal, parameters):
    bus.emit_signal(None, PATH, SERVICE, signal, parameters)


def close(bus, notification_id, reason):
    if notification_id in shown:
        shown.discard(notification_id)
        emit(bus, "NotificationClosed", GLib.Variant("(uu)", (notification_id, reason)))


def on_call(bus, sender, path, interface, method, parameters, invocation):
    args = parameters.unpack()
    if method == "GetCapabilities":
        answer = GLib.Variant("(as)", (["actions", "body", "body-markup", "sound"],))
    elif method == "GetServerInformation":
        answer = GLib.Variant("(ssss)", ("velk-e2e", "velk", "1", "1.2"))
    elif method == "Notify":
        answer = notify(*args)
    elif method == "CloseNotification":
        record({"kind": "close", "id": args[0]})
        close(bus, args[0], 3)
        answer = None
    else:  # Click, with the activation token that servers send first
        emit(bus, "ActivationToken", GLib.Variant("(us)", (args[0], "velk-e2e-activation")))
        emit(bus, "ActionInvoked", GLib.Variant("(us)", (args[0], "default")))
        close(bus, args[0], CLOSED_BY_USER)
        answer = None
    invocation.return_value(answer)


def on_launcher_update(bus, sender, path, interface, signal, parameters):
    app_uri, properties = parameters.unpack()
    record({"kind": "launcher", "app_uri": app_uri, **properties})


def on_bus(bus, name):
    for interface in INTERFACES:
        bus.register_object(PATH, interface, on_call, None, None)
    bus.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                         Gio.DBusSignalFlags.NONE, on_launcher_update)


def on_name_lost(bus, name):
    sys.exit(f"notification server: {SERVICE} is taken on this bus")


Gio.bus_own_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameOwnerFlags.NONE, on_bus, None,
                 on_name_lost)
GLib.MainLoop().run()
