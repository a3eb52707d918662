/*
 * Evaluates each output's transfer function from its biquad coefficients at arbitrary frequencies,
 * then adds the outputs up both as complex values and as power. A value and its logarithmic slope
 * travel together: section_at yields both for one section, channel_at multiplies the values and
 * adds the slopes, and evaluate_system turns the slopes into group delay. system_csv relies on the
 * model, axis and curves that evaluate_system has filled in.
 */
#include "filters/system_response.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "filters/response_grid.h"
#include "model/routing.h"

namespace norvia {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A section's value H and d(ln H)/dω (ω in rad/s) at one frequency. With
// z⁻¹ = e^(−jωT), a polynomial P = Σ p_k z⁻ᵏ has dP/dω = −jT Σ k p_k z⁻ᵏ, so
// the logarithmic derivative of N/D is −jT (N'/N − D'/D), times the power.
struct value_and_slope {
  std::complex<double> h;
  // In seconds, since T is 1 / kSampleRate; the negated imaginary part is the group delay.
  std::complex<double> log_slope;
};

value_and_slope section_at(const biquad_coefficients& c, std::complex<double> z1, std::complex<double> z2) {
  const std::complex<double> n = c.b0 + c.b1 * z1 + c.b2 * z2;
  const std::complex<double> dn = c.b1 * z1 + 2.0 * c.b2 * z2;
  const std::complex<double> d = 1.0 + c.a1 * z1 + c.a2 * z2;
  const std::complex<double> dd = c.a1 * z1 + 2.0 * c.a2 * z2;
  const std::complex<double> h = n / d;
  const std::complex<double> j(0, 1);
  const std::complex<double> slope = -j / kSampleRate * (dn / n - dd / d);
  // A power of 2 means the same biquad applied twice: ln(H²) = 2 ln H, so the slope doubles while
  // the value is squared.
  if (c.power == 2) return {h * h, 2.0 * slope};
  return {h, slope};
}

// The whole channel at frequency f: level × every section of its curves.
value_and_slope channel_at(const channel_response& resp, double f) {
  const double w = 2 * std::numbers::pi * f;
  const std::complex<double> z1 = std::polar(1.0, -w / kSampleRate);
  const std::complex<double> z2 = z1 * z1;
  // Merging the masks makes a section count once even if both name it; a section in neither acts
  // as a factor of one.
  const unsigned sections = resp.crossover_sections | resp.eq_sections;
  std::complex<double> h = 1;
  std::complex<double> slope = 0;
  for (int s = 0; s < kResponseSections; ++s) {
    if ((sections & (1u << s)) == 0) continue;
    const value_and_slope v = section_at(resp.section[static_cast<std::size_t>(s)].coefficients, z1, z2);
    h *= v.h;
    slope += v.log_slope;
  }
  const channel_level& l = resp.level;
  const double amplitude = std::pow(10.0, l.gain_db / 20);
  // Inversion turns the phase by π and the delay by −ωt: 1 ms at 500 Hz is 2π · 500 · 0.001 = π,
  // half a turn.
  h *= std::polar(amplitude, (l.inverted ? std::numbers::pi : 0.0) - w * l.delay_s);
  // Gain and polarity do not vary with frequency, so of the level settings only the delay enters
  // the slope, as −jt, which reads back as a group delay of +t.
  slope += std::complex<double>(0, -l.delay_s);
  return {h, slope};
}

// Group delay −dφ/dω = −Im(d ln H/dω).
double group_delay_of(const value_and_slope& v) {
  if (std::abs(v.h) == 0) return kNaN;
  return -v.log_slope.imag();
}

// Fixed-point text, locale-independent, without "-0.000".
std::string fixed(double v, int decimals) {
  // NaN and infinities become empty text, which is how system_csv gets its empty cells.
  if (!std::isfinite(v)) return {};
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  const char* begin = buf;
  // The sign goes only when nothing but zeros and the point follow it: "-0.000" becomes "0.000",
  // while "-0.001" keeps its minus.
  if (buf[0] == '-' &&
      std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)).find_first_not_of("-0.") == std::string_view::npos)
    ++begin;
  return std::string(begin, static_cast<const char*>(res.ptr));
}

}  // namespace

std::vector<double> log_spaced_frequencies(int points) {
  // Keeps points - 1 at one or more, since the exponent below divides by it.
  if (points < 2) points = 2;
  std::vector<double> f(static_cast<std::size_t>(points));
  // The exponent grows linearly, so neighbours differ by a constant factor: four points give 20,
  // 200, 2000 and 20000 Hz.
  const double ratio = std::log(kSystemHighestFreq / kSystemLowestFreq);
  for (int i = 0; i < points; ++i)
    f[static_cast<std::size_t>(i)] = kSystemLowestFreq * std::exp(ratio * i / (points - 1));
  // The ends exactly, whatever the rounding of exp.
  f.front() = kSystemLowestFreq;
  f.back() = kSystemHighestFreq;
  return f;
}

