// The command families that only decode: participants, captions, content,
// agenda, groups and polls, the audio bridge and recordings, and sharing.
// Each command is one row: its fields in wire order, the signal, and which
// field goes to which of the signal's parameters. Fields are read through
// one running offset from 5; the first failed read ends the handling
// without a signal. Variables (144, 145) change the store and live beside
// the store's operations.
#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/PeerLimits.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/Logger.h"

#include <QDataStream>
#include <QtEndian>
#include <QtDebug>

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace {

using T = TSessionTransport;

struct TReader {
    const TSessionMsg& msg;
    TSessionMgr* manager;
    int offset = 0;
};

// --- Field kinds: what a field is on the wire and what the signal gets ----------

// An integer of the wire's width, taken as the signal's type (signed where
// the signal carries a signed value, so 65535 in 16 bits becomes -1).
template <typename TValue, typename TWire>
struct TInt {
    using Value = TValue;
    static bool Read(TReader& r, Value& value) {
        TWire wire = 0;
        if (!r.msg.ParseData(r.offset, wire)) return false;
        value = Value(wire);
        return true;
    }
    static Value Arg(Value value) { return value; }
};

using U8 = TInt<uchar, unsigned char>;
using I8 = TInt<signed char, unsigned char>;
using U16 = TInt<ushort, unsigned short>;
using I16 = TInt<short, unsigned short>;
using U32 = TInt<uint, unsigned int>;
using I32 = TInt<qint32, unsigned int>;
// Read because it is there, passed to nobody.
using Skip32 = U32;

// One byte, any non-zero value true.
struct Flag {
    using Value = bool;
    static bool Read(TReader& r, Value& value) {
        unsigned char byte = 0;
        if (!r.msg.ParseData(r.offset, byte)) return false;
        value = byte != 0;
        return true;
    }
    static Value Arg(Value value) { return value; }
};

// A caption's encryption flag after decryption: still set means the text
// could not be read, and the caption is dropped.
struct ClearFlag {
    using Value = bool;
    static bool Read(TReader& r, Value& value) { return Flag::Read(r, value) && !value; }
};

// A 16-bit byte count and UTF-8, cut at the first zero byte.
struct Str {
    using Value = QString;
    static bool Read(TReader& r, Value& value) { return r.msg.ParseData(r.offset, value); }
    static const Value& Arg(const Value& value) { return value; }
};

// Every byte to the end of the message, at least one.
struct Rest {
    using Value = QByteArray;
    static bool Read(TReader& r, Value& value) { return r.msg.ParseData(r.offset, value, -1); }
    static const Value& Arg(const Value& value) { return value; }
};

// Every byte to the end as UTF-8, zero bytes included; may be empty.
struct RestText {
    using Value = QString;
    static bool Read(TReader& r, Value& value) {
        const int start = qMax(r.offset, TSessionMsg::kHeaderSize);
        const int end = r.msg.GetLength();
        value = start < end ? QString::fromUtf8(r.msg.ConstData() + start, end - start) : QString();
        r.offset = qMax(start, end);
        return true;
    }
    static const Value& Arg(const Value& value) { return value; }
};

// A 16-bit length and that many bytes, or what remains when fewer do (but
// at least one); signalled as UTF-8 up to the first zero byte.
struct Context {
    using Value = QByteArray;
    static bool Read(TReader& r, Value& value) {
        unsigned short length = 0;
        if (!r.msg.ParseData(r.offset, length)) return false;
        value.clear();
        return length == 0 || r.msg.ParseData(r.offset, value, length);
    }
    static QString Arg(const Value& value) {
        const int zero = value.indexOf('\0');
        return QString::fromUtf8(value.constData(), zero < 0 ? value.size() : zero);
    }
};

// Two signed 32-bit coordinates.
struct Point {
    using Value = QPoint;
    static bool Read(TReader& r, Value& value) {
        qint32 x = 0;
        qint32 y = 0;
        if (!I32::Read(r, x) || !I32::Read(r, y)) return false;
        value = QPoint(x, y);
        return true;
    }
    static Value Arg(Value value) { return value; }
};

// Signed 32-bit values until a read fails; at least one.
struct IntList {
    using Value = QList<qint32>;
    static bool Read(TReader& r, Value& value) {
        value.clear();
        qint32 item = 0;
        while (I32::Read(r, item)) value.append(item);
        return !value.isEmpty();
    }
    static const Value& Arg(const Value& value) { return value; }
};

// The recording instance id, which only servers of 10.3.0.2239 or later send.
struct RecordingId {
    using Value = qlonglong;
    static bool Read(TReader& r, Value& value) {
        value = 0;
        if (!r.manager || !r.manager->CheckServerVersion(TFileVersion(10, 3, 0, 2239))) return true;
        unsigned long long wire = 0;
        if (!r.msg.ParseData(r.offset, wire)) return false;
        value = qlonglong(wire);
        return true;
    }
    static Value Arg(Value value) { return value; }
};

// Name and value pairs to the end; an empty name or a name without a value
// ends them.
struct Attributes {
    using Value = std::pair<QStringList, QStringList>;
    static bool Read(TReader& r, Value& value) {
        QString name;
        QString text;
        while (r.msg.ParseData(r.offset, name) && !name.isEmpty() && r.msg.ParseData(r.offset, text)) {
            value.first.append(name);
            value.second.append(text);
        }
        return true;
    }
};

// The message as it came, parameters unread.
struct Whole {
    using Value = TSessionMsg;
    static bool Read(TReader& r, Value& value) {
        value = r.msg;
        return true;
    }
    static const Value& Arg(const Value& value) { return value; }
};

// A value of the row itself, not of the wire.
template <bool kValue>
struct Is {
    using Value = bool;
    static bool Read(TReader&, Value& value) {
        value = kValue;
        return true;
    }
    static Value Arg(Value value) { return value; }
};

// --- Rows -----------------------------------------------------------------------------

template <typename... Kinds>
using TValues = std::tuple<typename Kinds::Value...>;

// Reads the fields in order, stopping at the first that fails.
template <typename... Kinds, std::size_t... I>
bool readFields(TReader& r, TValues<Kinds...>& values, std::index_sequence<I...>) {
    return (Kinds::Read(r, std::get<I>(values)) && ...);
}

template <typename... Kinds>
bool readFields(TReader& r, TValues<Kinds...>& values) {
    return readFields<Kinds...>(r, values, std::index_sequence_for<Kinds...>{});
}

struct TNoNote {
    template <typename TTuple>
    static void Run(const TTuple&) {}
};

// A command's fields in wire order (Kinds), the signal, and for each of the
// signal's parameters the field it takes (Order). Note runs on the read
// values before the signal.
template <auto kSignal, typename Note, typename Order, typename... Kinds>
struct TRow;

template <auto kSignal, typename Note, std::size_t... Order, typename... Kinds>
struct TRow<kSignal, Note, std::index_sequence<Order...>, Kinds...> {
    static void Handle(TReader& r, T& transport) {
        TValues<Kinds...> values;
        if (!readFields<Kinds...>(r, values)) return;
        Note::Run(values);
        (transport.*kSignal)(std::tuple_element_t<Order, std::tuple<Kinds...>>::Arg(std::get<Order>(values))...);
    }
};

template <std::size_t... I>
using Args = std::index_sequence<I...>;

// Fields passed in wire order.
template <auto kSignal, typename... Kinds>
using InOrder = TRow<kSignal, TNoNote, std::index_sequence_for<Kinds...>, Kinds...>;

template <auto kSignal, typename Order, typename... Kinds>
using Reordered = TRow<kSignal, TNoNote, Order, Kinds...>;

// --- Notes and the rows that are not one signal of their fields --------------------------

void logTransport(const QString& text) {
    TLogger::instance()->log(eLogInfo, text, QStringLiteral("Transport"), QVariant());
}

// user id, database id, group, role flags, display name, user name, phone
template <bool kWasInSession>
struct TJoinNote {
    template <typename TTuple>
    static void Run(const TTuple& v) {
        const QString text = kWasInSession ? QStringLiteral("TSessionMsg::kCmd_UserWasInSession user=%1(%2,%3)")
                                           : QStringLiteral("TSessionMsg::kCmd_UserJoinedSession user=%1(%2,%3)");
        logTransport(text.arg(QString::number(std::get<0>(v)), QString::number(std::get<1>(v)), std::get<4>(v)));
    }
};

template <auto kSignal, bool kWasInSession>
using JoinRow = TRow<kSignal, TJoinNote<kWasInSession>, Args<0, 1, 4, 5, 6, 2, 3>, I32, I32, U16, U8, Str, Str, Str>;

// status, id, name, type, ..., context
struct TContentOpenedNote {
    template <typename TTuple>
    static void Run(const TTuple& v) {
        qDebug("TSessionTransport content_open id=%s type=%d ctx=%s", std::get<1>(v).toLatin1().constData(),
               int(std::get<3>(v)), std::get<8>(v).constData());
    }
};

void agendaAdded(TReader& r, T& transport) {
    TValues<I32, I32, RecordingId, Str, Str, I32, Flag, Flag, Attributes> v;
    if (!readFields<I32, I32, RecordingId, Str, Str, I32, Flag, Flag, Attributes>(r, v)) return;
    emit transport.sigAgendaAdded(std::get<0>(v), std::get<1>(v), std::get<2>(v), std::get<5>(v), std::get<3>(v),
                                  std::get<4>(v), std::get<8>(v).first, std::get<8>(v).second, std::get<6>(v),
                                  std::get<7>(v));
}

void breakout(TReader& r, T& transport) {
    unsigned short command = 0;
    unsigned int time = 0;
    r.offset = TSessionMsg::kHeaderSize;
    if (!r.msg.ParseData(r.offset, command)) return;
    if (command == 1) {
        emit transport.sigBreakoutEnd();
        return;
    }
    if (command > 3) return;
    r.offset = TSessionMsg::kHeaderSize + 2;
    if (!r.msg.ParseData(r.offset, time)) return;
    if (command == 0) emit transport.sigBreakoutStart(time);
    if (command == 2) emit transport.sigBreakoutTimeChange(time);
    if (command == 3) emit transport.sigBreakoutTime(time);
}

// The rectangle of a corner and a size. Its far edges wrap around in 32
// bits, as the wire's numbers do, where QRect's own sum would overflow.
QRect screenRect(qint32 left, qint32 top, qint32 width, qint32 height) {
    const auto edge = [](qint32 start, qint32 size) { return qint32(quint32(start) + quint32(size) - 1u); };
    return QRect(QPoint(left, top), QPoint(edge(left, width), edge(top, height)));
}

void sharingInfo(TReader& r, T& transport) {
    TValues<Str, Str> ids;
    if (!readFields<Str, Str>(r, ids)) return;
    const QString& share = std::get<0>(ids);
    const QString& content = std::get<1>(ids);
    if (content.isEmpty()) {
        emit transport.sigSharingInfo(share, content, QRect(), QSize(), QRegion(), QRegion());
        return;
    }
    TValues<I32, I32, I32, I32, Skip32, I32, I32, Rest> v;
    if (!readFields<I32, I32, I32, I32, Skip32, I32, I32, Rest>(r, v)) return;
    // The stream's status is not looked at: regions read as far as they go.
    const QByteArray& rest = std::get<7>(v);
    QDataStream stream(rest);
    QRegion screen;
    QRegion clip;
    int at = 0;
    // Read only in the form Qt writes; one holding more rectangles than
    // allowed drops the announcement, as Qt's reader would freeze this thread.
    qint64 rects = 0;
    for (QRegion* region : {&screen, &clip}) {
        const TPeerRegion::EVerdict verdict = TPeerRegion::check(rest, at, TPeerRegion::kMaxRects, &rects);
        if (verdict == TPeerRegion::kMalformed) break;
        if (verdict == TPeerRegion::kTooManyRects) {
            TLogger::instance()->log(eLogWarning,
                                     QStringLiteral("Sharing announcement of share %1 dropped: a region of %2 "
                                                    "rectangles, more than %3")
                                         .arg(share)
                                         .arg(rects)
                                         .arg(TPeerRegion::kMaxRects),
                                     QStringLiteral("Transport"));
            return;
        }
        stream >> *region;
    }
    emit transport.sigSharingInfo(share, content, screenRect(std::get<5>(v), std::get<6>(v), std::get<0>(v), std::get<1>(v)),
                                  QSize(std::get<2>(v), std::get<3>(v)), screen, clip);
}

// --- The table -------------------------------------------------------------------------

using THandler = void (*)(TReader&, T&);

struct TCommandRow {
    int code;
    THandler handle;
};

const TCommandRow kRows[] = {
    // Participants.
    {41, &InOrder<&T::sigUserLeft, I32>::Handle},
    {45, &JoinRow<&T::sigUserJoined, false>::Handle},
    {62, &JoinRow<&T::sigUserWasInSession, true>::Handle},
    {65, &InOrder<&T::sigUserSetStatus, I32, U32>::Handle},
    {69, &InOrder<&T::sigUserAnsweredFeedback, I32, U16>::Handle},
    {120, &InOrder<&T::sigUserGroupChange, I32, U16>::Handle},
    // Captions.
    {56, &Reordered<&T::sigCaptionModified, Args<0, 2, 3, 4>, I32, ClearFlag, I32, I32, RestText>::Handle},
    {57, &InOrder<&T::sigCaptionPositionChanged, I32, U32>::Handle},
    {58, &InOrder<&T::sigCaptionEnabled, I32, Flag>::Handle},
    {59, &Reordered<&T::sigCaptionSetName, Args<0, 2>, I32, ClearFlag, Str>::Handle},
    {60, &InOrder<&T::sigCaptionSetDefault, I32>::Handle},
    // Content items.
    {112, &TRow<&T::sigContentOpened, TContentOpenedNote, Args<0, 1, 2, 3, 4, 5, 6, 7, 8>, I8, Str, Str, I32, I32,
                I16, I32, I32, Context>::Handle},
    {113, &InOrder<&T::sigContentMoved, Str, I16>::Handle},
    {115, &InOrder<&T::sigContentClosed, Str>::Handle},
    {116, &InOrder<&T::sigContentActivated, Str, I16>::Handle},
    {117, &InOrder<&T::sigContentSetContext, Str, Context>::Handle},
    {118, &InOrder<&T::sigContentSetName, Str, Str>::Handle},
    {119, &InOrder<&T::sigContentSetStatus, Str, I8>::Handle},
    {126, &InOrder<&T::sigContentSetAutoClose, Str, I32>::Handle},
    // Agenda.
    {128, &agendaAdded},
    {129, &InOrder<&T::sigAgendaAddFailed, I32>::Handle},
    {130, &InOrder<&T::sigAgendaRemoved, I32>::Handle},
    {131, &InOrder<&T::sigAgendaRemoveFailed, I32>::Handle},
    {133, &InOrder<&T::sigAgendaMoveFailed, I32>::Handle},
    {134, &InOrder<&T::sigAgendaOrder, IntList>::Handle},
    // Groups, breakout, polls and media actions.
    {121, &breakout},
    {122, &InOrder<&T::sigGroupStatus, Whole>::Handle},
    {136, &InOrder<&T::sigPollPartChange, Str, Str>::Handle},
    {137, &InOrder<&T::sigPollLeadCheck, Str, Str>::Handle},
    {138, &InOrder<&T::sigMediaAction, Str, Str>::Handle},
    // Audio bridge and recorder.
    {160, &InOrder<&T::sigConfUserStatusChanged, I32, U32>::Handle},
    {163, &Reordered<&T::sigBridgeCaps, Args<1, 2>, Skip32, U32, Str>::Handle},
    {165, &Reordered<&T::sigBridgeDialOutFailed, Args<1>, Skip32, I32>::Handle},
    {167, &Reordered<&T::sigBridgeMergeUserFailed, Args<1, 2>, Skip32, I32, I32>::Handle},
    {180, &Reordered<&T::sigBridgeRecCaps, Args<1>, Skip32, U32>::Handle},
    {181, &InOrder<&T::sigBridgeRecDialResult, I32, Str>::Handle},
    {182, &InOrder<&T::sigBridgeRecordResult, I32, Flag>::Handle},
    {183, &InOrder<&T::sigBridgePauseRecordResult, I32>::Handle},
    {184, &InOrder<&T::sigBridgeRecordingAvail, I32, Str>::Handle},
    {185, &InOrder<&T::sigBridgeRecDialStatus, I32, Str, Str>::Handle},
    {186, &Reordered<&T::sigBridgeRenameUser, Args<1, 2>, Skip32, I32, Str>::Handle},
    {188, &InOrder<&T::sigBridgeReceivingAudio, Flag>::Handle},
    {192, &InOrder<&T::sigBridgeRecordingEnd>::Handle},
    {197, &InOrder<&T::sigBridgeLeaderArrived, Flag>::Handle},
    // Personal recording.
    {208, &InOrder<&T::sigPvrStarted, I32>::Handle},
    {209, &InOrder<&T::sigPvrStopped, I32, Flag>::Handle},
    {210, &InOrder<&T::sigPvrPaused, I32>::Handle},
    {211, &InOrder<&T::sigPvrResumed, I32>::Handle},
    {215, &InOrder<&T::sigPvrAudioConnecting, I32, Flag>::Handle},
    // Application sharing.
    {224, &sharingInfo},
    {225, &InOrder<&T::sigSharingDelta, Str, I32, Rest, Is<false>>::Handle},
    {226, &InOrder<&T::sigSharingDeltaList, Str, IntList>::Handle},
    {227, &Reordered<&T::sigSharingCursorImage, Args<0, 2, 1>, Str, Point, Rest>::Handle},
    {228, &InOrder<&T::sigSharingCursorPos, Str, Point>::Handle},
    {229, &InOrder<&T::sigSharingCursorVisible, Str, Flag>::Handle},
    {230, &InOrder<&T::sigSharingDelta, Str, I32, Rest, Is<true>>::Handle},
    {232, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
    {233, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
    {234, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
    {235, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
    {236, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
    {237, &InOrder<&T::sigShareMsgReceived, Whole>::Handle},
};

std::array<THandler, 256> buildHandlers() {
    std::array<THandler, 256> handlers{};
    for (const TCommandRow& row : kRows) handlers[std::size_t(row.code)] = row.handle;
    return handlers;
}

}  // namespace

void TSessionTransport::HandleSessionCommand(TSessionMsg msg) {
    int command = msg.GetCommand();
    switch (command) {
    case TSessionMsg::kCmd_EncryptedUserJoinedSession:
    case TSessionMsg::kCmd_EncryptedUserWasInSession:
        // Without the session key these cannot be read: dropped unlogged.
        if (!fCipher || !msg.Decrypt(fCipher)) return;
        command = msg.GetCommand();
        break;
    case TSessionMsg::kCmd_CaptionModified:
    case TSessionMsg::kCmd_CaptionSetName:
        // Applies only to an encrypted caption; one that stays encrypted
        // keeps its flag and is dropped by its row.
        if (fCipher) msg.Decrypt(fCipher);
        break;
    case TSessionMsg::kCmd_SetVariable:
        HandleVariableSet(msg);
        return;
    case TSessionMsg::kCmd_RemoveVariable:
        HandleVariableRemove(msg);
        return;
    }
    static const std::array<THandler, 256> handlers = buildHandlers();
    const THandler handle = handlers[std::size_t(command & 0xFF)];
    if (!handle) return;
    TReader reader{msg, fManager};
    handle(reader, *this);
}
