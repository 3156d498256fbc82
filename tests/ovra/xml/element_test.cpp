#include "ovra/xml/element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/xml/index.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Test::LogCapture;
using Ovra::Xml::Attribute;
using Ovra::Xml::Element;

namespace {

std::string text(const Bytes& b) { return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length()); }

// Three children: x in urn:1, y in no namespace, x in urn:2.
Element family() {
    Element root = Element::createNew("root", "urn:r");
    root.appendChild("x", "urn:1");
    root.appendChild("y", Bytes());
    root.appendChild("x", "urn:2");
    return root;
}

TEST(XmlElement, HandlesShareTheirNode) {
    Element root = family();
    Element first = root.getChild("x", Bytes());
    Element copy = first;
    copy.setText("changed");
    EXPECT_EQ(text(first.Text()), "changed");
    EXPECT_EQ(text(root.Children()[0].Text()), "changed");
    EXPECT_EQ(first.Parent(), root.data());
    EXPECT_EQ(first.ParentNode().data(), root.data());
}

TEST(XmlElement, LookupsTreatEmptyArgumentsAsWildcardsOnlyWhereTheyShould) {
    Element root = family();
    struct Case {
        const char* name;
        const char* ns;
        int index;  // into the children, -1 for none
    } cases[] = {
        {"", "", 0}, {"x", "", 0}, {"", "urn:2", 2}, {"y", "", 1}, {"x", "urn:2", 2}, {"z", "", -1},
        {"y", "urn:1", -1},
    };
    const auto children = root.Children();
    for (const Case& c : cases) {
        Element found = root.getChild(c.name, c.ns);
        if (c.index < 0) EXPECT_TRUE(found.isNull()) << c.name << " " << c.ns;
        else EXPECT_EQ(found.data(), children[static_cast<unsigned>(c.index)].data()) << c.name << " " << c.ns;
    }

    Element firstX = children[0];
    EXPECT_EQ(firstX.getNextSibling("x", Bytes()).data(), children[2].data());
    EXPECT_EQ(firstX.getNextSibling(Bytes(), Bytes()).data(), children[1].data());
    EXPECT_TRUE(children[2].getNextSibling(Bytes(), Bytes()).isNull());
    EXPECT_TRUE(root.getNextSibling(Bytes(), Bytes()).isNull());

    // getCreateChild compares exactly: x with no namespace is a new child.
    Element created = root.getCreateChild("x", Bytes());
    EXPECT_EQ(root.Children().Count(), 4u);
    EXPECT_TRUE(created.Namespace().isEmpty());
    EXPECT_EQ(root.getCreateChild("x", "urn:1").data(), children[0].data());
    EXPECT_EQ(root.getCreateChild("y", Bytes()).data(), children[1].data());
}

TEST(XmlElement, AttributesMatchAnyNamespaceOnLookupButRemoveExactly) {
    Element e = Element::createNew("e", Bytes());
    e.setAttribute("a", "1", "urn:n");
    EXPECT_EQ(text(e.getAttribute("a", Bytes()).Value()), "1");
    EXPECT_TRUE(e.getAttribute("a", "urn:other").isNull());

    // Overwrites the namespaced attribute instead of adding a second one.
    e.setAttribute("a", "2", Bytes());
    EXPECT_EQ(e.Attributes().Count(), 1u);
    EXPECT_EQ(text(e.getAttribute("a", "urn:n").Value()), "2");

    EXPECT_FALSE(e.removeAttribute("a", Bytes()));
    EXPECT_TRUE(e.removeAttribute(e.getAttribute("a", Bytes())));
    EXPECT_TRUE(e.Attributes().isEmpty());

    Attribute shared = e.setAttribute("b", "v", Bytes());
    shared.setValue("w");
    EXPECT_EQ(text(e.getAttribute("b", Bytes()).Value()), "w");
    EXPECT_EQ(text(Attribute().Value()), "<null>");
}

TEST(XmlElement, AppendingLinksParentlessNodesAndCopiesOwnedOnes) {
    Element a = Element::createNew("a", Bytes());
    Element loose = Element::createNew("loose", Bytes());
    Element linked = a.appendChild(loose);
    EXPECT_EQ(linked.data(), loose.data());
    loose.setName("renamed");
    EXPECT_EQ(text(a.getChild(Bytes(), Bytes()).Name()), "renamed");

    Element b = Element::createNew("b", Bytes());
    Element copy = b.appendChild(linked);
    EXPECT_NE(copy.data(), linked.data());
    EXPECT_EQ(copy.Parent(), b.data());
    EXPECT_EQ(a.Children().Count(), 1u);
    EXPECT_EQ(linked.Parent(), a.data());
    EXPECT_TRUE(a.appendChild(Element()).isNull());
    EXPECT_TRUE(Element().appendChild("x", Bytes()).isNull());
}

