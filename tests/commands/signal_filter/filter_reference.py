"""Writes filter_reference.inc: what the signal-filter commands must give for one test signal,
computed with scipy and numpy (run with Debian's python3-scipy: /usr/bin/python3 filter_reference.py).

The signal is 64 samples at 100 Hz with a gap at samples 40 to 42, so the filters see two runs (40 and
21 samples). Each zero-lag run is detrended by the line through its end samples (low-pass only),
extended by reflection about its end samples and by repeating the outermost reflected value, filtered
forwards (started with y0 = x0, y1 = (x0 + 2 x1 + x2) / 4) and backwards (both end samples kept) once
per pass, and the trend is added back; the cutoff is corrected for the number of passes.
"""
import numpy as np
from scipy import interpolate, ndimage, signal

FS = 100.0
MISSING = -999999.0
N = 64
GAP = range(40, 43)

t = np.arange(N) / FS
x = (np.sin(2 * np.pi * 2 * t) + 0.5 * np.sin(2 * np.pi * 17 * t) + 0.3 * t).astype(np.float32).astype(float)
x[list(GAP)] = MISSING


def runs(values):
    out, i = [], 0
    while i < len(values):
        if values[i] == MISSING:
            i += 1
            continue
        j = i
        while j < len(values) and values[j] != MISSING:
            j += 1
        out.append((i, j))
        i = j
    return out


def second_order(fc, passes, highpass, damped):
    """y[i] = a0 x[i] + a1 x[i-1] + a2 x[i-2] + b1 y[i-1] + b2 y[i-2], as scipy's b and a."""
    if damped:
        k = (2.0 ** (1.0 / (4 * passes)) - 1.0) ** 0.5
    else:
        k = (2.0 ** (1.0 / (2 * passes)) - 1.0) ** 0.25
    if not damped and not highpass:
        return signal.butter(2, (fc / k) / (FS / 2))
    w = np.tan(np.pi * fc / (k * FS)) if not highpass else np.tan(np.pi * (FS / 2 - fc) / FS) / k
    k1 = (2.0 if damped else np.sqrt(2.0)) * w
    k2 = w * w
    d = 1 + k1 + k2
    a0 = k2 / d
    a1, a2, b1, b2 = 2 * a0, a0, 2 * (1 - k2) / d, (k1 - k2 - 1) / d
    if highpass:
        a1, b1 = -a1, -b1
    return np.array([a0, a1, a2]), np.array([1.0, -b1, -b2])


def one_direction(b, a, e, seed_average):
    y0 = e[0]
    y1 = (e[0] + 2 * e[1] + e[2]) * 0.25 if seed_average else e[1]
    zi = signal.lfiltic(b, a, [y1, y0], [e[1], e[0]])
    rest, _ = signal.lfilter(b, a, e[2:], zi=zi)
    return np.concatenate([[y0, y1], rest])


def pad(d, reflected, buffer):
    L = len(d)
    R = min(reflected, L - 1)
    P = max(buffer, R)
    left = [2 * d[0] - d[min(k, R)] for k in range(P, 0, -1)]
    right = [2 * d[-1] - d[L - 1 - min(k, R)] for k in range(1, P + 1)]
    return np.concatenate([left, d, right]), P


def zero_lag(run, fc, reflected, buffer, passes, highpass=False, damped=False):
    b, a = second_order(fc, passes, highpass, damped)
    L = len(run)
    i = np.arange(L)
    s, o = (0.0, 0.0) if highpass else ((run[-1] - run[0]) / (L - 1), run[0])
    e, P = pad(run - i * s - o, reflected, buffer)
    for _ in range(passes):
        e = one_direction(b, a, e, True)
        e = one_direction(b, a, e[::-1], False)[::-1]
    return e[P:P + L] + i * s + o


def one_pass(run, fc, reflected, buffer):
    b, a = signal.butter(2, fc / (FS / 2))
    e, P = pad(run, reflected, buffer)
    return one_direction(b, a, e, True)[P:P + len(run)]


