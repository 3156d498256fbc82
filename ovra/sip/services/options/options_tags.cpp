// The capability table of the OPTIONS service: its configuration and
// defaults, the request and answer forms of its entries, and the matching
// of received parameters back to capability bits.
#include "ovra/core/log.h"
#include "ovra/sip/params.h"
#include "ovra/sip/services/options/options.h"
#include "ovra/sip/services/options/options_texts.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/services/options/options")

namespace Ovra {
namespace Sip {
namespace Service {

namespace {

struct ElementBit {
    const char* name;
    int bit;
};

// "filetransfer" is chosen by the mode, below.
const ElementBit kElements[] = {
    {"videoshare", OptionsPtr::VideoShare},
    {"imageshare", OptionsPtr::ImageShare},
    {"chatgchat", OptionsPtr::ChatGChat},
    {"socialpresence", OptionsPtr::SocialPresence},
    {"largemessage", OptionsPtr::LargeMessage},
    {"systemmessage", OptionsPtr::SystemMessage},
    {"voice", OptionsPtr::Voice},
    {"discoveryviapresence", OptionsPtr::DiscoveryViaPresence},
    {"volte", OptionsPtr::Volte},
    {"sms", OptionsPtr::Sms},
};

// 0 for a name that selects no capability.
int bitOfElement(const Bytes& name, bool newFeatureTags) {
    if (name == "filetransfer") return newFeatureTags ? OptionsPtr::FileTransfer : OptionsPtr::ChatGChat;
    for (const ElementBit& e : kElements)
        if (name == e.name) return e.bit;
    return 0;
}

Bytes joined(const Bytes& key, const char* separator, const Bytes& value) {
    Bytes text = key;
    text << separator << value;
    return text;
}

// A received parameter as its key, "=" and its value when it has one.
Bytes parameterText(const Param& p) {
    if (!OptionsPtr::validStr(p.Value())) return p.Key();
    return joined(p.Key(), "=", p.Value());
}

}  // namespace

bool OptionsPtr::validStr(const Bytes& text) { return !text.isNull() && !text.isEmpty(); }

bool OptionsPtr::UpdateTags(Container::List<Xml::Element> children) {
    if (children.Count() == 0) return false;
    for (const Xml::Element& child : children) {
        if (child.isNull()) continue;
        const int bit = bitOfElement(child.Name(), m_NewFeatureTags);
        if (bit == 0) continue;
        const Container::List<Xml::Attribute> attributes = child.Attributes();
        if (attributes.Count() == 0 && !(bit == ChatGChat && child.Name() == "filetransfer"))
            continue;
        addAttribs(bit, attributes);
    }
    OVRA_INFO << "Tag count: " << static_cast<int>(m_Tags.Count());
    return true;
}

bool OptionsPtr::addAttribs(int bit, Container::List<Xml::Attribute> attributes) {
    TagEntries entries = m_Tags.Value(bit);
    Bytes key;
    Bytes value;
    for (const Xml::Attribute& attribute : attributes) {
        const Bytes name = attribute.Name();
        if (name == "key")
            key = attribute.Value();
        else if (name == "value")
            value = attribute.Value();
        else
            continue;
        if (!validStr(value)) continue;
        // One spelling of the bare key, so a bare entry is found again.
        if (!validStr(key)) key = Bytes("");
        entries.Set(key, value);
        OVRA_INFO << "Adding " << key << "=" << value << " to values=" << bit;
        key = Bytes();
        value = Bytes();
    }
    if (entries.isEmpty()) return false;
    m_Tags.Set(bit, entries);
    return true;
}

void OptionsPtr::addDefaultTags() {
    const struct {
        int bit;
        const char* value;
    } defaults[] = {
        {ImageShare, OptionsTexts::kImageShareUrn},
        {ChatGChat, OptionsTexts::kChatTag},
        {VideoShare, OptionsTexts::kVoiceCallTag},
    };
    for (const auto& d : defaults) {
        TagEntries entries;
        entries.Set(Bytes(""), Bytes(d.value));
        m_Tags.Set(d.bit, entries);
    }
}

bool OptionsPtr::hasTag(OptionsCapabilities capability) const {
    return !m_Tags.Value(capability).isEmpty();
}

bool OptionsPtr::appendTags(int bit, Bytes& acceptContact, ParamList* params) const {
    if (!hasTag(bit)) return false;
    const TagEntries entries = m_Tags.Value(bit);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        Bytes text;
        if (validStr(it.key()) && validStr(it.value())) {
            text = joined(it.key(), "=", it.value());
            OVRA_INFO << "Tag: " << text;
        } else if (validStr(it.value())) {
            text = it.value();
            OVRA_INFO << "Tag2: " << text;
        }
        if (!validStr(text)) continue;
        acceptContact << ";" << text;
        if (params) params->Set(text);
    }
    return true;
}

void OptionsPtr::setParams(int bit, SmartPtr<UriHeaderPtr> header) const {
    if (!hasTag(bit) || header.isNull()) return;
    const TagEntries entries = m_Tags.Value(bit);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        Bytes text;
        if (validStr(it.key()) && validStr(it.value())) {
            text = it.key();
            text << "=\"" << it.value() << "\"";
            OVRA_INFO << "Param: " << text;
        } else if (validStr(it.value())) {
            text = it.value();
            OVRA_INFO << "Param2: " << text;
        }
        if (!validStr(text)) continue;
        OVRA_INFO << "Set param: " << text;
        header->Params().Set(text);
    }
}

bool OptionsPtr::compareTags(const Bytes& text, int& found, int bit) const {
    const TagEntries entries = m_Tags.Value(bit);
    OVRA_INFO << "Looking up value: " << bit << " found map: " << static_cast<int>(entries.Count());
    if (entries.isEmpty()) return false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        Bytes full;
        Bytes onlyValue;
        if (validStr(it.key()) && validStr(it.value())) {
            full = joined(it.key(), "=", it.value());
            OVRA_INFO << "Full: " << full;
        }
        if (validStr(it.value())) {
            onlyValue = it.value();
            OVRA_INFO << "Only value: " << onlyValue;
        }
        if (validStr(full) && text.Find(full, 0, case_insensitive) >= 0) {
            OVRA_INFO << "Full matched";
        } else if (validStr(onlyValue) && text.Find(onlyValue, 0, case_insensitive) >= 0) {
            OVRA_INFO << "Onlyvalue matched";
        } else {
            continue;
        }
        found |= bit;
        return true;
    }
    return false;
}

