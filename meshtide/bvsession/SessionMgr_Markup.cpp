// The session manager's side of the whiteboard: markup commands in and out,
// shape data in pieces, requests for missing data and the whiteboard
// documents' commands.

#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/MarkupWire.h"
#include "meshtide/bvutils/Logger.h"

#include <QtDebug>

#include <cstring>

using TMarkupWire::TReader;
using TMarkupWire::TShapeAttributes;

namespace {

constexpr int kStateOffset = TSessionMsg::kHeaderSize;
constexpr int kParamsOffset = kStateOffset + 4;
constexpr int kDataPieceSize = 32768;
// One transfer, and all of them together: a participant's 32-bit total
// must not make this client allocate gigabytes.
constexpr qint64 kShapeDataLimit = qint64(64) << 20;

const char* HandledLine(int command) {
    switch (command) {
    case TSessionMsg::kCmd_CreateMarkup: return "TSessionMgr::HandleMarkupMsg(kCmd_CreateMarkup)";
    case TSessionMsg::kCmd_DestroyMarkup: return "TSessionMgr::HandleMarkupMsg(kCmd_DestroyMarkup)";
    case TSessionMsg::kCmd_UpdateMarkupAttributes: return "TSessionMgr::HandleMarkupMsg(kCmd_UpdateMarkupAttributes)";
    case TSessionMsg::kCmd_UpdateMarkupOrder: return "TSessionMgr::HandleMarkupMsg(kCmd_UpdateMarkupOrder)";
    case TSessionMsg::kCmd_AddMarkupShape: return "TSessionMgr::HandleMarkupMsg(kCmd_AddMarkupShape)";
    case TSessionMsg::kCmd_RemoveMarkupShape: return "TSessionMgr::HandleMarkupMsg(kCmd_RemoveMarkupShape)";
    case TSessionMsg::kCmd_UpdateShapeAttributes: return "TSessionMgr::HandleMarkupMsg(kCmd_UpdateShapeAttributes)";
    case TSessionMsg::kCmd_ShapeDataChanged: return "TSessionMgr::HandleMarkupMsg(kCmd_ShapeDataChanged)";
    case TSessionMsg::kCmd_UpdateShapeData: return "TSessionMgr::HandleMarkupMsg(kCmd_UpdateShapeData)";
    case TSessionMsg::kCmd_MarkupSyncDataComplete: return "TSessionMgr::HandleMarkupMsg(kCmd_MarkupSyncDataComplete)";
    default: return nullptr;
    }
}

// A markup command with the state number this client always sends, 0.
TSessionMsg MarkupCommand(TSessionMsg::ECommands command, int capacity = 128) {
    TSessionMsg msg(command, capacity);
    msg.AddParam(quint32(0));
    return msg;
}

}  // namespace

// --- Receiving markup commands -----------------------------------------------------

void TSessionMgr::HandleMarkupMsg(TSessionMsg msg) {
    int offset = kStateOffset;
    quint32 state = 0;
    if (!msg.ParseData(offset, state)) return;
    const int command = msg.GetCommand();
    const char* line = HandledLine(command);
    if (!line) return;
    qDebug("%s", line);
    TReader in(msg, kParamsOffset);
    QUuid markup, shape;
    switch (command) {
    case TSessionMsg::kCmd_CreateMarkup:
    case TSessionMsg::kCmd_UpdateMarkupAttributes: {
        QColor background;
        quint32 transition = 0;
        QSize size;
        QString name;
        if (!in.Uuid(markup).Colour(background).U32(transition).PackedSize(size).Text(name).Ok()) return;
        fMarkupStateSync = state;
        if (command == TSessionMsg::kCmd_CreateMarkup)
            fMarkupMgr->SyncAddMarkup(state, markup, name, background, TMarkup::ETransition(transition), size);
        else
            fMarkupMgr->SyncSetMarkupAttributes(state, markup, name, background, TMarkup::ETransition(transition),
                                                size);
        return;
    }
    case TSessionMsg::kCmd_DestroyMarkup:
        if (!in.Uuid(markup).Ok()) return;
        fMarkupStateSync = state;
        fMarkupMgr->SyncRemoveMarkup(state, markup);
        return;
    case TSessionMsg::kCmd_UpdateMarkupOrder: HandleMarkupOrder(msg, state); return;
    case TSessionMsg::kCmd_AddMarkupShape:
    case TSessionMsg::kCmd_UpdateShapeAttributes: HandleShapeAttributes(msg, state); return;
    case TSessionMsg::kCmd_RemoveMarkupShape:
        if (!in.Uuid(markup).Uuid(shape).Ok()) return;
        fPendingShapeData.remove(shape);
        fMarkupStateSync = state;
        fMarkupMgr->SyncRemoveShape(state, markup, shape);
        return;
    case TSessionMsg::kCmd_ShapeDataChanged: {
        qint32 setter = 0;
        quint16 sequence = 0;
        if (!in.Uuid(markup).Uuid(shape).I32(setter).U16(sequence).Ok()) return;
        const TShape held = fMarkupMgr->Find(markup).Find(shape);
        if (held.IsNull()) return;
        // This data is already here.
        if (held.GetDataSetterUserID() == setter && held.GetDataSetterUserSequence() == sequence) return;
        fPendingShapeData.insert(shape, state);
        fMarkupStateSync = state;
        fMarkupMgr->SyncNewShapeData(state, markup, shape, setter, sequence);
        return;
    }
    case TSessionMsg::kCmd_UpdateShapeData: HandleShapeDataPiece(msg, state); return;
    case TSessionMsg::kCmd_MarkupSyncDataComplete: {
        // No state number: the uuid starts where it would be.
        TReader whole(msg, kStateOffset);
        if (whole.Uuid(markup).Ok()) fMarkupMgr->SyncMarkupDataComplete(markup);
        return;
    }
    default: return;
    }
}

