/*
 * Simulates a MIDI system in memory: outputs keep what they are sent, and inputs pass on what Feed
 * gives them. LoopbackMidi and the ports it opens share one State, in which a port finds its
 * device by index. The State's lock guards the device lists, and done and deliver calls run only
 * after it is let go, so that they can use the devices again. Where both mutexes are needed,
 * delivering is taken before lock; the opposite order could deadlock.
 */
#include "Platform/Media/LoopbackMidi.h"

#include "Platform/Media/MmTimer.h"

#include <deque>

// Owned jointly by the LoopbackMidi and its opened ports, so a port can outlive the LoopbackMidi.
// Devices are added but never removed, so an index stays valid; a reference lasts only while the
// lock is held, because adding a device may move the vector's elements.
struct LoopbackMidi::State {
    struct Held {
        std::vector<uint8_t> bytes;
        std::function<void()> done;
    };
    struct Output {
        std::string name;
        std::vector<Message> received;
        bool hold = false;
        bool open = false;
        std::deque<Held> held;
    };
    struct Input {
        std::string name;
        bool open = false;
        bool started = false;
        MidiBackendInput::Deliver deliver;
    };

    mutable std::mutex lock;
    std::vector<Output> outputs;
    std::vector<Input> inputs;
    bool available = true;
    // Held while an input delivers, so that Stop returns only after a delivery under way has ended.
    std::mutex delivering;

    // The caller holds lock and has checked the index. The time is taken here, so a held message
    // carries the time of its release, not of its sending.
    void Record(size_t output, const uint8_t* bytes, size_t count) {
        outputs[output].received.push_back({std::vector<uint8_t>(bytes, bytes + count), timeGetTime()});
    }
};

namespace {

class LoopbackOutput : public MidiBackendOutput {
public:
    LoopbackOutput(std::shared_ptr<LoopbackMidi::State> state, size_t index) : state(std::move(state)), index(index) {}
    ~LoopbackOutput() override {
        // Comes before the guard because Reset takes the same lock. Messages still held get their
        // done call while the output counts as open.
        Reset();
        std::lock_guard<std::mutex> hold(state->lock);
        state->outputs[index].open = false;
    }
    // Short messages ignore hold, so one sent now is recorded ahead of long ones still held.
    bool Send(const uint8_t* bytes, size_t count) override {
        if (!bytes || count == 0)
            return false;
        std::lock_guard<std::mutex> hold(state->lock);
        state->Record(index, bytes, count);
        return true;
    }
    // On true, done has run on this thread, or waits for ReleaseLongMessages or Reset; on false it
    // is not called. It must hold a function, as calling an empty one throws.
    bool SendLong(const uint8_t* bytes, size_t count, std::function<void()> done) override {
        if (!bytes || count == 0)
            return false;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            auto& output = state->outputs[index];
            if (output.hold) {
                output.held.push_back({std::vector<uint8_t>(bytes, bytes + count), std::move(done)});
                return true;
            }
            state->Record(index, bytes, count);
        }
        // Called with the lock released, since done may send the next message and would otherwise
        // block on it.
        done();
        return true;
    }
    void Reset() override {
        std::deque<LoopbackMidi::State::Held> given;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            // Emptying the queue under the lock means that a release at the same moment cannot
            // finish a message twice.
            given.swap(state->outputs[index].held);
        }
        // A reset gives the messages back unsent.
        for (auto& message : given)
            message.done();
    }

private:
    std::shared_ptr<LoopbackMidi::State> state;
    size_t index;
};

class LoopbackInput : public MidiBackendInput {
public:
    LoopbackInput(std::shared_ptr<LoopbackMidi::State> state, size_t index) : state(std::move(state)), index(index) {}
    ~LoopbackInput() override {
        Stop();
        std::lock_guard<std::mutex> hold(state->lock);
        state->inputs[index].open = false;
        state->inputs[index].deliver = nullptr;
    }
    bool Start() override {
        std::lock_guard<std::mutex> hold(state->lock);
        state->inputs[index].started = true;
        return true;
    }
    void Stop() override {
        // Waits for a Feed under way on another thread. A deliver call must not stop its own
        // input: its thread already holds this mutex.
        std::lock_guard<std::mutex> delivering(state->delivering);
        std::lock_guard<std::mutex> hold(state->lock);
        state->inputs[index].started = false;
    }

private:
    std::shared_ptr<LoopbackMidi::State> state;
    size_t index;
};

} // namespace

