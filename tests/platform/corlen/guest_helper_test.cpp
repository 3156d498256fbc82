// The count of guests waiting to be let into the user's sessions, which
// the rooms button shows.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/guest_helper.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/comms_session_participants.h"

namespace {

using Corlen::Controllers::CommunicationSession;
using Corlen::Data::CommsSessionParticipant;

CommsSessionParticipant* guest(CommunicationSession& session) {
    auto* waiting = new CommsSessionParticipant(&session);
    waiting->setChatAffiliation(CommsSessionParticipant::GuestPending);
    session.getParticipants()->addParticipant(waiting);
    return waiting;
}

TEST(GuestHelperTest, CountsTheWaitingGuestsOfEverySessionUntilLetInOrGone) {
    Corlen::Controllers::CommsSessionController sessions;
    auto* early = new CommunicationSession(&sessions);
    sessions.addSession(early);
    guest(*early);
    Corlen::Controllers::GuestHelper helper(sessions);
    EXPECT_EQ(helper.pendingRequestsCount(), 1);
    EXPECT_EQ(helper.property("pendingRequestsCount").toInt(), 1);
    QSignalSpy changed(&helper, &Corlen::Controllers::GuestHelper::pendingRequestsCountChanged);

    // A session announced later, with a guest and a member.
    auto* later = new CommunicationSession(&sessions);
    sessions.announceSession(later, true);
    CommsSessionParticipant* waiting = guest(*later);
    later->getParticipants()->addParticipant(new CommsSessionParticipant(later));
    EXPECT_EQ(helper.pendingRequestsCount(), 2);
    EXPECT_EQ(changed.count(), 1);

    // Let in: no longer waiting.
    waiting->setChatAffiliation(CommsSessionParticipant::Member);
    emit later->getParticipants()->guestParticipantAccepted(QStringLiteral("guest"));
    EXPECT_EQ(helper.pendingRequestsCount(), 1);

    // A session that goes takes its guest along.
    delete early;
    EXPECT_EQ(helper.pendingRequestsCount(), 0);
    // So does one that ends.
    guest(*later);
    EXPECT_EQ(helper.pendingRequestsCount(), 1);
    sessions.endSession(later);
    EXPECT_EQ(helper.pendingRequestsCount(), 0);
    EXPECT_EQ(changed.count(), 5);
}

}  // namespace
