// The stand-in's communication session, call, share, chat and contacts as
// the communication windows read them.
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

#include "platform/corlen/contacts/contacts.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/meshtide/meshtide_base.h"
#include "platform/corlen/meshtide/meshtide_controller_base.h"
#include "platform/corlen/models/comms_session_participants.h"

namespace {

using Corlen::Controllers::CommunicationSession;

TEST(CommunicationSessionTest, StepsThroughStatesAnnouncingOldAndNew) {
    CommunicationSession session;
    QSignalSpy changes(&session, &CommunicationSession::sessionStateChanged);
    const std::vector<unsigned int> states = {1, 3, 7, 15, 0};
    for (unsigned int state : states) session.changeState(state, state == 3, state == 15);

    ASSERT_EQ(changes.size(), 5);
    unsigned int previous = 0;
    for (int i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<QVariant>& change = changes.at(i);
        EXPECT_EQ(change.at(0).value<CommunicationSession*>(), &session);
        EXPECT_EQ(change.at(1).toUInt(), previous);
        EXPECT_EQ(change.at(2).toUInt(), states[i]);
        EXPECT_EQ(change.at(3).toBool(), states[i] == 3);
        EXPECT_EQ(change.at(4).toBool(), states[i] == 15);
        previous = states[i];
    }
    EXPECT_EQ(session.getState(), 0u);
}

TEST(CommunicationSessionTest, AnnouncesItsEndWhileStillReadable) {
    auto* session = new CommunicationSession;
    session->setState(CommunicationSession::Chat | CommunicationSession::Group);
    session->getParticipants()->addParticipant(new Corlen::Contacts::IContact(session));
    QPointer<CommunicationSession> guard(session);
    unsigned int seenState = 0;
    int seenParticipants = -1;
    QObject::connect(session, &CommunicationSession::aboutToBeDestroyed, [&] {
        seenState = guard->getState();
        seenParticipants = guard->getParticipants()->getParticipants().size();
    });
    delete session;
    EXPECT_EQ(seenState, 9u);
    EXPECT_EQ(seenParticipants, 1);
    EXPECT_TRUE(guard.isNull());
}

TEST(CommunicationSessionTest, SignalsMatchTheTextsTheWindowsConnectTo) {
    const QMetaObject& session = CommunicationSession::staticMetaObject;
    for (const char* signature :
         {"sessionStateChanged(Corlen::Controllers::CommunicationSession*,uint,uint,bool,bool)",
          "aboutToBeDestroyed()"}) {
        SCOPED_TRACE(signature);
        EXPECT_GE(session.indexOfSignal(QMetaObject::normalizedSignature(signature)), 0);
    }
    const QMetaObject& share = Corlen::Meshtide::MeshtideBase::staticMetaObject;
    EXPECT_GE(share.indexOfSignal("stateChanged()"), 0);
    EXPECT_GE(share.indexOfSignal("isFloorHolderChanged()"), 0);
}

// The windows connect to the session, not to its call: the call's changes
// reach them through it, and a replaced call's no longer do.
TEST(CommunicationSessionTest, AnnouncesItsCallsStateAndVideoStateChanges) {
    using Corlen::MediaEngine::CallBasePtr;
    qRegisterMetaType<CallBasePtr::CallState>();
    CommunicationSession session;
    auto* first = new TestSupport::RecordingCall(&session);
    first->setCallState(CallBasePtr::Ringing);
    session.setCall(first);
    QSignalSpy states(&session, &CommunicationSession::callStateChanged);
    QSignalSpy videoStates(&session, &CommunicationSession::videoStateChanged);

    first->setCallState(CallBasePtr::Active);
    first->setVideoState(CallBasePtr::Established);
    first->setCallState(CallBasePtr::HeldLocal);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0).at(0).value<CallBasePtr*>(), first);
    EXPECT_EQ(states.at(0).at(1).value<CallBasePtr::CallState>(), CallBasePtr::Active);
    EXPECT_EQ(states.at(1).at(1).value<CallBasePtr::CallState>(), CallBasePtr::HeldLocal);
    ASSERT_EQ(videoStates.size(), 1);
    EXPECT_EQ(videoStates.at(0).at(0).value<CallBasePtr*>(), first);
    EXPECT_EQ(videoStates.at(0).at(1).value<CallBasePtr::CallState>(), CallBasePtr::Established);

    auto* second = new TestSupport::RecordingCall(&session);
    session.setCall(second);
    first->setCallState(CallBasePtr::Ended);
    second->setCallState(CallBasePtr::Active);
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states.at(2).at(0).value<CallBasePtr*>(), second);
    session.setCall(nullptr);
    second->setVideoState(CallBasePtr::Established);
    EXPECT_EQ(videoStates.size(), 1);
}