TEST(XmlElement, ChildrenListIsASnapshotOfLiveNodes) {
    Element root = family();
    auto snapshot = root.Children();
    root.appendChild("late", Bytes());
    EXPECT_EQ(snapshot.Count(), 3u);
    Element y = snapshot[1];
    y.setText("seen");
    EXPECT_EQ(text(root.getChild("y", Bytes()).Text()), "seen");
}

TEST(XmlElement, RemoveUnlinksAndReportsMisuse) {
    LogCapture log;
    Element root = family();
    Element y = root.getChild("y", Bytes());
    y.Remove();
    EXPECT_EQ(y.Parent(), nullptr);
    EXPECT_EQ(root.Children().Count(), 2u);
    EXPECT_TRUE(root.getChild("y", Bytes()).isNull());
    y.Remove();
    EXPECT_TRUE(log.contains("No parent"));

    // A parent link the parent's list does not back up.
    Element stranger = Element::createNew("s", Bytes());
    stranger.setParent(root.data());
    stranger.Remove();
    EXPECT_TRUE(log.contains("Assertion 'false' failed: \"Invalid\""));
    EXPECT_EQ(root.Children().Count(), 2u);
}

TEST(XmlElement, RemoveThroughTheListsOwnHandle) {
    Element root = family();
    // Walks a snapshot, so removing through its handles is safe.
    const auto children = root.Children();
    for (const Element& child : children) {
        Element handle = child;
        handle.Remove();
    }
    EXPECT_FALSE(root.hasChildren());
}

TEST(XmlElement, ChildOutlivesItsParent) {
    Element child;
    {
        Element parent = family();
        child = parent.getChild("y", Bytes());
    }
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(text(child.Name()), "y");
}

TEST(XmlElement, CloneSharesListsAndLeavesTheOriginalsChildrenLinked) {
    Element root = family();
    Element x = root.getChild("x", Bytes());
    x.appendChild("inner", Bytes());
    {
        Element clone = x.Clone();
        EXPECT_NE(clone.data(), x.data());
        EXPECT_EQ(clone.Parent(), nullptr);
        EXPECT_EQ(clone.getChild("inner", Bytes()).data(), x.getChild("inner", Bytes()).data());
    }
    // The clone went; the original's child still knows its parent.
    EXPECT_EQ(x.getChild("inner", Bytes()).Parent(), x.data());
    Element loose = Element::createNew("l", Bytes());
    EXPECT_EQ(loose.Clone().data(), loose.data());
}

class RecordingIndex : public Ovra::Xml::IndexPtr {
public:
    void Add(const Element& child) override { events.push_back("+" + text(child.Name())); }
    void Remove(const Element& child) override { events.push_back("-" + text(child.Name())); }
    std::vector<std::string> events;
};

TEST(XmlElement, IndexHearsOfEveryChildChange) {
    LogCapture log;
    Element root = family();
    auto* index = new RecordingIndex;
    index->Reference();  // the test's own hold
    ASSERT_TRUE(root.setIndex(0, index));
    EXPECT_EQ(root.getIndex(0), index);
    root.appendChild("z", Bytes());
    root.getChild("y", Bytes()).setText("t");
    root.getChild("z", Bytes()).Remove();
    EXPECT_EQ(index->events,
              (std::vector<std::string>{"+x", "+y", "+x", "+z", "-y", "+y", "-z"}));
    EXPECT_TRUE(root.removeIndex(0));
    EXPECT_EQ(root.getIndex(0), nullptr);

    EXPECT_TRUE(root.setIndex(0, nullptr));
    EXPECT_TRUE(log.contains("Assertion '!m_Index[idx].isNull()' failed: \"BUG\""));
    EXPECT_FALSE(Element().setIndex(0, index));
    if (index->Unreference()) delete index;
}

TEST(XmlElement, DeepTreesAreFreedWithoutRecursion) {
    Element root = Element::createNew("d", Bytes());
    Element at = root;
    for (int i = 0; i < 200000; ++i) at = at.appendChild("d", Bytes());
    at = Element();
    root = Element();  // would overflow the stack if freed recursively
    SUCCEED();
}

TEST(XmlText, EscapeAndNormalize) {
    EXPECT_EQ(text(Ovra::Xml::Escape("a<b&c")), "a&lt;b&amp;c");
    EXPECT_EQ(text(Ovra::Xml::Escape("\"'>\xc3\xa4")), "&quot;&apos;&gt;\xc3\xa4");
    EXPECT_EQ(text(Ovra::Xml::Escape(Bytes())), "<null>");
    EXPECT_EQ(text(Ovra::Xml::Normalize("\ta b\r\n")), "a b");
    EXPECT_EQ(text(Ovra::Xml::Normalize(" \t\r\n")), "<null>");
    EXPECT_EQ(text(Ovra::Xml::Normalize("x \n y")), "x \n y");
}

}  // namespace
