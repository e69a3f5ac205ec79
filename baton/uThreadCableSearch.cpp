// The upload cycle's start-up search for the port that carries the upload cable.
#include "baton/uThread.h"

#include "app/Settings.h"
#include "baton/Frames.h"
#include "platform/SerialPort.h"

namespace veltrona {

// Finds the serial port whose device answers the cable probe by trying port numbers upward from
// the configured one (0 starts at 1, and 256 wraps to 0) until one is found or stop_ is set. Each
// port gets up to four open attempts 10 ms apart. Once a port is open, DTR is raised, stale input
// is read away and the probe is sent. An answer holding "Emty" near its start earns a second probe
// with DTR lowered. A port found away from the configured one is saved as CommPort. The identity
// request then goes out, DTR is raised and the break is cleared; false comes only from a stop.
bool TCommsThread::CableSearch() {
    SerialPort& port = ctx_.port;
    setStatus(msg(108));
    // With polling off, each PollingDelay here only sleeps, so the probe answers wait in the port
    // until they are read directly.
    pollInDelay_ = false;
    loopCount_ = 0;
    startTick_ = now();
    const int configured = PortNumberOf(ctx_.commPort);
    portNumber_ = configured;
    if (port.isOpen())
        port.close();
    if (portNumber_ == 0)
        portNumber_ = 1;
    ctx_.host.SetGaugeColour(IndicatorColour::Blue);

    bool found = false;
    while (!found && !stop_) {
        const std::string number = str(portNumber_);
        setStatus(msg(109) + " " + number + " )");
        trace("Try2 " + number);
        int tries = 0;
        bool opened = false;
        while (tries < 4 && !opened && !stop_) {
            busyWait(10);
            ++tries;
            trace("Try " + number);
            try {
                port.open(SerialPortDeviceName(portNumber_));
                opened = true;
            } catch (const SerialError&) {
            }
        }
        if (!opened) {
            port.close();
            ++portNumber_;
            trace("SerErr " + str(tries));
        } else {
            setDtr(true, "2b");
            PollingDelay(250);
            port.read(port.bytesWaiting());
            port.write(frames::CableProbe());
            PollingDelay(50);
            std::string answer = port.read(port.bytesWaiting());
            trace("1st " + number + " <<>> " + answer);
            std::string padded = answer;
            // Padding to seven characters keeps the four-character match at offsets 1 to 3 in
            // range: an answer of "xEmty" becomes "xEmty  " and matches at offset 1.
            if (padded.size() < 7)
                padded.resize(7, ' ');
            bool echo = padded == "Emty   ";
            for (std::size_t at = 1; at <= 3 && !echo; ++at)
                echo = padded.compare(at, 4, "Emty") == 0;
            if (!echo) {
                ++portNumber_;
            } else {
                setDtr(false, "Error 1 Clear DTR" + number);
                port.read(port.bytesWaiting());
                port.write(frames::CableProbe());
                PollingDelay(50);
                answer = port.read(port.bytesWaiting());
                trace("2nd " + number + " <<>> " + answer);
                // With DTR low, only an answer of exactly "Emty" rejects the port; any other
                // answer, an empty one included, selects it.
                if (answer != "Emty")
                    found = true;
                else
                    ++portNumber_;
            }
            setDtr(true, "2");
            if (!found)
                port.close();
        }
        if (portNumber_ == 256)
            portNumber_ = 0;
    }
    if (!found)
        return false;

    const std::string number = str(portNumber_);
    if (portNumber_ != configured) {
        trace("Set port as found");
        // Read, changed and saved under the settings lock: Preferences or the port dialog may be
        // saving at the same moment, and neither change may undo the other.
        UpdateSettingsFile(ctx_.workDir, [&number](std::vector<std::string>& lines) {
            SetSetting(lines, "CommPort", number);
            return true;
        });
    }
    setDtr(false, "Error 1 Clear DTR" + number);
    setStatus(msg(110));
    port.read(port.bytesWaiting());
    port.write(frames::IdentityRequest());
    trace("Sent first 01");
    PollingDelay(250);
    trace(port.read(port.bytesWaiting()));
    setDtr(true, "Error 2 Set DTR" + number);
    setBreak(false);
    trace("Over checking 4 VIvuv");
    return true;
}

} // namespace veltrona