bool output_muted(const preset_record& r, int model, int ch) {
  // The range test on ch has to precede the shift, as shifting by a negative or too large count is
  // undefined.
  return model != kQSB61 && ch >= 0 && ch < kChannels && ((r.mute >> ch) & 1) != 0;
}

unsigned playing_outputs(const preset_record& r, int model, int input_mode) {
  unsigned outputs = 0;
  for (int ch = 0; ch < channel_count(model); ++ch)
    if (!output_muted(r, model, ch) && route_mask(model, input_mode, r.channel[ch].route) != 0) outputs |= 1u << ch;
  return outputs;
}

system_response evaluate_system(const preset_responses& responses, const preset_record& r, int model,
                                unsigned sum_outputs, const std::vector<double>& freq, const measured_outputs* measured) {
  system_response s;
  s.model = model;
  s.freq = freq;
  const int channels = channel_count(model);
  for (int ch = 0; ch < channels; ++ch)
    if (output_muted(r, model, ch)) sum_outputs &= ~(1u << ch);
  // Drops bits beyond the model's channels (two channels leave mask 3), so a nonzero sum_outputs
  // means that at least one real output is in the sum.
  sum_outputs &= (1u << channels) - 1;
  s.sum_outputs = sum_outputs;

  const std::size_t n = freq.size();
  for (int ch = 0; ch < channels; ++ch) {
    s.outputs[static_cast<std::size_t>(ch)].h.resize(n);
    s.outputs[static_cast<std::size_t>(ch)].group_delay_s.resize(n);
  }
  s.sum.h.resize(n);
  s.sum.group_delay_s.resize(n);
  s.power_sum_db.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::complex<double> sum = 0;
    std::complex<double> sum_slope = 0;  // d(sum)/dω = Σ H_k · d(ln H_k)/dω
    double power = 0;
    for (int ch = 0; ch < channels; ++ch) {
      value_and_slope v = channel_at(responses[static_cast<std::size_t>(ch)], freq[i]);
      // A measurement counts only if it has one value per frequency; otherwise the output stays
      // the channel alone. Only h is tested, so a filled entry must come with a group_delay_s of
      // the same length.
      if (measured != nullptr && measured->h[static_cast<std::size_t>(ch)].size() == n) {
        // The measurement's phase slope is its group delay; the slope of its
        // level is not known and left out of the sum's delay.
        v.h *= measured->h[static_cast<std::size_t>(ch)][i];
        // Multiplying the values adds their logarithmic slopes, so the measured delay simply adds
        // to the channel's own.
        v.log_slope += std::complex<double>(0, -measured->group_delay_s[static_cast<std::size_t>(ch)][i]);
      }
      system_curve& out = s.outputs[static_cast<std::size_t>(ch)];
      out.h[i] = v.h;
      out.group_delay_s[i] = group_delay_of(v);
      // Comes after the output's own curve is stored, so outputs left out of the sum still get
      // their curves.
      if ((sum_outputs & (1u << ch)) == 0) continue;
      sum += v.h;
      sum_slope += v.h * v.log_slope;
      power += std::norm(v.h);
    }
    s.sum.h[i] = sum;
    // Dividing by the sum turns its plain derivative back into a logarithmic one. Two equal values
    // with delays of 1 ms and 3 ms give 2 ms; with unequal values the stronger output weighs more.
    s.sum.group_delay_s[i] = std::abs(sum) == 0 ? kNaN : group_delay_of({sum, sum_slope / sum});
    // Two outputs of value 1 give about 3 dB here, against about 6 dB in the coherent sum.
    s.power_sum_db[i] = 10 * std::log10(power);
  }
  return s;
}

std::vector<std::complex<double>> channel_values(const channel_response& resp, const std::vector<double>& freq) {
  std::vector<std::complex<double>> h(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) h[i] = channel_at(resp, freq[i]).h;
  return h;
}

std::string system_csv(const system_response& s) {
  std::string text = "freq_hz,curve,db,phase_deg,group_delay_ms\n";
  const int channels = channel_count(s.model);
  const auto row = [&text](double f, const std::string& curve, const system_curve& c, std::size_t i) {
    const std::complex<double> h = c.h[i];
    // A zero value has no angle, so its phase cell is left empty; its level is −inf and its delay
    // NaN, which fixed empties as well.
    const bool has_phase = std::abs(h) != 0;
    text += fixed(f, 3) + ',' + curve + ',' + fixed(system_db(h), 6) + ',' + (has_phase ? fixed(phase_deg(h), 3) : "") +
            ',' + fixed(c.group_delay_s[i] * 1000, 6) + '\n';
  };
  for (std::size_t i = 0; i < s.freq.size(); ++i) {
    for (int ch = 0; ch < channels; ++ch) row(s.freq[i], std::to_string(ch + 1), s.outputs[static_cast<std::size_t>(ch)], i);
    if (s.sum_outputs != 0) row(s.freq[i], "sum", s.sum, i);
  }
  return text;
}

}  // namespace norvia
