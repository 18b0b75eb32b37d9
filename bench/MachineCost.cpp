// Measures what an event costs a machine that is slow to take a connection
// (each new connection held 150 ms: the TCP accept over HTTP, the TLS
// handshake over HTTPS) and asks for Digest credentials for feeds and
// thumbnails: connections, TLS handshakes, challenges and requests per event,
// and the time from the machine's signal until a pop-up could show (the event
// filed and its thumbnail fetched). Start-up (the subscription, the first
// fetch and its event's thumbnail) is counted apart from the events that
// follow, one at a time and well within a minute of each other.
//
//   bench_MachineCost     (build with -DCMAKE_BUILD_TYPE=Release; takes about a minute)

#include <Noctavi/HTTP/Net.h>
#include <Noctavi/IS/Config.h>
#include <Noctavi/IS/InformationServer.h>
#include <Noctavi/MachineEvent/DetectedEventManager.h>
#include <Noctavi/MachineEvent/NotifiableEventManager.h>
#include <Noctavi/Monitor/EventMonitorManager.h>
#include <Noctavi/Monitor/EventSignalReceiver.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/Utility/TextConversion.h>

#include <support/FakeInformationServer.h>
#include <support/PngPicture.h>
#include <support/ScopedSettings.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ID = BasicID<long>;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Subtracted from every later-event latency, so the table shows only time beyond the batch window:
// a pop-up ready 340 ms after the signal is reported as 40 ms.
const int kBatchWindowMs = 300;
// Events per road, sent strictly one at a time: each is published only after the previous one's
// pop-up is ready.
const int kEvents = 40;
// How long the fake machine holds each new connection, so every extra connection or handshake
// shows up in the latency.
const std::chrono::milliseconds kHandshakeDelay(150);
const char kAccount[] = "user";
const char kPassword[] = "s3cret";

ConfigLimits BenchLimits()
{
    // Limits for a single monitored entry; the signal port itself is written into the settings
    // later, from the receiver's actual port.
    ConfigLimits limits;
    limits.Port = 0;
    limits.EntryMax = 1;
    limits.EventLogMaxLimit = 100;
    limits.RegularCheckInterval = ConfigLimits::Range(1000, 3600000);
    return limits;
}

// Nearest rank by rounding: with 40 values, p 50 picks index 0.5*39+0.5 = 20 and p 95 picks index
// int(37.55) = 37. An empty list gives 0. The vector is taken by value, so sorting leaves the
// caller's copy alone.
double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p / 100 * (values.size() - 1) + 0.5)];
}

// What the machine counted, and the requests it logged.
struct Cost {
    double connections = 0, handshakes = 0, challenges = 0, requests = 0;

    // Requests come from the machine's request log, the other three figures from its counters.
    static Cost Of(const support::FakeMachine& machine)
    {
        const support::MachineCounters counted = machine.Counters();
        return {double(counted.connections), double(counted.handshakes), double(counted.challenges),
                double(machine.Requests().size())};
    }

    // The difference from a snapshot divided by the event count: 80 more connections than at start
    // over 40 events gives 2 per event.
    Cost PerEvent(const Cost& before, int events) const
    {
        return {(connections - before.connections) / events, (handshakes - before.handshakes) / events,
                (challenges - before.challenges) / events, (requests - before.requests) / events};
    }
};

