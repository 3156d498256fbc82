// The session manager's side of the whiteboard: requests for missing shape
// data.

#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/MarkupWire.h"

void TSessionMgr::RequestMarkupData(TMarkup markup) {
    if (markup.IsNull()) return;
    QList<TShape> shapes;
    markup.GetShapes(shapes);
    bool pending = false;
    unsigned long oldest = 0;
    for (TShape const& shape : shapes) {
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
