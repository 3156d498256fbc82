#include "tests/meshtide/support/description_builder.h"

#include <QFile>

namespace Meshtide {
namespace Test {

namespace {

const char kDescription[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<SessionInfo>
  <Settings>
    <Servers>
      <HTTP>127.0.0.1:8080</HTTP>
      <Secure>127.0.0.1:8443</Secure>
      <GUID>5c6d8f9e-0a1b-4c2d-8e3f-405162738495</GUID>
      <Content>http://127.0.0.1:8080/content/</Content>
      <RevoVarazu>127.0.0.1:8081</RevoVarazu>
    </Servers>
    <Login>
      <ID>2</ID>
      <Name>pat</Name>
      <Password>pat-secret</Password>
      <FullName>Pat Example</FullName>
      <Email>pat@example.invalid</Email>
    </Login>
    <Session>
      <ID>4711</ID>
      <FullName>Weekly review</FullName>
      <Leader>1</Leader>
      <LeaderFullName>Lee Leader</LeaderFullName>
      <FloorPolicy>Instructor Led</FloorPolicy>
    </Session>
  </Settings>
</SessionInfo>
)";

// What a recorded session has instead of a user.
const char kStartScreen[] = R"(<PvrStartScreen>
  <BackgroundColor>#203040</BackgroundColor>
  <Html>&lt;p&gt;Recorded session&lt;/p&gt;</Html>
</PvrStartScreen>)";

}  // namespace

DescriptionBuilder::DescriptionBuilder(EForm form) {
    fDocument.setContent(QByteArray(kDescription));
    if (form == kPlayback) removeSection(QStringLiteral("Settings/Login")).append(QString(), kStartScreen);
}

QDomElement DescriptionBuilder::section(const QString& path) {
    QDomElement element = fDocument.documentElement();
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QDomElement child = element.firstChildElement(name);
        if (child.isNull()) child = element.appendChild(fDocument.createElement(name)).toElement();
        element = child;
    }
    return element;
}

DescriptionBuilder& DescriptionBuilder::set(const QString& path, const QString& name, const QString& value) {
    remove(path, name);
    QDomElement child = fDocument.createElement(name);
    child.appendChild(fDocument.createTextNode(value));
    section(path).appendChild(child);
    return *this;
}

DescriptionBuilder& DescriptionBuilder::setAttribute(const QString& path, const QString& name,
                                                     const QString& value) {
    section(path).setAttribute(name, value);
    return *this;
}

DescriptionBuilder& DescriptionBuilder::remove(const QString& path, const QString& name) {
    QDomElement parent = section(path);
    parent.removeAttribute(name);
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = parent.firstChildElement(name))
        parent.removeChild(child);
    return *this;
}

DescriptionBuilder& DescriptionBuilder::removeSection(const QString& path) {
    QDomElement element = section(path);
    element.parentNode().removeChild(element);
    return *this;
}

DescriptionBuilder& DescriptionBuilder::append(const QString& path, const QString& fragment) {
    QDomDocument parsed;
    parsed.setContent(QStringLiteral("<fragment>%1</fragment>").arg(fragment));
    QDomElement target = section(path);
    for (QDomNode node = parsed.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
        target.appendChild(fDocument.importNode(node, true));
    return *this;
}

QByteArray DescriptionBuilder::bytes() const { return fDocument.toByteArray(2); }

bool DescriptionBuilder::writeTo(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes()) >= 0;
}

}  // namespace Test
}  // namespace Meshtide
