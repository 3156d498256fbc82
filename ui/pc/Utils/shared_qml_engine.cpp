#include "ui/pc/Utils/shared_qml_engine.h"

namespace Utils {
namespace {
int gWebEngineInitializations = 0;
}

SharedQmlEngineHelper::SharedQmlEngineHelper(QObject* parent) : QObject(parent) {}

void WebEngineInitHelper::webEngineInitialize() { ++gWebEngineInitializations; }

void WebEngineInitHelper::webEngineUnInitialize() {}

int WebEngineInitHelper::initializeCount() { return gWebEngineInitializations; }

}  // namespace Utils
