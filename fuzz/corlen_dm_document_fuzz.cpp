// Feeds arbitrary bytes to the device-management document reader and the
// configuration built from what it accepts: each must answer, never crash.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "platform/corlen/configuration/account_configuration.h"
#include "platform/corlen/dm_service/document_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), int(size));
    const Corlen::DmService::DocumentReading reading = Corlen::DmService::DocumentReader::read(document);
    if (reading.account) Corlen::Configuration::AccountConfiguration::build(*reading.account);
    return 0;
}
