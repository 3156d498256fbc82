#include "platform/corlen/configuration/config.h"

namespace Corlen {
namespace Configuration {

Config::Config(QObject* parent) : QObject(parent) {}

Config::~Config() = default;

QVariant Config::getValue(Attribute attribute) const { return m_Values.value(attribute); }

void Config::setValue(Attribute attribute, const QVariant& value) { m_Values[attribute] = value; }

void Config::clear() { m_Values.clear(); }

}  // namespace Configuration
}  // namespace Corlen
