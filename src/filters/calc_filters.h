// Magnitude responses of the filter sections of one channel on the frequency
// grid, stored in the point arrays that the response views draw.
//
// Every section is a digital transfer function at 96 kHz evaluated on the
// unit-circle points zf1 (z^-1) and zf2 (z^-2) of the grid. The section
// arrays hold dB; the two sum arrays hold pixel rows (row = 102 - 8 × dB).
//
// Each function exists twice: one reads the global `preset`, the other the
// record it is given. A channel index above 3 is ignored.
#pragma once

#include <cstdint>

#include "filters/geometry.h"
#include "filters/math_complex.h"
#include "model/preset.h"

namespace norvia {

// Crossover arrays hold points 0, 4, ..., 812, each stored at its own index
// and at the next even one, so index 814 repeats point 812 and odd indices are
// never written.
constexpr int kXoArraySize = kGridPoints + 1;  // 815
constexpr int kXoLastPoint = 812;
// EQ arrays hold points 0..811; 812 and 813 are never written.
constexpr int kEqPoints = 812;

extern complex zf1[kGridPoints];  // e^(-jω) at grid point i
extern complex zf2[kGridPoints];  // e^(-j2ω)

extern double pnt_to_pix_hp[kChannels][kXoArraySize];
extern double pnt_to_pix_lp[kChannels][kXoArraySize];
extern double pnt_to_pix_eq1[kChannels][kGridPoints];
extern double pnt_to_pix_eq2[kChannels][kGridPoints];
extern double pnt_to_pix_eq3[kChannels][kGridPoints];
extern double pnt_to_pix_eq4[kChannels][kGridPoints];
extern double pnt_to_pix_eq5[kChannels][kGridPoints];
extern double pnt_to_pix_eq6[kChannels][kGridPoints];
extern double pnt_to_pix_eq7[kChannels][kGridPoints];
extern double pnt_to_pix_eq8[kChannels][kGridPoints];
extern double pnt_to_pix_eq_lowshelf[kChannels][kGridPoints];
extern double pnt_to_pix_eq_highshelf[kChannels][kGridPoints];
extern double pnt_to_pix_eq_sum[kChannels][kGridPoints];  // pixel rows
extern double pnt_to_pix_eq_bd[kEqPoints];  // "Bass Dyn." curve, QSB61 channel 0, pixel rows

// The dB array of PEQ band `band` (0..7, i.e. pnt_to_pix_eq<band+1>) of
// channel `ch`; nullptr when either index is out of range.
double* pnt_to_pix_eq_band(int band, int ch);

// One section's response in dB at grid points 0..811, written to `out`
// (kEqPoints values) without touching the point arrays.
void peq_band_db(const peq_band& b, double* out);
void low_shelf_db(const shelf_section& s, double* out);
void high_shelf_db(const shelf_section& s, double* out);

// The static EQ response of channel `ch` in dB at grid points 0..811, from
// the record alone: the sections that are on (gain not 0) added up, the
// shelves and eight bands on the amplifiers, bands 1 and 2 and the high shelf
// on the QSB61 (model 3). Unlike Sum_Filters it leaves the point arrays
// alone, so a preview can be computed while the editor shows the preset.
void channel_eq_db(const preset_record& r, int ch, int model, double* out);

// Fills zf1 and zf2; runs once before any section is computed.
void Calc_Filters_Init();

// squared != 0 squares the response (Linkwitz-Riley); the caller decides.
void Calc_HighPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared);
void Calc_HighPass(std::uint16_t ch, std::uint16_t squared);
void Calc_LowPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared);
void Calc_LowPass(std::uint16_t ch, std::uint16_t squared);

// These rebuild the channel's sum afterwards. `model` is the device type code.
// A band outside 0..7 stores nothing but still rebuilds the sum.
void Calc_Peq(const preset_record& r, std::uint16_t ch, std::uint16_t band, int model);
void Calc_Peq(std::uint16_t ch, std::uint16_t band, int model);
void Calc_LowShelf(const preset_record& r, std::uint16_t ch, int model);
void Calc_LowShelf(std::uint16_t ch, int model);
void Calc_HighShelf(const preset_record& r, std::uint16_t ch, int model);
void Calc_HighShelf(std::uint16_t ch, int model);

// pnt_to_pix_eq_sum[ch] from the channel's EQ arrays; for the QSB61 (model 3)
// also pnt_to_pix_eq_bd when channel 0 has "Bass Dyn." on.
void Sum_Filters(const preset_record& r, std::uint16_t ch, int model);
void Sum_Filters(std::uint16_t ch, int model);

}  // namespace norvia
