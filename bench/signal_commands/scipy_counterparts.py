"""Times scipy's and numpy's counterparts of the Signal Filter commands on the data signal_filter_bench
uses: 200 signals of 10,000 samples at 1 kHz. Run with Debian's python3-scipy:
    /usr/bin/python3 bench/signal_commands/scipy_counterparts.py
Prints milliseconds per run of all 200 signals: the median of ten repeats (three for the spline), each
the mean of as many runs as fill about 50 ms, after untimed runs for at least 50 ms, since a case's
first runs are slower. scripts/bench-vs-peers times our side alike. With --case KEY only that case
runs (filtfilt, lfilter, rfft, rfft32, fourier, spline, uniform, rms, median, teager, roll); --cpu
times it in process CPU time instead of wall time (scripts/bench-vs-peers compares both sides in CPU
time); --single prints the median of 31 single runs, each timed alone (after the same untimed runs),
instead of the median of the means.

numpy runs on Debian's OpenBLAS (libopenblas0-pthread) with one thread, as a user who wants numpy at
its best has it: the script starts itself again with OPENBLAS_NUM_THREADS=1 and the OpenBLAS folder
first on the library path, and refuses to time anything (exit status 3, saying why) unless the BLAS
numpy calls is OpenBLAS running one thread. The FFT filter's counterpart is scipy.fft in single
precision, the precision FFT_Filter computes in, doing FFT_Filter's work (the line through the end
points removed, the odd reflection at both ends, the transform at the padded length, the bins from
the cut-off on zeroed, the inverse, the line added back); "rfft" is numpy's double-precision round
trip alone, kept for comparison.
"""
import argparse
import ctypes
import os
import statistics
import sys
import time
import timeit

OPENBLAS = "/usr/lib/x86_64-linux-gnu/openblas-pthread"
if os.environ.get("OPENBLAS_NUM_THREADS") != "1" or not os.environ.get("LD_LIBRARY_PATH", "").startswith(OPENBLAS):
    os.environ["OPENBLAS_NUM_THREADS"] = "1"
    os.environ["LD_LIBRARY_PATH"] = OPENBLAS + os.pathsep + os.environ.get("LD_LIBRARY_PATH", "")
    os.execv(sys.executable, [sys.executable] + sys.argv)

import numpy as np
from scipy import fft, interpolate, ndimage, signal


def refuse(reason):
    print("scipy_counterparts: " + reason, file=sys.stderr)
    sys.exit(3)


def check_openblas():
    """Exits with status 3 unless numpy's matrix products run on OpenBLAS with one thread: the BLAS
    library numpy loaded (libblas.so.3, whose cblas functions it calls) must be OpenBLAS's."""
    np.ones((64, 64)) @ np.ones((64, 64))
    with open("/proc/self/maps") as maps:
        libraries = {os.path.realpath(line.split()[-1]) for line in maps if "blas" in line.split()[-1]}
    blas = sorted(path for path in libraries if os.path.basename(path).startswith(("libblas", "libcblas")))
    openblas = sorted(path for path in libraries if os.path.basename(path).startswith("libopenblas"))
    if not openblas or any("openblas" not in path for path in blas):
        refuse("numpy does not run on OpenBLAS (its BLAS is %s); install libopenblas0-pthread (scripts/setup)"
               % (", ".join(blas) or "none"))
    threads = ctypes.CDLL(openblas[0]).openblas_get_num_threads()
    if threads != 1:
        refuse("OpenBLAS runs %d threads, not one" % threads)


check_openblas()

SIGNALS, FRAMES, RATE = 200, 10000, 1000.0
t = np.arange(FRAMES, dtype=np.float32) / np.float32(RATE)
x = np.stack([np.sin(6.0 * t + s) + 0.2 * np.sin(300.0 * t) + 0.01 * s for s in range(SIGNALS)]).astype(np.float32)
xd = x.astype(np.float64)

b, a = signal.butter(2, 20.0 / (RATE / 2))
pad = 2 * 16
n = 2 * 16384  # the FFT filter's padded length for a run of 10,000 samples
harmonics, f0 = 12, 0.5
basis = 2 * np.pi * f0 * np.arange(harmonics)[:, None] * t.astype(np.float64)[None, :]
sine, cosine = np.sin(basis), np.cos(basis)


