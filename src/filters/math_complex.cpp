/*
 * Complex arithmetic on pairs of doubles, where locals hold the operands or the finished parts
 * until the first write.
 */
#include "filters/math_complex.h"

#include <cmath>

namespace norvia {

void complex_add(complex* res, const complex* a, const complex* b) {
  const double re = a->re + b->re;
  const double im = a->im + b->im;
  res->re = re;
  res->im = im;
}

void complex_sub(complex* res, const complex* a, const complex* b) {
  const double re = a->re - b->re;
  const double im = a->im - b->im;
  res->re = re;
  res->im = im;
}

void complex_mult(complex* res, const complex* a, const complex* b) {
  // Needed when res is also an operand: squaring 1+2i in place gives -3+4i, but rereading a->re
  // after the first write would make the imaginary part -12.
  const double ar = a->re, ai = a->im, br = b->re, bi = b->im;
  res->re = ar * br - ai * bi;
  res->im = ar * bi + ai * br;
}

void complex_div(complex* res, const complex* a, const complex* b) {
  const double ar = a->re, ai = a->im, br = b->re, bi = b->im;
  const double norm = br * br + bi * bi;
  res->re = (ar * br + ai * bi) / norm;
  res->im = (ai * br - ar * bi) / norm;
}

double complex_mod(const complex* z) { return std::sqrt(z->re * z->re + z->im * z->im); }

}  // namespace norvia
