#pragma once

#include "ovra/presence/record.h"

namespace Ovra {
class Bytes;
class Date2;
namespace Xml {
class Element;
}

namespace Presence {

// A data-model person: willingness, activity, mood, avatar and the like.
// A handle over a record that every copy shares.
class Person {
public:
    struct PersonData;

    Person();
    Person(const Person& other);
    Person& operator=(const Person& other);
    ~Person();

    bool Initialize();
    bool Initialize(const Xml::Element& element);
    Bytes generateId();

    void setId(const Bytes& id);
    // Willingness "open" or "closed".
    void setStatus(bool open);
    // Open willingness for this many seconds from now; 0 clears the time only.
    void setUntil(unsigned int seconds);
    void setActivity(const Bytes& activity);
    void setMood(const Bytes& mood);
    void setUserInput(const Bytes& userInput);
    void setDisplayName(const Bytes& displayName);
    void setNote(const Bytes& note);
    void setHomepage(const Bytes& homepage);
    void setAvatarLocation(const Bytes& location, const Bytes& etag);
    void setAvatarLocationStandard(const Bytes& location, const Bytes& etag);

    Bytes Id() const;
    Bytes Note() const;
    Bytes Homepage() const;
    Bytes Mood() const;
    Bytes UserInput() const;
    Bytes DisplayName() const;
    Bytes Activity() const;
    // The status icon, else the standard icon, with its etag.
    Bytes AvatarLocation(Bytes& etag) const;
    bool Status() const;
    bool hasStatus() const;
    // Seconds left until the willingness time, 0 once it has passed.
    unsigned int Until() const;
    bool hasUntil() const;
    Date2 Timestamp() const;
    bool isNull() const;

    operator Xml::Element() const;

private:
    Detail::RecordRef<PersonData> m_Data;
};

}  // namespace Presence
}  // namespace Ovra