bool OptionsPtr::compareParams(ParamList& params, int& found, int bit) const {
    const TagEntries entries = m_Tags.Value(bit);
    OVRA_INFO << "Looking up value: " << bit << " found map: " << static_cast<int>(entries.Count());
    if (entries.isEmpty()) return false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        bool matched = false;
        if (validStr(it.key()) && validStr(it.value()) &&
            params.containsFull(it.key(), it.value(), false)) {
            OVRA_INFO << "Full matched";
            matched = true;
        } else if (validStr(it.value())) {
            for (const Param& p : params) {
                if (parameterText(p).Find(it.value(), 0, case_insensitive) < 0) continue;
                OVRA_INFO << "Onlyvalue matched";
                matched = true;
                break;
            }
        }
        if (!matched) continue;
        found |= bit;
        return true;
    }
    return false;
}

void OptionsPtr::CompareHeaderParam(const Bytes& text, int& found) const {
    OVRA_INFO << "Comparing hdr param: " << text;
    if (compareTags(text, found, Voice)) return;
    if (text.Find(OptionsTexts::kAppRefKey, 0, case_insensitive) >= 0 &&
        text.Find(OptionsTexts::kImageShareUrn, 0, case_sensitive) >= 0) {
        found |= ImageShare;
        return;
    }
    for (int bit : {FileTransfer, ImageShare, VideoShare, ChatGChat, LargeMessage, SystemMessage,
                    Sms, Volte})
        if (compareTags(text, found, bit)) return;
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
