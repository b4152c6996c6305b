// kpm-devsim: plays one of the suite's audio interfaces on this machine.
// Starting it plugs the interface in, ending it unplugs it.
//
//   kpm-devsim [--model first|second] [--serial S] [--script FILE]
//
// The endpoint folder is the one the plug-in watches ($KPM_DEVICE_DIR, ...).
// Lines from the script, then from standard input, make the interface report:
//   switch N on|off|V   foot switch N (the first interface has switch 1 only)
//   pedal V             expression pedal, 0..127
//   pedal-switch on|off the second interface's pedal switch
//   state I V           device state I (0..3) changed to V
//   raw V               raw pedal value, 0..16383
//   calibration ng      the next maximum calibration step fails
//   wait MS             pause (scripts)
//   quit                unplug and end (as does end of input)
// Standard output gets one line per command received, such as "LED 3 on" or
// "analog mute off", after "plugged <path>" once the interface can be found.
#include "DeviceEndpoint.h"
#include "DeviceIds.h"
#include "DevioEndpoints.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using kpm::devio::kManufacturerId;
using Bytes = std::vector<std::uint8_t>;

// The handler does nothing but set this flag, as little else may be done in a signal handler; the
// loop in main tests it on each turn and leaves by the normal way out.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// Splits the data range 0..127 in the middle: 63 is off, 64 is on.
const char* onOff(std::uint8_t value) { return value >= 64 ? "on" : "off"; }

// The simulated interface, fed from two sides: host messages arrive in onMessage and are passed to
// command, while script and input lines arrive in line. Both answer through report, which adds the
// frame, and send. What the hosts ask for is printed to standard output; complaints about input
// lines go to standard error, so they don't mix with the command log.
class Interface final : public kpm::devio::DeviceEndpoint::Handler
{
public:
    Interface(kpm::devio::DeviceEndpoint& endpoint, std::uint8_t model)
        : endpoint_(endpoint)
        , model_(model)
    {
    }

