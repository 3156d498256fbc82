"""The server's content side, on with the roster side ("roster" in the
scenario): content opened in a group goes to the group's members, a copy
opens under a new id, and every other content change goes to everyone.

Written from the protocol alone: it shares no code or table with the client.
The session calls it under its lock.
"""

import uuid

import session_message as sm

CONTENT_OPENED = 112
CONTENT_MOVED = 113
COPY_CONTENT = 114
CONTENT_CLOSED = 115
CONTENT_ACTIVATED = 116
CONTENT_SET_CONTEXT = 117
CONTENT_SET_NAME = 118
CONTENT_SET_STATUS = 119
CONTENT_SET_AUTO_CLOSE = 126
# The content type of a participant's share.
SHARING_CONTENT = 101

NAMES = {
    CONTENT_OPENED: "kCmd_ContentOpened",
    CONTENT_MOVED: "kCmd_ContentMoved",
    COPY_CONTENT: "kCmd_CopyContent",
    CONTENT_CLOSED: "kCmd_ContentClosed",
    CONTENT_ACTIVATED: "kCmd_ContentActivated",
    CONTENT_SET_CONTEXT: "kCmd_ContentSetContext",
    CONTENT_SET_NAME: "kCmd_ContentSetName",
    CONTENT_SET_STATUS: "kCmd_ContentSetStatus",
    CONTENT_SET_AUTO_CLOSE: "kCmd_ContentSetAutoClose",
}


def context(r):
    """A context: a 16-bit byte count, then those bytes of UTF-8."""
    count = r.u16()
    return r._take(count).decode("utf-8", "replace")


def encode_context(text):
    data = text.encode("utf-8")
    return sm.u16(len(data)) + data


# After the id, each change's one value: its field and how it is read.
CHANGES = {
    CONTENT_MOVED: ("group", sm.Reader.u16),
    COPY_CONTENT: ("group", sm.Reader.u16),
    CONTENT_ACTIVATED: ("group", sm.Reader.u16),
    CONTENT_SET_CONTEXT: ("context", context),
    CONTENT_SET_NAME: ("name", sm.Reader.text),
    CONTENT_SET_STATUS: ("status", sm.Reader.u8),
    CONTENT_SET_AUTO_CLOSE: ("auto_close", sm.Reader.u32),
    CONTENT_CLOSED: (None, None),
}
# The changes the server keeps in its copy of the item.
STORED = (CONTENT_MOVED, CONTENT_SET_CONTEXT, CONTENT_SET_NAME, CONTENT_SET_STATUS, CONTENT_SET_AUTO_CLOSE)


def read_change(command, r):
    """(id, field, value) of a change."""
    content_id = r.text()
    field, read = CHANGES[command]
    return content_id, field, read(r) if read else None


def read_opened(r):
    return {"status": r.u8(), "id": r.text(), "name": r.text(), "type": r.u32(), "agenda": r.u32(),
            "group": r.u16(), "creator": r.u32(), "auto_close": r.u32(), "context": context(r)}


def opened(item):
    return sm.build(CONTENT_OPENED, sm.u8(item["status"]) + sm.text(item["id"]) + sm.text(item["name"]) +
                    sm.u32(item["type"]) + sm.u32(item["agenda"]) + sm.u16(item["group"]) +
                    sm.u32(item["creator"]) + sm.u32(item["auto_close"]) + encode_context(item["context"]))


class ContentSide:
    def __init__(self, session, roster):
        self.session = session
        self.roster = roster
        self.items = {}           # content id -> the fields of its open event

    def handle(self, command, message):
        """True when the command was one of the content's."""
        r = sm.Reader(message)
        if command == CONTENT_OPENED:
            item = read_opened(r)
            self.items[item["id"]] = item
            self.to_group(item["group"], message)
        elif command == COPY_CONTENT:
            content_id, _, group = read_change(command, r)
            self.copy(content_id, group)
        elif command in CHANGES:
            content_id, field, value = read_change(command, r)
            if command == CONTENT_CLOSED:
                self.items.pop(content_id, None)
            elif command in STORED and content_id in self.items:
                self.items[content_id][field] = value
            self.roster.to_everyone(message)
        else:
            return False
        return True

    def close_shares_of(self, user_id):
        """A participant gone: its shares end with it, as the others see
        by their close."""
        for content_id, item in list(self.items.items()):
            if item["creator"] == user_id and item["type"] == SHARING_CONTENT:
                del self.items[content_id]
                self.roster.to_everyone(sm.build(CONTENT_CLOSED, sm.text(content_id)))

    def copy(self, content_id, group):
        original = self.items.get(content_id)
        if original is None:
            self.session.server.output.event(event="dropped", reason="unknown content", id=content_id,
                                             code=COPY_CONTENT)
            return
        item = dict(original, id=str(uuid.uuid4()), group=group)
        self.items[item["id"]] = item
        self.to_group(group, opened(item))

    def to_group(self, group, message):
        for client in self.roster.members(group):
            self.roster.send(client, message)


def describe(command, r):
    """Decoded fields of the content's messages for the log."""
    if command == CONTENT_OPENED:
        return read_opened(r)
    content_id, field, value = read_change(command, r)
    fields = {"id": content_id}
    if field:
        fields[field] = value
    return fields
