// A small complex-number toolkit for the filter engine.
//
// Values are passed by address and results written through an address. The
// result may be the same object as either operand (sums are accumulated in
// place and a value is squared by passing one address three times), so every
// operation reads all of its inputs before it writes.
#pragma once

namespace norvia {

struct complex {
  double re;
  double im;
};

void complex_add(complex* res, const complex* a, const complex* b);
void complex_sub(complex* res, const complex* a, const complex* b);
void complex_mult(complex* res, const complex* a, const complex* b);
// a × conj(b) / |b|²; there is no guard against b = 0.
void complex_div(complex* res, const complex* a, const complex* b);
// sqrt(re² + im²), computed directly (not hypot).
double complex_mod(const complex* z);

}  // namespace norvia
