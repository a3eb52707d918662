// The editor's earlier response computation: per channel and section a
// global array of magnitudes in dB (the crossover on every fourth point,
// each value repeated on the next even index; the EQ sums in pixel rows).
// Kept only so that tests can check the complex responses against the
// magnitudes the editor used to draw and print.
#pragma once

#include <cstdint>

#include "filters/geometry.h"
#include "filters/math_complex.h"
#include "model/preset.h"

namespace norvia::legacy {

constexpr int kXoArraySize = kGridPoints + 1;
constexpr int kXoLastPoint = 812;
constexpr int kEqPoints = 812;

extern complex zf1[kGridPoints];
extern complex zf2[kGridPoints];
extern double legacy_db_hp[kChannels][kXoArraySize];
extern double legacy_db_lp[kChannels][kXoArraySize];
extern double legacy_db_eq1[kChannels][kGridPoints];
extern double legacy_db_eq2[kChannels][kGridPoints];
extern double legacy_db_eq3[kChannels][kGridPoints];
extern double legacy_db_eq4[kChannels][kGridPoints];
extern double legacy_db_eq5[kChannels][kGridPoints];
extern double legacy_db_eq6[kChannels][kGridPoints];
extern double legacy_db_eq7[kChannels][kGridPoints];
extern double legacy_db_eq8[kChannels][kGridPoints];
extern double legacy_db_eq_lowshelf[kChannels][kGridPoints];
extern double legacy_db_eq_highshelf[kChannels][kGridPoints];
extern double legacy_db_eq_sum[kChannels][kGridPoints];
extern double legacy_db_eq_bd[kEqPoints];

double* legacy_db_eq_band(int band, int ch);
void Calc_Filters_Init();
void Calc_HighPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared);
void Calc_LowPass(const preset_record& r, std::uint16_t ch, std::uint16_t squared);
void Calc_Peq(const preset_record& r, std::uint16_t ch, std::uint16_t band, int model);
void Calc_LowShelf(const preset_record& r, std::uint16_t ch, int model);
void Calc_HighShelf(const preset_record& r, std::uint16_t ch, int model);
void Sum_Filters(const preset_record& r, std::uint16_t ch, int model);

// What the editor computed when it opened `r`, into the arrays above.
void compute_open_curves(const preset_record& r, int type);
bool xo_curve_db(const preset_record& r, int type, int ch, int x, double* db);
double eq_curve_db(int ch, int x);

}  // namespace norvia::legacy
