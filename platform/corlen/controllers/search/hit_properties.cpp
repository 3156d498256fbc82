#include "platform/corlen/controllers/search/hit_properties.h"

namespace Corlen {
namespace Controllers {
namespace Search {

namespace {

using Corlen::Contacts::Properties::Key;

Key key(int number) { return static_cast<Key>(number); }

// The directory fields copied when not empty, in order: a later field with
// the same key replaces an earlier one ("mail" over "emailAddress").
const struct {
    int key;
    const char* name;
} kAdditionalFields[] = {
    {9, "emailAddress"}, {9, "mail"},        {45, "yahooId"},    {10, "title"},
    {12, "department"},  {11, "location"},   {4, "groupId"},     {17, "city"},
    {17, "l"},           {19, "country"},    {18, "st"},         {15, "zip"},
    {21, "mobile"},      {22, "homephone"},  {24, "pager"},      {15, "postalcode"},
    {14, "streetaddress"}, {18, "state"},    {13, "web"},        {49, "confnumber"},
    {50, "confid"},      {51, "securitypin"},
};

// Fields every contact of a search carries, empty when the directory has none.
const struct {
    int key;
    const char* name;
} kAlwaysPresentFields[] = {{23, "extension"}, {52, "bridgeId"}, {54, "roomId"}};

constexpr int kStreetKey = 14;

}  // namespace

QString hitField(const ContactSearchResult& hit, const QString& name) {
    return hit->additionalData().value(name).toString();
}

HitProperties hitProperties(const ContactSearchResult& hit, bool withDisplayName) {
    HitProperties properties;
    if (!hit->uri().isEmpty()) properties.insert(key(2), hit->uri());
    if (withDisplayName) properties.insert(key(1), hit->displayName());
    properties.insert(key(5), hit->firstName());
    properties.insert(key(7), hit->lastName());
    properties.insert(key(6), hit->hiraganafirstName());
    properties.insert(key(8), hit->hiraganalastName());
    properties.insert(key(34), hit->jid().toLower());
    properties.insert(key(20), hit->phone());
    properties.insert(key(47), hit->vantreluid());
    for (const auto& field : kAdditionalFields) {
        const QString value = hitField(hit, QString::fromLatin1(field.name));
        if (!value.isEmpty()) properties.insert(key(field.key), value);
    }
    const QString street = hitField(hit, QStringLiteral("addressLine1")) + QLatin1Char(' ') +
                           hitField(hit, QStringLiteral("addressLine2"));
    if (street != QLatin1String(" ")) properties.insert(key(kStreetKey), street);
    for (const auto& field : kAlwaysPresentFields)
        properties.insert(key(field.key), hitField(hit, QString::fromLatin1(field.name)));
    return properties;
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
