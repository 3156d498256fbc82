/*
 * Receives page-mode messages and hands them to chats. Each new server transaction enters at
 * newNIST, which decodes a binary SMS if there is one, works out the sender, finds or creates the
 * chat, delivers the message and answers the request. Binary SMS frames pass through m_SmsParser,
 * which usefulContentSMS and sendSmsAck read as shared state, so it must hold the right frame
 * before either is called. The chat registry owns one reference per entry, and signals sent during
 * delivery run listeners at once, so chats are held by a local reference around them.
 */
#include "ovra/sip/im_pager/pager_messenger.h"

#include <vector>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/sip/im_pager/pager_incoming.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sms/sms.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_messenger")

namespace Ovra {
namespace Sip {
namespace Pager {

MessengerPtr::MessengerPtr(const Bytes& ignoredSmsUser, unsigned char validityPeriod)
    : m_ValidityPeriod(validityPeriod),
      m_SmsParser(new SMS::SmsParserPtr),
      m_IgnoredSmsUser(ignoredSmsUser) {}

MessengerPtr::~MessengerPtr() {
    // Bound chats keep their messenger alive, so what is left here was
    // registered without being bound.
    const Container::List<ChatPtr*> left = m_Chats;
    // Emptied before the releases, so an UnregisterChat call made while a chat is being deleted
    // finds nothing to remove and cannot release it a second time.
    m_Chats.Clear();
    for (ChatPtr* chat : left)
        if (chat->Unreference()) delete chat;
}

bool MessengerPtr::Initialize(const SmartPtr<StackPtr>& ss) {
    OVRA_ASSERT(!ss.isNull(), "BUG sipstack is 0");
    if (ss.isNull()) return true;
    m_Stack = ss;
    Events::Connect(m_Stack->newRequest, this, &MessengerPtr::newNIST);
    return true;
}

namespace {

using Core::Refcounting::SmartPtr;
using Transactions::NistPtr;

void answerOk(const SmartPtr<NistPtr>& transaction) {
    SmartPtr<ResponsePtr> response = transaction->m_Request->generateResponse();
    // The final response to a request outside a dialog needs a To tag of the answering side, so
    // one is generated before sending.
    if (!response->getTo().isNull()) response->getTo()->generateTag();
    response->setStatusCode(200);
    response->setReasonPhrase(Bytes("OK"));
    transaction->sendResponse(response);
}

// The first value of an extension header, null without one.
Bytes firstValue(const SmartPtr<RequestPtr>& request, const char* name) {
    const Container::List<Bytes> values = request->getCustomHeaderValue(Bytes(name));
    return values.isEmpty() ? Bytes() : values[0];
}

// The Content-Type without its parameters.
Bytes contentTypeOf(const SmartPtr<RequestPtr>& request) {
    Bytes type = request->getContentType().Value();
    // For "text/plain;charset=utf-8" the semicolon is at index 10, which leaves "text/plain" for
    // the exact comparisons in newNIST.
    const int semicolon = type.Find(';');
    if (semicolon >= 0) type = type.subString(0, semicolon);
    return type.trimWhiteSpace();
}

}  // namespace

SmartPtr<SMS::SmsParserPtr> MessengerPtr::joinParts(const SmartPtr<SMS::SmsParserPtr>& current,
                                                   const Bytes& frame) {
    // A frame without a concatenation element that names a real part is a
    // message of its own.
    if (current->ConcatenationReference() < 0 ||
        !SMS::HeldParts::isPart(current->ConcatenationParts(), current->ConcatenationSequence()))
        return current;
    // The raw frame is stored under sender, reference, part count and sequence number. For a
    // message in three parts the first two calls give an empty list, hence a null parser, and the
    // call that completes the set gives all three frames.
    const std::vector<Bytes> parts =
        m_HeldSmsParts.add(current->TpOrigAddr(), current->ConcatenationReference(),
                           current->ConcatenationParts(), current->ConcatenationSequence(), frame);
    if (parts.empty()) return SmartPtr<SMS::SmsParserPtr>();
    SmartPtr<SMS::SmsParserPtr> whole(new SMS::SmsParserPtr);
    for (const Bytes& part : parts) {
        // One parser is fed all the frames in turn, each as a copy of its own, so its text is that
        // of the joined message.
        Bytes copy = Bytes::Copy(part.Ptr(), static_cast<int>(part.Length()));
        whole->ParseIncoming(copy);
    }
    return whole;
}

void MessengerPtr::newNIST(SmartPtr<NistPtr> transaction) {
    // Transactions already handled, and methods other than MESSAGE, are passed over without an
    // answer and without touching any state.
    if (transaction.isNull() || transaction->m_Handled || transaction->m_Request.isNull()) return;
    const SmartPtr<RequestPtr> request = transaction->m_Request;
    if (request->getMethod() != "MESSAGE") return;
    const Bytes contentType = contentTypeOf(request);
    if (contentType == "application/end-user-confirmation-request+xml") return;
    OVRA_INFO << "Messenger looking at incoming message";

    bool sms = false;
    bool complete = true;
    SmartPtr<SMS::SmsParserPtr> frameParser;
    if (contentType == "application/vnd.3gpp.sms") {
        OVRA_INFO << "dealing with incoming binary sms";
        const Bytes& body = request->getBody();
        // Two separate copies are made: the parser works on one, and the other stays as received
        // for joinParts, which may have to keep it until the remaining parts arrive.
        const Bytes frame = Bytes::Copy(body.Ptr(), static_cast<int>(body.Length()));
        Bytes consumed = Bytes::Copy(body.Ptr(), static_cast<int>(body.Length()));
        // Each frame on a parser of its own; a finished concatenated
        // message gets one parser of all its parts below.
        SmartPtr<SMS::SmsParserPtr> parser(new SMS::SmsParserPtr);
        if (!parser->ParseIncoming(consumed)) {
            OVRA_ERROR << "problems in parsing incoming sms";
            return;
        }
        // Must be set before usefulContentSMS, which reads the member. The local frameParser
        // remembers the same parser, because the member may be replaced by the joined one before
        // the RP-ACK is built.
        m_SmsParser = parser;
        frameParser = parser;
        // False means the request has already been answered there, so nothing more may be sent for
        // it here.
        if (!usefulContentSMS(transaction)) return;
        sms = true;
        const SmartPtr<SMS::SmsParserPtr> whole = joinParts(parser, frame);
        complete = !whole.isNull();
        if (complete) m_SmsParser = whole;
    }

    SmartPtr<UriPtr> sender;
    if (sms) {
        // For a binary SMS the peer is the originating address inside the frame, not the SIP From.
        // An incomplete message still has this frame's parser in the member, so the address is
        // available in both cases.
        sender = SmartPtr<UriPtr>(new UriPtr);
        sender->setPrefix(Bytes("tel"));
        sender->setUsername(m_SmsParser->TpOrigAddr());
    } else if (!request->getFrom().isNull() && !request->getFrom()->getUri().isNull()) {
        // A clone is changed, so the request's own From stays intact for the response. The
        // parameters are dropped so that they play no part in the comparison with the chats'
        // peers.
        sender = SmartPtr<UriPtr>(request->getFrom()->getUri()->Clone());
        sender->Params() = ParamList();
    } else {
        sender = SmartPtr<UriPtr>(new UriPtr);
    }
    Container::List<ChatPtr::ParticipantRef> participants;
    ChatPtr::ParticipantRef participant(new IM::ParticipantPtr);
    participant->m_Uri = sender;
    participants.Append(participant);
    const bool isComposing = contentType == "application/im-iscomposing+xml";

    bool textSms = false;
    const Bytes tessal = firstValue(request, "x-tessal-content");
    if (!tessal.isNull()) {
        if (tessal == "rssfeed/text" || tessal == "rss/text") return;
        if (tessal == "permission/text" || tessal == "permission-granted/text") {
            answerOk(transaction);
            return;
        }
        if (tessal == "sms/text") {
            textSms = true;
            // An empty setting ignores nobody; the check for it keeps a sender without a user name
            // from matching.
            if (!m_IgnoredSmsUser.isEmpty() && m_IgnoredSmsUser == sender->Username()) {
                answerOk(transaction);
                return;
            }
        }
    }

    // A part that does not complete its message skips delivery altogether and goes straight to the
    // 200 and its RP-ACK.
    if (complete) {
        ChatPtr* chat = nullptr;
        for (ChatPtr* registered : m_Chats) {
            // A chat without participants yet, such as a fresh one from initializeChat, has no
            // peer to compare and is skipped, as are chats that count as SMS.
            const ChatPtr::ParticipantRef first = registered->m_Participants->getParticipant(0u);
            if (first.isNull() || first->m_Uri.isNull() || registered->isSMSMessage()) continue;
            // Equality is expressed through the less-than operator: two URIs are the same peer
            // when neither sorts before the other.
            if (!(*first->m_Uri.Raw() < *sender.Raw()) && !(*sender.Raw() < *first->m_Uri.Raw())) {
                chat = registered;
                break;
            }
        }

        Bytes text;
        Bytes type = request->getContentType().Value();
        if (sms) {
            text = m_SmsParser->ToText();
            type = Bytes("text/plain");
        } else if (textSms && !m_Stack.isNull() && m_Stack->m_ServerSettings.useTessalSMS7bitGsm()) {
            // The body goes from GSM 7-bit to Unicode and then to UTF-8. Invalid characters are
            // skipped in both steps, so a bad one does not cost the whole text.
            const String decoded = Strings::Encodings::toUnicode(request->getBody(), Strings::Encodings::Gsm7Bit,
                                                                 Strings::Encodings::SkipInvalid);
            text = Strings::Encodings::fromUnicode(decoded, Strings::Encodings::Utf8,
                                                   Strings::Encodings::SkipInvalid);
        } else {
            text = request->getBody();
        }

        SmartPtr<IncomingMessagePtr> message(new IncomingMessagePtr);
        message->m_IsSMS = sms || textSms;
        message->m_ContentType = type;
        message->setContent(text);
        // Notifications go to the messenger's own signal and never create a chat or count as
        // received. A binary SMS cannot take this branch, since its type was set to plain text and
        // it therefore has no disposition, so the return leaves out no RP-ACK.
        if (message->getContentDisposition() == "notification") {
            sigNotificationReceived(SmartPtr<IM::IncomingMessagePtr>(message.Raw()), Events::CallDirect);
            transaction->m_Handled = true;
            answerOk(transaction);
            return;
        }

        // Held for the call: the chat may be deleted by a listener's Close.
        SmartPtr<ChatPtr> held(chat);
        if (!chat) {
            // A typing document alone does not start a chat; it only matters to one that already
            // exists.
            if (isComposing) return;
            held = SmartPtr<ChatPtr>(new ChatPtr(m_ValidityPeriod));
            if (!held->Initialize(this, participants, sms || textSms, text)) {
                OVRA_ERROR << "Chat pointer is NULL or its initialization failed!";
                return;
            }
            // Listeners run inside this call and can act on the chat before isOpen is read. A chat
            // that is not open afterwards is neither registered nor given the message, and goes
            // away with the last reference; the request is still answered with 200.
            sigNewChat(ChatRef(held.Raw()), participants, Events::CallDirect);
            if (held->isOpen()) {
                held->sigOpened(ChatRef(held.Raw()), Events::CallDirect);
                RegisterChat(held.Raw());
            }
        }
        // Asked again because a listener of sigOpened may have closed the chat in the meantime.
        if (held->isOpen()) {
            if (!message->Initialize(held.Raw())) {
                OVRA_ERROR << "Message initialization failed!";
                return;
            }
            const SmartPtr<IM::IncomingMessagePtr> delivered(message.Raw());
            if (isComposing) {
                held->handleIsComposing(delivered);
            } else {
                // Typing documents are not counted. A real message also ends the peer's typing
                // state before it is announced.
                ++held->m_ReceivedCount;
                held->stopIsComposing(delivered);
                const ChatPtr::ParticipantRef peer = held->m_Participants->getParticipant(0u);
                held->sigIncomingMessage(ChatRef(held.Raw()), peer.isNull() ? SmartPtr<UriPtr>() : peer->m_Uri,
                                         delivered, Events::CallDirect);
                // Queued, unlike the signal before it, so completion is told after the listeners
                // have seen the message.
                message->sigCompleted(delivered, Events::CallQueued);
            }
        }
    }

    answerOk(transaction);
    transaction->m_Handled = true;
    if (sms) {
        // Each part is acknowledged by its own RP reference, also the part
        // that completed a message.
        m_SmsParser = frameParser;
        sendSmsAck(transaction);
        // After a complete message an empty parser takes over, so the member no longer carries
        // that message's frame or text.
        if (complete) m_SmsParser = SmartPtr<SMS::SmsParserPtr>(new SMS::SmsParserPtr);
    }
}

// Sorts a parsed frame by its RP type. Only network RP-DATA with an SMS-DELIVER returns true and
// is left for newNIST to answer and acknowledge. Any other frame gets its 200 here, and of those
// only RP-DATA also gets an RP-ACK: RP-ACK and RP-ERROR are themselves replies and must not be
// acknowledged in turn.
bool MessengerPtr::usefulContentSMS(SmartPtr<NistPtr> transaction) {
    const SmartPtr<SMS::SmsParserPtr> parser = m_SmsParser;
    const SMS::RpMessageType rp = parser->RpType();
    bool acknowledge = false;
    if (rp == SMS::RP_N_MS_DATA && parser->TpType() == SMS::TP_N_MS_SMS_DELIVER) {
        OVRA_INFO << "received RP-DATA (N->MS)";
        OVRA_INFO << parser->RpTypeDebug();
        OVRA_INFO << parser->TpTypeDebug();
        OVRA_INFO << "decoded sms content:";
        OVRA_INFO << parser->ToText();
        return true;
    }
    if (rp == SMS::RP_N_MS_DATA) {
        OVRA_INFO << "received RP-DATA (N->MS) wo/ SMS-DELIVER";
        OVRA_INFO << parser->RpTypeDebug();
        OVRA_INFO << parser->TpTypeDebug();
        acknowledge = true;
    } else if (rp == SMS::RP_N_MS_ACK || rp == SMS::RP_N_MS_ERROR) {
        const Bytes inReplyTo = firstValue(transaction->m_Request, "in-reply_to");
        if (!inReplyTo.isNull()) {
            OVRA_INFO << inReplyTo;
            // Held: a chat's outcome slot may close it.
            const Container::List<ChatPtr*> chats = m_Chats;
            // The search ends at the first chat that returns true for this id. The flag passed is
            // true for an RP-ACK and false for an RP-ERROR.
            for (ChatPtr* chat : chats) {
                const SmartPtr<ChatPtr> held(chat);
                if (chat->handleSMSACK(inReplyTo, rp == SMS::RP_N_MS_ACK)) break;
            }
        }
    } else if (rp == SMS::RP_MS_N_DATA || rp == SMS::RP_MS_N_ACK || rp == SMS::RP_MS_N_ERROR) {
        OVRA_WARN << "RP type with direction MS -> N (destination: network) with RP-REF: "
                  << parser->RpMessageReference() << ". Skipping.";
    } else if (rp == SMS::RP_UNKNOWN) {
        OVRA_WARN << "RP type unknown. Skipping.";
    }
    answerOk(transaction);
    transaction->m_Handled = true;
    if (acknowledge) sendSmsAck(transaction);
    return false;
}

// Reads the RP reference from m_SmsParser, so the caller must have put the parser of the
// acknowledged frame there. The RP-ACK goes to the asserted identity of whoever sent the MESSAGE,
// not to the SMS author's number, and falls back to the configured SMS center; with neither, no
// RP-ACK is sent.
void MessengerPtr::sendSmsAck(SmartPtr<NistPtr> transaction) {
    if (m_Stack.isNull() || transaction.isNull() || transaction->m_Request.isNull()) return;
    const SmartPtr<RequestPtr>& received = transaction->m_Request;
    SmartPtr<UriPtr> target;
    const UriHeaderList& asserted = received->getPAssertedIdentities();
    if (!asserted.isEmpty() && !asserted[0].isNull()) target = asserted[0]->getUri();
    if (target.isNull()) {
        OVRA_ERROR << "Bad or no P-Asserted-Identity, can't use in request line.";
        OVRA_INFO << "fallback to SMSCenterUri";
        target = parseUri(m_Stack->m_ServerSettings.getSMSCenterUri());
        if (target.isNull()) {
            OVRA_ERROR << "Bad or no SMS center uri in config!";
            OVRA_ERROR << "forget about RP-ACK!";
            return;
        }
    }
    SmartPtr<ManagedNICTPtr> ack(new ManagedNICTPtr);
    SmartPtr<RequestPtr> request = ack->Initialize(m_Stack, Bytes("MESSAGE"));
    // No transport yet: nothing to send; the MESSAGE keeps its 200.
    if (request.isNull()) return;
    m_AckTransaction = ack;
    request->setRequestUri(target);
    request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(target)));
    SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(m_Stack->getIdentity().getUsefulUri()));
    // The RP-ACK is a new request outside any dialog, not part of the received transaction, so it
    // needs its own From tag, Call-ID and CSeq.
    from->generateTag();
    request->setFrom(from);
    request->generateCallId();
    request->generateCSeq();
    // The reference is a single octet and pairs the report with its RP-DATA: a frame with
    // reference 42 is acknowledged with 42.
    request->setBody(SMS::ConstructRpAckSmsDeliverReport(
        static_cast<unsigned char>(m_SmsParser->RpMessageReference())));
    request->getContentType().setValue(Bytes("application/vnd.3gpp.sms"));
    const Bytes tag = m_Stack->m_ServerSettings.getFeatureTag(FeatureTagPager);
    if (!tag.isEmpty()) {
        // Gives an Accept-Contact value of "*" with the pager feature tag as a parameter; without
        // a configured tag the header is left out.
        ParamHeader value;
        value.setValue(Bytes("*"));
        value.Params().Set(tag);
        request->getAcceptContact().Append(value);
    }
    ack->Start();
    Events::Connect(ack->timeout, this, &MessengerPtr::cbAckTrFail);
    Events::Connect(ack->failed, this, &MessengerPtr::cbAckTrFail);
    Events::Connect(ack->finalResponse, this, &MessengerPtr::cbAckTrOk);
}

