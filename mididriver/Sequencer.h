#pragma once

#include <alsa/asoundlib.h>

#include <string>

// The driver's ALSA sequencer client as the device manager uses it: one port
// that exists while an interface is present, and events sent from it.
namespace kpm::mididriver
{
inline const char* const clientName = "Ovix Q7vK3.8v MIDI";
inline const char* const portName = "Ovix Q7vK3.8v MIDI";
constexpr int portNumber = 0;

class Sequencer
{
public:
    virtual ~Sequencer() = default;
    // Port 0, named as the client: readable and subscribable, one source and
    // no destination. Creating it again gives the same name and number.
    virtual bool createPort() = 0;
    virtual void deletePort() = 0;
    // Sends the event from the port, direct to its subscribers. The event's
    // data (a SysEx's bytes included) is only valid during the call.
    virtual void send(snd_seq_event_t& event) = 0;
};

// The real client. open() fails without a sequencer device.
class AlsaSequencer final : public Sequencer
{
public:
    ~AlsaSequencer() override;
    bool open(std::string& error);
    int client() const;

    bool createPort() override;
    void deletePort() override;
    void send(snd_seq_event_t& event) override;

private:
    snd_seq_t* seq_ = nullptr;
    bool hasPort_ = false;
};
} // namespace kpm::mididriver
