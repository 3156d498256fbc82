/*
 * Tests the description class TInfo by itself, without a registry: its defaults, its copies, the
 * way one setter changes other fields, and the hot keys. The OemName cases store a product name in
 * a temporary home and check how it replaces the placeholder in texts; FileOpenings counts file
 * openings there, to show when the settings are really read. The last case checks the pixels of a
 * colour swatch.
 */
#include "meshtide/actions/MetaAction.h"

#include <gtest/gtest.h>

#include <functional>

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QFile>
#include <QSettings>

#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

#include "meshtide/actions/OemPlaceholder.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/gui_application.h"

namespace {

using Info = TMetaAction::TInfo;

TEST(MetaActionInfo, NewDescriptionHasTheDefaults) {
    const Info info;
    EXPECT_EQ(info.id(), -1);
    EXPECT_EQ(info.owningID(), -1);
    EXPECT_TRUE(info.defaultVisible());
    EXPECT_TRUE(info.defaultEnabled());
    EXPECT_FALSE(info.shouldUpdateOwningIDImage());
    EXPECT_FALSE(info.checkable());
    EXPECT_FALSE(info.checkReversed());
    EXPECT_FALSE(info.retargetable());
    EXPECT_FALSE(info.defaultChecked());
    EXPECT_TRUE(info.name().isEmpty());
    EXPECT_TRUE(info.group().isEmpty());
    EXPECT_TRUE(info.hotKeys().isEmpty());
    for (Info::EDisplayType type :
         {Info::kDisplay_Normal, Info::kDisplay_Disabled, Info::kDisplay_Checked}) {
        EXPECT_TRUE(info.displayName(type).isEmpty());
        EXPECT_TRUE(info.toolTipText(type).isEmpty());
        EXPECT_TRUE(info.image(type).isEmpty());
    }
}

TEST(MetaActionInfo, CopyIsIndependentOnceChanged) {
    Info original;
    original.setName("Original");
    original.setGroup("G");
    Info copy(original);
    EXPECT_EQ(copy.name(), "Original");
    copy.setName("Copy");
    EXPECT_EQ(original.name(), "Original");
    EXPECT_EQ(copy.name(), "Copy");
    EXPECT_EQ(copy.group(), "G");

    // Assigning the description to itself must neither lose its content nor tie it to the
    // original, so the change that follows shows up in the copy alone.
    Info assigned;
    assigned = original;
    assigned = std::as_const(assigned);
    assigned.setCheckable(false);
    // Nobody called setCheckable on the original: giving it a group made it checkable.
    EXPECT_TRUE(original.checkable());
    EXPECT_FALSE(assigned.checkable());
}

// One row of the table: the steps run on a new description, and the remaining fields are what it
// must hold afterwards.
struct Coupling {
    const char* what;
    std::function<void(Info&)> steps;
    bool checkable;
    QString group;
    QString checkedName;
    bool defaultChecked;
};

TEST(MetaActionInfo, SettersCoupleFieldsOnlyAtTheCall) {
    const QList<Coupling> cases = {
        {"type-2 name then group",
         [](Info& i) {
             // Setting the group later clears this checked name, as a grouped action doesn't keep
             // one.
             i.setDisplayName("On", Info::kDisplay_Checked);
             i.setGroup("G");
         },
         true, "G", "", false},
        {"group then empty type-2 name",
         [](Info& i) {
             // Setting the checked name clears the group, even when the name is empty. The action
             // stays checkable from the group.
             i.setGroup("G");
             i.setDisplayName("", Info::kDisplay_Checked);
         },
         true, "", "", false},
        {"check reversal on then off",
         [](Info& i) {
             // Reversal clears the group, and turning it off again does not bring the group back.
             i.setGroup("G");
             i.setCheckReversed(true);
             i.setCheckReversed(false);
         },
         true, "", "", false},
        {"checked by default then not checkable",
         [](Info& i) {
             // The default check survives, so a description can be checked by default and yet not
             // checkable.
             i.setDefaultChecked(true);
             i.setCheckable(false);
         },
         false, "", "", true},
        {"empty group changes only the group",
         [](Info& i) {
             // An empty group has no side effects: the checked name stays and checkable is not
             // turned on again, as "G" would do.
             i.setDisplayName("On", Info::kDisplay_Checked);
             i.setCheckable(false);
             i.setGroup("");
         },
         false, "", "On", false},
        {"clearing the group keeps checkable",
         [](Info& i) {
             // The group made the description checkable, and removing it does not undo that.
             i.setGroup("G");
             i.setGroup("");
         },
         true, "", "", false},
    };
    for (const Coupling& c : cases) {
        Info info;
        c.steps(info);
        EXPECT_EQ(info.checkable(), c.checkable) << c.what;
        EXPECT_EQ(info.group(), c.group) << c.what;
        EXPECT_EQ(info.displayName(Info::kDisplay_Checked), c.checkedName) << c.what;
        EXPECT_EQ(info.defaultChecked(), c.defaultChecked) << c.what;
    }
}

TEST(MetaActionInfo, HotKeysFromAStandardKeyFollowThePlatform) {
    // The platform theme supplies the standard key bindings, so the variable that selects one is
    // cleared before the application is created.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    TestSupport::EnsureGuiApplication();
    Info info;
    info.setHotKeys(QKeySequence::Copy);
    EXPECT_EQ(info.hotKeys(), QKeySequence::keyBindings(QKeySequence::Copy));
    // Replaces the whole list, so the bindings for Copy are gone and one sequence remains.
    info.setHotKey(QKeySequence("Ctrl+Shift+S"));
    ASSERT_EQ(info.hotKeys().size(), 1);
    EXPECT_EQ(info.hotKeys().first(), QKeySequence("Ctrl+Shift+S"));
}

// The openings of one file from now on, as the kernel reports them.
class FileOpenings {
public:
    // The queue is non-blocking, so that take() returns when no event is waiting instead of
    // hanging. Without a queue the watch is -1 too.
    explicit FileOpenings(const QString& path)
        : m_Queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_Watch(m_Queue >= 0 ? inotify_add_watch(m_Queue, QFile::encodeName(path).constData(), IN_OPEN) : -1) {}
    // Closing the queue also removes its watch.
    ~FileOpenings() {
        if (m_Queue >= 0) ::close(m_Queue);
    }
    // A copy would close the same descriptor a second time.
    FileOpenings(const FileOpenings&) = delete;
    FileOpenings& operator=(const FileOpenings&) = delete;