void TSessionMgr::HandleMarkupOrder(const TSessionMsg& msg, quint32 state) {
    TReader in(msg, kParamsOffset);
    QUuid markup;
    quint16 rawCount = 0;
    if (!in.Uuid(markup).U16(rawCount).Ok()) return;
    const int count = qint16(rawCount);
    if (count == 0 || qint64(count) * TMarkupWire::kUuidSize != in.Remaining()) return;
    fMarkupStateSync = state;
    QList<QUuid> order;
    for (int i = 0; i < count; ++i) {
        QUuid shape;
        if (in.Uuid(shape).Ok()) order.append(shape);
    }
    fMarkupMgr->SyncSetMarkupOrder(state, markup, order);
}

void TSessionMgr::HandleShapeAttributes(const TSessionMsg& msg, quint32 state) {
    const bool adding = msg.GetCommand() == TSessionMsg::kCmd_AddMarkupShape;
    TReader in(msg, kParamsOffset);
    QUuid markup, uuid;
    quint32 type = TShape::kTypeNone;
    TShapeAttributes attributes;
    in.Uuid(markup).Uuid(uuid);
    if (adding) in.U32(type);
    in.Attributes(attributes);
    if (!in.Ok() || qint32(type) > qint32(TShape::kTypeLast)) {
        if (adding) qDebug("ParseMsg failed");
        return;
    }
    TShape shape(TShape::EType(type), uuid, fMarkupMgr);
    if (shape.IsNull()) return;
    attributes.ApplyTo(shape, !adding);
    fMarkupStateSync = state;
    if (adding)
        fMarkupMgr->SyncAddShape(state, markup, shape);
    else
        fMarkupMgr->SyncSetShapeAttributes(state, markup, uuid, shape);
}

// --- Shape data in pieces ----------------------------------------------------------

void TSessionMgr::DropShapeDataTransfer(const QUuid& shape) {
    delete fShapeDataTransfers.take(shape);
    fShapeDataTransferOrder.removeOne(shape);
}

bool TSessionMgr::MakeRoomForShapeData(const QUuid& shape, qint64 total) {
    if (total > kShapeDataLimit) return false;
    DropShapeDataTransfer(shape);
    qint64 held = 0;
    for (const TMarkupShapeData* transfer : qAsConst(fShapeDataTransfers)) held += transfer->fData.size();
    while (held + total > kShapeDataLimit && !fShapeDataTransferOrder.isEmpty()) {
        const QUuid oldest = fShapeDataTransferOrder.first();
        TLogger::instance()->log(eLogError,
                                 QStringLiteral("TSessionMgr: shape data of %1 dropped, the transfers' bound reached")
                                     .arg(oldest.toString()),
                                 QString(), QVariant());
        held -= fShapeDataTransfers.value(oldest)->fData.size();
        DropShapeDataTransfer(oldest);
    }
    return true;
}