// A typed or pasted sequence goes out as the call's tones, in order;
// pauses and other characters send nothing.
TEST(CallTones, ASequenceIsSentAsItsTonesInOrder) {
    struct SequenceCall : TestSupport::RecordingCall {
        void appendDTMFSequence(const QString& sequence) override {
            Corlen::MediaEngine::CallBasePtr::appendDTMFSequence(sequence);
        }
    };
    const struct {
        const char* typed;
        QList<int> tones;
    } cases[] = {
        {"0123456789", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"*1#", {10, 1, 11}},
        {"+49,89 12-3#", {4, 9, 8, 9, 1, 2, 3, 11}},
        {"", {}},
        {"\xd9\xa3", {}},  // an Arabic-Indic three is no keypad key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SequenceCall call;
        call.appendDTMFSequence(QString::fromUtf8(c.typed));
        EXPECT_EQ(call.sentDtmf(), c.tones);
    }
}

TEST(CommunicationSessionTest, StateBitsAndCallNumbersAreTheCoresOwn) {
    const QMetaEnum bits = QMetaEnum::fromType<CommunicationSession::SessionState>();
    EXPECT_EQ(bits.keyToValue("Chat"), 1);
    EXPECT_EQ(bits.keyToValue("Call"), 2);
    EXPECT_EQ(bits.keyToValue("Meshtide"), 4);
    EXPECT_EQ(bits.keyToValue("Group"), 8);

    using Call = TestSupport::RecordingCall;
    EXPECT_EQ(Call::Active, 3);
    EXPECT_EQ(Call::Established, 5);
    EXPECT_EQ(Call::HeldLocal, 7);
    EXPECT_EQ(Call::Resuming, 10);
    EXPECT_EQ(Call::TeqaCall, 2);
    EXPECT_EQ(Call::TeqaConference, 5);

    using Share = Corlen::Meshtide::MeshtideBase;
    for (Share::State before : {Share::ConfirmingJoin, Share::Login, Share::Joining})
        EXPECT_LT(before, 8);
    EXPECT_EQ(Share::Sharing, 9);
    EXPECT_EQ(Share::SharePaused, 10);
    EXPECT_EQ(Share::ViewingShare, 11);
}

TEST(CommunicationSessionTest, OwnParticipantIsMarkedAndLeftOutOfTheOthers) {
    Corlen::Models::CommsSessionParticipants participants;
    Corlen::Data::CommsSessionParticipant* other = participants.addParticipant(static_cast<Corlen::Contacts::IContact*>(nullptr));
    auto* own = new Corlen::Data::CommsSessionParticipant(&participants);
    participants.addParticipant(own, true);
    EXPECT_FALSE(other->isOwnParticipant());
    EXPECT_TRUE(own->isOwnParticipant());
    EXPECT_EQ(participants.getParticipants().size(), 2);
    EXPECT_EQ(participants.getParticipantsExcludeSelf(),
              QList<Corlen::Data::CommsSessionParticipant*>{other});
}

TEST(CommunicationSessionTest, ShareTagsAreFoundOnlyWhenComplete) {
    using Corlen::Meshtide::MeshtideControllerBase;
    const QString tag = MeshtideControllerBase::shareTag(QStringLiteral("s1"));
    EXPECT_TRUE(MeshtideControllerBase::containsShareTags(tag));
    EXPECT_TRUE(MeshtideControllerBase::containsShareTags(QStringLiteral("join: ") + tag));
    EXPECT_FALSE(MeshtideControllerBase::containsShareTags(QStringLiteral("[[share:s1")));
    EXPECT_FALSE(MeshtideControllerBase::containsShareTags(QStringLiteral("]] [[share:")));
    EXPECT_FALSE(MeshtideControllerBase::containsShareTags(QStringLiteral("hello")));
}

TEST(CommunicationSessionTest, AddressLookUpMakesOneTemporaryContactPerAddressOnlyWhenAsked) {
    Corlen::Contacts::Contacts contacts;
    Corlen::Contacts::IContact ann;
    contacts.setContactAddress(QStringLiteral("sip:ann@x"), &ann);

    EXPECT_EQ(contacts.getContactByAddress(QStringLiteral("sip:ann@x"), true, 0).data(), &ann);
    EXPECT_FALSE(contacts.getContactByAddress(QStringLiteral("sip:bob@x"), false, 0));
    const Corlen::Contacts::ContactPtr bob =
        contacts.getContactByAddress(QStringLiteral("sip:bob@x"), true, 0);
    ASSERT_TRUE(bob);
    EXPECT_TRUE(bob->isTemporary());
    EXPECT_NE(bob->getId(), 0);
    EXPECT_EQ(contacts.getContactByAddress(QStringLiteral("sip:bob@x"), true, 0).data(),
              bob.data());
    // A temporary contact is named by its name text until it has a name.
    bob->setTemporaryName(QStringLiteral("sip:bob@x"), QStringLiteral("sip:bob@x"));
    EXPECT_EQ(bob->getName(), QStringLiteral("sip:bob@x"));
    bob->setName(QStringLiteral("Bob"));
    EXPECT_EQ(bob->getName(), QStringLiteral("Bob"));
}

}  // namespace
