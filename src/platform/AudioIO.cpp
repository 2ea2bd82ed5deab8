#include "AudioIO.h"

#include <QCoreApplication>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include "platform/PulseLoop.h"

namespace blinkora {
namespace {

bool fakeIn = false;
bool fakeOut = false;
bool fakeOutDevice = true;

// PulseAudio's events on the program's own loop (the main thread's).
PulseLoop& pulseLoop()
{
    static PulseLoop loop;
    return loop;
}

// One connection to the sound server for both directions, served on the program's loop;
// made at the first start and again after the server went away. A stream holds the
// connection it was made on, so an old one lives until its last stream ends.
class PulseConnection {
public:
    static std::shared_ptr<PulseConnection> get()
    {
        pulseLoop();  // made first, so that it outlives the connection
        static std::shared_ptr<PulseConnection>& connection = held();
        if (connection && connection->ready()) return connection;
        connection.reset();
        auto fresh = std::make_shared<PulseConnection>();
        if (fresh->connect()) connection = fresh;
        return connection;
    }

    // The connection is let go of as the application object ends, while its loop can still
    // take back its notifiers and timers.
    static std::shared_ptr<PulseConnection>& held()
    {
        static std::shared_ptr<PulseConnection> connection;
        static const bool once = [] {
            qAddPostRoutine([] { held().reset(); });
            return true;
        }();
        (void)once;
        return connection;
    }

    PulseConnection() = default;
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    ~PulseConnection()
    {
        if (!context_) return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }

    pa_context* context() const { return context_; }
    // Everything runs on the main thread: nothing to lock.
    void lock() {}
    void unlock() {}
    // Serves the server's events alone for a moment, where the program waits for it.
    void wait() { pulseLoop().Iterate(50); }

    // The names of the recording devices in the server's order, without the monitors of
    // the outputs (or their descriptions, for people).
    std::vector<std::string> inputNames(bool descriptions = false)
    {
        struct Query {
            std::vector<std::string> names;
            bool descriptions;
            bool done = false;
        } q{{}, descriptions, false};
        pa_operation* o = pa_context_get_source_info_list(
            context_,
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* q = static_cast<Query*>(data);
                if (eol) {
                    q->done = true;
                } else if (info && info->monitor_of_sink == PA_INVALID_INDEX) {
                    q->names.emplace_back(q->descriptions && info->description ? info->description : info->name);
                }
            },
            &q);
        while (o && !q.done && pa_operation_get_state(o) == PA_OPERATION_RUNNING) wait();
        if (o) {
            pa_operation_cancel(o);
            pa_operation_unref(o);
        }
        return q.names;
    }

    bool ready() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

private:
    bool connect()
    {
        context_ = pa_context_new(pulseLoop().Api(), "Blinkora");
        if (!context_) return false;
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) return state == PA_CONTEXT_READY;
            wait();
        }
    }

    pa_context* context_ = nullptr;
};

pa_sample_spec sampleSpec(int frameRate, int bits)
{
    return {bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE, std::uint32_t(std::max(frameRate, 0)), 1};
}

// Waits, with the lock held, until a new stream is ready or has failed.
bool waitReady(PulseConnection* c, pa_stream* s)
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) return false;
        c->wait();
    }
}

// Ends a stream: no more callbacks, disconnected and released; with the lock held.
void endStream(pa_stream*& s)
{
    if (!s) return;
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_read_callback(s, nullptr, nullptr);
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_disconnect(s);
    pa_stream_unref(s);
    s = nullptr;
}

// A stream's requests arrive on PulseAudio's thread; each is handed to the main thread
// once, and the data moves there. A stream that fails (the server went away) is told to
// its owner on the main thread by its generation, so that a later stream is never taken
// for it.
template <class Owner>
struct StreamBase {
    Owner* owner;
    std::shared_ptr<PulseConnection> connection;
    pa_stream* stream = nullptr;
    unsigned generation = 0;
    std::atomic<bool> posted{false};
    std::atomic<bool> failed{false};

    // Told on PulseAudio's thread, once, when the stream has failed.
    std::function<void(unsigned generation)> onFailed;

