#pragma once

#include "meshtide/bvsession/SessionScope.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

class TAesCipher;

// One message of a collaboration session: 0x6C, a 20-bit big-endian total
// length (the high four bits of byte 1 reserved, always 0), a command byte and
// untagged little-endian parameters. A copy-on-write value over a record that
// also holds what never travels: the UDP peer, the arrival socket, a tag, a
// JSON view and a scope. Copies may go to other threads; one object is
// written by one thread at a time.
//
// Readers are bounded by the header's length, not the buffer: a read that
// would pass it fails and leaves cursor and output unchanged. Writers refuse
// an offset below 5, a message without header and an end past 0xFFFFF bytes,
// and change nothing then.
class TSessionMsg {
public:
    // The command codes; 0 stands for no command.
    enum ECommands : quint8 {
        kCmd_ReceiveConnectionID = 1,
        kCmd_LeaveSession = 3,
        kCmd_RequestChannel = 4,
        kCmd_ChannelOpened = 5,
        kCmd_ChannelRefused = 6,
        kCmd_CloseChannel = 7,
        kCmd_LockSession = 13,
        kCmd_BlacklistUser = 14,
        kCmd_SetChannelSourceValid = 15,
        kCmd_ResetChannelSources = 16,
        kCmd_DismissUser = 17,
        kCmd_ChannelData = 19,
        kCmd_ChannelDataEcho = 20,
        kCmd_EncryptedChannelData = 21,
        kCmd_DontDropHttpAudio = 23,
        kCmd_HttpFeedback = 25,
        kCmd_UdpAvailable = 26,
        kCmd_UdpServerList = 27,
        kCmd_UdpLocalAddress = 28,
        kCmd_EchoProbe = 29,
        kCmd_NetMonitor = 30,
        kCmd_ChannelText = 31,
        kCmd_ChannelTextEcho = 32,
        kCmd_EncryptedChannelText = 33,
        kCmd_NamedChannelData = 34,
        kCmd_NamedChannelDataEcho = 35,
        kCmd_EncryptedNamedChannelData = 36,
        kCmd_UserIDList = 40,
        kCmd_UserLeftSession = 41,
        kCmd_UserJoinedSession = 45,
        kCmd_EncryptedUserJoinedSession = 46,
        kCmd_CaptionModified = 56,
        kCmd_CaptionPositionChanged = 57,
        kCmd_CaptionEnabled = 58,
        kCmd_CaptionSetName = 59,
        kCmd_CaptionSetDefault = 60,
        kCmd_UserWasInSession = 62,
        kCmd_EncryptedUserWasInSession = 63,
        kCmd_ChangeUserStatus = 64,
        kCmd_UserSetStatus = 65,
        kCmd_ClearAllStatuses = 67,
        kCmd_AnswerFeedback = 68,
        kCmd_UserAnsweredFeedback = 69,
        kCmd_SetFloor = 77,
        kCmd_SlatewellRequestGotoMarkup = 83,
        kCmd_SlatewellRequestState = 84,
        kCmd_SlatewellRequestMarkupList = 85,
        kCmd_SlatewellAddInstance = 86,
        kCmd_SlatewellRemoveInstance = 87,
        kCmd_OpenSlatewellResource = 88,
        kCmd_SlatewellOpenSucceeded = 89,
        kCmd_SlatewellOpenFailed = 90,
        kCmd_SlatewellSynchronizeState = 91,
        kCmd_SlatewellSynchronizeMarkupList = 92,
        kCmd_SlatewellNewDocument = 93,
        kCmd_SlatewellGotoMarkup = 94,
        kCmd_CreateMarkup = 96,
        kCmd_DestroyMarkup = 97,
        kCmd_UpdateMarkupAttributes = 98,
        kCmd_UpdateMarkupOrder = 99,
        kCmd_AddMarkupShape = 100,
        kCmd_RemoveMarkupShape = 101,
        kCmd_UpdateShapeAttributes = 102,
        kCmd_ShapeDataChanged = 103,
        kCmd_UpdateShapeData = 104,
        kCmd_RequestMarkupSync = 105,
        kCmd_RequestMarkupData = 106,
        kCmd_MarkupSyncDataComplete = 107,
        kCmd_ContentOpened = 112,
        kCmd_ContentMoved = 113,
        kCmd_CopyContent = 114,
        kCmd_ContentClosed = 115,
        kCmd_ContentActivated = 116,
        kCmd_ContentSetContext = 117,
        kCmd_ContentSetName = 118,
        kCmd_ContentSetStatus = 119,
        kCmd_UserGroupChange = 120,
        kCmd_Breakout = 121,
        kCmd_GroupStatus = 122,
        kCmd_SetFeedbackQuestion = 123,
        kCmd_ClearFeedback = 124,
        kCmd_SetFeedbackShared = 125,
        kCmd_ContentSetAutoClose = 126,
        kCmd_AgendaAdded = 128,
        kCmd_AgendaAddFailed = 129,
        kCmd_AgendaRemoved = 130,
        kCmd_AgendaRemoveFailed = 131,
        kCmd_AgendaTrigger = 132,
        kCmd_AgendaMoveFailed = 133,
        kCmd_AgendaOrder = 134,
        kCmd_PollPartChange = 136,
        kCmd_PollLeadCheck = 137,
        kCmd_MediaAction = 138,
        kCmd_SetVariable = 144,
        kCmd_RemoveVariable = 145,
        kCmd_RemoveVariableAllScopes = 146,
        kCmd_RemoveAllVariables = 147,
        kCmd_AddVariable = 149,
        kCmd_SaveUserSetting = 152,
        kCmd_ConfUserStatusChanged = 160,
        kCmd_SetUserMediaState = 161,
        kCmd_BridgeCaps = 163,
        kCmd_DialOut = 164,
        kCmd_BridgeDialOutFailed = 165,
        kCmd_MergeUser = 166,
        kCmd_BridgeMergeUserFailed = 167,
        kCmd_MuteUser = 168,
        kCmd_HoldUser = 170,
        kCmd_HangUpUser = 172,
        kCmd_CancelDialOut = 174,
        kCmd_RecDial = 176,
        kCmd_CancelRecDial = 177,
        kCmd_Record = 178,
        kCmd_PauseRecord = 179,
        kCmd_BridgeRecCaps = 180,
        kCmd_BridgeRecDialResult = 181,
        kCmd_BridgeRecordResult = 182,
        kCmd_BridgePauseRecordResult = 183,
        kCmd_BridgeRecordingAvail = 184,
        kCmd_BridgeRecDialStatus = 185,
        kCmd_BridgeRenameUser = 186,
        kCmd_BridgeReceivingAudio = 188,
        kCmd_VoiceLevel = 189,
        kCmd_DebugKillSocket = 191,
        kCmd_BridgeRecordingEnd = 192,
        kCmd_StartStreamingAudio = 193,
        kCmd_StopStreamingAudio = 194,
        kCmd_DialPin = 195,
        kCmd_StartVoIPListenOnly = 196,
        kCmd_BridgeLeaderArrived = 197,
        kCmd_PvrStarted = 208,
        kCmd_PvrStopped = 209,
        kCmd_PvrPaused = 210,
        kCmd_PvrResumed = 211,
        kCmd_PvrPollingEvent = 214,
        kCmd_PvrAudioConnecting = 215,
        kCmd_SharingInfo = 224,
        kCmd_SharingDelta = 225,
        kCmd_SharingDeltaList = 226,
        kCmd_SharingCursorImage = 227,
        kCmd_SharingCursorPos = 228,
        kCmd_SharingCursorVisible = 229,
        kCmd_SharingDeltaPng = 230,
        // The sharing commands the registry handles; kCmd_ShareMsg names the
        // last of the received ones, 232 to 237 being handed on whole.
        kCmd_ShareInfo = 232,
        kCmd_ShareBaseImage = 233,
        kCmd_ShareDeltaImage = 234,
        kCmd_ShareCursorImage = 235,
        kCmd_ShareCursorPos = 236,
        kCmd_ShareCursorVisible = 237,
        kCmd_ShareMetadata = 238,
        kCmd_ShareMsg = 237,
        kCmd_KeepAlive = 240,
        kCmd_UdpProbe = 243,
        kCmd_UdpProbeReply = 244,
    };