def fourier_sum():
    bs = xd @ sine.T * (2.0 / FRAMES)
    ac = xd @ cosine.T * (2.0 / FRAMES)
    ac[:, 0] *= 0.5
    return bs @ sine + ac @ cosine


def spline():
    return [interpolate.make_smoothing_spline(t.astype(np.float64), xd[s], lam=1e-6)(t) for s in range(SIGNALS)]


def rfft_round_trip():
    spectrum = np.fft.rfft(xd, n=n, axis=1)
    spectrum[:, 330:] = 0
    return np.fft.irfft(spectrum, n=n, axis=1)[:, :FRAMES]


# FFT_Filter /FREQUENCY_CUTOFF=20: the run of 10,000 samples sits at p in the padded length, with
# 1,000 samples reflected at each end; bins from 656 (20.02 Hz) on are zeroed.
p, reflected, first_zeroed = (n - FRAMES) // 2, 1000, 656
ramp = np.arange(FRAMES, dtype=np.float32)


def fft_filter_float():
    slope = (x[:, -1:] - x[:, :1]) / np.float32(FRAMES - 1)
    offset = x[:, :1]
    y = x - ramp * slope - offset
    padded = np.zeros((SIGNALS, n), np.float32)
    padded[:, p:p + FRAMES] = y
    padded[:, p - reflected:p] = 2 * y[:, :1] - y[:, reflected:0:-1]
    padded[:, p + FRAMES:p + FRAMES + reflected] = 2 * y[:, -1:] - y[:, -2:-2 - reflected:-1]
    spectrum = fft.rfft(padded, axis=1, overwrite_x=True)
    spectrum[:, first_zeroed:] = 0
    return fft.irfft(spectrum, n=n, axis=1, overwrite_x=True)[:, p:p + FRAMES] + ramp * slope + offset


cases = [
    ("filtfilt (Lowpass_Filter, Highpass_Filter, Butterworth_Filter)", lambda: signal.filtfilt(b, a, xd, axis=1, padlen=pad)),
    ("lfilter (Butterworth_Filter_Onepass)", lambda: signal.lfilter(b, a, xd, axis=1)),
    ("numpy rfft/irfft at the padded length, double", rfft_round_trip),
    ("scipy.fft float32, FFT_Filter's work (FFT_Filter)", fft_filter_float),
    ("vectorised Fourier sum (DFT_Filter)", fourier_sum),
    ("make_smoothing_spline (GCVSPL)", spline),
    ("uniform_filter1d (Average_Filter)", lambda: ndimage.uniform_filter1d(x, 11, axis=1)),
    ("uniform_filter1d of squares (Moving_RMS)", lambda: np.sqrt(ndimage.uniform_filter1d(x * x, 11, axis=1))),
    ("median_filter (Median_Filter)", lambda: ndimage.median_filter(x, size=(1, 11))),
    ("numpy expression (Teager_Kaiser_Energy)", lambda: x[:, 1:-1] ** 2 - x[:, :-2] * x[:, 2:]),
    ("np.roll (Shift_Frames)", lambda: np.roll(x, 25, axis=1)),
]
keys = ["filtfilt", "lfilter", "rfft", "rfft32", "fourier", "spline", "uniform", "rms", "median", "teager", "roll"]
parser = argparse.ArgumentParser()
parser.add_argument("--case", choices=keys)
parser.add_argument("--cpu", action="store_true")
parser.add_argument("--single", action="store_true")
arguments = parser.parse_args()
timer = time.process_time if arguments.cpu else time.perf_counter
for key, (name, run) in zip(keys, cases):
    if arguments.case and key != arguments.case:
        continue
    timed = timeit.Timer(run, timer=timer)
    # Untimed first: a case's first runs meet fresh memory for their results and cold caches.
    spent, last, runs = 0.0, 0.0, 0
    while spent < 0.05 or (runs < 2 and last < 1.0):
        last = timed.timeit(number=1)
        spent, runs = spent + last, runs + 1
    number = max(1, int(0.05 / max(last, 1e-9)))
    repeats = 3 if "spline" in name else 10
    if arguments.single:
        number, repeats = 1, 31
    means = sorted(t / number for t in timed.repeat(number=number, repeat=repeats))
    # Four decimals: the shortest cases take a quarter of a millisecond, which two would round by 2 %.
    print("%-66s %11.4f ms" % (name, 1000 * statistics.median(means)))
