// The stand-in's communication session, call, share, chat and contacts as
// the communication windows read them.
#include <QAction>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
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

// Two running calls of the user's own can be handed one to the other's party;
// a call that ended, a session without a call, or one that may not transfer
// by itself cannot.
TEST(CommunicationSessionTest, TransfersWithAnotherOnlyBetweenTwoRunningCallsOfOurs) {
    using Corlen::MediaEngine::CallBasePtr;
    struct Case {
        const char* name;
        bool otherHasCall;
        CallBasePtr::CallState otherState;
        bool otherTransfers;
        bool allowed;
    };
    const Case cases[] = {
        {"both running", true, CallBasePtr::HeldLocal, true, true},
        {"other ended", true, CallBasePtr::Ended, true, false},
        {"other without a call", false, CallBasePtr::Active, true, false},
        {"other not ours", true, CallBasePtr::Active, false, false},
    };
    for (const Case& c : cases) {
        CommunicationSession own;
        CommunicationSession other;
        auto* ownCall = new TestSupport::RecordingCall(&own);
        ownCall->setCallState(CallBasePtr::Active);
        own.setCall(ownCall);
        own.setTransferBySelf(true);
        if (c.otherHasCall) {
            auto* otherCall = new TestSupport::RecordingCall(&other);
            otherCall->setCallState(c.otherState);
            other.setCall(otherCall);
        }
        other.setTransferBySelf(c.otherTransfers);
        EXPECT_EQ(own.canTransferWith(&other, QString()), c.allowed) << c.name;
        EXPECT_FALSE(own.canTransferWith(&own, QString())) << c.name;
    }
}

// The consultation call's "Transfer" hands the first call on to its party:
// the first asks for a transfer with no number.
TEST(CommunicationSessionTest, TransferToThisHandsTheAssociatedFirstCallOn) {
    CommunicationSession first;
    CommunicationSession second;
    QSignalSpy firsts(&first, &CommunicationSession::callTransferRequested);
    QSignalSpy seconds(&second, &CommunicationSession::callTransferRequested);
    QSignalSpy marked(&second, &CommunicationSession::hasAssociatedFirstCallChanged);
    first.setCallTransferAssociatedSession(&second, true);
    second.setCallTransferAssociatedSession(&first, false);
    second.setHasAssociatedFirstCall(true);
    second.setHasAssociatedFirstCall(true);
    EXPECT_EQ(marked.size(), 1);

    second.transferCallToThis();
    ASSERT_EQ(firsts.size(), 1);
    EXPECT_EQ(firsts.at(0).at(0).toString(), QString());
    EXPECT_TRUE(seconds.isEmpty());
    QSignalSpy asked(&first, &CommunicationSession::secondCallRequested);
    first.createSecondCall(QStringLiteral("2003"), true);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("2003"));
    EXPECT_TRUE(asked.at(0).at(1).toBool());
}

// The menus' transfer entry of another call pairs the two sessions and hands
// the window's call to the other's party; one naming an address without a
// session transfers to the address; a conference entry does nothing here.
TEST(CommsSessionControllerTest, ATransferEntryHandsTheCallToTheOtherCallOrTheAddress) {
    Corlen::Controllers::CommsSessionController controller;
    auto* own = new CommunicationSession(&controller);
    auto* other = new CommunicationSession(&controller);
    own->setUri(QStringLiteral("sip:2002@example.test"));
    other->setUri(QStringLiteral("sip:2003@example.test"));
    controller.announceSession(own, false);
    controller.announceSession(other, false);
    QSignalSpy transfers(own, &CommunicationSession::callTransferRequested);
    QSignalSpy others(other, &CommunicationSession::callTransferRequested);
    const auto trigger = [&](Corlen::Actions::Action::Id id, const QString& to) {
        QAction entry;
        entry.setData(static_cast<int>(id));
        entry.setProperty(controller.getOriginatorKey().toLatin1().constData(), own->uri());
        entry.setProperty(controller.getDestinationKey().toLatin1().constData(), to);
        QObject::connect(&entry, SIGNAL(triggered()), &controller, SLOT(handleCommsCustomActions()));
        entry.trigger();
    };

    trigger(Corlen::Actions::Action::Conference, other->uri());
    EXPECT_TRUE(transfers.isEmpty());
    trigger(Corlen::Actions::Action::Transfer, other->uri());
    ASSERT_EQ(transfers.size(), 1);
    EXPECT_EQ(transfers.at(0).at(0).toString(), QString());
    EXPECT_EQ(own->getCallTransferAssociatedSession(), other);
    EXPECT_EQ(other->getCallTransferAssociatedSession(), own);
    trigger(Corlen::Actions::Action::Transfer, QStringLiteral("sip:2004@example.test"));
    ASSERT_EQ(transfers.size(), 2);
    EXPECT_EQ(transfers.at(1).at(0).toString(), QStringLiteral("sip:2004@example.test"));
    EXPECT_TRUE(others.isEmpty());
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
