#pragma once

#include "platform/corlen/api_provider/connector_data.h"

namespace TestSupport {

// An add-in that connects or goes as the test says, the change announced as
// the connector service would.
class StagedConnectorData : public Corlen::ApiProvider::ConnectorData {
public:
    using ConnectorData::ConnectorData;

    bool connected() const override { return m_Connected; }
    void setConnected(bool connected) { m_Connected = connected; }
    void announceChange() { emit changed(*this); }

private:
    bool m_Connected = false;
};

}  // namespace TestSupport