LoopbackMidi::LoopbackMidi() : state(std::make_shared<State>()) {}
LoopbackMidi::~LoopbackMidi() = default;

size_t LoopbackMidi::AddOutput(const std::string& name) {
    std::lock_guard<std::mutex> hold(state->lock);
    state->outputs.emplace_back().name = name;
    return state->outputs.size() - 1;
}

size_t LoopbackMidi::AddInput(const std::string& name) {
    std::lock_guard<std::mutex> hold(state->lock);
    state->inputs.emplace_back().name = name;
    return state->inputs.size() - 1;
}

std::vector<LoopbackMidi::Message> LoopbackMidi::Received(size_t output) const {
    std::lock_guard<std::mutex> hold(state->lock);
    return output < state->outputs.size() ? state->outputs[output].received : std::vector<Message>{};
}

// Turning the hold off releases nothing: messages already held keep waiting, while new ones go
// straight through.
void LoopbackMidi::HoldLongMessages(size_t output, bool on) {
    std::lock_guard<std::mutex> hold(state->lock);
    if (output < state->outputs.size())
        state->outputs[output].hold = on;
}

void LoopbackMidi::ReleaseLongMessages(size_t output) {
    std::deque<State::Held> given;
    {
        std::lock_guard<std::mutex> hold(state->lock);
        if (output >= state->outputs.size())
            return;
        given.swap(state->outputs[output].held);
        // Recorded in one locked pass, so no message sent meanwhile lands between them.
        for (auto& message : given)
            state->Record(output, message.bytes.data(), message.bytes.size());
    }
    for (auto& message : given)
        message.done();
}

bool LoopbackMidi::IsOutputOpen(size_t output) const {
    std::lock_guard<std::mutex> hold(state->lock);
    return output < state->outputs.size() && state->outputs[output].open;
}

bool LoopbackMidi::Feed(size_t input, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> delivering(state->delivering);
    MidiBackendInput::Deliver deliver;
    {
        std::lock_guard<std::mutex> hold(state->lock);
        if (input >= state->inputs.size() || !state->inputs[input].started || bytes.empty())
            return false;
        // Copied so that the call below runs without lock; closing the input clears the original.
        deliver = state->inputs[input].deliver;
    }
    deliver(bytes.data(), bytes.size());
    return true;
}

void LoopbackMidi::SetAvailable(bool available) {
    std::lock_guard<std::mutex> hold(state->lock);
    state->available = available;
}

bool LoopbackMidi::Available() {
    std::lock_guard<std::mutex> hold(state->lock);
    return state->available;
}

std::vector<std::string> LoopbackMidi::OutputNames() {
    std::lock_guard<std::mutex> hold(state->lock);
    std::vector<std::string> names;
    if (!state->available)
        return names;
    for (const auto& output : state->outputs)
        names.push_back(output.name);
    return UniqueMidiDeviceNames(names);
}

std::vector<std::string> LoopbackMidi::InputNames() {
    std::lock_guard<std::mutex> hold(state->lock);
    std::vector<std::string> names;
    if (!state->available)
        return names;
    for (const auto& input : state->inputs)
        names.push_back(input.name);
    return UniqueMidiDeviceNames(names);
}

// One holder at a time: null for an unknown index or an output already open, until the earlier
// port is destroyed.
std::unique_ptr<MidiBackendOutput> LoopbackMidi::OpenOutput(size_t index) {
    std::lock_guard<std::mutex> hold(state->lock);
    if (index >= state->outputs.size() || state->outputs[index].open)
        return nullptr;
    state->outputs[index].open = true;
    return std::make_unique<LoopbackOutput>(state, index);
}

// The input starts out stopped, so Feed returns false until Start is called on it.
std::unique_ptr<MidiBackendInput> LoopbackMidi::OpenInput(size_t index, MidiBackendInput::Deliver deliver) {
    std::lock_guard<std::mutex> hold(state->lock);
    if (index >= state->inputs.size() || !deliver || state->inputs[index].open)
        return nullptr;
    state->inputs[index].open = true;
    state->inputs[index].deliver = std::move(deliver);
    return std::make_unique<LoopbackInput>(state, index);
}