void MessengerPtr::cbAckTrFail(SmartPtr<ManagedNICTPtr> transaction) {
    OVRA_ERROR << "Transaction for RP-ACK failed. (Timeout or Error)";
    // A later RP-ACK may have replaced the member while this one was running. Comparing the
    // pointers keeps the end of the older transaction from dropping the newer one.
    if (transaction.Raw() == m_AckTransaction.Raw()) m_AckTransaction = nullptr;
}

void MessengerPtr::cbAckTrOk(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr>) {
    OVRA_INFO << "Transaction for RP-ACK ok.";
    if (transaction.Raw() == m_AckTransaction.Raw()) m_AckTransaction = nullptr;
}

void MessengerPtr::RegisterChat(ChatPtr* chat) {
    // The duplicate check keeps list entries and references in step: one entry, one reference.
    if (!chat || m_Chats.Contains(chat)) return;
    m_Chats.Append(chat);
    chat->Reference();
}

void MessengerPtr::UnregisterChat(ChatPtr* chat) {
    // The entry is removed before the reference is released, so the list never holds a pointer to
    // a deleted chat. A second call for the same chat removes nothing and stops here.
    if (!chat || m_Chats.Remove(chat) == 0) return;
    if (chat->Unreference()) delete chat;
}

IM::MessengerPtr::ChatRef MessengerPtr::initializeChat() {
    const SmartPtr<ChatPtr> chat(new ChatPtr(m_ValidityPeriod));
    // Starts without participants, not as SMS and with no first text. Nothing is added to the
    // registry here, so the returned reference is what the caller must keep.
    chat->Initialize(this, Container::List<ChatPtr::ParticipantRef>(), false, Bytes());
    return chat;
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
