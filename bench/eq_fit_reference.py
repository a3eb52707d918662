#!/usr/bin/python3
# The reference figure for the EQ fit benchmark: the same problem (the
# ten-filter correction of tests/fixtures/eq into an RK856 channel: eight
# bells and two first-order shelves at 96 kHz, within their ranges, started
# from the filter-by-filter conversion) solved by scipy's bounded
# least_squares, timed in one run. Run: bench/eq_fit_reference.py
import math
import sys
import time

import numpy as np
from scipy.optimize import least_squares

FILE_RATE, AMP_RATE = 48000.0, 96000.0
PREAMP = -6.2
FILTERS = [("LSC", 105, 5.5, 0.70), ("PK", 150, -2.3, 0.60), ("PK", 1350, -1.9, 1.40), ("PK", 2700, 3.1, 2.20),
           ("PK", 3900, -2.8, 3.50), ("PK", 5600, 2.4, 4.00), ("PK", 7200, -3.6, 5.00), ("PK", 8865, 4.9, 1.30),
           ("PK", 11000, -2.0, 2.00), ("HSC", 10000, -4.0, 0.70)]

n = math.ceil(math.log2(1000) * 48)
freq = 20 * 1000 ** (np.arange(n + 1) / n)


def db_of(b, a, rate):
    z1 = np.exp(-2j * np.pi * freq / rate)
    return 20 * np.log10(np.abs(np.polyval(b[::-1], z1) / np.polyval(a[::-1], z1)))


def cookbook(kind, f0, g, q):
    a = 10 ** (g / 40)
    w0 = 2 * np.pi * f0 / FILE_RATE
    c, al = np.cos(w0), np.sin(w0) / (2 * q)
    if kind == "PK":
        return db_of([1 + al * a, -2 * c, 1 - al * a], [1 + al / a, -2 * c, 1 - al / a], FILE_RATE)
    k, s = 2 * np.sqrt(a) * al, 1 if kind == "LSC" else -1
    b = [a * ((a + 1) - s * (a - 1) * c + k), s * 2 * a * ((a - 1) - s * (a + 1) * c), a * ((a + 1) - s * (a - 1) * c - k)]
    d = [(a + 1) + s * (a - 1) * c + k, -s * 2 * ((a - 1) + s * (a + 1) * c), (a + 1) + s * (a - 1) * c - k]
    return db_of(b, d, FILE_RATE)


def bell(f, q, g):  # the channel's state-variable bell; q, g in record tenths
    k, d, a = 2 * np.sin(np.pi * f / AMP_RATE), 10 / q, 10 ** (g / 200)
    return db_of([1, k * k - 2 + a * d * k, 1 - a * d * k], [1, -(2 - k * k - d * k), -(d * k - 1)], AMP_RATE)


def shelf(low, f, g):  # the channel's first-order shelves
    a, w = 10 ** (g / 200), 2 * np.pi * f / AMP_RATE
    p = (np.sin(w / 2) - np.cos(w / 2)) / (np.sin(w / 2) + np.cos(w / 2))
    b = [(1 - p + a * (1 + p)) / 2, (a * (1 + p) + p - 1) / 2] if low else [(1 + p + a * (1 - p)) / 2, (1 + p - a * (1 - p)) / 2]
    return db_of(b, [1, p], AMP_RATE)


target = sum(cookbook(*f) for f in FILTERS) + PREAMP
offset = round(PREAMP * 10) / 10

# Start: each filter on its own (bell Q × A, shelf f / A or f × A), rounded.
x0, lo, hi, kinds = [], [], [], []
for kind, f0, g, q in FILTERS:
    a = 10 ** (round(g * 10) / 10 / 40)
    if kind == "PK":
        x0 += [math.log(f0), math.log(min(max(round(q * a * 10), 7), 125)), round(g * 10)]
        lo += [math.log(35), math.log(7), -120]
        hi += [math.log(16000), math.log(125), 120]
    else:
        x0 += [math.log(min(max(round(f0 / a if kind == "LSC" else f0 * a), 35), 12000)), round(g * 10)]
        lo += [math.log(35), -120]
        hi += [math.log(12000), 120]
    kinds.append(kind)


def response(x):
    out, i = np.full_like(freq, offset), 0
    for kind in kinds:
        if kind == "PK":
            out += bell(math.exp(x[i]), math.exp(x[i + 1]), x[i + 2])
            i += 3
        else:
            out += shelf(kind == "LSC", math.exp(x[i]), x[i + 1])
            i += 2
    return out


def residual(x):
    return response(x) - target


x0 = np.array(x0, dtype=float)
t0 = time.perf_counter()
fit = least_squares(residual, x0, bounds=(lo, hi), method="trf")
elapsed = (time.perf_counter() - t0) * 1000
r0, r = residual(x0), fit.fun
print(f"start:         largest {np.max(np.abs(r0)):.3f} dB, RMS {np.sqrt(np.mean(r0 ** 2)):.3f} dB")
print(f"scipy least_squares (trf, continuous, no minimax, no rounding): {elapsed:.1f} ms, {fit.nfev} evaluations, "
      f"largest {np.max(np.abs(r)):.3f} dB, RMS {np.sqrt(np.mean(r ** 2)):.3f} dB")
sys.exit(0)
