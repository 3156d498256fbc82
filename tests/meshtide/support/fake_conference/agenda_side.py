"""The server's agenda side: additions (128) answered with a 128 holding the
new agenda id to every client, removals (130) with a 130, moves (132) with
the new order (134); the scenario's "agenda" refuses any of them with 129,
131 or 133. The HTTP half (resource creation and upload) is in server.py.

Written from the protocol alone: it shares no code or table with the client.
The session calls it under its lock.
"""

import session_message as sm

AGENDA_ADD = 128
AGENDA_ADD_FAILED = 129
AGENDA_REMOVE = 130
AGENDA_REMOVE_FAILED = 131
AGENDA_MOVE = 132
AGENDA_MOVE_FAILED = 133
AGENDA_ORDER = 134

NAMES = {
    AGENDA_ADD: "kCmd_AgendaAdded",
    AGENDA_ADD_FAILED: "kCmd_AgendaAddFailed",
    AGENDA_REMOVE: "kCmd_AgendaRemoved",
    AGENDA_REMOVE_FAILED: "kCmd_AgendaRemoveFailed",
    AGENDA_MOVE: "kCmd_AgendaTrigger",
    AGENDA_MOVE_FAILED: "kCmd_AgendaMoveFailed",
    AGENDA_ORDER: "kCmd_AgendaOrder",
}


def version_tuple(text):
    try:
        return tuple(int(part) for part in text.split("."))
    except ValueError:
        return (0,)


class AgendaSide:
    def __init__(self, session):
        self.session = session
        self.order = []          # agenda ids, in agenda order
        self.next_id = None

    def settings(self):
        return self.session.server.scenario.get("agenda") or {}

    def with_pvr(self):
        """Servers from 10.3.0.2239 on carry the PVR instance id in 128."""
        version = self.session.server.scenario.get("server_version", "12.0.5.0")
        return version_tuple(version) >= (10, 3, 0, 2239)

    def handle(self, command, message):
        """True when the command was one of the agenda's."""
        if command == AGENDA_ADD:
            self.add(sm.Reader(message))
        elif command == AGENDA_REMOVE:
            r = sm.Reader(message)
            agenda_id = r.u32()
            r.u32()  # the resource id
            if self.settings().get("fail_remove"):
                self.session.broadcast(sm.build(AGENDA_REMOVE_FAILED, sm.u32(agenda_id)))
                return True
            if agenda_id in self.order:
                self.order.remove(agenda_id)
            self.session.broadcast(sm.build(AGENDA_REMOVE, sm.u32(agenda_id)))
        elif command == AGENDA_MOVE:
            r = sm.Reader(message)
            agenda_id, direction = r.u32(), r.text()
            self.move(agenda_id, direction)
        else:
            return False
        return True

    def add(self, r):
        resource_id = r.u32()
        pvr = r.u64() if self.with_pvr() else 0
        rest = r.rest()
        if self.settings().get("fail_add"):
            self.session.broadcast(sm.build(AGENDA_ADD_FAILED, sm.u32(resource_id)))
            return
        if self.next_id is None:
            self.next_id = int(self.settings().get("first_id", 500))
        agenda_id = self.next_id
        self.next_id += 1
        self.order.append(agenda_id)
        params = sm.u32(agenda_id) + sm.u32(resource_id)
        if self.with_pvr():
            params += sm.u64(pvr)
        # Name, description, type, visible, start and the attributes, as sent.
        self.session.broadcast(sm.build(AGENDA_ADD, params + rest))

    def move(self, agenda_id, direction):
        if self.settings().get("fail_move"):
            self.session.broadcast(sm.build(AGENDA_MOVE_FAILED, sm.u32(agenda_id)))
            return
        # Items of the session's description the server learns when moved.
        if agenda_id not in self.order:
            self.order.append(agenda_id)
        at = self.order.index(agenda_id)
        self.order.pop(at)
        target = {"up": max(at - 1, 0), "down": at + 1, "first": 0, "last": len(self.order)}.get(direction, at)
        self.order.insert(min(target, len(self.order)), agenda_id)
        self.session.broadcast(sm.build(AGENDA_ORDER, b"".join(sm.u32(i) for i in self.order)))


def describe(command, r):
    """Decoded fields of the agenda's messages for the log."""
    if command in (AGENDA_REMOVE, AGENDA_ADD_FAILED, AGENDA_REMOVE_FAILED, AGENDA_MOVE_FAILED):
        return {"id": r.u32()}
    if command == AGENDA_MOVE:
        return {"id": r.u32(), "direction": r.text()}
    return None