    // Send priorities, one send queue each; a higher value is sent first.
    // The PVR's polling events; the values are the server's, passed through.
    enum EPvrPollEvent : quint8 {};

    enum EPriorities {
        ePriority0 = 0,
        ePriority1 = 1,
        ePriority2 = 2,
        ePriority3 = 3,
        ePriority4 = 4,
        ePriority5 = 5,
        ePriority6 = 6,
        ePriority7 = 7,
    };

    static constexpr quint8 kMarker = 0x6C;
    static constexpr int kHeaderSize = 5;
    static constexpr int kMaxLength = 0xFFFFF;
    // The arrival socket of a message that came by HTTP or another socket.
    static constexpr quint8 kNoArrivalSocket = 255;

    class TSessionMsgData;

    // Command 0, length 5, in a 128-byte buffer.
    TSessionMsg();
    // A capacity above 0xFFFFF leaves the message without a buffer: every
    // operation fails on it and its length reads 0.
    TSessionMsg(ECommands command, int capacity);
    explicit TSessionMsg(const QByteArray& bytes);
    TSessionMsg(const void* data, int size, bool partial);
    TSessionMsg(const void* first, int firstSize, const void* second, int secondSize);
    TSessionMsg(const QByteArray& first, const QByteArray& second);
    TSessionMsg(const TSessionMsg& other);
    TSessionMsg& operator=(const TSessionMsg& other);
    ~TSessionMsg();

