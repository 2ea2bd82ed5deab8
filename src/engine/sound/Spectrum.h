#pragma once
// The magnitude spectrum of a Hann-windowed frame of real samples (FFTW, single precision),
// for the sound's bands and the beat's onsets. A plan is made once per size.
#include <vector>

namespace blinkora {

class Spectrum {
public:
    explicit Spectrum(int size);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    int Size() const { return size_; }
    // The frame's samples, oldest first; the window is applied here.
    float* Input() { return input_; }
    // Windows Input() and works out the magnitudes of bins 0 … Size()/2 (Magnitudes()). A
    // sine of amplitude A that falls on a bin gives A·Size()/4 there.
    void Compute();
    const std::vector<float>& Magnitudes() const { return magnitudes_; }

private:
    int size_;
    float* input_;
    void* output_;  // fftwf_complex[size/2 + 1]
    void* plan_;
    std::vector<float> window_;
    std::vector<float> magnitudes_;
};

}  // namespace blinkora