    // Makes the stream, with the lock held; its state wakes a waiting start, and a failure
    // is told. False when the server makes none.
    bool create(const pa_sample_spec& spec)
    {
        stream = pa_stream_new(connection->context(), "Blinkora", &spec, nullptr);
        if (!stream) return false;
        pa_stream_set_state_callback(
            stream,
            [](pa_stream* ps, void* data) {
                auto* s = static_cast<StreamBase*>(data);
                const pa_stream_state_t state = pa_stream_get_state(ps);
                if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !s->failed.exchange(true))
                    s->onFailed(s->generation);
            },
            this);
        return true;
    }
};

// While a wanted stream has no server, it is looked for once a second.
constexpr int kRetryMs = 1000;

// Whether a sound server may answer now, without asking the library (which reads its
// configuration and tries its sockets each time): a server named in the environment or
// the configuration, or the socket of the user's (or the system's) server there. A board
// with no sound server then costs a look at two paths a second, not a connection attempt.
bool serverMayAnswer()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + "/pulse/native")) return true;
    if (QFileInfo::exists(QStringLiteral("/run/user/%1/pulse/native").arg(::getuid()))) return true;
    if (QFileInfo::exists(QStringLiteral("/var/run/pulse/native"))) return true;
    // A server set in the user's configuration (default-server): the library decides.
    // (No server is ever started on demand: the connection asks for none.)
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    return QFileInfo::exists(config + "/pulse/client.conf");
}

}  // namespace

struct TAudioIn::Stream : StreamBase<TAudioIn> {
    std::size_t fragment = 0;  // the bytes the main thread is told of at a time
};

struct TAudioOut::Stream : StreamBase<TAudioOut> {
    std::vector<char> buffer;
};

// ---- Input --------------------------------------------------------------------------

TAudioIn::TAudioIn(QObject* parent) : QObject(parent), closeTimer_(new QTimer(this)), retry_(new QTimer(this))
{
    closeTimer_->setSingleShot(true);
    connect(closeTimer_, &QTimer::timeout, this, [this] { close(); });
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (wanted_ && !serverMayAnswer()) return;
        if (!wanted_ || open() != Opened::NoServer) retry_->stop();
    });
}

TAudioIn::~TAudioIn() { close(); }

void TAudioIn::setBufferSize(int bytes)
{
    const int frame = quantization_ / 8;
    bytes = std::max(bytes, 512);
    bufferSize_ = bytes - bytes % frame;
}

int TAudioIn::FragmentBytes() const
{
    // About 5.8 ms, 256 frames at 44.1 and 48 kHz; fewer frames at lower rates.
    const int frames = std::clamp(frameRate_ / 172, 32, 256);
    return frames * (quantization_ / 8);
}

double TAudioIn::FragmentMs() const { return 1000.0 * FragmentBytes() / (quantization_ / 8) / std::max(frameRate_, 1); }

void TAudioIn::setNumBuffers(int n) { numBuffers_ = std::clamp(n, 2, 4); }
void TAudioIn::setFrameRate(int rate) { frameRate_ = rate; }
void TAudioIn::setQuantization(int bits)
{
    quantization_ = std::uint16_t(bits) <= 8 ? 8 : 16;
    setBufferSize(bufferSize_);
}
void TAudioIn::setWaveDevice(int device) { waveDevice_ = device; }

std::vector<std::string> TAudioIn::DeviceNames()
{
    if (fakeIn) return {};
    const auto c = PulseConnection::get();
    if (!c) return {};
    c->lock();
    auto names = c->inputNames(true);
    c->unlock();
    return names;
}

bool TAudioIn::Active() const { return fakeIn ? fakeActive_ : stream_ != nullptr; }

bool TAudioIn::WaitingForServer() const { return retry_->isActive(); }

bool TAudioIn::Start()
{
    if (fakeIn) {
        fakeActive_ = true;
        stopping_ = false;
        return true;
    }
    wanted_ = true;
    if (stream_ && !stopping_) return true;
    close();
    const Opened opened = open();
    if (opened == Opened::NoServer) retry_->start();
    return opened == Opened::Yes;
}

