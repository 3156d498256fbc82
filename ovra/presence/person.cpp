#include "ovra/presence/person.h"

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/log.h"
#include "ovra/date/date.h"
#include "ovra/presence/item_reader.h"
#include "ovra/presence/pidf_common.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

OVRA_LOG_SOURCE("ovra/presence/person")

namespace Ovra {
namespace Presence {

using namespace Namespaces;

struct Person::PersonData {
    int m_RefCount = 0;
    Bytes m_Id;
    Bytes m_StatusIcon;
    Bytes m_StatusIconEtag;
    Bytes m_Willingness;
    Date2 m_Until;
    Bytes m_Activity;
    Bytes m_Mood;
    Bytes m_UserInput;
    Bytes m_Icon;
    Bytes m_IconEtag;
    Bytes m_DisplayName;
    Bytes m_Homepage;
    Container::List<Xml::Element> m_Unrecognised;
    Bytes m_Note;
    Date2 m_Timestamp;
};

namespace {

Bytes etagOf(const Xml::Element& element) {
    return element.getAttribute("etag", kOmaPresenceExt).Value();
}

void readWillingness(Person::PersonData& d, const Xml::Element& element) {
    const Bytes basic = element.getChild("basic", kOmaPresence).Text();
    if (basic == "open")
        d.m_Willingness = "open";
    else if (basic == "closed")
        d.m_Willingness = "closed";
    const Bytes until = element.getAttribute("until", kOmaPresenceExt).Value();
    if (!until.isEmpty()) {
        OVRA_INFO << "Until attribute: " << until;
        d.m_Until.parseDate(until);
    }
}

// The four activities we tell apart, strongest first, whatever their order in
// the document.
void readActivities(Person::PersonData& d, const Xml::Element& element) {
    if (d.m_Willingness.isEmpty()) d.m_Willingness = "open";
    static const char* const kRanked[] = {"busy", "on-the-phone", "away", "unknown"};
    for (const char* activity : kRanked) {
        if (!element.getChild(activity, kRpid).isNull()) {
            d.m_Activity = activity;
            return;
        }
    }
}

void appendIcon(Xml::Element& person, const char* name, const char* ns, const Bytes& location,
                const Bytes& etag) {
    Xml::Element icon = person.appendChild(name, ns);
    icon.setText(location);
    if (!etag.isEmpty()) icon.setAttribute("etag", etag, kOmaPresenceExt);
}

}  // namespace

Person::Person() = default;
Person::Person(const Person& other) = default;
Person& Person::operator=(const Person& other) = default;
Person::~Person() = default;

bool Person::Initialize() {
    if (!m_Data.create()) return false;
    generateId();
    return true;
}

bool Person::Initialize(const Xml::Element& element) {
    static const Detail::TextChild<PersonData> kTexts[] = {
        {"user-input", kRpid, &PersonData::m_UserInput},
        {"homepage", kCipid, &PersonData::m_Homepage},
        {"display-name", kCipid, &PersonData::m_DisplayName},
        {"note", kDataModel, &PersonData::m_Note},
    };
    return Detail::readItem(m_Data, element, kTexts,
                            [](PersonData& d, const Detail::ChildName& name, const Xml::Element& child) {
                                if (name.is("status-icon", kRpid)) {
                                    d.m_StatusIcon = child.Text();
                                    d.m_StatusIconEtag = etagOf(child);
                                } else if (name.is("overriding-willingness", kOmaPresence)) {
                                    readWillingness(d, child);
                                } else if (name.is("activities", kRpid)) {
                                    readActivities(d, child);
                                } else if (name.is("mood", kRpid)) {
                                    if (child.hasChildren()) d.m_Mood = child.Children()[0].Name();
                                } else if (name.is("icon", kCipid)) {
                                    d.m_Icon = child.Text();
                                    d.m_IconEtag = etagOf(child);
                                } else {
                                    return false;
                                }
                                return true;
                            });
}

Bytes Person::generateId() {
    // Persons share the tuples' letter.
    const Bytes id = Detail::generateId('T');
    if (m_Data) m_Data->m_Id = id;
    return id;
}

void Person::setId(const Bytes& id) {
    if (m_Data) m_Data->m_Id = id;
}

void Person::setStatus(bool open) {
    if (m_Data) m_Data->m_Willingness = open ? "open" : "closed";
}

void Person::setUntil(unsigned int seconds) {
    if (!m_Data) return;
    if (seconds == 0) {
        m_Data->m_Until = Date2();
        return;
    }
    Date2 until;
    until.set_to_current_time();
    // addSeconds takes an int; larger spans go in two steps.
    const unsigned int first = seconds > static_cast<unsigned int>(INT32_MAX) ? INT32_MAX : seconds;
    until.addSeconds(static_cast<int>(first));
    if (seconds > first) until.addSeconds(static_cast<int>(seconds - first));
    m_Data->m_Until = until;
    m_Data->m_Willingness = "open";
}

void Person::setActivity(const Bytes& activity) {
    if (m_Data) m_Data->m_Activity = activity;
}

void Person::setMood(const Bytes& mood) {
    if (m_Data) m_Data->m_Mood = mood;
}

void Person::setUserInput(const Bytes& userInput) {
    if (m_Data) m_Data->m_UserInput = userInput;
}

void Person::setDisplayName(const Bytes& displayName) {
    if (m_Data) m_Data->m_DisplayName = displayName;
}

void Person::setNote(const Bytes& note) {
    if (m_Data) m_Data->m_Note = note;
}

void Person::setHomepage(const Bytes& homepage) {
    if (m_Data) m_Data->m_Homepage = homepage;
}

void Person::setAvatarLocation(const Bytes& location, const Bytes& etag) {
    if (!m_Data) return;
    m_Data->m_StatusIcon = location;
    m_Data->m_StatusIconEtag = etag;
}

void Person::setAvatarLocationStandard(const Bytes& location, const Bytes& etag) {
    if (!m_Data) return;
    m_Data->m_Icon = location;
    m_Data->m_IconEtag = etag;
}

Bytes Person::Id() const { return m_Data ? m_Data->m_Id : Bytes(); }
Bytes Person::Note() const { return m_Data ? m_Data->m_Note : Bytes(); }
Bytes Person::Homepage() const { return m_Data ? m_Data->m_Homepage : Bytes(); }
Bytes Person::Mood() const { return m_Data ? m_Data->m_Mood : Bytes(); }
Bytes Person::UserInput() const { return m_Data ? m_Data->m_UserInput : Bytes(); }
Bytes Person::DisplayName() const { return m_Data ? m_Data->m_DisplayName : Bytes(); }
Bytes Person::Activity() const { return m_Data ? m_Data->m_Activity : Bytes(); }

Bytes Person::AvatarLocation(Bytes& etag) const {
    etag = Bytes();
    if (!m_Data) return Bytes();
    if (!m_Data->m_StatusIcon.isEmpty()) {
        etag = m_Data->m_StatusIconEtag;
        return m_Data->m_StatusIcon;
    }
    if (!m_Data->m_Icon.isEmpty()) {
        etag = m_Data->m_IconEtag;
        return m_Data->m_Icon;
    }
    return Bytes();
}

bool Person::Status() const { return m_Data && m_Data->m_Willingness == "open"; }
bool Person::hasStatus() const { return m_Data && !m_Data->m_Willingness.isEmpty(); }

unsigned int Person::Until() const {
    if (!m_Data) return 0;
    Date2 now;
    now.set_to_current_time();
    const int64_t nowSeconds = now.Epoch();
    const int64_t untilSeconds = m_Data->m_Until.Epoch();
    // The difference is taken on the low 32 bits of both counts.
    const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(untilSeconds) -
                                              static_cast<uint32_t>(nowSeconds));
    OVRA_INFO << "Current time: " << static_cast<long long>(nowSeconds);
    OVRA_INFO << "Until time: " << static_cast<long long>(untilSeconds);
    OVRA_INFO << "Seconds left: " << left;
    return left > 0 ? static_cast<unsigned int>(left) : 0;
}

bool Person::hasUntil() const { return m_Data && m_Data->m_Until.Epoch() > 0; }
Date2 Person::Timestamp() const { return m_Data ? m_Data->m_Timestamp : Date2(); }
bool Person::isNull() const { return !m_Data || m_Data->m_Id.isEmpty(); }

Person::operator Xml::Element() const {
    if (!m_Data) return Xml::Element();
    const PersonData& d = *m_Data;
    Xml::Element person = Xml::Element::createNew("person", kDataModel);
    person.setAttribute("id", d.m_Id, Bytes());
    if (!d.m_StatusIcon.isEmpty())
        appendIcon(person, "status-icon", kRpid, d.m_StatusIcon, d.m_StatusIconEtag);
    if (!d.m_Willingness.isEmpty()) {
        Xml::Element willingness = person.appendChild("overriding-willingness", kOmaPresence);
        Detail::appendTextChild(willingness, "basic", kOmaPresence, d.m_Willingness);
        if (d.m_Until.Epoch() > 0)
            willingness.setAttribute("until", Detail::writeTime(d.m_Until), kOmaPresenceExt);
    }
    if (!d.m_Activity.isEmpty()) Detail::appendNamedValue(person, "activities", d.m_Activity, "activity");
    if (!d.m_Mood.isEmpty()) Detail::appendNamedValue(person, "mood", d.m_Mood, "mood");
    if (!d.m_UserInput.isEmpty()) Detail::appendTextChild(person, "user-input", kRpid, d.m_UserInput);
    if (!d.m_DisplayName.isEmpty())
        Detail::appendTextChild(person, "display-name", kCipid, d.m_DisplayName);
    if (!d.m_Homepage.isEmpty()) Detail::appendTextChild(person, "homepage", kCipid, d.m_Homepage);
    if (!d.m_Icon.isEmpty()) appendIcon(person, "icon", kCipid, d.m_Icon, d.m_IconEtag);
    Detail::appendUnrecognised(person, d.m_Unrecognised);
    if (!d.m_Note.isEmpty()) Detail::appendTextChild(person, "note", kDataModel, d.m_Note);
    return person;
}

}  // namespace Presence
}  // namespace Ovra
