#!/usr/bin/python3
"""Checks the engine's six textbook indicators against pandas and NumPy.

Usage: pandas_oracle.py PROGRAM BARS

PROGRAM is kestrix_indicator_oracle; it writes a random-walk series and the
engine's outputs into a scratch directory. The same indicators are computed
here with pandas (EMA as ewm(span=N, adjust=False), SMA as
ewm(alpha=M/N, adjust=False), windows as rolling(k, min_periods=1), 0 for
x/0 and for the deviation of a single value, REF clamped at bar 0) and with
NumPy loops for SAR and ZIG, each timed as the best of three runs of the
computation alone. Every engine value must agree to 1e-9 relative to
max(|expected|, 1). Prints the engine's and pandas' times side by side;
exits 1 when a value disagrees.
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

DIVISOR = 100.0
TOLERANCE = 1e-9


def safe_divide(a, b):
    b = np.asarray(b, dtype=np.float64)
    out = np.zeros_like(b)
    np.divide(np.asarray(a, dtype=np.float64), b, out=out, where=b != 0)
    return out


def ref(series, n):
    shifted = series.shift(n)
    shifted.iloc[:n] = series.iloc[0]
    return shifted


def macd(o, h, l, c):
    close = pd.Series(c)
    dif = close.ewm(span=12, adjust=False).mean() - close.ewm(span=26, adjust=False).mean()
    dea = dif.ewm(span=9, adjust=False).mean()
    return [dif.to_numpy(), dea.to_numpy(), ((dif - dea) * 2).to_numpy()]


def kdj(o, h, l, c):
    low = pd.Series(l).rolling(9, min_periods=1).min()
    high = pd.Series(h).rolling(9, min_periods=1).max()
    rsv = pd.Series(safe_divide(c - low.to_numpy(), (high - low).to_numpy()) * 100)
    k = rsv.ewm(alpha=1 / 3, adjust=False).mean()
    d = k.ewm(alpha=1 / 3, adjust=False).mean()
    return [rsv.to_numpy(), k.to_numpy(), d.to_numpy(), (3 * k - 2 * d).to_numpy()]


def rsi(o, h, l, c):
    close = pd.Series(c)
    lc = ref(close, 1)
    change = close - lc
    gain = change.clip(lower=0).ewm(alpha=1 / 6, adjust=False).mean()
    move = change.abs().ewm(alpha=1 / 6, adjust=False).mean()
    return [lc.to_numpy(), safe_divide(gain.to_numpy(), move.to_numpy()) * 100]


def boll(o, h, l, c):
    close = pd.Series(c)
    mid = close.rolling(20, min_periods=1).mean()
    std = close.rolling(20, min_periods=1).std().fillna(0)
    return [mid.to_numpy(), (mid + 2 * std).to_numpy(), (mid - 2 * std).to_numpy()]


def sar(o, h, l, c, k=10, s=0.02, m=0.2):
    """SAR(10,2,20): a stop-and-reverse that restarts from the extreme of the
    look-back window on the bar after the price crosses it."""
    n = len(c)
    out = np.zeros(n)
    first = min(s, m)
    state, ep, af, value = 0, 0.0, 0.0, 0.0
    for i in range(n):
        a = i - k if k < i else 0
        e = i - 1 if i > 0 else 0
        frm = min(a + 1, i)
        if i == 0:
            state = -1 if c[e] < o[a] else 1
        if state == -1:
            value = h[a:e + 1].max()
            if h[i] <= value:
                state, af, ep = -2, first, l[frm:i + 1].min()
            else:
                state = 1
        elif state == 1:
            value = l[a:e + 1].min()
            if value <= l[i]:
                state, af, ep = 2, first, h[frm:i + 1].max()
            else:
                state = -1
        elif state == 2:
            value = value + (ep - value) * af
            if value <= l[i]:
                if h[i] > ep:
                    af = min(af + s, m)
                ep = h[frm:i + 1].max()
            else:
                state = -1
        else:
            value = value + (ep - value) * af
            if h[i] <= value:
                if l[i] < ep:
                    af = min(af + s, m)
                ep = l[frm:i + 1].min()
            else:
                state = 1
        out[i] = value
    return [out]


def zig(o, h, l, c, t=0.05):
    """ZIG(3,5): turning points of the closes at a 5% reversal, joined by
    straight lines."""
    n = len(c)
    if n < 3:
        bars, prices = list(range(n)), list(c)
    else:
        bars, prices = [0, 1], [c[0], c[1]]
        prev, last = 0, 1
        for j in range(2, n):
            rising = c[prev] <= c[last]
            frm, to = c[last], c[j]
            change = (frm - to if rising else to - frm) / frm if frm != 0 else 0
            if frm != 0 and change >= t:
                bars.append(j)
                prices.append(c[j])
                prev, last = last, j
            elif (c[j] >= c[last]) if rising else (c[j] <= c[last]):
                bars[-1], prices[-1] = j, c[j]
                last = j
            elif j == n - 1:
                bars.append(j)
                prices.append(c[j])
    return [np.interp(np.arange(n), bars, prices)]


INDICATORS = [("MACD", macd), ("KDJ", kdj), ("RSI", rsi), ("BOLL", boll), ("SAR", sar), ("ZIG", zig)]


def best_of_three(function, *args):
    best, result = None, None
    for _ in range(3):
        start = time.perf_counter()
        result = function(*args)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None or elapsed < best else best
    return best, result


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, bars = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([program, scratch, str(bars)], check=True)
        fields = np.fromfile(os.path.join(scratch, "series.u32"), dtype=np.uint32).reshape(bars, 4)
        o, h, l, c = (fields[:, i].astype(np.float64) / DIVISOR for i in range(4))
        engine_times = {}
        with open(os.path.join(scratch, "engine_times.txt")) as f:
            for line in f:
                name, seconds = line.split()
                engine_times[name] = float(seconds)
        failures = 0
        print(f"{bars} bars      engine ms    pandas ms")
        for name, compute in INDICATORS:
            seconds, lines = best_of_three(compute, o, h, l, c)
            engine = np.fromfile(os.path.join(scratch, name + ".f64"), dtype=np.float64).reshape(len(lines), bars)
            for index, expected in enumerate(lines):
                error = np.abs(engine[index] - expected) / np.maximum(np.abs(expected), 1)
                worst = int(np.argmax(error))
                if not error[worst] <= TOLERANCE:
                    failures += 1
                    print(f"{name} output {index} differs at bar {worst}: engine {engine[index][worst]!r}, "
                          f"expected {expected[worst]!r}")
            print(f"{name:<10} {engine_times[name] * 1e3:12.3f} {seconds * 1e3:12.3f}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
