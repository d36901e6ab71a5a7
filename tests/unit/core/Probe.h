/*
 * Lets a test check the order in which a world calls its components. Probes given the same journal
 * append to one list, so the order of its lines is the order of the hooks across objects, and a
 * test compares the joined text with what it expects.
 */
#pragma once
// A component that records each hook it receives, for lifecycle tests.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* hook) { lines.push_back(who + "." + hook); }
    // The recorded lines, space separated.
    std::string Text() const {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void Clear() { lines.clear(); }
};

class Probe : public engine::Component {
public:
    Probe(Journal& journal, std::string who, int startOrder = 0)
        : _journal(&journal), _who(std::move(who)), _order(startOrder) {}
    int StartOrder() const override { return _order; }
    void Awake() override { _journal->Add(_who, "Awake"); if (onAwake) onAwake(); }
    void Start() override { _journal->Add(_who, "Start"); if (onStart) onStart(); }
    void OnEnable() override { _journal->Add(_who, "OnEnable"); }
    void OnDisable() override { _journal->Add(_who, "OnDisable"); }
    void OnDestroy() override { _journal->Add(_who, "OnDestroy"); }
    void Update() override { _journal->Add(_who, "Update"); if (onUpdate) onUpdate(); }
    using engine::Component::DefineCall;

    // Optional: an empty one is skipped. They run after the journal line is added, so whatever
    // they set off is recorded behind the hook itself.
    std::function<void()> onAwake, onStart, onUpdate;

private:
    // Not owned. The journal must outlive the probe, whose OnDisable and OnDestroy write to it
    // during removal.
    Journal* _journal;
    std::string _who;
    int _order;
};

}  // namespace test
