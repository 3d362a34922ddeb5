/*
 * Lists the sequencer's MIDI ports and opens them as devices, each through a port of its own that
 * is connected to the chosen one. Two sequencer handles are shared by all devices: one lists ports
 * and sends, the other belongs to the input side, where a single thread reads events and finds the
 * receiver by destination port. The backend and its open devices share the handles, which close
 * when the last of them is gone. The handles open on first use, under the main lock.
 */
#include "Platform/Media/AlsaSeqMidi.h"
#include "Platform/Media/AlsaPcmDevices.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kClientName = "Scorvo";
// How long the input thread waits for events before it looks at its stop flag again.
constexpr int kInputWaitMs = 100;
// Bytes of one decoded message other than system exclusive.
constexpr size_t kDecodeBuffer = 16;

// The client and port numbers are the address a connection is made to; the name is what the user
// sees.
struct PortAddress {
    int client;
    int port;
    std::string name;
};

// The ports whose capabilities include every wanted bit, the sequencer's own system client and ours (the
// clients of both handles) left out.
std::vector<PortAddress> ListPorts(snd_seq_t* seq, snd_seq_t* other, unsigned wanted) {
    std::vector<PortAddress> ports;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq), otherSelf = snd_seq_client_id(other);
    // The query finds the next client above the number set, so -1 starts at client 0; the port
    // query below works the same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Each handle is a sequencer client of its own, so both numbers have to be left out.
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self || id == otherSelf)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            // A port that can be written but not subscribed to is skipped as well, since opening a
            // device makes a subscription.
            if ((snd_seq_port_info_get_capability(port) & wanted) != wanted ||
                (snd_seq_port_info_get_type(port) & SND_SEQ_PORT_TYPE_MIDI_GENERIC) == 0)
                continue;
            ports.push_back({id, snd_seq_port_info_get_port(port), snd_seq_port_info_get_name(port)});
        }
    }
    return ports;
}

constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

std::vector<std::string> NamesOf(const std::vector<PortAddress>& ports) {
    std::vector<std::string> names;
    for (const PortAddress& port : ports)
        names.push_back(port.name);
    return UniqueMidiDeviceNames(names);
}

} // namespace

struct AlsaSeqMidi::Impl {
    // Guards opening, listing, creating and deleting ports, and sending. It is never held together
    // with inputLock, so a deliver function, which runs under inputLock, may send.
    std::mutex lock;
    snd_seq_t* output = nullptr; // enumeration and sending
    snd_seq_t* input = nullptr;  // the input thread's
    bool tried = false;

    // Guards the map and is held during each delivery. A deliver function must therefore not
    // start, stop or destroy an input: the lock is not recursive.
    std::mutex inputLock;
    std::map<int, MidiBackendInput::Deliver> inputs; // by our port number, while started
    std::thread reader;
    std::atomic<bool> reading{false};

    // The reader uses the input handle, so it is joined before the handle closes.
    ~Impl() {
        StopReader();
        if (input)
            snd_seq_close(input);
        if (output)
            snd_seq_close(output);
    }