// Monitoring of one entry on one slow machine, as the main window composes
// it; each filed event has its thumbnail fetched, as the pop-up does first.
class Road : public MachineEvent::NotifiableEventManager {
public:
    // The HTTP and HTTPS roads bind to different loopback addresses; only the secure one gets a
    // self-signed certificate, made for its own address.
    explicit Road(bool secure)
        : server_(support::FakeMachine::Options(secure ? "127.0.0.61" : "127.0.0.60",
                                                secure ? std::optional(support::SelfSignedCertificate("127.0.0.61"))
                                                       : std::nullopt))
    {
        server_.SetAuthentication(support::Credentials::Scheme::Digest);
        server_.AddAccount({kAccount, "User", kPassword});
        server_.Machine().SetHandshakeDelay(kHandshakeDelay);
        // Published before monitoring begins, so the first fetch finds it, and its pop-up
        // readiness marks the end of start-up.
        Publish("start");
        Add(secure);
        receiver_ = std::make_unique<Monitor::EventSignalReceiver>();
        // The receiver's own port goes into the settings before either manager starts.
        settings_.SetPort(receiver_->GetPort());
        receiver_->Attach(&events_);
        receiver_->Start();
        // Set before Start, so Notify is in place as soon as the manager runs.
        detected_.SetNotifiable(this);
        detected_.Start();
        events_.Start(model_);
    }

    ~Road() override
    {
        // Shut down roughly in reverse: stop signals arriving, detach and stop the monitor, join
        // the detected-event thread, and only then drop the notifiable pointer, so Notify is never
        // called on a Road being destroyed.
        receiver_->Stop();
        receiver_->Detach(&events_);
        events_.Interrupt();
        events_.Stop();
        detected_.Join();
        detected_.ResetNotifiable();
    }

    // Copies what it needs under the model lock, fetches the thumbnail outside it so the fetch
    // never holds the model, then records the time under the bench's own mutex.
    void Notify(ID entry, ID event) override
    {
        MonitoredEntry::MFP machine;
        MonitoredEntry::User user;
        std::wstring thumbnail, title;
        {
            MonitoredEntry::ModelLock lock(model_);
            const MonitoredEntry::Entry& found = model_.GetEntryDB().GetEntry(entry);
            machine = found.GetProperty().GetMFP();
            user = found.GetProperty().GetUser();
            const MonitoredEntry::Event logged = found.GetSharedEventLog()->GetEvent(event);
            const MonitoredEntry::EventProperty& property = logged.GetProperty();
            // An event without a thumbnail URL passes an empty string to the fetch.
            thumbnail = property.GetThumbNailURL().value_or(L"");
            title = property.GetInfo();
        }
        IS::GetThumbnail(IS::InformationServer(machine), thumbnail, user);
        const std::lock_guard<std::mutex> lock(mutex_);
        // Keyed by the event's info text, which WaitReady matches against the document name; a
        // repeated name overwrites the earlier time.
        readyAt_[title] = Clock::now();
        ready_.notify_all();
    }

    void Publish(const std::string& document)
    {
        support::StoredDocument stored;
        // Id and title are the same string, the name WaitReady later looks for.
        stored.id = stored.title = document;
        stored.owner = kAccount;
        stored.thumbnail = thumbnail_;
        server_.AddDocument(stored);
    }

    // When the document's pop-up could show; the deadline when it could not.
    Clock::time_point WaitReady(const std::string& document)
    {
        const std::wstring title = Utility::ToWide(document);
        std::unique_lock<std::mutex> lock(mutex_);
        // Gives up after 20 seconds; a missed event then yields the current time, so its latency
        // shows as the full wait.
        ready_.wait_for(lock, std::chrono::seconds(20), [&] { return readyAt_.count(title) > 0; });
        return readyAt_.count(title) ? readyAt_[title] : Clock::now();
    }

    void Signal() { server_.SendSignal(kAccount); }
    Cost Counted() { return Cost::Of(server_.Machine()); }

private:
    void Add(bool secure)
    {
        const std::uint16_t port = server_.Machine().Port();
        // Exactly one of the two ports is set, chosen by scheme, and the secure flag follows the
        // road.
        const MonitoredEntry::EntryProperty property(
            true,
            MonitoredEntry::MFP(boost::none, Utility::ToWide(server_.Machine().Address()),
                                secure ? boost::none : boost::optional<int>(port),
                                secure ? boost::optional<int>(port) : boost::none, secure),
            MonitoredEntry::User(boost::none, Utility::ToWide(kAccount),
                                 MonitoredEntry::Password(Utility::ToWide(kPassword))),
            MonitoredEntry::Config(100, 3600000, true, 0, false, false));
        // Committed inside the constructor before either manager starts, so monitoring sees the
        // entry from its first check.
        MonitoredEntry::EntryManager::Transaction transaction(model_);
        transaction.Append(property);
        transaction.Commit();
    }