    bool watching() const { return m_Watch >= 0; }
    // The openings since the last call: the kernel queues each as the file
    // is opened.
    int take() {
        int openings = 0;
        alignas(inotify_event) char buffer[4096];
        // Reads until the queue is empty; a non-blocking read then gives -1, which ends the loop.
        for (ssize_t length; (length = ::read(m_Queue, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel can queue events that were not asked for, such as an overflow notice,
                // so the mask is checked.
                if (event->mask & IN_OPEN) ++openings;
                // Events vary in length: len counts the name bytes that follow the fixed part.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return openings;
    }

private:
    // Declared before m_Watch, because members are initialized in this order and the watch needs
    // the queue.
    int m_Queue;
    int m_Watch;
};

class OemName : public ::testing::Test {
protected:
    void storeOemName(const QVariant& value) {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Brevan", "Client");
        raw.setValue("12.0/OemName", value);
        // Writes the value to disk now, so that it is there for other settings objects and for the
        // case that edits the file itself.
        raw.sync();
    }
    // The placeholder is replaced while the text is being set, so the getter returns the finished
    // text.
    static QString displayed(const QString& text) {
        Info info;
        info.setDisplayName(text, Info::kDisplay_Normal);
        return info.displayName(Info::kDisplay_Normal);
    }

    Meshtide::Test::TempUserHome home;
};

TEST_F(OemName, PlaceholderTakesTheProductName) {
    storeOemName("Acme");
    EXPECT_EQ(displayed("&About {OEM}..."), "&About Acme...");
    EXPECT_EQ(displayed("{OEM}/{OEM}"), "Acme/Acme");
    // The match is case-sensitive.
    EXPECT_EQ(displayed("{oem}"), "{oem}");
    ASSERT_TRUE(QFile::exists(home.settingsFile("Brevan", "Client")));
}

TEST_F(OemName, MissingOrEmptyNameGivesTheFirmsName) {
    EXPECT_EQ(displayed("&About {OEM}..."), "&About Brevan...");
    storeOemName("");
    EXPECT_EQ(displayed("&About {OEM}..."), "&About Brevan...");
}

TEST_F(OemName, ToolTipIsReplacedAloneAndPlainTextsLeaveTheSettingsUnread) {
    storeOemName("Acme");
    Info info;
    info.setDisplayName("About", Info::kDisplay_Normal);
    // The name changes on disk behind the settings' back: a read of the
    // settings from now on opens the file again.
    const QString path = home.settingsFile("Brevan", "Client");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    // Makes sure the replacement below finds something to change; otherwise the case would go on
    // with the old name.
    ASSERT_TRUE(stored.contains("OemName=Acme"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(stored).replace("OemName=Acme", "OemName=Acme Works"));
    file.close();
    // Starts after the case's own reading and writing, so those openings are not counted.
    FileOpenings openings(path);
    ASSERT_TRUE(openings.watching());

    info.setDisplayName("Plain", Info::kDisplay_Disabled);
    info.setToolTipText("Nothing to replace", Info::kDisplay_Normal);
    EXPECT_EQ(openings.take(), 0);

    info.setToolTipText("Leave {OEM}", Info::kDisplay_Disabled);
    // The setter alone opened the file, once, before any text was asked for. The name set without
    // a placeholder is left as it was.
    EXPECT_EQ(openings.take(), 1);
    EXPECT_EQ(info.toolTipText(Info::kDisplay_Disabled), "Leave Acme Works");
    EXPECT_EQ(info.displayName(Info::kDisplay_Normal), "About");
    EXPECT_EQ(info.displayName(Info::kDisplay_Disabled), "Plain");
    EXPECT_TRUE(info.displayName(Info::kDisplay_Checked).isEmpty());
}

TEST(ColorSwatch, IsASunkenFrameAroundTheColour) {
    qunsetenv("QT_QPA_PLATFORMTHEME");
    TestSupport::EnsureGuiApplication();
    TButtonImageSet images;
    MakeColorSwatch(images, QColor(Qt::red));
    ASSERT_FALSE(images.isEmpty());
    const QList<QSize> sizes = images.icon().availableSizes();
    ASSERT_EQ(sizes, QList<QSize>{QSize(16, 16)});
    const QImage swatch = images.icon().pixmap(16, 16).toImage();
    ASSERT_EQ(swatch.size(), QSize(16, 16));
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(swatch.pixelColor(1, 1), QColor("#ff0000"));
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor("#ff0000"));
    // A sunken frame is dark at the top left and light at the bottom right. It is one pixel wide,
    // so (1, 1) already has the swatch's colour.
    EXPECT_EQ(swatch.pixelColor(0, 0).rgb(), palette.dark().color().rgb());
    EXPECT_EQ(swatch.pixelColor(15, 15).rgb(), palette.light().color().rgb());
}

}  // namespace
