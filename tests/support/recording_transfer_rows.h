#pragma once

#include <QList>

#include "platform/corlen/models/ft_model.h"

namespace TestSupport {

// A chat's transfer rows keeping the history ages they were asked to load
// from, in order.
class RecordingTransferRows : public Corlen::Models::FTModel {
public:
    using FTModel::FTModel;

    void getTransfersFrom(int age) override { m_Reloads << age; }
    QList<int> reloads() const { return m_Reloads; }

private:
    QList<int> m_Reloads;
};

}  // namespace TestSupport