void TSessionMgr::HandleShapeDataPiece(const TSessionMsg& msg, quint32 state) {
    TReader in(msg, kParamsOffset);
    QUuid markup, shape;
    qint32 setter = 0;
    quint16 sequence = 0, length = 0;
    quint32 total = 0, offset = 0;
    if (!in.Uuid(markup).Uuid(shape).I32(setter).U16(sequence).U32(total).U32(offset).U16(length).Ok()) return;
    // In 64 bits: offset + length must not wrap past the total.
    if (quint64(offset) + length > total || in.Remaining() != length) return;
    QByteArray encoded;
    if (total > 0) {
        TMarkupShapeData* transfer = fShapeDataTransfers.value(shape);
        if (offset == 0) {
            if (!MakeRoomForShapeData(shape, total)) return;
            transfer = new TMarkupShapeData;
            transfer->fData.resize(int(total));
            transfer->fDataSetterID = setter;
            transfer->fDataSetterSeq = sequence;
            fShapeDataTransfers.insert(shape, transfer);
            fShapeDataTransferOrder.append(shape);
        } else if (!transfer || quint32(transfer->fData.size()) != total || transfer->fDataSetterID != setter ||
                   transfer->fDataSetterSeq != sequence) {
            return;
        }
        if (length > transfer->fData.size() - transfer->fReceived) {
            DropShapeDataTransfer(shape);
            return;
        }
        std::memcpy(transfer->fData.data() + offset, msg.ConstData() + in.Offset(), length);
        transfer->fReceived += length;
        if (transfer->fReceived < transfer->fData.size()) return;
        encoded = transfer->fData;
    }
    DropShapeDataTransfer(shape);
    const auto pending = fPendingShapeData.constFind(shape);
    if (pending != fPendingShapeData.constEnd() && pending.value() == state) fPendingShapeData.remove(shape);
    if (state > fMarkupStateSync) fMarkupStateSync = state;
    QByteArray data;
    const TShape held = fMarkupMgr->Find(markup).Find(shape);
    if (!held.IsNull() && !encoded.isEmpty()) held.DataFromEncodedFormat(encoded, data);
    fMarkupMgr->SyncSetShapeData(state, markup, shape, data, setter, sequence);
}

// --- Sending markup commands -------------------------------------------------------

void TSessionMgr::SendMarkupAttributes(TSessionMsg::ECommands command, const TMarkup& markup) {
    TSessionMsg msg = MarkupCommand(command);
    SendBuilt(msg, TMarkupWire::AddUuid(msg, markup.GetUuid()) && TMarkupWire::AddColour(msg, markup.GetBackColor()) &&
                       msg.AddParam(quint32(markup.GetTransition())) &&
                       TMarkupWire::AddPackedSize(msg, markup.GetSize()) && msg.AddParam(markup.GetName()));
}

void TSessionMgr::OnSyncMarkupAdded(TMarkup markup) { SendMarkupAttributes(TSessionMsg::kCmd_CreateMarkup, markup); }

void TSessionMgr::OnSyncMarkupAttributeChanged(TMarkup markup) {
    SendMarkupAttributes(TSessionMsg::kCmd_UpdateMarkupAttributes, markup);
}

void TSessionMgr::OnSyncMarkupRemoved(TMarkup markup) {
    TSessionMsg msg = MarkupCommand(TSessionMsg::kCmd_DestroyMarkup);
    SendBuilt(msg, TMarkupWire::AddUuid(msg, markup.GetUuid()));
}

void TSessionMgr::OnSyncMarkupOrderChanged(TMarkup markup) {
    QList<TShape> shapes;
    markup.GetShapes(shapes);
    TSessionMsg msg = MarkupCommand(TSessionMsg::kCmd_UpdateMarkupOrder);
    bool built = TMarkupWire::AddUuid(msg, markup.GetUuid()) && msg.AddParam(quint16(shapes.size()));
    for (const TShape& shape : qAsConst(shapes)) built = built && TMarkupWire::AddUuid(msg, shape.GetUuid());
    SendBuilt(msg, built);
}

bool TSessionMgr::SendShapeAttributes(TSessionMsg::ECommands command, const TMarkup& markup, const TShape& shape) {
    TSessionMsg msg = MarkupCommand(command);
    bool built = TMarkupWire::AddUuid(msg, markup.GetUuid()) && TMarkupWire::AddUuid(msg, shape.GetUuid());
    if (command == TSessionMsg::kCmd_AddMarkupShape) built = built && msg.AddParam(quint32(shape.GetType()));
    return SendBuilt(msg, built && TShapeAttributes::Of(shape).AddTo(msg));
}

