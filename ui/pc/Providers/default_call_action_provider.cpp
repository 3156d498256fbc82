#include "ui/pc/Providers/default_call_action_provider.h"

namespace Providers {

DefaultCallActionProvider::DefaultCallActionProvider(QObject* parent) : QObject(parent) {}

DefaultCallActionProvider::~DefaultCallActionProvider() = default;

void DefaultCallActionProvider::initialize(Factory* factory) { m_Factory = factory; }

}  // namespace Providers