    const std::string thumbnail_ = support::PngPicture(64, 48);
    // First, so that the settings go back only when every thread that reads them is gone.
    support::ScopedSettings settings_{BenchLimits(), support::ScopedSettings::Timeouts(HTTP::Timeout{5000, 1, 5000, 5000})};
    support::FakeInformationServer server_;
    MonitoredEntry::EntryManager model_;
    // Declared before the two managers that take it, so it is built before them and destroyed
    // after them.
    MachineEvent::DetectedEventQueue queue_{50};
    MachineEvent::DetectedEventManager detected_{model_, queue_};
    Monitor::EventMonitorManager events_{queue_};
    std::unique_ptr<Monitor::EventSignalReceiver> receiver_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::map<std::wstring, Clock::time_point> readyAt_;
};

void PrintRow(const char* road, const char* phase, const Cost& cost, const std::string& latency)
{
    // Column widths match the header and rule printed in main.
    std::printf("| %-5s | %-31s | %11.2f | %10.2f | %10.2f | %8.2f | %-26s |\n", road, phase, cost.connections,
                cost.handshakes, cost.challenges, cost.requests, latency.c_str());
}

void Measure(bool secure)
{
    const char* name = secure ? "HTTPS" : "HTTP";
    Road road(secure);
    const Clock::time_point started = Clock::now();
    // Timed from after the Road is built, so work its threads did during construction is not in
    // the figure.
    const double startMs = Milliseconds(road.WaitReady("start") - started).count();
    // Snapshot taken after start-up, so the later row counts only what the events added.
    const Cost atStart = road.Counted();
    PrintRow(name, "start-up to first pop-up ready", atStart, std::to_string(int(startMs)) + " ms");
    std::vector<double> latencies;
    for (int n = 0; n < kEvents; ++n) {
        const std::string document = "event-" + std::to_string(n);
        road.Publish(document);
        // Taken after Publish, so storing the document stays outside the latency.
        const Clock::time_point sent = Clock::now();
        road.Signal();
        latencies.push_back(Milliseconds(road.WaitReady(document) - sent).count() - kBatchWindowMs);
    }
    char latency[64];
    // Prints p50 and p95 of the per-event latencies, as in "12 / 35 ms".
    std::snprintf(latency, sizeof latency, "%.0f / %.0f ms", Percentile(latencies, 50), Percentile(latencies, 95));
    PrintRow(name, "each later event (per event)", road.Counted().PerEvent(atStart, kEvents), latency);
}

} // namespace

int main()
{
    // Line-buffered, so each row appears as soon as it is printed, even when output is piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A fresh, uniquely named folder, so each run starts with no known machines and leaves none
    // behind.
    const boost::filesystem::path pins = boost::filesystem::temp_directory_path() /
                                         boost::filesystem::unique_path("bench-machine-cost-%%%%%%%%");
    HTTP::Net::SetKnownMachinesFolder(pins.string());
    std::printf("A slow machine (new connections held %d ms), Digest credentials, %d events one at a time.\n"
                "Latency: signal to pop-up ready (event filed, thumbnail fetched) beyond the %d ms batch window, "
                "p50 / p95.\n\n",
                int(kHandshakeDelay.count()), kEvents, kBatchWindowMs);
    std::printf("| road  | %-31s | connections | handshakes | challenges | requests | %-26s |\n", "phase",
                "latency beyond the window");
    std::printf("|-------|%s|-------------|------------|------------|----------|%s|\n", std::string(33, '-').c_str(),
                std::string(28, '-').c_str());
    // HTTP first, then HTTPS; each Road is destroyed before the next one is built.
    Measure(false);
    Measure(true);
    // Removal errors are ignored, so cleanup never changes the exit code.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(pins, ignored);
    return 0;
}