void TSessionMgr::OnSyncShapeAdded(TMarkup markup, TShape shape) {
    qDebug("TSessionMgr::OnSyncShapeAdded()");
    if (SendShapeAttributes(TSessionMsg::kCmd_AddMarkupShape, markup, shape) && shape.GetDataLength() > 0)
        OnSyncShapeDataChanged(markup, shape);
}

void TSessionMgr::OnSyncShapeAttributeChanged(TMarkup markup, TShape shape) {
    SendShapeAttributes(TSessionMsg::kCmd_UpdateShapeAttributes, markup, shape);
}

void TSessionMgr::OnSyncShapeRemoved(TMarkup markup, TShape shape) {
    TSessionMsg msg = MarkupCommand(TSessionMsg::kCmd_RemoveMarkupShape);
    SendBuilt(msg, TMarkupWire::AddUuid(msg, markup.GetUuid()) && TMarkupWire::AddUuid(msg, shape.GetUuid()));
}

void TSessionMgr::OnSyncShapeDataChanged(TMarkup markup, TShape shape) {
    QByteArray encoded;
    shape.DataToEncodedFormat(encoded);
    const qint32 setter = qint32(shape.GetDataSetterUserID());
    const quint16 sequence = shape.GetDataSetterUserSequence();
    int offset = 0;
    do {
        const int length = qMin(kDataPieceSize, encoded.size() - offset);
        TSessionMsg msg = MarkupCommand(TSessionMsg::kCmd_UpdateShapeData, length + 64);
        const bool built = TMarkupWire::AddUuid(msg, markup.GetUuid()) && TMarkupWire::AddUuid(msg, shape.GetUuid()) &&
                           msg.AddParam(quint32(setter)) && msg.AddParam(quint16(sequence)) &&
                           msg.AddParam(quint32(encoded.size())) && msg.AddParam(quint32(offset)) &&
                           msg.AddParam(quint16(length)) &&
                           (length == 0 || msg.AddParam(encoded.constData() + offset, length));
        // The pieces after one that could not be built would not make whole data.
        if (!built) return;
        SendMsg(msg, TSessionMsg::ePriority3);
        offset += length;
    } while (offset < encoded.size());
}

// --- Shape-data requests -----------------------------------------------------------

void TSessionMgr::RequestMarkupData(TMarkup markup) {
    if (markup.IsNull()) return;
    QList<TShape> shapes;
    markup.GetShapes(shapes);
    bool pending = false;
    unsigned long oldest = 0;
    for (TShape const& shape : qAsConst(shapes)) {
        const auto record = fPendingShapeData.constFind(shape.GetUuid());
        if (record == fPendingShapeData.constEnd()) continue;
        oldest = pending ? qMin(oldest, record.value()) : record.value();
        pending = true;
    }
    if (!pending) {
        fMarkupMgr->SyncMarkupDataComplete(markup.GetUuid());
        return;
    }
    TSessionMsg request(TSessionMsg::kCmd_RequestMarkupData, 128);
    SendBuilt(request, request.AddParam(quint32(oldest)) && TMarkupWire::AddUuid(request, markup.GetUuid()));
}

void TSessionMgr::RequestMarkupData(QUuid const& uuid) { RequestMarkupData(fMarkupMgr->Find(uuid)); }

// --- Whiteboard documents ----------------------------------------------------------

bool TSessionMgr::SendDocumentId(TSessionMsg::ECommands command, const QString& id) {
    TSessionMsg msg(command, 128);
    return SendBuilt(msg, msg.AddParam(id));
}

bool TSessionMgr::SlatewellRequestGotoMarkup(QString id) {
    return SendDocumentId(TSessionMsg::kCmd_SlatewellRequestGotoMarkup, id);
}
bool TSessionMgr::SlatewellRequestState(QString id) { return SendDocumentId(TSessionMsg::kCmd_SlatewellRequestState, id); }
bool TSessionMgr::SlatewellRequestMarkupList(QString id) {
    return SendDocumentId(TSessionMsg::kCmd_SlatewellRequestMarkupList, id);
}
bool TSessionMgr::SlatewellAddInstance(QString id) { return SendDocumentId(TSessionMsg::kCmd_SlatewellAddInstance, id); }
bool TSessionMgr::SlatewellRemoveInstance(QString id) {
    return SendDocumentId(TSessionMsg::kCmd_SlatewellRemoveInstance, id);
}
bool TSessionMgr::SlatewellNewDocument(QString id) { return SendDocumentId(TSessionMsg::kCmd_SlatewellNewDocument, id); }

