/*
 * Runs one FFTW plan over two buffers held for the object's life: the caller fills the input,
 * Compute transforms it, and the magnitudes stay until the next Compute.
 */
#include "engine/sound/Spectrum.h"

#include <fftw3.h>

#include <cmath>

namespace blinkora {

Spectrum::Spectrum(int size)
    : size_(size),
      input_(fftwf_alloc_real(std::size_t(size))),
      output_(fftwf_alloc_complex(std::size_t(size / 2 + 1))),
      // Estimated, not measured: a plan in microseconds rather than a second of trials.
      plan_(fftwf_plan_dft_r2c_1d(size, input_, static_cast<fftwf_complex*>(output_), FFTW_ESTIMATE | FFTW_DESTROY_INPUT)),
      window_(std::size_t(size)),
      magnitudes_(std::size_t(size / 2 + 1))
{
    // The periodic Hann window.
    for (int i = 0; i < size; ++i) window_[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / size));
    // FFTW's allocation is uninitialised; zeros make a Compute before any fill give zeros.
    for (int i = 0; i < size; ++i) input_[i] = 0;
}

Spectrum::~Spectrum()
{
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    // Memory from fftwf_alloc must go back through fftwf_free, not delete.
    fftwf_free(output_);
    fftwf_free(input_);
}

void Spectrum::Compute()
{
    // Windowed in place, and the plan may overwrite the input too, so refill the whole frame
    // before each call.
    for (int i = 0; i < size_; ++i) input_[i] *= window_[std::size_t(i)];
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* out = static_cast<const fftwf_complex*>(output_);
    // Unscaled: with 2,048 samples, a full-scale sine on a bin gives 512.
    for (std::size_t k = 0; k < magnitudes_.size(); ++k) magnitudes_[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
}

}  // namespace blinkora
