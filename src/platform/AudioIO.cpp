#include "AudioIO.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace blinkora {
namespace {
bool fakeIn = false;
bool fakeOut = false;
bool fakeOutDevice = true;

QAudioFormat waveFormat(int frameRate, int bits)
{
    QAudioFormat f;
    f.setSampleRate(frameRate);
    f.setChannelCount(1);
    f.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return f;
}
}  // namespace

// ---- Input --------------------------------------------------------------------------

TAudioIn::TAudioIn(QObject* parent) : QObject(parent), closeTimer_(new QTimer(this))
{
    closeTimer_->setSingleShot(true);
    connect(closeTimer_, &QTimer::timeout, this, [this] { close(); });
}

TAudioIn::~TAudioIn() { close(); }

void TAudioIn::setBufferSize(int bytes)
{
    const int frame = quantization_ / 8;
    bytes = std::max(bytes, 512);
    bufferSize_ = bytes - bytes % frame;
}

void TAudioIn::setNumBuffers(int n) { numBuffers_ = std::clamp(n, 2, 4); }
void TAudioIn::setFrameRate(int rate) { frameRate_ = rate; }
void TAudioIn::setQuantization(int bits)
{
    quantization_ = std::uint16_t(bits) <= 8 ? 8 : 16;
    setBufferSize(bufferSize_);
}
void TAudioIn::setWaveDevice(int device) { waveDevice_ = device; }

bool TAudioIn::Active() const { return fakeIn ? fakeActive_ : source_ != nullptr; }

void TAudioIn::Start()
{
    if (fakeIn) {
        fakeActive_ = true;
        stopping_ = false;
        return;
    }
    if (source_ && !stopping_) return;
    close();
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (waveDevice_ >= 0) {
        const auto inputs = QMediaDevices::audioInputs();
        device = waveDevice_ < inputs.size() ? inputs[waveDevice_] : QAudioDevice();
    }
    if (device.isNull() || frameRate_ <= 0) return;
    source_ = std::make_unique<QAudioSource>(device, waveFormat(frameRate_, quantization_));
    source_->setBufferSize(bufferSize_ * numBuffers_);
    io_ = source_->start();
    if (!io_ || source_->error() != QAudio::NoError) {
        close();
        return;
    }
    connect(io_, &QIODevice::readyRead, this, [this] { readAvailable(); });
}

void TAudioIn::readAvailable()
{
    if (!io_) return;
    pending_ += io_->readAll();
    while (!stopping_ && pending_.size() >= bufferSize_) {
        const QByteArray buffer = pending_.left(bufferSize_);
        pending_.remove(0, bufferSize_);
        if (OnBufferFilled && !OnBufferFilled(buffer.constData(), int(buffer.size()))) {
            StopGracefully();
            return;
        }
    }
    if (stopping_) pending_.clear();
}

void TAudioIn::StopGracefully()
{
    if (fakeIn) {
        fakeActive_ = false;
        return;
    }
    if (!source_ || stopping_) return;
    stopping_ = true;
    pending_.clear();
    // The buffers in flight come in within their own length.
    const int bufferMs = std::max(1, bufferSize_ * 1000 / std::max(1, frameRate_ * quantization_ / 8));
    closeTimer_->start(bufferMs * numBuffers_);
}

void TAudioIn::StopAtOnce()
{
    if (fakeIn) fakeActive_ = false;
    close();
}

void TAudioIn::close()
{
    closeTimer_->stop();
    if (source_) source_->stop();
    source_.reset();
    io_ = nullptr;
    pending_.clear();
    stopping_ = false;
}

void TAudioIn::SetFakeForTesting(bool fake) { fakeIn = fake; }

void TAudioIn::DeliverForTesting(const QByteArray& buffer)
{
    if (fakeActive_ && OnBufferFilled) OnBufferFilled(buffer.constData(), int(buffer.size()));
}

// ---- Output -------------------------------------------------------------------------

// The device the sink pulls its sound from: each read is filled by OnFillBuffer.
class TAudioOut::Feed : public QIODevice {
public:
    explicit Feed(TAudioOut* out) : out_(out) {}
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int size = int(std::min<qint64>(maxSize, out_->BufferSize));
        if (size <= 0 || !out_->OnFillBuffer || !out_->OnFillBuffer(data, size)) return 0;
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 bytesAvailable() const override { return out_->BufferSize + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

private:
    TAudioOut* out_;
};

TAudioOut::TAudioOut(QObject* parent) : QObject(parent) {}

TAudioOut::~TAudioOut() { StopAtOnce(); }

bool TAudioOut::Active() const { return fakeOut ? fakeActive_ : sink_ != nullptr; }

void TAudioOut::setPaused(bool paused)
{
    paused_ = paused;
    if (!sink_) return;
    if (paused && sink_->state() == QAudio::ActiveState) sink_->suspend();
    if (!paused && sink_->state() == QAudio::SuspendedState) sink_->resume();
}

bool TAudioOut::Start()
{
    if (fakeOut) return fakeActive_ = fakeOutDevice;
    StopAtOnce();
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (WaveDevice >= 0) {
        const auto outputs = QMediaDevices::audioOutputs();
        device = WaveDevice < outputs.size() ? outputs[WaveDevice] : QAudioDevice();
    }
    if (device.isNull()) return false;
    sink_ = std::make_unique<QAudioSink>(device, waveFormat(FrameRate, Quantization));
    // Whole buffers of sound queued at a time, so the stream wakes the program rarely.
    sink_->setBufferSize(BufferSize * NumBuffers);
    feed_ = std::make_unique<Feed>(this);
    feed_->open(QIODevice::ReadOnly);
    sink_->start(feed_.get());
    if (sink_->error() != QAudio::NoError) {
        StopAtOnce();
        return false;
    }
    if (paused_) sink_->suspend();
    return true;
}

void TAudioOut::StopAtOnce()
{
    fakeActive_ = false;
    if (sink_) sink_->stop();
    sink_.reset();
    feed_.reset();
}

void TAudioOut::SetFakeForTesting(bool fake, bool deviceAvailable)
{
    fakeOut = fake;
    fakeOutDevice = deviceAvailable;
}

}  // namespace blinkora