    // Reads a message out of a byte run. A run holding less than the header
    // announces: with partial, its bytes are kept (false); without, the
    // message becomes a bare header of that length with command 0 (false).
    bool SetBuffer(const void* data, int size, bool partial);
    // The same over two runs; the header itself may be split between them.
    bool SetBuffer(const void* first, int firstSize, const void* second, int secondSize);
    // With reset also length 5, a right-sized buffer and no JSON.
    bool SetCommand(ECommands command, bool reset);

    // 0 without a header.
    int GetLength() const;
    int GetCommand() const;
    // The first length bytes: the wire form.
    QByteArray GetBytes() const;
    // The same bytes in place, GetLength() of them; valid while the message
    // is neither written nor destroyed.
    const char* ConstData() const;

    bool SetData(int offset, unsigned char value);
    bool SetData(int offset, unsigned short value);
    bool SetData(int offset, unsigned int value);
    bool SetData(int offset, unsigned long long value);
    bool SetData(int offset, const QByteArray& bytes);

    bool AddParam(unsigned char value);
    bool AddParam(unsigned short value);
    bool AddParam(unsigned int value);
    bool AddParam(unsigned long long value);
    bool AddParam(const QByteArray& bytes);
    bool AddParam(const void* data, int size);
    // The IPv4 address as a 32-bit value.
    bool AddParam(const QHostAddress& address);
    // A 16-bit byte count and the UTF-8 bytes, cut to 65,535.
    bool AddParam(const QString& text);

    // offset is an in/out cursor; below 5 it starts at 5.
    bool ParseData(int& offset, unsigned char& value) const;
    bool ParseData(int& offset, unsigned short& value) const;
    bool ParseData(int& offset, unsigned int& value) const;
    bool ParseData(int& offset, unsigned long long& value) const;
    // The text up to the first zero byte of its count; the whole count is consumed.
    bool ParseData(int& offset, QString& text) const;
    // count bytes when they all lie inside, otherwise the rest of the message.
    bool ParseData(int& offset, QByteArray& bytes, int count) const;

    void RightSizeBuffer();
    // An independent copy with the bytes, peer, arrival socket, tag and JSON;
    // its scope is the default.
    TSessionMsg Duplicate() const;

    bool SetJson(const QByteArray& text);
    bool SetJsonObject(const QVariant& value);
    QByteArray GetJson() const;
    QVariant GetJsonObject() const;

    // The AES families: channel data (19, 31, 34), participant commands (44,
    // 45, 62) and captions (56, 59). False, changing nothing, without a keyed
    // cipher, without a header, for another command or a length the family
    // cannot take.
    bool Encrypt(TAesCipher* cipher);
    bool Decrypt(TAesCipher* cipher);

    QHostAddress GetPeerAddress() const;
    quint16 GetPeerPort() const;
    void SetPeer(const QHostAddress& address, quint16 port);
    quint8 GetArrivalSocket() const;
    void SetArrivalSocket(quint8 socket);
    quint32 GetTag() const;
    void SetTag(quint32 tag);
    TSessionScope GetScope() const;
    void SetScope(const TSessionScope& scope);

private:
    template <typename T>
    bool SetInteger(int offset, T value);
    template <typename T>
    bool ParseInteger(int& offset, T& value) const;

    QSharedDataPointer<TSessionMsgData> d;
};

Q_DECLARE_METATYPE(TSessionMsg)
