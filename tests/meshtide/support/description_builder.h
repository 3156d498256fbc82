#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace Meshtide {
namespace Test {

// A valid session description with 127.0.0.1 servers, in the joining form
// (a user's "Login") or the playback form (a "PvrStartScreen"). A case
// changes only the elements it is about; sections are named by their path
// below "SessionInfo", such as "Settings/Servers", and created on demand.
class DescriptionBuilder {
public:
    enum EForm { kJoining, kPlayback };

    explicit DescriptionBuilder(EForm form = kJoining);

    // The value as the text of a child element, replacing one of that name.
    DescriptionBuilder& set(const QString& path, const QString& name, const QString& value);
    // The value as an attribute; the attribute wins over a child element.
    DescriptionBuilder& setAttribute(const QString& path, const QString& name, const QString& value);
    // Removes the attribute and the child elements of that name.
    DescriptionBuilder& remove(const QString& path, const QString& name);
    // Removes the whole section.
    DescriptionBuilder& removeSection(const QString& path);
    // Appends the elements of an XML fragment to the section, in order.
    DescriptionBuilder& append(const QString& path, const QString& fragment);

    QDomElement section(const QString& path);
    QDomDocument document() const { return fDocument; }
    QByteArray bytes() const;
    // Writes the description to path; false when that fails.
    bool writeTo(const QString& path) const;

private:
    QDomDocument fDocument;
};

}  // namespace Test
}  // namespace Meshtide