TAudioIn::Opened TAudioIn::open()
{
    const auto c = PulseConnection::get();
    if (!c) return Opened::NoServer;
    const pa_sample_spec spec = sampleSpec(frameRate_, quantization_);
    if (!pa_sample_spec_valid(&spec)) return Opened::Refused;
    auto s = std::make_unique<Stream>();
    s->owner = this;
    s->connection = c;
    s->generation = ++generation_;
    s->fragment = std::size_t(FragmentBytes());
    openedBufferSize_ = bufferSize_;
    c->lock();
    std::string device;
    // -2 records what the computer plays: the monitor of the default output.
    if (waveDevice_ == -2) device = "@DEFAULT_MONITOR@";
    if (waveDevice_ >= 0) {
        const auto names = c->inputNames();
        if (std::size_t(waveDevice_) >= names.size()) {
            c->unlock();
            return Opened::Refused;
        }
        device = names[std::size_t(waveDevice_)];
    }
    s->onFailed = [this](unsigned g) { QMetaObject::invokeMethod(this, [this, g] { streamFailed(g); }, Qt::QueuedConnection); };
    if (!s->create(spec)) {
        c->unlock();
        return Opened::Refused;
    }
    pa_stream_set_read_callback(
        s->stream,
        [](pa_stream* ps, size_t, void* stream) {
            auto* s = static_cast<Stream*>(stream);
            // The server may send smaller pieces than asked for: the main thread hears of
            // them once a fragment has come together, once until it has read them.
            if (pa_stream_readable_size(ps) < s->fragment || s->posted.exchange(true)) return;
            // Read where it came, unless the program is waiting for the server just now.
            if (pulseLoop().Iterating())
                QMetaObject::invokeMethod(s->owner, [in = s->owner] { in->readAvailable(); }, Qt::QueuedConnection);
            else
                s->owner->readAvailable();
        },
        s.get());
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(FragmentBytes());
    const bool ok = pa_stream_connect_record(s->stream, device.empty() ? nullptr : device.c_str(), &attr,
                                             PA_STREAM_ADJUST_LATENCY) >= 0 &&
                    waitReady(c.get(), s->stream);
    if (!ok) endStream(s->stream);
    // A server that went away in the meantime is still to come back.
    const bool serverGone = !ok && !c->ready();
    c->unlock();
    if (!ok) return serverGone ? Opened::NoServer : Opened::Refused;
    stream_ = std::move(s);
    return Opened::Yes;
}

void TAudioIn::streamFailed(unsigned generation)
{
    if (!stream_ || stream_->generation != generation) return;
    const bool ending = stopping_;
    close();
    if (ending || !wanted_) return;
    if (OnServerLost) OnServerLost();
    retry_->start();
}

void TAudioIn::readAvailable()
{
    if (!stream_) return;
    stream_->posted = false;
    PulseConnection* c = stream_->connection.get();
    c->lock();
    const void* data = nullptr;
    std::size_t length = 0;
    while (pa_stream_readable_size(stream_->stream) > 0 && pa_stream_peek(stream_->stream, &data, &length) >= 0 &&
           length > 0) {
        if (data)
            pending_.append(static_cast<const char*>(data), qsizetype(length));
        else
            pending_.append(QByteArray(qsizetype(length), '\0'));  // a gap in the recording
        pa_stream_drop(stream_->stream);
    }
    c->unlock();
    if (!stopping_ && !pending_.isEmpty() && OnBufferFilled && !OnBufferFilled(pending_.constData(), int(pending_.size())))
        StopGracefully();
    pending_.clear();
}

void TAudioIn::StopGracefully()
{
    if (fakeIn) {
        fakeActive_ = false;
        return;
    }
    wanted_ = false;
    retry_->stop();
    if (!stream_ || stopping_) return;
    stopping_ = true;
    pending_.clear();
    // The buffers in flight come in within their own length.
    const int bufferMs = std::max(1, bufferSize_ * 1000 / std::max(1, frameRate_ * quantization_ / 8));
    closeTimer_->start(bufferMs * numBuffers_);
}

void TAudioIn::StopAtOnce()
{
    if (fakeIn) fakeActive_ = false;
    wanted_ = false;
    retry_->stop();
    close();
}

void TAudioIn::close()
{
    closeTimer_->stop();
    if (stream_) {
        stream_->connection->lock();
        endStream(stream_->stream);
        stream_->connection->unlock();
        stream_.reset();
    }
    pending_.clear();
    stopping_ = false;
}

void TAudioIn::SetFakeForTesting(bool fake) { fakeIn = fake; }

void TAudioIn::DeliverForTesting(const QByteArray& buffer)
{
    if (fakeActive_ && OnBufferFilled) OnBufferFilled(buffer.constData(), int(buffer.size()));
}