bool TSessionMgr::OpenSlatewellResource(long resourceID) {
    TSessionMsg msg(TSessionMsg::kCmd_OpenSlatewellResource, 128);
    return SendBuilt(msg, msg.AddParam(quint32(resourceID)));
}

bool TSessionMgr::SlatewellSynchronizeState(unsigned int view, unsigned int permission, QString id) {
    TSessionMsg msg(TSessionMsg::kCmd_SlatewellSynchronizeState, 128);
    return SendBuilt(msg, msg.AddParam(quint32(view)) && msg.AddParam(quint32(permission)) && msg.AddParam(id));
}

bool TSessionMgr::SlatewellSynchronizeMarkupList(QString id, QList<QUuid> const& list) {
    if (list.isEmpty()) return false;
    TSessionMsg msg(TSessionMsg::kCmd_SlatewellSynchronizeMarkupList, 128);
    bool built = msg.AddParam(id) && msg.AddParam(quint16(list.size()));
    for (const QUuid& uuid : list) built = built && TMarkupWire::AddUuid(msg, uuid);
    return SendBuilt(msg, built);
}

bool TSessionMgr::SlatewellGotoMarkup(QString id, QUuid markup) {
    TSessionMsg msg(TSessionMsg::kCmd_SlatewellGotoMarkup, 128);
    return SendBuilt(msg, msg.AddParam(id) && TMarkupWire::AddUuid(msg, markup));
}

void TSessionMgr::HandleSlatewellOpenResult(TSessionMsg msg) {
    TReader in(msg, TSessionMsg::kHeaderSize);
    QString id;
    if (msg.GetCommand() == TSessionMsg::kCmd_SlatewellOpenFailed) {
        quint32 error = 0;
        if (in.U32(error).Text(id).Ok()) emit sigSlatewellOpenFailed(error, id);
        return;
    }
    quint32 resource = 0, width = 0, height = 0;
    quint8 stretch = 0;
    quint16 count = 0;
    if (!in.U32(resource).U8(stretch).U32(width).U32(height).Text(id).U16(count).Ok()) return;
    if (count == 0 || qint64(count) * TMarkupWire::kUuidSize != in.Remaining()) return;
    QList<QUuid> markups;
    for (int i = 0; i < count; ++i) {
        QUuid uuid;
        in.Uuid(uuid);
        markups.append(uuid);
    }
    emit sigSlatewellOpenSucceeded(long(resource), int(width), int(height), stretch != 0, count, markups, id);
}

void TSessionMgr::HandleSlatewellSynchronizeState(TSessionMsg msg) {
    quint32 view = 0, permission = 0;
    QString id;
    if (TReader(msg, TSessionMsg::kHeaderSize).U32(view).U32(permission).Text(id).Ok())
        emit sigSlatewellSynchronizeState(view, permission, id);
}

void TSessionMgr::HandleSlatewellSynchronizeMarkupList(TSessionMsg msg) {
    TReader in(msg, TSessionMsg::kHeaderSize);
    QString id;
    quint16 count = 0;
    if (!in.Text(id).U16(count).Ok()) return;
    QList<QUuid> markups;
    QUuid uuid;
    for (int i = 0; i < count && in.Uuid(uuid).Ok(); ++i) markups.append(uuid);
    if (!markups.isEmpty()) emit sigSlatewellSynchronizeMarkupList(markups, id);
}

void TSessionMgr::HandleSlatewellNewDocument(TSessionMsg msg) {
    QString id;
    if (TReader(msg, TSessionMsg::kHeaderSize).Text(id).Ok()) emit sigSlatewellNewDocument(id);
}

void TSessionMgr::HandleSlatewellGotoMarkup(TSessionMsg msg) {
    QString id;
    QUuid markup;
    // Whatever follows the uuid is left alone.
    if (TReader(msg, TSessionMsg::kHeaderSize).Text(id).Uuid(markup).Ok()) emit sigSlatewellGotoMarkup(markup, id);
}
