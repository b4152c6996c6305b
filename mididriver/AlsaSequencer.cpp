/*
 * Wraps one ALSA sequencer client and its single port. open() has to succeed before createPort()
 * can do anything; without a client or a port, send() drops its event. hasPort_ remembers whether
 * the port exists, so a second createPort() or deletePort() changes nothing.
 */
#include "Sequencer.h"

namespace kpm::mididriver
{
AlsaSequencer::~AlsaSequencer()
{
    // The port goes first, since deleting it needs the client still open.
    deletePort();
    if (seq_ != nullptr)
        snd_seq_close(seq_);
}

bool AlsaSequencer::open(std::string& error)
{
    const int result = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0);
    if (result < 0)
    {
        seq_ = nullptr;
        error = snd_strerror(result);
        return false;
    }
    snd_seq_set_client_name(seq_, clientName);
    return true;
}

int AlsaSequencer::client() const { return seq_ == nullptr ? -1 : snd_seq_client_id(seq_); }

bool AlsaSequencer::createPort()
{
    if (seq_ == nullptr)
        return false;
    if (hasPort_)
        return true;

    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    snd_seq_port_info_set_name(info, portName);
    snd_seq_port_info_set_capability(info, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    snd_seq_port_info_set_type(info,
                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT);
    // The number is given, so the port comes back as the same port.
    snd_seq_port_info_set_port(info, portNumber);
    snd_seq_port_info_set_port_specified(info, 1);
    // ALSA answers 0 on success, so a failed creation leaves hasPort_ false and the next call
    // tries again.
    hasPort_ = snd_seq_create_port(seq_, info) == 0;
    return hasPort_;
}

void AlsaSequencer::deletePort()
{
    if (seq_ != nullptr && hasPort_)
        snd_seq_delete_port(seq_, portNumber);
    hasPort_ = false;
}

void AlsaSequencer::send(snd_seq_event_t& event)
{
    if (seq_ == nullptr || !hasPort_)
        return;
    snd_seq_ev_set_source(&event, portNumber);
    // Addressed to whoever subscribed, and unscheduled: no queue holds the event back.
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_event_output_direct(seq_, &event);
}
} // namespace kpm::mididriver
