/*
 * Exercises notifiers that read a named QObject property, repeat its change signal and let an
 * installed function replace the reading, and then a functor that runs a function at once and
 * again on a signal. Watched supplies the properties, and signal spies, property setters and a log
 * capture observe the results. A notifier can take another notifier as its source, in which case
 * it reads from the object that one currently gives. The moc include at the end is needed because
 * Watched declares Q_OBJECT inside a .cpp file.
 */
#include <QObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/log_capture.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/property_notifier_11.h"

namespace {

using Corlen::Utils::PropertyNotifier;
using Utils::PropertyNotifier11;

// An object with the kinds of properties the notifiers watch.
class Watched : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(QObject* child READ child WRITE setChild NOTIFY childChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    bool on() const { return m_On; }
    // The setters emit even when the value stays the same, so one call is one notification and the
    // tests can count exactly.
    void setOn(bool on) {
        m_On = on;
        emit onChanged();
    }
    QObject* child() const { return m_Child; }
    void setChild(QObject* child) {
        m_Child = child;
        emit childChanged();
    }
    QString name() const { return m_Name; }
    void setName(const QString& name) {
        m_Name = name;
        emit nameChanged();
    }

signals:
    void onChanged();
    void childChanged();
    void nameChanged();

private:
    bool m_On = false;
    QObject* m_Child = nullptr;
    QString m_Name;
};

TEST(PropertyNotifier11Test, WithoutTransformsReportsTheCoreValues) {
    Watched watched;
    Watched child;
    watched.setOn(true);
    watched.setChild(&child);
    PropertyNotifier11 on(&watched, "on", QMetaType::Bool, nullptr);
    PropertyNotifier11 object(&watched, "child", QMetaType::QObjectStar, nullptr);
    EXPECT_TRUE(on.getAsBool());
    EXPECT_EQ(on.getAsVariant(), QVariant(true));
    EXPECT_EQ(object.getAsObject(), &child);
    // An object property also reads as a bool; with a child set it is true.
    EXPECT_TRUE(object.getAsBool());
}

TEST(PropertyNotifier11Test, ABoolTransformDecidesTheReadingAndTheSignal) {
    Watched watched;
    PropertyNotifier11 notifier(&watched, "on", QMetaType::Bool, nullptr);
    // The function captures this variable by reference, so the test can change the answer later
    // without installing a new function.
    bool answer = true;
    notifier.setBoolTransformFunction([&answer] { return answer; });
    QSignalSpy changed(&notifier, QOverload<bool>::of(&PropertyNotifier::changed));
    EXPECT_TRUE(notifier.getAsBool());

    // The answer turns false before the property turns true, so the signal's argument shows which
    // of the two was reported: it must be the function's false.
    answer = false;
    watched.setOn(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(notifier.getAsBool());

    // An empty function removes the transform. The reading falls back to the property, which has
    // been true since the setOn call above.
    notifier.setBoolTransformFunction({});
    EXPECT_TRUE(notifier.getAsBool());
}

TEST(PropertyNotifier11Test, AChainedNotifierFollowsTheObjectTransform) {
    Watched outer;
    Watched real;
    Watched substitute;
    real.setName(QStringLiteral("real"));
    substitute.setName(QStringLiteral("substitute"));
    outer.setChild(&real);

    auto* parent = new PropertyNotifier11(&outer, "child", QMetaType::QObjectStar, nullptr);
    // Only the parent is held here. The name notifier becomes its QObject child and is deleted
    // with it, so it must not get an owner of its own.
    std::unique_ptr<PropertyNotifier11> owner(parent);
    parent->setObjectTransformFunction([&substitute]() -> QObject* { return &substitute; });
    auto* name = new PropertyNotifier11(parent, "name", QMetaType::QString);
    EXPECT_EQ(name->parent(), parent);
    EXPECT_EQ(name->getAsString(), QStringLiteral("substitute"));

    QObject target;
    Corlen::Utils::PropertySetter setter(&target, "copy", name);
    outer.setChild(nullptr);  // the parent emits, the transform still answers
    // This change comes from the substitute, so the copy on the target is updated only if the
    // chained notifier listens to that object and not to the real child.
    substitute.setName(QStringLiteral("renamed"));
    EXPECT_EQ(name->getAsString(), QStringLiteral("renamed"));
    EXPECT_EQ(target.property("copy").toString(), QStringLiteral("renamed"));
    real.setName(QStringLiteral("ignored"));
    EXPECT_EQ(name->getAsString(), QStringLiteral("renamed"));
}

// A core notifier whose variant reading is transformed: the signals and a
// setter's copy see the transformed value too.
class Doubling : public PropertyNotifier {
public:
    using PropertyNotifier::PropertyNotifier;
    // Overrides just the variant getter; "ab" reads as "abab".
    QVariant getAsVariant() const override {
        return PropertyNotifier::getAsVariant().toString().repeated(2);
    }
};

TEST(PropertyNotifier11Test, TheCoreReadsItsValueOnlyThroughItsGetters) {
    Watched watched;
    Doubling notifier(&watched, "name", QMetaType::QString);
    QSignalSpy strings(&notifier, QOverload<QString>::of(&PropertyNotifier::changed));
    QSignalSpy variants(&notifier, QOverload<QVariant>::of(&PropertyNotifier::changed));
    QObject target;
    Corlen::Utils::PropertySetter setter(&target, "copy", &notifier);

    watched.setName(QStringLiteral("ab"));
    // getAsString is not overridden, yet it must give the doubled text, as must both signal
    // overloads and the setter's copy. A core path that read the property directly would yield
    // "ab".
    EXPECT_EQ(notifier.getAsString(), QStringLiteral("abab"));
    ASSERT_EQ(strings.count(), 1);
    EXPECT_EQ(strings.at(0).at(0).toString(), QStringLiteral("abab"));
    EXPECT_EQ(variants.at(0).at(0).value<QVariant>().toString(), QStringLiteral("abab"));
    EXPECT_EQ(target.property("copy").toString(), QStringLiteral("abab"));
}

TEST(FunctorTest, ConnectAndExecRunsAtOnceAndOnEveryEmission) {
    Watched sender;
    auto parent = std::make_unique<QObject>();
    int runs = 0;
    Utils::Functor* functor = Utils::Functor::connectAndExec([&runs] { ++runs; }, parent.get(),
                                                             &sender, SIGNAL(nameChanged()));
    EXPECT_EQ(functor->parent(), parent.get());
    EXPECT_EQ(runs, 1);
    sender.setName(QStringLiteral("a"));
    sender.setName(QStringLiteral("b"));
    // One run at connection and two for the emissions make three.
    EXPECT_EQ(runs, 3);
    // The functor is a child of this object and goes with it, which ends the connection; the next
    // setName must leave the count at three.
    parent.reset();
    sender.setName(QStringLiteral("c"));
    EXPECT_EQ(runs, 3);
}

TEST(FunctorTest, FailuresAreLoggedAndTheFunctionStillRuns) {
    Ovra::Test::LogCapture log;
    Watched sender;
    int runs = 0;
    // With a null parent nobody else deletes the functor, so the test has to own the returned
    // pointer.
    std::unique_ptr<Utils::Functor> orphan(Utils::Functor::connectAndExec(
        [&runs] { ++runs; }, nullptr, &sender, SIGNAL(nameChanged())));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(log.count("parent failed"), 1u);
    sender.setName(QStringLiteral("a"));
    // The failed parenting is logged but does not stop the connection, so the emission adds a
    // second run.
    EXPECT_EQ(runs, 2);

    QObject parent;
    // The signal does not exist, so the connection fails and is logged, but the immediate run
    // still takes the count from 2 to 3.
    Utils::Functor::connectAndExec([&runs] { ++runs; }, &parent, &sender, SIGNAL(noSuchSignal()));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(log.count("___connect4_check___ failed"), 1u);
}

}  // namespace

#include "property_notifier_11_test.moc"
