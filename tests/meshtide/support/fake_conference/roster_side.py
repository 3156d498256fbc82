"""The server's roster side, on when the scenario sets "roster": joins
announced to everyone, status, feedback and group moves relayed, and each
group's floor and feedback state kept and sent as command 122.

Written from the protocol alone: it shares no code or table with the client.
The session calls it under its lock.
"""

import session_message as sm

# Commands the roster side reads and writes.
CHANGE_USER_STATUS = 64
USER_SET_STATUS = 65
CLEAR_ALL_STATUSES = 67
ANSWER_FEEDBACK = 68
USER_ANSWERED_FEEDBACK = 69
SET_FLOOR = 77
USER_GROUP_CHANGE = 120
GROUP_STATUS = 122
SET_FEEDBACK_QUESTION = 123
CLEAR_FEEDBACK = 124
SET_FEEDBACK_SHARED = 125

NAMES = {
    CHANGE_USER_STATUS: "kCmd_ChangeUserStatus",
    USER_SET_STATUS: "kCmd_UserSetStatus",
    CLEAR_ALL_STATUSES: "kCmd_ClearAllStatuses",
    ANSWER_FEEDBACK: "kCmd_AnswerFeedback",
    USER_ANSWERED_FEEDBACK: "kCmd_UserAnsweredFeedback",
    SET_FLOOR: "kCmd_SetFloor",
    USER_GROUP_CHANGE: "kCmd_UserGroupChange",
    GROUP_STATUS: "kCmd_GroupStatus",
    SET_FEEDBACK_QUESTION: "kCmd_SetFeedbackQuestion",
    CLEAR_FEEDBACK: "kCmd_ClearFeedback",
    SET_FEEDBACK_SHARED: "kCmd_SetFeedbackShared",
}

NO_QUESTION = 0xFFFF


def wire_role(role):
    """The role byte of an announcement: 2 a leader, 1 an assistant, 0 anyone
    else (the server's own values being 4, 2 and 1)."""
    return {4: 2, 2: 1}.get(role, 0)


class GroupState:
    def __init__(self):
        self.floor_holder = 0
        self.asker = 0
        self.question = NO_QUESTION
        self.shared = False


class RosterSide:
    def __init__(self, session):
        self.session = session
        self.groups = {}        # user id -> group id
        self.answers = {}       # user id -> feedback answer
        self.states = {}        # group id -> GroupState
        self.handlers = {
            CHANGE_USER_STATUS: self.change_status,
            ANSWER_FEEDBACK: self.answer_feedback,
            USER_GROUP_CHANGE: self.change_group,
            SET_FLOOR: self.set_floor,
            SET_FEEDBACK_QUESTION: self.set_question,
            CLEAR_FEEDBACK: self.clear_feedback,
            SET_FEEDBACK_SHARED: self.set_shared,
            CLEAR_ALL_STATUSES: self.clear_statuses,
        }

    def present(self):
        return [c for c in self.session.clients.values() if not c.left and c.announced]

    def group_of(self, client):
        return self.groups.get(client.user_id, 0)

    def state(self, group):
        return self.states.setdefault(group, GroupState())

    # Joins.

    def announce_join(self, newcomer, participant):
        """The newcomer as 45 to every client, itself included; to the
        newcomer a 45 of every participant already present."""
        present = self.present()
        for other in present:
            self.send(other, participant(sm.USER_JOINED_SESSION, newcomer))
        for other in present:
            if other is not newcomer:
                self.send(newcomer, participant(sm.USER_JOINED_SESSION, other))

    # Incoming commands; true when the command was one of the roster's.

    def handle(self, command, message):
        handler = self.handlers.get(command)
        if handler is None:
            return False
        handler(sm.Reader(message))
        return True

    def change_status(self, r):
        user, status = r.u32(), r.u32()
        self.to_everyone(sm.build(USER_SET_STATUS, sm.u32(user) + sm.u32(status)))

    def answer_feedback(self, r):
        user, answer = r.u32(), r.u16()
        self.answers[user] = answer
        self.to_everyone(sm.build(USER_ANSWERED_FEEDBACK, sm.u32(user) + sm.u16(answer)))

    def change_group(self, r):
        user, group = r.u32(), r.u16()
        self.groups[user] = group
        self.to_everyone(sm.build(USER_GROUP_CHANGE, sm.u32(user) + sm.u16(group)))

    def set_floor(self, r):
        group, user = r.u16(), r.u32()
        self.state(group).floor_holder = user
        self.send_status(group)

    def set_question(self, r):
        group, asker, question = r.u16(), r.u32(), r.u16()
        state = self.state(group)
        state.asker, state.question = asker, question
        self.send_status(group)

    def clear_feedback(self, r):
        group = r.u16()
        state = self.state(group)
        state.asker, state.question = 0, NO_QUESTION
        for client in self.members(group):
            self.answers.pop(client.user_id, None)
        self.send_status(group)

    def set_shared(self, r):
        group, shared = r.u16(), r.u8()
        self.state(group).shared = bool(shared)
        self.send_status(group)

    def clear_statuses(self, r):
        group = r.u16()
        for client in self.members(group):
            self.to_everyone(sm.build(USER_SET_STATUS, sm.u32(client.user_id) + sm.u32(0)))

    # Group status.

    def members(self, group):
        return [c for c in self.present() if self.group_of(c) == group]

    def counts(self, group):
        """Participants per answer, indexed by answer, up to the highest
        answer given in the group."""
        given = [self.answers[c.user_id] for c in self.members(group) if c.user_id in self.answers]
        counts = [0] * (max(given) + 1 if given else 0)
        for answer in given:
            counts[answer] += 1
        return counts

    def status_message(self, group):
        state = self.state(group)
        return sm.build(GROUP_STATUS, sm.u16(group) + sm.u32(state.floor_holder) + sm.u32(state.asker) +
                        sm.u16(state.question) + sm.u8(1 if state.shared else 0) +
                        b"".join(sm.u32(count) for count in self.counts(group)))

    def send_status(self, group):
        message = self.status_message(group)
        for client in self.members(group):
            self.send(client, message)

    # Sending.

    def send(self, client, message):
        self.session.send(client, message)

    def to_everyone(self, message):
        for client in self.present():
            self.send(client, message)


def describe(command, r):
    """Decoded fields of the roster's messages for the log, or None."""
    if command in (CHANGE_USER_STATUS, USER_SET_STATUS):
        return {"user": r.u32(), "status": r.u32()}
    if command in (ANSWER_FEEDBACK, USER_ANSWERED_FEEDBACK):
        return {"user": r.u32(), "answer": r.u16()}
    if command == USER_GROUP_CHANGE:
        return {"user": r.u32(), "group": r.u16()}
    if command == SET_FLOOR:
        return {"group": r.u16(), "user": r.u32()}
    if command == SET_FEEDBACK_QUESTION:
        return {"group": r.u16(), "asker": r.u32(), "question": r.u16()}
    if command in (CLEAR_FEEDBACK, CLEAR_ALL_STATUSES):
        return {"group": r.u16()}
    if command == SET_FEEDBACK_SHARED:
        return {"group": r.u16(), "shared": r.u8()}
    if command == GROUP_STATUS:
        fields = {"group": r.u16(), "floor_holder": r.u32(), "asker": r.u32(),
                  "question": r.u16(), "shared": r.u8()}
        fields["counts"] = [r.u32() for _ in range((len(r.data) - r.offset) // 4)]
        return fields
    return None