    // Opens both handles on first use; false when there is no sequencer.
    bool Open() {
        // The result of the first attempt stands: after a failure later calls return false without
        // trying again. The caller holds lock.
        if (tried)
            return output && input;
        tried = true;
        // A machine without a sequencer makes ALSA print its failure; the MIDI set-up says it itself.
        QuietAlsa();
        if (snd_seq_open(&output, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
            output = nullptr;
            // The configuration the failed open read stays cached by the library otherwise.
            snd_config_update_free_global();
            return false;
        }
        // Non-blocking, so that reading an empty queue returns an error and the reader goes back
        // to its stop flag.
        if (snd_seq_open(&input, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
            snd_seq_close(output);
            output = input = nullptr;
            return false;
        }
        snd_seq_set_client_name(output, kClientName);
        snd_seq_set_client_name(input, kClientName);
        return true;
    }

    void StartReader() {
        // The exchange lets only the first of several started inputs create the thread.
        if (reading.exchange(true))
            return;
        reader = std::thread([this] { Read(); });
    }
    void StopReader() {
        if (reading.exchange(false) && reader.joinable())
            reader.join();
    }

    void Read() {
        snd_midi_event_t* decoder = nullptr;
        if (snd_midi_event_new(kDecodeBuffer, &decoder) < 0)
            return;
        // Turns running status off, so that each decoded message begins with its status byte: a
        // second note-on comes out as three bytes, not two.
        snd_midi_event_no_status(decoder, 1);
        const int count = snd_seq_poll_descriptors_count(input, POLLIN);
        std::vector<pollfd> fds(static_cast<size_t>(std::max(count, 1)));
        while (reading) {
            snd_seq_poll_descriptors(input, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
            // A timeout leads back to the loop's test, so an idle reader notices a stop within
            // about kInputWaitMs.
            if (poll(fds.data(), fds.size(), kInputWaitMs) <= 0)
                continue;
            snd_seq_event_t* event = nullptr;
            while (snd_seq_event_input(input, &event) >= 0 && event) {
                uint8_t bytes[kDecodeBuffer];
                const uint8_t* message = bytes;
                long length;
                // System exclusive data has no fixed length and would not fit the decode buffer,
                // so it is delivered straight from the event. Either way the bytes last only for
                // the delivery, and a receiver that needs them later has to copy them.
                if (event->type == SND_SEQ_EVENT_SYSEX) {
                    message = static_cast<const uint8_t*>(event->data.ext.ptr);
                    length = static_cast<long>(event->data.ext.len);
                } else {
                    snd_midi_event_reset_decode(decoder);
                    length = snd_midi_event_decode(decoder, bytes, sizeof bytes, event);
                }
                // Events that have no MIDI byte form decode to an error or nothing and are passed
                // over.
                if (length > 0) {
                    std::lock_guard<std::mutex> hold(inputLock);
                    auto found = inputs.find(event->dest.port);
                    if (found != inputs.end())
                        found->second(message, static_cast<size_t>(length));
                }
                // Goes on only while events already fetched are waiting in the handle's buffer;
                // otherwise poll waits for more.
                if (snd_seq_event_input_pending(input, 0) <= 0)
                    break;
            }
        }
        snd_midi_event_free(decoder);
    }
};

namespace {

class AlsaSeqOutput : public MidiBackendOutput {
public:
    AlsaSeqOutput(std::shared_ptr<AlsaSeqMidi::Impl> impl, int port) : impl(std::move(impl)), port(port) {}
    ~AlsaSeqOutput() override {
        std::lock_guard<std::mutex> hold(impl->lock);
        snd_seq_delete_simple_port(impl->output, port);
    }

    bool Send(const uint8_t* bytes, size_t count) override {
        if (!bytes || count == 0)
            return false;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The event only points at the caller's bytes, which is enough because the direct output
        // below passes them on before Send returns.
        if (bytes[0] == 0xF0) {
            snd_seq_ev_set_sysex(&event, static_cast<unsigned>(count), const_cast<uint8_t*>(bytes));
        } else {
            snd_midi_event_t* encoder = nullptr;
            if (snd_midi_event_new(kDecodeBuffer, &encoder) < 0)
                return false;
            long used = snd_midi_event_encode(encoder, bytes, static_cast<long>(count), &event);
            snd_midi_event_free(encoder);
            // An incomplete message uses bytes but makes no event: 90 3C without a velocity leaves
            // the type at NONE and is refused. The encoder is new for each call, so data bytes
            // without a status byte are refused too.
            if (used <= 0 || event.type == SND_SEQ_EVENT_NONE)
                return false;
        }
        snd_seq_ev_set_source(&event, static_cast<unsigned char>(port));
        // Addressed to the subscribers of our port, which is the connection OpenOutput made, and
        // sent directly, without a queue.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        std::lock_guard<std::mutex> hold(impl->lock);
        return snd_seq_event_output_direct(impl->output, &event) >= 0;
    }

    bool SendLong(const uint8_t* bytes, size_t count, std::function<void()> done) override {
        if (!Send(bytes, count))
            return false;
        // Nothing is kept after Send, so the buffer is given back before returning. When Send
        // fails, done is not called.
        done();
        return true;
    }

    void Reset() override {}

private:
    std::shared_ptr<AlsaSeqMidi::Impl> impl;
    int port;
};

class AlsaSeqInput : public MidiBackendInput {
public:
    AlsaSeqInput(std::shared_ptr<AlsaSeqMidi::Impl> impl, int port, Deliver deliver)
        : impl(std::move(impl)), port(port), deliver(std::move(deliver)) {}
    ~AlsaSeqInput() override {
        // Deliveries end before the port goes. Stop has released inputLock by the time the main
        // lock is taken.
        Stop();
        std::lock_guard<std::mutex> hold(impl->lock);
        snd_seq_delete_simple_port(impl->input, port);
    }
    bool Start() override {
        std::lock_guard<std::mutex> hold(impl->inputLock);
        // Entered before the reader starts, so the first events already find their receiver.
        impl->inputs[port] = deliver;
        impl->StartReader();
        return true;
    }
    void Stop() override {
        // The reader delivers under this lock: once it is taken and the entry gone, nothing more arrives.
        std::lock_guard<std::mutex> hold(impl->inputLock);
        // The reader runs on, for the other inputs.
        impl->inputs.erase(port);
    }

private:
    std::shared_ptr<AlsaSeqMidi::Impl> impl;
    int port;
    Deliver deliver;
};

} // namespace

AlsaSeqMidi::AlsaSeqMidi() : impl(std::make_shared<Impl>()) {}

AlsaSeqMidi::~AlsaSeqMidi() {
    // Open devices may keep the shared state alive after this object, so the reader is stopped
    // here and not left to that state's destructor.
    impl->StopReader();
}

bool AlsaSeqMidi::Available() {
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->Open();
}

std::vector<std::string> AlsaSeqMidi::OutputNames() {
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->Open() ? NamesOf(ListPorts(impl->output, impl->input, kWritable)) : std::vector<std::string>{};
}

std::vector<std::string> AlsaSeqMidi::InputNames() {
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->Open() ? NamesOf(ListPorts(impl->output, impl->input, kReadable)) : std::vector<std::string>{};
}

std::unique_ptr<MidiBackendOutput> AlsaSeqMidi::OpenOutput(size_t index) {
    std::lock_guard<std::mutex> hold(impl->lock);
    if (!impl->Open())
        return nullptr;
    // Listed afresh, so the index is checked against the ports present now.
    std::vector<PortAddress> ports = ListPorts(impl->output, impl->input, kWritable);
    if (index >= ports.size())
        return nullptr;
    // The capabilities mirror those searched for: our port is the source, which the connected port
    // reads from.
    int port = snd_seq_create_simple_port(impl->output, ports[index].name.c_str(), kReadable,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
        return nullptr;
    if (snd_seq_connect_to(impl->output, port, ports[index].client, ports[index].port) < 0) {
        // A port left behind would stay on the shared handle, with no device object to delete it.
        snd_seq_delete_simple_port(impl->output, port);
        return nullptr;
    }
    return std::make_unique<AlsaSeqOutput>(impl, port);
}

std::unique_ptr<MidiBackendInput> AlsaSeqMidi::OpenInput(size_t index, MidiBackendInput::Deliver deliver) {
    std::lock_guard<std::mutex> hold(impl->lock);
    if (!impl->Open() || !deliver)
        return nullptr;
    std::vector<PortAddress> ports = ListPorts(impl->output, impl->input, kReadable);
    if (index >= ports.size())
        return nullptr;
    // Here our port is the destination, so it is writable, and it is created on the input handle,
    // whose events the reader receives.
    int port = snd_seq_create_simple_port(impl->input, ports[index].name.c_str(), kWritable,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
        return nullptr;
    if (snd_seq_connect_from(impl->input, port, ports[index].client, ports[index].port) < 0) {
        snd_seq_delete_simple_port(impl->input, port);
        return nullptr;
    }
    return std::make_unique<AlsaSeqInput>(impl, port, std::move(deliver));
}