    void onMessage(const std::uint8_t* b, std::size_t n) override
    {
        // The standard MIDI identity request. It is compared first because it does not carry the
        // manufacturer's frame that the check below demands.
        static const std::uint8_t identityRequest[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        if (n == sizeof identityRequest && std::memcmp(b, identityRequest, n) == 0)
        {
            print("identity request");
            // The 1, 0, 2 before the closing byte also appear in the answer to the version request
            // in command(), so the two have to be changed together.
            send({0xF0, 0x7E, 0x7F, 0x06, 0x02, kManufacturerId, model_, 0x00, 0x01, 0x00, 0x00, 1, 0, 2, 0xF7});
            return;
        }
        // Shortest valid message: F0, manufacturer, 7F, model, command, F7, which is six bytes.
        // Testing the length first keeps the indexed reads inside the buffer.
        if (n < 6 || b[0] != 0xF0 || b[1] != kManufacturerId || b[2] != 0x7F || b[n - 1] != 0xF7)
        {
            print("unknown message");
            return;
        }
        if (b[3] != model_)
        {
            print("message for model " + std::to_string(b[3]));
            return;
        }
        // Arguments lie between the command and the closing F7. An LED message of 8 bytes has 8 -
        // 6 = 2 of them, the LED's number and its value.
        command(b[4], b + 5, n - 6);
    }

    void onEventMask(std::uint32_t mask) override { print("event mask " + std::to_string(mask)); }
    std::string infoText() override
    {
        return model_ == kpm::devio::kModelFirst ? "KPM interface 1" : "KPM interface 2";
    }
    std::uint16_t infoNumber() override { return 0x0102; }

    // One line of input; false for "quit".
    bool line(const std::string& text)
    {
        // Each branch reads its arguments inside its condition, after the word has matched. A
        // missing number or a pedal switch on the first model therefore fails the condition and
        // falls through to "not understood", which does not end the program.
        std::istringstream in(text);
        std::string word, arg;
        long value = 0;
        in >> word;
        if (word.empty() || word[0] == '#')
            return true;
        if (word == "quit")
            return false;
        // Capped at 60000 ms. The pause blocks the loop in main, so the endpoint is not served
        // until it is over.
        if (word == "wait" && in >> value)
            usleep(static_cast<useconds_t>(std::max(0L, std::min(value, 60000L)) * 1000));
        else if (word == "switch" && in >> value >> arg)
            footSwitch(static_cast<int>(value), level(arg));
        else if (word == "pedal" && in >> value)
            report(model_ == kpm::devio::kModelFirst ? 0x21 : 0x26, {data(value)});
        else if (word == "pedal-switch" && in >> arg && model_ == kpm::devio::kModelSecond)
            report(0x25, {level(arg)});
        else if (word == "state" && in >> value && value >= 0 && value <= 3)
        {
            long state = 0;
            if (in >> state)
                report(static_cast<std::uint8_t>(0x30 + value), {data(state)});
        }
        else if (word == "raw" && in >> value)
        {
            // The raw value has 14 bits and goes out as two 7-bit halves, high one first, because
            // data bytes inside a MIDI system exclusive message must stay below 0x80: 1000 becomes
            // 7 and 104, as 7 * 128 + 104 = 1000.
            value = std::max(0L, std::min(value, 16383L));
            report(0x3E, {static_cast<std::uint8_t>(value >> 7), static_cast<std::uint8_t>(value & 0x7F)});
        }
        else if (word == "calibration" && in >> arg && arg == "ng")
            failNextMax_ = true;
        else
            std::fprintf(stderr, "kpm-devsim: not understood: %s\n", text.c_str());
        return true;
    }

private:
    // Clamps instead of refusing, so 200 goes out as 127 and -5 as 0; a larger byte would break
    // the message frame.
    static std::uint8_t data(long value) { return static_cast<std::uint8_t>(std::max(0L, std::min(value, 127L))); }
    static std::uint8_t level(const std::string& arg)
    {
        if (arg == "on")
            return 127;
        if (arg == "off")
            return 0;
        return data(std::atol(arg.c_str()));
    }

    void footSwitch(int number, std::uint8_t value)
    {
        // The first interface uses 0x20 for its switch and 0x21 for the pedal. The second has
        // switches 1 to 5 on 0x20 to 0x24, its pedal switch on 0x25 and the pedal on 0x26, so a
        // switch number out of range would be reported as another control.
        const int count = model_ == kpm::devio::kModelFirst ? 1 : 5;
        if (number < 1 || number > count)
        {
            std::fprintf(stderr, "kpm-devsim: no switch %d\n", number);
            return;
        }
        report(static_cast<std::uint8_t>(0x20 + number - 1), {value});
    }

    void command(std::uint8_t cmd, const std::uint8_t* args, std::size_t count)
    {
        // An argument the host left out reads as 0, so a short message never reads past its end: a
        // mute without a value prints "off".
        auto arg = [&](std::size_t i) -> std::uint8_t { return i < count ? args[i] : 0; };
        switch (cmd)
        {
        case 0x7D:
            print("version request");
            report(0x7E, {1, 0, 2});
            break;
        case 0x7B:
            print("initial information request");
            // The answer differs in length: the first model sends six values, the second five,
            // without the one for the foot switch.
            if (model_ == kpm::devio::kModelFirst)
                report(0x7C, {3, 1, 0, 0, 0, 0}); // states, pedal, foot switch, state 3
            else
                report(0x7C, {3, 1, 0, 0, 0}); // states, pedal, state 3
            break;
        case 0x3A:
            print(std::string("analog mute ") + onOff(arg(0)));
            break;
        case 0x3B:
            print(std::string("AF mute ") + onOff(arg(0)));
            break;
        case 0x3C:
            // The mode is printed but not kept; line() sends "pedal" and "raw" reports whichever
            // mode the host chose.
            print("pedal raw mode on");
            break;
        case 0x3D:
            print("pedal raw mode off");
            break;
        case 0x61:
            print("LED " + std::to_string(arg(0)) + " " + onOff(arg(1)));
            break;
        case 0x68:
            print("calibration start");
            break;
        case 0x69:
            print("calibration min");
            report(0x6B, {});
            break;
        case 0x6A:
            print("calibration max");
            // "calibration ng" turns this one answer from 0x6C into 0x6D. The flag is cleared
            // right after, so a second try succeeds.
            report(failNextMax_ ? 0x6D : 0x6C, {});
            failNextMax_ = false;
            break;
        case 0x6E:
            print("calibration exit");
            break;
        default:
            print("command " + std::to_string(cmd));
            break;
        }
    }

    // Builds the same frame that onMessage expects. Switch 3 on at the second model gives F0,
    // manufacturer, 7F, model, 22, 7F, F7. Arguments have to be below 0x80 already; nothing is
    // masked here.
    void report(std::uint8_t cmd, const Bytes& args)
    {
        Bytes out = {0xF0, kManufacturerId, 0x7F, model_, cmd};
        out.insert(out.end(), args.begin(), args.end());
        out.push_back(0xF7);
        send(out);
    }

    void send(const Bytes& bytes) { endpoint_.report(bytes.data(), bytes.size()); }

    static void print(const std::string& text)
    {
        std::fputs((text + "\n").c_str(), stdout);
        // Into a pipe, standard output is buffered in blocks, so without the flush a program
        // waiting for a line would not see it in time.
        std::fflush(stdout);
    }

    // Not owned; main declares the endpoint before the device, so it outlives this reference.
    kpm::devio::DeviceEndpoint& endpoint_;
    const std::uint8_t model_;
    bool failNextMax_ = false;
};

int usage()
{
    std::fprintf(stderr, "usage: kpm-devsim [--model first|second] [--serial S] [--script FILE]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint8_t model = kpm::devio::kModelFirst;
    std::string serial = "sim1";
    std::string script;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option takes a value, so a lone last word such as --help ends in the usage text.
        // An unknown model name matches no branch below and ends there too.
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (option == "--model" && (value == "first" || value == "0x48"))
            model = kpm::devio::kModelFirst;
        else if (option == "--model" && (value == "second" || value == "0x49"))
            model = kpm::devio::kModelSecond;
        else if (option == "--serial")
            serial = value;
        else if (option == "--script")
            script = value;
        else
            return usage();
    }

    struct sigaction action
    {
    };
    // The rest of the structure is zero, so SA_RESTART is not set and a signal interrupts a
    // blocking read instead of letting it resume.
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Writing to a pipe or socket whose reader has gone then fails with an error instead of
    // killing the process before it can unpublish.
    std::signal(SIGPIPE, SIG_IGN);

    kpm::devio::DeviceEndpoint endpoint;
    const std::string folder = kpm::devio::endpointFolder();
    if (!endpoint.publish(folder, serial))
    {
        std::fprintf(stderr, "kpm-devsim: cannot publish serial \"%s\" in \"%s\"\n", serial.c_str(), folder.c_str());
        return 1;
    }
    Interface device(endpoint, model);
    // Printed only after publish() has succeeded, so whoever starts this tool can wait for the
    // line and then use the path.
    std::printf("plugged %s\n", endpoint.path().c_str());
    std::fflush(stdout);

    std::vector<std::string> pending;
    if (!script.empty())
    {
        std::ifstream in(script);
        if (!in)
        {
            std::fprintf(stderr, "kpm-devsim: cannot read %s\n", script.c_str());
            return 1;
        }
        for (std::string text; std::getline(in, text);)
            pending.push_back(text);
    }

    // Script lines are taken one per turn, so the hosts are served between them.
    std::size_t next = 0;
    std::string input;
    bool running = true;
    bool inputOpen = true;
    while (running && stopRequested == 0)
    {
        const bool scripted = next < pending.size();
        // While script lines are pending, standard input is left out and the second argument is 0;
        // typed lines have to wait until the script is used up.
        const int woken = endpoint.serve(scripted || !inputOpen ? -1 : STDIN_FILENO, scripted ? 0 : 100, device);
        if (woken < 0)
            break;
        if (scripted)
        {
            running = device.line(pending[next++]);
            continue;
        }
        // Read only when serve() has returned something above 0, as read() would otherwise block
        // and hold up the hosts.
        if (woken == 0 || !inputOpen)
            continue;
        char buffer[256];
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
        {
            inputOpen = false;
            running = false; // end of input unplugs
            continue;
        }
        // A read may end in the middle of a line. After "switch 1 on\nped" the first line is
        // carried out and "ped" stays in input until its newline arrives.
        input.append(buffer, static_cast<std::size_t>(got));
        // Testing running first makes "quit" drop the lines that came in behind it.
        for (std::size_t end; running && (end = input.find('\n')) != std::string::npos;)
        {
            running = device.line(input.substr(0, end));
            input.erase(0, end + 1);
        }
    }
    // Reached after "quit", the end of input, a signal or a failed serve(), so each of these
    // unplugs the interface before the last line is printed.
    endpoint.unpublish();
    std::printf("unplugged\n");
    return 0;
}