// ---- Output -------------------------------------------------------------------------

TAudioOut::TAudioOut(QObject* parent) : QObject(parent), retry_(new QTimer(this))
{
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (!wanted_) return retry_->stop();
        if (!serverMayAnswer()) return;
        const Opened opened = open();
        if (opened == Opened::NoServer) return;
        retry_->stop();
        if (opened == Opened::Yes && OnOpened) OnOpened();
    });
}

TAudioOut::~TAudioOut() { StopAtOnce(); }

bool TAudioOut::Active() const { return fakeOut ? fakeActive_ : stream_ != nullptr; }

void TAudioOut::setPaused(bool paused)
{
    paused_ = paused;
    if (!stream_) return;
    stream_->connection->lock();
    if (pa_operation* o = pa_stream_cork(stream_->stream, paused ? 1 : 0, nullptr, nullptr)) pa_operation_unref(o);
    stream_->connection->unlock();
}

bool TAudioOut::Start()
{
    if (fakeOut) return fakeActive_ = fakeOutDevice;
    close();
    wanted_ = true;
    const Opened opened = open();
    if (opened == Opened::NoServer) retry_->start();
    return opened == Opened::Yes;
}

TAudioOut::Opened TAudioOut::open()
{
    const auto c = PulseConnection::get();
    if (!c) return Opened::NoServer;
    const pa_sample_spec spec = sampleSpec(FrameRate, Quantization);
    if (!pa_sample_spec_valid(&spec)) return Opened::Refused;
    auto s = std::make_unique<Stream>();
    s->owner = this;
    s->connection = c;
    s->generation = ++generation_;
    s->buffer.resize(std::size_t(std::max(BufferSize, 1)));
    c->lock();
    s->onFailed = [this](unsigned g) { QMetaObject::invokeMethod(this, [this, g] { streamFailed(g); }, Qt::QueuedConnection); };
    if (!s->create(spec)) {
        c->unlock();
        return Opened::Refused;
    }
    pa_stream_set_write_callback(
        s->stream,
        [](pa_stream*, size_t, void* stream) {
            auto* s = static_cast<Stream*>(stream);
            if (s->posted.exchange(true)) return;
            if (pulseLoop().Iterating())
                QMetaObject::invokeMethod(s->owner, [out = s->owner] { out->fill(); }, Qt::QueuedConnection);
            else
                s->owner->fill();
        },
        s.get());
    // All the buffers queued, and a request for more each time one has played.
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(BufferSize * NumBuffers);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(BufferSize);
    attr.fragsize = std::uint32_t(-1);
    const auto flags = paused_ ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS;
    const bool ok = pa_stream_connect_playback(s->stream, nullptr, &attr, flags, nullptr, nullptr) >= 0 &&
                    waitReady(c.get(), s->stream);
    if (!ok) endStream(s->stream);
    const bool serverGone = !ok && !c->ready();
    c->unlock();
    if (!ok) return serverGone ? Opened::NoServer : Opened::Refused;
    stream_ = std::move(s);
    fill();
    return Opened::Yes;
}

void TAudioOut::streamFailed(unsigned generation)
{
    if (!stream_ || stream_->generation != generation) return;
    close();
    if (wanted_) retry_->start();
}

void TAudioOut::fill()
{
    if (!stream_) return;
    stream_->posted = false;
    stream_->connection->lock();
    std::size_t writable = pa_stream_writable_size(stream_->stream);
    const std::size_t size = stream_->buffer.size();
    while (writable != std::size_t(-1) && writable >= size) {
        if (!OnFillBuffer || !OnFillBuffer(stream_->buffer.data(), int(size))) break;
        if (pa_stream_write(stream_->stream, stream_->buffer.data(), size, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
        writable -= size;
    }
    stream_->connection->unlock();
}

void TAudioOut::StopAtOnce()
{
    fakeActive_ = false;
    wanted_ = false;
    retry_->stop();
    close();
}

void TAudioOut::close()
{
    if (!stream_) return;
    stream_->connection->lock();
    endStream(stream_->stream);
    stream_->connection->unlock();
    stream_.reset();
}

void TAudioOut::SetFakeForTesting(bool fake, bool deviceAvailable)
{
    fakeOut = fake;
    fakeOutDevice = deviceAvailable;
}

}  // namespace blinkora
