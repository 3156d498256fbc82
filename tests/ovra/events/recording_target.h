#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/events/object.h"

namespace EventsTest {

// Every call the targets received, in order, as "name" or "name:argument".
inline std::vector<std::string> calls;

// A slot target that records its calls; the hook lets a slot act on the
// emission that is running it.
struct Target : Ovra::Events::Object {
    explicit Target(std::string name) : name(std::move(name)) {}

    void onEvent() {
        calls.push_back(name);
        if (hook) hook();
    }
    void onValue(int value) { calls.push_back(name + ":" + std::to_string(value)); }
    void onOther(int) {}
    void onText(const std::string& text) { calls.push_back(name + ":" + text); }
    void onPair(int a, std::string b) { calls.push_back(name + ":" + std::to_string(a) + b); }
    void onFlag(bool& flag) { flag = true; }
    void onHolder(std::shared_ptr<Target>) { calls.push_back(name); }

    std::string name;
    std::function<void()> hook;
};

}  // namespace EventsTest
