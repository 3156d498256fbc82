#include "platform/corlen/service_support/presence_document.h"

#include "ovra/presence/document.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"

namespace Corlen {
namespace ServiceSupport {

using Ovra::Bytes;

namespace {

const char kDoNotDisturbNote[] = "Do not disturb";

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

}  // namespace

Bytes PresenceDocument::write(const std::string& aor, Availability availability) {
    Ovra::Presence::Document pidf;
    pidf.Initialize();
    pidf.setEntity(bytes(aor));
    const bool open = availability != Availability::Offline && availability != Availability::Unknown;
    Ovra::Presence::Tuple tuple = pidf.getCreateTuple(Bytes("pondrel"));
    tuple.setStatus(open);
    tuple.setContact(bytes(aor));
    Ovra::Presence::Person person = pidf.getCreatePerson(Bytes("p-pondrel"));
    switch (availability) {
    case Availability::Away:
        person.setActivity(Bytes("away"));
        break;
    case Availability::Busy:
        person.setActivity(Bytes("busy"));
        break;
    case Availability::DoNotDisturb:
        person.setActivity(Bytes("busy"));
        person.setNote(Bytes(kDoNotDisturbNote));
        break;
    default:
        break;
    }
    return pidf.toString();
}

Availability PresenceDocument::read(const Bytes& document) {
    if (document.isEmpty()) return Availability::Offline;
    Ovra::Xml::Parser parser;
    const Ovra::Xml::Element root =
        parser.parseDetectEncoding(document, Ovra::Strings::Encodings::Utf8);
    Ovra::Presence::Document pidf;
    if (root.isNull() || !pidf.Initialize(root)) return Availability::Unknown;
    const Ovra::Presence::Tuple tuple = pidf.getTuple(Bytes());
    if (tuple.isNull() || !tuple.Status()) return Availability::Offline;
    const Ovra::Presence::Person person = pidf.getPerson(Bytes());
    if (person.isNull()) return Availability::Available;
    const Bytes activity = person.Activity();
    if (activity == Bytes("away")) return Availability::Away;
    if (activity == Bytes("busy") || activity == Bytes("on-the-phone") || activity == Bytes("meeting"))
        return person.Note() == Bytes(kDoNotDisturbNote) ? Availability::DoNotDisturb
                                                         : Availability::Busy;
    return Availability::Available;
}

}  // namespace ServiceSupport
}  // namespace Corlen
