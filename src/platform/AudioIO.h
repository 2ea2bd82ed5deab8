#pragma once
// Wave input and output for the music mode, on PulseAudio (or PipeWire's PulseAudio
// service). The input records in small fragments (about 5.8 ms: 256 frames at 44.1 kHz,
// asked for with the server's adjust-latency flag, whatever BufferSize says) and hands
// each to OnBufferFilled on the main thread as soon as it has come; BufferSize is the
// length of the window a listener measures the level over. The output plays what
// OnFillBuffer supplies, with whole buffers queued, so that a stream wakes the program
// once a buffer and never on a polling tick. A sound server that goes away (killed,
// restarted) or is not there yet is looked for once a second while a stream is wanted,
// and the stream opens again as soon as it answers.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace blinkora {

class TAudioIn : public QObject {
    Q_OBJECT
public:
    explicit TAudioIn(QObject* parent = nullptr);
    ~TAudioIn() override;

    // Each reads back as the value in force after its limits; all take effect at the
    // next opening of the device.
    int BufferSize() const { return bufferSize_; }
    void setBufferSize(int bytes);  // at least 512, then a whole number of frames
    // The buffer size in force since the device was last opened (the level's window).
    int OpenedBufferSize() const { return openedBufferSize_ ? openedBufferSize_ : bufferSize_; }
    // The bytes of a fragment as the recording hands them over, and their duration.
    int FragmentBytes() const;
    double FragmentMs() const;
    int NumBuffers() const { return numBuffers_; }
    void setNumBuffers(int n);  // 2 … 4
    int FrameRate() const { return frameRate_; }
    void setFrameRate(int rate);
    int Quantization() const { return quantization_; }
    void setQuantization(int bits);  // 8 or 16: its low 16 bits, 8 or less gives 8
    int WaveDevice() const { return waveDevice_; }
    void setWaveDevice(int device);  // -1 the default input, -2 what the computer plays, n the n-th input
    // The recording devices as people know them, in the order of their numbers 0, 1, …
    static std::vector<std::string> DeviceNames();

    // Opens the device and records; true when it records. A start while recording
    // changes nothing. A start while a graceful stop is still closing the device closes
    // it at once and opens it anew, so the new run gets its levels. Without a sound
    // server the recording begins as soon as one answers (WaitingForServer).
    bool Start();
    bool WaitingForServer() const;
    // Hands no more buffers to the handler and closes the device once the buffers in
    // flight have come in.
    void StopGracefully();
    // Closes the device at once.
    void StopAtOnce();
    bool Active() const;

    // A fragment recorded: data and its size in bytes (any size; the bytes follow on from
    // the last fragment's). The result true records on.
    std::function<bool(const char* data, int size)> OnBufferFilled;
    // The sound server went away while recording: no buffers come until it is back.
    std::function<void()> OnServerLost;

    // For tests: no device; buffers come only from DeliverForTesting.
    static void SetFakeForTesting(bool fake);
    void DeliverForTesting(const QByteArray& buffer);

private:
    struct Stream;
    enum class Opened { Yes, NoServer, Refused };
    Opened open();
    void readAvailable();
    void close();
    void streamFailed(unsigned generation);

    int bufferSize_ = 2000, numBuffers_ = 2, frameRate_ = 44100, quantization_ = 16, waveDevice_ = -1;
    int openedBufferSize_ = 0;
    std::unique_ptr<Stream> stream_;
    QByteArray pending_;
    bool stopping_ = false;
    bool fakeActive_ = false;
    bool wanted_ = false;  // started and not stopped: recorded again when the server is back
    unsigned generation_ = 0;
    QTimer* closeTimer_;
    QTimer* retry_;
};

class TAudioOut : public QObject {
    Q_OBJECT
public:
    explicit TAudioOut(QObject* parent = nullptr);
    ~TAudioOut() override;

    // The silent output's only job is to keep the device open: a second of sound per
    // buffer, so that it wakes the program once a second, not ten times.
    int BufferSize = 88200, NumBuffers = 4, FrameRate = 44100, Quantization = 16;
    void setPaused(bool paused);
    // Opens the output device and starts playing; false when no output device opens.
    // Without a sound server it opens as soon as one answers.
    bool Start();
    void StopAtOnce();
    bool Active() const;
    // Told when the stream opens after all (the server came, or came back).
    std::function<void()> OnOpened;

    // Fills a buffer to play, on the main thread; the result true plays it and asks for
    // the next one.
    std::function<bool(char* data, int size)> OnFillBuffer;

    static void SetFakeForTesting(bool fake, bool deviceAvailable = true);

private:
    struct Stream;
    enum class Opened { Yes, NoServer, Refused };
    Opened open();
    void fill();
    void close();
    void streamFailed(unsigned generation);
    std::unique_ptr<Stream> stream_;
    bool paused_ = false;
    bool fakeActive_ = false;
    bool wanted_ = false;
    unsigned generation_ = 0;
    QTimer* retry_;
};

}  // namespace blinkora