def fft_filter(run, fc, lowpass):
    L = len(run)
    M = 2
    while M < L:
        M *= 2
    n = 2 * M
    i = np.arange(L)
    s, o = ((run[-1] - run[0]) / (L - 1), run[0]) if lowpass else (0.0, 0.0)
    y = run - i * s - o
    p = (n - L) // 2
    buf = np.zeros(n)
    buf[p:p + L] = y
    for k in range(1, min(p, L - 1, 1000) + 1):
        buf[p - k] = 2 * y[0] - y[k]
        buf[p + L - 1 + k] = 2 * y[-1] - y[L - 1 - k]
    spectrum = np.fft.fft(buf)
    freq = np.array([u / n * FS if u <= n / 2 else -(n - u) / n * FS for u in range(n)])
    first = next((u for u in range(n) if freq[u] >= fc), n)
    low = np.array([u < first or u >= n - first + 1 for u in range(n)])
    spectrum[low != lowpass] = 0
    return np.real(np.fft.ifft(spectrum))[p:p + L] + i * s + o


def by_runs(f):
    out = np.full(N, MISSING)
    for a, b in runs(x):
        out[a:b] = f(x[a:b])
    return out


def windows(width):
    """Centred windows over each run's interior (a window touching the gap or an end is missing)."""
    h = width // 2
    mean, rms, median = (np.full(N, MISSING) for _ in range(3))
    for a, b in runs(x):
        run = x[a:b]
        if len(run) < width:
            continue
        m = ndimage.uniform_filter1d(run, width, mode='nearest')
        r = np.sqrt(ndimage.uniform_filter1d(run * run, width, mode='nearest'))
        d = ndimage.median_filter(run, width, mode='nearest')
        mean[a + h:b - h], rms[a + h:b - h], median[a + h:b - h] = m[h:-h], r[h:-h], d[h:-h]
    return mean, rms, median


def derivatives():
    first, second = np.full(N, MISSING), np.full(N, MISSING)
    for a, b in runs(x):
        run = x[a:b]
        first[a + 1:b - 1] = np.gradient(run)[1:-1] * FS
        second[a + 1:b - 1] = np.diff(run, 2) * FS * FS
    return first, second


def smoothing_spline(lam, derivative):
    out = np.full(N, MISSING)
    for a, b in runs(x):
        spline = interpolate.make_smoothing_spline(t[a:b], x[a:b], lam=lam)
        out[a:b] = spline.derivative(derivative)(t[a:b]) if derivative else spline(t[a:b])
    return out


mean, rms, median = windows(5)
first, second = derivatives()
cases = [
    ("kInput", x),
    ("kLowpassOnePass", by_runs(lambda r: zero_lag(r, 6.0, 6, 6, 1))),
    ("kLowpassTwoPasses", by_runs(lambda r: zero_lag(r, 6.0, 6, 10, 2))),
    ("kLowpassCriticallyDamped", by_runs(lambda r: zero_lag(r, 6.0, 6, 6, 1, damped=True))),
    ("kHighpassOnePass", by_runs(lambda r: zero_lag(r, 10.0, 4, 8, 1, highpass=True))),
    ("kOnePass", by_runs(lambda r: one_pass(r, 6.0, 5, 8))),
    ("kFftLowpass", by_runs(lambda r: fft_filter(r, 6.0, True))),
    ("kFftHighpass", by_runs(lambda r: fft_filter(r, 10.0, False))),
    ("kAverage5", mean),
    ("kRms5", rms),
    ("kMedian5", median),
    ("kFirstDerivative", first),
    ("kSecondDerivative", second),
    ("kSplineLambda1e5", smoothing_spline(1e-5, 0)),
    ("kSplineVelocityLambda1e5", smoothing_spline(1e-5, 1)),
]
with open("filter_reference.inc", "w") as out:
    out.write("// Generated by filter_reference.py (scipy.signal, scipy.ndimage, scipy.interpolate, numpy.fft).\n")
    for name, values in cases:
        out.write("constexpr double %s[] = {%s};\n" % (name, ", ".join("%.17g" % v for v in values)))
